// The raise panel of the betting card tables: an upright slider that picks
// an amount in whole multiples of the room's minimum bet, with confirm and
// cancel. Not a node: it builds its nodes into the scene it is given and
// keeps plain pointers to them (the scene tree owns them). The Ba Cay table
// uses it alone for the bet with the host; UIRaiseView builds on it.
//
// Amounts are int64. The slider holds value p in 0 .. m x (ratio - 1), m the
// room's minimum bet; confirm reports m + p, so always a whole multiple of m
// between m and m x ratio.
#pragma once

#include <cstdint>

#include "OnEvenConfirmRaise.h"
#include "engine/Types.h"
#include "engine/Widgets.h"

class MButton;
namespace engine {
class Label;
class Node;
class Ref;
}  // namespace engine

class UIConfirmRaiseView {
 public:
  static constexpr int kConfirmTag = 1004;
  static constexpr int kCancelTag = 915;
  static constexpr int kPanelZOrder = 53;
  static constexpr int kDefaultLimitRatio = 10;

  virtual ~UIConfirmRaiseView() = default;

  // The room's minimum bet (every table returns PlayScene::getMinBet()).
  virtual std::int64_t getMinBetRoom() = 0;
  // Runs after cancel closes the panel; nothing here.
  virtual void handlerCancelBet() {}

  // Stores the listener; builds nothing.
  void create(OnEvenConfirmRaise* listener);
  // Builds the panel into `scene` (depth 53), closed, amount = m.
  void createView(engine::Node* scene);
  // Opens or closes the panel. Cancel never shows in Ba Cay (zone 1). On
  // opening the slider's range follows the current m and ratio and the
  // amount becomes m + the slider's value, which is kept between openings.
  void showRaise(bool show);
  // The slider's listener: snaps on a percentage change, ignores the rest.
  void touchRaiseSlideEvent(engine::Ref* slider, engine::ui::Slider::EventType type);
  // Cancel (915) closes and calls handlerCancelBet; confirm (1004) reports
  // (listenerTag, raise, amount) and leaves the panel open.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  std::int64_t getAmount() const { return amount; }
  int getLimitRatio() const { return limitRatio; }
  void setLimitRatio(int ratio) { limitRatio = ratio; }
  engine::Node* getRaisePanel() const { return panel; }
  engine::ui::Slider* getSlider() const { return slider; }
  MButton* getConfirmButton() const { return confirmButton; }
  MButton* getCancelButton() const { return cancelButton; }
  engine::Label* getAmountLabel() const { return amountLabel; }

 protected:
  // A button of the play-button folder with a titled, outlined text; anchor
  // middle left.
  static MButton* titledButton(const char* image, const char* titleKey, int tag, engine::Color3B outline);
  // Sets the amount and writes it into the label.
  void setAmount(std::int64_t value);

  engine::Label* amountLabel = nullptr;
  std::int64_t amount = 0;
  engine::Node* panel = nullptr;
  MButton* confirmButton = nullptr;
  MButton* cancelButton = nullptr;
  OnEvenConfirmRaise* listener = nullptr;
  int limitRatio = kDefaultLimitRatio;
  engine::ui::Slider* slider = nullptr;
};
