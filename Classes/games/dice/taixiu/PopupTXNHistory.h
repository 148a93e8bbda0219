// The user's own Tai Xiu bets, a session a row, ten rows a page loaded as
// the user scrolls to the end.
#pragma once

#include <string>
#include <vector>

#include "RequestBook.h"
#include "TaiXiuRecords.h"
#include "UIPopup.h"
#include "UITableView.h"
#include "engine/Node.h"

class BINGameHistory;

// The node is its own table: it hands UITableView the columns, cells and further pages, while
// being a node gives it the update in which replies are collected.
class NodeTXNHistory : public engine::Node, public UITableView<SessionTXNHist> {
 public:
  static constexpr int kZone = 17;
  static constexpr int kOrderingField = 2;

  static NodeTXNHistory* create();
  ~NodeTXNHistory() override;
  void update(float dt) override;
  bool init() override;

  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(SessionTXNHist row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  float loadSizeTextContentTableView() override;
  void requestNetworkLoadMore(int index, int count) override;

  // The third parameter is ignored.
  void initContent(float width, float height, float unused);
  void getLookUpGameHistory(int firstResult, int maxResult, bool isCash, int orderByField, bool asc);
  void lookupGameHistoryResponse();
  static SessionTXNHist convertToTXNHistory(const BINGameHistory& entry);

  // The rows of the latest successful reply only, not the whole table; a failed request leaves
  // them as they were.
  const std::vector<SessionTXNHist>& getLastPage() const { return lastPage; }
  bool isWaiting() const { return historyOwner.waiting(); }

  const char* kind() const override { return "NodeTXNHistory"; }

 protected:
  NodeTXNHistory();

 private:
  std::vector<SessionTXNHist> lastPage;
  // This flag, the direction and the ordering field go out unchanged with every page. A change
  // between two pages would join parts of differently chosen or sorted lists.
  bool cashFlag = true;
  bool ascending = false;
  int orderingField = kOrderingField;
  replies::RequestOwner historyOwner;  // the 1036 replies this list asked for
};

class PopupTXNHistory : public UIPopup {
 public:
  static PopupTXNHistory* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupTXNHistory() override;
  void setContentView() override;

  NodeTXNHistory* getList() const { return list; }

  const char* kind() const override { return "PopupTXNHistory"; }

 protected:
  PopupTXNHistory();

 private:
  // Null until setContentView has created the list, and still null if there was no content box.
  NodeTXNHistory* list = nullptr;
};
