// The lobby's reply handling: badges, the enter-zone reply, money pushes,
// the logout path and the touch hold while Tai Xiu opens after a login.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "NodeConfirm.h"
#include "Settings.h"
#include "engine/Label.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "logout.pb.h"
#include "quest_info.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

namespace lobbytest {
namespace {

using Badge = LobbyTest;

// Counts below 1 give an empty text, 1 to 9 give the digit itself, and 10 onwards gives "9+". The
// rows 0/1 and 9/10 sit on the two borders, so an off-by-one in either comparison fails here.
TEST(BadgeText, HidesBelowOneAndCapsAtNine) {
  const struct {
    int count;
    const char* text;
  } cases[] = {{-3, ""}, {0, ""}, {1, "1"}, {9, "9"}, {10, "9+"}, {57, "9+"}};
  for (const auto& c : cases) EXPECT_EQ(badgeText(c.count), c.text) << c.count;
}

// All rows run against one lobby, in order. The closing 0 comes after a shown "9+", so it checks
// that a badge is hidden again and not merely that it starts hidden.
TEST_F(Badge, MailAndQuestBadgesFollowTheirCounts) {
  openLobby();
  ASSERT_TRUE(lobby->getMailBadge() && lobby->getQuestBadge());
  EXPECT_FALSE(lobby->getMailBadge()->isVisible());
  EXPECT_FALSE(lobby->getQuestBadge()->isVisible());
  const struct {
    int count;
    bool shown;
    const char* text;
  } cases[] = {{3, true, "3"}, {9, true, "9"}, {10, true, "9+"}, {120, true, "9+"}, {0, false, nullptr}};
  for (const auto& c : cases) {
    auto* status = new BINUserStatusResponse();
    status->set_responsecode(true);
    status->set_unreadmailcount(c.count);
    push(status, 1245);
    auto* quests = new BINQuestNotificationResponse();
    quests->set_responsecode(true);
    // Type 1 is the kind of quest notice that feeds the badge; the next test sends type 2 and
    // expects no effect.
    quests->set_type(1);
    quests->set_completedquests(c.count);
    push(quests, 1256);
    h.frames(2);
    EXPECT_EQ(lobby->getUnreadMailCount(), c.count);
    EXPECT_EQ(lobby->getMailBadge()->isVisible(), c.shown) << c.count;
    EXPECT_EQ(lobby->getQuestBadge()->isVisible(), c.shown) << c.count;
    // The row for 0 has a null text: a hidden badge's label may hold anything, so it is not
    // compared.
    if (c.text) {
      EXPECT_EQ(lobby->getMailBadgeLabel()->getString(), c.text);
      EXPECT_EQ(lobby->getQuestBadgeLabel()->getString(), c.text);
    }
  }
}

// The two messages are ignored for different reasons. The status carries a count of 4 but is
// refused, while the quest notice is accepted but has type 2.
TEST_F(Badge, RefusedStatusAndOtherQuestKindsLeaveTheBadges) {
  openLobby();
  auto* status = new BINUserStatusResponse();
  status->set_responsecode(false);
  status->set_unreadmailcount(4);
  push(status, 1245);
  auto* quests = new BINQuestNotificationResponse();
  quests->set_responsecode(true);
  quests->set_type(2);
  quests->set_completedquests(4);
  push(quests, 1256);
  h.frames(2);
  EXPECT_FALSE(lobby->getMailBadge()->isVisible());
  EXPECT_FALSE(lobby->getQuestBadge()->isVisible());
}

// --- enter-zone reply ---

struct EnterZoneCase {
  // Used as the suffix of the generated test name, so it must be unique in the suite and hold only
  // characters gtest accepts there.
  const char* name;
  int zone;  // -1: the reply carries none
  bool accepted;
  int displayList;  // -1 absent, 0 false, 1 true
  int gameTag;      // chosen before the request (0: none)
  bool opensRoomList;
  // Compared only in rows where opensRoomList is true; in the others it is a filler.
  bool roomListShown;  // argument handed to the room list
  int roomTypeAfter;
  int miniZoneAfter;
  std::size_t cashConfigsAfter;
};

// LobbyTest already is a gtest fixture, so the parameter is mixed in through WithParamInterface.
// TestWithParam would bring in a second testing::Test base.
class EnterZone : public LobbyTest, public ::testing::WithParamInterface<EnterZoneCase> {};

// Every piece of state the reply may touch is first given a recognisable value, so each row can
// tell "left alone" from "overwritten".
TEST_P(EnterZone, ReplyDecidesWhetherTheRoomListOpens) {
  const EnterZoneCase& c = GetParam();
  Common* common = Common::getInstance();
  // One earlier config against the two in the reply: a final size of 1 means the old list was
  // kept, 2 means it was replaced, and 3 would mean the new ones were appended.
  BINRoomConfig earlier;
  earlier.set_roomgroupid(9);
  common->setCashRoomList({earlier});
  common->setMiniGameZoneId(19);
  common->setGameTag(c.gameTag);
  // 7 differs from the reply's default type 3 and from the -1 expected after a refused game, so
  // all three outcomes can be told apart.
  common->setRequestRoomType(7);

  bool opened = false;
  bool shownArg = false;
  // A value no row expects, so a link that was never called cannot pass for one called with a real
  // room type.
  int roomTypeArg = -100;
  showGameLinks().roomListScene = [&](bool shown, int roomType, bool, const std::string&) {
    opened = true;
    shownArg = shown;
    roomTypeArg = roomType;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* layer = engine::Layer::create();
    // The name tells this layer from the lobby's own once the scene has changed; the check after
    // the reply reads it from the main layer.
    layer->setName("room list");
    scene->addChild(layer, 0, 2000);
    return scene;
  };
  openLobby();

  auto* reply = new BINEnterZoneResponse();
  reply->set_responsecode(c.accepted);
  // Leaving the field unset is not the same as sending -1: the row without a zone checks that an
  // absent zone is handled as a table game.
  if (c.zone != -1) reply->set_zoneid(c.zone);
  // -1 leaves the flag absent, which the rows expect to act like false: the room list opens with
  // shown = false and the earlier configs stay.
  if (c.displayList != -1) reply->set_enabledisplayroomlist(c.displayList == 1);
  reply->set_defaultroomtypeload(3);
  for (int i = 0; i < 2; ++i) {
    BINRoomConfig* config = reply->add_cashroomconfigs();
    config->set_roomgroupid(i);
  }
  push(reply, 1005);
  h.frames(3);

  EXPECT_EQ(opened, c.opensRoomList);
  // The first check shows that the link was called, this one that the scene it returned really
  // became the running one.
  EXPECT_EQ(h.mainLayer()->getName() == "room list", c.opensRoomList);
  if (c.opensRoomList) {
    EXPECT_EQ(shownArg, c.roomListShown);
    EXPECT_EQ(roomTypeArg, 3);
  }
  EXPECT_EQ(common->getRequestRoomType(), c.roomTypeAfter);
  EXPECT_EQ(common->getMiniGameZoneId(), c.miniZoneAfter);
  EXPECT_EQ(common->getCashRoomList().size(), c.cashConfigsAfter);
}

// With zone 5 accepted and the flag true, the room type goes from 7 to 3, the two new configs
// replace the old one and the list opens. Refusing zone 5 sets the type to -1 and keeps the lobby.
// Zone 19 equals the stored mini game zone: a refusal clears that to -1, an acceptance changes
// nothing yet. With game tag 0 the type and configs are still taken over, but no list opens.
INSTANTIATE_TEST_SUITE_P(
    Lobby, EnterZone,
    ::testing::Values(
        EnterZoneCase{"GameAcceptedWithList", 5, true, 1, 67, true, true, 3, 19, 2},
        EnterZoneCase{"GameAcceptedListAbsentKeepsConfigs", 5, true, -1, 67, true, false, 3, 19, 1},
        EnterZoneCase{"GameAcceptedListFalse", 5, true, 0, 67, true, false, 3, 19, 1},
        EnterZoneCase{"NoZoneCountsAsGame", -1, true, 1, 63, true, true, 3, 19, 2},
        EnterZoneCase{"GameRefusedStays", 5, false, 1, 67, false, false, -1, 19, 1},
        EnterZoneCase{"MiniGameRefusedClearsMiniZone", 19, false, 1, 67, false, false, 7, -1, 1},
        EnterZoneCase{"MiniGameAcceptedWaitsForRoom", 19, true, 1, 67, false, false, 7, 19, 1},
        EnterZoneCase{"AcceptedWithoutChosenZoneStays", 5, true, 1, 0, false, false, 3, 19, 2}),
    [](const ::testing::TestParamInfo<EnterZoneCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, LeavingForTheRoomListTakesTheBubbleAndOpenGamesAlong) {
  engine::Node* bubble = engine::Node::create();
  // This extra reference keeps the bubble alive once the lobby has let go of it, so its parent can
  // still be read at the end. The release() on the last line balances it.
  bubble->retain();
  showGameLinks().bubble = [bubble] { return bubble; };
  bool folded = false;
  // Storing the argument makes one flag prove two things: the hook ran, and it was asked to fold
  // at once.
  appRegistry().hideMiniGameBubbleInfo = [&](bool immediately) { folded = immediately; };
  showGameLinks().roomListScene = [](bool, int, bool, const std::string&) { return engine::Scene::create(); };
  Common::getInstance()->setGameTag(64);
  // A mini game is open before the lobby goes, so the final isOpenMinigame() check sees a real
  // change from true to false.
  Common::getInstance()->openMinigame(19);
  openLobby();
  EXPECT_EQ(bubble->getParent(), lobby);

  auto* reply = new BINEnterZoneResponse();
  reply->set_responsecode(true);
  reply->set_zoneid(15);
  push(reply, 1005);
  h.frames(2);
  EXPECT_TRUE(folded);
  EXPECT_EQ(bubble->getParent(), nullptr);
  EXPECT_FALSE(Common::getInstance()->isOpenMinigame());
  bubble->release();
}

// --- money pushes ---

struct MoneyCase {
  const char* name;
  // Absence needs its own marker here because -1 is a zone value that one row really sends.
  int zone;  // -100: absent
  bool ok;
  bool ownBox;
  bool isCash;
  std::int64_t current;
  std::int64_t cashAfter;
  std::int64_t goldAfter;
  int routedTo;  // zone of the overlay that gets it, -1 none
};

class MoneyPush : public LobbyTest, public ::testing::WithParamInterface<MoneyCase> {};

// The balances start at 100 cash and 200 gold, as the rows that change nothing show. Overlays are
// open for zones 17 and 19 only, so a push for one of these must reach that overlay and leave both
// balances alone.
TEST_P(MoneyPush, AnOpenOverlaysZoneGoesToItAndEveryOtherOwnFigureIsTheBalance) {
  const MoneyCase& c = GetParam();
  openLobby();
  StubOverlay* taiXiu = addOverlay(17);
  StubOverlay* poker = addOverlay(19);
  auto* reply = new BINUpdateMoneyResponse();
  reply->set_responsecode(c.ok);
  if (c.zone != -100) reply->set_zoneid(c.zone);
  BINMoneyBox* box = reply->add_moneyboxes();
  box->set_userid(c.ownBox ? kUserId : kUserId + 7);
  box->set_iscash(c.isCash);
  // The change of 1 deliberately disagrees with the new balance. Code that added it would end at
  // 101 cash instead of 5000.
  box->set_changemoney(1);
  box->set_currentmoney(c.current);
  push(reply, 1018);
  h.frames(2);

  Common* common = Common::getInstance();
  EXPECT_EQ(common->getCash(), c.cashAfter);
  EXPECT_EQ(common->getGold(), c.goldAfter);
  // The labels are checked besides the stored balances, since a push has to update both.
  EXPECT_EQ(lobby->getCashLabel()->getString(), Common::numberFormatWithCommas(c.cashAfter));
  EXPECT_EQ(lobby->getGoldLabel()->getString(), Common::numberFormatWithCommas(c.goldAfter));
  EXPECT_EQ(taiXiu->received.size(), c.routedTo == 17 ? 1u : 0u);
  EXPECT_EQ(poker->received.size(), c.routedTo == 19 ? 1u : 0u);
}

// Zone 20 has no open overlay, so its push is applied to the balance like one without a zone. Nine
// billion does not fit in 32 bits and would expose a narrowing on the way. A gold figure of 50
// over 200 must end at 50, not 250. A refused push for zone 17 still reaches its overlay, while a
// refused one for zone 0 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Lobby, MoneyPush,
    ::testing::Values(MoneyCase{"NoZoneApplied", -100, true, true, true, 5000, 5000, 200, -1},
                      MoneyCase{"TableGameZoneApplied", 5, true, true, true, 5000, 5000, 200, -1},
                      MoneyCase{"OpenMiniGameZoneRoutedOnly", 19, true, true, true, 5000, 100, 200, 19},
                      MoneyCase{"ClosedMiniGameZoneApplied", 20, true, true, true, 5000, 5000, 200, -1},
                      MoneyCase{"OpenTaiXiuRoutedOnly", 17, true, true, true, 5000, 100, 200, 17},
                      MoneyCase{"ZoneZeroApplied", 0, true, true, true, 5000, 5000, 200, -1},
                      MoneyCase{"NegativeZoneAppliedToGold", -1, true, true, false, 9000000000LL, 100,
                                9000000000LL, -1},
                      MoneyCase{"LowerBalanceIsSetNotAdded", 0, true, true, false, 50, 100, 50, -1},
                      MoneyCase{"RefusedChangesNothing", 0, false, true, true, 5000, 100, 200, -1},
                      MoneyCase{"RefusedTaiXiuRoutedToItsOverlay", 17, false, true, true, 5000, 100, 200, 17},
                      MoneyCase{"OtherUsersBoxIgnored", 0, true, false, true, 5000, 100, 200, -1}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return std::string(info.param.name); });

// For user 42, cash goes from 1 to 10, the box of user 43 is skipped, gold goes from 2 to 20, and
// the last box sets cash to 11. The callback therefore runs three times, in box order, and the
// later cash box wins.
TEST(OwnMoneyBoxes, AppliesEveryOwnBoxInOrderByItsCurrency) {
  Common* common = Common::getInstance();
  common->setCash(1);
  common->setGold(2);
  BINUpdateMoneyResponse reply;
  reply.set_responsecode(true);
  const struct {
    std::int64_t user;
    bool cash;
    std::int64_t current;
  } boxes[] = {{42, true, 10}, {43, true, 99}, {42, false, 20}, {42, true, 11}};
  for (const auto& b : boxes) {
    BINMoneyBox* box = reply.add_moneyboxes();
    box->set_userid(b.user);
    box->set_iscash(b.cash);
    // With no change reported, the new balances can only come from currentmoney.
    box->set_changemoney(0);
    box->set_currentmoney(b.current);
  }
  std::vector<std::pair<bool, std::int64_t>> shown;
  applyOwnMoneyBoxes(reply, 42, [&](bool isCash, std::int64_t v) { shown.emplace_back(isCash, v); });
  EXPECT_EQ(common->getCash(), 11);
  EXPECT_EQ(common->getGold(), 20);
  const std::vector<std::pair<bool, std::int64_t>> expected = {{true, 10}, {false, 20}, {true, 11}};
  EXPECT_EQ(shown, expected);
}

// --- logout ---

TEST_F(LobbyTest, ConfirmedLogoutSendsTheRequestAndItsReplyReturnsToTheIntro) {
  // The session id is stored both in the preferences and in Common, so that the end of the test
  // can show that logging out clears both copies.
  setPrefString(Common::KEY_SESSION_ID, "abc");
  Common::getInstance()->setSessionId("abc");
  openLobby();
  lobby->onClickExit();
  engine::Node* ok = h.findPath({2000, NodeConfirm<int>::kTag, NodeConfirm<int>::kOkTag});
  // Stops the test here if the prompt did not open, before the tap would use a null node.
  ASSERT_NE(ok, nullptr);
  h.tap(ok);
  h.frames(1);
  const auto logouts = senders.all<BINLogoutRequest>(1004);
  ASSERT_EQ(logouts.size(), 1u);
  EXPECT_TRUE(logouts[0]->dologout());

  auto* reply = new BINLogoutResponse();
  reply->set_responsecode(true);
  push(reply, 1004);
  h.frames(3);
  EXPECT_EQ(runningKind(), "IntroScene");
  EXPECT_TRUE(Common::getInstance()->getSessionId().empty());
  EXPECT_EQ(getPrefString(Common::KEY_SESSION_ID), "");
}

// The first call comes before any lobby runs and must simply return; the second must open the same
// confirmation as the exit button.
TEST_F(LobbyTest, BackKeyEntryOpensThePromptOnlyOnTheRunningLobby) {
  ShowGame::promptExitOfRunningLobby();  // nothing running yet
  openLobby();
  ShowGame::promptExitOfRunningLobby();
  EXPECT_NE(h.findPath({2000, NodeConfirm<int>::kTag}), nullptr);
}

TEST_F(LobbyTest, RefusedLogoutKeepsTheLobbyAndShowsWhy) {
  openLobby();
  auto* reply = new BINLogoutResponse();
  reply->set_responsecode(false);
  reply->set_message("not now");
  push(reply, 1004);
  h.frames(2);
  EXPECT_EQ(runningKind(), "ShowGame");
  EXPECT_TRUE(harness::showsText(lobby, "not now"));
}

// The same click that opens the prompt in the logout test must do nothing while Common reports an
// open mini game.
TEST_F(LobbyTest, NoLogoutPromptWhileAMiniGameIsOpen) {
  openLobby();
  Common::getInstance()->openMinigame(19);
  lobby->onClickExit();
  EXPECT_EQ(h.findPath({2000, NodeConfirm<int>::kTag}), nullptr);
}

// --- Tai Xiu after login ---

class TaiXiuHold : public LobbyTest {
 protected:
  // Null when touches are not held, so the tests read the hold directly from whether this child
  // exists.
  engine::Node* blocker() const { return lobby->getChildByTag(ShowGame::kTouchBlockerTag); }
  int taiXiuRequests() const {
    int n = 0;
    // Adds 1 for each request whose zone is 17. Other enter-zone requests share id 1005, so a
    // plain count by id would not do.
    for (const auto* r : senders.all<BINEnterZoneRequest>(1005)) n += r->zoneid() == 17;
    return n;
  }
};

TEST_F(TaiXiuHold, RequestSentThenTouchesHeldUntilTheRoomOpens) {
  Common::getInstance()->setEnableTaixiu(true);
  openLobby("", true);
  EXPECT_EQ(taiXiuRequests(), 1);
  ASSERT_NE(blocker(), nullptr);
  // Neither a game icon nor the wheel button gets the touch while held.
  engine::Node* icon = h.find(64);
  engine::Node* wheel = h.find(ShowGame::kWheelTag);
  ASSERT_TRUE(icon && wheel);
  h.tap(icon);
  h.tap(wheel);
  // Still only the request sent on opening: neither tap added one.
  EXPECT_EQ(senders.count(1005), 1);

  auto* room = new BINEnterRoomResponse();
  room->set_responsecode(true);
  room->set_zoneid(17);
  push(room, 1008);
  h.frames(2);
  EXPECT_EQ(blocker(), nullptr);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), 17);
  // The same wheel tap that was swallowed before now goes through and asks for zone 18, which
  // shows that the touches really are free again.
  h.tap(wheel);
  ASSERT_EQ(senders.count(1005), 2);
  EXPECT_EQ(senders.all<BINEnterZoneRequest>(1005).back()->zoneid(), 18);
}

// The hold must also end on a refusal, as no room reply would follow to lift it and the lobby
// would stay blocked. The stored mini game zone goes back to -1 too.
TEST_F(TaiXiuHold, RefusedTaiXiuReleasesTheTouches) {
  Common::getInstance()->setEnableTaixiu(true);
  openLobby("", true);
  ASSERT_NE(blocker(), nullptr);
  auto* reply = new BINEnterZoneResponse();
  reply->set_responsecode(false);
  reply->set_zoneid(17);
  push(reply, 1005);
  h.frames(2);
  EXPECT_EQ(blocker(), nullptr);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), -1);
}

TEST_F(TaiXiuHold, TaiXiuNotOpenedByTheServerNeverHoldsTheLobby) {
  Common* common = Common::getInstance();
  common->setEnableTaixiu(true);
  // The list of enabled games lacks 17, so the player gets a message in place of a request. With
  // no request there would be no reply to end a hold, hence no blocker.
  common->setEnableGameIds({15, 3});
  openLobby("", true);
  EXPECT_EQ(taiXiuRequests(), 0);
  EXPECT_EQ(blocker(), nullptr);
  EXPECT_TRUE(harness::showsText(lobby, "MSG_COMING"));
}

// The opening arguments are those of the tests above, but the Tai Xiu switch is not turned on; the
// arguments alone must not start a request.
TEST_F(TaiXiuHold, SwitchOffSendsNothingAndHoldsNothing) {
  openLobby("", true);
  EXPECT_EQ(taiXiuRequests(), 0);
  EXPECT_EQ(blocker(), nullptr);
}

TEST_F(LobbyTest, OpeningSendsStatusAndQuestRequestsAndTheLoginMessage) {
  openLobby("welcome back", false);
  EXPECT_EQ(senders.count(1245), 1);
  EXPECT_EQ(senders.count(1256), 1);
  EXPECT_TRUE(harness::showsText(lobby, "welcome back"));
  EXPECT_EQ(Common::getInstance()->getGameState(), SHOW_GAME);
}

}  // namespace
}  // namespace lobbytest
