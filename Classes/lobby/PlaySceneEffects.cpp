// The effects a table offers its games: thrown items, skeletal
// animations, the countdown, the waiting notice, chip flights and a short
// touch block.
#include "PlayScene.h"

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Skeleton.h"
#include "engine/Touch.h"

// --- effects ---

void PlayScene::addNemAnimation(Avatar* from, Avatar* to, int code) {
  // Nothing is thrown without a target seat or when the code has no item in the table's list.
  if (!to) return;
  const table::ThrownItem* item = table::thrownItem(code);
  if (!item) return;
  const engine::Vec2 target = to->getPosition();
  // The offsets are fractions of the target seat's size: with offsetX 0.5, a seat 100 wide and
  // target.x 300, the animation is placed at x 250. The flying sprite aims at the seat's plain
  // position instead.
  const engine::Vec2 at(target.x - item->offsetX * to->getWidth(), target.y - item->offsetY * to->getHeight());
  const std::string json = table::thrownItemJson(*item);
  const std::string atlas = table::thrownItemAtlas(*item);
  const float scale = item->scale;
  const float seconds = item->seconds;
  // A flight needs both a flying frame and a thrower. If either is absent, or the frame cannot be
  // loaded, the animation plays at the target at once.
  engine::Sprite* flying = (item->flyingFrame && from) ? engine::Sprite::createWithSpriteFrameName(item->flyingFrame) : nullptr;
  if (!flying) {
    runAnimation(json.c_str(), atlas.c_str(), at, scale, seconds);
    return;
  }
  flying->setPosition(from->getPosition());
  flying->setRotation(table::flightAngle(from->getPosition(), target));
  addChild(flying, kEffectZOrder);
  // The hit animation starts only when the flight has ended. The callback holds copies of the
  // strings and numbers because this method returned long before, so references to its locals
  // would dangle.
  flying->runAction(engine::Sequence::create(engine::MoveTo::create(table::kFlightSeconds, target),
                                             engine::CallFunc::create([this, json, atlas, at, scale, seconds] {
                                               runAnimation(json.c_str(), atlas.c_str(), at, scale, seconds);
                                             }),
                                             engine::RemoveSelf::create()));
}

void PlayScene::runAnimation(const char* json, const char* atlas, engine::Vec2 position, float scale, float seconds) {
  auto* anim = engine::spine::SkeletonAnimation::createWithJsonFile(json, atlas, scale);
  if (!anim) return;
  anim->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // The animation loops and so never finishes by itself; the delay of `seconds` followed by
  // RemoveSelf is what ends it.
  anim->setAnimation(0, "animation", true);
  anim->setPosition(position);
  addChild(anim, kEffectZOrder);
  anim->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

void PlayScene::replaceCountDown(int milliseconds, bool flag) {
  removeChildByTag(kCountDownTag);
  // The division drops the rest: 14999 ms counts down from 14, and anything under 1000 ms gives 0.
  addCountDown(milliseconds / 1000, flag);
}

void PlayScene::addCountDown(int seconds, bool) {
  // Taking the old plate away first keeps at most one countdown on the table, so a new call
  // restarts it. The old one goes even if the new plate cannot be created.
  removeChildByTag(kCountDownTag);
  engine::Sprite* plate = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/background_text_countdown.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setPosition(visibleOrigin.x + visibleSize.width * 0.5f + ps.width * 0.2f,
                     visibleOrigin.y + visibleSize.height * 0.6f - ps.height * 0.5f);
  addChild(plate, 0, kCountDownTag);
  if (engine::Sprite* text = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/text_vanchoisebatdausau.txt")) {
    // With the anchor on its right edge and x 0, the text ends where the plate begins. Text and
    // counter are children of the plate, so they use its coordinates and leave with it.
    text->setAnchorPoint(engine::Vec2(1, 0.5f));
    text->setPosition(0, ps.height / 2);
    plate->addChild(text);
  }
  if (engine::Label* count = MLabel::createCountDown(seconds)) {
    count->setPosition(ps.width / 2, ps.height / 2);
    plate->addChild(count);
  }
  plate->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(seconds)),
                                            engine::RemoveSelf::create()));
}

void PlayScene::showNotifyWating() {
  engine::Sprite* plate = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bg_notify.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setPosition(visibleOrigin.x + visibleSize.width / 2 - ps.width / 2, visibleOrigin.y + visibleSize.height);
  if (engine::Label* text = MLabel::create(kit::text("TXT_SOCDIA_WATING_NEW_GAME"), ps.height / 2, false)) {
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(ps.width / 2, ps.height * 0.385f);
    plate->addChild(text);
  }
  addChild(plate, kPopupZOrder);
  // The plate slides down by its own height, waits and slides back the same distance, 3 seconds in
  // all. Both moves must use the same height or it would not return to its start.
  plate->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -ps.height)),
                                            engine::DelayTime::create(2.f),
                                            engine::MoveBy::create(0.5f, engine::Vec2(0, ps.height)),
                                            engine::RemoveSelf::create()));
}

// Sends four chips over the midpoint so that they spread out on the way and still arrive together.
// The first takes 0.4 s to the middle and 0.1 s onward, the last 0.1 s and 0.4 s, so each flies
// 0.5 s and then fades for 0.1 s. A chip whose frame is missing is skipped.
void PlayScene::moveChip(engine::Vec2 from, engine::Vec2 to) {
  static const char* kChips[] = {"chip50.png", "chip25.png", "chip5.png", "chip1.png"};
  const engine::Vec2 mid((from.x + to.x) / 2, (from.y + to.y) / 2);
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* chip = engine::Sprite::createWithSpriteFrameName(kChips[i]);
    if (!chip) continue;
    chip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    chip->setPosition(from);
    addChild(chip);
    chip->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f - 0.1f * i, mid),
                                             engine::MoveTo::create(0.1f * i + 0.1f, to), engine::FadeOut::create(0.1f),
                                             engine::RemoveSelf::create()));
  }
}

std::vector<engine::SpriteFrame*> PlayScene::getFrameAnimation(const char* format, int count) {
  return table::cachedFrames(format, count);
}

// Blocks touches with an invisible layer one step above the menu's z order. Its listener claims
// each touch and swallows it, so listeners below get none. Removing the layer ends the block;
// overlapping calls each add a layer, so the longest one decides.
void PlayScene::showHiddenTouch(float seconds) {
  auto* blocker = engine::Layer::create();
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, blocker);
  addChild(blocker, kMenuZOrder + 1);
  blocker->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

void PlayScene::clearResults() {
  for (Avatar* a : avatars) a->clearResult();
}

void PlayScene::hiddenCardRemainingCount(std::vector<Avatar*>& seats) {
  for (Avatar* a : seats) {
    // The list may hold null for a seat without an avatar.
    if (a) a->hideNumberCard(true);
  }
}
