// The money history tabs: paging, the redemption rows and their card codes,
// the taps, and the tab bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Common.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "RequestBook.h"
#include "exchange.pb.h"
#include "harness/Connection.h"
#include "history/HistoryTables.h"
#include "history/NodeLichSu.h"
#include "lookup_money_history.pb.h"
#include "support/WalletFixture.h"

namespace {

namespace mt = message_type;
using namespace history;

// Checks the money history panel and its three tabs: money flow (0), purchases (1) and redemptions
// (2). open() builds the panel, which starts on tab 0 and asks for the first ten rows; tests then
// answer with reply(), scroll to the last row to bring on the next request, and switch tabs with
// onTabClick(). Replies are matched to requests in the order these were made, so a test that
// leaves a request unanswered must answer it before a newer one of the same type. The request book
// is shared and is reset around each test.
class HistoryTest : public wallettest::WalletTest {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    WalletTest::SetUp();
    replies::book::reset();
  }
  void TearDown() override {
    replies::book::reset();
    WalletTest::TearDown();
  }

 public:
  NodeLichSu* open() {
    panel = NodeLichSu::create();
    panel->initContent(1000.f, 500.f, 0.f);
    main->addChild(panel);
    // After these frames the first money request is already out, so tests that count later
    // requests clear the senders after open().
    h.frames(2);
    return panel;
  }
  // Each tab's table is a child named after its number, such as "2". The result is null when that
  // tab is not the one shown, or when its table is of another type.
  template <class T>
  T* shown(int tab) {
    return dynamic_cast<T*>(panel->getContent()->getChildByName(std::to_string(tab)));
  }

  // Rows are numbered on from the given start so that pages can be told apart: moneyPage(4, 10)
  // holds log ids 10 to 13 and balances from 3000000010, and its last description is "row 13".
  static BINLookUpMoneyHistoryResponse moneyPage(int count, int from = 0) {
    BINLookUpMoneyHistoryResponse r;
    r.set_responsecode(true);
    for (int i = 0; i < count; ++i) {
      BINMoneyLog* log = r.add_moneylogs();
      log->set_logid(from + i);
      log->set_changemoney(1000);
      log->set_currentmoney(3000000000LL + from + i);
      log->set_description("row " + std::to_string(from + i));
    }
    return r;
  }
  void showLastRow(UITableView<BINMoneyLog>& table) {
    // The table must have a row, as an empty one would give index -1. The frame after it builds
    // the last row, and that is what asks for a further page.
    harness::scrollTableToIndex(table.tableView, static_cast<ssize_t>(table.rows.size()) - 1);
    h.frames(1);
  }
  // Gives each money request since the senders were last cleared as a pair of first row and page
  // size, in sending order, so {10, 10} is the second page. It checks the filter type of each on
  // the way.
  std::vector<std::pair<int, int>> moneyRequests() const {
    std::vector<std::pair<int, int>> out;
    for (const auto* m : senders.all<BINLookUpMoneyHistoryRequest>(mt::kLookUpMoneyHistory)) {
      EXPECT_EQ(m->filtertype(), 1);
      out.emplace_back(m->firstresult(), m->maxresult());
    }
    return out;
  }

  // A shown label holding `shown`.
  bool visiblyShows(const std::string& shown) const {
    bool found = false;
    harness::Harness::walk(main, [&](engine::Node* n) {
      auto* label = dynamic_cast<engine::Label*>(n);
      // The text must match as a whole, and the label counts only if it is visible in the tree: a
      // label that exists but is hidden does not count.
      if (label && label->getString() == shown && harness::Harness::visibleInTree(label)) found = true;
    });
    return found;
  }

  // Null until open() has run; calling open() again points it at the new panel.
  NodeLichSu* panel = nullptr;
};

TEST_F(HistoryTest, MoneyFlowOpensFirstAndPagesByTen) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(moneyRequests(), (std::vector<std::pair<int, int>>{{0, 10}}));

  struct Case {
    // How many rows the first page brings, and whether showing its last row should then ask for
    // more.
    int first;
    bool asks;
  };
  // A full page of ten may have a successor, so row 10 is asked for. Seven is short of a page and
  // therefore the end.
  for (const Case& c : std::vector<Case>{{10, true}, {7, false}}) {
    SCOPED_TRACE(c.first);
    // The server answers the old table's request before the new one's.
    if (table->isWaiting()) reply(moneyPage(0), mt::kLookUpMoneyHistory);
    senders.sent.clear();
    // The table has to go first, because clicking the tab already shown keeps its table and would
    // send nothing.
    panel->getContent()->removeAllChildrenWithCleanup(true);
    panel->onTabClick(0);
    table = shown<NodeLichSuDongTien>(0);
    reply(moneyPage(c.first), mt::kLookUpMoneyHistory);
    ASSERT_EQ(table->rows.size(), static_cast<std::size_t>(c.first));
    showLastRow(*table);
    // The second showing finds the request for the next page still out and must not repeat it.
    showLastRow(*table);
    std::vector<std::pair<int, int>> want{{0, 10}};
    if (c.asks) want.push_back({10, 10});
    EXPECT_EQ(moneyRequests(), want);
  }
}

TEST_F(HistoryTest, FurtherPagesScrollAndAnEmptyPageEndsTheList) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  reply(moneyPage(10), mt::kLookUpMoneyHistory);
  showLastRow(*table);
  reply(moneyPage(4, 10), mt::kLookUpMoneyHistory);
  ASSERT_EQ(table->rows.size(), 14u);
  // The offset shifts by as many row heights as rows were added: 4 for the short page here, and 10
  // for the full one further down.
  EXPECT_FLOAT_EQ(table->tableView->getContentOffset().y, -4.f * table->rowHeight);
  EXPECT_EQ(table->rows[13].logid(), 13);

  // A second full page, then an empty one: no request after the end.
  panel->getContent()->removeAllChildrenWithCleanup(true);
  panel->onTabClick(0);
  table = shown<NodeLichSuDongTien>(0);
  reply(moneyPage(10), mt::kLookUpMoneyHistory);
  showLastRow(*table);
  reply(moneyPage(10, 10), mt::kLookUpMoneyHistory);
  ASSERT_EQ(table->rows.size(), 20u);
  EXPECT_FLOAT_EQ(table->tableView->getContentOffset().y, -10.f * table->rowHeight);
  showLastRow(*table);
  // Twenty rows are two full pages, so the list cannot tell that it is complete until this empty
  // page arrives.
  reply(moneyPage(0), mt::kLookUpMoneyHistory);
  senders.sent.clear();
  for (int i = 0; i < 3; ++i) {
    // Scrolling to the top first takes the last row out of view, so each pass really shows it
    // again.
    harness::scrollTableToIndex(table->tableView, 0);
    showLastRow(*table);
  }
  EXPECT_TRUE(moneyRequests().empty());
  EXPECT_EQ(table->rows.size(), 20u);
}

// A page asked for by a table that was left: its late reply is not the
// reopened table's first page.
TEST_F(HistoryTest, ATableLeftAndReopenedShowsItsOwnFirstPage) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  reply(moneyPage(10), mt::kLookUpMoneyHistory);
  // This sends the request for rows 10 to 19 and leaves it unanswered, which makes its reply late
  // once the table is gone.
  showLastRow(*table);
  ASSERT_EQ(moneyRequests().back(), (std::pair<int, int>{10, 10}));
  panel->onTabClick(1);
  panel->onTabClick(0);
  table = shown<NodeLichSuDongTien>(0);
  ASSERT_EQ(moneyRequests().back(), (std::pair<int, int>{0, 10}));
  reply(moneyPage(10, 10), mt::kLookUpMoneyHistory);  // the old table's page
  reply(moneyPage(10), mt::kLookUpMoneyHistory);
  ASSERT_EQ(table->rows.size(), 10u);
  // Ids 0 to 9 prove that the rows are the new table's own page. Had the old reply been taken,
  // they would start at 10.
  EXPECT_EQ(table->rows.front().logid(), 0);
  EXPECT_EQ(table->rows.back().logid(), 9);
  const std::size_t asked = moneyRequests().size();
  showLastRow(*table);
  // The stray reply must not have disturbed the paging either: the new table still goes on from
  // row 10.
  ASSERT_EQ(moneyRequests().size(), asked + 1);
  EXPECT_EQ(moneyRequests().back(), (std::pair<int, int>{10, 10}));
}

TEST_F(HistoryTest, FailuresAreQuietAndAnEmptyListSaysSo) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  BINLookUpMoneyHistoryResponse failed;
  failed.set_responsecode(false);
  failed.set_message("server says no");
  reply(failed, mt::kLookUpMoneyHistory);
  EXPECT_FALSE(shows("server says no"));
  // A failure is not an empty history, so the empty notice stays hidden as well.
  EXPECT_FALSE(table->emptyLabel->isVisible());
  // Opened again, the tab asks again.
  panel->getContent()->removeAllChildrenWithCleanup(true);
  panel->onTabClick(0);
  table = shown<NodeLichSuDongTien>(0);
  reply(moneyPage(0), mt::kLookUpMoneyHistory);
  EXPECT_TRUE(table->emptyLabel->isVisible());
}

TEST_F(HistoryTest, MoneyFlowRowsAndTaps) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  BINLookUpMoneyHistoryResponse r = moneyPage(2);
  r.mutable_moneylogs(0)->set_description("Thắng ván Tiến lên miền Nam với ba đôi thông");
  // One day in milliseconds, which gives 2 January 1970.
  r.mutable_moneylogs(0)->set_insertedtime(86400000LL);
  r.mutable_moneylogs(0)->set_changemoney(-3000000000LL);
  r.mutable_moneylogs(1)->set_description("");
  reply(r, mt::kLookUpMoneyHistory);
  const std::vector<std::string> row = table->loadDataRowContentTableView(table->rows[0]);
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0], "00:00 02/01/1970");
  EXPECT_EQ(row[1], "-3.000.000.000");
  EXPECT_EQ(row[2], "3.000.000.000");
  // The row carries a shortened description; the tap further down opens the whole text.
  EXPECT_EQ(row[3], Common::getSubText("Thắng ván Tiến lên miền Nam với ba đôi thông", 25));
  EXPECT_TRUE(shows(row[3]));

  // Row 1 has an empty description, so its tap opens nothing. It is tapped before row 0, whose box
  // would otherwise already be there.
  ASSERT_TRUE(harness::touchTableCell(h, table->tableView, 1));
  h.advance(300);
  EXPECT_EQ(main->getChildByTag(PopupMessageBox::kTag), nullptr);
  ASSERT_TRUE(harness::touchTableCell(h, table->tableView, 0));
  h.advance(300);
  EXPECT_TRUE(shows("Thắng ván Tiến lên miền Nam với ba đôi thông"));
}

// Builds one redemption row. The info text is passed on as it is, so that tests can hand in broken
// JSON too.
BINExchangeAsset redeem(int status, const std::string& info, const std::string& name = "Viettel 50K") {
  BINExchangeAsset a;
  a.set_status(status);
  a.set_exchangeinfo(info);
  a.set_name(name);
  a.set_requestedtime(0);
  return a;
}

TEST_F(HistoryTest, RedemptionStatesAndCardCodes) {
  const std::string card = R"([{"pin":"1234","serial":"5678"}])";
  const std::string mt = text("TXT_MT"), sn = text("TXT_SN");
  struct Case {
    int status;
    std::string info;
    std::string state;
    std::string information;
  };
  // Only status 1 reveals the card; 0 and 2 have a state but no codes, and 7 has neither. With two
  // cards in the array the last one is shown: 9 and 8, not 1 and 2. Values that are not strings,
  // an object in place of the array, cut-off JSON and an empty text all leave the bare labels.
  const std::vector<Case> cases{
      {1, card, text("TXT_SUCCESSFUL"), mt + "1234\n" + sn + "5678"},
      {0, card, text("TXT_REFUSE"), ""},
      {2, card, text("TXT_WAIT"), ""},
      {7, card, "", ""},
      {1, R"([{"pin":"1","serial":"2"},{"pin":"9","serial":"8"}])", text("TXT_SUCCESSFUL"), mt + "9\n" + sn + "8"},
      {1, R"([{"pin":12,"serial":["x"]}])", text("TXT_SUCCESSFUL"), mt + "\n" + sn},
      {1, R"({"pin":"1234"})", text("TXT_SUCCESSFUL"), mt + "\n" + sn},
      {1, "[{\"pin\":", text("TXT_SUCCESSFUL"), mt + "\n" + sn},
      {1, "", text("TXT_SUCCESSFUL"), mt + "\n" + sn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info + " " + std::to_string(c.status));
    const RedeemEntry e = RedeemEntry::from(redeem(c.status, c.info));
    EXPECT_EQ(redeemState(c.status), c.state);
    EXPECT_EQ(e.information, c.information);
  }
}

TEST_F(HistoryTest, RedemptionTabShowsTheCardAndLogsNoSecret) {
  open();
  senders.sent.clear();
  panel->onTabClick(2);
  auto* table = shown<NodeLichSuGiaoDich>(2);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(senders.count(mt::kExchangeAssetHistory), 1);
  EXPECT_EQ(senders.last<BINExchangeAssetHistoryRequest>().firstresult(), 0);
  EXPECT_EQ(senders.last<BINExchangeAssetHistoryRequest>().maxresult(), 10);

  BINExchangeAssetHistoryResponse r;
  r.set_responsecode(true);
  *r.add_exchangehistories() = redeem(1, R"([{"pin":"1234","serial":"5678"}])");
  *r.add_exchangehistories() = redeem(0, R"([{"pin":"1111","serial":"2222"}])", "Mobi 20K");
  reply(r, mt::kExchangeAssetHistory);
  ASSERT_EQ(table->rows.size(), 2u);
  // The successful row shows PIN and serial on two lines, while the refused one shows just its
  // state although the server sent its card as well.
  EXPECT_TRUE(shows(text("TXT_MT") + "1234\n" + text("TXT_SN") + "5678"));
  EXPECT_TRUE(shows(text("TXT_REFUSE")));
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/history_redeem.png"));

  ASSERT_TRUE(harness::touchTableCell(h, table->tableView, 0));
  h.advance(300);
  EXPECT_TRUE(shows(text("TXT_SUCCESSFUL") + "\n" + text("TXT_MT") + "1234\n" + text("TXT_SN") + "5678"));

  // Read after the tap, so the box with the full codes is covered too. The 2222 belongs to the
  // refused row, which is never shown.
  const std::string log = logText();
  EXPECT_EQ(log.find("1234"), std::string::npos);
  EXPECT_EQ(log.find("5678"), std::string::npos);
  EXPECT_EQ(log.find("2222"), std::string::npos);
}

// A tapped redemption tells its state; one without a state (status 7)
// has nothing to tell and opens no empty box.
TEST_F(HistoryTest, ATappedRedemptionShowsItsStateAndNoEmptyBox) {
  const struct {
    int status;
    std::string shown;  // empty: no box
  } cases[] = {{0, text("TXT_REFUSE")}, {2, text("TXT_WAIT")}, {7, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    open();
    panel->onTabClick(2);
    auto* table = shown<NodeLichSuGiaoDich>(2);
    ASSERT_NE(table, nullptr);
    BINExchangeAssetHistoryResponse r;
    r.set_responsecode(true);
    *r.add_exchangehistories() = redeem(c.status, "");
    reply(r, mt::kExchangeAssetHistory);
    ASSERT_TRUE(harness::touchTableCell(h, table->tableView, 0));
    h.advance(300);
    auto* box = dynamic_cast<PopupMessageBox*>(main->getChildByTag(PopupMessageBox::kTag));
    if (c.shown.empty()) {
      EXPECT_EQ(box, nullptr);
    } else {
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->getMessageLabel()->getString(), c.shown);
      // The box goes before the next case; otherwise status 7, which must open none, would find
      // the previous one.
      box->removeFromParent();
    }
    main->removeAllChildren();
    h.frames(1);
  }
}

// A first page lost on the way leaves no blank table: it says it could
// not load and asks again once requests can go out, on every tab.
TEST_F(HistoryTest, ALostFirstPageSaysSoAndIsAskedAgainOnceConnected) {
  // These replies are built ahead of the table of tabs, whose functions hold them by reference and
  // send them again in both passes.
  BINPurchaseCashHistoryResponse purchase;
  purchase.set_responsecode(true);
  purchase.add_purchasehistories()->set_cashvalue(2280000);
  BINExchangeAssetHistoryResponse redeems;
  redeems.set_responsecode(true);
  *redeems.add_exchangehistories() = redeem(2, "", "Thẻ Mobifone 100.000");
  // For each tab: the request to count, the function that answers it, and a text found only in
  // that answer.
  const struct {
    int tab;
    int type;
    std::function<void(HistoryTest&)> page;
    const char* shown;
  } tabs[] = {
      {0, mt::kLookUpMoneyHistory, [](HistoryTest& t) { t.reply(moneyPage(1), mt::kLookUpMoneyHistory); }, "row 0"},
      {1, mt::kPurchaseCashHistory, [&](HistoryTest& t) { t.reply(purchase, mt::kPurchaseCashHistory); },
       "2.280.000"},
      {2, mt::kExchangeAssetHistory, [&](HistoryTest& t) { t.reply(redeems, mt::kExchangeAssetHistory); },
       "Thẻ Mobifone 100.000"},
  };
  for (const auto& tab : tabs) {
    // Each tab loses its page in two ways: no answer within the time limit, or the connection
    // closing under it.
    for (bool close : {false, true}) {
      SCOPED_TRACE(std::to_string(tab.tab) + (close ? " connection closed" : " timed out"));
      main->removeAllChildrenWithCleanup(true);
      open();
      if (tab.tab != 0) panel->onTabClick(tab.tab);
      ASSERT_NE(panel->getContent()->getChildByName(std::to_string(tab.tab)), nullptr);
      // Cleared after the first request went out, so the counts below cover only what is asked
      // again.
      senders.sent.clear();
      if (close) {
        harness::loseConnection();
        h.frames(2);
        EXPECT_EQ(senders.count(tab.type), 0) << "nothing is asked while the connection is lost";
        ASSERT_TRUE(harness::reconnect());
      } else {
        // Just past the book's default time limit, which is when the request is given up.
        h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
      }
      EXPECT_TRUE(visiblyShows(text("TEXT_LOAD_FAILED")));
      // The notice is up before the new request is looked for; these frames give the table its
      // chance to ask again.
      h.frames(2);
      ASSERT_EQ(senders.count(tab.type), 1) << "asked again";
      tab.page(*this);
      EXPECT_TRUE(shows(tab.shown));
      EXPECT_FALSE(visiblyShows(text("TEXT_LOAD_FAILED"))) << "the notice goes with the page";
    }
  }
}

TEST_F(HistoryTest, TabsKeepTheShownTableAndRestartOthers) {
  open();
  auto* table = shown<NodeLichSuDongTien>(0);
  reply(moneyPage(10), mt::kLookUpMoneyHistory);
  showLastRow(*table);
  reply(moneyPage(4, 10), mt::kLookUpMoneyHistory);
  const float offset = table->tableView->getContentOffset().y;
  // From here any request recorded is caused by the tab clicks.
  senders.sent.clear();
  // Clicking the tab already open must leave it alone: same node, same 14 rows, same scroll
  // position and no request.
  panel->onTabClick(0);
  EXPECT_EQ(shown<NodeLichSuDongTien>(0), table);
  EXPECT_EQ(table->rows.size(), 14u);
  EXPECT_FLOAT_EQ(table->tableView->getContentOffset().y, offset);
  EXPECT_TRUE(senders.sent.empty());

  panel->onTabClick(1);
  ASSERT_NE(shown<NodeLichSuNapTien>(1), nullptr);
  // Only the shown tab has a table. Leaving tab 0 takes its table away, so coming back starts with
  // no rows and asks from 0 again.
  EXPECT_EQ(shown<NodeLichSuDongTien>(0), nullptr);
  EXPECT_EQ(senders.types(), (std::vector<int>{mt::kPurchaseCashHistory}));
  BINPurchaseCashHistoryResponse p;
  p.set_responsecode(true);
  p.add_purchasehistories()->set_cashvalue(3000000000LL);
  reply(p, mt::kPurchaseCashHistory);
  EXPECT_TRUE(shows("3.000.000.000"));

  panel->onTabClick(0);
  EXPECT_TRUE(shown<NodeLichSuDongTien>(0)->rows.empty());
  EXPECT_EQ(moneyRequests(), (std::vector<std::pair<int, int>>{{0, 10}}));
}

}  // namespace
