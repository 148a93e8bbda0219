#include "MChat.h"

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
  if (background) return;
  kit::detail::buildTextBox(this, MToast::kBackgroundFrame, 0.05f, 0.9f, kFontSize, 0.f, background, labelMessage);
}

void MChat::showWithWrap(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  style.wrapWidth = background ? background->getContentSize().width - 20.f : 0.f;
  style.widthExtra = 20.f;
  style.heightExtra = 20.f;
  style.fadeSeconds = 0.3f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MChat::show(const char* text, float seconds) {
  kit::detail::TextBoxStyle style;
  style.wrapWidth = background ? 2.f * background->getContentSize().width - 20.f : 0.f;
  style.widthExtra = 20.f;
  style.heightExtra = 20.f;
  style.fadeSeconds = 0.3f;
  kit::detail::showTextBox(background, labelMessage, text, seconds, style, [this] { onHideToast(); });
}

void MChat::initParams() { kit::detail::shake(background); }

void MChat::onHideToast() {
  if (getParent()) removeFromParentAndCleanup(true);
}
