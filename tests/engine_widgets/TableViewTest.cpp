/*
 * Drives a vertical, top-down TableView through a data source that logs each row it is asked to
 * build, and checks which rows exist, where they sit and what the delegate hears. Rows is data
 * source and delegate in one. SetUp fills the table once and clears the build log, and the tests
 * then change the row count, scroll or touch before reading the log, the counters or the cells in
 * view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Size;
using engine::extension::TableView;
using engine::extension::TableViewCell;

// A paged list: rows of 50 in a 200 high view, so four show at a time.
// Building the last row asks for the next page, as the screens do.
class Rows : public engine::extension::TableViewDataSource, public engine::extension::TableViewDelegate {
 public:
  Size cellSizeForTable(TableView*) override { return Size(300, 50); }
  ssize_t numberOfCellsInTableView(TableView*) override { return count; }
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
    // Logged for new and reused cells alike, so built shows every request in the order in which
    // the table made it.
    built.push_back(idx);
    TableViewCell* cell = table->dequeueCell();
    if (!cell) {
      cell = TableViewCell::create();
      ++created;
    } else {
      ++reused;
      // A reused cell still carries the label of its former row, which would otherwise show under
      // the new one.
      cell->removeAllChildren();
    }
    auto* label = engine::Label::createWithTTF("Dòng " + std::to_string(idx), "fonts/f.txt", 20);
    label->setAnchorPoint(engine::Vec2::ZERO);
    cell->addChild(label);
    // Counts each time the last row is built, not each page, so it rises again if that row is
    // recycled and comes back.
    if (idx == count - 1) ++pageRequests;
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
  void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }

  ssize_t count = 0;
  std::vector<ssize_t> built;
  std::vector<ssize_t> touched;
  int created = 0, reused = 0, recycled = 0, pageRequests = 0;
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.count = 10;
    auto* scene = engine::Scene::create();
    table = TableView::create(&rows, Size(300, 200));
    table->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(&rows);
    table->setPosition(100, 100);
    scene->addChild(table);
    h.run(scene);
    // The reload comes after the data source, delegate, fill order and scene are in place. Only
    // the build log is cleared afterwards: created and the other counters keep what this first
    // fill added.
    table->reloadData();
    rows.built.clear();
  }

  std::vector<ssize_t> reloadAndCollect() {
    rows.built.clear();
    table->reloadData();
    return rows.built;
  }

  harness::Harness h;
  Rows rows;
  TableView* table = nullptr;
};

TEST_F(TableViewTest, ReloadBuildsOnlyTheRowsInViewFromTheTop) {
  EXPECT_EQ(reloadAndCollect(), (std::vector<ssize_t>{0, 1, 2, 3}));
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{0, 1, 2, 3}));
  EXPECT_EQ(table->getContentSize(), Size(300, 500)) << "the container holds every row";
  EXPECT_EQ(rows.pageRequests, 0);
  // Row 0 is at the top of the view.
  EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY() + table->getContentOffset().y, 150.f);
}

TEST_F(TableViewTest, ScrollingToTheBottomBuildsTheLastRowAndAsksForMore) {
  harness::scrollTableToBottom(table);
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{6, 7, 8, 9}));
  EXPECT_EQ(rows.pageRequests, 1);
  // The next page arrives: the screen reloads and scrolls on.
  rows.count = 20;
  table->reloadData();
  // The reload goes back to the top, so row 19 is not built yet and the request count rises only
  // after the next scroll.
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{0, 1, 2, 3}));
  harness::scrollTableToBottom(table);
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{16, 17, 18, 19}));
  EXPECT_EQ(rows.pageRequests, 2);
}

TEST_F(TableViewTest, RowsLeavingTheViewAreRecycled) {
  // The first fill has already made the cells for rows 0 to 3, so only growth beyond them is
  // measured.
  const int createdBefore = rows.created;
  for (ssize_t i = 0; i < rows.count; ++i) harness::scrollTableToIndex(table, i);
  // Never more cells than fit in the view plus the one scrolling in.
  EXPECT_LE(rows.created - createdBefore, 1);
  EXPECT_GT(rows.reused, 0);
  EXPECT_GT(rows.recycled, 0);
  std::set<ssize_t> all(rows.built.begin(), rows.built.end());
  // Rows 0 to 3 are missing because they were built before the log was cleared and stayed in view
  // at the start.
  EXPECT_EQ(all, (std::set<ssize_t>{4, 5, 6, 7, 8, 9})) << "every row was built as it came into view";
  EXPECT_LE(table->getContainer()->getChildrenCount(), 4u);
}

TEST_F(TableViewTest, ScrollToIndexPutsTheRowAtTheTop) {
  harness::scrollTableToIndex(table, 3);
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{3, 4, 5, 6}));
  // Row 9 at the top would need a scroll of 450, but the content allows 500 - 200 = 300, which
  // puts row 6 there.
  harness::scrollTableToIndex(table, 9);  // as far as the content goes
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{6, 7, 8, 9}));
}

TEST_F(TableViewTest, HalfVisibleRowsAreBuilt) {
  // An offset of -300 + 25 = -275 shows container heights 275 to 475. Row 0 at 450-500 and row 4
  // at 250-300 are each half inside, so five rows are needed.
  table->setContentOffset(table->minContainerOffset() + engine::Vec2(0, 25));
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{0, 1, 2, 3, 4}));
}

TEST_F(TableViewTest, TouchingARowTellsTheDelegateItsIndex) {
  EXPECT_TRUE(harness::touchTableCell(h, table, 2));
  EXPECT_TRUE(harness::touchTableCell(h, table, 8));  // scrolled into view first
  EXPECT_EQ(rows.touched, (std::vector<ssize_t>{2, 8}));
  // The last index is 9, so there is no row to touch and nothing is added to touched.
  EXPECT_FALSE(harness::touchTableCell(h, table, 10));
}

TEST_F(TableViewTest, ADragScrollsInsteadOfTouching) {
  // The touch starts on row 3, the lowest in view. A plain tap there would report that index, so
  // an empty list shows that the movement cancelled it.
  const engine::Vec2 start = table->convertToWorldSpace(engine::Vec2(150, 25));
  h.touchBegan(start);
  h.touchMoved(start + engine::Vec2(0, 60));
  h.touchMoved(start + engine::Vec2(0, 120));
  h.touchEnded(start + engine::Vec2(0, 120));
  EXPECT_TRUE(rows.touched.empty());
  // Dragging up brings later rows in.
  EXPECT_GT(harness::cellsInView(table).back(), 3);
}

TEST_F(TableViewTest, FewRowsSitAtTheTop) {
  rows.count = 2;
  EXPECT_EQ(reloadAndCollect(), (std::vector<ssize_t>{0, 1}));
  EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY() + table->getContentOffset().y, 150.f);
  harness::scrollTableToBottom(table);
  // Two rows are only 100 high, less than the view, so scrolling to the bottom must not move them.
  EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY() + table->getContentOffset().y, 150.f);
}

TEST_F(TableViewTest, ReloadFromInsideTheDataSourceIsDeferred) {
  struct Reloading : Rows {
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
      // Reloads while the table is in the middle of building row 1. The flag limits this to one
      // reload, since every further pass asks for row 1 again.
      if (idx == 1 && !done) {
        done = true;
        table->reloadData();
      }
      return Rows::tableCellAtIndex(table, idx);
    }
    bool done = false;
  } source;
  source.count = 10;
  table->setDataSource(&source);
  table->reloadData();
  EXPECT_EQ(harness::cellsInView(table), (std::vector<ssize_t>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, EmptyTableBuildsNothing) {
  rows.count = 0;
  EXPECT_TRUE(reloadAndCollect().empty());
  // With no rows there is no last index to scroll to or touch, and both helpers must cope with
  // that.
  harness::scrollTableToBottom(table);
  EXPECT_TRUE(harness::cellsInView(table).empty());
  EXPECT_FALSE(harness::touchTableCell(h, table, 0));
}

}  // namespace
