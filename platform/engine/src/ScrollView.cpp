/*
 * Lays out and scrolls children inside a clipped view. ScrollView owns an inner container,
 * forwards children to it and scrolls by moving it; jumps, drags and timed scrolls all end in
 * setInnerContainerPosition(). ListView and PageView also keep retained lists of their items,
 * which give the order, and they lay these out again after a change to the list or the view size.
 * Both size the container from their items before they rely on its size, because it is never
 * smaller than the view. The container must exist before most calls, so init() has to run first.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "MakeAutoreleased.h"

namespace engine {
namespace ui {

namespace {

const char* const kAutoScrollKey = "ui.scrollview.autoscroll";

// Uses absolute scales so that an item flipped by a negative scale still takes up positive room.
Size boxSize(const Node* n) {
  const Size s = n->getContentSize();
  return Size(s.width * std::fabs(n->getScaleX()), s.height * std::fabs(n->getScaleY()));
}

// Empties the list before releasing, so code that runs when an item is destroyed finds no pointer
// to it here.
void releaseAll(std::vector<Widget*>& list) {
  std::vector<Widget*> items;
  items.swap(list);
  for (Widget* w : items) w->release();
}

// Drops (and releases) entries that are no longer in `container`.
void dropStrays(std::vector<Widget*>& list, const Node* container) {
  auto stray = [container](Widget* w) {
    if (w->getParent() == container) return false;
    w->release();
    return true;
  };
  list.erase(std::remove_if(list.begin(), list.end(), stray), list.end());
}

}  // namespace

// --- Layout ---------------------------------------------------------------

Layout::Layout() = default;

Layout* Layout::create() { return detail::makeAutoreleased<Layout>(); }

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ZERO);
  return true;
}

// The area is in the layout's own space, and `rect` is left untouched when clipping is off.
bool Layout::clippingRect(Rect& rect) const {
  if (!clipping_) return false;
  rect = Rect(Vec2::ZERO, getContentSize());
  return true;
}

// --- ScrollView -----------------------------------------------------------

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return detail::makeAutoreleased<ScrollView>(); }

bool ScrollView::init() {
  if (!Layout::init()) return false;
  ignoreContentAdaptWithSize(false);
  setClippingEnabled(true);
  inner_ = Layout::create();
  if (!inner_) return false;
  // Goes straight to Node, because inner_ is already set and ScrollView's own addChild() would try
  // to put the container into itself.
  Node::addChild(inner_, 1, INVALID_TAG);
  setTouchEnabled(true);
  return true;
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// Keeps the container covering the view. With a view 100 wide and a container 300 wide, x stays
// within -200 to 0; a container no larger than the view is pinned at 0. This relies on the zero
// anchor from Layout::init(), which makes the position the lower-left corner.
Vec2 ScrollView::clampPosition(const Vec2& position) const {
  const Size view = getContentSize();
  const Size inner = inner_->getContentSize();
  const float minX = std::min(0.f, view.width - inner.width);
  const float minY = std::min(0.f, view.height - inner.height);
  return Vec2(std::max(minX, std::min(0.f, position.x)), std::max(minY, std::min(0.f, position.y)));
}

// Does not clamp; callers that may leave the range pass the position through clampPosition()
// first.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
  inner_->setPosition(position);
  innerMoved();
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size view = getContentSize();
  const Size old = inner_->getContentSize();
  const Size next(std::max(size.width, view.width), std::max(size.height, view.height));
  Vec2 pos = inner_->getPosition();
  // Since y points up, growth has to push the origin down. In a view 100 high, a container of 200
  // at y -100 has its top at 100; grown to 260 it moves to -160 and the top is still at 100.
  pos.y -= next.height - old.height;  // the top edge stays put
  inner_->setContentSize(next);
  setInnerContainerPosition(clampPosition(pos));
}

void ScrollView::sizeChanged() {
  Layout::sizeChanged();
  // The size can change before init() has made the container.
  if (!inner_) return;
  setInnerContainerSize(inner_->getContentSize());
}

// Vertical percentages run from the top, 0, to the bottom, 100. With a view of 100x100 and a
// container of 300x300, 25 percent gives x = -200 * 0.25 = -50 and y = -200 * 0.75 = -150. Inputs
// outside 0 to 100 are clamped.
Vec2 ScrollView::percentPosition(float percentH, float percentV) const {
  const Size view = getContentSize();
  const Size inner = inner_->getContentSize();
  const float h = std::max(0.f, std::min(100.f, percentH));
  const float v = std::max(0.f, std::min(100.f, percentV));
  return Vec2(-(inner.width - view.width) * h / 100.f, (view.height - inner.height) * (1.f - v / 100.f));
}

void ScrollView::jumpToTop() { setInnerContainerPosition(Vec2(inner_->getPositionX(), percentPosition(0, 0).y)); }
void ScrollView::jumpToBottom() { setInnerContainerPosition(Vec2(inner_->getPositionX(), 0.f)); }
void ScrollView::jumpToLeft() { setInnerContainerPosition(Vec2(0.f, inner_->getPositionY())); }
void ScrollView::jumpToRight() { setInnerContainerPosition(Vec2(percentPosition(100, 0).x, inner_->getPositionY())); }
void ScrollView::jumpToTopLeft() { setInnerContainerPosition(percentPosition(0, 0)); }

void ScrollView::jumpToPercentVertical(float percent) {
  setInnerContainerPosition(Vec2(inner_->getPositionX(), percentPosition(0, percent).y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  setInnerContainerPosition(Vec2(percentPosition(percent, 0).x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
  setInnerContainerPosition(percentPosition(percent.x, percent.y));
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
  // A scroll still running would go on moving the container on later frames, even after the
  // immediate jump below.
  unschedule(kAutoScrollKey);
  // Written as a negation so that a NaN duration also jumps at once instead of dividing by it.
  if (!(seconds > 0.f)) {
    autoScrolling_ = false;
    setInnerContainerPosition(target);
    return;
  }
  autoScrolling_ = true;
  autoFrom_ = inner_->getPosition();
  autoTo_ = target;
  autoElapsed_ = 0.f;
  autoDuration_ = seconds;
  autoAttenuated_ = attenuated;
  schedule(
      [this](float dt) {
        autoElapsed_ += dt;
        float t = std::min(1.f, autoElapsed_ / autoDuration_);
        const bool done = t >= 1.f;
        // Cubic ease-out: halfway through the time, t becomes 1 - 0.5 * 0.5 * 0.5 = 0.875, so the
        // scroll starts fast and settles slowly.
        if (autoAttenuated_) t = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
        // The last step uses the exact target, so rounding in the interpolation cannot leave the
        // container slightly off.
        setInnerContainerPosition(done ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * t);
        if (done) {
          autoScrolling_ = false;
          unschedule(kAutoScrollKey);
        }
      },
      0.f, kAutoScrollKey);
}

void ScrollView::scrollToTop(float s, bool a) {
  startAutoScroll(Vec2(inner_->getPositionX(), percentPosition(0, 0).y), s, a);
}
void ScrollView::scrollToBottom(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), 0.f), s, a); }
void ScrollView::scrollToLeft(float s, bool a) { startAutoScroll(Vec2(0.f, inner_->getPositionY()), s, a); }
void ScrollView::scrollToRight(float s, bool a) {
  startAutoScroll(Vec2(percentPosition(100, 0).x, inner_->getPositionY()), s, a);
}
void ScrollView::scrollToPercentVertical(float p, float s, bool a) {
  startAutoScroll(Vec2(inner_->getPositionX(), percentPosition(0, p).y), s, a);
}
void ScrollView::scrollToPercentHorizontal(float p, float s, bool a) {
  startAutoScroll(Vec2(percentPosition(p, 0).x, inner_->getPositionY()), s, a);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& p, float s, bool a) {
  startAutoScroll(percentPosition(p.x, p.y), s, a);
}

// The addChild overloads send children to the container, so they scroll. Only before init() has
// made it do they land on the view itself.
void ScrollView::addChild(Node* child) {
  addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  if (inner_)
    inner_->addChild(child, localZOrder, tag);
  else
    Layout::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  if (inner_)
    inner_->addChild(child, localZOrder, name);
  else
    Layout::addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  if (inner_ && child && child->getParent() == inner_)
    inner_->removeChild(child, cleanup);
  else
    Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Clears the container's children but leaves the container in place, since the other methods
// depend on it.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
}

const std::vector<Node*>& ScrollView::getItemsInContainer() const { return inner_->getChildren(); }

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  if (!Layout::onTouchBegan(touch, event)) return false;
  // A touch stops a timed scroll where it stands; otherwise the timer would pull against the
  // finger on the next frame.
  if (autoScrolling_) {
    unschedule(kAutoScrollKey);
    autoScrolling_ = false;
  }
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  Layout::onTouchMoved(touch, event);
  Vec2 delta = touch->getDelta();
  if (direction_ == Direction::VERTICAL) delta.x = 0.f;
  if (direction_ == Direction::HORIZONTAL) delta.y = 0.f;
  if (direction_ == Direction::NONE) return;
  setInnerContainerPosition(clampPosition(inner_->getPosition() + delta));
}

// --- ListView -------------------------------------------------------------

ListView::ListView() = default;
ListView::~ListView() { releaseAll(items_); }

ListView* ListView::create() { return detail::makeAutoreleased<ListView>(); }

bool ListView::init() { return ScrollView::init(); }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(items_.size())); }

// An item already in the list is ignored, not moved. The index is clamped after strays are
// dropped, so 9 in a list of three appends, and a negative index inserts at the front.
void ListView::insertCustomItem(Widget* item, ssize_t index) {
  if (!item) return;
  dropStrays(items_, getInnerContainer());
  if (std::find(items_.begin(), items_.end(), item) != items_.end()) return;
  index = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(items_.size())));
  item->retain();
  items_.insert(items_.begin() + index, item);
  ScrollView::addChild(item);
  doLayout();
}

void ListView::removeItem(ssize_t index) {
  dropStrays(items_, getInnerContainer());
  if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
  Widget* item = items_[static_cast<std::size_t>(index)];
  // Leaves the list before it leaves its parent, so a layout run in between cannot take it for a
  // stray and release it too. The list's reference is given up last, which keeps the item valid
  // until then.
  items_.erase(items_.begin() + index);
  item->removeFromParentAndCleanup(true);
  item->release();
  doLayout();
}

void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() {
  releaseAll(items_);
  ScrollView::removeAllChildrenWithCleanup(true);
  doLayout();
}

void ListView::removeAllChildren() { removeAllItems(); }

// Overridden so that items_ is emptied together with the container and holds no references to
// removed items.
void ListView::removeAllChildrenWithCleanup(bool cleanup) {
  releaseAll(items_);
  ScrollView::removeAllChildrenWithCleanup(cleanup);
  doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
  if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<ssize_t>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  doLayout();
}

void ListView::setGravity(Gravity gravity) {
  gravity_ = gravity;
  doLayout();
}

void ListView::setDirection(Direction direction) {
  ScrollView::setDirection(direction);
  doLayout();
}

void ListView::sizeChanged() {
  ScrollView::sizeChanged();
  doLayout();
}

// Works in two passes, because vertical items are placed down from the container's top and its
// height is known only after the sum. In a view 100 high with items of 30 and 40 and a margin of
// 10, the total is 80 but the container stays 100; the items' lower edges land at 70 and 20. A
// direction other than HORIZONTAL is laid out vertically.
void ListView::doLayout() {
  if (!getInnerContainer()) return;
  dropStrays(items_, getInnerContainer());
  const bool horizontal = getDirection() == Direction::HORIZONTAL;
  float total = 0.f;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Size s = boxSize(items_[i]);
    total += (horizontal ? s.width : s.height) + (i ? margin_ : 0.f);
  }
  const Size view = getContentSize();
  setInnerContainerSize(horizontal ? Size(total, view.height) : Size(view.width, total));
  // Read back instead of using `total`, as the container may have been widened to fill the view.
  const Size inner = getInnerContainerSize();
  float cursor = 0.f;
  for (Widget* item : items_) {
    const Size s = boxSize(item);
    const Vec2 ap = item->getAnchorPoint();
    Vec2 corner;  // lower-left of the item's box in the container
    if (horizontal) {
      corner.x = cursor;
      switch (gravity_) {
        case Gravity::TOP:
          corner.y = inner.height - s.height;
          break;
        case Gravity::BOTTOM:
          corner.y = 0.f;
          break;
        // A gravity meant for the other axis, such as LEFT in a horizontal list, also ends up
        // centred.
        default:
          corner.y = (inner.height - s.height) / 2;
          break;
      }
      cursor += s.width + margin_;
    } else {
      corner.y = inner.height - cursor - s.height;
      switch (gravity_) {
        case Gravity::LEFT:
          corner.x = 0.f;
          break;
        case Gravity::RIGHT:
          corner.x = inner.width - s.width;
          break;
        default:
          corner.x = (inner.width - s.width) / 2;
          break;
      }
      cursor += s.height + margin_;
    }
    // A position places the anchor point, so the corner is shifted by the anchor's share of the
    // scaled size.
    item->setPosition(corner.x + ap.x * s.width, corner.y + ap.y * s.height);
  }
}

// --- PageView -------------------------------------------------------------

PageView::PageView() = default;
PageView::~PageView() { releaseAll(pages_); }

PageView* PageView::create() { return detail::makeAutoreleased<PageView>(); }

bool PageView::init() {
  if (!ScrollView::init()) return false;
  ScrollView::setDirection(Direction::HORIZONTAL);
  return true;
}

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Widget* page, int index) {
  if (!page) return;
  dropStrays(pages_, getInnerContainer());
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  index = std::max(0, std::min(index, static_cast<int>(pages_.size())));
  page->retain();
  pages_.insert(pages_.begin() + index, page);
  ScrollView::addChild(page);
  layoutPages();
}

void PageView::removePage(Widget* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it != pages_.end()) removePageAtIndex(static_cast<ssize_t>(it - pages_.begin()));
}

void PageView::removePageAtIndex(ssize_t index) {
  dropStrays(pages_, getInnerContainer());
  if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) return;
  Widget* page = pages_[static_cast<std::size_t>(index)];
  pages_.erase(pages_.begin() + index);
  page->removeFromParentAndCleanup(true);
  page->release();
  layoutPages();
}

void PageView::removeAllPages() {
  releaseAll(pages_);
  ScrollView::removeAllChildrenWithCleanup(true);
  layoutPages();
}

Widget* PageView::getItem(ssize_t index) const {
  if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

void PageView::sizeChanged() {
  ScrollView::sizeChanged();
  layoutPages();
}

// Gives each page the view's size and sets them side by side. The container must be resized before
// showPage(), which clamps against its width; calling that again also brings current_ back into
// range after a removal, without firing an event.
void PageView::layoutPages() {
  if (!getInnerContainer()) return;
  const Size view = getContentSize();
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Widget* page = pages_[i];
    page->ignoreContentAdaptWithSize(false);
    page->setContentSize(view);
    const Vec2 ap = page->getAnchorPoint();
    page->setPosition(static_cast<float>(i) * view.width + ap.x * view.width, ap.y * view.height);
  }
  setInnerContainerSize(Size(view.width * static_cast<float>(pages_.size()), view.height));
  showPage(current_, false);
}

void PageView::showPage(ssize_t index, bool fire) {
  const ssize_t count = static_cast<ssize_t>(pages_.size());
  // With no pages the index is 0; otherwise it is clamped, so 7 of three pages gives 2. At a width
  // of 320 that puts the container at x = -640.
  index = count == 0 ? 0 : std::max<ssize_t>(0, std::min(index, count - 1));
  const bool changed = index != current_;
  current_ = index;
  setInnerContainerPosition(clampPosition(Vec2(-static_cast<float>(index) * getContentSize().width, 0.f)));
  if (fire && changed && callback_) {
    // The callback may drop the last outside reference to this view or replace callback_, so the
    // view is retained and a copy is called.
    retain();
    ccPageViewCallback callback = callback_;
    callback(this, EventType::TURNING);
    release();
  }
}

void PageView::scrollToPage(ssize_t index) { showPage(index, true); }

void PageView::setCurrentPageIndex(ssize_t index) { showPage(index, false); }

void PageView::onTouchEnded(Touch* touch, Event* event) {
  // Touch handling can run outside code that releases this view, while its members are still
  // needed below.
  retain();
  ScrollView::onTouchEnded(touch, event);
  const float width = getContentSize().width;
  // Snaps to the nearest page: at x = -500 and a width of 320, 500 / 320 is about 1.56, which
  // rounds to page 2. The width test prevents a division by zero.
  if (width > 0.f) showPage(static_cast<ssize_t>(std::lround(-getInnerContainerPosition().x / width)), true);
  release();
}

}  // namespace ui
}  // namespace engine
