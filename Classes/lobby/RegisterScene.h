// Account creation: name, password and the password again. A registration
// the server accepts is followed at once by a login with the new account,
// and a successful login opens the lobby.
#pragma once

#include <string>

#include "BaseScene.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class BINUserInfo;
class BINUserSetting;

namespace engine {
class Scene;
}

// What the registration form refuses, first failure first; null when it may
// be sent (the name as `accountName` gives it).
const char* checkRegisterForm(const std::string& typedName, const std::string& password,
                              const std::string& confirmation);

class RegisterScene : public BaseScene, public engine::ui::EditBoxDelegate {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kSignupTag = 34;
  static constexpr int kCancelTag = 35;
  static constexpr int kPasswordTag = 36;
  static constexpr int kConfirmTag = 37;
  static constexpr int kUserNameTag = 39;
  static constexpr int kMaxLength = 12;
  // The terms button and the terms page it opens (once).
  static constexpr int kTermsTag = 9;
  static constexpr int kTermsPopupTag = 10;
  static constexpr int kTermsZOrder = 59;

  static engine::Scene* createScene();
  ENGINE_CREATE_FUNC(RegisterScene)

  ~RegisterScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void initMenu();
  void signup();
  void showTerms();
  void menuCallBack(engine::Ref* sender, TouchEventType event);
  void saveUserInfo(const BINUserInfo& info);
  void saveUserSetting(const BINUserSetting& setting);

  void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
  void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxReturn(engine::ui::EditBox* box) override;

  engine::ui::EditBox* getUserNameField() const { return userNameField; }
  engine::ui::EditBox* getPasswordField() const { return passwordField; }
  engine::ui::EditBox* getConfirmField() const { return confirmField; }

  const char* kind() const override { return "RegisterScene"; }

 protected:
  RegisterScene();

 private:
  engine::ui::EditBox* confirmField = nullptr;
  engine::ui::EditBox* passwordField = nullptr;
  engine::ui::EditBox* userNameField = nullptr;
  std::string userName;
  std::string password;
  std::string confirmPassword;
  // The name and password sent with the registration that the server
  // accepted, for the login that follows.
  std::string registeredName;
  std::string registeredPassword;
  bool leaving = false;
};
