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

}  // namespace engine
