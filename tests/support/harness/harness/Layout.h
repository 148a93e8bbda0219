// Where nodes stand on the screen, for checks that two things are not drawn
// over each other or that a label stays inside its frame.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Types.h"

namespace harness {

// The node's content rectangle in world coordinates.
inline engine::Rect worldBox(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0.f, 0.f));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Overlapping by more than half a point either way.
inline bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  constexpr float kSlack = 0.5f;
  return a.getMaxX() > b.getMinX() + kSlack && b.getMaxX() > a.getMinX() + kSlack &&
         a.getMaxY() > b.getMinY() + kSlack && b.getMaxY() > a.getMinY() + kSlack;
}

// `inner` inside `outer`, to half a point.
inline bool within(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
         inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

inline bool overlaps(const engine::Node* a, const engine::Node* b) { return overlaps(worldBox(a), worldBox(b)); }
inline bool within(const engine::Node* inner, const engine::Node* outer) {
  return within(worldBox(inner), worldBox(outer));
}

}  // namespace harness
