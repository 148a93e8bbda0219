/*
 * Keeps the cover sprites dealt to one seat beside the ids later revealed for them, paired by
 * index. Covers come in through addCard, flipCards then stores the ids and turns the sprites, and
 * showHighLightCard needs those stored ids to tell winning cards from the rest. clear drops both
 * lists together.
 */
#include "poker/PokerAvatar.h"

#include <algorithm>

#include "Card.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "poker/PokerEffects.h"

PokerAvatar* PokerAvatar::create() {
  auto* a = new PokerAvatar();
  a->setIsCash(true);
  return engine::autoreleaseIfInitialised(a, a->init());
}

PokerAvatar::~PokerAvatar() = default;

bool PokerAvatar::init() { return PlayCardAvatar::init(); }

void PokerAvatar::onExit() { PlayCardAvatar::onExit(); }

void PokerAvatar::addCard(MSprite* card) {
  if (card) cards.push_back(card);
}

void PokerAvatar::clear() {
  for (MSprite* c : cards) c->removeFromParent();
  cards.clear();
  cardValues.clear();
}

void PokerAvatar::flipCards(std::vector<int> values) {
  if (values.empty()) return;
  cardValues = std::move(values);
  // The shorter list sets the limit: two covers and one id turn cover 0 alone and leave the other
  // face down.
  const std::size_t n = std::min(cards.size(), cardValues.size());
  for (std::size_t i = 0; i < n; ++i) {
    MSprite* card = cards[i];
    const std::string face = Card(cardValues[i]).getMauBinhName();
    if (!card->getParent() || face.empty()) continue;
    card->stopAllActions();
    // The card turns from 0 to 90 degrees, where it is edge-on, swaps its picture unseen, and goes
    // on from 270 to 360 so the new face ends up unmirrored.
    card->runAction(engine::Sequence::create(
        engine::OrbitCamera::create(kTurnSeconds, 1, 0, 0, 90, 0, 0),
        engine::CallFunc::create([card, face] { card->setSpriteFrame(face); }),
        engine::OrbitCamera::create(kTurnSeconds, 1, 0, 270, 90, 0, 0)));
  }
}

void PokerAvatar::showHighLightCard(std::vector<int> list) {
  const std::size_t n = std::min(cards.size(), cardValues.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::find(list.begin(), list.end(), cardValues[i]) != list.end()) {
      poker::markWinning(cards[i]);
    } else {
      addHiddenCard(cards[i]);
    }
  }
}

void PokerAvatar::addHiddenCard(MSprite* card) { poker::darken(card); }

void PokerAvatar::addAllHiddenCard() {
  for (MSprite* c : cards) addHiddenCard(c);
}

engine::Sprite* PokerAvatar::getSpriteEatAnimation() { return poker::eatAnimation(); }
