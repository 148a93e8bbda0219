// A hand card of the Phom table that a finger can drag: a tap raises or
// lowers it, a drag moves it with the finger and reports the drop.
#pragma once

#include "Card.h"
#include "CardSprite.h"
#include "engine/Sprite.h"

class PhomCardSpriteMoveDelegate {
 public:
  virtual void onEventPhomCardSpriteMove(int number, float x, float y, bool moved) = 0;

 protected:
  ~PhomCardSpriteMoveDelegate() = default;
};

class PhomCardSprite : public HandCardSprite {
 public:
  static constexpr float kRaise = 25.f;
  static constexpr int kDragZOrder = 35;
  static constexpr int kDroppedZOrder = 34;

  // An empty card (id 0), lowered.
  static PhomCardSprite* create();
  // Face up; touch handling outside zone 1. Null when the id is not a card.
  static PhomCardSprite* create(Card card, int curentX, float width, PhomCardSpriteMoveDelegate* delegate);
  // Face down ("card_cover.png"), touch handling in every zone.
  static PhomCardSprite* createCard(Card card, int curentX, float width, PhomCardSpriteMoveDelegate* delegate);

  bool init() override;

  void setMoveUp(int unused);
  void setMoveDown();

  CardState getState() const { return state; }
  void setState(CardState s) { state = s; }
  bool isMoved() const { return moved; }
  bool hasTouchHandling() const { return touchHandling; }

  const char* kind() const override { return "PhomCardSprite"; }

 protected:
  PhomCardSprite() : HandCardSprite(100) {}

 private:
  bool initCard(const std::string& frame, Card c, int x, float width);
  void addEvents();
  engine::Vec2 inParent(const engine::Vec2& world) const;

  CardState state = CARD_RESTING;
  PhomCardSpriteMoveDelegate* delegate = nullptr;
  bool moved = false;
  bool touchHandling = false;
  // Where the card stood and where the finger was when the touch began.
  engine::Vec2 dragStartPos;
  engine::Vec2 dragStartTouch;
};
