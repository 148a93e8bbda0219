/*
 * Switches a button between its normal look and a disabled, greyed one, reading its enabled state
 * to tell which it has.
 */
#include "RequestWaiting.h"

#include "MButton.h"
#include "UIKit.h"

namespace wallet {

std::string waitingText() { return kit::text("TXT_REQUEST_WAITING"); }

void showWaiting(MButton* button, const std::string& title, bool waiting) {
  if (!button || button->isEnabled() != waiting) return;
  button->setEnabled(!waiting);
  button->setBright(!waiting);
  button->setTitleText(waiting ? waitingText() : title);
}

}  // namespace wallet
