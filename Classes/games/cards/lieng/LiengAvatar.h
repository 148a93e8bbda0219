// A seat of the Lieng table: the betting seat with three face-down covers
// beside it that turn over to show the hand at the match end.
#pragma once

#include <array>
#include <vector>

#include "Avatar.h"
#include "Card.h"

class MSprite;

class LiengAvatar : public PlayCardAvatar {
 public:
  static constexpr int kCardCount = 3;
  static constexpr float kTurnSeconds = 0.25f;

  // Cash seat, bet 0, no cards, no turn type.
  static LiengAvatar* create();
  ~LiengAvatar() override;
  bool init() override;
  void onExit() override;

  // Three hidden covers of `width`, half overlapping, left of the seat's
  // card point for slots 1 and 2 and right of it elsewhere.
  void addCardCover(float width);
  void showCardCover();
  void hideCard();
  // At most three ids; fewer leave the rest at 0.
  void setCards(const std::vector<int>& ids);
  void clear();
  // Each cover with a card turns over (two quarter turns) to its face.
  void flipCards();

  // The last bet type code shown, and its badge.
  void setPlayStatus(int code);
  int getTurnType() const { return turnType; }

  MSprite* getCover(int i) const { return covers[static_cast<std::size_t>(i)]; }
  const std::array<Card, kCardCount>& getCards() const { return cards; }

  const char* kind() const override { return "LiengAvatar"; }

 private:
  std::array<MSprite*, kCardCount> covers{};
  std::array<Card, kCardCount> cards{};
  int turnType = 0;
};
