#include "engine/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {
namespace ui {

namespace {

template <class Init>
Scale9Sprite* make(Init init) {
  struct Access : Scale9Sprite {};
  Scale9Sprite* s = new Access();
  if (!init(s)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

}  // namespace

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() {
  return make([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  return make([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("sprite: cannot load %s", file.c_str());
    return nullptr;
  }
  const Rect r = rect.size.width > 0.f || rect.size.height > 0.f ? rect : Rect(Vec2::ZERO, texture->getContentSize());
  return make([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithTexture(texture, r, false);
  });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
  return make([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithFile(file);
  });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) return nullptr;
  return make([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithSpriteFrame(frame);
  });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
  return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  return make([&](Scale9Sprite* s) {
    s->capInsets_ = capInsets;
    return s->initWithSpriteFrameName(name);
  });
}

void Scale9Sprite::setContentSize(const Size& size) {
  customSize_ = true;
  Sprite::setContentSize(size);
}

void Scale9Sprite::pictureChanged(const Size& previousContentSize) {
  originalSize_ = getContentSize();
  if (customSize_) Node::setContentSize(previousContentSize);
}

}  // namespace ui
}  // namespace engine
