// A picture turned by a tween: an ActionTween on it sets its rotation,
// whatever the tween's key.
#pragma once

#include <string>

#include "engine/Actions.h"
#include "engine/Sprite.h"

class SpriteTween : public engine::Sprite, public engine::ActionTweenDelegate {
 public:
  // The local picture `path`; null when it cannot be loaded.
  static SpriteTween* create(std::string path);

  void updateTweenAction(float value, const std::string& key) override;

  const char* kind() const override { return "SpriteTween"; }

 protected:
  SpriteTween() = default;
};
