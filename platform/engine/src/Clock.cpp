#include "engine/Clock.h"

#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<std::int64_t> g_baseMs{Clock::kDefaultBaseMs};
std::atomic<std::int64_t> g_elapsedMs{0};
// Main thread only: the exact sum of the steps, so no rounding builds up.
double g_elapsedSeconds = 0;
// Its copy for readers on any thread (a network thread's log line).
std::atomic<double> g_elapsedSecondsShared{0};
}  // namespace

std::int64_t Clock::nowMs() { return g_baseMs.load(std::memory_order_relaxed) + g_elapsedMs.load(std::memory_order_relaxed); }

double Clock::elapsedSeconds() { return g_elapsedSecondsShared.load(std::memory_order_relaxed); }

void Clock::setBaseMs(std::int64_t baseMs) { g_baseMs.store(baseMs, std::memory_order_relaxed); }

std::int64_t Clock::getBaseMs() { return g_baseMs.load(std::memory_order_relaxed); }

void Clock::advance(double seconds) {
  if (!(seconds > 0)) return;  // also drops NaN
  g_elapsedSeconds += seconds;
  g_elapsedSecondsShared.store(g_elapsedSeconds, std::memory_order_relaxed);
  // The small bias keeps 60 frames of 1/60 s at 1000 ms, not 999.
  g_elapsedMs.store(static_cast<std::int64_t>(std::floor(g_elapsedSeconds * 1000.0 + 1e-6)), std::memory_order_relaxed);
}

void Clock::reset() {
  g_elapsedSeconds = 0;
  g_elapsedSecondsShared.store(0, std::memory_order_relaxed);
  g_elapsedMs.store(0, std::memory_order_relaxed);
  g_baseMs.store(kDefaultBaseMs, std::memory_order_relaxed);
}

}  // namespace engine
