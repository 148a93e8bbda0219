#pragma once

#include "engine/Node.h"

namespace engine {

// Root of a screen; its content size is the design size.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* kind() const override { return "Scene"; }

 public:
  Scene();
};

// A new scene holding a new `Layer::create()`; null when either fails.
template <class Layer>
Scene* sceneWith() {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

}  // namespace engine
