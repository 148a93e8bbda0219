/*
 * Runs real threads against the engine while the main thread keeps stepping frames. One test posts
 * numbered tasks to the scheduler's queue and checks their thread and order; the other reads the
 * clock and writes log lines meanwhile. Both join their threads before checking results, so the
 * shared locals outlive the thread functions that refer to them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "harness/Harness.h"

using namespace engine;

namespace {

// Network threads reach the engine only through the main-thread queue; the
// tasks must all run, on the main thread, in each thread's own order.
TEST(MainThreadQueueTest, TasksFromManyThreadsRunOnTheMainThreadInOrder) {
  harness::Harness h;
  h.run(Scene::create());
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  constexpr int kThreads = 4;
  constexpr int kTasks = 500;
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // main thread only
  // A plain int is enough while tasks run on the main thread, as the test requires.
  int wrongThread = 0;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the thread starts.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kTasks; ++i) {
        scheduler->runOnMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++wrongThread;
          seen[t].push_back(i);
          // A task may post another; it runs in a later frame.
          if (i == kTasks - 1) scheduler->runOnMainThread([&, t] { seen[t].push_back(-1); });
        });
      }
      running.fetch_sub(1);
    });
  }
  while (running.load() > 0) h.frames(1);
  for (auto& th : threads) th.join();
  // The first frame runs tasks posted after the loop's last one, the second the -1 tasks those may
  // have posted.
  h.frames(2);
  EXPECT_EQ(wrongThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kTasks + 1));
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[t][i], i);
    EXPECT_EQ(seen[t].back(), -1);
  }
  EXPECT_EQ(scheduler->pendingMainThreadTasks(), 0u);
}

TEST(MainThreadQueueTest, ClockAndLogAreSafeFromOtherThreads) {
  harness::Harness h;
  h.run(Scene::create());
  LogCapture capture;
  std::atomic<bool> stop{false};
  std::atomic<long long> lastSeen{0};
  std::atomic<bool> wentBack{false};
  std::atomic<bool> secondsWentBack{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      long long prev = 0;
      double prevSeconds = 0;
      int n = 0;
      while (!stop.load()) {
        long long now = Clock::nowMs();
        if (now < prev) wentBack = true;
        prev = now;
        // A log line's time stamp, read off the main thread.
        const double seconds = Clock::elapsedSeconds();
        if (seconds < prevSeconds) secondsWentBack = true;
        prevSeconds = seconds;
        lastSeen = now;
        // n rises only when a line is written, so each thread stops logging at 200 lines but keeps
        // reading the clock.
        if (n < 200) log("ping thread %d: %d", t, n++);
        std::this_thread::yield();
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    h.frames(1);
    if (i % 50 == 0) log("main frame %d", i);
  }
  stop = true;
  for (auto& th : threads) th.join();
  EXPECT_FALSE(wentBack.load()) << "the clock never runs backwards";
  EXPECT_FALSE(secondsWentBack.load());
  EXPECT_LE(lastSeen.load(), Clock::nowMs());
  // i is 0, 50, 100, 150, 200 and 250: six lines.
  EXPECT_EQ(capture.count("main frame"), 6u);
  // A line starting with neither prefix would mean two writers had mixed their text.
  for (const auto& line : capture.lines()) {
    EXPECT_TRUE(line.rfind("ping thread ", 0) == 0 || line.rfind("main frame ", 0) == 0) << "torn line: " << line;
  }
}

}  // namespace
