#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class Touch : public Ref {
 public:
  Touch() = default;
  int getId() const { return id_; }
  // Locations in world (design) coordinates.
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void setTouchInfo(int id, const Vec2& location);
  void startAt(int id, const Vec2& location);

 private:
  int id_ = 0;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

class Event : public Ref {
 public:
  enum class Type { TOUCH, CUSTOM };
  explicit Event(Type type) : type_(type) {}
  Type getType() const { return type_; }
  // Stops delivery to the remaining listeners.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
 public:
  EventTouch() : Event(Type::TOUCH) {}
  TouchPhase getPhase() const { return phase_; }
  void setPhase(TouchPhase phase) { phase_ = phase; }

 private:
  TouchPhase phase_ = TouchPhase::BEGAN;
};

class EventListener : public Ref {
 public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isPaused() const { return paused_; }
  bool isRegistered() const { return registered_; }
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }

 protected:
  EventListener() = default;

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  std::uint64_t sequence_ = 0;
};

// One touch at a time per listener. onTouchBegan claims the touch by
// returning true; only a claimed touch delivers moved, ended and cancelled.
// A swallowing listener that claims stops delivery to those below it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();

  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  bool isSwallowTouches() const { return swallowTouches_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;
  // Whether onTouchBegan would claim a touch at this world point, asked
  // without touching anything (EventDispatcher::probeTouch). Unset: a
  // listener that claims wherever it is touched.
  std::function<bool(const Vec2&)> wouldClaim;

  bool hasClaimed(int touchId) const;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() = default;
  bool swallowTouches_ = false;
  std::vector<int> claimed_;
};

}  // namespace engine
