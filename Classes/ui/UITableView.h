#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FirstPage.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

namespace paging {

// Rows of the last page of `rowCount` rows: a partial page, or a whole one;
// 0 while everything fits on the first page.
inline std::size_t lastPageRows(std::size_t rowCount, std::size_t pageSize) {
  if (pageSize == 0 || rowCount <= pageSize) return 0;
  return rowCount % pageSize == 0 ? pageSize : rowCount % pageSize;
}

// Past the first page, brings the end of the earlier rows to the bottom of
// the view: the last page is what shows.
inline void scrollToLastPage(engine::extension::TableView* view, std::size_t rowCount, std::size_t pageSize,
                             float rowHeight) {
  const std::size_t shown = lastPageRows(rowCount, pageSize);
  if (!view || shown == 0) return;
  view->setContentOffset(engine::Vec2(0.f, -static_cast<float>(shown) * rowHeight));
}

}  // namespace paging

// The standard list of records: an optional header picture with column
// titles, one row per record (column texts over a separator line, or a
// row node of the screen's own), a text for an empty list, and paging.
//
// A screen derives from UITableView<T> next to its node or popup base,
// calls createView(), fills the list from its replies and overrides the
// hooks it needs: either the column hooks (titles, texts, fractions, text
// size) or loadContentCell() to build each row itself.
//
// Paging: the screen asks for the first page itself. When the last row's
// cell is built and the row count is a whole number of pages, the list
// calls requestNetworkLoadMore(idx, pageSize) once; the screen asks the
// server for pageSize rows from idx + 1 and hands the reply to appendPage().
// A request is made once per row count: while it is outstanding, and after
// a page with fewer than pageSize rows (the end of the data), no further
// request is made, and a reply nobody asked for is not appended.
template <class T>
class UITableView : public engine::extension::TableViewDelegate, public engine::extension::TableViewDataSource {
 public:
  using TableView = engine::extension::TableView;
  using TableViewCell = engine::extension::TableViewCell;

  static constexpr int32_t kPageSize = 10;

  // Row i of the table is rows[i]; pointed-to records are not owned.
  std::vector<T> rows;
  TableView* tableView = nullptr;
  int32_t pageSize = kPageSize;
  float textSize = 0.f;
  float rowHeight = 0.f;
  engine::Label* emptyLabel = nullptr;
  bool loadMore = false;

  ~UITableView() override { dropTableView(); }

  // --- engine delegate and data source ------------------------------------
  void tableCellTouched(TableView* table, TableViewCell* cell) override {
    (void)table;
    if (!cell) return;
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<std::size_t>(idx) >= rows.size()) return;
    onCellTouch(rows[static_cast<std::size_t>(idx)]);
  }
  // A touched row is not highlighted.
  void tableCellHighlight(TableView*, TableViewCell*) override {}
  void tableCellUnhighlight(TableView*, TableViewCell*) override {}

  using engine::extension::TableViewDelegate::scrollViewDidScroll;
  using engine::extension::TableViewDelegate::scrollViewDidZoom;
  // Hooks for a screen that also drives a widget scroll view.
  virtual void scrollViewDidScroll(engine::ui::ScrollView* view) { (void)view; }
  virtual void scrollViewDidZoom(engine::ui::ScrollView* view) { (void)view; }

  engine::Size cellSizeForTable(TableView* table) override {
    return engine::Size(table ? table->getViewSize().width : 0.f, rowHeight);
  }

  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
    TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (cell) {
      cell->removeAllChildrenWithCleanup(true);
    } else {
      cell = TableViewCell::create();
    }
    if (idx < 0 || static_cast<std::size_t>(idx) >= rows.size()) return cell;
    loadContentCell(cell, rows[static_cast<std::size_t>(idx)], static_cast<int>(idx),
                    table ? table->getViewSize().width : 0.f, rowHeight);
    maybeRequestMore(idx);
    return cell;
  }

  ssize_t numberOfCellsInTableView(TableView* table) override {
    (void)table;
    return static_cast<ssize_t>(rows.size());
  }

  // --- hooks of the screen ------------------------------------------------
  virtual std::vector<std::string> loadTitleNamesTableView() { return {}; }
  virtual std::vector<std::string> loadDataRowContentTableView(T row) {
    (void)row;
    return {};
  }
  // Each column's share of the width, as a fraction.
  virtual std::vector<float> loadPercentColumnTableView() { return {}; }
  virtual float loadSizeTextContentTableView() { return rowHeight / 2.5f; }
  virtual void onCellTouch(T row) { (void)row; }

  // One centred label per column over a separator line. Only columns that
  // have a fraction are laid out.
  virtual void loadContentCell(TableViewCell* cell, T row, int idx, float width, float height) {
    (void)idx;
    const std::vector<float> fractions = loadPercentColumnTableView();
    const std::vector<std::string> texts = loadDataRowContentTableView(row);
    if (fractions.empty() || texts.empty()) return;
    int x = 0;
    const std::size_t columns = std::min(texts.size(), fractions.size());
    for (std::size_t i = 0; i < columns; ++i) {
      engine::Label* label = MLabel::create(texts[i], textSize, false);
      label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
      label->setVerticalAlignment(engine::TextVAlignment::CENTER);
      label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      const int column = static_cast<int>(width * fractions[i]);
      fitToCell(label, static_cast<float>(column), height);
      label->setPosition(static_cast<float>(x) + 0.5f * static_cast<float>(column), 0.5f * height);
      cell->addChild(label);

      engine::Sprite* line = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_line.txt");
      const float lineWidth = line->getContentSize().width;
      if (lineWidth > 0.f) line->setScaleX(width * 0.96f / lineWidth);
      line->setAnchorPoint(engine::Vec2::ZERO);
      line->setPosition(width * 0.02f, 0.f);
      cell->addChild(line);
      x += column;
    }
  }

  // Asks the screen for the page after row idx.
  virtual void requestNetworkLoadMore(int idx, int count) {
    (void)idx;
    (void)count;
  }

  // --- building -----------------------------------------------------------
  // Builds the list inside `parent`: `header` is a picture path (empty for
  // none), `rowsPerView` how many rows fill the height, `margin` the space
  // kept below and above. Run again on a tab change; rows stay as they are.
  void createView(engine::Node* parent, std::string header, float rowsPerView, float margin, bool withLoadMore) {
    loadMore = withLoadMore;
    pageSize = kPageSize;
    resetPaging();
    const engine::Size size = parent->getContentSize();
    float height = size.height - (margin + margin);
    rowHeight = height / rowsPerView;
    textSize = loadSizeTextContentTableView();

    if (!header.empty()) {
      engine::Sprite* headerSprite = MSprite::create(header);
      const float headerWidth = headerSprite->getContentSize().width;
      if (headerWidth > 0.f) headerSprite->setScaleX(size.width / headerWidth);
      headerSprite->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
      headerSprite->setPosition(0.f, height);
      parent->addChild(headerSprite);
      height -= headerSprite->getContentSize().height;
      rowHeight = height / rowsPerView;
      loadTitle(parent, headerSprite);
    }

    dropTableView();
    tableView = TableView::create(this, engine::Size(size.width, height));
    tableView->retain();
    tableView->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    tableView->setDelegate(this);
    tableView->setBounceable(true);
    tableView->setPositionY(margin);
    parent->addChild(tableView);
    tableView->reloadData();

    emptyLabel = MLabel::create(getLanguageStringWithKey("TEXT_LIST_EMPTY"), rowHeight / 2.2f, false);
    emptyLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    emptyLabel->setPosition(size.width * 0.5f, margin + height * 0.5f);
    emptyLabel->setVisible(false);
    parent->addChild(emptyLabel);
  }

  // Column titles over the header, each centred in its column.
  void loadTitle(engine::Node* parent, engine::Sprite* header) {
    const std::vector<std::string> names = loadTitleNamesTableView();
    const std::vector<float> fractions = loadPercentColumnTableView();
    if (names.empty() || fractions.empty()) return;
    const float drawnWidth = header->getContentSize().width * header->getScaleX();
    const float headerHeight = header->getContentSize().height;
    int x = 0;
    const std::size_t columns = std::min(names.size(), fractions.size());
    for (std::size_t i = 0; i < columns; ++i) {
      engine::Label* label = MLabel::create(names[i], textSize * 1.13f, engine::Color3B(232, 176, 41), false);
      label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      const int column = static_cast<int>(drawnWidth * fractions[i]);
      shrinkToColumn(label, static_cast<float>(column));
      label->setPosition(header->getPositionX() + static_cast<float>(x) + static_cast<float>(column) * 0.5f,
                         header->getPositionY() - headerHeight * 0.5f);
      parent->addChild(label);
      x += column;
    }
  }

  // Fits a label into its cell, with a little room on each side: a text too
  // wide wraps between words, never inside one (a card code, an amount),
  // and shrinks as little as it must for its lines to fit the row.
  static void fitToCell(engine::Label* label, float column, float height) {
    const float room = column * 0.94f;
    const float tall = height * 0.92f;
    const engine::Size natural = label->getContentSize();  // explicit line breaks only
    if (room <= 0.f || tall <= 0.f || natural.width <= 0.f || natural.height <= 0.f) return;
    if (natural.width <= column && natural.height <= tall) {
      label->setDimensions(column, 0.f);  // the column's box, centred in it
      return;
    }
    const std::string text = label->getString();
    float widestWord = 0.f;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
      if (end > start) {
        label->setString(text.substr(start, end - start));
        widestWord = std::max(widestWord, label->getContentSize().width);
      }
      start = end + 1;
    }
    label->setString(text);
    // Unwrapped, shrunk to fit; wrapped between words, the largest scale
    // whose lines fit, if that is larger.
    const float unwrapped = std::min(room / natural.width, tall / natural.height);
    for (float scale = 1.f; scale > unwrapped; scale -= 0.05f) {
      if (widestWord > room / scale) continue;
      label->setDimensions(room / scale, 0.f);
      if (label->getContentSize().height * scale <= tall) {
        label->setScale(scale);
        return;
      }
    }
    label->setDimensions(0.f, 0.f);
    label->setScale(unwrapped);
  }

  // Scales a one-line label down so that it fits a column, with a little
  // room on each side. False when it fits as it is.
  static bool shrinkToColumn(engine::Label* label, float column) {
    const float room = column * 0.94f;
    const float natural = label->getContentSize().width;
    if (natural <= room || room <= 0.f) return false;
    label->setScale(room / natural);
    return true;
  }

  // Replaces the rows. While a page request is outstanding this is taken
  // as its answer (the whole list, old rows and the new page); otherwise it
  // starts a new list.
  void reloadTableViewData(std::vector<T> items) {
    rows = std::move(items);
    if (pageRequestPending) {
      settleRequest(rows.size() >= requestedRowCount ? rows.size() - requestedRowCount : 0);
    } else {
      resetPaging();
    }
    if (tableView) tableView->reloadData();
    showEmptyNotice(rows.empty());
  }

  // The first page could not be had: an empty list says so rather than
  // standing blank (or showing the cells of rows already let go).
  void showLoadFailed() {
    if (!rows.empty()) return;
    if (tableView) tableView->reloadData();
    if (!emptyLabel) return;
    emptyLabel->setString(getLanguageStringWithKey("TEXT_LOAD_FAILED"));
    emptyLabel->setVisible(true);
  }

  // A page's request ended without a reply. A lost first page is asked for
  // again once it can be, and the list says meanwhile that it could not
  // load; a lost next page may be asked for again.
  void pageLost(bool firstPage, replies::FirstPage& again) {
    if (!firstPage) return cancelPageRequest();
    again.lost();
    showLoadFailed();
  }

  // The reply to requestNetworkLoadMore: appends it below the rows already
  // shown, keeping them where they are on screen. False (and nothing
  // appended) when no request is outstanding: a duplicate or unasked reply.
  bool appendPage(const std::vector<T>& page) {
    syncPaging();
    if (!pageRequestPending) return false;
    settleRequest(page.size());
    rows.insert(rows.end(), page.begin(), page.end());
    if (tableView) {
      const engine::Vec2 before = tableView->getContentOffset();
      tableView->reloadData();
      engine::Vec2 offset(before.x, before.y - static_cast<float>(page.size()) * rowHeight);
      const engine::Vec2 lo = tableView->minContainerOffset();
      const engine::Vec2 hi = tableView->maxContainerOffset();
      offset.y = std::max(lo.y, std::min(hi.y, offset.y));
      tableView->setContentOffset(offset);
    }
    showEmptyNotice(rows.empty());
    return true;
  }

  // The outstanding request failed (no reply will come): the same page may
  // be asked for again.
  void cancelPageRequest() {
    if (!pageRequestPending) return;
    pageRequestPending = false;
    requestedRowCount = kNone;
  }

  // Forgets what was asked and where the data ended (a new list).
  void resetPaging() {
    pageRequestPending = false;
    pageEndReached = false;
    requestedRowCount = kNone;
  }

  bool isPageRequestPending() const { return pageRequestPending; }
  bool isPageEndReached() const { return pageEndReached; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void maybeRequestMore(ssize_t idx) {
    if (!loadMore || pageSize <= 0) return;
    const std::size_t count = rows.size();
    const std::size_t page = static_cast<std::size_t>(pageSize);
    if (static_cast<std::size_t>(idx) + 1 != count || count % page != 0) return;
    syncPaging();
    if (pageRequestPending || pageEndReached || count == requestedRowCount) return;
    pageRequestPending = true;
    requestedRowCount = count;
    requestNetworkLoadMore(static_cast<int>(idx), pageSize);
  }

  // Screens may put a page into `rows` themselves and reload the table;
  // the grown row count then answers the outstanding request.
  void syncPaging() {
    if (requestedRowCount == kNone) return;
    const std::size_t count = rows.size();
    if (count < requestedRowCount) {
      resetPaging();  // the list was replaced
    } else if (pageRequestPending && count > requestedRowCount) {
      settleRequest(count - requestedRowCount);
    }
  }

  void settleRequest(std::size_t delivered) {
    pageRequestPending = false;
    if (delivered < static_cast<std::size_t>(pageSize)) pageEndReached = true;
  }

  void showEmptyNotice(bool shown) {
    if (!emptyLabel) return;
    if (shown) emptyLabel->setString(getLanguageStringWithKey("TEXT_LIST_EMPTY"));
    emptyLabel->setVisible(shown);
  }

  void dropTableView() {
    if (!tableView) return;
    // The table may outlive this object in the scene tree: it must not call
    // back into it.
    tableView->setDataSource(nullptr);
    tableView->setDelegate(nullptr);
    tableView->release();
    tableView = nullptr;
  }

  bool pageRequestPending = false;
  bool pageEndReached = false;
  std::size_t requestedRowCount = kNone;
};
