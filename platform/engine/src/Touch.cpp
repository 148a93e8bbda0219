/*
 * Tracks a touch's start, previous and current points, and lets a listener tell which touch ids it
 * has claimed.
 */
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location) {
  id_ = id;
  // Must precede the next assignment, or the previous point would equal the new one.
  previous_ = location_;
  location_ = location;
}

void Touch::startAt(int id, const Vec2& location) {
  id_ = id;
  start_ = previous_ = location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
  return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

}  // namespace engine
