// A small panel with two rankings of a game zone: the longest runs of won
// and of lost matches, in the shape of the zone status lists. Nothing
// creates it yet; its lists change only through setListData().
#pragma once

#include <sys/types.h>

#include <vector>

#include "engine/Node.h"
#include "engine/TableView.h"
#include "engine/Widgets.h"
#include "zone_status.pb.h"

class MButton;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class PopupTopInZone : public engine::Node,
                       public engine::extension::TableViewDelegate,
                       public engine::extension::TableViewDataSource {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  using TableView = engine::extension::TableView;
  using TableViewCell = engine::extension::TableViewCell;
  static constexpr int kWinsTag = 881;
  static constexpr int kLossesTag = 882;
  static constexpr int kRowsPerView = 7;

  // Builds the panel; the creator owns it like any node (autorelease()).
  explicit PopupTopInZone(bool showWins);
  ~PopupTopInZone() override;
  void update(float dt) override { (void)dt; }

  ssize_t numberOfCellsInTableView(TableView* table) override;
  void tableCellTouched(TableView*, TableViewCell*) override {}
  engine::Size cellSizeForTable(TableView* table) override;
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override;

  void setListData(const std::vector<BINUserRankInfo>& wins, const std::vector<BINUserRankInfo>& losses);
  // Shows the chosen list; `resetScroll` false keeps the scroll position.
  void refreshTableView(bool resetScroll);
  void setButtonClick(bool showWins);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);
  float getContentWidth() const;
  float getContentHeight() const;
  void setPositionPopup(const engine::Vec2& position);
  engine::Node* getItemRow(const BINUserRankInfo& entry);

  bool isShowingWins() const { return showingWins; }
  TableView* getTableView() const { return tableView; }
  engine::Label* getStreakLabel() const { return streakLabel; }
  MButton* getWinsButton() const { return winsButton; }
  MButton* getLossesButton() const { return lossesButton; }
  const char* kind() const override { return "PopupTopInZone"; }

 private:
  engine::Label* streakLabel = nullptr;
  TableView* tableView = nullptr;
  MButton* winsButton = nullptr;
  MButton* lossesButton = nullptr;
  bool showingWins = true;
  engine::Sprite* frame = nullptr;
  std::vector<BINUserRankInfo> rows;
  std::vector<BINUserRankInfo> wins;
  std::vector<BINUserRankInfo> losses;
};
