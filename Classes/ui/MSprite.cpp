/*
 * Makes sprites from picture paths, encrypted package pictures and sheet frames. create(path)
 * chooses between the plain and the decrypting route and sets the lower-left anchor; the sized and
 * composed factories build on it, adding scale, an arrow or a text. loadEnryptTexture() makes the
 * same choice for a sprite that already exists.
 */
#include "MSprite.h"

#include "MLabel.h"
#include "UIKit.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {
const char* const kArrowList = "bb67766e4be5b9df88cdb2b5ada2b0b4/arrow_list_table.txt";
}

MSprite::MSprite() = default;
MSprite::~MSprite() = default;

bool MSprite::init() { return Sprite::init(); }

void MSprite::onExit() { Sprite::onExit(); }

Sprite* MSprite::create(std::string path) {
  MSprite* sprite = create();
  if (!sprite) return nullptr;
  // The decrypting route may replace the sprite, so the anchor below is set on whichever one is
  // returned.
  Sprite* result = sprite;
  if (!kit::isEncryptedPath(path)) {
    sprite->setTexture(path);
    sprite->setName(path);
  } else if (engine::Texture2D* texture = kit::decryptedTexture(path)) {
    // The MSprite made above goes with the autorelease pool.
    if (Sprite* plain = Sprite::createWithTexture(texture)) result = plain;
  } else {
    sprite->setName(path);
  }
  result->setAnchorPoint(Vec2(0, 0));
  return result;
}

Sprite* MSprite::create(std::string path, Size size) {
  Sprite* sprite = create(path);
  if (!sprite) return nullptr;
  // Read before setContentSize() replaces it: a picture 100 wide asked to be 250 gets a scale of
  // 2.5.
  const Size own = sprite->getContentSize();
  // A picture that did not load has no size to scale from.
  if (own.width > 0) sprite->setScaleX(size.width / own.width);
  if (own.height > 0) sprite->setScaleY(size.height / own.height);
  sprite->setContentSize(size);
  return sprite;
}

MSprite* MSprite::createwithFrameName(std::string frameName) {
  MSprite* sprite = create();
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(Vec2(0, 0));
  sprite->setSpriteFrame(frameName);
  return sprite;
}

MSprite* MSprite::createX(std::string frameName) { return createwithFrameName(frameName); }

void MSprite::loadEnryptTexture(Sprite* sprite, const std::string& path) {
  if (!sprite) return;
  if (!kit::isEncryptedPath(path)) {
    sprite->setTexture(path);
    return;
  }
  engine::Texture2D* texture = kit::decryptedTexture(path);
  if (!texture) return;
  sprite->setTexture(texture);
  // Shows the whole new texture; the old rectangle was that of the previous picture.
  sprite->setTextureRect(engine::Rect(Vec2(0, 0), texture->getContentSize()), false, texture->getContentSize());
}

Sprite* MSprite::createExtendsUp(std::string path, Size size) {
  Sprite* sprite = create(path, size);
  if (!sprite) return nullptr;
  if (Sprite* arrow = create(kArrowList)) {
    arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Half the arrow's height above the top edge, so its lower side rests on it: with a height of
    // 200 and an arrow of 20, the centre is at 210.
    arrow->setPosition(size.width / 2, size.height + arrow->getContentSize().height / 2);
    sprite->addChild(arrow);
  }
  return sprite;
}

Sprite* MSprite::createExtends(std::string path, std::string text, Size size) {
  Sprite* sprite = createExtendsUp(path, size);
  if (!sprite) return nullptr;
  if (engine::Label* label = MLabel::create(text, 30, false)) {
    // Replaces the lower-left anchor from MLabel::create(), so the position is the text's middle.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(label);
  }
  return sprite;
}

Sprite* MSprite::createExtendsDown(std::string path, float width) {
  Sprite* sprite = create(path);
  if (!sprite) return nullptr;
  const Size own = sprite->getContentSize();
  // Stretches the width alone: a 100 by 40 picture at width 250 gets a horizontal scale of 2.5 and
  // keeps its height of 40.
  if (own.width > 0) sprite->setScaleX(width / own.width);
  sprite->setContentSize(Size(width, own.height));
  return sprite;
}

engine::Sprite* MSprite::addCentred(engine::Node* parent, const std::string& path, int tag) {
  if (!parent) return nullptr;
  engine::Sprite* sprite = create(path);
  if (!sprite) return nullptr;
  const Size box = parent->getContentSize();
  // Replaces the lower-left anchor from create(); otherwise the picture's corner would sit on the
  // parent's middle.
  sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  sprite->setPosition(box.width / 2, box.height / 2);
  parent->addChild(sprite, 0, tag);
  return sprite;
}
