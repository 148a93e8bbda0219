// A face-up card of the Poker table: the own hole cards and the community
// cards, with the dark overlay that the showdown lays over the cards that
// do not count. The touchable variants are kept for the family of tables;
// no Poker screen uses them.
#pragma once

#include <string>

#include "Card.h"
#include "CardSprite.h"
#include "engine/Sprite.h"

class PokerCardSprite : public engine::Sprite {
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

  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }
  virtual engine::Vec2 getCurrentPos() const { return currentPos; }
  virtual void setCurrentPos(engine::Vec2 p) { currentPos = p; }
  virtual int getCurentX() const { return curentX; }
  virtual void setCurentX(int x) { curentX = x; }

  // The overlay once; showHidden shows or hides it.
  void addHidden();
  void showHidden(bool show);
  bool isHiddenShown() const;

  void setMoveUp(int);
  void setMoveDown();
  void touchEvent(engine::Touch*) {}

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }

  int getState() const { return state; }
  void setState(int s) { state = s; }
  float getPosY() const { return posY; }
  void setPosY(float y) { posY = y; }
  int getNumberValue() const { return numberValue; }
  void setNumberValue(int v) { numberValue = v; }
  bool getReady() const { return ready; }
  void setReady(bool v) { ready = v; }
  bool getSuggest() const { return suggest; }
  void setSuggest(bool v) { suggest = v; }
  const std::string& getText() const { return text; }
  bool isFlip() const { return flip; }
  void setFlip(bool v) { flip = v; }
  CardSpriteMoveDelegate* getEventDelegate() const { return delegate; }
  void setEventDelegate(CardSpriteMoveDelegate* d) { delegate = d; }

  const char* kind() const override { return "PokerCardSprite"; }

 protected:
  PokerCardSprite() = default;

 private:
  static PokerCardSprite* make(Card card, const std::string& frame, float width);
  void addEvents();
  void flipCard();

  int state = kDown;
  float posY = 0;
  engine::Sprite* hidden = nullptr;
  Card card;
  engine::Vec2 currentPos;
  int curentX = 0;
  std::string text;
  int numberValue = 0;
  bool ready = false;
  bool suggest = false;
  bool flip = false;
  CardSpriteMoveDelegate* delegate = nullptr;
};
