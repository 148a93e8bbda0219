// The reply poll and the loading overlay, on the main thread with the
// virtual clock.
#include <gtest/gtest.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

#include "DefaultSocket.h"
#include "NetworkManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "enter_zone.pb.h"
#include "ping.pb.h"

namespace {

class Poll : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::destroyInstance();
    scene_ = engine::Scene::create();
    layer_ = engine::Layer::create();
    scene_->addChild(layer_, 0, NetworkManager::kMainLayerTag);
    engine::Director::getInstance()->runWithScene(scene_);
    NetworkManager::setLoadingOverlayHooks({[this] {
                                              ++created_;
                                              return engine::Node::create();
                                            },
                                            [this](engine::Node*) { ++shown_; }});
    net_ = std::make_unique<NetworkManager>(&socket_);
  }

  void TearDown() override {
    NetworkManager::setLoadingOverlayHooks({});
    net_.reset();
    engine::Director::destroyInstance();
  }

  void queue(int typeId) {
    auto* reply = NetworkManager::getTypeMessage(nullptr, typeId);
    ASSERT_NE(reply, nullptr);
    net_->listEvent.push(QueuedReply{std::unique_ptr<google::protobuf::Message>(reply), typeId, ++serial_});
  }

  // The type id of what the poll handed out, 0 for nothing.
  int poll(int typeId) {
    ReplyPtr reply = net_->pollReply(typeId);
    return reply ? typeId : 0;
  }

  void advanceMs(int ms) { engine::Clock::advance(ms / 1000.0); }
  void runFrame() { engine::Director::getInstance()->step(1.0f / 60); }
  engine::Node* overlay() const { return layer_->getChildByTag(NetworkManager::kLoadingTag); }

  engine::LogCapture log_;
  engine::Scene* scene_ = nullptr;
  engine::Layer* layer_ = nullptr;
  int created_ = 0;
  int shown_ = 0;
  std::uint64_t serial_ = 0;
  DefaultSocket socket_;  // never connected
  std::unique_ptr<NetworkManager> net_;
};

}  // namespace

TEST_F(Poll, TheHeadGoesOnlyToAPollForItsType) {
  queue(1005);
  queue(1008);
  // A screen that polls 1008 before 1005 in each frame.
  EXPECT_EQ(poll(1008), 0);
  EXPECT_EQ(poll(1005), 1005);
  runFrame();
  EXPECT_EQ(poll(1008), 1008);
  EXPECT_EQ(poll(1005), 0);
  EXPECT_TRUE(net_->listEvent.empty());
}

TEST_F(Poll, AnUnclaimedHeadBlocksForTwoSecondsThenGoes) {
  queue(2222);
  queue(1005);
  EXPECT_EQ(poll(1005), 0);  // the wait starts here
  advanceMs(1999);
  EXPECT_EQ(poll(1005), 0);
  EXPECT_EQ(net_->listEvent.size(), 2u);
  advanceMs(1);
  // This poll drops the 2222 and hands out the 1005 behind it.
  EXPECT_EQ(poll(1005), 1005);
  EXPECT_TRUE(net_->listEvent.empty());
}

TEST_F(Poll, ADroppedHeadIsToldToTheDropListenerOnce) {
  std::vector<int> told;
  net_->addReplyDropListener([&told](int typeId) { told.push_back(typeId); });
  queue(2222);
  queue(1005);
  EXPECT_EQ(poll(1005), 0);
  advanceMs(2000);
  EXPECT_EQ(poll(1005), 1005);  // drops the 2222; the 1005 is taken, not dropped: not told
  EXPECT_EQ(told, std::vector<int>{2222});
}

TEST_F(Poll, TheWaitIsCountedFromTheFirstPollThatSawTheHead) {
  queue(2222);
  advanceMs(5000);  // queued long ago, but nobody looked
  queue(1005);
  EXPECT_EQ(poll(1005), 0);
  advanceMs(1000);
  EXPECT_EQ(poll(1005), 0);
  EXPECT_EQ(net_->listEvent.size(), 2u);
  advanceMs(1000);
  EXPECT_EQ(poll(1005), 1005);
}

TEST_F(Poll, ANewHeadWaitsItsOwnTime) {
  queue(2222);
  EXPECT_EQ(poll(1005), 0);
  advanceMs(1500);
  // The head leaves another way (the connection closed, a filter dropped it).
  net_->listEvent.clear();
  queue(3333);
  queue(1005);
  EXPECT_EQ(poll(1005), 0);
  advanceMs(1000);  // 2500 ms since the first wait began, 1000 for this head
  EXPECT_EQ(poll(1005), 0);
  EXPECT_EQ(net_->listEvent.size(), 2u);
  advanceMs(1000);
  EXPECT_EQ(poll(1005), 1005);
}

// A screen that polls its types every frame while unclaimed replies sit
// ahead of its own: when (ms after the first frame) each of its replies
// reaches it. Each unclaimed reply counts its wait from when the polls
// first had it, so a burst goes together, not one after the other.
TEST_F(Poll, UnclaimedRepliesAheadExpireEachOnItsOwnTime) {
  struct Arrival {
    int atMs;  // after the first frame
    int typeId;
  };
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<int> polled;  // by the screen, in this order each frame
    std::vector<std::pair<int, int>> taken;  // (type, at about ms)
  };
  std::vector<Arrival> burst(10, Arrival{0, 2222});
  burst.push_back(Arrival{0, 1005});
  const Case cases[] = {
      {"ten unclaimed, then the screen's", burst, {1005}, {{1005, 2000}}},
      {"unclaimed ones that came apart", {{0, 2222}, {1500, 3333}, {1600, 1005}}, {1005}, {{1005, 3500}}},
      // Old by the time it is the head, but its type is polled: not dropped.
      {"a claimed reply behind an expired one",
       {{0, 2222}, {0, 1008}},
       {1005, 1008},
       {{1008, 2000}}},
      {"claimed ones come at once", {{0, 1008}, {0, 1005}}, {1005, 1008}, {{1008, 0}, {1005, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net_->listEvent.clear();
    std::vector<std::pair<int, int>> taken;
    std::size_t next = 0;
    const std::int64_t start = engine::Clock::nowMs();
    while (engine::Clock::nowMs() - start < 6000 && taken.size() < c.taken.size()) {
      const int elapsed = int(engine::Clock::nowMs() - start);
      while (next < c.arrivals.size() && c.arrivals[next].atMs <= elapsed) queue(c.arrivals[next++].typeId);
      for (int type : c.polled) {
        if (poll(type)) taken.push_back({type, elapsed});
      }
      runFrame();
    }
    ASSERT_EQ(taken.size(), c.taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      EXPECT_EQ(taken[i].first, c.taken[i].first) << i;
      EXPECT_NEAR(taken[i].second, c.taken[i].second, 20) << i;
    }
  }
}

TEST_F(Poll, EveryReplyOfAnExpiredBurstIsToldToTheDropListener) {
  std::vector<int> told;
  net_->addReplyDropListener([&told](int typeId) { told.push_back(typeId); });
  for (int type : {2222, 3333, 2222}) queue(type);
  EXPECT_EQ(poll(1005), 0);
  advanceMs(2000);
  EXPECT_EQ(poll(1005), 0);
  EXPECT_EQ(told, (std::vector<int>{2222, 3333, 2222}));
  EXPECT_TRUE(net_->listEvent.empty());
}

TEST_F(Poll, TheRepliesHandedOutAreWhole) {
  auto* ping = new BINPingResponse();
  ping->set_responsecode(true);
  ping->set_message("kept");
  net_->listEvent.push(QueuedReply{std::unique_ptr<google::protobuf::Message>(ping), 8888, ++serial_});
  ReplyPtr reply = net_->pollReply(8888);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply.get(), ping);
  EXPECT_EQ(static_cast<BINPingResponse&>(*reply).message(), "kept");
}

TEST_F(Poll, ShowLoadingAddsOneOverlayOnTheMainThread) {
  NetworkManager::showLoading();
  EXPECT_EQ(overlay(), nullptr);  // posted, not yet run
  runFrame();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->getLocalZOrder(), NetworkManager::kLoadingDepth);
  EXPECT_EQ(created_, 1);
  EXPECT_EQ(shown_, 1);
  NetworkManager::showLoading();
  runFrame();
  EXPECT_EQ(created_, 1);  // the one there is shown again
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(layer_->getChildrenCount(), 1u);
}

TEST_F(Poll, NoOverlayOverTheReconnectPopup) {
  layer_->addChild(engine::Node::create(), 58, NetworkManager::kReconnectPopupTag);
  NetworkManager::showLoading();
  runFrame();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(created_, 0);
}

TEST_F(Poll, NoMainLayerNoOverlay) {
  layer_->removeFromParent();
  NetworkManager::showLoading();
  runFrame();
  EXPECT_EQ(created_, 0);
}

TEST_F(Poll, AnyPollButThePingsHidesTheOverlayOnceARepliesIsQueued) {
  struct Step {
    bool queueFirst;  // a 1008 waits in the queue
    int polled;
    bool overlayAfter;
  };
  const Step steps[] = {
      {false, 1005, true},  // nothing queued: stays
      {true, 8888, true},   // the ping's poll never hides it
      {true, 1005, false},  // another type's head still hides it
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.polled);
    net_->listEvent.clear();
    NetworkManager::showLoading();
    runFrame();
    ASSERT_NE(overlay(), nullptr);
    if (s.queueFirst) queue(1008);
    poll(s.polled);
    EXPECT_EQ(overlay() != nullptr, s.overlayAfter);
  }
}

TEST_F(Poll, QuietRequestsShowNoOverlayAndDroppedOnesStillDo) {
  // Never connected, then closed: every request is dropped.
  net_->closeConnection();
  BINPingRequest body;
  body.set_disconecttime(0);
  net_->requestMessage(body, NetworkManager::kPlatformCode, 1011, "s");
  runFrame();
  EXPECT_EQ(overlay(), nullptr);
  net_->requestMessage(body, NetworkManager::kPlatformCode, 1005, "s");
  runFrame();
  EXPECT_NE(overlay(), nullptr);
  EXPECT_TRUE(log_.contains("request 1005 dropped: connection lost"));
}

TEST_F(Poll, RepliesDroppedByTheHeadWaitOrByTheirScreenGoBackToTheirPool) {
  ReplyPool& pool = ReplyPool::shared();
  pool.drain();
  const std::uint64_t keptBefore = pool.stats().kept;
  net_->listEvent.push(QueuedReply{pool.take(2222), 2222, ++serial_});
  net_->listEvent.push(QueuedReply{pool.take(1005), 1005, ++serial_});
  EXPECT_EQ(poll(1005), 0);
  advanceMs(2000);
  // Drops the unclaimed 2222; the screen is done with the 1005 at once.
  EXPECT_EQ(poll(1005), 1005);
  EXPECT_EQ(pool.pooled(2222), 1u);
  EXPECT_EQ(pool.pooled(1005), 1u);
  EXPECT_EQ(pool.stats().kept, keptBefore + 2);
  pool.drain();
}
