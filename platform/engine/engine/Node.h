#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Touch;

// A scene-graph node. Children are kept in draw order: ascending local z
// order, then order of arrival (setting the z order again, even to the same
// value, counts as a new arrival and brings the node in front of its equals).
//
// A removed child is not deleted at once: the parent's reference goes to the
// autorelease pool, so nothing is freed while the tree is being walked.
class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // --- children -----------------------------------------------------------
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);

  // First child with this tag / name, in order of addition; null if none.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <class T>
  T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
  template <class T>
  T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }

  // Children in draw order (back to front).
  const std::vector<Node*>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }

  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);

  Node* getParent() const { return parent_; }

  // --- identity -----------------------------------------------------------
  void setTag(int tag);
  int getTag() const { return tag_; }
  void setName(const std::string& name);
  const std::string& getName() const { return name_; }
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // --- geometry -----------------------------------------------------------
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Position as a fraction of the parent's content size.
  void setNormalizedPosition(const Vec2& p);

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  // When set, the position names the node's lower-left corner rather than
  // its anchor point (scenes and layers).
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }

  virtual void setScale(float scale);
  void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  // The x scale; callers use it when both are equal.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  // Visible itself and through every ancestor.
  bool isVisibleInTree() const;

  virtual void setOpacity(std::uint8_t opacity);
  std::uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return color_; }
  // Accepted for callers that set it; opacity and colour do not cascade.
  void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // Maps node space into the parent's space.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same relative to the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // --- actions ------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // --- scheduling ---------------------------------------------------------
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  virtual void update(float dt);
  // Fires once, `delay` seconds from now.
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  // Fires every `interval` seconds (every frame for 0), forever.
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  // Fires after `delay`, then `repeat` more times every `interval`.
  void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // Pauses / resumes this node's updates, timers, actions and touch listeners.
  virtual void pause();
  virtual void resume();

  // --- life cycle ---------------------------------------------------------
  // Both tolerate being called twice in a row.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and scheduled callbacks of the subtree; touch listeners stay.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- drawing ------------------------------------------------------------
  // Headless there is no renderer walking the tree; visit() hands the node
  // to whatever draws off screen at the moment (a RenderTexture between
  // begin() and end()) and does nothing otherwise.
  virtual void visit();
  static void setVisitHook(std::function<void(Node*)> hook);

  // --- description --------------------------------------------------------
  virtual const char* kind() const { return "Node"; }
  // Image and text shown by the node, empty when it has none.
  virtual std::string describeImage() const { return std::string(); }
  virtual std::string describeText() const { return std::string(); }
  // One line: kind, tag, name, image, text, position, visibility.
  std::string describe() const;
  // This node and its subtree, one line per node, indented by depth.
  std::string dumpTree() const;
  // Called by dumpTree for nodes that show other nodes besides children.
  virtual void dumpExtra(std::string& out, int depth) const;

 public:
  Node();

 protected:
  void dumpTreeInto(std::string& out, int depth) const;

  // Called after a child joined or left; subclasses that lay out react here.
  virtual void childrenChanged() {}

 private:
  void insertChild(Node* child, int z, int tag, const std::string& name, bool setName);
  void detachChild(Node* child, bool cleanup);
  void indexTag(Node* child, int tag);
  void unindexTag(Node* child, int tag);
  void indexName(Node* child, const std::string& name);
  void unindexName(Node* child, const std::string& name);
  void sortChildrenIfNeeded() const;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool reorderDirty_ = false;
  std::unordered_map<int, std::vector<Node*>> tagIndex_;
  std::unordered_map<std::string, std::vector<Node*>> nameIndex_;

  int tag_ = INVALID_TAG;
  std::string name_;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool ignoreAnchorPointForPosition_ = false;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  bool running_ = false;
  void* userData_ = nullptr;
};

}  // namespace engine
