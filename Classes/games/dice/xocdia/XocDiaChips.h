// What a chip is worth at a Xoc Dia table. The scene holds one model: the
// zone-21 room prices its chips from the balance, the zone-15 room counts
// them in minimum bets; the drawing of amounts as chips is the same for
// both once the model has named the units.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xocdia {

// The chips a table draws, largest first.
inline constexpr int kChipUnits[] = {50, 25, 5, 1};
constexpr int kChipCount = 4;
constexpr int kMaxDrawnFifties = 10;

// Process-wide limits of the chip values (start-up or tests may change them).
struct ChipSettings {
  // No chip is priced above this, whatever the balance.
  std::int64_t maxChipValue = 1000000000000LL;
};
ChipSettings& chipSettings();

class ChipModel {
 public:
  virtual ~ChipModel() = default;

  // Whether the chip values follow the balance.
  virtual bool rescales() const = 0;
  // The four chip values for a balance (ignored where the values are fixed).
  virtual std::vector<std::int64_t> stepsFor(std::int64_t money, std::int64_t minBet) const = 0;
  // A chip's title (and name) for its value.
  virtual std::string chipTitle(std::int64_t step) const = 0;
  // What one tap with a chip of that value stakes.
  virtual std::int64_t betAmount(std::int64_t chipValue, std::int64_t minBet) const = 0;
  // The picture unit (1, 5, 25 or 50) of a bet of `amount`.
  virtual int chipType(std::int64_t amount, const std::vector<std::int64_t>& steps, std::int64_t minBet) const = 0;
  // (remainder, count) of an amount in chips of `unit`.
  virtual std::pair<std::int64_t, std::int64_t> countOfChip(std::int64_t amount, int unit,
                                                            std::int64_t minBet) const = 0;
};

// (amount mod unit, amount div unit) for amount >= unit > 0; (amount, 0)
// below one unit (negative amounts included).
std::pair<std::int64_t, std::int64_t> splitChips(std::int64_t amount, std::int64_t unit);
// The chip picture of an amount against the four thresholds.
int chipTypeOf(std::int64_t amount, const std::vector<std::int64_t>& thresholds);

// Zone 21: the chip unit is a power of ten of the balance's owner share.
class XocXocChipModel : public ChipModel {
 public:
  static constexpr std::int64_t kDefaultSteps[kChipCount] = {1, 5, 25, 50};

  XocXocChipModel();
  // Four configured base steps; any other count keeps the defaults.
  void setBaseSteps(const std::vector<std::int64_t>& steps);
  const std::vector<std::int64_t>& getBaseSteps() const { return baseSteps_; }
  void setOwnerRatio(double ratio) { ownerRatio_ = ratio; }
  double getOwnerRatio() const { return ownerRatio_; }

  // The chip unit of a balance: 10 to the number of characters of
  // money x owner ratio / 100, at least the minimum bet, at most the
  // maximum chip value.
  std::int64_t chipUnit(std::int64_t money, std::int64_t minBet) const;

  bool rescales() const override { return true; }
  std::vector<std::int64_t> stepsFor(std::int64_t money, std::int64_t minBet) const override;
  std::string chipTitle(std::int64_t step) const override;
  std::int64_t betAmount(std::int64_t chipValue, std::int64_t) const override { return chipValue; }
  int chipType(std::int64_t amount, const std::vector<std::int64_t>& steps, std::int64_t) const override {
    return chipTypeOf(amount, steps);
  }
  std::pair<std::int64_t, std::int64_t> countOfChip(std::int64_t amount, int unit, std::int64_t) const override {
    return splitChips(amount, unit);
  }

 private:
  std::vector<std::int64_t> baseSteps_;
  double ownerRatio_ = 0;
};

// Zone 15: a chip is a multiple of the room's minimum bet; the values never
// follow the balance.
class XocdiaChipModel : public ChipModel {
 public:
  bool rescales() const override { return false; }
  std::vector<std::int64_t> stepsFor(std::int64_t, std::int64_t) const override;
  // "x%d" of the multiplier.
  std::string chipTitle(std::int64_t step) const override;
  // multiplier x minimum bet, held at the maximum chip value.
  std::int64_t betAmount(std::int64_t chipValue, std::int64_t minBet) const override;
  // The picture of the amount counted in minimum bets.
  int chipType(std::int64_t amount, const std::vector<std::int64_t>& steps, std::int64_t minBet) const override;
  // Chips of unit x minimum bet.
  std::pair<std::int64_t, std::int64_t> countOfChip(std::int64_t amount, int unit, std::int64_t minBet) const override;
};

// An extra bet drawn as chips: the units of the chips, one entry a chip;
// at most ten 50s are drawn, the rest taken after all the 50s.
std::vector<int> drawAmountAsChips(const ChipModel& model, std::int64_t amount, std::int64_t minBet);
// The chip groups of a payout: the units whose count is positive, largest
// first; none for zero or less.
std::vector<int> payoutGroups(const ChipModel& model, std::int64_t amount, std::int64_t minBet);
// A payout flies only between points more than 100 apart.
bool payoutFlies(float fromX, float fromY, float toX, float toY);

}  // namespace xocdia
