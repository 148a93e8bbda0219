// Cards on screen. CardSprite is a card of the user's own hand: a tap raises
// or lowers it and tells the game; in Ba Cay a tap turns it face up instead.
// OtherCardSprite is a card of another seat or of a table pile, with the
// moves of Tien Len and Phom.
#pragma once

#include <cstdint>
#include <string>

#include "Card.h"
#include "engine/Sprite.h"

// The dark overlay that marks a card out of play: "card_hidden.png" in black
// at `opacity`, stretched over `cardSize` and centred on it, for the card to
// add as a child. Null without the picture.
engine::Sprite* createCardOverlay(const engine::Size& cardSize, std::uint8_t opacity);

class CardSpriteMoveDelegate {
 public:
  // `wasRaised`: the card was raised before the tap (and is now lowered).
  virtual void onEventCardSpriteMove(int cardId, float x, float y, bool wasRaised) = 0;

 protected:
  ~CardSpriteMoveDelegate() = default;
};

enum CardState { CARD_RESTING = 0, CARD_RAISED = 1, CARD_PLAYED = 2 };

// What every card sprite of the tables keeps: the card it shows and the dark
// overlay that marks it out of play.
class CardFaceSprite : public engine::Sprite {
 public:
  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }

  // The overlay once, hidden; showHidden shows or hides it.
  void addHidden();
  void showHidden(bool show);
  bool isHiddenShown() const;

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }

 protected:
  explicit CardFaceSprite(std::uint8_t shadeOpacity, int shadeZOrder = 0)
      : shadeOpacity(shadeOpacity), shadeZOrder(shadeZOrder) {}

  Card card;

 private:
  engine::Sprite* shade = nullptr;
  std::uint8_t shadeOpacity;
  int shadeZOrder;
};

// A card of the own hand: where it rests, its place in the hand, and the
// marks of the games' hints.
class HandCardSprite : public CardFaceSprite {
 public:
  virtual engine::Vec2 getCurrentPos() const { return currentPos; }
  virtual void setCurrentPos(engine::Vec2 p) { currentPos = p; }
  virtual int getCurentX() const { return curentX; }
  virtual void setCurentX(int x) { curentX = x; }

  int getNumberValue() const { return numberValue; }
  void setNumberValue(int v) { numberValue = v; }
  float getPosY() const { return posY; }
  void setPosY(float y) { posY = y; }
  bool getReady() const { return ready; }
  void setReady(bool v) { ready = v; }
  bool getSuggest() const { return suggest; }
  void setSuggest(bool v) { suggest = v; }

 protected:
  using CardFaceSprite::CardFaceSprite;

  engine::Vec2 currentPos;
  int curentX = 0;
  int numberValue = 0;
  float posY = 0;
  bool ready = false;
  bool suggest = false;
};

class CardSprite : public HandCardSprite {
 public:
  static constexpr float kRaise = 50.f;

  // A blank card: resting, posY 0, no picture.
  static CardSprite* create();
  // Face up. Null (and a log line) when the id is not a card.
  static CardSprite* create(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate);
  // Face down ("card_cover.png"), with touch handling in every zone.
  static CardSprite* createCard(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate);
  // Face up, no touch handling.
  static CardSprite* createCard(Card card, float width);

  // Raised, posY + 50 (the argument is not used).
  void setMoveUp(int unused);
  void setMoveDown();

  void setState(CardState s) { state = s; }
  CardState getState() const { return state; }
  void setFlip(bool v) { flip = v; }
  bool isFlip() const { return flip; }
  void setEvent(CardSpriteMoveDelegate* d) { event = d; }
  bool hasTouchHandling() const { return touchHandling; }
  // Taps no longer reach the card (a card that may not leave the hand).
  void removeEvents();

  // Turns a face-down card face up (a quarter turn, the face, a quarter turn).
  void flipCard();

  const char* kind() const override { return "CardSprite"; }

 protected:
  CardSprite() : HandCardSprite(90) {}

 private:
  bool initCard(const std::string& frame, Card c, int x, float width);
  void addEvents();
  void tapped(float x, float y);

  CardState state = CARD_RESTING;
  bool flip = false;
  bool touchHandling = false;
  CardSpriteMoveDelegate* event = nullptr;
};

class OtherCardSprite : public engine::Sprite {
 public:
  static constexpr int kHiddenTag = 1;

  // Face up, anchored at the middle. Null (and a log line) when the id is
  // not a card.
  static OtherCardSprite* create(int id, float width);
  // The same, anchored at the lower left corner.
  static OtherCardSprite* createSelf(int id, float width);
  // The back of a card, anchored at the lower left corner.
  static OtherCardSprite* createCardCover(float width);

  // The picture of an id at the table in play: Phom, Ba Cay and Mau Binh
  // have their own numbering, every other game the plain id.
  static std::string getSpriteName(int id);
  // The picture number behind getSpriteName; 0 for an id outside 1..52.
  static int getSpriteNumber(int id);

  virtual bool getHighLight() const { return highLight; }
  virtual void setHighLight(bool v) { highLight = v; }
  int getValue() const { return value; }
  void setValue(int v) { value = v; }

  void addHidden();
  void showHidden(bool show);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  // Touches on the card go no further; a release does nothing.
  void addEvent(int unused);

  // Where a card played by another seat (Tien Len) lands.
  static engine::Vec2 centerTarget(int count, int index, engine::Vec2 origin, engine::Size size, float w,
                                   int offsetX);
  void setMoveToCenter(int count, int index, engine::Vec2 origin, engine::Size size, float w, int offsetX);
  void setMoveToCenterSelf(int count, int index, engine::Vec2 origin, engine::Size size, float w, int offsetX);
  void setMoveToCenterPhom(int seat, int index, engine::Vec2 origin, engine::Size size, float w);
  static engine::Vec2 getCardPostionPhom(int seat, int index, float w);
  void setMoveHaBaiPhom(engine::Vec2 origin, int unusedSeat, int index, int count, int row, int rows,
                        engine::Vec2 unusedOrigin, engine::Size unusedSize, float w, bool unused);
  void setMoveFromToPhom(engine::Vec2 from, engine::Vec2 to);
  // A card sent onto another seat's meld: from `from` to `to` in 0.25 s,
  // growing or shrinking to width w on the way; it stays there.
  void setMoveGuiBaiPhom(engine::Vec2 from, engine::Vec2 to, float w);
  // Where a seat's face-down pile sits in Phom: at the start of the seat's
  // row of laid-down cards.
  static engine::Vec2 getCardCoverPostionPhom(int seat, float w);

  const char* kind() const override { return "OtherCardSprite"; }

 protected:
  OtherCardSprite() = default;

 private:
  static OtherCardSprite* build(const std::string& frame, int id, float width, const engine::Vec2& anchor);
  void moveToCenter(const engine::Vec2& target, float scaleSeconds, float rotateSeconds);

  bool highLight = false;
  int value = 0;
};

// A card face built from parts on the blank "card_null.png": the value glyph
// "card_%d.png" (1 ace, 2..10, 11 jack, 12 queen, 13 king) in black at the
// upper left, the small suit "card_small_<suit>.png" under it and the large
// "card_<suit>.png" in the middle. The face follows getSpriteName's rules.
class CardView : public engine::Sprite {
 public:
  // Null (and a log line) when the id is not a card.
  static CardView* create(int id, float width);

  static const char* suitWord(int suitIndex);
  // The glyph number of a picture number's value (the sheet starts at three).
  static int glyphOfNumber(int number);

  int getValue() const { return value; }
  engine::Sprite* getValueGlyph() const { return glyph; }
  engine::Sprite* getSmallSuit() const { return smallSuit; }
  engine::Sprite* getLargeSuit() const { return largeSuit; }

  const char* kind() const override { return "CardView"; }

 protected:
  CardView() = default;

 private:
  bool initFace(int id, float width);

  int value = 0;
  engine::Sprite* glyph = nullptr;
  engine::Sprite* smallSuit = nullptr;
  engine::Sprite* largeSuit = nullptr;
};
