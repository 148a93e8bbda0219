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

// Turns a byte stream into replies, in the order their records stood.
// Records whose type id has no reply class, or whose body does not parse
// (a required field missing), are skipped and logged; a gzip payload that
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
