// Base of the shedding games' rule evaluators: value and suit arithmetic on
// card ids, the play type of a set of cards and the search for four of a
// kind. The games supply the straight and pair tests and the suggestions.
#pragma once

#include <vector>

class CardHandler {
 public:
  // Play types of checkCardType.
  static constexpr int kNone = 0;
  static constexpr int kSingle = 1;
  static constexpr int kSerial = 2;
  static constexpr int kSerialCouple = 3;
  static constexpr int kSameValue = 4;
  static constexpr int kInvalid = 5;
  // Value index of the two, the highest card in the Tien Len order.
  static constexpr int kTwoValue = 12;

  // The cards of `hand` that can be played against `cards`.
  virtual std::vector<int> getAllSuggessCard(std::vector<int> hand, std::vector<int> cards) = 0;
  virtual int checkCardType(std::vector<int> cards);
  virtual bool isSerialCards(std::vector<int> cards) = 0;
  virtual bool isSerialCouple(std::vector<int> cards) = 0;
  virtual bool isCardCouple(std::vector<int> cards) = 0;
  // The cards of every four of a kind, in the order met.
  virtual std::vector<int> findTuQuy(std::vector<int> cards);

  // 0..12, or -1 for an id that is not a card.
  static int getCardValue(int id);
  // 0..3, or -1 for an id that is not a card.
  static int getCardType(int id);
  static bool isHavingTwoCard(const std::vector<int>& cards);
  static bool contain(const std::vector<int>& cards, int id);

 protected:
  CardHandler() = default;
  // The evaluators live for the whole process and are never deleted
  // through this base.
  ~CardHandler() = default;
};
