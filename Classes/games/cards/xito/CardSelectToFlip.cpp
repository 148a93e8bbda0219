/*
 * Builds a card sprite from the picture name of a Card, scaled to a wanted width, and optionally
 * makes it tappable. Both createCard forms go through make; only the one given a listener adds the
 * dark overlay and registers for touches. A tap inside the card switches its touch handling off
 * and then reports the id, so it takes another tap only after addEvents is called again.
 */
#include "xito/CardSelectToFlip.h"

#include "CardSprite.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"

CardSelectToFlip* CardSelectToFlip::make(Card card, float width) {
  const std::string frame = card.getActualName();
  if (frame.empty()) return nullptr;
  auto* s = new CardSelectToFlip();
  if (!s->initWithSpriteFrameName(frame)) {
    engine::log("xito card %d: no picture %s", card.getValue(), frame.c_str());
    return engine::autoreleaseIfInitialised(s, false);
  }
  s->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  s->setCard(card);
  // Skipped for an empty picture, where the division would be by zero.
  if (s->getContentSize().width > 0) s->setScale(width / s->getContentSize().width);
  return engine::autoreleaseIfInitialised(s, true);
}

CardSelectToFlip* CardSelectToFlip::createCard(OnEvenListener<int>* listener, Card card, float width) {
  CardSelectToFlip* s = make(card, width);
  if (!s) return nullptr;
  s->listener = listener;
  s->addHidden();
  s->addEvents();
  return s;
}

CardSelectToFlip* CardSelectToFlip::createCard(Card card, float width) { return make(card, width); }

CardSelectToFlip::~CardSelectToFlip() = default;

bool CardSelectToFlip::init() { return engine::Sprite::init(); }

void CardSelectToFlip::onEnter() { engine::Sprite::onEnter(); }

void CardSelectToFlip::showHidden(bool show) {
  if (show) addHidden();
  CardFaceSprite::showHidden(show);
}

void CardSelectToFlip::addEvents() {
  // The touchable flag keeps a repeated call from registering a second listener, which would
  // report one tap twice.
  if (!listener || touchable) return;
  touchable = true;
  auto* l = engine::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  auto inside = [this](const engine::Vec2& world) {
    const engine::Vec2 local = convertToNodeSpace(world);
    const engine::Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
  };
  l->wouldClaim = inside;
  l->onTouchBegan = [this, inside](engine::Touch* touch, engine::Event*) {
    if (!inside(touch->getLocation())) return false;
    // Off before the report, so a listener that calls addEvents from within onEvent keeps the card
    // tappable.
    removeEvents();
    if (listener) listener->onEvent(listener->eventCodes[kChoiceCode], card.getValue());
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

void CardSelectToFlip::removeEvents() {
  touchable = false;
  engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}
