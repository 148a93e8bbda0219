#pragma once

// PNG and JPEG reading and writing shared by Image, the texture cache and
// the screen capture. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace codec {

enum class Format { Unknown, Png, Jpeg };

// Caps on what a header may ask for, so a forged header cannot make us
// allocate without bound.
constexpr int kMaxDimension = 8192;
constexpr std::size_t kMaxPixels = std::size_t(4096) * 4096;
constexpr std::size_t kMaxEncodedBytes = std::size_t(64) * 1024 * 1024;

Format detect(const unsigned char* data, std::size_t size);

// Reads the format and the picture size from the header only.
bool readHeader(const unsigned char* data, std::size_t size, Format& format, int& width, int& height,
                std::string& error);

// Decodes to straight (not premultiplied) RGBA, 4 bytes a pixel, rows top down.
bool decodeRgba(const unsigned char* data, std::size_t size, std::vector<unsigned char>& rgba, int& width, int& height,
                std::string& error);

bool encodePng(const unsigned char* rgba, int width, int height, std::vector<unsigned char>& out);
// Alpha is dropped (JPEG has none).
bool encodeJpeg(const unsigned char* rgba, int width, int height, int quality, std::vector<unsigned char>& out);

bool sizeAllowed(long long width, long long height);

}  // namespace codec
}  // namespace engine
