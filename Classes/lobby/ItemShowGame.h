// A touchable game picture for the lobby's list: it bounces when touched
// and reports its tag to a delegate when the touch ends. No screen uses it;
// the lobby's icons are buttons.
#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/Types.h"

// The one operation a touched item calls.
class CardSpriteEventDelegate {
 public:
  virtual ~CardSpriteEventDelegate() = default;
  virtual void onCardSpriteEvent(int tag) = 0;
};

class ItemShowGame : public engine::Sprite {
 public:
  static constexpr int kBounceTag = 0x5106;

  // Scaled uniformly to the width of `size`; the delegate is not owned.
  static ItemShowGame* create(std::string picture, int tag, engine::Size size, CardSpriteEventDelegate* delegate);

  ~ItemShowGame() override;
  bool init() override;
  void onEnter() override;

  void setEvent(CardSpriteEventDelegate* delegate) { event = delegate; }
  CardSpriteEventDelegate* getEvent() const { return event; }
  void addEvents();
  // 1 at once, 1.2 in 0.1 s, 0.9 in 0.2 s, back to 1 in 0.05 s.
  void touchEvent();

  const char* kind() const override { return "ItemShowGame"; }

 protected:
  ItemShowGame();

 private:
  CardSpriteEventDelegate* event = nullptr;
};
