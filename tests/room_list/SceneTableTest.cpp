// The grid of tables, the pictures by occupancy, the filter tabs and the
// filter replies.
#include <cmath>

#include "MButton.h"
#include "RoomListFixture.h"
#include "engine/Director.h"
#include "harness/Layout.h"
#include "enter_zone.pb.h"
#include "filter_room.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

namespace roomtest {
namespace {

TEST(GridPages, HalfAndWholePagesByTableCount) {
  struct Case {
    int tables;
    float pages;
  };
  // With four tables a row and two rows a page, 9 tables need three rows, which is 1.5 pages, and
  // no tables still take one page. 16 tables fill four rows yet get 2.5 pages, so rounding the
  // rows up is not enough to reproduce this table.
  const Case cases[] = {{0, 1.f},  {1, 1.f},   {8, 1.f},   {9, 1.5f},  {12, 1.5f},
                        {13, 2.f}, {16, 2.5f}, {20, 2.5f}, {21, 3.f},  {100, 12.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(roomlist::gridPages(c.tables), c.pages) << c.tables;
}

TEST(GridLayout, FourButtonsARowWithFiveEqualGaps) {
  // w 100, h 50 in a view 600 wide: gap (600 - 400) / 5 = 40; rows 1.56 h apart.
  struct Case {
    int index;
    float x, y;
  };
  const float I = 1000;
  // A column is 100 + 40 = 140 wide and a row 1.56 * 50 = 78 high, with the first row 65 below the
  // top. Index 5 is row 1, column 1: x = 40 + 140 = 180 and y = 1000 - 65 - 78 = 857.
  const Case cases[] = {{0, 40, I - 65},  {1, 180, I - 65},  {2, 320, I - 65},
                        {3, 460, I - 65}, {4, 40, I - 143},  {5, 180, I - 143}};
  for (const Case& c : cases) {
    const engine::Vec2 p = roomlist::tableButtonPosition(c.index, 100, 50, 600, I);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.index;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.index;
  }
}

TEST(GridPictures, ChosenByOccupancyWithEmptyFirst) {
  struct Case {
    int entering, size;
    const char* table;
    const char* icon;
  };
  // The order of the tests inside occupancyOf shows in two rows. 0 of 0 is empty although the two
  // numbers are equal, so empty must be decided before full. 5 of 4 counts as not full, so full
  // means exactly equal and not "at least".
  const Case cases[] = {
      {0, 4, "bg_table.txt", "player_table.txt"},
      {0, 0, "bg_table.txt", "player_table.txt"},
      {4, 4, "bg_table_full.txt", "player_table_full.txt"},
      {2, 4, "bg_table_not_full.txt", "player_table_not_full.txt"},
      {5, 4, "bg_table_not_full.txt", "player_table_not_full.txt"},
  };
  for (const Case& c : cases) {
    const auto o = roomlist::occupancyOf(room(0, c.entering, c.size));
    EXPECT_EQ(roomlist::tablePicture(o), std::string(roomlist::kTableFolder) + c.table) << c.entering << "/" << c.size;
    EXPECT_EQ(roomlist::playerIconPicture(o), std::string(roomlist::kTableFolder) + c.icon);
  }
}

TEST(HelpTab, FirstRulesTabByZone) {
  // Pairs of zone and expected tab; zones 3, 4 and 21 share tab 0.
  const std::pair<int, int> cases[] = {{1, 2}, {2, 9}, {5, 1}, {6, 1}, {11, 8},
                                       {12, 3}, {15, 4}, {3, 0}, {4, 0}, {21, 0}};
  for (const auto& c : cases) EXPECT_EQ(roomlist::helpZoneTab(c.first), c.second) << c.first;
}

// An accepted reply whose tables hold 0, 1 and 2 of 2 players in turn, which covers empty,
// part-filled and full. Room indexes start at 10, so a tag taken from the position in the list
// would not match.
BINFilterRoomResponse filterReply(int tables) {
  BINFilterRoomResponse r;
  r.set_responsecode(true);
  for (int i = 0; i < tables; ++i) *r.add_roomplays() = room(10 + i, i % 3, 2);
  return r;
}

TEST_F(RoomListTest, CreationAsksForGroupOneSortedByFieldTwoAndTheUserStatus) {
  ASSERT_TRUE(openRoomList(5));
  const auto filters = senders.of<BINFilterRoomRequest>(1006);
  // Opening the list is enough to send the query, and exactly once; the test presses nothing.
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0]->zoneid(), 5);
  EXPECT_EQ(filters[0]->firstresult(), 0);
  EXPECT_EQ(filters[0]->maxresult(), -1);
  EXPECT_EQ(filters[0]->orderbyfield(), 2);
  EXPECT_FALSE(filters[0]->asc());
  EXPECT_EQ(filters[0]->roomgroup(), 1);
  // 1245 is the type whose reply carries the unread mail count, used by the mail badge test below.
  EXPECT_EQ(senders.count(1245), 1);
  EXPECT_EQ(Common::getInstance()->getGameState(), SCENE_TABLE);
}

TEST_F(RoomListTest, FilterReplyBuildsOneButtonPerTableTaggedByRoomIndex) {
  ASSERT_TRUE(openRoomList(5));
  struct Case {
    int tables;
    float pages;
  };
  // The same list takes the three replies one after another, so the counts also prove that old
  // buttons go: after 3 and then 9 tables the grid must hold 9, not 12.
  for (const Case c : {Case{3, 1.f}, Case{9, 1.5f}, Case{13, 2.f}}) {
    deliver(1006, filterReply(c.tables));
    ASSERT_EQ(list->getRooms().size(), static_cast<std::size_t>(c.tables));
    const auto buttons = h.findAll<MButton>(list->getRoomGrid());
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.tables));
    // The buttons must also stand in the order of the reply, since the tag is compared position by
    // position.
    for (int i = 0; i < c.tables; ++i) EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getTag(), 10 + i);
    // The scrolled area grows with the pages: 9 tables make it 1.5 times as high as the visible
    // part.
    EXPECT_FLOAT_EQ(list->getGridInnerSize().height, c.pages * list->getGridViewSize().height);
  }
}

TEST_F(RoomListTest, EmptyFilterReplyClearsTheGridAndRefusalKeepsIt) {
  ASSERT_TRUE(openRoomList(5));
  deliver(1006, filterReply(5));
  // The refused reply carries two tables of its own, so a list that overlooked the response code
  // would show 2 instead of the 5 it had.
  BINFilterRoomResponse refused = filterReply(2);
  refused.set_responsecode(false);
  deliver(1006, refused);
  EXPECT_EQ(list->getRooms().size(), 5u);
  deliver(1006, filterReply(0));
  EXPECT_TRUE(list->getRooms().empty());
  EXPECT_TRUE(h.findAll<MButton>(list->getRoomGrid()).empty());
}

TEST_F(RoomListTest, TabPressActivatesItSendsItsGroupAndLeavesTheOwnerAlone) {
  ASSERT_TRUE(openRoomList(4));
  // Set after the list has opened, so the final check sees what the tab presses alone do to it.
  Common::getInstance()->setOwnerUserId(42);
  struct Case {
    int tag;
    int group;
  };
  // The presses go down through the tabs and then back to 50, so a tab that was active before and
  // lost it must become active again.
  for (const Case c : {Case{51, 3}, Case{50, 2}, Case{49, 1}, Case{50, 2}}) {
    // Drops the query sent on opening and those of earlier rounds, so that the count of one below
    // belongs to this press.
    senders.sent.clear();
    MButton* tab = list->getTabButton(c.tag);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(h.tapBegan(tab));
    h.touchEnded(harness::Harness::worldCenter(tab));
    const auto filters = senders.of<BINFilterRoomRequest>(1006);
    ASSERT_EQ(filters.size(), 1u) << c.tag;
    EXPECT_EQ(filters[0]->roomgroup(), c.group);
    EXPECT_EQ(list->getRoomGroup(), c.group);
    // All three tabs are looked at after each press: the one active before must have gone back to
    // the plain picture and white title.
    for (int t = 49; t <= 51; ++t) {
      MButton* b = list->getTabButton(t);
      const bool active = t == c.tag;
      EXPECT_EQ(b->getNormalImage(), std::string(roomlist::kTableFolder) +
                                         (active ? "btn_room_active.txt" : "btn_room.txt"));
      EXPECT_EQ(b->getTitleColor(), active ? engine::Color3B::BLACK : engine::Color3B::WHITE);
    }
  }
  EXPECT_EQ(Common::getInstance()->getOwnerUserId(), 42);
}

TEST_F(RoomListTest, TwoTabPressesKeepTheLastReplyOnScreen) {
  ASSERT_TRUE(openRoomList(4));
  h.tapBegan(list->getTabButton(50));
  h.tapBegan(list->getTabButton(51));
  // One query comes from opening the list and one from each of the two presses.
  EXPECT_EQ(senders.count(1006), 3);
  // The replies come in the order of the queries. The list shows the first for a moment and then
  // replaces it with the second, so 6 tables remain, neither 2 nor 8.
  deliver(1006, filterReply(2));
  deliver(1006, filterReply(6));
  EXPECT_EQ(list->getRooms().size(), 6u);
}

// The name and the id line stand right of the avatar's frame, not across
// its edge.
TEST_F(RoomListTest, TheNameStandsRightOfTheAvatarFrame) {
  Common::getInstance()->setDisplayName("Khách Demo");
  ASSERT_TRUE(openRoomList(5));
  const engine::Sprite* frame = nullptr;
  std::vector<const engine::Label*> lines;
  // A std::function rather than auto, because the lambda calls itself to walk down the whole tree.
  std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
    auto* label = dynamic_cast<engine::Label*>(n);
    // The label holds the name as getDisplayNameSubText returns it, so the search compares with
    // that form and not the raw name.
    if (label && label->getString() == Common::getDisplayNameSubText("Khách Demo")) lines.push_back(label);
    for (engine::Node* c : n->getChildren()) visit(c);
  };
  visit(list);
  ASSERT_EQ(lines.size(), 1u);
  for (engine::Node* n : lines[0]->getParent()->getChildren()) {  // the top bar: the frame, the id line
    auto* sprite = dynamic_cast<engine::Sprite*>(n);
    if (sprite && sprite->getImageName().find("under_avatar.txt") != std::string::npos) frame = sprite;
    auto* id = dynamic_cast<engine::Label*>(n);
    // The id line is recognised as another label in the same parent at exactly the same x as the
    // name. Moving just one of the two would make the count below fail.
    if (id && id != lines[0] && id->getPositionX() == lines[0]->getPositionX()) lines.push_back(id);
  }
  EXPECT_EQ(lines.size(), 2u) << "the id line under the name";
  ASSERT_NE(frame, nullptr);
  // The content size is unscaled, so the scale enters the sum. A frame at x 100 with anchor 0.5,
  // width 80 and scale 1 ends at 100 + 0.5 * 80 = 140.
  const engine::Size fs = frame->getContentSize();
  // In the bar's own space, where both stand.
  const float frameRight = frame->getPositionX() + (1 - frame->getAnchorPoint().x) * fs.width * frame->getScaleX();
  for (const engine::Label* line : lines) {
    const float left = line->getPositionX() - line->getAnchorPoint().x * line->getContentSize().width;
    EXPECT_GE(left, frameRight) << line->getString();
  }
}

// Both balances show in the top bar's boxes (the gold one stood empty)
// and move with the user's own money updates only.
TEST_F(RoomListTest, MoneyUpdatesOnlyForTheUserInBothBoxes) {
  ASSERT_TRUE(openRoomList(5));
  struct Case {
    std::int64_t userId;
    bool isCash;
    std::int64_t money;
    std::int64_t cash, gold;
    const char* cashLabel;
    const char* goldLabel;
  };
  const std::string before = list->getCashLabel()->getString();
  ASSERT_NE(list->getGoldLabel(), nullptr);
  EXPECT_EQ(list->getGoldLabel()->getString(), Common::numberFormatWithCommas(Common::getInstance()->getGold()));
  const std::string goldBefore = list->getGoldLabel()->getString();
  // The rows build on each other: the gold set by the third is still expected in the fourth. A
  // null label means the text shown on opening must still stand. The first row is for user 8,
  // while the fixture's user is 7, so nothing may move.
  const Case cases[] = {{8, true, 500, 0, 0, nullptr, nullptr},
                        {7, false, 900, 0, 900, nullptr, "900"},
                        {7, false, 2500000, 0, 2500000, nullptr, "2.500.000"},
                        {7, true, 1234567, 1234567, 2500000, "1.234.567", "2.500.000"}};
  for (const Case& c : cases) {
    BINUpdateMoneyResponse r;
    r.set_responsecode(true);
    // The update names zone 0 while the list shows zone 5; it must be applied all the same.
    r.set_zoneid(0);
    BINMoneyBox* box = r.add_moneyboxes();
    box->set_userid(c.userId);
    box->set_iscash(c.isCash);
    // The balance is taken from currentmoney and is not added up: gold goes from 900 to 2500000,
    // not to 2500900.
    box->set_changemoney(0);
    box->set_currentmoney(c.money);
    deliver(1018, r);
    EXPECT_EQ(Common::getInstance()->getCash(), c.cash);
    EXPECT_EQ(Common::getInstance()->getGold(), c.gold);
    EXPECT_EQ(list->getCashLabel()->getString(), c.cashLabel ? std::string(c.cashLabel) : before);
    EXPECT_EQ(list->getGoldLabel()->getString(), c.goldLabel ? std::string(c.goldLabel) : goldBefore);
  }
}

TEST_F(RoomListTest, MailBadgeCountsUpToNinePlus) {
  ASSERT_TRUE(openRoomList(5));
  struct Case {
    int unread;
    bool visible;
    const char* text;
  };
  // Zero comes last, after the badge has been shown, so the test sees it being hidden again. The
  // label's text is not checked then.
  for (const Case c : {Case{12, true, "9+"}, Case{3, true, "3"}, Case{0, false, nullptr}}) {
    BINUserStatusResponse r;
    r.set_responsecode(true);
    r.set_unreadmailcount(c.unread);
    deliver(1245, r);
    EXPECT_EQ(list->getMailBadge()->isVisible(), c.visible) << c.unread;
    if (c.text) {
      EXPECT_EQ(list->getMailBadgeLabel()->getString(), c.text);
      // The count is read on the screen: the badge stands whole inside it.
      engine::Director* d = engine::Director::getInstance();
      const engine::Rect screen(d->getVisibleOrigin().x, d->getVisibleOrigin().y, d->getVisibleSize().width,
                                d->getVisibleSize().height);
      EXPECT_TRUE(harness::within(harness::worldBox(list->getMailBadge()), screen));
      EXPECT_TRUE(harness::within(harness::worldBox(list->getMailBadgeLabel()), screen));
      EXPECT_TRUE(harness::within(list->getMailBadgeLabel(), list->getMailBadge())) << "the count is on its badge";
    }
  }
}

TEST_F(RoomListTest, BackButtonLeavesTheZoneUnlessAnOverlayIsOpen) {
  ASSERT_TRUE(openRoomList(5));
  engine::Node* back = h.find(SceneTable::kBackTag);
  ASSERT_TRUE(back);
  // The first tap must send no exit request (1032). The second, with the mini-game cleared and
  // nothing else changed, must send one, which shows that the overlay was what held the first
  // back.
  Common::getInstance()->openMinigame(19);
  h.tapBegan(back);
  EXPECT_EQ(senders.count(1032), 0);
  Common::getInstance()->clearMiniGame();
  h.tapBegan(back);
  EXPECT_EQ(senders.count(1032), 1);
}

TEST_F(RoomListTest, AcceptedExitZoneReturnsToTheLobby) {
  engine::Scene* lobby = nullptr;
  // The hook stands in for the real lobby and writes to a local of this test; resetRoomListHooks
  // in TearDown drops it before another test could call it.
  roomListHooks().lobbyScene = [&lobby] {
    lobby = engine::Scene::create();
    return lobby;
  };
  ASSERT_TRUE(openRoomList(5));
  BINExitZoneResponse r;
  r.set_responsecode(true);
  r.set_zoneid(5);
  deliver(1032, r);
  // Gives the change of scene two more frames before the running scene is compared.
  h.frames(2);
  EXPECT_EQ(Common::getInstance()->getZoneId(), -1);
  ASSERT_TRUE(lobby);
  EXPECT_EQ(h.scene(), lobby);
}

}  // namespace
}  // namespace roomtest
