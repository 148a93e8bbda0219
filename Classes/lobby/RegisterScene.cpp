/*
 * Builds the sign-up form and carries a new account from typing to the lobby. The edit boxes copy
 * their text into strings when editing ends, and signup() checks those strings, sends the
 * registration and keeps the pair it sent. update() polls for replies: an accepted registration
 * triggers a login with that pair, and an accepted login stores the user's data and may replace
 * the scene with the lobby. Once a scene change has begun, the leaving flag stops the polling.
 */
#include "RegisterScene.h"

#include <memory>

#include "Common.h"
#include "LanguageManager.h"
#include "LoginScene.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "Popup.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "Settings.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "login.pb.h"
#include "register.pb.h"

namespace {

constexpr const char* kBackground = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt";
constexpr const char* kRowPicture = "2f50106b77e4d94ca063bb8933539d4b/editbox_register.txt";
constexpr const char* kPanel = "2f50106b77e4d94ca063bb8933539d4b/bg_content_login.txt";
constexpr const char* kDecoration = "04910a2468a41b03ffbbd060af6c3801/top_popup.txt";
constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";
constexpr const char* kSignupPicture = "2f50106b77e4d94ca063bb8933539d4b/btn_dang_ky_2.txt";
constexpr const char* kCancelPicture = "2f50106b77e4d94ca063bb8933539d4b/btn_huy.txt";
constexpr const char* kNameIcon = "2f50106b77e4d94ca063bb8933539d4b/icon_taikhoan.txt";
constexpr const char* kPasswordIcon = "2f50106b77e4d94ca063bb8933539d4b/icon_matkhau.txt";

struct FieldRow {
  const char* icon;
  bool password;
  const char* placeholder;
  int tag;
};

// One framed input row, its left edge at `at`; returns the box or null.
engine::ui::EditBox* addFieldRow(engine::Node* panel, const FieldRow& row, engine::Vec2 at, engine::Size rowSize,
                                 int maxLength, engine::ui::EditBoxDelegate* delegate) {
  // The frame joins the panel before the box is made, so a box that fails leaves an empty frame
  // behind and the caller gets null.
  engine::Node* frame = MSprite::create(kRowPicture);
  if (!frame) return nullptr;
  frame->setAnchorPoint(engine::Vec2(0, 0));
  frame->setPosition(at);
  panel->addChild(frame);
  float fieldX = 0;
  if (engine::Node* icon = MSprite::create(row.icon)) {
    icon->setAnchorPoint(engine::Vec2(0, 0));
    icon->setPosition(20, rowSize.height / 2 - icon->getContentSize().height / 2);
    frame->addChild(icon);
    // The text starts to the right of the icon; without an icon fieldX stays 0 and only the fixed
    // margin of 25 applies.
    fieldX = icon->getPositionX() + icon->getContentSize().width;
  }
  const engine::Size fieldSize(rowSize.width * 0.8f, rowSize.height * 0.8f);
  engine::ui::EditBox* box = row.password ? MEditBox::createPassword(fieldSize, rowSize.height / 3)
                                          : MEditBox::create(fieldSize, rowSize.height / 3);
  if (!box) return nullptr;
  if (row.password) box->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
  // The inner cast drops the fraction so the font size is a whole number: a row 64 high gives
  // 25.6, used as 25.
  box->setPlaceholderFont(kit::kFontBold, static_cast<float>(static_cast<int>(0.4f * rowSize.height)));
  MEditBox::setFittedPlaceholder(box, getLanguageStringWithKey(row.placeholder));
  box->setMaxLength(maxLength);
  box->setDelegate(delegate);
  // editBoxEditingDidEnd() uses this tag to tell which string the box belongs to.
  box->setTag(row.tag);
  box->setAnchorPoint(engine::Vec2(0, 0.5f));
  box->setPosition(fieldX + 25, rowSize.height / 2);
  frame->addChild(box);
  return box;
}

}  // namespace

// The order of the tests decides which message the user sees when several things are wrong. The
// result is a language key, not display text; signup() looks it up. For example, "ab" with valid
// passwords gives INVALID_USERNAME, and "ab cd" passes the length test but gives TXT_REMIND2.
const char* checkRegisterForm(const std::string& typedName, const std::string& password,
                              const std::string& confirmation) {
  const std::string name = accountName(typedName);
  if (name.empty() || password.empty() || confirmation.empty()) return "BLANK_USERNAME";
  // Both limits count bytes, so a letter that takes two bytes in UTF-8 counts twice. The name is
  // measured after accountName() has processed it.
  if (name.size() < 3 || name.size() > 12) return "INVALID_USERNAME";
  if (name.find(' ') != std::string::npos) return "TXT_REMIND2";
  // Sent as typed or refused, as on the login screen.
  if (!typed::outgoing(password, typed::Kind::Secret) || password.size() < 6 || password.size() > 12) {
    return "INVALID_PASSWORD";
  }
  if (password != confirmation) return "PASSWORD_NOT_MATCH";
  return nullptr;
}

RegisterScene::RegisterScene() = default;
RegisterScene::~RegisterScene() = default;

engine::Scene* RegisterScene::createScene() { return engine::sceneWith<RegisterScene>(); }

bool RegisterScene::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(REGISTER);
  if (engine::Node* background = MSprite::create(kBackground, visibleSize)) {
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setPosition(visibleOrigin);
    addChild(background);
  }
  initMenu();
  // Replies are picked up in update(), so without this call neither the registration nor the login
  // would get an answer on screen.
  scheduleUpdate();
  return true;
}

void RegisterScene::onExit() { BaseScene::onExit(); }

void RegisterScene::initMenu() {
  auto attach = [this](MButton* button, engine::Node* parent) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
    parent->addChild(button);
  };
  // Shares its tag with the cancel button, so both leave through the same branch of
  // menuCallBack(). It is attached before the panel, so the user can still go back if a later step
  // of this method stops early.
  if (MButton* close = MButton::create(kClosePicture, kCancelTag, false)) {
    const float h = close->getContentSize().height;
    close->setPosition(MVec2(0.2f * h, visibleHeight - 1.2f * h));
    attach(close, this);
  }

  engine::Node* panel = MSprite::create(kPanel);
  if (!panel) return;
  const engine::Size panelSize = panel->getContentSize();
  panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  panel->setPosition(MVec2(visibleWidth / 2, visibleHeight / 2));
  addChild(panel);

  // Made only to measure the row picture; it is not added to the scene. The positions and font
  // sizes below derive from its size.
  engine::Node* probe = MSprite::create(kRowPicture);
  const engine::Size f = probe ? probe->getContentSize() : engine::Size(0, 0);
  const float x = (panelSize.width - f.width) / 2;
  const float gap = 0.18f * f.height;

  float titleY = panelSize.height;
  if (engine::Label* title = MLabel::create(getLanguageStringWithKey("TXT_LOGIN_BTN_REGISTER"), f.height, true)) {
    title->setAnchorPoint(engine::Vec2(0.5f, 0));
    titleY = panelSize.height - 1.4f * title->getContentSize().height;
    title->setPosition(panelSize.width / 2, titleY);
    panel->addChild(title);
  }
  if (engine::Node* decoration = MSprite::create(kDecoration)) {
    decoration->setAnchorPoint(engine::Vec2(0.5f, 0));
    decoration->setPosition(panelSize.width / 2, panelSize.height - decoration->getContentSize().height / 3);
    panel->addChild(decoration);
  }

  struct Row {
    FieldRow field;
    engine::ui::EditBox** box;
  };
  // Each row points at the member that receives its box, which lets one loop build the three
  // fields in the order they are filled in.
  const Row rows[] = {
      {{kNameIcon, false, "TXT_ENTERUSERNAME", kUserNameTag}, &userNameField},
      {{kPasswordIcon, true, "TXT_PASSWORDS", kPasswordTag}, &passwordField},
      {{kPasswordIcon, true, "TXT_ENTERPASSWORD1", kConfirmTag}, &confirmField},
  };
  // Positions are the rows' lower edges. With a row height of 100 and titleY 600, the gap is 18
  // and the rows land at 382, 214 and 46.
  float rowY = titleY - gap - 2 * f.height;
  for (const Row& row : rows) {
    *row.box = addFieldRow(panel, row.field, engine::Vec2(x, rowY), f, kMaxLength, this);
    if (!*row.box) return;
    rowY = rowY - gap - 1.5f * f.height;
  }
  // The loop has stepped once past the last row; this takes that step back. In the same example
  // -122 becomes 46 again.
  const float lastRowY = rowY + gap + 1.5f * f.height;

  MButton* signupButton = MButton::create(kSignupPicture, kSignupTag, false);
  MButton* cancel = MButton::create(kCancelPicture, kCancelTag, false);
  if (!signupButton || !cancel) return;
  const engine::Size s = signupButton->getContentSize();
  signupButton->setPosition(0.8f * x, lastRowY - 4 * gap - s.height);
  // Mirrors the sign-up button. With x = 100 and rows 400 wide on a panel of 600, sign-up starts
  // at 80 and cancel ends at 520, each 80 from its edge.
  cancel->setPosition(1.2f * x + f.width - cancel->getContentSize().width,
                      signupButton->getPositionY() + s.height / 2 - cancel->getContentSize().height / 2);
  attach(signupButton, panel);
  attach(cancel, panel);

  if (MButton* terms = MButton::create(getLanguageStringWithKey("TXT_AGREEMENT"), 0.4f * f.height, kTermsTag)) {
    terms->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    terms->setPosition(engine::Vec2(panelSize.width / 2, signupButton->getPositionY() - gap));
    attach(terms, panel);
  }
}

void RegisterScene::showTerms() {
  // The tag lookup keeps a second tap from stacking another terms page, and an unset hook makes
  // the button do nothing.
  if (getChildByTag(kTermsPopupTag) || !loginSceneLinks().termsPopup) return;
  engine::Node* popup = loginSceneLinks().termsPopup();
  if (!popup) return;
  popup->setTag(kTermsPopupTag);
  addChild(popup, kTermsZOrder);
  // The hook returns a plain node, so appear() is called only when that node turns out to be a
  // Popup.
  if (auto* framed = dynamic_cast<Popup*>(popup)) framed->appear();
}

// signup() reads these strings and not the boxes, so typed text counts once the editing of its box
// has ended.
void RegisterScene::editBoxEditingDidEnd(engine::ui::EditBox* box) {
  if (!box) return;
  switch (box->getTag()) {
    case kUserNameTag:
      userName = box->getText();
      break;
    case kPasswordTag:
      password = box->getText();
      break;
    case kConfirmTag:
      confirmPassword = box->getText();
      break;
    default:
      break;
  }
}

void RegisterScene::editBoxReturn(engine::ui::EditBox* box) {
  if (!box) return;
  // The return key leads from the name to the password and on to the confirmation; the last field
  // opens nothing further.
  if (box == userNameField && passwordField) passwordField->openKeyboard();
  if (box == passwordField && confirmField) confirmField->openKeyboard();
}

void RegisterScene::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kSignupTag) {
    signup();
  } else if (node->getTag() == kTermsTag) {
    showTerms();
  } else if (node->getTag() == kCancelTag) {
    if (engine::Scene* login = LoginScene::createScene()) {
      // Set before the fade starts, so that update() takes no more replies while this scene is on
      // its way out.
      leaving = true;
      engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.25f, login));
    }
  }
}

void RegisterScene::signup() {
  if (const char* refusal = checkRegisterForm(userName, password, confirmPassword)) {
    kit::showMessageBox(getLanguageStringWithKey(refusal));
    return;
  }
  // The field shows the name that went out.
  const std::string name = accountName(userName);
  // accountName() may have changed what was typed. The string is assigned as well as the box,
  // because the request is sent from the string.
  if (name != userName && userNameField) userNameField->setText(name);
  userName = name;
  NetworkManager::getInstance()->getRegisterMessageFromServer(userName, password, confirmPassword, "", "");
  // Kept apart from the form's strings: the user can go on typing while the request is under way,
  // and the login has to use exactly what was registered.
  registeredName = userName;
  registeredPassword = password;
}

void RegisterScene::update(float dt) {
  BaseScene::update(dt);
  if (leaving) return;

  // Login is polled before registration, so the login requested further down is answered in a
  // later call of update() at the earliest.
  if (auto reply = takeReply<BINLoginResponse>(message_type::kLogin)) {
    if (reply->responsecode()) {
      storeLoginReply(*reply, [this](const BINUserInfo& info) { saveUserInfo(info); });
      if (!reply->hasplayingmatch()) {
        // The next automatic login uses this new account, not whatever
        // identity was used before.
        setPrefInterger(KEY_LOGIN_TYPE, 1);
        setPrefString(KEY_USER_NAME, registeredName);
        setPrefString(KEY_USER_PASSWORD, registeredPassword);  // the credential store
        if (loginSceneLinks().lobbyScene) {
          if (engine::Scene* lobby = loginSceneLinks().lobbyScene(reply->message(), true)) {
            leaving = true;
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.1f, lobby));
            // Ends the pass here so that no registration reply is handled after the lobby has been
            // chosen.
            return;
          }
        }
      }
    } else {
      kit::showMessageBox(reply->message());
    }
  }

  if (auto reply = takeReply<BINRegisterResponse>(message_type::kRegister)) {
    if (reply->responsecode()) {
      NetworkManager::getInstance()->getLoginMessageFromServer(registeredName, registeredPassword);
    } else {
      kit::showMessageBox(reply->message());
    }
  }
}

void RegisterScene::saveUserInfo(const BINUserInfo& info) { copyUserInfo(info, false); }

void RegisterScene::saveUserSetting(const BINUserSetting& setting) { LoginScene::saveUserSetting(setting); }
