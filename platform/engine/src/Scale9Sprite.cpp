/*
 * Builds sprites that can keep a size of their own when their picture changes. The create
 * functions find a picture by file, frame or frame name and store the cap insets, if given, before
 * the matching init runs. Later, setContentSize() sets a flag that pictureChanged() reads to
 * decide whether the sprite keeps its size or takes that of the new picture.
 */
#include "engine/Scale9Sprite.h"

#include "MakeAutoreleased.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {
namespace ui {

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() {
  return detail::makeAutoreleased<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("sprite: cannot load %s", file.c_str());
    return nullptr;
  }
  // A rect with neither width nor height stands for the whole texture, which is why the texture is
  // loaded before the sprite exists: a zero rect on a 64x32 picture becomes (0,0,64,32).
  const Rect r = rect.size.width > 0.f || rect.size.height > 0.f ? rect : Rect(Vec2::ZERO, texture->getContentSize());
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithTexture(texture, r, false);
  });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithFile(file);
  });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) return nullptr;
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithSpriteFrame(frame);
  });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  return detail::makeAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithSpriteFrameName(name);
  });
}

void Scale9Sprite::setContentSize(const Size& size) {
  customSize_ = true;
  Sprite::setContentSize(size);
}

// Expects the content size to be the new picture's already and the old one in the argument. With a
// custom 200x50 and a new 32x32 picture, originalSize_ becomes 32x32 and the size returns to
// 200x50.
void Scale9Sprite::pictureChanged(const Size& previousContentSize) {
  originalSize_ = getContentSize();
  if (customSize_) Node::setContentSize(previousContentSize);
}

}  // namespace ui
}  // namespace engine
