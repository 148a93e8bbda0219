// Short texts that show without blocking the user: a framed box with one
// centred text that fades in, stays, fades out and removes itself.
//
// A toast does nothing until it is in a running scene: its timing starts
// when it is added (before or after show()), so it is never scheduled twice.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scale9Sprite.h"

class MToast : public engine::Node {
 public:
  static constexpr const char* kBackgroundFrame = "background_toast.png";

  ENGINE_CREATE_FUNC(MToast)

  ~MToast() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  void initUI();
  // Shows `text` for `seconds` after a 0.25 s fade-in, then fades out in
  // 0.25 s and removes the toast. A text of 1.9 frame widths or more wraps
  // at that width.
  void show(const char* text, float seconds);
  // The same, wrapping at 0.95 of the frame's width, with 0.3 s fades.
  void showWithWrap(const char* text, float seconds);
  // Shakes the box sideways.
  void initParams();
  void onHideToast();

  engine::ui::Scale9Sprite* getBackground() const { return background; }
  engine::Label* getLabelMessage() const { return labelMessage; }

  const char* kind() const override { return "MToast"; }

 protected:
  MToast();

  engine::ui::Scale9Sprite* background = nullptr;
  engine::Label* labelMessage = nullptr;
};
