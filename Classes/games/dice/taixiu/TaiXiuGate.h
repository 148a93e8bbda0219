// The Tai Xiu gates: one record per gate (side and currency) and the labels
// that show one side's gate in the overlay's panel.
#pragma once

#include <cstdint>

#include "engine/Label.h"

// Gate type ids: 1 Tai and 0 Xiu in cash, 11 Tai and 10 Xiu in gold.
namespace taixiu {
constexpr int kTaiCash = 1;
constexpr int kXiuCash = 0;
constexpr int kTaiGold = 11;
constexpr int kXiuGold = 10;
inline bool isGateId(int id) { return id == kTaiCash || id == kXiuCash || id == kTaiGold || id == kXiuGold; }
inline bool isCashGate(int id) { return id < 10; }
inline bool isTaiGate(int id) { return id == kTaiCash || id == kTaiGold; }
}  // namespace taixiu

class GateInfo {
 public:
  GateInfo() = default;
  GateInfo(int userCount, std::int64_t totalBet, std::int64_t totalPlayerBet, int typeId)
      : userCount(userCount), totalBet(totalBet), totalPlayerBet(totalPlayerBet), typeId(typeId) {}

  int getUserCount() const { return userCount; }
  void setUserCount(int v) { userCount = v; }
  std::int64_t getTotalBet() const { return totalBet; }
  void setTotalBet(std::int64_t v) { totalBet = v; }
  // The user's own stake on the gate.
  std::int64_t getTotalPlayerBet() const { return totalPlayerBet; }
  void setTotalPlayerBet(std::int64_t v) { totalPlayerBet = v; }
  int getTypeId() const { return typeId; }
  void setTypeId(int v) { typeId = v; }

 private:
  int userCount = 0;
  std::int64_t totalBet = 0;
  std::int64_t totalPlayerBet = 0;
  int typeId = 0;
};

// The four labels of one side: player count, total staked, own stake and the
// amount being typed (or the side's name while the side is not chosen). The
// totals count up over one second when they rise and jump when they fall.
// The widget keeps its labels alive; the overlay places them in its panel.
class UIXiNgauGate {
 public:
  static constexpr float kCountUpSeconds = 1.f;
  static constexpr int kCountUpTag = 0x7a1;
  static constexpr const char* kNamePicture = "9f26dfc48cab9e3455d63c12b7a089be/tai.txt";

  explicit UIXiNgauGate(GateInfo* gate);
  ~UIXiNgauGate();
  UIXiNgauGate(const UIXiNgauGate&) = delete;
  UIXiNgauGate& operator=(const UIXiNgauGate&) = delete;

  // Shows `gate` (the side's gate of the current currency).
  void updateInfo(GateInfo* gate, bool selected, std::int64_t extra);
  void setUserCount(int count);
  void setTotalBet(std::int64_t value);
  void setTotalPlayerBet(std::int64_t value);
  void setExtraBet(std::int64_t value);
  void setSelected(bool v) { selected = v; }
  bool isSelected() const { return selected; }
  GateInfo* getGateInfo() const { return gate; }

  engine::Label* getUserCountLabel() const { return userCountLabel; }
  engine::Label* getTotalBetLabel() const { return totalBetLabel; }
  engine::Label* getTotalPlayerBetLabel() const { return playerBetLabel; }
  engine::Label* getExtraBetLabel() const { return extraBetLabel; }
  std::int64_t getShownTotalBet() const { return shownTotalBet; }
  std::int64_t getShownPlayerBet() const { return shownPlayerBet; }

  // Counts `label` from `shown` up to `value`, or shows `value` at once when
  // it is not higher; `shown` becomes `value`.
  static void updateLabel(engine::Label* label, std::int64_t& shown, std::int64_t value);

 private:
  GateInfo* gate = nullptr;  // owned by the overlay
  engine::Label* userCountLabel = nullptr;
  engine::Label* totalBetLabel = nullptr;
  engine::Label* playerBetLabel = nullptr;
  engine::Label* extraBetLabel = nullptr;
  std::int64_t shownTotalBet = 0;
  std::int64_t shownPlayerBet = 0;
  bool selected = false;
};
