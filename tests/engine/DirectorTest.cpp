/*
 * Drives the director through scene changes, fades, view sizes and the application's life cycle.
 * Scenes and the test application write their callbacks into one shared journal, and the tests
 * compare it as a whole, so a missing, extra or misplaced call fails. Most scene tests step frames
 * by hand through the harness, while the last test lets the real loop run.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

class DirectorTest : public ::testing::Test {
 protected:
  Director* director() { return Director::getInstance(); }
  std::vector<std::string> journal;  // outlives the harness's teardown
  harness::Harness h;
};

// A scene that logs its life cycle under its label, counts its updates and can report its own
// destruction. The journal and the `deleted` flag belong to the test and have to outlive the
// scene, since exit and destruction write through these pointers.
struct ProbeScene : Scene {
  static ProbeScene* make(std::vector<std::string>* journal, const std::string& label, bool* deleted = nullptr) {
    auto* s = new ProbeScene();
    s->init();
    s->journal = journal;
    s->label = label;
    s->deleted = deleted;
    // The caller gets a pointer it does not own. The scene has to be handed to the director, or to
    // a transition, before the pool is drained.
    s->autorelease();
    return s;
  }
  ~ProbeScene() override {
    if (deleted) *deleted = true;
  }
  void onEnter() override {
    Scene::onEnter();
    journal->push_back(label + ".enter");
    // Updates are asked for on entering, so `updates` counts the frames the scene was stepped in
    // since then.
    scheduleUpdate();
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    journal->push_back(label + ".ready");
  }
  void onExit() override {
    journal->push_back(label + ".exit");
    Scene::onExit();
  }
  void update(float) override { ++updates; }
  std::vector<std::string>* journal = nullptr;
  std::string label;
  bool* deleted = nullptr;
  int updates = 0;
};

using J = std::vector<std::string>;

// runWithScene takes effect at once here, while replaceScene waits for the next frame. The old
// scene has exited before the new one enters.
TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextFrameAndFreesTheOldScene) {
  bool oldDeleted = false;
  auto* first = ProbeScene::make(&journal, "first", &oldDeleted);
  director()->runWithScene(first);
  EXPECT_EQ(director()->getRunningScene(), first);
  auto* second = ProbeScene::make(&journal, "second");
  director()->replaceScene(second);
  EXPECT_EQ(director()->getRunningScene(), first) << "the switch waits for the frame";
  h.frames(1);
  EXPECT_EQ(director()->getRunningScene(), second);
  EXPECT_EQ(journal, (J{"first.enter", "first.ready", "first.exit", "second.enter", "second.ready"}));
  EXPECT_TRUE(oldDeleted) << "nobody holds it: freed at the end of the frame";
}

TEST_F(DirectorTest, FadeKeepsBothScenesUpdatingUntilTheOldOneExits) {
  bool oldDeleted = false;
  auto* oldScene = ProbeScene::make(&journal, "old", &oldDeleted);
  director()->runWithScene(oldScene);
  h.frames(1);
  auto* newScene = ProbeScene::make(&journal, "new");
  auto* fade = TransitionFade::create(0.25f, newScene);
  director()->replaceScene(fade);
  h.frames(1);  // the transition starts at the end of this frame
  EXPECT_EQ(director()->getRunningScene(), fade);
  // The new scene has entered but is not ready yet, and the old one has not exited: both are live
  // while the fade runs.
  EXPECT_EQ(journal, (J{"old.enter", "old.ready", "new.enter"}));
  const int oldBefore = oldScene->updates;

  // The fade lasts 0.25 s, or 15 frames, so 14 frames stop just short of its end.
  h.frames(14);
  EXPECT_EQ(director()->getRunningScene(), fade);
  EXPECT_EQ(oldScene->updates, oldBefore + 14);
  EXPECT_EQ(newScene->updates, 14);
  EXPECT_TRUE(oldScene->isRunning());
  EXPECT_TRUE(newScene->isVisible()) << "second half shows the new scene";
  EXPECT_FALSE(oldScene->isVisible());

  h.frames(1);  // 0.25 s: the fade ends
  EXPECT_EQ(director()->getRunningScene(), newScene);
  EXPECT_EQ(journal, (J{"old.enter", "old.ready", "new.enter", "old.exit", "new.ready"}));
  EXPECT_TRUE(oldDeleted);
  h.frames(5);
  // 14 frames during the fade, the one that ends it and five after make 20, so the handover costs
  // the new scene no update.
  EXPECT_EQ(newScene->updates, 20);
}

TEST_F(DirectorTest, TouchesAreHeldBackDuringAFade) {
  auto* oldScene = Scene::create();
  director()->runWithScene(oldScene);
  int touches = 0;
  auto* next = Scene::create();
  auto* target = Node::create();
  target->setContentSize(Size(1280, 720));
  next->addChild(target);
  auto* l = EventListenerTouchOneByOne::create();
  // Counts the touch and returns true, which claims it, so tapAt can report that somebody took the
  // tap.
  l->onTouchBegan = [&](Touch*, Event*) { return ++touches > 0; };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, target);
  director()->replaceScene(TransitionFade::create(0.2f, next));
  h.frames(2);
  EXPECT_FALSE(h.tapAt(Vec2(10, 10)));
  h.advance(250);
  EXPECT_EQ(director()->getRunningScene(), next);
  EXPECT_TRUE(h.tapAt(Vec2(10, 10)));
  // One touch in all shows that the tap made during the fade was dropped, not kept and delivered
  // later.
  EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, ReplacingDuringAFadeExitsEverything) {
  director()->runWithScene(ProbeScene::make(&journal, "a"));
  director()->replaceScene(TransitionFade::create(1.f, ProbeScene::make(&journal, "b")));
  h.frames(10);
  director()->replaceScene(ProbeScene::make(&journal, "c"));
  h.frames(1);
  // Scene b was cut off after 10 of 60 frames, so it exits without ever having become ready.
  EXPECT_EQ(journal, (J{"a.enter", "a.ready", "b.enter", "a.exit", "b.exit", "c.enter", "c.ready"}));
  // Runs past the full second the fade would have taken, to see that the abandoned transition has
  // not left touches blocked.
  h.advance(2000);
  EXPECT_FALSE(director()->getEventDispatcher()->isBlocked());
}

TEST_F(DirectorTest, VisibleSizeAndOriginUnderNoBorder) {
  struct Case {
    float frameW, frameH;
    Size visible;
    Vec2 origin;
  };
  // No border fills the frame and crops what does not fit.
  const Case cases[] = {
      {1280, 720, {1280, 720}, {0, 0}},
      {1920, 1080, {1280, 720}, {0, 0}},
      {2400, 1080, {1280, 576}, {0, 72}},
      {1024, 768, {960, 720}, {160, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameW);
    View* view = View::create("velkro");
    view->setFrameSize(c.frameW, c.frameH);
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
    director()->setOpenGLView(view);
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720));
    Size v = director()->getVisibleSize();
    Vec2 o = director()->getVisibleOrigin();
    EXPECT_NEAR(v.width, c.visible.width, 1e-3);
    EXPECT_NEAR(v.height, c.visible.height, 1e-3);
    EXPECT_NEAR(o.x, c.origin.x, 1e-3);
    EXPECT_NEAR(o.y, c.origin.y, 1e-3);
  }
}

TEST_F(DirectorTest, EndLeavesTheSceneAndStopsTheLoop) {
  director()->runWithScene(ProbeScene::make(&journal, "s"));
  auto* s = director()->getRunningScene();
  s->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { director()->end(); })));
  // The callback is due on frame 6 and ends the director from inside that frame. The scene is gone
  // afterwards, so `s` is not used again.
  h.frames(6);
  EXPECT_TRUE(director()->isEnded());
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  EXPECT_EQ(journal, (J{"s.enter", "s.ready", "s.exit"}));
}

// Logs the platform's callbacks, and stops or restarts the animation as an application would.
// Launching starts an empty scene, which the run loop test relies on.
struct TestApp : Application {
  J* journal;
  explicit TestApp(J* j) : journal(j) {}
  bool applicationDidFinishLaunching() override {
    journal->push_back("launch");
    Director::getInstance()->runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {
    journal->push_back("background");
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    journal->push_back("foreground");
    Director::getInstance()->startAnimation();
  }
};

TEST_F(DirectorTest, ApplicationCallbacks) {
  TestApp app(&journal);
  EXPECT_EQ(Application::getInstance(), &app);
  ASSERT_TRUE(app.launch());
  app.enterBackground();
  // The second call must not reach the application again: the journal holds a single "background".
  app.enterBackground();
  EXPECT_FALSE(director()->isAnimationRunning());
  app.enterForeground();
  EXPECT_TRUE(director()->isAnimationRunning());
  EXPECT_EQ(journal, (J{"launch", "background", "foreground"}));
}

TEST_F(DirectorTest, RunLoopStepsUntilEnd) {
  TestApp app(&journal);
  director()->setAnimationInterval(1.0 / 240);
  // No scene is running yet, as the application starts it on launch. Queueing the work puts it off
  // until the loop is going and there is a scene to schedule on.
  director()->getScheduler()->runOnMainThread([] {
    Director::getInstance()->getRunningScene()->scheduleOnce([](float) { Director::getInstance()->end(); }, 0.02f,
                                                             "stop");
  });
  EXPECT_EQ(app.run(), 0);
  // 0.02 s at 240 frames a second would be four or five frames. Asking for two lets a slow machine
  // pass.
  EXPECT_GE(director()->getTotalFrames(), 2u);
  EXPECT_GT(Clock::getBaseMs(), Clock::kDefaultBaseMs) << "the real loop starts the clock at the wall time";
}

}  // namespace
