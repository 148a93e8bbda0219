/*
 * Pins the Tien Len rules with hand-picked rows: how a list of cards is classified, which cards of
 * a hand can take part in beating a table, and which cards a tap selects. Ids count up in fours
 * from the threes to the twos, so 1 to 4 are threes, 49 to 52 are twos, and a higher id is a
 * higher card. The candidate tests compare exact order, while most tap answers are sorted first.
 * The later tests call the finders for single shapes directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tienlen/TLMNCardHandler.h"

namespace {

TLMNCardHandler& rules() { return *TLMNCardHandler::getInstance(); }

std::vector<int> sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool hasRepeat(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()).size() != ids.size(); }

// The types are 0 for no cards, 1 for a single, 2 for a straight, 3 for a run of at least three
// pairs, 4 for equal values and 5 for no combination. Order matters: 1, 5, 9 is a straight but 9,
// 5, 1 is not.
TEST(TienLenRules, ClassifiesListsInTheirOwnOrder) {
  struct Case {
    std::vector<int> cards;
    int type;
  } cases[] = {
      {{5}, 1},
      {{1, 2}, 4},
      {{1, 5}, 5},
      {{1, 5, 9}, 2},
      {{9, 5, 1}, 5},
      {{41, 45, 49}, 5},
      {{1, 2, 5, 6, 9, 10}, 3},
      {{1, 2, 5, 6}, 5},
      {{1, 2, 3, 4}, 4},
      {{1, 2, 3, 5}, 5},
      {{}, 0},
      {{45, 46, 49, 50, 41, 42}, 5},  // pairs through the two, out of order
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules().checkCardType(c.cards), c.type) << ::testing::PrintToString(c.cards);
  }
}

// 41 to 44 are kings and 45 to 48 aces, so a run may end at the ace but not go on to 49. The last
// check is the highest run of three pairs.
TEST(TienLenRules, TwosNeverRun) {
  EXPECT_FALSE(rules().isSerialCards({41, 45, 49}));
  EXPECT_FALSE(rules().isSerialCouple({41, 42, 45, 46, 49, 50}));
  EXPECT_TRUE(rules().findBoThong({41, 42, 45, 46, 49, 50}, 6).empty());
  EXPECT_TRUE(rules().isSerialCouple({37, 38, 41, 42, 45, 46}));
}

TEST(TienLenRules, CardCoupleComparesIds) {
  EXPECT_TRUE(rules().isCardCouple({}));
  EXPECT_TRUE(rules().isCardCouple({7, 7}));
  EXPECT_FALSE(rules().isCardCouple({5, 6}));
}

// The rows that chain-walking evaluators get wrong, with their sound answers
// (compared as sets). The tap goes through the table's own path: the
// candidates first, then the tap answer from them.
TEST(TienLenRules, CounterExamples) {
  // A tap of 0 means the row checks the candidates alone. In E1 the sixes are missing, so the run
  // around 21 must start at 17 instead of reaching back over the gap. In E5 the 21 could only top
  // a straight, as the hand has no nine, and it lies below the table's 22.
  struct Case {
    const char* row;
    std::vector<int> table, hand;
    int tap;
    std::vector<int> expected;
    std::vector<int> inCandidates, notCandidates;
  } cases[] = {
      {"E1", {49}, {1, 2, 5, 6, 9, 10, 17, 18, 21, 22, 25, 26}, 21, {17, 18, 21, 22, 25, 26}, {}, {}},
      {"E2",
       {6, 8, 10, 11, 14, 15},
       {5, 7, 9, 12, 13, 16, 20, 37, 39, 41, 43, 46, 48},
       37,
       {37, 39, 41, 43, 46, 48},
       {},
       {}},
      {"E3", {52}, {33, 34, 35, 36, 37, 39, 40, 41, 42, 43, 44, 47}, 0, {}, {37}, {}},
      {"E4",
       {5, 7, 10, 11, 14, 16},
       {13, 15, 18, 19, 20, 21, 22, 32, 33, 34, 35, 36},
       33,
       {33, 34, 35, 36},
       {33, 34, 35, 36},
       {}},
      {"E5", {16, 20, 22}, {6, 10, 12, 13, 14, 15, 17, 19, 21, 23, 24}, 21, {}, {}, {21}},
      {"E6",
       {37, 38, 39, 40},
       {17, 19, 20, 21, 22, 24, 25, 27, 29, 30, 31, 32, 36},
       29,
       {17, 19, 21, 22, 25, 27, 29, 30},
       {},
       {}},
      {"E7",
       {21, 22, 23, 24},
       {33, 34, 36, 38, 39, 41, 42, 43, 45, 46, 47, 48},
       33,
       {33, 34, 38, 39, 41, 42, 45, 46},
       {},
       {}},
      {"E8",
       {1, 2, 5, 6, 9, 10, 13, 14, 17, 18},
       {7, 8, 11, 12, 15, 16, 19, 20, 21, 22, 40, 44, 51},
       7,
       {7, 8, 11, 12, 15, 16, 19, 20, 21, 22},
       {},
       {}},
      {"E9", {13, 9, 5}, {10, 14, 18, 30, 31}, 14, {10, 14, 18}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::vector<int> candidates = rules().getAllSuggessCard(c.hand, c.table);
    EXPECT_FALSE(hasRepeat(candidates));
    for (int id : c.inCandidates) EXPECT_TRUE(CardHandler::contain(candidates, id)) << id;
    for (int id : c.notCandidates) EXPECT_FALSE(CardHandler::contain(candidates, id)) << id;
    if (c.tap == 0) continue;
    // The same answer must come from the candidates and from the whole hand. A candidate list that
    // lost a needed card would fail here even if the finder itself were right.
    const std::vector<int> fromCandidates = rules().findSuggessCardByTurn(candidates, c.table, c.tap);
    EXPECT_EQ(sorted(fromCandidates), c.expected);
    EXPECT_FALSE(hasRepeat(fromCandidates));
    EXPECT_EQ(sorted(rules().findSuggessCardByTurn(c.hand, c.table, c.tap)), c.expected);
  }
}

// The expected lists are ascending and compared as they are. In the row with 2, 6, 11 on the
// table, 10 would have to top the straight and loses to 11, whereas 1 and 5 stay because 12 can
// top theirs. Against a pair of twos, 21 to 30 hold just three pairs and drop out. Ids outside 1
// to 52 or repeated cards, on either side, give an empty list.
TEST(TienLenRules, CandidateRows) {
  struct Case {
    const char* what;
    std::vector<int> table, hand, expected;
  } cases[] = {
      {"a single two: higher twos, four of a kind and three-pair runs only",
       {49},
       {50, 51, 52, 17, 18, 19, 20, 1, 2, 5, 6, 9, 10, 30},
       {1, 2, 5, 6, 9, 10, 17, 18, 19, 20, 50, 51, 52}},
      {"a straight takes every suit of the values in it",
       {1, 5, 9},
       {6, 7, 10, 11, 12, 13, 15},
       {6, 7, 10, 11, 12, 13, 15}},
      {"a straight's top below the table's top is no candidate",
       {2, 6, 11},
       {1, 5, 10, 12},
       {1, 5, 12}},
      {"a pair: higher pairs of the same value count",
       {5, 6},
       {7, 8, 2, 3, 40},
       {7, 8}},
      {"a triple is not beaten by four of a kind",
       {41, 42, 43},
       {17, 18, 19, 20, 45, 46, 47},
       {45, 46, 47}},
      {"a pair of twos: a higher pair of twos, four of a kind, four-pair runs",
       {49, 50},
       {51, 52, 1, 2, 3, 4, 21, 22, 25, 26, 29, 30},
       {1, 2, 3, 4, 51, 52}},
      {"four of a kind: higher ones and four-pair runs, each card once",
       {21, 22, 23, 24},
       {1, 2, 25, 26, 27, 28, 29, 30, 33, 34, 37, 38},
       {25, 26, 27, 28, 29, 30, 33, 34, 37, 38}},
      {"nothing on the table", {}, {1, 2, 3, 4, 5}, {}},
      {"an empty hand", {49, 50}, {}, {}},
      {"no combination on the table", {1, 5}, {49, 50, 51, 52}, {}},
      {"an id outside the deck in the hand", {5}, {9, 53}, {}},
      {"an id outside the deck on the table", {0}, {9, 10}, {}},
      {"a card twice in the hand", {5}, {9, 9}, {}},
      {"a card twice on the table", {5, 5}, {9, 10}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules().getAllSuggessCard(c.hand, c.table), c.expected) << c.what;
  }
}

// The tapped card is always part of a non-empty answer, and the rest is filled with the lowest
// cards that still win. Against 2, 6, 11 a tap on 10 cannot give 1, 7, 10, whose top loses to 11,
// so the answer moves up to 7, 10, 15. Against a lone two, four pairs are chosen although three
// would win.
TEST(TienLenRules, TapRows) {
  struct Case {
    const char* what;
    std::vector<int> table, hand;
    int tap;
    std::vector<int> expected;
  } cases[] = {
      {"a higher single is the tapped card alone", {20}, {3, 21, 52}, 21, {21}},
      {"a lower single gets nothing", {20}, {3, 21, 52}, 3, {}},
      {"the weakest higher triple around the card", {13, 14, 15}, {17, 18, 19, 20}, 18, {17, 18, 19}},
      {"the top card of a triple is taken with the lowest others", {13, 14, 15}, {17, 18, 19, 20}, 20, {17, 18, 20}},
      {"a pair of the table's value above its top", {5, 6}, {7, 8}, 7, {7, 8}},
      {"the weakest straight holding the card", {1, 5, 9}, {6, 10, 11, 14, 18, 22}, 14, {6, 10, 14}},
      {"a forced card that would lose moves the straight up", {2, 6, 11}, {1, 7, 10, 15}, 10, {7, 10, 15}},
      {"a single two prefers a higher two, then four of a kind", {49}, {17, 18, 19, 20, 50}, 18, {17, 18, 19, 20}},
      {"four pairs before three against a single two",
       {49},
       {1, 2, 5, 6, 9, 10, 13, 14},
       1,
       {1, 2, 5, 6, 9, 10, 13, 14}},
      {"three pairs: four of a kind first", {1, 2, 5, 6, 9, 10}, {17, 18, 19, 20, 21, 22, 25, 26}, 18,
       {17, 18, 19, 20}},
      {"a card not in the hand", {20}, {3, 21, 52}, 22, {}},
      {"nothing on the table", {}, {3, 21, 52}, 21, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(rules().findSuggessCardByTurn(c.hand, c.table, c.tap)), c.expected) << c.what;
  }
}

TEST(TienLenRules, PairRunFinders) {
  const std::vector<int> gapped{1, 2, 5, 6, 9, 10, 17, 18, 21, 22, 25, 26};  // pairs of 3, 4, 5, 7, 8, 9
  // The sixes are missing, so each side of the gap holds three pairs. That is why 21 and 1 get
  // different runs, four pairs are not found at all, and 30, which is not in the hand, gets
  // nothing.
  EXPECT_EQ(rules().find3DoiThong(gapped, 21), (std::vector<int>{17, 18, 21, 22, 25, 26}));
  EXPECT_EQ(rules().find3DoiThong(gapped, 1), (std::vector<int>{1, 2, 5, 6, 9, 10}));
  EXPECT_TRUE(rules().find4DoiThong(gapped, 21).empty());
  EXPECT_TRUE(rules().find3DoiThong(gapped, 30).empty());
  // The weakest run holding the card, its lowest suits.
  EXPECT_EQ(rules().find3DoiThong({1, 2, 3, 5, 6, 9, 10, 13, 14}, 3), (std::vector<int>{1, 3, 5, 6, 9, 10}));
  // Tapping 15 forces it into the last pair, where the lowest partner is 13, so 14 is left out.
  EXPECT_EQ(rules().find4DoiThong({1, 2, 5, 6, 9, 10, 13, 14, 15}, 15), (std::vector<int>{1, 2, 5, 6, 9, 10, 13, 15}));

  // The second argument is the least number of cards in a run: 6 for three pairs, 8 for four. A
  // lone 9 does not complete a third pair.
  EXPECT_TRUE(rules().findBoThong({1, 2, 5, 6, 9}, 6).empty());
  const std::vector<int> twoRuns{5, 6, 9, 10, 13, 14, 21, 22, 25, 26, 29, 30};  // 4-5-6 and 8-9-10
  EXPECT_EQ(rules().findBoThong(twoRuns, 6), twoRuns);
  // The two runs hold twelve cards together, but the length is asked of each run on its own, and
  // each has six.
  EXPECT_TRUE(rules().findBoThong(twoRuns, 8).empty());
  // The third card of a value in a run belongs to it.
  EXPECT_EQ(rules().findBoThong({5, 6, 7, 9, 10, 13, 14}, 6), (std::vector<int>{5, 6, 7, 9, 10, 13, 14}));
}

TEST(TienLenRules, ShapeFindersAnswerTheirOwnShapeOnly) {
  // Four sevens, then an eight, a nine and a ten, and one two. This one hand can answer a single,
  // a straight, a pair, a triple and three pairs.
  const std::vector<int> hand{17, 18, 19, 20, 21, 25, 29, 50};
  // This finder takes the table's single card as an id, not as a list. The sevens come in as four
  // of a kind, which beats a two.
  EXPECT_EQ(rules().getAllSuggessCardSingle(hand, 49), (std::vector<int>{17, 18, 19, 20, 50}));
  EXPECT_EQ(rules().findAllSuggessCardSerial(hand, {1, 5, 9}), (std::vector<int>{17, 18, 19, 20, 21, 25, 29}));
  // A table of another shape gives an empty result, so each finder can be called without checking
  // the shape first.
  EXPECT_TRUE(rules().findAllSuggessCardSerial(hand, {49}).empty());
  // The hand has no run of pairs; the sevens qualify as four of a kind.
  EXPECT_EQ(rules().findAllSuggessCardSerialCouple(hand, {1, 2, 5, 6, 9, 10}), (std::vector<int>{17, 18, 19, 20}));
  EXPECT_TRUE(rules().findAllSuggessCardSerialCouple(hand, {1, 2}).empty());
  EXPECT_EQ(rules().findAllSuggessCardCouple(hand, {1, 2}), (std::vector<int>{17, 18, 19, 20}));
  EXPECT_TRUE(rules().findAllSuggessCardCouple(hand, {1}).empty());

  EXPECT_EQ(rules().getSuggessCardSingle(hand, {49}, 18), (std::vector<int>{17, 18, 19, 20}));
  // Each of the four sevens would fit below 21 and 25, and the lowest one, 17, is taken.
  EXPECT_EQ(rules().findSuggessCardSerialByTurn(hand, {1, 5, 9}, 25), (std::vector<int>{17, 21, 25}));
  EXPECT_TRUE(rules().findSuggessCardSerialByTurn(hand, {1, 2}, 25).empty());
  EXPECT_EQ(rules().findSuggessCardSerialCoupleByTurn(hand, {1, 2, 5, 6, 9, 10}, 19),
            (std::vector<int>{17, 18, 19, 20}));
  // The finder for pairs serves triples as well and takes the size from the table: three cards
  // there, three in the answer.
  EXPECT_EQ(rules().findSuggessCardCoupleByTurn(hand, {1, 2, 3}, 20), (std::vector<int>{17, 18, 20}));
  EXPECT_TRUE(rules().findSuggessCardCoupleByTurn(hand, {1, 5, 9}, 20).empty());
}

}  // namespace
