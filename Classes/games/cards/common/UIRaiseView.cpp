/*
 * Runs the row of action buttons and swaps it with the inherited raise panel. The scene stores the
 * turn's user and allowed actions, then shows the row with the list of codes; a tap either opens
 * the panel or reports a bet type to the listener. Cancelling the panel comes back through
 * handlerCancelBet, which rebuilds the row from the stored list, so that list and firstTurnUserId
 * must be current while the panel is open.
 */
#include "UIRaiseView.h"

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "TextFormat.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"


void UIRaiseView::createView(engine::Node* scene, OnEvenConfirmRaise* l) {
  if (!scene) return;
  raiseButton = titledButton("btn_play_blue.txt", "TITLE_BTN_RAISE", kRaiseTag, engine::Color3B(22, 61, 113));
  callButton = titledButton("btn_play_violet.txt", "TITLE_BTN_CALL", kCallTag, engine::Color3B(64, 46, 101));
  allInButton = titledButton("btn_play_yellow.txt", "TITLE_BTN_ALL_IN", kAllInTag, engine::Color3B(114, 46, 1));
  foldButton = titledButton("btn_play_cyan.txt", "TITLE_BTN_FOLD", kFoldTag, engine::Color3B(51, 51, 51));
  checkButton = titledButton("btn_play_violet.txt", "TITLE_BTN_CONDESCEND", kCheckTag, engine::Color3B(64, 46, 101));
  create(l);
  UIConfirmRaiseView::createView(scene);
  if (!raiseButton || !callButton || !allInButton || !foldButton || !checkButton) {
    engine::log("action row: a picture is missing");
    return;
  }
  engine::Director* director = engine::Director::getInstance();
  const engine::Size vs = director->getVisibleSize();
  const engine::Vec2 vo = director->getVisibleOrigin();
  const float g = 0.038f * raiseButton->getWidth();
  const float y = vo.y + 0.07f * vs.height;
  // The row is laid out from right to left, each button placed from the one before it, so the
  // order of these lines matters. With a screen 1280 wide, origin 0 and buttons 200 wide, g is 7.6
  // and the left edges are raise 851.4, all-in 643.8, call 436.2 and fold 228.6.
  raiseButton->setPosition(vo.x + vs.width / 2 + raiseButton->getWidth() + 1.5f * g, y);
  allInButton->setPosition(raiseButton->getPositionX() - allInButton->getWidth() - g, y);
  callButton->setPosition(allInButton->getPositionX() - callButton->getWidth() - g, y);
  checkButton->setPosition(callButton->getPosition());
  foldButton->setPosition(callButton->getPositionX() - foldButton->getWidth() - g, y);
  for (MButton* b : {raiseButton, callButton, allInButton, foldButton, checkButton}) {
    b->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
      menuCallBack(sender, type);
    });
    scene->addChild(b);
  }
  showBtnPlayerAction(false);
}

void UIRaiseView::showBtnPlayerAction(bool show) {
  for (MButton* b : {raiseButton, callButton, allInButton, foldButton, checkButton}) {
    if (!b) continue;
    b->setVisible(show);
    // Hiding leaves the enabled state alone; showing resets it, so nothing allowed in an earlier
    // turn stays enabled.
    if (show) b->setEnabled(false);
  }
}

void UIRaiseView::showBtnPlayerAction(std::vector<int> actions) {
  showBtnPlayerAction(true);
  auto enable = [](MButton* b) {
    if (b) b->setEnabled(true);
  };
  auto hide = [](MButton* b) {
    if (b) b->setVisible(false);
  };
  // Call and check hide each other, so when a list holds both, the later one wins: {2, 5} ends
  // with check shown, {5, 2} with call.
  for (int code : actions) {
    switch (code) {
      case bet::kRaise:
        enable(raiseButton);
        break;
      case bet::kCall:
        hide(checkButton);
        // Needed when an earlier check code in the same list has hidden this button.
        if (callButton) callButton->setVisible(true);
        enable(callButton);
        break;
      case bet::kAllIn:
        enable(allInButton);
        break;
      case bet::kFold:
        enable(foldButton);
        break;
      case bet::kCheck:
        hide(callButton);
        if (checkButton) checkButton->setVisible(true);
        enable(checkButton);
        break;
      default:
        break;
    }
  }
}

// Hides the base method of the same name instead of overriding it: the row's buttons come here,
// while confirm and cancel keep going to the base version.
void UIRaiseView::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  const int tag = node->getTag();
  if (tag == kRaiseTag) {
    // The row goes first because the panel's confirm button opens at nearly the same spot as the
    // raise button.
    showBtnPlayerAction(false);
    showRaise(true);
    return;
  }
  if (tag >= kCallTag && tag <= kCheckTag && listener) {
    // Relies on the tags 911 to 914 being consecutive and in the same order as the bet types:
    // fold, 913, gives 913 - 911 + 2 = 4. The amount is 0 because only a raise carries one.
    listener->onEventTypeConfirm(listener->listenerTag, tag - kCallTag + bet::kCall, 0);
  }
}

void UIRaiseView::handlerCancelBet() {
  // The turn may have passed on while the panel was open; the row then stays hidden.
  if (firstTurnUserId != Common::getInstance()->getUserId()) return;
  showBtnPlayerAction(std::vector<int>(allowedActions));
}

void UIRaiseView::showTitleBtnCall(std::int64_t amount) {
  if (!callButton) return;
  const std::string call = getLanguageStringWithKey("TITLE_BTN_CALL");
  callButton->setTitleText(amount > 0 ? formatText("%s +%s", call, Common::numberFormatWithCommas(amount)) : call);
  callButton->setTitlePosition();
}
