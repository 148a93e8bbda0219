/*
 * Loads arbitrary bytes as a language text, then traps if looking up a key gives back an empty
 * string.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LanguageManager texts;
  texts.loadText(std::string(reinterpret_cast<const char*>(data), size));
  const std::string missing = "TXT_NOT_THERE_\x01";
  if (texts.getStringForKey(missing).empty()) __builtin_trap();
  return 0;
}
