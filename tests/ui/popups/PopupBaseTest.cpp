// The two popup bases: slide-in before polling, closing by touch, the
// framed popup's tabs and its notices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MPopup.h"
#include "MSprite.h"
#include "Popup.h"
#include "PopupFixture.h"
#include "MLabel.h"
#include "UIPopup.h"
#include "engine/ScrollView.h"

using namespace engine;
using popuptest::Held;

namespace {

// Opens up the protected parts of the framed popup and records what the base calls: updates counts
// the polling, and selected lists the reported tabs in order, repeats included.
class ProbePopup : public UIPopup {
 public:
  // The tab titles are stored before init and initPopup because the base asks for them through
  // loadComponentsTab. Set any later, the popup would be built as if it had no tabs.
  static ProbePopup* make(POPUP_TYPE type, std::vector<std::string> tabs = {}, int initialTab = 0,
                          const std::string& title = "TITLE") {
    auto* popup = new ProbePopup();
    popup->tabs_ = std::move(tabs);
    if (!popup->init()) {
      // A failed init is cleaned up by hand, because the object has not been given to the pool
      // yet.
      delete popup;
      return nullptr;
    }
    popup->autorelease();
    // Runs on the complete object, so the base reaches the overrides of this class. A scrolling
    // popup already reports its initial tab during this call.
    popup->initPopup(title, type, initialTab);
    return popup;
  }

  // Replaces the polling of the base by a counter, so a test can tell whether it has started from
  // the number alone.
  void update(float) override { ++updates; }
  std::vector<std::string> loadComponentsTab() override { return tabs_; }
  void onTabSelected(int index) override { selected.push_back(index); }

  Sprite* frame() const { return frameSprite; }
  LayerColor* dim() const { return dimLayer; }
  Node* content() const { return contentSprite; }
  Node* tabBar() const { return frameSprite->getChildByName("bg_tab"); }
  // Null when the bar is a fixed one rather than a scroll view, and also when there is no bar,
  // since casting null gives null.
  ui::ScrollView* tabStrip() const { return dynamic_cast<ui::ScrollView*>(tabBar()); }

  int updates = 0;
  std::vector<int> selected;

 private:
  std::vector<std::string> tabs_;
};

// A dialog base with the frame its subclasses make.
template <class Base, class Self>
class FramedProbe : public Base {
 public:
  // Self is the concrete probe class, so the caller gets its own type back without a cast. Null is
  // returned when init fails.
  static Self* make() {
    auto* popup = new Self();
    if (!engine::autoreleaseIfInitialised(popup, popup->init())) return nullptr;
    popup->frameSprite = MSprite::create("04910a2468a41b03ffbbd060af6c3801/bg_popup.txt");
    // The sprite is placed by its lower-left corner, so the offsets of 400 and 250 centre a frame
    // of 800 x 500 on the visible area.
    popup->frameSprite->setPosition(popup->visibleSize.width * 0.5f - 400, popup->visibleSize.height * 0.5f - 250);
    // The frame goes into the content layer, which is the part these bases move, so it slides
    // together with it.
    popup->contentLayer->addChild(popup->frameSprite);
    return popup;
  }
};

// The simple base.
class ProbeSimplePopup : public FramedProbe<Popup, ProbeSimplePopup> {
 public:
  void update(float) override { ++updates; }
  LayerColor* dim() const { return dimLayer; }
  Layer* content() const { return contentLayer; }
  Node* frame() const { return frameSprite; }
  int updates = 0;
};

class ProbeMPopup : public FramedProbe<MPopup, ProbeMPopup> {
 public:
  Layer* content() const { return contentLayer; }
  LayerColor* dim() const { return dimLayer; }
};

class PopupBaseTest : public popuptest::SceneTest {
 protected:
  // Gives the centre in world coordinates, which is what tapAt needs; the position of the node
  // itself is relative to its parent.
  Vec2 frameCentre(Node* frame) const { return frame->convertToWorldSpace(Vec2(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f)); }
};

// --- polling starts after the slide-in ------------------------------------

struct AppearCase {
  const char* name;
  int type;  // -1: the simple base
};

class AppearTest : public PopupBaseTest, public ::testing::WithParamInterface<AppearCase> {};

// The two bases are started differently but must keep the same timetable, so the branches only
// collect pointers and the checks below are shared. Sliding comes first, then dimming, then
// polling.
TEST_P(AppearTest, PollsOnlyAfterSlideInAndDimming) {
  const AppearCase& c = GetParam();
  Node* popup = nullptr;
  LayerColor* dim = nullptr;
  const int* updates = nullptr;
  Node* sliding = nullptr;
  if (c.type < 0) {
    auto* p = ProbeSimplePopup::make();
    // The simple base does not attach itself: the test adds it at the depth showPopup uses, 53,
    // and then starts the animation.
    main->addChild(p, 53);
    p->appear();
    popup = p;
    dim = p->dim();
    updates = &p->updates;
    sliding = p->content();
  } else {
    auto* p = ProbePopup::make(static_cast<POPUP_TYPE>(c.type), {"A", "B"});
    p->showPopup();
    popup = p;
    dim = p->dim();
    updates = &p->updates;
    // The framed popup moves as a whole, while the simple base moves only its content layer.
    sliding = p;
  }
  Held<Node> keep(popup);
  EXPECT_FLOAT_EQ(sliding->getPositionY(), visibleOrigin.y - visibleSize.height) << "starts one screen below";

  // The clock is read at 140, 220 and 300 ms. At 140 the popup still moves and the dimming is at
  // 0, at 220 it has arrived but polling has not begun, and at 300 both animations are over.
  h.advance(140);
  EXPECT_EQ(*updates, 0) << "still sliding in";
  EXPECT_EQ(dim->getOpacity(), 0);
  h.advance(80);  // 0.22 s: slid in, still dimming
  EXPECT_EQ(*updates, 0) << "dimming not finished";
  EXPECT_FLOAT_EQ(sliding->getPositionY(), visibleOrigin.y);
  h.advance(80);  // 0.30 s
  EXPECT_EQ(dim->getOpacity(), 200);
  EXPECT_GT(*updates, 0) << "polling after the appear animation";
}

INSTANTIATE_TEST_SUITE_P(Bases, AppearTest,
                         ::testing::Values(AppearCase{"small", 0}, AppearCase{"normal", 1}, AppearCase{"tabs", 2},
                                           AppearCase{"scrolling_tabs", 3}, AppearCase{"simple_base", -1}),
                         [](const ::testing::TestParamInfo<AppearCase>& info) { return std::string(info.param.name); });

// The second call must do nothing, as adding a node that already has a parent is an error. The
// children are counted by pointer to show that it is attached once.
TEST_F(PopupBaseTest, ShowPopupAddsOnceToTheMainLayer) {
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  popup->showPopup();
  popup->showPopup();
  EXPECT_EQ(popup->getParent(), main);
  EXPECT_EQ(popup->getLocalZOrder(), 53);
  int count = 0;
  for (Node* child : main->getChildren()) count += child == popup ? 1 : 0;
  EXPECT_EQ(count, 1);
}

TEST_F(PopupBaseTest, ShowPopupWithoutMainLayerLeavesItUnattached) {
  h.run(Scene::create());
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  // Without a parent only the pool refers to the popup, so it would be gone after the first frames
  // and the later checks would read freed memory.
  Held<ProbePopup> keep(popup);
  popup->showPopup();
  EXPECT_EQ(popup->getParent(), nullptr);
  h.advance(400);
  EXPECT_EQ(popup->updates, 0);
}

// --- closing by touch ------------------------------------------------------

enum class Where { Outside, InsideFrame, CloseButton };

struct CloseCase {
  const char* name;
  bool disableOutside;
  Where where;
  bool closes;
};

class CloseByTouchTest : public PopupBaseTest, public ::testing::WithParamInterface<CloseCase> {};

// Opens the popup, waits for the appear animation to end, touches one place and looks twice: once
// during the slide-out and once after it.
TEST_P(CloseByTouchTest, FramedPopup) {
  const CloseCase& c = GetParam();
  int below = 0;
  popuptest::addTouchWitness(main, &below);
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  Held<ProbePopup> keep(popup);
  popup->showPopup();
  h.advance(300);
  // Applied after the popup is fully shown, so the test covers switching the touch off on an open
  // popup.
  if (c.disableOutside) popup->disableTouchOutsite();

  Node* close = popup->frame()->getChildByTag(193);
  ASSERT_NE(close, nullptr);
  // Inside the frame, away from every button: the lower-left quarter.
  const Vec2 inside = popup->frame()->convertToWorldSpace(Vec2(popup->frame()->getContentSize().width * 0.2f,
                                                                popup->frame()->getContentSize().height * 0.5f));
  // The centre of the close button is computed even when the button is hidden. That lets one case
  // check that a touch on its place no longer closes anything.
  const Vec2 at = c.where == Where::Outside ? screenCorner() : c.where == Where::InsideFrame ? inside : harness::Harness::worldCenter(close);
  h.tapAt(at);
  EXPECT_EQ(below, 0) << "nothing under a popup gets a touch";

  // At 100 ms the popup is attached in every case, because closing takes 150 ms. Only at 200 ms do
  // the closing and the staying cases differ.
  h.advance(100);
  EXPECT_EQ(popup->getParent() != nullptr, true) << "the slide-out takes 0.15 s";
  h.advance(100);
  EXPECT_EQ(popup->getParent() == nullptr, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CloseByTouchTest,
    ::testing::Values(CloseCase{"outside_closes", false, Where::Outside, true},
                      CloseCase{"inside_stays", false, Where::InsideFrame, false},
                      CloseCase{"close_button_closes", false, Where::CloseButton, true},
                      CloseCase{"outside_after_disable_stays", true, Where::Outside, false},
                      CloseCase{"hidden_close_button_stays", true, Where::CloseButton, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Switching off the outside touch also takes away the close button, so the popup then has to be
// closed from code.
TEST_F(PopupBaseTest, DisableTouchOutsideHidesTheCloseButton) {
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  popup->showPopup();
  popup->disableTouchOutsite();
  EXPECT_FALSE(popup->frame()->getChildByTag(193)->isVisible());
}

// The touch on the frame comes first and is given 300 ms, longer than the slide-out, so a popup
// that wrongly began to close would be gone by the check.
TEST_F(PopupBaseTest, SimplePopupClosesOnOutsideTouchOnly) {
  int below = 0;
  popuptest::addTouchWitness(main, &below);
  auto* popup = ProbeSimplePopup::make();
  Held<ProbeSimplePopup> keep(popup);
  main->addChild(popup, 53);
  popup->appear();
  h.advance(300);

  h.tapAt(frameCentre(popup->frame()));
  h.advance(300);
  EXPECT_NE(popup->getParent(), nullptr) << "a touch on the frame keeps it";
  h.tapAt(screenCorner());
  h.advance(100);
  EXPECT_NE(popup->getParent(), nullptr) << "still sliding out";
  // Being lower than its resting place shows that the slide-out is really moving the content, and
  // that the popup is not just waiting to be removed.
  EXPECT_LT(popup->content()->getPositionY(), visibleOrigin.y);
  h.advance(100);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(below, 0);
}

// The second touch and the direct call both fall within the 150 ms of the first slide-out. They
// must neither restart it nor remove the popup a second time.
TEST_F(PopupBaseTest, ClosingTwiceDuringTheSlideOutIsHarmless) {
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  Held<ProbePopup> keep(popup);
  popup->showPopup();
  h.advance(300);
  h.tapAt(screenCorner());
  h.advance(50);
  h.tapAt(screenCorner());
  popup->disappear();
  h.advance(200);
  EXPECT_EQ(popup->getParent(), nullptr);
}

// The touch comes at 50 ms, while the popup is still on its way in. The wait afterwards is longer
// than the whole appear animation, so a start of polling left pending would be counted.
TEST_F(PopupBaseTest, ClosingDuringTheSlideInNeverStartsPolling) {
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  Held<ProbePopup> keep(popup);
  popup->showPopup();
  h.advance(50);
  h.tapAt(screenCorner());
  h.advance(400);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(popup->updates, 0);
}

// This base rests at 0 and takes longer to leave than the others: it is still attached 400 ms
// after the touch and gone at 550 ms.
TEST_F(PopupBaseTest, CentredBaseSlidesUpAtOnceAndSlowlyOut) {
  auto* popup = ProbeMPopup::make();
  Held<ProbeMPopup> keep(popup);
  main->addChild(popup, 53);
  popup->appear();
  h.advance(320);
  EXPECT_FLOAT_EQ(popup->content()->getPositionY(), 0.f);
  EXPECT_EQ(popup->dim()->getOpacity(), 200);

  h.tapAt(screenCorner());
  h.advance(400);
  EXPECT_NE(popup->getParent(), nullptr) << "the slide-out takes 0.5 s";
  h.advance(150);
  EXPECT_EQ(popup->getParent(), nullptr);
}

// --- fixed tabs ------------------------------------------------------------

TEST_F(PopupBaseTest, TabPopupWithoutTitlesKeepsTheBarHidden) {
  // An empty list of titles still creates the bar, so code may look it up, but it stays hidden and
  // no tab is reported.
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB, {});
  popup->showPopup();
  h.advance(500);
  ASSERT_NE(popup->tabBar(), nullptr);
  EXPECT_FALSE(popup->tabBar()->isVisible());
  EXPECT_TRUE(popup->selected.empty());
}

// The colour changes at once, but onTabSelected waits until the highlight has arrived. Code that
// loads a tab's contents in that callback does not run during construction.
TEST_F(PopupBaseTest, InitialTabIsColouredAtOnceAndSelectedAfterTheHighlightMoves) {
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB, {"A", "B", "C"}, 1);
  popup->showPopup();
  Node* bar = popup->tabBar();
  ASSERT_TRUE(bar->isVisible());
  for (int i = 0; i < 3; ++i) {
    auto* tab = dynamic_cast<ui::Button*>(popup->getTabIndex(i));
    ASSERT_NE(tab, nullptr) << i;
    EXPECT_EQ(tab->getTitleColor(), i == 1 ? Color3B::BLACK : Color3B::WHITE) << i;
  }
  EXPECT_TRUE(popup->selected.empty());
  h.advance(120);
  EXPECT_EQ(popup->selected, std::vector<int>{1});
  // The tabs are 100 wide, so the highlight of tab 1 is at 1 x 100 and the bar of three tabs
  // measures 300.
  EXPECT_FLOAT_EQ(bar->getChildByName("item_tab_click")->getPositionX(), 100.f);
  EXPECT_FLOAT_EQ(bar->getContentSize().width, 300.f);
}

TEST_F(PopupBaseTest, TappingATabSelectsIt) {
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB, {"A", "B", "C"}, 0);
  popup->showPopup();
  h.advance(400);
  h.tap(popup->getTabIndex(2));
  h.advance(150);
  // The leading 0 is the report of the initial tab, made before the tap.
  EXPECT_EQ(popup->selected, (std::vector<int>{0, 2}));
  h.tap(popup->getTabIndex(2));
  h.advance(150);
  EXPECT_EQ(popup->selected, (std::vector<int>{0, 2, 2})) << "the selected tab reports again";
}

TEST_F(PopupBaseTest, RebuildingTabsReplacesTheOldOnes) {
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB, {"A", "B", "C"}, 0);
  popup->showPopup();
  // The first set of tabs is replaced before its highlight has had time to arrive, so leftovers of
  // the old bar would still be there to count.
  popup->setTab({"X", "Y"}, 1);
  int highlights = 0, tabs = 0;
  for (Node* child : popup->tabBar()->getChildren()) {
    highlights += child->getName() == "item_tab_click" ? 1 : 0;
    // Searching backwards from position 0 finds the text only at the very start, which makes this
    // a test for the prefix.
    tabs += child->getName().rfind("bg_tab", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(highlights, 1);
  EXPECT_EQ(tabs, 2);
  // The old third tab is gone from the lookup as well, so an index from the previous set gives
  // null.
  EXPECT_EQ(popup->getTabIndex(2), nullptr);
  h.advance(150);
  EXPECT_EQ(popup->selected.back(), 1);
}

// --- scrolling tabs --------------------------------------------------------

std::vector<std::string> titles(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("T" + std::to_string(i));
  return out;
}

TEST_F(PopupBaseTest, ScrollingTabsShowTheInitialTabAtTheRightEdge) {
  // Ten tabs of 100 where the strip leaves 0.7 x 500 = 350: the view takes
  // the three whole tabs that fit, so no tab shows cut at its edge.
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB_SCROLL, titles(10), 6);
  ui::ScrollView* strip = popup->tabStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_FLOAT_EQ(strip->getContentSize().width, 300.f);
  // Tab 6 ends at 7 x 100 = 700. For that edge to meet the right side of a view 300 wide, the
  // strip has to move left by 400.
  EXPECT_FLOAT_EQ(strip->getInnerContainerPosition().x, -400.f);
  EXPECT_EQ(popup->selected, std::vector<int>{6}) << "reported at once";
}

// A long game name in a tab of 100 keeps a readable font: it takes two
// lines rather than a size no one reads.
TEST_F(PopupBaseTest, ALongTabTitleStaysReadableInsideItsTab) {
  // Both kinds of tab bar build their own buttons, so the long title is tried in each.
  for (POPUP_TYPE type : {POPUP_TYPE_TAB, POPUP_TYPE_TAB_SCROLL}) {
    auto* popup = ProbePopup::make(type, {"Tiến Lên Miền Nam", "Ba Cây", "Phỏm"}, 1);
    auto* tab = dynamic_cast<ui::Button*>(popup->getTabIndex(0));
    ASSERT_NE(tab, nullptr);
    engine::Label* title = tab->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->getFontSize(), MLabel::kReadableSize) << type;  // the tab makes it 25
    EXPECT_LE(title->getContentSize().width, tab->getContentSize().width) << type;
    EXPECT_LE(title->getContentSize().height, tab->getContentSize().height) << type;
    // The text itself stays whole: the title is fitted by size and lines, not by shortening it or
    // putting line breaks into the string.
    EXPECT_EQ(title->getString(), "Tiến Lên Miền Nam") << type;
  }
}

// The two expected values describe one state, as x is the percentage of the scroll range with a
// minus sign: 14.286% of 700 gives -100.
struct ArrowCase {
  const char* name;
  int tabs;
  int initialTab;
  std::vector<int> presses;  // 20 next, 21 previous
  float percent;
  float x;
};

class ArrowTest : public PopupBaseTest, public ::testing::WithParamInterface<ArrowCase> {};

// Presses the arrows one after another from the opening position, then compares the popup's own
// percentage with where the strip really stands, since the two could drift apart.
TEST_P(ArrowTest, ScrollsByOneTabWithinTheStrip) {
  const ArrowCase& c = GetParam();
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB_SCROLL, titles(c.tabs), c.initialTab);
  popup->showPopup();
  h.advance(300);
  for (int tag : c.presses) {
    Node* arrow = harness::Harness::find(popup->frame(), tag);
    ASSERT_NE(arrow, nullptr);
    h.tap(arrow);
  }
  const float percent = popup->getTabScrollPercent();
  // With three tabs the strip is no wider than its view and the range is 0. A step computed as 100
  // / 0 would not be finite, and would spoil every later position.
  EXPECT_TRUE(std::isfinite(percent));
  EXPECT_NEAR(percent, c.percent, 0.01f);
  EXPECT_NEAR(popup->tabStrip()->getInnerContainerPosition().x, c.x, 0.5f);
}

// Ten tabs: range 1000 - 300 = 700, one tab is 100 / 700 = 14.29 %.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowTest,
    ::testing::Values(ArrowCase{"all_tabs_fit_next", 3, 0, {20, 20}, 0.f, 0.f},
                      ArrowCase{"all_tabs_fit_previous", 3, 0, {21}, 0.f, 0.f},
                      ArrowCase{"one_next", 10, 0, {20}, 14.286f, -100.f},
                      ArrowCase{"next_stops_at_the_right_end", 10, 0, {20, 20, 20, 20, 20, 20, 20, 20, 20}, 100.f, -700.f},
                      ArrowCase{"back_by_one", 10, 0, {20, 20, 20, 21}, 28.571f, -200.f},
                      ArrowCase{"back_to_the_left_end", 10, 0, {20, 21}, 0.f, 0.f},
                      ArrowCase{"previous_at_the_left_end", 10, 0, {21}, 0.f, 0.f},
                      // Opened on tab 6 the strip stands at 400 / 700: the arrows step from there.
                      ArrowCase{"next_from_the_opening_tab", 10, 6, {20}, 71.429f, -500.f},
                      ArrowCase{"previous_from_the_opening_tab", 10, 6, {21}, 42.857f, -300.f}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(PopupBaseTest, TappingAScrollingTabMovesTheHighlightAtOnce) {
  auto* popup = ProbePopup::make(POPUP_TYPE_TAB_SCROLL, titles(3), 0);
  popup->showPopup();
  h.advance(300);
  // Drops the report of the initial tab, so that the list holds only what the tap causes.
  popup->selected.clear();
  Node* tab = popup->getTabIndex(2);
  ASSERT_NE(tab, nullptr);
  h.tap(tab);
  // Checked with no time advanced after the tap, unlike the fixed tabs, where the report follows
  // the moving highlight.
  EXPECT_EQ(popup->selected, std::vector<int>{2});
  Node* highlight = popup->tabStrip()->getInnerContainer()->getChildByName("item_tab_click");
  // Highlight and tab are both in the inner container, so their positions can be compared without
  // converting.
  EXPECT_FLOAT_EQ(highlight->getPositionX(), tab->getPositionX());
}

// --- notices and titles ----------------------------------------------------

TEST_F(PopupBaseTest, OneNoticeAtATime) {
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL);
  popup->showPopup();
  popup->showMsgThongbao("first");
  popup->showMsgThongbao("second");
  int toasts = 0;
  // Notices are recognised by tag 640. The count shows that two never pile up; it does not say
  // which of the two texts is on screen.
  for (Node* child : popup->content()->getChildren()) toasts += child->getTag() == 640 ? 1 : 0;
  EXPECT_EQ(toasts, 1);
}

TEST_F(PopupBaseTest, SimplePopupKeepsOneToastAtATime) {
  auto* popup = ProbeSimplePopup::make();
  main->addChild(popup, 53);
  popup->appear();
  // Both toasts ask for 2 seconds and no time passes between them, so the first cannot have ended
  // by itself before the second is shown.
  popup->showToast("first", 2.f);
  popup->showToast("second", 2.f);
  int toasts = 0;
  for (Node* child : popup->content()->getChildren()) toasts += child->getTag() == 640 ? 1 : 0;
  EXPECT_EQ(toasts, 1);
}

TEST_F(PopupBaseTest, SlotLinePickerHidesTitleAndDecoration) {
  // This title is a key that the popup treats specially. The second popup, with an ordinary title,
  // shows that the label is normally visible and that the count of 0 is not simply an empty frame.
  auto* popup = ProbePopup::make(POPUP_TYPE_NORMAL, {}, 0, "TXT_TREASURE_TITLE_POPUP_SELECT_LINE");
  auto* plain = ProbePopup::make(POPUP_TYPE_NORMAL, {}, 0, "Hello");
  auto visibleLabels = [](Node* frame) {
    int n = 0;
    // Counts only direct children that are labels and visible themselves. Texts deeper inside,
    // such as those of buttons, are left out.
    for (Node* child : frame->getChildren()) n += dynamic_cast<Label*>(child) && child->isVisible() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(visibleLabels(popup->frame()), 0);
  EXPECT_EQ(visibleLabels(plain->frame()), 1);
}

}  // namespace
