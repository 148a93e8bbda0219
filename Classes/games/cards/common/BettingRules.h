// The arithmetic of the betting card tables, free of nodes: the raise
// slider's snapping, the call amount, and the card lists of the replies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace betting {

// The slider value snapped to a whole multiple of `minBet` (half a step or
// more rounds up), never above `maxValue`. Integer arithmetic only, so bets
// above 2^24 snap exactly. A minimum bet of 0 or less leaves the value.
std::int64_t snapRaise(std::int64_t value, std::int64_t minBet, std::int64_t maxValue);

// The slider's largest value: minBet x (limitRatio - 1), at least 0, at most
// what the slider can hold (a 32-bit int).
std::int64_t raiseSliderMax(std::int64_t minBet, int limitRatio);

// What a call costs: the highest bet minus the own bet, lowered to the own
// cash; nothing when the highest bet is 0 or the own bet already reaches it.
std::optional<std::int64_t> callAmount(std::int64_t highestBet, std::int64_t ownBet, std::int64_t cash);

// A card list from a reply ("12,5,40"): every id 1..52, none twice, at most
// `maxCount` of them. Anything else gives nothing (and one log line naming
// `what`).
std::optional<std::vector<int>> parseCardIds(std::string_view text, std::size_t maxCount, const char* what);

// The same, for a list where a repeat is harmless (the community cards): each
// id is kept once, where it first appears; at most `maxCount` different ids.
std::optional<std::vector<int>> parseDistinctCardIds(std::string_view text, std::size_t maxCount, const char* what);

// The ids of a hand's best group, as the stud tables lift them: the first
// group of a pair, three or four of a kind or a flush; the first two of two
// pairs or a full house; nothing for a high card, a straight, a straight
// flush, or a hand that is not three or five cards.
std::vector<int> bestGroupIds(const std::vector<int>& cards);

// A JSON array of bet type codes ("nextPlayerAction"); anything else gives
// an empty list, entries that are not ints are skipped.
std::vector<int> actionCodes(std::string_view json);

}  // namespace betting
