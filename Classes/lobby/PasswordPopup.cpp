/*
 * Asks for a table's password and sends it with the request to enter the room. TablePasswordForm
 * builds the widgets, TablePasswordPopup turns field and button events into a stored password and
 * an OK step, and PasswordPopup decides when to send. The end of typing stores the password and
 * sends it if it is not empty; OK sends only what has not gone yet. password and passwordSent
 * carry this between the two events, and a new start of typing resets both.
 */
#include "PasswordPopup.h"

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "RequestSenders.h"
#include "SceneTableHooks.h"
#include "TypedText.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

using engine::Vec2;

// Everything is placed by shares of the frame. On one of 600 by 400 the title sits at y 320, the
// field is 420 wide at y 208, and the buttons stand at x 180 and 420. A missing title is
// tolerated. Parts added before a failure stay on the frame, so false has to fail the whole popup.
bool TablePasswordForm::build(engine::Node* frame, const char* titleKey, engine::ui::EditBoxDelegate* delegate,
                              std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType)> onButton) {
  const engine::Size size = frame->getContentSize();
  const float text = size.height / 10;

  title = MLabel::createTitle(getLanguageStringWithKey(titleKey), text);
  if (title) {
    title->setColor(engine::Color3B(231, 187, 0));
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(size.width / 2, 0.8f * size.height);
    frame->addChild(title);
  }

  field = MEditBox::createPassword(engine::Size(0.7f * size.width, size.height / 6), size.height / 12);
  if (!field) return false;
  field->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
  field->setMaxLength(kMaxLength);
  MEditBox::setFittedPlaceholder(field, getLanguageStringWithKey("CR_ROOM_INPUT_PASSWORD"));
  field->setPlaceholderFontColor(engine::Color3B(131, 194, 223));
  field->setFontColor(engine::Color3B(131, 194, 223));
  field->setAnchorPoint(Vec2(0.5f, 0.5f));
  field->setPosition(size.width / 2, 0.52f * size.height);
  field->setDelegate(delegate);
  frame->addChild(field);

  ok = MButton::create(kOkPicture, getLanguageStringWithKey("TXT_OK"), kOkTag);
  cancel = MButton::create(kCancelPicture, getLanguageStringWithKey("TXT_CANCEL_"), kCancelTag);
  if (!ok || !cancel) return false;
  ok->setAnchorPoint(Vec2(0.5f, 0.5f));
  ok->setPosition(0.3f * size.width, 0.22f * size.height);
  cancel->setAnchorPoint(Vec2(0.5f, 0.5f));
  cancel->setPosition(0.7f * size.width, 0.22f * size.height);
  // Both buttons share one callback, which tells them apart by tag.
  ok->addTouchEventListener(onButton);
  cancel->addTouchEventListener(onButton);
  frame->addChild(ok);
  frame->addChild(cancel);
  return true;
}

TablePasswordPopup::TablePasswordPopup() = default;
TablePasswordPopup::~TablePasswordPopup() = default;

bool TablePasswordPopup::initForm(const char* titleKey) {
  if (!Popup::init()) return false;
  // The frame has to be placed before the form is built, since the form measures it and hangs its
  // widgets on it.
  if (!placeFrame(TablePasswordForm::kFramePicture)) return false;
  return form.build(frameSprite, titleKey, this,
                    [this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
}

void TablePasswordPopup::onExit() { Popup::onExit(); }
void TablePasswordPopup::disappear() { Popup::disappear(); }
void TablePasswordPopup::appear() { Popup::appear(); }

void TablePasswordPopup::editBoxEditingDidBegin(engine::ui::EditBox*) {}

// An empty password stands both for nothing typed and for text that was refused; PasswordPopup
// sends neither.
void TablePasswordPopup::editBoxEditingDidEnd(engine::ui::EditBox* editBox) {
  // A password with what cannot go out is no password.
  password = typed::outgoing(editBox, typed::Kind::Secret).value_or(std::string());
}

void TablePasswordPopup::editBoxTextChanged(engine::ui::EditBox*, const std::string&) {}
void TablePasswordPopup::editBoxReturn(engine::ui::EditBox*) {}

void TablePasswordPopup::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  // A button released while the popup is already closing does nothing.
  if (type != TouchEventType::ENDED || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case TablePasswordForm::kOkTag:
      // A tap on OK ends the typing first, as it does on a device; that
      // stores the password.
      if (form.field && form.field->isEditing()) form.field->closeKeyboard();
      onOk();
      break;
    case TablePasswordForm::kCancelTag:
      disappear();
      break;
    default:
      break;
  }
}

PasswordPopup::PasswordPopup() = default;
PasswordPopup::~PasswordPopup() = default;

PasswordPopup* PasswordPopup::create(int roomIndex) {
  auto* popup = new PasswordPopup();
  // Replaces the default of -1 before the dialog exists, so a request carries the chosen room.
  popup->setRoomIndex(roomIndex);
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

bool PasswordPopup::init() { return initForm("TXT_GO_TO_TABLE"); }

// Lets the user try again. After "1234" has been sent, OK alone sends nothing more, but tapping
// the field clears both values and the next password goes out.
void PasswordPopup::editBoxEditingDidBegin(engine::ui::EditBox*) {
  password.clear();
  passwordSent = false;
}

void PasswordPopup::editBoxEditingDidEnd(engine::ui::EditBox* editBox) {
  // The base stores the password first; the check below reads the new value.
  TablePasswordPopup::editBoxEditingDidEnd(editBox);
  if (!password.empty()) sendEnterRoom();
}

// Ending the typing may have sent it already.
void PasswordPopup::onOk() {
  // If OK ended the typing, editBoxEditingDidEnd has sent the password and set the flag, so this
  // adds no second request.
  if (!password.empty() && !passwordSent) sendEnterRoom();
}

void PasswordPopup::sendEnterRoom() {
  // Set before the request goes out, so the flag already holds while the sender runs.
  passwordSent = true;
  roomListSenders().getEnterRoomMessageFromServer(Common::getInstance()->getZoneId(), roomIndex, password);
}
