/*
 * Registers touch listeners for dialogs and builds the shade behind them. Each listener hangs on a
 * node by scene-graph priority, so nodes drawn in front are asked first, and a claimed touch goes
 * no further. dimScreen reads the visible area before addDimLayer, which needs the size, and
 * addDimLayer puts the blocker on the shade; closeOnTouchOutside is called separately, once a
 * frame exists.
 */
#include "PopupSupport.h"

#include <utility>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

using namespace engine;

namespace popups {

void blockTouchesBelow(Node* layer) {
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

void closeOnTouchOutside(Node* frame, std::function<void()> close) {
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [frame, close = std::move(close)](Touch* touch, Event*) {
    // Testing in the frame's own space keeps the check right while the frame or its parents move
    // or are scaled.
    const Vec2 local = frame->convertToNodeSpace(touch->getLocation());
    const Rect bounds(Vec2::ZERO, frame->getContentSize());
    if (bounds.containsPoint(local)) return false;
    close();
    return true;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, frame);
}

LayerColor* addDimLayer(Node* dialog, const Size& visibleSize) {
  LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 0));
  if (!dim) return nullptr;
  dim->setContentSize(visibleSize);
  dialog->addChild(dim);
  blockTouchesBelow(dim);
  return dim;
}

bool dimScreen(Node* dialog, Size& visibleSize, Vec2& visibleOrigin, LayerColor*& dimLayer) {
  Director* director = Director::getInstance();
  visibleSize = director->getVisibleSize();
  visibleOrigin = director->getVisibleOrigin();
  dimLayer = addDimLayer(dialog, visibleSize);
  return dimLayer != nullptr;
}

}  // namespace popups
