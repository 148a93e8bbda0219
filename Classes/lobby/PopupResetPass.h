// The forgot-password dialog: the one-time code is asked for by SMS (the
// platform's composer with the server's reset number and text); then the
// account name, the code and the new password twice go to the server. The
// login scene shows the reply.
#pragma once

#include <string>

#include "Popup.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

// What the reset form refuses, first failure first; null when it may be sent.
const char* checkResetForm(const std::string& name, const std::string& otp, const std::string& password,
                           const std::string& confirmation);

class PopupResetPass : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kResetTag = 451;
  static constexpr int kOtpTag = 452;
  static constexpr int kCloseTag = 453;
  static constexpr int kMaxNameLength = 12;
  static constexpr int kMaxOtpLength = 6;
  static constexpr int kMaxPasswordLength = 12;
  static constexpr const char* kTitle = "QU\xC3\x8A" "N M\xE1\xBA\xAC" "T KH\xE1\xBA\xA8U";

  ENGINE_CREATE_FUNC(PopupResetPass)

  ~PopupResetPass() override;
  bool init() override;
  void onExit() override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);

  engine::ui::EditBox* getUserNameField() const { return userNameField; }
  engine::ui::EditBox* getOtpField() const { return otpField; }
  engine::ui::EditBox* getNewPasswordField() const { return newPasswordField; }
  engine::ui::EditBox* getConfirmField() const { return confirmField; }

  const char* kind() const override { return "PopupResetPass"; }

 protected:
  PopupResetPass();

 private:
  // One box of the form: its row's height over the frame's middle in row
  // heights, whether it hides its text, and the field it fills.
  struct FieldRow {
    float rowsUp;
    bool password;
    const char* placeholder;
    int maxLength;
    engine::ui::EditBox** field;
  };
  // What the buttons are placed by: the code's row and the size of a row.
  struct FormRows {
    engine::Node* otpRow = nullptr;
    engine::Size rowSize;
  };

  // The steps of init, in its order; a missing picture or box fails it.
  void addHeading(const engine::Size& frame);
  bool addFields(const engine::Size& frame, FormRows& rows);
  static engine::ui::EditBox* createField(const FieldRow& field, const engine::Size& rowSize);
  bool addButtons(const engine::Size& frame, const FormRows& rows);
  void reset();

  engine::ui::EditBox* userNameField = nullptr;
  engine::ui::EditBox* otpField = nullptr;
  engine::ui::EditBox* newPasswordField = nullptr;
  engine::ui::EditBox* confirmField = nullptr;
};
