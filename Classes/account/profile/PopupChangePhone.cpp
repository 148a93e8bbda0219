/*
 * Shows one phone number box, filled with the stored number, and a save button that sends the
 * edited number to the server. A finished touch on the button cleans the text, checks it against
 * the shared phone number rule and sends it. After a successful send the number is handed to
 * Common as the new phone and the popup closes; otherwise a message appears and the popup stays.
 */
#include "PopupChangePhone.h"

#include "AccountEdit.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "ProfileWidgets.h"
#include "TypedText.h"
#include "UIKit.h"

PopupChangePhone::~PopupChangePhone() = default;

PopupChangePhone* PopupChangePhone::createPopup(const std::string& title) {
  return makePopup(new PopupChangePhone(), title, POPUP_TYPE_SMALL, 0);
}

void PopupChangePhone::setContentView() {
  if (!contentSprite) return;
  const engine::Size area = contentSprite->getContentSize();
  engine::Sprite* probe = MSprite::create(account::kEditFramePicture);
  const float rowHeight = probe ? probe->getContentSize().height : 0.f;
  phoneField = account::addEditField(contentSprite, engine::Vec2(0.5f * area.width, 0.6f * area.height + 0.5f * rowHeight),
                                     getSizeContentText(), kMaxLength, kit::text("TXT_REGISTER_LABEL_NOTIFY"), false);
  if (phoneField) {
    // The input mode is not relied on for validity: the text is checked again on save.
    phoneField->setInputMode(engine::ui::EditBox::InputMode::PHONE_NUMBER);
    phoneField->setText(Common::getInstance()->getPhoneNumber());
  }
  if (MButton* save = MButton::create(account::kBlueButtonPicture, kit::text("TXT_SAVE"), kSaveTag)) {
    save->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    save->setPosition(engine::Vec2(0.5f * area.width, 0.5f * save->getContentSize().height));
    save->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    contentSprite->addChild(save, 0, kSaveTag);
  }
}

void PopupChangePhone::setPhone(const std::string& phone) {
  if (phoneField) phoneField->setText(phone);
}

void PopupChangePhone::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED || !phoneField || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() != kSaveTag) return;
  // Cleaning comes first so that the check, the request and the number handed to Common all use
  // the same string.
  const std::string number = typed::clean(phoneField->getText(), typed::Kind::Token);
  const account::PhoneNumberRule& rule = account::phoneNumberRule();
  if (!account::isPhoneNumber(number, rule.minDigits, rule.maxDigits)) {
    showMsgThongbao(kit::text("TXT_INVALID_PHONE"));
    return;
  }
  // The request has slots for an old value and a confirmation, as the password change uses them; a
  // phone change leaves both empty.
  if (!account::sendEdit(Common::UPDATE_PHONE, std::string(), number, std::string())) {
    showMsgThongbao(kit::text("MESSAGE_WAIT"));
    return;
  }
  // Set only after the send succeeded, so a refused or unsent number does not replace the one
  // Common holds as new.
  Common::getInstance()->setNewPhone(number);
  disappear();
}
