#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// A picture the renderer can draw. Either backed by an Image, or a
// placeholder that only has a size (a picture the package does not hold on
// this machine; its size comes from the picture-size registry).
class Texture2D : public Ref {
 public:
  Texture2D();
  ~Texture2D() override;

  bool initWithImage(Image* image);
  bool initAsPlaceholder(const Size& size);

  const Size& getContentSize() const { return contentSize_; }
  int getPixelsWide() const { return static_cast<int>(contentSize_.width); }
  int getPixelsHigh() const { return static_cast<int>(contentSize_.height); }

  // Null for placeholders.
  Image* getImage() const { return image_; }
  bool isPlaceholder() const { return image_ == nullptr; }

  // The path or key it was loaded under; what the wireframe shows.
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }

 private:
  Image* image_ = nullptr;
  Size contentSize_;
  std::string path_;
};

}  // namespace engine
