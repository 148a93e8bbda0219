/*
 * Keeps the registered listeners and delivers touches to them. A touch's first phase is offered in
 * priority order: negative fixed priorities, then scene nodes from front to back, then positive
 * fixed ones. Whoever returns true from onTouchBegan has claimed that touch id, and only claimants
 * hear its later phases. Listeners sit in listeners_, which holds the reference, and node-bound
 * ones also in byNode_. Callbacks may add or remove listeners at will, so removal only marks a
 * listener while a dispatch is running, and purgeRemoved releases it afterwards.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace engine {
namespace {

// Draw order: children with negative z, the node itself, then the rest.
void visitInDrawOrder(Node* node, const std::unordered_map<const Node*, std::vector<EventListener*>>& wanted,
                      std::unordered_map<const Node*, std::size_t>& order, std::size_t& counter) {
  // Relies on children being sorted by z, as the first loop stops at the first non-negative one.
  // For a node with children A at z -1 and B at z 0, the positions are A 1, node 2, B 3. Each
  // visible node advances the counter, but only nodes with listeners are recorded.
  if (!node->isVisible()) return;  // nothing under a hidden node is drawn
  const auto& children = node->getChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    visitInDrawOrder(children[i], wanted, order, counter);
  }
  ++counter;
  if (wanted.count(node)) order[node] = counter;
  for (; i < children.size(); ++i) visitInDrawOrder(children[i], wanted, order, counter);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  // Removed listeners awaiting a purge are in this list too and still hold their reference.
  // Clearing registered_ lets a listener that outlives the dispatcher be registered again.
  for (EventListener* l : listeners_) {
    l->registered_ = false;
    l->release();
  }
  for (auto& [id, touch] : touches_) touch->release();
}

// The listener is retained but the node is not, so a node must have its listeners removed before
// it dies. A listener holds one registration at a time; adding it again while registered is
// ignored.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->registered_) return;
  listener->retain();
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  // A node that is not running yet gets a paused listener, which stays silent until
  // resumeEventListenersForTarget is called for that node.
  listener->paused_ = !node->isRunning();
  listener->sequence_ = ++sequence_;
  listeners_.push_back(listener);
  byNode_[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener || listener->registered_) return;
  if (priority == 0) priority = 1;  // 0 is the scene graph's place
  listener->retain();
  listener->registered_ = true;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  listener->paused_ = false;
  listener->sequence_ = ++sequence_;
  listeners_.push_back(listener);
}

// Outside a dispatch the reference is dropped at once, so the listener may be gone when this
// returns unless the caller holds it.
void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  listener->registered_ = false;
  if (listener->node_) {
    auto it = byNode_.find(listener->node_);
    if (it != byNode_.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), listener), v.end());
      // Empty entries are erased, so finding a node in byNode_ means it has at least one listener.
      if (v.empty()) byNode_.erase(it);
    }
  }
  listener->node_ = nullptr;
  needsPurge_ = true;
  if (dispatching_ == 0) purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  auto it = byNode_.find(node);
  if (it != byNode_.end()) {
    // Iterates over a copy, because each removal edits this vector and the last one erases it.
    std::vector<EventListener*> copy = it->second;
    for (EventListener* l : copy) removeEventListener(l);
  }
  if (recursive) {
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeAllEventListeners() {
  // A copy again: outside a dispatch, each removal replaces listeners_.
  std::vector<EventListener*> copy = listeners_;
  for (EventListener* l : copy) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  // A null node matches no entry, since fixed-priority listeners are never put in byNode_.
  auto it = byNode_.find(node);
  if (it != byNode_.end()) {
    for (EventListener* l : it->second) l->paused_ = true;
  }
  if (recursive && node) {
    for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
  }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  auto it = byNode_.find(node);
  if (it != byNode_.end()) {
    for (EventListener* l : it->second) l->paused_ = false;
  }
  if (recursive && node) {
    for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
  }
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(const Node* node) const {
  auto it = byNode_.find(node);
  return it == byNode_.end() ? std::vector<EventListener*>() : it->second;
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
  return listener && listener->registered_;
}

std::size_t EventDispatcher::listenerCount() const {
  // Counts by flag rather than by size, as removed listeners may still be waiting for the purge.
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const EventListener* l) { return l->registered_; }));
}

// Blocks nest: after two calls, touches flow again only after two unblocks. Extra unblocks stop at
// zero.
void EventDispatcher::blockTouches() { ++blocked_; }

void EventDispatcher::unblockTouches() {
  if (blocked_ > 0) --blocked_;
}

void EventDispatcher::purgeRemoved() {
  needsPurge_ = false;
  std::vector<EventListener*> keep;
  keep.reserve(listeners_.size());
  std::vector<EventListener*> drop;
  for (EventListener* l : listeners_) (l->registered_ ? keep : drop).push_back(l);
  // The cleaned list is in place before anything is released, so a destructor that calls back in
  // does not meet a dropped listener there.
  listeners_.swap(keep);
  for (EventListener* l : drop) l->release();
}

// A dry run of a touch's first phase: it lists the nodes that would be offered the touch, without
// calling onTouchBegan or recording claims. A listener without wouldClaim counts as reached.
// Fixed-priority listeners add a null entry, so callers must expect nulls.
std::vector<Node*> EventDispatcher::probeTouch(const Vec2& location) {
  std::vector<Node*> reached;
  if (!enabled_ || blocked_ > 0) return reached;
  for (EventListenerTouchOneByOne* l : orderedTouchListeners(true, -1)) {
    if (!l->registered_ || !l->enabled_ || l->paused_ || !l->onTouchBegan) continue;
    if (l->wouldClaim && !l->wouldClaim(location)) continue;
    reached.push_back(l->node_);
    // Stops at the first swallowing listener, as dispatchTouch does once such a listener claims.
    if (l->swallowTouches_) break;
  }
  return reached;
}

// Returns the listeners in delivery order. The touch id matters only for later phases, which is
// why probeTouch can pass -1.
std::vector<EventListenerTouchOneByOne*> EventDispatcher::orderedTouchListeners(bool forBegan, int touchId) {
  struct Ranked {
    EventListenerTouchOneByOne* listener;
    int group;           // 0: fixed < 0, 1: scene graph, 2: fixed > 0
    long long priority;  // smaller first
    std::uint64_t sequence;
  };
  if (!forBegan) {
    // Only claimants hear the rest of a touch; with one there is no order
    // to work out.
    std::vector<EventListenerTouchOneByOne*> claimants;
    for (EventListener* l : listeners_) {
      auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
      if (t && t->registered_ && t->hasClaimed(touchId)) claimants.push_back(t);
    }
    if (claimants.size() <= 1) return claimants;
  }
  std::unordered_map<const Node*, std::size_t> order;
  // Without a running scene the map stays empty, so node-bound listeners get no new touches while
  // fixed ones still do.
  Scene* scene = Director::getInstance()->getRunningScene();
  if (scene) {
    std::size_t counter = 0;
    visitInDrawOrder(scene, byNode_, order, counter);
  }
  std::vector<Ranked> ranked;
  for (EventListener* l : listeners_) {
    auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
    if (!t || !t->registered_) continue;
    if (t->node_) {
      auto it = order.find(t->node_);
      if (it == order.end()) {
        // Not in the running scene, or hidden: no new touches, but a touch
        // it already claimed still reaches it (after the others).
        if (!forBegan && t->hasClaimed(touchId)) ranked.push_back({t, 1, 1, t->sequence_});
        continue;
      }
      // Front first: a later draw position ranks first.
      ranked.push_back({t, 1, -static_cast<long long>(it->second), t->sequence_});
    } else {
      ranked.push_back({t, t->fixedPriority_ < 0 ? 0 : 2, t->fixedPriority_, t->sequence_});
    }
  }
  // Within the scene group, nodes drawn 3rd and 7th carry -3 and -7, so the 7th, which lies in
  // front, is asked first. A claimant no longer drawn carries 1 and follows both. In the fixed
  // groups, -5 comes before -1.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.priority != b.priority) return a.priority < b.priority;
    // Two listeners on one node: the one added last first.
    return a.sequence > b.sequence;
  });
  std::vector<EventListenerTouchOneByOne*> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) out.push_back(r.listener);
  return out;
}

bool EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& location, int touchId) {
  // One Touch per id, created on first use and reused for later touches with that id; the
  // destructor releases it.
  Touch*& touch = touches_[touchId];
  if (!touch) touch = new Touch();
  if (phase == TouchPhase::BEGAN) {
    touch->startAt(touchId, location);
  } else {
    touch->setTouchInfo(touchId, location);
  }
  // The position is updated even while touches are blocked, so the Touch is current when delivery
  // resumes.
  if (!enabled_ || blocked_ > 0) {
    if (phase == TouchPhase::BEGAN) lastClaimants_.clear();
    return false;
  }

  std::vector<EventListenerTouchOneByOne*> ordered = orderedTouchListeners(phase == TouchPhase::BEGAN, touchId);
  // Keep every listener alive for the whole delivery, whatever the callbacks
  // remove; the touch too.
  for (auto* l : ordered) l->retain();
  touch->retain();
  // A counter, not a flag, because a callback may dispatch another touch; only the outermost call
  // may purge.
  ++dispatching_;

  EventTouch event;
  event.setPhase(phase);
  bool delivered = false;
  if (phase == TouchPhase::BEGAN) lastClaimants_.clear();
  for (EventListenerTouchOneByOne* l : ordered) {
    // Checked again for each listener, since an earlier callback in this loop may have removed,
    // disabled or paused it.
    if (!l->registered_ || !l->enabled_ || l->paused_) continue;
    Node* node = l->node_;
    event.setCurrentTarget(node);
    if (phase == TouchPhase::BEGAN) {
      // A stale claim of the same id (no end was ever delivered) is dropped.
      l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), touchId), l->claimed_.end());
      if (!l->onTouchBegan) continue;
      bool claimed = l->onTouchBegan(touch, &event);
      if (claimed && l->registered_) {
        l->claimed_.push_back(touchId);
        delivered = true;
        if (node) lastClaimants_.push_back(node);
        if (l->swallowTouches_) break;
      } else if (claimed) {
        delivered = true;
        if (l->swallowTouches_) break;
      }
    } else {
      // When several listeners hold a claim, the ordered list also contains ones that do not.
      if (!l->hasClaimed(touchId)) continue;
      delivered = true;
      if (phase == TouchPhase::MOVED) {
        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
      } else {
        // The claim ends before the callback runs, so hasClaimed is already false for this id
        // inside it.
        l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), touchId), l->claimed_.end());
        auto& cb = phase == TouchPhase::ENDED ? l->onTouchEnded : l->onTouchCancelled;
        if (cb) cb(touch, &event);
      }
      if (l->swallowTouches_) break;
    }
    if (event.isStopped()) break;
  }

  --dispatching_;
  for (auto* l : ordered) l->release();
  touch->release();
  if (dispatching_ == 0 && needsPurge_) purgeRemoved();
  return delivered;
}

}  // namespace engine
