// Labels as a person sees them: fonts, texts and anchors of the factories,
// and the self-running money and countdown labels over virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KitFixture.h"
#include "MLabel.h"
#include "UIKit.h"

using engine::Label;
using engine::Vec2;
using kittest::Held;
using kittest::KitTest;

namespace {

class LabelTest : public KitTest {};

TEST_F(LabelTest, textLabelsUseTheClientFontsAnchoredLowerLeft) {
  struct Case {
    Label* label;
    const char* font;
    float size;
  } cases[] = {
      {MLabel::create("Xin chào", 30, false), kit::kFontRegular, 30},
      {MLabel::create("Xin chào", 24, true), kit::kFontBold, 24},
      {MLabel::create("Xin chào", 20, engine::Color3B(1, 2, 3), true), kit::kFontBold, 20},
      {MLabel::createTitle("Thông báo", 40), kit::kFontTitle, 40},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.label, nullptr);
    EXPECT_EQ(c.label->getFontName(), c.font);
    EXPECT_FLOAT_EQ(c.label->getFontSize(), c.size);
    EXPECT_EQ(c.label->getAnchorPoint(), Vec2(0, 0));
  }
  // Row 2 is the only one created with a colour of its own.
  EXPECT_EQ(cases[2].label->getColor(), engine::Color3B(1, 2, 3));
  Label* tagged = MLabel::create("a", 10, engine::Color3B::WHITE, 77, false);
  EXPECT_EQ(tagged->getTag(), 77);
  Label* digits = MLabel::createBMFont("x/digits.txt", 1250);
  EXPECT_EQ(digits->getString(), "1250");
  // Digit labels are anchored at their centre, unlike the text labels above.
  EXPECT_EQ(digits->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, moneyChangeShowsTheSignAndTheFontOfTheOutcome) {
  struct Case {
    long long amount;
    std::string text;
    const char* font;
  } cases[] = {
      {1500, "+1.500", kit::kFontMoneyWon},
      {1, "+1", kit::kFontMoneyWon},
      {0, "0", kit::kFontMoneyLost},
      {-1500, Common::numberFormatWithCommas(-1500), kit::kFontMoneyLost},
      {-2500000, Common::numberFormatWithCommas(-2500000), kit::kFontMoneyLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Label* label = MLabel::createUpdateMoney(c.amount, 0.25f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_EQ(label->getFontName(), c.font);
    EXPECT_FLOAT_EQ(label->getScale(), 1.3f);
    Label* xocdia = MLabel::createUpdateMoneyXocdia(c.amount);
    EXPECT_EQ(xocdia->getString(), c.text);
    EXPECT_EQ(xocdia->getFontName(), c.font);
    Label* slots = MLabel::createUpdateMoneySlots(c.amount, 0.25f);
    EXPECT_EQ(slots->getString(), c.text);
    // The slots label uses one font for wins and losses alike and stays at scale 1, so only its
    // text tells the outcome.
    EXPECT_EQ(slots->getFontName(), kit::kFontSlotMoney);
    EXPECT_FLOAT_EQ(slots->getScale(), 1.f);
  }
  // The negative rows take their expected text from the formatter itself, so this checks
  // separately that no plus appears.
  EXPECT_EQ(MLabel::createUpdateMoney(-1500, 0)->getString().find('+'), std::string::npos);
}

TEST_F(LabelTest, moneyChangeLeavesAfterItsAnimation) {
  struct Case {
    const char* name;
    std::function<Label*()> make;
    // Table and slots labels live for their delay plus 2 s: a delay of 2 gives 4000 ms and 1 gives
    // 3000 ms. A negative delay counts as none, hence 2000 ms. The xocdia label takes no delay.
    double lifetimeMs;
    float rise;
  } cases[] = {
      {"table", [] { return MLabel::createUpdateMoney(500, 2.0f); }, 4000, 25},
      {"slots", [] { return MLabel::createUpdateMoneySlots(500, 1.0f); }, 3000, 25},
      {"xocdia", [] { return MLabel::createUpdateMoneyXocdia(500); }, 1950, 40},
      {"negative delay", [] { return MLabel::createUpdateMoney(500, -3.0f); }, 2000, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds on to the label, which is still read after it has left its parent.
    Held<Label> label(c.make());
    label->setPosition(100, 100);
    main->addChild(label.get());
    // Looks 50 ms before the end, when the label must still be there and have risen, then 50 ms
    // after it.
    h.advance(c.lifetimeMs - 50);
    EXPECT_EQ(label->getParent(), main);
    EXPECT_GT(label->getPositionY(), 100.f);
    h.advance(100);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_NEAR(label->getPositionY(), 100.f + c.rise, 0.01f);
    EXPECT_EQ(label->getOpacity(), 0);
  }
}

TEST_F(LabelTest, countdownShowsEachSecondThenLeaves) {
  Held<Label> label(MLabel::createCountDown(3));
  main->addChild(label.get());
  const char* shown[] = {"3", "2", "1", "0"};
  for (int second = 0; second < 4; ++second) {
    SCOPED_TRACE(second);
    EXPECT_EQ(label->getString(), shown[second]);
    // The extra 10 ms of the first step put every later look just past a tick, at 1.01, 2.01 and
    // 3.01 s, so none falls on the exact moment of a change.
    h.advance(second == 0 ? 1010 : 1000);
  }
  // 4.01 s after the start.
  EXPECT_EQ(label->getParent(), nullptr);
  EXPECT_EQ(label->getFontName(), kit::kFontCountDown);
}

TEST_F(LabelTest, countdownOfNothingStays) {
  // Zero and negative starts show their number as it is, and the label neither counts nor removes
  // itself, even after 10 s.
  for (int seconds : {0, -2}) {
    Held<Label> label(MLabel::createCountDown(seconds));
    main->addChild(label.get());
    h.advance(10000);
    EXPECT_EQ(label->getParent(), main);
    EXPECT_EQ(label->getString(), std::to_string(seconds));
  }
}

TEST_F(LabelTest, removingTheLabelEarlyStopsIt) {
  Held<Label> label(MLabel::createCountDown(5));
  main->addChild(label.get());
  h.advance(1500);
  label->removeFromParentAndCleanup(true);
  h.advance(3000);
  // It turned to "4" at 1 s and was removed at 1.5 s. A countdown that kept running would show "1"
  // by now, at 4.5 s.
  EXPECT_EQ(label->getString(), "4");
}

}  // namespace

namespace {

// The fitting rule on the fixed text metric: a code point is half the font
// size wide, a line one font size high.
TEST_F(LabelTest, aLabelFitsItsFrameShrinkingNoFurtherThanReadableThenWrapsOrEnds) {
  const struct {
    const char* name;
    const char* text;
    // A height of 0 stands for a single line with no height limit; a positive height allows
    // wrapping within it.
    float size, width, height;
    // The title has 17 code points, so at size 20 it is 170 wide and fits 150 at 20 * 150 / 170,
    // about 17.6. A width of 100 would need about 11.8, so the label stops at kReadableSize and
    // wraps or is cut instead.
    float fitted;     // font size after
    int lines;
    // The ellipsis counts towards the width: "abc" at size 10 is 15 wide, and "a…" fills the
    // allowed 10 exactly. A text without spaces is cut even where the height has room for more
    // lines.
    const char* shown;
  } rows[] = {
      {"fits as it is", "Ba Cây", 20, 100, 0, 20, 1, "Ba Cây"},
      {"shrinks to the width", "Tiến Lên Miền Nam", 20, 150, 0, 20.f * 150 / 170, 1, "Tiến Lên Miền Nam"},
      {"readable, then two lines", "Tiến Lên Miền Nam", 20, 100, 40, MLabel::kReadableSize, 2, "Tiến Lên Miền Nam"},
      {"readable, then cut on one line", "Tiến Lên Miền Nam", 20, 100, 0, MLabel::kReadableSize, 1, "Tiến Lên Miền…"},
      {"a word cannot wrap", "1234567890123", 20, 60, 100, MLabel::kReadableSize, 1, "1234567…"},
      {"a small font never grows", "abc", 10, 10, 0, 10, 1, "a…"},
  };
  for (const auto& r : rows) {
    Label* label = MLabel::create(r.text, r.size, false);
    ASSERT_NE(label, nullptr);
    MLabel::fitInto(label, r.width, r.height);
    EXPECT_NEAR(label->getFontSize(), r.fitted, 0.01f) << r.name;
    EXPECT_EQ(label->getStringNumLines(), r.lines) << r.name;
    EXPECT_EQ(label->getString(), r.shown) << r.name;
    // The small allowance covers float rounding when a text is scaled to exactly its frame's
    // width.
    EXPECT_LE(label->getContentSize().width, r.width + 0.01f) << r.name;
    if (r.height > 0) {
      EXPECT_LE(label->getContentSize().height, r.height + 0.01f) << r.name;
    }
  }
}

}  // namespace
