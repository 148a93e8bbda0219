/*
 * Checks how CardHandler names a set of cards, picks out four of a kind and splits an id into
 * value and suit. StubRules answers the questions about straights and consecutive pairs from plain
 * switches, so a test sets the game's answer first and then sees what the base class makes of it.
 * The cases are small tables run in a loop, with a fresh stub for each row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CardHandler.h"
#include "engine/Log.h"

namespace {

// The game decides straights and consecutive pairs; here by switches.
class StubRules : public CardHandler {
 public:
  std::vector<int> getAllSuggessCard(std::vector<int>, std::vector<int>) override { return {}; }
  bool isSerialCards(std::vector<int>) override {
    // Counts the questions, so a test can tell that the base class gave its answer without asking
    // the game.
    ++serialAsked;
    return serial;
  }
  bool isSerialCouple(std::vector<int>) override { return serialCouple; }
  bool isCardCouple(std::vector<int>) override { return false; }
  bool serial = false;
  bool serialCouple = false;
  int serialAsked = 0;
};

// Card ids of value v (0..12) and suit s (0..3).
int id(int v, int s) { return v * 4 + s + 1; }

// The straight and pair switches count only from three cards up: two cards with both switches on
// still give 5. With three or more the straight is preferred, then consecutive pairs, then one
// shared value (4), and 5 is what remains.
TEST(CardRuleBase, PlayTypes) {
  struct Case {
    const char* what;
    std::vector<int> cards;
    bool serial, serialCouple;
    int type;
  } cases[] = {
      {"nothing", {}, true, true, 0},
      {"one card", {id(3, 1)}, true, true, 1},
      {"two of one value", {id(3, 0), id(3, 2)}, false, false, 4},
      {"two of different values", {id(3, 0), id(4, 0)}, false, false, 5},
      {"two cards are never a straight", {id(3, 0), id(4, 0)}, true, true, 5},
      {"a straight by the game's rule", {id(3, 0), id(4, 0), id(5, 1)}, true, false, 2},
      {"consecutive pairs by the game's rule",
       {id(3, 0), id(3, 1), id(4, 0), id(4, 1), id(5, 0), id(5, 2)},
       false,
       true,
       3},
      {"straight wins over pairs", {id(3, 0), id(4, 0), id(5, 0)}, true, true, 2},
      {"three of one value, not a straight", {id(7, 0), id(7, 1), id(7, 3)}, false, false, 4},
      {"four of one value", {id(7, 0), id(7, 1), id(7, 2), id(7, 3)}, false, false, 4},
      {"three mixed", {id(7, 0), id(7, 1), id(8, 3)}, false, false, 5},
      {"a different value at the end", {id(1, 0), id(1, 1), id(1, 2), id(2, 0)}, false, false, 5},
  };
  for (const Case& c : cases) {
    StubRules rules;
    rules.serial = c.serial;
    rules.serialCouple = c.serialCouple;
    EXPECT_EQ(rules.checkCardType(c.cards), c.type) << c.what;
  }
}

TEST(CardRuleBase, IdsOutsideTheDeckAreNoCombination) {
  StubRules rules;
  rules.serial = true;
  engine::LogCapture log;
  EXPECT_EQ(rules.checkCardType({0}), 5);
  // The same id twice would look like two of one value, so a result of 5 shows that the range
  // check comes before the values are compared.
  EXPECT_EQ(rules.checkCardType({53, 53}), 5);
  EXPECT_EQ(rules.checkCardType({1, 2, 60}), 5);
  EXPECT_EQ(rules.serialAsked, 0);
  EXPECT_TRUE(log.contains("not a card"));
  EXPECT_EQ(CardHandler::getCardValue(0), -1);
  EXPECT_EQ(CardHandler::getCardType(53), -1);
}

// Cards of a group keep their order in the hand, as in 50, 49, 51, 52. Id 0 needs the range check:
// (0 - 1) / 4 is 0 in C++, which would count it with ids 1 to 4.
TEST(CardRuleBase, FourOfAKind) {
  struct Case {
    const char* what;
    std::vector<int> cards;
    std::vector<int> found;
  } cases[] = {
      {"fewer than four", {1, 2, 3}, {}},
      {"one other card between them", {1, 5, 2, 3, 4}, {1, 2, 3, 4}},
      {"only three of a value", {1, 2, 3, 5, 9, 13}, {}},
      {"two groups in eight cards", {9, 1, 10, 2, 11, 3, 12, 4}, {9, 10, 11, 12, 1, 2, 3, 4}},
      {"group at the end", {50, 5, 49, 51, 52}, {50, 49, 51, 52}},
      {"ids outside the deck take no part", {0, 1, 2, 77, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    StubRules rules;
    EXPECT_EQ(rules.findTuQuy(c.cards), c.found) << c.what;
  }
}

// Value is (id - 1) / 4 and suit is (id - 1) % 4, so id 48 gives 47 / 4 = 11 and 47 % 4 = 3.
TEST(CardRuleBase, ValueSuitAndLookups) {
  struct Case {
    int id, value, suit;
  } cases[] = {{1, 0, 0}, {4, 0, 3}, {5, 1, 0}, {48, 11, 3}, {49, 12, 0}, {52, 12, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(CardHandler::getCardValue(c.id), c.value) << c.id;
    EXPECT_EQ(CardHandler::getCardType(c.id), c.suit) << c.id;
  }
  EXPECT_TRUE(CardHandler::isHavingTwoCard({3, 50}));
  EXPECT_FALSE(CardHandler::isHavingTwoCard({3, 48}));
  EXPECT_TRUE(CardHandler::contain({3, 48}, 48));
  // The whole id is compared: 3 and 4 share value 0, yet 4 is not found.
  EXPECT_FALSE(CardHandler::contain({3, 48}, 4));
}

}  // namespace
