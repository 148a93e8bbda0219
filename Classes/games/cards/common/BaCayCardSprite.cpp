/*
 * Builds a card picture at a given width and lets a finger drag it. A claimed touch stores where
 * the finger and the card were, and each move places the card from those two points. The listener
 * is registered with the sprite as its target, which is how removeEvents() finds it again.
 */
#include "BaCayCardSprite.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"

BaCayCardSprite* BaCayCardSprite::create() {
  auto* s = new BaCayCardSprite();
  return engine::autoreleaseIfInitialised(s, s->init());
}

BaCayCardSprite* BaCayCardSprite::createCard(Card card, float width) {
  const std::string frame = card.getActualName();
  if (frame.empty()) return nullptr;
  auto* s = new BaCayCardSprite();
  if (!s->initWithSpriteFrameName(frame)) {
    engine::log("peek card %d: no picture %s", card.getValue(), frame.c_str());
    return engine::autoreleaseIfInitialised(s, false);
  }
  s->setCard(card);
  // One factor scales both sides, so the picture keeps its proportions; a picture of no width
  // would divide by zero and stays unscaled.
  if (s->getContentSize().width > 0) s->setScale(width / s->getContentSize().width);
  s->addEvents();
  return engine::autoreleaseIfInitialised(s, true);
}

BaCayCardSprite::~BaCayCardSprite() = default;

bool BaCayCardSprite::init() { return engine::Sprite::init(); }

void BaCayCardSprite::onEnter() { engine::Sprite::onEnter(); }

void BaCayCardSprite::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  auto inside = [this](const engine::Vec2& at) {
    // The bounding box is in the parent's space, so the touch must be converted there before the
    // test.
    const engine::Vec2 local = getParent() ? getParent()->convertToNodeSpace(at) : at;
    return getBoundingBox().containsPoint(local);
  };
  // Only touches on the card are its own; the rest reach what lies below.
  listener->wouldClaim = inside;
  listener->onTouchBegan = [this, inside](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    if (!inside(at)) return false;
    touchStartX = at.x;
    touchStartY = at.y;
    startX = getPositionX();
    startY = getPositionY();
    return true;
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    // Measured from the start of the touch, so rounding does not build up: a card at x 100 and a
    // finger going from 200 to 250 give 115.
    setPosition(startX + kDragFactor * (at.x - touchStartX), startY + kDragFactor * (at.y - touchStartY));
  };
  listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BaCayCardSprite::removeEvents() {
  engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}
