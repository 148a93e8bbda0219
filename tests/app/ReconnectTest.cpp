// A lost connection: one direct reconnection, then the reconnect popup; the
// background's limits on pings and polls.
#include <chrono>

#include "AppFixture.h"
#include "PopupReconnect.h"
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
};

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
  startSession();
  server.refuseConnections(true);
  server.closePeer();
  ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 10000));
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

TEST_F(Reconnect, TapWhileTheServerStillRefusesShowsThePopupAgain) {
  startSession();
  server.refuseConnections(true);
  server.closePeer();
  ASSERT_TRUE(pumpUntil([&] { return popup() != nullptr; }, 10000));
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

TEST_F(Reconnect, BackgroundSendsAtMostThreePings) {
  startSession();
  app.enterBackground();
  // In steps of a second, so the ping thread sees each interval go by.
  for (int i = 0; i < 100; ++i) {
    pump(1000);
    std::this_thread::sleep_for(8ms);
  }
  EXPECT_EQ(server.framesOfType(8888).size(), 3u);

  app.enterForeground();
  for (int i = 0; i < 17; ++i) {
    pump(1000);
    std::this_thread::sleep_for(8ms);
  }
  EXPECT_EQ(server.framesOfType(8888).size(), 4u) << "pinging resumes in the foreground";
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
