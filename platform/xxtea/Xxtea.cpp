/*
 * Encrypts and decrypts byte buffers with XXTEA under a 128-bit key. Encrypting packs the bytes
 * into words, adds the length word, mixes the whole buffer as one block and writes the words back
 * as bytes; decrypting runs the same steps backwards and takes the length word as its test of
 * success. The block functions work in place, and no state is kept between calls.
 */
#include "xxtea/Xxtea.h"

#include <cstring>
#include <limits>

namespace xxtea {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Both p & 3 and e lie in 0..3, so their XOR is a valid key index: p = 5, e = 2 gives 1 ^ 2 = 3.
inline std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                        std::uint32_t e, const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

inline std::uint32_t loadLE(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

inline void storeLE(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// `words` must be at least size / 4 rounded up, or the writes run past the vector. Words beyond
// the data stay zero.
std::vector<std::uint32_t> toWords(const unsigned char* data, std::size_t size, std::size_t words) {
  std::vector<std::uint32_t> v(words, 0);
  const std::size_t whole = size / 4;
  for (std::size_t i = 0; i < whole; ++i) v[i] = loadLE(data + 4 * i);
  if (size % 4 != 0) {
    unsigned char tail[4] = {0, 0, 0, 0};
    std::memcpy(tail, data + 4 * whole, size % 4);
    v[whole] = loadLE(tail);
  }
  return v;
}

}  // namespace

Key makeKey(const std::string& text) {
  unsigned char bytes[16] = {};
  for (std::size_t i = 0; i < text.size() && i < 16; ++i) {
    if (text[i] == '\0') break;
    bytes[i] = static_cast<unsigned char>(text[i]);
  }
  Key k{};
  for (std::size_t i = 0; i < 4; ++i) k[i] = loadLE(bytes + 4 * i);
  return k;
}

bool encryptBlock(std::uint32_t* v, std::size_t n, const Key& key) {
  if (v == nullptr || n < 2) return false;
  // Short blocks get more rounds: n = 2 gives 6 + 26 = 32, n = 53 or more gives 6.
  std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  std::uint32_t sum = 0;
  std::uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      const std::uint32_t y = v[p + 1];
      z = v[p] += mx(sum, y, z, p, e, key);
    }
    const std::uint32_t y = v[0];
    z = v[n - 1] += mx(sum, y, z, p, e, key);
  }
  return true;
}

bool decryptBlock(std::uint32_t* v, std::size_t n, const Key& key) {
  if (v == nullptr || n < 2) return false;
  const std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  // The value the encrypting loop ended on, wrapped to 32 bits. kDelta is odd, so stepping down
  // reaches zero only after exactly `rounds` passes.
  std::uint32_t sum = rounds * kDelta;
  std::uint32_t y = v[0];
  while (sum != 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      // Going down from the last word, v[p - 1] still holds the value that encryption mixed into
      // word p.
      const std::uint32_t z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, key);
    }
    const std::uint32_t z = v[n - 1];
    y = v[0] -= mx(sum, y, z, p, e, key);
    sum -= kDelta;
  }
  return true;
}

std::vector<unsigned char> encrypt(const unsigned char* data, std::size_t size, const Key& key) {
  if (data == nullptr || size == 0 || size > std::numeric_limits<std::uint32_t>::max() - 8) return {};
  const std::size_t dataWords = (size + 3) / 4;
  std::vector<std::uint32_t> v = toWords(data, size, dataWords + 1);
  v[dataWords] = static_cast<std::uint32_t>(size);
  // One data word plus the length word makes at least two, so the block is not refused.
  encryptBlock(v.data(), v.size(), key);
  std::vector<unsigned char> out(v.size() * 4);
  for (std::size_t i = 0; i < v.size(); ++i) storeLE(out.data() + 4 * i, v[i]);
  return out;
}

bool decrypt(const unsigned char* data, std::size_t size, const Key& key,
             std::vector<unsigned char>& out) {
  out.clear();
  if (data == nullptr) return false;
  const std::size_t n = (size + 3) / 4;
  if (n < 2) return false;
  std::vector<std::uint32_t> v = toWords(data, size, n);
  decryptBlock(v.data(), n, key);
  // Signed 64-bit arithmetic: no wrap-around for any n.
  const std::int64_t m = v[n - 1];
  // With n = 3 the capacity is 8 and lengths 5 to 8 pass, since padding is at most 3 bytes.
  const std::int64_t capacity = static_cast<std::int64_t>(n) * 4 - 4;
  if (m < capacity - 3 || m > capacity) return false;
  out.resize(static_cast<std::size_t>(m));
  const std::size_t whole = static_cast<std::size_t>(m) / 4;
  for (std::size_t i = 0; i < whole; ++i) storeLE(out.data() + 4 * i, v[i]);
  if (m % 4 != 0) {
    unsigned char tail[4];
    storeLE(tail, v[whole]);
    std::memcpy(out.data() + 4 * whole, tail, static_cast<std::size_t>(m % 4));
  }
  return true;
}

}  // namespace xxtea
