/*
 * Builds sprites from image files, textures or sprite frames and swaps their picture later. Each
 * route ends in setTextureRect, after the texture, the frame and the image name have been set to
 * match one another. The sprite holds its own reference to its texture and frame, taken in
 * setTextureOnly and setFrameOnly and given back in the destructor. When a frame name isn't in the
 * cache, a placeholder may stand in for it.
 */
#include "engine/Sprite.h"

#include "MakeAutoreleased.h"
#include "engine/Log.h"
#include "engine/PictureLoads.h"
#include "engine/PictureSizes.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// Returns an autoreleased frame over a blank texture of the size listed for the name, or null when
// placeholders are off. The frame isn't put in the cache, so a later lookup of the same name still
// misses and builds another one.
SpriteFrame* placeholderFrame(const std::string& name) {
  if (!PictureSizes::getInstance().placeholdersEnabled()) return nullptr;
  auto* texture = new Texture2D();
  const Size size = PictureSizes::getInstance().sizeOf(name);
  texture->initAsPlaceholder(size);
  texture->setPath(name);
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, size));
  // The frame took its own reference when it was created, so the one from new is dropped here. If
  // no frame was made, this frees the texture.
  texture->release();
  // Restores the requested name on the frame, since a sprite copies its image name from there.
  if (frame) frame->setName(name);
  return frame;
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
  if (texture_) texture_->release();
  if (frame_) frame_->release();
}

Sprite* Sprite::create() {
  return detail::makeAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
  return detail::makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

// The texture is looked up before a sprite is allocated, so a failed load costs no node. Unlike
// initWithFile, this path logs nothing itself.
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return nullptr;
  return detail::makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, false); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  if (!texture) return nullptr;
  return detail::makeAutoreleased<Sprite>(
      [&](Sprite* s) { return s->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) return nullptr;
  return detail::makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  return detail::makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return detail::makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& filename) {
  if (filename.empty()) return false;
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("sprite: cannot load %s", filename.c_str());
    return false;
  }
  return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

// The base for the texture routes. It runs init first, then drops any frame, because the picture
// now comes straight from a texture and the image name is the texture's path.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture || !init()) return false;
  setTextureOnly(texture);
  setFrameOnly(nullptr);
  imageName_ = texture->getPath();
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !init()) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  // The result of the real lookup is reported before a placeholder can replace it, so a missing
  // picture counts as missing even when the sprite is created.
  notePictureLoad(name, frame != nullptr);
  if (!frame) frame = placeholderFrame(name);
  if (!frame) {
    log("sprite: no sprite frame %s", name.c_str());
    return false;
  }
  return initWithSpriteFrame(frame);
}

// Retains the new texture before releasing the old one. If both are the same object with one
// reference, the count goes from 1 to 2 and back to 1; the other order would free it while still
// in use.
void Sprite::setTextureOnly(Texture2D* texture) {
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

void Sprite::setFrameOnly(SpriteFrame* frame) {
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
}

// When the file can't be loaded, the sprite keeps its current picture.
void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("sprite: cannot load %s", filename.c_str());
    return;
  }
  setTexture(texture);
}

// Null is allowed and clears the picture: the image name becomes empty and the content size zero.
void Sprite::setTexture(Texture2D* texture) {
  setTextureOnly(texture);
  setFrameOnly(nullptr);
  imageName_ = texture ? texture->getPath() : std::string();
  const Size size = texture ? texture->getContentSize() : Size::ZERO;
  setTextureRect(Rect(Vec2::ZERO, size), false, size);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rect is the area inside the texture, while the node takes the untrimmed size. A picture
// trimmed from 100x80 to 60x40 keeps a 100x80 node, so layout doesn't shift with the trimming.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  // The old size must be read before setContentSize overwrites it, as pictureChanged needs it.
  const Size previous = getContentSize();
  Node::setContentSize(untrimmedSize);
  pictureChanged(previous);
}

// Null leaves the current picture in place, unlike setTexture. The image name becomes the frame's
// name rather than the texture's path.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame->retain();  // the frame may be the one we hold
  setTextureOnly(frame->getTexture());
  setFrameOnly(frame);
  imageName_ = frame->getName();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
  frame->release();
}

void Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  notePictureLoad(name, frame != nullptr);
  if (!frame) frame = placeholderFrame(name);
  if (!frame) {
    log("sprite: no sprite frame %s", name.c_str());
    return;
  }
  setSpriteFrame(frame);
}

}  // namespace engine
