/*
 * Decrypts arbitrary bytes under one fixed key and, when that succeeds with non-empty output,
 * traps unless encrypting the output and decrypting it again gives the same bytes.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "xxtea/Xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const xxtea::Key key = xxtea::makeKey("vK3mQ8zR1pT6wX9");
  std::vector<unsigned char> out;
  if (xxtea::decrypt(data, size, key, out)) {
    // A file that decrypts re-encrypts to the same block.
    const auto again = xxtea::encrypt(out.data(), out.size(), key);
    std::vector<unsigned char> back;
    if (!out.empty() && (!xxtea::decrypt(again.data(), again.size(), key, back) || back != out)) __builtin_trap();
  }
  return 0;
}
