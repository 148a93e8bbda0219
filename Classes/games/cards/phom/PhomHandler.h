// Phom card rules: the Tien Len suggestions with Phom's own differences, and
// the sets (three or more of one value) and runs (three or more consecutive
// cards of one suit) of a hand. No screen calls it: the Phom table shows the
// melds the server suggests.
//
// The suggestions (SheddingCardHandler's members) answer as
// TLMNCardHandler's do except where noted:
// - getSuggessCardSingle against a two: a higher two, else four of the
//   tapped value, else three pairs around it (no four-pair search);
// - findSuggessCardSerialCoupleByTurn: only a higher run of the same length;
//   when there is none and the table holds three pairs, every card of the
//   tapped value;
// - findSuggessCardCoupleByTurn against a pair of twos: when the hand's
//   highest card is not a two, four of the tapped value or four pairs around
//   it; otherwise a higher pair of twos (the tapped value is not asked);
// - findAllSuggessCardSerialCouple: runs of four pairs are not offered
//   against three pairs.
#pragma once

#include <utility>
#include <vector>

#include "tienlen/SheddingCardHandler.h"

class PhomHandler final : public SheddingCardHandler<shedding::Variant::kPhom> {
 public:
  // Groups of a hand and the cards left over.
  using Groups = std::pair<std::vector<std::vector<int>>, std::vector<int>>;

  // The process-wide instance, made on first use and never freed.
  static PhomHandler* getInstance();

  // The position of `id` in `cards`, -1 when absent.
  int findCardIndex(int id, std::vector<int> cards);
  // The set around `id` in the hand sorted by id: the neighbours below it of
  // its value (nearest first), those above it, then `id`; empty when the
  // hand does not hold it.
  std::vector<int> isHavingAKind(int id, std::vector<int> hand);
  // The run around `id` in the hand sorted by suit, then value: the cards
  // directly below it continuing its run (nearest first), those above, then
  // `id`; empty when the hand does not hold it.
  std::vector<int> isHavingStraightFlush(int id, std::vector<int> hand);

  // The hand, in its own order, cut wherever the value changes: pieces of
  // three or more are sets (timPhomNgang), of two or more pairs
  // (timCapNgang); the rest keeps its order.
  Groups timPhomNgang(std::vector<int> hand);
  Groups timCapNgang(std::vector<int> hand);
  // The hand (suit order expected) cut wherever the suit changes or the
  // value is not one above the card before: pieces of three or more are runs.
  Groups timPhomDoc(std::vector<int> hand);
  // No groups; the hand as it is.
  Groups timCapDoc(std::vector<int> hand);

  // Whether `id` may be given up while the cards `kept` stay in melds:
  // -1 when `id` is kept, not in the hand, or only one of its set and its
  // run has three or more cards and giving `id` up would leave a kept card
  // of that group in a piece of fewer than three; 1 when neither its set nor
  // its run has three cards; otherwise 0.
  int isNotSuggestOrValidCard(int id, std::vector<int> hand, std::vector<int> kept);

 private:
  PhomHandler() = default;
};
