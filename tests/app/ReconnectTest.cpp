// A lost connection: one direct reconnection, then the reconnect popup; the
// background's limits on pings and polls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "ConnectionWatch.h"
#include "FrameCodec.h"
#include "PopupReconnect.h"
#include "Reconnection.h"
#include "engine/Clock.h"
#include "engine/Transition.h"
#include "notification.pb.h"

using namespace std::chrono_literals;
using apptest::AppFixture;

namespace {

class Reconnect : public AppFixture {
 protected:
  void startSession() {
    answerInitialize(apptest::initializeReply("1000000"));
    launch();
    ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
    ASSERT_EQ(server.connectionCount(), 1);
  }
  engine::Node* popup() const { return h.findPath({2000, 5002}); }
  // Every connection the client tried, accepted or not.
  std::size_t attempts() { return h.log().count("BaseScene::connect() bat dau connect toi server"); }
  std::int64_t now() const { return engine::Clock::nowMs(); }
  // One pass of the ping thread on the virtual clock: waits until it
  // sleeps, steps the frames to the time it waits for, and waits until it
  // has made its pass and sleeps again. However slow the machine, each
  // interval is exactly one pass.
  bool pingPass() {
    NetworkManager* net = NetworkManager::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto wait = [&](const std::function<bool()>& done) {
      while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
      }
      return true;
    };
    std::int64_t until = -1;
    if (!wait([&] { return (until = net->pingWaitingUntil()) >= 0; })) return false;
    while (now() < until) h.frames(1);
    return wait([&] {
      const std::int64_t next = net->pingWaitingUntil();
      return (next >= 0 && next != until) || !net->isPingThreadRunning();
    });
  }
  // A session whose server then goes and refuses: the popup is up.
  void loseToARefusingServer() {
    startSession();
    server.refuseConnections(true);
    server.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 10000));
  }
  void answerThenBreak();
  void tapOk() { ASSERT_TRUE(h.tap(harness::Harness::find(popup(), PopupReconnect::kOkTag))); }
};

// Ways a server breaks every connection the same way.
enum class Fault { ZeroLengthBlock, BlockAboveTheCap, RecordPastItsPayload, ClosesAtOnce, Refuses };

struct FaultCase {
  const char* name;
  Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

std::string bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

// The server's answer to every initialize, for the framing faults.
std::string badAnswer(Fault fault) {
  switch (fault) {
    case Fault::ZeroLengthBlock:
      return bytes({0, 0, 0, 0, 0});
    case Fault::BlockAboveTheCap: {
      const std::uint32_t n = std::uint32_t(wire::kDefaultMaxBlockLength) + 1;
      return bytes({static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                    static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n), 0});
    }
    case Fault::RecordPastItsPayload:
      // A block of a 4-byte payload whose record claims 100 bytes.
      return bytes({0, 0, 0, 5, 0, 0, 100, 0x04, 0x57});
    default:
      return std::string();
  }
}

// Every initialize is answered, then the stream breaks the framing rules.
void Reconnect::answerThenBreak() {
  const BINInitializeResponse good = apptest::initializeReply("1000000");
  server.onRequest(1111, [good](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
    s.reply(1111, good);
    s.write(badAnswer(Fault::ZeroLengthBlock));
  });
}

class BrokenServer : public Reconnect, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void breakEveryConnection() {
    switch (GetParam().fault) {
      case Fault::ClosesAtOnce:
        server.closeOnAccept(true);
        break;
      case Fault::Refuses:
        server.refuseConnections(true);
        break;
      default: {
        const std::string answer = badAnswer(GetParam().fault);
        server.onRequest(1111, [answer](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
          s.write(answer);
        });
      }
    }
  }
};

TEST_P(BrokenServer, EndsAtThePopupAfterTheDirectAttempt) {
  breakEveryConnection();
  launch();
  // A minute of the server failing in the same way each time.
  pump(60000);
  // The intro's connection and the one direct attempt.
  EXPECT_LE(attempts(), 2u);
  EXPECT_GE(attempts(), 2u) << "the direct attempt is made";
  EXPECT_LE(server.connectionCount(), 2);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(Common::getInstance()->getTryToConnect(), 1);

  // Waiting for the tap: nothing more reaches the server.
  const std::size_t initializes = server.framesOfType(1111).size();
  const int connections = server.connectionCount();
  pump(30000);
  EXPECT_EQ(server.framesOfType(1111).size(), initializes);
  EXPECT_EQ(server.connectionCount(), connections);
  EXPECT_EQ(attempts(), 2u);

  // A tap tries once more and the popup comes back.
  tapOk();
  EXPECT_EQ(attempts(), 3u) << "the tap tries at once";
  ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 10000));
  pump(20000);
  EXPECT_EQ(attempts(), 3u);
}

// The same server while the screens change under the loss, each change a
// cross-fade: whatever screen the player ends on carries the popup, a tap
// on it while the server still breaks brings the popup back, and once the
// server mends a tap on it leads to a working screen.
TEST_P(BrokenServer, ScreenChangesDuringTheLossStillEndAtThePopupAndATapGetsBack) {
  breakEveryConnection();
  launch();
  ASSERT_TRUE(pumpUntil([&] { return attempts() >= 1; }, 10000));
  auto fadeToAnotherScreen = [&] {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3f, apptest::LoginStub::createScene()));
  };
  auto fading = [] {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  };
  // Changes every half second through the attempts, then the last fade's
  // end.
  auto changeScreensFor = [&](double ms) {
    for (double t = 0; t < ms; t += 500) {
      fadeToAnotherScreen();
      pump(500);
    }
    ASSERT_TRUE(pumpUntil([&] { return !fading() && h.mainLayer() != nullptr; }, 2000));
    pump(100);
  };
  ASSERT_NO_FATAL_FAILURE(changeScreensFor(20000));
  ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 30000));
  EXPECT_EQ(ConnectionWatch::phase(), ConnectionWatch::Phase::AwaitingTap);

  // Still breaking: the tap's attempt fails and the popup returns, through
  // more changes.
  tapOk();
  ASSERT_NO_FATAL_FAILURE(changeScreensFor(8000));
  ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 10000));

  // Mended: the tap leads to the login, with nothing over it.
  server.refuseConnections(false);
  server.closeOnAccept(false);
  answerInitialize(apptest::initializeReply("1000000"));
  const std::size_t initializes = server.framesOfType(1111).size();
  tapOk();
  ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() > initializes && onScene("LoginStub"); }, 5000));
  pump(500);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(h.findPath({2000, 5000}), nullptr);
  EXPECT_EQ(ConnectionWatch::phase(), ConnectionWatch::Phase::Connected);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenServer,
                         ::testing::Values(FaultCase{"ZeroLengthBlock", Fault::ZeroLengthBlock},
                                           FaultCase{"BlockAboveTheCap", Fault::BlockAboveTheCap},
                                           FaultCase{"RecordPastItsPayload", Fault::RecordPastItsPayload},
                                           FaultCase{"ClosesAtOnce", Fault::ClosesAtOnce},
                                           FaultCase{"Refuses", Fault::Refuses}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// A server that answers each initialize and then breaks the framing rules:
// every connection is good for a moment, so the counter starts again each
// time and there is no popup; the waits between attempts grow instead.
TEST_F(Reconnect, AServerThatBreaksAfterEachReplyIsTriedLessAndLessOften) {
  answerThenBreak();
  launch();
  std::vector<std::int64_t> at;
  const std::int64_t start = now();
  while (now() - start < 60000) {
    pump(50);
    while (int(at.size()) < server.connectionCount()) at.push_back(now());
  }
  EXPECT_LE(at.size(), 8u) << "a handful a minute";
  ASSERT_GE(at.size(), 5u);
  // The waits the client planned, in order: none before the first attempt
  // (the first loss after a good connection), then doubling from the first
  // wait up to the cap, each less its jitter.
  const ReconnectionSettings s = Reconnection::getSettings();
  std::vector<std::int64_t> planned;
  for (const std::string& line : h.log().lines()) {
    long long ms = 0;
    if (std::sscanf(line.c_str(), "reconnect in %lld ms", &ms) == 1) planned.push_back(ms);
  }
  ASSERT_GE(planned.size(), at.size() - 2);
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const std::int64_t full = std::min(s.maxWaitMs, s.firstWaitMs << i);
    EXPECT_LE(planned[i], full) << "wait " << i;
    EXPECT_GE(planned[i], std::int64_t(double(full) * (1 - s.jitter))) << "wait " << i;
    // Each attempt came no sooner than its wait.
    if (i + 2 < at.size()) {
      EXPECT_GE(at[i + 2] - at[i + 1], planned[i] - 20) << "wait " << i;
    }
  }
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(Reconnect, ForegroundRunsAWaitingAttemptAtOnce) {
  answerThenBreak();
  launch();
  // Until an attempt waits several seconds.
  ASSERT_TRUE(pumpUntil([&] { return Reconnection::isAttemptWaiting() && Reconnection::nextWaitMs() >= 8000; },
                        60000));
  const int before = server.connectionCount();
  app.enterBackground();
  pump(100);
  app.enterForeground();
  // No frame has passed since the return: the return itself connected.
  EXPECT_TRUE(server.waitForConnections(before + 1, std::chrono::milliseconds(2000)));
}

// While an attempt waits for its time the connection is marked lost: a
// request then goes nowhere, and its loading overlay does not stay over the
// screen until the attempt.
TEST_F(Reconnect, ARequestWhileAnAttemptWaitsLeavesNoLoadingOverlay) {
  answerThenBreak();
  launch();
  ASSERT_TRUE(pumpUntil([&] { return Reconnection::isAttemptWaiting() && Reconnection::nextWaitMs() >= 4000; },
                        60000));
  ASSERT_TRUE(pumpUntil([&] { return h.mainLayer() != nullptr; }, 2000));
  const int connections = server.connectionCount();
  NetworkManager::getInstance()->getLookupUserToInviteFromServer(5, 1, 20);
  pump(200);
  EXPECT_EQ(h.findPath({2000, 5000}), nullptr);
  EXPECT_TRUE(h.log().contains("dropped: connection lost"));
  EXPECT_EQ(server.connectionCount(), connections) << "still waiting";
}

TEST_F(Reconnect, AGoodConnectionThatBreaksIsRetriedAtOnceEachTime) {
  startSession();
  for (int round = 2; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Good for longer than the longest wait, then the peer goes.
    pump(double(Reconnection::getSettings().stableMs) + 1000);
    server.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return server.connectionCount() == round; }, 10000));
    EXPECT_EQ(h.log().count("reconnect in "), 0u) << "no wait after the failure run";
    ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() == std::size_t(round); }, 2000));
    ASSERT_TRUE(pumpUntil([&] { return Common::getInstance()->getTryToConnect() == 0; }, 2000));
  }
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(Reconnect, ThePopupsRetryAfterALongWaitConnectsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(loseToARefusingServer());
  pump(120000);
  server.refuseConnections(false);
  tapOk();
  // No frame has passed: the tap itself connected.
  EXPECT_TRUE(server.waitForConnections(2, std::chrono::milliseconds(2000)));
  EXPECT_TRUE(NetworkManager::getInstance()->isConnected());
  EXPECT_TRUE(server.waitFrame(1111, std::chrono::milliseconds(2000), 2).has_value());
}

TEST_F(Reconnect, PeerCloseReconnectsOnceDirectly) {
  startSession();
  server.closePeer();
  // The failures have to last the failure run first.
  pump(3000);
  EXPECT_EQ(server.connectionCount(), 1);
  ASSERT_TRUE(pumpUntil([&] { return server.connectionCount() == 2; }, 6000));
  ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() == 2; }, 2000));
  pump(2000);
  EXPECT_EQ(server.connectionCount(), 2) << "exactly one direct reconnection";
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(h.findPath({2000, 5000}), nullptr) << "no loading overlay left";
  EXPECT_EQ(Common::getInstance()->getTryToConnect(), 0);
}

TEST_F(Reconnect, ASilentServerIsReconnectedDirectlyOnceItsReadTimesOut) {
  NetworkSettings s = NetworkManager::getInstance()->getSettings();
  s.receiveTimeoutMs = 300;
  s.silenceLimitMs = 1000;
  NetworkManager::getInstance()->setSettings(s);
  startSession();
  // The server answers nothing more, not even the pings: the first read
  // that times out finds the last data older than the silence limit.
  ASSERT_TRUE(pumpUntil([&] { return server.connectionCount() == 2; }, 60000));
  EXPECT_TRUE(h.log().contains("just reconnect down")) << "reconnected for the silence";
  ASSERT_TRUE(pumpUntil([&] { return server.framesOfType(1111).size() == 2; }, 2000));
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(Reconnect, RefusedReconnectionShowsOnePopupAndATapRetries) {
  ASSERT_NO_FATAL_FAILURE(loseToARefusingServer());
  EXPECT_EQ(popup()->getLocalZOrder(), 58);
  EXPECT_NE(dynamic_cast<PopupReconnect*>(popup()), nullptr);
  pump(1000);
  int popups = 0;
  harness::Harness::walk(h.mainLayer(), [&](engine::Node* n) { popups += n->getTag() == 5002; });
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(server.connectionCount(), 1) << "no further direct attempt";

  server.refuseConnections(false);
  engine::Node* ok = harness::Harness::find(popup(), PopupReconnect::kOkTag);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(h.tap(ok));
  ASSERT_TRUE(pumpUntil([&] { return server.connectionCount() == 2; }, 3000));
  EXPECT_EQ(popup(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub") && server.framesOfType(1111).size() == 2; }, 3000));
}

// A connection made another way while the popup is up (the platform's
// permission result connects too): the popup goes, since its tap would
// drop the good connection.
TEST_F(Reconnect, AConnectionMadeElsewhereTakesThePopupAway) {
  ASSERT_NO_FATAL_FAILURE(loseToARefusingServer());
  server.refuseConnections(false);
  // Unanswered for now: the screen stays as it is.
  server.onRequest(1111, [](const fakeserver::ClientFrame&, fakeserver::FakeGameServer&) {});
  BaseScene::connect();
  ASSERT_TRUE(NetworkManager::getInstance()->isConnected());
  pump(50);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(ConnectionWatch::phase(), ConnectionWatch::Phase::Connected);
}

TEST_F(Reconnect, TapWhileTheServerStillRefusesShowsThePopupAgain) {
  ASSERT_NO_FATAL_FAILURE(loseToARefusingServer());
  ASSERT_TRUE(h.tap(harness::Harness::find(popup(), PopupReconnect::kOkTag)));
  pump(50);
  EXPECT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 2000));
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(Reconnect, LostInTheBackgroundClosesAndQueuesThePopup) {
  startSession();
  app.enterBackground();
  server.closePeer();
  ASSERT_TRUE(pumpUntil([&] { return !NetworkManager::getInstance()->isConnected(); }, 10000));
  pump(500);
  EXPECT_EQ(server.connectionCount(), 1) << "no direct attempt in the background";
  EXPECT_EQ(popup(), nullptr) << "the main thread's tasks wait for the foreground";
  app.enterForeground();
  pump(100);
  EXPECT_NE(popup(), nullptr);
}

// Lost in the background, and the return itself changes the screen (a
// pending update prompt sends the player back to the intro with a fade):
// the popup is on the intro as soon as the fade ends, before the intro
// tries anything of its own.
TEST_F(Reconnect, LostInTheBackgroundThePopupFollowsTheReturnsFade) {
  startSession();
  server.refuseConnections(true);
  app.enterBackground();
  server.closePeer();
  ASSERT_TRUE(pumpUntil([&] { return !NetworkManager::getInstance()->isConnected(); }, 10000));
  Common::getInstance()->setForceUpdate(true);
  const std::size_t before = attempts();
  app.enterForeground();
  auto fading = [] {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  };
  ASSERT_TRUE(pumpUntil([&] { return fading(); }, 500));
  ASSERT_TRUE(pumpUntil([&] { return !fading(); }, 2000));
  pump(100);
  EXPECT_TRUE(onScene("IntroScene"));
  EXPECT_NE(popup(), nullptr);
  EXPECT_EQ(attempts(), before) << "the popup came before the intro's own attempt";
}

TEST_F(Reconnect, BackgroundSendsAtMostThreePings) {
  // A shorter interval, fewer frames to step: the count is what matters.
  NetworkSettings s = NetworkManager::getInstance()->getSettings();
  s.pingIntervalMs = 1500;
  NetworkManager::getInstance()->setSettings(s);
  startSession();
  app.enterBackground();
  // Seven intervals in the background, three pings.
  for (int pass = 1; pass <= 7; ++pass) ASSERT_TRUE(pingPass()) << "pass " << pass;
  ASSERT_TRUE(server.waitFrame(8888, 5000ms, 3).has_value());
  EXPECT_EQ(server.framesOfType(8888).size(), 3u);

  app.enterForeground();
  ASSERT_TRUE(pingPass());
  ASSERT_TRUE(server.waitFrame(8888, 5000ms, 4).has_value()) << "pinging resumes in the foreground";
  EXPECT_EQ(server.framesOfType(8888).size(), 4u);
}

TEST_F(Reconnect, PollsReturnNothingWhileIdle) {
  startSession();
  app.enterBackground();
  BINEmergencyNotificationResponse push;
  push.set_responsecode(true);
  push.add_notifications("maintenance");
  ASSERT_TRUE(server.push(3333, push));
  ASSERT_TRUE(pumpUntil([&] { return NetworkManager::getInstance()->listEvent.size() == 1; }, 2000));
  EXPECT_EQ(Common::getInstance()->checkEvent(3333), nullptr);
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u);
  app.enterForeground();
  pump(100);
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 0u);
  EXPECT_EQ(Common::getInstance()->getNotifycationEmergency(), "maintenance ");
}

}  // namespace
