// The password prompt of a locked table: the user types the table's
// password and the room list's enter-room request carries it. The room
// list's enter-room reply then seats the user or shows why not.
#pragma once

#include <functional>
#include <string>

#include "Popup.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class MButton;

namespace engine {
class Label;
class Sprite;
}

// The dialog both table-password popups share: a title on the small
// frame, a masked password field and OK and cancel buttons.
struct TablePasswordForm {
  static constexpr int kOkTag = 222;
  static constexpr int kCancelTag = 221;
  static constexpr int kMaxLength = 12;
  static constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt";
  static constexpr const char* kOkPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  static constexpr const char* kCancelPicture = "533929e24532729ec403143a6cdd1998/btn_cyan.txt";

  engine::Label* title = nullptr;
  engine::ui::EditBox* field = nullptr;
  MButton* ok = nullptr;
  MButton* cancel = nullptr;

  // Builds it on `frame` under the language text `titleKey`; `delegate`
  // hears the field and `onButton` the released buttons. False when a
  // picture or the field cannot be made.
  bool build(engine::Node* frame, const char* titleKey, engine::ui::EditBoxDelegate* delegate,
             std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType)> onButton);
};

// A table-password popup: the form on the small frame, the room it is for
// and the password the field last ended with. OK first ends the typing,
// then the popup's own step runs; cancel closes it.
class TablePasswordPopup : public Popup, public engine::ui::EditBoxDelegate {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  ~TablePasswordPopup() override;
  void onExit() override;
  void disappear() override;
  void appear() override;

  void editBoxEditingDidBegin(engine::ui::EditBox* editBox) override;
  void editBoxEditingDidEnd(engine::ui::EditBox* editBox) override;
  void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override;
  void editBoxReturn(engine::ui::EditBox* editBox) override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  void setRoomIndex(int index) { roomIndex = index; }
  int getRoomIndex() const { return roomIndex; }

  engine::ui::EditBox* getPasswordField() const { return form.field; }
  const TablePasswordForm& getForm() const { return form; }

 protected:
  TablePasswordPopup();
  // The popup's base, frame and form under the language text `titleKey`.
  bool initForm(const char* titleKey);
  // The OK button, once the typing has ended.
  virtual void onOk() = 0;

  TablePasswordForm form;
  int roomIndex = -1;
  std::string password;
};

class PasswordPopup : public TablePasswordPopup {
 public:
  static PasswordPopup* create(int roomIndex);

  ~PasswordPopup() override;
  bool init() override;

  void editBoxEditingDidBegin(engine::ui::EditBox* editBox) override;
  void editBoxEditingDidEnd(engine::ui::EditBox* editBox) override;

  const char* kind() const override { return "PasswordPopup"; }

 protected:
  PasswordPopup();
  void onOk() override;

 private:
  void sendEnterRoom();

  // The stored password has gone to the server: the OK button after the
  // field's own return sends no second join attempt for it.
  bool passwordSent = false;
};
