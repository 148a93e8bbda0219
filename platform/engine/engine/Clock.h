#pragma once

#include <cstdint>

namespace engine {

// The one clock every "current time" reads: a base epoch plus the time the
// frames have advanced. Tests step it through Director::step; the
// application's main loop maps real time onto it. Reading is thread-safe;
// advancing and setting happen on the main thread.
class Clock {
 public:
  // Milliseconds since the Unix epoch.
  static std::int64_t nowMs();
  // Seconds advanced since the last reset.
  static double elapsedSeconds();
  static void setBaseMs(std::int64_t baseMs);
  static std::int64_t getBaseMs();
  static void advance(double seconds);
  // Back to the default base with nothing advanced.
  static void reset();

  // The base a fresh clock starts from (a fixed date, so tests are repeatable).
  static constexpr std::int64_t kDefaultBaseMs = 1700000000000LL;
};

}  // namespace engine
