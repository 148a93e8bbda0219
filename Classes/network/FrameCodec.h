// The game server's wire format, both directions. All integers are big-endian.
//
// Request frame, client to server (one per request; S = session id bytes,
// B = serialised body bytes; the whole frame is B + S + 11 bytes):
//
//   offset  size  field
//   0       1     platform code (unsigned)
//   1       4     B + 4: type id + body + CR LF (session id and its length not counted)
//   5       2     S
//   7       S     session id, no terminator
//   7+S     2     type id
//   9+S     B     protobuf body
//   9+S+B   2     0x0D 0x0A
//
// Server to client: a byte stream of blocks. Reads cut it anywhere, so the
// receive side reassembles whole blocks before parsing them.
//
//   block:  N (int32, 1 <= N <= max block length), flag (1 byte), payload (N - 1 bytes)
//           flag 1: the payload is a gzip stream; any other value: plain
//   payload (inflated when gzip): records, one after the other
//   record: L (uint16, L >= 2), type id (uint16), body (L - 2 bytes)
//
// A block or record length outside these bounds is a protocol error: the
// stream cannot be resynchronised and the connection must be closed. A gzip
// payload that fails to inflate (or inflates past the cap) spoils only its
// own block.
//
// Everything here is pure: no sockets, no threads, no message classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

namespace wire {

constexpr std::size_t kFrameHeaderSize = 7;    // platform + length + S
constexpr std::size_t kFrameOverhead = 11;     // header + type id + CR LF
constexpr std::size_t kMaxSessionIdLength = 0xFFFF;
constexpr std::size_t kBlockHeaderSize = 5;    // N + flag
constexpr std::size_t kRecordHeaderSize = 4;   // L + type id
constexpr std::int32_t kMinBlockLength = 1;    // the flag alone
constexpr std::size_t kDefaultMaxBlockLength = 4u << 20;
constexpr std::uint32_t kMinRecordLength = 2;  // the type id alone
constexpr std::uint8_t kGzipFlag = 1;
constexpr std::size_t kDefaultMaxInflatedBytes = 16u << 20;
constexpr int kGzipWindowBits = 15 + 16;       // gzip wrapper only

enum class FrameError {
  None,
  BlockLengthTooSmall,
  BlockLengthTooLarge,
  RecordTruncated,       // fewer bytes left in the payload than a record header
  RecordLengthTooSmall,
  RecordPastPayload,
  InflateFailed,
  InflateTooLarge,
  SessionIdTooLong,
  BodyTooLarge,
};

const char* toString(FrameError error);

// True for the errors that leave the byte stream unusable.
bool isStreamError(FrameError error);

// Builds one request frame around an already serialised body. The session id
// counts up to its first zero byte. On error the result is empty.
std::vector<char> buildFrame(std::uint8_t platform, std::uint16_t typeId,
                             const std::string& sessionId, const char* body,
                             std::size_t bodySize, FrameError* error = nullptr);

// Same, serialising the message (without the required-field check: a
// request may leave required fields unset).
std::vector<char> buildFrame(std::uint8_t platform, std::uint16_t typeId,
                             const std::string& sessionId,
                             const google::protobuf::MessageLite& message,
                             FrameError* error = nullptr);

// One whole block as it stood in the stream. `payload` points into the
// reassembler's buffer and stays valid until the next append() or clear().
struct BlockView {
  std::uint8_t flag = 0;
  const char* payload = nullptr;
  std::size_t size = 0;
};

// Collects the bytes of the stream and hands out whole blocks.
class StreamReassembler {
 public:
  enum class Status { Block, NeedMore, Error };

  explicit StreamReassembler(std::size_t maxBlockLength = kDefaultMaxBlockLength);

  void append(const char* data, std::size_t size);

  // Block: `block` holds the next whole block, which is consumed.
  // NeedMore: the buffered bytes end inside a block.
  // Error: the next block's length is out of bounds; the stream is dead
  // until clear().
  Status next(BlockView& block, FrameError* error = nullptr);

  void clear();
  std::size_t buffered() const { return buffer_.size() - start_; }
  bool failed() const { return failed_ != FrameError::None; }

 private:
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t maxBlockLength_;
  FrameError failed_ = FrameError::None;
};

// Inflates gzip members (gzip wrapper only; a raw zlib or deflate stream is
// refused). A member inflates in one call into a buffer sized from its
// trailer's length, checked against the cap (and against what deflate can
// possibly expand to) before anything is allocated; without a usable
// trailer it inflates in steps. zlib checks the trailer's length and CRC
// itself, so a trailer that lies fails the member cleanly. Bytes after the
// end of the member are ignored. One inflater per thread; it keeps its zlib
// state and output buffer from member to member.
class GzipInflater {
 public:
  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // Into the inflater's own buffer: data() and size(), valid until the next
  // call. Fails unless the member ends within `maxBytes` of output.
  FrameError inflate(const char* data, std::size_t size, std::size_t maxBytes);
  const char* data() const { return buffer_.get(); }
  std::size_t size() const { return size_; }
  // Into `out` (its contents replaced; empty on failure, never partial).
  FrameError inflate(const char* data, std::size_t size, std::size_t maxBytes, std::vector<char>& out);
  // Lets go of an output buffer grown past `keepBytes`.
  void trim(std::size_t keepBytes);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// One member into `out`, with an inflater of its own.
FrameError inflateGzip(const char* data, std::size_t size, std::vector<char>& out,
                       std::size_t maxBytes = kDefaultMaxInflatedBytes);

// Walks the records of a payload in order, calling
// onRecord(std::uint16_t typeId, const char* body, std::size_t bodySize) for
// each. Stops at the first bad record length and returns its error; the
// records before it have been handed out.
template <class OnRecord>
FrameError forEachRecord(const char* data, std::size_t size, OnRecord&& onRecord) {
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t left = size - offset;
    if (left < kRecordHeaderSize) return FrameError::RecordTruncated;
    const auto* p = reinterpret_cast<const unsigned char*>(data + offset);
    const std::uint32_t length = (std::uint32_t(p[0]) << 8) | p[1];
    if (length < kMinRecordLength) return FrameError::RecordLengthTooSmall;
    if (std::size_t(length) + 2 > left) return FrameError::RecordPastPayload;
    const std::uint16_t typeId = std::uint16_t((std::uint32_t(p[2]) << 8) | p[3]);
    onRecord(typeId, data + offset + kRecordHeaderSize, std::size_t(length) - 2);
    offset += std::size_t(length) + 2;
  }
  return FrameError::None;
}

// Walks the records of one block, inflating a gzip payload first into its
// own scratch buffer (reused from block to block).
class BlockParser {
 public:
  explicit BlockParser(std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes)
      : maxInflatedBytes_(maxInflatedBytes) {}

  template <class OnRecord>
  FrameError parse(const BlockView& block, OnRecord&& onRecord) {
    if (block.flag != kGzipFlag) {
      return forEachRecord(block.payload, block.size, onRecord);
    }
    const FrameError inflated = inflater_.inflate(block.payload, block.size, maxInflatedBytes_);
    const FrameError walked =
        inflated == FrameError::None ? forEachRecord(inflater_.data(), inflater_.size(), onRecord) : inflated;
    // One giant block does not pin its buffer for the rest of the connection.
    inflater_.trim(kKeptInflateBuffer);
    return walked;
  }

 private:
  static constexpr std::size_t kKeptInflateBuffer = std::size_t(4) << 20;
  std::size_t maxInflatedBytes_;
  GzipInflater inflater_;
};

}  // namespace wire
