#pragma once

#include "engine/Node.h"

namespace engine {

// A full-screen container.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  const char* kind() const override { return "Layer"; }

 public:
  Layer();
};

// A layer filled with one colour; its alpha is the node's opacity.
class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);
  Color4B getColor4B() const;

  const char* kind() const override { return "LayerColor"; }

 public:
  LayerColor();
};

}  // namespace engine
