/*
 * A card sprite that answers touches by rising, lowering or, in one zone, being dragged. The
 * factories load a face or cover picture, scale it and normally attach a touch listener. A touch
 * runs from began through moved to ended, sharing the moved flag, which decides at the end between
 * a drop and a tap. Drops and raises are reported to the delegate with the card's number and the
 * touch's world position.
 */
#include "PhomCardSprite.h"

#include "Common.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "Card.h"

namespace {

constexpr int kThreeCardZone = 1;
constexpr int kPhomZone = 4;

}  // namespace

bool PhomCardSprite::init() { return engine::Sprite::init(); }

PhomCardSprite* PhomCardSprite::create() {
  auto* s = new PhomCardSprite();
  return engine::autoreleaseIfInitialised(s, s->init());
}

bool PhomCardSprite::initCard(const std::string& frame, Card c, int x, float width) {
  // Nothing is stored until the picture has loaded, so a failed call leaves the card fields
  // untouched.
  if (frame.empty() || !initWithSpriteFrameName(frame)) return false;
  card = c;
  numberValue = c.getValue();
  curentX = x;
  // Width sets one scale for both axes: a 100-wide picture asked for at 50 gets 0.5. The check
  // avoids dividing by zero.
  if (getContentSize().width > 0) setScale(width / getContentSize().width);
  return true;
}

PhomCardSprite* PhomCardSprite::create(Card c, int curentX, float width, PhomCardSpriteMoveDelegate* delegate) {
  auto* s = new PhomCardSprite();
  if (!s->initCard(c.getActualName(), c, curentX, width)) return engine::autoreleaseIfInitialised(s, false);
  // In this zone the card gets neither delegate nor listener, so it is display only.
  if (Common::getInstance()->getZoneId() != kThreeCardZone) {
    s->delegate = delegate;
    s->addEvents();
  }
  return engine::autoreleaseIfInitialised(s, true);
}

PhomCardSprite* PhomCardSprite::createCard(Card c, int curentX, float width, PhomCardSpriteMoveDelegate* delegate) {
  auto* s = new PhomCardSprite();
  // The cover picture doesn't depend on the card, so a bad id would otherwise go unnoticed here.
  if (!c.isValid()) {
    engine::log("card id %d is not a card (1..52); not drawn", c.getValue());
    return engine::autoreleaseIfInitialised(s, false);
  }
  if (!s->initCard(Card::coverFrame(), c, curentX, width)) return engine::autoreleaseIfInitialised(s, false);
  s->delegate = delegate;
  s->addEvents();
  return engine::autoreleaseIfInitialised(s, true);
}

engine::Vec2 PhomCardSprite::inParent(const engine::Vec2& world) const {
  // Bounding boxes and positions are in the parent's space, so touches must be converted before
  // they are compared or subtracted.
  return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

void PhomCardSprite::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // The card takes only the touches that begin on it.
  listener->wouldClaim = [this](const engine::Vec2& world) {
    return isVisible() && getBoundingBox().containsPoint(inParent(world));
  };
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    if (!getBoundingBox().containsPoint(inParent(touch->getLocation()))) return false;
    moved = false;
    if (Common::getInstance()->getZoneId() == kPhomZone) {
      dragStartPos = getPosition();
      dragStartTouch = inParent(touch->getLocation());
      setLocalZOrder(kDragZOrder);
    }
    return true;
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
    // Outside the drag zone moved stays false, so even a sliding touch ends as a tap.
    if (Common::getInstance()->getZoneId() != kPhomZone) return;
    // Where the card started plus how far the finger has gone, so the card
    // does not jump under the finger.
    setPosition(dragStartPos + (inParent(touch->getLocation()) - dragStartTouch));
    moved = true;
  };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    if (moved) {
      // Cleared before the delegate runs, so the drag is already over when it is told.
      moved = false;
      if (delegate) delegate->onEventPhomCardSpriteMove(numberValue, at.x, at.y, true);
      setLocalZOrder(kDroppedZOrder);
      return;
    }
    if (state == CARD_RAISED) {
      setMoveDown();
    } else {
      setMoveUp(0);
      if (delegate) delegate->onEventPhomCardSpriteMove(numberValue, at.x, at.y, true);
    }
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  touchHandling = true;
}

void PhomCardSprite::setMoveUp(int) {
  state = CARD_RAISED;
  // Measured from posY, not the current position, so repeated raises don't add up.
  setPositionY(posY + kRaise);
}

void PhomCardSprite::setMoveDown() {
  state = CARD_RESTING;
  setPositionY(posY);
}

