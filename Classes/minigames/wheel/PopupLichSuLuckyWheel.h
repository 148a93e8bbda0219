// The lucky wheel's histories: the own spins, the top players and the
// jackpot wins, one request of 20 rows per tab with the single argument
// "historyType". The popup is the card mini-games' one for zone 18; the
// rows are texts drawn by the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/CardGameHistory.h"
#include "history/HistoryRecords.h"
#include "history/HistoryTab.h"

namespace wheel {

extern const CardHistoryGame kLuckyWheelHistory;

// The row records of one reply row.
SpinHistory convertToSpinHistory(const BINGameHistory& row);
TopUserHistory convertToTopUserHistory(const BINGameHistory& row);
// Cash exactly when column three is the language's text of "TXT_ZUP".
BreakJarHistory convertToBreakJarHistory(const BINGameHistory& row);

}  // namespace wheel

// One wheel tab: its request carries only "historyType".
template <class T>
class LuckyWheelTab : public HistoryTab<T> {
 public:
  void requestFirstPage(int zoneId) {
    this->zone = zoneId;
    getLookupLuckyWheelHistoryRequest(0, this->firstPageSize, this->historyType, 0, this->orderBy, this->asc);
  }
  // `flag` is not sent.
  void getLookupLuckyWheelHistoryRequest(int first, int max, int type, int flag, int orderByField, bool ascending) {
    (void)flag;
    this->send(first, max, {history::argument("historyType", std::to_string(type))}, orderByField, ascending,
               HistoryTab<T>::Asked::FirstPage);
  }
  void lookupGameLuckyWheelResponseHandler() { this->takeReply(); }

 protected:
  LuckyWheelTab(int type, int orderByField) : HistoryTab<T>(type, 20, orderByField, false) {}
};

class NodeLichSuLuckyWheel : public LuckyWheelTab<SpinHistory> {
 public:
  static NodeLichSuLuckyWheel* create();
  std::vector<float> loadPercentColumnTableView() override { return {0.5f, 0.5f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(SpinHistory row) override;
  SpinHistory convertToSpinHistory(const BINGameHistory& row) const { return wheel::convertToSpinHistory(row); }
  const char* kind() const override { return "NodeLichSuLuckyWheel"; }

 protected:
  NodeLichSuLuckyWheel() : LuckyWheelTab(1, 1) {}
  SpinHistory toRow(const BINGameHistory& row) const override { return convertToSpinHistory(row); }
};

class NodeTopUserLuckyWheel : public LuckyWheelTab<TopUserHistory> {
 public:
  static NodeTopUserLuckyWheel* create();
  std::vector<float> loadPercentColumnTableView() override { return {0.3f, 0.4f, 0.3f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(TopUserHistory row) override;
  TopUserHistory convertToTopUserHistory(const BINGameHistory& row) const { return wheel::convertToTopUserHistory(row); }
  const char* kind() const override { return "NodeTopUserLuckyWheel"; }

 protected:
  NodeTopUserLuckyWheel() : LuckyWheelTab(3, 3) {}
  TopUserHistory toRow(const BINGameHistory& row) const override { return convertToTopUserHistory(row); }
};

class NodeLichSuNoHuLuckyWheel : public LuckyWheelTab<BreakJarHistory> {
 public:
  static NodeLichSuNoHuLuckyWheel* create();
  std::vector<float> loadPercentColumnTableView() override { return {0.3f, 0.4f, 0.3f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BreakJarHistory row) override;
  BreakJarHistory convertToBreakJarHistory(const BINGameHistory& row) const {
    return wheel::convertToBreakJarHistory(row);
  }
  const char* kind() const override { return "NodeLichSuNoHuLuckyWheel"; }

 protected:
  NodeLichSuNoHuLuckyWheel() : LuckyWheelTab(2, 1) {}
  BreakJarHistory toRow(const BINGameHistory& row) const override { return convertToBreakJarHistory(row); }
};

class PopupLichSuLuckyWheel : public CardHistoryPopup {
 public:
  static PopupLichSuLuckyWheel* createPopup(std::string title, POPUP_TYPE type, int tab);
  const char* kind() const override { return "PopupLichSuLuckyWheel"; }

 protected:
  PopupLichSuLuckyWheel() : CardHistoryPopup(wheel::kLuckyWheelHistory) {}
  engine::Node* makeTab(int tab, float width, float height) override;
};

// Row nodes that no screen creates: the card games' rows with three
// labels, at 1/6, 1/2 and 5/6 of the width.
class ItemSpinHistoryLuckyWheel : public MoneyLogRow {
 public:
  static ItemSpinHistoryLuckyWheel* createMoneyLog(const SpinHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemSpinHistoryLuckyWheel"; }
};
class ItemTopUserLuckyWheel : public MoneyLogRow {
 public:
  static ItemTopUserLuckyWheel* createMoneyLog(const TopUserHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemTopUserLuckyWheel"; }
};
class ItemNohuHistoryLuckyWheel : public MoneyLogRow {
 public:
  static ItemNohuHistoryLuckyWheel* createMoneyLog(const BreakJarHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemNohuHistoryLuckyWheel"; }
};
