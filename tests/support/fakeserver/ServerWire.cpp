/*
 * Encodes the blocks, records and request frames of the protocol, big-endian throughout, and
 * parses request frames back out of a byte stream. Server data is nested: records form a payload,
 * optionally gzipped, and the payload goes into a block. The parser collects bytes with append(),
 * and next() takes out one frame per call until it needs more.
 */
#include "ServerWire.h"

#include <google/protobuf/message_lite.h>
#include <zlib.h>

#include <stdexcept>

namespace fakeserver {

namespace {

void append16(std::string& out, std::uint32_t v) {
  out.push_back(char((v >> 8) & 0xFF));
  out.push_back(char(v & 0xFF));
}

void append32(std::string& out, std::uint32_t v) {
  out.push_back(char((v >> 24) & 0xFF));
  out.push_back(char((v >> 16) & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
  out.push_back(char(v & 0xFF));
}

std::uint32_t read16(const std::string& s, std::size_t at) {
  // The cast to an unsigned byte keeps values from 0x80 up from being sign-extended.
  return (std::uint32_t(std::uint8_t(s[at])) << 8) | std::uint8_t(s[at + 1]);
}

std::uint32_t read32(const std::string& s, std::size_t at) {
  return (read16(s, at) << 16) | read16(s, at + 2);
}

}  // namespace

std::string record(std::uint16_t typeId, const std::string& body) {
  // The length also counts the two type id bytes, so the body may have at most 65533 bytes.
  if (body.size() + 2 > 0xFFFF) throw std::length_error("record body too large");
  std::string out;
  out.reserve(body.size() + 4);
  append16(out, std::uint32_t(body.size() + 2));
  append16(out, typeId);
  out += body;
  return out;
}

std::string record(std::uint16_t typeId, const google::protobuf::MessageLite& message) {
  return record(typeId, message.SerializePartialAsString());
}

std::string block(const std::string& payload, std::uint8_t flag) {
  std::string out;
  out.reserve(payload.size() + 5);
  append32(out, std::uint32_t(payload.size() + 1));
  out.push_back(char(flag));
  out += payload;
  return out;
}

std::string gzip(const std::string& data) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Room for the worst case, so one deflate call with Z_FINISH can complete.
  std::string out(deflateBound(&zs, uLong(data.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = uInt(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(zs.total_out);
  return out;
}

std::string gzipBlock(const std::string& records) { return block(gzip(records), 1); }

std::string clientFrame(std::uint8_t platform, std::uint16_t typeId, const std::string& sessionId,
                        const std::string& body) {
  std::string out;
  out.push_back(char(platform));
  // Counts the type id and CR LF but not the session id: a 3 byte body gives 7, and with a 2 byte
  // session id the frame is 16 bytes.
  append32(out, std::uint32_t(body.size() + 4));
  append16(out, std::uint32_t(sessionId.size()));
  out += sessionId;
  append16(out, typeId);
  out += body;
  out += "\r\n";
  return out;
}

void FrameReader::append(const char* data, std::size_t size) {
  // Consumed bytes are dropped only once they fill more than half the buffer, so small frames do
  // not each move the rest.
  if (start_ != 0 && start_ * 2 > buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, size);
}

FrameReader::Result FrameReader::next(ClientFrame& frame, std::string& error) {
  if (broken_) {
    error = "stream already broken";
    return Result::Malformed;
  }
  const std::size_t available = buffer_.size() - start_;
  // Platform (1), length (4) and session id length (2) come first; nothing is consumed until a
  // whole frame is there.
  if (available < 7) return Result::NeedMore;
  const std::uint32_t length = read32(buffer_, start_ + 1);
  const std::uint32_t s = read16(buffer_, start_ + 5);
  // Checked before waiting for the body, so a bad length fails at once and the subtraction below
  // cannot wrap.
  if (length < 4) {
    broken_ = true;
    error = "length field " + std::to_string(length) + " below 4";
    return Result::Malformed;
  }
  if (length - 4 > kMaxClientFrameBody) {
    broken_ = true;
    error = "length field " + std::to_string(length) + " too large";
    return Result::Malformed;
  }
  // The length counts the type id, the body and the CR LF.
  const std::size_t total = 7 + std::size_t(s) + std::size_t(length);
  if (available < total) return Result::NeedMore;
  const std::size_t at = start_;
  const std::size_t bodySize = length - 4;
  const std::size_t crlf = at + 7 + s + 2 + bodySize;
  if (buffer_[crlf] != '\r' || buffer_[crlf + 1] != '\n') {
    broken_ = true;
    error = "frame does not end in CR LF";
    return Result::Malformed;
  }
  frame.platform = std::uint8_t(buffer_[at]);
  frame.sessionId = buffer_.substr(at + 7, s);
  frame.typeId = std::uint16_t(read16(buffer_, at + 7 + s));
  frame.body = buffer_.substr(at + 9 + s, bodySize);
  start_ += total;
  return Result::Frame;
}

}  // namespace fakeserver
