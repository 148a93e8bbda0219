#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace core {
namespace {

constexpr int kGzipOnlyWindowBits = 15 + 16;
constexpr std::size_t kWindow = 32768;

struct InflateStream {
  z_stream zs{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&zs);
  }
};

// The gzip trailer's ISIZE (size mod 2^32) as a first guess of the output
// size; the data is untrusted, so it only sizes the first allocation.
std::size_t sizeHint(const unsigned char* data, std::size_t size, std::size_t maxBytes) {
  std::size_t hint = kWindow;
  if (size >= 18) {
    const unsigned char* t = data + size - 4;
    const std::size_t isize = std::size_t(t[0]) | (std::size_t(t[1]) << 8) |
                              (std::size_t(t[2]) << 16) | (std::size_t(t[3]) << 24);
    hint = std::max(hint, isize + 1);
  }
  return std::min(hint, maxBytes + 1);
}

}  // namespace

bool inflateGzip(const char* data, std::size_t size, std::vector<char>& out, std::size_t maxBytes) {
  out.clear();
  if (data == nullptr || size == 0 || size > UINT_MAX) return false;

  InflateStream s;
  if (inflateInit2(&s.zs, kGzipOnlyWindowBits) != Z_OK) return false;
  s.open = true;

  const auto* in = reinterpret_cast<const unsigned char*>(data);
  s.zs.next_in = const_cast<Bytef*>(in);
  s.zs.avail_in = static_cast<uInt>(size);

  // One byte more than the cap is room enough to notice going past it.
  const std::size_t limit = maxBytes + 1;
  out.resize(std::min(sizeHint(in, size, maxBytes), limit));
  std::size_t produced = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= limit) break;  // past the cap
      out.resize(std::min(limit, std::max(out.size() * 2, out.size() + kWindow)));
    }
    const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    s.zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    s.zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&s.zs, Z_SYNC_FLUSH);
    produced += room - s.zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (produced > maxBytes) break;
      out.resize(produced);
      return true;
    }
    if (rc != Z_OK) break;  // corrupt, or truncated (no progress possible)
  }
  out.clear();
  out.shrink_to_fit();
  return false;
}

}  // namespace core
