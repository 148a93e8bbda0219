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

class PhomCardSprite : public engine::Sprite {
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
  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }
  virtual engine::Vec2 getCurrentPos() const { return currentPos; }
  virtual void setCurrentPos(engine::Vec2 p) { currentPos = p; }
  virtual int getCurentX() const { return curentX; }
  virtual void setCurentX(int x) { curentX = x; }

  void addHidden();
  void showHidden(bool show);
  void setMoveUp(int unused);
  void setMoveDown();

  CardState getState() const { return state; }
  void setState(CardState s) { state = s; }
  int getNumberValue() const { return numberValue; }
  void setNumberValue(int v) { numberValue = v; }
  void setPosY(float y) { posY = y; }
  float getPosY() const { return posY; }
  bool getReady() const { return ready; }
  void setReady(bool v) { ready = v; }
  bool getSuggest() const { return suggest; }
  void setSuggest(bool v) { suggest = v; }
  bool isMoved() const { return moved; }
  bool hasTouchHandling() const { return touchHandling; }

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }

  const char* kind() const override { return "PhomCardSprite"; }

 protected:
  PhomCardSprite() = default;

 private:
  bool initCard(const std::string& frame, Card c, int x, float width);
  void addEvents();
  engine::Vec2 inParent(const engine::Vec2& world) const;

  Card card;
  CardState state = CARD_RESTING;
  int numberValue = 0;
  engine::Vec2 currentPos;
  int curentX = 0;
  float posY = 0;
  PhomCardSpriteMoveDelegate* delegate = nullptr;
  bool ready = false;
  bool suggest = false;
  bool moved = false;
  bool touchHandling = false;
  // Where the card stood and where the finger was when the touch began.
  engine::Vec2 dragStartPos;
  engine::Vec2 dragStartTouch;
  engine::Sprite* hiddenMask = nullptr;
};
