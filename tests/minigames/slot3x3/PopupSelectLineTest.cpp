// The pay-line picker: reports, images, presets and the grid.
#include <string>
#include <utility>
#include <vector>

#include "SlotFixture.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "lines/PopupSelectLine.h"

namespace slottest {
namespace {

// Opens the line picker with a chosen starting selection, taps its buttons and compares both what
// the popup shows and what it reports. The fixture's `open` fills the popup, attaches the shared
// listener and lets 300 ms pass before handing it over. A tap on a line arrives as code 1013 with
// the line's number, a tap on a preset as code 1014 with the preset's value. The listener outlives
// the popups, so a test that opens several must empty its list in between.
class Listener : public OnEvenListener<int> {
 public:
  using OnEvenListener<int>::onEvent;
  // Pairs are kept in arrival order, so comparing the whole vector checks the number and the order
  // of reports as well as their contents.
  void onEvent(int code, int value) override { events.emplace_back(code, value); }
  std::vector<std::pair<int, int>> events;
};

class SelectLineTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    harness::installPicturePack();
    harness::loadGameTexts();
    MainLayerTest::SetUp();
  }
  // The lines passed in are the ones selected at the start. Data and listener are both set before
  // the popup is shown.
  PopupSelectLine* open(std::vector<int> lines, SELECT_LINE art, const char* titleKey) {
    PopupSelectLine* p = PopupSelectLine::createPopup(harness::gameText(titleKey), POPUP_TYPE_NORMAL, 0);
    p->setDataLine(std::move(lines), art);
    p->setEvent(&listener);
    p->showPopup();
    h.advance(300);
    return p;
  }
  Listener listener;
};

TEST_F(SelectLineTest, TheSameLineTwiceReportsTwiceAndFlipsTwice) {
  PopupSelectLine* p = open({1, 2, 3}, SELECT_LINE_3X3, "TXT_MARIO_SLOT_TITLE_POPUP_SELECT_LINE");
  const std::string folder =
      "971bd474e5a7356bab62ac018ec06c47/305ae8caa399c83d7a62b9bceb37359c/7f85a126abdf2faa75866c43f6c9c538/";
  engine::Node* two = p->getLineButton(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->describeImage(), folder + "2_selected.txt");
  ASSERT_TRUE(h.tap(two));
  EXPECT_EQ(two->describeImage(), folder + "2.txt");
  EXPECT_FALSE(p->isLineSelected(2));
  ASSERT_TRUE(h.tap(two));
  EXPECT_EQ(two->describeImage(), folder + "2_selected.txt");
  ASSERT_TRUE(h.tap(p->getLineButton(9)));
  EXPECT_EQ(listener.events, (std::vector<std::pair<int, int>>{{1013, 2}, {1013, 2}, {1013, 9}}));
  harness::expectButtonsReachable(p);
}

TEST_F(SelectLineTest, Presets) {
  const struct {
    int tag, value;
    std::vector<int> shown;
  } cases[] = {
      {908, 1, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
      {909, 2, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
      {917, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {918, 4, {}},
  };
  for (const auto& c : cases) {
    listener.events.clear();
    PopupSelectLine* p = open({1, 2}, SELECT_LINE_3X3, "TXT_MARIO_SLOT_TITLE_POPUP_SELECT_LINE");
    ASSERT_TRUE(h.tap(p->getPresetButton(c.tag))) << c.tag;
    for (int line = 1; line <= 20; ++line) {
      const bool want = std::find(c.shown.begin(), c.shown.end(), line) != c.shown.end();
      EXPECT_EQ(p->isLineSelected(line), want) << c.tag << " line " << line;
    }
    // One report covers the whole preset. The lines it switches send no 1013 of their own, or the
    // list would be longer.
    EXPECT_EQ(listener.events, (std::vector<std::pair<int, int>>{{1014, c.value}}));
    for (const auto& preset : PopupSelectLine::kPresets) {
      EXPECT_EQ(p->getPresetButton(preset.tag)->getColor(),
                preset.tag == c.tag ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
    }
    // 20 buttons and 20 number labels make 40. A rebuild that kept the old items would leave 80.
    EXPECT_EQ(p->getScrollView()->getItemsInContainer().size(), 40u) << "the grid rebuilt, not doubled";
    p->removeFromParent();
  }
}

TEST_F(SelectLineTest, GridFiveByFour) {
  PopupSelectLine* p = open({}, SELECT_LINE_3X3, "TXT_MARIO_SLOT_TITLE_POPUP_SELECT_LINE");
  const engine::Size size = p->getScrollView()->getContentSize();
  for (int line = 1; line <= 20; ++line) {
    engine::Node* b = p->getLineButton(line);
    ASSERT_NE(b, nullptr);
    const int column = (line - 1) % 5, row = (line - 1) / 5;
    // Anchored middle-right, so the picture's centre sits in its cell: the
    // grid evenly spaced, moved right less than a cell's margin to make room
    // for the first column's numbers, and inside the view.
    const float centreX = b->getPositionX() - b->getContentSize().width / 2;
    // Half a cell less half a picture. In a view 500 wide with pictures 60 wide this is 50 - 30 =
    // 20, so the centre in column 0 may lie anywhere from 50 to 70.
    const float margin = size.width / 10 - b->getContentSize().width / 2;
    EXPECT_GE(centreX, size.width / 5 * (column + 0.5f) - 0.01f) << line;
    EXPECT_LE(centreX, size.width / 5 * (column + 0.5f) + margin + 0.01f) << line;
    // Measured from the right edge of the row's first button, so the common shift cancels out and
    // the spacing is checked exactly. In column 0 the difference is minus half a picture.
    EXPECT_NEAR(centreX - p->getLineButton(1 + row * 5)->getPositionX(),
                size.width / 5 * column - b->getContentSize().width / 2, 0.01f)
        << line;
    EXPECT_LE(b->getPositionX(), size.width + 0.01f) << line;
    // y grows upwards, so row 0 is at the top: at a height of 400 the rows sit at 350, 250, 150
    // and 50.
    EXPECT_NEAR(b->getPositionY(), size.height - size.height / 4 * (row + 0.5f), 0.01f) << line;
  }
  EXPECT_EQ(p->getScrollView()->getItemsInContainer().size(), 40u) << "with the number labels";
  // Every number is whole inside the view and left of its own button.
  std::vector<int> seen;
  for (engine::Node* item : p->getScrollView()->getItemsInContainer()) {
    auto* number = dynamic_cast<engine::Label*>(item);
    if (!number) continue;
    const int line = std::stoi(number->getString());
    seen.push_back(line);
    const float left = number->getPositionX();
    const float right = left + number->getContentSize().width * number->getScaleX();
    EXPECT_GE(left, 0.f) << line;
    EXPECT_FLOAT_EQ(number->getScaleX(), 1.f) << line << ": every number the same size";
    // A button's x is its right edge, so its width is subtracted to get the left edge that the
    // number must not pass.
    EXPECT_LE(right, p->getLineButton(line)->getPositionX() - p->getLineButton(line)->getContentSize().width) << line;
    EXPECT_NEAR(number->getPositionY(), p->getLineButton(line)->getPositionY(), 0.01f) << line;
  }
  // Without this count the loop above would also pass on a grid that has no labels at all.
  EXPECT_EQ(seen.size(), 20u);
}

// The other art has its own picture folder, buttons at 0.85 scale and no number labels, which
// leaves 20 items instead of 40. Taps report with the same code 1013.
TEST_F(SelectLineTest, FiveByThreeArt) {
  PopupSelectLine* p = open({5}, SELECT_LINE_5X3, "TXT_SLOT777_TITLE_POPUP_SELECT_LINE");
  EXPECT_EQ(p->getType(), SELECT_LINE_5X3);
  EXPECT_EQ(p->getLineButton(5)->describeImage(),
            "e32621525e6b6491d71c9a14c495c90f/7f85a126abdf2faa75866c43f6c9c538/5_selected.txt");
  EXPECT_FLOAT_EQ(p->getLineButton(5)->getScale(), 0.85f);
  EXPECT_EQ(p->getScrollView()->getItemsInContainer().size(), 20u) << "no number labels";
  EXPECT_FLOAT_EQ(p->getPresetButton(908)->getPositionY(), 0.f);
  ASSERT_TRUE(h.tap(p->getLineButton(5)));
  EXPECT_EQ(listener.events, (std::vector<std::pair<int, int>>{{1013, 5}}));
}

}  // namespace
}  // namespace slottest
