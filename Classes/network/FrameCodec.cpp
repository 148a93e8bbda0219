/*
 * Builds request frames, cuts the incoming byte stream into blocks and inflates gzip payloads.
 * Both buildFrame() overloads check the sizes, let layoutFrame() write everything around a gap,
 * and put the body into that gap. On the receive side, append() adds bytes and next() is called
 * until it stops returning blocks; a bad block length sticks until clear(). Both
 * GzipInflater::inflate() overloads run inflateMember() and differ only in where the output goes.
 * They reuse one zlib state, so calls on one inflater must not overlap.
 */
#include "FrameCodec.h"

#include <google/protobuf/message_lite.h>
#include <zlib.h>

#include <algorithm>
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
  // Reached only by a value outside the enum.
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
    // Inflate errors spoil one block whose length was good, and build errors never reach the
    // stream. A new error counts as harmless to the stream unless it is listed above.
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
  // With S = 3 and a 5-byte body the frame has 5 + 3 + 11 = 19 bytes: the length field holds 9,
  // the type id is at 10, the body at 12 and CR LF at 17 and 18.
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

// The first body limit keeps bodySize + 4 within the 32-bit length field; the second keeps the
// whole frame within an int, the size type used for serialising and sending. `error` is written on
// success too, so callers need not set it beforehand.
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
  // An empty body may come with a null pointer, which memcpy must not be given.
  if (bodySize != 0) std::memcpy(frame.data() + at, body, bodySize);
  return frame;
}

std::vector<char> buildFrame(std::uint8_t platform, std::uint16_t typeId,
                             const std::string& sessionId,
                             const google::protobuf::MessageLite& message, FrameError* error) {
  std::vector<char> frame;
  const std::size_t s = sessionLength(sessionId);
  // The gap is exactly this large, so the message must not change before it is serialised below.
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
  // After a bad length no block boundary is known, so further bytes are useless and are not
  // stored.
  if (failed() || size == 0) return;
  // Drop what has been handed out before growing, so the buffer holds at
  // most one partial block plus the new bytes.
  if (start_ != 0) {
    // Everything was consumed: clear() keeps the capacity and no bytes have to move.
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
  // Put together unsigned, then read as signed: FF FF FF FF becomes -1 and is refused as too
  // small.
  const std::int32_t n = std::int32_t((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                      (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
  // Checked as soon as the four length bytes are in, so a bad length is reported without waiting
  // for, or storing, the bytes it announces.
  if (n < kMinBlockLength) {
    failed_ = FrameError::BlockLengthTooSmall;
  } else if (std::size_t(n) > maxBlockLength_) {
    failed_ = FrameError::BlockLengthTooLarge;
  }
  if (failed()) {
    if (error) *error = failed_;
    return Status::Error;
  }
  // N leaves out its own four bytes: N = 6 takes 10 bytes from the stream, a 5-byte header and a
  // 5-byte payload.
  const std::size_t total = std::size_t(n) + 4;
  if (available < total) return Status::NeedMore;
  block.flag = p[4];
  block.payload = buffer_.data() + start_ + kBlockHeaderSize;
  block.size = std::size_t(n) - 1;
  // Consuming only moves the start; the bytes stay in place until append() removes them, which is
  // what lets block.payload point at them.
  start_ += total;
  return Status::Block;
}

void StreamReassembler::clear() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = 0;
  failed_ = FrameError::None;
}

// --- gzip ---

namespace {

constexpr std::size_t kInflateStep = 32768;
// The smallest gzip member: a 10-byte header, an empty deflate block and the
// 8-byte trailer (CRC32, then ISIZE: the length mod 2^32, little-endian).
constexpr std::size_t kMinGzipMember = 20;
// Deflate cannot expand its input more than about 1032 times.
constexpr std::size_t kMaxDeflateRatio = 1032;

// Output sizes from the trailer that are worth trusting for one allocation:
// within the cap and within what the input could possibly inflate to.
bool trailerSize(const unsigned char* data, std::size_t size, std::size_t maxBytes, std::size_t* length) {
  if (size < kMinGzipMember) return false;
  const unsigned char* t = data + size - 4;
  const std::size_t isize = std::size_t(t[0]) | (std::size_t(t[1]) << 8) | (std::size_t(t[2]) << 16) |
                            (std::size_t(t[3]) << 24);
  // Dividing avoids an overflow in size * 1032. For 100 input bytes a claimed 200000 gives 193,
  // above 100, and is refused.
  if (isize > maxBytes || isize / kMaxDeflateRatio > size) return false;
  *length = isize;
  return true;
}

// Stays at the maximum instead of wrapping to 0, which would turn an unlimited cap into no room at
// all.
std::size_t plusOne(std::size_t n) { return n == std::numeric_limits<std::size_t>::max() ? n : n + 1; }

// The inflater's own buffer: grown without zero-filling, content kept.
struct RawOut {
  // References into the GzipInflater, so growth reaches it although this struct is passed by
  // value.
  std::unique_ptr<char[]>& buffer;
  std::size_t& capacity;
  char* grow(std::size_t n, std::size_t keep) {
    if (n <= capacity) return buffer.get();
    // Allocated before the old buffer is released: if this throws, the buffer and its capacity
    // still match.
    std::unique_ptr<char[]> bigger(new char[n]);
    if (keep != 0) std::memcpy(bigger.get(), buffer.get(), keep);
    buffer = std::move(bigger);
    capacity = n;
    return buffer.get();
  }
  // Nothing to trim or undo: the valid length travels through `produced`, which stays 0 on
  // failure, and the buffer is kept for the next member.
  void done(std::size_t) {}
  void fail() {}
};

struct VectorOut {
  std::vector<char>& out;
  // resize() keeps the content by itself, so the count of bytes to keep is not needed.
  char* grow(std::size_t n, std::size_t) {
    out.resize(n);
    return out.data();
  }
  void done(std::size_t n) { out.resize(n); }
  void fail() {
    out.clear();
    out.shrink_to_fit();
  }
};

// Runs inflate() in rounds, each limited by the input fed and the room offered, until the member
// ends, the cap is passed or no progress is possible. `Out` supplies the memory: grow() before
// writing, then done() or fail() exactly once after the loop has started.
template <class Out>
FrameError inflateMember(z_stream& zs, const char* data, std::size_t size, std::size_t maxBytes, Out out,
                         std::size_t* produced) {
  *produced = 0;
  if (data == nullptr || size == 0) return FrameError::InflateFailed;
  if (inflateReset(&zs) != Z_OK) return FrameError::InflateFailed;
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  // One byte past the cap is enough to notice going past it; one byte past
  // the trailer's length is enough to notice that the trailer lied.
  const std::size_t limit = plusOne(maxBytes);
  std::size_t expected = 0;
  // A trailer claiming 5000 gives 5001 bytes; without a usable one the first buffer is 32768
  // bytes, or the limit if that is smaller.
  std::size_t capacity = trailerSize(in, size, maxBytes, &expected) ? plusOne(expected)
                                                                     : std::min(kInflateStep, limit);
  char* buffer = out.grow(capacity, 0);
  zs.next_in = const_cast<Bytef*>(in);
  std::size_t inputLeft = size;
  std::size_t done = 0;
  for (;;) {
    // zlib counts in uInt, so larger sizes are passed in pieces; next_in moves on by itself
    // between them.
    const uInt feed = uInt(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
    zs.avail_in = feed;
    const uInt room = uInt(std::min<std::size_t>(capacity - done, std::numeric_limits<uInt>::max()));
    zs.next_out = reinterpret_cast<Bytef*>(buffer + done);
    zs.avail_out = room;
    // Z_FINISH reports Z_BUF_ERROR when input or room runs out before the end. The state stays
    // good, so that code is handled below as a request for more.
    const int rc = inflate(&zs, Z_FINISH);
    inputLeft -= feed - zs.avail_in;
    done += room - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (done > maxBytes) break;
      out.done(done);
      *produced = done;
      return FrameError::None;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // corrupt, or a checksum or length that does not match
    // Room is left over, so it was the input that ran out; more remains only if it was cut to the
    // uInt limit.
    if (zs.avail_out != 0) {
      if (inputLeft == 0) break;  // the input ended before the member did
      continue;
    }
    if (done < capacity) continue;  // the room was cut to what zlib takes at once
    // The full buffer already holds one byte more than the cap allows.
    if (capacity >= limit) {
      out.fail();
      return FrameError::InflateTooLarge;
    }
    // Doubles, but adds at least 32768: a trailer that claimed 100 leads from 101 to 32869, never
    // past the limit.
    capacity = std::min(limit, std::max(capacity * 2, capacity + kInflateStep));
    buffer = out.grow(capacity, done);
  }
  out.fail();
  return done > maxBytes ? FrameError::InflateTooLarge : FrameError::InflateFailed;
}

}  // namespace

// `open` records that inflateInit2() succeeded. Without it inflate() fails at once and the
// destructor leaves the state alone.
struct GzipInflater::Stream {
  z_stream zs{};
  bool open = false;
};

GzipInflater::GzipInflater() : stream_(new Stream) {
  stream_->open = inflateInit2(&stream_->zs, kGzipWindowBits) == Z_OK;
}

GzipInflater::~GzipInflater() {
  if (stream_->open) inflateEnd(&stream_->zs);
}

FrameError GzipInflater::inflate(const char* data, std::size_t size, std::size_t maxBytes) {
  // Reset first, so after a failed call size() is 0 and not the length of the previous member.
  size_ = 0;
  if (!stream_->open) return FrameError::InflateFailed;
  return inflateMember(stream_->zs, data, size, maxBytes, RawOut{buffer_, capacity_}, &size_);
}

FrameError GzipInflater::inflate(const char* data, std::size_t size, std::size_t maxBytes, std::vector<char>& out) {
  out.clear();
  if (!stream_->open) return FrameError::InflateFailed;
  std::size_t produced = 0;
  return inflateMember(stream_->zs, data, size, maxBytes, VectorOut{out}, &produced);
}

// Frees the whole buffer instead of shrinking it, so data() becomes null: call it only when the
// output has been used.
void GzipInflater::trim(std::size_t keepBytes) {
  if (capacity_ <= keepBytes) return;
  buffer_.reset();
  capacity_ = 0;
  size_ = 0;
}

FrameError inflateGzip(const char* data, std::size_t size, std::vector<char>& out, std::size_t maxBytes) {
  GzipInflater inflater;
  return inflater.inflate(data, size, maxBytes, out);
}

}  // namespace wire
