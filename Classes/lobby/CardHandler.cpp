/*
 * Turns card ids into value and suit by arithmetic and classifies sets of cards on top of that.
 * checkCardType refuses bad ids first, then asks the derived class's isSerialCards and
 * isSerialCouple, and falls back to comparing values. Nothing is stored between calls, and the
 * card vectors are worked on as copies or read-only.
 */
#include "CardHandler.h"

#include <algorithm>
#include <cstddef>

#include "Card.h"
#include "engine/Log.h"

namespace {

// Server ids outside 1..52 are logged once per call and never counted.
bool allCards(const std::vector<int>& cards) {
  for (int id : cards) {
    if (!Card::isValidId(id)) {
      engine::log("card id %d is not a card (1..52); ignored", id);
      return false;
    }
  }
  return true;
}

}  // namespace

int CardHandler::getCardValue(int id) { return Card::isValidId(id) ? (id - 1) / 4 : -1; }

int CardHandler::getCardType(int id) { return Card::isValidId(id) ? (id - 1) % 4 : -1; }

bool CardHandler::isHavingTwoCard(const std::vector<int>& cards) {
  return std::any_of(cards.begin(), cards.end(), [](int id) { return getCardValue(id) == kTwoValue; });
}

bool CardHandler::contain(const std::vector<int>& cards, int id) {
  return std::find(cards.begin(), cards.end(), id) != cards.end();
}

int CardHandler::checkCardType(std::vector<int> cards) {
  if (!allCards(cards)) return kInvalid;
  if (cards.empty()) return kNone;
  if (cards.size() == 1) return kSingle;
  // Two cards skip the derived tests, so they are either a same-value set or invalid.
  if (cards.size() >= 3) {
    if (isSerialCards(cards)) return kSerial;
    if (isSerialCouple(cards)) return kSerialCouple;
  }
  for (std::size_t i = 1; i < cards.size(); ++i) {
    if (getCardValue(cards[i - 1]) != getCardValue(cards[i])) return kInvalid;
  }
  return cards.size() <= 4 ? kSameValue : kInvalid;
}

std::vector<int> CardHandler::findTuQuy(std::vector<int> cards) {
  // Ids that are not cards take no part in any group.
  if (!allCards(cards)) {
    cards.erase(std::remove_if(cards.begin(), cards.end(), [](int id) { return !Card::isValidId(id); }),
                cards.end());
  }
  std::vector<int> result;
  if (cards.size() < 4) return result;
  // With distinct ids, a four is collected only from its first card, because each start looks
  // forward: 5,6,7,8,9 gives 5,6,7,8 from i = 0 but just 6,7,8 from i = 1.
  for (std::size_t i = 0; i + 4 <= cards.size(); ++i) {
    std::vector<int> group{cards[i]};
    for (std::size_t j = i + 1; j < cards.size(); ++j) {
      if (getCardValue(cards[j]) == getCardValue(group.back())) group.push_back(cards[j]);
    }
    if (group.size() == 4) result.insert(result.end(), group.begin(), group.end());
  }
  return result;
}
