/*
 * Builds the three lists of the slot history popup and the detail view that a row of own spins
 * opens. makeTab creates a list, sizes it and then asks for its first page; the replies arrive
 * through the polling in HistoryTab. Pressing a row's detail button hides the spin list, lays the
 * detail over it as a tagged child and sends a request marked Other, whose reply onReply passes to
 * the detail. The back button first tells the list to show itself again, then removes the detail.
 */
#include "PopupMarioHistory.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

using engine::Vec2;

namespace {

constexpr const char* kBackButton = "9f26dfc48cab9e3455d63c12b7a089be/icon_next.txt";
constexpr const char* kSessionHeader = "9f26dfc48cab9e3455d63c12b7a089be/title_session.txt";
constexpr const char* kDetailBody = "04910a2468a41b03ffbbd060af6c3801/content_popup_tab.txt";
constexpr const char* kDetailButton = "50c999c80dda9d1475c8e52348d86e06/retangle.txt";
constexpr const char* kRowLine = "50c999c80dda9d1475c8e52348d86e06/ic_line.txt";
const engine::Color3B kCaptionColor(255, 211, 0);
const engine::Color3B kWinColor(255, 255, 0);

// The node goes to the autorelease helper together with the result of init(), so a caller owns no
// reference and keeps the node by adding it to a parent.
template <class T>
T* make(T* node) {
  return engine::autoreleaseIfInitialised(node, node->init());
}

void setOpacityOfChildren(engine::Node* node, std::uint8_t opacity) {
  for (engine::Node* child : node->getChildren()) child->setOpacity(opacity);
}

}  // namespace

// --- the detail of one spin ---

NodeHistoryDetail* NodeHistoryDetail::create() { return make(new NodeHistoryDetail()); }

NodeHistoryDetail::~NodeHistoryDetail() = default;

void NodeHistoryDetail::onExit() { engine::Node::onExit(); }

// Must run before loadData, which writes to the labels and the table made here. Positions are
// measured from the bottom left, so a part at the top is placed at the height less its own height.
void NodeHistoryDetail::initContent(float width, float height, float textSize) {
  setContentSize(engine::Size(width, height));
  detailTextSize = textSize;

  MButton* back = MButton::create(kBackButton, kBackTag, false);
  back->setAnchorPoint(Vec2::ZERO);
  const engine::Size backSize = back->getContentSize();
  back->setPosition(Vec2(0.f, height - backSize.height));
  back->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    menuPopupCallBack(sender, type);
  });
  addChild(back);
  margin = backSize.height / 12.f;

  // The header runs from the back button to the right edge; the spin id
  // and the date sit on it at its two ends, unstretched.
  engine::Sprite* header = MSprite::create(kSessionHeader);
  header->setAnchorPoint(Vec2::ZERO);
  const float headerX = backSize.width + margin;
  header->setPosition(headerX, height - backSize.height);
  // With a width of 1000 and a back button of 80 by 96, the margin is 8 and the header starts at
  // 88 and is 912 wide; a picture 456 wide is then scaled by 2. The labels are added to this node
  // and not to the header, so that scale does not reach them.
  const engine::Size headerSize(width - headerX, header->getContentSize().height);
  if (header->getContentSize().width > 0.f) header->setScaleX(headerSize.width / header->getContentSize().width);
  addChild(header);
  const float captionSize = 0.9f * textSize;
  const float middleY = header->getPositionY() + headerSize.height / 2;

  engine::Label* spinCaption =
      MLabel::create(getLanguageStringWithKey("TXT_LS_TXN_PHIEN_FOMAT"), captionSize, kCaptionColor, true);
  spinCaption->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  spinCaption->setPosition(headerX + 2 * margin, middleY);
  addChild(spinCaption);
  spinIdValue = MLabel::create("", captionSize, engine::Color3B::WHITE, false);
  spinIdValue->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  spinIdValue->setPosition(spinCaption->getPositionX() + spinCaption->getContentSize().width + margin, middleY);
  addChild(spinIdValue);

  dateValue = MLabel::create("", captionSize, engine::Color3B::WHITE, false);
  dateValue->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
  dateValue->setPosition(width - 3 * margin, middleY);
  addChild(dateValue);
  dateCaption = MLabel::create(getLanguageStringWithKey("TXT_LS_TXN_DATE"), captionSize, kCaptionColor, false);
  dateCaption->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
  // The date is still empty here, so this place is provisional; loadData moves the caption once
  // the text has its real width.
  dateCaption->setPosition(dateValue->getPositionX() - dateValue->getContentSize().width - margin, middleY);
  addChild(dateCaption);

  engine::Sprite* body = MSprite::create(kDetailBody);
  body->setAnchorPoint(Vec2::ZERO);
  body->setPosition(0.f, 0.f);
  const float bodyHeight = body->getContentSize().height;
  // The body fills what the header and one margin leave: for a height of 500, a header of 96 and a
  // margin of 8 that is 396, so a picture 198 high is scaled by 2.
  if (bodyHeight > 0.f) body->setScaleY((height - headerSize.height - margin) / bodyHeight);
  addChild(body);
  // Paging is off, as loadData puts in all the lines of one reply at once.
  createView(body, history::kTableHeader, 7.5f, 2.f, false);
}

// A null reply gives an empty table under the spin id and the time.
void NodeHistoryDetail::loadData(std::string spinIdText, std::string timeText,
                                 const BINLookUpGameHistoryResponse* reply) {
  spinIdValue->setString(spinIdText);
  dateValue->setString(timeText);
  // The date is anchored at its right end and grows to the left, so the caption is placed after
  // the text is set. With the date ending at 976, a text 200 wide and a margin of 8, the caption
  // ends at 768.
  dateCaption->setPositionX(dateValue->getPositionX() - dateValue->getContentSize().width - margin);
  std::vector<HistorySpinMarioDetail> lines;
  if (reply) {
    for (const BINGameHistoryDetail& row : reply->historiesdetail()) lines.push_back(history::detailFrom(row));
  }
  reloadTableViewData(std::move(lines));
}

// Acts on the release of the button only. The listener is told first, because the removal may
// destroy this node; nothing of it may be used after that line.
void NodeHistoryDetail::menuPopupCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
  (void)sender;
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  if (listener) listener->onEvent(listener->eventCodes[0], 0);
  removeFromParentAndCleanup(true);
}

std::vector<float> NodeHistoryDetail::loadPercentColumnTableView() { return {0.35f, 0.3f, 0.35f}; }

std::vector<std::string> NodeHistoryDetail::loadDataRowContentTableView(HistorySpinMarioDetail row) {
  return {row.line, Common::numberFormatWithCommas(row.bet), Common::numberFormatWithCommas(row.win)};
}

std::vector<std::string> NodeHistoryDetail::loadTitleNamesTableView() {
  return history::texts({"TXT_MARIO_LINE", "TXT_SET", "TXT_LS_TXN_TIENTHANG"});
}

// --- own spins ---

NodeHistorySpinMario::NodeHistorySpinMario() : SlotHistoryTab<SpinHistory>(1, kPageSize, 1, true) {}

NodeHistorySpinMario* NodeHistorySpinMario::create() { return make(new NodeHistorySpinMario()); }

// The shares add up to 1. Their number must match the titles and the columns array in getItemRow,
// whose loop runs over the shares and would read past the array if there were one more.
std::vector<float> NodeHistorySpinMario::loadPercentColumnTableView() { return {0.1f, 0.2f, 0.2f, 0.2f, 0.15f, 0.15f}; }

std::vector<std::string> NodeHistorySpinMario::loadTitleNamesTableView() {
  return history::texts({"TXT_LS_TXN_PHIEN", "TXT_LS_TXN_TIME", "LINE_SELECTED", "LINE_WIN", "TXT_LS_TXN_TIENTHANG",
                "TXT_DETAIL"});
}

void NodeHistorySpinMario::loadContentCell(engine::extension::TableViewCell* cell, SpinHistory row, int idx,
                                           float width, float height) {
  cell->addChild(getItemRow(row, idx, width, height));
}

engine::Node* NodeHistorySpinMario::getItemRow(const SpinHistory& row, int index, float width, float height) {
  (void)index;
  engine::Node* node = engine::Node::create();
  node->setContentSize(engine::Size(width, height));
  const std::vector<float> p = loadPercentColumnTableView();
  const std::string time = history::showTime(row.time);
  const std::string columns[] = {std::to_string(row.spinId), time, Common::numberFormat(row.linesSelected),
                                 Common::numberFormat(row.linesWon), Common::numberFormat(row.win),
                                 getLanguageStringWithKey("TXT_DETAIL")};
  // x is the left edge of the current column. In a row 1000 wide the second column starts at 100,
  // is 200 wide and has its centre at 200.
  float x = 0.f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const float column = width * p[i];
    const float centre = x + column / 2;
    if (i + 1 == p.size()) {
      MButton* detail = MButton::create(kDetailButton, 0, false);
      detail->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      detail->setPosition(Vec2(centre, height / 2));
      // Kept inside its column and the row's line: the last column reaches
      // the list's frame, which the button must not cross.
      const float buttonWidth = detail->getContentSize().width;
      // In a row 1000 wide the last column has 150, so the button may take 105: one 210 wide is
      // scaled by 0.5, and a narrower one than 105 is left as it is.
      if (buttonWidth > 0.7f * column) detail->setScale(0.7f * column / buttonWidth);
      // The listener runs long after this call, when the row reference may no longer be valid, so
      // it captures copies of the id and of the formatted time.
      const std::int64_t spinId = row.spinId;
      detail->addTouchEventListener(
          [this, spinId, time](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            menuCallBack(sender, type, spinId, time);
          });
      node->addChild(detail);
    }
    // At most the titles' size, and wrapped inside the column; the detail
    // caption a little smaller, to sit inside its button.
    const float size = std::min(height / 2, textSize) * (i + 1 == p.size() ? 0.85f : 1.f);
    engine::Label* label = MLabel::create(columns[i], size,
                                          i == 4 ? kWinColor : engine::Color3B::WHITE, false);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The label's height is read before the width is fixed, so the box keeps the height of the
    // unwrapped text.
    label->setDimensions(column, label->getContentSize().height);
    label->setPosition(centre, height / 2);
    node->addChild(label);
    x += column;
  }
  engine::Sprite* line = MSprite::create(kRowLine);
  const float lineWidth = line->getContentSize().width;
  // The line covers 96 percent of the row and starts at 2 percent, which leaves equal gaps at both
  // ends.
  if (lineWidth > 0.f) line->setScaleX(0.96f * width / lineWidth);
  line->setAnchorPoint(Vec2::ZERO);
  line->setPosition(0.02f * width, 0.f);
  node->addChild(line);
  return node;
}

// Whether a detail is open is not stored anywhere else: the tagged child is the state.
// menuCallBack uses it to refuse a second detail, and onReply to drop a reply when none is open.
NodeHistoryDetail* NodeHistorySpinMario::getDetail() const {
  return dynamic_cast<NodeHistoryDetail*>(getChildByTag(NodeHistoryDetail::kTag));
}

void NodeHistorySpinMario::menuCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type,
                                        std::int64_t spinId, const std::string& time) {
  (void)sender;
  if (type != engine::ui::Widget::TouchEventType::ENDED || getDetail()) return;
  // The id and the time are kept in the list because onReply needs them when the reply comes and
  // hands them to the detail along with its lines.
  spinIdText = std::to_string(spinId);
  timeText = time;
  if (tableView) tableView->setVisible(false);
  if (engine::Node* content = getParent()) content->setOpacity(0);
  // Must come before the detail is added, or the detail would be made transparent with the other
  // children.
  setOpacityOfChildren(this, 0);
  NodeHistoryDetail* detail = NodeHistoryDetail::create();
  detail->initContent(getContentSize().width, getContentSize().height, contentTextSize);
  detail->setTag(NodeHistoryDetail::kTag);
  detail->setEvent(this);
  addChild(detail);
  getLookupMarioHistoryRequest(5, spinId);
}

// Marked Other, the request is booked with kind -1 instead of the list's own history type. askedBy
// reads that back as Other, and if no answer comes, takeReply leaves the paging of the list alone.
void NodeHistorySpinMario::getLookupMarioHistoryRequest(int type, std::int64_t logSlotId) {
  send(-1, -1, {history::argument("logSlotId", std::to_string(logSlotId)),
                history::argument("historyType", std::to_string(type))},
       0, true, Asked::Other);
}

void NodeHistorySpinMario::onReply(const BINLookUpGameHistoryResponse& reply, Asked what) {
  // Only the detail's own reply fills it.
  if (what != Asked::Other) return;
  if (NodeHistoryDetail* detail = getDetail()) detail->loadData(spinIdText, timeText, &reply);
}

// Reverses what menuCallBack hid. It runs while the detail is still a child, since the detail
// removes itself after this call returns.
void NodeHistorySpinMario::onEvent(int code, int value) {
  (void)value;
  if (code != eventCodes[0]) return;
  if (tableView) tableView->setVisible(true);
  if (engine::Node* content = getParent()) content->setOpacity(255);
  setOpacityOfChildren(this, 255);
}

// --- jackpots ---

NodeExplosionMario::NodeExplosionMario() : SlotHistoryTab<BreakJarHistory>(2, kPageSize, 1, true) {}

NodeExplosionMario* NodeExplosionMario::create() { return make(new NodeExplosionMario()); }

// The time, the widest text, gets the widest column: it stays inside the frame.
std::vector<float> NodeExplosionMario::loadPercentColumnTableView() { return {0.35f, 0.25f, 0.4f}; }

std::vector<std::string> NodeExplosionMario::loadDataRowContentTableView(BreakJarHistory row) {
  return {Common::getDisplayNameSubText(row.name), Common::numberFormat(row.amount), history::showTime(row.time)};
}

std::vector<std::string> NodeExplosionMario::loadTitleNamesTableView() {
  return history::texts({"TXT_NAME", "TXT_WIN", "TXT_TIME"});
}

// --- top players ---

NodeTopUserMario::NodeTopUserMario() : SlotHistoryTab<TopUserMarioHistory>(3, 20, 3, false) {}

NodeTopUserMario* NodeTopUserMario::create() { return make(new NodeTopUserMario()); }

std::vector<float> NodeTopUserMario::loadPercentColumnTableView() { return {0.25f, 0.25f, 0.25f, 0.25f}; }

// The texts, the titles and the column shares are matched by position, so a change of order or
// number has to be made in all three.
std::vector<std::string> NodeTopUserMario::loadDataRowContentTableView(TopUserMarioHistory row) {
  return {history::showTime(row.time), Common::getDisplayNameSubText(row.name), Common::numberFormat(row.stake),
          Common::numberFormat(row.win)};
}

std::vector<std::string> NodeTopUserMario::loadTitleNamesTableView() {
  return history::texts({"TXT_TIME", "TXT_NAME", "TXT_SET", "TXT_WIN"});
}

// --- the popup ---

PopupMarioHistory* PopupMarioHistory::createPopup(std::string title, POPUP_TYPE type, int firstTab) {
  return makePopup(new PopupMarioHistory(), std::move(title), type, firstTab);
}

PopupMarioHistory::~PopupMarioHistory() = default;

// Also reads the zone, which makeTab hands to each list's first request, so the tab titles have to
// be loaded before the first tab is built.
std::vector<std::string> PopupMarioHistory::loadComponentsTab() {
  zone = Common::getInstance()->getMiniGameZoneId();
  return HistoryTabsPopup::loadComponentsTab();
}

engine::Node* PopupMarioHistory::makeTab(int tab, float width, float height) {
  const float textSize = getSizeContentText();
  // The lists are different instances of a template, so a generic lambda serves them all. The
  // table is built before the first page is asked for, as the rows of the reply go into it; a null
  // list is passed on as null.
  auto build = [&](auto* list) -> engine::Node* {
    if (!list) return nullptr;
    list->initContent(width, height, textSize);
    list->requestFirstPage(zone);
    return list;
  };
  if (tab == kOwnSpins) return build(NodeHistorySpinMario::create());
  if (tab == kTopPlayers) return build(NodeTopUserMario::create());
  // Any other number ends here, but onTabSelected lets only 0 to 2 through, so this is the jackpot
  // tab.
  return build(NodeExplosionMario::create());
}
