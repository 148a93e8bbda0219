// The vertical tab list: it reports tab 0 at once and then the tapped row,
// counted from the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupFixture.h"
#include "UITab.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {

class TabHost : public UITab::OnTabClick {
 public:
  // Keeps every report in order, so a test sees repeats and extra calls as well as the last index.
  void onTabClick(int index) override { clicks.push_back(index); }
  std::vector<int> clicks;
};

struct TabCase {
  const char* name;
  TAB_STYLE style;
  int titles;
  // With a list 600 high this is about 171.4 for TAB_STYLE_0 and 100 for TAB_STYLE_1.
  float rowHeight;  // size.height / 3.5 or / 6
  int tapRow;
};

class UITabTest : public popuptest::SceneTest, public ::testing::WithParamInterface<TabCase> {};

// The rows do not fill the 600 high list in any case (five rows of 100 take 500), so a list that
// counted or stacked from the bottom would report another row.
TEST_P(UITabTest, ReportsTabZeroAtOnceThenTheTappedRow) {
  const TabCase& c = GetParam();
  std::vector<std::string> titles;
  for (int i = 0; i < c.titles; ++i) titles.push_back("Tab " + std::to_string(i));
  UITab* tab = UITab::create();
  ASSERT_NE(tab, nullptr);
  tab->setPosition(100, 50);
  tab->initTab(c.style, Size(300, 600), titles);
  main->addChild(tab);

  TabHost host;
  tab->setEventTabClick(&host);
  // Setting the listener is itself what triggers the first report, so the host must be ready to
  // receive a call by then.
  EXPECT_EQ(host.clicks, std::vector<int>{0}) << "before any touch";

  // Rows are laid out from the top of the list.
  const Vec2 row = tab->convertToWorldSpace(Vec2(150, 600 - (c.tapRow + 0.5f) * c.rowHeight));
  h.tapAt(row);
  // For tapRow 0 this is {0, 0}: a tap on the tab that is already chosen is still reported.
  EXPECT_EQ(host.clicks, (std::vector<int>{0, c.tapRow}));

  if (c.style == TAB_STYLE_1) {
    auto* scroll = dynamic_cast<ui::ScrollView*>(tab->getChildByName(UITab::kScrollName));
    Node* highlight = scroll->getInnerContainer()->getChildByName(UITab::kHighlightName);
    ASSERT_NE(highlight, nullptr);
    // Compares world positions of the anchor point, so the check holds wherever the list is
    // scrolled. For row 3 the tap is at 600 - 3.5 * 100 = 250 in the tab's own space.
    EXPECT_FLOAT_EQ(highlight->convertToWorldSpace(highlight->getAnchorPointInPoints()).y, row.y)
        << "the highlight jumps to the tapped row";
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, UITabTest,
                         ::testing::Values(TabCase{"picture_rows", TAB_STYLE_0, 3, 600 / 3.5f, 2},
                                           TabCase{"picture_rows_first", TAB_STYLE_0, 3, 600 / 3.5f, 0},
                                           TabCase{"highlight_rows", TAB_STYLE_1, 5, 100.f, 3},
                                           TabCase{"highlight_rows_last", TAB_STYLE_1, 5, 100.f, 4}),
                         [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

class UITabListener : public popuptest::SceneTest {};

TEST_F(UITabListener, NoListenerIsFine) {
  UITab* tab = UITab::create();
  tab->initTab(TAB_STYLE_1, Size(300, 600), {"a", "b", "c"});
  main->addChild(tab);
  TabHost former;
  // The first call reports tab 0 to former, and the second takes it away again. The tap below then
  // has nobody to report to and must still move the highlight.
  tab->setEventTabClick(&former);
  tab->setEventTabClick(nullptr);

  // Row 1 of three rows 100 high, counted from the top.
  const Vec2 row = tab->convertToWorldSpace(Vec2(150, 600 - 1.5f * 100));
  h.tapAt(row);
  auto* scroll = dynamic_cast<ui::ScrollView*>(tab->getChildByName(UITab::kScrollName));
  ASSERT_NE(scroll, nullptr);
  Node* highlight = scroll->getInnerContainer()->getChildByName(UITab::kHighlightName);
  ASSERT_NE(highlight, nullptr);
  EXPECT_FLOAT_EQ(highlight->convertToWorldSpace(highlight->getAnchorPointInPoints()).y, row.y)
      << "the tab still follows the tap";
  EXPECT_EQ(former.clicks, std::vector<int>{0}) << "a removed listener hears nothing more";
}

}  // namespace
