// The password change: the old password, the new one and its repetition in
// three masked boxes. Sends the change and closes; the profile tab beneath
// takes the server's answer.
#pragma once

#include <string>

#include "UIPopup.h"
#include "engine/EditBox.h"

class PopupChangePass : public UIPopup {
 public:
  static constexpr int kSaveTag = 280;
  static constexpr int kMaxLength = 12;
  static constexpr float kCaptionGap = 12.f;

  // init() and initPopup(title, small frame, no tabs); the opener shows it.
  static PopupChangePass* createPopup(const std::string& title);
  ~PopupChangePass() override;
  void setContentView() override;
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  engine::ui::EditBox* getOldField() const { return oldField; }
  engine::ui::EditBox* getNewField() const { return newField; }
  engine::ui::EditBox* getConfirmField() const { return confirmField; }
  const char* kind() const override { return "PopupChangePass"; }

 protected:
  PopupChangePass() = default;

 private:
  void save();

  engine::ui::EditBox* oldField = nullptr;
  engine::ui::EditBox* newField = nullptr;
  engine::ui::EditBox* confirmField = nullptr;
};
