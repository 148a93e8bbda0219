/*
 * Keeps one process-wide configuration behind a mutex: readers get a copy, and a writer replaces
 * the whole value before handing it on to the resource code.
 */
#include "CoreConfig.h"

#include <mutex>

#include "ResourceCrypto.h"

#ifndef VELKRO_RESOURCE_KEY
#define VELKRO_RESOURCE_KEY "vK3mQ8zR1pT6wX9"
#endif

namespace core {
namespace {

std::mutex& configMutex() {
  static std::mutex m;
  return m;
}

CoreConfig& current() {
  static CoreConfig c = defaultCoreConfig();
  return c;
}

}  // namespace

CoreConfig defaultCoreConfig() {
  CoreConfig c;
  c.resourceKey = VELKRO_RESOURCE_KEY;
  c.maxInflatedBytes = kDefaultMaxInflatedBytes;
  return c;
}

CoreConfig coreConfig() {
  std::lock_guard<std::mutex> lock(configMutex());
  return current();
}

void setCoreConfig(const CoreConfig& config) {
  {
    std::lock_guard<std::mutex> lock(configMutex());
    current() = config;
  }
  // Called after the lock is released: configMutex() is not recursive, so a call back to
  // coreConfig() from in here would otherwise deadlock.
  detail::applyResourceConfig(config);
}

}  // namespace core
