/*
 * Turns server text into vectors of card ids in two stages: the velkro parsers handle the syntax,
 * then checked applies the card rules to the numbers. A failure at either stage is logged with the
 * full text and yields no list. The grouped form runs checked once per group, so repeats are
 * looked for inside a group and not across groups.
 */
#include "CardList.h"

#include <bitset>
#include <string>

#include "ArgumentList.h"
#include "Card.h"
#include "engine/Log.h"

namespace table {

namespace {

std::optional<std::vector<int>> checked(const velkro::IntList& values, std::string_view text) {
  std::vector<int> ids;
  ids.reserve(values.size());
  for (std::int64_t v : values) {
    // The range is tested on the 64-bit value, before the cast to int could change an oversized
    // number into a valid id.
    if (v < Card::kMinId || v > Card::kMaxId) {
      engine::log("card list \"%s\": %lld is not a card (1..52); list ignored", std::string(text).c_str(),
                  static_cast<long long>(v));
      return std::nullopt;
    }
    ids.push_back(static_cast<int>(v));
  }
  if (!isCardList(ids)) {
    engine::log("card list \"%s\" names a card twice; list ignored", std::string(text).c_str());
    return std::nullopt;
  }
  return ids;
}

}  // namespace

bool isCardList(const std::vector<int>& ids) {
  std::bitset<Card::kMaxId + 1> seen;
  for (int id : ids) {
    // The id check must come first, since bitset::test throws for an index beyond 52. In 5,7,5 the
    // third id finds bit 5 already set.
    if (!Card::isValidId(id) || seen.test(static_cast<std::size_t>(id))) return false;
    seen.set(static_cast<std::size_t>(id));
  }
  return true;
}

std::optional<std::vector<int>> parseCardList(std::string_view text, char separator) {
  velkro::ParseResult<velkro::IntList> values = velkro::parseIntList(text, separator);
  if (!values) {
    engine::log("card list \"%s\" is malformed (%s); list ignored", std::string(text).c_str(),
                values.error().c_str());
    return std::nullopt;
  }
  return checked(values.value(), text);
}

bool parseCardList(std::string_view text, std::vector<int>& out) {
  std::optional<std::vector<int>> ids = parseCardList(text);
  out = ids ? std::move(*ids) : std::vector<int>();
  // Moving the vector out leaves the optional engaged, so this still reports success.
  return ids.has_value();
}

std::optional<std::vector<std::vector<int>>> parseCardGroups(std::string_view text, char outer, char inner) {
  velkro::ParseResult<velkro::NestedIntList> groups = velkro::parseNestedIntList(text, outer, inner);
  if (!groups) {
    engine::log("card groups \"%s\" are malformed (%s); list ignored", std::string(text).c_str(),
                groups.error().c_str());
    return std::nullopt;
  }
  std::vector<std::vector<int>> out;
  for (const velkro::IntList& group : groups.value()) {
    if (group.empty()) continue;
    std::optional<std::vector<int>> ids = checked(group, text);
    if (!ids) return std::nullopt;
    out.push_back(std::move(*ids));
  }
  return out;
}

}  // namespace table
