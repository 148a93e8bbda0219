// The paged table list: when it asks for the next page, what it does with
// the replies, and how it lays out rows and titles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PopupFixture.h"
#include "UITableView.h"

using namespace engine;
using engine::extension::TableViewCell;

namespace {

using Request = std::pair<int, int>;

// A screen with a list of numbered rows.
class ListScreen : public Node, public UITableView<int> {
 public:
  static ListScreen* make() {
    auto* screen = new ListScreen();
    screen->init();
    screen->autorelease();
    return screen;
  }

  // Only notes the request and never replies. Each test plays the server itself, by appendPage,
  // reloadTableViewData or cancelPageRequest, and so decides how long a request stays outstanding.
  void requestNetworkLoadMore(int idx, int count) override { requests.emplace_back(idx, count); }
  // Despite its name, row is the record stored in the list and not its index, as the touch test at
  // the end shows.
  void onCellTouch(int row) override { touched.push_back(row); }
  std::vector<std::string> loadTitleNamesTableView() override { return titles; }
  std::vector<std::string> loadDataRowContentTableView(int row) override {
    // rowTexts, when set, serves every row alike. Otherwise the texts depend on the index, row 7
    // giving "row 7" and "70", so a cell can be matched to its row.
    if (!rowTexts.empty()) return rowTexts;
    return {"row " + std::to_string(row), std::to_string(row * 10)};
  }
  std::vector<float> loadPercentColumnTableView() override { return fractions; }

  std::vector<Request> requests;
  std::vector<int> touched;
  std::vector<std::string> titles;
  std::vector<std::string> rowTexts;
  // Shares of the list's width, one per column. Two halves match the two default texts of a row.
  std::vector<float> fractions{0.5f, 0.5f};
};

// Consecutive records: numbers(20, 5) is 20 to 24. Pages made this way join up, so one comparison
// with numbers(0, 25) proves order, gaps and duplicates at once.
std::vector<int> numbers(int from, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(from + i);
  return out;
}

class UITableViewTest : public popuptest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The header's height of 50 enters the expected values of the layout tests below.
    PictureSizes::getInstance().registerSize("header_list.txt", Size(300, 50));
    PictureSizes::getInstance().registerSize("ic_line.txt", Size(100, 2));
    screen = ListScreen::make();
    main->addChild(screen);
    parent = Node::create();
    parent->setContentSize(Size(600, 400));
    screen->addChild(parent);
  }

  // Five rows of 80 fill the 400 high list.
  void build(bool loadMore = true, const std::string& header = "", float margin = 0.f) {
    screen->createView(parent, header, 5.f, margin, loadMore);
  }
  // Takes the last row out of view and brings it back, which gives the page trigger a fresh chance
  // to fire each time. With ten rows of 80 in a 400 high list, the start shows rows 0 to 4 and the
  // end rows 5 to 9.
  void scrollBothWays(int times) {
    for (int i = 0; i < times; ++i) {
      screen->tableView->scrollToStart();
      screen->tableView->scrollToEnd();
    }
  }

  ListScreen* screen = nullptr;
  Node* parent = nullptr;
};

// --- the page trigger ----------------------------------------------------

struct TriggerCase {
  const char* name;
  int rows;
  bool loadMore;
  std::vector<Request> expected;
};

class PageTriggerTest : public UITableViewTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PageTriggerTest, AsksWhenTheLastRowOfAFullPageComesIntoView) {
  const TriggerCase& c = GetParam();
  build(c.loadMore);
  screen->reloadTableViewData(numbers(0, c.rows));
  // Up to five rows fit into view together, so with that few the last row would be showing right
  // after the reload and this check would not apply.
  if (c.rows > 5) {
    EXPECT_TRUE(screen->requests.empty()) << "the last row is not in view yet";
  }
  screen->tableView->scrollToEnd();
  EXPECT_EQ(screen->requests, c.expected);
}

// A request carries the index of the last row and the page size: {9, 10} after ten rows. A count
// that is a multiple of 10 may have more behind it, while 15 or 9 rows mean that the last page
// came up short and nothing is left to ask for.
INSTANTIATE_TEST_SUITE_P(Rows, PageTriggerTest,
                         ::testing::Values(TriggerCase{"one_full_page", 10, true, {{9, 10}}},
                                           TriggerCase{"two_full_pages", 20, true, {{19, 10}}},
                                           TriggerCase{"a_partial_page_is_the_end", 15, true, {}},
                                           TriggerCase{"fewer_than_a_page", 9, true, {}},
                                           TriggerCase{"paging_off", 10, false, {}}),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST_F(UITableViewTest, TwentyFiveRowsArePagedOnceEachAndPagingStopsAtTheEnd) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  scrollBothWays(3);
  EXPECT_EQ(screen->requests, (std::vector<Request>{{9, 10}})) << "one request while it is outstanding";

  // Accepting the reply settles the request, so the next arrival at the end may ask again, now
  // from row 19.
  EXPECT_TRUE(screen->appendPage(numbers(10, 10)));
  scrollBothWays(3);
  EXPECT_EQ(screen->requests, (std::vector<Request>{{9, 10}, {19, 10}}));

  // Five rows are fewer than the page of ten, which marks the end. Further scrolling leaves the
  // requests at two.
  EXPECT_TRUE(screen->appendPage(numbers(20, 5)));
  EXPECT_TRUE(screen->isPageEndReached());
  scrollBothWays(3);
  EXPECT_EQ(screen->requests.size(), 2u);
  EXPECT_EQ(screen->rows, numbers(0, 25));
}

TEST_F(UITableViewTest, AnEmptyPageEndsPaging) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  EXPECT_TRUE(screen->appendPage(numbers(10, 10)));
  screen->tableView->scrollToEnd();
  // The list stays at 20 rows, still a multiple of 10, so the count alone would look like a full
  // page. The empty reply itself has to mark the end, or row 19 would ask forever.
  EXPECT_TRUE(screen->appendPage({}));
  scrollBothWays(4);
  EXPECT_EQ(screen->requests, (std::vector<Request>{{9, 10}, {19, 10}})) << "the last page is not asked for again";
  EXPECT_EQ(screen->rows.size(), 20u);
}

TEST_F(UITableViewTest, ARepeatedOrUnaskedReplyIsNotAppended) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  // The values 100 to 109 occur nowhere else, so they would stand out in the final comparison had
  // they been taken in.
  EXPECT_FALSE(screen->appendPage(numbers(100, 10))) << "nothing was asked";
  screen->tableView->scrollToEnd();
  EXPECT_TRUE(screen->appendPage(numbers(10, 10)));
  // The first reply used up the request, and row 19 has not come into view to make a new one. The
  // same page arriving twice therefore finds nothing outstanding and is turned down.
  EXPECT_FALSE(screen->appendPage(numbers(10, 10)));
  EXPECT_EQ(screen->rows, numbers(0, 20));
}

TEST_F(UITableViewTest, AppendingKeepsTheShownRowsInPlace) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  const std::size_t before = screen->tableView->getCellsInView().size();
  ASSERT_NE(screen->tableView->cellAtIndex(9), nullptr);
  // At the end of the list row 9 is the lowest in view. The append makes the content 10 * 80 = 800
  // taller, so the scroll offset has to change with it or the reader would be thrown to other
  // rows.
  const float y9 = screen->tableView->cellAtIndex(9)->convertToWorldSpace(Vec2::ZERO).y;
  screen->appendPage(numbers(10, 10));
  TableViewCell* cell = screen->tableView->cellAtIndex(9);
  ASSERT_NE(cell, nullptr) << "row 9 is still in view";
  EXPECT_FLOAT_EQ(cell->convertToWorldSpace(Vec2::ZERO).y, y9);
  EXPECT_EQ(screen->tableView->getCellsInView().size(), before);
  // Row 19 lies below the view, so the append does not set off another request by itself.
  EXPECT_EQ(screen->requests.size(), 1u);
}

TEST_F(UITableViewTest, RowsPutInByTheScreenAnswerTheRequest) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  const std::vector<int> more = numbers(10, 10);
  // Bypasses appendPage: the screen changes rows directly and reloads the table. The growth from
  // 10 to 20 rows must count as the answer, or the first request would stay outstanding and block
  // the one from row 19.
  screen->rows.insert(screen->rows.end(), more.begin(), more.end());
  screen->tableView->reloadData();
  screen->tableView->scrollToEnd();
  EXPECT_EQ(screen->requests, (std::vector<Request>{{9, 10}, {19, 10}}));
}

TEST_F(UITableViewTest, WholeListReloadedAsTheAnswerEndsAShortPage) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  // Ten rows would be a full page on a first load. Here a request is outstanding and the count has
  // not grown, so the reload is read as an answer without new rows and ends paging.
  screen->reloadTableViewData(numbers(0, 10));  // the reply brought nothing new
  scrollBothWays(3);
  EXPECT_EQ(screen->requests.size(), 1u);
  EXPECT_TRUE(screen->isPageEndReached());
}

TEST_F(UITableViewTest, AFailedRequestMayBeMadeAgain) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  // Withdraws the request without marking the end, so the same {9, 10} can be sent again when row
  // 9 comes back into view.
  screen->cancelPageRequest();
  scrollBothWays(1);
  EXPECT_EQ(screen->requests, (std::vector<Request>{{9, 10}, {9, 10}}));
}

TEST_F(UITableViewTest, ANewViewStartsPagingAfresh) {
  build();
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  screen->appendPage({});
  ASSERT_TRUE(screen->isPageEndReached());

  // A tab change: the screen empties its container and builds again.
  parent->removeAllChildren();
  // The rows belong to the screen and not to its nodes, so emptying parent leaves them in place.
  screen->rows.clear();
  build();
  // Building the view has to clear the end mark left by the empty page, or the new list would
  // never ask for its second page.
  EXPECT_FALSE(screen->isPageEndReached());
  screen->reloadTableViewData(numbers(0, 10));
  screen->tableView->scrollToEnd();
  // Counts over both views, because requests is kept by the screen: one before the change and one
  // after.
  EXPECT_EQ(screen->requests.size(), 2u);
}

// --- empty list ----------------------------------------------------------

TEST_F(UITableViewTest, EmptyLabelFollowsReloadedData) {
  build();
  ASSERT_NE(screen->emptyLabel, nullptr);
  EXPECT_FALSE(screen->emptyLabel->isVisible()) << "hidden until the screen shows it";
  EXPECT_EQ(screen->emptyLabel->getString(), "TEXT_LIST_EMPTY");
  // An empty result is what shows the label. Building alone does not, since no data has arrived by
  // then.
  screen->reloadTableViewData({});
  EXPECT_TRUE(screen->emptyLabel->isVisible());
  EXPECT_TRUE(screen->tableView->getCellsInView().empty());
  screen->reloadTableViewData(numbers(0, 3));
  EXPECT_FALSE(screen->emptyLabel->isVisible());
  EXPECT_EQ(screen->tableView->getCellsInView().size(), 3u);
}

// --- geometry ------------------------------------------------------------

struct GeometryCase {
  const char* name;
  std::string header;
  float margin;
  float rowHeight;
  float tableHeight;
};

class GeometryTest : public UITableViewTest, public ::testing::WithParamInterface<GeometryCase> {};

// The margin is taken off twice and the header once, and five rows share the rest. With margin 10
// and a header of 50, the table is 400 - 20 - 50 = 330 high and a row 66.
TEST_P(GeometryTest, RowsShareWhatTheHeaderAndMarginsLeave) {
  const GeometryCase& c = GetParam();
  build(true, c.header, c.margin);
  EXPECT_FLOAT_EQ(screen->rowHeight, c.rowHeight);
  // The header shrinks the rows but not the text: with margin 10 both header and no header give
  // 380 / 5 / 2.5 = 30.4.
  EXPECT_FLOAT_EQ(screen->textSize, (400.f - 2 * c.margin) / 5.f / 2.5f) << "from the row height before the header";
  EXPECT_FLOAT_EQ(screen->tableView->getViewSize().height, c.tableHeight);
  EXPECT_FLOAT_EQ(screen->tableView->getPositionY(), c.margin);
  // The label sits in the middle of the table, not of parent: 10 + 165 = 175 with the header and
  // margin 10.
  EXPECT_FLOAT_EQ(screen->emptyLabel->getPositionY(), c.margin + 0.5f * c.tableHeight);
}

INSTANTIATE_TEST_SUITE_P(Layout, GeometryTest,
                         ::testing::Values(GeometryCase{"no_header", "", 10.f, 76.f, 380.f},
                                           GeometryCase{"header", "hdr/header_list.txt", 10.f, 66.f, 330.f},
                                           GeometryCase{"header_no_margin", "hdr/header_list.txt", 0.f, 70.f, 350.f}),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// Looks at direct children only and keeps their order, which the tests rely on to pair label i
// with column i.
std::vector<Label*> labelsOf(Node* node) {
  std::vector<Label*> out;
  for (Node* child : node->getChildren()) {
    if (auto* label = dynamic_cast<Label*>(child)) out.push_back(label);
  }
  return out;
}

TEST_F(UITableViewTest, ColumnTitlesSitCentredOnTheHeader) {
  // Titles and fractions are set before build, because the title labels are made together with the
  // view and not on reload.
  screen->titles = {"Name", "Money"};
  screen->fractions = {0.25f, 0.75f};
  build(false, "hdr/header_list.txt", 10.f);
  std::vector<Label*> titles;
  for (Label* label : labelsOf(parent)) {
    // The empty label is also a child of parent and would otherwise be counted as a title.
    if (label != screen->emptyLabel) titles.push_back(label);
  }
  ASSERT_EQ(titles.size(), 2u);
  // Columns divide the 600 of parent, not the 300 of the header picture. The first is 150 wide
  // with its centre at 75, and the second runs from 150 to 600 with its centre at 375.
  EXPECT_FLOAT_EQ(titles[0]->getPositionX(), 75.f);
  EXPECT_FLOAT_EQ(titles[1]->getPositionX(), 375.f);
  EXPECT_FLOAT_EQ(titles[0]->getPositionY(), 380.f - 25.f);
  EXPECT_EQ(titles[0]->getColor(), Color3B(232, 176, 41));
}

struct ColumnCase {
  const char* name;
  float width;
  std::vector<std::string> texts;
  std::vector<float> fractions;
  // Its length is also the number of labels expected, which can be smaller than the number of
  // texts.
  std::vector<float> centres;  // one per column laid out
  std::vector<float> widths;
};

class ColumnTest : public UITableViewTest, public ::testing::WithParamInterface<ColumnCase> {};

// Half of 333 is 166.5, cut to 166, and the next column starts at that cut edge: centres 83 and
// 166 + 83 = 249. Texts beyond the last fraction get no label, so three texts with two fractions
// give two labels and no fractions give none.
TEST_P(ColumnTest, ColumnsAreWholeUnitsAndOnlyThoseWithAFraction) {
  const ColumnCase& c = GetParam();
  // The width is changed before build, so that the view is laid out for it.
  parent->setContentSize(Size(c.width, 400));
  screen->rowTexts = c.texts;
  screen->fractions = c.fractions;
  build(false);
  screen->reloadTableViewData(numbers(0, 1));
  TableViewCell* cell = screen->tableView->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  std::vector<Label*> labels = labelsOf(cell);
  // Stops the test on a mismatch, since the loop below indexes centres and widths by label.
  ASSERT_EQ(labels.size(), c.centres.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_FLOAT_EQ(labels[i]->getPositionX(), c.centres[i]) << i;
    EXPECT_FLOAT_EQ(labels[i]->getDimensions().width, c.widths[i]) << i;
    // Half of the 80 high row.
    EXPECT_FLOAT_EQ(labels[i]->getPositionY(), 40.f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ColumnTest,
    ::testing::Values(ColumnCase{"halves_truncated", 333.f, {"a", "b"}, {0.5f, 0.5f}, {83.f, 249.f}, {166.f, 166.f}},
                      ColumnCase{"thirds", 600.f, {"a", "b", "c"}, {0.2f, 0.3f, 0.5f}, {60.f, 210.f, 450.f}, {120.f, 180.f, 300.f}},
                      ColumnCase{"more_texts_than_fractions", 600.f, {"a", "b", "c"}, {0.5f, 0.5f}, {150.f, 450.f}, {300.f, 300.f}},
                      ColumnCase{"no_fractions", 600.f, {"a", "b"}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// A text of more lines than its row holds shrinks to the row, centred in
// it, rather than running over the rows below; a long code is never split.
TEST_F(UITableViewTest, TallTextsShrinkToTheirRowAndCodesStayWhole) {
  struct Case {
    std::string text;
    float fraction;
    const char* wholeWord;  // must stand on a line of its own, unsplit
  };
  // The text size here is 80 / 2.5 = 32, so three lines already need more than the 80 of a row.
  // The last two cases set long words in columns of 150 and 120, where shrinking has to come
  // before breaking a word.
  const Case cases[] = {{"one", 1.f, "one"},
                        {"a\nb\nc", 1.f, "c"},
                        {"a\nb\nc\nd\ne\nf", 1.f, "f"},
                        {"Mã thẻ: 819273645510\nSerial: 20009876543210", 0.25f, "20009876543210"},
                        {"Thẻ Viettel 50.000 đồng", 0.2f, "Viettel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    screen->rowTexts = {c.text};
    screen->fractions = {c.fraction};
    // Drops the previous case's view, so that each text is measured in a freshly built list.
    parent->removeAllChildren();
    build(false);
    screen->reloadTableViewData(numbers(0, 1));
    TableViewCell* cell = screen->tableView->cellAtIndex(0);
    std::vector<Label*> labels = labelsOf(cell);
    ASSERT_EQ(labels.size(), 1u);
    const Label* label = labels[0];
    // The content size leaves out the label's own scale, so both are multiplied to get what is
    // seen on screen.
    const float drawnHeight = label->getContentSize().height * label->getScaleY();
    const float drawnWidth = label->getContentSize().width * label->getScaleX();
    EXPECT_LE(drawnHeight, screen->rowHeight);
    EXPECT_LE(drawnWidth, 600.f * c.fraction);
    EXPECT_FLOAT_EQ(label->getPositionY(), 0.5f * screen->rowHeight) << "centred in its row";
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);
    const std::string word = c.wholeWord;
    bool whole = false;
    for (const std::string& line : label->getLines()) {
      // A word broken over two lines is found in neither of them, so one line holding all of it
      // proves it whole.
      if (line.find(word) != std::string::npos) whole = true;
    }
    EXPECT_TRUE(whole) << word << " is split across lines";
  }
}

TEST_F(UITableViewTest, TextsStayInsideNarrowColumns) {
  // 600 wide: the first column is 60, far less than the texts need.
  screen->fractions = {0.1f, 0.9f};
  struct Case {
    std::string text;
    // Holds for the cell text only. A text without spaces shrinks on one line and one with spaces
    // wraps, while a title stays on one line in either case.
    bool oneLine;
  };
  const Case cases[] = {{"2.600.000.000", true}, {"short", true}, {"many words that wrap", false}};
  for (const Case& c : cases) {
    screen->rowTexts = {c.text, "x"};
    screen->titles = {c.text, "x"};
    parent->removeAllChildren();
    build(false, "hdr/header_list.txt");
    screen->reloadTableViewData(numbers(0, 1));
    std::vector<Label*> labels = labelsOf(screen->tableView->cellAtIndex(0));
    ASSERT_EQ(labels.size(), 2u);
    const Label* cellText = labels[0];
    const float drawn = cellText->getContentSize().width * cellText->getScaleX();
    EXPECT_LE(drawn, 60.f) << c.text;
    EXPECT_EQ(cellText->getStringNumLines() == 1, c.oneLine) << c.text;
    for (Label* title : labelsOf(parent)) {
      // Passes over the empty label and the second title, "x", whose column is 540 wide.
      if (title == screen->emptyLabel || title->getString() != c.text) continue;
      EXPECT_LE(title->getContentSize().width * title->getScaleX(), 60.f) << "title " << c.text;
      EXPECT_EQ(title->getStringNumLines(), 1) << "title " << c.text;
    }
  }
}

TEST_F(UITableViewTest, RecycledCellsAreEmptiedBeforeReuse) {
  build(false);
  screen->reloadTableViewData(numbers(0, 100));
  // Jumps by five rows, a full view each time, so the cells are reused over and over before the
  // check.
  for (int i = 0; i < 20; ++i) screen->tableView->scrollToIndex(i * 5);
  screen->tableView->scrollToEnd();
  const auto cells = screen->tableView->getCellsInView();
  // Five rows fill the view, and one more is allowed for a row at the edge.
  EXPECT_LE(cells.size(), 6u) << "only the rows in view hold nodes";
  for (TableViewCell* cell : cells) {
    // A cell reused without being emptied would keep its old children and hold eight after its
    // second row.
    EXPECT_EQ(cell->getChildrenCount(), 4u) << "two labels and two separator lines";
    std::vector<Label*> labels = labelsOf(cell);
    // The text must follow the cell's present index, not the row it showed before.
    EXPECT_EQ(labels[0]->getString(), "row " + std::to_string(cell->getIdx()));
  }
}

TEST_F(UITableViewTest, TouchingARowReportsItsRecord) {
  build(false);
  // The records are 40 above their indexes, so a report of the index would give 2 and not 42. Six
  // rows make the list scrollable, and it has to start at the top for the point below to hit row
  // 2.
  screen->reloadTableViewData({40, 41, 42, 43, 44, 45});
  // Row 2 of five rows of 80 from the top of a 400 high list.
  const Vec2 row2 = parent->convertToWorldSpace(Vec2(300, 400 - 2.5f * 80));
  h.tapAt(row2);
  EXPECT_EQ(screen->touched, std::vector<int>{42});
}

// Past the first page the view shows the last page's rows; a page size of
// 0 (no paging) scrolls nowhere rather than dividing by it.
TEST(LastPage, RowsOfTheLastPage) {
  // A last page that is exactly full counts whole: 20 rows in pages of 10 give 10, although the
  // remainder is 0. The first page gives 0 even when it is full, and 9 rows in pages of 4 leave 1.
  const struct {
    std::size_t rows, page, shown;
  } cases[] = {
      {0, 10, 0}, {7, 10, 0}, {10, 10, 0}, {11, 10, 1}, {20, 10, 10}, {25, 10, 5}, {30, 10, 10}, {5, 0, 0}, {9, 4, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paging::lastPageRows(c.rows, c.page), c.shown) << c.rows << " rows, pages of " << c.page;
  }
}

}  // namespace
