// The top users popup and the zone streak panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MButton.h"
#include "TextFormat.h"
#include "PopupMessageBox.h"
#include "ScreenFixture.h"
#include "filter_top_user.pb.h"
#include "ranking/PopupTopInZone.h"
#include "ranking/PopupTopUser.h"
#include "zone_status.pb.h"

namespace accounttest {
namespace {

const std::string kMedal = "35cb570bd7672694df3aa9843db7f1fd/top";
const std::string kAvatar = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/avatar";

// Opens the popup from the lobby's button and builds ranked answers for it. The tests read the
// popup's rows and table directly.
class TopUserTest : public ScreenTest {
 protected:
  PopupTopUser* open() {
    PopupTopUser* popup = openFromLobby<PopupTopUser>(ShowGame::kTopUserTag);
    h.advance(200);
    return popup;
  }
  // Every value falls with the index, so each row can be recognised: index 1 has cash 999 and 49
  // wins. With 0 players the answer is still a success, just with an empty list.
  static BINFilterTopUserResponse* board(int players) {
    auto* r = new BINFilterTopUserResponse();
    r->set_responsecode(true);
    for (int i = 0; i < players; ++i) {
      BINUserInfo* u = r->add_topusers();
      u->set_userid(5000000100LL + i);
      u->set_displayname("Người " + std::to_string(i + 1));
      u->set_avatarid(100000 + i);
      u->set_cash(1000 - i);
      u->set_totalwin(50 - i);
    }
    return r;
  }
  // Null when there is no table yet, so callers check the cell before they read it.
  engine::Node* cell(PopupTopUser* p, int i) { return p->tableView ? p->tableView->cellAtIndex(i) : nullptr; }
  // Returns the order field of every list request sent so far, oldest first. It also checks that
  // each one asks for 20 entries from the start.
  std::vector<int> orderBys() {
    std::vector<int> out;
    for (const auto* r : senders.all<BINFilterTopUserRequest>(1201)) {
      EXPECT_EQ(r->firstresult(), 0);
      EXPECT_EQ(r->maxresult(), 20);
      out.push_back(r->orderbyfield());
    }
    return out;
  }
};

TEST_F(TopUserTest, TheRichestFirst) {
  PopupTopUser* popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(orderBys(), (std::vector<int>{1}));
  BINFilterTopUserResponse* r = board(5);
  // Three entries are changed to bring out the formatting: cash with dots between thousands, an
  // 11-letter name cut to 10 letters and three dots, and an avatar id below 100000 that shows
  // picture 0.
  r->mutable_topusers(0)->set_cash(1234567);
  r->mutable_topusers(1)->set_displayname("Abcdefghijk");
  r->mutable_topusers(3)->set_avatarid(99999);
  reply(r, 1201);
  ASSERT_EQ(popup->rows.size(), 5u);
  const struct {
    int row;
    std::string rank, avatar, name, value;
  } rows[] = {
      {0, kMedal + "1.txt", kAvatar + "100000.txt", "Người 1", "1.234.567 Zup"},
      {1, kMedal + "2.txt", kAvatar + "100001.txt", "Abcdefghij...", "999 Zup"},
      {2, kMedal + "3.txt", kAvatar + "100002.txt", "Người 3", "998 Zup"},
      {3, "4", kAvatar + "0.txt", "Người 4", "997 Zup"},
  };
  // Reads the cells by the names of their parts. The first three ranks are medal pictures, while
  // the fourth is the plain text 4.
  for (const auto& row : rows) {
    engine::Node* c = cell(popup, row.row);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(textOf(c, "rank"), row.rank) << row.row;
    EXPECT_EQ(textOf(c, "avatar"), row.avatar) << row.row;
    EXPECT_EQ(textOf(c, "name"), row.name) << row.row;
    EXPECT_EQ(textOf(c, "value"), row.value) << row.row;
  }
  EXPECT_FALSE(popup->emptyLabel->isVisible());
  const std::string dir = RANKING_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/top_users.png"));
  harness::expectButtonsReachable(popup);
}

TEST_F(TopUserTest, EverySelectionAsksAgain) {
  PopupTopUser* popup = open();
  ASSERT_NE(popup, nullptr);
  reply(board(3), 1201);
  h.tap(popup->getTabIndex(1));
  h.advance(200);
  EXPECT_EQ(popup->getListType(), 4);
  reply(board(2), 1201);
  // The expected text is built from the game's own wording with 50, the first player's wins. If
  // that wording had no %d, the question mark would stand as the expected text.
  EXPECT_EQ(textOf(cell(popup, 0), "value"), harness::gameText("NUMBER_WIN").find("%d") != std::string::npos
                                                 ? formatText(harness::gameText("NUMBER_WIN"), 50)
                                                 : "?");
  h.tap(popup->getTabIndex(1));
  h.advance(200);
  h.tap(popup->getTabIndex(0));
  h.advance(200);
  EXPECT_EQ(orderBys(), (std::vector<int>{1, 4, 4, 1})) << "the shown tab too";
  // The dead tab-list mapping.
  popup->onTabClick(1);
  // Calling onTabClick(1) asks with 8, while a tap on the tab with the same index asks with 4, so
  // the two must not be taken for one another.
  EXPECT_EQ(orderBys().back(), 8);
}

// A quick switch to the wins tab: the richest list that comes first is not
// shown under the wins column.
TEST_F(TopUserTest, AQuickTabSwitchShowsOnlyTheNewTabsList) {
  PopupTopUser* popup = open();
  ASSERT_NE(popup, nullptr);
  h.tap(popup->getTabIndex(1));
  h.advance(200);
  // Both requests are out and unanswered at this point, which is the state the test needs.
  ASSERT_EQ(orderBys(), (std::vector<int>{1, 4}));
  // The first answer belongs to the first request and is dropped. The lists have 3 and 5 players,
  // so the number of rows tells which one was taken.
  reply(board(3), 1201);
  EXPECT_TRUE(popup->rows.empty()) << "the richest list under the wins column";
  reply(board(5), 1201);
  ASSERT_EQ(popup->rows.size(), 5u);
  engine::Node* value = h.findByName(cell(popup, 0), "value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(harness::Harness::text(value), PopupTopUser::valueText(popup->rows[0], PopupTopUser::kMostWins));
}

TEST_F(TopUserTest, ARefusalKeepsTheRowsAndShowsItsMessage) {
  PopupTopUser* popup = open();
  ASSERT_NE(popup, nullptr);
  reply(board(3), 1201);
  // The same tab again asks again; its refusal keeps the list.
  h.tap(popup->getTabIndex(0));
  h.advance(200);
  // A refusal with a message opens a box and leaves the 3 rows alone, so the player still sees the
  // last good list.
  auto* no = new BINFilterTopUserResponse();
  no->set_responsecode(false);
  no->set_message("Thử lại sau");
  reply(no, 1201);
  h.advance(300);
  EXPECT_EQ(popup->rows.size(), 3u);
  EXPECT_TRUE(shows(h.scene(), "Thử lại sau"));
  // An empty list shows the empty label; an empty message no box.
  const auto boxes = h.findAll<PopupMessageBox>().size();
  popup->onTabSelected(0);  // the message box covers the tabs
  reply(board(0), 1201);
  EXPECT_TRUE(popup->emptyLabel->isVisible());
  // Compared with the count taken before, since the box of the refusal is still open and a plain
  // zero would not hold.
  EXPECT_EQ(h.findAll<PopupMessageBox>().size(), boxes);
}

class TopInZoneTest : public ScreenTest {
 protected:
  // Ranks start at 1 and the wins drop by one per entry. The first entry has avatar id 5, below
  // 100000, so its cell must show picture 0.
  static std::vector<BINUserRankInfo> list(int n, int firstWins) {
    std::vector<BINUserRankInfo> out;
    for (int i = 0; i < n; ++i) {
      BINUserRankInfo e;
      e.set_rank(i + 1);
      e.set_userid(6000000000LL + i);
      e.set_avatarid(i == 0 ? 5 : 100002);
      e.set_displayname("Tay " + std::to_string(i + 1));
      e.set_winmatch(firstWins - i);
      out.push_back(e);
    }
    return out;
  }
};

TEST_F(TopInZoneTest, TheButtonsSwitchListsAndTheScrollCanStay) {
  openLobby();
  auto* panel = new PopupTopInZone(true);
  // Hands the first reference to the autorelease pool; the layer that receives the panel next
  // keeps it alive.
  panel->autorelease();
  h.mainLayer()->addChild(panel, 60);
  // The two lists differ in length, 12 and 3, so the number of cells alone shows which one is on
  // display.
  panel->setListData(list(12, 20), list(3, 9));
  panel->refreshTableView(true);
  ASSERT_NE(panel->getTableView(), nullptr);
  EXPECT_EQ(panel->numberOfCellsInTableView(panel->getTableView()), 12);
  engine::Node* first = panel->getTableView()->cellAtIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(textOf(first, "rank"), "9f26dfc48cab9e3455d63c12b7a089be/1.txt");
  EXPECT_EQ(textOf(first, "avatar"), kAvatar + "0.txt");
  EXPECT_EQ(textOf(first, "count"), "20 Trận");
  EXPECT_EQ(textOf(panel->getTableView()->cellAtIndex(3), "rank"), "4");
  EXPECT_EQ(panel->getStreakLabel()->getString(), "Số ván thắng liên tiếp");
  EXPECT_EQ(panel->getWinsButton()->describeImage(), "bc433c427fd79602a63b05e5d55c79d5/topthang_clicked.txt");

  // Placed 40 away from the minimum offset, so that a refresh which went back to that end would be
  // noticed.
  const engine::Vec2 scrolled(0, panel->getTableView()->minContainerOffset().y + 40);
  panel->getTableView()->setContentOffset(scrolled);
  panel->refreshTableView(false);
  EXPECT_FLOAT_EQ(panel->getTableView()->getContentOffset().y, scrolled.y) << "kept";

  // The tap has to reload the table by itself, as the test calls no refresh after it. The label
  // and both button pictures change along with the list.
  h.tap(panel->getLossesButton());
  EXPECT_FALSE(panel->isShowingWins());
  EXPECT_EQ(panel->numberOfCellsInTableView(panel->getTableView()), 3);
  EXPECT_EQ(panel->getStreakLabel()->getString(), "Số ván thua liên tiếp");
  EXPECT_EQ(panel->getLossesButton()->describeImage(), "bc433c427fd79602a63b05e5d55c79d5/topthua_clicked.txt");
  EXPECT_EQ(panel->getWinsButton()->describeImage(), "bc433c427fd79602a63b05e5d55c79d5/topthang_click.txt");
  // Switching back must bring all 12 entries again, so both lists have to be kept while one of
  // them is hidden.
  h.tap(panel->getWinsButton());
  EXPECT_TRUE(panel->isShowingWins());
  EXPECT_EQ(panel->numberOfCellsInTableView(panel->getTableView()), 12);
}

}  // namespace
}  // namespace accounttest
