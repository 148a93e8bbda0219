#pragma once

#include <string>

#include "engine/Sprite.h"

namespace engine {
namespace ui {

// A picture stretched to any size with fixed corners (cap insets). Unlike
// a plain sprite its content size is free: it stays what the caller set
// when the picture changes.
class Scale9Sprite : public Sprite {
 public:
  static Scale9Sprite* create();
  static Scale9Sprite* create(const std::string& file);
  static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
  static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

  void setCapInsets(const Rect& insets) { capInsets_ = insets; }
  const Rect& getCapInsets() const { return capInsets_; }
  void setInsetLeft(float v) { capInsets_.origin.x = v; }
  void setInsetTop(float v) { capInsets_.origin.y = v; }
  void setInsetRight(float v) { capInsets_.size.width = v; }
  void setInsetBottom(float v) { capInsets_.size.height = v; }

  void setContentSize(const Size& size) override;
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  // The picture's own size.
  const Size& getOriginalSize() const { return originalSize_; }

  const char* kind() const override { return "Scale9Sprite"; }

 protected:
  Scale9Sprite();
  void pictureChanged(const Size& previousContentSize) override;

 private:
  Rect capInsets_;
  Size originalSize_;
  bool customSize_ = false;
};

}  // namespace ui
}  // namespace engine
