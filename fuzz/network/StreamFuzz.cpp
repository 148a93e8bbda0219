// Feeds arbitrary server bytes through the stream reassembler, the block
// parser and the reply dispatch, cut into reads at places the input picks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ReplyDecoder.h"
#include "ReplyPool.h"
#include "engine/Log.h"

namespace {
// Read by nothing; keeps the byte reads below from being optimised away.
volatile std::size_t g_sink;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::setLogSink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  // The first byte picks the read size, as the receive thread would see it.
  const std::size_t readSize = std::size_t(data[0]) * 16 + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  // Small limits, so that the limits themselves get exercised, the pool's
  // too: replies go round it quickly.
  static const bool smallPool = [] {
    ReplyPool::Limits limits;
    limits.perType = 4;
    limits.totalBytes = 64 * 1024;
    limits.perReplyBytes = 8 * 1024;
    ReplyPool::shared().setLimits(limits);
    return true;
  }();
  (void)smallPool;
  ReplyDecoder decoder(64 * 1024, 256 * 1024);
  std::vector<ParsedReply> replies;
  // Some replies are kept across later reads, as screens keep them; they
  // must still hold what they were parsed from (ASan sees any reuse).
  std::vector<std::pair<ParsedReply, std::string>> kept;
  for (std::size_t at = 0; at < length; at += readSize) {
    const std::size_t n = length - at < readSize ? length - at : readSize;
    if (decoder.feed(bytes + at, n, replies) != wire::FrameError::None) break;
    for (std::size_t i = 0; i < replies.size(); i += 3) {
      std::string wire = replies[i].first->SerializePartialAsString();
      kept.emplace_back(std::move(replies[i]), std::move(wire));
    }
    replies.clear();
    if (kept.size() > 16) kept.erase(kept.begin(), kept.begin() + 8);
  }
  for (const auto& k : kept) {
    if (k.first.first->SerializePartialAsString() != k.second) __builtin_trap();
  }

  // The pure codec alone, in one piece.
  wire::StreamReassembler stream(64 * 1024);
  wire::BlockParser parser(256 * 1024);
  stream.append(bytes, length);
  wire::BlockView block;
  std::size_t records = 0;
  while (stream.next(block) == wire::StreamReassembler::Status::Block) {
    parser.parse(block, [&](std::uint16_t, const char* body, std::size_t bodySize) {
      // Touch the first and last byte: out-of-bounds spans show up here.
      if (bodySize != 0) records += std::size_t(body[0] ^ body[bodySize - 1]) & 1;
      ++records;
    });
  }
  g_sink = records;
  return 0;
}
