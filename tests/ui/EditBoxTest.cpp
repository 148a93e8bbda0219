// Text fields as a person types into them: fonts, anchors, the length limit
// and password masking.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KitFixture.h"
#include "MCheckbox.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "UIKit.h"
#include "harness/WidgetHarness.h"

using engine::Size;
using engine::Vec2;
using engine::ui::EditBox;
using kittest::KitTest;

namespace {

class EditBoxTest : public KitTest {};

TEST_F(EditBoxTest, fontSizesAreWholeNumbers) {
  struct Case {
    const char* name;
    // Factories instead of ready boxes: each field is created inside the loop, under the trace
    // that names its row.
    std::function<EditBox*()> make;
    float textSize;
    float placeholderSize;
    const char* textFont;
  } cases[] = {
      {"plain 30", [] { return MEditBox::create(Size(300, 50), 30); }, 30, 30, kit::kFontBold},
      {"plain 29.9", [] { return MEditBox::create(Size(300, 50), 29.9f); }, 29, 29, kit::kFontBold},
      {"usdt 30", [] { return MEditBox::createUSDT(Size(300, 50), 30); }, 15, 30, kit::kFontBold},
      {"usdt 41", [] { return MEditBox::createUSDT(Size(300, 50), 41); }, 21, 41, kit::kFontBold},
      {"password", [] { return MEditBox::createPassword(Size(300, 50), 25.5f); }, 25, 25, kit::kFontBold},
      {"extends", [] { return MEditBox::createExtends(Size(300, 50), "edit_box_null.png", 22); }, 22, 22,
       kit::kFontRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditBox* box = c.make();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getFontSize(), c.textSize);
    EXPECT_FLOAT_EQ(box->getPlaceholderFontSize(), c.placeholderSize);
    EXPECT_EQ(box->getFontName(), c.textFont);
    EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::DONE);
    EXPECT_TRUE(box->isSensitive());
  }
}

TEST_F(EditBoxTest, fieldsArePlacedForTheirForm) {
  EditBox* line = MEditBox::create(Size(300, 50), 20);
  EXPECT_EQ(line->getAnchorPoint(), Vec2(0, 0));
  // The factory itself places the field, so a form that wants it elsewhere has to set the position
  // afterwards.
  EXPECT_EQ(line->getPosition(), Vec2(10, 5));
  EXPECT_EQ(line->getInputMode(), EditBox::InputMode::SINGLE_LINE);
  EXPECT_EQ(line->getContentSize(), Size(300, 50));

  EditBox* content = MEditBox::createContent(Size(400, 200), 20);
  EXPECT_EQ(content->getAnchorPoint(), Vec2(0, 1));
  EXPECT_EQ(content->getPosition(), Vec2(10, 20));
  // ANY lets the content field take several lines, unlike SINGLE_LINE above.
  EXPECT_EQ(content->getInputMode(), EditBox::InputMode::ANY);
  // Anchored at the top-left corner: its top edge is where it is placed.
  content->setPosition(0, 500);
  EXPECT_FLOAT_EQ(content->getBoundingBox().getMaxY(), 500.f);
}

TEST_F(EditBoxTest, passwordFieldsNeverShowWhatIsTyped) {
  EditBox* box = MEditBox::createPassword(Size(300, 50), 24);
  box->setMaxLength(8);
  box->setPlaceHolder("Mật khẩu");
  main->addChild(box);
  // Masking covers only what is typed: the hint of an empty password field stays readable.
  EXPECT_TRUE(harness::showsText(main, "Mật khẩu"));
  harness::typeInto(box, "hunter2secret");
  // The limit of 8 keeps "hunter2s" of the 13 typed characters. getText still returns the real
  // text; only the drawing is masked.
  EXPECT_EQ(box->getText(), "hunter2s");
  EXPECT_TRUE(box->isPassword());
  EXPECT_FALSE(harness::showsText(main, "hunter"));
  // The field's description must not carry the password either, since such a string can end up in
  // test output.
  EXPECT_EQ(box->describe().find("hunter"), std::string::npos);
}

TEST_F(EditBoxTest, maskingAFieldOfAnotherKind) {
  // A security code typed into a plain field.
  EditBox* box = MEditBox::create(Size(300, 50), 24);
  main->addChild(box);
  // Masks a field that was created plain and is already in the scene. The value stays available
  // through getText.
  MEditBox::maskText(box);
  harness::typeInto(box, "482913");
  EXPECT_EQ(box->getText(), "482913");
  EXPECT_FALSE(harness::showsText(main, "482913"));
  // Null must be accepted; the test passes here simply by returning from the call.
  MEditBox::maskText(nullptr);
}

TEST_F(EditBoxTest, plainFieldsShowTheTextCutAtTheLimitInCharacters) {
  EditBox* box = MEditBox::create(Size(300, 50), 24);
  box->setMaxLength(5);
  main->addChild(box);
  harness::typeInto(box, "Nguyễn Văn");
  // Five characters but seven bytes, as "ễ" takes three in UTF-8. A limit counted in bytes would
  // cut inside that letter.
  EXPECT_EQ(box->getText(), "Nguyễ");
  EXPECT_TRUE(harness::showsText(main, "Nguyễ"));
}

TEST_F(EditBoxTest, checkboxCaptionSitsRightOfTheSwitch) {
  picture("toogle_off.png", 60, 40);
  picture("toogle_on.png", 60, 40);
  MCheckbox* box = MCheckbox::create();
  ASSERT_NE(box, nullptr);
  engine::Label* caption = box->getCaption();
  ASSERT_NE(caption, nullptr);
  // The switch picture is 60 wide, so the caption starts 5 to its right.
  EXPECT_FLOAT_EQ(caption->getPositionX(), 65.f);
  // Position plus half the height is the caption's middle, which must match the middle of the 40
  // high picture.
  EXPECT_FLOAT_EQ(caption->getPositionY() + caption->getContentSize().height / 2, 20.f);
  box->on("toogle_on.png");
  EXPECT_EQ(box->getSwitchPicture()->getImageName(), "toogle_on.png");
}

}  // namespace

namespace {

// A hint wider than its field is drawn smaller, never past the field's edge.
TEST_F(EditBoxTest, APlaceholderFitsItsField) {
  // At size 30 a code point is 15 wide on the fixed text metric: 18 of them need 270 and 12 need
  // 180, both more than their fields, while "Mã OTP" needs only 90 of its 300.
  struct Case {
    const char* hint;
    float fieldWidth;
    bool shrinks;
  } cases[] = {
      {"Nhập nội dung chat", 150, true},
      {"Nhập kết quả", 100, true},
      {"Mã OTP", 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    EditBox* box = MEditBox::create(Size(c.fieldWidth, 40), 30);
    ASSERT_NE(box, nullptr);
    MEditBox::setFittedPlaceholder(box, c.hint);
    EXPECT_EQ(box->getPlaceHolder(), c.hint);
    EXPECT_EQ(box->getPlaceholderFontSize() < 30.f, c.shrinks);
    // The hint must fit by shrinking alone, so the field still shows it whole.
    EXPECT_EQ(box->getDisplayedText(), c.hint);
    // A separate label with the same text and the chosen size measures how wide the hint is drawn.
    engine::Label* drawn = MLabel::create(c.hint, box->getPlaceholderFontSize(), false);
    ASSERT_NE(drawn, nullptr);
    EXPECT_LE(drawn->getContentSize().width, c.fieldWidth);
  }
}

}  // namespace
