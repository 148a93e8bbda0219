/*
 * Keeps one seat's row of card sprites together with the ids known for them, and animates the row.
 * Covers go in without ids, so the hidden card at the front has no entry in cardValues until
 * flipRemainCard puts its id there. From then on both lists run in the same order, and
 * showCardSuggession relies on that to pair a sprite with its id.
 */
#include "xito/XitoAvatar.h"

#include <algorithm>

#include "Card.h"
#include "common/BettingRules.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

namespace {
constexpr float kLift = 0.25f;
}  // namespace

XitoAvatar* XitoAvatar::create() {
  auto* a = new XitoAvatar();
  a->setIsCash(true);
  return engine::autoreleaseIfInitialised(a, a->init());
}

XitoAvatar::~XitoAvatar() = default;

bool XitoAvatar::init() { return PlayCardAvatar::init(); }

void XitoAvatar::onExit() { PlayCardAvatar::onExit(); }

void XitoAvatar::addCardCover(float width, int count) {
  hasCovers = true;
  const int slot = getPositionIndex();
  const bool right = slot == 3 || slot == 4;
  for (int i = 0; i < count; ++i) {
    engine::Sprite* cover = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
    if (!cover) continue;
    cover->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float w = cover->getContentSize().width;
    if (w > 0) cover->setScale(width / w);
    engine::Vec2 at = initPosCard(cover->getContentSize().height * cover->getScale() / 2);
    // Slots 3 and 4 fan out to the right, the others to the left. For width 40 and two covers the
    // offsets are 20 and 40 on the right, -40 and -20 on the left.
    at.x += right ? width / 2 * static_cast<float>(i + 1) : -width / 2 * static_cast<float>(count - i);
    cover->setPosition(at);
    addChild(cover);
    cards.push_back(cover);
  }
  showBetMoney();
}

void XitoAvatar::addCard(engine::Sprite* card, int cardId) {
  if (!card) return;
  cardValues.push_back(cardId);
  cards.push_back(card);
}

void XitoAvatar::clear() {
  for (engine::Sprite* c : cards) {
    // Covers are children of the seat while dealt cards hang in the scene, so each is taken from
    // whatever parent it has.
    if (c->getParent()) c->removeFromParent();
  }
  cards.clear();
  cardValues.clear();
  hasCovers = false;
}

void XitoAvatar::translateCard(int n) {
  const int m = static_cast<int>(cards.size());
  if (m == 0 || n <= 0 || n > m) return;
  auto half = [](engine::Sprite* c) { return c->getContentSize().width * c->getScaleX() / 2; };
  for (int j = 0; j < m - 1; ++j) {
    engine::Sprite* c = cards[static_cast<std::size_t>(j)];
    // An older card makes room for the whole deal, a new one only for those dealt after it. With m
    // = 3 and n = 2 the cards move 2, 1 and 0 half widths.
    const int steps = j < m - n ? n : m - 1 - j;
    c->setPositionX(c->getPositionX() - static_cast<float>(steps) * half(c));
  }
}

void XitoAvatar::turnTo(engine::Sprite* card, int cardId) {
  const std::string face = Card(cardId).getActualName();
  if (!card->getParent() || face.empty()) return;
  card->stopAllActions();
  // The face is swapped at 90 degrees, when the card is edge-on and the change can't be seen; the
  // second turn runs from 270 to 360.
  card->runAction(engine::Sequence::create(engine::OrbitCamera::create(kTurnSeconds, 1, 0, 0, 90, 0, 0),
                                           engine::CallFunc::create([card, face] { card->setSpriteFrame(face); }),
                                           engine::OrbitCamera::create(kTurnSeconds, 1, 0, 270, 90, 0, 0)));
}

void XitoAvatar::flipCards(std::vector<int> faceUp) {
  // The ids carry no positions, so they fit only if exactly the front card is left out; any other
  // length changes nothing.
  if (cards.size() < 2 || faceUp.size() + 1 != cards.size()) return;
  cardValues.insert(cardValues.end(), faceUp.begin(), faceUp.end());
  for (std::size_t i = 1; i < cards.size(); ++i) turnTo(cards[i], faceUp[i - 1]);
}

void XitoAvatar::flipRemainCard(std::vector<int> finalCards) {
  if (cards.empty()) return;
  // The first id not yet in cardValues is the hidden card: with 7 and 12 known, a final hand of 3,
  // 7, 12 yields 3.
  auto hidden = std::find_if(finalCards.begin(), finalCards.end(), [this](int id) {
    return std::find(cardValues.begin(), cardValues.end(), id) == cardValues.end();
  });
  if (hidden == finalCards.end()) return;
  // At the front, to match the hidden sprite's place; appended, it would make the lift below pick
  // wrong sprites.
  cardValues.insert(cardValues.begin(), *hidden);
  turnTo(cards.front(), *hidden);
  showCardSuggession(std::move(finalCards));
}

void XitoAvatar::showCardSuggession(std::vector<int> hand) {
  const std::vector<int> lifted = betting::bestGroupIds(hand);
  const std::size_t n = std::min(cards.size(), cardValues.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::find(lifted.begin(), lifted.end(), cardValues[i]) == lifted.end()) continue;
    engine::Sprite* c = cards[i];
    c->setPositionY(c->getPositionY() + kLift * c->getContentSize().height * c->getScaleY());
  }
}
