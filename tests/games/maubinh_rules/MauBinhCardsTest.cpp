// Tables of Mau Binh hands: classification, comparison, arrangement and
// instant wins, each checked against the rules and the reference model.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "LanguageManager.h"
#include "MauBinhOracle.h"
#include "MauBinhTestCards.h"
#include "maubinh/MauBinhCardHandler.h"

namespace {

using mau_binh_test::cards;
using mau_binh_test::groups;
using mau_binh_test::show;
namespace oracle = mau_binh_oracle;

const MauBinhCardHandler& rules() { return *MauBinhCardHandler::getInstance(); }

// Copies the half-open range from..to, so 5 and 10 give the centre branch. Nothing is checked:
// from <= to <= hand.size() must hold.
std::vector<int> slice(const std::vector<int>& hand, std::size_t from, std::size_t to) {
  return std::vector<int>(hand.begin() + static_cast<long>(from), hand.begin() + static_cast<long>(to));
}

// Ids run from 1 to 52, four suits to a value, beginning with the twos: id = (value - 2) * 4 +
// suit + 1. The ace counts as 14, so its first id is 12 * 4 + 0 + 1 = 49. Ids outside the range
// give -1 for both value and suit.
TEST(MauBinhCards, InstancesConstantsValuesAndSuits) {
  EXPECT_EQ(MauBinhCardHandler::getInstance(), MauBinhCardHandler::getInstance());
  EXPECT_STREQ(MauBinhCardHandler::FIRST_BRANCH, "firstBranch");
  EXPECT_STREQ(MauBinhCardHandler::CENTER_BRANCH, "centerBranch");
  EXPECT_STREQ(MauBinhCardHandler::LAST_BRANCH, "lastBranch");
  EXPECT_STREQ(MauBinhCardHandler::THREE_BRANCH, "threeBranch");

  struct Row {
    int id, value, suit;
  };
  for (const Row& row : {Row{1, 2, 0}, Row{4, 2, 3}, Row{5, 3, 0}, Row{49, 14, 0}, Row{52, 14, 3}, Row{0, -1, -1},
                         Row{53, -1, -1}, Row{INT_MIN, -1, -1}}) {
    EXPECT_EQ(rules().getCardValue(row.id), row.value) << row.id;
    EXPECT_EQ(rules().getCardType(row.id), row.suit) << row.id;
  }

  // A table's own instance answers as the singleton does.
  const MauBinhCardHandler own;
  const auto hand = cards("As 2c 3d 4h 5s");
  EXPECT_EQ(own.getValue(hand), rules().getValue(hand));
}

// The groups string lists the expected groups in order, separated by a bar. An empty string goes
// with type 0, a list that is no branch.
struct ClassifyCase {
  const char* name;
  const char* cards;
  int type;
  const char* groups;
};

// Evaluator and reference model are both held against the written rows, so a mistake they share is
// still caught. The order inside groups counts too: the matching cards come first, the larger
// group ahead of the smaller, then the kickers from high to low. An ace-low straight keeps its ace
// in front, as in As 5s 4h 3d 2c.
TEST(MauBinhCards, ClassificationTable) {
  const ClassifyCase kCases[] = {
      {"two cards", "As Kd", 0, ""},
      {"four cards", "As Kd Qh Jc", 0, ""},
      {"six cards", "As Kd Qh Jc Ts 9s", 0, ""},
      {"ace-low straight", "As 2c 3d 4h 5s", 5, "As 5s 4h 3d 2c"},
      {"ace-high straight", "Ts Jc Qd Kh As", 5, "As Kh Qd Jc Ts"},
      {"J-Q-K-A-2 is no straight", "Js Qc Kd Ah 2s", 1, "Ah | Kd | Qc | Js | 2s"},
      {"three of one value", "7s 7d 7h", 4, "7h 7d 7s"},
      {"5-6-7 is high card", "5s 6c 7d", 1, "7d | 6c | 5s"},
      {"three cards, low pair", "Ks 4d 4s", 2, "4s 4d | Ks"},
      {"three cards, high pair", "Kh 2c Ks", 2, "Ks Kh | 2c"},
      {"straight flush", "9h Th Jh Qh Kh", 9, "Kh Qh Jh Th 9h"},
      {"ace-low straight flush", "Ad 2d 3d 4d 5d", 9, "Ad 5d 4d 3d 2d"},
      {"four of a kind, low", "3s 3c 3d 3h 9s", 8, "3s 3c 3d 3h | 9s"},
      {"four of a kind, high", "9h 2s 9s 9c 9d", 8, "9s 9c 9d 9h | 2s"},
      {"full house, trips low", "Jh 4s 4c 4d Js", 7, "4s 4c 4d | Js Jh"},
      {"full house, trips high", "4s 4c Jd Jh Js", 7, "Js Jd Jh | 4s 4c"},
      {"flush", "Ks 6s 4s 3s 2s", 6, "Ks 6s 4s 3s 2s"},
      {"three of a kind, low", "5s 5c 5d 9h Kc", 4, "5s 5c 5d | Kc | 9h"},
      {"three of a kind, middle", "2s 8s 8c 8d Ah", 4, "8s 8c 8d | Ah | 2s"},
      {"three of a kind, high", "2s 3c Qs Qd Qh", 4, "Qs Qd Qh | 3c | 2s"},
      {"two pair", "Kc Ks 4h 4d 9s", 3, "Ks Kc | 4d 4h | 9s"},
      {"two pair, kicker lowest", "2h Tc Ts 9d 9s", 3, "Ts Tc | 9s 9d | 2h"},
      {"one pair", "7s 7h 2c Jd As", 2, "7s 7h | As | Jd | 2c"},
      {"high card", "2s 5c 9d Jh Ks", 1, "Ks | Jh | 9d | 5c | 2s"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto ids = cards(c.cards);
    const auto e = rules().getValue(ids);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.groups, groups(c.groups));
    EXPECT_EQ(rules().getRank(ids), c.type);
    const auto o = oracle::classify(ids);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.groups, groups(c.groups));
  }
}

// Detectors may overlap. 9h Th Jh Qh Kh is accepted as a straight flush (9), a flush (6) and a
// straight (5), so getValue has to ask the stronger ones first to return 9. Others exclude the
// stronger case themselves: isFullHouse refuses four of a kind, and isHighCard refuses a pair.
TEST(MauBinhCards, DetectorsMatchTheirPatternOnly) {
  struct Row {
    MauBinhCardHandler::Evaluation (MauBinhCardHandler::*detector)(const std::vector<int>&) const;
    const char* cards;
    int type;
  };
  const Row kRows[] = {
      {&MauBinhCardHandler::isStraightFlush, "9h Th Jh Qh Kh", 9},
      {&MauBinhCardHandler::isStraightFlush, "9h Th Jh Qh Ks", 0},
      {&MauBinhCardHandler::isFourOfAKind, "3s 3c 3d 3h 9s", 8},
      {&MauBinhCardHandler::isFullHouse, "3s 3c 3d 3h 9s", 0},
      {&MauBinhCardHandler::isFlush, "9h Th Jh Qh Kh", 6},
      {&MauBinhCardHandler::isStraight, "9h Th Jh Qh Kh", 5},
      {&MauBinhCardHandler::isStraight, "Js Qc Kd Ah 2s", 0},
      // Three of a kind also holds for four: getValue tries the four first.
      {&MauBinhCardHandler::isThreeOfAKind, "3s 3c 3d 3h 9s", 4},
      {&MauBinhCardHandler::isTwoPair, "Kc Ks 4h 4d 9s", 3},
      {&MauBinhCardHandler::isTwoPair, "7s 7h 2c Jd As", 0},
      {&MauBinhCardHandler::isOnePair, "7s 7h 2c Jd As", 2},
      {&MauBinhCardHandler::isHighCard, "7s 7h 2c Jd As", 0},
      {&MauBinhCardHandler::isHighCard, "2s 5c 9d Jh Ks", 1},
      // Exactly five cards.
      {&MauBinhCardHandler::isHighCard, "2s 5c 9d", 0},
      {&MauBinhCardHandler::isFlush, "2s 5s 9s Js Ks As", 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.cards);
    // The parentheses are needed: a call binds tighter than .*, so the member must be selected
    // before the argument list is applied.
    const auto e = (rules().*row.detector)(cards(row.cards));
    EXPECT_EQ(e.type, row.type);
    // A refused list has type 0 and no groups; an accepted one has at least one group. Neither
    // half may change alone.
    EXPECT_EQ(e.groups.empty(), row.type == 0);
  }
}

TEST(MauBinhCards, ListsThatAreNoBranchOrHandAreRefused) {
  // Each list has a legal size, three or five, so it is the ids that get it refused: out of range
  // at either end, or the same card twice. INT_MIN and INT_MAX show that the range check comes out
  // right at the limits of int.
  const std::vector<std::vector<int>> kBad = {
      {0, 5, 9, 13, 17}, {1, 5, 9, 13, 53}, {1, 1, 9, 13, 17}, {INT_MIN, 5, 9}, {INT_MAX, 5, 9}, {7, 7, 2}, {-1, 2, 3},
  };
  const auto valid = cards("2s 5c 9d Jh Ks");
  for (const auto& ids : kBad) {
    SCOPED_TRACE(::testing::PrintToString(ids));
    EXPECT_EQ(rules().getValue(ids), MauBinhCardHandler::Evaluation{});
    EXPECT_EQ(rules().getRank(ids), 0);
    // An invalid list loses to a valid one in both directions of the question, unlike a tie, where
    // both directions answer true.
    EXPECT_FALSE(rules().isGreaterThan(ids, valid));
    EXPECT_TRUE(rules().isGreaterThan(valid, ids));
    if (ids.size() == 5) {
      EXPECT_EQ(rules().isFourOfAKind(ids).type, 0);
    }
  }

  // Unbroken, this hand is thirteen cards of one suit and an instant win. Replacing the last card
  // by 53, by 0 or by a second copy of the first keeps the size at thirteen, so only the bad id
  // can explain the refusal.
  auto hand = cards("2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs Ks As");
  for (const auto& broken : {std::vector<int>{53}, std::vector<int>{0}, std::vector<int>{hand[0]}}) {
    auto bad = hand;
    bad[12] = broken[0];
    const auto before = bad;
    // sortCard has no return value to report a refusal; a hand it can't use stays exactly as it
    // was, order included.
    rules().sortCard(bad);
    EXPECT_EQ(bad, before);
    EXPECT_FALSE(rules().isWildCards(bad));
  }
}

// aOverB is the answer to isGreaterThan(a, b), and bOverA that to the swapped call: 1 for true, 0
// for false.
struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  bool aOverB;
  int bOverA;  // -1: not asked (three cards against five)
};

TEST(MauBinhCards, ComparisonTable) {
  // isGreaterThan means "at least as strong", so a tie is true both ways. As 2c 3d 4h 5s ties with
  // 2-6 and loses to 3-7. Against three cards, only as many cards as the shorter branch has can
  // decide: Ks Jc 9d 5h 2s ties with Kc Jd 9h on K, J, 9 and so still counts as true, while an 8
  // in place of the 9 makes it false. With pairs of queens the kicker 9 beats 8, and 7 does not.
  const CompareCase kCases[] = {
      {"ace-low equals 2-6", "As 2c 3d 4h 5s", "2d 3h 4s 5c 6d", true, 1},
      {"ace-low below 3-7", "As 2c 3d 4h 5s", "3s 4c 5d 6h 7s", false, 1},
      {"ace-high beats 9-K", "Ts Jc Qd Kh As", "9s Th Js Qc Kd", true, 0},
      {"ace-low straight flush equals 2-6", "Ad 2d 3d 4d 5d", "2h 3h 4h 5h 6h", true, 1},
      {"straight flush over four of a kind", "5h 6h 7h 8h 9h", "As Ac Ad Ah 2s", true, 0},
      {"full houses by the trips", "8s 8c 8d 2s 2c", "7s 7c 7d Ah As", true, 0},
      {"fours by the quads", "3s 3c 3d 3h 2s", "2c 2d 2h 2s As", true, 0},
      {"K-high flush over Q-high", "Ks 6s 4s 3s 2s", "Qc Jc Tc 9c 7c", true, 0},
      {"flushes by the last card", "Ks 6s 4s 3s 2s", "Kc 6c 4c 3c 2c", true, 1},
      {"two pair by the lower pair", "Kc Ks 4h 4d 9s", "Kd Kh 3s 3c Ah", true, 0},
      {"equal two pairs", "Kc Ks 4h 4d 9s", "Kd Kh 4s 4c 9d", true, 1},
      {"pairs by the kickers", "7s 7h Ac Jd 3s", "7c 7d Ah Jh 2s", true, 0},
      {"high card by the last card", "Ks Jc 9d 5h 3s", "Kc Jd 9h 5s 2s", true, 0},
      {"five-card pair over three-card pair", "Qs Qc 9d 5h 2s", "Qd Qh 8s", true, -1},
      {"five-card pair under three-card pair", "Qs Qc 7d 5h 2s", "Qd Qh 8s", false, -1},
      {"high cards equal over three", "Ks Jc 9d 5h 2s", "Kc Jd 9h", true, -1},
      {"high card under last branch", "Ks Jc 8d 5h 2s", "Kc Jd 9h", false, -1},
      {"trips over lower trips", "5s 5c 5d 9h Kc", "4s 4c 4d", true, -1},
      {"trips under higher trips", "4s 4c 4d Ks Qc", "5s 5c 5d", false, -1},
      {"pair over three-card high card", "2s 2c 3d 4h 6s", "As Kc Qd", true, -1},
      {"three cards: pair over high card", "2s 2c 3d", "As Kc Qd", true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto a = cards(c.a), b = cards(c.b);
    EXPECT_EQ(rules().isGreaterThan(a, b), c.aOverB);
    EXPECT_EQ(oracle::isGreaterThan(a, b), c.aOverB);
    // The swapped question is put only where both branches have the same size.
    if (c.bOverA >= 0) {
      EXPECT_EQ(rules().isGreaterThan(b, a), c.bOverA == 1);
      EXPECT_EQ(oracle::isGreaterThan(b, a), c.bOverA == 1);
    }
  }
}

TEST(MauBinhCards, ArrangementOfKnownHands) {
  // The old one-branch arrangement leaves this hand's centre (Q-high) under
  // its last branch (K-high).
  const std::vector<int> kCounterExample = {1, 5, 9, 16, 24, 31, 35, 38, 39, 41, 46, 47, 51};
  // Keeps the example meaningful: if the front-swap arrangement ever ordered this hand validly,
  // the first row below would no longer show the difference between the two methods.
  EXPECT_FALSE(oracle::validOrder(oracle::frontSwapArrangement(kCounterExample)));

  struct Row {
    const char* name;
    std::vector<int> hand;
    const char* first;  // the first branch expected, or nullptr
  };
  // The second row offers four kings as well as 5h to 9h, and the straight flush (9) must take the
  // first branch ahead of the four (8). In the one-suit row several straight flushes are possible,
  // and the highest, ten to ace, is expected.
  const Row kRows[] = {
      {"counter-example", kCounterExample, "9d Td Jd Kd Ad"},
      {"straight flush and four of a kind", cards("Ks 5h 2s Kc 6h Kd 3c 7h Kh 8h 4d 9h Jc"), "5h 6h 7h 8h 9h"},
      {"thirteen of one suit", cards("2s 3s 4s 5s 6s 7s 8s 9s Ts Js Qs Ks As"), "Ts Js Qs Ks As"},
      {"no combination at all", cards("2s 4c 6d 8h Ts Qc 3d 5h 7s 9c Jd Kh As"), nullptr},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    auto hand = row.hand;
    rules().sortCard(hand);
    SCOPED_TRACE(show(hand));
    // Comparing sorted copies shows that the arrangement only moves cards: none is lost, doubled
    // or replaced.
    auto sortedIn = row.hand, sortedOut = hand;
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedOut, sortedIn);
    EXPECT_TRUE(oracle::validOrder(hand));
    // These checks accept equal neighbours, since isGreaterThan is true on a tie. A valid order
    // means that no branch is weaker than the one after it.
    EXPECT_TRUE(rules().isGreaterThan(slice(hand, 0, 5), slice(hand, 5, 10)));
    EXPECT_TRUE(rules().isGreaterThan(slice(hand, 5, 10), slice(hand, 10, 13)));
    // The comparison is card by card. It covers which of several equally strong splits is taken
    // and the order within each branch, so a change to either breaks this line even when the
    // strength stays the same.
    EXPECT_EQ(hand, oracle::fullSearchArrangement(row.hand, oracle::Classify::OncePerSubset));
    // Only the set of cards in the first branch is compared; nullptr skips the check for a row
    // that names no such branch.
    if (row.first) {
      auto first = slice(hand, 0, 5), expected = cards(row.first);
      std::sort(first.begin(), first.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(first, expected);
    }
    // A second pass keeps the arrangement: it is already the best one.
    auto again = hand;
    rules().sortCard(again);
    EXPECT_TRUE(oracle::validOrder(again));
  }

  // Only thirteen cards are arranged. The ids fall by three from 52, so even the fourteenth, 52 -
  // 39 = 13, is a valid and distinct card, and the size alone is the reason to leave the list as
  // it is.
  for (std::size_t size : {0u, 3u, 5u, 12u, 14u}) {
    std::vector<int> list;
    for (std::size_t i = 0; i < size; ++i) list.push_back(static_cast<int>(52 - 3 * i));
    const auto before = list;
    rules().sortCard(list);
    EXPECT_EQ(list, before) << size;
  }
}

struct WildCase {
  const char* name;
  const char* hand;
  bool instant;
};

TEST(MauBinhCards, InstantWinTable) {
  // A hand wins at once in four ways. One card of each value, two to ace, is enough. Six pairs and
  // a single also win, where a four counts as two pairs and a triple as a pair plus the single: 2
  // 2 2 with five more pairs makes six. Suit counts win when they split into 5, 5 and 3, so 10
  // serves as 5 + 5 and 8 as 5 + 3, but 1 + 2 + 5 + 5 fails. Last come three straights of 5, 5 and
  // 3, with the ace low or high but never between king and two.
  const WildCase kCases[] = {
      {"thirteen of one suit", "2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh Ah", true},
      {"two to ace", "2s 3c 4d 5h 6s 7c 8d 9h Ts Jc Qd Kh As", true},
      {"four, four pairs and a single", "2s 2c 2d 2h 5s 5c 8d 8h Js Jc Kd Kh As", true},
      {"six pairs and a single", "2s 2c 5d 5h 7s 7c 9d 9h Js Jc Kd Kh As", true},
      {"five pairs and a triple", "2s 2c 2d 5h 5s 7c 7d 9h 9s Jc Jd Kh Ks", true},
      {"two triples, three pairs, suits 4+3+3+3", "3s 3c 3d 7s 7c 7h 9d 9h Qs Qc Kd Kh As", false},
      {"three triples, two pairs", "3s 3c 3d 7s 7c 7h 9d 9h Qs Qc Kd Kh Ks", false},
      {"suits 0+3+5+5", "2s 4s 6s 8s Ts 3c 5c 7c 9c Jc 2d 4d 6d", true},
      {"suits 1+2+5+5", "2s 4s 6s 8s Ts 3c 5c 7c 9c Jc 2d 4d 6h", false},
      {"suits 1+1+1+10", "2s 3s 5s 6s 8s 9s Js Qs Ks As 2c 3d 5h", false},
      {"suits 0+0+3+10", "2s 3s 5s 6s 8s 9s Js Qs Ks As 2c 3c 5c", true},
      {"suits 5+8", "2s 3s 5s 6s 8s 9s Js Qs 2c 3c 5c 6c 8c", true},
      {"three straights, mixed suits", "As 2c 3d 3s 4c 5d 6h 7s 9c Td Jh Qs Kc", true},
      {"three straights with two aces", "As 2c 3d 4h 5s Tc Jd Qh Kc Ad 4s 5c 6d", true},
      {"three straights, Q-K-A last", "2s 3c 4d 5h 6s 6c 7d 8h 9s Tc Qd Kh As", true},
      {"no straight ends in K-A-2", "4s 5c 6d 7h 8s 8c 9d Th Js Qc Kd Ah 2s", false},
      {"one card off three straights", "As 2c 3d 3s 4c 5d 6h 7s 9c Td Jh Qs Ac", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto hand = cards(c.hand);
    // A mistyped row would otherwise pass as "no instant win", because hands of another size are
    // refused.
    ASSERT_EQ(hand.size(), 13u);
    EXPECT_EQ(rules().isWildCards(hand), c.instant);
    EXPECT_EQ(oracle::isInstantWin(hand), c.instant);
  }
  // Twelve cards of one suit show that the size is required whatever the suits are.
  auto twelve = cards("2h 3h 4h 5h 6h 7h 8h 9h Th Jh Qh Kh");
  EXPECT_FALSE(rules().isWildCards(twelve));
}

TEST(MauBinhCards, CombinationNames) {
  const char* kKeys[] = {"TXT_HIGH_CARD", "TXT_PAIR",     "TXT_TWOPAIR",     "TXT_THREE_OF_THE_KIND", "TXT_STRAIGHT",
                         "TXT_FLUSH",     "TXT_FULLHOUSE", "TXT_FOUROFAKIND", "TXT_STRAIGHT_FLUSH"};
  // With an empty text table each name falls back to its key, which lets the loop check the keys
  // themselves.
  LanguageManager::getInstance()->loadText("{}");
  // Types start at 1 and the array at 0: type 9 reads kKeys[8], the straight flush.
  for (int type = 1; type <= 9; ++type) EXPECT_EQ(rules().getTurnValue(type), kKeys[type - 1]) << type;
  // Types outside 1 to 9 have no key and give an empty string. INT_MAX and -1 show that such a
  // number isn't used as an index.
  for (int type : {0, -1, 10, INT_MAX}) EXPECT_EQ(rules().getTurnValue(type), "") << type;

  LanguageManager::getInstance()->loadText(R"({"TXT_PAIR": "Doi", "TXT_STRAIGHT_FLUSH": "Thung pha sanh"})");
  EXPECT_EQ(rules().getTurnValue(2), "Doi");
  EXPECT_EQ(rules().getTurnValue(9), "Thung pha sanh");
  EXPECT_EQ(rules().getTurnValue(0), "");
  // The language manager is shared by the whole process, so the two names loaded above are not
  // left for tests that run later.
  LanguageManager::getInstance()->loadText("{}");
}

}  // namespace
