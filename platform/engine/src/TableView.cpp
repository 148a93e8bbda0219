/*
 * Scrolls a container node inside a fixed view and, on top of that, shows a long list with cells
 * for just the visible stretch. The scroll offset is the container's position, and the scrolling
 * paths here end by moving the container and calling offsetChanged, which in the table first lays
 * out cells and then tells the delegate. The table keeps running sums of cell extents in
 * positions_ and searches them to find the visible indexes. Cells move between used_, the ones in
 * the container, and freed_, which holds a reference to each cell awaiting reuse. positions_ must
 * be rebuilt before any layout that follows a change in the data.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {
namespace extension {

namespace {

// One shared key for the offset animation, so a new animation, a direct offset change or a new
// touch can each cancel the running one.
const char* const kAnimateKey = "extension.scrollview.animate";
// Guards against a data source that reports absurd counts.
constexpr ssize_t kMaxCells = 1000000;
// Limits a single layout pass: cells 0.01 high in a view 200 high would otherwise mean 20000 live
// cells.
constexpr std::size_t kMaxCellsInView = 10000;

}  // namespace

// --- ScrollView -----------------------------------------------------------

ScrollView::ScrollView() = default;

// The listener was retained in setTouchEnabled, so it is first unhooked from the dispatcher, since
// its callbacks capture this, and then released.
ScrollView::~ScrollView() {
  if (listener_) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
  }
}

ScrollView* ScrollView::create() {
  struct Access : ScrollView {};
  ScrollView* view = new Access();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  struct Access : ScrollView {};
  ScrollView* view = new Access();
  if (!view->initWithViewSize(viewSize, container)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool ScrollView::init() { return initWithViewSize(Size(200.f, 200.f), nullptr); }

// A container passed in keeps its own size; the default one starts as large as the view. The
// anchor is forced to the lower left corner and the position to zero, because the offset
// arithmetic treats the container's position as the place of its origin.
bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  if (!container) {
    container = Layer::create();
    if (!container) return false;
    container->setContentSize(viewSize);
  }
  container->setIgnoreAnchorPointForPosition(false);
  container->setAnchorPoint(Vec2::ZERO);
  container->setPosition(Vec2::ZERO);
  setContainer(container);
  setViewSize(viewSize);
  setTouchEnabled(true);
  return true;
}

// Null or the current container changes nothing. The calls are qualified with Node because this
// class's own addChild sends children into the container.
void ScrollView::setContainer(Node* container) {
  if (!container || container == container_) return;
  if (container_) Node::removeChild(container_, true);
  container_ = container;
  Node::addChild(container_, 0, INVALID_TAG);
}

// Goes to Node directly, because setContentSize on this class resizes the container and not the
// view.
void ScrollView::setViewSize(const Size& size) {
  viewSize_ = size;
  Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
  if (container_)
    container_->setContentSize(size);
  else
    Node::setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
  return container_ ? container_->getContentSize() : Node::getContentSize();
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

// The offset at which the content's far edge meets the view's far edge, with the container's scale
// counted in. Content 500 high in a view 200 high gives -300. The container must exist by now.
Vec2 ScrollView::minContainerOffset() const {
  const Size c = getContentSize();
  return Vec2(viewSize_.width - c.width * container_->getScaleX(),
              viewSize_.height - c.height * container_->getScaleY());
}

// The lower bound is applied last, so it wins when content is smaller than the view. With view 200
// and content 500 the range is -300 to 0, so -350 becomes -300; with content 120 the lower bound
// is 80 and every offset becomes 80.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
  const Vec2 lo = minContainerOffset();
  const Vec2 hi = maxContainerOffset();
  return Vec2(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  // With bouncing on, the target may lie outside the range; it is pulled back at the end of the
  // next drag, not here.
  const Vec2 target = bounceable_ ? offset : clampOffset(offset);
  if (animated) {
    setContentOffsetInDuration(target, 0.15f);
    return;
  }
  unschedule(kAnimateKey);
  container_->setPosition(target);
  offsetChanged();
}

// Moves in a straight line at constant speed. From 0 to -300 over 0.15 seconds, the container
// stands at -100 after 0.05 seconds.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
  unschedule(kAnimateKey);
  // Written as a negation so that NaN also takes the immediate path, along with zero and negative
  // times.
  if (!(seconds > 0.f)) {
    container_->setPosition(offset);
    offsetChanged();
    return;
  }
  animFrom_ = container_->getPosition();
  animTo_ = offset;
  animElapsed_ = 0.f;
  animDuration_ = seconds;
  schedule(
      [this](float dt) {
        animElapsed_ += dt;
        const float t = std::min(1.f, animElapsed_ / animDuration_);
        // The last step uses the target itself, so rounding in the interpolation can't leave the
        // container slightly off.
        container_->setPosition(t >= 1.f ? animTo_ : animFrom_ + (animTo_ - animFrom_) * t);
        // Unscheduled before offsetChanged, so that an animation started from the scroll callback
        // under the same key isn't cancelled here.
        if (t >= 1.f) unschedule(kAnimateKey);
        offsetChanged();
      },
      0.f, kAnimateKey);
}

void ScrollView::offsetChanged() { notifyScrolled(); }

void ScrollView::notifyScrolled() {
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

// The early return keeps at most one listener registered. Turning touches off also ends a drag in
// progress, as no end event will arrive for it.
void ScrollView::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (enabled) {
    listener_ = EventListenerTouchOneByOne::create();
    // create returns an autoreleased listener; this reference keeps it valid until touches are
    // disabled or the view is destroyed.
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    // Where onTouchBegan takes a touch: inside the view, while shown.
    listener_->wouldClaim = [this](const Vec2& location) {
      return touchEnabled_ && isVisibleInTree() && Rect(Vec2::ZERO, viewSize_).containsPoint(convertToNodeSpace(location));
    };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
  } else if (listener_) {
    dispatcher->removeEventListener(listener_);
    listener_->release();
    listener_ = nullptr;
    dragging_ = false;
  }
}

void ScrollView::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void ScrollView::addChild(Node* child) {
  addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

// Children go into the container so that they scroll with the content. The container itself is the
// exception and becomes a direct child of the view.
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  if (container_ && child != container_)
    container_->addChild(child, localZOrder, tag);
  else
    Layer::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  if (container_ && child != container_)
    container_->addChild(child, localZOrder, name);
  else
    Layer::addChild(child, localZOrder, name);
}

bool ScrollView::clippingRect(Rect& rect) const {
  if (!clipping_) return false;
  rect = Rect(Vec2::ZERO, viewSize_);
  return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  if (!touchEnabled_ || !isVisibleInTree()) return false;
  const Vec2 local = convertToNodeSpace(touch->getLocation());
  if (!Rect(Vec2::ZERO, viewSize_).containsPoint(local)) return false;
  // Not through a clipping ancestor's hidden part either.
  for (const Node* n = getParent(); n; n = n->getParent()) {
    const auto* clipper = dynamic_cast<const Clipper*>(n);
    Rect r;
    if (clipper && clipper->clipsTouches() && clipper->clippingRect(r) &&
        !r.containsPoint(n->convertToNodeSpace(touch->getLocation()))) {
      return false;
    }
  }
  // Touching the view halts a running animation where it stands, even if the touch turns out to be
  // a tap.
  unschedule(kAnimateKey);
  dragging_ = false;
  touchMoved_ = false;
  return true;
}

// Nothing scrolls until the touch is farther than the threshold from its start. After that
// touchMoved_ stays set for the rest of the touch, so returning to the start doesn't turn a drag
// back into a tap.
void ScrollView::onTouchMoved(Touch* touch, Event*) {
  if (!touchMoved_) {
    if (touch->getLocation().distance(touch->getStartLocation()) <= kMoveThreshold) return;
    touchMoved_ = true;
    dragging_ = true;
  }
  // Only the step since the previous event is applied, so the distance covered below the threshold
  // is not made up in one jump.
  Vec2 delta = touch->getDelta();
  if (direction_ == Direction::VERTICAL) delta.x = 0.f;
  if (direction_ == Direction::HORIZONTAL) delta.y = 0.f;
  if (direction_ == Direction::NONE) return;
  Vec2 next = container_->getPosition() + delta;
  if (!bounceable_) next = clampOffset(next);
  container_->setPosition(next);
  offsetChanged();
}

// A drag that left the content out of range is snapped back at once, without animation. A touch
// that never became a drag leaves the offset alone.
void ScrollView::onTouchEnded(Touch*, Event*) {
  if (dragging_) {
    const Vec2 clamped = clampOffset(container_->getPosition());
    if (clamped != container_->getPosition()) {
      container_->setPosition(clamped);
      offsetChanged();
    }
  }
  dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

// --- TableViewCell --------------------------------------------------------

TableViewCell::TableViewCell() = default;

TableViewCell* TableViewCell::create() {
  struct Access : TableViewCell {};
  TableViewCell* cell = new Access();
  if (!cell->init()) {
    delete cell;
    return nullptr;
  }
  cell->autorelease();
  return cell;
}

bool TableViewCell::init() { return Node::init(); }

// --- TableView ------------------------------------------------------------

TableView::TableView() = default;

// Cells in use belong to the container as its children; the ones in freed_ are held by the
// reference taken in recycle, which is given back here.
TableView::~TableView() {
  for (TableViewCell* cell : freed_) cell->release();
  freed_.clear();
}

TableView* TableView::create() { return create(nullptr, Size::ZERO); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size) {
  return create(dataSource, size, nullptr);
}

// The data source is set before the first reload, which already asks it for counts, sizes and
// cells.
TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
  struct Access : TableView {};
  TableView* table = new Access();
  table->dataSource_ = dataSource;
  if (!table->initWithViewSize(size, container)) {
    delete table;
    return nullptr;
  }
  table->autorelease();
  table->reloadData();
  return table;
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
  if (!ScrollView::initWithViewSize(size, container)) return false;
  setDirection(Direction::VERTICAL);
  return true;
}

// Kept in two places: the table calls it about cells, the base class about scrolling.
void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (order == fillOrder_) return;
  fillOrder_ = order;
  if (!used_.empty()) reloadData();
}

// Builds positions_ with one entry more than there are cells, so cell i spans positions_[i] to
// positions_[i + 1]. Extents 40, 60 and 40 give 0, 40, 100, 140. Without a data source it holds
// just the 0.
void TableView::updateContentSize() {
  positions_.clear();
  ssize_t n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
  n = std::max<ssize_t>(0, std::min(n, kMaxCells));
  positions_.reserve(static_cast<std::size_t>(n) + 1);
  float at = 0.f;
  positions_.push_back(at);
  for (ssize_t i = 0; i < n; ++i) {
    const Size s = dataSource_->tableCellSizeForIndex(this, i);
    const float extent = vertical() ? s.height : s.width;
    // Negative, infinite and NaN extents count as zero. This keeps positions_ from decreasing,
    // which the binary searches rely on.
    at += std::isfinite(extent) && extent > 0.f ? extent : 0.f;
    positions_.push_back(at);
  }
  const Size view = getViewSize();
  ScrollView::setContentSize(vertical() ? Size(view.width, at) : Size(at, view.height));
}

// Moves a cell from used_ to freed_. The delegate is told first, while the cell still has its
// index and parent. Callers looping over used_ must work on a copy, since this erases from it.
void TableView::recycle(TableViewCell* cell) {
  if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
  // Taken before removal from the container, whose reference may be the last one.
  cell->retain();
  freed_.push_back(cell);
  used_.erase(std::remove(used_.begin(), used_.end(), cell), used_.end());
  cell->reset();
  if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

// Turns a span in positions_ into a rectangle in the container. Top down, index 0 gets the highest
// y: with a total of 140, a first cell spanning 0 to 40 sits at y 100. An index out of range gives
// an empty rectangle.
Rect TableView::rectOfCell(ssize_t idx) const {
  if (idx < 0 || idx >= numberOfCells()) return Rect::ZERO;
  const float start = positions_[static_cast<std::size_t>(idx)];
  const float end = positions_[static_cast<std::size_t>(idx) + 1];
  const Size view = getViewSize();
  if (!vertical()) return Rect(start, 0.f, end - start, view.height);
  if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
    const float total = positions_.back();
    return Rect(0.f, total - end, view.width, end - start);
  }
  return Rect(0.f, start, view.width, end - start);
}

// Accepts a new cell, a dequeued one, one still listed in freed_ or one attached to another
// parent, and leaves it in the container and listed once in used_.
void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
  cell->setIdx(idx);
  cell->setIgnoreAnchorPointForPosition(false);
  cell->setAnchorPoint(Vec2::ZERO);
  cell->setPosition(rectOfCell(idx).origin);
  auto it = std::find(freed_.begin(), freed_.end(), cell);
  if (it != freed_.end()) {
    // Handed back without dequeueCell: it is in use again.
    freed_.erase(it);
    // Passes the reference freed_ held to the autorelease pool, so the cell survives until the
    // container has taken its own.
    cell->autorelease();
  }
  if (cell->getParent() != getContainer()) {
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    getContainer()->addChild(cell);
  }
  if (std::find(used_.begin(), used_.end(), cell) == used_.end()) used_.push_back(cell);
}

// Recycles cells that left the window and asks the data source for missing ones; cells still in
// view stay untouched. layingOut_ blocks re-entry, as a data source or delegate callback may
// change the offset during the pass.
void TableView::layoutCells() {
  if (layingOut_) return;
  layingOut_ = true;
  const ssize_t n = numberOfCells();
  ssize_t first = 0, last = -1;
  if (n > 0) {
    // The view's window along the axis, measured the way positions_ are.
    const Vec2 offset = getContentOffset();
    const Size view = getViewSize();
    float a, b;
    if (!vertical()) {
      a = -offset.x;
      b = a + view.width;
    } else if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
      const float total = positions_.back();
      // With a total of 1000 and a view of 200, an offset of -800 gives a window from 0 to 200,
      // the first cells, and an offset of 0 gives 800 to 1000, the last ones.
      a = total - (-offset.y + view.height);
      b = a + view.height;
    } else {
      a = -offset.y;
      b = a + view.height;
    }
    // First cell ending after a, last cell starting before b.
    first =
        static_cast<ssize_t>(std::upper_bound(positions_.begin() + 1, positions_.end(), a) - positions_.begin()) - 1;
    // Cells that merely touch the window's edge are left out. With positions 0, 40, 100, 140 and a
    // window from 40 to 100, both searches yield index 1. A window wholly outside the content
    // leaves first above last, so no cell is wanted.
    last = static_cast<ssize_t>(std::lower_bound(positions_.begin(), positions_.end() - 1, b) - positions_.begin()) - 1;
    first = std::max<ssize_t>(0, first);
    last = std::min(last, n - 1);
    if (last - first + 1 > static_cast<ssize_t>(kMaxCellsInView))
      last = first + static_cast<ssize_t>(kMaxCellsInView) - 1;
  }
  // Collected first, because recycle erases from used_. Recycling before the next loop also lets
  // dequeueCell hand these cells out for the new rows.
  std::vector<TableViewCell*> leaving;
  for (TableViewCell* cell : used_) {
    if (cell->getIdx() < first || cell->getIdx() > last) leaving.push_back(cell);
  }
  for (TableViewCell* cell : leaving) recycle(cell);
  for (ssize_t idx = first; idx <= last && dataSource_; ++idx) {
    if (cellAtIndex(idx)) continue;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // A null cell leaves a gap in the list, and the data source is asked again for that index at
    // the next layout.
    if (cell) placeCell(cell, idx);
    // The pending reload will recycle everything anyway, so building more cells now would be
    // wasted.
    if (reloadPending_) break;
  }
  // placeCell appends, so cells that came in at the front after scrolling back have to be moved
  // into index order.
  std::sort(used_.begin(), used_.end(),
            [](const TableViewCell* x, const TableViewCell* y) { return x->getIdx() < y->getIdx(); });
  layingOut_ = false;
  if (reloadPending_) {
    // Cleared along with layingOut_ before the call; with layingOut_ still set, reloadData would
    // just postpone itself again.
    reloadPending_ = false;
    reloadData();
  }
}

// Cells are laid out before the delegate hears of the scroll, so its callback finds the cells that
// match the new offset.
void TableView::offsetChanged() {
  layoutCells();
  ScrollView::offsetChanged();
}

// Recycles all cells, measures the data again and returns to the start of the list. For top down
// order with content 500 in a view of 200, the start is offset -300.
void TableView::reloadData() {
  if (layingOut_) {
    // Asked from inside the data source: after this pass.
    reloadPending_ = true;
    return;
  }
  std::vector<TableViewCell*> cells = used_;
  for (TableViewCell* cell : cells) recycle(cell);
  // The remembered index may stand for other data after the reload, so the touch in progress can
  // no longer count as a tap on it.
  touchedIdx_ = -1;
  updateContentSize();
  const Vec2 start =
      vertical() ? Vec2(0.f, fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset().y : 0.f) : Vec2::ZERO;
  getContainer()->setPosition(start);
  offsetChanged();
}

// Replaces one visible cell without measuring again, so the new cell gets the extent recorded by
// the last updateContentSize.
void TableView::updateCellAtIndex(ssize_t idx) {
  if (idx < 0 || idx >= numberOfCells() || !dataSource_) return;
  TableViewCell* cell = cellAtIndex(idx);
  if (!cell) return;  // out of view: it is built when it comes into view
  recycle(cell);
  // Set while the data source runs, so that a reload it asks for is put off until the new cell is
  // placed.
  layingOut_ = true;
  TableViewCell* fresh = dataSource_->tableCellAtIndex(this, idx);
  if (fresh) placeCell(fresh, idx);
  layingOut_ = false;
  if (reloadPending_) {
    reloadPending_ = false;
    reloadData();
  }
}

// The index isn't needed: later indexes shift, so every cell is rebuilt and every extent read
// again. Unlike reloadData, this keeps the current offset.
void TableView::insertCellAtIndex(ssize_t) {
  const Vec2 offset = getContentOffset();
  std::vector<TableViewCell*> cells = used_;
  for (TableViewCell* cell : cells) recycle(cell);
  updateContentSize();
  getContainer()->setPosition(offset);
  offsetChanged();
}

void TableView::removeCellAtIndex(ssize_t idx) { insertCellAtIndex(idx); }

// Hands out the cell that has waited longest, or null when none is free, in which case the data
// source has to make one.
TableViewCell* TableView::dequeueCell() {
  if (freed_.empty()) return nullptr;
  TableViewCell* cell = freed_.front();
  freed_.erase(freed_.begin());
  cell->autorelease();  // our reference goes to the pool; the caller adds it
  return cell;
}

// Finds cells in use only, so it gives null for a row out of view and for -1, which the touch
// handlers depend on.
TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
  for (TableViewCell* cell : used_) {
    if (cell->getIdx() == idx) return cell;
  }
  return nullptr;
}

std::vector<TableViewCell*> TableView::getCellsInView() const { return used_; }

// Jumps so that the cell lies at the start edge of the view; an index out of range goes to the
// nearest end. Top down with view 200, total 1000 and a cell starting at 300, the offset is -500.
// Clamping keeps cells near the end from being pulled past the content.
void TableView::scrollToIndex(ssize_t idx) {
  const ssize_t n = numberOfCells();
  if (n == 0) return;
  idx = std::max<ssize_t>(0, std::min(idx, n - 1));
  const float start = positions_[static_cast<std::size_t>(idx)];
  Vec2 offset = getContentOffset();
  if (!vertical())
    offset.x = -start;
  else if (fillOrder_ == VerticalFillOrder::TOP_DOWN)
    offset.y = getViewSize().height - positions_.back() + start;
  else
    offset.y = -start;
  getContainer()->setPosition(clampOffset(offset));
  offsetChanged();
}

void TableView::scrollToEnd() {
  Vec2 offset = getContentOffset();
  if (!vertical())
    offset.x = minContainerOffset().x;
  else
    offset.y = fillOrder_ == VerticalFillOrder::TOP_DOWN ? 0.f : minContainerOffset().y;
  getContainer()->setPosition(clampOffset(offset));
  offsetChanged();
}

void TableView::scrollToStart() {
  Vec2 offset = getContentOffset();
  if (!vertical())
    offset.x = 0.f;
  else
    offset.y = fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset().y : 0.f;
  getContainer()->setPosition(clampOffset(offset));
  offsetChanged();
}

// Turns the point into a distance along the list and finds the span holding it. With positions 0,
// 40, 100, 140, distance 40 belongs to cell 1, as a span includes its start but not its end.
// Points outside the content give -1, and a cell of zero extent can't be hit.
ssize_t TableView::indexAtContainerPoint(const Vec2& p) const {
  const ssize_t n = numberOfCells();
  if (n == 0) return -1;
  float d;
  if (!vertical())
    d = p.x;
  else if (fillOrder_ == VerticalFillOrder::TOP_DOWN)
    d = positions_.back() - p.y;
  else
    d = p.y;
  if (d < 0.f || d >= positions_.back()) return -1;
  return static_cast<ssize_t>(std::upper_bound(positions_.begin(), positions_.end(), d) - positions_.begin()) - 1;
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
  if (!ScrollView::onTouchBegan(touch, event)) return false;
  // The index is remembered, not the pointer, because the cell may be recycled or replaced before
  // the touch ends.
  touchedIdx_ = indexAtContainerPoint(getContainer()->convertToNodeSpace(touch->getLocation()));
  TableViewCell* cell = cellAtIndex(touchedIdx_);
  if (!cell)
    touchedIdx_ = -1;
  else if (tableDelegate_)
    tableDelegate_->tableCellHighlight(this, cell);
  return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
  ScrollView::onTouchMoved(touch, event);
  // Once the touch becomes a drag the highlight is taken back, and clearing the index makes that
  // happen a single time. If scrolling has already recycled the cell, the lookup gives null and no
  // call is made.
  if (touchedIdx_ >= 0 && isTouchMoved()) {
    TableViewCell* cell = cellAtIndex(touchedIdx_);
    touchedIdx_ = -1;
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
  }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
  retain();  // the delegate may remove the table
  const ssize_t idx = touchedIdx_;
  // Cleared before the delegate runs, so callbacks that reach the table again find no touch
  // pending.
  touchedIdx_ = -1;
  TableViewCell* cell = idx >= 0 && !isTouchMoved() ? cellAtIndex(idx) : nullptr;
  if (cell && tableDelegate_) {
    tableDelegate_->tableCellUnhighlight(this, cell);
    tableDelegate_->tableCellTouched(this, cell);
  }
  ScrollView::onTouchEnded(touch, event);
  release();
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
  TableViewCell* cell = cellAtIndex(touchedIdx_);
  // Must come before the base call, which finishes a cancelled touch through onTouchEnded, where
  // an index still set could count as a tap.
  touchedIdx_ = -1;
  if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
  ScrollView::onTouchCancelled(touch, event);
}

}  // namespace extension
}  // namespace engine
