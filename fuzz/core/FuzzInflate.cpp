#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> out;
  const std::size_t cap = 1 << 20;
  if (core::inflateGzip(reinterpret_cast<const char*>(data), size, out, cap)) {
    if (out.size() > cap) __builtin_trap();
  } else if (!out.empty()) {
    __builtin_trap();  // failure never leaves partial data
  }
  return 0;
}
