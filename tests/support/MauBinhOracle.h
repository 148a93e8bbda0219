// Reference model of the Mau Binh hand rules for tests and benchmarks: the
// classification and comparison written out rule by rule on plain lists, and
// searches over every split of a hand. Slow on purpose; it shares nothing
// with the game's evaluator.
#pragma once

#include <vector>

namespace mau_binh_oracle {

struct Eval {
  int type = 0;
  std::vector<std::vector<int>> groups;
};

// Type and groups of three or five cards (type 0 for any other size).
Eval classify(std::vector<int> cards);
// a at least as strong as b, from two classifications.
bool atLeast(const Eval& a, const Eval& b);
// Classifies both, then compares.
bool isGreaterThan(const std::vector<int>& a, const std::vector<int>& b);

// The old one-branch arrangement: the strongest five cards (the last of equal
// candidates in lexicographic order of positions) and the hand with them
// swapped to the front, the other eight left as the swaps leave them.
std::vector<int> bestFiveByScan(const std::vector<int>& hand);
std::vector<int> frontSwapArrangement(std::vector<int> hand);

// Every split into five, five and three cards, in order (first-branch
// positions lexicographically, then centre positions among the rest): among
// the valid ones, the strongest first, then centre, then last branch; the
// first split met wins ties. Each branch keeps the hand's order.
enum class Classify { OncePerSubset, EverySplit };
std::vector<int> fullSearchArrangement(const std::vector<int>& hand, Classify mode);

// Instant win: one suit, all thirteen values, six pairs or five pairs and a
// triple, or (by searching the splits) three flushes or three straights.
bool isInstantWin(const std::vector<int>& hand);

// First >= centre >= last for an arranged 13-card hand.
bool validOrder(const std::vector<int>& arranged);

}  // namespace mau_binh_oracle
