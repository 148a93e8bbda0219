// The history lists that no screen opens: paging, the reply toast, the
// redemption list's tabs and card codes, the money-log row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MButton.h"
#include "MessageTypes.h"
#include "RequestBook.h"
#include "history/HistoryLists.h"
#include "support/WalletFixture.h"

namespace {

namespace mt = message_type;

// Exercises history lists by creating each node directly and adding it to the main scene, without
// going through a screen. A list sends its own page requests, the test answers them with reply(),
// and the rows, labels and toasts are then checked. Bringing the last row into view with
// showLast() is what makes a list ask for its next page. The book of outstanding requests is
// shared between tests, so it is reset before and after each one.
class HistoryListsTest : public wallettest::WalletTest {
 protected:
  void SetUp() override {
    // Set before any list formats a date, so that time 0 reads as 00:00 01/01/1970 wherever the
    // test runs.
    setenv("TZ", "UTC", 1);
    WalletTest::SetUp();
    replies::book::reset();
  }
  void TearDown() override {
    replies::book::reset();
    WalletTest::TearDown();
  }

 public:
  void showLast(engine::extension::TableView* table, std::size_t rows) {
    // Rows count from 0, so ten rows scroll to index 9; the table must hold at least one. The
    // frame that follows lets the table build that row.
    harness::scrollTableToIndex(table, static_cast<ssize_t>(rows) - 1);
    h.frames(1);
  }
};

TEST_F(HistoryListsTest, GoldExchangesPageOnceAndToastOnlyAMessage) {
  auto* list = NodeLichSuNapZup::create();
  list->initContent(900.f, 500.f);
  main->addChild(list);
  h.frames(1);
  ASSERT_EQ(senders.count(mt::kExchangeGoldHistory), 1) << "it asks for its own first page";
  EXPECT_EQ(senders.last<BINExchangeGoldHistoryRequest>().firstresult(), 0);
  BINExchangeGoldHistoryResponse r;
  r.set_responsecode(true);
  r.set_message("");
  for (int i = 0; i < 10; ++i) {
    BINExchangeGoldHistory* e = r.add_exchangehistories();
    // Three billion is above the 32-bit limit of 2147483647, so a narrowed amount would show up in
    // the label.
    e->set_cashvalue(3000000000LL);
    e->set_goldvalue(1000 + i);
  }
  reply(r, mt::kExchangeGoldHistory);
  ASSERT_EQ(list->rows.size(), 10u);
  EXPECT_TRUE(shows("3.000.000.000"));
  EXPECT_TRUE(toasts(list).empty()) << "an empty message has nothing to toast";
  showLast(list->tableView, 10);
  // The last row is shown twice while the second page is still outstanding, yet only one more
  // request goes: one for the first page and one from row 10.
  showLast(list->tableView, 10);
  ASSERT_EQ(senders.count(mt::kExchangeGoldHistory), 2);
  EXPECT_EQ(senders.last<BINExchangeGoldHistoryRequest>().firstresult(), 10);
  EXPECT_EQ(senders.last<BINExchangeGoldHistoryRequest>().maxresult(), 10);
  // A page that says something is toasted.
  BINExchangeGoldHistoryResponse end;
  end.set_responsecode(true);
  end.set_message("Hết lịch sử");
  reply(end, mt::kExchangeGoldHistory);
  // The page has no rows and still toasts, so the message alone decides it.
  EXPECT_EQ(toasts(list), std::vector<std::string>{"Hết lịch sử"});
}

TEST_F(HistoryListsTest, PurchasesShowTheirColumns) {
  auto* list = NodeLichSuNapXu::create();
  list->initContent(900.f, 500.f);
  main->addChild(list);
  BINPurchaseCashHistoryResponse r;
  r.set_responsecode(true);
  auto* p = r.add_purchasehistories();
  p->set_cashvalue(20000);
  p->set_currentcash(1520000);
  p->set_purchasedtime(0);
  reply(r, mt::kPurchaseCashHistory);
  EXPECT_TRUE(shows("20.000"));
  EXPECT_TRUE(shows("1.520.000"));
  EXPECT_TRUE(shows("00:00 01/01/1970"));
  EXPECT_TRUE(toasts(list).empty()) << "no message field, no toast";
}

TEST_F(HistoryListsTest, RedemptionListPagesThroughTheKitAndKeepsSecretsOutOfTheLog) {
  auto* list = NodeExchangeAssetHistory::create();
  list->initContent(900.f, 500.f);
  list->addTab();
  main->addChild(list);
  h.frames(1);
  // The list's first page is asked for by the time the card tab has been tapped, and just once.
  ASSERT_TRUE(h.tap(harness::findButtonByTitle(list, text("TXT_MOBILE_CARD"))));
  h.frames(1);
  ASSERT_EQ(senders.count(mt::kExchangeAssetHistory), 1);
  EXPECT_EQ(senders.last<BINExchangeAssetHistoryRequest>().firstresult(), 0);

  BINExchangeAssetHistoryResponse r;
  r.set_responsecode(true);
  for (int i = 0; i < 10; ++i) {
    BINExchangeAsset* a = r.add_exchangehistories();
    a->set_status(1);
    a->set_name("Viettel");
    // The card comes as JSON text: an array holding an object with the PIN and the serial. The row
    // shows the PIN behind its label.
    a->set_exchangeinfo(R"([{"pin":"98761234","serial":"55554444"}])");
  }
  reply(r, mt::kExchangeAssetHistory);
  EXPECT_TRUE(shows(text("TXT_MT") + "98761234"));
  // Building the last row again while its page is outstanding asks once.
  for (int i = 0; i < 3; ++i) {
    harness::scrollTableToIndex(list->tableView, 0);
    showLast(list->tableView, 10);
  }
  ASSERT_EQ(senders.count(mt::kExchangeAssetHistory), 2);
  EXPECT_EQ(senders.last<BINExchangeAssetHistoryRequest>().firstresult(), 10);
  // The counter moves on when the second page is asked for; no reply to that request has been
  // given yet.
  EXPECT_EQ(list->getPageCounter(), 2);
  // Checked after the rows were built several times, so neither receiving the card nor drawing it
  // may write its PIN or serial to the log.
  EXPECT_EQ(logText().find("98761234"), std::string::npos);
  EXPECT_EQ(logText().find("55554444"), std::string::npos);

  ASSERT_TRUE(h.tap(harness::findButtonByTitle(list, text("TXT_ITEM"))));
  h.frames(1);
  // Changing tabs empties the rows and sets the counter back to 1. No request goes for the item
  // tab here, with the second card page still unanswered.
  EXPECT_TRUE(list->rows.empty());
  EXPECT_EQ(list->getPageCounter(), 1);
  EXPECT_EQ(list->getCardTitle()->getString(), text("TXT_ITEM"));
  EXPECT_EQ(senders.count(mt::kExchangeAssetHistory), 2);
}

TEST_F(HistoryListsTest, MoneyLogRow) {
  BINMoneyLog log;
  log.set_insertedtime(0);
  log.set_changemoney(-2500);
  // Again above the 32-bit range, while the change is negative and must keep its sign in front of
  // the grouped digits.
  log.set_currentmoney(3000000000LL);
  log.set_description("Đặt cược Tài Xỉu");
  ItemMoneyLog* item = ItemMoneyLog::createMoneyLog(log, 0, 800.f, 80.f);
  ASSERT_NE(item, nullptr);
  main->addChild(item);
  EXPECT_EQ(item->getWidth(), 800.f);
  EXPECT_TRUE(shows("-2.500"));
  EXPECT_TRUE(shows("3.000.000.000"));
  EXPECT_TRUE(shows("Đặt cược Tài Xỉu"));
}

}  // namespace
