/*
 * Keeps one process-wide settings object behind a mutex. Reading and replacing both copy the whole
 * struct under the lock, so callers never hold a reference into the shared one. It starts from the
 * defaults, whose store key is chosen at build time.
 */
#include "bridge/BridgeSettings.h"

#include <mutex>

#ifndef VELKRO_STORE_PUBLIC_KEY
#define VELKRO_STORE_PUBLIC_KEY ""
#endif

namespace bridge {
namespace {

std::mutex& settingsMutex() {
  static std::mutex m;
  return m;
}

BridgeSettings& current() {
  static BridgeSettings* s = new BridgeSettings(defaultBridgeSettings());
  return *s;
}

}  // namespace

BridgeSettings defaultBridgeSettings() {
  BridgeSettings s;
  s.storePublicKey = VELKRO_STORE_PUBLIC_KEY;
  return s;
}

BridgeSettings bridgeSettings() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return current();
}

void setBridgeSettings(const BridgeSettings& settings) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  current() = settings;
}

}  // namespace bridge
