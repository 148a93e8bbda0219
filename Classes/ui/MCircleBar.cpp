/*
 * Runs a ring-shaped countdown with a spark circling it. Both factories go through initWithPer and
 * makeProgressBar to build, which creates the timer and spark as tagged children and starts the
 * first run. Later runs come through upDatePer or upDatePerXocdia, which share restart and find
 * the children by tag.
 */
#include "MCircleBar.h"

#include <cmath>

#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Particles.h"
#include "engine/ProgressTimer.h"

using engine::Color3B;
using engine::Color4F;
using engine::Vec2;

namespace {
const Color3B kGreen(54, 255, 0);
const Color3B kOrange(255, 140, 0);
const Color3B kRed(255, 0, 0);
constexpr double kPi = 3.14159265358979323846;
}  // namespace

MCircleBar::MCircleBar() = default;
MCircleBar::~MCircleBar() = default;

MCircleBar* MCircleBar::createWithPer(float percent, float seconds) {
  auto* bar = new MCircleBar();
  return engine::autoreleaseIfInitialised(bar, bar->initWithPer(percent, seconds));
}

MCircleBar* MCircleBar::createWithPer(std::string path, float percent, float seconds) {
  auto* bar = new MCircleBar();
  return engine::autoreleaseIfInitialised(bar, bar->initWithPer(path, percent, seconds));
}

bool MCircleBar::initWithPer(float percent, float seconds) {
  if (!Sprite::init()) return false;
  makeProgressBar(percent, seconds);
  // makeProgressBar returns nothing, so the presence of the timer child tells whether the build
  // succeeded.
  return getChildByTag(kTimerTag) != nullptr;
}

bool MCircleBar::initWithPer(std::string path, float percent, float seconds) {
  if (!Sprite::init()) return false;
  makeProgressBar(path, percent, seconds);
  return getChildByTag(kTimerTag) != nullptr;
}

void MCircleBar::makeProgressBar(float percent, float seconds) {
  build(kDefaultRing, SparkStyle{0.5f, 0.5f, 8.f, 0.5f, 0.9f}, percent, seconds);
}

void MCircleBar::makeProgressBar(std::string path, float percent, float seconds) {
  build(path, SparkStyle{0.1f, 0.1f, 20.f, 0.f, 0.f}, percent, seconds);
}

bool MCircleBar::build(const std::string& path, const SparkStyle& style, float percent, float seconds) {
  // A ring is built only once: a further call changes neither the picture nor the running
  // countdown.
  if (getChildByTag(kTimerTag)) return true;
  engine::Sprite* ring = MSprite::create(path);
  if (!ring) return false;
  const engine::Size size = ring->getContentSize();
  // restart derives the spark's path from this size, so it must be set before the first run
  // starts.
  setContentSize(size);
  setAnchorPoint(Vec2(1.f, 0.5f));

  engine::ProgressTimer* timer = engine::ProgressTimer::create(ring);
  if (!timer) return false;
  timer->setType(engine::ProgressTimer::Type::RADIAL);
  timer->setBarChangeRate(Vec2(1, 0));
  timer->setAnchorPoint(Vec2(0.5f, 0.5f));
  timer->setPosition(size.width / 2, size.height / 2);
  addChild(timer, 0, kTimerTag);

  // The spark is optional; a ring without one still counts as built.
  if (engine::ParticleSun* spark = engine::ParticleSun::create()) {
    const Color4F orange(1.f, 0.5f, 0.f, 1.f);
    spark->setStartColor(Color4F(1.f, 1.f, 0.f, 1.f));
    spark->setStartColorVar(orange);
    spark->setEndColor(Color4F(0.f, 0.f, 1.f, 1.f));
    spark->setEndColorVar(orange);
    spark->setSpeed(20);
    spark->setSpeedVar(10);
    spark->setStartSizeVar(5);
    spark->setLife(style.life);
    spark->setLifeVar(style.lifeVar);
    spark->setStartSize(style.startSize);
    spark->setPosition(style.x * size.width, style.y * size.height);
    addChild(spark, 1, kSparkTag);
  }
  upDatePer(percent, seconds);
  return true;
}

// The factor is the path's radius as a share of the width: a ring 200 wide gives 92 here and 98
// for the Xoc Dia variant.
void MCircleBar::upDatePer(float percent, float seconds) { restart(percent, seconds, 0.46f, false); }

void MCircleBar::upDatePerXocdia(float percent, float seconds) { restart(percent, seconds, 0.49f, true); }

void MCircleBar::restart(float percent, float seconds, float radiusFactor, bool xocdia) {
  if (seconds < 0) seconds = 0;
  auto* timer = dynamic_cast<engine::ProgressTimer*>(getChildByTag(kTimerTag));
  if (!timer) return;
  // Ends the previous run's fill and tint, which would otherwise compete with the new ones.
  timer->stopAllActions();
  timer->runAction(engine::Sequence::create(engine::ProgressFromTo::create(seconds, 0.f, percent),
                                            engine::ProgressFromTo::create(seconds, 0.f, 0.f)));

  engine::Node* spark = getChildByTag(kSparkTag);
  if (!spark) return;
  spark->stopAllActions();
  const engine::Size size = getContentSize();
  // With nothing to fill there is no tint or spark movement to start, so the run ends here.
  if (percent == 0.f) {
    spark->setVisible(false);
    if (!xocdia) spark->setPosition(0.5f * size.width, 0.9f * size.height);
    return;
  }

  spark->setVisible(true);
  if (xocdia) spark->setColor(Color3B(255, 255, 0));
  timer->setColor(kGreen);
  // Over 8 seconds the ring stays green for 4, reaches orange at 6 and red at 8.
  timer->runAction(engine::Sequence::create(engine::TintTo::create(0.5f * seconds, kGreen),
                                            engine::TintTo::create(0.25f * seconds, kOrange),
                                            engine::TintTo::create(0.25f * seconds, kRed)));

  const double radius = static_cast<double>(radiusFactor) * size.width;
  const double cx = 0.5 * size.width;
  const double cy = 0.5 * size.height;
  // The value runs from 0 to seconds, so t is the time elapsed. The action belongs to the spark,
  // so the stopAllActions call above also cancels it on the next restart.
  spark->runAction(engine::ActionFloat::create(seconds, 0.f, seconds, [=](float t) {
    // A zero-length turn counts as already run out.
    const double done = seconds > 0 ? static_cast<double>(t) / seconds : 1.0;
    // At 100 percent the angle goes from 90 degrees, the top, through 0 after a quarter of the
    // time to -270, one full clockwise turn ending at the top.
    const double angle = (90.0 - 360.0 * done) * percent / 100.0 * kPi / 180.0;
    spark->setPosition(static_cast<float>(cx + radius * std::cos(angle)),
                       static_cast<float>(cy + radius * std::sin(angle)));
    if (t == seconds) spark->setVisible(false);
  }));
}
