// The poker-style hand rules of Mau Binh, also used by the Poker and Xi To
// tables: classifies a branch of three or five cards, compares branches,
// arranges a 13-card hand into three branches in a valid order and tells an
// instant-win hand. It holds no state; every instance behaves alike.
#pragma once

#include <string>
#include <vector>

class MauBinhCardHandler {
 public:
  // The result of classifying a branch: the combination type (0 when the
  // list is not a valid branch) and its cards grouped for comparison, the
  // deciding part first, then the kickers from high to low.
  struct Evaluation {
    int type = 0;
    std::vector<std::vector<int>> groups;
    bool operator==(const Evaluation& other) const { return type == other.type && groups == other.groups; }
  };

  // Combination types.
  static constexpr int kNone = 0;
  static constexpr int kHighCard = 1;
  static constexpr int kOnePair = 2;
  static constexpr int kTwoPair = 3;
  static constexpr int kThreeOfAKind = 4;
  static constexpr int kStraight = 5;
  static constexpr int kFlush = 6;
  static constexpr int kFullHouse = 7;
  static constexpr int kFourOfAKind = 8;
  static constexpr int kStraightFlush = 9;

  // Argument keys under which the table sends the three branches, and the
  // name of a three-card branch.
  static constexpr const char* FIRST_BRANCH = "firstBranch";
  static constexpr const char* CENTER_BRANCH = "centerBranch";
  static constexpr const char* LAST_BRANCH = "lastBranch";
  static constexpr const char* THREE_BRANCH = "threeBranch";

  // The process-wide instance, created on first use and never freed.
  static MauBinhCardHandler* getInstance();

  MauBinhCardHandler() = default;

  // Value 2 (the two) to 14 (the ace); -1 for an id outside 1..52.
  int getCardValue(int id) const;
  // Suit 0..3; -1 for an id outside 1..52.
  int getCardType(int id) const;

  // Type and groups of a branch of three or five cards; (0, no groups) for
  // any other size, an id outside 1..52 or a repeated id.
  Evaluation getValue(const std::vector<int>& cards) const;
  // True when branch a is at least as strong as branch b (ties give true).
  // Callers compare five cards with five or three, or three with three.
  bool isGreaterThan(const std::vector<int>& a, const std::vector<int>& b) const;
  // Rearranges a hand of 13 distinct cards in place into the strongest valid
  // arrangement: positions 0-4 the first branch (the strongest five cards of
  // the hand), 5-9 the centre, 10-12 the last branch, each at least as strong
  // as the next. Any other list is left unchanged.
  void sortCard(std::vector<int>& hand) const;
  // True when the 13 cards are an instant win: one suit, all thirteen
  // values, six pairs (or five and a triple), three flushes by suit counts,
  // or three straights.
  bool isWildCards(const std::vector<int>& hand) const;
  // The language text naming a combination type; empty for 0 or an unknown type.
  std::string getTurnValue(int type) const;

  // Single-type detectors for exactly five distinct cards: the evaluation of
  // that type when the cards match its pattern, else (0, no groups). They are
  // tried from the strongest down, so a weaker pattern may also hold for a
  // stronger hand (three of a kind holds for four of a kind).
  Evaluation isStraightFlush(const std::vector<int>& cards) const;
  Evaluation isFourOfAKind(const std::vector<int>& cards) const;
  Evaluation isFullHouse(const std::vector<int>& cards) const;
  Evaluation isFlush(const std::vector<int>& cards) const;
  Evaluation isStraight(const std::vector<int>& cards) const;
  Evaluation isThreeOfAKind(const std::vector<int>& cards) const;
  Evaluation isTwoPair(const std::vector<int>& cards) const;
  Evaluation isOnePair(const std::vector<int>& cards) const;
  Evaluation isHighCard(const std::vector<int>& cards) const;

  // The type alone of a branch of three or five cards; 0 otherwise.
  int getRank(const std::vector<int>& cards) const;

 private:
  static MauBinhCardHandler* _instance;
};
