#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Widgets.h"

namespace engine {
namespace ui {

class EditBox;

class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
  virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
  virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
  virtual void editBoxReturn(EditBox* /*editBox*/) {}
};

// A text field. There is no keyboard here: a touch starts editing and
// typeText() stands in for the user typing and committing. The maximum
// length counts code points, so a Vietnamese letter is one character.
// A password field never shows or describes its text.
class EditBox : public Widget {
 public:
  enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
  enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
  enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

  static EditBox* create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground = nullptr,
                         Scale9Sprite* disabledBackground = nullptr);
  static EditBox* create(const Size& size, const std::string& normalImage,
                         TextureResType texType = TextureResType::LOCAL);
  bool init() override;
  // For subclasses: what create() does.
  virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);
  ~EditBox() override;

  // No delegate call: only typing reports changes.
  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  // What the field shows: the text (masked for passwords) or the placeholder.
  std::string getDisplayedText() const;

  void setFont(const std::string& fontName, float fontSize);
  void setFontName(const std::string& fontName);
  void setFontSize(float fontSize);
  void setFontColor(const Color3B& color);
  void setFontColor(const Color4B& color);
  const std::string& getFontName() const { return fontName_; }
  float getFontSize() const { return fontSize_; }
  const Color4B& getFontColor() const { return fontColor_; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFont(const std::string& fontName, float fontSize);
  void setPlaceholderFontName(const std::string& fontName);
  void setPlaceholderFontSize(float fontSize);
  void setPlaceholderFontColor(const Color3B& color);
  void setPlaceholderFontColor(const Color4B& color);
  const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }
  float getPlaceholderFontSize() const { return placeholderFontSize_; }

  // Negative or zero: no limit. Shortens a longer text already set.
  void setMaxLength(int maxLength);
  int getMaxLength() const { return maxLength_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  InputMode getInputMode() const { return inputMode_; }
  void setInputFlag(InputFlag flag);
  InputFlag getInputFlag() const { return inputFlag_; }
  bool isPassword() const { return password_; }
  bool isSensitive() const { return sensitive_; }
  void setReturnType(KeyboardReturnType type) { returnType_ = type; }
  KeyboardReturnType getReturnType() const { return returnType_; }
  void setTextHorizontalAlignment(TextHAlignment h) { hAlignment_ = h; }
  TextHAlignment getTextHorizontalAlignment() const { return hAlignment_; }

  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
  EditBoxDelegate* getDelegate() const { return delegate_; }

  Scale9Sprite* getBackground() const { return background_; }

  // Starts editing, as a touch ending on the field does: editingDidBegin.
  void openKeyboard();
  bool isEditing() const { return editing_; }
  // The user types `text` after what is there (editing starts first when
  // it has not), cut at the maximum length; textChanged when the text
  // changed. With `commit` the user then presses return: editingDidEnd
  // and editBoxReturn. A single-line field ends at the first line break.
  void typeText(const std::string& text, bool commit = true);
  // Replaces the whole text the same way.
  void replaceText(const std::string& text, bool commit = true);
  // Return key: editingDidEnd, then editBoxReturn.
  void closeKeyboard();
  // The touch hook of the real widget; ENDED opens editing.
  void touchDownAction(Ref* sender, TouchEventType type);

  void onTouchEnded(Touch* touch, Event* event) override;

  const char* kind() const override { return "EditBox"; }
  std::string describeImage() const override;
  std::string describeText() const override { return getDisplayedText(); }

 protected:
  EditBox();
  Size pictureSize() const override { return getCustomSize(); }
  void sizeChanged() override;

 private:
  void refreshLabel();
  std::string limit(const std::string& text) const;
  void applyTyped(const std::string& newText, bool commit);

  Scale9Sprite* background_ = nullptr;  // protected child
  Label* label_ = nullptr;              // protected child
  std::string text_;
  std::string placeholder_;
  std::string fontName_;
  float fontSize_ = 20.f;
  Color4B fontColor_ = Color4B::WHITE;
  std::string placeholderFontName_;
  float placeholderFontSize_ = 20.f;
  Color4B placeholderColor_ = Color4B(128, 128, 128, 255);
  int maxLength_ = -1;
  InputMode inputMode_ = InputMode::SINGLE_LINE;
  InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
  bool password_ = false;
  bool sensitive_ = false;
  KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  EditBoxDelegate* delegate_ = nullptr;
  bool editing_ = false;
};

}  // namespace ui
}  // namespace engine
