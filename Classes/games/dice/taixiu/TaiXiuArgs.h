// The argument forms of the Tai Xiu replies. Every entry is checked for its
// piece count and its numbers; a malformed entry is skipped (and logged),
// the others are kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map_field_entry.pb.h"

namespace taixiu {

// "betGateInfo": "gate-total-players,...".
struct GateTotals {
  int typeId = 0;
  std::int64_t total = 0;
  int users = 0;
};
std::vector<GateTotals> parseBetGateInfo(const std::string& text);

// "playerBetInfo": "gate-stake,...".
struct GateStake {
  int typeId = 0;
  std::int64_t stake = 0;
};
std::vector<GateStake> parsePlayerBetInfo(const std::string& text);

// "resultHistorys": "session-d1-d2-d3|...".
using ResultEntry = std::array<unsigned int, 4>;
std::vector<ResultEntry> parseResultHistorys(const std::string& text);

// "diceValues": "d1-d2-d3" (each 0..6; 0 for a die not shown); nothing when
// malformed.
std::optional<std::vector<int>> parseDiceValues(const std::string& text, char separator = '-');

// The arguments of a history lookup of zone 17: "historyType", then
// "sessionId" for one session's records (type 1), then "isCash" for every
// type but the statistics (type 3).
std::vector<BINMapFieldEntry> historyArgs(int historyType, int sessionId, bool isCash);

}  // namespace taixiu
