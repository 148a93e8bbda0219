// The shared core of the shedding games' suggestions (Tien Len, and the Phom
// copy of its rules): which cards of a hand can beat the play on the table,
// and the weakest play around one tapped card.
//
// Cards are held as a 52-bit set (bit id-1), so value v's suits are bits
// 4v..4v+3 and every search is a walk over at most 13 values. Nothing
// allocates but the lists handed back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shedding {

// Bit id-1 for each card id 1..52.
using CardSet = std::uint64_t;

// Whose rules: Phom copies Tien Len's with a few differences of its own.
enum class Variant { kTienLen, kPhom };

// The play on the table, read from its sorted cards.
enum class Play : unsigned {
  kNothing = 0,     // empty, or no combination at all
  kSingle,          // one card that is not a two
  kSingleTwo,       // one two
  kGroup,           // a pair or a triple, not a pair of twos
  kPairOfTwos,      // two twos
  kStraight,        // three or more consecutive values, no two
  kThreePairs,      // three consecutive pairs
  kPairs,           // four or more consecutive pairs
  kQuad,            // four of a kind
};

// A set of Play kinds, for the finders that answer one shape only.
using PlayKinds = unsigned;
constexpr PlayKinds kindBit(Play p) { return 1u << static_cast<unsigned>(p); }
constexpr PlayKinds kAllPlays = ~0u;
constexpr PlayKinds kSingles = kindBit(Play::kSingle) | kindBit(Play::kSingleTwo);
constexpr PlayKinds kStraights = kindBit(Play::kStraight);
constexpr PlayKinds kPairRuns = kindBit(Play::kThreePairs) | kindBit(Play::kPairs);
constexpr PlayKinds kGroups = kindBit(Play::kGroup) | kindBit(Play::kPairOfTwos) | kindBit(Play::kQuad);

struct TablePlay {
  Play kind = Play::kNothing;
  int size = 0;  // number of cards
  int top = 0;   // highest id
};

// False (and `out` untouched) when an id is outside 1..52 or repeated.
bool toSet(const std::vector<int>& ids, CardSet& out);
// The ids of a set, ascending.
std::vector<int> toList(CardSet cards);
TablePlay classify(CardSet table);

// The cards of `hand` that take part in at least one combination beating
// `table` under the variant's rules.
CardSet candidates(CardSet hand, const TablePlay& table, Variant variant);
// The combination to raise around card `a` (which must be in `hand`): the
// first shape of the variant's order of preference that holds `a`, and the
// weakest of that shape; 0 when there is none.
CardSet answerAround(CardSet hand, const TablePlay& table, int a, Variant variant);

// Every card of a run of at least `pairs` consecutive pairs.
CardSet pairRuns(CardSet hand, int pairs);
// The weakest run of exactly `pairs` consecutive pairs holding `a`; 0 if none.
CardSet weakestPairRunAround(CardSet hand, int pairs, int a);

// The list tests of the handlers' classification, read in list order: a
// straight (three or more, no two, each value one above the one before), a
// run of pairs (six or more, even, no two, pairs rising by one value), and
// every id equal to the first.
bool isStraightList(const std::vector<int>& cards);
bool isPairRunList(const std::vector<int>& cards);
bool allSameId(const std::vector<int>& cards);

// List-level entry points shared by the handlers: the ids are checked (1..52,
// no repeats, `a` in the hand), the table is sorted and classified, and
// tables whose kind is not in `kinds` get no answer.
std::vector<int> suggest(const std::vector<int>& hand, const std::vector<int>& table, PlayKinds kinds,
                         Variant variant);
std::vector<int> suggestAround(const std::vector<int>& hand, const std::vector<int>& table, int a,
                               PlayKinds kinds, Variant variant);

// findBoThong's run length for a card count n (6 or 8): n/2 pairs, and
// never fewer than three.
int runPairsFor(int n);
// pairRuns and weakestPairRunAround on lists; empty for a hand with an id
// outside 1..52 or an id twice.
std::vector<int> pairRunsList(const std::vector<int>& hand, int pairs);
std::vector<int> pairRunAroundList(const std::vector<int>& hand, int pairs, int a);

}  // namespace shedding
