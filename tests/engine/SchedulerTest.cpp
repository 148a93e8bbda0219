/*
 * Checks when scheduled work runs: per-frame updates, keyed timers and tasks posted to the main
 * thread. The fixture runs a scene, addProbe() puts journalling probes into it, and h.frames() or
 * h.advance() drives the frames in which the scheduler calls them. The expected values mostly
 * count frames of 1/60 s, and a rule that recurs is that work scheduled during a frame waits for
 * the next one.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }
  Probe* addProbe(const std::string& label) {
    auto* p = Probe::create(&journal, label);
    scene->addChild(p);
    return p;
  }
  std::vector<std::string> journal;  // outlives the harness's teardown
  harness::Harness h;
  Scene* scene = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
  Probe* a = addProbe("a");
  Probe* b = addProbe("b");
  Probe* c = addProbe("c");
  Probe* d = addProbe("d");
  // Drops the enter notes made when the probes joined the running scene.
  journal.clear();
  c->scheduleUpdate();
  a->scheduleUpdateWithPriority(5);
  b->scheduleUpdate();
  d->scheduleUpdateWithPriority(-1);
  h.frames(1);
  // Lower priority runs first: d at -1, then c and b at the default in the order they were
  // scheduled, then a at 5.
  EXPECT_EQ(journal, (std::vector<std::string>{"d.update", "c.update", "b.update", "a.update"}));
}

TEST_F(SchedulerTest, TimersFireAtExactMultiplesWithoutDrift) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames;  // frames of the first calls
  };
  // At 60 frames a second 0.35 s is 21 frames. A delay of 0.25 s is 15 frames and repeat counts
  // the calls after the first, so two repeats 30 frames apart give 15, 45 and 75.
  const Case cases[] = {
      {"once after 1 s", 0.f, 0, 1.f, {60}},
      {"every second", 1.f, Scheduler::kRepeatForever, 0.f, {60, 120, 180, 240}},
      {"every 0.35 s", 0.35f, Scheduler::kRepeatForever, 0.f, {21, 42, 63, 84}},
      {"delay then 2 repeats", 0.5f, 2, 0.25f, {15, 45, 75}},
      {"every frame", 0.f, Scheduler::kRepeatForever, 0.f, {1, 2, 3, 4}},
      {"once with no delay", 0.f, 0, 0.f, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe* p = addProbe("t");
    std::vector<int> fired;
    int frame = 0;
    p->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "k");
    for (frame = 1; frame <= 250; ++frame) h.frames(1);
    // Repeating timers fire beyond the listed frames, so the surplus is cut; min() leaves a short
    // list short, so a missing call still fails the comparison.
    fired.resize(std::min(fired.size(), c.frames.size()));
    EXPECT_EQ(fired, c.frames);
    p->removeFromParent();
  }
}

TEST_F(SchedulerTest, ScheduleOnceThroughTheNodeAndUnscheduleBeforeItFires) {
  Probe* p = addProbe("p");
  int fired = 0;
  p->scheduleOnce([&](float) { ++fired; }, 1.f, "goToIntro");
  EXPECT_TRUE(p->isScheduled("goToIntro"));
  h.advance(500);
  p->unschedule("goToIntro");
  EXPECT_FALSE(p->isScheduled("goToIntro"));
  h.advance(1000);
  EXPECT_EQ(fired, 0);

  p->scheduleOnce([&](float) { ++fired; }, 1.f, "goToIntro");
  h.advance(1000);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(p->isScheduled("goToIntro")) << "a one-shot timer is gone after firing";
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndScheduleOthers) {
  Probe* p = addProbe("p");
  int ticks = 0, followUps = 0;
  p->schedule(
      [&](float) {
        if (++ticks == 3) {
          p->unschedule("tick");
          p->scheduleOnce([&](float) { ++followUps; }, 0.f, "follow");
        }
      },
      0.f, "tick");
  h.frames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(followUps, 0) << "scheduled during a frame, runs in the next";
  h.frames(5);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(followUps, 1);
}

TEST_F(SchedulerTest, UpdateScheduledDuringAFrameStartsNextFrame) {
  Probe* a = addProbe("a");
  Probe* b = addProbe("b");
  a->scheduleUpdate();
  a->onUpdate = [&](float) {
    // Probe raises updates before it calls onUpdate, so this is true in the first frame only.
    if (a->updates == 1) b->scheduleUpdate();
  };
  h.frames(1);
  EXPECT_EQ(b->updates, 0);
  h.frames(1);
  EXPECT_EQ(b->updates, 1);
}

TEST_F(SchedulerTest, UpdateMayRemoveAnotherScheduledNode) {
  Probe* a = addProbe("a");
  bool bDeleted = false;
  auto* b = Probe::create(&journal, "b", &bDeleted);
  scene->addChild(b);
  a->scheduleUpdate();
  b->scheduleUpdate();
  a->onUpdate = [&](float) {
    // a runs before b, so b leaves the tree while the pass that would reach it is under way.
    if (a->updates == 2) b->removeFromParent();
  };
  h.frames(1);
  EXPECT_EQ(b->updates, 1);
  h.frames(1);
  EXPECT_TRUE(bDeleted) << "freed at the end of the frame";
  h.frames(3);  // nothing touches the freed node
  EXPECT_EQ(a->updates, 5);
}

TEST_F(SchedulerTest, PauseAndResumeStopTheClockOfOneNode) {
  Probe* p = addProbe("p");
  Probe* q = addProbe("q");
  int fired = 0;
  p->scheduleUpdate();
  q->scheduleUpdate();
  p->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
  h.frames(10);
  p->pause();
  h.frames(50);
  EXPECT_EQ(p->updates, 10);
  EXPECT_EQ(q->updates, 60);
  EXPECT_EQ(fired, 0);
  p->resume();
  // 10 frames before the pause and 19 after make 29; the timer needs 30.
  h.frames(19);
  EXPECT_EQ(fired, 0);
  h.frames(1);
  EXPECT_EQ(fired, 1) << "0.5 s of running time in all";
}

TEST_F(SchedulerTest, NodeOutsideTheTreeHoldsItsTimersUntilAdded) {
  auto* p = Probe::create();
  // Without a parent the node needs this reference to live through the ends of the 30 frames.
  p->retain();
  int fired = 0;
  p->scheduleUpdate();
  p->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
  h.frames(30);
  EXPECT_EQ(p->updates, 0);
  EXPECT_EQ(fired, 0);
  scene->addChild(p);
  p->release();
  h.frames(6);
  // The 0.5 s spent outside counted for nothing: 6 frames are the full 0.1 s.
  EXPECT_EQ(p->updates, 6);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, UpdatesReceiveTheFrameTime) {
  Probe* p = addProbe("p");
  p->scheduleUpdate();
  h.step(0.25f);
  EXPECT_FLOAT_EQ(p->lastDt, 0.25f);
  EXPECT_EQ(Clock::nowMs(), Clock::kDefaultBaseMs + 250);
}

TEST_F(SchedulerTest, StoppedAnimationFreezesFramesButNotTime) {
  Probe* p = addProbe("p");
  p->scheduleUpdate();
  int tasks = 0;
  Director::getInstance()->getScheduler()->runOnMainThread([&] { ++tasks; });
  Director::getInstance()->stopAnimation();
  h.advance(1000);
  EXPECT_EQ(p->updates, 0);
  EXPECT_EQ(tasks, 0);
  EXPECT_EQ(Clock::nowMs(), Clock::kDefaultBaseMs + 1000);
  Director::getInstance()->startAnimation();
  h.frames(1);
  // One update, not 60: the skipped frames are not made up, while the queued task was kept.
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(tasks, 1);
}

TEST_F(SchedulerTest, MainThreadTaskPostedByATaskRunsNextFrame) {
  Scheduler* s = Director::getInstance()->getScheduler();
  std::vector<int> order;
  s->runOnMainThread([&] {
    order.push_back(1);
    // Posted while the queue is being run, so it misses this frame's batch and comes after 2.
    s->runOnMainThread([&] { order.push_back(3); });
  });
  s->runOnMainThread([&] { order.push_back(2); });
  h.frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  h.frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
