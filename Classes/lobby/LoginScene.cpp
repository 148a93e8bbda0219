/*
 * Builds the sign-in screen and carries a login from the form or a platform button through to the
 * next scene. init lays the controls out under contentNode, may start one automatic login and then
 * schedules update, which hands incoming replies to the handlers. loginMode records which kind of
 * login was started last, and the login reply handler reads it to decide what to store or retry.
 * An accepted login opens the lobby at once, or, when a match is running, waits for the enter-room
 * reply with a timed fall-back to the lobby. openLobby and openTable both set leaving and stop
 * update before they replace the scene. The data of the reply itself goes into Common and the
 * stored preferences.
 */
#include "LoginScene.h"

#include <memory>
#include <utility>

#include "AppRegistry.h"
#include "Common.h"
#include "ConnectionWatch.h"
#include "JackpotLabel.h"
#include "LanguageManager.h"
#include "LobbyFrame.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "PopupResetPass.h"
#include "RegisterScene.h"
#include "ReplyPoll.h"
#include "Settings.h"
#include "TypedText.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "enter_room.pb.h"
#include "jar.pb.h"
#include "login.pb.h"
#include "reset_password.pb.h"

namespace {

constexpr const char* kTopBar = "85c6a3e464c3d8a9603d7e2074eda499/top_menu.txt";
constexpr const char* kFieldFrame = "2f50106b77e4d94ca063bb8933539d4b/edit_box.txt";
constexpr const char* kLogo = "b7008fcbc1a30262f4d9501dbd67cdb8/logo_intro.txt";

// How a running match's table is made, by zone.
struct TableKind {
  int zone;
  int gameTag;
  bool betsRatio;  // the room's configuration goes to the table
};
// Looked up by openTable; a zone without a row here has no table to open. Each zone has one row,
// so the order of the rows does not matter. Zone 15, for example, gives game tag 64 and also
// receives the room's configuration, while zone 1 gives tag 62 and does not.
constexpr TableKind kTables[] = {
    {1, 62, false},  {2, 58, false},  {3, 63, false},  {11, 72, false}, {4, 59, false},
    {12, 73, false}, {5, 67, false},  {6, 68, false},  {15, 64, true},  {21, 65, true},
};

// A null node counts as 0 by 0, so layout arithmetic can go on when a picture failed to load.
engine::Size sizeOf(engine::Node* node) { return node ? node->getContentSize() : engine::Size(0, 0); }

}  // namespace

// Created on first use and never deleted, so the reference stays valid until the process ends.
// Callers share the one object, and a changed wait applies the next time that wait is scheduled.
LoginSceneSettings& loginSceneSettings() {
  static LoginSceneSettings* settings = new LoginSceneSettings();
  return *settings;
}

// Kept like the settings above. With lobbyScene left empty, openLobby returns without leaving this
// screen.
LoginSceneLinks& loginSceneLinks() {
  static LoginSceneLinks* links = new LoginSceneLinks();
  return *links;
}

// The name in the form in which it is sent. A name that cannot be sent comes back empty, so
// checkLoginForm reports it just as it does a missing one.
std::string accountName(const std::string& typedName) {
  return typed::outgoing(typedName, typed::Kind::Token).value_or(std::string());
}

// Returns a language key, not display text. The order of the checks decides which message appears:
// the name "ab" with no password gives TXT_REMIND3, because the empty password is tested before
// the name's length; with the password filled in, the same name gives TXT_REMIND4. Lengths are
// counted in bytes and both limits are inclusive, 3 to 12 for the name and 6 to 12 for the
// password.
const char* checkLoginForm(const std::string& typedName, const std::string& password) {
  const std::string name = accountName(typedName);
  if (name.empty()) return "TXT_REMIND1";
  if (name.find(' ') != std::string::npos) return "TXT_REMIND2";
  if (password.empty()) return "TXT_REMIND3";
  if (name.size() < 3 || name.size() > 12) return "TXT_REMIND4";
  // A password is sent as typed or not at all: one changed on the way
  // would not be the one the player logs in with next time.
  if (!typed::outgoing(password, typed::Kind::Secret) || password.size() < 6 || password.size() > 12) {
    return "TXT_REMIND5";
  }
  return nullptr;
}

LoginScene::LoginScene() = default;
LoginScene::~LoginScene() = default;

engine::Scene* LoginScene::createScene() { return engine::sceneWith<LoginScene>(); }

// The order of the steps matters. buildGameList reads bottomBarHeight and the top bar's position,
// and startAutomaticLogin reads the name field that buildTopBar creates and fills.
bool LoginScene::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(LOGIN);

  background = lobbyframe::buildBackground(this);
  // An empty node takes the place of a missing background, because the jackpot timer started below
  // needs a host.
  if (!background) {
    background = engine::Node::create();
    addChild(background);
  }

  // Everything but the background; it covers the visible area, so the
  // frame is placed from a zero origin inside it.
  contentNode = engine::Node::create();
  contentNode->setContentSize(visibleSize);
  contentNode->setPosition(visibleOrigin);
  addChild(contentNode);

  engine::Node* bar = lobbyframe::buildBottomBar(
      contentNode, engine::Vec2(0, 0), lobbyframe::Variant::Login,
      [this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
  bottomBarHeight = bar ? bar->getContentSize().height : 0.f;
  buildTopBar();
  buildGameList();

  startAutomaticLogin();

  acceptedTypes = BaseScene::registerFilterMsg(LOGIN);
  scheduleUpdate();

  lobbyframe::startJarTimer(background, [] { NetworkManager::getInstance()->getJarRequest(-1, -1); });
  return true;
}

// Lays the bar out from both ends towards the middle. It stops early when a part cannot be
// created: without one of the buttons none is attached, and without the frames there are no text
// fields. userNameField and passwordField can therefore stay null, which is why their users test
// them.
void LoginScene::buildTopBar() {
  topBar = MSprite::create(kTopBar);
  if (!topBar) topBar = engine::Node::create();
  const engine::Size barSize = sizeOf(topBar);
  topBar->setAnchorPoint(engine::Vec2(0.5f, 1));
  topBar->setPosition(visibleWidth / 2, visibleHeight);
  contentNode->addChild(topBar);

  // The anchor is the middle of the left edge, so each x set below is a button's left edge and x
  // plus width is its right edge.
  auto attach = [this](MButton* button) {
    button->setAnchorPoint(engine::Vec2(0, 0.5f));
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
    topBar->addChild(button);
  };
  const float y = 0.52f * barSize.height;
  MButton* facebook = MButton::create("533929e24532729ec403143a6cdd1998/btn_fb.txt", kFacebookTag, false);
  MButton* google = MButton::create("533929e24532729ec403143a6cdd1998/btn_google.txt", kGoogleTag, false);
  MButton* registration = MButton::create("2f50106b77e4d94ca063bb8933539d4b/btn_dang_ky.txt", kRegisterTag, false);
  MButton* loginButton = MButton::create("2f50106b77e4d94ca063bb8933539d4b/btn_dangnhap.txt", kLoginTag, false);
  MButton* forgot = MButton::create("2f50106b77e4d94ca063bb8933539d4b/remember.txt", kForgotTag, false);
  if (!facebook || !google || !registration || !loginButton || !forgot) return;
  const float fbWidth = facebook->getContentSize().width;
  // The basic gap, taken from the Facebook button so that it scales with the pictures. With a
  // width of 66 the gap is 20, Facebook starts at 52.8 and Google at 52.8 + 66 + 20 = 138.8.
  const float g = fbWidth / 3.3f;
  facebook->setPosition(0.8f * fbWidth, y);
  google->setPosition(facebook->getPositionX() + fbWidth + g, y);
  // Placed from the right: the space left after this button is 0.8 of the Facebook button's width,
  // the same as the margin before Facebook on the left.
  registration->setPosition(barSize.width - registration->getContentSize().width - 0.8f * fbWidth, y);
  // Only 0.9 of the button's own width is subtracted, so the gap to the registration button is g
  // less a tenth of this button's width.
  loginButton->setPosition(registration->getPositionX() - g - 0.9f * loginButton->getContentSize().width, y);
  forgot->setPosition(loginButton->getPositionX() - g / 2 - forgot->getContentSize().width, y);
  // Hidden but still placed, because its left edge is the right-hand limit for the two text fields
  // below.
  forgot->setVisible(false);
  for (MButton* b : {facebook, google, registration, loginButton, forgot}) attach(b);

  // The two fields side by side, centred between Google and forgot-password.
  engine::Node* nameFrame = MSprite::create(kFieldFrame);
  engine::Node* passwordFrame = MSprite::create(kFieldFrame);
  if (!nameFrame || !passwordFrame) return;
  const engine::Size frame = sizeOf(nameFrame);
  const float left = google->getPositionX() + google->getContentSize().width;
  const float right = forgot->getPositionX();
  const float total = 2 * frame.width + g / 2;
  // Splits the spare room evenly on both sides. With left 200, right 800, frames 250 wide and g
  // 20, total is 510 and x0 is 245; the second frame starts at 505 and ends at 755, which leaves
  // 45 on each side. If the frames do not fit, the spare room is negative and they overlap both
  // neighbours equally.
  const float x0 = left + (right - left - total) / 2;
  for (engine::Node* f : {nameFrame, passwordFrame}) f->setAnchorPoint(engine::Vec2(0, 0.5f));
  nameFrame->setPosition(x0, y);
  passwordFrame->setPosition(x0 + frame.width + g / 2, y);
  topBar->addChild(nameFrame);
  topBar->addChild(passwordFrame);

  const engine::Size fieldSize(frame.width * 0.8f, frame.height * 0.8f);
  userNameField = MEditBox::create(fieldSize, 0.6f * frame.height);
  passwordField = MEditBox::createPassword(fieldSize, 0.6f * frame.height);
  if (!userNameField || !passwordField) return;
  MEditBox::setFittedPlaceholder(userNameField, getLanguageStringWithKey("TXT_ENTERUSERNAME"));
  userNameField->setTag(kUserNameTag);
  // This limit is wider than the 12 bytes checkLoginForm accepts, so an overlong name is answered
  // with a message at login and not cut while it is typed.
  userNameField->setMaxLength(kMaxNameLength);
  // startAutomaticLogin depends on this text: a stored account login is tried only when the field
  // is not empty.
  userNameField->setText(getPrefString(KEY_USER_NAME));
  MEditBox::setFittedPlaceholder(passwordField, getLanguageStringWithKey("CR_ROOM_PASSWORD"));
  passwordField->setTag(kPasswordTag);
  passwordField->setMaxLength(kMaxPasswordLength);
  passwordField->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
  passwordField->setText(getPrefString(KEY_USER_PASSWORD));  // the credential store
  // Each field is a child of its frame, so half the frame's size is the frame's centre whatever
  // the bar's layout.
  const std::pair<engine::Node*, engine::ui::EditBox*> fields[] = {{nameFrame, userNameField},
                                                                    {passwordFrame, passwordField}};
  for (const auto& field : fields) {
    field.second->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    field.second->setPosition(frame.width / 2, frame.height / 2);
    field.first->addChild(field.second);
  }
}

void LoginScene::buildGameList() {
  infoStrip = MSprite::create(lobbyframe::kInfoStripPicture);
  if (!infoStrip) infoStrip = engine::Node::create();
  infoStrip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const float stripHeight = sizeOf(infoStrip).height;
  // The top bar is anchored at its upper edge, so its y is the top of the visible area. With a
  // visible height of 640 and a strip 50 high, the strip's centre lies at 640 - 40 = 600.
  infoStrip->setPosition(visibleWidth / 2, topBar->getPositionY() - 0.8f * stripHeight);
  // The strip stays invisible here, but its y and height still tell the list where its upper limit
  // is.
  infoStrip->setVisible(false);
  contentNode->addChild(infoStrip);

  // The icons and the slot icon only decorate here: no handlers.
  const lobbyframe::GameList list =
      lobbyframe::buildGameList(contentNode, engine::Vec2(0, 0), lobbyframe::Variant::Login,
                                infoStrip->getPositionY(), stripHeight, bottomBarHeight, {});
  gameList = list.list;
  gameIconSize = list.iconSize;
  engine::ui::Button* slot = lobbyframe::buildSlotIcon(contentNode, engine::Vec2(0, 0), list, {});
  // The labels hang under contentNode, and jarResponseHandler must pass that same node for them to
  // be found.
  lobbyframe::buildJarLabels(contentNode, slot);
}

// Makes at most one attempt until the flag in Common is cleared. The flag is set before the stored
// type is examined, so a visit with nothing to log in with uses up the attempt too. Type 1 needs a
// stored name in the field; types 2 and 3 go through the platform paths and need nothing from the
// form.
void LoginScene::startAutomaticLogin() {
  Common* common = Common::getInstance();
  if (common->isDisconnectToLogin()) return;
  common->setDisconnectToLogin(true);
  const int type = getStoredLoginType();
  bool applies = false;
  if (type == 1) applies = userNameField && !userNameField->getText().empty();
  if (type == 2 || type == 3) applies = true;
  if (!applies) return;

  contentNode->setVisible(false);
  engine::Node* logo = MSprite::create(kLogo);
  if (logo) {
    logo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    logo->setPosition(MVec2(0.5f * visibleWidth, 0.45f * visibleHeight));
    // Added to the scene and not to contentNode, which has just been hidden and would hide the
    // logo with it.
    addChild(logo, 0, kLogoTag);
  }
  // Should nothing answer (a sign-in the user dismissed on the platform),
  // the controls come back rather than leaving only the logo.
  scheduleOnce([this](float) { showControls(); }, loginSceneSettings().autoLoginWaitSeconds, "auto_login_wait");
  // Must come last. login() can refuse the stored form at once and call showControls, which has to
  // find the timer, the logo and the hidden controls already in place in order to undo them.
  loginGame(type);
}

// Reverses what startAutomaticLogin hid. It is also reached after a manual login is refused, when
// the controls are already visible and there is no logo to remove.
void LoginScene::showControls() {
  unschedule("auto_login_wait");
  if (contentNode) contentNode->setVisible(true);
  if (engine::Node* logo = getChildByTag(kLogoTag)) logo->removeFromParent();
}

void LoginScene::update(float dt) {
  // The Facebook guard counts time, not replies: every frame.
  if (facebookBusy) {
    facebookBusyTime += dt;
    if (facebookBusyTime > kFacebookBusySeconds) {
      facebookBusy = false;
      facebookBusyTime = 0;
    }
  }
  // Once a scene change has been requested, no more replies are handled here.
  if (leaving) return;
  // When the filter returns false, neither the base class's update nor the handlers run in this
  // frame.
  if (!BaseScene::filterMessage(acceptedTypes)) return;
  BaseScene::update(dt);
  // The login reply goes before the enter-room reply, so a re-entry wait started by the first can
  // be cancelled by the table that the second opens.
  loginResponseHandler();
  enterRoomResponseHandler();
  resetPasswordResponseHandler();
  jarResponseHandler();
}

// Serves the top bar and the bottom bar alike and acts on touch-down. The login type is stored
// before the attempt, whatever its outcome; 1, 2 and 3 are the values that loginGame takes and
// startAutomaticLogin tests for.
void LoginScene::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::BEGAN) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kFacebookTag:
      setPrefInterger(KEY_LOGIN_TYPE, 2);
      loginGame(2);
      break;
    case kLoginTag:
      setPrefInterger(KEY_LOGIN_TYPE, 1);
      loginGame(1);
      break;
    case kRegisterTag: {
      engine::Scene* next = RegisterScene::createScene();
      if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.25f, next));
      break;
    }
    case kGoogleTag:
      setPrefInterger(KEY_LOGIN_TYPE, 3);
      loginGame(3);
      break;
    case kForgotTag:
      // The tag shows whether the popup is already open, so repeated presses do not stack several
      // of them.
      if (!getChildByTag(kResetPopupTag)) {
        if (PopupResetPass* popup = PopupResetPass::create()) {
          addChild(popup, kPopupZOrder, kResetPopupTag);
          popup->appear();
        }
      }
      break;
    // The bottom bar's buttons end up here, since their tags match none of the cases above.
    default:
      showToast(getLanguageStringWithKey("PLEASE_LOGIN").c_str(), 2.f);
      break;
  }
}

void LoginScene::gameItemCallBack(engine::Ref*, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  showToast(getLanguageStringWithKey("PLEASE_LOGIN").c_str(), 2.f);
}

void LoginScene::onClickExit() {
  lobbyframe::showLogoutPrompt([] { NetworkManager::getInstance()->getLogoutMessageFromServer(true); });
}

// Mode 2 is Facebook and mode 3 Google; every other value falls through to the account form.
// Google is handed to the platform each time, while Facebook goes straight to the server when a
// token is stored.
void LoginScene::loginGame(int mode) {
  if (mode == 2) {
    // A second press while the guard is up is dropped before it changes loginMode or the retry
    // flag. update lifts the guard after about two seconds, whether or not a reply has come.
    if (facebookBusy) return;
    facebookBusy = true;
    facebookBusyTime = 0;
    facebookRetried = false;
    loginMode = 2;
    const std::string token = getPrefString(KEY_FB_ACCESS_TOKEN);
    // The stored id and token travel as one string with a semicolon between them, so id 42 and
    // token abc are sent as "42;abc". Without a token the platform sign-in has to run first.
    if (!token.empty()) {
      NetworkManager::getInstance()->getOpenIdLoginMessageFromServer(
          1, getPrefString(KEY_FB_ID) + ";" + token, getPrefString(KEY_FB_FIRST_NAME), getPrefString(KEY_FB_LAST_NAME));
    } else {
      PlatformServices::loginFacebook();
    }
    return;
  }
  if (mode == 3) {
    loginMode = 3;
    PlatformServices::loginGoogle();
    return;
  }
  login();
}

void LoginScene::login() {
  const std::string typedName = userNameField ? userNameField->getText() : std::string();
  const std::string password = passwordField ? passwordField->getText() : std::string();
  if (const char* refusal = checkLoginForm(typedName, password)) {
    kit::showMessageBox(getLanguageStringWithKey(refusal));
    // The refusal may belong to an automatic login, whose controls are still hidden behind the
    // logo.
    showControls();
    return;
  }
  // The field shows, and the login keeps, the name that went out.
  const std::string name = accountName(typedName);
  // userNameField cannot be null here: without the field the typed name would be empty and the
  // form already refused. Writing the name back matters because keepCredentials later reads it
  // from the field.
  if (name != typedName) userNameField->setText(name);
  // Set only after the form has passed, so a refused form leaves the mode of an earlier login as
  // it was.
  loginMode = 1;
  NetworkManager::getInstance()->getLoginMessageFromServer(name, password);
}

// Stores the form's contents for account logins only. It runs after the server has accepted a
// login, on the way to the lobby, so a rejected name or password does not replace the stored pair
// from here.
void LoginScene::keepCredentials() {
  if (loginMode != 1) return;
  setPrefString(KEY_USER_NAME, userNameField ? userNameField->getText() : std::string());
  setPrefString(KEY_USER_PASSWORD, passwordField ? passwordField->getText() : std::string());
}

// Both waits are cancelled first, so neither can fire during the change of scene. When no lobby
// can be made, leaving stays false and this screen goes on handling replies.
void LoginScene::openLobby(const std::string& message) {
  unschedule("reentry_wait");
  unschedule("auto_login_wait");
  if (!loginSceneLinks().lobbyScene) return;
  engine::Scene* lobby = loginSceneLinks().lobbyScene(message, true);
  if (!lobby) return;
  leaving = true;
  unscheduleUpdate();
  engine::Director::getInstance()->replaceScene(lobby);
}

void LoginScene::loginResponseHandler() {
  auto reply = takeReply<BINLoginResponse>(message_type::kLogin);
  if (!reply) return;
  if (reply->responsecode()) {
    // A reply without user data records login type 0.
    Common::getInstance()->setLoginType(reply->has_userinfo() ? reply->userinfo().usertype() : 0);
    if (loginMode == 2) facebookRetried = false;
    hasPlayingMatch = reply->hasplayingmatch();
    // Done before the branch on a running match, because openTable compares the user id stored
    // here with the table's owner.
    storeLoginReply(*reply, [this](const BINUserInfo& info) { saveUserInfo(info); });
    if (!hasPlayingMatch) {
      keepCredentials();
      openLobby(reply->message());
      return;
    }
    // The server sends the running table's enter-room reply next; should it
    // not come, the lobby opens after a while instead of waiting forever.
    unschedule("auto_login_wait");
    waitForReentry(reply->message());
    return;
  }

  // A refused Facebook login discards the stored token and names, so the next attempt cannot reuse
  // them. The first refusal starts the platform sign-in again without a message; one that arrives
  // with facebookRetried still set falls through to the controls and the server's text.
  if (loginMode == 2) {
    deletePref(KEY_FB_ACCESS_TOKEN);
    deletePref(KEY_FB_ID);
    deletePref(KEY_FB_FIRST_NAME);
    deletePref(KEY_FB_LAST_NAME);
    if (!facebookRetried) {
      facebookRetried = true;
      PlatformServices::loginFacebook();
      return;
    }
  }
  showControls();
  kit::showMessageBox(reply->message());
}

// A one-shot timer that renews itself while the session is unusable. With the default of 10
// seconds, a session that is down at the first check is looked at again 10 seconds later. The
// lambda holds its own copy of the message, since the login reply is gone by then.
void LoginScene::waitForReentry(const std::string& message) {
  scheduleOnce(
      [this, message](float) {
        // The session this wait belongs to is gone (lost, or ended by the
        // server): the lobby would stand on nothing. The reconnection or
        // the intro replaces this screen; until then it keeps waiting.
        if (!ConnectionWatch::sessionUsable()) {
          waitForReentry(message);
          return;
        }
        keepCredentials();
        // Comes before openLobby, which can return without changing the scene; the player then has
        // usable controls and not just the logo.
        showControls();
        openLobby(message);
      },
      loginSceneSettings().reentryWaitSeconds, "reentry_wait");
}

// The session id and user id are overwritten on every call, the user id with 0 when the reply has
// no user data. The remaining values are written only when the reply carries them, so absent ones
// keep what Common already held. The session id goes both to the preferences and to Common.
void storeLoginReply(const BINLoginResponse& reply, const std::function<void(const BINUserInfo&)>& saveUserInfo) {
  Common* common = Common::getInstance();
  setPrefString(Common::KEY_SESSION_ID, reply.sessionid());
  common->setSessionId(reply.sessionid());
  common->setUserId(reply.has_userinfo() ? reply.userinfo().userid() : 0);
  if (reply.has_userinfo() && saveUserInfo) saveUserInfo(reply.userinfo());
  if (reply.has_usersetting()) LoginScene::saveUserSetting(reply.usersetting());
  if (reply.has_enableevent()) common->setEnableEvent(reply.enableevent());
  if (reply.has_enablenotification()) common->setEnableNotification(reply.enablenotification());
  if (reply.has_enabletx()) common->setEnableTaixiu(reply.enabletx());
  if (reply.has_noticetext()) common->setNoticeText(reply.noticetext());
}

// The user name is copied unconditionally, the other fields only when present. For level 7, maxexp
// 500 and exp 120, a call without experience sets the level to 7 and leaves both experience values
// alone.
void copyUserInfo(const BINUserInfo& info, bool withExperience) {
  Common* common = Common::getInstance();
  common->setUserName(info.username());
  if (info.has_displayname()) common->setDisplayName(info.displayname());
  if (info.has_level()) {
    common->setLevel(info.level().level());
    if (withExperience) common->setMaxExp(info.level().maxexp());
  }
  if (withExperience && info.has_exp()) common->setExp(info.exp());
  if (info.has_cash()) common->setCash(info.cash());
  if (info.has_gold()) common->setGold(info.gold());
  if (info.has_avatarid()) common->setAvatarId(info.avatarid());
  if (info.has_mobile()) common->setPhoneNunber(info.mobile());
  if (info.has_accountverified()) common->setAccountVerify(info.accountverified());
  if (info.has_disablecashtransaction()) common->setDisableCashTransaction(info.disablecashtransaction());
  if (info.has_securitykeyset()) common->setSecurityKeySeted(info.securitykeyset());
}

void LoginScene::saveUserInfo(const BINUserInfo& info) { copyUserInfo(info, true); }

// Each setting present in the reply is written twice, to Common for the running program and to
// UserDefault for later starts; an absent one changes neither.
void LoginScene::saveUserSetting(const BINUserSetting& setting) {
  Common* common = Common::getInstance();
  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  if (setting.has_autoready()) {
    common->setAutoReady(setting.autoready());
    defaults->setBoolForKey(KEY_AUTO_READY, setting.autoready());
  }
  if (setting.has_autodenyinvitation()) {
    common->setAutoDenyInvitation(setting.autodenyinvitation());
    defaults->setBoolForKey(KEY_DENY_INVITES, setting.autodenyinvitation());
  }
}

// Returns false when the zone has no row, no scene factory is registered for it or the factory
// yields no scene. In these cases the waits are left running, so the timed fall-back to the lobby
// still applies.
bool LoginScene::openTable(const BINEnterRoomResponse& reply) {
  const TableKind* kind = nullptr;
  for (const TableKind& row : kTables) {
    if (row.zone == reply.zoneid()) kind = &row;
  }
  if (!kind) return false;
  auto& factories = appRegistry().tableScenes;
  auto factory = factories.find(kind->zone);
  if (factory == factories.end() || !factory->second) return false;

  Common* common = Common::getInstance();
  const BINRoomPlay& room = reply.roomplay();
  TableSceneArgs args;
  args.roomIndex = room.roomindex();
  args.playing.assign(reply.playingplayers().begin(), reply.playingplayers().end());
  args.waiting.assign(reply.waitingplayers().begin(), reply.waitingplayers().end());
  // The user counts as the room's creator when the owner id in the reply is their own.
  args.createRoom = common->getUserId() == reply.owneruserid();
  args.gameTag = kind->gameTag;
  args.displayRoomList = true;
  args.passwordRequired = room.passwordrequired();
  args.vipRoom = room.viproom();
  args.minBet = room.minbet();
  // Borrowed, not owned: the reply belongs to enterRoomResponseHandler and is destroyed when that
  // returns, so a table scene must copy whatever it needs later.
  args.reply = &reply;
  if (kind->betsRatio) args.betsRatio = room.roomconfig();
  args.hostId = -1;

  // Written before the factory runs, so a table can read its zone from Common while it is being
  // built.
  common->setZoneId(kind->zone);
  // The Xoc Dia tables read the owner from here, as after the room list.
  common->setOwnerUserId(reply.owneruserid());
  engine::Scene* table = factory->second(args);
  if (!table) return false;
  unschedule("reentry_wait");
  unschedule("auto_login_wait");
  leaving = true;
  unscheduleUpdate();
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.1f, table));
  return true;
}

// A refused reply, or one without a zone or room, opens nothing and leaves a pending re-entry wait
// to bring up the lobby.
void LoginScene::enterRoomResponseHandler() {
  auto reply = takeReply<BINEnterRoomResponse>(message_type::kEnterRoom);
  if (!reply || !reply->responsecode()) return;
  if (!reply->has_zoneid() || !reply->has_roomplay()) return;
  openTable(*reply);
}

void LoginScene::resetPasswordResponseHandler() {
  auto reply = takeReply<BINResetPasswordResponse>(message_type::kResetPassword);
  if (!reply) return;
  if (reply->responsecode()) {
    showToast(kResetDoneText, 3.f);
  } else {
    showToast(reply->message().c_str(), 3.f);
  }
}

void LoginScene::jarResponseHandler() {
  auto reply = takeReply<BINJarResponse>(message_type::kJar);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), 2.f);
  // The callback refers to the local reply by reference, so it may only be called while
  // applyJarReply runs and must not be kept.
  lobbyframe::applyJarReply(*reply, contentNode, [this, &reply](int zone) {
    handlerMessageMiniGame(zone, reply.get(), message_type::kJar);
  });
}

void LoginScene::updateLabelAnimation(JackpotLabel* label, long long from, long long to) {
  if (label) label->setJackpot(from, to);
}
