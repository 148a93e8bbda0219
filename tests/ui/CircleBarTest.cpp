// The turn timer ring over virtual time: how far it has filled, its colour,
// and where the spark is on the ring.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KitFixture.h"
#include "MCircleBar.h"
#include "engine/ProgressTimer.h"

using engine::Vec2;
using kittest::KitTest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ring is 100 x 100: the spark runs on a circle of radius 46 around
// (50, 50).
class CircleBarTest : public KitTest {
 protected:
  // Both pictures are set to 100 x 100 before a bar is created; onRing's centre of (50, 50)
  // depends on that size.
  void SetUp() override {
    KitTest::SetUp();
    picture("round.txt", 100, 100);
    picture("round_xocdia.txt", 100, 100);
  }

  // The bar has to hang in the running scene, because the tests move it only by advancing the
  // harness clock.
  MCircleBar* added(MCircleBar* bar) {
    main->addChild(bar);
    return bar;
  }
  // Gives null when the child is missing or is not a ProgressTimer.
  static engine::ProgressTimer* timer(MCircleBar* bar) {
    return dynamic_cast<engine::ProgressTimer*>(bar->getChildByTag(MCircleBar::kTimerTag));
  }
  static engine::Node* spark(MCircleBar* bar) { return bar->getChildByTag(MCircleBar::kSparkTag); }
  // Angles run counter-clockwise from the right: 0 degrees is (96, 50) and 90 degrees is the top,
  // (50, 96). A turn runs clockwise, so its angles fall.
  static Vec2 onRing(double degrees, double radius = 46) {
    const double a = degrees * kPi / 180.0;
    return Vec2(static_cast<float>(50 + radius * std::cos(a)), static_cast<float>(50 + radius * std::sin(a)));
  }
};

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(CircleBarTest, seatRingStartsEmptyWithTheSparkHiddenAtTheTop) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getContentSize(), engine::Size(100, 100));
  EXPECT_EQ(bar->getAnchorPoint(), Vec2(1.f, 0.5f));
  h.advance(100);
  EXPECT_FLOAT_EQ(timer(bar)->getPercentage(), 0.f);
  EXPECT_FALSE(spark(bar)->isVisible());
  // The parked spark sits at a distance of 40 from the centre, not on the circle of 46 it runs
  // along, so onRing(90) would not match here.
  EXPECT_EQ(spark(bar)->getPosition(), Vec2(50, 90));
}

TEST_F(CircleBarTest, fullTurnFillsTheRingAndRunsTheSparkOnceAround) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  bar->upDatePer(100, 10);
  struct Sample {
    double atMs;
    float percent;
    // A full turn starts at the top and loses 3.6 degrees for each percent: at 2500 of 10000 ms
    // the ring is 25 percent full and the spark at 90 - 90 = 0 degrees.
    double sparkDegrees;
  } samples[] = {
      {0, 0, 90}, {2500, 25, 0}, {5000, 50, -90}, {7500, 75, -180},
  };
  double now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.atMs);
    // Sample times count from the start of the turn, but advance takes a step, so only the
    // difference is passed.
    h.advance(s.atMs - now);
    now = s.atMs;
    if (s.atMs > 0) {
      EXPECT_NEAR(timer(bar)->getPercentage(), s.percent, 0.2f);
      expectNear(spark(bar)->getPosition(), onRing(s.sparkDegrees), 0.6f);
    }
    EXPECT_TRUE(spark(bar)->isVisible());
  }
  h.advance(2500);
  EXPECT_FALSE(spark(bar)->isVisible());
  // Then it stays empty for as long again.
  h.advance(100);
  // At 10100 ms the ring is back near zero; a timer that stopped at its end would still read 100.
  EXPECT_LT(timer(bar)->getPercentage(), 2.f);
}

TEST_F(CircleBarTest, colourRunsFromGreenThroughOrangeToRed) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  bar->upDatePer(100, 10);
  struct Sample {
    double atMs;
    engine::Color3B colour;
  } samples[] = {
      {10, {54, 255, 0}}, {5000, {54, 255, 0}}, {7500, {255, 140, 0}}, {10000, {255, 0, 0}},
  };
  double now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.atMs);
    h.advance(s.atMs - now);
    now = s.atMs;
    const engine::Color3B c = timer(bar)->getColor();
    EXPECT_NEAR(c.r, s.colour.r, 3);
    EXPECT_NEAR(c.g, s.colour.g, 3);
    EXPECT_NEAR(c.b, s.colour.b, 3);
  }
}

TEST_F(CircleBarTest, halfTurnSweepsHalfTheRing) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  bar->upDatePer(50, 10);
  h.advance(1);
  // A half turn starts at 45 degrees, not at the top, and sweeps 180 degrees clockwise to -135.
  expectNear(spark(bar)->getPosition(), onRing(45), 0.6f);
  // Stops 1 ms short of the 10 s, so the values are read while the turn still runs.
  h.advance(9999 - 1);
  EXPECT_NEAR(timer(bar)->getPercentage(), 50.f, 0.2f);
  expectNear(spark(bar)->getPosition(), onRing(-135), 0.6f);
}

TEST_F(CircleBarTest, newTurnRestartsFromEmpty) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  bar->upDatePer(100, 10);
  h.advance(6000);
  bar->upDatePer(100, 20);
  h.advance(2000);
  // 2 s of the new 20 s give 10 percent, or 36 degrees past the top. Had the first turn gone on,
  // the ring would read 80 percent.
  EXPECT_NEAR(timer(bar)->getPercentage(), 10.f, 0.2f);
  EXPECT_TRUE(spark(bar)->isVisible());
  expectNear(spark(bar)->getPosition(), onRing(90 - 36), 0.6f);
  // Clearing it mid-turn parks the spark.
  bar->upDatePer(0, 0);
  h.advance(100);
  EXPECT_FALSE(spark(bar)->isVisible());
  EXPECT_EQ(spark(bar)->getPosition(), Vec2(50, 90));
  EXPECT_FLOAT_EQ(timer(bar)->getPercentage(), 0.f);
}

TEST_F(CircleBarTest, secondSparkAndValueCallsLeaveTheRunningTurnAlone) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  bar->upDatePer(100, 10);
  h.advance(2500);
  // Neither call may add a child or disturb the turn: at 5 s the ring must be at 50 percent, as if
  // they had not been made.
  const auto children = bar->getChildrenCount();
  bar->addParticle2();
  bar->setBarValue(3, 7);
  EXPECT_EQ(bar->getChildrenCount(), children);
  h.advance(2500);
  EXPECT_NEAR(timer(bar)->getPercentage(), 50.f, 0.2f);
  expectNear(spark(bar)->getPosition(), onRing(-90), 0.6f);
}

TEST_F(CircleBarTest, turnWithNoTimeLeftEndsAtOnceWithoutBreakingTheSpark) {
  MCircleBar* bar = added(MCircleBar::createWithPer(0, 0));
  // With a duration of zero, a division by the time would give an infinite or NaN position, so the
  // coordinates are checked to be finite.
  bar->upDatePer(100, 0);
  h.advance(50);
  const Vec2 p = spark(bar)->getPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_FALSE(spark(bar)->isVisible());
}

TEST_F(CircleBarTest, xocdiaRingUsesItsPictureAndAWiderPath) {
  MCircleBar* bar =
      added(MCircleBar::createWithPer("bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/round_xocdia.txt",
                                      0, 0));
  ASSERT_NE(bar, nullptr);
  bar->upDatePerXocdia(100, 10);
  h.advance(2500);
  // This ring's spark runs at radius 49 instead of 46, so at a quarter turn it is at (99, 50).
  expectNear(spark(bar)->getPosition(), onRing(0, 49), 0.6f);
  EXPECT_EQ(spark(bar)->getColor(), engine::Color3B(255, 255, 0));
  bar->upDatePerXocdia(0, 0);
  // Read after the clearing call and before time moves on, so a later jump to the other ring's
  // parking place would show.
  const Vec2 parked = spark(bar)->getPosition();
  h.advance(100);
  EXPECT_FALSE(spark(bar)->isVisible());
  // Only hidden, not moved.
  EXPECT_EQ(spark(bar)->getPosition(), parked);
}

}  // namespace
