/*
 * Drives a Session without a socket or a real clock: handle() takes a type, a session id, a body
 * and a time and returns its replies at once, while takeDue() hands over the pushes whose time has
 * come. As the tests supply the time, a whole match passes in one call. The fixture's login()
 * keeps the session id that send() attaches to later requests, so it comes before seatAt(), which
 * enters a zone and then a table. State lasts from call to call, and a test that needs a clean
 * start assigns a new Session. The last test plays a Tien Len round directly.
 */
#include "Replies.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "create_room.pb.h"
#include "enter_room.pb.h"
#include "invite_to_play.pb.h"
#include "kick_player_out.pb.h"
#include "lock_room.pb.h"
#include "send_text_emoticon.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "initialize.pb.h"
#include "instant_message.pb.h"
#include "jar.pb.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "notification.pb.h"
#include "open_id_login.pb.h"
#include "ping.pb.h"
#include "update_money.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace devserver {
namespace {

// RequestsGetTheirReplies sends a shortened and a lengthened form of this as literals, so a change
// here has to be made there as well.
const char* const kPassword = "s3cret-pw";

// The version is a parameter because the reply depends on it: a numeric one comes back as the
// current version, while the text "beta" is answered with "1".
std::string initializeBody(const std::string& version = "1000000") {
  BINInitializeRequest m;
  m.set_cp("71");
  m.set_appversion(version);
  m.set_deviceid("device");
  m.set_deviceinfo("headless");
  m.set_country("vn");
  m.set_language("vi");
  m.set_pakagename("vn.velkro");
  m.set_referencecode("");
  return m.SerializeAsString();
}

std::string loginBody(const std::string& user, const std::string& password) {
  BINLoginRequest m;
  m.set_username(user);
  m.set_password(password);
  return m.SerializeAsString();
}

std::string enterZoneBody(int zone) {
  BINEnterZoneRequest m;
  m.set_zoneid(zone);
  return m.SerializeAsString();
}

// Only zone and group vary; the paging and sorting fields are fixed. The cases use group 1 for the
// ordinary tables and group 3 for the VIP ones.
std::string filterBody(int zone, int group) {
  BINFilterRoomRequest m;
  m.set_zoneid(zone);
  m.set_roomtype(1);
  m.set_firstresult(0);
  m.set_maxresult(-1);
  m.set_orderbyfield(2);
  m.set_asc(false);
  m.set_roomgroup(group);
  return m.SerializeAsString();
}

std::string enterRoomBody(int zone, int room) {
  BINEnterRoomRequest m;
  m.set_zoneid(zone);
  m.set_roomindex(room);
  m.set_password("");
  return m.SerializeAsString();
}

std::string exitRoomBody(int zone, int room) {
  BINExitRoomRequest m;
  m.set_zoneid(zone);
  m.set_roomindex(room);
  return m.SerializeAsString();
}

// Scope 2 is the chat of a room. The body names no room, so the session has to take the table's
// index from where the user sits.
std::string chatBody(int zone, const std::string& text, int emoticon = 0) {
  BINInstantMessageRequest m;
  m.set_scope(2);
  m.set_zoneid(zone);
  m.set_instantmessage(text);
  m.set_textemoticonid(emoticon);
  return m.SerializeAsString();
}

// -1 for both asks for the jars of every zone and type; 25 and 2 ask for a single one.
std::string jarBody(int zone, int type) {
  BINJarRequest m;
  m.set_zoneid(zone);
  m.set_jartype(type);
  return m.SerializeAsString();
}

std::string pingBody() {
  BINPingRequest m;
  m.set_disconecttime(0);
  return m.SerializeAsString();
}

class SessionTest : public ::testing::Test {
 protected:
  // Ids come from a counter, so they can be predicted: the first login gets "sid-1", the next
  // "sid-2". The lambda works on the fixture's own counter, which goes on counting when a test
  // replaces the Session.
  SessionTest() : session_(Settings{"demo", kPassword}, [this] { return "sid-" + std::to_string(++ids_); }) {}

  // Sends the id of the last login(), or an empty one before it. `at` is all the session learns
  // about the time, so tests that read pushes pass it explicitly.
  Outcome send(std::uint16_t type, const std::string& body, Millis at = Millis(0)) {
    return session_.handle(type, sid_, body, at);
  }
  // Sends no id, as the client has none yet. Expecting exactly one reply also means that no match
  // may be running: a login during a match gets the table's reply as well, so those tests call
  // handle() themselves.
  void login(Millis at = Millis(0)) {
    const Outcome out = session_.handle(1001, "", loginBody("demo", kPassword), at);
    ASSERT_EQ(out.replies.size(), 1u);
    sid_ = as<BINLoginResponse>(out.replies[0]).sessionid();
    ASSERT_FALSE(sid_.empty());
  }
  // The zone has to be entered before its table, and both must be accepted. at(0) throws on an
  // empty reply list, which fails the test cleanly. The table's pushes are timed from `at`.
  void seatAt(int zone, int room, Millis at = Millis(0)) {
    ASSERT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(zone), at).replies.at(0)).responsecode());
    ASSERT_TRUE(as<BINEnterRoomResponse>(send(1008, enterRoomBody(zone, room), at).replies.at(0)).responsecode());
  }
  // A server whose tables only chat and move money.
  void withoutRounds() {
    Settings settings{"demo", kPassword};
    settings.playRounds = false;
    // Replaces the whole session, login and waiting pushes included, so this has to be called
    // before login().
    session_ = Session(settings, [this] { return "sid-" + std::to_string(++ids_); });
  }
  // takeDue() removes what it returns, so a push shows up in one call only; asking again for the
  // same time gives nothing.
  std::vector<std::uint16_t> typesDue(Millis at) {
    std::vector<std::uint16_t> types;
    for (const Reply& r : session_.takeDue(at)) types.push_back(r.typeId);
    return types;
  }

  // Declared before the session whose id callback uses it, so the counter is set before the
  // Session is built and still there when it is destroyed.
  int ids_ = 0;
  Session session_;
  std::string sid_;
};

// Each request, from a given state, with the reply types it must get and
// the fields the client acts on.
struct Case {
  const char* name;
  bool loggedIn;
  int zone;  // entered before the request; -1 none
  std::uint16_t type;
  // Called when the case runs, not when the table is built.
  std::function<std::string()> body;
  // The exact types in their order; empty for a request that must get no reply.
  std::vector<std::uint16_t> replyTypes;
  // Called only after the reply types have matched, so it may index the replies without checking
  // their number.
  std::function<void(const Outcome&)> check;
};

// A game the server has switched off is missing from the initialize reply
// and refused on entering, with its zone, so the client can clear it.
// A login while the match at the user's table still runs goes back to it:
// the login says so and the table's enter-room reply follows with the
// match's state so far; the rest of the match still comes. Every table.
TEST_F(SessionTest, ALoginDuringAMatchGoesBackToTheTableWithItsState) {
  const struct {
    int zone;
    const char* stateKey;  // an argument the table rebuilds itself from
  } tables[] = {{1, "betNormalMoney"}, {2, "currentCards"}, {3, "currentCards"}, {4, "currentCards"},
                {5, "currentCards"},  {6, "currentCards"}, {11, "currentCards"}, {12, "firstBranch"},
                {15, "currentHostUserId"}, {21, "totalBetGate"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.zone);
    // A new session for each table, so no match, seat or balance carries over from the zone
    // before.
    session_ = Session(Settings{"demo", kPassword}, [this] { return "sid-" + std::to_string(++ids_); });
    login();
    seatAt(t.zone, 0);
    // Takes what falls due in the first three seconds. These pushes count as seen by the client,
    // and the state in the second login's reply has to make up for them.
    const std::vector<Reply> before = session_.takeDue(Millis(3000));
    ASSERT_TRUE(session_.matchRunning());
    const Outcome again = session_.handle(1001, "", loginBody("demo", kPassword), Millis(3000));
    // The login reply and, unasked, the enter-room reply of the table.
    ASSERT_EQ(again.replies.size(), 2u);
    EXPECT_TRUE(as<BINLoginResponse>(again.replies[0]).hasplayingmatch());
    const auto& back = as<BINEnterRoomResponse>(again.replies[1]);
    EXPECT_TRUE(back.responsecode());
    EXPECT_EQ(back.zoneid(), t.zone);
    EXPECT_TRUE(back.roomisplaying());
    EXPECT_EQ(back.enterroomstatus(), 3);  // a player back in the match, not a viewer
    EXPECT_EQ(back.roomplay().roomindex(), 0);
    std::map<std::string, std::string> state;
    for (const auto& a : back.args()) state[a.key()] = a.value();
    EXPECT_EQ(state.count(t.stateKey), 1u);
    // The betting tables read a hand by its player.
    if (t.zone == 2 || t.zone == 3 || t.zone == 11) {
      // rfind with position 0 can match only at the very start, so this is a starts-with test: the
      // value must open as a JSON object keyed by the user's id, not as a bare card list.
      EXPECT_EQ(state["currentCards"].rfind("{\"" + std::to_string(Session::kUserId) + "\":\"", 0), 0u)
          << state["currentCards"];
    }
    sid_ = as<BINLoginResponse>(again.replies[0]).sessionid();
    // What was sent before is not sent again; the match goes on.
    std::vector<std::uint16_t> later;
    // 100 seconds takes in all that is still to come. The check is just that something follows,
    // since the rest of the match differs from table to table.
    for (const Reply& r : session_.takeDue(Millis(100000))) later.push_back(r.typeId);
    EXPECT_FALSE(later.empty());
  }
  // Tien Len: the hand the user was dealt and the single on the table.
  session_ = Session(Settings{"demo", kPassword}, [this] { return "sid-" + std::to_string(++ids_); });
  login();
  seatAt(5, 0);
  // By six seconds both regulars have played and it is the user's turn, so the state must show a
  // full hand, a card to beat and the user to move.
  session_.takeDue(Millis(6000));
  const Outcome again = session_.handle(1001, "", loginBody("demo", kPassword), Millis(6000));
  ASSERT_EQ(again.replies.size(), 2u);
  const auto& back = as<BINEnterRoomResponse>(again.replies[1]);
  std::map<std::string, std::string> args;
  for (const auto& a : back.args()) args[a.key()] = a.value();
  // The same list that the round test at the end expects from the deal: he has not played yet, so
  // no card is missing.
  EXPECT_EQ(args["currentCards"], "2,7,10,15,19,24,28,33,37,41,44,47,50");
  EXPECT_EQ(args["lastTurnCards"], "6");
  EXPECT_EQ(back.currentturnuserid(), Session::kUserId);
}

// A match kept from before the run (--kept-match): the first login goes
// back to it with the state it reached, a later one starts in the lobby;
// a zone without tables leaves the login in the lobby.
TEST_F(SessionTest, AKeptMatchTakesTheFirstLoginToItsTable) {
  const struct {
    int zone;
    bool back;
  } cases[] = {{21, true}, {15, true}, {5, true}, {99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    Settings settings{"demo", kPassword};
    settings.keptMatchZone = c.zone;
    session_ = Session(settings, [this] { return "sid-" + std::to_string(++ids_); });
    // The first request of the session: no zone or table was entered, so the match can come from
    // keptMatchZone alone.
    const Outcome first = session_.handle(1001, "", loginBody("demo", kPassword), Millis(10000));
    ASSERT_FALSE(first.replies.empty());
    const auto& reply = as<BINLoginResponse>(first.replies[0]);
    ASSERT_TRUE(reply.responsecode());
    EXPECT_EQ(reply.hasplayingmatch(), c.back);
    // Zone 99 has no tables, so the setting has no effect: a plain login with one reply and no
    // running match.
    if (!c.back) {
      EXPECT_EQ(first.replies.size(), 1u);
      EXPECT_FALSE(session_.matchRunning());
      continue;
    }
    ASSERT_EQ(first.replies.size(), 2u);
    const auto& table = as<BINEnterRoomResponse>(first.replies[1]);
    EXPECT_TRUE(table.responsecode());
    EXPECT_EQ(table.zoneid(), c.zone);
    EXPECT_TRUE(table.roomisplaying());
    EXPECT_EQ(table.enterroomstatus(), 3);
    // The match goes on from where it was: its next pushes still come.
    sid_ = reply.sessionid();
    EXPECT_FALSE(typesDue(Millis(100000)).empty());
    // Once out of it, the next login is in the lobby.
    BINLogoutRequest logout;
    // The logout gives up the match along with the session. keptMatchZone is still set, so the
    // lobby login below also shows that the setting is used once.
    logout.set_dologout(true);
    ASSERT_TRUE(as<BINLogoutResponse>(send(1004, logout.SerializeAsString(), Millis(100000)).replies.at(0)).responsecode());
    const Outcome again = session_.handle(1001, "", loginBody("demo", kPassword), Millis(100000));
    ASSERT_EQ(again.replies.size(), 1u);
    EXPECT_FALSE(as<BINLoginResponse>(again.replies[0]).hasplayingmatch());
  }
}

// The solo Tien Len table (zone 6): the user and Minh Béo alone; he leads,
// the user answers and he goes out with the two of hearts.
TEST_F(SessionTest, TheSoloTienLenTableIsForTwo) {
  login();
  ASSERT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(6)).replies.at(0)).responsecode());
  // Kept in a variable because as() returns a reference into the reply; taken from a temporary
  // Outcome, it would dangle on the next line.
  const Outcome entered = send(1008, enterRoomBody(6, 0));
  const auto& room = as<BINEnterRoomResponse>(entered.replies.at(0));
  ASSERT_TRUE(room.responsecode());
  EXPECT_EQ(room.roomplay().roomcapacity(), 2);
  ASSERT_EQ(room.playingplayers_size(), 2);
  EXPECT_EQ(room.playingplayers(0).userid(), 200001);
  std::vector<Reply> dealt = session_.takeDue(Millis(6000));
  std::vector<std::uint16_t> types;
  for (const Reply& r : dealt) {
    // Chat, money and the headline run beside the match. Without them the match's own sequence is
    // left, which can be compared exactly.
    if (r.typeId != 1215 && r.typeId != 1018 && r.typeId != 2222) types.push_back(r.typeId);
  }
  // One 1011 where the table of three has two, since a single regular plays before the user.
  EXPECT_EQ(types, (std::vector<std::uint16_t>{1010, 1016, 1011}));
  for (const Reply& r : dealt) {
    if (r.typeId == 1011) {
      EXPECT_EQ(as<BINTurnResponse>(r).nextturnuserid(), Session::kUserId);
    }
    // Nobody but the two of them speaks.
    if (r.typeId == 1215) {
      EXPECT_EQ(as<BINInstantMessageResponse>(r).senderuserid(), 200001);
    }
  }
  BINTurnRequest play;
  play.set_zoneid(6);
  play.set_roomindex(0);
  BINMapFieldEntry* card = play.add_args();
  card->set_key("turnCards");
  card->set_value("7");
  ASSERT_TRUE(as<BINTurnResponse>(send(1011, play.SerializeAsString(), Millis(6000)).replies.at(0)).responsecode());
  // Set when the match end was seen; without it a missing 1017 would let the checks inside the
  // loop pass unrun.
  bool ended = false;
  for (const Reply& r : session_.takeDue(Millis(20000))) {
    if (r.typeId != 1017) continue;
    ended = true;
    const auto& end = as<BINMatchEndResponse>(r);
    ASSERT_EQ(end.winninguserids_size(), 1);
    EXPECT_EQ(end.winninguserids(0), 200001);
  }
  EXPECT_TRUE(ended);
}

// The Tai Xiu overlay has a room chat of its own: its history and the
// user's lines are answered while it is open, and refused once it closes.
TEST_F(SessionTest, TheTaiXiuOverlaysChatIsAnsweredWhileItIsOpen) {
  login();
  BINInstantMessageHistoryRequest history;
  history.set_scope(2);
  // Logged in but not yet in zone 17, so the history is refused.
  EXPECT_FALSE(as<BINInstantMessageHistoryResponse>(send(1255, history.SerializeAsString()).replies.at(0)).responsecode());
  // Entering the zone is enough to open this chat; no enter-room request follows, unlike at a card
  // table.
  ASSERT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(17)).replies.at(0)).responsecode());
  const Outcome lines = send(1255, history.SerializeAsString());
  const auto& h = as<BINInstantMessageHistoryResponse>(lines.replies.at(0));
  EXPECT_TRUE(h.responsecode());
  EXPECT_EQ(h.zoneid(), 17);
  EXPECT_GT(h.instantmessages_size(), 0);
  const Outcome said = send(1215, chatBody(17, "Tài đi anh em!"));
  const auto& line = as<BINInstantMessageResponse>(said.replies.at(0));
  EXPECT_TRUE(line.responsecode());
  EXPECT_EQ(line.instantmessage(), "Tài đi anh em!");
  EXPECT_EQ(line.senderuserid(), Session::kUserId);
  // The overlay is closed with the ordinary exit-room request. The next line of chat differs from
  // the accepted one in its text alone, so the refusal is due to the exit.
  BINExitRoomRequest leave;
  leave.set_zoneid(17);
  leave.set_roomindex(0);
  send(1012, leave.SerializeAsString());
  EXPECT_FALSE(as<BINInstantMessageResponse>(send(1215, chatBody(17, "còn ai không?")).replies.at(0)).responsecode());
}

// Once the match is over, a login starts in the lobby again.
TEST_F(SessionTest, ALoginAfterTheMatchStartsInTheLobby) {
  login();
  seatAt(5, 0);
  // Moves on to the user's turn, so that the pass below is played when the round expects him.
  session_.takeDue(Millis(6000));
  BINTurnRequest pass;
  pass.set_zoneid(5);
  pass.set_roomindex(0);
  BINMapFieldEntry* e = pass.add_args();
  e->set_key("passUp");
  e->set_value("true");
  ASSERT_TRUE(as<BINTurnResponse>(send(1011, pass.SerializeAsString(), Millis(6000)).replies.at(0)).responsecode());
  // The pass is answered at once, but the match counts as running until its remaining pushes have
  // been taken, which the next call does.
  EXPECT_TRUE(session_.matchRunning());
  session_.takeDue(Millis(100000));
  EXPECT_FALSE(session_.matchRunning());
  const Outcome again = session_.handle(1001, "", loginBody("demo", kPassword), Millis(100000));
  ASSERT_EQ(again.replies.size(), 1u);
  EXPECT_FALSE(as<BINLoginResponse>(again.replies[0]).hasplayingmatch());
}

// The table's other requests, seated at a Tien Len table that Minh Béo
// owns: what a guest may do is answered, the owner's tools are refused.
TEST_F(SessionTest, TheTablesOtherRequestsAreAnswered) {
  login();
  seatAt(5, 0);
  const struct {
    const char* name;
    std::uint16_t type;
    // Built together with the table by lambdas that are called on the spot, unlike the functions
    // in Case, so a body cannot depend on the session's state.
    std::string body;
    bool accepted;
  } cases[] = {
      {"an emoticon at a player", 1025,
       [] {
         BINSendTextEmoticonRequest m;
         m.set_zoneid(5);
         m.set_textemoticonid(3);
         m.set_targetuserid(200001);
         return m.SerializeAsString();
       }(),
       true},
      {"players to invite", 1027,
       [] {
         BINLookUpUserToInviteRequest m;
         m.set_zoneid(5);
         m.set_roomindex(0);
         m.set_maxresult(10);
         return m.SerializeAsString();
       }(),
       true},
      {"an invitation", 1028,
       [] {
         BINInviteToRoomRequest m;
         m.set_zoneid(5);
         m.set_roomindex(0);
         m.add_targetuserids(200004);
         return m.SerializeAsString();
       }(),
       true},
      {"locking the table", 1022,
       [] {
         BINLockRoomRequest m;
         m.set_zoneid(5);
         m.set_roomindex(0);
         m.set_lock(true);
         return m.SerializeAsString();
       }(),
       false},
      {"kicking a player", 1023,
       [] {
         BINKickPlayerOutRequest m;
         m.set_zoneid(5);
         m.set_roomindex(0);
         m.set_kickeduserid(200002);
         return m.SerializeAsString();
       }(),
       false},
      {"a new table", 1007,
       [] {
         BINCreateRoomRequest m;
         m.set_zoneid(5);
         m.set_roomgroupid(1);
         m.set_viproom(false);
         return m.SerializeAsString();
       }(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = send(c.type, c.body);
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.replies[0].typeId, c.type);
    const auto& m = *out.replies[0].message;
    EXPECT_TRUE(m.IsInitialized());
    // The replies are of different message classes, so the field is read by reflection under its
    // name in the .proto. A case added here needs a reply with a bool field of exactly this name,
    // as FindFieldByName returns null for an unknown one.
    EXPECT_EQ(m.GetReflection()->GetBool(m, m.GetDescriptor()->FindFieldByName("responseCode")), c.accepted);
  }
  // The players to invite are online and not at the table.
  BINLookUpUserToInviteRequest ask;
  ask.set_zoneid(5);
  ask.set_roomindex(0);
  const Outcome asked = send(1027, ask.SerializeAsString());
  const auto& suggested = as<BINLookUpUserToInviteResponse>(asked.replies.at(0));
  // Stops on an empty list, for which the loop below would prove nothing.
  ASSERT_GT(suggested.suggestusers_size(), 0);
  for (const auto& u : suggested.suggestusers()) {
    EXPECT_TRUE(u.isonline());
    EXPECT_NE(u.userid(), 200001);
    EXPECT_NE(u.userid(), 200002);
  }
}

TEST_F(SessionTest, ASwitchedOffGameIsNeitherOfferedNorEntered) {
  Settings settings{"demo", kPassword};
  settings.disabledZones = {20};
  // The settings enter through the constructor, so a changed one needs a new Session; the one made
  // by the fixture has no game switched off.
  session_ = Session(settings, [this] { return "sid-" + std::to_string(++ids_); });
  const Outcome initialized = send(1111, initializeBody());
  const auto& init = as<BINInitializeResponse>(initialized.replies.at(0));
  const std::set<int> zones(init.enablegameids().begin(), init.enablegameids().end());
  EXPECT_EQ(zones.count(20), 0u);
  // The neighbour 19 is still offered, so only the disabled zone went missing and not the whole
  // list.
  EXPECT_EQ(zones.count(19), 1u);
  login();
  const Outcome out = send(1005, enterZoneBody(20));
  ASSERT_EQ(out.replies.size(), 1u);
  const auto& r = as<BINEnterZoneResponse>(out.replies[0]);
  EXPECT_FALSE(r.responsecode());
  EXPECT_EQ(r.zoneid(), 20);
  EXPECT_FALSE(r.message().empty());
}

TEST_F(SessionTest, RequestsGetTheirReplies) {
  // Each case runs on a session of its own, so their order does not matter. The columns are those
  // of Case: name, logged in or not, zone entered beforehand, request type, body, expected reply
  // types and checks.
  const Case cases[] = {
      {"initialize", false, -1, 1111, [] { return initializeBody(); }, {1111},
       [](const Outcome& o) {
         const auto& r = as<BINInitializeResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.currentappversion(), "1000000");  // never older than the client: no update dialog
         EXPECT_FALSE(r.forceupdate());
         EXPECT_EQ(r.cashcurrency(), "Zup");
         EXPECT_EQ(r.goldcurrency(), "Xu");
         // Every wallet screen can be opened.
         EXPECT_TRUE(r.enablepurchasecash());
         EXPECT_TRUE(r.enabletopup());
         EXPECT_TRUE(r.enablecashtransfer());
         EXPECT_TRUE(r.enablegiftcode());
         EXPECT_TRUE(r.enablecashtogold());
         const std::set<int> zones(r.enablegameids().begin(), r.enablegameids().end());
         // The complete set, so a zone added to or taken from the server's offer has to be changed
         // here too.
         EXPECT_EQ(zones, (std::set<int>{1, 2, 3, 4, 5, 6, 11, 12, 15, 17, 18, 19, 20, 21, 22, 23, 25}));
       }},
      {"initialize without a numeric version", false, -1, 1111, [] { return initializeBody("beta"); }, {1111},
       [](const Outcome& o) {
         const auto& r = as<BINInitializeResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         // There is no number to give back, so the reply falls back to "1" and still accepts the
         // client.
         EXPECT_EQ(r.currentappversion(), "1");
       }},
      {"initialize without its required fields", false, -1, 1111, [] { return std::string(); }, {1111},
       [](const Outcome& o) { EXPECT_FALSE(as<BINInitializeResponse>(o.replies[0]).responsecode()); }},
      {"login with the right password", false, -1, 1001, [] { return loginBody("demo", kPassword); }, {1001},
       [](const Outcome& o) {
         const auto& r = as<BINLoginResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         // The runner sets the counter back before each case and this is its only login, so the
         // first id is certain.
         EXPECT_EQ(r.sessionid(), "sid-1");
         EXPECT_EQ(r.userinfo().userid(), Session::kUserId);
         EXPECT_EQ(r.userinfo().username(), "demo");
         // A display name equal to the account name would open the rename popup.
         EXPECT_NE(r.userinfo().displayname(), "demo");
         EXPECT_GT(r.userinfo().cash(), 0);
         EXPECT_GT(r.userinfo().gold(), 0);
         EXPECT_FALSE(r.hasplayingmatch());  // else the client waits for a table
         EXPECT_FALSE(r.enabletx());         // else the lobby blocks until Tai Xiu opens
         EXPECT_FALSE(r.noticetext().empty());
       }},
      {"login with a wrong password", false, -1, 1001, [] { return loginBody("demo", "wrong-pw"); }, {1001},
       [](const Outcome& o) {
         const auto& r = as<BINLoginResponse>(o.replies[0]);
         EXPECT_FALSE(r.responsecode());
         // A refused login must not carry an id at all; the check is on presence, not on an empty
         // value.
         EXPECT_FALSE(r.has_sessionid());
         EXPECT_FALSE(r.message().empty());
       }},
      {"login with the password's first part", false, -1, 1001, [] { return loginBody("demo", "s3cret"); }, {1001},
       [](const Outcome& o) { EXPECT_FALSE(as<BINLoginResponse>(o.replies[0]).responsecode()); }},
      {"login with the password and more", false, -1, 1001, [] { return loginBody("demo", "s3cret-pw!"); }, {1001},
       [](const Outcome& o) { EXPECT_FALSE(as<BINLoginResponse>(o.replies[0]).responsecode()); }},
      {"login of another account", false, -1, 1001, [] { return loginBody("other", kPassword); }, {1001},
       [](const Outcome& o) { EXPECT_FALSE(as<BINLoginResponse>(o.replies[0]).responsecode()); }},
      {"open-id login answered as a login", false, -1, 1003,
       [] {
         BINOpenIdLoginRequest m;
         m.set_channel(1);
         m.set_openid("1;token");
         return m.SerializeAsString();
       },
       {1001}, [](const Outcome& o) { EXPECT_FALSE(as<BINLoginResponse>(o.replies[0]).responsecode()); }},
      {"ping", false, -1, 8888, [] { return pingBody(); }, {8888},
       [](const Outcome& o) { EXPECT_FALSE(as<BINPingResponse>(o.replies[0]).disconnect()); }},
      {"jar of every zone before login", false, -1, 1239, [] { return jarBody(-1, -1); }, {1239},
       [](const Outcome& o) {
         const auto& r = as<BINJarResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         std::set<int> types;
         for (const auto& j : r.jarinfo()) {
           EXPECT_EQ(j.gameid(), 25);
           EXPECT_GT(j.value(), 0);
           types.insert(j.jartype());
         }
         // Every zone was asked for, yet the jars all belong to zone 25, one for each of the three
         // types.
         EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
       }},
      {"enter a card game", true, -1, 1005, [] { return enterZoneBody(5); }, {1005},
       [](const Outcome& o) {
         const auto& r = as<BINEnterZoneResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.zoneid(), 5);
         EXPECT_TRUE(r.enabledisplayroomlist());
         EXPECT_TRUE(r.has_defaultroomtypeload());
         ASSERT_GT(r.cashroomconfigs_size(), 0);
         // Money kind and VIP flag go together: cash rooms are VIP rooms, gold rooms are not.
         for (const auto& c : r.cashroomconfigs()) EXPECT_TRUE(c.viproom());
         for (const auto& c : r.goldroomconfigs()) EXPECT_FALSE(c.viproom());
         // A room's name carries its stake, written as the client writes money.
         const auto high = std::find_if(r.goldroomconfigs().begin(), r.goldroomconfigs().end(),
                                        [](const BINRoomConfig& c) { return c.minbet() == 2000000; });
         ASSERT_NE(high, r.goldroomconfigs().end());
         EXPECT_EQ(high->roomname(), "Bàn 2.000.000");
       }},
      {"enter the lucky wheel's zone", true, -1, 1005, [] { return enterZoneBody(18); }, {1005, 1008},
       [](const Outcome& o) {
         EXPECT_TRUE(as<BINEnterZoneResponse>(o.replies[0]).responsecode());
         std::set<std::string> keys;
         for (const auto& a : as<BINEnterRoomResponse>(o.replies[1]).args()) keys.insert(a.key());
         // Entering this zone brings a second, unrequested enter-room reply, and these two
         // arguments are all it may carry.
         EXPECT_EQ(keys, (std::set<std::string>{"numberChance", "luckyWheelConfig"}));
       }},
      {"enter a zone that does not exist", true, -1, 1005, [] { return enterZoneBody(99); }, {1005},
       [](const Outcome& o) { EXPECT_FALSE(as<BINEnterZoneResponse>(o.replies[0]).responsecode()); }},
      {"enter a zone without login", false, -1, 1005, [] { return enterZoneBody(5); }, {1005},
       [](const Outcome& o) { EXPECT_FALSE(as<BINEnterZoneResponse>(o.replies[0]).responsecode()); }},
      {"room list of the ordinary group", true, 5, 1006, [] { return filterBody(5, 1); }, {1006},
       [](const Outcome& o) {
         const auto& r = as<BINFilterRoomResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         ASSERT_GE(r.roomplays_size(), 3);
         std::set<int> indexes;
         // The list has to hold both a full table and one with a free seat. |= collects the
         // answers over the rooms, so one of each kind is enough.
         bool someFull = false, someFree = false;
         for (const auto& room : r.roomplays()) {
           // insert() reports false for an index seen before. Indexes have to be unique, since an
           // enter-room request names a table by zone and index alone.
           EXPECT_TRUE(indexes.insert(room.roomindex()).second) << "room index twice";
           EXPECT_EQ(room.playersize(), 4);
           EXPECT_FALSE(room.viproom());
           EXPECT_GE(room.minentermoney(), room.minbet());
           someFull |= room.enteringplayer() == room.playersize();
           someFree |= room.enteringplayer() < room.playersize();
         }
         EXPECT_TRUE(someFull);
         EXPECT_TRUE(someFree);
       }},
      {"room list of the VIP group plays for cash", true, 3, 1006, [] { return filterBody(3, 3); }, {1006},
       [](const Outcome& o) {
         const auto& r = as<BINFilterRoomResponse>(o.replies[0]);
         ASSERT_GT(r.roomplays_size(), 0);
         for (const auto& room : r.roomplays()) {
           EXPECT_TRUE(room.viproom());
           EXPECT_EQ(room.playersize(), 5);
         }
       }},
      {"room list of a dice game carries the betting settings", true, 21, 1006, [] { return filterBody(21, 1); },
       {1006},
       [](const Outcome& o) {
         const auto& r = as<BINFilterRoomResponse>(o.replies[0]);
         ASSERT_GT(r.roomplays_size(), 0);
         for (const auto& room : r.roomplays()) {
           const std::string& config = room.roomconfig();
           const std::size_t at = config.find("\"betSteps\":\"");
           ASSERT_NE(at, std::string::npos) << config;
           // Cuts the steps out of the JSON text. The searched key is 12 characters long (8
           // letters, 3 quotes, a colon), so at + 12 is where the value starts, and the next quote
           // ends it. "100,200,500,1000" would give three commas and a first step of 100, which
           // must equal the room's minbet.
           const std::string steps = config.substr(at + 12, config.find('"', at + 12) - at - 12);
           EXPECT_EQ(std::count(steps.begin(), steps.end(), ','), 3) << steps;  // exactly four chips
           EXPECT_EQ(steps.substr(0, steps.find(',')), std::to_string(room.minbet()));
         }
       }},
      {"enter a table: three players seated", true, 5, 1008, [] { return enterRoomBody(5, 0); }, {1008},
       [](const Outcome& o) {
         const auto& r = as<BINEnterRoomResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         EXPECT_EQ(r.zoneid(), 5);
         ASSERT_TRUE(r.has_roomplay());
         EXPECT_EQ(r.roomplay().roomindex(), 0);
         // The user is counted in: two regulars were there and he is the third.
         EXPECT_EQ(r.roomplay().enteringplayer(), 3);
         ASSERT_EQ(r.playingplayers_size(), 3);
         std::set<std::int64_t> ids;
         std::set<int> seats;
         for (const auto& p : r.playingplayers()) {
           ids.insert(p.userid());
           seats.insert(p.tableindex());
           EXPECT_GE(p.tableindex(), 0);
           // The table has four places, so seats run from 0 to 3. Collected in a set, three
           // entries mean that no two players share one.
           EXPECT_LT(p.tableindex(), 4);
         }
         EXPECT_EQ(ids.size(), 3u);
         EXPECT_EQ(seats.size(), 3u);
         EXPECT_EQ(ids.count(Session::kUserId), 1u);
         // The owner has to be one of the seated players, and someone other than the user.
         EXPECT_EQ(ids.count(r.owneruserid()), 1u);
         EXPECT_NE(r.owneruserid(), Session::kUserId);
         // 1 stands on an ordinary entry; a login that goes back to a running match gets 3.
         EXPECT_EQ(r.enterroomstatus(), 1);
         EXPECT_FALSE(r.roomisplaying());
       }},
      {"enter a full table", true, 5, 1008, [] { return enterRoomBody(5, 2); }, {1008},
       [](const Outcome& o) {
         const auto& r = as<BINEnterRoomResponse>(o.replies[0]);
         EXPECT_FALSE(r.responsecode());
         EXPECT_EQ(r.zoneid(), 5);
         // A refusal names the zone but describes no room.
         EXPECT_FALSE(r.has_roomplay());
       }},
      {"enter a table too dear for the account", true, 5, 1008, [] { return enterRoomBody(5, 13); }, {1008},
       [](const Outcome& o) { EXPECT_FALSE(as<BINEnterRoomResponse>(o.replies[0]).responsecode()); }},
      {"enter a table that does not exist", true, 5, 1008, [] { return enterRoomBody(5, 7); }, {1008},
       [](const Outcome& o) { EXPECT_FALSE(as<BINEnterRoomResponse>(o.replies[0]).responsecode()); }},
      {"quick play seats the user, answered as enter-room", true, 4, 1026,
       [] {
         BINEnterRoomGroupRequest m;
         m.set_zoneid(4);
         m.set_roomgroupid(-1);
         m.set_viproom(true);
         return m.SerializeAsString();
       },
       {1008},
       [](const Outcome& o) {
         const auto& r = as<BINEnterRoomResponse>(o.replies[0]);
         EXPECT_TRUE(r.responsecode());
         // The request asked for a VIP room, so the table picked for the user must be one.
         EXPECT_TRUE(r.roomplay().viproom());
         EXPECT_LT(r.roomplay().enteringplayer(), 5);
       }},
      {"chat outside a table", true, 5, 1215, [] { return chatBody(5, "hello"); }, {1215},
       [](const Outcome& o) { EXPECT_FALSE(as<BINInstantMessageResponse>(o.replies[0]).responsecode()); }},
      {"a type the server does not know", true, 5, 4444, [] { return std::string("\x08\x01", 2); }, {},
       [](const Outcome& o) { EXPECT_FALSE(o.known); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts from the start again, so that the first login of each case gets "sid-1" whatever ran
    // before it.
    ids_ = 0;
    session_ = Session(Settings{"demo", kPassword}, [this] { return "sid-" + std::to_string(++ids_); });
    // Otherwise the id from the case before would go out with requests that are meant to come
    // without a login.
    sid_.clear();
    if (c.loggedIn) login();
    // Runs after the login, because entering a zone needs a session. -1 skips it; 0 would count as
    // a zone.
    if (c.zone >= 0) {
      ASSERT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(c.zone)).replies.at(0)).responsecode());
    }
    const Outcome out = send(c.type, c.body());
    std::vector<std::uint16_t> types;
    for (const Reply& r : out.replies) types.push_back(r.typeId);
    EXPECT_EQ(types, c.replyTypes);
    // The checks index into the replies, so they run only on a match. The EXPECT above has already
    // recorded a mismatch, and the loop goes on to the next case.
    if (types == c.replyTypes) c.check(out);
    for (const Reply& r : out.replies) {
      EXPECT_TRUE(r.message->IsInitialized()) << "the client drops a reply without its required fields";
    }
  }
}

TEST_F(SessionTest, RequestsOfASessionNeedItsId) {
  login();
  const std::string good = sid_;
  // An empty id, a made-up one, the right one with a character added and with its last one cut
  // off. The last two would get through a comparison that looks only at a common beginning.
  for (const std::string& wrong : {std::string(), std::string("-1"), good + "x", good.substr(0, good.size() - 1)}) {
    sid_ = wrong;
    SCOPED_TRACE(wrong);
    const Outcome out = send(1005, enterZoneBody(5));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.replies[0].typeId, 1005);
    EXPECT_FALSE(as<BINEnterZoneResponse>(out.replies[0]).responsecode());
  }
  sid_ = good;
  // The refused attempts must not have ended the session: the right id still works.
  EXPECT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(5)).replies.at(0)).responsecode());
}

TEST_F(SessionTest, LogoutAndANewLoginEndTheOldSession) {
  login();
  const std::string first = sid_;
  // A second login without a logout takes the session over, so the first id is refused from here
  // on.
  login();
  EXPECT_NE(sid_, first);
  const std::string second = sid_;
  sid_ = first;
  EXPECT_FALSE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(5)).replies.at(0)).responsecode());

  sid_ = second;
  BINLogoutRequest logout;
  logout.set_dologout(true);
  EXPECT_TRUE(as<BINLogoutResponse>(send(1004, logout.SerializeAsString()).replies.at(0)).responsecode());
  // sid_ still holds the id that was good a moment ago, so the refusal below comes from the logout
  // alone.
  EXPECT_FALSE(session_.loggedIn());
  EXPECT_FALSE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(5)).replies.at(0)).responsecode());
}

TEST_F(SessionTest, HeadlineFollowsTheLogin) {
  // Starts at 10000 and not at 0, so a headline timed from zero instead of from the login would
  // show up as too early.
  login(Millis(10000));
  // One millisecond before the delay is over nothing may come; at the exact time the headline is
  // due, so the limit is inclusive.
  EXPECT_TRUE(typesDue(Millis(10000 + kHeadlineAfterLoginMs - 1)).empty());
  const std::vector<Reply> due = session_.takeDue(Millis(10000 + kHeadlineAfterLoginMs));
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].typeId, 2222);
  const auto& h = as<BINHeadLineResponse>(due[0]);
  EXPECT_TRUE(h.responsecode());
  EXPECT_GE(h.headlines_size(), 1);
  // With nothing waiting there is no next time at all, rather than one far ahead.
  EXPECT_FALSE(session_.nextDue().has_value());
  EXPECT_TRUE(typesDue(Millis(60000)).empty()) << "a push is delivered once";
}

// With rounds off, any table's pushes are the table's own script.
constexpr int kChatOnlyZone = 11;

TEST_F(SessionTest, TablePushesArriveInOrderWhileTheUserSits) {
  withoutRounds();
  login();
  session_.takeDue(Millis(5000));  // the headline
  const std::int64_t goldBefore = session_.gold();
  seatAt(kChatOnlyZone, 1, Millis(20000));

  // Nothing lands while the client is still opening the table.
  EXPECT_TRUE(typesDue(Millis(20000 + 1000)).empty());

  std::vector<Reply> pushes = session_.takeDue(Millis(20000 + 60000));
  ASSERT_GE(pushes.size(), 4u);
  // Follows the gold from push to push: each of the user's boxes must show the balance before it
  // plus its change. From 1000, a change of -200 has to show 800, and the next box starts from
  // there.
  std::int64_t lastGold = goldBefore;
  int chats = 0, money = 0;
  for (const Reply& p : pushes) {
    if (p.typeId == 1215) {
      const auto& m = as<BINInstantMessageResponse>(p);
      EXPECT_TRUE(m.responsecode());
      EXPECT_EQ(m.scope(), 2);  // the table shows only its own room's lines
      EXPECT_EQ(m.zoneid(), kChatOnlyZone);
      EXPECT_EQ(m.roomindex(), 1);
      EXPECT_NE(m.senderuserid(), Session::kUserId);
      EXPECT_TRUE(!m.instantmessage().empty() || m.textemoticonid() > 0);
      ++chats;
    } else {
      // Without rounds a table sends chat and money only; any other type fails here.
      ASSERT_EQ(p.typeId, 1018);
      const auto& m = as<BINUpdateMoneyResponse>(p);
      EXPECT_TRUE(m.responsecode());
      EXPECT_EQ(m.zoneid(), kChatOnlyZone);
      std::int64_t sum = 0;
      bool mine = false;
      for (const auto& box : m.moneyboxes()) {
        EXPECT_FALSE(box.iscash()) << "room 1 plays for gold";
        EXPECT_GE(box.currentmoney(), 0);
        sum += box.changemoney();
        if (box.userid() == Session::kUserId) {
          mine = true;
          EXPECT_EQ(box.currentmoney(), lastGold + box.changemoney());
          lastGold = box.currentmoney();
        }
      }
      EXPECT_TRUE(mine);
      EXPECT_EQ(sum, 0) << "money moves between players";
      ++money;
    }
  }
  EXPECT_GE(chats, 2);
  EXPECT_GE(money, 1);
  // After the last push the session's own balance equals the one it last announced.
  EXPECT_EQ(session_.gold(), lastGold);
}

// Lieng (zone 11): the deal, each regular's call handing the turn on, the
// user's own turn answered, then every hand shown.
TEST_F(SessionTest, LiengRoundDealsTurnsAndEnds) {
  login();
  seatAt(11, 0, Millis(0));
  std::vector<std::uint16_t> round;
  std::int64_t lastNext = 0;
  for (const Reply& r : session_.takeDue(Millis(10000))) {
    if (r.typeId == 1215 || r.typeId == 1018 || r.typeId == 2222) continue;  // headline, chat, money
    round.push_back(r.typeId);
    if (r.typeId == 1010) {
      const auto& m = as<BINStartMatchResponse>(r);
      EXPECT_EQ(m.zoneid(), 11);
      EXPECT_EQ(m.args(0).key(), "currentCards");
      EXPECT_EQ(m.args(0).value(), "5,22,24");
    }
    // Overwritten by each turn, so after the loop it names the player whom the last regular handed
    // the turn to.
    if (r.typeId == 1011) lastNext = as<BINTurnResponse>(r).nextturnuserid();
  }
  EXPECT_EQ(round, (std::vector<std::uint16_t>{1010, 1016, 1011, 1011}));
  EXPECT_EQ(lastNext, Session::kUserId);

  BINTurnRequest raise;
  raise.set_zoneid(11);
  raise.set_roomindex(0);
  for (auto [k, v] : {std::pair<const char*, const char*>{"turnLiengType", "1"}, {"turnLiengMoney", "300"}}) {
    BINMapFieldEntry* e = raise.add_args();
    e->set_key(k);
    e->set_value(v);
  }
  // Sent at 11000, after the loop above has taken all pushes up to 10000 and the turn has come to
  // the user.
  Outcome out = send(1011, raise.SerializeAsString(), Millis(11000));
  ASSERT_EQ(out.replies.size(), 1u);
  const auto& answer = as<BINTurnResponse>(out.replies[0]);
  EXPECT_TRUE(answer.responsecode());
  // The user's raise already closes the match; the result with all hands follows as a push within
  // the next second.
  EXPECT_TRUE(answer.matchend());
  EXPECT_EQ(answer.currentturnuserid(), Session::kUserId);
  std::vector<Reply> later = session_.takeDue(Millis(12000));
  auto end = std::find_if(later.begin(), later.end(), [](const Reply& r) { return r.typeId == 1017; });
  // Stops the test before `end` is dereferenced when no match end came.
  ASSERT_NE(end, later.end());
  const auto& result = as<BINMatchEndResponse>(*end);
  EXPECT_EQ(result.winninguserids_size(), 1);
  EXPECT_EQ(result.winninguserids(0), Session::kUserId);
  EXPECT_EQ(result.textemoticons_size(), 3);

  // The match is over: another turn is refused.
  out = send(1011, raise.SerializeAsString(), Millis(13000));
  ASSERT_EQ(out.replies.size(), 1u);
  EXPECT_FALSE(as<BINTurnResponse>(out.replies[0]).responsecode());
}

TEST_F(SessionTest, LeavingTheTableStopsItsPushes) {
  withoutRounds();
  login();
  const std::int64_t gold = session_.gold();
  seatAt(kChatOnlyZone, 1, Millis(0));
  const std::vector<Reply> early = session_.takeDue(Millis(2000));  // headline and the first line
  // Exact on purpose: the table's next push must still be waiting when the user leaves, or the
  // exit would have nothing to cancel.
  ASSERT_EQ(early.size(), 2u);
  const Outcome out = send(1012, exitRoomBody(kChatOnlyZone, 1), Millis(2100));
  const auto& exit = as<BINExitRoomResponse>(out.replies.at(0));
  EXPECT_TRUE(exit.responsecode());
  EXPECT_EQ(exit.zoneid(), kChatOnlyZone);
  ASSERT_TRUE(exit.has_exitaftermatchend());  // without it the table stays
  EXPECT_FALSE(exit.exitaftermatchend());
  EXPECT_FALSE(session_.nextDue().has_value()) << "nothing left to wake the server for";
  EXPECT_TRUE(typesDue(Millis(120000)).empty());
  // The balance may change only when a money push is delivered. Changed at scheduling time, it
  // would stay altered although the push was dropped.
  EXPECT_EQ(session_.gold(), gold) << "a cancelled money push moved no money";

  // Leaving again is refused; the client goes back through enter-zone.
  EXPECT_FALSE(as<BINExitRoomResponse>(send(1012, exitRoomBody(kChatOnlyZone, 1)).replies.at(0)).responsecode());
  EXPECT_TRUE(as<BINEnterZoneResponse>(send(1005, enterZoneBody(5)).replies.at(0)).responsecode());
}

TEST_F(SessionTest, MovingToAnotherTableDropsTheFirstTablesPushes) {
  login();
  session_.takeDue(Millis(5000));
  seatAt(5, 0, Millis(10000));
  // Taken without leaving the first table, so the move itself has to cancel what that one still
  // had waiting.
  seatAt(4, 3, Millis(11000));
  // The table's chat; the pushes of the Phom round come on top.
  std::vector<Reply> pushes;
  // The vector lives only as long as the loop, so the chat replies are moved out of it to be
  // checked afterwards.
  for (Reply& p : session_.takeDue(Millis(120000))) {
    if (p.typeId == 1215) pushes.push_back(std::move(p));
  }
  // The expected number is counted from the script itself, so the test keeps up when lines are
  // added. Twice this many would mean that both tables still talk.
  const auto chats = std::count_if(tableScript().begin(), tableScript().end(),
                                   [](const TableEvent& e) { return e.kind == TableEvent::Kind::Chat; });
  EXPECT_EQ(pushes.size(), std::size_t(chats)) << "one table's worth, not two";
  for (const Reply& p : pushes) {
    EXPECT_EQ(as<BINInstantMessageResponse>(p).zoneid(), 4);
    EXPECT_EQ(as<BINInstantMessageResponse>(p).roomindex(), 3);
  }
}

// A table that plays a match moves money only as the match does: the
// money pushes while the user sits are the round's own, none beside it.
TEST_F(SessionTest, MoneyMovesAtAMatchTableOnlyWithTheMatch) {
  for (int zone : {1, 2, 3, 4, 5, 6, 11, 12, 15, 21}) {
    SCOPED_TRACE(zone);
    session_ = Session(Settings{"demo", kPassword}, [this] { return "sid-" + std::to_string(++ids_); });
    login();
    session_.takeDue(Millis(1000));
    seatAt(zone, 0, Millis(1000));
    std::size_t money = 0;
    // The comparison adds 1 for a money push and 0 for anything else.
    for (const Reply& p : session_.takeDue(Millis(120000))) money += p.typeId == 1018;
    std::unique_ptr<Round> round = makeRound(zone);
    ASSERT_NE(round, nullptr);
    // A copy of the balance: the round made here for comparison writes to it through the pointer,
    // and the session's own gold stays as it is.
    std::int64_t balance = session_.gold();
    RoundTable table{tablesOf(zone).front(), Session::kUserId, "demo", kRegularCount, &balance};
    std::size_t own = 0;
    for (const RoundReply& r : round->afterSeating(table)) own += r.typeId == 1018;
    // The round alone gives the number of money pushes to expect; one more from the session would
    // be the table script moving money beside the match.
    EXPECT_EQ(money, own);
  }
}

TEST_F(SessionTest, ChatAtTheTableComesBackToTheSender) {
  login();
  seatAt(11, 4);
  const Outcome out = send(1215, chatBody(11, "Xin chào"));
  ASSERT_EQ(out.replies.size(), 1u);
  const auto& m = as<BINInstantMessageResponse>(out.replies[0]);
  EXPECT_TRUE(m.responsecode());
  EXPECT_EQ(m.senderuserid(), Session::kUserId);
  EXPECT_EQ(m.instantmessage(), "Xin chào");
  EXPECT_EQ(m.zoneid(), 11);
  EXPECT_EQ(m.roomindex(), 4);
  EXPECT_EQ(m.scope(), 2);

  // Two refusals while the user is properly seated: a text of 5000 characters, and a zone other
  // than his table's.
  EXPECT_FALSE(as<BINInstantMessageResponse>(send(1215, chatBody(11, std::string(5000, 'a'))).replies.at(0))
                   .responsecode());
  EXPECT_FALSE(as<BINInstantMessageResponse>(send(1215, chatBody(5, "wrong zone")).replies.at(0)).responsecode());
}

TEST_F(SessionTest, JackpotsOnlyGrow) {
  // Indexed by jar type, 1 to 3, so the array needs four places. Starting from 0 makes the first
  // round check that the values are positive.
  std::int64_t last[4] = {0, 0, 0, 0};
  for (int round = 0; round < 5; ++round) {
    // The time stays at 0 in all five rounds and nobody is logged in, so the growth has to come
    // with the requests themselves.
    const Outcome out = send(1239, jarBody(-1, -1));
    const auto& r = as<BINJarResponse>(out.replies.at(0));
    for (const auto& j : r.jarinfo()) {
      EXPECT_GT(j.value(), last[j.jartype()]);
      last[j.jartype()] = j.value();
    }
  }
  const Outcome out = send(1239, jarBody(25, 2));
  const auto& one = as<BINJarResponse>(out.replies.at(0));
  ASSERT_EQ(one.jarinfo_size(), 1);
  EXPECT_EQ(one.jarinfo(0).jartype(), 2);
}

TEST_F(SessionTest, ThePasswordAndSessionIdStayOutOfTheLog) {
  std::vector<Outcome> outcomes;
  // Four notes that could leak something: a refused login, an accepted one, a request with the
  // right id and one with a forged id. The refused password is searched for as well, since a
  // mistyped one is often close to the real one.
  outcomes.push_back(session_.handle(1001, "", loginBody("demo", "wrong-guess"), Millis(0)));
  outcomes.push_back(session_.handle(1001, "", loginBody("demo", kPassword), Millis(0)));
  sid_ = as<BINLoginResponse>(outcomes.back().replies.at(0)).sessionid();
  outcomes.push_back(send(1005, enterZoneBody(5)));
  outcomes.push_back(session_.handle(1005, "forged", enterZoneBody(5), Millis(0)));
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(o.note.find(kPassword), std::string::npos) << o.note;
    EXPECT_EQ(o.note.find("wrong-guess"), std::string::npos) << o.note;
    EXPECT_EQ(o.note.find(sid_), std::string::npos) << o.note;
    for (const Reply& r : o.replies) {
      // The replies are searched for the password only, as the login reply has to carry the
      // session id.
      EXPECT_EQ(r.message->SerializeAsString().find(kPassword), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace devserver

namespace devserver {
namespace {

// The Tien Len round: a deal, a single of each regular, an answer to the
// user's play, and the match end.
TEST(TienLenRoundTest, DealsAnswersOnePlayAndEndsTheMatch) {
  std::unique_ptr<Round> round = makeRound(5);
  ASSERT_NE(round, nullptr);
  std::int64_t money = 1000000;
  // The round settles through the pointer, so the test reads the result from its own variable.
  RoundTable table{tablesOf(5).front(), Session::kUserId, "demo", kRegularCount, &money};
  const std::vector<RoundReply> seated = round->afterSeating(table);
  std::vector<std::uint16_t> types;
  for (const RoundReply& r : seated) types.push_back(r.typeId);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{1010, 1016, 1011, 1011}));
  const auto& start = dynamic_cast<const BINStartMatchResponse&>(*seated[0].message);
  ASSERT_EQ(start.args(0).key(), "currentCards");
  EXPECT_EQ(start.args(0).value(), "2,7,10,15,19,24,28,33,37,41,44,47,50");
  const auto& second = dynamic_cast<const BINTurnResponse&>(*seated[3].message);
  EXPECT_EQ(second.nextturnuserid(), Session::kUserId);

  // Builds a turn with a single argument, so that one helper can send valid plays as well as an
  // unreadable card and an unknown key.
  const auto request = [](const std::string& key, const std::string& value) {
    BINTurnRequest m;
    m.set_zoneid(5);
    m.set_roomindex(0);
    BINMapFieldEntry* e = m.add_args();
    e->set_key(key);
    e->set_value(value);
    return m.SerializeAsString();
  };
  struct Case {
    std::string key, value;
  } refused[] = {{"turnCards", "3"}, {"turnCards", "6"}, {"turnCards", "7,10"}, {"turnCards", "x"}, {"other", "1"}};
  // The hand is 2, 7, 10, 15 and so on: 3 and 6 are not in it, 7 and 10 are but make two cards
  // against a single, "x" is no number and "other" no known key. The round has to be unchanged
  // after all five, as the play of 10 that follows is accepted.
  for (const Case& k : refused) {
    std::vector<RoundReply> out;
    std::string note;
    // True although the play is refused: the request belongs to the round, and the refusal is in
    // the reply.
    ASSERT_TRUE(round->handle(1011, request(k.key, k.value), table, out, note));
    ASSERT_EQ(out.size(), 1u) << k.value;
    EXPECT_FALSE(dynamic_cast<const BINTurnResponse&>(*out[0].message).responsecode()) << k.value;
  }
  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1011, request("turnCards", "10"), table, out, note));
  types.clear();
  for (const RoundReply& r : out) types.push_back(r.typeId);
  // The user's own card, a turn of each regular, the match end and the money.
  EXPECT_EQ(types, (std::vector<std::uint16_t>{1011, 1011, 1011, 1017, 1018}));
  const auto& own = dynamic_cast<const BINTurnResponse&>(*out[0].message);
  EXPECT_EQ(own.currentturnuserid(), Session::kUserId);
  EXPECT_EQ(own.args(0).value(), "10");
  // The last regular's turn already carries the end flag, ahead of the 1017 with the result.
  EXPECT_TRUE(dynamic_cast<const BINTurnResponse&>(*out[2].message).matchend());
  // The user loses this match, and the loss is in the balance as soon as handle() returns,
  // whatever delays the replies have.
  EXPECT_LT(money, 1000000);
  EXPECT_FALSE(round->handle(1021, "", table, out, note));
}

}  // namespace
}  // namespace devserver
