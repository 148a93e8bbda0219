#include "FrameCodec.h"

#include <google/protobuf/message_lite.h>
#include <zlib.h>

#include <cstring>
#include <limits>

namespace wire {

const char* toString(FrameError error) {
  switch (error) {
    case FrameError::None: return "none";
    case FrameError::BlockLengthTooSmall: return "block length below 1";
    case FrameError::BlockLengthTooLarge: return "block length above the limit";
    case FrameError::RecordTruncated: return "record header cut off";
    case FrameError::RecordLengthTooSmall: return "record length below 2";
    case FrameError::RecordPastPayload: return "record runs past its payload";
    case FrameError::InflateFailed: return "gzip payload does not inflate";
    case FrameError::InflateTooLarge: return "gzip payload inflates past the limit";
    case FrameError::SessionIdTooLong: return "session id too long";
    case FrameError::BodyTooLarge: return "message body too large";
  }
  return "unknown";
}

bool isStreamError(FrameError error) {
  switch (error) {
    case FrameError::BlockLengthTooSmall:
    case FrameError::BlockLengthTooLarge:
    case FrameError::RecordTruncated:
    case FrameError::RecordLengthTooSmall:
    case FrameError::RecordPastPayload:
      return true;
    default:
      return false;
  }
}

namespace {

void put16(char* p, std::uint32_t v) {
  p[0] = char((v >> 8) & 0xFF);
  p[1] = char(v & 0xFF);
}

void put32(char* p, std::uint32_t v) {
  p[0] = char((v >> 24) & 0xFF);
  p[1] = char((v >> 16) & 0xFF);
  p[2] = char((v >> 8) & 0xFF);
  p[3] = char(v & 0xFF);
}

std::size_t sessionLength(const std::string& sessionId) {
  const std::size_t zero = sessionId.find('\0');
  return zero == std::string::npos ? sessionId.size() : zero;
}

// Lays out everything but the body; returns the body's offset.
std::size_t layoutFrame(std::vector<char>& frame, std::uint8_t platform, std::uint16_t typeId,
                        const std::string& sessionId, std::size_t s, std::size_t bodySize) {
  frame.resize(bodySize + s + kFrameOverhead);
  char* p = frame.data();
  p[0] = char(platform);
  put32(p + 1, std::uint32_t(bodySize + 4));
  put16(p + 5, std::uint32_t(s));
  if (s != 0) std::memcpy(p + 7, sessionId.data(), s);
  put16(p + 7 + s, typeId);
  p[9 + s + bodySize] = 0x0D;
  p[10 + s + bodySize] = 0x0A;
  return 9 + s;
}

bool checkSizes(std::size_t s, std::size_t bodySize, FrameError* error) {
  FrameError e = FrameError::None;
  if (s > kMaxSessionIdLength) {
    e = FrameError::SessionIdTooLong;
  } else if (bodySize > std::numeric_limits<std::uint32_t>::max() - 4 ||
             bodySize > std::size_t(std::numeric_limits<int>::max()) - kMaxSessionIdLength - kFrameOverhead) {
    e = FrameError::BodyTooLarge;
  }
  if (error) *error = e;
  return e == FrameError::None;
}

}  // namespace

std::vector<char> buildFrame(std::uint8_t platform, std::uint16_t typeId,
                             const std::string& sessionId, const char* body,
                             std::size_t bodySize, FrameError* error) {
  std::vector<char> frame;
  const std::size_t s = sessionLength(sessionId);
  if (!checkSizes(s, bodySize, error)) return frame;
  const std::size_t at = layoutFrame(frame, platform, typeId, sessionId, s, bodySize);
  if (bodySize != 0) std::memcpy(frame.data() + at, body, bodySize);
  return frame;
}

std::vector<char> buildFrame(std::uint8_t platform, std::uint16_t typeId,
                             const std::string& sessionId,
                             const google::protobuf::MessageLite& message, FrameError* error) {
  std::vector<char> frame;
  const std::size_t s = sessionLength(sessionId);
  const std::size_t bodySize = message.ByteSizeLong();
  if (!checkSizes(s, bodySize, error)) return frame;
  const std::size_t at = layoutFrame(frame, platform, typeId, sessionId, s, bodySize);
  // Partial: requests may leave required fields unset on purpose.
  message.SerializePartialToArray(frame.data() + at, int(bodySize));
  return frame;
}

StreamReassembler::StreamReassembler(std::size_t maxBlockLength)
    : maxBlockLength_(maxBlockLength) {}

void StreamReassembler::append(const char* data, std::size_t size) {
  if (failed() || size == 0) return;
  // Drop what has been handed out before growing, so the buffer holds at
  // most one partial block plus the new bytes.
  if (start_ != 0) {
    if (start_ == buffer_.size()) {
      buffer_.clear();
    } else {
      buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
    }
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

StreamReassembler::Status StreamReassembler::next(BlockView& block, FrameError* error) {
  if (failed()) {
    if (error) *error = failed_;
    return Status::Error;
  }
  if (error) *error = FrameError::None;
  const std::size_t available = buffer_.size() - start_;
  if (available < 4) return Status::NeedMore;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
  const std::int32_t n = std::int32_t((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                      (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
  if (n < kMinBlockLength) {
    failed_ = FrameError::BlockLengthTooSmall;
  } else if (std::size_t(n) > maxBlockLength_) {
    failed_ = FrameError::BlockLengthTooLarge;
  }
  if (failed()) {
    if (error) *error = failed_;
    return Status::Error;
  }
  const std::size_t total = std::size_t(n) + 4;
  if (available < total) return Status::NeedMore;
  block.flag = p[4];
  block.payload = buffer_.data() + start_ + kBlockHeaderSize;
  block.size = std::size_t(n) - 1;
  start_ += total;
  return Status::Block;
}

void StreamReassembler::clear() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = 0;
  failed_ = FrameError::None;
}

FrameError inflateGzip(const char* data, std::size_t size, std::vector<char>& out,
                       std::size_t maxBytes) {
  out.clear();
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return FrameError::InflateFailed;
  constexpr std::size_t kWindow = 32768;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  FrameError result = FrameError::InflateFailed;
  std::size_t inputLeft = size;
  for (;;) {
    const uInt feed = uInt(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
    zs.avail_in = feed;
    const std::size_t used = out.size();
    if (used >= maxBytes) {
      // Full: only a stream that ends right here still fits.
      unsigned char probe;
      zs.next_out = &probe;
      zs.avail_out = 1;
      const int rc = inflate(&zs, Z_SYNC_FLUSH);
      inputLeft -= feed - zs.avail_in;
      if (rc == Z_STREAM_END && zs.avail_out == 1) result = FrameError::None;
      else if (rc == Z_OK || rc == Z_BUF_ERROR || zs.avail_out == 0) result = FrameError::InflateTooLarge;
      break;
    }
    const std::size_t room = std::min(kWindow, maxBytes - used);
    out.resize(used + room);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    zs.avail_out = uInt(room);
    const int rc = inflate(&zs, Z_SYNC_FLUSH);
    inputLeft -= feed - zs.avail_in;
    out.resize(used + room - zs.avail_out);
    if (rc == Z_STREAM_END) {
      result = FrameError::None;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    // No progress possible: the input ran out before the stream ended.
    if (rc == Z_BUF_ERROR && inputLeft == 0 && zs.avail_out != 0) break;
    if (inputLeft == 0 && zs.avail_out != 0 && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  if (result != FrameError::None) out.clear();
  return result;
}

}  // namespace wire
