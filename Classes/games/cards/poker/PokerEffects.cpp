/*
 * Marks cards by hanging named children on them: a looping animation for a winning card, a dark
 * overlay for another. Those child names are the only record of a mark, so markWinning and darken
 * look them up before adding anything. The winning mark beats the overlay in either order of
 * calls, since markWinning removes the overlay and darken skips a marked card.
 */
#include "poker/PokerEffects.h"

#include "CardSprite.h"
#include "TableRules.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"

namespace poker {

namespace {
const char* const kEatName = "eat";
const char* const kDarkName = "hidden";
constexpr std::uint8_t kDarkOpacity = 100;
// The winning mark's width, of the card's.
constexpr float kEatShare = 0.45f;
}  // namespace

engine::Sprite* eatAnimation() {
  const auto frames = table::cachedFrames("eat_%d.png", kEatFrames);
  // Without frames an empty sprite is still made, so the card counts as marked although nothing
  // plays on it.
  engine::Sprite* s = frames.empty() ? engine::Sprite::create() : engine::Sprite::createWithSpriteFrame(frames.front());
  if (!s) return nullptr;
  s->setAnchorPoint(engine::Vec2(0, 0));
  if (!frames.empty()) {
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kEatFrameSeconds);
    s->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
  }
  return s;
}

void markWinning(engine::Sprite* card) {
  if (!card || isMarkedWinning(card)) return;
  if (engine::Node* dark = card->getChildByName(kDarkName)) dark->removeFromParent();
  engine::Sprite* eat = eatAnimation();
  if (!eat) return;
  // A badge in the lower right corner: the card's value and suit, top left,
  // stay in sight.
  const float w = eat->getContentSize().width;
  // For a card 100 wide and a picture 90 wide the scale is 0.5; the badge is then 45 wide and sits
  // at x 55, its right edge on the card's.
  const float scale = w > 0 ? kEatShare * card->getContentSize().width / w : 1.f;
  eat->setScale(scale);
  eat->setPosition(card->getContentSize().width - w * scale, 0);
  card->addChild(eat, 1, kEatName);
}

bool isMarkedWinning(const engine::Sprite* card) { return card && card->getChildByName(kEatName); }

void darken(engine::Sprite* card) {
  if (!card || isMarkedWinning(card) || isDarkened(card)) return;
  engine::Sprite* dark = createCardOverlay(card->getContentSize(), kDarkOpacity);
  if (!dark) return;
  card->addChild(dark, 0, kDarkName);
}

bool isDarkened(const engine::Sprite* card) { return card && card->getChildByName(kDarkName); }

}  // namespace poker
