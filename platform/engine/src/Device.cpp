/*
 * Records the keep-screen-on flag and counts vibrate calls in process-wide variables; the duration
 * is ignored, and reset restores both.
 */
#include "engine/Device.h"

namespace engine {
namespace {
bool g_keepScreenOn = false;
int g_vibrations = 0;
}  // namespace

void Device::setKeepScreenOn(bool on) { g_keepScreenOn = on; }
bool Device::isKeepScreenOn() { return g_keepScreenOn; }
void Device::vibrate(float) { ++g_vibrations; }
int Device::vibrateCount() { return g_vibrations; }
void Device::reset() {
  g_keepScreenOn = false;
  g_vibrations = 0;
}

}  // namespace engine
