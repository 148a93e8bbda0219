#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../betting/BettingPictures.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "common/BaCayCardSprite.h"
#include "common/BettingRules.h"
#include "common/UIMoneyTable.h"
#include "common/UIRaiseView.h"
#include "engine/Label.h"
#include "harness/SceneFixture.h"

namespace {

// The controls as a table takes them in, reporting into a list.
class Controls : public UIRaiseView, public UIMoneyTable, public OnEvenConfirmRaise {
 public:
  // Reads a field, so a test can choose the minimum bet. It has to do so before build() if the
  // slider range is to be made from it.
  std::int64_t getMinBetRoom() override { return minBet; }
  // Keeps the reports in the order they came and hides nothing, so whatever disappears in a test
  // was hidden by the views themselves.
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override {
    reports.push_back({tag, type, amount});
  }
  struct Report {
    int tag, type;
    std::int64_t amount;
    // Lets EXPECT_EQ compare whole lists of reports, order included.
    bool operator==(const Report& o) const { return tag == o.tag && type == o.type && amount == o.amount; }
  };
  std::int64_t minBet = 1000;
  std::vector<Report> reports;
};

class RaiseControlsTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    MainLayerTest::SetUp();
    // The Common object is shared by all tests of the program, so the zone is remembered here and
    // put back in TearDown.
    oldZone = Common::getInstance()->getZoneId();
    Common::getInstance()->setZoneId(11);
    Common::getInstance()->setUserId(me);
    bettingtest::registerBettingPictures();
    // Comes back as the tag of each report, by which a table knows its own controls.
    c.listenerTag = 1000;
  }
  void TearDown() override {
    Common::getInstance()->setZoneId(oldZone);
    Common::getInstance()->setUserId(0);
    MainLayerTest::TearDown();
  }
  // The call is qualified because UIMoneyTable brings a createView too. The pot is not built here;
  // the test that needs it does so itself.
  void build() { c.UIRaiseView::createView(main, &c); }
  // The slider moved to `value` as a drag leaves it.
  void slide(int value) {
    c.getSlider()->setPercent(value);
    c.touchRaiseSlideEvent(c.getSlider(), engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
  }
  // Ordered by action number: entry 0 is action 1 (raise), then call, all-in, fold and check as
  // action 5.
  std::vector<MButton*> row() {
    return {c.getRaiseButton(), c.getCallButton(), c.getAllInButton(), c.getFoldButton(), c.getCheckButton()};
  }

  Controls c;
  const std::int64_t me = 4000000123LL;
  int oldZone = -1;
};

// The slider rounds to the nearest whole minimum bet and the amount is that value plus one minimum
// bet. So 1499 snaps to 1000 and means 2000, while 1500 snaps up to 2000 and means 3000.
TEST_F(RaiseControlsTest, SliderSnapsToWholeMinimumBets) {
  build();
  c.showRaise(true);
  ASSERT_EQ(c.getSlider()->getMaxPercent(), 9000);
  const struct {
    int value, snapped;
    std::int64_t amount;
  } cases[] = {{0, 0, 1000}, {1499, 1000, 2000}, {1500, 2000, 3000}, {499, 0, 1000}, {9000, 9000, 10000}};
  for (const auto& k : cases) {
    slide(k.value);
    EXPECT_EQ(c.getSlider()->getPercent(), k.snapped) << k.value;
    EXPECT_EQ(c.getAmount(), k.amount) << k.value;
    EXPECT_EQ(c.getAmountLabel()->getString(), Common::numberFormatWithCommas(k.amount));
  }
  // Other slider events change nothing.
  c.getSlider()->setPercent(1234);
  // Only a percentage change snaps. The raw 1234 stays, and the amount is still the 9000 + 1000 of
  // the last slide.
  c.touchRaiseSlideEvent(c.getSlider(), engine::ui::Slider::EventType::ON_SLIDEBALL_UP);
  EXPECT_EQ(c.getSlider()->getPercent(), 1234);
  EXPECT_EQ(c.getAmount(), 10000);
}

// As a float 124999999 becomes 125000000 and would round up to 150000000; exact arithmetic keeps
// it at 100000000. For the ratio of 1000 the range is cut to the 42 whole steps that fit an int,
// which is 2100000000.
TEST_F(RaiseControlsTest, LargeMinimumBetsSnapExactly) {
  c.minBet = 50000000;  // steps above 2^24, where a float division misses
  build();
  c.showRaise(true);
  EXPECT_EQ(c.getSlider()->getMaxPercent(), 450000000);
  const struct {
    int value, snapped;
  } cases[] = {{24999999, 0}, {25000000, 50000000}, {124999999, 100000000}, {449999999, 450000000},
               {50000001, 50000000}};
  for (const auto& k : cases) {
    slide(k.value);
    EXPECT_EQ(c.getSlider()->getPercent(), k.snapped) << k.value;
    EXPECT_EQ(c.getAmount(), k.snapped + c.minBet) << k.value;
  }
  // A ratio whose range would not fit the slider keeps to whole steps.
  EXPECT_EQ(betting::raiseSliderMax(50000000, 1000), (INT_MAX / 50000000) * 50000000LL);
  // A step of 0 returns the value unchanged instead of dividing by it.
  EXPECT_EQ(betting::snapRaise(700, 0, 9000), 700);
}

// The amount is valid before the panel was ever shown: it starts at the minimum bet. After that,
// 3200 snaps to 3000 and the resulting 4000 survives closing and reopening.
TEST_F(RaiseControlsTest, ReopeningShowsTheLastValue) {
  build();
  EXPECT_EQ(c.getAmount(), 1000);
  EXPECT_FALSE(c.getRaisePanel()->isVisible());
  c.showRaise(true);
  slide(3200);
  c.showRaise(false);
  c.showRaise(true);
  EXPECT_EQ(c.getAmount(), 4000);
  EXPECT_EQ(c.getAmountLabel()->getString(), "4.000");
}

// Buttons not on the list stay visible but disabled. Call and check are the exception, as they
// share one place: whichever comes last in the list is shown, so {2, 5} shows check and {5, 2}
// shows call. An empty list or an unknown number like 9 enables nothing.
TEST_F(RaiseControlsTest, ActionListsEnableTheirButtons) {
  build();
  const struct {
    std::vector<int> list;
    std::vector<bool> visible, usable;  // raise, call, all-in, fold, check
  } cases[] = {
      {{}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
      {{1, 2, 4}, {1, 1, 1, 1, 0}, {1, 1, 0, 1, 0}},
      {{2, 5}, {1, 0, 1, 1, 1}, {0, 0, 0, 0, 1}},
      {{5, 2}, {1, 1, 1, 1, 0}, {0, 1, 0, 0, 0}},
      {{9}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
      {{3}, {1, 1, 1, 1, 1}, {0, 0, 1, 0, 0}},
  };
  for (const auto& k : cases) {
    c.showBtnPlayerAction(k.list);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(row()[i]->isVisible(), k.visible[i]) << "button " << i << " of list " << ::testing::PrintToString(k.list);
      // Both states are asked for together, because a hidden button may still count as enabled.
      EXPECT_EQ(row()[i]->isVisible() && row()[i]->isEnabled(), k.usable[i]) << "button " << i << " of list " << ::testing::PrintToString(k.list);
    }
  }
  // Call and check share one place.
  EXPECT_EQ(c.getCallButton()->getPosition(), c.getCheckButton()->getPosition());
  EXPECT_GT(c.getRaiseButton()->getPositionX(), c.getAllInButton()->getPositionX());
  EXPECT_GT(c.getCallButton()->getPositionX(), c.getFoldButton()->getPositionX());
  // The overload with a flag hides the whole row, whatever list was shown before.
  c.showBtnPlayerAction(false);
  for (MButton* b : row()) EXPECT_FALSE(b->isVisible());
}

// Here zone 1 is the table without a cancel button. The zone is read at each showRaise, so
// switching it takes effect without building the view again.
TEST_F(RaiseControlsTest, CancelNeverShowsAtBaCay) {
  Common::getInstance()->setZoneId(1);
  c.create(&c);
  c.UIConfirmRaiseView::createView(main);
  c.showRaise(true);
  EXPECT_TRUE(c.getConfirmButton()->isVisible());
  EXPECT_FALSE(c.getCancelButton()->isVisible());
  Common::getInstance()->setZoneId(11);
  c.showRaise(true);
  EXPECT_TRUE(c.getCancelButton()->isVisible());
}

// Tapping raise only swaps its button for the panel; the report comes with the confirmation and
// carries 2000 + 1000 = 3000. The other four report at once with the amount 0.
TEST_F(RaiseControlsTest, ButtonsReportAndLeaveHidingToTheTable) {
  build();
  c.setFirstTurnUserId(me);
  c.setAllowedActions({1, 2, 3, 4});
  c.showBtnPlayerAction(c.getAllowedActions());
  ASSERT_TRUE(h.tap(c.getRaiseButton()));
  EXPECT_FALSE(c.getRaiseButton()->isVisible());
  EXPECT_TRUE(c.getRaisePanel()->isVisible());
  slide(2000);
  ASSERT_TRUE(h.tap(c.getConfirmButton()));
  EXPECT_EQ(c.reports, (std::vector<Controls::Report>{{1000, 1, 3000}}));
  EXPECT_TRUE(c.getRaisePanel()->isVisible());  // open until the turn reply

  c.reports.clear();
  c.showRaise(false);
  c.showBtnPlayerAction(std::vector<int>{1, 2, 3, 4});
  for (MButton* b : {c.getCallButton(), c.getAllInButton(), c.getFoldButton()}) ASSERT_TRUE(h.tap(b));
  // The vector type is spelled out because a bare {5} would match the overload that takes a flag.
  c.showBtnPlayerAction(std::vector<int>{5});
  ASSERT_TRUE(h.tap(c.getCheckButton()));
  EXPECT_EQ(c.reports, (std::vector<Controls::Report>{{1000, 2, 0}, {1000, 3, 0}, {1000, 4, 0}, {1000, 5, 0}}));
  // The tap did not hide the button; that is left to the table once its turn reply arrives.
  EXPECT_TRUE(c.getCheckButton()->isVisible());
}

// Cancel closes the panel in both rounds, but brings the row back only if the turn still belongs
// to the user. That covers a turn that moved on while the panel was open. Nothing is reported
// either way.
TEST_F(RaiseControlsTest, CancelRestoresTheRowOnTheOwnTurnOnly) {
  build();
  c.setAllowedActions({1, 4});
  for (std::int64_t turn : {me, me + 1}) {
    c.setFirstTurnUserId(turn);
    c.showBtnPlayerAction(c.getAllowedActions());
    ASSERT_TRUE(h.tap(c.getRaiseButton()));
    ASSERT_TRUE(h.tap(c.getCancelButton()));
    EXPECT_FALSE(c.getRaisePanel()->isVisible());
    EXPECT_EQ(c.getRaiseButton()->isVisible(), turn == me);
    EXPECT_EQ(c.getFoldButton()->isEnabled() && c.getFoldButton()->isVisible(), turn == me);
  }
  EXPECT_TRUE(c.reports.empty());
}

TEST_F(RaiseControlsTest, CallTitleAndPot) {
  build();
  c.UIMoneyTable::createView(main);
  const std::string call = getLanguageStringWithKey("TITLE_BTN_CALL");
  // The amount is added with dots between the thousands. Zero and negative amounts give the bare
  // title, so no "+0" appears.
  c.showTitleBtnCall(1234567);
  EXPECT_EQ(c.getCallButton()->getTitleText(), call + " +1.234.567");
  c.showTitleBtnCall(0);
  EXPECT_EQ(c.getCallButton()->getTitleText(), call);
  c.showTitleBtnCall(-5);
  EXPECT_EQ(c.getCallButton()->getTitleText(), call);

  c.setMoneyBetTable(5000000000LL);
  EXPECT_TRUE(c.getPotLabel()->isVisible());
  EXPECT_EQ(c.getPotLabel()->getString(), "5.000.000.000");
  c.setMoneyBetTable(0);
  EXPECT_FALSE(c.getPotLabel()->isVisible());
  // Only the label goes away at 0; the plate behind it stays in view.
  EXPECT_TRUE(harness::Harness::visibleInTree(c.getPotPlate()));
  EXPECT_EQ(c.getPotPlate()->getChildrenCount(), 2u);  // chip and label
}

// The amount is the smaller of highest - own and the cash: 500 - 200 = 300 is cut to 100 when
// there is no more. With nothing owed the result is empty, not 0.
TEST(BettingRules, CallAmount) {
  const struct {
    std::int64_t highest, own, cash;
    std::optional<std::int64_t> amount;
  } cases[] = {{500, 200, 100, 100}, {500, 200, 1000, 300}, {0, 0, 100, std::nullopt}, {500, 500, 100, std::nullopt},
               {6000000000LL, 1000000000LL, 9000000000LL, 5000000000LL}};
  for (const auto& k : cases) EXPECT_EQ(betting::callAmount(k.highest, k.own, k.cash), k.amount) << k.highest;
}

// Ids run from 1 to 52, and one bad entry refuses the whole list. An empty text is a valid empty
// list, which differs from a refused one.
TEST(BettingRules, CardListsAreChecked) {
  using Ids = std::optional<std::vector<int>>;
  // The strict form refuses a repeat; the distinct form keeps each id once.
  const struct {
    const char* text;
    Ids ids, distinct;
  } cases[] = {{"1,52,7", std::vector<int>{1, 52, 7}, std::vector<int>{1, 52, 7}},
               {"", std::vector<int>{}, std::vector<int>{}},
               {"3,9", std::vector<int>{3, 9}, std::vector<int>{3, 9}},
               {"0,4,5", std::nullopt, std::nullopt},
               {"4,53", std::nullopt, std::nullopt},
               {"4,4,5", std::nullopt, std::vector<int>{4, 5}},
               {"9,4,9,4,9,5", std::nullopt, std::vector<int>{9, 4, 5}},
               {"4,4,53", std::nullopt, std::nullopt},
               {"1,2,3,4", std::nullopt, std::nullopt},
               {"1,2,2,3,4", std::nullopt, std::nullopt},
               {"1,,2", std::nullopt, std::nullopt},
               {"x", std::nullopt, std::nullopt},
               {"99999999999999999999", std::nullopt, std::nullopt}};
  // The limit of 3 counts different cards in the distinct form: "9,4,9,4,9,5" has six entries but
  // passes as 9, 4, 5 in order of first appearance, while "1,2,2,3,4" still holds four cards.
  for (const auto& k : cases) {
    EXPECT_EQ(betting::parseCardIds(k.text, 3, "test"), k.ids) << k.text;
    EXPECT_EQ(betting::parseDistinctCardIds(k.text, 3, "test"), k.distinct) << k.text;
  }
}

// Puts one card of 100 by 149 on the layer for the touch tests.
class PeekCardTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    MainLayerTest::SetUp();
    picture("05x.png", 100, 149);
    card = BaCayCardSprite::createCard(Card(5), 100);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the card
    // unchecked.
    ASSERT_NE(card, nullptr);
    // With the anchor in the middle, the position (400, 300) is also the centre of the area that
    // takes touches.
    card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    card->setPosition(400, 300);
    main->addChild(card, 5);
  }
  BaCayCardSprite* card = nullptr;
};

// The way is measured from where the finger went down, not from the card's centre: 410 to 510 is
// 100, three tenths of it are 30, and the card goes from 400 to 430. Two moves in a row do not add
// up to more.
TEST_F(PeekCardTest, DragMovesThreeTenthsAndStays) {
  EXPECT_EQ(card->getCard().getValue(), 5);
  ASSERT_TRUE(h.touchBegan({410, 310}));
  h.touchMoved({460, 310});
  h.touchMoved({510, 310});
  EXPECT_FLOAT_EQ(card->getPositionX(), 430);
  EXPECT_FLOAT_EQ(card->getPositionY(), 300);
  h.touchEnded({510, 310});
  EXPECT_FLOAT_EQ(card->getPositionX(), 430);
  // The next drag starts where the card was left.
  ASSERT_TRUE(h.touchBegan({430, 300}));
  // Down by 100 moves the card by 30, from 300 to 270.
  h.touchMoved({430, 200});
  h.touchEnded({430, 200});
  EXPECT_FLOAT_EQ(card->getPositionY(), 270);
}

TEST_F(PeekCardTest, TouchesOutsideReachWhatLiesBelow) {
  picture("under.txt", 300, 100);
  MButton* under = MButton::create("under.txt", 77, false);
  ASSERT_NE(under, nullptr);
  int taps = 0;
  under->addTouchEventListener([&](engine::Ref*, engine::ui::Widget::TouchEventType t) {
    taps += t == engine::ui::Widget::TouchEventType::ENDED;
  });
  // Clear of the card, which covers x from 350 to 450 and lies on a higher layer; the tap must get
  // past it.
  under->setPosition(600, 500);
  main->addChild(under, 1);
  EXPECT_TRUE(h.tap(under));
  EXPECT_EQ(taps, 1);
  EXPECT_FLOAT_EQ(card->getPositionX(), 400);

  // Without its events the card claims no touch and no longer moves.
  card->removeEvents();
  EXPECT_FALSE(h.touchBegan({400, 300}));
  h.touchMoved({500, 300});
  h.touchEnded({500, 300});
  EXPECT_FLOAT_EQ(card->getPositionX(), 400);
  // Ids end at 52, so 53 gives no card.
  EXPECT_EQ(BaCayCardSprite::createCard(Card(53), 100), nullptr);
}

}  // namespace
