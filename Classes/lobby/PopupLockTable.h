// Puts a password on the user's own table: the typed password goes out
// with the lock-room request. The table handles the lock-room reply.
#pragma once

#include <string>

#include "PasswordPopup.h"

class PopupLockTable : public Popup, public engine::ui::EditBoxDelegate {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr const char* kIconPicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/icon_pass.txt";

  static PopupLockTable* create(int roomIndex);

  ~PopupLockTable() override;
  void onExit() override;
  bool init() override;
  void disappear() override;
  void appear() override;

  void editBoxEditingDidBegin(engine::ui::EditBox* editBox) override;
  void editBoxEditingDidEnd(engine::ui::EditBox* editBox) override;
  void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override;
  void editBoxReturn(engine::ui::EditBox* editBox) override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  void setRoomIndex(int index) { roomIndex = index; }
  int getRoomIndex() const { return roomIndex; }
  void setLock(bool value) { lock = value; }
  bool isLocked() const { return lock; }

  engine::ui::EditBox* getPasswordField() const { return form.field; }
  const TablePasswordForm& getForm() const { return form; }
  engine::Sprite* getIcon() const { return icon; }

  const char* kind() const override { return "PopupLockTable"; }

 protected:
  PopupLockTable();

 private:
  TablePasswordForm form;
  engine::Sprite* icon = nullptr;
  int roomIndex = -1;
  bool lock = false;
  std::string password;
};
