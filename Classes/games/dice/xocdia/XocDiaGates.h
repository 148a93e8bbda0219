// The six betting gates of the Xoc Dia tables: their fixed rows, the gate
// model, which gates a result wins, and the gate-to-amount objects of the
// replies. Shared by both Xoc Dia rooms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xocdia {

// Picture folder of the Xoc Dia tables.
inline constexpr const char* kFolder = "bbeb36ad81903227194bb034fbd8ed32/";

constexpr int kEvenGate = 10;
constexpr int kOddGate = 11;

struct GateRow {
  int typeId;
  const char* nameKey;
  const char* frame;
  const char* winFrame;
  const char* centreImage;  // even and odd only; the small gates show their ratio
  int tag;
  std::size_t chipCap;
  float spread;
};

// In creation order: 10, 11, 0, 1, 3, 4.
const std::vector<GateRow>& gateTable();
// Null for an id of no gate.
const GateRow* gateRow(int typeId);
// The four small gates (the number of red coins they win on).
inline bool isSubGate(int typeId) { return typeId >= 0 && typeId < 10; }
// The language key of a gate's name; " " for any other id.
std::string gateNameKey(std::int64_t typeId);
// The gates a result (red coins, 0..4) wins: the parity gate, then the gate
// of that count when there is one. Nothing for a value outside 0..4.
std::vector<int> winningGates(int result);

// One gate's totals for the current match.
class CommonBetGateInfo {
 public:
  CommonBetGateInfo() = default;
  CommonBetGateInfo(std::int64_t totalBet, std::int64_t totalPlayerBet, int typeId)
      : totalBet_(totalBet), totalPlayerBet_(totalPlayerBet), typeId_(typeId) {}

  int getTypeId() const { return typeId_; }
  void setTypeId(int id) { typeId_ = id; }
  std::int64_t getTotalBet() const { return totalBet_; }
  void setTotalBet(std::int64_t v) { totalBet_ = v; }
  std::int64_t getTotalPlayerBet() const { return totalPlayerBet_; }
  void setTotalPlayerBet(std::int64_t v) { totalPlayerBet_ = v; }
  void updateInfo(std::int64_t total) { totalBet_ = total; }
  void updateInfo(std::int64_t total, std::int64_t player) {
    totalBet_ = total;
    totalPlayerBet_ = player;
  }

 private:
  std::int64_t totalBet_ = 0;
  std::int64_t totalPlayerBet_ = 0;
  int typeId_ = -1;
};

// A reply's JSON object from gate id to amount, in member order. Members
// whose name is not a gate number or whose value is not an integer (a
// number is cut toward zero) are left out with a log line; malformed JSON
// gives nothing.
std::vector<std::pair<int, std::int64_t>> parseGateAmounts(std::string_view json);

// One refund of a "balanceRefund" object: a user gets an amount back from a gate.
struct GateRefund {
  int gateId;
  std::int64_t userId;
  std::int64_t amount;
};
// A JSON object from gate id to "uid-amount;uid-amount", in order. A
// member or piece that is not of that form is skipped with a log line.
std::vector<GateRefund> parseBalanceRefund(std::string_view json);
// Gate ids separated by ","; pieces that are not numbers are skipped.
std::vector<int> parseGateList(std::string_view text);

}  // namespace xocdia
