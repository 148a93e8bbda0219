// The trend board of a Xoc Dia table: the road of even and odd runs and the
// plain sequence of results, drawn once from a copy of the table's history.
#pragma once

#include <vector>

#include "Popup.h"
#include "XocDiaTrend.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class XocDiaSoiCauPopup : public Popup {
 public:
  static constexpr int kCloseTag = 193;
  static constexpr int kCellTag = 194;
  static constexpr float kCellScale = 0.7f;

  static XocDiaSoiCauPopup* create();
  ~XocDiaSoiCauPopup() override;
  bool init() override;
  void onExit() override;

  // Fills both lists (oldest first in) and draws both grids.
  void analyticListHistory(std::vector<int> results);
  void updateTopTable();
  void updateBottomTable();
  void buttonCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  const std::vector<int>& getRoadList() const { return roadList; }
  const std::vector<int>& getSequenceList() const { return sequenceList; }
  engine::Sprite* getRoadGrid() const { return roadGrid; }
  engine::Sprite* getSequenceGrid() const { return sequenceGrid; }
  engine::Label* getRoadEvenLabel() const { return roadEvenLabel; }
  engine::Label* getRoadOddLabel() const { return roadOddLabel; }
  engine::Label* getSequenceEvenLabel() const { return sequenceEvenLabel; }
  engine::Label* getSequenceOddLabel() const { return sequenceOddLabel; }
  // The grid cell a picture at that place stands in (column, row).
  static engine::Vec2 cellCentre(engine::Size grid, int column, int row);

  const char* kind() const override { return "XocDiaSoiCauPopup"; }

 protected:
  XocDiaSoiCauPopup();

 private:
  void drawCells(engine::Sprite* grid, const std::vector<xocdia::TrendCell>& cells, bool parityOnly);

  engine::Sprite* contentPanel = nullptr;
  engine::Sprite* sequenceGrid = nullptr;
  engine::Sprite* roadGrid = nullptr;
  engine::Label* roadEvenLabel = nullptr;
  engine::Label* roadOddLabel = nullptr;
  engine::Label* sequenceEvenLabel = nullptr;
  engine::Label* sequenceOddLabel = nullptr;
  std::vector<int> roadList;
  std::vector<int> sequenceList;
};
