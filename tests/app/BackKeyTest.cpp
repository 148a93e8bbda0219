// The back key by screen: everything it does happens on the main thread.
#include <chrono>

#include "AppFixture.h"
#include "MButton.h"
#include "PopupMessageBox.h"
#include "Settings.h"
#include "engine/UserDefault.h"
#include "engine/Layer.h"
#include "exit_room.pb.h"

using namespace std::chrono_literals;
using apptest::AppFixture;

namespace {

// Each test brings the application to the login stub, sets the game state of the screen it wants,
// and sends the key through the Java entry point. What the key did is read from nodes on the main
// layer or from the frames the server received.
class BackKey : public AppFixture {
 protected:
  void startSession() {
    answerInitialize(apptest::initializeReply("1000000"));
    launch();
    ASSERT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 5000));
  }
  // The key acts on a later frame, not inside the call, so 50 ms are pumped: 50 / 16.67 rounds to
  // 3 frames.
  void press() {
    bridge::java::backPreviousScene();
    pump(50);
  }
  // Keeps only the three leave requests, in order of arrival. Initialize and ping frames would
  // otherwise upset the exact comparisons.
  std::vector<int> tableRequests() const {
    std::vector<int> out;
    for (const auto& f : server.frames()) {
      if (f.typeId == 1012 || f.typeId == 1020 || f.typeId == 1032) out.push_back(f.typeId);
    }
    return out;
  }
  // No table scene is built: the state, zone, room and a back button are put on the login stub's
  // layer. startSession must come first, because the layer has to exist.
  void sitAtTable() {
    Common::getInstance()->setGameState(PLAY_SCENE);
    Common::getInstance()->setZoneId(5);
    tableExitState().roomIndex = 7;
    MButton* back = MButton::create("533929e24532729ec403143a6cdd1998/btn_back.txt", 113, false);
    ASSERT_NE(back, nullptr);
    h.mainLayer()->addChild(back, 1, 113);
  }
};

TEST_F(BackKey, OnLoginAsksOnceBeforeClosing) {
  startSession();
  bridge::java::backPreviousScene();
  // Both presses land before any frame runs, so the second cannot see a box made by the first.
  bridge::java::backPreviousScene();
  EXPECT_EQ(h.findPath({2000, PopupMessageBox::kTag}), nullptr) << "nothing before the next frame";
  pump(100);
  int boxes = 0;
  // Walks the whole tree, since a path lookup would find one box and not reveal a second.
  harness::Harness::walk(h.mainLayer(), [&](engine::Node* n) { boxes += n->getTag() == PopupMessageBox::kTag; });
  EXPECT_EQ(boxes, 1);
}

TEST_F(BackKey, OnRegistrationGoesBackToLogin) {
  startSession();
  // Replaces the login stub with a bare layer, so that seeing LoginStub again proves the key
  // changed the scene.
  engine::Scene* other = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  layer->setTag(2000);
  other->addChild(layer);
  h.run(other);
  Common::getInstance()->setGameState(REGISTER);
  press();
  EXPECT_TRUE(pumpUntil([&] { return onScene("LoginStub"); }, 1000));
}

TEST_F(BackKey, AtTheTableAsksByTheExitStateAndLeavesItToTheReplies) {
  // Each request shows the loading overlay until its reply comes; the key
  // does nothing while the overlay is up.
  for (int type : {1012, 1020}) {
    // The type is captured by value because the handler runs long after this loop has ended.
    server.onRequest(type, [type](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
      BINExitRoomResponse reply;
      reply.set_responsecode(true);
      s.reply(type, reply);
    });
  }
  startSession();
  sitAtTable();
  // What the table's reply handler would record: nothing, registered, still
  // registered (a refused cancel leaves it so).
  const bool registeredBefore[] = {false, true, true};
  // n is also the total expected so far: after the second press the server must have seen two
  // requests.
  for (std::size_t n = 1; n <= 3; ++n) {
    // The test plays the reply handler's part here. False makes the press send 1012, true makes it
    // send 1020.
    tableExitState().checkExitRoom = registeredBefore[n - 1];
    press();
    // Waits for the overlay to go as well as for the request; otherwise the next press would be
    // ignored and the count would stay at n.
    ASSERT_TRUE(pumpUntil([&] { return tableRequests().size() == n && !h.findPath({2000, 5000}); }, 3000)) << n;
    EXPECT_EQ(tableExitState().checkExitRoom, registeredBefore[n - 1]) << "a press only asks";
  }
  EXPECT_EQ(tableRequests(), (std::vector<int>{1012, 1020, 1020}));
}

struct Blocked {
  const char* name;
  bool loadingShown;
  bool miniGameOpen;
};

class BackKeyBlocked : public BackKey, public ::testing::WithParamInterface<Blocked> {};

TEST_P(BackKeyBlocked, AtTheTableDoesNothing) {
  startSession();
  sitAtTable();
  // A plain node is enough, as long as it carries the overlay's tag, 5000.
  if (GetParam().loadingShown) h.mainLayer()->addChild(engine::Node::create(), 57, 5000);
  if (GetParam().miniGameOpen) Common::getInstance()->openMinigame(19);
  press();
  // Nothing is expected, so there is no event to wait for; the extra 18 frames give a wrong
  // request time to show up.
  pump(300);
  EXPECT_TRUE(tableRequests().empty());
  EXPECT_FALSE(tableExitState().checkExitRoom);
}

// The case names become part of the test names, where gtest takes no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BackKeyBlocked,
                         ::testing::Values(Blocked{"LoadingOverlay", true, false}, Blocked{"MiniGameOpen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackKey, InTheRoomListLeavesTheZone) {
  startSession();
  Common::getInstance()->setGameState(SCENE_TABLE);
  Common::getInstance()->setZoneId(4);
  press();
  ASSERT_TRUE(pumpUntil([&] { return tableRequests().size() == 1; }, 1000));
  EXPECT_EQ(tableRequests(), std::vector<int>{1032});
}

TEST_F(BackKey, FacebookResultLinksTheAccountOutsideTheLogin) {
  startSession();
  Common::getInstance()->setGameState(SHOW_GAME);
  bridge::java::facebookLoginCallBack("tok3n", "42", "An", "Tran");
  pump(100);
  ASSERT_TRUE(server.waitFrame(1254, 2000ms));
  // Checked after 1254 has arrived, so the result has already been acted on.
  EXPECT_TRUE(server.framesOfType(1003).empty());
  EXPECT_EQ(getPrefString(KEY_FB_ID), "42");
  EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(KEY_FB_ACCESS_TOKEN, ""), "")
      << "the token stays out of the settings file";
  EXPECT_EQ(credentials::store().get(KEY_FB_ACCESS_TOKEN), "tok3n");
}

TEST_F(BackKey, FacebookResultOnTheLoginLogsIn) {
  startSession();
  // The state is still LOGIN, set by the stub's init, and that sends the same result to a login,
  // 1003, instead of a link, 1254.
  bridge::java::facebookLoginCallBack("tok3n", "42", "An", "Tran");
  pump(100);
  EXPECT_TRUE(server.waitFrame(1003, 2000ms));
}

}  // namespace
