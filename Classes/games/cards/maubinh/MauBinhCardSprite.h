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

class MauBinhCardSprite : public HandCardSprite {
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

  virtual PosIndex getPosIndex() const { return posIndex; }
  virtual void setPosIndex(PosIndex p) { posIndex = p; }

  void setEvent(CardSpriteMoveDelegate* e) { event = e; }

  void setMoveUp(int i);
  void setMoveDown();
  void setState(int s) { state = s; }
  int getState() const { return state; }
  void touchEvent() {}

  const char* kind() const override { return "MauBinhCardSprite"; }

 protected:
  MauBinhCardSprite() : HandCardSprite(100, kHiddenZOrder) {}

 private:
  void addEvents();

  PosIndex posIndex;
  CardSpriteMoveDelegate* event = nullptr;
  engine::Vec2 touchOffset;
  int state = 0;
};
