#pragma once

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

// A third dialog base with a centred content layer that slides up as soon
// as it is built. Kept for dialogs that want it; none does yet.
class MPopup : public engine::Node {
 public:
  static constexpr std::uint8_t kDimOpacity = 200;
  static constexpr float kSlideInSeconds = 0.15f;
  static constexpr float kDimSeconds = 0.15f;
  static constexpr float kSlideOutSeconds = 0.5f;

  ~MPopup() override;
  bool init() override;

  virtual void disappear();
  virtual void appear();
  bool isClosing() const { return closing_; }

 protected:
  MPopup();

  engine::LayerColor* dimLayer = nullptr;
  engine::Layer* contentLayer = nullptr;
  // Set by the subclass; appear() closes the dialog on a touch outside it.
  engine::Sprite* frameSprite = nullptr;
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;

 private:
  bool closing_ = false;
};
