// Dispatch of the server's records: each record is parsed into a reply object
// of its type id's class, taken from the reply pool (ReplyPool.h). The
// framing itself is FrameCodec's.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>

#include "FrameCodec.h"
#include "ReplyPool.h"

using ParsedReply = std::pair<ReplyPtr, int>;

// What the network tells the request book, which lives above it.
namespace request_notices {
// When set (by the request book), a record whose body does not decode is
// still delivered, in its place among the others, as what of it did parse
// under the negated type id, so that the book ends the request it answered
// in the order replies came. Screens never poll negative ids.
void setSkippedRepliesDelivered(bool delivered);
bool skippedRepliesDelivered();
inline int skippedTypeId(int typeId) { return -typeId; }

// A request dropped unsent because the connection was marked lost. The hook
// is set once; it runs on the sending thread and must not block.
using DroppedSend = void (*)(int typeId);
void setDroppedSendHook(DroppedSend hook);
void sendDropped(int typeId);
}  // namespace request_notices

// Turns a byte stream into replies, in the order their records stood.
// Records whose type id has no reply class, or whose body does not parse
// (a required field missing), are skipped and logged (the latter delivered
// as skipped when the request book asks for it); a gzip payload that
// does not inflate drops its own block. A framing error ends the stream.
class ReplyDecoder {
 public:
  explicit ReplyDecoder(std::size_t maxBlockLength = wire::kDefaultMaxBlockLength,
                        std::size_t maxInflatedBytes = wire::kDefaultMaxInflatedBytes);

  // Appends the replies completed by these bytes to `out`. Returns the
  // framing error that ended the stream (the decoder then takes nothing
  // more until reset()), or None.
  wire::FrameError feed(const char* data, std::size_t size, std::vector<ParsedReply>& out);
  void reset();
  std::size_t buffered() const { return stream_.buffered(); }

 private:
  wire::StreamReassembler stream_;
  wire::BlockParser parser_;
  ReplyCache replies_;
  wire::FrameError failed_ = wire::FrameError::None;
};
