// The gzip inflater shared by Common::decompress_gzip2 and the frame reader,
// against a plain step-by-step zlib inflate of the same bytes: the one-call
// path sized from the trailer must agree with it whatever the trailer says.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FrameCodec.h"
#include "Gzip.h"

namespace {

bool referenceInflate(const std::uint8_t* data, std::size_t size, std::size_t cap, std::vector<char>& out) {
  out.clear();
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = uInt(size);
  char window[4096];
  int rc = Z_OK;
  while (rc == Z_OK && out.size() <= cap) {
    zs.next_out = reinterpret_cast<Bytef*>(window);
    zs.avail_out = sizeof window;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), window, window + (sizeof window - zs.avail_out));
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    if (rc == Z_BUF_ERROR) rc = Z_OK;
  }
  inflateEnd(&zs);
  const bool ok = rc == Z_STREAM_END && out.size() <= cap;
  if (!ok) out.clear();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes pick the cap, so that caps below, at and above the
  // trailer's claim all come up.
  const std::size_t cap = (std::size_t(data[0]) << 8 | data[1]) * 64;
  data += 2;
  size -= 2;
  const char* bytes = reinterpret_cast<const char*>(data);

  std::vector<char> expected;
  const bool expectedOk = referenceInflate(data, size, cap, expected);

  std::vector<char> out;
  if (core::inflateGzip(bytes, size, out, cap) != expectedOk || out != expected) __builtin_trap();

  // The same bytes through a reused inflater, before and after a member of
  // its own, as the frame reader's parser reuses it block after block.
  static wire::GzipInflater inflater;
  for (int round = 0; round < 2; ++round) {
    const bool ok = inflater.inflate(bytes, size, cap) == wire::FrameError::None;
    if (ok != expectedOk) __builtin_trap();
    if (ok && (inflater.size() != expected.size() ||
               (!expected.empty() && std::memcmp(inflater.data(), expected.data(), expected.size()) != 0))) {
      __builtin_trap();
    }
    if (!ok && inflater.size() != 0) __builtin_trap();
  }
  inflater.trim(std::size_t(1) << 20);
  return 0;
}
