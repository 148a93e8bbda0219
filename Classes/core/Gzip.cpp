/*
 * Forwards to the frame codec's inflater and reduces its error code to true or false.
 */
#include "Gzip.h"

#include "FrameCodec.h"

namespace core {

bool inflateGzip(const char* data, std::size_t size, std::vector<char>& out, std::size_t maxBytes) {
  return wire::inflateGzip(data, size, out, maxBytes) == wire::FrameError::None;
}

}  // namespace core
