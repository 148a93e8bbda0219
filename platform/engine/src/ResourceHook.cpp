/*
 * Passes resource bytes through one replaceable hook when the path contains ".txt"; other paths,
 * or a missing hook, succeed with the data untouched.
 */
#include "engine/ResourceHook.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

// Both users hold hookMutex while touching this slot.
ResourceDecryptHook& hookSlot() {
  static ResourceDecryptHook hook;
  return hook;
}

}  // namespace

void setResourceDecryptHook(ResourceDecryptHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex());
  hookSlot() = std::move(hook);
}

// Matches anywhere in the path, so "a.txt.bak" counts as well.
bool isEncryptedResourcePath(const std::string& path) { return path.find(".txt") != std::string::npos; }

bool decryptResource(const std::string& path, std::vector<unsigned char>& data) {
  if (!isEncryptedResourcePath(path)) return true;
  ResourceDecryptHook hook;
  {
    // Copy out so a hook that reinstalls hooks cannot deadlock.
    std::lock_guard<std::mutex> lock(hookMutex());
    hook = hookSlot();
  }
  if (!hook) return true;
  return hook(path, data);
}

}  // namespace engine
