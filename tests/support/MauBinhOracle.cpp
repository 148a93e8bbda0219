/*
 * Classifies three- and five-card sets, compares the results, and builds on both to arrange or
 * judge a 13-card hand. Card ids run in value order, four to a value, and classify sorts them
 * before the row tests, which rely on that order. The searches name a split by three 13-bit masks
 * of hand positions; cardsAt turns a mask back into cards, which then go to classify or to the
 * plain flush and straight tests. Strength is compared through atLeast, which holds both ways on a
 * tie, so a strictly stronger set is one the other is not at least as strong as.
 */
#include "MauBinhOracle.h"

#include <algorithm>
#include <array>
#include <functional>

namespace mau_binh_oracle {
namespace {

// Ids 1 to 4 give value 2 and ids 49 to 52 give 14, the ace; within a block of four the remainder
// gives the suit. For id 37, 36 / 4 + 2 is 11 and 36 % 4 is 0.
int val(int id) { return (id - 1) / 4 + 2; }
int suit(int id) { return (id - 1) % 4; }

// How often a value occurs among the cards.
int occurrences(const std::vector<int>& c, int value) {
  return static_cast<int>(std::count_if(c.begin(), c.end(), [&](int id) { return val(id) == value; }));
}

// Needs five cards sorted ascending. An ace sorts last as 14, so it is handled apart: it may close
// 10, 11, 12, 13 or stand low beside 2, 3, 4, 5, but 2, 3, 12, 13, 14 does not wrap round.
bool straightTest(const std::vector<int>& c) {
  std::vector<int> x;
  for (int id : c) x.push_back(val(id));
  if (x[4] != 14) return x[1] == x[0] + 1 && x[2] == x[1] + 1 && x[3] == x[2] + 1 && x[4] == x[3] + 1;
  return (x[0] == 2 && x[1] == 3 && x[2] == 4 && x[3] == 5) || (x[0] == 10 && x[1] == 11 && x[2] == 12 && x[3] == 13);
}

bool flushTest(const std::vector<int>& c) {
  return suit(c[0]) == suit(c[1]) && suit(c[1]) == suit(c[2]) && suit(c[2]) == suit(c[3]) && suit(c[3]) == suit(c[4]);
}

std::vector<std::vector<int>> descendingGroup(const std::vector<int>& c) { return {{c[4], c[3], c[2], c[1], c[0]}}; }

// The five-card rows, tried from 9 down to 1.
Eval fiveCards(const std::vector<int>& c) {
  auto x = [&](int i) { return val(c[static_cast<std::size_t>(i)]); };
  if (straightTest(c) && flushTest(c)) return {9, descendingGroup(c)};
  // In sorted cards equal ends mean an equal run, so x(0) == x(3) shows four alike. Rows 8 and 7
  // must come before row 4, because x(0) == x(2) also holds for 5, 5, 5, 5, 9 and 5, 5, 5, 9, 9.
  if (x(0) == x(3)) return {8, {{c[0], c[1], c[2], c[3]}, {c[4]}}};
  if (x(1) == x(4)) return {8, {{c[1], c[2], c[3], c[4]}, {c[0]}}};
  if (x(0) == x(2) && x(3) == x(4)) return {7, {{c[0], c[1], c[2]}, {c[3], c[4]}}};
  if (x(0) == x(1) && x(2) == x(4)) return {7, {{c[2], c[3], c[4]}, {c[0], c[1]}}};
  if (flushTest(c)) return {6, descendingGroup(c)};
  if (straightTest(c)) return {5, descendingGroup(c)};
  // Single cards follow the triple from high to low; the triple's place in the sorted row decides
  // which two indexes those are.
  if (x(0) == x(2)) return {4, {{c[0], c[1], c[2]}, {c[4]}, {c[3]}}};
  if (x(1) == x(3)) return {4, {{c[1], c[2], c[3]}, {c[4]}, {c[0]}}};
  if (x(2) == x(4)) return {4, {{c[2], c[3], c[4]}, {c[1]}, {c[0]}}};

  std::vector<int> pairValues;  // ascending
  for (int i = 0; i < 5; ++i)
    if (occurrences(c, x(i)) == 2 && std::find(pairValues.begin(), pairValues.end(), x(i)) == pairValues.end())
      pairValues.push_back(x(i));
  auto cardsOf = [&](int value) {
    std::vector<int> out;
    for (int id : c)
      if (val(id) == value) out.push_back(id);
    return out;
  };
  if (pairValues.size() == 2) {
    int fifth = 0;
    for (int id : c)
      if (occurrences(c, val(id)) == 1) fifth = id;
    // The higher pair goes first because atLeast compares group by group: 5, 5, 9, 9, 13 becomes
    // {9, 9}, {5, 5}, {13}.
    return {3, {cardsOf(pairValues[1]), cardsOf(pairValues[0]), {fifth}}};
  }
  if (pairValues.size() == 1) {
    Eval e{2, {cardsOf(pairValues[0])}};
    // Walking down from the top index leaves the three singles in descending order behind the
    // pair.
    for (int i = 4; i >= 0; --i)
      if (x(i) != pairValues[0]) e.groups.push_back({c[static_cast<std::size_t>(i)]});
    return e;
  }
  return {1, {{c[4]}, {c[3]}, {c[2]}, {c[1]}, {c[0]}}};
}

// Only types 4, 2 and 1 arise here, so three cards in one suit or in sequence still count as type
// 1. The type numbers are shared with fiveCards, which lets a three-card set be compared with a
// five-card one.
Eval threeCards(const std::vector<int>& c) {
  const int x0 = val(c[0]), x1 = val(c[1]), x2 = val(c[2]);
  if (x0 == x1 && x1 == x2) return {4, {{c[2], c[1], c[0]}}};
  if (x0 == x1) return {2, {{c[0], c[1]}, {c[2]}}};
  if (x1 == x2) return {2, {{c[1], c[2]}, {c[0]}}};
  return {1, {{c[2]}, {c[1]}, {c[0]}}};
}

// Position lists of k out of n in lexicographic order.
std::vector<std::vector<int>> choose(int n, int k) {
  std::vector<std::vector<int>> out;
  std::vector<int> pick;
  std::function<void(int)> walk = [&](int from) {
    if (static_cast<int>(pick.size()) == k) {
      out.push_back(pick);
      return;
    }
    for (int i = from; i < n; ++i) {
      pick.push_back(i);
      walk(i + 1);
      pick.pop_back();
    }
  };
  walk(0);
  return out;
}

// The static list is built on the first call and then shared by reference, since the searches run
// over it repeatedly.
const std::vector<std::vector<int>>& fivesOf13() {
  static const auto sets = choose(13, 5);
  return sets;
}
const std::vector<std::vector<int>>& threesOf13() {
  static const auto sets = choose(13, 3);
  return sets;
}
const std::vector<std::vector<int>>& fivesOf8() {
  static const auto sets = choose(8, 5);
  return sets;
}

int maskOf(const std::vector<int>& positions) {
  int m = 0;
  for (int p : positions) m |= 1 << p;
  return m;
}

std::vector<int> cardsAt(const std::vector<int>& hand, int mask) {
  std::vector<int> out;
  // Bits are read from position 0 upward, so the cards come out in hand order, not sorted by
  // value.
  for (int p = 0; p < 13; ++p)
    if (mask & (1 << p)) out.push_back(hand[static_cast<std::size_t>(p)]);
  return out;
}

// Calls visit(firstMask, centreMask, lastMask) for every split in order;
// stops when it returns true.
template <typename Visit>
void forEachSplit(Visit visit) {
  for (const auto& first : fivesOf13()) {
    const int firstMask = maskOf(first);
    std::vector<int> rest;
    for (int p = 0; p < 13; ++p)
      if (!(firstMask & (1 << p))) rest.push_back(p);
    for (const auto& pick : fivesOf8()) {
      int centreMask = 0;
      // The picks index the eight free positions in rest, not the hand. With 0 to 4 taken first,
      // rest is 5 to 12 and pick 0 to 4 means positions 5 to 9.
      for (int k : pick) centreMask |= 1 << rest[static_cast<std::size_t>(k)];
      // 0x1FFF has the low 13 bits set, so clearing both other masks leaves exactly three
      // positions.
      const int lastMask = 0x1FFF & ~firstMask & ~centreMask;
      if (visit(firstMask, centreMask, lastMask)) return;
    }
  }
}

// Takes a copy because it sorts, while cardsAt delivers hand order. An ace fits 2, 3 or 12, 13.
bool straightOfThree(std::vector<int> c) {
  std::sort(c.begin(), c.end());
  const int x0 = val(c[0]), x1 = val(c[1]), x2 = val(c[2]);
  if (x2 != 14) return x1 == x0 + 1 && x2 == x1 + 1;
  return (x0 == 2 && x1 == 3) || (x0 == 12 && x1 == 13);
}

bool straightOfFive(std::vector<int> c) {
  std::sort(c.begin(), c.end());
  return straightTest(c);
}

bool oneSuit(const std::vector<int>& c) {
  return std::all_of(c.begin(), c.end(), [&](int id) { return suit(id) == suit(c[0]); });
}

}  // namespace

Eval classify(std::vector<int> cards) {
  // Ids ascend with value, so sorting by id puts equal values side by side as the row tests
  // require; the copy keeps the caller's order intact.
  std::sort(cards.begin(), cards.end());
  if (cards.size() == 3) return threeCards(cards);
  if (cards.size() == 5) return fiveCards(cards);
  return {};
}

bool atLeast(const Eval& a, const Eval& b) {
  if (a.type > b.type) return true;
  if (a.type < b.type) return false;
  auto first = [](const std::vector<int>& group) { return val(group[0]); };
  switch (a.type) {
    case 1:
    case 2:
    case 3:
      // The loop is bounded by b, so a five-card a can meet a three-card b and only b's groups
      // count: a pair with three singles against a pair with one compares the pair and the highest
      // single. For equal types, a must have at least as many groups as b.
      for (std::size_t i = 0; i < b.groups.size(); ++i) {
        if (first(a.groups[i]) < first(b.groups[i])) return false;
        if (first(a.groups[i]) > first(b.groups[i])) return true;
      }
      return true;
    case 4:
    case 7:
    case 8:
      return !(first(a.groups[0]) < first(b.groups[0]));
    case 5:
    case 9:
      // The second-highest card ranks the straight, so that a low ace does not count as 14: 14, 5,
      // 4, 3, 2 gives 5, while 14, 13, 12, 11, 10 gives 13.
      return !(val(a.groups[0][1]) < val(b.groups[0][1]));
    case 6:
      for (std::size_t i = 0; i < 5; ++i) {
        if (val(a.groups[0][i]) < val(b.groups[0][i])) return false;
        if (val(a.groups[0][i]) > val(b.groups[0][i])) return true;
      }
      return true;
    default:
      return true;
  }
}

bool isGreaterThan(const std::vector<int>& a, const std::vector<int>& b) { return atLeast(classify(a), classify(b)); }

std::vector<int> bestFiveByScan(const std::vector<int>& hand) {
  std::vector<int> best(hand.begin(), hand.begin() + 5);
  for (const auto& positions : fivesOf13()) {
    std::vector<int> candidate;
    for (int p : positions) candidate.push_back(hand[static_cast<std::size_t>(p)]);
    // The comparison also accepts equals, so a later candidate of the same strength replaces the
    // earlier one. The hand must hold at least 13 cards.
    if (isGreaterThan(candidate, best)) best = candidate;
  }
  return best;
}

std::vector<int> frontSwapArrangement(std::vector<int> hand) {
  if (hand.size() != 13) return hand;
  const std::vector<int> best = bestFiveByScan(hand);
  std::size_t next = 0;
  for (int id : best) {
    // The best cards come in hand order, so each still sits at or after next: a swap touches only
    // next and the found place. Taking C and E from A B C D E gives C B A D E, then C E A D B.
    for (std::size_t i = next; i < hand.size(); ++i)
      if (hand[i] == id) {
        std::swap(hand[i], hand[next]);
        break;
      }
    ++next;
  }
  return hand;
}

std::vector<int> fullSearchArrangement(const std::vector<int>& hand, Classify mode) {
  std::vector<Eval> byMask;
  if (mode == Classify::OncePerSubset) {
    // Indexed directly by mask; only the 1287 five-card and 286 three-card masks are filled. The
    // 72072 splits then read classifications instead of repeating them.
    byMask.resize(1 << 13);
    for (const auto& s : fivesOf13()) byMask[static_cast<std::size_t>(maskOf(s))] = classify(cardsAt(hand, maskOf(s)));
    for (const auto& s : threesOf13()) byMask[static_cast<std::size_t>(maskOf(s))] = classify(cardsAt(hand, maskOf(s)));
  }
  // One slot per branch, because f, c and l are references held at the same time; a shared slot
  // would be overwritten by the next evalOf.
  Eval scratch[3];
  auto evalOf = [&](int mask, Eval& into) -> const Eval& {
    if (mode == Classify::OncePerSubset) return byMask[static_cast<std::size_t>(mask)];
    into = classify(cardsAt(hand, mask));
    return into;
  };

  bool found = false;
  Eval bestFirst, bestCentre, bestLast;
  int bestFirstMask = 0, bestCentreMask = 0;
  forEachSplit([&](int firstMask, int centreMask, int lastMask) {
    const Eval& f = evalOf(firstMask, scratch[0]);
    const Eval& c = evalOf(centreMask, scratch[1]);
    const Eval& l = evalOf(lastMask, scratch[2]);
    if (!atLeast(f, c) || !atLeast(c, l)) return false;
    bool better = !found;
    if (!better) {
      // A branch is strictly stronger when the best so far is not at least as strong. The next
      // branch is consulted only on a tie, and a tie in all three keeps the split already found.
      if (!atLeast(bestFirst, f)) {
        better = true;
      } else if (atLeast(f, bestFirst)) {
        if (!atLeast(bestCentre, c)) {
          better = true;
        } else if (atLeast(c, bestCentre)) {
          better = !atLeast(bestLast, l);
        }
      }
    }
    if (better) {
      found = true;
      // These are copies, since in EverySplit mode the references point into scratch, which the
      // next split overwrites.
      bestFirst = f;
      bestCentre = c;
      bestLast = l;
      bestFirstMask = firstMask;
      bestCentreMask = centreMask;
    }
    return false;
  });
  if (!found) return hand;
  std::vector<int> out = cardsAt(hand, bestFirstMask);
  for (int id : cardsAt(hand, bestCentreMask)) out.push_back(id);
  for (int id : cardsAt(hand, 0x1FFF & ~bestFirstMask & ~bestCentreMask)) out.push_back(id);
  return out;
}

bool isInstantWin(const std::vector<int>& hand) {
  if (hand.size() != 13) return false;
  if (oneSuit(hand)) return true;

  std::array<int, 15> count{};
  for (int id : hand) ++count[static_cast<std::size_t>(val(id))];
  bool everyValue = true;
  for (int v = 2; v <= 14; ++v) everyValue = everyValue && count[static_cast<std::size_t>(v)] == 1;
  if (everyValue) return true;

  int pairs = 0, triples = 0;
  for (int n : count) {
    // Four alike count as two pairs, and a triple adds no pair. Entries 0 and 1 of count stay zero
    // and add nothing.
    pairs += n == 4 ? 2 : n == 2 ? 1 : 0;
    triples += n == 3 ? 1 : 0;
  }
  if (pairs == 6 || (pairs == 5 && triples == 1)) return true;

  bool split = false;
  auto search = [&](const std::function<bool(const std::vector<int>&)>& five,
                    const std::function<bool(const std::vector<int>&)>& three) {
    split = false;
    int checkedFirst = -1;
    bool firstHolds = false;
    forEachSplit([&](int firstMask, int centreMask, int lastMask) {
      // Each first mask comes up for 56 centre picks in a row, so its test is remembered until the
      // mask changes; -1 matches no mask and forces the first test.
      if (firstMask != checkedFirst) {
        checkedFirst = firstMask;
        firstHolds = five(cardsAt(hand, firstMask));
      }
      split = firstHolds && five(cardsAt(hand, centreMask)) && three(cardsAt(hand, lastMask));
      return split;
    });
    return split;
  };
  return search(oneSuit, oneSuit) || search(straightOfFive, straightOfThree);
}

bool validOrder(const std::vector<int>& a) {
  // Expects the 5, 5, 3 layout that fullSearchArrangement produces; at least ten cards are needed
  // for these iterators.
  const std::vector<int> first(a.begin(), a.begin() + 5), centre(a.begin() + 5, a.begin() + 10),
      last(a.begin() + 10, a.end());
  return isGreaterThan(first, centre) && isGreaterThan(centre, last);
}

}  // namespace mau_binh_oracle
