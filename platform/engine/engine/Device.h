#pragma once

namespace engine {

// Device services; headless, they only keep what was asked.
class Device {
 public:
  static void setKeepScreenOn(bool on);
  static bool isKeepScreenOn();
  static void vibrate(float seconds);
  static int vibrateCount();
  static void reset();
};

}  // namespace engine
