#include "maubinh/MauBinhCardHandler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Card.h"
#include "Common.h"
#include "LanguageManager.h"

namespace {

using Evaluation = MauBinhCardHandler::Evaluation;
using Key = std::uint32_t;
using Five = std::array<int, 5>;

constexpr int kAce = 14;

// Straights rank by their second-highest card, so A-2-3-4-5 ranks with
// 2-3-4-5-6 and below 3-4-5-6-7. The server's rule for the ace-low straight
// is not confirmed; this is the one place to change it.
constexpr int kAceLowStraightRank = 5;
constexpr std::uint32_t kAceLowStraightValues = (1u << kAce) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5);

int valueOf(int id) { return (id - 1) / 4 + 2; }
int suitOf(int id) { return (id - 1) % 4; }

// Every id a card and none repeated: anything else is not a branch or a hand.
bool distinctCards(const std::vector<int>& ids) {
  std::uint64_t seen = 0;
  for (int id : ids) {
    if (!Card::isValidId(id)) return false;
    const std::uint64_t bit = std::uint64_t{1} << id;
    if (seen & bit) return false;
    seen |= bit;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Packed strength keys: the type in bits 20..23, then the deciding values
// from high to low, four bits each, padded with zeros. Comparing keys as
// integers is the branch comparison.

int highest(std::uint32_t mask) { return 31 - __builtin_clz(mask); }

Key appendDescending(Key key, std::uint32_t mask) {
  while (mask) {
    const int v = highest(mask);
    key = key << 4 | static_cast<Key>(v);
    mask ^= 1u << v;
  }
  return key;
}

Key makeKey(int type, Key values, int count) {
  return static_cast<Key>(type) << 20 | values << (4 * (5 - count));
}

// Values held at least once, twice, three and four times, as bit masks.
struct Histogram {
  std::uint32_t once = 0, twice = 0, thrice = 0, four = 0;
  void add(std::uint32_t valueBit) {
    four |= thrice & valueBit;
    thrice |= twice & valueBit;
    twice |= once & valueBit;
    once |= valueBit;
  }
};

Key fiveCardKey(const Histogram& h, bool oneSuit) {
  using H = MauBinhCardHandler;
  // Full houses and fours compare by the trips or the quads alone.
  if (h.four) return makeKey(H::kFourOfAKind, static_cast<Key>(highest(h.four)), 1);
  if (h.thrice) {
    const bool pairToo = (h.twice & ~h.thrice) != 0;
    return makeKey(pairToo ? H::kFullHouse : H::kThreeOfAKind, static_cast<Key>(highest(h.thrice)), 1);
  }
  const std::uint32_t singles = h.once & ~h.twice;
  if (h.twice) {
    const bool twoPairs = __builtin_popcount(h.twice) == 2;
    return makeKey(twoPairs ? H::kTwoPair : H::kOnePair, appendDescending(appendDescending(0, h.twice), singles),
                   twoPairs ? 3 : 4);
  }
  int straightRank = 0;
  const int low = __builtin_ctz(h.once);
  if ((h.once >> low) == 0x1Fu) {
    straightRank = low + 3;
  } else if (h.once == kAceLowStraightValues) {
    straightRank = kAceLowStraightRank;
  }
  if (straightRank) return makeKey(oneSuit ? H::kStraightFlush : H::kStraight, static_cast<Key>(straightRank), 1);
  return makeKey(oneSuit ? H::kFlush : H::kHighCard, appendDescending(0, h.once), 5);
}

Key threeCardKey(const Histogram& h) {
  using H = MauBinhCardHandler;
  if (h.thrice) return makeKey(H::kThreeOfAKind, static_cast<Key>(highest(h.thrice)), 1);
  if (h.twice) return makeKey(H::kOnePair, appendDescending(appendDescending(0, h.twice), h.once & ~h.twice), 2);
  return makeKey(H::kHighCard, appendDescending(0, h.once), 3);
}

Key branchKey(const std::vector<int>& cards) {
  if ((cards.size() != 3 && cards.size() != 5) || !distinctCards(cards)) return 0;
  Histogram h;
  unsigned suits = 0;
  for (int id : cards) {
    h.add(1u << valueOf(id));
    suits |= 1u << suitOf(id);
  }
  return cards.size() == 5 ? fiveCardKey(h, __builtin_popcount(suits) == 1) : threeCardKey(h);
}

// ---------------------------------------------------------------------------
// Position sets of a 13-card hand, each list in lexicographic order.

struct Combinations {
  std::array<std::array<std::uint8_t, 5>, 1287> five{};
  std::array<std::array<std::uint8_t, 3>, 286> three{};
  // A five- or three-position mask -> its index in `five` or `three`.
  std::array<std::uint16_t, 8192> index{};
  // Five of eight, as indices into the eight.
  std::array<std::array<std::uint8_t, 5>, 56> fiveOfEight{};
};

constexpr Combinations makeCombinations() {
  Combinations c{};
  int n = 0;
  for (int a = 0; a < 13; ++a)
    for (int b = a + 1; b < 13; ++b)
      for (int d = b + 1; d < 13; ++d)
        for (int e = d + 1; e < 13; ++e)
          for (int f = e + 1; f < 13; ++f) {
            c.five[n] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(d),
                         static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(f)};
            c.index[(1 << a) | (1 << b) | (1 << d) | (1 << e) | (1 << f)] = static_cast<std::uint16_t>(n);
            ++n;
          }
  n = 0;
  for (int a = 0; a < 13; ++a)
    for (int b = a + 1; b < 13; ++b)
      for (int d = b + 1; d < 13; ++d) {
        c.three[n] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(d)};
        c.index[(1 << a) | (1 << b) | (1 << d)] = static_cast<std::uint16_t>(n);
        ++n;
      }
  n = 0;
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      for (int d = b + 1; d < 8; ++d)
        for (int e = d + 1; e < 8; ++e)
          for (int f = e + 1; f < 8; ++f) {
            c.fiveOfEight[n] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(d),
                                static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(f)};
            ++n;
          }
  return c;
}

constexpr Combinations kCombinations = makeCombinations();

// ---------------------------------------------------------------------------
// Runs of values for the three-straights instant win, as value counts packed
// four bits per value (the two in the lowest nibble, the ace in the highest).

constexpr std::uint64_t valueNibble(int value) { return std::uint64_t{1} << (4 * (value - 2)); }

constexpr std::uint64_t runNibbles(int low, int length) {
  std::uint64_t run = 0;
  for (int v = low; v < low + length; ++v) run += valueNibble(v == 1 ? kAce : v);
  return run;
}

struct Runs {
  std::array<std::uint64_t, 10> five{};   // A-2-3-4-5 up to 10-J-Q-K-A
  std::array<std::uint64_t, 12> three{};  // A-2-3 up to Q-K-A
};

constexpr Runs makeRuns() {
  Runs r{};
  for (int low = 1; low <= 10; ++low) r.five[low - 1] = runNibbles(low, 5);
  for (int low = 1; low <= 12; ++low) r.three[low - 1] = runNibbles(low, 3);
  return r;
}

constexpr Runs kRuns = makeRuns();

// Counts of the 13 values split into two runs of five and one of three.
// Each value count is below 16 and the runs add at most 3 to a value, so the
// packed sums match exactly when the counts match.
bool splitsIntoThreeStraights(std::uint64_t counts) {
  for (std::size_t i = 0; i < kRuns.five.size(); ++i)
    for (std::size_t j = i; j < kRuns.five.size(); ++j) {
      const std::uint64_t rest = counts - kRuns.five[i] - kRuns.five[j];
      for (std::uint64_t three : kRuns.three)
        if (rest == three) return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Classification with groups, on five cards sorted by id.

int x(const Five& c, int i) { return valueOf(c[static_cast<std::size_t>(i)]); }

bool straightPattern(const Five& c) {
  if (x(c, 4) != kAce) {
    for (int i = 1; i < 5; ++i)
      if (x(c, i) != x(c, i - 1) + 1) return false;
    return true;
  }
  const bool wheel = x(c, 0) == 2 && x(c, 1) == 3 && x(c, 2) == 4 && x(c, 3) == 5;
  const bool broadway = x(c, 0) == 10 && x(c, 1) == 11 && x(c, 2) == 12 && x(c, 3) == 13;
  return wheel || broadway;
}

bool flushPattern(const Five& c) {
  return std::all_of(c.begin(), c.end(), [&](int id) { return suitOf(id) == suitOf(c[0]); });
}

Evaluation allDescending(int type, const Five& c) { return {type, {{c[4], c[3], c[2], c[1], c[0]}}}; }

// Runs of equal values in sorted cards: start index and length of each.
struct ValueRuns {
  int count = 0;
  std::array<int, 5> start{};
  std::array<int, 5> length{};
};

ValueRuns valueRuns(const Five& c) {
  ValueRuns r;
  for (int i = 0; i < 5; ++i) {
    if (i > 0 && x(c, i) == x(c, i - 1)) {
      ++r.length[static_cast<std::size_t>(r.count - 1)];
    } else {
      r.start[static_cast<std::size_t>(r.count)] = i;
      r.length[static_cast<std::size_t>(r.count)] = 1;
      ++r.count;
    }
  }
  return r;
}

Evaluation detectStraightFlush(const Five& c) {
  if (straightPattern(c) && flushPattern(c)) return allDescending(MauBinhCardHandler::kStraightFlush, c);
  return {};
}

Evaluation detectFourOfAKind(const Five& c) {
  if (x(c, 0) == x(c, 3)) return {MauBinhCardHandler::kFourOfAKind, {{c[0], c[1], c[2], c[3]}, {c[4]}}};
  if (x(c, 1) == x(c, 4)) return {MauBinhCardHandler::kFourOfAKind, {{c[1], c[2], c[3], c[4]}, {c[0]}}};
  return {};
}

Evaluation detectFullHouse(const Five& c) {
  if (x(c, 0) == x(c, 2) && x(c, 3) == x(c, 4)) return {MauBinhCardHandler::kFullHouse, {{c[0], c[1], c[2]}, {c[3], c[4]}}};
  if (x(c, 0) == x(c, 1) && x(c, 2) == x(c, 4)) return {MauBinhCardHandler::kFullHouse, {{c[2], c[3], c[4]}, {c[0], c[1]}}};
  return {};
}

Evaluation detectFlush(const Five& c) {
  return flushPattern(c) ? allDescending(MauBinhCardHandler::kFlush, c) : Evaluation{};
}

Evaluation detectStraight(const Five& c) {
  return straightPattern(c) ? allDescending(MauBinhCardHandler::kStraight, c) : Evaluation{};
}

Evaluation detectThreeOfAKind(const Five& c) {
  constexpr int k = MauBinhCardHandler::kThreeOfAKind;
  if (x(c, 0) == x(c, 2)) return {k, {{c[0], c[1], c[2]}, {c[4]}, {c[3]}}};
  if (x(c, 1) == x(c, 3)) return {k, {{c[1], c[2], c[3]}, {c[4]}, {c[0]}}};
  if (x(c, 2) == x(c, 4)) return {k, {{c[2], c[3], c[4]}, {c[1]}, {c[0]}}};
  return {};
}

// The runs of exactly two cards, lowest value first.
int pairRuns(const ValueRuns& r, std::array<int, 2>& starts) {
  int pairs = 0;
  for (int i = 0; i < r.count; ++i) {
    if (r.length[static_cast<std::size_t>(i)] != 2) continue;
    if (pairs < 2) starts[static_cast<std::size_t>(pairs)] = r.start[static_cast<std::size_t>(i)];
    ++pairs;
  }
  return pairs;
}

Evaluation detectTwoPair(const Five& c) {
  std::array<int, 2> p{};
  if (pairRuns(valueRuns(c), p) != 2) return {};
  const auto low = static_cast<std::size_t>(p[0]);
  const auto high = static_cast<std::size_t>(p[1]);
  int fifth = 0;
  for (std::size_t i = 0; i < 5; ++i)
    if (i != low && i != low + 1 && i != high && i != high + 1) fifth = c[i];
  return {MauBinhCardHandler::kTwoPair, {{c[high], c[high + 1]}, {c[low], c[low + 1]}, {fifth}}};
}

Evaluation detectOnePair(const Five& c) {
  std::array<int, 2> p{};
  if (pairRuns(valueRuns(c), p) != 1) return {};
  const auto at = static_cast<std::size_t>(p[0]);
  Evaluation e{MauBinhCardHandler::kOnePair, {{c[at], c[at + 1]}}};
  for (std::size_t i = 5; i-- > 0;)
    if (i != at && i != at + 1) e.groups.push_back({c[i]});
  return e;
}

Evaluation detectHighCard(const Five& c) {
  if (valueRuns(c).count != 5) return {};
  return {MauBinhCardHandler::kHighCard, {{c[4]}, {c[3]}, {c[2]}, {c[1]}, {c[0]}}};
}

using Detector = Evaluation (*)(const Five&);
// Strongest first: a weaker pattern can also hold for a stronger hand.
constexpr std::array<Detector, 9> kDetectors = {detectStraightFlush, detectFourOfAKind, detectFullHouse,
                                                detectFlush,         detectStraight,    detectThreeOfAKind,
                                                detectTwoPair,       detectOnePair,     detectHighCard};

bool sortedFive(const std::vector<int>& cards, Five& out) {
  if (cards.size() != 5 || !distinctCards(cards)) return false;
  std::copy(cards.begin(), cards.end(), out.begin());
  std::sort(out.begin(), out.end());
  return true;
}

Evaluation detectOn(const std::vector<int>& cards, Detector detector) {
  Five c{};
  return sortedFive(cards, c) ? detector(c) : Evaluation{};
}

Evaluation classifyThree(std::array<int, 3> c) {
  std::sort(c.begin(), c.end());
  const int x0 = valueOf(c[0]), x1 = valueOf(c[1]), x2 = valueOf(c[2]);
  if (x0 == x1 && x1 == x2) return {MauBinhCardHandler::kThreeOfAKind, {{c[2], c[1], c[0]}}};
  if (x0 == x1) return {MauBinhCardHandler::kOnePair, {{c[0], c[1]}, {c[2]}}};
  if (x1 == x2) return {MauBinhCardHandler::kOnePair, {{c[1], c[2]}, {c[0]}}};
  return {MauBinhCardHandler::kHighCard, {{c[2]}, {c[1]}, {c[0]}}};
}

}  // namespace

MauBinhCardHandler* MauBinhCardHandler::_instance = nullptr;

MauBinhCardHandler* MauBinhCardHandler::getInstance() {
  if (!_instance) _instance = new MauBinhCardHandler();
  return _instance;
}

int MauBinhCardHandler::getCardValue(int id) const { return Card::isValidId(id) ? valueOf(id) : -1; }

int MauBinhCardHandler::getCardType(int id) const { return Card::isValidId(id) ? suitOf(id) : -1; }

MauBinhCardHandler::Evaluation MauBinhCardHandler::getValue(const std::vector<int>& cards) const {
  if (cards.size() == 3 && distinctCards(cards)) return classifyThree({cards[0], cards[1], cards[2]});
  Five c{};
  if (!sortedFive(cards, c)) return {};
  for (Detector detector : kDetectors) {
    Evaluation e = detector(c);
    if (e.type != kNone) return e;
  }
  return {};
}

bool MauBinhCardHandler::isGreaterThan(const std::vector<int>& a, const std::vector<int>& b) const {
  return branchKey(a) >= branchKey(b);
}

void MauBinhCardHandler::sortCard(std::vector<int>& hand) const {
  if (hand.size() != 13 || !distinctCards(hand)) return;
  const Combinations& combos = kCombinations;

  std::array<std::uint32_t, 13> valueBit{};
  std::array<unsigned, 13> suitBit{};
  for (std::size_t p = 0; p < 13; ++p) {
    valueBit[p] = 1u << valueOf(hand[p]);
    suitBit[p] = 1u << suitOf(hand[p]);
  }

  std::array<Key, 1287> fiveKeys;
  std::array<Key, 286> threeKeys;
  Key bestFirst = 0;
  for (std::size_t i = 0; i < combos.five.size(); ++i) {
    Histogram h;
    unsigned suits = 0;
    for (std::uint8_t p : combos.five[i]) {
      h.add(valueBit[p]);
      suits |= suitBit[p];
    }
    fiveKeys[i] = fiveCardKey(h, __builtin_popcount(suits) == 1);
    bestFirst = std::max(bestFirst, fiveKeys[i]);
  }
  for (std::size_t i = 0; i < combos.three.size(); ++i) {
    Histogram h;
    for (std::uint8_t p : combos.three[i]) h.add(valueBit[p]);
    threeKeys[i] = threeCardKey(h);
  }

  // The first branch is always the strongest five: the best five of the
  // other eight beats any five holding the last three, which beats those
  // three, so a valid centre exists under it. Only those first branches are
  // searched; ties keep the first split met.
  constexpr unsigned kAll = (1u << 13) - 1;
  int bestIndex = -1;
  unsigned bestFirstMask = 0, bestCentreMask = 0;
  Key bestCentre = 0, bestLast = 0;
  for (std::size_t f = 0; f < combos.five.size(); ++f) {
    if (fiveKeys[f] != bestFirst) continue;
    unsigned firstMask = 0;
    for (std::uint8_t p : combos.five[f]) firstMask |= 1u << p;
    const unsigned restMask = kAll & ~firstMask;
    std::array<std::uint8_t, 8> rest{};
    std::size_t n = 0;
    for (std::uint8_t p = 0; p < 13; ++p)
      if (restMask & (1u << p)) rest[n++] = p;

    for (const auto& pick : combos.fiveOfEight) {
      unsigned centreMask = 0;
      for (std::uint8_t k : pick) centreMask |= 1u << rest[k];
      const Key centre = fiveKeys[combos.index[centreMask]];
      const Key last = threeKeys[combos.index[restMask & ~centreMask]];
      if (centre < last) continue;
      if (bestIndex >= 0 && (centre < bestCentre || (centre == bestCentre && last <= bestLast))) continue;
      bestIndex = static_cast<int>(f);
      bestFirstMask = firstMask;
      bestCentreMask = centreMask;
      bestCentre = centre;
      bestLast = last;
    }
  }
  if (bestIndex < 0) return;

  // Each branch keeps the hand's order; the cards are swapped into place.
  std::array<int, 13> arranged{};
  std::size_t n = 0;
  for (unsigned mask : {bestFirstMask, bestCentreMask, kAll & ~(bestFirstMask | bestCentreMask)})
    for (std::size_t p = 0; p < 13; ++p)
      if (mask & (1u << p)) arranged[n++] = hand[p];
  for (std::size_t i = 0; i < 13; ++i) {
    std::size_t j = i;
    while (hand[j] != arranged[i]) ++j;
    if (j != i) Common::swap(hand[i], hand[j]);
  }
}

bool MauBinhCardHandler::isWildCards(const std::vector<int>& hand) const {
  if (hand.size() != 13 || !distinctCards(hand)) return false;
  std::array<int, 4> suits{};
  std::array<int, 15> values{};
  std::uint64_t counts = 0;
  for (int id : hand) {
    ++suits[static_cast<std::size_t>(suitOf(id))];
    ++values[static_cast<std::size_t>(valueOf(id))];
    counts += valueNibble(valueOf(id));
  }

  std::sort(suits.begin(), suits.end());
  if (suits[3] == 13) return true;

  if (std::all_of(values.begin() + 2, values.end(), [](int n) { return n == 1; })) return true;

  int pairs = 0, triples = 0;
  for (int n : values) {
    if (n == 4) pairs += 2;
    if (n == 2) ++pairs;
    if (n == 3) ++triples;
  }
  if (pairs == 6 || (pairs == 5 && triples == 1)) return true;

  // Three flushes: the suits split as 3 + 10, 5 + 8 or 3 + 5 + 5.
  if ((suits[2] == 3 && suits[3] == 10) || (suits[2] == 5 && suits[3] == 8) ||
      (suits[1] == 3 && suits[2] == 5 && suits[3] == 5))
    return true;

  return splitsIntoThreeStraights(counts);
}

std::string MauBinhCardHandler::getTurnValue(int type) const {
  static constexpr std::array<const char*, 10> kKeys = {
      nullptr,          "TXT_HIGH_CARD", "TXT_PAIR",     "TXT_TWOPAIR",     "TXT_THREE_OF_THE_KIND",
      "TXT_STRAIGHT",   "TXT_FLUSH",     "TXT_FULLHOUSE", "TXT_FOUROFAKIND", "TXT_STRAIGHT_FLUSH"};
  if (type < kHighCard || type > kStraightFlush) return std::string();
  return getLanguageStringWithKey(kKeys[static_cast<std::size_t>(type)]);
}

MauBinhCardHandler::Evaluation MauBinhCardHandler::isStraightFlush(const std::vector<int>& cards) const {
  return detectOn(cards, detectStraightFlush);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isFourOfAKind(const std::vector<int>& cards) const {
  return detectOn(cards, detectFourOfAKind);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isFullHouse(const std::vector<int>& cards) const {
  return detectOn(cards, detectFullHouse);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isFlush(const std::vector<int>& cards) const {
  return detectOn(cards, detectFlush);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isStraight(const std::vector<int>& cards) const {
  return detectOn(cards, detectStraight);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isThreeOfAKind(const std::vector<int>& cards) const {
  return detectOn(cards, detectThreeOfAKind);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isTwoPair(const std::vector<int>& cards) const {
  return detectOn(cards, detectTwoPair);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isOnePair(const std::vector<int>& cards) const {
  return detectOn(cards, detectOnePair);
}
MauBinhCardHandler::Evaluation MauBinhCardHandler::isHighCard(const std::vector<int>& cards) const {
  return detectOn(cards, detectHighCard);
}

int MauBinhCardHandler::getRank(const std::vector<int>& cards) const {
  if (cards.size() == 3 && distinctCards(cards)) {
    std::array<int, 3> c{cards[0], cards[1], cards[2]};
    std::sort(c.begin(), c.end());
    const int x0 = valueOf(c[0]), x1 = valueOf(c[1]), x2 = valueOf(c[2]);
    if (x0 == x2) return kThreeOfAKind;
    return (x0 != x1 && x1 != x2) ? kHighCard : kOnePair;
  }
  Five c{};
  if (!sortedFive(cards, c)) return kNone;
  for (std::size_t i = 0; i + 1 < kDetectors.size(); ++i)
    if (kDetectors[i](c).type != kNone) return kStraightFlush - static_cast<int>(i);
  return kHighCard;
}
