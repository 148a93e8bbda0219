/*
 * Prices chips and breaks amounts into them. A chip model says what one unit is worth, and
 * drawAmountAsChips and payoutGroups then walk the units from 50 down to 1, handing each remainder
 * to the next unit through the model's countOfChip. Both models rest on splitChips, chipTypeOf and
 * mulClamped; they differ in whether a unit is plain money or a multiple of the minimum bet. The
 * cap in chipSettings is read at each pricing call, so a change applies from the next one.
 */
#include "XocDiaChips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Common.h"

namespace xocdia {

ChipSettings& chipSettings() {
  static ChipSettings settings;
  return settings;
}

std::pair<std::int64_t, std::int64_t> splitChips(std::int64_t amount, std::int64_t unit) {
  // A unit of zero or less must leave here, or the division below would fault. 130 in units of 50
  // gives {30, 2}.
  if (unit <= 0 || amount < unit) return {amount, 0};
  return {amount % unit, amount / unit};
}

int chipTypeOf(std::int64_t amount, const std::vector<std::int64_t>& t) {
  // Thresholds are inclusive and the fourth is never read: with {1, 5, 25, 50}, 5 gives 5, 6 gives
  // 25 and 26 gives 50.
  if (t.size() > 0 && amount <= t[0]) return 1;
  if (t.size() > 1 && amount <= t[1]) return 5;
  if (t.size() > 2 && amount <= t[2]) return 25;
  return 50;
}

XocXocChipModel::XocXocChipModel() : baseSteps_(std::begin(kDefaultSteps), std::end(kDefaultSteps)) {}

void XocXocChipModel::setBaseSteps(const std::vector<std::int64_t>& steps) {
  // Another size leaves the current steps, which after an earlier call need not be the defaults.
  // Values are not checked; a step of zero or less is later priced at 0.
  if (steps.size() == kChipCount) baseSteps_ = steps;
}

namespace {

// a x b, held at the limit instead of overflowing (both non-negative).
std::int64_t mulClamped(std::int64_t a, std::int64_t b, std::int64_t limit) {
  if (a <= 0 || b <= 0) return 0;
  // Dividing first shows whether the product fits, so the multiplication below cannot overflow.
  if (a > limit / b) return limit;
  return std::min(a * b, limit);
}

}  // namespace

std::int64_t XocXocChipModel::chipUnit(std::int64_t money, std::int64_t minBet) const {
  const std::int64_t limit = std::max<std::int64_t>(chipSettings().maxChipValue, 1);
  // The share in integers: the ratio in millionths, the product in 128 bits.
  const double ratio = std::isfinite(ownerRatio_) ? std::clamp(ownerRatio_, -1e9, 1e9) : 0.0;
  // The clamp above keeps this within 1e15, so llround stays in range and the product with a
  // 64-bit balance fits 128 bits.
  const __int128 micro = static_cast<__int128>(std::llround(ratio * 1e6));
  const __int128 share = static_cast<__int128>(money) * micro / (__int128(100) * 1000000);
  // Its characters in decimal, a minus sign counted.
  __int128 rest = share < 0 ? -share : share;
  // A balance of 5,000,000 at ratio 2 has a share of 100,000, six digits, so the unit becomes
  // 1,000,000. A share of 0 still counts one digit and gives 10.
  int digits = share < 0 ? 2 : 1;
  while (rest >= 10) {
    rest /= 10;
    ++digits;
  }
  std::int64_t unit = 1;
  for (int i = 0; i < digits && unit < limit; ++i) unit = mulClamped(unit, 10, limit);
  // The minimum bet is applied before the limit, so the limit wins when the two conflict.
  unit = std::max(unit, minBet);
  return std::min(unit, limit);
}

std::vector<std::int64_t> XocXocChipModel::stepsFor(std::int64_t money, std::int64_t minBet) const {
  const std::int64_t limit = std::max<std::int64_t>(chipSettings().maxChipValue, 1);
  const std::int64_t unit = chipUnit(money, minBet);
  std::vector<std::int64_t> steps;
  for (std::int64_t base : baseSteps_) steps.push_back(mulClamped(unit, base, limit));
  return steps;
}

std::string XocXocChipModel::chipTitle(std::int64_t step) const { return Common::convertXocXocMoney(step); }

std::vector<std::int64_t> XocdiaChipModel::stepsFor(std::int64_t, std::int64_t) const {
  return std::vector<std::int64_t>(std::begin(XocXocChipModel::kDefaultSteps), std::end(XocXocChipModel::kDefaultSteps));
}

std::string XocdiaChipModel::chipTitle(std::int64_t step) const { return "x" + std::to_string(step); }

std::int64_t XocdiaChipModel::betAmount(std::int64_t chipValue, std::int64_t minBet) const {
  return mulClamped(chipValue, minBet, std::max<std::int64_t>(chipSettings().maxChipValue, 1));
}

int XocdiaChipModel::chipType(std::int64_t amount, const std::vector<std::int64_t>& steps, std::int64_t minBet) const {
  // Whole minimum bets only: 5,900 at a minimum of 1,000 counts as 5.
  return chipTypeOf(minBet > 0 ? amount / minBet : amount, steps);
}

std::pair<std::int64_t, std::int64_t> XocdiaChipModel::countOfChip(std::int64_t amount, int unit,
                                                                    std::int64_t minBet) const {
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  // The unit is held at the 64-bit maximum, not at the chip cap, because it serves to divide an
  // amount. With a minimum of 1,000, 60,000 in 25s gives {10,000, 2}.
  return splitChips(amount, minBet > 0 ? mulClamped(unit, minBet, limit) : unit);
}

std::vector<int> drawAmountAsChips(const ChipModel& model, std::int64_t amount, std::int64_t minBet) {
  std::vector<int> chips;
  std::int64_t rest = amount;
  for (int unit : kChipUnits) {
    const auto [remainder, count] = model.countOfChip(rest, unit, minBet);
    // In plain money units 637 holds twelve 50s; ten are drawn, and the remaining 37 adds one 25,
    // two 5s and two 1s.
    const std::int64_t drawn = unit == 50 ? std::min<std::int64_t>(count, kMaxDrawnFifties) : count;
    for (std::int64_t i = 0; i < drawn; ++i) chips.push_back(unit);
    rest = remainder;
  }
  return chips;
}

std::vector<int> payoutGroups(const ChipModel& model, std::int64_t amount, std::int64_t minBet) {
  std::vector<int> groups;
  if (amount <= 0) return groups;
  std::int64_t rest = amount;
  for (int unit : kChipUnits) {
    const auto [remainder, count] = model.countOfChip(rest, unit, minBet);
    // With a minimum bet of 1,000, 60,500 gives {50, 5}; the last 500 is below the smallest chip
    // and joins no group.
    if (count > 0) groups.push_back(unit);
    rest = remainder;
  }
  return groups;
}

bool payoutFlies(float fromX, float fromY, float toX, float toY) {
  const float dx = toX - fromX;
  const float dy = toY - fromY;
  return std::sqrt(dx * dx + dy * dy) > 100.f;
}

}  // namespace xocdia
