/*
 * Builds three tables that fetch their rows from the server page by page. initContent sets up the
 * view and has firstPage ask for the rows from index 0; scrolling on asks from the index after the
 * last row. Both note the request with its first index in requests. update takes at most one
 * answer a call, and that index decides whether the rows start the table afresh or are appended.
 * Redemptions are first turned into entries that carry their card text ready made.
 */
#include "HistoryTables.h"

#include "Common.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Log.h"
#include "mail/NodeReadMail.h"

namespace history {

namespace {

// A template because the tables share no base with both the node calls and createView: each
// derives from UITableView of its own row type.
template <class Table>
void build(Table& table, float width, float height) {
  table.setContentSize(engine::Size(width, height));
  table.createView(&table, kHeaderPicture, kRowsPerView, 0.f, true);
  // Replies are taken only in update, so without this the table would stay empty.
  table.scheduleUpdate();
}

}  // namespace

// The pairs are read as one flat run and a later match overwrites an earlier one: pin 11, serial
// 5, pin 22 gives pin 22 with serial 5. Other names are skipped.
CardCode cardCode(const std::string& exchangeInfo) {
  CardCode card;
  for (const auto& [name, value] : NodeReadMail::parseJsonValue(exchangeInfo)) {
    if (name == "pin") card.pin = value;
    else if (name == "serial") card.serial = value;
  }
  return card;
}

// A missing part still leaves its label: status 1 with pin 12 and no serial gives the TXT_MT text,
// 12, a line break and the TXT_SN text alone.
std::string cardInformation(int status, const CardCode& card) {
  if (status != 1) return "";
  return kit::text("TXT_MT") + card.pin + "\n" + kit::text("TXT_SN") + card.serial;
}

// Status 1 is also tested in cardInformation and in the redemption table's onCellTouch, so the
// three must agree on its meaning.
std::string redeemState(int status) {
  switch (status) {
    case 1:
      return kit::text("TXT_SUCCESSFUL");
    case 0:
      return kit::text("TXT_REFUSE");
    case 2:
      return kit::text("TXT_WAIT");
    default:
      return "";
  }
}

RedeemEntry RedeemEntry::from(const BINExchangeAsset& asset) {
  RedeemEntry entry;
  entry.asset = asset;
  // For a status other than 1 the text is empty, whatever the exchange information holds.
  entry.information = cardInformation(asset.status(), cardCode(asset.exchangeinfo()));
  return entry;
}

// --- money flow ---

NodeLichSuDongTien::~NodeLichSuDongTien() = default;

void NodeLichSuDongTien::initContent(float width, float height, float unused) {
  (void)unused;
  build(*this, width, height);
  firstPage.ask();
}

void NodeLichSuDongTien::askFirstPage() {
  table::senders().getLookupMoneyHistoryMessage(0, kPageSize, 1);
  // The closing 0 is the first index, by which update knows the reply as the first page. The 1 is
  // the same value the sender gets, here and in requestNetworkLoadMore.
  requests.sent({message_type::kLookUpMoneyHistory, 1, 0});
}

// With lastIndex 9 the next page starts at 10. A lastIndex of -1 would note a first index of 0,
// and update would treat the reply as a first page.
void NodeLichSuDongTien::requestNetworkLoadMore(int lastIndex, int size) {
  table::senders().getLookupMoneyHistoryMessage(lastIndex + 1, size, 1);
  requests.sent({message_type::kLookUpMoneyHistory, 1, lastIndex + 1});
}

// An answer ends in one of three ways. Without a reply it goes to pageLost, told whether the first
// page was the one missing; a failed reply cancels the pending page and keeps the rows; a good one
// goes to takePage, where an empty first page leaves existing rows alone and an empty later page
// marks the end of the data.
void NodeLichSuDongTien::update(float dt) {
  (void)dt;
  firstPage.poll();
  auto answer = requests.take<BINLookUpMoneyHistoryResponse>(message_type::kLookUpMoneyHistory);
  if (!answer) return;
  if (!answer->answered()) return pageLost(answer->request.first == 0, firstPage);
  const Reply<BINLookUpMoneyHistoryResponse>& reply = answer->reply;
  engine::log("money history response: %d, %d rows", reply->responsecode() ? 1 : 0, reply->moneylogs_size());
  if (!reply->responsecode()) return dropFailedPage(*this);
  takePage(*this, std::vector<BINMoneyLog>(reply->moneylogs().begin(), reply->moneylogs().end()),
           answer->request.first == 0);
}

std::vector<std::string> NodeLichSuDongTien::loadTitleNamesTableView() {
  return {kit::text("TXT_TIME"), kit::text("LS_DOITHUONG_TXT_PHATSINH"), kit::text("LS_DOITHUONG_TXT_SODU"),
          kit::text("LS_DOITHUONG_TXT_CONTENT")};
}

// Shares of the width in the order of the titles and the row texts, adding up to 1. A new column
// needs all three lists changed.
std::vector<float> NodeLichSuDongTien::loadPercentColumnTableView() { return {0.25f, 0.2f, 0.2f, 0.35f}; }

// The description goes through getSubText with 25 here, while onCellTouch shows it whole.
std::vector<std::string> NodeLichSuDongTien::loadDataRowContentTableView(BINMoneyLog row) {
  return {Common::convertMillisecondToTime(row.insertedtime()), Common::numberFormat(row.changemoney()),
          Common::numberFormat(row.currentmoney()), Common::getSubText(row.description(), 25)};
}

void NodeLichSuDongTien::onCellTouch(BINMoneyLog row) {
  if (!row.description().empty()) kit::showMessageBox(row.description());
}

// --- purchases ---

NodeLichSuNapTien::~NodeLichSuNapTien() = default;

void NodeLichSuNapTien::initContent(float width, float height, float unused) {
  (void)unused;
  build(*this, width, height);
  firstPage.ask();
}

void NodeLichSuNapTien::askFirstPage() {
  table::senders().getPurchaseCashHistoryRequest(0, kPageSize);
  requests.sent({message_type::kPurchaseCashHistory, 0, 0});
}

void NodeLichSuNapTien::requestNetworkLoadMore(int lastIndex, int size) {
  table::senders().getPurchaseCashHistoryRequest(lastIndex + 1, size);
  requests.sent({message_type::kPurchaseCashHistory, 0, lastIndex + 1});
}

void NodeLichSuNapTien::update(float dt) {
  (void)dt;
  firstPage.poll();
  auto answer = requests.take<BINPurchaseCashHistoryResponse>(message_type::kPurchaseCashHistory);
  if (!answer) return;
  if (!answer->answered()) return pageLost(answer->request.first == 0, firstPage);
  const Reply<BINPurchaseCashHistoryResponse>& reply = answer->reply;
  engine::log("purchase history response: %d, %d rows", reply->responsecode() ? 1 : 0,
              reply->purchasehistories_size());
  if (!reply->responsecode()) return dropFailedPage(*this);
  // The rows are copied out of the reply, so the table does not depend on how long the reply
  // lives.
  takePage(*this,
           std::vector<BINPurchaseCashHistory>(reply->purchasehistories().begin(), reply->purchasehistories().end()),
           answer->request.first == 0);
}

std::vector<std::string> NodeLichSuNapTien::loadTitleNamesTableView() {
  return {kit::text("TXT_TIME"), kit::text("LS_NAPXU_TXT_XUNAP"), kit::text("LS_DOITHUONG_TXT_SODU")};
}

std::vector<float> NodeLichSuNapTien::loadPercentColumnTableView() { return {0.3f, 0.35f, 0.35f}; }

std::vector<std::string> NodeLichSuNapTien::loadDataRowContentTableView(BINPurchaseCashHistory row) {
  return {Common::convertMillisecondToTime(row.purchasedtime()), Common::numberFormat(row.cashvalue()),
          Common::numberFormat(row.currentcash())};
}

// --- redemptions ---

NodeLichSuGiaoDich::~NodeLichSuGiaoDich() = default;

void NodeLichSuGiaoDich::initContent(float width, float height, float unused) {
  (void)unused;
  build(*this, width, height);
  firstPage.ask();
}

void NodeLichSuGiaoDich::askFirstPage() {
  table::senders().getExchangeAssetHistoryRequest(0, kPageSize);
  requests.sent({message_type::kExchangeAssetHistory, 0, 0});
}

void NodeLichSuGiaoDich::requestNetworkLoadMore(int lastIndex, int size) {
  table::senders().getExchangeAssetHistoryRequest(lastIndex + 1, size);
  requests.sent({message_type::kExchangeAssetHistory, 0, lastIndex + 1});
}

void NodeLichSuGiaoDich::update(float dt) {
  (void)dt;
  firstPage.poll();
  auto answer = requests.take<BINExchangeAssetHistoryResponse>(message_type::kExchangeAssetHistory);
  if (!answer) return;
  if (!answer->answered()) return pageLost(answer->request.first == 0, firstPage);
  const Reply<BINExchangeAssetHistoryResponse>& reply = answer->reply;
  // The exchange information holds card pins and serials: never logged.
  engine::log("exchange history response: %d, %d rows", reply->responsecode() ? 1 : 0,
              reply->exchangehistories_size());
  if (!reply->responsecode()) return dropFailedPage(*this);
  std::vector<RedeemEntry> page;
  page.reserve(static_cast<std::size_t>(reply->exchangehistories_size()));
  for (const BINExchangeAsset& asset : reply->exchangehistories()) page.push_back(RedeemEntry::from(asset));
  // Each asset gives one entry, even without card text, so the page has as many rows as the server
  // sent and later offsets stay in step.
  takePage(*this, std::move(page), answer->request.first == 0);
}

std::vector<std::string> NodeLichSuGiaoDich::loadTitleNamesTableView() {
  return {kit::text("TXT_TIME"), kit::text("TXT_CARD"), kit::text("TXT_INFO"), kit::text("TABLE_TXT_TRANGTHAI")};
}

std::vector<float> NodeLichSuGiaoDich::loadPercentColumnTableView() { return {0.3f, 0.2f, 0.25f, 0.25f}; }

std::vector<std::string> NodeLichSuGiaoDich::loadDataRowContentTableView(RedeemEntry row) {
  return {Common::convertMillisecondToTime(row.asset.requestedtime()), row.asset.name(), row.information,
          redeemState(row.asset.status())};
}

// Status 1 shows the success text with the card text on the lines below it; status 2 shows the
// waiting text alone.
void NodeLichSuGiaoDich::onCellTouch(RedeemEntry row) {
  const int status = row.asset.status();
  // A status without a state (7, say) has nothing to tell: no empty box.
  kit::showMessageBox(status == 1 ? kit::text("TXT_SUCCESSFUL") + "\n" + row.information : redeemState(status));
}

}  // namespace history
