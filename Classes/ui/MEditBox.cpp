/*
 * Builds edit boxes from one recipe. A factory takes the style from standard(), changes the fields
 * in which it differs and passes it to makeField(), the one place that creates and dresses the
 * box. maskText() and setFittedPlaceholder() work on a finished box and ignore null, so a failed
 * creation passes through createPassword() as null.
 */
#include "MEditBox.h"

#include "MLabel.h"
#include "UIKit.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::EditBox;

namespace {

// Font sizes are whole numbers.
float whole(double size) { return static_cast<float>(static_cast<int>(size)); }

struct FieldStyle {
  const char* background = MEditBox::kBackgroundFrame;
  // Also decides the placeholder's weight, which is the opposite one.
  bool boldText = true;
  float textSize = 0;
  float placeholderSize = 0;
  EditBox::InputMode mode = EditBox::InputMode::SINGLE_LINE;
  Vec2 anchor{0, 0};
  // False leaves the position to the caller.
  bool preset = true;
};

EditBox* makeField(const Size& size, const FieldStyle& style) {
  EditBox* box = EditBox::create(size, style.background, engine::ui::Widget::TextureResType::PLIST);
  if (!box) return nullptr;
  box->setFont(kit::font(style.boldText), style.textSize);
  box->setFontColor(Color3B::WHITE);
  box->setPlaceholderFont(kit::font(!style.boldText), style.placeholderSize);
  box->setPlaceholderFontColor(Color3B::WHITE);
  box->setInputMode(style.mode);
  box->setReturnType(EditBox::KeyboardReturnType::DONE);
  box->setInputFlag(EditBox::InputFlag::SENSITIVE);
  box->setAnchorPoint(style.anchor);
  if (style.preset) box->setPosition(10, 0.1f * size.height);
  return box;
}

FieldStyle standard(float fontSize) {
  FieldStyle style;
  style.textSize = whole(fontSize);
  style.placeholderSize = whole(fontSize);
  return style;
}

}  // namespace

MEditBox::MEditBox() = default;
MEditBox::~MEditBox() = default;

bool MEditBox::init() { return EditBox::init(); }

EditBox* MEditBox::create(Size size, float fontSize) { return makeField(size, standard(fontSize)); }

EditBox* MEditBox::createPassword(Size size, float fontSize) {
  EditBox* box = makeField(size, standard(fontSize));
  // Comes after makeField(), which sets SENSITIVE; the other way round, that would be the last
  // flag set.
  maskText(box);
  return box;
}

EditBox* MEditBox::createUSDT(Size size, float fontSize) {
  FieldStyle style = standard(fontSize);
  // A font size of 30 gives 15.75, cut to 15, while the placeholder keeps 30.
  style.textSize = whole(0.525 * static_cast<double>(fontSize));
  return makeField(size, style);
}

EditBox* MEditBox::createContent(Size size, float fontSize) {
  FieldStyle style = standard(fontSize);
  style.mode = EditBox::InputMode::ANY;
  style.anchor = Vec2(0, 1);
  return makeField(size, style);
}

EditBox* MEditBox::create(Size size, std::string unused, std::string background, float fontSize) {
  (void)unused;
  FieldStyle style = standard(fontSize);
  // The style borrows these characters; the by-value parameter keeps them alive until makeField()
  // has returned.
  style.background = background.c_str();
  style.preset = false;
  return makeField(size, style);
}

EditBox* MEditBox::createExtends(Size size, std::string background, float fontSize) {
  FieldStyle style = standard(fontSize);
  style.background = background.c_str();
  style.boldText = false;
  style.preset = false;
  return makeField(size, style);
}

void MEditBox::setFittedPlaceholder(EditBox* box, const std::string& placeholder) {
  if (!box) return;
  box->setPlaceHolder(placeholder);
  const float room = box->getContentSize().width;
  const float size = box->getPlaceholderFontSize();
  engine::Label* probe = MLabel::create(placeholder, size, false);
  const float width = probe ? probe->getContentSize().width : 0.f;
  // A 260 wide text at size 30 in a field of 200 gives 23.07, cut to 23. A field without width
  // keeps its size, which would otherwise become 0.
  if (width > room && room > 0.f) box->setPlaceholderFontSize(whole(static_cast<double>(size) * room / width));
}

void MEditBox::maskText(EditBox* box) {
  if (box) box->setInputFlag(EditBox::InputFlag::PASSWORD);
}
