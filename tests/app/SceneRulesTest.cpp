// Rules of the start-up layer that need no server: the content scale, the
// emoticon pictures, the login filter, the mini-game router, the global
// polls' effects, and the addresses the platform may open.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "enter_room.pb.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "harness/Harness.h"
#include "level.pb.h"
#include "update_money.pb.h"
#include "engine/View.h"

namespace {

TEST(ContentScale, FollowsTheScreensAspectRatio) {
  struct Case {
    float w, h, factor;
  };
  const Case cases[] = {
      {1280, 720, 1.0f}, {2160, 1080, 1.2f}, {1920, 1200, 1.04f}, {960, 640, 1.16f},
      {1024, 768, 1.3f}, {1700, 1000, 1.0f}, {1900, 1000, 1.2f},  {800, 800, 1.3f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AppDelegate::contentScaleFor(c.w, c.h), c.factor, 1e-5) << c.w << "x" << c.h;
  }
}

TEST(ContentScale, LaunchSetsTheSurface) {
  harness::Harness h;
  Common::getInstance()->setFirstIntro(true);
  engine::View* view = engine::View::create("test");
  view->setFrameSize(2160, 1080);
  engine::Director::getInstance()->setOpenGLView(view);
  AppDelegate app;
  ASSERT_TRUE(app.launch());
  h.frames(1);
  EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 1.2f);
  EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
  EXPECT_EQ(view->getDesignResolutionSize().width, 1280.f);
  EXPECT_EQ(h.mainLayer()->kind(), std::string("IntroScene"));
  NetworkManager::getInstance()->closeConnection();
}

TEST(Emoticon, AnyIdMapsIntoOneToSixteen) {
  struct Case {
    int id;
    int index;
  };
  const Case cases[] = {{1, 1}, {15, 15}, {16, 16}, {17, 1}, {32, 16}, {-1, 15}, {-16, 16}, {-17, 15}, {2147483647, 15}};
  for (const Case& c : cases) EXPECT_EQ(BaseScene::emoticonIndex(c.id), c.index) << c.id;
  EXPECT_EQ(BaseScene::emoticonPicture(17),
            "9aeed3fec956683e45cc7dbe93b18662/a9f9d8e350078ddabbc6420dc08b5d57/01.txt");
}

TEST(WebAddress, OnlyHttpAndHttpsAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://velkro.example/download", true},
      {"HTTP://velkro.example", true},
      {"http://", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"file:///sdcard/x.apk", false},
      {"market://details?id=x", false},
      {"https:///path", false},
      {"https://host/a b", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformServices::isWebAddress(c.url), c.opened) << c.url;
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAppRegistry();
    Common::getInstance()->setMiniGameZoneId(-1);
    Common::getInstance()->clearMiniGame();
    NetworkManager::getInstance()->listEvent.clear();
    scene = engine::Scene::create();
    layer = BaseScene::create();
    scene->addChild(layer);
    h.run(scene);
  }
  void TearDown() override { NetworkManager::getInstance()->listEvent.clear(); }

  void queue(int typeId, std::unique_ptr<google::protobuf::Message> m) {
    NetworkManager::getInstance()->listEvent.locked([&](std::deque<QueuedReply>& q) {
      q.push_back(QueuedReply{std::move(m), typeId, ++serial});
    });
  }

  harness::Harness h;
  engine::Scene* scene = nullptr;
  BaseScene* layer = nullptr;
  std::uint64_t serial = 1000;
};

TEST_F(Scenes, LoginFilterDropsForeignHeadsAndKeepsItsOwn) {
  const auto accepted = BaseScene::registerFilterMsg(LOGIN);
  EXPECT_FALSE(BaseScene::filterMessage(accepted)) << "empty queue";
  queue(1018, std::make_unique<BINUpdateMoneyResponse>());
  queue(1111, std::make_unique<BINLevelUpResponse>());
  EXPECT_FALSE(BaseScene::filterMessage(accepted));
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u);
  EXPECT_TRUE(BaseScene::filterMessage(accepted));
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u) << "an accepted head stays";

  const auto lobby = BaseScene::registerFilterMsg(SHOW_GAME);
  EXPECT_EQ(lobby.size(), 8u);
  EXPECT_EQ(accepted.size(), 12u);
}

// An overlay stand-in that records what the router hands it.
class StubOverlay : public engine::Node, public EventHandlerMessageMiniGame {
 public:
  static StubOverlay* make() {
    auto* o = new StubOverlay();
    o->init();
    o->autorelease();
    return o;
  }
  void onHandlerMessage(google::protobuf::Message*, int typeId) override { types.push_back(typeId); }
  std::vector<int> types;
};

std::unique_ptr<BINEnterRoomResponse> enterRoom(bool ok) {
  auto r = std::make_unique<BINEnterRoomResponse>();
  r->set_responsecode(ok);
  return r;
}

TEST_F(Scenes, MiniGameRouterCreatesAndFeedsTheOverlay) {
  StubOverlay* made = nullptr;
  appRegistry().miniGameOverlays[19] = [&](MiniGameMoneyDelegate* d) -> engine::Node* {
    EXPECT_EQ(d, static_cast<MiniGameMoneyDelegate*>(layer));
    made = StubOverlay::make();
    made->setTag(800);
    return made;
  };
  auto fail = enterRoom(false);
  layer->handlerMessageMiniGame(19, fail.get(), 1008);
  EXPECT_EQ(made, nullptr) << "a refused entry without an open overlay is dropped";

  auto ok = enterRoom(true);
  layer->handlerMessageMiniGame(19, ok.get(), 1008);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getParent(), layer);
  EXPECT_EQ(made->getLocalZOrder(), 52);
  EXPECT_EQ(made->types, std::vector<int>{1008});
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), 19);
  EXPECT_TRUE(Common::getInstance()->isOpenMinigame());

  layer->handlerMessageMiniGame(19, fail.get(), 1008);
  layer->handlerMessageMiniGame(19, ok.get(), 1011);
  EXPECT_EQ(made->types, (std::vector<int>{1008, 1008, 1011}));

  layer->handlerMessageMiniGame(0, ok.get(), 1008);
  layer->handlerMessageMiniGame(20, ok.get(), 1011);
  EXPECT_EQ(made->types.size(), 3u);
}

TEST_F(Scenes, LevelUpWithoutNewLevelBuildsLevelZero) {
  int built = -1;
  appRegistry().levelUpNode = [&](int level) -> engine::Node* {
    built = level;
    return engine::Node::create();
  };
  auto reply = std::make_unique<BINLevelUpResponse>();
  reply->set_responsecode(true);
  reply->set_levelup(true);
  queue(1219, std::move(reply));
  h.frames(1);
  layer->levelResponseHandler();
  EXPECT_EQ(built, 0);
}

TEST_F(Scenes, EmptyToastAddsNothingAndANewOneReplacesTheOld) {
  layer->showToast("", 2);
  EXPECT_EQ(layer->getChildByTag(640), nullptr);
  layer->showToast("first", 2);
  engine::Node* first = layer->getChildByTag(640);
  ASSERT_NE(first, nullptr);
  layer->showToast("second", 2);
  int toasts = 0;
  for (engine::Node* c : layer->getChildren()) toasts += c->getTag() == 640;
  EXPECT_EQ(toasts, 1);
  EXPECT_EQ(layer->getChildByTag(640)->getLocalZOrder(), 55);
}

TEST_F(Scenes, EmoticonOverASeatIsAddedAndRemovesItself) {
  engine::Node* seat = engine::Node::create();
  seat->setPosition(300, 200);
  layer->addChild(seat);
  const auto before = layer->getChildrenCount();
  layer->showMessageChat(-3, "", seat, 2);
  EXPECT_EQ(layer->getChildrenCount(), before + 1);
  h.advance(4000);
  EXPECT_EQ(layer->getChildrenCount(), before);
}

}  // namespace
