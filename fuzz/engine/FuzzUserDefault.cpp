// Loads arbitrary bytes as the stored-settings file, reads keys of every
// type, then writes and reloads: no crash, and what was written reads back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {
// The static initialiser makes the directory once per process, so later inputs overwrite the same
// file. If mkdtemp fails, the path becomes /tmp/UserDefault.json.
std::string settingsPath() {
  static std::string path = [] {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/velkro-fuzz-XXXXXX";
    const char* made = ::mkdtemp(dir);
    return std::string(made ? made : "/tmp") + "/UserDefault.json";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogSink([](const std::string&) {});
  const std::string path = settingsPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  engine::UserDefault::setFilePath(path);
  auto* u = engine::UserDefault::getInstance();
  // The empty key and a byte that is not valid UTF-8 go through the same getters as the ordinary
  // names.
  const char* keys[] = {"music", "key_user_id", "money", "user_name", "", "\xff"};
  for (const char* k : keys) {
    (void)u->getBoolForKey(k, true);
    (void)u->getIntegerForKey(k, 1);
    (void)u->getInt64ForKey(k, 2);
    (void)u->getFloatForKey(k, 3.f);
    (void)u->getDoubleForKey(k, 4.0);
    (void)u->getStringForKey(k, "d");
  }
  u->setStringForKey("user_name", std::string(reinterpret_cast<const char*>(data), size));
  // The old pointer is dropped before the instance goes; the comparison below must use the one
  // fetched after it.
  u = nullptr;
  engine::UserDefault::destroyInstance();
  if (engine::UserDefault::getInstance()->getStringForKey("user_name", "") !=
      std::string(reinterpret_cast<const char*>(data), size)) {
    __builtin_trap();
  }
  // The next input writes its file first and must not meet this instance.
  engine::UserDefault::destroyInstance();
  return 0;
}
