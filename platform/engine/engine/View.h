#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class ResolutionPolicy {
  EXACT_FIT,
  NO_BORDER,  // fill the frame, cropping the overflow
  SHOW_ALL,   // fit inside the frame
  FIXED_HEIGHT,
  FIXED_WIDTH,
};

struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  int multisamplingCount = 0;
};

// The drawing surface: its frame size in pixels and the design resolution the
// scenes are laid out in.
class View : public Ref {
 public:
  static View* create(const std::string& name);
  static View* createWithRect(const std::string& name, const Rect& rect);

  const std::string& getName() const { return name_; }
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The part of the design area the frame shows, and where it starts.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

 private:
  explicit View(std::string name);
  void updateDesignResolution();

  std::string name_;
  Size frameSize_{1280.f, 720.f};
  Size requestedDesignSize_{1280.f, 720.f};
  Size designSize_{1280.f, 720.f};
  ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
};

}  // namespace engine
