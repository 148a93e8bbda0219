// A chat bubble over a seat: the toast's box with a smaller fixed font that
// wraps at the box's width. Like the toast, it starts when it is added.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"

class MChat : public engine::LayerColor {
 public:
  static constexpr float kFontSize = 28.f;
  // How far the shake moves the box to either side.
  static constexpr float kShakeReach = 20.f;

  ENGINE_CREATE_FUNC(MChat)

  ~MChat() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  void initUI();
  // Shows `text` for `seconds` between 0.3 s fades, wrapping 20 units inside
  // the box's width, then removes the bubble.
  void showWithWrap(const char* text, float seconds);
  // The same, wrapping at twice the box's width less 20.
  void show(const char* text, float seconds);
  void initParams();
  // Moves the bubble, once it has its text and its parent, so that its box
  // (with room for the shake) lies inside `area`, a rectangle in world space.
  void keepInside(const engine::Rect& area);
  // Wraps the shown text again at `width` (no wider than the first wrap)
  // and fits the box to it, keeping the box's middle; where the bubble has
  // little room.
  void wrapAt(float width);
  // The width the text first wrapped at.
  float firstWrapWidth() const { return firstWrap; }
  void onHideToast();

  engine::ui::Scale9Sprite* getBackground() const { return background; }
  engine::Label* getLabelMessage() const { return labelMessage; }

  const char* kind() const override { return "MChat"; }

 protected:
  MChat();

  engine::ui::Scale9Sprite* background = nullptr;
  engine::Label* labelMessage = nullptr;
  float firstWrap = 0.f;
};
