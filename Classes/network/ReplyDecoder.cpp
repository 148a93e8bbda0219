/*
 * Turns received bytes into typed replies, whatever the chunk boundaries. Each feed appends to the
 * reassembler, then takes out blocks until it needs more bytes, and the parser hands each record
 * to a callback that fills a pooled reply. A stream error sticks until reset. The process-wide
 * notice switches are atomics, so threads may set and read them without a lock.
 */
#include "ReplyDecoder.h"

#include <google/protobuf/message.h>

#include <atomic>

#include "engine/Log.h"

namespace request_notices {

namespace {
std::atomic<bool> deliverSkipped{false};
std::atomic<DroppedSend> droppedHook{nullptr};
}  // namespace

void setSkippedRepliesDelivered(bool delivered) { deliverSkipped = delivered; }
bool skippedRepliesDelivered() { return deliverSkipped; }

void setDroppedSendHook(DroppedSend hook) { droppedHook = hook; }

void sendDropped(int typeId) {
  // Loaded once, so a hook cleared meanwhile cannot turn null between the test and the call.
  if (DroppedSend hook = droppedHook.load()) hook(typeId);
}

}  // namespace request_notices

ReplyDecoder::ReplyDecoder(std::size_t maxBlockLength, std::size_t maxInflatedBytes)
    : stream_(maxBlockLength), parser_(maxInflatedBytes) {}

void ReplyDecoder::reset() {
  stream_.clear();
  failed_ = wire::FrameError::None;
}

wire::FrameError ReplyDecoder::feed(const char* data, std::size_t size, std::vector<ParsedReply>& out) {
  // After a stream error the block boundaries are lost, so further bytes are refused until
  // reset().
  if (failed_ != wire::FrameError::None) return failed_;
  stream_.append(data, size);
  wire::BlockView block;
  wire::FrameError error = wire::FrameError::None;
  for (;;) {
    const auto status = stream_.next(block, &error);
    if (status == wire::StreamReassembler::Status::NeedMore) return wire::FrameError::None;
    if (status == wire::StreamReassembler::Status::Error) break;
    error = parser_.parse(block, [this, &out](std::uint16_t typeId, const char* body, std::size_t bodySize) {
      ReplyPtr reply = replies_.take(typeId);
      if (!reply) {
        engine::log("reply type %d has no reply class, skipped", int(typeId));
        return;
      }
      reply.get_deleter().noteBody(bodySize);
      // A reply that does not parse goes back to the pool as it is: the
      // next parse clears it.
      if (!reply->ParseFromArray(body, int(bodySize))) {
        engine::log("reply type %d does not parse, skipped", int(typeId));
        // The request it answered gets no other reply; what did parse may
        // still say which request that was.
        if (request_notices::skippedRepliesDelivered()) {
          // The partial parse tolerates missing required fields; malformed bytes fail again, and
          // the reply then goes out empty under its skipped id.
          if (!reply->ParsePartialFromArray(body, int(bodySize))) reply->Clear();
          out.emplace_back(std::move(reply), request_notices::skippedTypeId(int(typeId)));
        }
        return;
      }
      out.emplace_back(std::move(reply), int(typeId));
    });
    if (error == wire::FrameError::None) continue;
    // Costs only this block: replies already appended from it stay in `out`, and the next block is
    // read.
    if (!wire::isStreamError(error)) {
      engine::log("reply block dropped: %s", wire::toString(error));
      continue;
    }
    break;
  }
  failed_ = error;
  return error;
}
