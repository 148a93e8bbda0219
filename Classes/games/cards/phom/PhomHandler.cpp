#include "phom/PhomHandler.h"

#include <algorithm>
#include <cstddef>

#include "Common.h"

namespace {

// Sort key of the run order: suit first, then value.
int suitMajor(int id) { return CardHandler::getCardType(id) * 16 + CardHandler::getCardValue(id); }

// The hand cut into pieces where `together` fails between neighbours; the
// pieces of at least `least` cards are taken out as groups.
template <typename Together>
PhomHandler::Groups cutGroups(std::vector<int> hand, std::size_t least, Together together) {
  PhomHandler::Groups out;
  std::vector<int> piece;
  auto close = [&] {
    if (piece.size() >= least) out.first.push_back(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i < hand.size(); ++i) {
    if (i > 0 && !together(hand[i - 1], hand[i])) close();
    piece.push_back(hand[i]);
  }
  close();
  for (const std::vector<int>& group : out.first) {
    for (int id : group) Common::removeElement(hand, id);
  }
  out.second = std::move(hand);
  return out;
}

bool sameValue(int a, int b) { return CardHandler::getCardValue(a) == CardHandler::getCardValue(b); }
bool nextInSuit(int a, int b) {
  return CardHandler::getCardType(a) == CardHandler::getCardType(b) &&
         CardHandler::getCardValue(b) == CardHandler::getCardValue(a) + 1;
}

// The neighbours of position `at` that `together` chains to it, below
// (nearest first) and then above, then the card itself.
template <typename Together>
std::vector<int> chainAround(const std::vector<int>& sorted, std::size_t at, Together together) {
  std::vector<int> out;
  for (std::size_t i = at; i > 0 && together(sorted[i - 1], sorted[i]); --i) out.push_back(sorted[i - 1]);
  for (std::size_t i = at + 1; i < sorted.size() && together(sorted[i - 1], sorted[i]); ++i) out.push_back(sorted[i]);
  out.push_back(sorted[at]);
  return out;
}

}  // namespace

PhomHandler* PhomHandler::getInstance() {
  static PhomHandler* const instance = new PhomHandler();
  return instance;
}

int PhomHandler::findCardIndex(int id, std::vector<int> cards) {
  const auto it = std::find(cards.begin(), cards.end(), id);
  return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
}

std::vector<int> PhomHandler::isHavingAKind(int id, std::vector<int> hand) {
  std::sort(hand.begin(), hand.end());
  const int at = findCardIndex(id, hand);
  if (at < 0) return {};
  return chainAround(hand, static_cast<std::size_t>(at), sameValue);
}

std::vector<int> PhomHandler::isHavingStraightFlush(int id, std::vector<int> hand) {
  std::sort(hand.begin(), hand.end(), [](int a, int b) { return suitMajor(a) < suitMajor(b); });
  const int at = findCardIndex(id, hand);
  if (at < 0) return {};
  return chainAround(hand, static_cast<std::size_t>(at), nextInSuit);
}

PhomHandler::Groups PhomHandler::timPhomNgang(std::vector<int> hand) { return cutGroups(std::move(hand), 3, sameValue); }
PhomHandler::Groups PhomHandler::timCapNgang(std::vector<int> hand) { return cutGroups(std::move(hand), 2, sameValue); }
PhomHandler::Groups PhomHandler::timPhomDoc(std::vector<int> hand) { return cutGroups(std::move(hand), 3, nextInSuit); }
PhomHandler::Groups PhomHandler::timCapDoc(std::vector<int> hand) { return Groups{{}, std::move(hand)}; }

int PhomHandler::isNotSuggestOrValidCard(int id, std::vector<int> hand, std::vector<int> kept) {
  std::sort(hand.begin(), hand.end());
  std::sort(kept.begin(), kept.end());
  if (contain(kept, id) || !contain(hand, id)) return -1;
  const std::vector<int> set = isHavingAKind(id, hand);
  const std::vector<int> run = isHavingStraightFlush(id, hand);
  const bool isSet = set.size() >= 3;
  const bool isRun = run.size() >= 3;
  if (!isSet && !isRun) return 1;
  if (isSet && isRun) return 0;
  // Giving the card up leaves the rest of a set as one piece, and splits a
  // run into the cards below it and those above it; every kept card of the
  // group must stay in a piece that is still a meld.
  const std::vector<int>& group = isSet ? set : run;
  const int value = getCardValue(id);
  for (int k : kept) {
    if (k == id || !contain(group, k)) continue;
    std::size_t piece = 0;
    for (int c : group) {
      if (c == id) continue;
      const bool sameSide = isSet || (getCardValue(c) < value) == (getCardValue(k) < value);
      if (sameSide) ++piece;
    }
    if (piece < 3) return -1;
  }
  return 0;
}
