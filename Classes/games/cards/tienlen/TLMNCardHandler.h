// Tien Len Mien Nam card rules of the client: the combination type of a set
// of cards (checkCardType, the base's, with this game's straight and pair
// tests), the cards of a hand that can beat the play on the table
// (getAllSuggessCard) and the combination to raise around a tapped card
// (findSuggessCardByTurn). The server judges every play; these answers only
// advise. The members and their checks are SheddingCardHandler's.
//
// What beats what: a single, a higher single; a single two, a higher two,
// four of a kind or three or more consecutive pairs; a pair or triple, a
// higher one of the same size; a pair of twos, a higher pair of twos, four of
// a kind or four or more pairs; a straight, a higher one of its length; three
// pairs, higher three pairs, four of a kind or four or more pairs; k >= 4
// pairs, higher k pairs; four of a kind, a higher one or four or more pairs.
// Straights and pair runs never hold a two.
//
// A tap prefers, against a single two: a higher two, four of a kind, four
// pairs, three pairs; against a pair of twos: a higher pair of twos, four of
// a kind, four pairs; against three pairs: four of a kind, four pairs, three
// pairs; against four of a kind: a higher one, four pairs; otherwise the
// table's own shape.
#pragma once

#include "tienlen/SheddingCardHandler.h"

class TLMNCardHandler final : public SheddingCardHandler<shedding::Variant::kTienLen> {
 public:
  // The process-wide instance, made on first use and never freed.
  static TLMNCardHandler* getInstance();

 private:
  TLMNCardHandler() = default;
};
