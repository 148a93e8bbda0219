// One list of a mini-game history popup: a node holding a UITableView of
// records that asks the server for its rows with game-history requests
// (1036) and takes only the replies to its own requests (RequestOwner).
// Paging goes through the table's own paging, so a page is asked once and
// never appended twice.
//
// A list derives from HistoryTab<T>, gives its converter (toRow) and its
// columns, and sends its first page with requestFirstPage().
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FirstPage.h"
#include "MessageTypes.h"
#include "RequestBook.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UITableView.h"
#include "engine/Node.h"
#include "lookup_game_history.pb.h"
#include "map_field_entry.pb.h"

namespace history {

constexpr const char* kTableHeader = "50c999c80dda9d1475c8e52348d86e06/bg_content_title_tableview.txt";
constexpr float kListRowsPerView = 5.f;
// The table draws its column titles at this many times its text size.
constexpr float kTitleScale = 1.13f;

// `size`, made smaller where a title drawn at kTitleScale times it would
// run out of its column (a share of `width`) into the next one.
float sizeFittingTitles(const std::vector<std::string>& titles, const std::vector<float>& shares, float width,
                        float size);

inline BINMapFieldEntry argument(const std::string& key, const std::string& value) {
  BINMapFieldEntry e;
  e.set_key(key);
  e.set_value(value);
  return e;
}

}  // namespace history

template <class T>
class HistoryTab : public engine::Node, public UITableView<T> {
 public:
  // What an outstanding request was for.
  enum class Asked { FirstPage, NextPage, Other };

  // The list's size and the popup's text size; builds the table and starts
  // polling.
  virtual void initContent(float width, float height, float textSizeOfPopup) {
    setContentSize(engine::Size(width, height));
    contentTextSize = textSizeOfPopup;
    this->createView(this, history::kTableHeader, history::kListRowsPerView, 0.f, paged);
    scheduleUpdate();
  }

  // The first page of the zone's list.
  void requestFirstPage(int zoneId) {
    zone = zoneId;
    firstPage.ask();
  }

  // Any page of a list.
  void requestPage(int first, int max, int type, bool cash, int orderByField, bool ascending, Asked what) {
    send(first, max,
         {history::argument("historyType", std::to_string(type)), history::argument("isCash", cash ? "true" : "false")},
         orderByField, ascending, what);
  }

  void requestNetworkLoadMore(int idx, int count) override {
    requestPage(idx + 1, count, historyType, isCash, orderBy, asc, Asked::NextPage);
  }

  void update(float dt) override {
    (void)dt;
    firstPage.poll();
    takeReply();
  }

  // The waiting reply to one of this list's requests, if any.
  void takeReply() {
    auto answer = owner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
    if (!answer) return;
    const Asked what = askedBy(answer->request);
    const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
    if (!answer->answered()) {
      if (what != Asked::Other) this->pageLost(what == Asked::FirstPage, firstPage);
      return;
    }
    if (!reply->responsecode()) {
      if (what == Asked::NextPage) this->cancelPageRequest();
      return;
    }
    std::vector<T> page;
    page.reserve(static_cast<std::size_t>(reply->histories_size()));
    for (const BINGameHistory& row : reply->histories()) page.push_back(toRow(row));
    addPage(page, what);
    onReply(*reply, what);
  }

  // The rows' text size: titles must stay inside their columns.
  float loadSizeTextContentTableView() override {
    return history::sizeFittingTitles(this->loadTitleNamesTableView(), this->loadPercentColumnTableView(),
                                      getContentSize().width, UITableView<T>::loadSizeTextContentTableView());
  }

  int getZone() const { return zone; }
  std::size_t outstandingRequests() const { return owner.outstanding(); }
  bool isWaiting() const { return owner.waiting(); }

 protected:
  HistoryTab(int type, int firstPage, int orderByField, bool withPaging)
      : historyType(type), firstPageSize(firstPage), orderBy(orderByField), paged(withPaging) {}

  virtual T toRow(const BINGameHistory& row) const = 0;
  // After the rows of a reply are in.
  virtual void onReply(const BINLookUpGameHistoryResponse& reply, Asked what) {
    (void)reply;
    (void)what;
  }

  // `what` is told by the request's keys: the list's own history type
  // with its page start, or another type (a detail).
  void send(int first, int max, const std::vector<BINMapFieldEntry>& args, int orderByField, bool ascending,
            Asked what) {
    table::senders().getLookUpGameHistoryRequest(zone, first, max, args, orderByField, ascending);
    replies::Request request;
    request.typeId = message_type::kLookUpGameHistory;
    request.kind = what == Asked::Other ? -1 : historyType;
    request.first = what == Asked::NextPage ? std::max(1, first) : what == Asked::FirstPage ? 0 : first;
    request.zone = zone;
    owner.sent(request);
  }

  Asked askedBy(const replies::Request& request) const {
    if (request.kind != historyType) return Asked::Other;
    return request.first == 0 ? Asked::FirstPage : Asked::NextPage;
  }

  // New rows go below the old; past the first page the list shows the last
  // rows of the previous page at its bottom.
  void addPage(const std::vector<T>& page, Asked what) {
    if (page.empty()) {
      if (what == Asked::NextPage) {
        this->appendPage(page);  // the end of the data
      } else if (this->rows.empty()) {
        this->reloadTableViewData({});
      }
      return;
    }
    if (this->emptyLabel) this->emptyLabel->setVisible(false);
    if (what == Asked::NextPage && this->appendPage(page)) {
      // appended
    } else {
      std::vector<T> all = this->rows;
      all.insert(all.end(), page.begin(), page.end());
      this->reloadTableViewData(std::move(all));
    }
    // The first page opens at its top, on the newest rows.
    if (what != Asked::NextPage) return;
    paging::scrollToLastPage(this->tableView, this->rows.size(), UITableView<T>::kPageSize, this->rowHeight);
  }

  int zone = 0;
  bool isCash = true;  // these lists always ask for cash
  bool asc = false;
  int historyType;
  int firstPageSize;
  int orderBy;
  bool paged;
  float contentTextSize = 0.f;
  replies::RequestOwner owner;
  replies::FirstPage firstPage{
      [this] { requestPage(0, firstPageSize, historyType, isCash, orderBy, asc, Asked::FirstPage); }};
};
