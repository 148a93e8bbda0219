// The card mini-games' history popups: requests, converters, rows and the
// twins' differences.
#include <string>
#include <vector>

#include "CardReelFixture.h"
#include "history/CardGameHistory.h"

namespace cardtest {
namespace {

// Follows the card games' history from column strings to drawn rows. The plain tests call the
// converters and card numbering directly. The fixture tests open a popup through openPopup, read
// the look-up request it sent, answer with deliverHistory and inspect the tab's rows. Replies are
// matched to requests in the order these were sent, so the order of deliveries matters. Loops that
// open several popups remove each one and reset the reply book before the next.
BINGameHistory row(const std::vector<std::string>& columns) { return minitest::historyRow(columns); }

class CardHistoryTest : public CardTest {
 protected:
  // Callers find the tab's request already sent on return, after 400 ms of virtual time for the
  // popup to open.
  template <class P>
  P* openPopup(int tab) {
    P* p = P::createPopup(harness::gameText("TXT_HISTORY"), POPUP_TYPE_TAB, tab);
    p->showPopup();
    h.advance(400);
    return p;
  }
};

TEST(CardHistoryConverters, ColumnsToRecords) {
  // Columns are id, cards, stake, win, currency flag and time. The id and the stake are both above
  // the 32-bit range, so a narrower parse would fail here.
  const SpinHistory s =
      history::cardSpinFrom(row({"9000000000", "5,52,1,0,60", "3000000000", "12", "true", "1700000000000"}));
  EXPECT_EQ(s.spinId, 9000000000LL);
  EXPECT_EQ(s.cardIds, (std::vector<int>{5, 52, 1})) << "ids outside 1..52 are dropped";
  EXPECT_EQ(s.stake, 3000000000LL);
  EXPECT_EQ(s.win, 12);
  EXPECT_TRUE(s.isCash);
  EXPECT_EQ(s.time, "1700000000000");
  // Here the name and the cards come first, and the cards stay text instead of becoming ids.
  const TopUserHistory t = history::cardTopUserFrom(row({"An", "A♠ K♠", "2500000000", "x", "false", "1"}));
  EXPECT_EQ(t.name, "An");
  EXPECT_EQ(t.cardsText, "A♠ K♠");
  EXPECT_EQ(t.stake, 2500000000LL);
  EXPECT_EQ(t.win, 0) << "not a number";
  EXPECT_FALSE(t.isCash);
  EXPECT_EQ(t.time, "1");
  // The currency column of a jackpot holds "Zup" for cash where the other two records hold "true".
  const BreakJarHistory j = history::jackpotFrom(row({"Bình", "1500000", "Zup", "7"}));
  EXPECT_EQ(j.amount, 1500000);
  EXPECT_TRUE(j.isCash);
}

TEST(CardHistoryPictures, TheTwinsNumberTheirCards) {
  // The frame number is the id plus 48, wrapped past 52: 3 gives 51, and 52 gives 100 - 52 = 48.
  EXPECT_EQ(cards::miniPokerPicture(3), "51x.png");
  EXPECT_EQ(cards::miniPokerPicture(52), "48x.png");
  // Same frames, other ids: 8 is the 2♦ here and 3 is the 2♦ in mini poker, and both show 51x.png.
  EXPECT_EQ(cards::miniThreeCardsPicture(8), "51x.png");
  EXPECT_EQ(cards::miniThreeCardsPicture(12), "03x.png");
}

TEST_F(CardHistoryTest, RequestsOfEachTabOfBothGames) {
  // The type is not the tab number plus one: tab 1 asks for type 3 and tab 2 for type 2. Mini
  // poker also names an order field for each tab, while the three-card popup sends -1.
  const struct {
    bool poker;
    int tab, type, orderBy;
  } cases[] = {{true, 0, 1, 1},  {true, 1, 3, 3},  {true, 2, 2, 1},
               {false, 0, 1, -1}, {false, 1, 3, -1}, {false, 2, 2, -1}};
  for (const auto& c : cases) {
    // Drops the previous popup's request, so the count of 1 below belongs to this one.
    senders.sent.clear();
    UIPopup* p = c.poker ? static_cast<UIPopup*>(openPopup<PopupLichSuMiniPoker>(c.tab))
                         : static_cast<UIPopup*>(openPopup<PopupLichSuMiniThreeCards>(c.tab));
    ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1) << c.tab;
    const auto& q = senders.last<BINLookUpGameHistoryRequest>();
    EXPECT_EQ(q.zoneid(), c.poker ? 19 : 20);
    EXPECT_EQ(q.firstresult(), 0);
    EXPECT_EQ(q.maxresult(), 20);
    EXPECT_EQ(q.orderbyfield(), c.orderBy) << "sent even when -1";
    EXPECT_FALSE(q.asc());
    ASSERT_EQ(q.args_size(), 2);
    EXPECT_EQ(q.args(0).key(), "historyType");
    EXPECT_EQ(q.args(0).value(), std::to_string(c.type));
    EXPECT_EQ(q.args(1).key(), "isCash");
    EXPECT_EQ(q.args(1).value(), "true");
    // This request is left unanswered, so the reply book is reset before the next popup asks.
    p->removeFromParent();
    replies::book::reset();
  }
}

TEST_F(CardHistoryTest, RowsEmptyListAndNoFurtherPage) {
  auto* p = openPopup<PopupLichSuMiniPoker>(0);
  auto* spins = dynamic_cast<NodeLichSuMiniPoker*>(p->getTabNode(0));
  ASSERT_NE(spins, nullptr);
  BINLookUpGameHistoryResponse none;
  none.set_responsecode(true);
  deliverHistory(none);
  EXPECT_TRUE(spins->emptyLabel->isVisible());

  // Leaving the tab discards its node, so `spins` must be fetched again after the return. Each of
  // the two switches sends a request, which with the opening one makes 3.
  p->onTabSelected(2);
  p->onTabSelected(0);  // back: built anew, asked again
  spins = dynamic_cast<NodeLichSuMiniPoker*>(p->getTabNode(0));
  ASSERT_NE(spins, nullptr);
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 3);
  BINLookUpGameHistoryResponse many;
  many.set_responsecode(true);
  // 25 rows are more than the 20 asked for; all are kept, and a full page still must not trigger
  // another request.
  for (int i = 0; i < 25; ++i) {
    *many.add_histories() = row({std::to_string(i), "1,2,3,4,5", "3000000000", "10", "true", "0"});
  }
  // The jackpots tab's reply comes first and is not this tab's.
  deliverHistory(none);
  deliverHistory(many);
  ASSERT_EQ(spins->rows.size(), 25u);
  EXPECT_FALSE(spins->emptyLabel->isVisible());
  EXPECT_EQ(spins->rows[0].stake, 3000000000LL);
  // A few frames give the list time to ask for more if it were going to.
  h.frames(5);
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 3) << "no further page";
  p->onTabSelected(0);
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 3) << "the shown tab is not asked again";
  // The row: the stake whole, five cards overlapping by half a card.
  engine::Node* item = spins->getItemRow(spins->rows[0], 0, 600, 60);
  int cardsShown = 0;
  // A negative lastX means no card has been seen yet, so the first card has no distance to check.
  float lastX = -1, halfWidth = 0;
  bool stakeShown = false;
  for (engine::Node* child : item->getChildren()) {
    if (auto* label = dynamic_cast<engine::Label*>(child)) stakeShown |= label->getString() == "3.000.000.000";
    auto* sprite = dynamic_cast<engine::Sprite*>(child);
    // The image name tells cards from the row's other sprites.
    if (sprite && sprite->getImageName().find("x.png") != std::string::npos) {
      if (lastX >= 0) {
        // The signed distance also proves that the cards run left to right in child order.
        EXPECT_NEAR(sprite->getPositionX() - lastX, halfWidth, 0.01f);
      }
      halfWidth = sprite->getContentSize().width * sprite->getScale() / 2;
      lastX = sprite->getPositionX();
      ++cardsShown;
    }
  }
  EXPECT_TRUE(stakeShown);
  EXPECT_EQ(cardsShown, 5);
}

// A full first reply opens on its newest rows: the top of the list.
TEST_F(CardHistoryTest, TheFirstPageOpensAtItsTop) {
  for (bool poker : {true, false}) {
    for (int tab : {0, 1, 2}) {
      SCOPED_TRACE(std::string(poker ? "mini poker" : "mini three cards") + " tab " + std::to_string(tab));
      UIPopup* p = poker ? static_cast<UIPopup*>(openPopup<PopupLichSuMiniPoker>(tab))
                         : static_cast<UIPopup*>(openPopup<PopupLichSuMiniThreeCards>(tab));
      BINLookUpGameHistoryResponse page;
      page.set_responsecode(true);
      // Exactly the page size of 20, with ids counting up from the newest row.
      for (int i = 0; i < 20; ++i) {
        *page.add_histories() = row({std::to_string(i), "1,2,3,4,5", "1000", "10", "true", "0"});
      }
      deliverHistory(page);
      engine::extension::TableView* table = nullptr;
      // Keeps the first table met in the walk and ignores later ones.
      harness::Harness::walk(p, [&](engine::Node* n) {
        if (!table) table = dynamic_cast<engine::extension::TableView*>(n);
      });
      ASSERT_NE(table, nullptr);
      ASSERT_EQ(table->numberOfCells(), 20);
      // The smallest vertical offset is the one that shows the start of a list taller than its
      // view.
      EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y) << "the top of the list";
      EXPECT_NE(table->cellAtIndex(0), nullptr) << "the newest row in view";
      p->removeFromParent();
      replies::book::reset();
    }
  }
}

TEST_F(CardHistoryTest, JackpotAmountsAndTopPlayers) {
  for (const bool poker : {true, false}) {
    UIPopup* p = poker ? static_cast<UIPopup*>(openPopup<PopupLichSuMiniPoker>(2))
                         : static_cast<UIPopup*>(openPopup<PopupLichSuMiniThreeCards>(2));
    // Both popups and both jackpot tabs share these base types, so one body checks the two games.
    auto* list = dynamic_cast<CardJackpotTab*>(dynamic_cast<CardHistoryPopup*>(p)->getTabNode(2));
    ASSERT_NE(list, nullptr);
    BINLookUpGameHistoryResponse r;
    r.set_responsecode(true);
    *r.add_histories() = row({"Nguyễn Văn Thành Công", "1500000", "Zup", "0"});
    deliverHistory(r);
    ASSERT_EQ(list->rows.size(), 1u);
    const auto texts = list->loadDataRowContentTableView(list->rows[0]);
    EXPECT_EQ(texts[0], Common::getDisplayNameSubText("Nguyễn Văn Thành Công"));
    EXPECT_EQ(texts[1], "1.500.000") << "grouped in both games, as every other amount";
    // The time column is milliseconds since the epoch, so "0" reads as its first minute.
    EXPECT_EQ(texts[2], "00:00 01/01/1970");
    // The games take the time heading from different text keys.
    EXPECT_EQ(list->loadTitleNamesTableView()[2],
              harness::gameText(poker ? "TXT_TIME" : "LS_DOITHUONG_TXT_TIME"));
    p->removeFromParent();
    replies::book::reset();
  }
  auto* p = openPopup<PopupLichSuMiniThreeCards>(1);
  auto* top = dynamic_cast<NodeTopUserMiniThreeCards*>(p->getTabNode(1));
  ASSERT_NE(top, nullptr);
  BINLookUpGameHistoryResponse r;
  r.set_responsecode(true);
  *r.add_histories() = row({"Chi", "K Q J", "2147483648", "5000000000", "true", "0"});
  deliverHistory(r);
  ASSERT_EQ(top->rows.size(), 1u);
  // Shown order differs from column order: time moves from last to first and the cards go to the
  // end. The stake, 2147483648, is one above the signed 32-bit maximum.
  EXPECT_EQ(top->loadDataRowContentTableView(top->rows[0]),
            (std::vector<std::string>{"00:00 01/01/1970", "Chi", "2.147.483.648", "5.000.000.000", "K Q J"}));
  harness::expectButtonsReachable(p);
}

// The top players' cards read as cards, by each game's own numbering (the
// three-card frames trade the third and fourth suits), not as raw ids.
TEST(CardHistoryPictures, TopPlayersCardsReadAsCards) {
  // Ids run in fours, one rank each, from the 2 in mini poker and from the ace in three cards.
  // Mini poker's 24 is (24 - 1) / 4 = 5 ranks above the 2, remainder 3: the 7 of the fourth suit,
  // ♥. Text that is no card id stays as it is, as with "K Q J" and 60, and an empty piece between
  // commas is dropped.
  const struct {
    const char* ids;
    bool poker;
    const char* shown;
  } cases[] = {
      {"49,50,3,24,37", true, "A♠ A♣ 2♦ 7♥ J♠"},
      {"1,14,5,22,40", true, "2♠ 5♣ 3♠ 7♣ J♥"},
      {"1,10,17", false, "A♠ 3♣ 5♠"},
      {"3,4,52", false, "A♥ A♦ K♦"},
      {"K Q J", false, "K Q J"},
      {"60,,7", true, "60 3♦"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cards::cardsText(c.ids, c.poker ? &cards::miniPokerPictureNumber : &cards::miniThreeCardsPictureNumber),
              c.shown)
        << c.ids;
  }
}

}  // namespace
}  // namespace cardtest
