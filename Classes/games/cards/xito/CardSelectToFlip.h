// An own card of the Xi To table. The touchable kind is one of the two
// cards the user chooses from at the start: a tap inside it reports its id
// to the table once. The other kind is a dealt face-up card.
#pragma once

#include "Card.h"
#include "CardSprite.h"
#include "OnEvenListener.h"
#include "engine/Sprite.h"

class CardSelectToFlip : public CardFaceSprite {
 public:
  static constexpr int kChoiceCode = 11;  // index of the listener's code 1011

  // Touchable: reports onEvent(1011, id) to `listener` on a tap. Null (and a
  // log line) for an id that is not a card.
  static CardSelectToFlip* createCard(OnEvenListener<int>* listener, Card card, float width);
  static CardSelectToFlip* createCard(Card card, float width);
  ~CardSelectToFlip() override;

  bool init() override;
  void onEnter() override;

  // The dark overlay of the hidden card, made on first use.
  void showHidden(bool show);

  // Touch handling on or off; only a card with a listener takes taps.
  void addEvents();
  void removeEvents();
  bool isTouchable() const { return touchable; }
  bool hasListener() const { return listener != nullptr; }

  const char* kind() const override { return "CardSelectToFlip"; }

 protected:
  CardSelectToFlip() : CardFaceSprite(100) {}

 private:
  static CardSelectToFlip* make(Card card, float width);

  OnEvenListener<int>* listener = nullptr;
  bool touchable = false;
};
