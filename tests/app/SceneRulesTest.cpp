// Rules of the start-up layer that need no server: the content scale, the
// emoticon pictures, the login filter, the mini-game router, the global
// polls' effects, chat bubbles over a seat, the screenshot share, and the
// addresses the platform may open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AppDelegate.h"
#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "NetworkManager.h"
#include "RequestBook.h"
#include "mail.pb.h"
#include "MessageTypes.h"
#include "PlatformServices.h"
#include "MChat.h"
#include "bridge/BridgeSettings.h"
#include "bridge/JavaBridge.h"
#include "enter_room.pb.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "harness/Harness.h"
#include "harness/RecordingOverlay.h"
#include "harness/WidgetHarness.h"
#include "iap.pb.h"
#include "initialize.pb.h"
#include "level.pb.h"
#include "payment.pb.h"
#include "PopupMessageBox.h"
#include "verify.pb.h"

#include <filesystem>
#include <fstream>
#include "update_money.pb.h"
#include "engine/View.h"

namespace {

// Written as width over height, the rows run from 1.0 and 1.333 (both 1.3) down through 1.5 (1.16)
// and 1.6 (1.04) to 1.0 at 1.7 and 1.778, then up to 1.2 at 1.9 and 2.0. The factor depends on the
// shape and not on the pixel count, and it does not move in one direction: the lowest values sit
// around 16:9, with larger ones for both squarer and longer screens.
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

// The frame is the 2160x1080 row of the table above, so the 1.2 here shows that launch passes the
// view's real size through the same rule. The view has to be handed to the director before launch,
// and the first-intro flag is set beforehand because the test expects the intro to be the layer
// that comes up.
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
  // The network manager is one instance for the whole test program, so whatever connection it
  // holds would otherwise carry over into the next test.
  NetworkManager::getInstance()->closeConnection();
}

// The index is the id's remainder by 16, lifted into the positive range, with 0 turned into 16. So
// 17 gives 1, 32 gives 16, -1 gives 15, and -17 leaves -1 in C++ and so also ends at 15. The
// largest int is included because a step that adds before taking the remainder would overflow on
// it.
TEST(Emoticon, AnyIdMapsIntoOneToSixteen) {
  struct Case {
    int id;
    int index;
  };
  const Case cases[] = {{1, 1}, {15, 15}, {16, 16}, {17, 1}, {32, 16}, {-1, 15}, {-16, 16}, {-17, 15}, {2147483647, 15}};
  for (const Case& c : cases) EXPECT_EQ(BaseScene::emoticonIndex(c.id), c.index) << c.id;
  // Id 17 wraps to index 1, and the file name carries it with two digits, so single-digit indexes
  // need their leading zero to match a picture.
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

// Puts a running scene with one start-up layer under each test. The registry, the common state and
// the network manager are shared by the whole program, so SetUp brings them to a known state
// before the layer is created, and a test that changes more of them has to put that back itself.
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
  // Replies a test left unread would otherwise be the first thing a later test's layer finds in
  // the shared queue.
  void TearDown() override { NetworkManager::getInstance()->listEvent.clear(); }

  // Appends a reply as if it had just arrived, so replies are met in the order they were queued.
  // The message is moved in and belongs to the queue afterwards. The push runs inside the queue's
  // own lock, and the serial is raised first, so the first reply of a test carries 1001 and no two
  // in a test share a number.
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

// The filter looks at one head per call. With 1018 and 1111 queued, the first call drops 1018 and
// answers false although an accepted reply is now in front; only the second call sees 1111 and
// answers true, leaving it for its handler. A caller therefore has to call again after a false and
// must take the accepted reply off the queue itself.
TEST_F(Scenes, LoginFilterDropsForeignHeadsAndKeepsItsOwn) {
  const auto accepted = BaseScene::registerFilterMsg(LOGIN);
  EXPECT_FALSE(BaseScene::filterMessage(accepted)) << "empty queue";
  queue(1018, std::make_unique<BINUpdateMoneyResponse>());
  queue(1111, std::make_unique<BINLevelUpResponse>());
  EXPECT_FALSE(BaseScene::filterMessage(accepted));
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u);
  EXPECT_TRUE(BaseScene::filterMessage(accepted));
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 1u) << "an accepted head stays";

  // The counts pin the size of each list, so adding or removing a type for either screen has to be
  // matched here.
  const auto lobby = BaseScene::registerFilterMsg(SHOW_GAME);
  EXPECT_EQ(lobby.size(), 9u);
  EXPECT_EQ(accepted.size(), 13u);
  EXPECT_NE(std::find(accepted.begin(), accepted.end(), 9999), accepted.end()) << "the session's end";
}

// A head the login filter drops answered a request of a screen that is
// gone: the book hears of it, so the next request of that type gets the
// next reply and not nothing.
TEST_F(Scenes, TheLoginFilterTellsWhoeverWaitsForTheHeadItDrops) {
  // The book is shared state too, and requests left open by an earlier test would spoil the count
  // of outstanding ones.
  replies::book::reset();
  const auto accepted = BaseScene::registerFilterMsg(LOGIN);
  {
    // This owner lives only to the end of the block, so its request is still unanswered when the
    // screen that sent it is gone and the reply comes in afterwards.
    replies::RequestOwner closed;
    closed.sent({message_type::kFilterMail});
  }
  queue(message_type::kFilterMail, std::make_unique<BINFilterMailResponse>());
  EXPECT_FALSE(BaseScene::filterMessage(accepted));
  // The count falls to zero because the drop was reported. Had it stayed at one, the next reply of
  // this type would be credited to the closed owner.
  EXPECT_EQ(replies::book::outstanding(), 0u);
  replies::RequestOwner next;
  next.sent({message_type::kFilterMail});
  queue(message_type::kFilterMail, std::make_unique<BINFilterMailResponse>());
  auto answer = next.take<BINFilterMailResponse>(message_type::kFilterMail);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->answered());
  replies::book::reset();
}

std::unique_ptr<BINEnterRoomResponse> enterRoom(bool ok) {
  auto r = std::make_unique<BINEnterRoomResponse>();
  r->set_responsecode(ok);
  return r;
}

// The router's three outcomes are traced in order: a refusal with no overlay open creates nothing,
// an accepted entry creates the overlay and feeds it in the same call, and from then on replies
// for that zone are passed through whether they succeed or not.
TEST_F(Scenes, MiniGameRouterCreatesAndFeedsTheOverlay) {
  harness::RecordingOverlay* made = nullptr;
  // Stands in for the real mini-game of zone 19. It must be registered before the first message is
  // routed, and it keeps the pointer so that the test can read what the overlay received; the
  // layer owns the overlay once it is added.
  appRegistry().miniGameOverlays[19] = [&](MiniGameMoneyDelegate* d) -> engine::Node* {
    EXPECT_EQ(d, static_cast<MiniGameMoneyDelegate*>(layer));
    made = harness::RecordingOverlay::create();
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
  EXPECT_EQ(made->received, std::vector<int>{1008});
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), 19);
  EXPECT_TRUE(Common::getInstance()->isOpenMinigame());

  // The same refusal that was dropped above now reaches the overlay, since an open game has to
  // learn that its entry failed.
  layer->handlerMessageMiniGame(19, fail.get(), 1008);
  layer->handlerMessageMiniGame(19, ok.get(), 1011);
  EXPECT_EQ(made->received, (std::vector<int>{1008, 1008, 1011}));

  // Neither zone 0 nor zone 20 has a factory here, and zone 19's overlay must not be given their
  // messages, so its list stays at three.
  layer->handlerMessageMiniGame(0, ok.get(), 1008);
  layer->handlerMessageMiniGame(20, ok.get(), 1011);
  EXPECT_EQ(made->received.size(), 3u);
}

TEST_F(Scenes, LevelUpWithoutNewLevelBuildsLevelZero) {
  // Starts at -1 so that the final 0 proves the factory was called, and with the default a
  // protobuf number field has when the reply leaves it unset.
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

// The global polls tell the server's text in a message box and show nothing
// for an empty one, except a refused start-up: its box is the way out of
// the intro, so it shows even without a text.
TEST_F(Scenes, GlobalRepliesShowTheirTextAndARefusedStartUpAlwaysABox) {
  const struct {
    const char* name;
    int typeId;
    // A function and not a ready message, because the queue takes ownership and each row needs a
    // fresh reply for both texts.
    std::function<std::unique_ptr<google::protobuf::Message>(const std::string&)> make;
  } replies[] = {
      {"initialize refused", message_type::kInitialize,
       [](const std::string& text) {
         auto r = std::make_unique<BINInitializeResponse>();
         r->set_responsecode(false);
         r->set_message(text);
         return r;
       }},
      {"store purchase", message_type::kCompleteIap,
       [](const std::string& text) {
         auto r = std::make_unique<BINCompleteIAPResponse>();
         // The one accepted reply in the table: the text is told on success as well as on refusal.
         r->set_responsecode(true);
         r->set_message(text);
         return r;
       }},
      {"verification", message_type::kUserVerify,
       [](const std::string& text) {
         auto r = std::make_unique<BINUserVerifyResponse>();
         r->set_responsecode(false);
         r->set_message(text);
         return r;
       }},
      {"payment status", message_type::kPaymentStatus,
       [](const std::string& text) {
         auto r = std::make_unique<BINPaymentStatusResponse>();
         r->set_responsecode(false);
         r->set_message(text);
         return r;
       }},
  };
  for (const auto& r : replies) {
    for (const std::string text : {"Máy chủ bảo trì", ""}) {
      SCOPED_TRACE(std::string(r.name) + (text.empty() ? ", empty text" : ", with a text"));
      queue(r.typeId, r.make(text));
      // Runs the poll directly with no time passing, so one call has to both take the reply and
      // put up its box.
      layer->update(0);
      EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 0u) << "taken";
      auto* box = dynamic_cast<PopupMessageBox*>(layer->getChildByTag(PopupMessageBox::kTag));
      const bool shows = !text.empty() || r.typeId == message_type::kInitialize;
      ASSERT_EQ(box != nullptr, shows);
      if (!box) continue;
      EXPECT_EQ(box->getMessageLabel()->getString(), text);
      // The box is looked up by tag, so one left standing would be found again in the next round
      // and make an empty text seem to show.
      box->removeFromParentAndCleanup(true);
    }
  }
}

// Toasts share tag 640, and a lookup by tag returns just one node, so the children are counted to
// prove that the old toast is gone and not merely hidden behind the new one. The first pointer is
// not used after the second call, which may have freed its node.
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

// A nonzero id with no text asks for the picture, where the bubble tests pass 0 with a text. The
// seat here is a plain node without the seat interface, so that interface is not required for an
// emoticon. The count is taken after the seat is added, so the one extra child is the emoticon.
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

// A seat as a table has it: its place round the table and its picture.
class Seat : public engine::Node, public ChatSeat {
 public:
  // Follows the engine's create pattern: the new node is handed to the autorelease pool, so a
  // caller must add it to a parent to keep it.
  static Seat* make(int index, float pictureHeight) {
    auto* s = new Seat();
    s->init();
    s->autorelease();
    s->index_ = index;
    s->pictureHeight_ = pictureHeight;
    return s;
  }
  int getPositionIndex() const override { return index_; }
  float getSeatPictureHeight() const override { return pictureHeight_; }

 private:
  int index_ = 0;
  float pictureHeight_ = 0;
};

// An anchor x of 0 puts the bubble's left edge at the seat and 1 its right edge; y of 1 hangs it
// below and 0 stands it above. In zones 4, 5, 6 and 12 seat 0 has its bubble above and the other
// listed seats below, none of them lifted. In the remaining zones, -1 included, it stands above
// and is lifted, opening rightwards for seats 0, 3 and 4 and leftwards for 1 and 2.
TEST_F(Scenes, ChatBubbleSidesFollowTheGameAndTheSeat) {
  const engine::Vec2 topLeft(0, 1), bottomLeft(0, 0), topRight(1, 1), bottomRight(1, 0);
  struct Case {
    int zone;
    int index;
    engine::Vec2 anchor;
    bool raised;  // lifted by 0.3 of the seat's picture
  };
  const Case cases[] = {
      {4, 0, bottomLeft, false},  {4, 1, topRight, false},   {4, 2, topLeft, false},    {4, 3, topLeft, false},
      {4, 4, topRight, false},    {5, 2, topLeft, false},    {6, 0, bottomLeft, false}, {12, 3, topLeft, false},
      {12, 5, topRight, false},   {1, 0, bottomLeft, true},  {1, 1, bottomRight, true}, {1, 2, bottomRight, true},
      {1, 3, bottomLeft, true},   {8, 4, bottomLeft, true},  {3, 1, bottomRight, true}, {-1, 2, bottomRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << " seat " << c.index);
    Common::getInstance()->setZoneId(c.zone);
    Seat* seat = Seat::make(c.index, 80);
    seat->setPosition(300, 200);
    layer->addChild(seat);
    layer->showMessageChat(0, "xin chao", seat, 2);
    MChat* bubble = nullptr;
    for (engine::Node* child : layer->getChildren()) {
      if (auto* b = dynamic_cast<MChat*>(child)) bubble = b;
    }
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getAnchorPoint(), c.anchor);
    // The seat is at y 200 with a picture 80 high, so a lifted bubble sits at 200 + 0.3 * 80 =
    // 224.
    EXPECT_EQ(bubble->getPosition(), c.raised ? engine::Vec2(300, 224) : engine::Vec2(300, 200));
    EXPECT_EQ(bubble->getLocalZOrder(), 50);
    // Bubble and seat both go before the next row, since the search above keeps the last bubble it
    // meets and relies on there being one.
    bubble->removeFromParent();
    seat->removeFromParent();
  }
  // The zone lives in shared state, so it goes back to -1 for the tests that follow.
  Common::getInstance()->setZoneId(-1);
}

// The bubble is given a time of 2 and looked for after 3000 ms, which leaves room for it to fade
// or finish an action before it is removed.
TEST_F(Scenes, ChatBubbleGoesAwayAfterItsTime) {
  Common::getInstance()->setZoneId(5);
  Seat* seat = Seat::make(0, 80);
  layer->addChild(seat);
  const auto before = layer->getChildrenCount();
  layer->showMessageChat(0, "xin chao", seat, 2);
  EXPECT_EQ(layer->getChildrenCount(), before + 1);
  h.advance(3000);
  EXPECT_EQ(layer->getChildrenCount(), before);
  Common::getInstance()->setZoneId(-1);
}

// The background moves, not the bubble itself, so the position over the seat stays put. Read at
// 50, 150 and 210 ms, it is 20 to the left, 20 to the right and back at its start. The moving
// samples allow half a unit because frames need not land on the exact turn, while the resting one
// must match closely so that no drift is left behind.
TEST_F(Scenes, ChatBubbleShakesAsItShows) {
  Common::getInstance()->setZoneId(5);
  Seat* seat = Seat::make(0, 80);
  layer->addChild(seat);
  layer->showMessageChat(0, "xin chao", seat, 2);
  const auto bubbles = h.findAll<MChat>(layer);
  ASSERT_EQ(bubbles.size(), 1u);
  MChat* bubble = bubbles[0];
  ASSERT_NE(bubble->getBackground(), nullptr);
  const float x = bubble->getBackground()->getPositionX();
  h.advance(50);
  EXPECT_NEAR(bubble->getBackground()->getPositionX(), x - 20, 0.5f);
  h.advance(100);
  EXPECT_NEAR(bubble->getBackground()->getPositionX(), x + 20, 0.5f);
  h.advance(60);
  EXPECT_NEAR(bubble->getBackground()->getPositionX(), x, 0.01f);
  EXPECT_TRUE(harness::showsText(bubble, "xin chao"));
  Common::getInstance()->setZoneId(-1);
}

// The screenshot share: the picture is saved in the writable folder, the
// loading overlay covers the second before it is copied to the platform's
// share path and handed to the platform.
class Share : public Scenes {
 protected:
  // The base set-up comes first because the layer has to exist. The bridge settings are copied
  // before the share path is pointed into the temporary folder, and calls to Java are recorded so
  // the test can read what was handed over. The overlay hook returns a bare node, which is enough
  // for the layer to show something while it waits.
  void SetUp() override {
    Scenes::SetUp();
    bridge::clearJavaCalls();
    bridge::setJavaCallRecording(true);
    saved = bridge::bridgeSettings();
    bridge::BridgeSettings s = saved;
    s.screenshotSharePath = h.tempDir() + "/shared.jpg";
    bridge::setBridgeSettings(s);
    NetworkManager::setLoadingOverlayHooks({[] { return engine::Node::create(); }, nullptr});
  }
  // Undone before the base fixture, as the hooks and settings are global and would reach later
  // tests.
  void TearDown() override {
    NetworkManager::setLoadingOverlayHooks({});
    bridge::setBridgeSettings(saved);
    bridge::clearJavaCalls();
    Scenes::TearDown();
  }
  // A JPEG begins with the bytes FF D8 FF. A missing file or one shorter than three bytes fails
  // the read and counts as no picture, as does plain text such as the one written below for an
  // older picture.
  static bool isJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[3] = {};
    in.read(reinterpret_cast<char*>(head), 3);
    return in && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  }
  // Collects the path of each share call in the order made. Calls with another argument shape are
  // left out, so an empty result means no path was handed over.
  std::vector<std::string> shared() const {
    std::vector<std::string> paths;
    for (const auto& call : bridge::javaCallsOf("shareFace")) {
      if (call.args.size() == 1 && std::holds_alternative<std::string>(call.args[0])) {
        paths.push_back(std::get<std::string>(call.args[0]));
      }
    }
    return paths;
  }
  bridge::BridgeSettings saved;
};

TEST_F(Share, SavesCopiesAndHandsThePictureToThePlatform) {
  engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
  // Touch is switched off first so that finding it on at the end shows that the share itself
  // turned it back on.
  touches->setEnabled(false);
  layer->captureScreenShareFace();
  const std::string snapshot = engine::FileUtils::getInstance()->getWritablePath() + "snapshot.jpg";
  EXPECT_TRUE(isJpeg(snapshot));
  h.frames(1);
  EXPECT_NE(layer->getChildByTag(5000), nullptr) << "loading overlay while the share waits";
  // One frame and 900 ms stay short of the second, so nothing may be copied or shared yet; the
  // further 200 ms carry the clock past it. Widening the first step would make the early checks
  // fail.
  h.advance(900);
  EXPECT_TRUE(shared().empty()) << "shared before its second";
  EXPECT_FALSE(std::filesystem::exists(h.tempDir() + "/shared.jpg"));
  h.advance(200);
  EXPECT_EQ(shared(), std::vector<std::string>{h.tempDir() + "/shared.jpg"});
  EXPECT_TRUE(isJpeg(h.tempDir() + "/shared.jpg"));
  EXPECT_TRUE(touches->isEnabled());
}

// Breaks each step in turn: writing the snapshot, writing the copy, and reading the snapshot for
// the copy. All three must end with the error text, no share call and touch enabled; they differ
// in when the error is told.
TEST_F(Share, NothingIsSharedWhenThePictureCannotBeSaved) {
  enum class Fault { SnapshotNotSaved, SharePathBlocked, SnapshotGoneBeforeTheCopy };
  struct Case {
    const char* what;
    Fault fault;
  };
  const Case cases[] = {{"snapshot not saved", Fault::SnapshotNotSaved},
                        {"share path blocked", Fault::SharePathBlocked},
                        {"snapshot gone, an older picture at the share path", Fault::SnapshotGoneBeforeTheCopy}};
  // A folder that is a file takes no picture.
  const std::string blocked = h.tempDir() + "/blocked";
  // The temporary stream closes at the end of the statement, so the file is on disk before any
  // path is built beneath it.
  std::ofstream(blocked) << "x";
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string writable = files->getWritablePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bridge::clearJavaCalls();
    // The layer is kept across the cases, so the last case's toast and loading overlay are removed
    // or they would satisfy this one's checks.
    layer->removeChildByTag(640);
    layer->removeChildByTag(5000);
    const bool snapshotSaves = c.fault != Fault::SnapshotNotSaved;
    if (!snapshotSaves) files->setWritablePath(blocked + "/");
    bridge::BridgeSettings s = bridge::bridgeSettings();
    s.screenshotSharePath = c.fault == Fault::SharePathBlocked ? blocked + "/shared.jpg" : h.tempDir() + "/shared.jpg";
    bridge::setBridgeSettings(s);
    // With a readable file already at the share path, a check that merely asks whether the file
    // exists would pass and send the old picture; the copy's own result has to decide.
    if (c.fault == Fault::SnapshotGoneBeforeTheCopy) std::ofstream(s.screenshotSharePath) << "older picture";
    layer->captureScreenShareFace();
    h.frames(1);
    // Restored right after the capture, so only the snapshot's write meets the blocked folder and
    // the next case starts from the real one.
    files->setWritablePath(writable);
    if (c.fault == Fault::SnapshotGoneBeforeTheCopy) std::filesystem::remove(writable + "snapshot.jpg");
    // A snapshot that was not saved is told at once, a failed copy when the
    // share would have gone out.
    EXPECT_EQ(harness::showsText(layer, "Some Error, Please try again!"), !snapshotSaves);
    // The overlay marks a share that is still waiting, so it must be absent when the snapshot
    // already failed.
    EXPECT_EQ(layer->getChildByTag(5000) != nullptr, snapshotSaves);
    // Goes past the one-second wait, so the copy has been tried where there was a snapshot, and a
    // share still wrongly scheduled after a failed snapshot would have shown up by now.
    h.advance(1100);
    EXPECT_TRUE(harness::showsText(layer, "Some Error, Please try again!"));
    EXPECT_TRUE(shared().empty());
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
  }
}

}  // namespace
