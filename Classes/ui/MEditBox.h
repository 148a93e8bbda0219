// The client's text fields: the field background, fonts and colours, the
// return key, the input mode and a preset position. The screen then sets the
// placeholder, the maximum length and its delegate. Every factory returns a
// plain engine edit box (autoreleased), or null.
#pragma once

#include "engine/EditBox.h"
#include "engine/Types.h"

class MEditBox : public engine::ui::EditBox {
 public:
  static constexpr const char* kBackgroundFrame = "edit_box_null.png";

  // Single line; bold text, regular placeholder, white; at (10, 0.1 * height).
  static engine::ui::EditBox* create(engine::Size size, float fontSize);
  // As create(), with the typed text masked: every password, security code
  // and one-time code is typed into one of these.
  static engine::ui::EditBox* createPassword(engine::Size size, float fontSize);
  // As create(), with the text at 0.525 of the font size (USDT addresses).
  static engine::ui::EditBox* createUSDT(engine::Size size, float fontSize);
  // Multi-line, anchored at its top-left corner.
  static engine::ui::EditBox* createContent(engine::Size size, float fontSize);
  // Single line on the sprite frame `background`; the first text is unused.
  static engine::ui::EditBox* create(engine::Size size, std::string unused, std::string background, float fontSize);
  // Regular text, bold placeholder, on the sprite frame `background`.
  static engine::ui::EditBox* createExtends(engine::Size size, std::string background, float fontSize);

  // Masks what the field shows; the text itself is unchanged.
  static void maskText(engine::ui::EditBox* box);
  // Sets the placeholder, its font made smaller when the text would run
  // past the field.
  static void setFittedPlaceholder(engine::ui::EditBox* box, const std::string& placeholder);

  static float getWidth(const engine::ui::EditBox* box) { return box ? box->getContentSize().width : 0.f; }
  static float getHeight(const engine::ui::EditBox* box) { return box ? box->getContentSize().height : 0.f; }

  ~MEditBox() override;
  bool init() override;

 protected:
  MEditBox();
};
