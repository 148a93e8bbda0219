/*
 * Judges Tien Len plays by trying them all, and makes random positions to judge. A deal enumerates
 * the subsets of the hand, gives each a type through the shared rules object and a preference
 * number against the table, and stores those that beat it. Later answers only search that stored
 * list, so they speak for the last deal. The dealer draws table and hand with one generator and
 * one map of used cards, which keeps the two disjoint.
 */
#include "TienLenOracle.h"

#include <algorithm>
#include <cstddef>

namespace {

// Ids start at 1 with four suits to a value: 1 to 4 give 0, and 49 to 52 give 12.
int valueOf(int id) { return (id - 1) / 4; }

}  // namespace

TienLenOracle::Play TienLenOracle::read(std::vector<int> cards) {
  std::sort(cards.begin(), cards.end());
  Play p;
  p.size = static_cast<int>(cards.size());
  p.top = cards.empty() ? 0 : cards.back();
  p.two = std::any_of(cards.begin(), cards.end(), [](int id) { return valueOf(id) == 12; });
  p.type = rules_.checkCardType(cards);
  return p;
}

// A result of 0 or more means s beats t, and answer() prefers the lower number. Numbers compare
// only against the same table: a four of a kind scores 1 on a single two but 0 on three pairs.
int TienLenOracle::rank(const Play& s, const Play& t) {
  const bool higher = s.top > t.top;
  // Type 4 also covers smaller sets such as pairs, so the size has to tell a four of a kind apart.
  const bool quad = s.type == 4 && s.size == 4;
  const bool pairs = s.type == 3;
  switch (t.type) {
    case 1:
      if (s.type == 1 && higher) return 0;
      if (!t.two) return -1;
      if (quad) return 1;
      if (pairs) return s.size == 8 ? 2 : s.size == 6 ? 3 : 4;
      return -1;
    case 2:
      return s.type == 2 && s.size == t.size && higher ? 0 : -1;
    case 3:
      // Only a run of three pairs, six cards, yields to another shape; other lengths need the same
      // size and a higher top card.
      if (t.size != 6) return pairs && s.size == t.size && higher ? 0 : -1;
      if (quad) return 0;
      if (pairs && s.size == 8) return 1;
      // A run of equal length that is not higher must stop here, or the next line would rank it as
      // a longer one.
      if (pairs && s.size == 6) return higher ? 2 : -1;
      return pairs ? 3 : -1;
    case 4:
      // On the pair 49,50 the pair 51,52 ranks 0, a four of a kind 1, four pairs 2 and longer runs
      // 3; three pairs do not beat it.
      if (t.size == 2 && t.two) {
        if (s.type == 4 && s.size == 2) return higher ? 0 : -1;
        if (quad) return 1;
        if (pairs && s.size >= 8) return s.size == 8 ? 2 : 3;
        return -1;
      }
      if (t.size == 4) {
        if (quad) return higher ? 0 : -1;
        if (pairs && s.size >= 8) return s.size == 8 ? 1 : 2;
        return -1;
      }
      return s.type == 4 && s.size == t.size && higher ? 0 : -1;
    default:
      return -1;
  }
}

void TienLenOracle::deal(const std::vector<int>& hand, const std::vector<int>& table) {
  beating_.clear();
  candidates_.clear();
  error_.clear();
  std::vector<int> sorted = hand;
  std::sort(sorted.begin(), sorted.end());
  // A hand no deal gives (a card twice, more than a table holds) is the
  // caller's finding, not a reason to stop the run.
  if (sorted.size() > 16 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    error_ = "a hand of " + std::to_string(sorted.size()) + " cards, " + cardList(sorted) + ", is no dealt hand";
    return;
  }
  const Play t = read(table);
  if (t.type == 0 || t.type == 5) return;
  const unsigned n = static_cast<unsigned>(sorted.size());
  std::vector<bool> in(n, false);
  std::vector<int> subset;
  // Bit i of mask picks sorted[i]. Starting at 1 leaves out the empty subset, and the limit of 16
  // cards bounds the loop at 65535 turns.
  for (unsigned mask = 1; mask < (1u << n); ++mask) {
    const int size = __builtin_popcount(mask);
    // Only the table's size, four of a kind and pair runs can beat it.
    if (size != t.size && size != 4 && (size < 6 || size % 2 != 0)) continue;
    subset.clear();
    for (unsigned i = 0; i < n; ++i) {
      if (mask & (1u << i)) subset.push_back(sorted[i]);
    }
    const int r = rank(read(subset), t);
    if (r < 0) continue;
    beating_.push_back(Beating{subset, r});
    for (unsigned i = 0; i < n; ++i) {
      if (mask & (1u << i)) in[i] = true;
    }
  }
  for (unsigned i = 0; i < n; ++i) {
    if (in[i]) candidates_.push_back(sorted[i]);
  }
}

std::vector<int> TienLenOracle::answer(int tapped) const {
  const Beating* best = nullptr;
  for (const Beating& b : beating_) {
    if (std::find(b.ids.begin(), b.ids.end(), tapped) == b.ids.end()) continue;
    // The lower rank wins, then the lower top card, then the smaller id list: at equal rank 9,10
    // goes before 9,11, and 9,10,12 before 9,11,12.
    if (best == nullptr || b.rank < best->rank ||
        (b.rank == best->rank && (b.ids.back() < best->ids.back() ||
                                  (b.ids.back() == best->ids.back() && b.ids < best->ids)))) {
      best = &b;
    }
  }
  return best == nullptr ? std::vector<int>{} : best->ids;
}

bool TienLenOracle::beats(const std::vector<int>& play, const std::vector<int>& table) {
  return rank(read(play), read(table)) >= 0;
}

// Shuffling before the cut makes the suits random. Fewer than count come back, possibly none, when
// suits are used up; marking them used is left to the caller.
std::vector<int> TienLenDealer::suitsOf(int value, int count, const std::vector<bool>& used) {
  std::vector<int> free;
  for (int s = 0; s < 4; ++s) {
    if (!used[static_cast<std::size_t>(value * 4 + s + 1)]) free.push_back(value * 4 + s + 1);
  }
  std::shuffle(free.begin(), free.end(), rng_);
  if (static_cast<int>(free.size()) > count) free.resize(static_cast<std::size_t>(count));
  return free;
}

TienLenDeal TienLenDealer::next() {
  static const char* const kShapes[] = {"empty",  "single",      "single two", "pair",       "triple",
                                        "pair of twos", "straight", "three pairs", "four pairs", "five pairs",
                                        "four of a kind"};
  TienLenDeal d;
  // The number picks both the name above and the case below, so their orders must match.
  const int shape = below(11);
  d.shape = kShapes[shape];
  std::vector<bool> used(53, false);
  auto take = [&](std::vector<int>& into, const std::vector<int>& ids) {
    for (int id : ids) {
      used[static_cast<std::size_t>(id)] = true;
      into.push_back(id);
    }
  };
  switch (shape) {
    case 1: take(d.table, suitsOf(below(12), 1, used)); break;
    case 2: take(d.table, suitsOf(12, 1, used)); break;
    case 3: take(d.table, suitsOf(below(12), 2, used)); break;
    case 4: take(d.table, suitsOf(below(13), 3, used)); break;
    case 5: take(d.table, suitsOf(12, 2, used)); break;
    case 6: {
      // Length 3 to 12, placed to end at value 11 at the latest so that no two enters: length 10
      // starts at 0, 1 or 2.
      const int len = 3 + below(10);
      const int first = below(12 - len + 1);
      for (int v = first; v < first + len; ++v) take(d.table, suitsOf(v, 1, used));
      d.shape += " of " + std::to_string(len);
      break;
    }
    case 7:
    case 8:
    case 9: {
      const int pairs = shape - 4;
      const int first = below(12 - pairs + 1);
      for (int v = first; v < first + pairs; ++v) take(d.table, suitsOf(v, 2, used));
      break;
    }
    case 10: take(d.table, suitsOf(below(13), 4, used)); break;
    default: break;
  }
  const std::size_t size = static_cast<std::size_t>(1 + below(13));
  // Seven deals in ten come here. The table holds at most 12 cards, so 40 or more remain to fill a
  // hand of up to 13; a round whose suits are used up adds nothing.
  if (below(10) >= 3) {
    // Runs of pairs and triples, now and then four of a kind.
    while (d.hand.size() < size) {
      if (below(100) < 15) {
        take(d.hand, suitsOf(below(13), 4, used));
        continue;
      }
      const int len = 2 + below(4);
      const int first = below(12);
      for (int v = first; v < first + len && v < 13; ++v) {
        const int r = below(10);
        take(d.hand, suitsOf(v, r < 6 ? 2 : r < 8 ? 3 : 1, used));
      }
    }
    // The groups can overshoot size, so the shuffle decides which cards the cut drops.
    std::shuffle(d.hand.begin(), d.hand.end(), rng_);
    d.hand.resize(size);
  } else {
    std::vector<int> deck;
    for (int id = 1; id <= 52; ++id) {
      if (!used[static_cast<std::size_t>(id)]) deck.push_back(id);
    }
    std::shuffle(deck.begin(), deck.end(), rng_);
    d.hand.assign(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(size));
  }
  const int order = below(4);
  if (order == 0) std::shuffle(d.table.begin(), d.table.end(), rng_);
  if (order == 1) std::reverse(d.table.begin(), d.table.end());
  if (order >= 2) std::sort(d.table.begin(), d.table.end());
  if (below(2) == 0) std::sort(d.hand.begin(), d.hand.end());
  return d;
}

std::string cardList(const std::vector<int>& ids) {
  std::string s = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) s += ",";
    s += std::to_string(ids[i]);
  }
  return s + "]";
}
