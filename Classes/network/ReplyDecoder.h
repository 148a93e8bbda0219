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

// What the network tells the request book, which lives above it: a record
// skipped because its body did not decode (with what of it did parse, or
// null), and a request dropped unsent because the connection was marked
// lost. The hooks are set once; they run on the thread that noticed (the
// handler thread, or whichever thread sent) and must not block.
namespace request_notices {
using SkippedReply = void (*)(int typeId, const google::protobuf::Message* partial);
using DroppedSend = void (*)(int typeId);
void setSkippedReplyHook(SkippedReply hook);
void setDroppedSendHook(DroppedSend hook);
void replySkipped(int typeId, const google::protobuf::Message* partial);
void sendDropped(int typeId);
}  // namespace request_notices

// Turns a byte stream into replies, in the order their records stood.
// Records whose type id has no reply class, or whose body does not parse
// (a required field missing), are skipped and logged (and the latter told
// to the request book); a gzip payload that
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
