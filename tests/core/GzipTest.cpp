/*
 * Checks core::inflateGzip and Common::decompress_gzip2 against members built on the spot with
 * zlib, so no fixture files are needed. Text made by sampleText goes through compress, is damaged
 * in some tests, and comes back through inflated, which turns the output vector into a string. The
 * contract under test is all or nothing: success gives the whole plain text, failure gives an
 * empty result. The last test changes the shared core config and has to put it back.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "Common.h"
#include "CoreConfig.h"
#include "Gzip.h"

namespace {

// Compressible but not trivial: words drawn from a small vocabulary.
std::string sampleText(std::size_t size, unsigned seed = 1) {
  // The fixed seed makes the text the same on every run, so a failing size can be repeated.
  static const char* const words[] = {"bai ", "tien ", "len ", "xoc ", "dia ", "phom ", "123 ", "\n"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) s += words[rng() % 8];
  s.resize(size);
  return s;
}

// windowBits picks the framing by zlib's convention: 15 writes a zlib stream, 15 + 16 = 31 a gzip
// member, and -15 raw deflate with no header or checksum. The single deflate call has to finish
// the stream, which is why the buffer is sized from deflateBound first.
std::string compress(const std::string& plain, int windowBits) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&zs, plain.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  zs.avail_in = static_cast<uInt>(plain.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // Without the cut, the unused zeros of the buffer would follow the stream as trailing bytes.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string gzip(const std::string& plain) { return compress(plain, 15 + 16); }

// An empty string alone cannot tell an empty member from a failure, so the result of the call goes
// out through ok when the caller wants it.
std::string inflated(const std::string& packed, std::size_t cap = core::kDefaultMaxInflatedBytes, bool* ok = nullptr) {
  std::vector<char> out;
  const bool r = core::inflateGzip(packed.data(), packed.size(), out, cap);
  if (ok) *ok = r;
  return std::string(out.begin(), out.end());
}

TEST(Gzip, WholeMembersComeOutWhole) {
  // 32768 is the largest deflate window and 32769 one byte past it. The largest size, 3 << 20 =
  // 3145728, must still fit under the default cap.
  for (std::size_t size : {std::size_t(1), std::size_t(100), std::size_t(32768), std::size_t(32769),
                           std::size_t(300000), std::size_t(3) << 20}) {
    SCOPED_TRACE(size);
    const std::string plain = sampleText(size, static_cast<unsigned>(size));
    bool ok = false;
    EXPECT_EQ(inflated(gzip(plain), core::kDefaultMaxInflatedBytes, &ok), plain);
    EXPECT_TRUE(ok);
  }
}

TEST(Gzip, AnEmptyMemberIsAnEmptySuccess) {
  bool ok = false;
  EXPECT_EQ(inflated(gzip(""), 100, &ok), "");
  EXPECT_TRUE(ok);
}

TEST(Gzip, BrokenInputFailsWithoutPartialData) {
  const std::string plain = sampleText(200000);
  const std::string good = gzip(plain);
  std::string corrupt = good;
  // XOR with a nonzero value changes each of the 16 bytes for certain.
  for (std::size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
  std::string badCrc = good;
  // The 8-byte trailer holds the CRC and then the length, 4 bytes each, so the sixth byte from the
  // end lies in the CRC.
  badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 1);

  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"truncated in the middle", good.substr(0, good.size() / 2)},
      {"trailer missing", good.substr(0, good.size() - 8)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"corrupt body", corrupt},
      {"checksum wrong", badCrc},
      {"raw zlib stream", compress(plain, 15)},
      {"raw deflate stream", compress(plain, -15)},
      {"not compressed at all", plain},
      {"header only", good.substr(0, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = true;
    EXPECT_EQ(inflated(c.data, core::kDefaultMaxInflatedBytes, &ok), "");
    EXPECT_FALSE(ok);
    // This wrapper has no success flag; an empty result is its only sign of failure.
    EXPECT_TRUE(Common::decompress_gzip2(c.data.data(), static_cast<int>(c.data.size())).empty());
  }
}

TEST(Gzip, OutputPastTheCapFails) {
  const std::string plain(100000, 'a');  // a small member that inflates a lot
  const std::string packed = gzip(plain);
  bool ok = false;
  EXPECT_EQ(inflated(packed, plain.size(), &ok), plain);
  EXPECT_TRUE(ok);
  // The cap is inclusive: 100000 bytes pass under a cap of 100000, and a cap of 99999 gives
  // nothing at all rather than the first 99999.
  EXPECT_EQ(inflated(packed, plain.size() - 1, &ok), "");
  EXPECT_FALSE(ok);
}

TEST(Gzip, ALyingSizeTrailerOnlyAffectsTheFirstGuess) {
  const std::string plain = sampleText(100000);
  std::string packed = gzip(plain);
  // ISIZE says 4 GiB - 1; the checksum still guards the data, so the
  // member fails, but without allocating gigabytes.
  for (int i = 1; i <= 4; ++i) packed[packed.size() - static_cast<std::size_t>(i)] = '\xff';
  bool ok = true;
  // The cap of 1048576 is well above the 100000 real bytes, so the real output does not run into
  // it.
  EXPECT_EQ(inflated(packed, 1 << 20, &ok), "");
  EXPECT_FALSE(ok);
}

TEST(Gzip, BytesAfterTheMemberAreIgnored) {
  const std::string plain = sampleText(5000);
  bool ok = false;
  EXPECT_EQ(inflated(gzip(plain) + "trailing", core::kDefaultMaxInflatedBytes, &ok), plain);
  EXPECT_TRUE(ok);
}

TEST(Gzip, DecompressGzip2UsesTheConfiguredCap) {
  const std::string plain(50000, 'z');
  const std::string packed = gzip(plain);
  const core::CoreConfig saved = core::coreConfig();
  core::CoreConfig small = saved;
  small.maxInflatedBytes = 1000;
  core::setCoreConfig(small);
  EXPECT_TRUE(Common::decompress_gzip2(packed.data(), static_cast<int>(packed.size())).empty());
  // Restored before the next check, which needs the old cap. The check above is an EXPECT, not an
  // ASSERT, so a failure there still reaches this line.
  core::setCoreConfig(saved);
  EXPECT_EQ(Common::decompress_gzip2(packed.data(), static_cast<int>(packed.size())).size(), plain.size());
  EXPECT_TRUE(Common::decompress_gzip2(nullptr, 0).empty());
  // The length is a signed int; as an unsigned size, -5 would turn into a huge one.
  EXPECT_TRUE(Common::decompress_gzip2(packed.data(), -5).empty());
}

}  // namespace
