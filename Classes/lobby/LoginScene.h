// The sign-in screen: the lobby frame as decoration behind an account name
// and password, Facebook and Google buttons, registration and a hidden
// forgot-password button. It sends account logins itself, starts Facebook
// and Google through the platform, logs in once by itself after a
// reconnection, and is the one scene that filters the reply queue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BaseScene.h"
#include "engine/EditBox.h"
#include "engine/Widgets.h"

class BINLoginResponse;
class BINUserInfo;
class BINUserSetting;
class BINEnterRoomResponse;
class JackpotLabel;

namespace engine {
class Label;
class Scene;
namespace ui {
class ScrollView;
}
}  // namespace engine

// Timings of the login screen that are settings.
struct LoginSceneSettings {
  // A login reply that reports a running match waits this long for the
  // table's enter-room reply; then the lobby opens.
  float reentryWaitSeconds = 10.f;
  // An automatic login that gets no answer this long gives the controls back.
  float autoLoginWaitSeconds = 20.f;
};
LoginSceneSettings& loginSceneSettings();

// Upward links of the login and registration screens, filled by the
// composition root (tests fill stubs). Empty: the screen stays.
struct LoginSceneLinks {
  // The lobby, shown after a login; `message` is the login reply's text.
  std::function<engine::Scene*(const std::string& message, bool afterLogin)> lobbyScene;
  // The terms page of the registration screen, built and not shown; the
  // screen adds it and calls `appear`.
  std::function<engine::Node*()> termsPopup;
};
LoginSceneLinks& loginSceneLinks();

// What each check of the login form refuses, first failure first; null when
// the name and password may be sent.
const char* checkLoginForm(const std::string& name, const std::string& password);

// What an accepted login reply leaves behind, on the login and on the
// registration screen alike: the session, the user's id, the user data
// through `saveUserInfo`, the settings and the portal's switches.
void storeLoginReply(const BINLoginResponse& reply, const std::function<void(const BINUserInfo&)>& saveUserInfo);
// The user data of a login reply into Common; the experience values only
// when `withExperience`.
void copyUserInfo(const BINUserInfo& info, bool withExperience);

class LoginScene : public BaseScene {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  // Tags of the scene's buttons and fields.
  static constexpr int kFacebookTag = 1;
  static constexpr int kLoginTag = 2;
  static constexpr int kRegisterTag = 3;
  static constexpr int kGoogleTag = 4;
  static constexpr int kForgotTag = 5;
  static constexpr int kPasswordTag = 6;
  static constexpr int kUserNameTag = 7;
  static constexpr int kSlotIconTag = 2099;
  static constexpr int kResetPopupTag = 346;
  static constexpr int kLogoTag = 2098;
  // Bottom bar buttons in the login variant of the lobby frame.
  static constexpr int kMailTag = 83;
  static constexpr int kShopTag = 89;
  static constexpr int kWheelTag = 98;
  static constexpr int kGiftTag = 85;
  static constexpr int kEventsTag = 84;
  static constexpr int kRankingTag = 82;

  static constexpr int kMaxNameLength = 50;
  static constexpr int kMaxPasswordLength = 12;
  static constexpr float kFacebookBusySeconds = 2.f;
  static constexpr float kJarIntervalSeconds = 5.f;
  static constexpr const char* kResetDoneText = "rest mat khau thanh cong";

  static engine::Scene* createScene();
  ENGINE_CREATE_FUNC(LoginScene)

  ~LoginScene() override;
  bool init() override;
  void update(float dt) override;

  void login();
  void loginGame(int mode);
  void menuCallBack(engine::Ref* sender, TouchEventType event);
  // Not attached to the icons, which only decorate here: a touch-up would
  // ask the user to log in.
  void gameItemCallBack(engine::Ref* sender, TouchEventType event);
  // The lobby's logout prompt; the back key on this scene asks to close the
  // application instead, so nothing calls it.
  void onClickExit();

  void loginResponseHandler();
  void enterRoomResponseHandler();
  void resetPasswordResponseHandler();
  void jarResponseHandler();

  void saveUserInfo(const BINUserInfo& info);
  // Into Common and the stored settings; the registration scene's login
  // stores them the same way.
  static void saveUserSetting(const BINUserSetting& setting);
  void updateLabelAnimation(JackpotLabel* label, long long from, long long to);

  bool isHasPlayingMatch() const { return hasPlayingMatch; }
  void setHasPlayingMatch(bool value) { hasPlayingMatch = value; }

  // Read by tests and the runner.
  engine::ui::EditBox* getUserNameField() const { return userNameField; }
  engine::ui::EditBox* getPasswordField() const { return passwordField; }
  engine::Node* getContentNode() const { return contentNode; }
  int getLoginMode() const { return loginMode; }
  bool isFacebookBusy() const { return facebookBusy; }
  const std::vector<int32_t>& getAcceptedTypes() const { return acceptedTypes; }

  const char* kind() const override { return "LoginScene"; }

 protected:
  LoginScene();

 private:
  void buildTopBar();
  void buildGameList();
  void startAutomaticLogin();
  void showControls();
  void openLobby(const std::string& message);
  // After a login that reports a running match: the lobby opens unless the
  // table's enter-room reply comes first.
  void waitForReentry(const std::string& message);
  void keepCredentials();
  // Opens the table of a running match; false when the zone has none.
  bool openTable(const BINEnterRoomResponse& reply);

  engine::Size gameIconSize;
  engine::ui::ScrollView* gameList = nullptr;
  engine::Node* infoStrip = nullptr;
  bool hasPlayingMatch = false;
  std::vector<int32_t> acceptedTypes;
  engine::Node* contentNode = nullptr;
  engine::Node* background = nullptr;
  engine::Node* topBar = nullptr;
  float bottomBarHeight = 0.f;
  int loginMode = 0;
  bool facebookRetried = false;
  engine::ui::EditBox* userNameField = nullptr;
  engine::ui::EditBox* passwordField = nullptr;
  bool facebookBusy = false;
  float facebookBusyTime = 0.f;
  bool leaving = false;
};
