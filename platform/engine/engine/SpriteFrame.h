#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

// A rectangle of a texture, as named in a sprite sheet.
class SpriteFrame : public Ref {
 public:
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize);

  SpriteFrame();
  ~SpriteFrame() override;
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize);

  Texture2D* getTexture() const { return texture_; }
  void setTexture(Texture2D* texture);
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  // The untrimmed size of the picture; what a sprite of this frame measures.
  const Size& getOriginalSize() const { return originalSize_; }
  // The frame's name in its sheet (set by the cache), else the texture path.
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

 private:
  Texture2D* texture_ = nullptr;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace engine
