// A face-up card of the Poker table: the own hole cards and the community
// cards, with the dark overlay that the showdown lays over the cards that
// do not count. The touchable variants are kept for the family of tables;
// no Poker screen uses them.
#pragma once

#include <string>

#include "Card.h"
#include "CardSprite.h"
#include "engine/Sprite.h"

class PokerCardSprite : public HandCardSprite {
 public:
  enum CardState { kDown = 0, kRaised = 1 };
  static constexpr float kRaise = 50.f;
  static constexpr float kTurnSeconds = 0.05f;

  // The card's face (the Mau Binh and Poker numbering) scaled to `width`;
  // not touchable. Null (and a log line) for an id that is not a card.
  static PokerCardSprite* createCard(Card card, float width);
  // Touchable: face up (no touch handling in zone 1)...
  static PokerCardSprite* create(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate);
  // ...or face down, turned up by a touch in zone 1.
  static PokerCardSprite* createCard(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate);
  ~PokerCardSprite() override;

  bool init() override;
  void onEnter() override;

  void setMoveUp(int);
  void setMoveDown();
  void touchEvent(engine::Touch*) {}

  int getState() const { return state; }
  void setState(int s) { state = s; }
  const std::string& getText() const { return text; }
  bool isFlip() const { return flip; }
  void setFlip(bool v) { flip = v; }
  CardSpriteMoveDelegate* getEventDelegate() const { return delegate; }
  void setEventDelegate(CardSpriteMoveDelegate* d) { delegate = d; }

  const char* kind() const override { return "PokerCardSprite"; }

 protected:
  PokerCardSprite() : HandCardSprite(90) {}

 private:
  static PokerCardSprite* make(Card card, const std::string& frame, float width);
  void addEvents();
  void flipCard();

  int state = kDown;
  std::string text;
  bool flip = false;
  CardSpriteMoveDelegate* delegate = nullptr;
};
