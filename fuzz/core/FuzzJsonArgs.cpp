/*
 * Parses arbitrary bytes as a JSON object and traps if a failed parse leaves members in the output
 * vector.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "JSONObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<JSONObject> members;
  if (!JSONObject::parseObject(std::string(reinterpret_cast<const char*>(data), size), members) &&
      !members.empty()) {
    __builtin_trap();
  }
  return 0;
}
