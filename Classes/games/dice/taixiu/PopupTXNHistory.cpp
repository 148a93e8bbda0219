/*
 * Shows the user's own bets as a paged table inside a popup, one session a row. Building the
 * content sends the request for the first page and schedules update, which then looks for a reply
 * each frame. A good reply is converted to rows and either fills the table or extends it, and
 * requestNetworkLoadMore asks for what follows. historyOwner ties replies to the requests sent
 * here, and the inherited rows tells a first page from a later one. initContent must follow
 * create, which by itself sends and draws nothing.
 */
#include "PopupTXNHistory.h"

#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TaiXiuArgs.h"
#include "TextFormat.h"
#include "lookup_game_history.pb.h"

namespace {

constexpr const char* kTableHeader = "50c999c80dda9d1475c8e52348d86e06/bg_content_title_tableview.txt";

// Text that is no number becomes 0 instead of being dropped, so a bad die keeps its place: "3,x,5"
// is read as 3, 0, 5 and shown as "3-0-5  8".
int intOf(const std::string& text) {
  const auto v = velkro::parseInt32(text);
  return v ? v.value() : 0;
}

}  // namespace

NodeTXNHistory::NodeTXNHistory() = default;
NodeTXNHistory::~NodeTXNHistory() = default;

NodeTXNHistory* NodeTXNHistory::create() {
  auto* node = new NodeTXNHistory();
  if (!engine::autoreleaseIfInitialised(node, node->init())) return nullptr;
  return node;
}

bool NodeTXNHistory::init() { return engine::Node::init(); }

// One share of the width for each title, in the same order. They add up to 1 (seven times 0.12 and
// once 0.16); the wider one is the time column, which holds both hour and date.
std::vector<float> NodeTXNHistory::loadPercentColumnTableView() {
  return {0.12f, 0.16f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f};
}

std::vector<std::string> NodeTXNHistory::loadTitleNamesTableView() {
  std::vector<std::string> names;
  for (const char* key : {"TXT_LS_TXN_PHIEN", "TXT_LS_TXN_TIME", "TXT_LS_TXN_DATTAI", "TXT_LS_TXN_DATXIU",
                          "TXT_LS_TXN_HOANTAI", "TXT_LS_TXN_HOANXIU", "TXT_LS_TXN_KQ", "TXT_LS_TXN_TIENTHANG"}) {
    names.push_back(getLanguageStringWithKey(key));
  }
  return names;
}

// The cells must stay in the order of the titles. A time that doesn't parse leaves its cell empty,
// and so do fewer than three dice; 2, 5 and 6 give "2-5-6  13".
std::vector<std::string> NodeTXNHistory::loadDataRowContentTableView(SessionTXNHist row) {
  const auto ms = velkro::parseInt64(row.getTimeBet());
  const std::vector<int> dice = row.getDiceValues();
  std::string result;
  if (dice.size() >= 3) result = formatText("%d-%d-%d  %d", dice[0], dice[1], dice[2], dice[0] + dice[1] + dice[2]);
  return {formatText("#%d", row.getSession()),
          ms ? Common::convertMillisecondToTime(ms.value(), "%H:%M %d/%m/%Y") : std::string(),
          Common::numberFormat(row.getBigBet()),
          Common::numberFormat(row.getSmallBet()),
          Common::numberFormat(row.getBigRefund()),
          Common::numberFormat(row.getSmallRefund()),
          result,
          Common::numberFormat(row.getTotalWin())};
}

float NodeTXNHistory::loadSizeTextContentTableView() {
  // A sixteenth of the height, or less where a title (drawn 1.13 times as
  // large) would run into the next column.
  float size = getContentSize().height / 16;
  const std::vector<std::string> titles = loadTitleNamesTableView();
  const std::vector<float> shares = loadPercentColumnTableView();
  for (std::size_t i = 0; i < titles.size() && i < shares.size(); ++i) {
    const float at100 = MLabel::create(titles[i], 100.f, false)->getContentSize().width;
    // The width measured at size 100 is scaled in proportion, and the tightest column decides for
    // all. With a 1000 wide table, a share of 0.12 and a title 500 wide, the limit is 11040 / 565,
    // about 19.5. A title without width is passed over, as it would divide by zero.
    if (at100 > 0.f) size = std::min(size, 0.92f * shares[i] * getContentSize().width * 100.f / (1.13f * at100));
  }
  return size;
}

// The reply's fields carry no names, so their position alone decides which value goes where.
SessionTXNHist NodeTXNHistory::convertToTXNHistory(const BINGameHistory& entry) {
  SessionTXNHist row;
  row.setSession(intOf(entry.first()));
  row.setTimeBet(entry.second());
  row.setBigBet(taixiu::amountOf(entry.third()));
  row.setSmallBet(taixiu::amountOf(entry.fourth()));
  row.setBigRefund(taixiu::amountOf(entry.fifth()));
  row.setSmallRefund(taixiu::amountOf(entry.sixth()));
  row.setTotalWin(taixiu::amountOf(entry.seventh()));
  std::vector<int> dice;
  if (!entry.eighth().empty()) {
    for (const std::string& piece : velkro::splitList(entry.eighth(), ',')) dice.push_back(intOf(piece));
  }
  row.setDiceValues(std::move(dice));
  return row;
}

void NodeTXNHistory::initContent(float width, float height, float) {
  // The size comes first because the text size is worked out from it. The request may go out
  // before the table exists, since its reply is only taken in update, scheduled last.
  setContentSize(engine::Size(width, height));
  getLookUpGameHistory(0, kPageSize, cashFlag, orderingField, ascending);
  createView(this, kTableHeader, 5, 0, true);
  scheduleUpdate();
}

void NodeTXNHistory::getLookUpGameHistory(int first, int max, bool isCash, int ordering, bool asc) {
  table::senders().getLookUpGameHistoryRequest(kZone, first, max, taixiu::historyArgs(2, 0, isCash), ordering, asc);
  // The record must repeat the 2, the first result and the zone of the request above, as it
  // describes the reply to wait for.
  historyOwner.sent({message_type::kLookUpGameHistory, 2, first, kZone});
}

void NodeTXNHistory::requestNetworkLoadMore(int index, int count) {
  // Asking starts one past index: index 9 asks from result 10.
  getLookUpGameHistory(index + 1, count, cashFlag, orderingField, ascending);
}

void NodeTXNHistory::update(float) { lookupGameHistoryResponse(); }

void NodeTXNHistory::lookupGameHistoryResponse() {
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer) return;
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  // answered() is tested first, so the reply is not read when none came.
  if (!answer->answered() || !reply->responsecode()) {
    // No page came: the same one may be asked for again.
    cancelPageRequest();
    return;
  }
  lastPage.clear();
  for (const BINGameHistory& entry : reply->histories()) lastPage.push_back(convertToTXNHistory(entry));
  // An empty rows means nothing is shown yet, so the page replaces the table's data. Later pages
  // go through appendPage, and the view moves only if that returns true.
  if (rows.empty()) {
    // The first page (or an empty list so far).
    reloadTableViewData(lastPage);
  } else if (!lastPage.empty() && appendPage(lastPage)) {
    if (rows.size() > static_cast<std::size_t>(pageSize) && tableView) {
      // Keep the rows that were last before this page at the bottom of the view.
      const std::size_t rest = rows.size() % static_cast<std::size_t>(pageSize);
      // k is the number of rows just added after full pages: with ten a page, 25 rows give 5,
      // while 20 leave no remainder and give 10.
      const std::size_t k = rest == 0 ? static_cast<std::size_t>(pageSize) : rest;
      tableView->setContentOffset(engine::Vec2(0, -static_cast<float>(k) * rowHeight), false);
    }
  } else if (lastPage.empty()) {
    appendPage(lastPage);  // the end of the list: nothing more is asked
  }
}

PopupTXNHistory::PopupTXNHistory() = default;
PopupTXNHistory::~PopupTXNHistory() = default;

PopupTXNHistory* PopupTXNHistory::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupTXNHistory(), std::move(title), type, tab);
}

void PopupTXNHistory::setContentView() {
  if (!contentSprite) return;
  list = NodeTXNHistory::create();
  if (!list) return;
  const engine::Size C = contentSprite->getContentSize();
  // The list takes the size of the content box, so it can only be filled once that box exists.
  list->initContent(C.width, C.height, 0);
  contentSprite->addChild(list);
}
