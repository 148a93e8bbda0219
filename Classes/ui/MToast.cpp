/*
 * Builds the box and its label once, then hands both to the shared text box helper together with a
 * wrap width, size factors and a fade time. The helper gets a callback into onHideToast(), which
 * takes the toast off its parent.
 */
#include "MToast.h"

#include "TextBox.h"

MToast::MToast() = default;
MToast::~MToast() = default;

bool MToast::init() {
  if (!Node::init()) return false;
  initUI();
  return true;
}

void MToast::onEnter() { Node::onEnter(); }

void MToast::onExit() { Node::onExit(); }

void MToast::initUI() {
  // A repeated call stops here, so an existing box is not built twice.
  if (background) return;
  kit::detail::buildTextBox(this, kBackgroundFrame, 0.1f, 0.8f, 0.f, 1.5f, background, labelMessage);
}

void MToast::show(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  // Measured against the box as it is before this call resizes it.
  style.wrapWidth = background ? 0.95f * 2.f * background->getContentSize().width : 0.f;
  style.widthFactor = 1.1f;
  style.heightFactor = 1.5f;
  style.fadeSeconds = 0.25f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MToast::showWithWrap(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  // A box 400 wide wraps its text at 380 here, where show() would allow 760.
  style.wrapWidth = background ? 0.95f * background->getContentSize().width : 0.f;
  style.widthFactor = 1.05f;
  style.heightFactor = 1.05f;
  style.fadeSeconds = 0.3f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MToast::initParams() { kit::detail::shake(background); }

void MToast::onHideToast() {
  if (getParent()) removeFromParentAndCleanup(true);
}
