// The settings popup: background music, sound and vibration switch at once
// and are kept on this device; refusing invitations is the server's user
// setting and changes only when the server accepts it.
#pragma once

#include <string>

#include "RequestBook.h"
#include "UIPopup.h"

class MButton;

class PopupSetting : public UIPopup {
 public:
  static constexpr int kMusicTag = 23;
  static constexpr int kSoundTag = 24;
  static constexpr int kVibrateTag = 25;
  static constexpr int kAutoReadyTag = 26;
  static constexpr int kDenyInvitesTag = 27;
  static constexpr int kAutoSitTag = 28;
  static constexpr int kNotifyTableTag = 29;

  // init() and initPopup(title, type, tab); the opener shows it.
  static PopupSetting* createPopup(const std::string& title, int type, int tab);
  ~PopupSetting() override;
  void update(float dt) override;
  void setContentView() override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  // Flips a stored switch and the row's indicator.
  void changeOnOffSetting(MButton* row, const char* key);
  void updateUserSettingResponse();

  int getLastTappedTag() const { return lastTappedTag; }
  bool isRequestPending() const { return requests_.waiting(); }
  const char* kind() const override { return "PopupSetting"; }

 protected:
  PopupSetting() = default;

 private:
  // Sends one server switch's new value; the other goes as stored.
  void requestServerSwitch(int tag);
  void showSwitch(int tag, const char* key);

  int lastTappedTag = 0;
  // The server switch's request: one at a time, keyed by the row's tag.
  replies::RequestOwner requests_;
};
