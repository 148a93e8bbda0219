// One betting gate of a Xoc Dia table: its frame, the total, own-bet and
// ratio labels, the coin badge of a small gate, and the chips that lie on
// it. The chips are children of the table scene; the gate holds a
// reference to each while it lists it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MButton.h"
#include "XocDiaGates.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

class UIXocDiaGate : public MButton {
 public:
  static constexpr float kZoom = 0.025f;
  static constexpr float kChipFadeSeconds = 0.25f;

  // Null when the gate cannot be made.
  static UIXocDiaGate* create(const xocdia::CommonBetGateInfo& info, std::string frameImage, double ratio);
  ~UIXocDiaGate() override;
  bool init() override;

  xocdia::CommonBetGateInfo& getGateInfo() { return info_; }
  const xocdia::CommonBetGateInfo& getGateInfo() const { return info_; }
  bool getSubGate() const { return subGate_; }
  int getSubType() const { return info_.getTypeId(); }
  double getRatio() const { return ratio_; }
  std::size_t chipCap() const;

  void setTotalBet(std::int64_t amount);
  void setTotalPlayerBet(std::int64_t amount);
  void updateGateInfo(std::int64_t total);
  void updateGateInfo(std::int64_t total, std::int64_t player);
  void setRatio(double ratio);
  void addChips(engine::Sprite* chip);
  void gateWillWin();
  void resetGate();
  void clearGateAfterMatchEnd();
  void resetGateAfterMatchEnd(engine::Vec2 target);

  MButton* getBetButton() const { return betButton_; }
  std::vector<engine::Sprite*> getListChip() const { return chips_; }
  void setBetLabelPosX(float x);
  void setSubTypePosX(float x);

  engine::Label* getTotalLabel() const { return totalLabel_; }
  engine::Label* getOwnLabel() const { return ownLabel_; }
  engine::Label* getRatioLabel() const { return ratioLabel_; }
  engine::Sprite* getSubTypeBadge() const { return subTypeBadge_; }

  const char* kind() const override { return "UIXocDiaGate"; }

 protected:
  UIXocDiaGate() = default;

 private:
  bool build(std::string frameImage, double ratio);
  // Drops every chip from the list; each leaves the scene by `leave`.
  template <class Leave>
  void releaseChips(Leave leave);
  void zeroTotals();

  xocdia::CommonBetGateInfo info_;
  engine::Label* totalLabel_ = nullptr;
  engine::Label* ownLabel_ = nullptr;
  engine::Label* ratioLabel_ = nullptr;
  MButton* betButton_ = nullptr;
  engine::Sprite* subTypeBadge_ = nullptr;
  std::vector<engine::Sprite*> chips_;
  double ratio_ = 0;
  bool subGate_ = false;
};
