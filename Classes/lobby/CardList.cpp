#include "CardList.h"

#include <bitset>

#include "ArgumentList.h"
#include "Card.h"

namespace table {

bool validCardIds(const std::vector<int>& ids, std::string* why) {
  std::bitset<Card::kMaxId + 1> seen;
  for (int id : ids) {
    if (!Card::isValidId(id)) {
      if (why) *why = "card id " + std::to_string(id) + " is not a card";
      return false;
    }
    if (seen.test(static_cast<std::size_t>(id))) {
      if (why) *why = "card id " + std::to_string(id) + " repeats";
      return false;
    }
    seen.set(static_cast<std::size_t>(id));
  }
  return true;
}

bool parseCardList(std::string_view text, std::vector<int>& out, std::string* why) {
  auto parsed = velkro::parseIntList(text);
  if (!parsed) {
    if (why) *why = parsed.error();
    return false;
  }
  std::vector<int> ids;
  for (std::int64_t v : parsed.value()) {
    if (v < Card::kMinId || v > Card::kMaxId) {
      if (why) *why = "card id " + std::to_string(v) + " is not a card";
      return false;
    }
    ids.push_back(static_cast<int>(v));
  }
  if (!validCardIds(ids, why)) return false;
  out = std::move(ids);
  return true;
}

}  // namespace table
