#pragma once

#include <sys/types.h>

#include <vector>

#include "engine/Layer.h"
#include "engine/ProtectedChildren.h"
#include "engine/Touch.h"

namespace engine {
namespace extension {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
  virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

// A view of `viewSize` onto a container node. The content offset is the
// container's position: (0, 0) shows the container's lower-left corner at
// the view's, and minContainerOffset() the opposite end.
//
// Its node content size is the view size; getContentSize() called on a
// ScrollView (or TableView) gives the container's size, as callers of this
// kind of view expect.
class ScrollView : public Layer, public Clipper {
 public:
  enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

  static ScrollView* create();
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  bool init() override;
  virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
  ~ScrollView() override;

  void setViewSize(const Size& size);
  Size getViewSize() const { return viewSize_; }
  Node* getContainer() const { return container_; }
  void setContainer(Node* container);

  // The container's size.
  void setContentSize(const Size& size) override;
  const Size& getContentSize() const;

  // Without bounce the offset is kept between minContainerOffset() and
  // maxContainerOffset(). `animated` moves over 0.15 s.
  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const;
  void setContentOffsetInDuration(const Vec2& offset, float seconds);
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool clipping) { clipping_ = clipping; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isDragging() const { return dragging_; }
  bool isTouchMoved() const { return touchMoved_; }

  // Children added to a scroll view go into its container.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  bool clippingRect(Rect& rect) const override;
  const char* kind() const override { return "ScrollView"; }

 protected:
  ScrollView();
  // After every change of the offset.
  virtual void offsetChanged();
  Vec2 clampOffset(const Vec2& offset) const;
  // Finger travel before a touch counts as a drag rather than a tap.
  static constexpr float kMoveThreshold = 7.f;

 private:
  void notifyScrolled();

  Size viewSize_;
  Node* container_ = nullptr;  // a child
  Direction direction_ = Direction::BOTH;
  bool bounceable_ = true;
  bool clipping_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  bool touchEnabled_ = false;
  bool swallow_ = true;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained
  bool dragging_ = false;
  bool touchMoved_ = false;
  Vec2 animFrom_, animTo_;
  float animElapsed_ = 0.f, animDuration_ = 0.f;
};

class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  bool init() override;
  ssize_t getIdx() const { return idx_; }
  void setIdx(ssize_t idx) { idx_ = idx; }
  void reset() { idx_ = -1; }
  const char* kind() const override { return "TableViewCell"; }

 protected:
  TableViewCell();

 private:
  ssize_t idx_ = -1;
};

class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, ssize_t /*idx*/) { return cellSizeForTable(table); }
  virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
  virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
  virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

// Cells from a data source, built only while they are in view: the data
// source is asked for a cell when the cell comes into view (on reload and
// whenever the offset changes), and cells that leave the view are recycled
// for dequeueCell(). Reloading shows the start (the top for TOP_DOWN).
class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

  static TableView* create();
  static TableView* create(TableViewDataSource* dataSource, const Size& size);
  static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);
  bool initWithViewSize(const Size& size, Node* container = nullptr) override;
  ~TableView() override;

  void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
  TableViewDataSource* getDataSource() const { return dataSource_; }
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getDelegate() const { return tableDelegate_; }
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  void reloadData();
  // Asks the data source again for a cell in view.
  void updateCellAtIndex(ssize_t idx);
  void insertCellAtIndex(ssize_t idx);
  void removeCellAtIndex(ssize_t idx);
  // A recycled cell, or null.
  TableViewCell* dequeueCell();
  // The cell in view at `idx`, or null.
  TableViewCell* cellAtIndex(ssize_t idx) const;

  ssize_t numberOfCells() const { return static_cast<ssize_t>(positions_.empty() ? 0 : positions_.size() - 1); }
  // Cells in view, by index.
  std::vector<TableViewCell*> getCellsInView() const;
  std::size_t recycledCellCount() const { return freed_.size(); }
  // The cell's rectangle in container space.
  Rect rectOfCell(ssize_t idx) const;
  // Brings the cell to the start of the view (as far as the content
  // allows) and builds what comes into view.
  void scrollToIndex(ssize_t idx);
  // The end of the content (the bottom for TOP_DOWN) / the start.
  void scrollToEnd();
  void scrollToStart();

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  const char* kind() const override { return "TableView"; }

 protected:
  TableView();
  void offsetChanged() override;

 private:
  void updateContentSize();
  void layoutCells();
  void recycle(TableViewCell* cell);
  void placeCell(TableViewCell* cell, ssize_t idx);
  ssize_t indexAtContainerPoint(const Vec2& p) const;
  bool vertical() const { return getDirection() != Direction::HORIZONTAL; }

  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
  std::vector<float> positions_;       // start of each cell along the axis, then the end
  std::vector<TableViewCell*> used_;   // in view, children of the container
  std::vector<TableViewCell*> freed_;  // retained
  ssize_t touchedIdx_ = -1;
  bool layingOut_ = false;
  bool reloadPending_ = false;
};

}  // namespace extension
}  // namespace engine
