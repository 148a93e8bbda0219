// The turn timer around a seat: a ring revealed clockwise by a radial
// progress timer, tinted green to orange to red as the time runs out, with a
// spark travelling along the ring's edge. Anchored at the middle of its
// right edge.
#pragma once

#include <string>

#include "engine/Sprite.h"

class MCircleBar : public engine::Sprite {
 public:
  static constexpr int kTimerTag = 1;
  static constexpr int kSparkTag = 2;
  static constexpr const char* kDefaultRing = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/round.txt";

  static MCircleBar* createWithPer(float percent, float seconds);
  static MCircleBar* createWithPer(std::string path, float percent, float seconds);

  ~MCircleBar() override;
  bool initWithPer(float percent, float seconds);
  bool initWithPer(std::string path, float percent, float seconds);
  void makeProgressBar(float percent, float seconds);
  void makeProgressBar(std::string path, float percent, float seconds);

  // Restarts the ring: it fills from 0 to `percent` over `seconds`, then
  // stays empty as long again. 0 clears it and parks the spark at the top.
  void upDatePer(float percent, float seconds);
  // The Xoc Dia ring: a yellow spark on a slightly wider path; 0 only hides
  // the spark.
  void upDatePerXocdia(float percent, float seconds);
  // Kept for the tables that call them; the ring has no second spark and
  // no value display.
  void addParticle2() {}
  void setBarValue(int, int) {}

  const char* kind() const override { return "MCircleBar"; }

 protected:
  MCircleBar();

 private:
  struct SparkStyle {
    float life, lifeVar, startSize;
    float x, y;  // initial position, as fractions of the bar
  };
  bool build(const std::string& path, const SparkStyle& spark, float percent, float seconds);
  void restart(float percent, float seconds, float radiusFactor, bool xocdia);
};
