/*
 * Turns bet amounts and reply text into values the tables can use, keeping no state between calls.
 * Both card list parsers share one pass, where a single bad id rejects the whole list. The action
 * codes are looser: a bad entry is skipped and the others stay. The best group comes from the Mau
 * Binh evaluator's groups.
 */
#include "BettingRules.h"

#include <algorithm>
#include <bitset>
#include <climits>

#include "ArgumentList.h"
#include "Card.h"
#include "engine/Log.h"
#include "maubinh/MauBinhCardHandler.h"

namespace betting {

std::int64_t snapRaise(std::int64_t value, std::int64_t minBet, std::int64_t maxValue) {
  if (minBet <= 0) return value;
  if (value < 0) value = 0;
  const std::int64_t q = value / minBet;
  const std::int64_t r = value % minBet;
  std::int64_t snapped = q * minBet;
  if (r >= minBet / 2) snapped += minBet;
  // The cap is itself cut to a whole step: with a minimum of 100 and a maximum of 250, 300 becomes
  // 200. A negative maximum means no cap.
  if (maxValue >= 0 && snapped > maxValue) snapped = maxValue - maxValue % minBet;
  return snapped;
}

std::int64_t raiseSliderMax(std::int64_t minBet, int limitRatio) {
  if (minBet <= 0 || limitRatio <= 1) return 0;
  const std::int64_t steps = static_cast<std::int64_t>(limitRatio) - 1;
  // The slider holds an int: keep to whole steps below INT_MAX.
  const std::int64_t maxSteps = INT_MAX / minBet;
  // Steps are limited before multiplying: a minimum of 1,000,000,000 and ratio 5 ask for 4 steps,
  // but only 2 fit.
  return std::min(steps, maxSteps) * minBet;
}

std::optional<std::int64_t> callAmount(std::int64_t highestBet, std::int64_t ownBet, std::int64_t cash) {
  if (highestBet == 0 || ownBet >= highestBet) return std::nullopt;
  // A player without cash gets 0 here, which differs from the empty result for having nothing to
  // call.
  return std::min(highestBet - ownBet, cash);
}

namespace {

std::optional<std::vector<int>> cardIds(std::string_view text, std::size_t maxCount, const char* what,
                                        bool repeatsDropped) {
  auto ids = velkro::parseIntList(text);
  if (!ids) {
    engine::log("%s: card list \"%.*s\" is malformed", what, static_cast<int>(std::min<std::size_t>(text.size(), 64)),
                text.data());
    return std::nullopt;
  }
  // Where repeats are dropped, the raw length proves nothing: "5,5,7" still fits a maximum of 2.
  if (!repeatsDropped && ids.value().size() > maxCount) {
    engine::log("%s: %zu cards, at most %zu expected", what, ids.value().size(), maxCount);
    return std::nullopt;
  }
  std::bitset<Card::kMaxId + 1> seen;
  std::vector<int> out;
  out.reserve(std::min(ids.value().size(), maxCount));
  for (std::int64_t id : ids.value()) {
    // Clamping comes before the narrowing cast; otherwise a huge 64-bit id could wrap round to a
    // valid card.
    if (!Card::isValidId(static_cast<int>(std::clamp<std::int64_t>(id, -1, Card::kMaxId + 1)))) {
      engine::log("%s: %lld is not a card", what, static_cast<long long>(id));
      return std::nullopt;
    }
    if (seen.test(static_cast<std::size_t>(id))) {
      if (repeatsDropped) continue;
      engine::log("%s: card %lld repeats", what, static_cast<long long>(id));
      return std::nullopt;
    }
    // Tested after the repeat check, so a repeat is still skipped once the list is full.
    if (out.size() == maxCount) {
      engine::log("%s: more than %zu different cards", what, maxCount);
      return std::nullopt;
    }
    seen.set(static_cast<std::size_t>(id));
    out.push_back(static_cast<int>(id));
  }
  return out;
}

}  // namespace

std::optional<std::vector<int>> parseCardIds(std::string_view text, std::size_t maxCount, const char* what) {
  return cardIds(text, maxCount, what, false);
}

std::optional<std::vector<int>> parseDistinctCardIds(std::string_view text, std::size_t maxCount, const char* what) {
  return cardIds(text, maxCount, what, true);
}

std::vector<int> bestGroupIds(const std::vector<int>& cards) {
  const MauBinhCardHandler::Evaluation e = MauBinhCardHandler::getInstance()->getValue(cards);
  std::vector<int> out;
  if (e.groups.empty()) return out;
  switch (e.type) {
    case MauBinhCardHandler::kOnePair:
    case MauBinhCardHandler::kThreeOfAKind:
    case MauBinhCardHandler::kFlush:
    case MauBinhCardHandler::kFourOfAKind:
      out = e.groups[0];
      break;
    case MauBinhCardHandler::kTwoPair:
    case MauBinhCardHandler::kFullHouse:
      // With fewer than two groups the result stays empty rather than holding half a hand.
      if (e.groups.size() >= 2) {
        out = e.groups[0];
        out.insert(out.end(), e.groups[1].begin(), e.groups[1].end());
      }
      break;
    default:
      break;
  }
  return out;
}

std::vector<int> actionCodes(std::string_view json) {
  std::vector<int> out;
  auto doc = velkro::parseJson(json);
  if (!doc || !doc.value().IsArray()) {
    engine::log("action list is not a JSON array");
    return out;
  }
  for (const rapidjson::Value& v : doc.value().GetArray()) {
    // IsInt() also refuses fractions, strings and numbers beyond 32 bits.
    if (v.IsInt()) out.push_back(v.GetInt());
  }
  return out;
}

}  // namespace betting
