/*
 * Plays a list of sprite frames on a sprite as a timed action. Animation holds the frames, each
 * retained, with the delay and loop count; Animate takes its length from them at creation and
 * turns progress from 0 to 1 into a frame index. startWithTarget has to run before update can show
 * anything, because it finds the sprite and resets the shown index.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

Animation* Animation::create() {
  auto* animation = new Animation();
  animation->autorelease();
  return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
  Animation* animation = create();
  for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  animation->setDelayPerUnit(delayPerUnit);
  animation->setLoops(loops);
  return animation;
}

Animation::~Animation() {
  for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // Balanced by the release in the destructor.
  frame->retain();
  frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return false;
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
  if (!frame) return false;
  frame->setName(filename);
  addSpriteFrame(frame);
  return true;
}

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  auto* action = new Animate();
  action->animation_ = animation;
  animation->retain();
  // The length is worked out once, so a delay changed later does not alter this action.
  action->initWithDuration(static_cast<double>(animation->getDuration()) * animation->getLoops());
  action->autorelease();
  return action;
}

Animate::~Animate() {
  if (original_) original_->release();
  if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  // A restart without stop() would otherwise leak the frame kept from the earlier run.
  if (original_) original_->release();
  original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
  if (original_) original_->retain();
  // No index equals this value, so the first update sets a frame even when it is frame 0.
  shown_ = static_cast<std::size_t>(-1);
}

void Animate::stop() {
  // Restoring has to come before the release and the nulling below.
  if (sprite_ && original_ && animation_->getRestoreOriginalFrame()) sprite_->setSpriteFrame(original_);
  if (original_) original_->release();
  original_ = nullptr;
  sprite_ = nullptr;
  ActionInterval::stop();
}

// With 4 frames and 2 loops, t = 0.625 gives 1.25 loops, phase 0.25 and index 1. At t = 1 the
// phase would wrap to 0, so the last frame is returned directly.
std::size_t Animate::frameIndexAt(float t) const {
  const std::size_t n = animation_->getFrames().size();
  if (n == 0) return 0;
  if (t >= 1.f) return n - 1;
  const float loops = static_cast<float>(animation_->getLoops() ? animation_->getLoops() : 1);
  float phase = t * loops;
  phase -= std::floor(phase);
  const auto idx = static_cast<std::size_t>(phase * static_cast<float>(n));
  return idx < n ? idx : n - 1;
}

void Animate::update(float t) {
  if (!sprite_ || animation_->getFrames().empty()) return;
  const std::size_t idx = frameIndexAt(t);
  if (idx == shown_) return;
  shown_ = idx;
  sprite_->setSpriteFrame(animation_->getFrames()[idx]);
}

Animate* Animate::clone() const { return create(animation_); }

}  // namespace engine
