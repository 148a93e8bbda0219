// Money history lists that no screen opens: cash-to-gold exchanges, cash
// purchases, a two-tab redemption list and a money-log row. They page
// through the kit's list like the history tabs and take only the replies
// to their own requests; their frame pictures are empty here, so a list
// takes the size it is given.
#pragma once

#include <string>
#include <vector>

#include "FirstPage.h"
#include "HistoryTables.h"
#include "RequestBook.h"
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
  // Builds the list for a frame of (width, height) and asks for its first
  // page (the lists are answered only what they asked for).
  void initContent(float width, float height);
  void resetMoneyLog();
  void update(float dt) override;
  void requestNetworkLoadMore(int lastIndex, int pageSize) override;
  engine::Node* getItemRow(const T& row, int idx);
  void loadContentCell(typename UITableView<T>::TableViewCell* cell, T row, int idx, float width,
                       float height) override;

 protected:
  virtual std::vector<std::string> titles() = 0;
  virtual std::vector<std::string> texts(const T& row) = 0;
  // Sends the page from `first` and notes it with the list's owner.
  virtual void ask(int first, int count) = 0;
  // The answer to one of the list's requests, if one has come.
  virtual void takeAnswer() = 0;
  // The answer to one of the list's requests of `typeId`, if one has come:
  // its rows (`rowsOf` of the reply) go into the list.
  template <class R, class Rows>
  void takeAnswerOf(int typeId, const Rows& (R::*rowsOf)() const, const char* what);

  float listHeight = 0.f;
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { ask(0, UITableView<T>::kPageSize); }};
};

class NodeLichSuNapZup : public ThreeColumnList<BINExchangeGoldHistory> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuNapZup)

 protected:
  std::vector<std::string> titles() override;
  std::vector<std::string> texts(const BINExchangeGoldHistory& row) override;
  void ask(int first, int count) override;
  void takeAnswer() override;
};

class NodeLichSuNapXu : public ThreeColumnList<BINPurchaseCashHistory> {
 public:
  ENGINE_CREATE_FUNC(NodeLichSuNapXu)

 protected:
  std::vector<std::string> titles() override;
  std::vector<std::string> texts(const BINPurchaseCashHistory& row) override;
  void ask(int first, int count) override;
  void takeAnswer() override;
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
  void ask(int first, int count);

  float listHeight = 0.f;
  float bandHeight = 0.f;
  engine::Label* cardTitle = nullptr;
  int pageCounter = 1;
  replies::RequestOwner requests;
  replies::FirstPage firstPage{[this] { ask(0, kPageSize); }};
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
