// Seating: the table scene of each zone is built through the registry with
// the arguments of the enter-room, quick-play or create-room reply, and a
// refusal offers the top-up popup only when it can help.
#include <optional>

#include "MButton.h"
#include "PopupMessageBox.h"
#include "PopupReconnect.h"
#include "Reconnection.h"
#include "RoomListFixture.h"
#include "create_room.pb.h"
#include "enter_room.pb.h"
#include "engine/Transition.h"
#include "harness/WidgetHarness.h"

namespace roomtest {
namespace {

// What the last table scene was asked to be built with. The facts about the reply are read during
// the call, because the pointer in the copied arguments may not outlast it. A replyStatus of -1
// means no reply or a reply without a status.
struct Captured {
  int zone = 0;
  TableSceneArgs args;
  bool hadReply = false;
  int replyStatus = -1;
  int calls = 0;
};

class SeatingTest : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    // Replaces the table builder of ten zones with a recorder that returns an empty scene, so no
    // real table is needed. This must follow the base set-up, which resets the registry; the base
    // TearDown resets it again, and with it the captured this.
    for (int zone : {1, 2, 3, 4, 5, 6, 11, 12, 15, 21}) {
      appRegistry().tableScenes[zone] = [this, zone](const TableSceneArgs& a) {
        got.zone = zone;
        got.args = a;
        got.hadReply = a.reply != nullptr;
        got.replyStatus = a.reply && a.reply->has_enterroomstatus() ? a.reply->enterroomstatus() : -1;
        ++got.calls;
        return engine::Scene::create();
      };
    }
  }
  Captured got;
};

BINPlayer player(std::int64_t id) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("u" + std::to_string(id));
  return p;
}

// An accepted seating in room 6 with a minimum bet of 5000. User 7, who is the fixture's own user,
// plays and owns the table, and user 9 waits. The gold room and the password are set against the
// defaults of room(), so that a value lost on the way to the table shows.
BINEnterRoomResponse enterReply(int zone) {
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_zoneid(zone);
  BINRoomPlay rp = room(6, 2, 4, 5000);
  rp.set_viproom(false);
  rp.set_passwordrequired(true);
  rp.set_roomconfig("{\"betSteps\":\"1,2,3,4\"}");
  *r.mutable_roomplay() = rp;
  *r.add_playingplayers() = player(7);
  *r.add_waitingplayers() = player(9);
  r.set_owneruserid(7);
  return r;
}

// Appends without looking for the key, so a test can add the same key twice.
void addArg(BINEnterRoomResponse& r, const char* key, const char* value) {
  auto* a = r.add_args();
  a->set_key(key);
  a->set_value(value);
}

TEST_F(SeatingTest, EnterRoomArgumentsPerZone) {
  struct Case {
    int zone;
    std::optional<int> status;
    int gameTag;
    bool passesReply;
    const char* betsRatio;
  };
  const char* config = "{\"betSteps\":\"1,2,3,4\"}";
  // Whether the table gets the reply depends on zone and status: zone 5 passes it only once a
  // status is set, and zone 4 passes it for 2 and 3 but not for 1. The room's config becomes the
  // bets ratio in zones 15 and 21 and stays out of the other zones.
  const Case cases[] = {
      {5, std::nullopt, 67, false, ""}, {5, 1, 67, true, ""},   {6, 1, 68, true, ""},
      {4, 1, 59, false, ""},            {4, 2, 59, true, ""},   {4, 3, 59, true, ""},
      {12, std::nullopt, 73, true, ""},
      {15, 1, 64, true, config},        {21, 1, 65, true, config}, {1, std::nullopt, 0, true, ""},
      {11, 1, 0, true, ""},             {2, 2, 0, true, ""},    {3, std::nullopt, 0, true, ""},
  };
  for (const Case& c : cases) {
    // Enter-room (1008) and quick-play (1026) replies must lead to the same arguments.
    for (const int type : {1008, 1026}) {
      // Clears the record of the previous round, as calls would otherwise go on counting.
      got = Captured();
      ASSERT_TRUE(openRoomList(c.zone));
      BINEnterRoomResponse r = enterReply(c.zone);
      if (c.status) r.set_enterroomstatus(*c.status);
      deliver(type, r);
      SCOPED_TRACE(testing::Message() << "zone " << c.zone << " type " << type);
      ASSERT_EQ(got.calls, 1);
      EXPECT_EQ(got.zone, c.zone);
      EXPECT_EQ(got.args.roomIndex, 6);
      EXPECT_EQ(got.args.gameTag, c.gameTag);
      // True because the reply's owner, 7, is the user; the test below covers other owners.
      EXPECT_TRUE(got.args.createRoom);
      EXPECT_TRUE(got.args.displayRoomList);
      EXPECT_TRUE(got.args.passwordRequired);
      EXPECT_FALSE(got.args.vipRoom);
      EXPECT_EQ(got.args.minBet, 5000);
      EXPECT_EQ(got.hadReply, c.passesReply);
      EXPECT_EQ(got.args.betsRatio, c.betsRatio);
      ASSERT_EQ(got.args.playing.size(), 1u);
      EXPECT_EQ(got.args.playing[0].userid(), 7);
      ASSERT_EQ(got.args.waiting.size(), 1u);
      EXPECT_EQ(got.args.waiting[0].userid(), 9);
    }
  }
}

TEST_F(SeatingTest, TableGetsTheRemainingCardCounts) {
  ASSERT_TRUE(openRoomList(5));
  BINEnterRoomResponse r = enterReply(5);
  addArg(r, "cardRemainingCount", "13,9");
  deliver(1008, r);
  ASSERT_EQ(got.calls, 1);
  EXPECT_EQ(got.args.cardRemainingCount, "13,9");
}

TEST_F(SeatingTest, OwnerComparedOnAllSixtyFourBits) {
  struct Case {
    std::int64_t me, owner;
    bool createRoom;
  };
  // high + 7 and 7 share their lower 32 bits, so a comparison cut to an int would take user 7 for
  // the owner of a table that belongs to 4294967303.
  const std::int64_t high = std::int64_t(1) << 32;
  const Case cases[] = {{7, 7, true}, {7, 8, false}, {7, high + 7, false}, {high + 7, high + 7, true}};
  for (const Case& c : cases) {
    got = Captured();
    Common::getInstance()->setUserId(c.me);
    ASSERT_TRUE(openRoomList(11));
    BINEnterRoomResponse r = enterReply(11);
    r.set_owneruserid(c.owner);
    deliver(1008, r);
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(got.args.createRoom, c.createRoom) << c.me << " " << c.owner;
  }
}

TEST_F(SeatingTest, StoredOwnerKeepsItsHighHalf) {
  ASSERT_TRUE(openRoomList(11));
  BINEnterRoomResponse r = enterReply(11);
  // This is 8589934597; kept in 32 bits it would come back as 5.
  const std::int64_t owner = (std::int64_t(1) << 33) + 5;
  r.set_owneruserid(owner);
  deliver(1008, r);
  EXPECT_EQ(Common::getInstance()->getOwnerUserId(), owner);
}

TEST(SeatingRules, HostAndRemainingCardsFromTheArguments) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> args;
    std::int64_t host;
    const char* cards;
  };
  // Without the key the host is -1. When the key is repeated the last readable value wins: 12 and
  // then 34 gives 34, but 55 and then "x1" stays 55. The long id needs more than 32 bits.
  const Case cases[] = {
      {{}, -1, ""},
      {{{"currentHostUserId", "12"}, {"currentHostUserId", "34"}}, 34, ""},
      {{{"currentHostUserId", "8589934597"}}, 8589934597LL, ""},
      {{{"currentHostUserId", "55"}, {"currentHostUserId", "x1"}}, 55, ""},
      {{{"cardRemainingCount", "13,13,13"}}, -1, "13,13,13"},
  };
  for (const Case& c : cases) {
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    for (const auto& a : c.args) addArg(r, a.first, a.second);
    EXPECT_EQ(roomlist::hostIdOf(r), c.host);
    EXPECT_EQ(roomlist::cardRemainingCountOf(r), c.cards);
  }
  BINEnterRoomResponse r = enterReply(5);
  addArg(r, "cardRemainingCount", "9");
  // The same reply is read for two zones: zone 5 hands the card counts on, zone 4 leaves them
  // empty.
  EXPECT_EQ(roomlist::entryFromEnterRoom(5, r, false, true, {}, {}).cardRemainingCount, "9");
  EXPECT_EQ(roomlist::entryFromEnterRoom(4, r, false, true, {}, {}).cardRemainingCount, "");
  addArg(r, "currentHostUserId", "77");
  EXPECT_EQ(roomlist::entryFromEnterRoom(21, r, false, true, {}, {}).args.hostId, 77);
}

TEST_F(SeatingTest, CreateRoomArgumentsPerZone) {
  struct Case {
    int zone;
    int gameTag;
    bool display;  // with the room list's own flag false
    const char* betsRatio;
  };
  const char* config = "{\"betRatio\":{}}";
  // The list is opened with its own flag false. Zones 2 and 3 pass that false on, while the others
  // listed tell the table to show the room list anyway. As with entering, the room config reaches
  // only zones 15 and 21 as the bets ratio.
  const Case cases[] = {{5, 67, true, ""},      {6, 68, true, ""},       {4, 59, true, ""},
                        {12, 73, true, ""},     {15, 64, true, config},  {21, 65, true, config},
                        {1, 0, true, ""},       {11, 0, true, ""},       {2, 0, false, ""},
                        {3, 0, false, ""}};
  for (const Case& c : cases) {
    got = Captured();
    Common::getInstance()->setZoneId(c.zone);
    // Opened directly and not through openRoomList, which passes true as the first argument.
    h.run(SceneTable::createScene(false, 0, false, ""));
    list = dynamic_cast<SceneTable*>(h.mainLayer());
    BINCreateRoomResponse r;
    r.set_responsecode(true);
    BINRoomPlay rp = room(3, 1, 4, 2000);
    rp.set_roomconfig(config);
    *r.mutable_roomplay() = rp;
    *r.mutable_myplayer() = player(7);
    deliver(1007, r);
    SCOPED_TRACE(c.zone);
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(got.args.gameTag, c.gameTag);
    EXPECT_TRUE(got.args.createRoom);
    EXPECT_EQ(got.args.displayRoomList, c.display);
    // The reply argument is for enter-room messages, so a created table gets none, and its host
    // stays at -1.
    EXPECT_FALSE(got.hadReply);
    EXPECT_EQ(got.args.roomIndex, 3);
    EXPECT_EQ(got.args.minBet, 2000);
    EXPECT_EQ(got.args.betsRatio, c.betsRatio);
    EXPECT_EQ(got.args.hostId, -1);
    ASSERT_EQ(got.args.playing.size(), 1u);
    EXPECT_TRUE(got.args.waiting.empty());
    // The test puts no owner into the reply; the user who created the table becomes the owner.
    EXPECT_EQ(Common::getInstance()->getOwnerUserId(), 7);
  }
}

TEST_F(SeatingTest, HandingOverStopsThePollsSoTheTableGetsItsReplies) {
  for (const int type : {1008, 1007}) {
    got = Captured();
    ASSERT_TRUE(openRoomList(5));
    if (type == 1008) {
      queue(1008, enterReply(5));
    } else {
      BINCreateRoomResponse r;
      r.set_responsecode(true);
      *r.mutable_roomplay() = room(3, 1, 4);
      *r.mutable_myplayer() = player(7);
      queue(1007, r);
    }
    // The table's first reply waits right behind the seating reply.
    BINFilterRoomResponse next;
    next.set_responsecode(true);
    *next.add_roomplays() = room(1, 1, 4);
    queue(1006, next);
    // The extra reference keeps the list alive through the change of scene, until the release
    // below.
    list->retain();
    h.frames(1);
    ASSERT_EQ(got.calls, 1) << type;
    // Both scenes run during the cross-fade; the room list takes nothing.
    h.frames(5);
    // The one reply left is the 1006 queued behind the seating reply. A list that went on polling
    // would have taken it, and the table would miss it.
    EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u) << type;
    list->release();
    // Empties the queue so that the second round starts with nothing left over.
    NetworkManager::getInstance()->listEvent.clear();
  }
}

// The reconnection's last attempt fails while the room list fades to the
// table: the table, once it shows, carries the reconnect popup.
TEST_F(SeatingTest, APopupDueDuringTheFadeToTheTableLandsOnTheTable) {
  // The reconnection's state is static and would reach later tests, so it is reset even when an
  // ASSERT ends this one early.
  struct Reset {
    ~Reset() { Reconnection::reset(); }
  } resetAfter;
  // Takes the place of the recorder for zone 5, whose empty scene has no BaseScene layer for the
  // popup to appear on.
  appRegistry().tableScenes[5] = [](const TableSceneArgs&) {
    engine::Scene* table = engine::Scene::create();
    table->addChild(BaseScene::create());
    return table;
  };
  ASSERT_TRUE(openRoomList(5));
  queue(1008, enterReply(5));
  auto fading = [] {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  };
  // The frame limits, here and in the wait for the end of the fade, turn a fade that never starts
  // or never ends into a failed check rather than an endless loop.
  for (int i = 0; i < 10 && !fading(); ++i) h.frames(1);
  ASSERT_TRUE(fading());
  // Called while the transition itself is the running scene, so neither the list nor the table is
  // at that moment.
  Reconnection::showReconnect();
  for (int i = 0; i < 120 && fading(); ++i) h.frames(1);
  ASSERT_FALSE(fading());
  h.frames(2);
  engine::Node* popup = h.findPath({2000, Reconnection::kPopupTag});
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_NE(dynamic_cast<PopupReconnect*>(popup), nullptr);
}

TEST_F(SeatingTest, RepliesThatSeatNobody) {
  ASSERT_TRUE(openRoomList(5));
  // Another game's zone that is no mini-game: taken and ignored.
  deliver(1008, enterReply(4));
  // Accepted without a room: the owner is stored, the list stays.
  BINEnterRoomResponse noRoom = enterReply(5);
  noRoom.clear_roomplay();
  // 31 differs from the 7 in enterReply, so the reply without a zone, which still names 7, would
  // be caught if it overwrote the owner.
  noRoom.set_owneruserid(31);
  deliver(1008, noRoom);
  // Without a zone: nothing.
  BINEnterRoomResponse noZone = enterReply(5);
  noZone.clear_zoneid();
  deliver(1008, noZone);
  EXPECT_EQ(got.calls, 0);
  EXPECT_EQ(Common::getInstance()->getOwnerUserId(), 31);
  // All three replies were taken off the queue, even though none of them seated anybody.
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 0u);
  EXPECT_EQ(h.mainLayer(), list);
}

TEST(MoneyPrompt, TruthTable) {
  struct Case {
    bool cashPurchase;
    bool password;
    bool vip;
    int roomIndex;
    std::int64_t cash, gold, minEnter;
    bool prompt;
  };
  // A VIP room compares the cash and any other room the gold, and the balance must be strictly
  // below the minimum: 99 against 100 prompts, 100 does not.
  const Case cases[] = {
      {true, false, true, 1, 99, 1000, 100, true},     // short of cash
      {true, false, true, 1, 100, 0, 100, false},      // exactly enough
      {true, false, false, 1, 1000, 99, 100, true},    // gold room, short of gold
      {true, false, false, 1, 0, 100, 100, false},
      {true, true, true, 1, 0, 0, 100, false},         // password room: never
      {false, false, true, 1, 0, 0, 100, false},       // no cash purchase
      {true, false, true, -1, 0, 0, 100, false},       // no real room
      {true, false, true, 1, (std::int64_t(1) << 40), 0, (std::int64_t(1) << 40) + 1, true},
  };
  for (const Case& c : cases) {
    BINRoomPlay r = room(c.roomIndex, 0, 4);
    r.set_passwordrequired(c.password);
    r.set_viproom(c.vip);
    r.set_minentermoney(c.minEnter);
    EXPECT_EQ(roomlist::offersTopUp(c.cashPurchase, r, c.cash, c.gold), c.prompt)
        << c.cashPurchase << c.password << c.vip << " " << c.cash << "/" << c.gold;
  }
}

// Adds to the seating set-up what a refusal needs in order to prompt: cash purchase switched on,
// and a top-up hook that notes the type asked for and returns null, so that no real popup opens.
class MoneyPromptTest : public SeatingTest {
 protected:
  void SetUp() override {
    SeatingTest::SetUp();
    // The box's own pictures: with every picture the 100 x 50 default its
    // close button would lie over the middle of OK.
    harness::registerPictureSizes({
        {"bg_popup_small.txt", 600, 400},
        {"btn_blue.txt", 120, 50},
        {"btn_close.txt", 60, 60},
    });
    Common::getInstance()->setEnablePurchaseCash(true);
    // Set after the base set-up, which resets the hooks.
    roomListHooks().topUpPopup = [this](const std::string&, int type, int) -> UIPopup* {
      topUpTypes.push_back(type);
      return nullptr;
    };
  }
  // Names no room, so the list has to decide from a table it remembers; a test adds the room
  // itself where it wants one.
  BINEnterRoomResponse refusal(int zone) {
    BINEnterRoomResponse r;
    r.set_responsecode(false);
    r.set_zoneid(zone);
    r.set_message("not enough");
    return r;
  }
  bool boxShown() { return h.find(PopupMessageBox::kTag) != nullptr; }
  // A table (index 4) that asks for 500 to enter.
  BINRoomPlay poorTable() {
    BINRoomPlay poor = room(4, 1, 4);
    poor.set_minentermoney(500);
    return poor;
  }
  // The room list of zone 5 showing that table alone.
  void openWithAPoorTable() {
    ASSERT_TRUE(openRoomList(5));
    BINFilterRoomResponse f;
    f.set_responsecode(true);
    *f.add_roomplays() = poorTable();
    deliver(1006, f);
  }
  std::vector<int> topUpTypes;
};

TEST_F(MoneyPromptTest, RefusalAfterATapUsesTheTappedTable) {
  // A failed ASSERT inside the helper only leaves the helper. This wrapper ends the test too,
  // before it uses a list that may be null.
  ASSERT_NO_FATAL_FAILURE(openWithAPoorTable());
  auto buttons = h.findAll<MButton>(list->getRoomGrid());
  ASSERT_EQ(buttons.size(), 1u);
  h.tap(buttons[0]);
  const auto enters = senders.of<BINEnterRoomRequest>(1008);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0]->roomindex(), 4);
  EXPECT_EQ(enters[0]->password(), "");
  // The tapped table is remembered, and the refusal below relies on it: the user has 0 cash and
  // table 4 asks for 500, so the box comes up.
  EXPECT_EQ(list->getSelectedRoom().roomindex(), 4);
  deliver(1008, refusal(5));
  ASSERT_TRUE(boxShown());
  // OK on the box opens the top-up popup of the cash purchase.
  h.advance(500);
  engine::Node* ok = h.findPath({2000, PopupMessageBox::kTag, PopupMessageBox::kOkTag});
  ASSERT_TRUE(ok);
  EXPECT_TRUE(h.tap(ok));
  // Exactly one request to open the top-up popup, with type 2.
  EXPECT_EQ(topUpTypes, std::vector<int>{2});
}

TEST_F(MoneyPromptTest, QuickPlayRefusalDoesNotReuseAnEarlierTable) {
  ASSERT_NO_FATAL_FAILURE(openWithAPoorTable());
  // Leaves table 4 as the selected one. If quick play did not let go of it, the first refusal
  // would prompt just as in the test above.
  h.tap(h.findAll<MButton>(list->getRoomGrid())[0]);
  h.tapBegan(h.find(SceneTable::kQuickPlayTag));
  const auto quick = senders.of<BINEnterRoomGroupRequest>(1026);
  ASSERT_EQ(quick.size(), 1u);
  EXPECT_EQ(quick[0]->roomgroupid(), -1);
  deliver(1026, refusal(5));
  EXPECT_FALSE(boxShown());
  // A refusal naming the room it tried decides from that room.
  BINEnterRoomResponse named = refusal(5);
  *named.mutable_roomplay() = poorTable();
  deliver(1026, named);
  EXPECT_TRUE(boxShown());
}

TEST_F(MoneyPromptTest, CreateRoomRefusalAlwaysPrompts) {
  ASSERT_TRUE(openRoomList(5));
  BINCreateRoomResponse r;
  r.set_responsecode(false);
  r.set_message("no");
  // No table was tapped and the reply names no room, so there is no minimum to compare with; the
  // box must appear regardless.
  deliver(1007, r);
  EXPECT_TRUE(boxShown());
  EXPECT_EQ(got.calls, 0);
}

TEST_F(MoneyPromptTest, MessageOnEntryShowsTheBoxAtOnce) {
  Common::getInstance()->setZoneId(5);
  // The flag and the message are given to the scene itself, so the box has to appear without a
  // reply being delivered.
  h.run(SceneTable::createScene(true, 0, true, "top up first"));
  EXPECT_TRUE(boxShown());
}

}  // namespace
}  // namespace roomtest
