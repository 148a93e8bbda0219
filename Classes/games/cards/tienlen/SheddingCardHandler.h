// The suggestion interface that Tien Len and Phom share, one member per
// step of the table's search, all answering from the shared core with the
// game's own rules (`V`).
//
// Card ids are 1..52, value (id-1)/4 (0 the three .. 12 the two), and the id
// order is the strength order. Lists come by value; every answer is a new
// list, ascending, each card once. A hand or table holding an id outside
// 1..52 or an id twice gets empty answers.
#pragma once

#include <vector>

#include "CardHandler.h"
#include "tienlen/SheddingRules.h"

template <shedding::Variant V>
class SheddingCardHandler : public CardHandler {
 public:
  // Every card of `hand` that belongs to some combination of the hand that
  // beats `cards` (the table's play, in any order); empty when nothing is on
  // the table or it is no combination.
  std::vector<int> getAllSuggessCard(std::vector<int> hand, std::vector<int> cards) override {
    return shedding::suggest(hand, cards, shedding::kAllPlays, V);
  }
  // A straight read in list order: three or more cards, no two, each value
  // one above the card before.
  bool isSerialCards(std::vector<int> cards) override { return shedding::isStraightList(cards); }
  // Consecutive pairs read in list order: six or more cards, an even count,
  // no two, pairs of one value rising by one value.
  bool isSerialCouple(std::vector<int> cards) override { return shedding::isPairRunList(cards); }
  // True when every id equals the first (an empty list too). Compares ids,
  // not values; nothing relies on it.
  bool isCardCouple(std::vector<int> cards) override { return shedding::allSameId(cards); }

  // The combination to raise when `card` is tapped: among the combinations
  // of `hand` that beat `cards` and hold `card`, the first shape of the
  // game's order of preference, and the weakest of it (lowest highest id,
  // then lowest ids). `hand` may be the whole hand or its candidate list:
  // the answer is the same. Empty when `card` is not in the hand or nothing
  // fits.
  std::vector<int> findSuggessCardByTurn(std::vector<int> hand, std::vector<int> cards, int card) {
    return shedding::suggestAround(hand, cards, card, shedding::kAllPlays, V);
  }

  // Candidates against one card `card` (a higher single; against a two also
  // four of a kind and runs of three or more pairs).
  std::vector<int> getAllSuggessCardSingle(std::vector<int> hand, int card) {
    return shedding::suggest(hand, {card}, shedding::kSingles, V);
  }
  // Candidates against a straight; empty when `cards` is not one.
  std::vector<int> findAllSuggessCardSerial(std::vector<int> hand, std::vector<int> cards) {
    return shedding::suggest(hand, cards, shedding::kStraights, V);
  }
  // Candidates against consecutive pairs; empty when `cards` are not such.
  std::vector<int> findAllSuggessCardSerialCouple(std::vector<int> hand, std::vector<int> cards) {
    return shedding::suggest(hand, cards, shedding::kPairRuns, V);
  }
  // Candidates against a pair, triple or four of a kind; empty otherwise.
  std::vector<int> findAllSuggessCardCouple(std::vector<int> hand, std::vector<int> cards) {
    return shedding::suggest(hand, cards, shedding::kGroups, V);
  }

  // The tap answer of findSuggessCardByTurn for a table of one card only.
  std::vector<int> getSuggessCardSingle(std::vector<int> hand, std::vector<int> cards, int card) {
    return shedding::suggestAround(hand, cards, card, shedding::kSingles, V);
  }
  // The tap answer against a straight only.
  std::vector<int> findSuggessCardSerialByTurn(std::vector<int> hand, std::vector<int> cards, int card) {
    return shedding::suggestAround(hand, cards, card, shedding::kStraights, V);
  }
  // The tap answer against consecutive pairs only.
  std::vector<int> findSuggessCardSerialCoupleByTurn(std::vector<int> hand, std::vector<int> cards, int card) {
    return shedding::suggestAround(hand, cards, card, shedding::kPairRuns, V);
  }
  // The tap answer against a pair, triple or four of a kind only.
  std::vector<int> findSuggessCardCoupleByTurn(std::vector<int> hand, std::vector<int> cards, int card) {
    return shedding::suggestAround(hand, cards, card, shedding::kGroups, V);
  }

  // Every card of a run of at least n/2 consecutive pairs (n is 6 or 8; runs
  // are three pairs at the least).
  std::vector<int> findBoThong(std::vector<int> hand, int n) {
    return shedding::pairRunsList(hand, shedding::runPairsFor(n));
  }
  // The weakest run of three (four) consecutive pairs of the hand holding
  // `card`; empty when there is none.
  std::vector<int> find3DoiThong(std::vector<int> hand, int card) { return shedding::pairRunAroundList(hand, 3, card); }
  std::vector<int> find4DoiThong(std::vector<int> hand, int card) { return shedding::pairRunAroundList(hand, 4, card); }

 protected:
  SheddingCardHandler() = default;
  ~SheddingCardHandler() = default;
};
