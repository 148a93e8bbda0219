// The lucky wheel's history popup: one-argument requests, the converters,
// the rows and the replies of each tab.
#include <string>
#include <vector>

#include "WheelFixture.h"
#include "engine/Layer.h"
#include "wheel/PopupLichSuLuckyWheel.h"

namespace wheeltest {
namespace {

// Checks the history popup from the raw columns of a reply to the rows in its table. The
// converters are tried alone first; then the popup is opened, its requests are compared, and
// replies are queued and taken in by stepping frames. A reply belongs to the tab that asked for
// it, so the order of tab switches and queued replies is part of what is tested.
BINGameHistory row(const std::vector<std::string>& columns) { return minitest::historyRow(columns); }

TEST_F(WheelTest, HistoryConvertersPerTab) {
  // The id 9000000001 does not fit in 32 bits, so a narrower conversion would show here.
  const SpinHistory spin = wheel::convertToSpinHistory(row({"9000000001", "0", "roll", "15K Mon"}));
  EXPECT_EQ(spin.spinId, 9000000001LL);
  EXPECT_EQ(spin.time, "0");
  EXPECT_EQ(spin.extra1, "roll");
  EXPECT_EQ(spin.extra2, "15K Mon");
  EXPECT_EQ(wheel::convertToSpinHistory(row({"1", "0", "x", ""})).extra2, "") << "an empty prize";
  const TopUserHistory top = wheel::convertToTopUserHistory(row({"12", "Nguyễn Văn An", "3000000000", "60000"}));
  EXPECT_EQ(top.id, 12);
  EXPECT_EQ(top.name, "Nguyễn Văn An");
  EXPECT_EQ(top.win, 3000000000LL);
  EXPECT_EQ(top.time, "60000");
  const std::string zup = harness::gameText("TXT_ZUP");
  const struct {
    std::string column;
    bool cash;
  } cases[] = {{zup, true}, {"Xu", false}, {"", false}, {zup + " ", false}};
  // Cash is an exact match with the localized name: another currency, an empty column or the name
  // with one trailing space all give false.
  for (const auto& c : cases) {
    EXPECT_EQ(wheel::convertToBreakJarHistory(row({"a", "5", c.column, "0"})).isCash, c.cash) << c.column;
  }
  EXPECT_EQ(wheel::convertToBreakJarHistory(row({"a", "4000000000", zup, "0"})).amount, 4000000000LL);
}

TEST_F(WheelTest, HistoryTabsAskWithOneArgumentAndShowTheirRows) {
  open(5);
  auto* main = engine::Layer::create();
  scene->addChild(main, 1, 2001);
  // Drops the requests sent while entering, so that the count below covers the popup alone.
  senders.sent.clear();
  h.tap(button(VongQuayMayMan::kHistoryTag));
  const auto popups = h.findAll<PopupLichSuLuckyWheel>(scene);
  ASSERT_EQ(popups.size(), 1u);
  PopupLichSuLuckyWheel* popup = popups[0];
  h.advance(400);
  ASSERT_NE(popup, nullptr);
  auto asked = senders.all<BINLookUpGameHistoryRequest>(message_type::kLookUpGameHistory);
  ASSERT_EQ(asked.size(), 1u);
  // The length 14 is given because the bytes contain zeros, which would end a plain C string
  // early. The final "1" is kept in its own literal, since joined to \x01 it would be read as part
  // of the hex escape.
  EXPECT_EQ(asked[0]->SerializeAsString(), std::string("\x08\x12\x10\x00\x18\x14\x20\x01\x28\x00\x32\x10\x0a\x0b", 14) +
                                               "historyType" + std::string("\x12\x01", 2) + "1");
  // A reply for the first tab that comes after the switch is dropped.
  popup->onTabSelected(CardHistoryPopup::kJackpots);
  asked = senders.all<BINLookUpGameHistoryRequest>(message_type::kLookUpGameHistory);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1]->args_size(), 1);
  EXPECT_EQ(asked[1]->args(0).value(), "2");
  EXPECT_EQ(asked[1]->orderbyfield(), 1);
  BINLookUpGameHistoryResponse stale;
  stale.set_responsecode(true);
  *stale.add_histories() = row({"1", "0", "x", "old"});
  // Both replies wait in the queue, the first tab's ahead of the second's. The jackpots tab must
  // end up with the one row meant for it, not with "old".
  queue(message_type::kLookUpGameHistory, stale);
  BINLookUpGameHistoryResponse jackpots;
  jackpots.set_responsecode(true);
  *jackpots.add_histories() = row({"Bình", "1500000", harness::gameText("TXT_ZUP"), "0"});
  queue(message_type::kLookUpGameHistory, jackpots);
  h.frames(3);
  auto* tab = dynamic_cast<NodeLichSuNoHuLuckyWheel*>(popup->getTabNode(CardHistoryPopup::kJackpots));
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->rows.size(), 1u);
  EXPECT_TRUE(tab->rows[0].isCash);
  // The amount is grouped with dots and the time column "0" is shown as the start of 1970; the
  // currency goes into isCash and is not among these texts.
  EXPECT_EQ(tab->loadDataRowContentTableView(tab->rows[0]),
            (std::vector<std::string>{"Bình", "1.500.000", "00:00 01/01/1970"}));
  popup->onTabSelected(CardHistoryPopup::kTopPlayers);
  asked = senders.all<BINLookUpGameHistoryRequest>(message_type::kLookUpGameHistory);
  EXPECT_EQ(asked.back()->orderbyfield(), 3);
  EXPECT_EQ(asked.back()->args(0).value(), "3");
  harness::expectButtonsReachable(popup);
}

// A full first reply opens on its newest rows: the top of the list.
TEST_F(WheelTest, HistoryFirstPageOpensAtItsTop) {
  for (int tab : {CardHistoryPopup::kOwnSpins, CardHistoryPopup::kTopPlayers, CardHistoryPopup::kJackpots}) {
    SCOPED_TRACE(tab);
    auto* popup = PopupLichSuLuckyWheel::createPopup(harness::gameText("TXT_HISTORY"), POPUP_TYPE_TAB, tab);
    ASSERT_NE(popup, nullptr);
    popup->showPopup();
    h.advance(400);
    BINLookUpGameHistoryResponse page;
    page.set_responsecode(true);
    // Four columns satisfy the converter of whichever tab is being tried, so one kind of row
    // serves all three passes.
    for (int i = 0; i < 20; ++i) *page.add_histories() = row({std::to_string(i), "0", "500", "Mon"});
    queue(message_type::kLookUpGameHistory, page);
    h.frames(1);
    engine::extension::TableView* table = nullptr;
    harness::Harness::walk(popup->getTabNode(tab), [&](engine::Node* n) {
      // The walk goes on after a match, so the guard keeps the first table found.
      if (!table) table = dynamic_cast<engine::extension::TableView*>(n);
    });
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfCells(), 20);
    // The offset at its minimum puts the start of the list in view; a table left at another offset
    // would open on older rows.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y) << "the top of the list";
    EXPECT_NE(table->cellAtIndex(0), nullptr) << "the newest row in view";
    popup->removeFromParent();
    // Clears the reply bookkeeping along with the popup, so that the next tab's pass does not
    // start from this one's requests.
    replies::book::reset();
  }
}

}  // namespace
}  // namespace wheeltest
