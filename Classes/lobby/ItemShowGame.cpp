/*
 * Turns a sprite into a touch target. `create` loads and scales the picture, stores the tag and
 * the delegate, then adds the listener. A touch that begins in the bounding box starts the bounce,
 * and its end reports the tag.
 */
#include "ItemShowGame.h"

#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

ItemShowGame::ItemShowGame() = default;
ItemShowGame::~ItemShowGame() = default;

bool ItemShowGame::init() { return engine::Sprite::init(); }

void ItemShowGame::onEnter() { engine::Sprite::onEnter(); }

ItemShowGame* ItemShowGame::create(std::string picture, int tag, engine::Size size,
                                   CardSpriteEventDelegate* delegate) {
  auto* item = new ItemShowGame();
  if (!engine::autoreleaseIfInitialised(item, item->init())) return nullptr;
  MSprite::loadEnryptTexture(item, picture);
  const float width = item->getContentSize().width;
  // Only the width decides the scale: a picture 200 wide asked to be 100 gets 0.5, and its height
  // follows. The test avoids a division by zero.
  if (width > 0) item->setScale(size.width / width);
  item->setTag(tag);
  item->setEvent(delegate);
  item->addEvents();
  return item;
}

// Each call adds another listener, and `create` has already made one call.
void ItemShowGame::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->wouldClaim = [this](const engine::Vec2& world) {
    return isVisible() && getBoundingBox().containsPoint(getParent() ? getParent()->convertToNodeSpace(world) : world);
  };
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!getBoundingBox().containsPoint(at)) return false;
    touchEvent();
    return true;
  };
  listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
    // The delegate is read when the touch ends, so a later `setEvent` takes effect. Where the
    // finger lifts is not checked.
    if (event) event->onCardSpriteEvent(getTag());
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void ItemShowGame::touchEvent() {
  // Stops a bounce still running, so that two do not drive the scale together.
  stopActionByTag(kBounceTag);
  auto* bounce = engine::Sequence::create(engine::ScaleTo::create(0.f, 1.f), engine::ScaleTo::create(0.1f, 1.2f),
                                          engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.05f, 1.f),
                                          nullptr);
  bounce->setTag(kBounceTag);
  runAction(bounce);
}
