/*
 * Fits a design-sized coordinate space onto the frame. Changing the frame, the design size or the
 * policy reruns updateDesignResolution, which derives the scales and the effective design size
 * that the visible-area getters read. The context attributes are shared by all views.
 */
#include "engine/View.h"

#include <algorithm>

namespace engine {
namespace {
GLContextAttrs g_attrs;
}

View::View(std::string name) : name_(std::move(name)) { updateDesignResolution(); }

View* View::create(const std::string& name) {
  auto* v = new View(name);
  v->autorelease();
  return v;
}

View* View::createWithRect(const std::string& name, const Rect& rect) {
  View* v = create(name);
  v->setFrameSize(rect.size.width, rect.size.height);
  return v;
}

void View::setFrameSize(float width, float height) {
  frameSize_ = Size(width, height);
  updateDesignResolution();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // A non-positive size leaves the earlier policy in force too.
  if (width <= 0 || height <= 0) return;
  requestedDesignSize_ = Size(width, height);
  policy_ = policy;
  updateDesignResolution();
}

void View::updateDesignResolution() {
  // Starts again from the requested size because the FIXED policies overwrite one side; otherwise
  // each resize would build on the last result.
  designSize_ = requestedDesignSize_;
  if (frameSize_.width <= 0 || frameSize_.height <= 0 || designSize_.width <= 0 || designSize_.height <= 0) {
    // Scale 1 keeps the division in getVisibleSize valid before real sizes are known.
    scaleX_ = scaleY_ = 1.f;
    return;
  }
  scaleX_ = frameSize_.width / designSize_.width;
  scaleY_ = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::EXACT_FIT:
      break;
    case ResolutionPolicy::NO_BORDER:
      // For a 1000x500 frame and a 400x400 design the scales are 2.5 and 1.25. NO_BORDER takes 2.5
      // and shows 400x200 from origin (0, 100); SHOW_ALL takes 1.25; FIXED_HEIGHT keeps 1.25 and
      // widens the design to 800.
      scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
      break;
    case ResolutionPolicy::SHOW_ALL:
      scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      scaleX_ = scaleY_;
      designSize_.width = frameSize_.width / scaleX_;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      scaleY_ = scaleX_;
      designSize_.height = frameSize_.height / scaleY_;
      break;
  }
}

Size View::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::NO_BORDER) {
    return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
  }
  return designSize_;
}

Vec2 View::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::NO_BORDER) {
    Size visible = getVisibleSize();
    return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
  }
  return Vec2::ZERO;
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs View::getGLContextAttrs() { return g_attrs; }

}  // namespace engine
