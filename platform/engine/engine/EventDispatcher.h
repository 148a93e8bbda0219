#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Touch.h"

namespace engine {

class Node;

// Delivers touches to listeners. Scene-graph listeners are ordered by what is
// drawn on top in the running scene: a later node in draw order (higher z,
// later sibling, child over its parent unless the child's z is negative)
// first. Listeners of nodes that are not running, or not visible through
// every ancestor, get nothing. Fixed-priority listeners come before
// scene-graph ones when their priority is negative and after otherwise,
// lower priority first.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  // Safe from inside any callback, including the listener's own.
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);
  std::vector<EventListener*> getListenersForTarget(const Node* node) const;
  bool hasEventListener(const EventListener* listener) const;
  std::size_t listenerCount() const;

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Transitions block touch delivery while they run; counted separately
  // from setEnabled so neither undoes the other.
  void blockTouches();
  void unblockTouches();
  bool isBlocked() const { return blocked_ > 0; }

  // Injects a touch (the platform's input, or a test). Returns true when a
  // listener claimed the touch (began) or received it (other phases).
  bool dispatchTouch(TouchPhase phase, const Vec2& location, int touchId = 0);
  // Nodes whose listeners claimed the last touch that began, front first.
  const std::vector<Node*>& lastClaimants() const { return lastClaimants_; }
  // Who a touch beginning at `location` would reach, front first, up to and
  // including the first claimant that swallows it; nothing is delivered.
  // Listeners without a wouldClaim test count as claiming everywhere.
  std::vector<Node*> probeTouch(const Vec2& location);

 private:
  std::vector<EventListenerTouchOneByOne*> orderedTouchListeners(bool forBegan, int touchId);
  void purgeRemoved();

  std::vector<EventListener*> listeners_;  // retained
  std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
  std::uint64_t sequence_ = 0;
  bool enabled_ = true;
  int blocked_ = 0;
  int dispatching_ = 0;
  bool needsPurge_ = false;
  std::vector<Node*> lastClaimants_;
  std::unordered_map<int, Touch*> touches_;  // retained, by id
};

}  // namespace engine
