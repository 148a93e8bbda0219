// A second mail list over its own table view: rows of ItemMail, paged ten
// at a time, and deletion of one pending id. No screen uses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mail.h"
#include "engine/Node.h"
#include "engine/TableView.h"

namespace engine {
class Label;
}

class NodeHopThu : public engine::Node,
                   public engine::extension::TableViewDelegate,
                   public engine::extension::TableViewDataSource {
 public:
  using TableView = engine::extension::TableView;
  using TableViewCell = engine::extension::TableViewCell;
  static constexpr int kPageSize = 10;
  static constexpr int kReadMailTag = 284;

  ENGINE_CREATE_FUNC(NodeHopThu)
  ~NodeHopThu() override;
  bool init() override;
  void onExit() override;

  ssize_t numberOfCellsInTableView(TableView* table) override;
  engine::Size cellSizeForTable(TableView* table) override;
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override;
  void tableCellTouched(TableView* table, TableViewCell* cell) override;

  // A page of the server's reply, for the request it answers.
  void loadMail(std::vector<Mail> mails);
  void readMail(Mail mail);
  // Removes the row of the pending id (setIdMailDel); the ids given are not used.
  void deleteMail(std::vector<std::int64_t> ids);
  void resetMail();
  void showViewReadMail(Mail mail);
  void hiddenViewReadMail();

  void setPosDel();
  engine::Vec2 getPosDel() const { return posDel_; }
  void setIdMailDel(std::int64_t id) { idMailDel_ = id; }
  std::int64_t getIdMailDel() const { return idMailDel_; }
  void setMailReaded(bool read) { mailReaded_ = read; }
  bool isMailReaded() const { return mailReaded_; }
  int getTotalMailLoaded() const { return static_cast<int>(rows_.size()); }
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  bool isPageRequestPending() const { return pagePending_; }
  TableView* getTableView() const { return table_; }

 protected:
  NodeHopThu() = default;

 private:
  std::vector<Mail> rows_;
  std::vector<std::string> unused_;
  engine::Label* emptyLabel_ = nullptr;
  TableView* table_ = nullptr;
  float areaHeight_ = 0.f;
  engine::Vec2 posDel_;
  std::int64_t idMailDel_ = -1;
  bool mailReaded_ = false;
  // Paging: one request at a time, none after a short page.
  bool pagePending_ = false;
  bool endReached_ = false;
};
