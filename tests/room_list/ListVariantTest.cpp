// The room list's parts that no screen reaches yet (the list variant, swipe
// paging, reload, the mail badge after reading, the reset-table reply) and
// a seating reply for a zone without a table scene.
#include "PasswordPopup.h"
#include "RoomListFixture.h"
#include "administrator.pb.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Touch.h"
#include "enter_room.pb.h"
#include "harness/WidgetHarness.h"
#include "user_status.pb.h"

namespace roomtest {
namespace {

// Adds a bubble node that the test owns, so that tests can follow which parent holds it, and short
// helpers for feeding room lists in and reading toasts and filter requests back.
class ListVariantTest : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    bubble = engine::Node::create();
    // The fixture's own reference keeps the bubble alive while it moves between parents or has
    // none, so the tests can compare its address and parent at any point.
    bubble->retain();
    // Offers the bubble to the room list, which takes it as a child when it opens; the seating
    // tests start from that.
    roomListHooks().bubble = [this] { return bubble; };
  }
  void TearDown() override {
    // The bubble may have ended under the list or under a table scene. It leaves that parent
    // first, then the fixture drops its reference, and only then does the base tear down the rest.
    if (bubble->getParent()) bubble->removeFromParentAndCleanup(false);
    bubble->release();
    RoomListTest::TearDown();
  }
  // Feeds the list a successful filter reply through the same queue its polling reads, so it takes
  // effect only while the list still polls.
  void showRooms(const std::vector<BINRoomPlay>& rooms) {
    BINFilterRoomResponse r;
    r.set_responsecode(true);
    for (const BINRoomPlay& room : rooms) *r.add_roomplays() = room;
    deliver(1006, r);
  }
  bool toastShows(const std::string& text) const {
    // Looks in the layer now on screen rather than in the list, and gives false when there is no
    // layer.
    return mainLayer() && harness::showsText(mainLayer()->getChildByTag(BaseScene::kToastTag), text);
  }
  const BINFilterRoomRequest* lastFilter() const {
    const auto filters = senders.of<BINFilterRoomRequest>(1006);
    // Null when no filter request has been recorded. Callers first make sure that one was sent.
    return filters.empty() ? nullptr : filters.back();
  }
  engine::Node* bubble = nullptr;
};

// The picture a sprite shows.
std::string pictureOf(engine::Node* node) {
  // The cast turns both a null node and a node that is no sprite into null, so either gives an
  // empty string and a find() on the result fails the check instead of crashing. The texture's
  // path wins over the sprite's name when it has one.
  auto* sprite = dynamic_cast<engine::Sprite*>(node);
  if (!sprite) return std::string();
  if (sprite->getTexture() && !sprite->getTexture()->getPath().empty()) return sprite->getTexture()->getPath();
  return sprite->getName();
}

// A successful seating in room 2 with owner 9. The zone is the part that decides which table scene
// factory is looked up.
BINEnterRoomResponse seating(int zone) {
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_zoneid(zone);
  *r.mutable_roomplay() = room(2, 1, 4);
  r.set_owneruserid(9);
  return r;
}

// A zone without a table scene, or whose scene cannot be made, leaves the
// room list as it was: polling, its notice and its bubble in place.
TEST_F(ListVariantTest, SeatingInAZoneWithoutASceneKeepsTheRoomListWorking) {
  const struct {
    const char* name;
    bool registered;
  } cases[] = {{"NotRegistered", false}, {"FactoryFails", true}};
  for (const auto& c : cases) {
    // Drops factories left by the previous row, so that the first row really runs with none for
    // zone 5.
    resetAppRegistry();
    int calls = 0;
    if (c.registered) {
      // Counts its calls and makes nothing. The count tells a factory that was tried and failed
      // from one that was never asked, since the list must look the same after both.
      appRegistry().tableScenes[5] = [&calls](const TableSceneArgs&) -> engine::Scene* {
        ++calls;
        return nullptr;
      };
    }
    ASSERT_TRUE(openRoomList(5)) << c.name;
    // The starting point has to hold first, or the later check that the bubble is still in the
    // list would prove nothing.
    ASSERT_EQ(bubble->getParent(), list) << c.name;
    deliver(1008, seating(5));
    EXPECT_EQ(calls, c.registered ? 1 : 0) << c.name;
    EXPECT_EQ(h.mainLayer(), list) << c.name;
    EXPECT_TRUE(toastShows("MSG_COMING")) << c.name;
    EXPECT_EQ(bubble->getParent(), list) << c.name;
    EXPECT_FALSE(list->isOwner()) << c.name;
    // Still polling: the next filter reply fills the grid.
    showRooms({room(1, 0, 4), room(2, 4, 4)});
    EXPECT_EQ(list->getRooms().size(), 2u) << c.name;
    EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 0u) << c.name;
  }
}

TEST_F(ListVariantTest, MadeTableTakesTheBubbleAndStopsThePolls) {
  // Stays null unless the factory runs, so the comparison after the seating also proves that it
  // was called.
  engine::Node* bubbleInTable = nullptr;
  appRegistry().tableScenes[5] = [this, &bubbleInTable](const TableSceneArgs&) {
    engine::Scene* table = engine::Scene::create();
    // The table hosts the bubble itself; it must be free by now.
    EXPECT_EQ(bubble->getParent(), nullptr);
    table->addChild(bubble);
    bubbleInTable = bubble;
    return table;
  };
  ASSERT_TRUE(openRoomList(5));
  // Changing to the table may free the list. The extra reference keeps the pointer valid for the
  // parent check below.
  list->retain();
  deliver(1008, seating(5));
  EXPECT_EQ(bubbleInTable, bubble);
  EXPECT_NE(bubble->getParent(), list);
  // Queued without being handled, then given three frames. If the old list still polled, it would
  // take this reply; one event left over shows that it stopped.
  queue(1006, BINFilterRoomResponse());
  h.frames(3);
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u) << "the room list polls no more";
  // Nobody will take the leftover reply, so it is removed here rather than left in the shared
  // queue.
  NetworkManager::getInstance()->listEvent.clear();
  list->release();
}

TEST_F(ListVariantTest, ListRowsShowEachTable) {
  // The row height comes from this picture, which is why the cell size below is expected to be 80
  // high.
  harness::registerPictureSize("sprite_cell_content_table.txt", 1000, 80);
  ASSERT_TRUE(openRoomList(5));
  // Locked, with four of four seats taken, and the only row with a bet other than 1000.
  BINRoomPlay locked = room(0, 4, 4, 250000);
  locked.set_passwordrequired(true);
  BINRoomPlay gold = room(8, 1, 4, 1000);
  gold.set_viproom(false);
  // Two players and no capacity. Comparing players with seats alone would call this table full,
  // yet the row must show a free slot.
  BINRoomPlay noSeats = room(3, 2, 0, 1000);
  showRooms({locked, gold, noSeats});

  // The list serves as the view's data source, and its callbacks are then called directly, without
  // scrolling or layout.
  engine::extension::TableView* table = engine::extension::TableView::create(list, engine::Size(1000, 400));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(list->numberOfCellsInTableView(table), 3);
  const engine::Size cell = list->cellSizeForTable(table);
  EXPECT_FLOAT_EQ(cell.width, 0.9f * engine::Director::getInstance()->getVisibleSize().width);
  EXPECT_FLOAT_EQ(cell.height, 80.f);

  const struct {
    const char* name;
    const char* number;
    bool lock;
    const char* currency;
    const char* status;
    const char* players;
  } rows[] = {{"LockedFullCash", "1", true, "sprite_zup_mini.txt", "CELL_STATUS_PLAYING", "4/4"},
              {"GoldWithSeats", "9", false, "sprite_xu_mini.txt", "CELL_STATUS_MIS_SLOT", "1/4"},
              {"NoCapacity", "4", false, "sprite_zup_mini.txt", "CELL_STATUS_MIS_SLOT", "2/0"}};
  for (int i = 0; i < 3; ++i) {
    engine::extension::TableViewCell* made = list->tableCellAtIndex(table, i);
    ASSERT_NE(made, nullptr);
    auto* item = dynamic_cast<ItemCell*>(made->getChildByTag(SceneTable::kCellItemTag));
    ASSERT_NE(item, nullptr) << rows[i].name;
    EXPECT_EQ(item->getNumberLabel()->getString(), rows[i].number) << rows[i].name;
    EXPECT_EQ(item->getLock() != nullptr, rows[i].lock) << rows[i].name;
    EXPECT_NE(pictureOf(item->getCurrencyIcon()).find(rows[i].currency), std::string::npos) << rows[i].name;
    EXPECT_EQ(item->getStatusLabel()->getString(), rows[i].status) << rows[i].name;
    EXPECT_EQ(item->getPlayersLabel()->getString(), rows[i].players) << rows[i].name;
    EXPECT_EQ(item->getBetLabel()->getString(), Common::convertIntToMoneyView100k(i == 0 ? 250000 : 1000));
  }
}

TEST_F(ListVariantTest, TouchedRowEntersOrAsksForThePassword) {
  ASSERT_TRUE(openRoomList(5));
  // Rows 0 and 1 hold rooms 2 and 4, so a request that carried the row number instead of the room
  // index would be noticed.
  BINRoomPlay locked = room(4, 1, 4);
  locked.set_passwordrequired(true);
  showRooms({room(2, 1, 4), locked});
  engine::extension::TableView* table = engine::extension::TableView::create(list, engine::Size(1000, 400));
  engine::extension::TableViewCell* open = list->tableCellAtIndex(table, 0);
  // The touch callback is called by hand, so the test gives the cell its row number itself.
  open->setIdx(0);
  list->tableCellTouched(table, open);
  EXPECT_EQ(list->getSelectedRoom().roomindex(), 2);
  const auto enters = senders.of<BINEnterRoomRequest>(1008);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0]->roomindex(), 2);
  EXPECT_EQ(enters[0]->password(), "");

  engine::extension::TableViewCell* withLock = list->tableCellAtIndex(table, 1);
  withLock->setIdx(1);
  list->tableCellTouched(table, withLock);
  EXPECT_EQ(list->getSelectedRoom().roomindex(), 4);
  // Still the one request from the open table. Touching the locked row selects its room and opens
  // the password popup, but sends nothing yet.
  EXPECT_EQ(senders.count(1008), 1) << "a locked table waits for its password";
  auto* popup = dynamic_cast<PasswordPopup*>(list->getChildByTag(SceneTable::kPasswordPopupTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), 53);

  // Highlighting swaps the row's picture and back.
  auto* background = withLock->getChildByTag(SceneTable::kCellBackgroundTag);
  ASSERT_NE(background, nullptr);
  list->tableCellHighlight(table, withLock);
  EXPECT_NE(pictureOf(background).find("sprite_cell_content_table_selected.txt"), std::string::npos)
      << pictureOf(background);
  list->tableCellUnhighlight(table, withLock);
  EXPECT_NE(pictureOf(background).find("sprite_cell_content_table.txt"), std::string::npos) << pictureOf(background);
}

TEST_F(ListVariantTest, HorizontalSwipeTurnsThePage) {
  ASSERT_TRUE(openRoomList(5));
  // Picks room group 3 before any swipe, so the checks below also show that turning a page keeps
  // the tab's group.
  list->pressTab(SceneTable::kTabVipTag);
  const float w = engine::Director::getInstance()->getVisibleSize().width;
  // Drives the list's touch handlers directly with one begin, move and end. The end lies 10 higher
  // than the start, so a swipe need not be exactly level.
  auto swipe = [&](float dx) {
    engine::Touch touch;
    touch.startAt(0, engine::Vec2(w / 2, 300));
    list->onTouchBegan(&touch, nullptr);
    touch.setTouchInfo(0, engine::Vec2(w / 2 + dx, 310));
    list->onTouchMoved(&touch, nullptr);
    list->onTouchEnded(&touch, nullptr);
  };
  const struct {
    const char* name;
    // The rows share one list and run in order: the page goes from 0 to 1 to 2 and back to 1 and
    // 0. A drag of 5% of the width is too short and one of 7% is enough. Dragging left goes
    // forward, and dragging right on page 0 sends nothing.
    float dx;
    int page;  // -1: nothing sent
  } steps[] = {{"ShortDrag", -0.05f * w, -1}, {"LeftPastTheShare", -0.07f * w, 1}, {"LeftAgain", -0.2f * w, 2},
               {"Right", 0.1f * w, 1}, {"RightToFirst", 0.1f * w, 0}, {"RightAtFirst", 0.1f * w, -1}};
  for (const auto& s : steps) {
    // Taken anew for each swipe, since opening the list and earlier swipes may have sent filter
    // requests too.
    const int before = senders.count(1006);
    swipe(s.dx);
    if (s.page < 0) {
      EXPECT_EQ(senders.count(1006), before) << s.name;
      continue;
    }
    ASSERT_EQ(senders.count(1006), before + 1) << s.name;
    EXPECT_EQ(lastFilter()->firstresult(), s.page) << s.name;
    EXPECT_EQ(lastFilter()->roomgroup(), 3) << s.name;
    EXPECT_EQ(list->getPage(), s.page) << s.name;
  }
}

TEST_F(ListVariantTest, ReloadKeepsTheScrolledPlaceOfTheShownTab) {
  ASSERT_TRUE(openRoomList(5));
  std::vector<BINRoomPlay> many;
  // Enough rooms to make the grid's content taller than its view. Without that there would be no
  // scrolled place to keep.
  for (int i = 0; i < 20; ++i) many.push_back(room(i, 0, 4));
  showRooms(many);
  engine::ui::ScrollView* grid = list->getRoomGrid();
  // At the top of the list the inner container sits at a negative y and it rises towards 0 when
  // scrolled down, so half of this value is a place midway.
  const float top = grid->getInnerContainerPosition().y;
  ASSERT_LT(top, 0.f);
  // The tab is changed before scrolling, so the reload has to ask for group 2, the tab shown, and
  // not for the one the list opened with.
  list->pressTab(SceneTable::kTabRichTag);
  grid->setInnerContainerPosition(engine::Vec2(0, top / 2));

  EXPECT_FALSE(list->isRefreshRoom());
  // Marks the next rebuild as a refresh and asks for the rooms again. The reply restores the
  // scrolled place and clears the mark, so it holds for one rebuild only.
  list->reloadRoom();
  EXPECT_TRUE(list->isRefreshRoom());
  EXPECT_EQ(lastFilter()->roomgroup(), 2);
  showRooms(many);
  EXPECT_FLOAT_EQ(grid->getInnerContainerPosition().y, top / 2);
  EXPECT_FALSE(list->isRefreshRoom());
  // An ordinary rebuild starts at the top again.
  showRooms(many);
  EXPECT_FLOAT_EQ(grid->getInnerContainerPosition().y, top);
}

TEST_F(ListVariantTest, ReadingAMailInTheProfileLowersTheBadge) {
  ASSERT_TRUE(openRoomList(5));
  BINUserStatusResponse status;
  status.set_responsecode(true);
  status.set_unreadmailcount(2);
  deliver(1245, status);
  ASSERT_TRUE(list->getMailBadge()->isVisible());
  // Without a profile popup the call must leave the count at 2.
  list->showNumberNewMail();
  EXPECT_EQ(list->getMailBadgeLabel()->getString(), "2") << "no profile open";
  // An empty node with the profile popup's tag is enough for the list to count a mail as read.
  list->addChild(engine::Node::create(), 53, BaseScene::kUserInfoPopupTag);
  list->showNumberNewMail();
  EXPECT_EQ(list->getMailBadgeLabel()->getString(), "1");
  // The count goes from 1 to 0 here, and at 0 the badge is hidden rather than showing a zero.
  list->showNumberNewMail();
  EXPECT_FALSE(list->getMailBadge()->isVisible());
}

TEST_F(ListVariantTest, ResetTableReplyIsToasted) {
  ASSERT_TRUE(openRoomList(5));
  BINKillRoomResponse done;
  done.set_responsecode(true);
  // Only queued, because the handler called on the next line takes the reply off the queue itself.
  queue(1300, done);
  list->resetTableResponse();
  EXPECT_TRUE(toastShows(SceneTable::kResetTableText));
  BINKillRoomResponse refused;
  refused.set_responsecode(false);
  refused.set_message("no");
  queue(1300, refused);
  // A refusal shows the server's own message, while success shows the fixed text.
  list->resetTableResponse();
  EXPECT_TRUE(toastShows("no"));
}

}  // namespace
}  // namespace roomtest
