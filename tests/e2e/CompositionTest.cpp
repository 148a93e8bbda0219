// The composition root links each screen to the one it leads to.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppRegistry.h"
#include "Composition.h"
#include "LoginScene.h"
#include "PlayScene.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"
#include "bubble/MiniGamePopUp.h"
#include "harness/Harness.h"

namespace {

// The kind of a scene's main layer; "" for none.
std::string mainLayerKind(engine::Scene* scene) {
  // The main layer is found by tag 2000. A null scene and a scene without that layer both give "",
  // which matches none of the kinds tested here.
  engine::Node* layer = scene ? scene->getChildByTag(2000) : nullptr;
  return layer ? layer->kind() : "";
}

// The links live in process-wide registries, so TearDown puts each one back to its unset state;
// otherwise a later test could pass on links that this one installed.
class CompositionTest : public ::testing::Test {
 protected:
  void SetUp() override { velkro::installSubsystems(); }
  void TearDown() override {
    resetAppRegistry();
    loginSceneLinks() = LoginSceneLinks();
    resetShowGameLinks();
    resetRoomListHooks();
    PlayScene::roomListScene = nullptr;
    MiniGamePopUp::destroyInstance();
  }
  // Being a member, the harness is built before SetUp installs the links and destroyed only after
  // TearDown has reset them.
  harness::Harness h;
};

TEST_F(CompositionTest, EachWayLeadsToItsScreen) {
  // Each `make` tests its link before calling it, so an unset link gives a null scene and the test
  // fails naming the way, instead of calling an empty link.
  const struct {
    const char* way;
    std::function<engine::Scene*()> make;
    const char* kind;
  } cases[] = {
      {"intro to login", [] { return appRegistry().loginScene ? appRegistry().loginScene() : nullptr; },
       "LoginScene"},
      {"login to lobby",
       [] { return loginSceneLinks().lobbyScene ? loginSceneLinks().lobbyScene("", true) : nullptr; }, "ShowGame"},
      {"lobby to room list",
       [] {
         auto& f = showGameLinks().roomListScene;
         return f ? f(true, 1, false, "") : nullptr;
       },
       "SceneTable"},
      {"room list back to lobby",
       [] { return roomListHooks().lobbyScene ? roomListHooks().lobbyScene() : nullptr; }, "ShowGame"},
      {"table back to room list",
       [] { return PlayScene::roomListScene ? PlayScene::roomListScene(true, 1, false, "") : nullptr; },
       "SceneTable"},
      {"room list to the Xoc Xoc table",
       [] {
         auto& f = appRegistry().tableScenes[21];
         TableSceneArgs args;
         args.minBet = 500;
         return f ? f(args) : nullptr;
       },
       "XocXocScene"},
  };
  // The kind is checked on the scene as made and again on the harness's current scene once it has
  // run.
  for (const auto& c : cases) {
    engine::Scene* scene = c.make();
    ASSERT_NE(scene, nullptr) << c.way;
    EXPECT_EQ(mainLayerKind(scene), c.kind) << c.way;
    h.run(scene);
    EXPECT_EQ(mainLayerKind(h.scene()), c.kind) << c.way;
  }
}

// The back key in the lobby asks before logging out.
TEST_F(CompositionTest, TheBackKeyInTheLobbyAsksFirst) {
  ASSERT_TRUE(appRegistry().lobbyExitPrompt);
  h.run(ShowGame::createScene("", false));
  // No box may be open beforehand, or the last check would prove nothing about the prompt.
  ASSERT_EQ(h.find(BaseScene::kConfirmTag), nullptr);
  appRegistry().lobbyExitPrompt();
  h.frames(1);
  EXPECT_NE(h.find(BaseScene::kConfirmTag), nullptr);
}

}  // namespace
