// The phone number change (no screen opens it). Only a number of digits,
// with an optional leading "+", is sent; the number becomes the stored
// phone once the server accepts it.
#pragma once

#include <string>

#include "UIPopup.h"
#include "engine/EditBox.h"

class PopupChangePhone : public UIPopup {
 public:
  static constexpr int kSaveTag = 276;
  static constexpr int kMaxLength = 12;

  static PopupChangePhone* createPopup(const std::string& title);
  ~PopupChangePhone() override;
  void setContentView() override;
  void setPhone(const std::string& phone);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  engine::ui::EditBox* getPhoneField() const { return phoneField; }
  const char* kind() const override { return "PopupChangePhone"; }

 protected:
  PopupChangePhone() = default;

 private:
  engine::ui::EditBox* phoneField = nullptr;
};
