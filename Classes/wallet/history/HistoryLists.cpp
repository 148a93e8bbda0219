/*
 * Shows paged history tables and builds single money-log rows. A list's ask() sends a page request
 * and records its start index; update() later takes the answer and hands it to the table, and
 * scrolling asks for more through requestNetworkLoadMore(). A recorded start of 0 marks the first
 * page, which decides how an arriving or lost page is treated. Two lists share a three-column
 * template and supply only their request, titles and texts, while the redemption list has its own
 * layout, page counter and tabs.
 */
#include "HistoryLists.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Log.h"

namespace history {

namespace {

constexpr const char* kVertical = "16f583d22949893eaff368e238f32f73/item_vertical.txt";
constexpr const char* kHorizontal = "16f583d22949893eaff368e238f32f73/item_horizontal.txt";
constexpr float kToastSeconds = 2.f;
constexpr int kToastZOrder = 55;

// (x, y) is the middle of the label. The label already belongs to `parent` on return, so callers
// may restyle or move it but mustn't add it again.
engine::Label* centredLabel(engine::Node* parent, const std::string& text, float size, bool bold, float x, float y) {
  engine::Label* label = MLabel::create(text, size, bold);
  label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  label->setPosition(x, y);
  parent->addChild(label);
  return label;
}

engine::Node* rowNode(float width, float height) {
  engine::Node* row = engine::Node::create();
  row->setContentSize(engine::Size(width, height));
  engine::Sprite* line = MSprite::create(kHorizontal);
  line->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
  line->setPosition(0.5f * width, 0.f);
  row->addChild(line);
  return row;
}

void toast(engine::Node* node, const std::string& message) {
  MToast* t = MToast::create();
  if (!t) return;
  t->show(message.c_str(), kToastSeconds);
  t->setPosition(0.5f * node->getContentSize().width, 0.5f * node->getContentSize().height);
  // The high z-order draws the toast over the table and labels of the same node.
  node->addChild(t, kToastZOrder);
}

// A reply for the lists: appended, scrolled like the tabs, its message in a toast.
template <class T, class R, class Rows>
void takeListReply(UITableView<T>& table, engine::Node* node, const R& reply, const Rows& rows, bool first) {
  // A successful reply without rows takes neither branch: the table keeps its rows and the page
  // request isn't cancelled. Only a refusal cancels it.
  if (reply.responsecode() && !rows.empty()) {
    takePage(table, std::vector<T>(rows.begin(), rows.end()), first);
  } else if (!reply.responsecode()) {
    table.cancelPageRequest();
  }
  if (!reply.message().empty()) toast(node, reply.message());
}

}  // namespace

// --- the three-column lists ---

template <class T>
void ThreeColumnList<T>::initContent(float width, float height) {
  setContentSize(engine::Size(width, height));
  // The table takes the lower 85% and the titles the upper 15%. The two shares must add up to 1,
  // or titles and rows overlap or leave a gap.
  listHeight = 0.85f * height;
  const float band = 0.15f * height;
  const std::vector<std::string> names = titles();
  for (std::size_t i = 0; i < names.size() && i < 3; ++i) {
    // Centres lie at 1/6, 3/6 and 5/6 of the width: in a list 600 wide, at 100, 300 and 500, with
    // the dividers at 200 and 400.
    centredLabel(this, names[i], 0.05f * height, true, width * (1.f + 2.f * static_cast<float>(i)) / 6.f,
                 height - 0.5f * band);
  }
  for (float x : {width / 3.f, 2.f * width / 3.f}) {
    engine::Sprite* divider = MSprite::create(kVertical);
    divider->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    divider->setPosition(x, 0.f);
    addChild(divider);
  }
  // Paging and row height are set before the table is created, because the table gets this node as
  // its data source and needs the row size to lay itself out.
  this->pageSize = UITableView<T>::kPageSize;
  this->loadMore = true;
  // Five rows fill the visible part: a node 600 high has a list of 510 and rows of 102.
  this->rowHeight = listHeight / 5.f;
  this->tableView = engine::extension::TableView::create(this, engine::Size(width, listHeight));
  // A reference of its own besides the one the parent takes, so `tableView` stays valid even if
  // the table is removed from this node.
  this->tableView->retain();
  this->tableView->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
  this->tableView->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
  this->tableView->setDelegate(this);
  addChild(this->tableView);
  this->tableView->reloadData();
  scheduleUpdate();
  // The table is still empty here; its first rows come with the answer that update() takes.
  firstPage.ask();
}

template <class T>
void ThreeColumnList<T>::update(float dt) {
  (void)dt;
  firstPage.poll();
  takeAnswer();
}

template <class T>
void ThreeColumnList<T>::requestNetworkLoadMore(int lastIndex, int count) {
  // The next page starts one past the last row held: a last index of 19 asks from 20.
  ask(lastIndex + 1, count);
}

// `rowsOf` points to the accessor of the reply's repeated field. The two reply types name that
// field differently, and passing the accessor lets one body serve both.
template <class T>
template <class R, class Rows>
void ThreeColumnList<T>::takeAnswerOf(int typeId, const Rows& (R::*rowsOf)() const, const char* what) {
  auto answer = requests.template take<R>(typeId);
  if (!answer) return;
  // The start index comes from the recorded request, so an answer is matched to its own page
  // whatever the table holds by now.
  const bool first = answer->request.first == 0;
  // There is no reply to read in this case, so this check has to stay ahead of the dereference
  // below.
  if (!answer->answered()) return this->pageLost(first, firstPage);
  const R& reply = *answer->reply;
  const Rows& page = (reply.*rowsOf)();
  engine::log("%s response: %d, %d rows", what, reply.responsecode() ? 1 : 0, page.size());
  takeListReply(*this, this, reply, page, first);
}

template <class T>
void ThreeColumnList<T>::resetMoneyLog() {
  // Empties the data only; redrawing the table and asking for a new page are left to the caller.
  this->rows.clear();
  this->resetPaging();
}

template <class T>
engine::Node* ThreeColumnList<T>::getItemRow(const T& row, int idx) {
  (void)idx;
  const float w = getWidth();
  const float h = this->rowHeight;
  engine::Node* node = rowNode(w, h);
  const std::vector<std::string> columns = texts(row);
  // Uses the same centres as the titles in initContent(), so the two formulas must change
  // together. Texts beyond the third are ignored.
  for (std::size_t i = 0; i < columns.size() && i < 3; ++i) {
    centredLabel(node, columns[i], listHeight / 18.f, false, w * (1.f + 2.f * static_cast<float>(i)) / 6.f, 0.5f * h);
  }
  return node;
}

template <class T>
void ThreeColumnList<T>::loadContentCell(typename UITableView<T>::TableViewCell* cell, T row, int idx, float,
                                         float) {
  cell->addChild(getItemRow(row, idx));
}

void NodeLichSuNapZup::ask(int first, int count) {
  table::senders().getExchangeGoldHistoryRequest(first, count);
  // `first` is stored with the request because takeAnswerOf() reads it back to recognise the first
  // page.
  requests.sent({message_type::kExchangeGoldHistory, 0, first});
}

void NodeLichSuNapZup::takeAnswer() {
  takeAnswerOf(message_type::kExchangeGoldHistory, &BINExchangeGoldHistoryResponse::exchangehistories,
               "exchange gold history");
}

std::vector<std::string> NodeLichSuNapZup::titles() {
  return {kit::text("LS_DOITHUONG_TXT_TIME"), kit::text("LS_NAPZUP_TXT_XUDOI"), kit::text("LS_NAPZUP_TXT_ZUPNHAN")};
}

// Each text belongs under the title with the same index in titles(): time, amount exchanged,
// amount received.
std::vector<std::string> NodeLichSuNapZup::texts(const BINExchangeGoldHistory& row) {
  return {Common::convertMillisecondToTime(row.exchangedtime()), Common::numberFormat(row.cashvalue()),
          Common::numberFormat(row.goldvalue())};
}

void NodeLichSuNapXu::ask(int first, int count) {
  table::senders().getPurchaseCashHistoryRequest(first, count);
  requests.sent({message_type::kPurchaseCashHistory, 0, first});
}

void NodeLichSuNapXu::takeAnswer() {
  takeAnswerOf(message_type::kPurchaseCashHistory, &BINPurchaseCashHistoryResponse::purchasehistories,
               "purchase history");
}

std::vector<std::string> NodeLichSuNapXu::titles() {
  return {kit::text("LS_DOITHUONG_TXT_TIME"), kit::text("LS_NAPXU_TXT_XUNAP"), kit::text("LS_DOITHUONG_TXT_SODU")};
}

std::vector<std::string> NodeLichSuNapXu::texts(const BINPurchaseCashHistory& row) {
  return {Common::convertMillisecondToTime(row.purchasedtime()), Common::numberFormat(row.cashvalue()),
          Common::numberFormat(row.currentcash())};
}

// The template's members are defined in this source file, so each row type in use has to be
// instantiated here; another one would fail to link.
template class ThreeColumnList<BINExchangeGoldHistory>;
template class ThreeColumnList<BINPurchaseCashHistory>;

// --- the redemption list ---

void NodeExchangeAssetHistory::initContent(float width, float height) {
  setContentSize(engine::Size(width, height));
  // The list and the title band split the height 7 to 1: a height of 800 gives 700 and 100.
  listHeight = 0.875f * height;
  bandHeight = 0.125f * height;
  const float size = bandHeight / 2.5f;
  const float y = height - 0.5f * bandHeight;
  centredLabel(this, kit::text("TXT_TIME"), size, true, width / 8.f, y);
  // Kept in a member because tabCallBack() renames this column when the tab changes.
  cardTitle = centredLabel(this, kit::text("TXT_CARD"), size, true, 3.f * width / 8.f, y);
  centredLabel(this, kit::text("TXT_INFO"), size, true, 5.f * width / 8.f, y);
  centredLabel(this, kit::text("TABLE_TXT_TRANGTHAI"), size, true, 7.f * width / 8.f, y);
  // Four equal columns: the dividers stand at the quarters, and the titles and row texts at 1/8,
  // 3/8, 5/8 and 7/8 of the width.
  const struct {
    float x, y;
  } dividers[] = {{width / 4.f, -25.f}, {width / 2.f, -25.f}, {3.f * width / 4.f, 0.f}};
  for (const auto& d : dividers) {
    engine::Sprite* divider = MSprite::create(kVertical);
    divider->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    divider->setPosition(d.x, d.y);
    addChild(divider);
  }
  pageSize = kPageSize;
  loadMore = true;
  rowHeight = listHeight / 5.f;
  tableView = TableView::create(this, engine::Size(width, listHeight));
  tableView->retain();
  tableView->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
  tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  tableView->setDelegate(this);
  addChild(tableView);
  tableView->reloadData();
  // Unlike the three-column lists, this one asks for no page here; tabCallBack() does so when the
  // card tab is tapped.
  scheduleUpdate();
}

void NodeExchangeAssetHistory::addTab() {
  const float w = getWidth();
  const struct {
    const char* key;
    int tag;
  } tabs[] = {{"TXT_MOBILE_CARD", kCardTab}, {"TXT_ITEM", kItemTab}};
  for (std::size_t i = 0; i < 2; ++i) {
    MButton* button = MButton::create(std::string(), kit::text(tabs[i].key), tabs[i].tag);
    if (!button) continue;
    button->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
    // Each button starts at its own half of the width, with its top edge on the node's: in a node
    // 800 wide, at 0 and 400.
    button->setPosition(static_cast<float>(i) * 0.5f * w, getHeight());
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { tabCallBack(sender, type); });
    addChild(button);
  }
}

void NodeExchangeAssetHistory::tabCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kCardTab) {
    resetLstExchangeAssetHis();
    if (cardTitle) cardTitle->setString(kit::text("TXT_CARD"));
    firstPage.ask();
  } else if (node->getTag() == kItemTab) {
    resetLstExchangeAssetHis();
    // This tab sends no request, so no reply will redraw the table; the reload is what takes the
    // old rows off the screen.
    if (tableView) tableView->reloadData();
    if (cardTitle) cardTitle->setString(kit::text("TXT_ITEM"));
  }
}

void NodeExchangeAssetHistory::resetLstExchangeAssetHis() {
  rows.clear();
  resetPaging();
  // Page 0 is the one the first request brings, so the next to load is page 1. A counter left at 3
  // would make the new list go on from 3 * kPageSize and miss the rows between.
  pageCounter = 1;
  // The pages of the list before are not this one's.
  requests.giveUp(message_type::kExchangeAssetHistory);
}

void NodeExchangeAssetHistory::ask(int first, int count) {
  table::senders().getExchangeAssetHistoryRequest(first, count);
  requests.sent({message_type::kExchangeAssetHistory, 0, first});
}

void NodeExchangeAssetHistory::requestNetworkLoadMore(int lastIndex, int size) {
  (void)lastIndex;
  // The start is counted in whole pages, not from the last row: the first call after a reset asks
  // from kPageSize, the second from 2 * kPageSize.
  ask(pageCounter * kPageSize, size);
  ++pageCounter;
}

void NodeExchangeAssetHistory::update(float dt) {
  (void)dt;
  // The same steps as takeAnswerOf(), written out because the assets have to be converted before
  // they reach the table.
  firstPage.poll();
  auto answer = requests.take<BINExchangeAssetHistoryResponse>(message_type::kExchangeAssetHistory);
  if (!answer) return;
  const bool first = answer->request.first == 0;
  if (!answer->answered()) return pageLost(first, firstPage);
  const BINExchangeAssetHistoryResponse& reply = *answer->reply;
  // Card pins and serials stay out of the log.
  engine::log("exchange history response: %d, %d rows", reply.responsecode() ? 1 : 0,
              reply.exchangehistories_size());
  // The table holds RedeemEntry rows, not protocol messages, so each asset is converted before
  // takeListReply() copies the page.
  std::vector<RedeemEntry> page;
  for (const BINExchangeAsset& asset : reply.exchangehistories()) page.push_back(RedeemEntry::from(asset));
  takeListReply(*this, this, reply, page, first);
}

// Appends assets handed over directly, without a request or takePage(). An empty list returns
// early, with no reload and no scrolling.
void NodeExchangeAssetHistory::loadExchangeAssetHistory(const std::vector<BINExchangeAsset>& assets) {
  std::vector<RedeemEntry> page;
  for (const BINExchangeAsset& asset : assets) page.push_back(RedeemEntry::from(asset));
  if (page.empty()) return;
  rows.insert(rows.end(), page.begin(), page.end());
  if (tableView) tableView->reloadData();
  // Follows the reload, because the table has to count the new rows before it can scroll to them.
  scrollToLastPage(*this);
}

engine::Node* NodeExchangeAssetHistory::getItemRow(const RedeemEntry& row, int idx) {
  (void)idx;
  const float w = getWidth();
  const float h = rowHeight;
  const float size = bandHeight / 2.5f;
  engine::Node* node = rowNode(w, h);
  centredLabel(node, Common::convertMillisecondToTime(row.asset.requestedtime()), size, false, w / 8.f, 0.5f * h);
  centredLabel(node, row.asset.name(), size, false, 3.f * w / 8.f, 0.5f * h)->setColor(engine::Color3B(40, 189, 212));
  // Only status 1 reads the card code and fills the info column. Statuses 0 and 2 just colour the
  // state text, and another value leaves the label its default colour.
  const int status = row.asset.status();
  engine::Label* state = centredLabel(node, redeemState(status), size, false, 7.f * w / 8.f, 0.5f * h);
  if (status == 1) {
    state->setColor(engine::Color3B(255, 214, 0));
    const CardCode card = cardCode(row.asset.exchangeinfo());
    // Pin and serial are stacked around the row's middle. The y of 0 is only a placeholder,
    // replaced once the anchor is changed: in a row 100 high the pin's bottom edge is at 50.5 and
    // the serial's top edge at 49.5.
    engine::Label* pin = centredLabel(node, kit::text("TXT_MT") + card.pin, size - 2.f, false, 5.f * w / 8.f, 0.f);
    pin->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    pin->setPosition(5.f * w / 8.f, 0.5f * h + 0.5f);
    engine::Label* serial =
        centredLabel(node, kit::text("TXT_SN") + card.serial, size - 2.f, false, 5.f * w / 8.f, 0.f);
    serial->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    serial->setPosition(5.f * w / 8.f, 0.5f * h - 0.5f);
  } else if (status == 0) {
    state->setColor(engine::Color3B(241, 5, 71));
  } else if (status == 2) {
    state->setColor(engine::Color3B(25, 190, 58));
  }
  return node;
}

void NodeExchangeAssetHistory::loadContentCell(TableViewCell* cell, RedeemEntry row, int idx, float, float) {
  cell->addChild(getItemRow(row, idx));
}

// --- one money-log row ---

ItemMoneyLog* ItemMoneyLog::createMoneyLog(const BINMoneyLog& log, int idx, float w, float h) {
  (void)idx;
  ItemMoneyLog* item = ItemMoneyLog::create();
  if (!item) return nullptr;
  item->setContentSize(engine::Size(w, h));
  engine::Sprite* line = MSprite::create(kHorizontal);
  line->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
  line->setPosition(0.5f * w, 0.f);
  item->addChild(line);
  const float size = h / 4.f;
  centredLabel(item, Common::convertMillisecondToTime(log.insertedtime()), size, false, w / 8.f, 0.5f * h);
  // The column edges are at 0.25, 0.475 and 0.7 of the width; 0.3625 and 0.5875 are the middles
  // between them.
  centredLabel(item, Common::numberFormat(log.changemoney()), size, false, 0.3625f * w, 0.5f * h);
  centredLabel(item, Common::numberFormat(log.currentmoney()), size, false, 0.5875f * w, 0.5f * h);
  engine::Label* description = MLabel::create(log.description(), size, false);
  // Room for three lines with 5 between them: a size of 20 gives 25 * 3 - 5 = 70.
  const float boxHeight = (size + 5.f) * 3.f - 5.f;
  description->setDimensions(0.3f * w - 10.f, boxHeight);
  description->setHorizontalAlignment(engine::TextHAlignment::CENTER);
  // Counted after setDimensions(), since the width decides where the text wraps. Up to three lines
  // fit and are centred; a longer text is aligned to the top, so that its beginning stays in view.
  description->setVerticalAlignment(description->getStringNumLines() < 4 ? engine::TextVAlignment::CENTER
                                                                         : engine::TextVAlignment::TOP);
  description->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  // The box is 10 narrower than its column and starts 5 inside it, which leaves 5 on either side:
  // with a width of 1000 it runs from 705 to 995.
  description->setPosition(0.7f * w + 5.f, 0.5f * h);
  item->addChild(description);
  return item;
}

}  // namespace history
