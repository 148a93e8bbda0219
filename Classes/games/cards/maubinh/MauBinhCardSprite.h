// One card of the own hand in the Mau Binh arrangement view: its face, a
// dark overlay for cards outside the branch's combination, and a drag that
// follows the finger and reports the drop to the table, which decides
// where the card ends.
#pragma once

#include "Card.h"
#include "CardSprite.h"
#include "engine/Sprite.h"

struct PosIndex {
  int column = 0;
  int row = 0;
  PosIndex() = default;
  PosIndex(int c, int r) : column(c), row(r) {}
  bool operator==(const PosIndex& o) const { return column == o.column && row == o.row; }
};

class MauBinhCardSprite : public engine::Sprite {
 public:
  static constexpr int kRestZOrder = 34;
  static constexpr int kDragZOrder = 35;
  static constexpr int kHiddenZOrder = 35;

  // An empty card.
  static MauBinhCardSprite* create();
  // Face up at `width`, draggable; null (and a log line) when the id is not a card.
  static MauBinhCardSprite* createCard(Card card, PosIndex pos, float width, CardSpriteMoveDelegate* event);

  ~MauBinhCardSprite() override;
  bool init() override;
  void onEnter() override;

  virtual engine::Vec2 getCurrentPos() const { return currentPos; }
  virtual void setCurrentPos(engine::Vec2 p) { currentPos = p; }
  virtual Card getCard() const { return card; }
  virtual void setCard(Card c) { card = c; }
  virtual PosIndex getPosIndex() const { return posIndex; }
  virtual void setPosIndex(PosIndex p) { posIndex = p; }

  void showHidden(bool show);
  bool isHiddenShown() const;
  int getNumberValue() const { return numberValue; }
  void setNumberValue(int v) { numberValue = v; }
  void setEvent(CardSpriteMoveDelegate* e) { event = e; }
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  engine::Size getSize() const { return getContentSize(); }

  void setMoveUp(int i);
  void setMoveDown();
  void setPosY(float y) { posY = y; }
  float getPosY() const { return posY; }
  void setState(int s) { state = s; }
  int getState() const { return state; }
  void setSuggest(bool v) { suggest = v; }
  bool getSuggest() const { return suggest; }
  void setReady(bool v) { ready = v; }
  bool getReady() const { return ready; }
  void touchEvent() {}

  const char* kind() const override { return "MauBinhCardSprite"; }

 protected:
  MauBinhCardSprite() = default;

 private:
  void addEvents();
  void addHidden();

  engine::Sprite* hiddenOverlay = nullptr;
  engine::Vec2 currentPos;
  Card card;
  PosIndex posIndex;
  int numberValue = 0;
  CardSpriteMoveDelegate* event = nullptr;
  engine::Vec2 touchOffset;
  int state = 0;
  float posY = 0;
  bool suggest = false;
  bool ready = false;
};
