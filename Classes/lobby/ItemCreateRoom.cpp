/*
 * Builds a node that holds one button and claims touches inside its own box. `create` runs `init`
 * and then `build`, and hands the node out only when both succeed. The listener's two touch tests
 * share one function, so they cannot disagree.
 */
#include "ItemCreateRoom.h"

#include "MButton.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

using engine::Vec2;

ItemCreateRoom::ItemCreateRoom() = default;
ItemCreateRoom::~ItemCreateRoom() = default;

ItemCreateRoom* ItemCreateRoom::create(std::string picture, std::string icon, std::string title, int tag, int index,
                                       float width, float height) {
  auto* item = new ItemCreateRoom();
  if (!item->init() || !item->build(picture, icon, title, tag, index, width, height)) {
    // The item is not yet in the autorelease pool here, so it must be deleted directly.
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

bool ItemCreateRoom::init() { return Node::init(); }

void ItemCreateRoom::onExit() { Node::onExit(); }

bool ItemCreateRoom::build(const std::string& picture, const std::string& icon, const std::string& title, int tag,
                           int index, float width, float height) {
  setContentSize(engine::Size(width, height));
  button = MButton::createWithIcon(picture, icon, title, tag);
  if (!button) return false;
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Slot centres are half a slot in: index 2 with a width of 100 gives x = 250 in this node's
  // space.
  button->setPosition((static_cast<float>(index) + 0.5f) * width, height / 2);
  addChild(button);

  auto* listener = engine::EventListenerTouchOneByOne::create();
  if (!listener) return false;
  listener->setSwallowTouches(true);
  // The bounding box is in the parent's space; so is the touch, once moved there.
  auto inside = [this](const Vec2& world) {
    // Without a parent the world point is used as it is.
    const Vec2 at = getParent() ? getParent()->convertToNodeSpace(world) : world;
    return isVisible() && getBoundingBox().containsPoint(at);
  };
  listener->onTouchBegan = [inside](engine::Touch* touch, engine::Event*) { return inside(touch->getLocation()); };
  listener->wouldClaim = inside;
  listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}
