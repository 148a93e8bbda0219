#pragma once

#include <cstddef>
#include <vector>

namespace core {

// Inflates one gzip member (gzip wrapper only; a raw zlib or deflate stream
// is refused). True only when the stream ends properly within `maxBytes`
// of output; otherwise false and `out` empty, never partial data. Bytes
// after the end of the member are ignored. Pure and thread-safe. The
// network's frame reader uses the same inflater (wire::GzipInflater).
bool inflateGzip(const char* data, std::size_t size, std::vector<char>& out, std::size_t maxBytes);

}  // namespace core
