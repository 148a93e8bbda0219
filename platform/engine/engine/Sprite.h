#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

// A picture node: a texture, or a rectangle of one (a sprite frame). Its
// content size is the picture's. The wireframe draws its box and image name.
class Sprite : public Node {
 public:
  static Sprite* create();
  // Null (and a log line) when the file is there but does not load. A
  // missing file gives a placeholder of its registered size while
  // placeholders are enabled (see PictureSizes).
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // A name no loaded sheet has gives a placeholder (as for files), or null
  // and a log line when placeholders are off.
  static Sprite* createWithSpriteFrameName(const std::string& name);

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& name);
  ~Sprite() override;

  // Replaces the picture; the rectangle becomes the whole texture. A file
  // that does not load leaves the sprite as it was.
  virtual void setTexture(const std::string& filename);
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }

  virtual void setTextureRect(const Rect& rect);
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }

  virtual void setSpriteFrame(SpriteFrame* frame);
  // Looked up in the sprite-frame cache; a missing name behaves as in
  // createWithSpriteFrameName, except that nothing changes when it fails.
  virtual void setSpriteFrame(const std::string& name);
  // The frame shown, or null when the picture is a whole texture.
  SpriteFrame* getSpriteFrame() const { return frame_; }
  bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == frame_; }

  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedY() const { return flippedY_; }

  // Frame name, or texture path; empty without a picture.
  const std::string& getImageName() const { return imageName_; }

  const char* kind() const override { return "Sprite"; }
  std::string describeImage() const override { return imageName_; }

 protected:
  Sprite();
  // Called after the picture changed and the content size became the
  // picture's; subclasses that size themselves react.
  virtual void pictureChanged(const Size& previousContentSize) { (void)previousContentSize; }
  void setImageName(const std::string& name) { imageName_ = name; }

 private:
  void setTextureOnly(Texture2D* texture);
  void setFrameOnly(SpriteFrame* frame);

  Texture2D* texture_ = nullptr;
  SpriteFrame* frame_ = nullptr;
  Rect rect_;
  bool rectRotated_ = false;
  bool flippedX_ = false;
  bool flippedY_ = false;
  std::string imageName_;
};

// A frame standing in for one that no loaded sheet has: a placeholder
// texture of the frame name's size. Null when placeholders are disabled.
SpriteFrame* placeholderFrame(const std::string& name);

}  // namespace engine
