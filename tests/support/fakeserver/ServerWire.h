// The server's side of the wire format, written independently of the
// client's codec so that each checks the other: encoders for the blocks and
// records the server sends, and a strict reader of the client's frames.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

namespace fakeserver {

// One request frame as the server read it.
struct ClientFrame {
  int connection = 0;  // 1 for the first accepted connection, and so on
  std::uint8_t platform = 0;
  std::uint16_t typeId = 0;
  std::string sessionId;
  std::string body;
  std::chrono::steady_clock::time_point receivedAt;
};

// record: L (2) = 2 + body size, type id (2), body.
std::string record(std::uint16_t typeId, const std::string& body);
std::string record(std::uint16_t typeId, const google::protobuf::MessageLite& message);
// block: N (4) = 1 + payload size, flag (1), payload.
std::string block(const std::string& payload, std::uint8_t flag = 0);
std::string gzip(const std::string& data);
std::string gzipBlock(const std::string& records);

// A request frame exactly as a correct client writes it (for tests of the
// reader, and as a reference).
std::string clientFrame(std::uint8_t platform, std::uint16_t typeId, const std::string& sessionId,
                        const std::string& body);

// Reads the client's request frames from its byte stream.
class FrameReader {
 public:
  enum class Result { Frame, NeedMore, Malformed };

  void append(const char* data, std::size_t size);
  // Malformed: `error` says why; the stream is not read further.
  Result next(ClientFrame& frame, std::string& error);
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

// Frames larger than this are taken as malformed.
constexpr std::size_t kMaxClientFrameBody = 1u << 20;

}  // namespace fakeserver
