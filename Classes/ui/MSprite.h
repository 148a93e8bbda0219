// The client's picture factory. Every picture is anchored at its lower-left
// corner; a path with ".txt" in it is an encrypted picture of the package.
// Several factories hand back a plain engine sprite, so callers hold the
// result as an engine::Sprite.
#pragma once

#include <string>

#include "engine/Sprite.h"

class MSprite : public engine::Sprite {
 public:
  ENGINE_CREATE_FUNC(MSprite)
  // The picture of `path`; a decrypted picture comes back as a plain sprite.
  // A picture that cannot be read leaves an MSprite without texture.
  static engine::Sprite* create(std::string path);
  // As create(path), scaled so that it measures `size`; the content size
  // becomes `size`.
  static engine::Sprite* create(std::string path, engine::Size size);
  // A frame of the loaded sprite sheets.
  static MSprite* createwithFrameName(std::string frameName);
  static MSprite* createX(std::string frameName);
  static engine::Sprite* createExtends(std::string path, std::string text, engine::Size size);
  static engine::Sprite* createExtendsUp(std::string path, engine::Size size);
  static engine::Sprite* createExtendsDown(std::string path, float width);

  ~MSprite() override;
  bool init() override;
  void onExit() override;

  // Replaces the picture of any sprite; an encrypted picture that cannot be
  // read changes nothing.
  static void loadEnryptTexture(engine::Sprite* sprite, const std::string& path);
  // `path` (as create(path)) centred on the middle of `parent` and added
  // under `tag`, like a tick in its box; null when it cannot be made.
  static engine::Sprite* addCentred(engine::Node* parent, const std::string& path, int tag);
  void loadEnryptTexture(std::string path) { loadEnryptTexture(this, path); }

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }
  float getRightPosition() const { return getPositionX() + getContentSize().width; }
  float getTopPosition() const { return getPositionY() + getContentSize().height; }

  const char* kind() const override { return "MSprite"; }

 protected:
  MSprite();
};
