// Brute-force Tien Len answers for checking the rule evaluator: every subset
// of the hand is classified with the rules' own checkCardType and kept when
// it beats the table by the rule table; candidates are the union of the
// kept subsets, and a tap answer is the kept subset holding the tapped card
// of the most preferred shape, weakest first.
//
// It shares nothing with the evaluator but checkCardType. Hands of at most
// 16 cards.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CardHandler.h"

class TienLenOracle {
 public:
  explicit TienLenOracle(CardHandler& rules) : rules_(rules) {}

  // Works out every beating subset of `hand` against `table` (any order).
  // A hand of a card twice or of more than 16 cards gives no candidates
  // and an error.
  void deal(const std::vector<int>& hand, const std::vector<int>& table);
  // Why the last deal could not be judged; empty when it was.
  const std::string& error() const { return error_; }
  // Every card of a beating subset, ascending.
  const std::vector<int>& candidates() const { return candidates_; }
  // The tap answer around `tapped`, ascending; empty when no beating subset
  // holds it.
  std::vector<int> answer(int tapped) const;
  // Whether `play` (any order) beats `table` by the rule table.
  bool beats(const std::vector<int>& play, const std::vector<int>& table);

 private:
  struct Play {
    int type = 0;
    int size = 0;
    int top = 0;
    bool two = false;  // a card of value 12 in it
  };
  struct Beating {
    std::vector<int> ids;  // ascending
    int rank = 0;          // shape preference, 0 first
  };

  Play read(std::vector<int> cards);
  // The shape preference of `s` against `t`, or -1 when `s` does not beat `t`.
  static int rank(const Play& s, const Play& t);

  CardHandler& rules_;
  std::vector<Beating> beating_;
  std::vector<int> candidates_;
  std::string error_;
};

// Seeded (hand, table) deals over every table shape of the rules, hands of
// 1 to 13 cards, most of them biased toward pairs and runs. Hand and table
// never share a card; both come in a shuffled order now and then.
struct TienLenDeal {
  std::vector<int> hand;
  std::vector<int> table;
  std::string shape;
};

class TienLenDealer {
 public:
  explicit TienLenDealer(std::uint64_t seed) : rng_(seed) {}
  TienLenDeal next();

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  std::vector<int> suitsOf(int value, int count, const std::vector<bool>& used);

  std::mt19937_64 rng_;
};

// "[1,2,3]".
std::string cardList(const std::vector<int>& ids);
