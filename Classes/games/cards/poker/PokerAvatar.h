// A seat of the Poker table: the two face-down covers dealt to it, turned
// at the showdown to the ids the server names, and the marking of its
// winning cards.
#pragma once

#include <vector>

#include "poker/StudAvatar.h"

class MSprite;
namespace engine {
class Sprite;
}

class PokerAvatar : public StudAvatar {
 public:
  static constexpr float kTurnSeconds = 0.25f;

  static PokerAvatar* create();
  ~PokerAvatar() override;
  bool init() override;
  void onExit() override;

  void addCard(MSprite* card);
  // The covers leave the table; the shown ids go with them, so a later
  // showdown never reads the ids of an earlier match.
  void clear() override;

  // Turns cover i to values[i], for the covers and ids there are.
  void flipCards(std::vector<int> values);
  // Card i gets the eat animation when its shown id is listed, else the dark
  // overlay; only indexes that both the covers and the shown ids hold.
  void showHighLightCard(std::vector<int> cards);
  // A dark overlay over the card, shown at once (once per card).
  void addHiddenCard(MSprite* card);
  void addAllHiddenCard();
  engine::Sprite* getSpriteEatAnimation();

  const std::vector<MSprite*>& getCards() const { return cards; }
  const std::vector<int>& getCardValues() const { return cardValues; }

  const char* kind() const override { return "PokerAvatar"; }

 protected:
  PokerAvatar() = default;

 private:
  std::vector<MSprite*> cards;
  std::vector<int> cardValues;
};
