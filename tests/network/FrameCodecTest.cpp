// The frame codec and the reply dispatch, on byte streams written by the
// fake server's own encoders.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FrameCodec.h"
#include "NetworkManager.h"
#include "ReplyDecoder.h"
#include "ServerWire.h"
#include "engine/Log.h"
#include "enter_zone.pb.h"
#include "ping.pb.h"

namespace fs = fakeserver;

namespace {

// Takes ints so that values above 0x7F need no cast at the call, and adds them one by one so that
// zero bytes are kept, where a string made from a plain literal would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

std::string pingReplyBody(const std::string& text) {
  BINPingResponse reply;
  reply.set_responsecode(true);
  reply.set_message(text);
  return reply.SerializeAsString();
}

std::string pingRecord(const std::string& text) { return fs::record(8888, pingReplyBody(text)); }

// A second reply type beside the ping, so that mixed streams show whether each record is parsed
// into the class its type id calls for.
std::string enterZoneRecord(int zone) {
  BINEnterZoneResponse reply;
  reply.set_responsecode(true);
  reply.set_zoneid(zone);
  return fs::record(1005, reply);
}

// What a reply says, to compare streams by content: type id and text.
struct Seen {
  int typeId;
  std::string text;
  bool operator==(const Seen& o) const { return typeId == o.typeId && text == o.text; }
};

// Lets a failed comparison print "8888:a" in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.typeId << ":" << s.text; }

// The text comes from the object's real class and the number from the type id stored beside it, so
// a reply parsed into the wrong class shows up as a difference. A class not handled here is
// described by its protobuf type name.
std::vector<Seen> describe(const std::vector<ParsedReply>& replies) {
  std::vector<Seen> out;
  for (const auto& r : replies) {
    if (auto* ping = dynamic_cast<const BINPingResponse*>(r.first.get())) {
      out.push_back({r.second, ping->message()});
    } else if (auto* zone = dynamic_cast<const BINEnterZoneResponse*>(r.first.get())) {
      out.push_back({r.second, "zone" + std::to_string(zone->zoneid())});
    } else {
      out.push_back({r.second, r.first->GetTypeName()});
    }
  }
  return out;
}

// Feeds the whole stream in one call to a fresh decoder. Replies delivered ahead of an error are
// still returned; the error itself is passed out only when asked for.
std::vector<Seen> decodeWhole(const std::string& stream, wire::FrameError* error = nullptr) {
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  const auto e = decoder.feed(stream.data(), stream.size(), replies);
  if (error) *error = e;
  return describe(replies);
}

class QuietLog : public ::testing::Test {
 protected:
  engine::LogCapture log_;
};

}  // namespace

// --- request frames ---

TEST(RequestFrame, PingFrameIsTheThirteenKnownBytes) {
  BINPingRequest ping;
  // Set explicitly although it is zero: a field that has been set is written, and gives the body
  // 08 00.
  ping.set_disconecttime(0);
  const std::vector<char> frame = NetworkManager::initData(ping, 1, 8888, "");
  // Byte by byte: platform 1, a four-byte length of 6, an empty session's two-byte length, type id
  // 0x22B8 = 8888, the body 08 00 and the closing 0D 0A. The 6 covers the session length, the type
  // id and the body, two bytes each.
  EXPECT_EQ(std::string(frame.begin(), frame.end()),
            bytes({0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x22, 0xB8, 0x08, 0x00, 0x0D, 0x0A}));
}

TEST(RequestFrame, LayoutMatchesTheServersReaderForEachSessionShape) {
  struct Case {
    const char* name;
    std::string session;
    std::string sentSession;  // what the server must see
    int typeId;
    std::string bodyText;
  };
  // The session with a zero byte needs its size of 7 spelled out, or the literal would already end
  // at "abc" and nothing would be left to cut. The 70000-letter body needs more than the two low
  // bytes of the length field.
  const Case cases[] = {
      {"empty session", "", "", 1001, "x"},
      {"stored session", "3f9a-77", "3f9a-77", 1005, "hello"},
      {"session cut at its first zero byte", std::string("abc\0def", 7), "abc", 1011, ""},
      {"empty body", "s", "s", 1012, ""},
      {"body over 64 KiB", "s", "s", 1036, std::string(70000, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BINPingResponse message;  // any message will do; partial is fine
    if (!c.bodyText.empty()) message.set_message(c.bodyText);
    const std::string body = message.SerializePartialAsString();
    const std::vector<char> frame = NetworkManager::initData(message, 1, c.typeId, c.session);
    // The fixed part is 11 bytes: platform 1, length 4, session length 2, type id 2 and the two
    // closing bytes.
    ASSERT_EQ(frame.size(), body.size() + c.sentSession.size() + 11);
    // Each byte passes through uint8_t first, because char may be signed and a value from 0x80 up
    // would otherwise spread ones over the higher bytes.
    const std::uint32_t length = (std::uint32_t(std::uint8_t(frame[1])) << 24) |
                                 (std::uint32_t(std::uint8_t(frame[2])) << 16) |
                                 (std::uint32_t(std::uint8_t(frame[3])) << 8) | std::uint8_t(frame[4]);
    // The length field leaves out the session text: with "3f9a-77" it is still the body plus 4, so
    // a reader has to add the session's own length.
    EXPECT_EQ(length, body.size() + 4);

    fs::FrameReader reader;
    reader.append(frame.data(), frame.size());
    fs::ClientFrame seen;
    std::string error;
    ASSERT_EQ(reader.next(seen, error), fs::FrameReader::Result::Frame) << error;
    EXPECT_EQ(seen.platform, 1);
    EXPECT_EQ(seen.typeId, c.typeId);
    EXPECT_EQ(seen.sessionId, c.sentSession);
    EXPECT_EQ(seen.body, body);
    // The reader must have used up the closing two bytes as well, or they would be taken for the
    // start of the next frame.
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(RequestFrame, RequiredFieldsLeftUnsetStillFrame) {
  BINEnterZoneResponse partial;  // responseCode is required and unset
  partial.set_zoneid(5);
  const std::vector<char> frame = NetworkManager::initData(partial, 1, 1005, "");
  // The body is written without its missing field and framed as usual; nothing is refused at this
  // level.
  EXPECT_EQ(frame.size(), partial.ByteSizeLong() + 11);
}

TEST(RequestFrame, OversizedSessionIdIsRefused) {
  wire::FrameError error = wire::FrameError::None;
  // The session length has two bytes and so ends at 65535. An id of 70000 bytes is refused as a
  // whole, with an empty frame and an error, not cut to fit.
  const auto frame = wire::buildFrame(1, 1005, std::string(70000, 's'), "", 0, &error);
  EXPECT_TRUE(frame.empty());
  EXPECT_EQ(error, wire::FrameError::SessionIdTooLong);
}

// --- reply blocks ---

TEST_F(QuietLog, PingReplyIsTheElevenKnownBytes) {
  // N is 7: one flag byte and six bytes of payload. Flag 0 means plain. The record's L is 4,
  // covering type id 0x22B8 = 8888 and the body 08 01, which sets the response code to true.
  const std::string golden = bytes({0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x04, 0x22, 0xB8, 0x08, 0x01});
  const std::vector<char> chunk(golden.begin(), golden.end());
  wire::FrameError error;
  auto replies = NetworkManager::parseFrom(chunk, int(chunk.size()), &error);
  EXPECT_EQ(error, wire::FrameError::None);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, 8888);
  auto* ping = dynamic_cast<BINPingResponse*>(replies[0].first.get());
  ASSERT_NE(ping, nullptr);
  EXPECT_TRUE(ping->responsecode());
}

TEST_F(QuietLog, StreamsYieldTheirRepliesInOrder) {
  BINPingResponse noRequired;  // responseCode missing
  noRequired.set_message("broken");
  const std::string lacksRequired = fs::record(8888, noRequired);

  // The fixed seed gives the same text on each run. Random letters pack badly, which keeps the
  // gzip block above the 4096 bytes asserted below; repeated text would shrink far under that.
  std::mt19937 random(7);
  std::string bigRecords;
  std::vector<Seen> bigExpected;
  for (int i = 0; i < 6; ++i) {
    std::string text = std::to_string(i);
    for (int k = 0; k < 1500; ++k) text.push_back(char('a' + random() % 26));
    bigRecords += pingRecord(text);
    bigExpected.push_back({8888, text});
  }
  const std::string bigGzip = fs::gzipBlock(bigRecords);
  ASSERT_GT(bigGzip.size(), 4096u);

  struct Case {
    const char* name;
    std::string stream;
    std::vector<Seen> expected;
  };
  // The truncated case keeps 12 bytes of its gzip data: the ten-byte gzip header and two bytes of
  // compressed data, so inflating starts but cannot finish.
  const std::vector<Case> cases = {
      {"several records in one block",
       fs::block(pingRecord("a") + enterZoneRecord(5) + pingRecord("b")),
       {{8888, "a"}, {1005, "zone5"}, {8888, "b"}}},
      {"several blocks in one chunk",
       fs::block(pingRecord("a")) + fs::block(enterZoneRecord(4) + pingRecord("b")) + fs::block(pingRecord("c")),
       {{8888, "a"}, {1005, "zone4"}, {8888, "b"}, {8888, "c"}}},
      {"a body lacking a required field is skipped, the next record still comes",
       fs::block(lacksRequired + pingRecord("after")) + fs::block(pingRecord("next block")),
       {{8888, "after"}, {8888, "next block"}}},
      {"flag 2 is read as plain", fs::block(pingRecord("two"), 2), {{8888, "two"}}},
      {"an unknown type id is skipped by its length",
       fs::block(pingRecord("before") + fs::record(1003, "whatever") + fs::record(6666, "") + pingRecord("after")) +
           fs::block(pingRecord("later block")),
       {{8888, "before"}, {8888, "after"}, {8888, "later block"}}},
      {"an empty block carries nothing", fs::block("") + fs::block(pingRecord("x")), {{8888, "x"}}},
      {"a gzip block", fs::gzipBlock(pingRecord("z1") + enterZoneRecord(17)), {{8888, "z1"}, {1005, "zone17"}}},
      {"a gzip block larger than one read", bigGzip, bigExpected},
      {"a gzip payload that does not inflate drops that block only",
       fs::block(pingRecord("first")) + fs::block("not gzip at all", 1) + fs::block(pingRecord("third")),
       {{8888, "first"}, {8888, "third"}}},
      {"a truncated gzip payload drops that block only",
       fs::block(fs::gzip(pingRecord("cut")).substr(0, 12), 1) + fs::block(pingRecord("whole")),
       {{8888, "whole"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::FrameError error;
    EXPECT_EQ(decodeWhole(c.stream, &error), c.expected);
    // A skipped record or a dropped block is no stream error. The lengths around it are still
    // right, so the decoder knows where to go on.
    EXPECT_EQ(error, wire::FrameError::None);
  }
}

TEST_F(QuietLog, BlockSplitAtAnyByteComesOutWhole) {
  const std::string stream = fs::block(pingRecord("one") + enterZoneRecord(3)) +
                             fs::gzipBlock(pingRecord("two") + pingRecord("three")) +
                             fs::block(pingRecord("four"), 2);
  const std::vector<Seen> expected = decodeWhole(stream);
  // Guards the reference itself: one, zone3, two, three and four. Without it, a decoder that
  // returned nothing would agree with itself at every cut.
  ASSERT_EQ(expected.size(), 5u);

  // Runs from 1 to size - 1, so both parts have at least one byte and the cut falls once on each
  // inner position, in headers and gzip data alike.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ReplyDecoder decoder;
    std::vector<ParsedReply> replies;
    EXPECT_EQ(decoder.feed(stream.data(), cut, replies), wire::FrameError::None);
    EXPECT_EQ(decoder.feed(stream.data() + cut, stream.size() - cut, replies), wire::FrameError::None);
    EXPECT_EQ(describe(replies), expected);
    // Once the last block is complete, no byte of it may stay behind, or it would be read as the
    // start of the next length.
    EXPECT_EQ(decoder.buffered(), 0u);
  }

  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  for (char b : stream) ASSERT_EQ(decoder.feed(&b, 1, replies), wire::FrameError::None);
  EXPECT_EQ(describe(replies), expected);
}

TEST_F(QuietLog, BadLengthsEndTheStream) {
  const std::string good = fs::block(pingRecord("good"));
  auto withN = [](std::int32_t n) {
    // Shifted as unsigned so that a negative N keeps its bit pattern: -5 becomes FF FF FF FB,
    // highest byte first.
    const auto u = std::uint32_t(n);
    return bytes({int(u >> 24), int((u >> 16) & 0xFF), int((u >> 8) & 0xFF), int(u & 0xFF)}) + "\x00";
  };
  struct Case {
    const char* name;
    std::string stream;
    wire::FrameError error;
  };
  // N counts the flag byte, so it is at least 1; L counts the two type id bytes, so it is at least
  // 2. An L of 9 with 4 bytes behind it runs past the payload, while a payload of three bytes ends
  // before its four-byte record header does. The inflated case shows that the same record rules
  // hold after unpacking.
  const std::vector<Case> cases = {
      {"N of zero", withN(0), wire::FrameError::BlockLengthTooSmall},
      {"negative N", withN(-5), wire::FrameError::BlockLengthTooSmall},
      {"N above the limit", withN(std::int32_t(wire::kDefaultMaxBlockLength + 1)),
       wire::FrameError::BlockLengthTooLarge},
      {"largest N", withN(0x7FFFFFFF), wire::FrameError::BlockLengthTooLarge},
      {"L of zero", fs::block(bytes({0x00, 0x00, 0x22, 0xB8})), wire::FrameError::RecordLengthTooSmall},
      {"L of one", fs::block(bytes({0x00, 0x01, 0x22, 0xB8})), wire::FrameError::RecordLengthTooSmall},
      {"L past the payload", fs::block(bytes({0x00, 0x09, 0x22, 0xB8, 0x08, 0x01})),
       wire::FrameError::RecordPastPayload},
      {"a payload ending inside a record header", fs::block(bytes({0x00, 0x04, 0x22})),
       wire::FrameError::RecordTruncated},
      {"L past an inflated payload", fs::gzipBlock(bytes({0x00, 0x40, 0x22, 0xB8, 0x08, 0x01})),
       wire::FrameError::RecordPastPayload},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyDecoder decoder;
    std::vector<ParsedReply> replies;
    const std::string stream = good + c.stream + good;
    EXPECT_EQ(decoder.feed(stream.data(), stream.size(), replies), c.error);
    EXPECT_TRUE(wire::isStreamError(c.error));
    // What stood before the bad length was delivered; nothing after it.
    EXPECT_EQ(describe(replies), (std::vector<Seen>{{8888, "good"}}));
    replies.clear();
    // The error sticks: after a bad length there is no telling where the next block starts, so
    // even a good block gives the same error and no reply until reset().
    EXPECT_EQ(decoder.feed(good.data(), good.size(), replies), c.error);
    EXPECT_TRUE(replies.empty());
    decoder.reset();
    EXPECT_EQ(decoder.feed(good.data(), good.size(), replies), wire::FrameError::None);
    EXPECT_EQ(replies.size(), 1u);
  }
}

TEST(Reassembler, LengthLimitIsASetting) {
  // The limit applies to N, which includes the flag byte: 15 bytes of payload make N 16 and pass,
  // 16 bytes make N 17 and are refused. The size reported for a block is that of the payload
  // alone.
  wire::StreamReassembler small(16);
  const std::string ok = fs::block(std::string(15, 'p'));
  const std::string tooBig = fs::block(std::string(16, 'p'));
  wire::BlockView block;
  small.append(ok.data(), ok.size());
  EXPECT_EQ(small.next(block), wire::StreamReassembler::Status::Block);
  EXPECT_EQ(block.size, 15u);
  small.append(tooBig.data(), 4);  // the header alone is enough to refuse it
  wire::FrameError error;
  EXPECT_EQ(small.next(block, &error), wire::StreamReassembler::Status::Error);
  EXPECT_EQ(error, wire::FrameError::BlockLengthTooLarge);
}

TEST(Inflate, RefusesOutputPastItsCap) {
  const std::string data(10000, 'r');
  const std::string packed = fs::gzip(data);
  struct Case {
    std::size_t cap;
    wire::FrameError expected;
  };
  // The cap is inclusive: exactly 10000 bytes pass and 9999 is one too few. The packed data is
  // tiny, since it repeats one letter, so its size gives no hint of what it inflates to.
  const Case cases[] = {
      {10000, wire::FrameError::None},
      {9999, wire::FrameError::InflateTooLarge},
      {100, wire::FrameError::InflateTooLarge},
      {1 << 20, wire::FrameError::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    std::vector<char> out;
    EXPECT_EQ(wire::inflateGzip(packed.data(), packed.size(), out, c.cap), c.expected);
    if (c.expected == wire::FrameError::None) {
      EXPECT_EQ(std::string(out.begin(), out.end()), data);
    } else {
      // A refused inflate leaves nothing behind, not even the part that fitted under the cap.
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(Inflate, ZlibStreamWithoutGzipWrapperIsRefused) {
  // Only the gzip wrapper is accepted; a raw zlib stream is not.
  const std::string zlibStream = bytes({0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  std::vector<char> out;
  EXPECT_EQ(wire::inflateGzip(zlibStream.data(), zlibStream.size(), out), wire::FrameError::InflateFailed);
}
