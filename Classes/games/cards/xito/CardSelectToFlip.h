// An own card of the Xi To table. The touchable kind is one of the two
// cards the user chooses from at the start: a tap inside it reports its id
// to the table once. The other kind is a dealt face-up card.
#pragma once

#include "Card.h"
#include "OnEvenListener.h"
#include "engine/Sprite.h"

class CardSelectToFlip : public engine::Sprite {
 public:
  static constexpr int kChoiceCode = 11;  // index of the listener's code 1011

  // Touchable: reports onEvent(1011, id) to `listener` on a tap. Null (and a
  // log line) for an id that is not a card.
  static CardSelectToFlip* createCard(OnEvenListener<int>* listener, Card card, float width);
  static CardSelectToFlip* createCard(Card card, float width);
  ~CardSelectToFlip() override;

  bool init() override;
  void onEnter() override;

  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }

  // The dark overlay of the hidden card (made on first use).
  void addHidden();
  void showHidden(bool show);
  bool isHiddenShown() const;

  // Touch handling on or off; only a card with a listener takes taps.
  void addEvents();
  void removeEvents();
  bool isTouchable() const { return touchable; }
  bool hasListener() const { return listener != nullptr; }

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  const char* kind() const override { return "CardSelectToFlip"; }

 protected:
  CardSelectToFlip() = default;

 private:
  static CardSelectToFlip* make(Card card, float width);

  Card card;
  OnEvenListener<int>* listener = nullptr;
  engine::Sprite* hidden = nullptr;
  bool touchable = false;
};
