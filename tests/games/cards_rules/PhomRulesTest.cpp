/*
 * Checks how the Phom handler finds melds around a card, splits a hand into groups, judges whether
 * a card may be given up and suggests answers to a table. Card ids run from 1 in fours: (id - 1) /
 * 4 is the value, starting at three, and (id - 1) % 4 the suit. Most lists are compared in exact
 * order, so a reordered result fails too. The last test sets the handler beside Tien Len's on the
 * same cards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "phom/PhomHandler.h"
#include "tienlen/TLMNCardHandler.h"

namespace {

PhomHandler& phom() { return *PhomHandler::getInstance(); }

using Ids = std::vector<int>;

// Both finders return the neighbours first and the asked card last. Card 4 gets nothing from 1, 2,
// 3 although the values match, because it is not in the hand itself.
TEST(PhomRules, SetAndRunAroundACard) {
  // The equal-valued neighbour is the hand's first card.
  EXPECT_EQ(phom().isHavingAKind(3, {9, 3, 1, 2}), (Ids{2, 1, 3}));
  EXPECT_TRUE(phom().isHavingAKind(4, {1, 2, 3}).empty());
  // Suit order: 3, 4, 5 of suit 0 around the 4, the 6 of another suit apart.
  EXPECT_EQ(phom().isHavingStraightFlush(5, {14, 9, 1, 5}), (Ids{1, 9, 5}));
  EXPECT_EQ(phom().findCardIndex(9, {1, 9}), 1);
  EXPECT_EQ(phom().findCardIndex(7, {1, 9}), -1);
}

// Each finder returns the groups and then the leftover cards. 9 and 10 are too few for a set but
// do make a pair, while 14 and 18 are a run of two and stay over.
TEST(PhomRules, GroupsOfAHand) {
  const PhomHandler::Groups sets = phom().timPhomNgang({1, 2, 3, 9, 10, 20});
  EXPECT_EQ(sets.first, (std::vector<Ids>{{1, 2, 3}}));
  EXPECT_EQ(sets.second, (Ids{9, 10, 20}));

  const PhomHandler::Groups pairs = phom().timCapNgang({1, 2, 3, 9, 10, 20});
  EXPECT_EQ(pairs.first, (std::vector<Ids>{{1, 2, 3}, {9, 10}}));
  EXPECT_EQ(pairs.second, (Ids{20}));

  const PhomHandler::Groups runs = phom().timPhomDoc({1, 5, 9, 14, 18});
  EXPECT_EQ(runs.first, (std::vector<Ids>{{1, 5, 9}}));
  EXPECT_EQ(runs.second, (Ids{14, 18}));

  const PhomHandler::Groups none = phom().timCapDoc({9, 1, 5});
  EXPECT_TRUE(none.first.empty());
  EXPECT_EQ(none.second, (Ids{9, 1, 5}));
}

// The answers are -1 for a card that must stay, 0 for one that may leave its meld and 1 for one in
// no meld. Taking 9 from 1, 5, 9, 13, 17 leaves two runs of two, so the kept 13 would lose its
// meld.
TEST(PhomRules, GivingUpACard) {
  struct Case {
    const char* what;
    int id;
    Ids hand, kept;
    int expected;
  } cases[] = {
      {"a kept card", 1, {1, 2, 3}, {1}, -1},
      {"not in the hand", 4, {1, 2, 3}, {}, -1},
      {"in no meld", 9, {1, 2, 3, 9}, {}, 1},
      {"in a set and a run", 5, {1, 5, 6, 7, 9}, {}, 0},
      {"a set of four keeps three", 4, {1, 2, 3, 4}, {1}, 0},
      {"a set of three would break a kept card", 3, {1, 2, 3}, {1}, -1},
      {"a run end keeps the rest", 13, {1, 5, 9, 13}, {1}, 0},
      {"a run middle would strand a kept card", 9, {1, 5, 9, 13, 17}, {13}, -1},
      {"a set without kept cards", 3, {1, 2, 3}, {40}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phom().isNotSuggestOrValidCard(c.id, c.hand, c.kept), c.expected) << c.what;
  }
}

// Where Phom's suggestions part from Tien Len's.
TEST(PhomRules, SuggestionDifferences) {
  TLMNCardHandler& tienLen = *TLMNCardHandler::getInstance();
  const Ids fourPairs{1, 2, 5, 6, 9, 10, 13, 14};
  EXPECT_EQ(tienLen.findSuggessCardByTurn(fourPairs, {49}, 1), fourPairs);
  EXPECT_EQ(phom().findSuggessCardByTurn(fourPairs, {49}, 1), (Ids{1, 2, 5, 6, 9, 10}));

  const Ids threePairs{13, 14, 17, 18, 21, 22};
  EXPECT_EQ(tienLen.getAllSuggessCard({1, 2, 5, 6, 9, 10, 15, 16}, threePairs), (Ids{1, 2, 5, 6, 9, 10, 15, 16}));
  // The four pairs end at 16, below the table's 22. Tien Len lets them win by their length; Phom
  // finds no candidate.
  EXPECT_TRUE(phom().getAllSuggessCard({1, 2, 5, 6, 9, 10, 15, 16}, threePairs).empty());
  EXPECT_TRUE(tienLen.findSuggessCardByTurn({33, 34, 40}, threePairs, 33).empty());
  EXPECT_EQ(phom().findSuggessCardByTurn({33, 34, 40}, threePairs, 33), (Ids{33, 34}));

  const Ids quadAndTwos{17, 18, 19, 20, 51, 52};
  EXPECT_EQ(tienLen.findSuggessCardByTurn(quadAndTwos, {49, 50}, 17), (Ids{17, 18, 19, 20}));
  // Phom holds back the four of a kind while the hand has the higher twos 51 and 52; without them,
  // the next check gets it.
  EXPECT_TRUE(phom().findSuggessCardByTurn(quadAndTwos, {49, 50}, 17).empty());
  EXPECT_EQ(phom().findSuggessCardByTurn({17, 18, 19, 20}, {49, 50}, 17), (Ids{17, 18, 19, 20}));
  EXPECT_TRUE(phom().getAllSuggessCard({}, {49, 50}).empty());
}

}  // namespace
