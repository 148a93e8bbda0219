// The connection's state follows the player across screens, on the real
// login and registration screens against the loopback server: a loss
// while the screen changes still ends at the reconnect popup on the screen
// the player sees, a session end still reaches the intro, and a tap on
// what is shown leads back to a working login.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "ConnectionWatch.h"
#include "LoadingManager.h"
#include "LoginFixture.h"
#include "PopupReconnect.h"
#include "Reconnection.h"
#include "engine/Transition.h"
#include "enter_room.pb.h"
#include "initialize.pb.h"
#include "login.pb.h"
#include "ping.pb.h"
#include "session_expired.pb.h"

namespace logintest {
namespace {

constexpr int kLogin = 1001;
constexpr int kEnterRoom = 1008;

// A screen beyond the login: a main layer that runs the global polls.
class PlainScreen : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(PlainScreen)
  bool init() override {
    if (!BaseScene::init()) return false;
    scheduleUpdate();
    return true;
  }
  const char* kind() const override { return "PlainScreen"; }
};

engine::Scene* plainScreen(const std::string& name) {
  engine::Scene* scene = engine::Scene::create();
  scene->setName(name);
  if (PlainScreen* layer = PlainScreen::create()) scene->addChild(layer);
  return scene;
}

BINLoginResponse playingLogin() {
  BINLoginResponse r;
  r.set_responsecode(true);
  r.set_sessionid("s-play");
  r.mutable_userinfo()->set_userid(7);
  r.mutable_userinfo()->set_username("abc");
  r.set_hasplayingmatch(true);
  return r;
}

BINEnterRoomResponse runningTable() {
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_zoneid(5);
  r.set_owneruserid(7);
  BINRoomPlay* room = r.mutable_roomplay();
  room->set_roomindex(3);
  room->set_roomname("Ban 3");
  room->set_roomid(3003);
  room->set_roomgroupid(1);
  room->set_minbet(500);
  room->set_minentermoney(5000);
  room->set_roomcapacity(4);
  room->set_enteringplayer(1);
  room->set_playersize(1);
  room->set_playingplayer(1);
  room->set_level(1);
  room->set_tax(5);
  room->set_viproom(false);
  room->set_passwordrequired(false);
  return r;
}

class AcrossScenes : public LoginFixture {
 protected:
  void SetUp() override {
    // As in the application, the engine is there before the network
    // threads that post to it start.
    engine::Director::getInstance();
    LoginFixture::SetUp();
    Reconnection::reset();
    Common::getInstance()->setTryToConnect(0);
    Reconnection::install();
    LoadingManager::install();
    NetworkManager* net = NetworkManager::getInstance();
    NetworkSettings s = net->getSettings();
    s.failureRunMs = 0;  // the first failed read hands the connection over
    net->setSettings(s);
    // The fixture's connection stands for a session's.
    ConnectionWatch::connected();
    loginSceneLinks().lobbyScene = [this](const std::string& message, bool) {
      lobbyMessages.push_back(message);
      return plainScreen("lobby");
    };
    appRegistry().tableScenes[5] = [](const TableSceneArgs&) { return plainScreen("table"); };
    appRegistry().loginScene = &LoginScene::createScene;
    BINInitializeResponse init;
    init.set_responsecode(true);
    init.set_currentappversion("0");
    server.onRequest(1111, [init](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& srv) {
      srv.reply(1111, init);
    });
  }

  void TearDown() override {
    NetworkManager* net = NetworkManager::getInstance();
    net->setConnectionHooks(ConnectionHooks());
    net->setConnectionGoodHook(nullptr);
    NetworkManager::setLoadingOverlayHooks({});
    LoginFixture::TearDown();
    Reconnection::reset();
    Common::getInstance()->setTryToConnect(0);
  }

  // After a reconnection: the screen logs in by itself with this account.
  void storeAccount() {
    setPrefInterger(KEY_LOGIN_TYPE, 1);
    setPrefString(KEY_USER_NAME, "abc");
    setPrefString(KEY_USER_PASSWORD, "secret1");
    Common::getInstance()->setDisconnectToLogin(false);
  }

  // A login whose reply says a match runs: the re-entry wait begins. By
  // itself after a reconnection (its controls hidden), or typed and tapped.
  void loginToARunningMatch(bool typed = false) {
    if (typed) {
      login = runLogin();
      ASSERT_NE(login, nullptr);
      harness::typeInto(login->getUserNameField(), "abc");
      harness::typeInto(login->getPasswordField(), "secret1");
      ASSERT_TRUE(h.tap(harness::Harness::find(login->getContentNode(), LoginScene::kLoginTag)));
    } else {
      storeAccount();
      login = runLogin();
      ASSERT_NE(login, nullptr);
    }
    request<BINLoginRequest>(kLogin);
    reply(kLogin, playingLogin());
    ASSERT_TRUE(pumpUntil([&] { return login->isHasPlayingMatch(); }));
  }

  // The server goes and refuses; its connection breaks. The direct attempt
  // fails on the receive thread; no frame passes meanwhile.
  void loseTheServer() {
    server.refuseConnections(true);
    server.closePeer();
    const auto end = std::chrono::steady_clock::now() + Millis(3000);
    while (ConnectionWatch::phase() != ConnectionWatch::Phase::AwaitingTap &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(Millis(1));
    }
    ASSERT_EQ(ConnectionWatch::phase(), ConnectionWatch::Phase::AwaitingTap);
  }

  engine::Node* popup() const { return h.findPath({2000, Reconnection::kPopupTag}); }
  engine::Node* overlay() const { return h.findPath({2000, NetworkManager::kLoadingTag}); }
  bool fading() const {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  }
  std::string screen() const {
    engine::Node* layer = h.mainLayer();
    return fading() || !layer ? std::string() : layer->kind();
  }
  bool popupShown() const {
    engine::Node* p = popup();
    return p && p->isVisible() && harness::Harness::find(p, PopupReconnect::kOkTag);
  }

  // The screen carries the popup and keeps it; a request issued now goes
  // nowhere, and its loading overlay does not stay over the popup.
  void expectThePopupToStay() {
    ASSERT_TRUE(popupShown()) << "on " << screen();
    NetworkManager::getInstance()->getLoginMessageFromServer("abc", "secret1");
    pumpFor(Millis(200));
    EXPECT_TRUE(popupShown()) << "on " << screen();
    EXPECT_EQ(overlay(), nullptr);
  }

  // The tap on the popup with the server back: a fresh login screen, with
  // nothing over it.
  void tapBackToAWorkingLogin() {
    server.refuseConnections(false);
    const std::size_t initializes = sent(1111);
    ASSERT_TRUE(h.tap(harness::Harness::find(popup(), PopupReconnect::kOkTag)));
    ASSERT_TRUE(pumpUntil([&] { return sent(1111) > initializes && screen() == "LoginScene"; }, Millis(5000)))
        << "on " << screen();
    pumpFor(Millis(100));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(ConnectionWatch::phase(), ConnectionWatch::Phase::Connected);
  }

  LoginScene* login = nullptr;
};

TEST_F(AcrossScenes, ALossDuringTheReentryWaitKeepsThePopupWhenTheWaitEnds) {
  loginSceneSettings().reentryWaitSeconds = 1.f;
  ASSERT_NO_FATAL_FAILURE(loginToARunningMatch());
  ASSERT_NO_FATAL_FAILURE(loseTheServer());
  h.advance(1500);
  pumpFor(Millis(100));
  ASSERT_NO_FATAL_FAILURE(expectThePopupToStay());
  // The lobby would have stood on a session that is gone.
  EXPECT_TRUE(lobbyMessages.empty());
  ASSERT_NO_FATAL_FAILURE(tapBackToAWorkingLogin());
  // ...which logs in by itself again, into the lobby this time.
  ASSERT_TRUE(pumpUntil([&] { return sent(kLogin) == 2; }));
  BINLoginResponse plain = playingLogin();
  plain.set_hasplayingmatch(false);
  reply(kLogin, plain);
  ASSERT_TRUE(lobbyRunning());
  pumpFor(Millis(100));
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(overlay(), nullptr);
}

// Each kind of cross-fade of these screens, with the popup due as the fade
// starts (it lands on the screen that fades out) or while it runs (no
// screen has a main layer then).
enum class Fade { LoginToRegistration, RegistrationToLogin, LoginToTable };
struct FadeCase {
  const char* name;
  Fade fade;
  bool lossBeforeTheFade;
  const char* next;
};
void PrintTo(const FadeCase& c, std::ostream* out) { *out << c.name; }

class LossAroundAFade : public AcrossScenes, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(LossAroundAFade, EndsAtThePopupOnTheNextScreen) {
  const FadeCase& c = GetParam();
  std::function<void()> startFade;
  switch (c.fade) {
    case Fade::LoginToRegistration:
      login = runLogin();
      startFade = [&] {
        ASSERT_TRUE(h.tap(harness::Harness::find(login->getContentNode(), LoginScene::kRegisterTag)));
      };
      break;
    case Fade::RegistrationToLogin:
      h.run(RegisterScene::createScene());
      ASSERT_EQ(screen(), "RegisterScene");
      startFade = [&] { ASSERT_TRUE(h.tap(harness::Harness::find(h.mainLayer(), RegisterScene::kCancelTag))); };
      break;
    case Fade::LoginToTable:
      ASSERT_NO_FATAL_FAILURE(loginToARunningMatch());
      startFade = [&] { reply(kEnterRoom, runningTable()); };
      break;
  }
  if (c.lossBeforeTheFade) {
    ASSERT_NO_FATAL_FAILURE(loseTheServer());
    startFade();
  } else {
    startFade();
    ASSERT_TRUE(pumpUntil([&] { return fading(); }));
    ASSERT_NO_FATAL_FAILURE(loseTheServer());
  }
  ASSERT_TRUE(pumpUntil([&] { return !fading() && screen() == c.next; })) << "on " << screen();
  pumpFor(Millis(100));
  ASSERT_NO_FATAL_FAILURE(expectThePopupToStay());
  ASSERT_NO_FATAL_FAILURE(tapBackToAWorkingLogin());
}

INSTANTIATE_TEST_SUITE_P(
    Fades, LossAroundAFade,
    ::testing::Values(FadeCase{"LoginToRegistrationDueAsItStarts", Fade::LoginToRegistration, true, "RegisterScene"},
                      FadeCase{"LoginToRegistrationDueWhileItRuns", Fade::LoginToRegistration, false, "RegisterScene"},
                      FadeCase{"RegistrationToLoginDueAsItStarts", Fade::RegistrationToLogin, true, "LoginScene"},
                      FadeCase{"RegistrationToLoginDueWhileItRuns", Fade::RegistrationToLogin, false, "LoginScene"},
                      FadeCase{"LoginToTheRunningTableDueWhileItRuns", Fade::LoginToTable, false, "PlainScreen"}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return info.param.name; });

// The server ends the session while the login waits for the running table:
// the wait ends within the second, yet the intro comes, with the notice.
// Also when the player taps on to the registration within that second.
class SessionEndInTheReentryWait : public AcrossScenes,
                                   public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SessionEndInTheReentryWait, ReachesTheIntro) {
  const int typeId = std::get<0>(GetParam());
  const bool tapOn = std::get<1>(GetParam());
  loginSceneSettings().reentryWaitSeconds = 0.4f;
  ASSERT_NO_FATAL_FAILURE(loginToARunningMatch(tapOn));
  const char* notice = "phien da ket thuc";
  if (typeId == 8888) {
    BINPingResponse end;
    end.set_responsecode(true);
    end.set_disconnect(true);
    end.set_message(notice);
    reply(8888, end);
  } else {
    BINSessionExpiredResponse end;
    end.set_responsecode(true);
    end.set_message(notice);
    reply(9999, end);
  }
  ASSERT_TRUE(pumpUntil([&] { return ConnectionWatch::phase() == ConnectionWatch::Phase::SessionEnded; }));
  if (tapOn) {
    ASSERT_TRUE(h.tap(harness::Harness::find(login->getContentNode(), LoginScene::kRegisterTag)));
    ASSERT_TRUE(pumpUntil([&] { return screen() == "RegisterScene"; })) << "on " << screen();
  }
  ASSERT_TRUE(pumpUntil([&] { return screen() == "IntroScene"; }, Millis(4000))) << "on " << screen();
  // The notice is on the screen the player sees, past its fade-in.
  h.advance(400);
  EXPECT_TRUE(harness::showsText(h.mainLayer()->getChildByTag(BaseScene::kToastTag), notice));
  EXPECT_TRUE(lobbyMessages.empty());
  EXPECT_EQ(popup(), nullptr);
}

// The ping reply with the disconnect flag, and the session-expired push.
INSTANTIATE_TEST_SUITE_P(Ends, SessionEndInTheReentryWait,
                         ::testing::Combine(::testing::Values(8888, 9999), ::testing::Bool()));

}  // namespace
}  // namespace logintest
