#include "tienlen/SheddingRules.h"

namespace shedding {

namespace {

constexpr int kTwo = 12;
constexpr int kLastId = 52;

enum class Shape { kSingle, kGroup, kStraight, kPairRun };

// One family of combinations that beat the table: its shape, its length
// (cards for a group or straight, pairs for a run) and the id its highest
// card must pass (0: any).
struct Beater {
  Shape shape;
  int len;
  int above;
};

// The table's beaters in the order in which a tap answer prefers them.
constexpr int kMaxBeaters = 4;

unsigned suitsOf(CardSet s, int v) { return static_cast<unsigned>(s >> (4 * v)) & 0xFu; }
int countOf(unsigned suits) { return __builtin_popcount(suits); }
int highestSuit(unsigned suits) { return 31 - __builtin_clz(suits); }
// 0 for no card.
int highestId(CardSet s) { return s == 0 ? 0 : 64 - __builtin_clzll(s); }
CardSet bitOf(int id) { return CardSet{1} << (id - 1); }
// The cards whose id is above `id`.
CardSet idsAbove(int id) { return id >= kLastId ? 0 : ~CardSet{0} << id; }
// The cards of values first..last.
CardSet valueRange(int first, int last) { return ((CardSet{1} << (4 * (last - first + 1))) - 1) << (4 * first); }

// Suit sets of each size, weakest first: the lowest highest suit, then the
// lowest suits.
constexpr unsigned kSuitSets[5][6] = {{0}, {1, 2, 4, 8}, {3, 5, 6, 9, 10, 12}, {7, 11, 13, 14}, {15}};
constexpr int kSuitSetCount[5] = {0, 4, 6, 4, 1};

// The weakest `size` of the suits `held` of value v that include `required`
// and whose highest id is above `above`; 0 when there is none.
unsigned pickSuits(unsigned held, int size, unsigned required, int v, int above) {
  for (int i = 0; i < kSuitSetCount[size]; ++i) {
    const unsigned c = kSuitSets[size][i];
    if ((c & held) == c && (c & required) == required && 4 * v + highestSuit(c) + 1 > above) return c;
  }
  return 0;
}

// Bit v set for each value below the two held at least `count` times.
unsigned valuesHeld(CardSet hand, int count) {
  unsigned values = 0;
  for (int v = 0; v < kTwo; ++v) {
    if (countOf(suitsOf(hand, v)) >= count) values |= 1u << v;
  }
  return values;
}

// Bit v set for each start of `len` consecutive values all in `values`.
unsigned runStarts(unsigned values, int len) {
  unsigned starts = values;
  for (int i = 1; i < len && starts != 0; ++i) starts &= values >> i;
  return starts;
}

int perValue(Shape shape) { return shape == Shape::kPairRun ? 2 : 1; }

CardSet cardsOf(CardSet hand, const Beater& b) {
  CardSet out = 0;
  switch (b.shape) {
    case Shape::kSingle:
      return hand & idsAbove(b.above);
    case Shape::kGroup:
      for (int v = 0; v <= kTwo; ++v) {
        const unsigned suits = suitsOf(hand, v);
        if (suits != 0 && countOf(suits) >= b.len && 4 * v + highestSuit(suits) + 1 > b.above) {
          out |= CardSet{suits} << (4 * v);
        }
      }
      return out;
    case Shape::kStraight:
    case Shape::kPairRun:
      break;
  }
  unsigned starts = runStarts(valuesHeld(hand, perValue(b.shape)), b.len);
  while (starts != 0) {
    const int first = __builtin_ctz(starts);
    starts &= starts - 1;
    const int last = first + b.len - 1;
    const CardSet top = hand & valueRange(last, last);
    // A straight's top card must pass on its own; in a pair run any card of
    // the top value pairs with its highest one.
    const CardSet topCards = b.shape == Shape::kStraight ? top & idsAbove(b.above)
                             : highestId(top) > b.above  ? top
                                                         : 0;
    if (topCards == 0) continue;
    out |= topCards;
    if (last > first) out |= hand & valueRange(first, last - 1);
  }
  return out;
}

CardSet weakestHolding(CardSet hand, const Beater& b, int a) {
  const int va = (a - 1) / 4;
  const unsigned sa = 1u << ((a - 1) % 4);
  switch (b.shape) {
    case Shape::kSingle:
      return a > b.above ? bitOf(a) : 0;
    case Shape::kGroup:
      return CardSet{pickSuits(suitsOf(hand, va), b.len, sa, va, b.above)} << (4 * va);
    case Shape::kStraight:
    case Shape::kPairRun:
      break;
  }
  if (va >= kTwo) return 0;
  const int size = perValue(b.shape);
  // Lower windows have lower tops, so the first that fits is the weakest.
  for (int first = va - b.len + 1 < 0 ? 0 : va - b.len + 1; first <= va && first + b.len - 1 < kTwo; ++first) {
    const int last = first + b.len - 1;
    CardSet run = 0;
    for (int v = first; v <= last; ++v) {
      const unsigned picked =
          pickSuits(suitsOf(hand, v), size, v == va ? sa : 0u, v, v == last ? b.above : 0);
      if (picked == 0) {
        run = 0;
        break;
      }
      run |= CardSet{picked} << (4 * v);
    }
    if (run != 0) return run;
  }
  return 0;
}

int beatersOf(const TablePlay& t, Variant variant, bool tap, CardSet hand, Beater* out) {
  const bool phom = variant == Variant::kPhom;
  int n = 0;
  auto add = [&](Shape shape, int len, int above) { out[n++] = Beater{shape, len, above}; };
  switch (t.kind) {
    case Play::kNothing:
      break;
    case Play::kSingle:
      add(Shape::kSingle, 1, t.top);
      break;
    case Play::kSingleTwo:
      add(Shape::kSingle, 1, t.top);
      add(Shape::kGroup, 4, 0);
      // Phom answers a tap with three pairs only; the union is the same.
      if (!(phom && tap)) add(Shape::kPairRun, 4, 0);
      add(Shape::kPairRun, 3, 0);
      break;
    case Play::kGroup:
      add(Shape::kGroup, t.size, t.top);
      break;
    case Play::kPairOfTwos: {
      // Phom's tap chooses by the hand's highest card, not by the tapped one.
      const bool byHighest = phom && tap;
      const bool twoHeld = highestId(hand) > 4 * kTwo;
      if (!byHighest || twoHeld) add(Shape::kGroup, 2, t.top);
      if (!byHighest || !twoHeld) {
        add(Shape::kGroup, 4, 0);
        add(Shape::kPairRun, 4, 0);
      }
      break;
    }
    case Play::kStraight:
      add(Shape::kStraight, t.size, t.top);
      break;
    case Play::kThreePairs:
      if (!(phom && tap)) add(Shape::kGroup, 4, 0);
      if (!phom) add(Shape::kPairRun, 4, 0);
      add(Shape::kPairRun, 3, t.top);
      break;
    case Play::kPairs:
      add(Shape::kPairRun, t.size / 2, t.top);
      break;
    case Play::kQuad:
      add(Shape::kGroup, 4, t.top);
      add(Shape::kPairRun, 4, 0);
      break;
  }
  return n;
}

}  // namespace

bool toSet(const std::vector<int>& ids, CardSet& out) {
  CardSet set = 0;
  for (int id : ids) {
    if (id < 1 || id > kLastId || (set & bitOf(id)) != 0) return false;
    set |= bitOf(id);
  }
  out = set;
  return true;
}

std::vector<int> toList(CardSet cards) {
  std::vector<int> ids;
  ids.reserve(static_cast<std::size_t>(__builtin_popcountll(cards)));
  while (cards != 0) {
    ids.push_back(__builtin_ctzll(cards) + 1);
    cards &= cards - 1;
  }
  return ids;
}

TablePlay classify(CardSet table) {
  TablePlay t;
  t.size = __builtin_popcountll(table);
  if (t.size == 0) return t;
  t.top = highestId(table);
  const bool two = (table & valueRange(kTwo, kTwo)) != 0;
  unsigned values = 0;
  int most = 0;
  int least = 4;
  for (int v = 0; v <= kTwo; ++v) {
    const int c = countOf(suitsOf(table, v));
    if (c == 0) continue;
    values |= 1u << v;
    most = c > most ? c : most;
    least = c < least ? c : least;
  }
  const unsigned shifted = values >> __builtin_ctz(values);
  const bool consecutive = (shifted & (shifted + 1)) == 0;
  const bool oneValue = shifted == 1;
  if (t.size == 1) {
    t.kind = two ? Play::kSingleTwo : Play::kSingle;
  } else if (oneValue) {
    t.kind = t.size == 4 ? Play::kQuad : t.size == 2 && two ? Play::kPairOfTwos : Play::kGroup;
  } else if (!two && consecutive && most == 1 && t.size >= 3) {
    t.kind = Play::kStraight;
  } else if (!two && consecutive && most == 2 && least == 2 && t.size >= 6) {
    t.kind = t.size == 6 ? Play::kThreePairs : Play::kPairs;
  }
  return t;
}

CardSet candidates(CardSet hand, const TablePlay& table, Variant variant) {
  Beater beaters[kMaxBeaters];
  const int n = beatersOf(table, variant, false, hand, beaters);
  CardSet out = 0;
  for (int i = 0; i < n; ++i) out |= cardsOf(hand, beaters[i]);
  return out;
}

CardSet answerAround(CardSet hand, const TablePlay& table, int a, Variant variant) {
  if (a < 1 || a > kLastId || (hand & bitOf(a)) == 0) return 0;
  Beater beaters[kMaxBeaters];
  const int n = beatersOf(table, variant, true, hand, beaters);
  for (int i = 0; i < n; ++i) {
    if (const CardSet answer = weakestHolding(hand, beaters[i], a)) return answer;
  }
  // Phom's three-pair answer falls back to every card of the tapped value.
  if (variant == Variant::kPhom && table.kind == Play::kThreePairs) {
    const int va = (a - 1) / 4;
    return hand & valueRange(va, va);
  }
  return 0;
}

CardSet pairRuns(CardSet hand, int pairs) { return cardsOf(hand, Beater{Shape::kPairRun, pairs, 0}); }

CardSet weakestPairRunAround(CardSet hand, int pairs, int a) {
  if (a < 1 || a > kLastId || (hand & bitOf(a)) == 0) return 0;
  return weakestHolding(hand, Beater{Shape::kPairRun, pairs, 0}, a);
}

namespace {

// Value of a card id; -1 for an id that is not a card, so it never matches.
int valueOf(int id) { return id >= 1 && id <= kLastId ? (id - 1) / 4 : -1; }

bool holdsTwoOrNonCard(const std::vector<int>& cards) {
  for (int id : cards) {
    const int v = valueOf(id);
    if (v < 0 || v == kTwo) return true;
  }
  return false;
}

}  // namespace

bool isStraightList(const std::vector<int>& cards) {
  if (cards.size() < 3 || holdsTwoOrNonCard(cards)) return false;
  for (std::size_t i = 1; i < cards.size(); ++i) {
    if (valueOf(cards[i]) != valueOf(cards[i - 1]) + 1) return false;
  }
  return true;
}

bool isPairRunList(const std::vector<int>& cards) {
  const std::size_t n = cards.size();
  if (n < 6 || n % 2 != 0 || holdsTwoOrNonCard(cards)) return false;
  for (std::size_t i = 0; i + 3 < n; i += 2) {
    if (valueOf(cards[i]) != valueOf(cards[i + 1]) || valueOf(cards[i + 2]) != valueOf(cards[i]) + 1) return false;
  }
  return valueOf(cards[n - 1]) == valueOf(cards[n - 2]);
}

bool allSameId(const std::vector<int>& cards) {
  for (int id : cards) {
    if (id != cards.front()) return false;
  }
  return true;
}

std::vector<int> suggest(const std::vector<int>& hand, const std::vector<int>& table, PlayKinds kinds,
                         Variant variant) {
  CardSet h = 0;
  CardSet t = 0;
  if (!toSet(hand, h) || !toSet(table, t)) return {};
  const TablePlay play = classify(t);
  if (play.kind == Play::kNothing || (kinds & kindBit(play.kind)) == 0) return {};
  return toList(candidates(h, play, variant));
}

std::vector<int> suggestAround(const std::vector<int>& hand, const std::vector<int>& table, int a,
                               PlayKinds kinds, Variant variant) {
  CardSet h = 0;
  CardSet t = 0;
  if (!toSet(hand, h) || !toSet(table, t)) return {};
  const TablePlay play = classify(t);
  if (play.kind == Play::kNothing || (kinds & kindBit(play.kind)) == 0) return {};
  return toList(answerAround(h, play, a, variant));
}

int runPairsFor(int n) { return n < 6 ? 3 : (n + 1) / 2; }

std::vector<int> pairRunsList(const std::vector<int>& hand, int pairs) {
  CardSet h = 0;
  if (!toSet(hand, h)) return {};
  return toList(pairRuns(h, pairs));
}

std::vector<int> pairRunAroundList(const std::vector<int>& hand, int pairs, int a) {
  CardSet h = 0;
  if (!toSet(hand, h)) return {};
  return toList(weakestPairRunAround(h, pairs, a));
}

}  // namespace shedding
