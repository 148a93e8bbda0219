/*
 * A text field made of a background sprite and a label. Setters store their value and call
 * refreshLabel, which rebuilds what the label shows from those fields. Code sets text through
 * setText, which tells the delegate nothing; user input goes through applyTyped, which opens the
 * editing session, reports a change and may close the session. Both paths pass the text through
 * limit. Delegate calls are wrapped in retain and release, because a callback may drop the last
 * other reference to the field.
 */
#include "engine/EditBox.h"

#include "MakeAutoreleased.h"
#include "TextLayout.h"

namespace engine {
namespace ui {

namespace {

// One mask character per code point.
std::string masked(const std::string& text) { return std::string(text::codePointCount(text), '*'); }

}  // namespace

EditBox::EditBox() = default;
EditBox::~EditBox() = default;

// The second and third sprites are accepted but not used.
EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite*, Scale9Sprite*) {
  return detail::makeAutoreleased<EditBox>(
      [&](EditBox* box) { return box->initWithSizeAndBackgroundSprite(size, normalBackground); });
}

// init runs first so that the label exists before the size is set. The background goes in at order
// -1 and the label at 1, which keeps the text in front.
bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
  if (!init()) return false;
  if (normalBackground) {
    background_ = normalBackground;
    normalBackground->setAnchorPoint(Vec2::ZERO);
    normalBackground->setPosition(Vec2::ZERO);
    addProtectedChild(normalBackground, -1);
  }
  ignoreContentAdaptWithSize(false);
  setContentSize(size);
  return true;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
  Scale9Sprite* background = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(normalImage)
                                                              : Scale9Sprite::create(normalImage);
  return create(size, background);
}

bool EditBox::init() {
  if (!Widget::init()) return false;
  label_ = Label::createWithSystemFont("", "", fontSize_);
  label_->setAnchorPoint(Vec2(0.f, 0.5f));
  addProtectedChild(label_, 1);
  setTouchEnabled(true);
  refreshLabel();
  return true;
}

// Either part may still be missing when this is called, hence the checks. The label sits at the
// left edge, centred vertically: a height of 40 puts it at y 20, which matches its (0, 0.5)
// anchor. The zero height in its dimensions leaves only the width fixed.
void EditBox::sizeChanged() {
  const Size size = getContentSize();
  if (background_) background_->setContentSize(size);
  if (label_) {
    label_->setPosition(0.f, size.height / 2);
    label_->setDimensions(size.width, 0.f);
  }
}

// The placeholder is shown in clear even for a password field; only entered text is masked.
std::string EditBox::getDisplayedText() const {
  if (text_.empty()) return placeholder_;
  return password_ ? masked(text_) : text_;
}

std::string EditBox::describeImage() const { return background_ ? background_->getImageName() : std::string(); }

void EditBox::refreshLabel() {
  if (!label_) return;
  const bool showingPlaceholder = text_.empty();
  label_->setString(getDisplayedText());
  label_->setFontSize(showingPlaceholder ? placeholderFontSize_ : fontSize_);
  label_->setTextColor(showingPlaceholder ? placeholderColor_ : fontColor_);
  label_->setAlignment(hAlignment_, TextVAlignment::CENTER);
  // Only the ANY mode is multi-line, so other modes keep the text on one line, matching the cut
  // made in limit.
  label_->enableWrap(inputMode_ == InputMode::ANY);
}

// Cuts a single-line text at its first line break, then applies the length limit. With a maximum
// of 4, "ab\ncdef" becomes "ab", since nothing after the break is kept to fill the remaining room.
std::string EditBox::limit(const std::string& text) const {
  std::string out = text;
  if (inputMode_ != InputMode::ANY) {
    const std::size_t nl = out.find_first_of("\r\n");
    if (nl != std::string::npos) out.erase(nl);
  }
  if (maxLength_ > 0) out = text::truncate(out, static_cast<std::size_t>(maxLength_));
  return out;
}

void EditBox::setText(const std::string& text) {
  text_ = limit(text);
  refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
  fontName_ = fontName;
  fontSize_ = fontSize;
  refreshLabel();
}

void EditBox::setFontName(const std::string& fontName) { setFont(fontName, fontSize_); }

void EditBox::setFontSize(float fontSize) { setFont(fontName_, fontSize); }

void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }

void EditBox::setFontColor(const Color4B& color) {
  fontColor_ = color;
  refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  refreshLabel();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
  placeholderFontName_ = fontName;
  placeholderFontSize_ = fontSize;
  refreshLabel();
}

void EditBox::setPlaceholderFontName(const std::string& fontName) {
  setPlaceholderFont(fontName, placeholderFontSize_);
}

void EditBox::setPlaceholderFontSize(float fontSize) { setPlaceholderFont(placeholderFontName_, fontSize); }

void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }

void EditBox::setPlaceholderFontColor(const Color4B& color) {
  placeholderColor_ = color;
  refreshLabel();
}

void EditBox::setMaxLength(int maxLength) {
  // Zero and negative values both mean no limit and are stored as -1. The current text is then put
  // through the new limit, without a report to the delegate.
  maxLength_ = maxLength > 0 ? maxLength : -1;
  setText(text_);
}

void EditBox::setInputFlag(InputFlag flag) {
  inputFlag_ = flag;
  if (flag == InputFlag::PASSWORD) password_ = true;
  if (flag == InputFlag::SENSITIVE) sensitive_ = true;
  refreshLabel();
}

void EditBox::openKeyboard() {
  if (editing_) return;
  // Set before the callback, so a delegate that calls openKeyboard again returns at once instead
  // of recursing.
  editing_ = true;
  retain();
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
  release();
}

void EditBox::closeKeyboard() {
  if (!editing_) return;
  editing_ = false;
  retain();
  if (delegate_) delegate_->editBoxEditingDidEnd(this);
  // Checked again because the first callback may have cleared the delegate.
  if (delegate_) delegate_->editBoxReturn(this);
  release();
}

// Takes the whole new content, not just the added part. With "ab" in a single-line field, typing
// "c\nd" arrives as "abc\nd": the text becomes "abc", the change is reported and the session
// closes as if return was pressed.
void EditBox::applyTyped(const std::string& newText, bool commit) {
  retain();  // a delegate may remove the field
  openKeyboard();
  // A single-line field takes the text up to a line break; the break is
  // the return key.
  bool returnPressed = false;
  // The break has to be looked for here, because limit would remove it without saying that return
  // was pressed.
  std::string typed = newText;
  if (inputMode_ != InputMode::ANY) {
    const std::size_t nl = typed.find_first_of("\r\n");
    if (nl != std::string::npos) {
      typed.erase(nl);
      returnPressed = true;
    }
  }
  const std::string next = limit(typed);
  // Input that leaves the text as it was, such as typing past the maximum length, is not reported.
  if (next != text_) {
    text_ = next;
    refreshLabel();
    // The delegate may call setText; that reports nothing, so no loop.
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
  }
  if (commit || returnPressed) closeKeyboard();
  release();
}

void EditBox::typeText(const std::string& text, bool commit) { applyTyped(text_ + text, commit); }

void EditBox::replaceText(const std::string& text, bool commit) { applyTyped(text, commit); }

void EditBox::touchDownAction(Ref*, TouchEventType type) {
  if (type == TouchEventType::ENDED) openKeyboard();
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
  // Read before the base handler runs, since that may change the highlight. If the handler has
  // already opened the keyboard, the second call does nothing.
  const bool inside = isHighlighted();
  retain();
  Widget::onTouchEnded(touch, event);
  if (inside) openKeyboard();
  release();
}

}  // namespace ui
}  // namespace engine
