/*
 * Shows a timed text bubble and removes it when its time is up. init builds the box and label,
 * show or showWithWrap fills them and records the first wrap width, and wrapAt and keepInside then
 * adjust the result. Call those two after the text is set, because they measure the laid-out label
 * and box.
 */
#include "MChat.h"

#include <algorithm>

#include "MToast.h"
#include "TextBox.h"

MChat::MChat() = default;
MChat::~MChat() = default;

bool MChat::init() {
  if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
  initUI();
  return true;
}

void MChat::onEnter() { LayerColor::onEnter(); }

void MChat::onExit() { LayerColor::onExit(); }

void MChat::initUI() {
  // Keeps a repeated call from building a second box.
  if (background) return;
  kit::detail::buildTextBox(this, MToast::kBackgroundFrame, 0.05f, 0.9f, kFontSize, 0.f, background, labelMessage);
}

void MChat::showWithWrap(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  style.wrapWidth = background ? background->getContentSize().width - 20.f : 0.f;
  firstWrap = style.wrapWidth;
  style.widthExtra = 20.f;
  style.heightExtra = 20.f;
  style.fadeSeconds = 0.3f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MChat::show(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  // A box 300 wide wraps at 580 here and at 280 in showWithWrap. Without a box the width is 0,
  // which later makes wrapAt do nothing.
  style.wrapWidth = background ? 2.f * background->getContentSize().width - 20.f : 0.f;
  firstWrap = style.wrapWidth;
  style.widthExtra = 20.f;
  style.heightExtra = 20.f;
  style.fadeSeconds = 0.3f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MChat::initParams() { kit::detail::shake(background); }

void MChat::keepInside(const engine::Rect& area) {
  if (!background || !getParent()) return;
  const engine::Size s = background->getContentSize();
  const engine::Vec2 lo = background->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 hi = background->convertToWorldSpace(engine::Vec2(s.width, s.height));
  // The shift that brings [low, high] inside [from, to] with `margin` to
  // spare; a box wider than the room keeps its start at the room's start.
  const auto shift = [](float low, float high, float from, float to, float margin) {
    if (high - low > to - from - 2 * margin) return from + margin - low;
    if (low < from + margin) return from + margin - low;
    if (high > to - margin) return to - margin - high;
    return 0.f;
  };
  // Only the horizontal axis reserves room for the shake. In an area from 0 to 1000, a box
  // spanning 950 to 1100 moves left by 120 to end at 980.
  const engine::Vec2 move(shift(lo.x, hi.x, area.getMinX(), area.getMaxX(), kShakeReach),
                          shift(lo.y, hi.y, area.getMinY(), area.getMaxY(), 0.f));
  if (move.x == 0 && move.y == 0) return;
  // The shift is in world units, so the position is converted to world space and back, which stays
  // correct under a scaled parent.
  const engine::Vec2 world = getParent()->convertToWorldSpace(getPosition());
  setPosition(getParent()->convertToNodeSpace(world + move));
}

void MChat::wrapAt(float width) {
  if (!background || !labelMessage || firstWrap <= 0) return;
  width = std::min(width, firstWrap);
  // Clearing the old wrap first lets the text's natural width be measured; short text then stays
  // unwrapped and gets a narrower box.
  labelMessage->setDimensions(0, 0);
  if (labelMessage->getContentSize().width > width) labelMessage->setDimensions(width, 0);
  const engine::Size text = labelMessage->getContentSize();
  background->setContentSize(engine::Size(text.width + 20.f, text.height + 20.f));
  const engine::Size box = background->getContentSize();
  labelMessage->setPosition(0.5f * box.width, 0.45f * box.height);
}

void MChat::onHideToast() {
  // Removal may destroy the bubble, so nothing may touch its members afterwards.
  if (getParent()) removeFromParentAndCleanup(true);
}
