// The history of a slot machine (zones 22, 23 and 25): the player's own
// spins with the line-by-line detail of one spin, the top players and the
// jackpot wins. The zone is the mini-game zone set before the popup is made
// (Common::setMiniGameZoneId).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HistoryRecords.h"
#include "HistoryTab.h"
#include "HistoryTabsPopup.h"
#include "OnEvenListener.h"
#include "UIPopup.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The detail of one spin: a back button, the spin id and date, and one row
// per line.
class NodeHistoryDetail : public engine::Node, public UITableView<HistorySpinMarioDetail> {
 public:
  static constexpr int kTag = 11;
  static constexpr int kBackTag = 641;

  static NodeHistoryDetail* create();
  ~NodeHistoryDetail() override;
  void onExit() override;

  void initContent(float width, float height, float textSize);
  void loadData(std::string spinIdText, std::string timeText, const BINLookUpGameHistoryResponse* reply);
  void setEvent(OnEvenListener<int>* l) { listener = l; }
  OnEvenListener<int>* getEvent() const { return listener; }
  void menuPopupCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

  float loadSizeTextContentTableView() override { return detailTextSize; }
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(HistorySpinMarioDetail row) override;
  std::vector<std::string> loadTitleNamesTableView() override;

  engine::Label* getSpinIdLabel() const { return spinIdValue; }
  engine::Label* getDateLabel() const { return dateValue; }

  const char* kind() const override { return "NodeHistoryDetail"; }

 protected:
  NodeHistoryDetail() = default;

 private:
  engine::Label* dateCaption = nullptr;
  engine::Label* dateValue = nullptr;
  engine::Label* spinIdValue = nullptr;
  float margin = 0.f;
  float detailTextSize = 0.f;
  OnEvenListener<int>* listener = nullptr;  // not owned
};

// A slot machine's list: the slot names of the generic list's steps.
template <class T>
class SlotHistoryTab : public HistoryTab<T> {
 public:
  void getLookupMarioHistoryRequest(int zoneId) { this->requestFirstPage(zoneId); }
  void getLookupMarioHistoryRequest(int first, int max, int type, bool cash, int orderByField, bool ascending) {
    using Asked = typename HistoryTab<T>::Asked;
    this->requestPage(first, max, type, cash, orderByField, ascending, first == 0 ? Asked::FirstPage : Asked::NextPage);
  }
  void lookupGameMarioResponseHandler() { this->takeReply(); }

 protected:
  using HistoryTab<T>::HistoryTab;
};

// Own spins (paged), with the detail of one.
class NodeHistorySpinMario : public SlotHistoryTab<SpinHistory>, public OnEvenListener<int> {
 public:
  static NodeHistorySpinMario* create();

  void loadContentCell(engine::extension::TableViewCell* cell, SpinHistory row, int idx, float width,
                       float height) override;
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadTitleNamesTableView() override;
  using OnEvenListener<int>::onEvent;
  void onEvent(int code, int value) override;

  engine::Node* getItemRow(const SpinHistory& row, int index, float width, float height);
  void menuCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type, std::int64_t spinId,
                    const std::string& timeText);
  // The detail of one spin.
  void getLookupMarioHistoryRequest(int type, std::int64_t logSlotId);
  using SlotHistoryTab<SpinHistory>::getLookupMarioHistoryRequest;

  NodeHistoryDetail* getDetail() const;

  const char* kind() const override { return "NodeHistorySpinMario"; }

 protected:
  NodeHistorySpinMario();
  SpinHistory toRow(const BINGameHistory& row) const override { return history::spinFrom(row); }
  void onReply(const BINLookUpGameHistoryResponse& reply, Asked what) override;

 private:
  std::string spinIdText;
  std::string timeText;
};

// Jackpot wins (paged).
class NodeExplosionMario : public SlotHistoryTab<BreakJarHistory> {
 public:
  static NodeExplosionMario* create();
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BreakJarHistory row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  const char* kind() const override { return "NodeExplosionMario"; }

 protected:
  NodeExplosionMario();
  BreakJarHistory toRow(const BINGameHistory& row) const override { return history::jackpotFrom(row); }
};

// The top players (one list of 20).
class NodeTopUserMario : public SlotHistoryTab<TopUserMarioHistory> {
 public:
  static NodeTopUserMario* create();
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadDataRowContentTableView(TopUserMarioHistory row) override;
  std::vector<std::string> loadTitleNamesTableView() override;
  const char* kind() const override { return "NodeTopUserMario"; }

 protected:
  NodeTopUserMario();
  TopUserMarioHistory toRow(const BINGameHistory& row) const override { return history::topUserFrom(row); }
};

class PopupMarioHistory : public HistoryTabsPopup {
 public:

  // Built on `firstTab`, shown with showPopup(); null when it cannot be
  // made. Callers pass the text of "TXT_HISTORY" and type 2.
  static PopupMarioHistory* createPopup(std::string title, POPUP_TYPE type, int firstTab);
  ~PopupMarioHistory() override;

  std::vector<std::string> loadComponentsTab() override;

  int getZone() const { return zone; }

  const char* kind() const override { return "PopupMarioHistory"; }

 protected:
  PopupMarioHistory() = default;
  engine::Node* makeTab(int tab, float width, float height) override;

 private:
  int zone = -1;
};
