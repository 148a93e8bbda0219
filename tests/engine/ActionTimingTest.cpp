/*
 * Checks when actions take effect, counted in frames of 1/60 s, and what state they leave on their
 * node. The fixture puts a bare node into a running scene, and the tests run actions on it, step
 * the harness by whole frames and compare positions, counters or recorded values. Expected frames
 * come from duration times 60, so a one-frame slip in the engine shows as a failure. Later tests
 * cover actions that are stopped, cloned, removed with their node or started from inside a
 * callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Probe.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// The scene has to be running before frames are stepped. The node is its first child and starts
// without actions, so a test sees just the actions it adds itself.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Scene::create();
    h.run(scene_);
    node = Node::create();
    scene_->addChild(node);
  }

  // Steps 1/60 s frames until `done` holds; returns the frame it first held
  // on, or -1.
  int frameWhen(const std::function<bool()>& done, int maxFrames = 600) {
    // Counts from 1 and checks after the step, so a result of 30 means 30 full frames, or 0.5 s,
    // have passed.
    for (int f = 1; f <= maxFrames; ++f) {
      h.frames(1);
      if (done()) return f;
    }
    return -1;
  }

  harness::Harness h;
  Scene* scene_ = nullptr;
  Node* node = nullptr;
};

// `make` builds the action around the callback it is handed, which lets one loop count the calls
// for differently shaped actions. `frame` is the total time before the callback times 60.
struct FireCase {
  const char* name;
  std::function<FiniteTimeAction*(std::function<void()> mark)> make;
  int frame;  // at 60 frames a second
};

TEST_F(ActionTest, CallbacksFireOnTheFrameTheirTimeIsReached) {
  // The frame follows from the durations before the callback: 0.35 s gives 21, three rounds of 0.1
  // s give 18, and twelve moves of 0.05 s give 36. The long chain would show rounding errors
  // adding up over its steps. A callback with nothing before it still needs one frame to run.
  const FireCase cases[] = {
      {"move then call", [](auto mark) { return Sequence::create(MoveTo::create(0.5f, Vec2(100, 0)), CallFunc::create(mark)); }, 30},
      {"delay then call", [](auto mark) { return Sequence::create(DelayTime::create(1.f), CallFunc::create(mark), nullptr); }, 60},
      {"two delays", [](auto mark) { return Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f), CallFunc::create(mark)); }, 30},
      {"odd duration", [](auto mark) { return Sequence::create(DelayTime::create(0.35f), CallFunc::create(mark)); }, 21},
      {"spawn ends with the longer",
       [](auto mark) {
         // A spawn lasts as long as its longest part, here 0.4 s, so the callback is due on frame
         // 24 and not on frame 12.
         return Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(5, 5)), ScaleTo::create(0.4f, 2.f)),
                                 CallFunc::create(mark));
       },
       24},
      {"repeat three times", [](auto mark) { return Sequence::create(Repeat::create(DelayTime::create(0.1f), 3), CallFunc::create(mark)); }, 18},
      {"eased move", [](auto mark) { return Sequence::create(EaseSineOut::create(MoveTo::create(0.15f, Vec2(9, 9))), CallFunc::create(mark)); }, 9},
      {"call alone", [](auto mark) { return CallFunc::create(mark); }, 1},
      {"many short steps",
       [](auto mark) {
         std::vector<FiniteTimeAction*> steps;
         for (int i = 0; i < 12; ++i) steps.push_back(MoveBy::create(0.05f, Vec2(1, 0)));
         steps.push_back(CallFunc::create(mark));
         return Sequence::create(steps);
       },
       36},
      {"orbit flip", [](auto mark) { return Sequence::create(OrbitCamera::create(0.05f, 1, 0, 0, 90, 0, 0), CallFunc::create(mark), OrbitCamera::create(0.05f, 1, 0, 270, 90, 0, 0)); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int fired = 0;
    node->runAction(c.make([&] { ++fired; }));
    int frame = frameWhen([&] { return fired > 0; });
    EXPECT_EQ(frame, c.frame);
    // Half a second more gives a wrongly repeated callback time to show, and lets the orbit case
    // play its second half.
    h.frames(30);
    EXPECT_EQ(fired, 1) << "a callback fires once";
    node->stopAllActions();
  }
}

TEST_F(ActionTest, FloatTweenEndsExactlyOnItsTargetAtItsDuration) {
  struct Case {
    float duration, from, to;
  };
  const Case cases[] = {{1.f, 0.f, 100.f}, {2.f, 0.f, 123456.f}, {0.35f, 10.f, -3.3f}, {1.f, 0.f, 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    std::vector<float> values;
    node->runAction(ActionFloat::create(c.duration, c.from, c.to, [&](float v) { values.push_back(v); }));
    // Rounding, not truncating, keeps the count right when the float product lands just beside a
    // whole number, as it may for 0.35 * 60 = 21.
    const int expectedFrames = static_cast<int>(std::lround(c.duration * 60));
    h.frames(expectedFrames);
    ASSERT_EQ(values.size(), static_cast<size_t>(expectedFrames));
    EXPECT_EQ(values.back(), c.to) << "exactly the target, not close to it";
    // Leaves out the last value, which is the one allowed to equal the target.
    for (size_t i = 0; i + 1 < values.size(); ++i) {
      EXPECT_NE(values[i], c.to) << "target reached early at step " << i;
    }
    h.frames(5);
    EXPECT_EQ(values.size(), static_cast<size_t>(expectedFrames)) << "no steps after the end";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionTest, ActionRunDuringAFrameTakesItsFullDurationFromThere) {
  auto* probe = Probe::create();
  scene_->addChild(probe);
  probe->scheduleUpdate();
  int fired = 0;
  int startedAt = -1;
  probe->onUpdate = [&](float) {
    if (probe->updates == 10) {
      startedAt = 10;
      probe->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++fired; })));
    }
  };
  int frame = frameWhen([&] { return fired > 0; });
  EXPECT_EQ(startedAt, 10);
  EXPECT_EQ(frame, 10 + 30);
}

// All five actions last 0.3 s, or 18 frames, so the first check at frame 9 is the exact middle and
// the second is the end.
TEST_F(ActionTest, IntervalActionsLandExactlyOnTheirEndState) {
  node->setPosition(3, 4);
  node->setRotation(350);
  node->setOpacity(100);
  node->setScale(2.f);
  node->runAction(MoveTo::create(0.3f, Vec2(10.1f, -7.7f)));
  node->runAction(RotateTo::create(0.3f, 10));
  node->runAction(FadeTo::create(0.3f, 200));
  node->runAction(ScaleBy::create(0.3f, 0.8f));
  node->runAction(TintTo::create(0.3f, 10, 20, 30));
  h.frames(9);
  EXPECT_NEAR(node->getOpacity(), 150, 1) << "fades from the opacity it had";
  EXPECT_NEAR(node->getRotation(), 360, 0.01) << "turns the short way, through 360";
  h.frames(9);
  EXPECT_EQ(node->getPosition(), Vec2(10.1f, -7.7f));
  // From 350 to 10 the short way is +20 degrees, and the result is left at 370 instead of being
  // wrapped back to 10.
  EXPECT_NEAR(node->getRotation(), 370, 0.001);
  EXPECT_EQ(node->getOpacity(), 200);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.6f);
  EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The moves overlap for 15 frames, then the longer one runs on alone. If it wrote its own start
// plus progress as the position, it would wipe out the 40 the shorter one added to y.
TEST_F(ActionTest, ConcurrentMoveByActionsAddUp) {
  node->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  node->runAction(MoveBy::create(0.25f, Vec2(0, 40)));
  h.frames(30);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
  int ticks = 0;
  node->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
  node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; }))));
  h.advance(1500);
  // 1.5 s hold three rotations of 30 degrees and six delays of 0.25 s.
  EXPECT_NEAR(node->getRotation(), 90, 0.01);
  EXPECT_EQ(ticks, 6);
  // Frames that do not divide the period evenly must not drift.
  h.advance(7 * 1000 / 3.0);  // 140 more frames: 3.8333 s in all
  // 3.8333 s / 0.25 s is 15.33, so 15 rounds are complete. Dropping the leftover at the end of a
  // round would make later ticks late.
  EXPECT_EQ(ticks, 15);
  // Both sides are taken modulo 360, so the check holds whether or not the engine wraps the angle;
  // the expected value is about 230.
  EXPECT_NEAR(std::fmod(node->getRotation(), 360.f), std::fmod(3.8333f / 0.5f * 30.f, 360.f), 0.05);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
  int changes = 0;
  bool last = node->isVisible();
  node->runAction(Blink::create(1.f, 5));
  for (int i = 0; i < 60; ++i) {
    h.frames(1);
    if (node->isVisible() != last) ++changes;
    last = node->isVisible();
  }
  // Five blinks make up to ten flips, off and on again. Asking for nine leaves room for one that
  // falls outside the sampled frames.
  EXPECT_GE(changes, 9);
  EXPECT_TRUE(node->isVisible()) << "visible again once done";
}

TEST_F(ActionTest, HideShowAndTweenDelegate) {
  // The tween is given no receiver, so its values reach the node it runs on through
  // updateTweenAction.
  struct Counter : Node, ActionTweenDelegate {
    std::vector<float> values;
    void updateTweenAction(float value, const std::string& key) override {
      EXPECT_EQ(key, "money");
      values.push_back(value);
    }
  };
  auto* counter = new Counter();
  counter->autorelease();
  scene_->addChild(counter);
  counter->runAction(Sequence::create(Hide::create(), ActionTween::create(1.f, "money", 0, 5000), Show::create()));
  // Hide and Show take no time of their own: the node is hidden on the first frame, and Show runs
  // on frame 60 together with the tween's last value.
  h.frames(1);
  EXPECT_FALSE(counter->isVisible());
  h.frames(59);
  ASSERT_FALSE(counter->values.empty());
  EXPECT_EQ(counter->values.back(), 5000.f);
  EXPECT_TRUE(counter->isVisible());
}

// At 60 units a second the move has done 30 by frame 30, when it is stopped. The untagged rotation
// goes on to its full 60 degrees.
TEST_F(ActionTest, StopByTagStopsOnlyThatAction) {
  auto* move = MoveBy::create(1.f, Vec2(60, 0));
  move->setTag(7);
  node->runAction(move);
  node->runAction(RotateBy::create(1.f, 60));
  h.frames(30);
  EXPECT_EQ(node->getActionByTag(7), move);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  h.frames(30);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3) << "stopped halfway";
  EXPECT_NEAR(node->getRotation(), 60, 1e-3) << "the other one finished";
}

TEST_F(ActionTest, RemovalWithCleanupStopsAPendingCallback) {
  int fired = 0;
  node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++fired; })));
  // Removes the node 10 frames into a 30-frame delay, then runs well past the time the callback
  // was due.
  h.frames(10);
  node->removeFromParentAndCleanup(true);
  h.frames(60);
  EXPECT_EQ(fired, 0);
}

TEST_F(ActionTest, RemovalWithoutCleanupKeepsActionsForReuse) {
  // Removal drops the scene's reference, so the test holds one of its own until the node is back
  // in the tree. Without it the node could be freed while detached.
  node->retain();
  node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
  h.frames(15);
  node->removeFromParentAndCleanup(false);
  // These 15 frames would finish the move if it were not paused. The position stays at 15, and the
  // second half is played after the node is added again.
  h.frames(15);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3) << "paused while out of the tree";
  scene_->addChild(node);
  node->release();
  h.frames(15);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, RemoveSelfInsideASequenceEndsIt) {
  bool deleted = false;
  auto* probe = Probe::create(nullptr, "p", &deleted);
  scene_->addChild(probe);
  int after = 0;
  probe->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
  // The removal is due at 0.1 s, which is frame 6, so the node still has its parent after five.
  // After the sixth it is freed, and `probe` must not be used any more.
  h.frames(5);
  EXPECT_EQ(probe->getParent(), scene_);
  h.frames(1);
  EXPECT_EQ(scene_->getChildrenCount(), 1u) << "only the fixture's node is left";
  EXPECT_TRUE(deleted) << "freed at the end of the frame it was removed in";
  EXPECT_EQ(after, 0) << "nothing after the removal runs";
}

// The callback stops the very sequence it is being called from, so the rest of that sequence must
// not run. The new sequence starts on frame 6 and needs six frames of its own, which gives 12.
TEST_F(ActionTest, CallbackMayStopAllActionsOfItsNodeAndStartNewOnes) {
  int second = 0;
  node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                     node->stopAllActions();
                                     node->runAction(Sequence::create(DelayTime::create(0.1f),
                                                                      CallFunc::create([&] { ++second; })));
                                   }),
                                   CallFunc::create([] { ADD_FAILURE() << "ran after stopAllActions"; })));
  int frame = frameWhen([&] { return second > 0; });
  EXPECT_EQ(frame, 12);
}

TEST_F(ActionTest, ClonedSequenceRunsIndependently) {
  int fired = 0;
  auto* shake = Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), MoveBy::create(0.1f, Vec2(-5, 0)),
                                 CallFunc::create([&] { ++fired; }));
  auto* other = Node::create();
  scene_->addChild(other);
  node->runAction(shake);
  // The clone is taken after the original was started on another node, and must bring none of that
  // binding along. Both copies share the counter, hence two calls.
  other->runAction(shake->clone());
  h.frames(12);
  EXPECT_EQ(fired, 2);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
  EXPECT_NEAR(other->getPositionX(), 0, 1e-4);
}

TEST_F(ActionTest, EaseCurvesKeepTheirEnds) {
  struct Case {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
  };
  const Case cases[] = {
      {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }},
      {"in-out rate 1", [](ActionInterval* a) { return EaseInOut::create(a, 1.f); }},
      {"in-out rate 3", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); }},
      {"out rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // MoveTo starts from where the node is. Without the reset the second case would move from 100
    // to 100 and fail the check at half time.
    node->setPosition(0, 0);
    node->runAction(c.wrap(MoveTo::create(0.5f, Vec2(100, 0))));
    h.frames(15);
    float mid = node->getPositionX();
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 100.f);
    h.frames(15);
    EXPECT_EQ(node->getPositionX(), 100.f);
  }
  node->setPosition(0, 0);
  node->runAction(EaseSineOut::create(MoveTo::create(0.5f, Vec2(100, 0))));
  h.frames(15);
  // Half time gives sin(pi / 4), about 0.707, so the node is near 70.7 where a linear move would
  // be at 50.
  EXPECT_NEAR(node->getPositionX(), 100 * std::sin(3.14159265 / 4), 0.5) << "sine out is ahead at half time";
}

}  // namespace
