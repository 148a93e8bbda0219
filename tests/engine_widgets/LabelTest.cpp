/*
 * Checks how Label breaks text into lines and measures it, using a metric where a code point is
 * half the font size wide and a line is one font size high. The expected widths, offsets and
 * breaks can therefore be worked out by hand. The wrap suite also proves that no line splits a
 * UTF-8 sequence or loses a character. The single tests cover relayout after a change, alignment
 * in a fixed box and bitmap fonts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"

namespace {

using engine::Label;
using engine::Size;

// Valid UTF-8 throughout: a broken line would cut a code point in two.
bool validUtf8(const std::string& s) {
  // The step depends on the lead byte, so i moves at the end of the body.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the sequence length: 0xE1 >> 4 is 14, so three bytes. A
    // stray continuation byte fits no pattern and gives 0, which is rejected below.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The second test catches a sequence cut off by the end of the string, before the inner loop
    // could read past it.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Wrapping drops the spaces and newlines at which it breaks, so both texts lose theirs before they
// are compared.
std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  float fontSize;
  float width;
  bool breakWithoutSpace;
  std::vector<std::string> lines;
};

class LabelWrap : public ::testing::TestWithParam<WrapCase> {
 protected:
  harness::Harness h;
};

TEST_P(LabelWrap, LinesAndSizeFollowTheMetric) {
  const WrapCase& c = GetParam();
  Label* label = Label::createWithTTF(c.text, "fonts/MyriadPro_Cond.txt", c.fontSize, Size(c.width, 0));
  ASSERT_NE(label, nullptr);
  // Changed after creation, so the label has to lay its text out again.
  label->setLineBreakWithoutSpace(c.breakWithoutSpace);

  EXPECT_EQ(label->getLines(), c.lines);
  EXPECT_EQ(label->getStringNumLines(), static_cast<int>(c.lines.size()));
  std::string joined;
  for (const auto& line : label->getLines()) {
    EXPECT_TRUE(validUtf8(line)) << line;
    joined += line;
  }
  EXPECT_EQ(withoutSpaces(joined), withoutSpaces(c.text)) << "no code point lost";
  // The box keeps the given width; the height is one font size a line.
  EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
  EXPECT_FLOAT_EQ(label->getContentSize().height, c.fontSize * c.lines.size());
}

// At 10 per line, "Xin chào các" would need 12, so the break falls after "chào". A word too long
// for the box is cut at the tenth code point. A box narrower than one letter still takes one per
// line, or wrapping could never finish.
INSTANTIATE_TEST_SUITE_P(Texts, LabelWrap,
                         ::testing::Values(
                             // 20 pt: a code point is 10 wide, so 10 fit in 100.
                             WrapCase{"vietnamese_words",
                                      "Xin chào các bạn, hôm nay trời đẹp quá",
                                      20,
                                      100,
                                      false,
                                      {"Xin chào", "các bạn,", "hôm nay", "trời đẹp", "quá"}},
                             WrapCase{"exact_fit", "Tiến lên", 20, 80, false, {"Tiến lên"}},
                             WrapCase{
                                 "word_longer_than_box", "Đặtcượcthànhcông", 20, 100, false, {"Đặtcượcthà", "nhcông"}},
                             WrapCase{"without_spaces", "Ba Cây", 20, 40, true, {"Ba C", "ây"}},
                             WrapCase{"with_spaces", "Ba Cây", 20, 40, false, {"Ba", "Cây"}},
                             WrapCase{"explicit_newline", "Một\nHai ba", 20, 200, false, {"Một", "Hai ba"}},
                             WrapCase{"narrower_than_one_letter", "Xỉu", 20, 5, false, {"X", "ỉ", "u"}}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(Label, UnwrappedTextMeasuresItsCodePoints) {
  harness::Harness h;
  // 17 code points, 30 bytes.
  Label* label = Label::createWithTTF("Chúc mừng năm mới", "fonts/MyriadPro_Cond.txt", 10);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getStringNumLines(), 1);
  // 17 x 5 = 85; counting bytes would give 150.
  EXPECT_FLOAT_EQ(label->getContentSize().width, 85.f);
  EXPECT_FLOAT_EQ(label->getContentSize().height, 10.f);

  label->setFontSize(20);
  EXPECT_FLOAT_EQ(label->getContentSize().width, 170.f) << "a new size lays out again";
  label->setString("");
  // Empty text has no lines at all, not one empty line.
  EXPECT_EQ(label->getStringNumLines(), 0);
  EXPECT_FLOAT_EQ(label->getContentSize().width, 0.f);
}

TEST(Label, FixedDimensionsAndAlignment) {
  harness::Harness h;
  Label* label = Label::createWithTTF("ab", "fonts/f.txt", 20, Size(100, 60), engine::TextHAlignment::RIGHT,
                                      engine::TextVAlignment::CENTER);
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->getContentSize().height, 60.f);
  // "ab" is 20 wide in a box of 100, so it starts at 80 when right-aligned and at 40 when centred.
  // Vertically, one line of 20 in 60 leaves 20 above it.
  EXPECT_FLOAT_EQ(label->lineOffsetX(0), 80.f);
  EXPECT_FLOAT_EQ(label->textOffsetY(), 20.f);
  label->setAlignment(engine::TextHAlignment::CENTER);
  EXPECT_FLOAT_EQ(label->lineOffsetX(0), 40.f);
}

TEST(Label, BitmapFontHasOneSizeProperty) {
  harness::Harness h;
  Label* label = Label::createWithBMFont("fonts/font_thang.txt", "+1,500");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getFontKind(), Label::FontKind::BMFONT);
  EXPECT_FLOAT_EQ(label->getContentSize().height, Label::kDefaultBMFontSize);
  label->setBMFontSize(40);
  EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40.f);
  // Six code points, each half of the new size 40.
  EXPECT_FLOAT_EQ(label->getContentSize().width, 6 * 20.f);
}

TEST(Label, MaxLineWidthWrapsABitmapLabel) {
  harness::Harness h;
  // "một hai" is exactly 7 code points and fits; adding " ba" would make 10.
  Label* label = Label::createWithBMFont("fonts/slot_money.txt", "một hai ba", engine::TextHAlignment::LEFT, 84);
  ASSERT_NE(label, nullptr);
  // 24 pt: 7 code points fit in 84.
  EXPECT_EQ(label->getLines(), (std::vector<std::string>{"một hai", "ba"}));
  // Turning wrapping off joins the lines although the maximum width of 84 was given.
  label->enableWrap(false);
  EXPECT_EQ(label->getStringNumLines(), 1);
}

}  // namespace
