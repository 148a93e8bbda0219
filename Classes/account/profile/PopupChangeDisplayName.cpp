/*
 * Asks the user for a display name and stays open until the server has accepted one. save() checks
 * the typed text and sends it as an account edit; update() polls for the answer, and only an
 * accepted one sets `accepted`, tells the listener and closes the popup. That flag also governs
 * the buttons: before it is set the close button just shows a reminder, and afterwards Save does
 * nothing. Complaints appear as a toast on the frame, so the typed name remains there to be
 * corrected.
 */
#include "PopupChangeDisplayName.h"

#include <optional>

#include "AccountEdit.h"
#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "ProfileWidgets.h"
#include "ReplyPoll.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "update_user_info.pb.h"
#include "PopupMessageBox.h"

namespace {

constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt";
constexpr const char* kNameFramePicture = "2f50106b77e4d94ca063bb8933539d4b/edit_box.txt";
const engine::Color3B kBoxColor(131, 194, 223);
const engine::Color3B kNoteColor(190, 154, 70);

}  // namespace

PopupChangeDisplayName::PopupChangeDisplayName() = default;
PopupChangeDisplayName::~PopupChangeDisplayName() = default;

void PopupChangeDisplayName::onExit() { Popup::onExit(); }

// Fails when the frame, the name box or the input field is missing, since the popup is useless
// without them. The title, the note and the buttons are left out one by one if they cannot be
// made.
bool PopupChangeDisplayName::init() {
  if (!Popup::init() || !placeFrame(kFramePicture)) return false;
  const engine::Size frame = frameSprite->getContentSize();

  if (engine::Label* title = MLabel::createTitle(kit::text("TXT_DISPLAYNAME"), frame.height / 10)) {
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setPosition(0.5f * frame.width, 0.89f * frame.height);
    frameSprite->addChild(title);
  }

  engine::Sprite* edit = MSprite::create(kNameFramePicture);
  if (!edit) return false;
  const engine::Size editSize = edit->getContentSize();
  edit->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
  edit->setPosition(0.5f * frame.width, 0.4f * frame.height);
  frameSprite->addChild(edit);
  // The field takes 80 percent of the box picture in both directions and is centred in it, which
  // keeps the text clear of the border. The text size follows the box height: a box 50 high gives
  // 20.
  nameField = MEditBox::create(engine::Size(0.8f * editSize.width, 0.8f * editSize.height), editSize.height / 2.5f);
  if (!nameField) return false;
  nameField->setMaxLength(kMaxLength);
  MEditBox::setFittedPlaceholder(nameField, kit::text("TXT_INPUT_DISPLAYNAME"));
  nameField->setFontColor(kBoxColor);
  nameField->setPlaceholderFontColor(kBoxColor);
  nameField->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  nameField->setPosition(engine::Vec2(0.5f * editSize.width, 0.5f * editSize.height));
  edit->addChild(nameField);

  if (engine::Label* note = MLabel::create(kit::text("TXT_NOTIFY_DISPLAYNAME"), 0.5f * editSize.height, kNoteColor,
                                           false)) {
    // A fixed area lets a long note wrap. It covers 0.55 to 0.80 of the frame's height, between
    // the name box that starts at 0.4 and the title centred at 0.89.
    note->setDimensions(0.8f * frame.width, 0.25f * frame.height);
    note->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    note->setVerticalAlignment(engine::TextVAlignment::CENTER);
    note->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    note->setPosition(0.5f * frame.width, 0.55f * frame.height);
    frameSprite->addChild(note);
  }

  // Shared by both buttons: the child tag is the button's own tag, the value by which
  // menuPopupCallBack() tells them apart.
  auto attach = [this](MButton* button) {
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    frameSprite->addChild(button, 0, button->getTag());
  };
  if (MButton* save = MButton::create(account::kBlueButtonPicture, kit::text("TXT_SAVE"), kSaveTag)) {
    save->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    save->setPosition(engine::Vec2(0.5f * frame.width, 0.6f * save->getContentSize().height));
    attach(save);
  }
  if (MButton* close = MButton::create(account::kCloseButtonPicture, kCloseTag, false)) {
    close->setZoomScale(0.02f);
    close->setPosition(engine::Vec2(0.88f * frame.width, 0.86f * frame.height));
    attach(close);
  }
  return true;
}

void PopupChangeDisplayName::appear() {
  // No close on a touch outside: the dim layer below swallows it.
  contentLayer->runAction(engine::Sequence::create(
      engine::EaseSineOut::create(engine::MoveTo::create(kSlideSeconds, visibleOrigin)),
      engine::CallFunc::create([this] {
        // Runs after the slide has ended, and polling begins only once the dimming is done too. An
        // answer therefore cannot close the popup while it is still appearing.
        dimLayer->runAction(engine::Sequence::create(engine::FadeTo::create(kDimSeconds, kDimOpacity),
                                                     engine::CallFunc::create([this] { scheduleUpdate(); })));
      })));
}

void PopupChangeDisplayName::showPopupThongbao(const std::string& text) {
  if (!frameSprite) return;
  // The former toast is removed first, so repeated presses replace the text and do not pile up
  // toasts.
  frameSprite->removeChildByTag(kToastTag);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  const engine::Size frame = frameSprite->getContentSize();
  toast->setPosition(0.5f * frame.width, 0.5f * frame.height);
  frameSprite->addChild(toast, kToastZOrder, kToastTag);
  toast->show(text.c_str(), kToastSeconds);
}

void PopupChangeDisplayName::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kSaveTag:
      save();
      break;
    case kCloseTag:
    case kCloseAltTag:
      // Leaving without a name is not possible from here: until an answer has set `accepted`, a
      // press on close brings up the reminder.
      if (accepted) {
        disappear();
      } else {
        showPopupThongbao(kit::text("TXT_BLANK_DISPLAYNAME"));
      }
      break;
    default:
      break;
  }
}

void PopupChangeDisplayName::save() {
  // After acceptance the popup is on its way out, and another press must not send a second name.
  if (!nameField || accepted) return;
  const std::optional<std::string> typedName = typed::outgoing(nameField, typed::Kind::Token);
  // No value means that the field holds nothing that can be sent as a name, so no request is made.
  if (!typedName) {
    showPopupThongbao(kit::text("BLANK_USERNAME"));
    return;
  }
  const std::string& name = *typedName;
  // The display name must differ from the login name, as compared by iequals(); this is checked
  // here before any request goes out.
  if (Common::iequals(name, Common::getInstance()->getUserName())) {
    showPopupThongbao(kit::text("TXT_VERIFY_DISPLAYNAME"));
    return;
  }
  // One name at a time: a second tap waits for the first one's answer.
  account::sendEdit(Common::UPDATE_DISPLAY_NAME, std::string(), name, std::string());
}

void PopupChangeDisplayName::update(float) { updateUserInfoResponse(); }

void PopupChangeDisplayName::updateUserInfoResponse() {
  // Asks for the display name field alone, which leaves the answers of the other edits to the
  // profile tab. Answers are stored by field and not by popup, so one that arrives during the
  // opening animation is still there when polling starts.
  auto answer = account::takeEditAnswer({Common::UPDATE_DISPLAY_NAME});
  if (!answer) return;
  // takeEditAnswer() sets `accepted` and the message only when a reply came. A request that ended
  // without one therefore lands here with an empty message, and no toast is shown.
  if (!answer->accepted) {
    // Refused, or no answer came: another name (or the same) may be sent.
    if (!answer->message.empty()) showPopupThongbao(answer->message);
    return;
  }
  // Set before disappear(), so that the buttons already follow the accepted state while the popup
  // closes.
  accepted = true;
  // The name that was sent (and is now the session's), not what the box holds now.
  if (listener) listener->onEvent(listener->eventCodes[0], Common::getInstance()->getDisplayName());
  disappear();
  // A toast would vanish with the frame it is attached to, so the success message goes into a
  // message box of its own.
  kit::showMessageBox(answer->message);
}
