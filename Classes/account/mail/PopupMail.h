// The mailbox: received mail, sent mail and a form to the administrator.
// Closing it asks the server for the user status, so that the lobby's
// unread count is fresh.
#pragma once

#include <string>
#include <vector>

#include "UIPopup.h"

class PopupMail : public UIPopup {
 public:
  // init() and initPopup(title, type, tab); the opener shows it.
  static PopupMail* createPopup(const std::string& title, int type, int tab);
  ~PopupMail() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  void disappear() override;
  const char* kind() const override { return "PopupMail"; }

 protected:
  PopupMail() = default;

 private:
  bool statusAsked_ = false;
};
