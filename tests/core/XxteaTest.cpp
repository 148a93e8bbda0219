/*
 * Exercises XXTEA on two levels: encrypt and decrypt on byte buffers, where a length word follows
 * the padded data, and encryptBlock and decryptBlock on words in place. The byte tests seal a
 * generated pattern and open it again, while the length test builds its block by hand to choose
 * lengths that encrypt would not write. The cases share one constant key and no other state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "xxtea/Xxtea.h"

namespace {

const xxtea::Key kKey = xxtea::makeKey("vK3mQ8zR1pT6wX9");

// An odd factor modulo 256 keeps the first 256 bytes distinct, so swapped or shifted bytes show:
// 11, 48, 85, and at index 7 the sum 270 wraps to 14.
std::vector<unsigned char> bytes(std::size_t n) {
  std::vector<unsigned char> v;
  v.reserve(n);
  for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<unsigned char>(i * 37 + 11));
  return v;
}

// Two words whose decrypted length word is `m`: the first test-side word is
// the plain data, the second the length, encrypted as one block.
std::vector<unsigned char> twoWordFile(std::uint32_t m) {
  std::uint32_t v[2] = {0x64636261u, m};  // "abcd"
  xxtea::encryptBlock(v, 2, kKey);
  std::vector<unsigned char> out(8);
  std::memcpy(out.data(), v, 8);  // little-endian host
  return out;
}

TEST(Xxtea, EveryPlainSizeRoundTrips) {
  for (std::size_t n = 1; n <= 33; ++n) {
    SCOPED_TRACE(n);
    const auto plain = bytes(n);
    const auto sealed = xxtea::encrypt(plain.data(), plain.size(), kKey);
    // Data is rounded up to whole words and one length word is added: 5 bytes give (2 + 1) * 4 =
    // 12.
    ASSERT_EQ(sealed.size(), ((n + 3) / 4 + 1) * 4);
    EXPECT_NE(std::vector<unsigned char>(sealed.begin(), sealed.begin() + static_cast<long>(n)), plain);
    std::vector<unsigned char> out;
    ASSERT_TRUE(xxtea::decrypt(sealed.data(), sealed.size(), kKey, out));
    EXPECT_EQ(out, plain);
  }
}

TEST(Xxtea, EmptyInputEncryptsToNothingAndNothingDoesNotDecrypt) {
  const unsigned char none = 0;
  EXPECT_TRUE(xxtea::encrypt(&none, 0, kKey).empty());
  // Starts filled, so the last check proves that a failed decrypt clears it.
  std::vector<unsigned char> out{1, 2, 3};
  EXPECT_FALSE(xxtea::decrypt(&none, 0, kKey, out));
  EXPECT_TRUE(out.empty());
}

TEST(Xxtea, TheLengthWordMustFitTheBlock) {
  struct Case {
    std::uint32_t m;
    bool ok;
  };
  // Two words: 4 bytes of room, so 1..4 are valid.
  const Case cases[] = {{0, false}, {1, true}, {3, true}, {4, true}, {5, false},
                        {0x7FFFFFFFu, false}, {0xFFFFFFFFu, false}};
  // The largest length wraps when rounded up in 32 bits, 0xFFFFFFFF + 3 giving 2, so a check made
  // on the rounded value would let it through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    const auto file = twoWordFile(c.m);
    std::vector<unsigned char> out;
    EXPECT_EQ(xxtea::decrypt(file.data(), file.size(), kKey, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::string(out.begin(), out.end()), std::string("abcd", c.m));
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(Xxtea, FewerThanTwoWordsFail) {
  for (std::size_t n = 1; n <= 4; ++n) {
    const auto data = bytes(n);
    std::vector<unsigned char> out;
    EXPECT_FALSE(xxtea::decrypt(data.data(), n, kKey, out)) << n;
  }
  std::uint32_t one = 42;
  EXPECT_FALSE(xxtea::encryptBlock(&one, 1, kKey));
  EXPECT_FALSE(xxtea::decryptBlock(&one, 1, kKey));
  EXPECT_EQ(one, 42u);
}

TEST(Xxtea, AShortLastWordIsReadAsZeroPadded) {
  const auto plain = bytes(5);
  auto sealed = xxtea::encrypt(plain.data(), plain.size(), kKey);
  // A file one byte short must read exactly like the file with a zero byte
  // in that place.
  sealed.back() = 0;
  std::vector<unsigned char> padded;
  std::vector<unsigned char> trimmed;
  // Success is not required here, only the same outcome for 12 bytes ending in zero and for their
  // first 11.
  const bool a = xxtea::decrypt(sealed.data(), sealed.size(), kKey, padded);
  const bool b = xxtea::decrypt(sealed.data(), sealed.size() - 1, kKey, trimmed);
  EXPECT_EQ(a, b);
  EXPECT_EQ(padded, trimmed);
}

TEST(Xxtea, TheKeyTextStopsAtItsFirstZeroByteAndAtSixteenBytes) {
  EXPECT_EQ(xxtea::makeKey(std::string("abc\0def", 7)), xxtea::makeKey("abc"));
  EXPECT_EQ(xxtea::makeKey("0123456789abcdefXYZ"), xxtea::makeKey("0123456789abcdef"));
  const xxtea::Key k = xxtea::makeKey("abcde");
  EXPECT_EQ(k[0], 0x64636261u);
  EXPECT_EQ(k[1], 0x65u);
  EXPECT_EQ(k[2], 0u);
  EXPECT_EQ(k[3], 0u);
}

TEST(Xxtea, AnotherKeyDoesNotGiveThePlainData) {
  const auto plain = bytes(32);
  const auto sealed = xxtea::encrypt(plain.data(), plain.size(), kKey);
  std::vector<unsigned char> out;
  const bool ok = xxtea::decrypt(sealed.data(), sealed.size(), xxtea::makeKey("another key"), out);
  // The sealed size leaves no room for a checksum, so a wrong key is noticed only by a length word
  // out of range. By chance it may fit and yield other bytes.
  EXPECT_TRUE(!ok || out != plain);
}

TEST(Xxtea, BlockCipherIsInvertibleForLongBlocks) {
  // Few rounds (6 + 52/n) for long blocks; still every word must come back.
  std::vector<std::uint32_t> v(1000);
  std::iota(v.begin(), v.end(), 7u);
  const auto original = v;
  ASSERT_TRUE(xxtea::encryptBlock(v.data(), v.size(), kKey));
  EXPECT_NE(v, original);
  ASSERT_TRUE(xxtea::decryptBlock(v.data(), v.size(), kKey));
  EXPECT_EQ(v, original);
}

}  // namespace
