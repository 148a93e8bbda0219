// A full-screen win animation over a dark layer, removed by itself after
// 4 s. Nothing in the client shows it yet.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

class AnimationManager : public engine::Node {
 public:
  static constexpr float kLifetimeSeconds = 4.f;
  static constexpr int kCoins = 12;

  static AnimationManager* getInstance();

  // Builds the animation centred in an area of `size`; the caller adds the
  // node to a parent. `kind` is kept for callers; one animation exists.
  void show(int kind, const engine::Size& size);
  void update(float dt) override;

 private:
  AnimationManager() = default;
  bool init() override;
  float elapsed_ = 0.f;
  engine::Node* content_ = nullptr;
};
