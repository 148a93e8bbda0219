// Puts a password on the user's own table: the typed password goes out
// with the lock-room request. The table handles the lock-room reply.
#pragma once

#include <string>

#include "PasswordPopup.h"

class PopupLockTable : public TablePasswordPopup {
 public:
  static constexpr const char* kIconPicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/icon_pass.txt";

  static PopupLockTable* create(int roomIndex);

  ~PopupLockTable() override;
  bool init() override;

  void setLock(bool value) { lock = value; }
  bool isLocked() const { return lock; }

  engine::Sprite* getIcon() const { return icon; }

  const char* kind() const override { return "PopupLockTable"; }

 protected:
  PopupLockTable();
  void onOk() override;

 private:
  engine::Sprite* icon = nullptr;
  bool lock = false;
};
