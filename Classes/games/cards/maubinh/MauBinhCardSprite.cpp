/*
 * Builds the draggable cards of the user's hand and turns touches into moves. createCard fills in
 * the card's identity and place, then addEvents registers one listener whose closures share
 * touchOffset between the start of a drag and its moves. A finished drag is only reported, through
 * the event delegate, with the card's value and the finger's world position; a cancelled one is
 * put back here.
 */
#include "MauBinhCardSprite.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"

MauBinhCardSprite* MauBinhCardSprite::create() {
  auto* s = new MauBinhCardSprite();
  return engine::autoreleaseIfInitialised(s, s->init());
}

MauBinhCardSprite* MauBinhCardSprite::createCard(Card card, PosIndex pos, float width, CardSpriteMoveDelegate* event) {
  auto* s = new MauBinhCardSprite();
  const std::string face = card.getActualName();
  if (face.empty() || !s->initWithSpriteFrameName(face)) return engine::autoreleaseIfInitialised(s, false);
  s->numberValue = card.getValue();
  s->card = card;
  s->posIndex = pos;
  // The scale is taken from the frame's own width: a frame 150 wide asked for at 75 gets 0.5. A
  // frame without width keeps its scale, as the division would fail.
  if (s->getContentSize().width > 0) s->setScale(width / s->getContentSize().width);
  s->event = event;
  s->addEvents();
  s->addHidden();
  return engine::autoreleaseIfInitialised(s, true);
}

MauBinhCardSprite::~MauBinhCardSprite() = default;

bool MauBinhCardSprite::init() {
  if (!engine::Sprite::init()) return false;
  state = 0;
  posY = 0;
  return true;
}

void MauBinhCardSprite::onEnter() { engine::Sprite::onEnter(); }

void MauBinhCardSprite::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Positions are the parent's; the touch is in world space.
  auto local = [this](const engine::Vec2& world) {
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
  };
  listener->onTouchBegan = [this, local](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = local(touch->getLocation());
    if (!getBoundingBox().containsPoint(at)) return false;
    // Keeps the gap between card and finger so the card does not jump on the first move: a card at
    // (100, 50) touched at (110, 60) stores (-10, -10).
    touchOffset = getPosition() - at;
    setLocalZOrder(kDragZOrder);
    return true;
  };
  // The card takes only the touches that begin on it.
  listener->wouldClaim = [this, local](const engine::Vec2& world) {
    return isVisible() && getBoundingBox().containsPoint(local(world));
  };
  listener->onTouchMoved = [this, local](engine::Touch* touch, engine::Event*) {
    setPosition(local(touch->getLocation()) + touchOffset);
  };
  auto ended = [this](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    // The table may swap or remove the card; keep it alive for the call.
    retain();
    if (event) event->onEventCardSpriteMove(numberValue, at.x, at.y, false);
    setLocalZOrder(kRestZOrder);
    release();
  };
  listener->onTouchEnded = ended;
  // A touch the system takes away is no drop: the card goes home.
  listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
    setPosition(currentPos);
    setLocalZOrder(kRestZOrder);
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void MauBinhCardSprite::setMoveUp(int i) {
  state = 1;
  // A higher i rises more slowly: 0 takes 0.05 s and 5 takes 0.45 s. The height counts from posY,
  // so a repeated call does not climb further.
  runAction(engine::MoveTo::create(0.08f * static_cast<float>(i) + 0.05f, engine::Vec2(getPositionX(), posY + 25)));
}

void MauBinhCardSprite::setMoveDown() {
  state = 0;
  runAction(engine::MoveTo::create(0.05f, engine::Vec2(getPositionX(), posY)));
}
