// The three money history tables of the histories tab: money flow,
// purchases and redemptions, each paged ten at a time from the server.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FirstPage.h"
#include "RequestBook.h"
#include "UITableView.h"
#include "engine/Node.h"
#include "exchange.pb.h"
#include "lookup_money_history.pb.h"

namespace history {

constexpr const char* kHeaderPicture = "50c999c80dda9d1475c8e52348d86e06/bg_content_title_tableview.txt";
constexpr float kRowsPerView = 5.f;

// The card of a redemption: the last "pin" and "serial" of its exchange
// information, empty when missing or when the text is not an array of objects.
struct CardCode {
  std::string pin;
  std::string serial;
};
CardCode cardCode(const std::string& exchangeInfo);
// "TXT_MT" pin "\n" "TXT_SN" serial for a delivered card (status 1), else empty.
std::string cardInformation(int status, const CardCode& card);
// The state column: delivered, refused, waiting or nothing.
std::string redeemState(int status);

// A redemption with its card information worked out once, when it arrives.
struct RedeemEntry {
  BINExchangeAsset asset;
  std::string information;
  static RedeemEntry from(const BINExchangeAsset& asset);
};

// Past the first page, brings the end of the earlier rows to the bottom of
// the view: the last (partial) page is what shows.
template <class T>
void scrollToLastPage(UITableView<T>& table) {
  paging::scrollToLastPage(table.tableView, table.rows.size(), static_cast<std::size_t>(std::max(0, table.pageSize)),
                           table.rowHeight);
}

// Puts the page a reply brings into the table: the first page (`first`) or
// the next one. Keeps the end of the earlier rows at the bottom of the view.
template <class T>
void takePage(UITableView<T>& table, std::vector<T> page, bool first) {
  if (page.empty()) {
    if (!first) {
      table.appendPage(page);  // the end of the data
    } else if (table.rows.empty()) {
      table.reloadTableViewData({});
    }
    return;
  }
  if (first) {
    table.reloadTableViewData(std::move(page));
  } else if (!table.appendPage(page)) {
    return;  // a page nobody asked for
  }
  if (table.emptyLabel) table.emptyLabel->setVisible(false);
  scrollToLastPage(table);
}

// A failed reply keeps the rows; the same page may be asked for again.
template <class T>
void dropFailedPage(UITableView<T>& table) {
  table.cancelPageRequest();
}

class NodeLichSuDongTien : public engine::Node, public UITableView<BINMoneyLog> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuDongTien)
  ~NodeLichSuDongTien() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;
  void initContent(float width, float height, float unused);

  float loadSizeTextContentTableView() override { return 25.f; }
  void onCellTouch(BINMoneyLog row) override;
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BINMoneyLog row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

  bool isWaiting() const { return requests.waiting(); }

 protected:
  NodeLichSuDongTien() = default;

 private:
  void askFirstPage();
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { askFirstPage(); }};
};

class NodeLichSuNapTien : public engine::Node, public UITableView<BINPurchaseCashHistory> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuNapTien)
  ~NodeLichSuNapTien() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;
  void initContent(float width, float height, float unused);

  float loadSizeTextContentTableView() override { return 25.f; }
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BINPurchaseCashHistory row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

  bool isWaiting() const { return requests.waiting(); }

 protected:
  NodeLichSuNapTien() = default;

 private:
  void askFirstPage();
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { askFirstPage(); }};
};

class NodeLichSuGiaoDich : public engine::Node, public UITableView<RedeemEntry> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuGiaoDich)
  ~NodeLichSuGiaoDich() override;
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;
  void initContent(float width, float height, float unused);

  float loadSizeTextContentTableView() override { return 25.f; }
  void onCellTouch(RedeemEntry row) override;
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(RedeemEntry row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

  bool isWaiting() const { return requests.waiting(); }

 protected:
  NodeLichSuGiaoDich() = default;

 private:
  void askFirstPage();
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { askFirstPage(); }};
};

}  // namespace history

using history::NodeLichSuDongTien;
using history::NodeLichSuGiaoDich;
using history::NodeLichSuNapTien;
