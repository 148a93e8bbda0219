/*
 * Checks the engine's small shared services: seeded random numbers, log capture, the
 * call-recording audio engine and the clock. The log tests need only a LogCapture; the others
 * build a harness::Harness before reaching the services through free functions, static methods or
 * singletons.
 */
#include <gtest/gtest.h>

#include "harness/Harness.h"

using namespace engine;

namespace {

TEST(RandomTest, SeededEngineRepeatsItsSequence) {
  harness::Harness h;
  seedRandom(1234);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(randomInt(-10, 10));
  seedRandom(1234);
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) b.push_back(randomInt(-10, 10));
  EXPECT_EQ(a, b);
  for (int v : a) {
    EXPECT_GE(v, -10);
    EXPECT_LE(v, 10);
  }
  // 5489 is the default seed of std::mt19937 and 3499211612 its first output, so another generator
  // or a discarded first value fails here.
  seedRandom(5489);
  EXPECT_EQ(randomEngine()(), 3499211612u) << "the standard 32-bit Mersenne Twister";
  for (int i = 0; i < 1000; ++i) {
    float f = random01();
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 1.f);
  }
}

TEST(LogTest, CaptureSeesFormattedLinesAndNests) {
  LogCapture outer;
  log("turn response: %s", "{a: 1}");
  {
    LogCapture inner;
    log("update money: %lld", 1234567890123LL);
    EXPECT_TRUE(inner.contains("update money: 1234567890123"));
    EXPECT_FALSE(inner.contains("turn response"));
  }
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"turn response: {a: 1}", "update money: 1234567890123"}));
  EXPECT_EQ(outer.count("response"), 1u);
}

TEST(LogTest, VeryLongLinesAreCutNotLost) {
  LogCapture capture;
  std::string big(kMaxLogLength + 1000, 'x');
  log("match begin response:\n %s\n", big.c_str());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].size(), kMaxLogLength);
  // The log text is longer than the limit, so finding the start intact shows that the cut takes
  // the tail.
  EXPECT_EQ(capture.lines()[0].rfind("match begin response:", 0), 0u);
}

TEST(AudioTest, RecordsCallsAndKeepsWhatAPlayerWouldHear) {
  harness::Harness h;
  auto* a = AudioEngine::getInstance();
  a->preloadEffect("click.mp3");
  int id = a->playEffect("click.mp3");
  int loop = a->playEffect("spin.mp3", true);
  EXPECT_NE(id, loop);
  a->pauseAllEffects();
  EXPECT_TRUE(a->playingEffects().empty());
  a->resumeAllEffects();
  a->stopEffect(id);
  EXPECT_EQ(a->playingEffects(), (std::vector<int>{loop}));
  a->playBackgroundMusic("lobby.mp3", true);
  a->pauseBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->resumeBackgroundMusic();
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  EXPECT_EQ(a->currentMusic(), "lobby.mp3");
  EXPECT_EQ(a->countCalls("playEffect"), 2u);
  // One preload, two plays, pause, resume and stop for effects, then play, pause and resume for
  // music make nine; queries such as playingEffects() add no entry.
  ASSERT_EQ(a->calls().size(), 9u);
  EXPECT_EQ(a->calls()[2].op, "playEffect");
  EXPECT_TRUE(a->calls()[2].loop);
}

TEST(ClockTest, FramesAdvanceTheOneClock) {
  harness::Harness h;
  Clock::setBaseMs(1000);
  h.advance(2000);
  EXPECT_EQ(Clock::nowMs(), 3000);
  h.advance(10);
  EXPECT_EQ(Clock::nowMs(), 3010);
  h.frames(60);
  EXPECT_EQ(Clock::nowMs(), 4010) << "no rounding loss over many frames";
  // 2000 ms takes 120 frames, and 10 ms, shorter than a frame, still takes one.
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), 120u + 1u + 60u);
}

}  // namespace
