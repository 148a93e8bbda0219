/*
 * Wraps a sprite in a node that stores a percentage from 0 to 100, with two timed actions to move
 * it. The sprite is a protected child that gives the node its size and receives its colour and
 * opacity. Both actions write through setPercentage, so its limits hold for them too; one takes
 * its starting value from the timer when it starts, the other is given it.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MakeAutoreleased.h"

namespace engine {

ProgressTimer::ProgressTimer() = default;

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  return detail::makeAutoreleased<ProgressTimer>([&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!init()) return false;
  setSprite(sprite);
  return true;
}

bool ProgressTimer::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  // Without this, setting the same sprite again could release its last reference before it is
  // added back.
  if (sprite == sprite_) return;
  if (sprite_) removeProtectedChild(sprite_);
  sprite_ = sprite;
  if (!sprite) {
    setContentSize(Size::ZERO);
    return;
  }
  addProtectedChild(sprite, 0);
  // A 40 by 20 sprite anchored at its centre is placed at (20, 10) below.
  const Size size = sprite->getContentSize();
  setContentSize(size);
  // The sprite covers this node's box exactly.
  sprite->setPosition(sprite->getAnchorPoint().x * size.width, sprite->getAnchorPoint().y * size.height);
}

void ProgressTimer::setPercentage(float percentage) {
  // NaN would otherwise leave the clamp as 100, because std::min keeps its first argument when the
  // comparison is false.
  if (std::isnan(percentage)) percentage = 0.f;
  percentage_ = std::max(0.f, std::min(100.f, percentage));
}

void ProgressTimer::setColor(const Color3B& color) {
  Node::setColor(color);
  if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
  Node::setOpacity(opacity);
  if (sprite_) sprite_->setOpacity(opacity);
}

std::string ProgressTimer::describeText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", percentage_);
  return buf;
}

// --- actions --------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float to) {
  auto* action = new ProgressTo();
  action->initWithDuration(duration);
  action->to_ = to;
  action->autorelease();
  return action;
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  // A target that is no ProgressTimer starts at 0, and update ignores it.
  from_ = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
  // From 20 to 80, t = 0.5 gives 50. The end value is set directly so rounding cannot miss it.
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
    timer->setPercentage(t >= 1.f ? to_ : from_ + (to_ - from_) * t);
}

// from_ is not copied, as startWithTarget reads it afresh.
ProgressTo* ProgressTo::clone() const { return create(static_cast<float>(getDuration()), to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
  auto* action = new ProgressFromTo();
  action->initWithDuration(duration);
  action->from_ = from;
  action->to_ = to;
  action->autorelease();
  return action;
}

void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
    timer->setPercentage(t >= 1.f ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(static_cast<float>(getDuration()), from_, to_); }

}  // namespace engine
