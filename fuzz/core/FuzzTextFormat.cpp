// Language texts are outside input to the checked formatter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string format(reinterpret_cast<const char*>(data), size);
  (void)formatText(format, 42, "text", 1.5);
  (void)formatText(format, "only text");
  (void)formatText(format);
  return 0;
}
