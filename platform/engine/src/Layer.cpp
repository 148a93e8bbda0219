/*
 * Provides nodes that start at the window's size, and a variant that carries a fill colour. The
 * LayerColor initialisers all end in the three-argument initWithColor, which splits the colour
 * into the node's own colour and opacity. The window size is read during init, so a later change
 * of window does not resize an existing layer.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer::Layer() {
  // With the anchor ignored, the position places the lower left corner, while scaling and rotation
  // still happen around the centre.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor();
  return autoreleaseIfInitialised(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  return autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
}

// A layer made without a colour is black and fully transparent.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // Layer::init() sets the window size, so it must run before the requested size is applied.
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

Color4B LayerColor::getColor4B() const { return Color4B(getColor(), getOpacity()); }

}  // namespace engine
