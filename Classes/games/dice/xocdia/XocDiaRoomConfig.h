// The betting settings a Xoc Dia room carries (its `roomConfig` JSON text).
// The text comes from the server: every member is type-checked, and a
// malformed one is left out with a log line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace xocdia {

struct RoomConfig {
  // "betSteps": exactly four positive integers.
  std::optional<std::vector<std::int64_t>> betSteps;
  // "betRatio": (gate id, payout) in member order.
  std::vector<std::pair<double, double>> betRatios;
  // "minBetOwnerRatio".
  std::optional<double> ownerRatio;
  // "enableSubBetGate".
  std::optional<bool> enableSubBetGate;
};

RoomConfig parseRoomConfig(std::string_view json);

// The payout of the first configured pair for a gate; 0 when none.
double firstRatioOf(const std::vector<std::pair<double, double>>& ratios, int gateId);
// The payout of the last configured pair for a gate; 0 when none.
double lastRatioOf(const std::vector<std::pair<double, double>>& ratios, int gateId);

}  // namespace xocdia
