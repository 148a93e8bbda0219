// Start-up, the initialize exchange, the ping and the session's end, driven
// against a loopback game server on the virtual clock.
#include <chrono>

#include "AppFixture.h"
#include "NodeConfirm.h"
#include "engine/UserDefault.h"
#include "notification.pb.h"
#include "ping.pb.h"
#include "Settings.h"
#include "session_expired.pb.h"

using namespace std::chrono_literals;
using apptest::AppFixture;

namespace {

// Adds nothing to the fixture; it gives the tests without parameters a suite name of their own.
class Startup : public AppFixture {};

// The reply is registered before launch(), so it is in place whenever the client connects.
// Start-up has to run on without a tap: intro delay, connection, initialize exchange, login scene.
TEST_F(Startup, ColdStartConnectsAfterTheIntroAndReachesTheLogin) {
  answerInitialize(apptest::initializeReply("1000000"));
  launch();
  EXPECT_TRUE(onScene("IntroScene"));
  EXPECT_FLOAT_EQ(dynamic_cast<IntroScene*>(h.mainLayer())->getDelay(), 3.f);

  // Stops 100 ms short of the 3 s delay, so a client that connects too early is caught here.
  pump(2900);
  EXPECT_EQ(server.connectionCount(), 0) << "connects only once the intro's delay is over";

  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 2000));
  auto init = server.waitFrame(1111, 2000ms);
  ASSERT_TRUE(init);
  BINInitializeRequest request;
  ASSERT_TRUE(request.ParseFromString(init->body));
  EXPECT_EQ(request.cp(), "71");
  EXPECT_EQ(request.country(), "vn");
  EXPECT_EQ(request.language(), "vi");
  EXPECT_EQ(request.appversion(), "1000000");  // the bridge's fallback version code
  // The frame carries the session id beside its body, and before a login there is none to send.
  EXPECT_TRUE(init->sessionId.empty());
  EXPECT_TRUE(Common::getInstance()->isFirstIntro());

  // No ping before the interval; then the ping frame, exactly.
  pump(14000);
  EXPECT_TRUE(server.framesOfType(8888).empty());
  // Together with the 14 s above, the first ping has to come between 14 and 17 s after the login
  // scene was seen.
  ASSERT_TRUE(pumpUntil([&] { return !server.framesOfType(8888).empty(); }, 3000));
  const auto ping = server.framesOfType(8888).front();
  // The explicit length 2 keeps the zero byte, at which a plain C string would end.
  EXPECT_EQ(ping.body, std::string("\x08\x00", 2));
  EXPECT_TRUE(ping.sessionId.empty());
}

TEST_F(Startup, RefusedPermissionWaitsForTheAnswer) {
  permission = false;
  answerInitialize(apptest::initializeReply("1000000"));
  launch();
  // Longer than the 3 s intro delay, so only the open permission question can still hold back the
  // connection.
  pump(4000);
  EXPECT_EQ(bridge::javaCallsOf("askForPermission").size(), 1u);
  EXPECT_EQ(server.connectionCount(), 0);

  // A result of 0 is a refusal and must not start the connection; only the 1 below lets start-up
  // go on.
  bridge::java::grantPermissionResult(0);
  pump(500);
  EXPECT_EQ(server.connectionCount(), 0);

  bridge::java::grantPermissionResult(1);
  EXPECT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 3000));
}

TEST_F(Startup, ForcedUpdateKeepsTheIntroUntilTheUserComesBack) {
  answerInitialize(apptest::initializeReply("2000000", true, "https://download.example/velkro"));
  // The JNI signature takes one string and returns nothing. The stub opens nothing; the test reads
  // the recorded call afterwards to check the address.
  bridge::setStaticMethod(bridge::kEngineActivity, "openURLX", "(Ljava/lang/String;)V",
                          [](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(); });
  launch();
  // A path lists ids from the outer node inwards, so the node 224 tapped below lies inside this
  // dialog.
  ASSERT_TRUE(pumpUntil([&] { return h.findPath({2000, 5020}) != nullptr; }, 6000));
  engine::Node* dialog = h.findPath({2000, 5020});
  EXPECT_EQ(dialog->getLocalZOrder(), 54);
  EXPECT_TRUE(onScene("IntroScene"));
  EXPECT_TRUE(Common::getInstance()->isForceUpdate());

  ASSERT_TRUE(h.tap(h.findPath({2000, 5020, 224})));
  const auto opened = bridge::javaCallsOf("openURLX");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::get<std::string>(opened[0].args.at(0)), "https://download.example/velkro");

  // Kept only to compare pointers. The scene has the same name before and after the restart, so a
  // different layer is the proof that a new intro was built.
  engine::Node* firstIntro = h.mainLayer();
  app.enterBackground();
  pump(100);
  app.enterForeground();
  // No pump lies in between, so the flag has to be cleared by the time enterForeground() returns.
  EXPECT_FALSE(Common::getInstance()->isForceUpdate());
  ASSERT_TRUE(pumpUntil([&] { return h.mainLayer() && h.mainLayer() != firstIntro && onScene("IntroScene"); }, 2000));
  // The login was never reached, so this intro still counts as the first.
  EXPECT_FLOAT_EQ(dynamic_cast<IntroScene*>(h.mainLayer())->getDelay(), 3.f);
  // The count runs over the whole test: one frame from the launch and one from the restarted
  // intro.
  ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() == 2; }, 5000));
  EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(Startup, BackgroundWithoutPendingUpdateKeepsTheScene) {
  answerInitialize(apptest::initializeReply("1000000"));
  launch();
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  // The same layer pointer must still be there at the end, which rules out a rebuilt login scene
  // as well as a return to the intro.
  engine::Node* login = h.mainLayer();
  app.enterBackground();
  EXPECT_TRUE(Common::getInstance()->isIdle());
  EXPECT_FALSE(engine::Director::getInstance()->isAnimationRunning());
  pump(500);
  app.enterForeground();
  pump(500);
  EXPECT_FALSE(Common::getInstance()->isIdle());
  EXPECT_EQ(h.mainLayer(), login);
}

TEST_F(Startup, OutdatedClientWithoutForceGoesOnWithTheMessage) {
  auto reply = apptest::initializeReply("2000000", false);
  answerInitialize(reply);
  launch();
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  EXPECT_EQ(Common::getInstance()->getUpdateMessage(), "update please");
  EXPECT_FALSE(Common::getInstance()->isForceUpdate());
}

// A version text that does not begin with a number counts as 0, and start-up runs on to the login.
TEST_F(Startup, NonNumericServerVersionShowsNoPrompt) {
  answerInitialize(apptest::initializeReply("v2.x"));
  launch();
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  EXPECT_EQ(Common::getInstance()->getServerAppVersion(), 0);
}

// The ping's disconnect order and the session-expired push end the session
// the same way: no stored session, connection closed, a new intro after 1 s.
struct SessionEndCase {
  // Becomes the end of the test's name, so it has to be unique, non-empty and alphanumeric.
  const char* name;
  // True sends the push 9999, false the ping reply 8888 with its disconnect flag set.
  bool sessionExpired;
  // Empty ends the session without a toast.
  const char* message;
};

class SessionEnd : public AppFixture, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEnd, DropsTheSessionAndStartsOverFromTheIntro) {
  const SessionEndCase& c = GetParam();
  answerInitialize(apptest::initializeReply("1000000"));
  launch();
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  Common::getInstance()->setSessionId("s3ss10n");
  // The stored copy is filled as well, because the check below reads the store and has to see this
  // value wiped.
  setPrefString(Common::KEY_SESSION_ID, "s3ss10n");

  if (c.sessionExpired) {
    BINSessionExpiredResponse push;
    push.set_responsecode(true);
    push.set_message(c.message);
    ASSERT_TRUE(server.push(9999, push));
  } else {
    // No ping has gone out yet, since the first is due more than 14 s after the login; the reply
    // has to be acted on all the same.
    BINPingResponse reply;
    reply.set_responsecode(true);
    reply.set_disconnect(true);
    reply.set_message(c.message);
    ASSERT_TRUE(server.reply(8888, reply));
  }
  ASSERT_TRUE(pumpUntil([&] { return !NetworkManager::getInstance()->isConnected(); }, 1000));
  EXPECT_EQ(getPrefString(Common::KEY_SESSION_ID), "");
  EXPECT_TRUE(server.waitForNoOpenConnection(2000ms));
  // Comparing two bools checks both directions: "bye" and "expired" need the node, the empty
  // message must leave it out.
  EXPECT_EQ(h.find(640) != nullptr, std::string(c.message).size() > 0) << "toast only for a message";
  EXPECT_TRUE(onScene("LoginStub"));

  // Just over the 1 s after which the intro returns; until then the login stays on screen.
  pump(1100);
  EXPECT_TRUE(onScene("IntroScene"));
  // The new intro connects again after its delay and starts a new session.
  ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() == 2; }, 3000));
  EXPECT_EQ(server.connectionCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEnd,
                         ::testing::Values(SessionEndCase{"PingDisconnect", false, "bye"},
                                           SessionEndCase{"PingDisconnectSilent", false, ""},
                                           SessionEndCase{"SessionExpired", true, "expired"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, PingReplyWithoutTheFlagChangesNothing) {
  answerInitialize(apptest::initializeReply("1000000"));
  launch();
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  BINPingResponse reply;
  reply.set_responsecode(false);
  ASSERT_TRUE(server.reply(8888, reply));
  // Longer than the 1 s after which an ended session goes back to the intro, so a wrong disconnect
  // would show by now.
  pump(1500);
  EXPECT_TRUE(onScene("LoginStub"));
  EXPECT_TRUE(NetworkManager::getInstance()->isConnected());
}

TEST_F(Startup, UnclaimedHeadDelaysTheInitializeReplyByTheHeadWait) {
  // The order of the two replies matters: 2222 has to stand at the head of the queue, in front of
  // the initialize reply.
  server.onRequest(1111, [](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
    BINHeadLineResponse first;  // nobody polls it on the intro
    first.set_responsecode(true);
    s.reply(2222, first);
    s.reply(1111, apptest::initializeReply("1000000"));
  });
  launch();
  // Both replies are queued before the timing starts. The head then has to block for more than
  // 1800 ms and give way within 600 ms more.
  ASSERT_TRUE(pumpUntil([&] { return NetworkManager::getInstance()->listEvent.size() >= 2; }, 5000));
  pump(1800);
  EXPECT_TRUE(onScene("IntroScene"));
  EXPECT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 600));
}

}  // namespace
