// The display name: forced on the user in the lobby right after login while
// the account has no name of its own. It cannot be closed, by its button or
// by a touch outside, until the server has accepted a name; it waits for
// that answer itself and tells its listener the accepted name.
#pragma once

#include <string>

#include "OnEvenListener.h"
#include "Popup.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class PopupChangeDisplayName : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kSaveTag = 280;
  static constexpr int kCloseTag = 22;
  static constexpr int kCloseAltTag = 279;
  static constexpr int kMaxLength = 15;
  static constexpr float kToastSeconds = 3.f;

  ENGINE_CREATE_FUNC(PopupChangeDisplayName)

  ~PopupChangeDisplayName() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  // Slides in and dims, then starts polling; no close on a touch outside.
  void appear() override;

  // Not owned; told (first event code, name) when a name is accepted.
  void setEvent(OnEvenListener<std::string>* listener) { this->listener = listener; }
  void showPopupThongbao(const std::string& text);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);

  engine::ui::EditBox* getNameField() const { return nameField; }
  bool isAccepted() const { return accepted; }
  const char* kind() const override { return "PopupChangeDisplayName"; }

 protected:
  PopupChangeDisplayName();

 private:
  void save();
  void updateUserInfoResponse();

  bool accepted = false;
  OnEvenListener<std::string>* listener = nullptr;
  engine::ui::EditBox* nameField = nullptr;
};
