/*
 * Implements the scene tree: child ownership, lookup by tag and name, z order, transforms and life
 * cycle. insertChild is the way in, and detachChild does the work of removal. A parent holds one
 * reference on each child, while the child's parent_ is a plain pointer. running_ is set by
 * onEnter and cleared by onExit, and new actions and timers start paused when it is false. Those
 * actions, timers and event listeners live in the director's managers, keyed by the node.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// Taken by each new node, each insertion and each z order change. The higher number sorts later
// among siblings with equal z.
std::uint64_t g_arrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// Keeps the order of what remains, so the front of an index list is still its longest-standing
// entry.
void eraseOne(std::vector<Node*>& v, Node* n) {
  auto it = std::find(v.begin(), v.end(), n);
  if (it != v.end()) v.erase(it);
}

// Prints up to six significant digits without trailing zeros: 12.50 becomes 12.5 and 100 stays
// 100.
std::string formatFloat(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

Node::Node() : orderOfArrival_(++g_arrival) {}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
  // Normally the node has exited and been cleaned up by now; a node that was
  // only ever retained elsewhere still must not leave callbacks behind.
  // The director may already be gone during teardown.
  if (Director* director = Director::getInstanceIfExists()) {
    // These managers refer to the node by address, so nothing may stay registered once the memory
    // is gone.
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getScheduler()->unscheduleUpdate(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
  }
  // A child retained elsewhere outlives this node, so its parent_ is cleared before the reference
  // is dropped.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
}

// ---- children ---------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : INVALID_TAG); }

// The null check only makes reading tag_ possible; insertChild is what turns a null child away.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) { insertChild(child, localZOrder, tag, std::string(), false); }

// The one overload that changes the child's name. An empty string clears it.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  insertChild(child, localZOrder, child ? child->tag_ : INVALID_TAG, name, true);
}

void Node::insertChild(Node* child, int z, int tag, const std::string& name, bool setNameToo) {
  // A child that already has a parent is left where it is, without a message. To move a node,
  // remove it from its old parent first.
  if (!child || child == this || child->parent_) return;  // a node has one parent
  // Balanced by the autorelease in detachChild or the release in the destructor.
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = z;
  child->orderOfArrival_ = ++g_arrival;
  child->tag_ = tag;
  if (setNameToo) child->name_ = name;
  children_.push_back(child);
  // Appending keeps the order unless the z order says otherwise.
  if (children_.size() > 1 && children_[children_.size() - 2]->localZOrder_ > z) reorderDirty_ = true;
  // Indexed before onEnter runs, so the child can already be found by tag or name from its own
  // callback.
  if (child->tag_ != INVALID_TAG) indexTag(child, child->tag_);
  if (!child->name_.empty()) indexName(child, child->name_);
  // A child added to a running parent enters at once, and both calls follow each other because
  // there is no transition to wait for.
  if (running_ && !child->running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  childrenChanged();
}

void Node::indexTag(Node* child, int tag) { tagIndex_[tag].push_back(child); }

// Drops a list once it is empty, so tags no longer in use do not pile up in the map.
void Node::unindexTag(Node* child, int tag) {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return;
  eraseOne(it->second, child);
  if (it->second.empty()) tagIndex_.erase(it);
}

void Node::indexName(Node* child, const std::string& name) { nameIndex_[name].push_back(child); }

void Node::unindexName(Node* child, const std::string& name) {
  auto it = nameIndex_.find(name);
  if (it == nameIndex_.end()) return;
  eraseOne(it->second, child);
  if (it->second.empty()) nameIndex_.erase(it);
}

// Searches direct children only. If several share the tag, the one indexed first wins, whatever
// its z order.
Node* Node::getChildByTag(int tag) const {
  if (tag == INVALID_TAG) return nullptr;
  auto it = tagIndex_.find(tag);
  return it == tagIndex_.end() || it->second.empty() ? nullptr : it->second.front();
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = nameIndex_.find(name);
  return it == nameIndex_.end() || it->second.empty() ? nullptr : it->second.front();
}

// Sorting waits until the children are read, so a run of z changes costs one sort. Children with z
// 0, 1, 0 and arrivals 5, 6, 7 end up in the order 5, 7, 6.
void Node::sortChildrenIfNeeded() const {
  if (!reorderDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderDirty_ = false;
}

// Returns the live list, which adding or removing children changes. The life cycle walks below
// copy it for that reason.
const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

// Expects the child to be out of children_ already. The exit callbacks and cleanup run while
// parent_ is still set, so they can reach the parent. Without cleanup, actions and timers remain,
// paused by onExit, and resume when the node enters a running tree again.
void Node::detachChild(Node* child, bool cleanup) {
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // Reads the tag after the callbacks, which may have changed it; setTag keeps the index in step
  // as long as parent_ is set.
  if (child->tag_ != INVALID_TAG) unindexTag(child, child->tag_);
  if (!child->name_.empty()) unindexName(child, child->name_);
  child->parent_ = nullptr;
  // Freed at the end of the frame, never in the middle of a walk.
  child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  // Catches a child that removes itself again from its exit callback: parent_ still points here,
  // but it has left the list.
  if (it == children_.end()) return;
  children_.erase(it);
  detachChild(child, cleanup);
  childrenChanged();
}

// Removes one child even if several share the tag.
void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  std::vector<Node*> old;
  // The callbacks see an empty child list, and children they add go into the new list and survive
  // this call.
  old.swap(children_);
  reorderDirty_ = false;
  for (Node* child : old) {
    // Exit callbacks may have re-parented a sibling already.
    if (child->parent_ == this) detachChild(child, cleanup);
  }
  if (!old.empty()) childrenChanged();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// ---- identity ---------------------------------------------------------------

void Node::setTag(int tag) {
  if (tag == tag_) return;
  if (parent_) {
    // The old tag is the key to the existing entry, so this must happen before tag_ is
    // overwritten.
    if (tag_ != INVALID_TAG) parent_->unindexTag(this, tag_);
    if (tag != INVALID_TAG) parent_->indexTag(this, tag);
  }
  tag_ = tag;
}

void Node::setName(const std::string& name) {
  if (name == name_) return;
  if (parent_) {
    if (!name_.empty()) parent_->unindexName(this, name_);
    if (!name.empty()) parent_->indexName(this, name);
  }
  name_ = name;
}

void Node::setLocalZOrder(int z) {
  localZOrder_ = z;
  // Always a new arrival: setting the same z again brings the node in front.
  orderOfArrival_ = ++g_arrival;
  // The parent is only marked here and sorts when its children are next read.
  if (parent_) parent_->reorderDirty_ = true;
}

// ---- geometry ---------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }

// Converts fractions to a position once: (0.5, 0.25) in an 800x600 parent gives (400, 150). A
// later resize of the parent does not move the node, and without a parent nothing happens.
void Node::setNormalizedPosition(const Vec2& p) {
  if (!parent_) return;
  const Size& s = parent_->getContentSize();
  setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

// An anchor of (0.5, 0.5) on a 100x40 node is the point (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
  return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float scale) {
  setScaleX(scale);
  setScaleY(scale);
}

void Node::setScale(float sx, float sy) {
  setScaleX(sx);
  setScaleY(sy);
}

void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setVisible(bool visible) { visible_ = visible; }

// One hidden ancestor is enough to make the answer false, even if the node's own flag is set.
bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
void Node::setColor(const Color3B& color) { color_ = color; }

AffineTransform Node::getNodeToParentTransform() const {
  // parent = position (+ anchor offset when the anchor is ignored)
  //          + R * S * (p - anchor)
  const double radians = static_cast<double>(rotation_) * 3.14159265358979323846 / 180.0;
  const float cs = static_cast<float>(std::cos(radians));
  const float sn = static_cast<float>(std::sin(radians));
  Vec2 anchor = getAnchorPointInPoints();
  Vec2 origin = position_;
  // Cancels the anchor shift for an unscaled, unrotated node, so its lower left corner lands on
  // position_.
  if (ignoreAnchorPointForPosition_) origin += anchor;
  AffineTransform t;
  // Clockwise rotation in a y-up space.
  t.a = cs * scaleX_;
  // The minus sign makes the turn clockwise: at 90 degrees b is -1, which takes the point (1, 0)
  // to (0, -1).
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  // Chosen so that the anchor lands on origin. With size 100x40, a centred anchor, scale 2 and
  // origin (10, 10), tx is 10 - 100 = -90, and the anchor's x of 50 maps to 2 * 50 - 90 = 10.
  t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Order matters: the node's own transform applies first, then each parent's up to the root.
  // Nothing is cached, so the cost grows with depth on each call.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

// Given in the parent's coordinates and built from this node's own content size; children that
// stick out are not included.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Measures from the anchor instead of the lower left corner: on a 100x40 node with a centred
// anchor, (70, 30) becomes (20, 10).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// ---- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // An action given to a node that is not running starts paused, and the resume() in onEnter sets
  // it going.
  actions()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
  // An action that belongs to another node is ignored.
  if (action && action->getOriginalTarget() == this) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// ---- scheduling -------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) { scheduler()->scheduleUpdate(this, priority, !running_); }
void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return scheduler()->isUpdateScheduled(this); }
void Node::update(float) {}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  // Interval and repeat are both 0, so the delay alone sets when the callback runs.
  scheduler()->schedule(std::move(callback), this, 0.f, 0, delay, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  scheduler()->schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0.f, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
  scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

// Covers this node only. On exit the descendants are paused because each one's own onExit calls
// this.
void Node::pause() {
  scheduler()->pauseTarget(this);
  actions()->pauseTarget(this);
  dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  scheduler()->resumeTarget(this);
  actions()->resumeTarget(this);
  dispatcher()->resumeEventListenersForTarget(this);
}

// ---- life cycle -------------------------------------------------------------

void Node::onEnter() {
  if (running_) return;
  // Set before the children are visited, so a child added by one of their callbacks is entered by
  // insertChild.
  running_ = true;
  // Snapshot: an onEnter may add or remove children.
  std::vector<Node*> snapshot = getChildren();
  for (Node* child : snapshot) {
    // An earlier callback may have removed this child or already entered it. The pointer stays
    // usable because detachChild only autoreleases.
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
  // A child's onEnter may have taken this node out of the tree; its actions and timers then have
  // to stay paused.
  if (running_) resume();
}

void Node::onEnterTransitionDidFinish() {
  std::vector<Node*> snapshot = getChildren();
  for (Node* child : snapshot) {
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
  }
}

// detachChild sends this before onExit, so the subtree still counts as running here.
void Node::onExitTransitionDidStart() {
  std::vector<Node*> snapshot = getChildren();
  for (Node* child : snapshot) {
    if (child->parent_ == this) child->onExitTransitionDidStart();
  }
}

void Node::onExit() {
  if (!running_) return;
  // Cleared before the children exit, so a child added by one of their callbacks is not entered.
  running_ = false;
  pause();
  std::vector<Node*> snapshot = getChildren();
  for (Node* child : snapshot) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
}

// Drops actions and timers for the whole subtree for good, unlike pause(). Event listeners are not
// touched here; the destructor removes them.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  unscheduleUpdate();
  std::vector<Node*> snapshot = getChildren();
  for (Node* child : snapshot) {
    if (child->parent_ == this) child->cleanup();
  }
}

// ---- description ------------------------------------------------------------

std::string Node::describe() const {
  // Builds one line, such as the kind followed by tag=3 name="hero" pos=(10,20) size=(100,40) z=2
  // visible. Empty name, image and text are left out, and so is a z of 0.
  std::string out = kind();
  out += " tag=" + std::to_string(tag_);
  if (!name_.empty()) out += " name=\"" + name_ + "\"";
  std::string image = describeImage();
  if (!image.empty()) out += " image=\"" + image + "\"";
  std::string text = describeText();
  if (!text.empty()) out += " text=\"" + text + "\"";
  out += " pos=(" + formatFloat(position_.x) + "," + formatFloat(position_.y) + ")";
  out += " size=(" + formatFloat(contentSize_.width) + "," + formatFloat(contentSize_.height) + ")";
  if (localZOrder_ != 0) out += " z=" + std::to_string(localZOrder_);
  out += visible_ ? " visible" : " hidden";
  return out;
}

std::string Node::dumpTree() const {
  std::string out;
  dumpTreeInto(out, 0);
  return out;
}

void Node::dumpTreeInto(std::string& out, int depth) const {
  // Two spaces a level, so a grandchild of the starting node is indented by four.
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += describe();
  out += '\n';
  // Extra lines are indented like children and come before them.
  dumpExtra(out, depth + 1);
  // Follows the sorted order, so the dump lists siblings by z and then by arrival.
  for (const Node* child : getChildren()) child->dumpTreeInto(out, depth + 1);
}

void Node::dumpExtra(std::string&, int) const {}

// ---- drawing ----------------------------------------------------------------

namespace {
std::function<void(Node*)>& visitHook() {
  static auto* hook = new std::function<void(Node*)>();
  return *hook;
}
}  // namespace

// One hook serves every node in the process; setting an empty function turns it off.
void Node::setVisitHook(std::function<void(Node*)> hook) { visitHook() = std::move(hook); }

// Does not go down to the children, so a hook that wants the whole tree has to walk it itself.
// Without a hook this does nothing.
void Node::visit() {
  if (visitHook()) visitHook()(this);
}

}  // namespace engine
