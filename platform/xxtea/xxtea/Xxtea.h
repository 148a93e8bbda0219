// XXTEA (Wheeler and Needham's corrected block TEA) over 32-bit
// little-endian words, and the framing used by the packaged resources:
// encrypting appends a word holding the plain length, decrypting checks it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xxtea {

using Key = std::array<std::uint32_t, 4>;

// 128-bit key from a text: its bytes copied into 16 bytes, read as four
// little-endian words. Bytes after the first zero byte (and past 16) are
// zero.
Key makeKey(const std::string& text);

// In-place block cipher over `n` words. Fewer than two words is refused
// (false, data untouched): the cipher has no defined rounds for one word.
bool encryptBlock(std::uint32_t* v, std::size_t n, const Key& key);
bool decryptBlock(std::uint32_t* v, std::size_t n, const Key& key);

// Framed encryption: the plain bytes padded with zeros to whole words, then
// one word with the plain length, encrypted as one block. Empty input (and
// input too long for a 32-bit length) gives an empty result.
std::vector<unsigned char> encrypt(const unsigned char* data, std::size_t size, const Key& key);

// Framed decryption. Input whose length is not a multiple of 4 is read as
// padded with zero bytes. Fails (false, `out` emptied) for fewer than two
// words or when the length word is outside 4n-7 .. 4n-4.
bool decrypt(const unsigned char* data, std::size_t size, const Key& key,
             std::vector<unsigned char>& out);

}  // namespace xxtea
