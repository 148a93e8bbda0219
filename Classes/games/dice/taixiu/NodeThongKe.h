// The statistics board: the recent results as a road (a column per run of
// one side, at most 20 columns) and as a plain grid (six to a column), each
// under a header with the Tai and Xiu counts. It asks once, when built.
#pragma once

#include "FirstPage.h"
#include "RequestBook.h"

#include <vector>

#include "Popup.h"
#include "engine/Widgets.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class NodeThongKe : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  using Rows = std::vector<std::vector<int>>;

  static constexpr int kZone = 17;
  static constexpr int kCloseTag = 193;
  static constexpr int kColumns = 20;
  static constexpr int kCells = 6;
  static constexpr int kRequestCount = 120;

  static NodeThongKe* create();
  ~NodeThongKe() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void getLookUpGameHistory(int firstResult, int maxResult);
  void lookupGameHistoryResponse();
  void getListAnalytic();
  void updateTopTable(Rows list);
  void updateBottomTable(Rows list);
  void showThongKe(Rows list);
  void buttonCallBack(engine::Ref* sender, TouchEventType event);

  // Tai when the three dice add up to more than 10.
  static bool isTai(const std::vector<int>& row);

  const Rows& getListResult() const { return listResult; }
  const Rows& getListAnalyticRows() const { return listAnalytic; }
  engine::Sprite* getTopGrid() const { return topGrid; }
  engine::Sprite* getBottomGrid() const { return bottomGrid; }
  engine::Label* getTopTaiLabel() const { return topTai; }
  engine::Label* getTopXiuLabel() const { return topXiu; }
  engine::Label* getBottomTaiLabel() const { return bottomTai; }
  engine::Label* getBottomXiuLabel() const { return bottomXiu; }

  const char* kind() const override { return "NodeThongKe"; }

 protected:
  NodeThongKe();

 private:
  void setCounts(const Rows& list, engine::Label* tai, engine::Label* xiu);
  void addMarker(engine::Sprite* grid, bool tai, int column, int row);

  Rows listResult;
  Rows listAnalytic;
  engine::Sprite* topGrid = nullptr;
  engine::Sprite* bottomGrid = nullptr;
  engine::Label* topTai = nullptr;
  engine::Label* topXiu = nullptr;
  engine::Label* bottomTai = nullptr;
  engine::Label* bottomXiu = nullptr;
  replies::RequestOwner historyOwner;  // the 1036 replies this board asked for
  replies::FirstPage firstPage{[this] { getLookUpGameHistory(0, kRequestCount); }};
  engine::Label* loadFailed = nullptr;  // shown while its results are lost
};
