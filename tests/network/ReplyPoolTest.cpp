// The reply pool on one thread: what a kept reply keeps, where a dropped one
// goes, and the pool's bounds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ReplyDecoder.h"
#include "PingRecords.h"
#include "ReplyPool.h"
#include "ServerWire.h"
#include "engine/Log.h"
#include "enter_zone.pb.h"
#include "ping.pb.h"

namespace fs = fakeserver;

namespace {

const std::string& textOf(const ParsedReply& reply) {
  return static_cast<const BINPingResponse&>(*reply.first).message();
}

class ReplyPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool().setLimits(ReplyPool::Limits());
    pool().drain();
    before_ = pool().stats();
  }
  void TearDown() override {
    pool().setLimits(ReplyPool::Limits());
    pool().drain();
  }
  static ReplyPool& pool() { return ReplyPool::shared(); }
  // Stats since SetUp (drops of this thread included).
  ReplyPool::Stats since() const {
    ReplyPool::Stats now = pool().stats();
    now.created -= before_.created;
    now.handedOut -= before_.handedOut;
    now.kept -= before_.kept;
    now.freed -= before_.freed;
    return now;
  }

  engine::LogCapture log_;
  ReplyPool::Stats before_;
};

}  // namespace

TEST_F(ReplyPoolTest, AKeptReplyIsNeverOverwrittenByLaterRepliesOfItsType) {
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  const std::string first = fs::block(pingRecordOf("the table's opening reply"));
  decoder.feed(first.data(), first.size(), replies);
  ASSERT_EQ(replies.size(), 1u);
  ParsedReply kept = std::move(replies[0]);
  replies.clear();

  std::set<const google::protobuf::Message*> later;
  for (int round = 0; round < 200; ++round) {
    std::string payload;
    for (int i = 0; i < 20; ++i) payload += pingRecordOf("later " + std::to_string(round * 20 + i));
    const std::string block = fs::block(payload);
    decoder.feed(block.data(), block.size(), replies);
    ASSERT_EQ(replies.size(), 20u);
    for (const ParsedReply& r : replies) later.insert(r.first.get());
    replies.clear();  // dropped as a screen would
  }
  EXPECT_EQ(textOf(kept), "the table's opening reply");
  EXPECT_EQ(later.count(kept.first.get()), 0u);
  // The later replies were recycled among themselves: far fewer objects
  // than replies.
  EXPECT_LT(later.size(), 200u);
  EXPECT_GT(since().handedOut, 0u);
}

TEST_F(ReplyPoolTest, ARecycledReplyCarriesNothingOfItsLastUse) {
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  BINEnterZoneResponse full;
  full.set_responsecode(true);
  full.set_message("old zone, old text");
  full.set_zoneid(7);
  full.set_enabledisplayroomlist(true);
  const std::string a = fs::block(fs::record(1005, full));
  decoder.feed(a.data(), a.size(), replies);
  ASSERT_EQ(replies.size(), 1u);
  const google::protobuf::Message* object = replies[0].first.get();
  replies.clear();
  pool().flushThisThread();

  BINEnterZoneResponse bare;
  bare.set_responsecode(false);
  const std::string b = fs::block(fs::record(1005, bare));
  decoder.feed(b.data(), b.size(), replies);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first.get(), object) << "the dropped reply is parsed into again";
  const auto& zone = static_cast<const BINEnterZoneResponse&>(*replies[0].first);
  EXPECT_FALSE(zone.responsecode());
  EXPECT_FALSE(zone.has_message());
  EXPECT_FALSE(zone.has_zoneid());
  EXPECT_FALSE(zone.has_enabledisplayroomlist());
}

TEST_F(ReplyPoolTest, ARecordThatDoesNotParseLeavesItsObjectInThePool) {
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  BINPingResponse noCode;  // responseCode is required
  noCode.set_message("incomplete");
  const std::string stream = fs::block(fs::record(8888, noCode) + pingRecordOf("whole"));
  decoder.feed(stream.data(), stream.size(), replies);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(textOf(replies[0]), "whole");
  const ReplyPool::Stats s = since();
  EXPECT_EQ(s.created, 2u);
  EXPECT_EQ(s.kept, 1u) << "the failed one went back";
  EXPECT_EQ(pool().pooled(8888), 1u);
}

TEST_F(ReplyPoolTest, ReplyPointersAndPlainOnesMix) {
  // A reply made elsewhere (a copy, a test's) fits the same owner: it is
  // freed when dropped, never pooled.
  Reply<BINPingResponse> plain = std::make_unique<BINPingResponse>();
  plain->set_message("made here");
  ReplyPtr any = std::move(plain);
  any.reset();
  EXPECT_EQ(since().kept, 0u);
  EXPECT_EQ(since().pooled, 0u);

  // A pooled one, narrowed and widened again, still goes back.
  ReplyPtr taken = pool().take(8888);
  ASSERT_NE(taken, nullptr);
  Reply<BINPingResponse> typed(static_cast<BINPingResponse*>(taken.release()), taken.get_deleter());
  typed.reset();
  EXPECT_EQ(since().kept, 1u);
  EXPECT_EQ(pool().take(1002), nullptr) << "no reply class";
}

TEST_F(ReplyPoolTest, TheBoundsHoldUnderAStreamOfGiantReplies) {
  ReplyPool::Limits limits;
  limits.perType = 8;
  limits.totalBytes = 96 * 1024;
  limits.perReplyBytes = 16 * 1024;
  pool().setLimits(limits);
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  const std::string giant(60000, 'g');
  const std::string medium(3000, 'm');
  std::size_t giants = 0;
  for (int round = 0; round < 60; ++round) {
    // A giant reply between ordinary ones, several in flight at once.
    std::string payload = pingRecordOf("small") + pingRecordOf(giant) + pingRecordOf(medium) + pingRecordOf(giant);
    const std::string block = fs::block(payload);
    decoder.feed(block.data(), block.size(), replies);
    ASSERT_EQ(replies.size(), 4u);
    giants += 2;
    replies.clear();
    const ReplyPool::Stats s = since();
    ASSERT_LE(s.pooled, limits.perType);
    ASSERT_LE(s.bytes, limits.totalBytes);
  }
  // Every object that ever held a giant record was freed, not kept.
  EXPECT_GE(since().freed, giants);
  EXPECT_GT(since().kept, 0u);

  // Lowering the limits frees what no longer fits, at once.
  limits.perType = 1;
  pool().setLimits(limits);
  EXPECT_LE(pool().pooled(8888), 1u);
  limits.totalBytes = 0;
  pool().setLimits(limits);
  EXPECT_EQ(since().pooled, 0u);
  EXPECT_EQ(since().bytes, 0u);
}

TEST_F(ReplyPoolTest, ADecoderGivesItsStockBackWhenItGoes) {
  {
    ReplyDecoder warm;
    std::vector<ParsedReply> replies;
    std::string payload;
    for (int i = 0; i < 40; ++i) payload += pingRecordOf("r" + std::to_string(i));
    const std::string block = fs::block(payload);
    warm.feed(block.data(), block.size(), replies);
    replies.clear();
    pool().flushThisThread();
    // One more: the decoder takes a batch from the pool into its stock.
    const std::string one = fs::block(pingRecordOf("one"));
    warm.feed(one.data(), one.size(), replies);
    EXPECT_LT(pool().pooled(8888), 40u);
    replies.clear();
  }
  EXPECT_EQ(pool().pooled(8888), 40u) << "nothing lost with the decoder";
  EXPECT_EQ(since().created, 40u);
}

TEST_F(ReplyPoolTest, ADecoderTakesARunOfBigRepliesOnlyUpToItsByteBound) {
  // 64 replies of about 8 KiB each make one run of half a MiB in the pool,
  // twice what a decoder may hold: it takes part of the run, and nothing is
  // lost or counted twice.
  const std::string big(8000, 'b');
  {
    ReplyDecoder first;
    std::vector<ParsedReply> replies;
    std::string payload;
    for (int i = 0; i < 64; ++i) payload += pingRecordOf(big + std::to_string(i));
    const std::string block = fs::block(payload);
    first.feed(block.data(), block.size(), replies);
    ASSERT_EQ(replies.size(), 64u);
  }
  ASSERT_EQ(pool().pooled(8888), 64u);
  const std::size_t pooledBytes = since().bytes;
  ASSERT_GT(pooledBytes, ReplyCache::kMaxBytes);

  ReplyDecoder second;
  std::vector<ParsedReply> replies;
  const std::string one = fs::block(pingRecordOf("small"));
  second.feed(one.data(), one.size(), replies);
  ASSERT_EQ(replies.size(), 1u);
  const std::size_t left = pool().pooled(8888);
  EXPECT_GT(left, 0u) << "not the whole run";
  EXPECT_LT(left, 63u) << "more than the one reply";
  EXPECT_LE(pooledBytes - since().bytes, ReplyCache::kMaxBytes);
  EXPECT_EQ(textOf(replies[0]), "small");
  replies.clear();
  EXPECT_EQ(since().created, 64u) << "every later reply was a recycled one";
}
