// The login screen against a loopback server: automatic and typed account
// logins, Facebook and Google, refusals, the running-match re-entry and the
// password-reset reply.
#include <string>

#include "LoginFixture.h"
#include "engine/UserDefault.h"
#include "JackpotLabel.h"
#include "LobbyFrame.h"
#include "NodeConfirm.h"
#include "enter_room.pb.h"
#include "jar.pb.h"
#include "logout.pb.h"
#include "login.pb.h"
#include "open_id_login.pb.h"
#include "reset_password.pb.h"

namespace logintest {
namespace {

// Message type ids shared by requests and replies. An open-id request goes out as kOpenId, but the
// tests answer it with a kLogin reply, as they do an account login.
constexpr int kLogin = 1001;
constexpr int kOpenId = 1003;
constexpr int kEnterRoom = 1008;
constexpr int kReset = 7777;

// The name and cash are the same for any user id. The running-match flag is left unset unless
// asked for.
BINLoginResponse accepted(const std::string& session, std::int64_t userId, bool playing = false) {
  BINLoginResponse r;
  r.set_responsecode(true);
  r.set_sessionid(session);
  r.mutable_userinfo()->set_userid(userId);
  r.mutable_userinfo()->set_username("abc");
  r.mutable_userinfo()->set_cash(5000);
  r.mutable_userinfo()->set_usertype(1);
  if (playing) r.set_hasplayingmatch(true);
  return r;
}

// The text is set even when empty, which is how the refusal without a text is made.
BINLoginResponse refused(const std::string& message) {
  BINLoginResponse r;
  r.set_responsecode(false);
  r.set_message(message);
  return r;
}

// Reads the file on disk, so call flush() on UserDefault first; otherwise a secret still held in
// memory would go unnoticed.
std::string settingsFile() {
  return engine::FileUtils::getInstance()->getStringFromFile(engine::UserDefault::getInstance()->getFilePath());
}

class Login : public LoginFixture {
 protected:
  // Must run before runLogin(), because the scene decides on an automatic login from these values.
  // Type 1 is the account login.
  void storeAccount(const std::string& name, const std::string& password) {
    setPrefInterger(KEY_LOGIN_TYPE, 1);
    setPrefString(KEY_USER_NAME, name);
    setPrefString(KEY_USER_PASSWORD, password);
  }
  // Clears the flag SetUp() raised. An automatic login raises it again, so a test that runs the
  // scene several times has to call this before each run.
  void afterReconnection() { Common::getInstance()->setDisconnectToLogin(false); }

  engine::Node* button(int tag) const { return harness::Harness::find(scene->getContentNode(), tag); }

  // Not owned. Set by runLogin(), needed by button(), and not to be used once the lobby or a table
  // has replaced the login scene.
  LoginScene* scene = nullptr;
};

TEST_F(Login, StoredAccountLogsInOnceAndOpensTheLobbyWithTheSession) {
  storeAccount("abc", "secret1");
  afterReconnection();
  scene = runLogin();
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->getContentNode()->isVisible()) << "the logo stands alone while logging in by itself";

  BINLoginRequest sentLogin = request<BINLoginRequest>(kLogin);
  EXPECT_EQ(sentLogin.username(), "abc");
  EXPECT_EQ(sentLogin.password(), "secret1");
  // SetUp() left no session, so the login frame itself must carry an empty session id.
  EXPECT_EQ(server.framesOfType(kLogin).front().sessionId, "");

  reply(kLogin, accepted("sess-7f3a-long", 7));
  ASSERT_TRUE(lobbyRunning());
  // Counted once the lobby is up, so a second automatic login sent in the meantime would be
  // caught.
  EXPECT_EQ(sent(kLogin), 1u);
  EXPECT_EQ(Common::getInstance()->getSessionId(), "sess-7f3a-long");
  EXPECT_EQ(credentials::store().get(Common::KEY_SESSION_ID), "sess-7f3a-long");
  EXPECT_EQ(Common::getInstance()->getUserId(), 7);
  EXPECT_EQ(Common::getInstance()->getCash(), 5000);
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "secret1");
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "abc");

  // Secrets reach neither the settings file nor the log.
  engine::UserDefault::getInstance()->flush();
  const std::string file = settingsFile();
  EXPECT_EQ(file.find("secret1"), std::string::npos) << file;
  EXPECT_EQ(file.find("sess-7f3a-long"), std::string::npos) << file;
  EXPECT_FALSE(h.logged("secret1"));
  EXPECT_FALSE(h.logged("sess-7f3a-long"));
}

// The flag raised by SetUp() marks a first start, so the controls are visible at once and nothing
// is sent until the button is pressed.
TEST_F(Login, TypedAccountLoginKeepsTheTypedCredentials) {
  scene = runLogin();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->getContentNode()->isVisible());
  harness::typeInto(scene->getUserNameField(), "newuser");
  harness::typeInto(scene->getPasswordField(), "pass123");
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kLoginTag)));
  BINLoginRequest sentLogin = request<BINLoginRequest>(kLogin);
  EXPECT_EQ(sentLogin.username(), "newuser");
  EXPECT_EQ(sentLogin.password(), "pass123");
  // Checked before any reply is sent: the login type is stored when the button is pressed, not
  // when the server accepts.
  EXPECT_EQ(getStoredLoginType(), 1);

  BINLoginResponse ok = accepted("s-typed", 9);
  // The text of an accepted login is not shown here but handed to the lobby factory, which records
  // it.
  ok.set_message("Chao mung");
  reply(kLogin, ok);
  ASSERT_TRUE(lobbyRunning());
  ASSERT_EQ(lobbyMessages.size(), 1u);
  EXPECT_EQ(lobbyMessages[0], "Chao mung");
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "pass123");
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "newuser");
}

// A refusal without a text shows no empty box; the next one shows its text.
TEST_F(Login, RefusalWithoutATextShowsNoBox) {
  storeAccount("abc", "wrongpw");
  afterReconnection();
  scene = runLogin();
  request<BINLoginRequest>(kLogin);
  // Both refusals travel over one connection in order. When the box with the second text appears
  // the first reply has been handled too, so a count of one shows that the empty refusal opened
  // nothing.
  reply(kLogin, refused(""));
  reply(kLogin, refused("Sai mat khau"));
  ASSERT_TRUE(pumpUntil([&] { return messageBox() != nullptr; }));
  EXPECT_EQ(messageBoxText(), "Sai mat khau");
  EXPECT_EQ(messageBoxCount(), 1);
}

// A refusal has to undo the automatic mode: the logo goes, the hidden controls come back, and
// neither a session nor a lobby is left behind.
TEST_F(Login, RefusedAutomaticLoginShowsTheMessageAndTheControlsAgain) {
  storeAccount("abc", "wrongpw");
  afterReconnection();
  scene = runLogin();
  request<BINLoginRequest>(kLogin);
  reply(kLogin, refused("Sai mat khau"));
  ASSERT_TRUE(pumpUntil([&] { return messageBox() != nullptr; }));
  EXPECT_EQ(messageBoxText(), "Sai mat khau");
  EXPECT_TRUE(scene->getContentNode()->isVisible());
  EXPECT_EQ(h.mainLayer()->getChildByTag(LoginScene::kLogoTag), nullptr);
  EXPECT_TRUE(lobbyMessages.empty());
  EXPECT_EQ(credentials::store().get(Common::KEY_SESSION_ID), "");
}

TEST_F(Login, UnansweredAutomaticLoginGivesTheControlsBack) {
  // Set before runLogin(), so the scene starts with the short wait. The two steps below lie on
  // either side of it: 900 ms is still hidden, 900 + 200 = 1100 ms is past the one second.
  loginSceneSettings().autoLoginWaitSeconds = 1.f;
  setPrefInterger(KEY_LOGIN_TYPE, 3);  // Google: the platform may never answer
  afterReconnection();
  scene = runLogin();
  EXPECT_FALSE(scene->getContentNode()->isVisible());
  h.advance(900);
  EXPECT_FALSE(scene->getContentNode()->isVisible());
  h.advance(200);
  EXPECT_TRUE(scene->getContentNode()->isVisible());
}

// One stored state and the single thing it may start. At most one of expectedType and
// platformMethod is set; with neither, the controls must stay visible.
struct AutoCase {
  const char* what;
  bool reconnected;
  int storedType;
  const char* storedName;
  const char* storedToken;
  int expectedType;            // request sent by itself, 0 for none
  const char* platformMethod;  // platform sign-in started, or null
};

// Login already derives from ::testing::Test, so only the parameter interface is added.
class AutomaticLogin : public Login, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutomaticLogin, FollowsTheStoredLoginType) {
  const AutoCase& c = GetParam();
  setPrefInterger(KEY_LOGIN_TYPE, c.storedType);
  setPrefString(KEY_USER_NAME, c.storedName);
  // The password and the Facebook id are the same in all cases, so the type, the name, the token
  // and the reconnection flag alone decide the outcome.
  setPrefString(KEY_USER_PASSWORD, "secret1");
  setPrefString(KEY_FB_ID, "fb42");
  setPrefString(KEY_FB_ACCESS_TOKEN, c.storedToken);
  Common::getInstance()->setDisconnectToLogin(!c.reconnected);
  scene = runLogin();
  // Real time for an unwanted request to arrive; without it the zero counts below would pass
  // before anything could be sent.
  pumpFor(Millis(150));
  // Both request types are checked in each case, so a login sent through the wrong one fails as
  // well. For "facebook with a token" that is one kOpenId, no kLogin and no platform call.
  for (int type : {kLogin, kOpenId}) {
    EXPECT_EQ(sent(type), type == c.expectedType ? 1u : 0u) << c.what << " type " << type;
  }
  for (const char* method : {"loginFaceBookClick", "signInGoogle"}) {
    const bool expected = c.platformMethod && std::string(method) == c.platformMethod;
    EXPECT_EQ(bridge::javaCallsOf(method).size(), expected ? 1u : 0u) << c.what << " " << method;
  }
  const bool automatic = c.expectedType != 0 || c.platformMethod;
  // The controls are hidden exactly when something was started, whether a request or a platform
  // sign-in.
  EXPECT_EQ(scene->getContentNode()->isVisible(), !automatic) << c.what;
  EXPECT_TRUE(Common::getInstance()->isDisconnectToLogin()) << "at most once per reconnection";
}

// The near misses matter most: type 1 with an empty name starts nothing, type 2 without a token
// falls back to the platform sign-in, and type 7 starts nothing although both a name and a token
// are stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticLogin,
    ::testing::Values(AutoCase{"first start", false, 1, "abc", "", 0, nullptr},
                      AutoCase{"account", true, 1, "abc", "", kLogin, nullptr},
                      AutoCase{"account without a name", true, 1, "", "", 0, nullptr},
                      AutoCase{"facebook with a token", true, 2, "", "tok", kOpenId, nullptr},
                      AutoCase{"facebook without a token", true, 2, "", "", 0, "loginFaceBookClick"},
                      AutoCase{"google", true, 3, "", "", 0, "signInGoogle"},
                      AutoCase{"unknown type", true, 7, "abc", "tok", 0, nullptr}));

// One input pair and the text key of the first check it fails.
struct FormCase {
  const char* name;
  const char* password;
  const char* refusal;  // null: sent
};

// The order shows in inputs that break several rules. "a b" with no password gives TXT_REMIND2 for
// the space, and "ab" with no password gives TXT_REMIND3 before its length is judged. The limits
// are tried from both sides: names of 3 and 12 bytes pass while 2 and 13 fail, and passwords of 6
// and 12 pass while 5 and 13 fail. Name length is taken after cleaning, so twelve letters plus an
// escape character still pass.
TEST_F(Login, FormChecksInOrder) {
  const FormCase cases[] = {
      {"", "", "TXT_REMIND1"},
      {"a b", "", "TXT_REMIND2"},  // the space before any length
      {"ab", "", "TXT_REMIND3"},
      {"ab", "secret", "TXT_REMIND4"},
      {"abc", "12345", "TXT_REMIND5"},
      {"abcdefghijklm", "secret", "TXT_REMIND4"},
      {"\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91", "secret", "TXT_REMIND4"},  // 7 letters, 14 bytes
      {"abc", "1234567890123", "TXT_REMIND5"},
      {"abc", "secret", nullptr},
      {"abcdefghijkl", "123456789012", nullptr},
      // What cannot go out is left out of a name, and the white space a
      // paste brings is trimmed before any check.
      {"   ", "secret", "TXT_REMIND1"},
      {" \t\x01 ", "secret", "TXT_REMIND1"},
      {" abc ", "secret", nullptr},
      {"  ab  ", "secret", "TXT_REMIND4"},
      {"ab\x7f", "secret", "TXT_REMIND4"},
      {"abcdefghijkl\x1b", "secret", nullptr},
      // A password goes exactly as typed or not at all.
      {"abc", " secret ", nullptr},
      {"abc", "sec\aret", "TXT_REMIND5"},
      {"abc", "secr\xC3t1", "TXT_REMIND5"},  // not UTF-8
      {"abc", "secret\n", "TXT_REMIND5"},
  };
  for (const FormCase& c : cases) {
    // Null means the form may be sent. Both sides turn it into the word "sent", so a mismatch
    // prints something readable.
    const char* got = checkLoginForm(c.name, c.password);
    EXPECT_STREQ(got ? got : "sent", c.refusal ? c.refusal : "sent")
        << ::testing::PrintToString(std::string(c.name)) << " / " << ::testing::PrintToString(std::string(c.password));
  }
}

TEST_F(Login, RefusedFormShowsItsKeyAndSendsNothing) {
  scene = runLogin();
  // Only the name is wrong here: two letters, with a password of valid length.
  harness::typeInto(scene->getUserNameField(), "ab");
  harness::typeInto(scene->getPasswordField(), "secret");
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kLoginTag)));
  // Gives a wrongly sent request time to reach the server before the zero count below.
  pumpFor(Millis(100));
  EXPECT_EQ(messageBoxText(), "TXT_REMIND4");
  EXPECT_EQ(sent(kLogin), 0u);
}

// A pasted name goes, shows and is kept as it was meant; the password as typed.
TEST_F(Login, PastedNameGoesTrimmedAndThePasswordExactly) {
  scene = runLogin();
  // The hex escape ends before the u because u is not a hex digit. A letter from a to f there
  // would be read as part of the escape and change the input.
  harness::typeInto(scene->getUserNameField(), " new\x1buser  ");
  harness::typeInto(scene->getPasswordField(), " pass12");
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kLoginTag)));
  BINLoginRequest sentLogin = request<BINLoginRequest>(kLogin);
  EXPECT_EQ(sentLogin.username(), "newuser");
  EXPECT_EQ(sentLogin.password(), " pass12");
  // The cleaned name is written back into the field, so the user sees what was sent.
  EXPECT_EQ(scene->getUserNameField()->getText(), "newuser");

  reply(kLogin, accepted("s-pasted", 9));
  ASSERT_TRUE(lobbyRunning());
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "newuser");
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), " pass12");
}

// The platform's answer is played by calling the native callback directly. It takes the token
// before the id, while the open id puts the id first: "EAAtoken", "10042" becomes
// "10042;EAAtoken".
TEST_F(Login, FacebookResultSendsTheOpenIdOfIdAndToken) {
  scene = runLogin();
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  ASSERT_EQ(bridge::javaCallsOf("loginFaceBookClick").size(), 1u);
  // As with an account, the type is stored on the press, before the platform has answered.
  EXPECT_EQ(getStoredLoginType(), 2);

  bridge::java::facebookLoginCallBack("EAAtoken", "10042", "An", "Nguyen");
  BINOpenIdLoginRequest sentOpenId = request<BINOpenIdLoginRequest>(kOpenId);
  EXPECT_EQ(sentOpenId.channel(), 1);
  EXPECT_EQ(sentOpenId.openid(), "10042;EAAtoken");
  EXPECT_EQ(sentOpenId.firstname(), "An");
  EXPECT_EQ(sentOpenId.lastname(), "Nguyen");
  EXPECT_FALSE(sentOpenId.has_email());
  EXPECT_EQ(credentials::store().get(KEY_FB_ACCESS_TOKEN), "EAAtoken");
  // Flushed so that the check reads the settings as written; the token belongs in the credential
  // store and must not show up in the file.
  engine::UserDefault::getInstance()->flush();
  EXPECT_EQ(settingsFile().find("EAAtoken"), std::string::npos);
  EXPECT_FALSE(h.logged("EAAtoken"));

  reply(kLogin, accepted("s-fb", 11));
  ASSERT_TRUE(lobbyRunning());
  EXPECT_EQ(Common::getInstance()->getUserId(), 11);
}

// With an id and a token stored, the button sends the request straight away and no platform
// sign-in is started. The names come from the stored values too.
TEST_F(Login, StoredFacebookTokenLogsInWithoutThePlatform) {
  setPrefString(KEY_FB_ID, "777");
  setPrefString(KEY_FB_FIRST_NAME, "Binh");
  setPrefString(KEY_FB_LAST_NAME, "Tran");
  setPrefString(KEY_FB_ACCESS_TOKEN, "kept-token");
  scene = runLogin();
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  BINOpenIdLoginRequest sentOpenId = request<BINOpenIdLoginRequest>(kOpenId);
  EXPECT_EQ(sentOpenId.openid(), "777;kept-token");
  EXPECT_EQ(sentOpenId.firstname(), "Binh");
  EXPECT_EQ(sentOpenId.lastname(), "Tran");
  EXPECT_TRUE(bridge::javaCallsOf("loginFaceBookClick").empty());
}

// The open id has three parts here: id, id token and access token, in that order. The channel is
// not the stored login type: Google is type 3 but channel 2, Facebook type 2 but channel 1.
TEST_F(Login, GoogleResultSendsTheOpenIdOfIdAndBothTokens) {
  scene = runLogin();
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kGoogleTag)));
  ASSERT_EQ(bridge::javaCallsOf("signInGoogle").size(), 1u);
  EXPECT_EQ(getStoredLoginType(), 3);
  bridge::java::googleLoginCallBack("g-55", "id.token", "access.token", "Chi", "Le", "chi@example.com");
  BINOpenIdLoginRequest sentOpenId = request<BINOpenIdLoginRequest>(kOpenId);
  EXPECT_EQ(sentOpenId.channel(), 2);
  EXPECT_EQ(sentOpenId.openid(), "g-55;id.token;access.token");
  EXPECT_EQ(sentOpenId.firstname(), "Chi");
  EXPECT_EQ(sentOpenId.lastname(), "Le");
  EXPECT_EQ(sentOpenId.email(), "chi@example.com");
  EXPECT_FALSE(h.logged("id.token"));
  EXPECT_FALSE(h.logged("access.token"));
}

// Presses at 0, 0, 1900 and 2100 ms of virtual time must start the platform sign-in at the first
// and the last only. The ignored press at 1900 ms must not restart the guard: if it did, the guard
// would last until 3900 ms and the last count would stay at 1.
TEST_F(Login, FacebookGuardLastsTwoSecondsOfTimeEvenWithNoReplies) {
  scene = runLogin();
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  // The touch is ended each time, so that the next press is a new one and only the guard can hold
  // it back.
  h.tapEnded(button(LoginScene::kFacebookTag));
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  h.tapEnded(button(LoginScene::kFacebookTag));
  EXPECT_EQ(bridge::javaCallsOf("loginFaceBookClick").size(), 1u);
  h.advance(1900);
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  h.tapEnded(button(LoginScene::kFacebookTag));
  EXPECT_EQ(bridge::javaCallsOf("loginFaceBookClick").size(), 1u);
  // Nothing is queued all this while: the guard still ends.
  h.advance(200);
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  EXPECT_EQ(bridge::javaCallsOf("loginFaceBookClick").size(), 2u);
}

// A refused stored token may simply be out of date, so the first refusal clears the identity and
// starts the platform sign-in without a box. The second refusal, of a fresh token, is shown and
// starts nothing more.
TEST_F(Login, RefusedFacebookLoginForgetsTheIdentityAndRetriesOnceSilently) {
  setPrefString(KEY_FB_ID, "777");
  setPrefString(KEY_FB_FIRST_NAME, "Binh");
  setPrefString(KEY_FB_ACCESS_TOKEN, "stale-token");
  scene = runLogin();
  ASSERT_TRUE(h.tapBegan(button(LoginScene::kFacebookTag)));
  request<BINOpenIdLoginRequest>(kOpenId);
  reply(kLogin, refused("Token het han"));
  // The new platform call marks that the refusal has been handled, so the checks for no box and
  // for cleared values come after it.
  ASSERT_TRUE(pumpUntil([] { return bridge::javaCallsOf("loginFaceBookClick").size() == 1u; }));
  EXPECT_EQ(messageBox(), nullptr);
  EXPECT_EQ(credentials::store().get(KEY_FB_ACCESS_TOKEN), "");
  EXPECT_EQ(getPrefString(KEY_FB_ID), "");
  EXPECT_EQ(getPrefString(KEY_FB_FIRST_NAME), "");

  bridge::java::facebookLoginCallBack("fresh", "777", "Binh", "Tran");
  // The second open-id request is asked for; the default occurrence would return the first one,
  // which is already recorded.
  request<BINOpenIdLoginRequest>(kOpenId, 2);
  reply(kLogin, refused("Van loi"));
  ASSERT_TRUE(pumpUntil([&] { return messageBox() != nullptr; }));
  EXPECT_EQ(messageBoxText(), "Van loi");
  // Still one call: the retry is not repeated after the second refusal.
  EXPECT_EQ(bridge::javaCallsOf("loginFaceBookClick").size(), 1u);
}

// Fills a player in full; the id, the name and the seat are what tell the players apart.
void seat(BINPlayer* p, std::int64_t id, const char* name, int tableIndex) {
  p->set_userid(id);
  p->set_username(name);
  p->set_level(1);
  p->set_cash(1000);
  p->set_gold(2000);
  p->set_ready(true);
  p->set_exitaftermatchend(false);
  p->set_tableindex(tableIndex);
}

// The owner is user 7, the same id the tests log in with, which makes the user count as the owner
// of the room. The room index (12) and the room id (3012) differ on purpose, so that mixing them
// up fails. The room config is set for any zone.
BINEnterRoomResponse runningTable(int zone) {
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_zoneid(zone);
  r.set_owneruserid(7);
  BINRoomPlay* room = r.mutable_roomplay();
  room->set_roomindex(12);
  room->set_roomname("Ban 12");
  room->set_roomid(3012);
  room->set_roomgroupid(1);
  room->set_minbet(500);
  room->set_minentermoney(5000);
  room->set_roomcapacity(4);
  room->set_enteringplayer(2);
  room->set_playersize(2);
  room->set_playingplayer(2);
  room->set_level(1);
  room->set_tax(5);
  room->set_viproom(true);
  room->set_passwordrequired(false);
  room->set_roomconfig("[1,2,3]");
  seat(r.add_playingplayers(), 7, "abc", 0);
  seat(r.add_playingplayers(), 8, "xyz", 1);
  seat(r.add_waitingplayers(), 9, "def", 2);
  return r;
}

// The zone of the reply, the game tag the table must get, and whether the room config is passed on
// as its bets ratio.
struct ReentryCase {
  int zone;
  int gameTag;
  bool betsRatio;
};

// All zones run in one test over the same connection, so the server's records grow from round to
// round while the registry and the recorded table calls are cleared at the start of each.
TEST_F(Login, RunningMatchPutsTheUserBackAtTheTableOfItsZone) {
  const ReentryCase cases[] = {{5, 67, false}, {6, 68, false}, {4, 59, false}, {12, 73, false},
                               {3, 63, false}, {1, 62, false}, {15, 64, true},  {21, 65, true}};
  for (const ReentryCase& c : cases) {
    SCOPED_TRACE(c.zone);
    resetAppRegistry();
    tableCalls.clear();
    stubTable(c.zone);
    stubTable(c.zone == 5 ? 6 : 5);  // another zone's table must not be made
    storeAccount("abc", "secret1");
    // Needed in each round, because the automatic login of the round before has used up the
    // reconnection.
    afterReconnection();
    // Taken before the scene runs. From the second round on, request() would return at once with
    // the first round's login, so the test waits for the count to rise by one instead.
    const std::size_t before = sent(kLogin);
    scene = runLogin();
    ASSERT_TRUE(pumpUntil([&] { return sent(kLogin) == before + 1; }));
    reply(kLogin, accepted("s-play", 7, true));
    // The accepted login alone must not change the scene. This leaves time for a wrong move to the
    // lobby before the enter-room reply is sent.
    pumpFor(Millis(100));
    EXPECT_TRUE(lobbyMessages.empty()) << "a running match keeps the user here";
    // The login scene has no name, so an empty string means it is still running.
    EXPECT_EQ(runningName(), "");
    EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "secret1");

    reply(kEnterRoom, runningTable(c.zone));
    ASSERT_TRUE(pumpUntil([&] { return runningName() == "table"; }));
    ASSERT_EQ(tableCalls.size(), 1u);
    const TableCall& call = tableCalls[0];
    EXPECT_EQ(call.zone, c.zone);
    EXPECT_EQ(call.args.roomIndex, 12);
    EXPECT_EQ(call.args.gameTag, c.gameTag);
    EXPECT_TRUE(call.args.createRoom) << "the user owns the room";
    EXPECT_TRUE(call.args.displayRoomList);
    EXPECT_TRUE(call.args.vipRoom);
    EXPECT_FALSE(call.args.passwordRequired);
    EXPECT_EQ(call.args.minBet, 500);
    ASSERT_EQ(call.args.playing.size(), 2u);
    EXPECT_EQ(call.args.playing[1].username(), "xyz");
    ASSERT_EQ(call.args.waiting.size(), 1u);
    EXPECT_EQ(call.args.waiting[0].userid(), 9);
    // The config is sent in all rounds, but only zones 15 and 21 are expected to hand it to the
    // table; the others get an empty string.
    EXPECT_EQ(call.args.betsRatio, c.betsRatio ? "[1,2,3]" : "");
    EXPECT_EQ(call.args.hostId, -1);
    EXPECT_EQ(Common::getInstance()->getZoneId(), c.zone);
    EXPECT_EQ(Common::getInstance()->getOwnerUserId(), 7);
    EXPECT_TRUE(lobbyMessages.empty());
  }
}

// A user with a running match waits on the login screen for the enter-room reply. If no usable one
// comes, the wait must end in the lobby with the session kept.
TEST_F(Login, RunningMatchWithoutItsTableGoesToTheLobbyAfterTheWait) {
  loginSceneSettings().reentryWaitSeconds = 5.f;
  stubTable(5);
  storeAccount("abc", "secret1");
  afterReconnection();
  scene = runLogin();
  request<BINLoginRequest>(kLogin);
  reply(kLogin, accepted("s-play", 7, true));
  // An enter-room reply of a zone without a table, and a refused one, open
  // nothing; the reset reply behind them marks that both were read.
  reply(kEnterRoom, runningTable(9));
  // Zone 5 does have a table stub, so the response code alone has to keep this reply from opening
  // it.
  BINEnterRoomResponse no = runningTable(5);
  no.set_responsecode(false);
  reply(kEnterRoom, no);
  BINResetPasswordResponse marker;
  marker.set_responsecode(true);
  reply(kReset, marker);
  // Replies are handled in the order sent, so this toast can appear only after both enter-room
  // replies were read.
  ASSERT_TRUE(pumpUntil([&] {
    return harness::showsText(h.mainLayer()->getChildByTag(BaseScene::kToastTag), LoginScene::kResetDoneText);
  }));
  EXPECT_TRUE(tableCalls.empty());
  EXPECT_TRUE(lobbyMessages.empty());
  // Slightly more than the five seconds set above. The frames run while waiting for the toast have
  // already used up part of them.
  h.advance(5100);
  ASSERT_TRUE(lobbyRunning());
  EXPECT_TRUE(tableCalls.empty());
  EXPECT_EQ(credentials::store().get(Common::KEY_SESSION_ID), "s-play");
}

// A successful reset shows the scene's own text, a refused one the text from the server.
TEST_F(Login, ResetReplyIsToasted) {
  scene = runLogin();
  BINResetPasswordResponse ok;
  ok.set_responsecode(true);
  reply(kReset, ok);
  ASSERT_TRUE(pumpUntil([&] { return h.mainLayer()->getChildByTag(BaseScene::kToastTag) != nullptr; }));
  EXPECT_TRUE(harness::showsText(h.mainLayer()->getChildByTag(BaseScene::kToastTag), LoginScene::kResetDoneText));

  BINResetPasswordResponse no;
  no.set_responsecode(false);
  no.set_message("Ma OTP sai");
  reply(kReset, no);
  // Compares the text and not just the tag, since the toast of the first reply may still be on the
  // layer.
  ASSERT_TRUE(pumpUntil(
      [&] { return harness::showsText(h.mainLayer()->getChildByTag(BaseScene::kToastTag), "Ma OTP sai"); }));
}

// Without a login the frame's buttons have nothing to open. The toast is looked up right after the
// press, with no frames in between, so it has to be made in the touch handler itself.
TEST_F(Login, FrameButtonsOnlyAskToLogIn) {
  scene = runLogin();
  engine::Node* mail = button(LoginScene::kMailTag);
  ASSERT_NE(mail, nullptr);
  ASSERT_TRUE(h.tapBegan(mail));
  engine::Node* toast = h.mainLayer()->getChildByTag(BaseScene::kToastTag);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(harness::showsText(toast, "PLEASE_LOGIN"));
}

// --- the shared lobby frame ---

TEST_F(Login, JackpotAboveFloatPrecisionEndsExact) {
  scene = runLogin();
  JackpotLabel* label = lobbyframe::findJarLabel(scene->getContentNode(), 1);
  ASSERT_NE(label, nullptr);
  // Before a jar reply the label holds a single space, not an empty string.
  EXPECT_EQ(label->getString(), " ");
  // 2^24 + 1 is the first whole number a float cannot hold.
  const struct {
    std::int64_t value;
    const char* shown;
  } steps[] = {{16777217, "16.777.217"}, {16777219, "16.777.219"}, {123456789012345LL, "123.456.789.012.345"}};
  for (const auto& step : steps) {
    BINJarResponse jar;
    jar.set_responsecode(true);
    BINJarInfo* info = jar.add_jarinfo();
    info->set_gameid(25);
    info->set_jartype(1);
    info->set_value(step.value);
    reply(1239, jar);
    // Waits for the roll to begin, because the label still shows the old text until the reply has
    // been handled. The 1100 ms after that must be enough for the roll to end on the exact value.
    ASSERT_TRUE(pumpUntil([&] { return label->isRolling(); })) << step.shown;
    h.advance(1100);
    EXPECT_FALSE(label->isRolling());
    EXPECT_EQ(label->getString(), step.shown);
  }
}

TEST_F(Login, FrameIconsZoomWhenPressedAndTheSlotIconStandsBesideThem) {
  scene = runLogin();
  for (const lobbyframe::GameIcon& icon : lobbyframe::gameIcons()) {
    // The cast also checks the kind of widget: a plain node under the icon's tag would have no
    // pressed zoom and fails the assertion.
    auto* iconButton = dynamic_cast<engine::ui::Button*>(button(icon.tag));
    ASSERT_NE(iconButton, nullptr) << icon.tag;
    EXPECT_FLOAT_EQ(iconButton->getZoomScale(), lobbyframe::kIconPressedZoom);
  }
  EXPECT_NE(button(LoginScene::kSlotIconTag), nullptr);
}

// The handler is called directly, not through a tap, so that the two touch phases can be checked
// apart: nothing on BEGAN, the toast on ENDED.
TEST_F(Login, GameItemHandlerAsksToLogInOnTouchUpOnly) {
  scene = runLogin();
  engine::Node* icon = button(lobbyframe::gameIcons()[0].tag);
  scene->gameItemCallBack(icon, LoginScene::TouchEventType::BEGAN);
  EXPECT_EQ(h.mainLayer()->getChildByTag(BaseScene::kToastTag), nullptr);
  scene->gameItemCallBack(icon, LoginScene::TouchEventType::ENDED);
  engine::Node* toast = h.mainLayer()->getChildByTag(BaseScene::kToastTag);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(harness::showsText(toast, "PLEASE_LOGIN"));
}

// The same call is made twice, with a mini game open and after it is cleared. The prompt coming up
// the second time shows that the open game was what held it back.
TEST_F(Login, ExitPromptLogsOutOnOkAndNotWhileAMiniGameIsOpen) {
  scene = runLogin();
  Common::getInstance()->openMinigame(17);
  scene->onClickExit();
  EXPECT_EQ(h.findPath({2000, NodeConfirm<int>::kTag}), nullptr);
  Common::getInstance()->clearMiniGame();

  scene->onClickExit();
  // The path goes tag by tag from the node tagged 2000 through the prompt to its OK button, so a
  // null result means the prompt did not open.
  engine::Node* ok = h.findPath({2000, NodeConfirm<int>::kTag, NodeConfirm<int>::kOkTag});
  ASSERT_NE(ok, nullptr);
  h.tap(ok);
  // Pressing OK must reach the server as a logout request with its flag set, not merely close the
  // prompt.
  const BINLogoutRequest logout = request<BINLogoutRequest>(1004);
  EXPECT_TRUE(logout.dologout());
}

}  // namespace
}  // namespace logintest
