// Money history lists that no screen opens: cash-to-gold exchanges, cash
// purchases, a two-tab redemption list and a money-log row. They page
// through the kit's list like the history tabs; their frame pictures are
// empty here, so a list takes the size it is given.
#pragma once

#include <string>
#include <vector>

#include "HistoryTables.h"
#include "UITableView.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "exchange.pb.h"
#include "lookup_money_history.pb.h"

class MButton;

namespace history {

// A three-column list with bold titles over a 0.15 band and dividers at a
// third and two thirds.
template <class T>
class ThreeColumnList : public engine::Node, public UITableView<T> {
 public:
  bool init() override { return engine::Node::init(); }
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  // Builds the list for a frame of (width, height); no first page is asked for.
  void initContent(float width, float height);
  void resetMoneyLog();
  engine::Node* getItemRow(const T& row, int idx);
  void loadContentCell(typename UITableView<T>::TableViewCell* cell, T row, int idx, float width,
                       float height) override;

 protected:
  virtual std::vector<std::string> titles() = 0;
  virtual std::vector<std::string> texts(const T& row) = 0;
  float listHeight = 0.f;
};

class NodeLichSuNapZup : public ThreeColumnList<BINExchangeGoldHistory> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuNapZup)
  void update(float dt) override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

 protected:
  std::vector<std::string> titles() override;
  std::vector<std::string> texts(const BINExchangeGoldHistory& row) override;
};

class NodeLichSuNapXu : public ThreeColumnList<BINPurchaseCashHistory> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuNapXu)
  void update(float dt) override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

 protected:
  std::vector<std::string> titles() override;
  std::vector<std::string> texts(const BINPurchaseCashHistory& row) override;
};

class NodeExchangeAssetHistory : public engine::Node, public UITableView<RedeemEntry> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kCardTab = 1;
  static constexpr int kItemTab = 2;

  ENGINE_CREATE_FUNC(NodeExchangeAssetHistory)
  bool init() override { return engine::Node::init(); }
  void update(float dt) override;
  void initContent(float width, float height);
  void addTab();
  void tabCallBack(engine::Ref* sender, TouchEventType type);
  void resetLstExchangeAssetHis();
  // Appends rows given by the caller, as a reply would.
  void loadExchangeAssetHistory(const std::vector<BINExchangeAsset>& assets);
  engine::Node* getItemRow(const RedeemEntry& row, int idx);
  void loadContentCell(TableViewCell* cell, RedeemEntry row, int idx, float width, float height) override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  int getPageCounter() const { return pageCounter; }
  engine::Label* getCardTitle() const { return cardTitle; }

 private:
  float listHeight = 0.f;
  float bandHeight = 0.f;
  engine::Label* cardTitle = nullptr;
  int pageCounter = 1;
};

class ItemMoneyLog : public engine::Node {
 public:
  ENGINE_CREATE_FUNC(ItemMoneyLog)
  bool init() override { return engine::Node::init(); }
  static ItemMoneyLog* createMoneyLog(const BINMoneyLog& log, int idx, float width, float height);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
};

}  // namespace history

using history::ItemMoneyLog;
using history::NodeExchangeAssetHistory;
using history::NodeLichSuNapXu;
using history::NodeLichSuNapZup;
