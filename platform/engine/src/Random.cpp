/*
 * Draws from one shared Mersenne Twister, so the same seed and calls repeat a sequence.
 */
#include "engine/Random.h"

namespace engine {

std::mt19937& randomEngine() {
  static std::mt19937 engine;  // default seed 5489
  return engine;
}

void seedRandom(std::uint32_t seed) { randomEngine().seed(seed); }

int randomInt(int lo, int hi) {
  // The distribution requires lo <= hi and includes both ends.
  if (hi < lo) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(randomEngine());
}

float random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(randomEngine()); }

float randomFloat(float lo, float hi) {
  // The negated test also returns lo when either bound is NaN.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(randomEngine());
}

}  // namespace engine
