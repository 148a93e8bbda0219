// The reply pool across threads: a taker parsing while others drop, drops
// handed over when a thread ends, and a reply dropped after main returns.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Queue.h"
#include "ReplyDecoder.h"
#include "PingRecords.h"
#include "ReplyPool.h"
#include "ServerWire.h"
#include "engine/Log.h"
#include "ping.pb.h"

namespace fs = fakeserver;

namespace {

// Dropped by the static destructors, after every thread's own batch is gone.
ReplyPtr& replyDroppedAtExit() {
  static ReplyPtr reply;
  return reply;
}

}  // namespace

TEST(ReplyPoolThreads, AThreadThatEndsHandsOverWhatItDropped) {
  ReplyPool& pool = ReplyPool::shared();
  pool.drain();
  std::thread screen([&] {
    std::vector<ReplyPtr> replies;
    for (int i = 0; i < 5; ++i) replies.push_back(pool.take(1005));
    replies.clear();
    // Still in this thread's batch: one lock for many drops.
  });
  screen.join();
  EXPECT_EQ(pool.pooled(1005), 5u);
  pool.drain();
}

TEST(ReplyPoolThreads, ATakerParsesWhileOthersDropAndNoLiveReplyIsReused) {
  engine::LogCapture quiet;
  ReplyPool::Limits limits;
  limits.perType = 16;  // small, so that objects go round quickly
  ReplyPool& pool = ReplyPool::shared();
  pool.setLimits(limits);
  pool.drain();

  constexpr int kBlocks = 400;
  constexpr int kPerBlock = 10;
  Queue<ParsedReply> queue;
  std::thread handler([&] {
    ReplyDecoder decoder;
    std::vector<ParsedReply> replies;
    for (int b = 0; b < kBlocks; ++b) {
      std::string payload;
      for (int r = 0; r < kPerBlock; ++r) payload += pingRecordOf(std::to_string(b * kPerBlock + r));
      const std::string block = fs::block(payload);
      decoder.feed(block.data(), block.size(), replies);
      for (ParsedReply& reply : replies) queue.push(std::move(reply));
      replies.clear();
    }
  });
  // Two screens: this thread and another, each dropping what it takes; some
  // replies are kept to the end and must still say what they said.
  std::vector<ParsedReply> keptHere;
  std::vector<ParsedReply> keptThere;
  std::atomic<int> taken{0};
  std::atomic<bool> wrong{false};
  auto screen = [&](std::vector<ParsedReply>& kept) {
    while (taken.load() < kBlocks * kPerBlock) {
      auto reply = queue.popFor(std::chrono::milliseconds(5));
      if (!reply) continue;
      ++taken;
      const int n = std::stoi(static_cast<const BINPingResponse&>(*reply->first).message());
      if (n < 0 || n >= kBlocks * kPerBlock) wrong = true;
      if (n % 97 == 0) kept.push_back(std::move(*reply));
    }
  };
  std::thread other(screen, std::ref(keptThere));
  screen(keptHere);
  handler.join();
  other.join();
  EXPECT_FALSE(wrong);
  EXPECT_EQ(taken.load(), kBlocks * kPerBlock);
  std::size_t kept = 0;
  for (auto* list : {&keptHere, &keptThere}) {
    for (const ParsedReply& r : *list) {
      EXPECT_EQ(std::stoi(static_cast<const BINPingResponse&>(*r.first).message()) % 97, 0);
      ++kept;
    }
  }
  EXPECT_EQ(kept, std::size_t((kBlocks * kPerBlock + 96) / 97));
  EXPECT_LE(pool.stats().pooled, limits.perType);
  pool.setLimits(ReplyPool::Limits());
  pool.drain();
}

TEST(ReplyPoolThreads, AReplyDroppedAtExitIsSafe) {
  // The pool is never destroyed; ASan checks the drop after main returns.
  replyDroppedAtExit() = ReplyPool::shared().take(8888);
  ASSERT_NE(replyDroppedAtExit(), nullptr);
}
