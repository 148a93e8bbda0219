// One of the user's own cards while it lies in the peek pile of the Lieng
// and Ba Cay tables, face up and nearly covered by the next: the user drags
// it aside, at three tenths of the finger's travel, to see the one below.
// Only a touch that begins on the card is taken, so touches elsewhere reach
// what lies below. The table removes the dragging once the cards are open.
#pragma once

#include "Card.h"
#include "engine/Sprite.h"

class BaCayCardSprite : public engine::Sprite {
 public:
  static constexpr float kDragFactor = 0.3f;

  // An empty sprite: card 0, no picture, no dragging.
  static BaCayCardSprite* create();
  // The card's face (the zone's picture) scaled to `width`, draggable. Null
  // (and a log line) when the id is not a card.
  static BaCayCardSprite* createCard(Card card, float width);
  ~BaCayCardSprite() override;

  bool init() override;
  void onEnter() override;

  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }

  void addEvents();
  // Every listener of this sprite goes; safe from inside a touch callback.
  void removeEvents();

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  const char* kind() const override { return "BaCayCardSprite"; }

 protected:
  BaCayCardSprite() = default;

 private:
  Card card;
  float touchStartX = 0, touchStartY = 0;
  float startX = 0, startY = 0;
};
