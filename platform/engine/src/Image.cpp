/*
 * Keeps a picture in its encoded form and turns it into RGBA pixels on first use. Loading reads
 * just the header, so size and format are known at once, while decode() fills pixels_ when
 * getData, getDataLen or saveToFile first needs it. Raw pixels skip the codec and go straight into
 * pixels_. A failed decode is remembered until new content is loaded.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cctype>

#include "ImageCodec.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ResourceHook.h"

namespace engine {

namespace {

bool endsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
  codec::Format format = codec::Format::Unknown;
  int w = 0, h = 0;
  std::string error;
  if (!data || size == 0 || !codec::readHeader(data, size, format, w, h, error)) {
    log("image: cannot read %s: %s", filePath_.empty() ? "data" : filePath_.c_str(),
        size == 0 ? "no data" : error.c_str());
    return false;
  }
  // readHeader has succeeded, so the format is either Png or Jpeg and the else branch can only
  // mean JPEG.
  format_ = format == codec::Format::Png ? Format::PNG : Format::JPG;
  width_ = w;
  height_ = h;
  encoded_.assign(data, data + size);
  // Old pixels have to go: decode() returns at once when pixels_ is filled and would hand out the
  // previous picture.
  pixels_.clear();
  decodeFailed_ = false;
  return true;
}

bool Image::initWithImageFile(const std::string& path) {
  filePath_ = path;
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(path);
  if (data.empty()) {
    log("image: missing file %s", path.c_str());
    return false;
  }
  if (!decryptResource(path, data)) {
    log("image: cannot decrypt %s", path.c_str());
    return false;
  }
  return initWithImageData(data.data(), data.size());
}

bool Image::initWithRawData(const unsigned char* rgba, std::size_t size, int width, int height) {
  // sizeAllowed runs before the multiplication, so a negative side never reaches it. A 2x3 picture
  // needs 24 bytes; a larger buffer is accepted and the surplus ignored.
  if (!rgba || !codec::sizeAllowed(width, height) || size < std::size_t(width) * height * 4) {
    log("image: bad raw data %dx%d", width, height);
    return false;
  }
  format_ = Format::RAW_DATA;
  width_ = width;
  height_ = height;
  encoded_.clear();
  pixels_.assign(rgba, rgba + std::size_t(width) * height * 4);
  decodeFailed_ = false;
  return true;
}

bool Image::decode() {
  if (!pixels_.empty()) return true;
  if (decodeFailed_ || encoded_.empty()) return false;
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  std::string error;
  // A decoded size that differs from the header counts as failure, because width_ and height_
  // already describe the picture to callers.
  if (!codec::decodeRgba(encoded_.data(), encoded_.size(), rgba, w, h, error) || w != width_ || h != height_) {
    decodeFailed_ = true;
    log("image: cannot decode %s: %s", filePath_.empty() ? "data" : filePath_.c_str(), error.c_str());
    return false;
  }
  pixels_.swap(rgba);
  return true;
}

const unsigned char* Image::getData() { return decode() ? pixels_.data() : nullptr; }

std::size_t Image::getDataLen() { return decode() ? pixels_.size() : 0; }

bool Image::saveToFile(const std::string& path, bool isToRGB) {
  if (!decode()) return false;
  std::vector<unsigned char> out;
  bool ok;
  if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) {
    // isToRGB plays no part here, as JPEG carries no alpha anyway.
    ok = codec::encodeJpeg(pixels_.data(), width_, height_, 90, out);
  } else if (isToRGB) {
    // Works on a copy so that pixels_ keeps its alpha for later calls.
    std::vector<unsigned char> opaque(pixels_);
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    ok = codec::encodePng(opaque.data(), width_, height_, out);
  } else {
    ok = codec::encodePng(pixels_.data(), width_, height_, out);
  }
  if (!ok || !FileUtils::getInstance()->writeDataToFile(out, path)) {
    log("image: cannot save %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
