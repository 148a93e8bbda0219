// A seat of the Xi To table: its face-down covers and dealt cards in order
// (the hidden card first), the ids known of them, the turning of the
// face-up cards and, at the end, of the hidden one, and the lift of the
// hand's best group.
#pragma once

#include <vector>

#include "poker/StudAvatar.h"

namespace engine {
class Sprite;
}

class XitoAvatar : public StudAvatar {
 public:
  static constexpr float kTurnSeconds = 0.25f;

  static XitoAvatar* create();
  ~XitoAvatar() override;
  bool init() override;
  void onExit() override;

  // `count` covers of `width` beside the seat, as its children.
  void addCardCover(float width, int count);
  void addCard(engine::Sprite* card, int cardId);
  void clear() override;

  int getSizeCurrentCard() const { return static_cast<int>(cards.size()); }
  bool isAddCardCover() const { return hasCovers; }

  // Re-lays the row after `n` cards were dealt: it grows to the left in
  // steps of half a card.
  void translateCard(int n);
  // Turns every card but the hidden first to the face-up ids; only when the
  // list is exactly one shorter than the seat's cards.
  void flipCards(std::vector<int> faceUp);
  // Turns the hidden card to the one id of the full hand not known yet, then
  // lifts the best group.
  void flipRemainCard(std::vector<int> finalCards);
  void showCardSuggession(std::vector<int> cards);

  const std::vector<engine::Sprite*>& getCards() const { return cards; }
  const std::vector<int>& getCardValues() const { return cardValues; }

  const char* kind() const override { return "XitoAvatar"; }

 protected:
  XitoAvatar() = default;

 private:
  // Edge-on, the new face, face in.
  static void turnTo(engine::Sprite* card, int cardId);

  std::vector<int> cardValues;
  std::vector<engine::Sprite*> cards;
  bool hasCovers = false;
};
