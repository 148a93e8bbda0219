#pragma once

#include <cstdint>
#include <functional>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "UIKit.h"
#include "engine/Types.h"

// The simpler popup base: a dim layer and a sliding content layer into which
// the subclass puts its own frame and controls. The subclass creates
// `frameSprite`, adds it to `contentLayer`, adds the popup to a scene and
// calls appear(); its update() is scheduled once the slide-in and the
// dimming have ended.
class Popup : public engine::Node {
 public:
  static constexpr int kToastTag = kit::kToastTag;
  static constexpr int kToastZOrder = kit::kToastZOrder;
  static constexpr std::uint8_t kDimOpacity = 200;
  static constexpr float kSlideSeconds = 0.15f;
  static constexpr float kDimSeconds = 0.1f;

  ~Popup() override;
  bool init() override;
  void onExit() override;

  virtual void disappear();
  virtual void appear();

  void showToast(const char* text, float seconds);
  bool isClosing() const { return closing_; }

 protected:
  Popup();

  // Makes `frameSprite` from `picture`, centred in the visible area on the
  // content layer; false when the picture cannot be made.
  bool placeFrame(const char* picture);
  // A touch outside the frame closes the popup; the content slides in and
  // `arrived` runs once it stands.
  void slideIn(std::function<void()> arrived);

  engine::Layer* contentLayer = nullptr;
  engine::LayerColor* dimLayer = nullptr;
  // Made by the subclass; a touch outside it closes the popup.
  engine::Sprite* frameSprite = nullptr;
  engine::Size extraSize;
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;

 private:
  bool closing_ = false;
};
