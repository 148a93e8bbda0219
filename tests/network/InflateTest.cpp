// The gzip inflater shared by the frame reader and Common::decompress_gzip2:
// the one-call path sized from the trailer, and trailers that lie.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FrameCodec.h"
#include "ServerWire.h"

namespace fs = fakeserver;

namespace {

std::string text(std::size_t size, unsigned seed) {
  static const char* const words[] = {"ban ", "tien ", "len ", "xoc ", "dia ", "phom ", "so ", "\n"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) s += words[rng() % 8];
  s.resize(size);
  return s;
}

// The member with its trailer's length field (the last four bytes) set.
std::string withLength(std::string member, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) member[member.size() - 4 + std::size_t(i)] = char((length >> (8 * i)) & 0xFF);
  return member;
}

std::string littleEndian(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

TEST(InflateTrailer, ALyingTrailerFailsCleanlyAndJunkAfterTheMemberIsIgnored) {
  const std::string plain = text(100000, 1);
  const std::string member = fs::gzip(plain);
  const std::size_t cap = 200000;
  struct Case {
    const char* name;
    std::uint32_t claim;
  };
  const Case claims[] = {
      {"more than the cap", 0xFFFFFFF0u},
      {"just past the cap", std::uint32_t(cap + 1)},
      {"less than the real size", std::uint32_t(plain.size() - 1)},
      {"far less", 10},
      {"zero", 0},
      {"more than the real size", std::uint32_t(plain.size() + 1)},
      {"the cap itself", std::uint32_t(cap)},
  };
  wire::GzipInflater inflater;
  for (const Case& c : claims) {
    SCOPED_TRACE(c.name);
    // The member's own trailer lies: zlib's length check refuses it.
    std::vector<char> out{'x'};
    EXPECT_EQ(wire::inflateGzip(withLength(member, c.claim).data(), member.size(), out, cap),
              wire::FrameError::InflateFailed);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(inflater.inflate(withLength(member, c.claim).data(), member.size(), cap),
              wire::FrameError::InflateFailed);
    EXPECT_EQ(inflater.size(), 0u);

    // Bytes after a sound member look like a trailer that lies: the member
    // still comes out exactly.
    const std::string junk = member + "tail" + littleEndian(c.claim);
    ASSERT_EQ(wire::inflateGzip(junk.data(), junk.size(), out, cap), wire::FrameError::None);
    EXPECT_EQ(std::string(out.begin(), out.end()), plain);
    ASSERT_EQ(inflater.inflate(junk.data(), junk.size(), cap), wire::FrameError::None);
    EXPECT_EQ(std::string(inflater.data(), inflater.size()), plain);
  }
}

TEST(InflateTrailer, TheCapHoldsWhateverTheTrailerSays) {
  const std::string plain(50000, 'a');  // inflates a lot
  const std::string member = fs::gzip(plain);
  wire::GzipInflater inflater;
  struct Case {
    std::size_t cap;
    wire::FrameError expected;
  };
  const Case cases[] = {
      {plain.size(), wire::FrameError::None},
      {plain.size() - 1, wire::FrameError::InflateTooLarge},
      {0, wire::FrameError::InflateTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    // A true trailer, one claiming less than the cap, and no usable trailer
    // at all (junk whose last bytes claim too much).
    for (const std::string& input :
         {member, member + littleEndian(7), member + "...." + littleEndian(0xFFFFFFFFu)}) {
      std::vector<char> out;
      EXPECT_EQ(wire::inflateGzip(input.data(), input.size(), out, c.cap), c.expected);
      EXPECT_EQ(out.size(), c.expected == wire::FrameError::None ? plain.size() : 0u);
      EXPECT_EQ(inflater.inflate(input.data(), input.size(), c.cap), c.expected);
      if (c.expected == wire::FrameError::None) {
        EXPECT_EQ(std::string(inflater.data(), inflater.size()), plain);
      }
    }
  }
}

TEST(InflateTrailer, OneInflaterServesMembersOfEverySizeInTurn) {
  // Its buffer and zlib state carry over; nothing of one member leaks into
  // the next.
  wire::GzipInflater inflater;
  const std::size_t sizes[] = {300000, 10, 0, 70000, 1, 5u << 20, 33};
  unsigned seed = 5;
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string plain = text(size, seed++);
    const std::string member = fs::gzip(plain);
    ASSERT_EQ(inflater.inflate(member.data(), member.size(), std::size_t(16) << 20), wire::FrameError::None);
    EXPECT_EQ(std::string(inflater.data(), inflater.size()), plain);
    // A broken member between two sound ones fails alone.
    const std::string cut = member.substr(0, member.size() / 2);
    EXPECT_NE(inflater.inflate(cut.data(), cut.size(), std::size_t(16) << 20), wire::FrameError::None);
    EXPECT_EQ(inflater.size(), 0u);
    inflater.trim(std::size_t(1) << 20);
  }
}

TEST(InflateTrailer, GzipBlocksOfTheWireDecodeWholeThroughOneParser) {
  wire::BlockParser parser;
  for (std::size_t size : {std::size_t(12), std::size_t(40000), std::size_t(5), std::size_t(200000)}) {
    SCOPED_TRACE(size);
    std::string records;
    std::vector<std::string> bodies;
    for (std::size_t at = 0; at < size; at += 1000) {
      bodies.push_back(text(std::min<std::size_t>(1000, size - at), unsigned(at + size)));
      records += fs::record(8888, bodies.back());
    }
    const std::string block = fs::gzipBlock(records);
    wire::BlockView view{block[4] == 1 ? std::uint8_t(1) : std::uint8_t(0), block.data() + 5, block.size() - 5};
    std::vector<std::string> seen;
    EXPECT_EQ(parser.parse(view, [&](std::uint16_t type, const char* body, std::size_t n) {
      EXPECT_EQ(type, 8888);
      seen.emplace_back(body, n);
    }), wire::FrameError::None);
    EXPECT_EQ(seen, bodies);
  }
}
