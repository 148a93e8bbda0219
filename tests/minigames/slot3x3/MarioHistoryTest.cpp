// The slot history popup: requests, replies, paging, the detail and the
// records.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MButton.h"
#include "RequestBook.h"
#include "SlotFixture.h"
#include "engine/Sight.h"
#include "engine/TableView.h"
#include "harness/Connection.h"
#include "history/HistoryRecords.h"
#include "history/PopupMarioHistory.h"

namespace slottest {
namespace {

BINGameHistory row(const std::vector<std::string>& columns) { return minitest::historyRow(columns); }

// Row ids run from `from` to `from` + count - 1. Stake and win are beyond 32 bits, so a narrowed
// amount would show up in the tests, and the time "0" reads as 00:00 01/01/1970.
BINLookUpGameHistoryResponse spins(int from, int count) {
  BINLookUpGameHistoryResponse r;
  r.set_responsecode(true);
  for (int i = 0; i < count; ++i) {
    *r.add_histories() = row({std::to_string(from + i), "3000000000", "7000000000", "20", "2", "true", "0"});
  }
  return r;
}

class MarioHistoryTest : public SlotTest {
 protected:
  void SetUp() override {
    SlotTest::SetUp();
    main = engine::Layer::create();
    scene->addChild(main, 1, 2000);
    host->setTag(1);
  }
  // The zone is set before the popup is made because the first request, sent while it opens,
  // carries it. The 400 ms let the opening run through.
  PopupMarioHistory* open(int tab, int zone = 22) {
    Common::getInstance()->setMiniGameZoneId(zone);
    PopupMarioHistory* p = PopupMarioHistory::createPopup(harness::gameText("TXT_HISTORY"), POPUP_TYPE_TAB, tab);
    p->showPopup();
    h.advance(400);
    return p;
  }
  const BINLookUpGameHistoryRequest& lastLookup() const { return senders.last<BINLookUpGameHistoryRequest>(); }
  engine::Node* main = nullptr;
};

TEST_F(MarioHistoryTest, RequestsOfEachTab) {
  // Tab numbers and history types are not the same: tab 1 sends type 3 and tab 2 sends type 2. Tab
  // 1 also asks for 20 rows where the others ask for 10.
  const struct {
    int tab;
    int first, max, type;
    bool ordered;
    int orderBy;
  } cases[] = {{0, 0, 10, 1, true, 1}, {1, 0, 20, 3, true, 3}, {2, 0, 10, 2, true, 1}};
  for (const auto& c : cases) {
    // Emptied for each tab, so that a count of 1 means this popup sent exactly one request.
    senders.sent.clear();
    PopupMarioHistory* p = open(c.tab, 25);
    ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1) << c.tab;
    const auto& q = lastLookup();
    EXPECT_EQ(q.zoneid(), 25);
    EXPECT_EQ(q.firstresult(), c.first);
    EXPECT_EQ(q.maxresult(), c.max);
    EXPECT_EQ(q.orderbyfield(), c.orderBy);
    EXPECT_FALSE(q.asc());
    ASSERT_EQ(q.args_size(), 2);
    EXPECT_EQ(q.args(0).key(), "historyType");
    EXPECT_EQ(q.args(0).value(), std::to_string(c.type));
    EXPECT_EQ(q.args(1).key(), "isCash");
    EXPECT_EQ(q.args(1).value(), "true");
    // Coming back to the shown tab does nothing; another tab asks again.
    p->onTabSelected(c.tab);
    EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
    p->removeFromParent();
  }
}

TEST_F(MarioHistoryTest, WireBytes) {
  open(0);
  // The length is given because the bytes contain zeros, at which a string made from the bare
  // pointer would end. The pieces are joined with + so that a digit after a hex escape is not read
  // as part of it.
  const std::string own = std::string("\x08\x16\x10\x00\x18\x0a\x20\x01\x28\x00\x32\x10\x0a\x0b", 14) + "historyType" +
                          "\x12\x01" + "1" + "\x32\x0e\x0a\x06" + "isCash" + "\x12\x04" + "true";
  EXPECT_EQ(lastLookup().SerializeAsString(), own);
  deliverHistory(spins(123, 1));
  auto* list = dynamic_cast<NodeHistorySpinMario*>(h.findAll<PopupMarioHistory>()[0]->getTabNode(0));
  ASSERT_NE(list, nullptr);
  // Calls the button's handler directly with the id of the row delivered above; the same id must
  // come out as the logSlotId argument.
  list->menuCallBack(nullptr, engine::ui::Widget::TouchEventType::ENDED, 123, "t");
  // Protobuf writes a negative integer of this kind sign-extended to 64 bits, which always takes
  // ten bytes.
  const std::string minus1 = "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01";
  const std::string detail = std::string("\x08\x16\x10", 3) + minus1 + "\x18" + minus1 + "\x32\x10\x0a\x09" +
                             "logSlotId" + "\x12\x03" + "123" + "\x32\x10\x0a\x0b" + "historyType" + "\x12\x01" + "5";
  EXPECT_EQ(lastLookup().SerializeAsString(), detail);
}

TEST_F(MarioHistoryTest, PagesAppendOnceAndKeepThePlace) {
  auto* list = dynamic_cast<NodeHistorySpinMario*>(open(0)->getTabNode(0));
  ASSERT_NE(list, nullptr);
  deliverHistory(spins(1, 10));
  ASSERT_EQ(list->rows.size(), 10u);
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
  // The end is reached twice while the second page is still on its way; the second time must not
  // ask again, or the same page would be appended twice.
  list->tableView->scrollToEnd();
  list->tableView->scrollToStart();
  list->tableView->scrollToEnd();
  ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 2) << "one request for the next page";
  EXPECT_EQ(lastLookup().firstresult(), 10);
  EXPECT_EQ(lastLookup().maxresult(), 10);
  // Five rows for a request of ten mean that the list is complete, so scrolling to the end
  // afterwards sends nothing more.
  deliverHistory(spins(11, 5));
  EXPECT_EQ(list->rows.size(), 15u);
  // The list stood at its end, offset 0. Five rows added below it push that place up by five row
  // heights, so the offset must become -5 * rowHeight for the player to go on seeing the same
  // rows.
  EXPECT_NEAR(list->tableView->getContentOffset().y, -5 * list->rowHeight, 0.01f);
  list->tableView->scrollToEnd();
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 2) << "the end reached";
  deliverHistory(spins(11, 5));
  EXPECT_EQ(list->rows.size(), 15u) << "a reply nobody asked for is not appended";
  EXPECT_FALSE(list->emptyLabel->isVisible());
}

// A first page lost on the way: the list says it could not load and asks
// again once requests can go out.
TEST_F(MarioHistoryTest, ALostFirstPageSaysSoAndIsAskedAgainOnceConnected) {
  // The request is lost in two ways: the connection closes, or it stays open and no reply comes
  // before the timeout. Both must end in the same text and a single new request.
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "connection closed" : "timed out");
    senders.sent.clear();
    PopupMarioHistory* p = open(0);
    auto* list = dynamic_cast<NodeHistorySpinMario*>(p->getTabNode(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
    if (close) {
      harness::loseConnection();
      h.advance(100);
      EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 1) << "nothing is asked while it is lost";
      ASSERT_TRUE(harness::reconnect());
    } else {
      // Just past the timeout, so the request has run out but the list has not yet had the frames
      // in which it asks again.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
    }
    EXPECT_TRUE(list->emptyLabel->isVisible());
    EXPECT_EQ(list->emptyLabel->getString(), harness::gameText("TEXT_LOAD_FAILED"));
    h.frames(2);
    ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 2) << "asked again";
    // Nothing was loaded, so the new request starts from the first row again.
    EXPECT_EQ(lastLookup().firstresult(), 0);
    deliverHistory(spins(1, 3));
    EXPECT_EQ(list->rows.size(), 3u);
    EXPECT_FALSE(list->emptyLabel->isVisible());
    p->removeFromParent();
  }
}

// A successful reply without rows is not a failed load: the list must show TEXT_LIST_EMPTY and not
// TEXT_LOAD_FAILED.
TEST_F(MarioHistoryTest, AnEmptyFirstPageShowsTheEmptyText) {
  open(2);
  auto* list = dynamic_cast<NodeExplosionMario*>(h.findAll<PopupMarioHistory>()[0]->getTabNode(2));
  ASSERT_NE(list, nullptr);
  BINLookUpGameHistoryResponse none;
  none.set_responsecode(true);
  deliverHistory(none);
  EXPECT_TRUE(list->emptyLabel->isVisible());
  EXPECT_EQ(list->emptyLabel->getString(), harness::gameText("TEXT_LIST_EMPTY"));
}

TEST_F(MarioHistoryTest, RowTexts) {
  open(2);
  auto* jackpots = dynamic_cast<NodeExplosionMario*>(h.findAll<PopupMarioHistory>()[0]->getTabNode(2));
  BINLookUpGameHistoryResponse r;
  r.set_responsecode(true);
  *r.add_histories() = row({"Nguyễn Văn Thành Công", "3000000000", "Zup", "0"});
  deliverHistory(r);
  ASSERT_EQ(jackpots->rows.size(), 1u);
  EXPECT_TRUE(jackpots->rows[0].isCash);
  const auto texts = jackpots->loadDataRowContentTableView(jackpots->rows[0]);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], Common::getDisplayNameSubText("Nguyễn Văn Thành Công"));
  EXPECT_EQ(texts[1], "3.000.000.000");
  EXPECT_EQ(texts[2], "00:00 01/01/1970");
}

TEST_F(MarioHistoryTest, Records) {
  const SpinHistory s = history::spinFrom(row({"9000000000", "3000000000", "12", "20", "3", "true", "1700000000000"}));
  EXPECT_EQ(s.spinId, 9000000000LL);
  EXPECT_EQ(s.stake, 3000000000LL);
  EXPECT_EQ(s.win, 12);
  EXPECT_EQ(s.linesSelected, 20);
  EXPECT_EQ(s.linesWon, 3);
  EXPECT_TRUE(s.isCash);
  // 1700000000000 milliseconds are 22:13:20 on 14 November 2023 in UTC, so this also fixes the
  // time zone that showTime uses.
  EXPECT_EQ(history::showTime(s.time), "22:13 14/11/2023");
  const struct {
    std::string sixth;
    bool cash;
  } flags[] = {{"true", true}, {"false", false}, {"TRUE", false}, {"", false}};
  // Only the exact text "true" means cash; other spellings and an empty column read as false.
  for (const auto& f : flags) EXPECT_EQ(history::spinFrom(row({"1", "1", "1", "1", "1", f.sixth, "0"})).isCash, f.cash);
  const struct {
    std::string third;
    bool cash;
  } jars[] = {{"Zup", true}, {"zup", false}, {"Gold", false}};
  for (const auto& j : jars) EXPECT_EQ(history::jackpotFrom(row({"a", "1", j.third, "0"})).isCash, j.cash) << j.third;
  const TopUserMarioHistory top = history::topUserFrom(row({"b", "5000000000", "6000000000", "4", "5", "true", "0"}));
  EXPECT_EQ(top.stake, 5000000000LL);
  EXPECT_EQ(top.win, 6000000000LL);
  EXPECT_EQ(top.fourth, 4);
  EXPECT_EQ(top.fifth, 5);
  // Columns that are not whole numbers read as 0, never as a wrapped value.
  const struct {
    std::string text;
    std::int64_t value;
  } amounts[] = {{"12x", 0}, {"", 0}, {"99999999999999999999", 0}, {"-5", -5}, {"2147483648", 2147483648LL}};
  // 2147483648 is one more than a 32-bit integer holds and must survive, while a number beyond 64
  // bits reads as 0.
  for (const auto& a : amounts) EXPECT_EQ(history::readAmount(a.text), a.value) << a.text;
  // The line count is a narrower field than the amounts. Cut to 32 bits, 3000000000 would turn
  // into -1294967296; it must read as 0 instead.
  EXPECT_EQ(history::spinFrom(row({"1", "1", "1", "3000000000", "1", "true", "0"})).linesSelected, 0);
  BINGameHistoryDetail d;
  d.set_first("Dòng 3");
  d.set_second("1000");
  d.set_third("4000000000");
  const HistorySpinMarioDetail line = history::detailFrom(d);
  EXPECT_EQ(line.line, "Dòng 3");
  EXPECT_EQ(line.bet, 1000);
  EXPECT_EQ(line.win, 4000000000LL);
}

// The boxes of the seen labels under `root` holding one of `texts`, by text.
std::vector<std::pair<std::string, engine::Rect>> seenBoxes(const engine::Node* root,
                                                            const std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, engine::Rect>> out;
  for (const engine::LabelSight& l : engine::labelSights("", root)) {
    const std::string& text = l.label->getString();
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) continue;
    // A label that cannot be seen fails the test here, but its box is still returned, so the
    // callers' counts tell only whether the label exists.
    EXPECT_TRUE(l.sight.seen()) << text << ": " << l.sight.why;
    out.emplace_back(text, l.sight.box);
  }
  return out;
}

// No two of the boxes share more than a pixel's width.
void expectApart(const std::vector<std::pair<std::string, engine::Rect>>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const engine::Rect& a = boxes[i].second;
      const engine::Rect& b = boxes[j].second;
      // The shared width is the smaller right edge less the larger left edge, negative when the
      // boxes are apart. Boxes spanning 0..50 and 48..90 share 2, which fails only if they also
      // share more than 1 in height; labels in different rows may lie above each other.
      const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
      const float down = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
      EXPECT_FALSE(across > 1.f && down > 1.f) << "\"" << boxes[i].first << "\" runs into \"" << boxes[j].first << "\"";
    }
  }
}

TEST_F(MarioHistoryTest, TheDetailOfASpin) {
  auto* list = dynamic_cast<NodeHistorySpinMario*>(open(0)->getTabNode(0));
  deliverHistory(spins(77, 3));
  ASSERT_EQ(list->rows.size(), 3u);
  // The row shows the stake-free columns and the win whole.
  engine::extension::TableViewCell* cell = list->tableView->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  std::vector<std::string> shown;
  harness::Harness::walk(cell, [&](engine::Node* n) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) shown.push_back(l->getString());
  });
  EXPECT_NE(std::find(shown.begin(), shown.end(), "7.000.000.000"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "00:00 01/01/1970"), shown.end());
  std::vector<engine::ui::Button*> buttons = h.findAll<engine::ui::Button>(cell);
  ASSERT_EQ(buttons.size(), 1u);
  senders.sent.clear();
  // Where a player taps: the "Chi tiết" they see on the row; the button
  // takes it, not the popup's frame around the list.
  h.advance(100);
  const std::vector<engine::LabelSight> captions = engine::labelSights(harness::gameText("TXT_DETAIL"), cell);
  ASSERT_EQ(captions.size(), 1u);
  ASSERT_TRUE(captions[0].sight.seen()) << captions[0].sight.why;
  const engine::Rect seen = captions[0].sight.box;
  ASSERT_TRUE(h.tapAt(engine::Vec2(seen.getMidX(), seen.getMidY())));
  ASSERT_FALSE(h.lastClaimants().empty());
  EXPECT_EQ(h.lastClaimants().front(), buttons[0]) << h.lastClaimants().front()->kind();
  NodeHistoryDetail* detail = list->getDetail();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->getTag(), 11);
  EXPECT_FALSE(list->tableView->isVisible());
  // The list is hidden behind the detail through its parent's opacity; closing the detail has to
  // bring this back to 255, as checked at the end.
  EXPECT_EQ(list->getParent()->getOpacity(), 0);
  ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
  EXPECT_EQ(lastLookup().args(0).key(), "logSlotId");
  EXPECT_EQ(lastLookup().args(0).value(), "77");
  EXPECT_FALSE(lastLookup().has_orderbyfield());
  // A second detail tap while one is open does nothing.
  list->menuCallBack(nullptr, engine::ui::Widget::TouchEventType::ENDED, 78, "x");
  EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 1);

  BINLookUpGameHistoryResponse lines;
  lines.set_responsecode(true);
  BINGameHistoryDetail* d = lines.add_historiesdetail();
  d->set_first("1");
  d->set_second("2000");
  d->set_third("3000000000");
  deliverHistory(lines);
  ASSERT_EQ(detail->rows.size(), 1u);
  // The reply to the detail request holds only the lines of the spin, so the id and the date in
  // the header must come from the tapped row.
  EXPECT_EQ(detail->getSpinIdLabel()->getString(), "77");
  EXPECT_EQ(detail->getDateLabel()->getString(), "00:00 01/01/1970");
  EXPECT_EQ(detail->loadDataRowContentTableView(detail->rows[0])[2], "3.000.000.000");
  EXPECT_FALSE(detail->emptyLabel->isVisible());
  // The detail's reply has the same message type as a page of spins and must not be taken by the
  // list.
  EXPECT_EQ(list->rows.size(), 3u);
  // The header's spin id and date with their captions side by side, inside
  // the detail.
  h.advance(100);
  const auto header = seenBoxes(detail, {harness::gameText("TXT_LS_TXN_PHIEN_FOMAT"), "77",
                                         harness::gameText("TXT_LS_TXN_DATE"), "00:00 01/01/1970"});
  EXPECT_EQ(header.size(), 4u);
  expectApart(header);
  // The labels' boxes are in world coordinates, so the detail's two corners are converted before
  // they are compared.
  const engine::Vec2 low = detail->convertToWorldSpace(engine::Vec2::ZERO);
  const engine::Vec2 high = detail->convertToWorldSpace(
      engine::Vec2(detail->getContentSize().width, detail->getContentSize().height));
  for (const auto& [text, box] : header) {
    EXPECT_TRUE(box.getMinX() >= low.x && box.getMaxX() <= high.x && box.getMinY() >= low.y &&
                box.getMaxY() <= high.y + 0.5f)
        << text << " leaves the detail: " << box.getMinX() << ".." << box.getMaxX() << " of " << low.x << ".."
        << high.x << ", " << box.getMinY() << ".." << box.getMaxY() << " of " << low.y << ".." << high.y;
  }

  engine::Node* back = harness::Harness::find(detail, NodeHistoryDetail::kBackTag);
  ASSERT_TRUE(h.tap(back));
  EXPECT_EQ(list->getDetail(), nullptr);
  EXPECT_TRUE(list->tableView->isVisible());
  EXPECT_EQ(list->getParent()->getOpacity(), 255);
  // The children are checked one by one, since a parent back at full opacity does not prove that
  // what it faded has come back as well.
  for (engine::Node* child : list->getChildren()) EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(MarioHistoryTest, AReplyForTheTabLeftBehindIsDropped) {
  PopupMarioHistory* p = open(0);
  senders.sent.clear();
  p->onTabSelected(PopupMarioHistory::kJackpots);
  ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
  auto* jackpots = dynamic_cast<NodeExplosionMario*>(h.findAll<PopupMarioHistory>()[0]->getTabNode(2));
  ASSERT_NE(jackpots, nullptr);
  // The first tab's node is gone, and with it the owner of the first request, but that request's
  // reply is still to come.
  EXPECT_EQ(p->getTabNode(PopupMarioHistory::kOwnSpins), nullptr) << "only the shown tab exists";
  deliverHistory(spins(1, 4));  // the own-spins reply, late
  // The replies share one type and come in the order asked. The first belongs to the tab left
  // behind; if it were accepted, four spins would be read as jackpot rows.
  EXPECT_TRUE(jackpots->rows.empty());
  BINLookUpGameHistoryResponse mine;
  mine.set_responsecode(true);
  *mine.add_histories() = row({"c", "100", "Zup", "0"});
  deliverHistory(mine);
  ASSERT_EQ(jackpots->rows.size(), 1u);
  EXPECT_EQ(jackpots->rows[0].name, "c");
}

TEST_F(MarioHistoryTest, TitlesStayInTheirColumns) {
  for (int tab : {0, 1, 2}) {
    PopupMarioHistory* p = open(tab);
    engine::Node* list = p->getTabNode(tab);
    ASSERT_NE(list, nullptr) << tab;
    std::vector<std::string> titles;
    // Each list class has its own title method, so the node is cast to the class that belongs to
    // the tab.
    if (tab == 0) titles = dynamic_cast<NodeHistorySpinMario*>(list)->loadTitleNamesTableView();
    if (tab == 1) titles = dynamic_cast<NodeTopUserMario*>(list)->loadTitleNamesTableView();
    if (tab == 2) titles = dynamic_cast<NodeExplosionMario*>(list)->loadTitleNamesTableView();
    const auto boxes = seenBoxes(list, titles);
    // Each title must be found as a label exactly once; a missing one would otherwise pass the
    // overlap check unnoticed.
    EXPECT_EQ(boxes.size(), titles.size()) << tab;
    expectApart(boxes);
    // Removed before the next tab opens, so that popups do not pile up on the scene.
    p->removeFromParent();
  }
}

TEST_F(MarioHistoryTest, ASpinsCellsStayInTheirColumns) {
  // Its id, its time, its lines and the detail button each in its column.
  PopupMarioHistory* p = open(0);
  deliverHistory(spins(1, 1));
  h.advance(100);
  auto* list = dynamic_cast<NodeHistorySpinMario*>(p->getTabNode(0));
  ASSERT_NE(list, nullptr);
  const std::string time = history::showTime("0");
  // Labels are matched by their whole text. In the single row delivered, id 1, 20 lines and 2 won
  // are all different, so five boxes mean that each cell was found once.
  const auto cells = seenBoxes(list->tableView, {"1", time, "20", "2", harness::gameText("TXT_DETAIL")});
  EXPECT_EQ(cells.size(), 5u);
  expectApart(cells);
  // The detail button is not cut by the list's edge.
  const engine::Node* detail = nullptr;
  // The caption's parent is the node that holds both the row's line and the detail button, so the
  // two can be compared as siblings.
  for (const engine::LabelSight& l : engine::labelSights(harness::gameText("TXT_DETAIL"), list->tableView)) {
    detail = l.label->getParent();
  }
  ASSERT_NE(detail, nullptr);
  // Nor does it pass the ends of the row's line, the list's inner edge.
  const engine::Sprite* line = nullptr;
  for (const engine::Node* child : detail->getChildren()) {
    if (const auto* s = dynamic_cast<const engine::Sprite*>(child)) {
      // A button may itself be a sprite, so buttons are left out; what remains is taken as the
      // line.
      if (!dynamic_cast<const MButton*>(child)) line = s;
    }
  }
  ASSERT_NE(line, nullptr);
  const engine::Rect lineBox = engine::sightOf(line).box;
  for (const engine::Node* child : detail->getChildren()) {
    if (const auto* button = dynamic_cast<const MButton*>(child)) {
      const engine::Sight seen = engine::sightOf(button);
      EXPECT_TRUE(seen.seen()) << seen.why;
      // Compared as drawn on the screen: the button may reach the ends of the line but not pass
      // them on either side.
      EXPECT_LE(seen.box.getMaxX(), lineBox.getMaxX()) << "the detail button sticks out of its row";
      EXPECT_GE(seen.box.getMinX(), lineBox.getMinX());
    }
  }
}

TEST_F(MarioHistoryTest, Screen) {
  PopupMarioHistory* p = open(0);
  deliverHistory(spins(1, 6));
  harness::expectButtonsReachable(p);
}

}  // namespace
}  // namespace slottest
