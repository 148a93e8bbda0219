// The reconnect popup (tag 5002, depth 58 on the main layer): a notice and
// an OK button that tries the connection again. Touching outside does not
// close it; while it is up the loading overlay stays away.
#pragma once

#include <string>

#include "UIPopup.h"

class PopupReconnect : public UIPopup {
 public:
  static constexpr int kOkTag = 1;
  static constexpr const char* kOkPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";

  static PopupReconnect* createPopup(std::string title, POPUP_TYPE type, int initialTab);

  ~PopupReconnect() override;
  void setContentView() override;

  // Closes the popup and connects again.
  void load();
  void hidePopup();
  void menuCallBack(engine::Ref* sender, TouchEventType event);

  const char* kind() const override { return "PopupReconnect"; }

 protected:
  PopupReconnect();
};
