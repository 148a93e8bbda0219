#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// An encoded picture (PNG or JPEG) or raw RGBA pixels. The size comes from
// the header; pixels are decoded on first use, so a screen that only lays
// out never pays for decoding.
class Image : public Ref {
 public:
  enum class Format { UNKNOWN, PNG, JPG, RAW_DATA };

  Image();
  ~Image() override;

  // False (and a log line) for anything that is not a PNG or JPEG with a
  // sane header.
  bool initWithImageData(const unsigned char* data, std::size_t size);
  // Reads through the search paths; ".txt" paths are decrypted first.
  bool initWithImageFile(const std::string& path);
  // Straight RGBA, 4 bytes a pixel, rows top down.
  bool initWithRawData(const unsigned char* rgba, std::size_t size, int width, int height);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  Format getFileType() const { return format_; }
  const std::string& getFilePath() const { return filePath_; }

  // Decoded RGBA pixels, or null when the body does not decode (logged once).
  const unsigned char* getData();
  std::size_t getDataLen();
  bool hasDecodedPixels() const { return !pixels_.empty(); }

  // PNG or JPEG by the extension of `path` (".jpg"/".jpeg", else PNG).
  // JPEG drops alpha; `isToRGB` drops it from PNG too.
  bool saveToFile(const std::string& path, bool isToRGB = true);

 private:
  bool decode();

  Format format_ = Format::UNKNOWN;
  int width_ = 0;
  int height_ = 0;
  std::string filePath_;
  std::vector<unsigned char> encoded_;
  std::vector<unsigned char> pixels_;
  bool decodeFailed_ = false;
};

}  // namespace engine
