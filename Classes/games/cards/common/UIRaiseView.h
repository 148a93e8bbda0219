// The action row of the betting card tables (Lieng, Poker, Xi To): raise,
// call, all-in, fold and check, shown to the player whose turn it is. Raise
// opens the raise panel of UIConfirmRaiseView; the other buttons report
// (listenerTag, type, 0). Nothing is hidden on a report: the scene closes the
// row and the panel when the turn reply arrives. Like its base it is not a
// node; the buttons go into the scene given to createView.
#pragma once

#include <cstdint>
#include <vector>

#include "UIConfirmRaiseView.h"

class UIRaiseView : public UIConfirmRaiseView {
 public:
  static constexpr int kRaiseTag = 910;
  static constexpr int kCallTag = 911;
  static constexpr int kAllInTag = 912;
  static constexpr int kFoldTag = 913;
  static constexpr int kCheckTag = 914;

  // Builds the five buttons (hidden) and the raise panel into `scene`.
  void createView(engine::Node* scene, OnEvenConfirmRaise* listener);
  // All five visible or hidden; showing also disables all five.
  void showBtnPlayerAction(bool show);
  // Shows the row and enables the codes of the list in order: 1 raise;
  // 2 call (check hidden); 3 all-in; 4 fold; 5 check (call hidden). Other
  // codes are skipped. Call and check share one place.
  void showBtnPlayerAction(std::vector<int> actions);
  // Raise (910) swaps the row for the panel; 911..914 report types 2..5.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  // Cancelling the panel brings the row back, on the own turn only.
  void handlerCancelBet() override;
  // "Call +amount" for amount > 0, the plain call title otherwise.
  void showTitleBtnCall(std::int64_t amount);

  void setFirstTurnUserId(std::int64_t id) { firstTurnUserId = id; }
  std::int64_t getFirstTurnUserId() const { return firstTurnUserId; }
  const std::vector<int>& getAllowedActions() const { return allowedActions; }
  void setAllowedActions(std::vector<int> actions) { allowedActions = std::move(actions); }

  MButton* getRaiseButton() const { return raiseButton; }
  MButton* getCallButton() const { return callButton; }
  MButton* getAllInButton() const { return allInButton; }
  MButton* getFoldButton() const { return foldButton; }
  MButton* getCheckButton() const { return checkButton; }

 protected:
  MButton* raiseButton = nullptr;
  MButton* callButton = nullptr;
  MButton* allInButton = nullptr;
  MButton* foldButton = nullptr;
  MButton* checkButton = nullptr;
  std::vector<int> allowedActions;
  std::int64_t firstTurnUserId = 0;
};
