#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Widgets.h"

namespace engine {
namespace ui {

// A widget container that may clip what it holds to its box.
class Layout : public Widget, public Clipper {
 public:
  enum class BackGroundColorType { NONE, SOLID, GRADIENT };

  static Layout* create();
  bool init() override;

  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  void setBackGroundColorType(BackGroundColorType type) { backgroundType_ = type; }
  BackGroundColorType getBackGroundColorType() const { return backgroundType_; }
  void setBackGroundColor(const Color3B& color) { backgroundColor_ = color; }
  const Color3B& getBackGroundColor() const { return backgroundColor_; }
  void setBackGroundColorOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
  std::uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

  bool clippingRect(Rect& rect) const override;
  const char* kind() const override { return "Layout"; }

 protected:
  Layout();
  Size pictureSize() const override { return getCustomSize(); }

 private:
  bool clipping_ = false;
  BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
  Color3B backgroundColor_;
  std::uint8_t backgroundOpacity_ = 255;
};

// A view (its content size) onto a larger inner container. Children added
// to it go into the inner container. The inner container's position is the
// scroll state: with a vertical direction, y = view height - inner height
// shows the top and y = 0 the bottom; horizontally x = 0 shows the left.
class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

  static ScrollView* create();
  bool init() override;
  ~ScrollView() override;

  virtual void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }

  Layout* getInnerContainer() const { return inner_; }
  // Never smaller than the view; keeps the top edge where it was.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  void jumpToTopLeft();
  // 0 is the top (or left), 100 the bottom (or right).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void jumpToPercentBothDirection(const Vec2& percent);

  // Moves there over `seconds` on the engine clock (at once for 0).
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  void scrollToLeft(float seconds, bool attenuated);
  void scrollToRight(float seconds, bool attenuated);
  void scrollToPercentVertical(float percent, float seconds, bool attenuated);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
  void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
  bool isAutoScrolling() const { return autoScrolling_; }

  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  bool isBounceEnabled() const { return bounce_; }
  void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
  bool isInertiaScrollEnabled() const { return inertia_; }
  void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
  bool isScrollBarEnabled() const { return scrollBar_; }

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  // The inner container's children.
  const std::vector<Node*>& getItemsInContainer() const;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;

  const char* kind() const override { return "ScrollView"; }

 protected:
  ScrollView();
  void sizeChanged() override;
  // Clamped into the scrollable range.
  Vec2 clampPosition(const Vec2& position) const;
  // Called after the inner container moved.
  virtual void innerMoved() {}

 private:
  void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
  Vec2 percentPosition(float percentH, float percentV) const;

  Layout* inner_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  bool bounce_ = false;
  bool inertia_ = true;
  bool scrollBar_ = true;
  bool autoScrolling_ = false;
  Vec2 autoFrom_, autoTo_;
  float autoElapsed_ = 0.f;
  float autoDuration_ = 0.f;
  bool autoAttenuated_ = false;
};

// Items stacked along the direction, from the top (or left), with a margin.
class ListView : public ScrollView {
 public:
  enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

  static ListView* create();
  bool init() override;
  ~ListView() override;

  void pushBackCustomItem(Widget* item);
  void insertCustomItem(Widget* item, ssize_t index);
  void removeItem(ssize_t index);
  void removeLastItem();
  void removeAllItems();
  Widget* getItem(ssize_t index) const;
  const std::vector<Widget*>& getItems() const { return items_; }
  ssize_t getIndex(Widget* item) const;

  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }
  void setGravity(Gravity gravity);
  void setDirection(Direction direction) override;
  // Lays the items out now (every change does it too).
  void doLayout();
  void requestDoLayout() { doLayout(); }

  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  const char* kind() const override { return "ListView"; }

 protected:
  ListView();
  void sizeChanged() override;

 private:
  std::vector<Widget*> items_;  // held by the inner container
  float margin_ = 0.f;
  Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
};

// Horizontal pages, each the size of the view.
class PageView : public ScrollView {
 public:
  enum class EventType { TURNING };
  using ccPageViewCallback = std::function<void(Ref*, EventType)>;

  static PageView* create();
  bool init() override;
  ~PageView() override;

  void addPage(Widget* page);
  void insertPage(Widget* page, int index);
  void removePage(Widget* page);
  void removePageAtIndex(ssize_t index);
  void removeAllPages();
  const std::vector<Widget*>& getItems() const { return pages_; }
  Widget* getItem(ssize_t index) const;

  // Shows the page; the event fires when the page changes.
  void scrollToPage(ssize_t index);
  void scrollToItem(ssize_t index) { scrollToPage(index); }
  // Shows the page without an event.
  void setCurrentPageIndex(ssize_t index);
  ssize_t getCurrentPageIndex() const { return current_; }
  void addEventListener(const ccPageViewCallback& callback) { callback_ = callback; }

  void onTouchEnded(Touch* touch, Event* event) override;

  const char* kind() const override { return "PageView"; }

 protected:
  PageView();
  void sizeChanged() override;

 private:
  void layoutPages();
  void showPage(ssize_t index, bool fire);

  std::vector<Widget*> pages_;  // held by the inner container
  ssize_t current_ = 0;
  ccPageViewCallback callback_;
};

}  // namespace ui
}  // namespace engine
