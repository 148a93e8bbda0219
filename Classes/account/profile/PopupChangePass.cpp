/*
 * Builds a small popup with three masked password boxes and a save button, and turns a tap on that
 * button into one password update request. setContentView lays out the rows and stores the box
 * pointers that save() reads later. A finished touch goes through menuPopupCallBack to save(),
 * which refuses bad input with a message box and closes the popup only after sendEdit reports
 * success.
 */
#include "PopupChangePass.h"

#include <algorithm>
#include <vector>

#include "AccountEdit.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "ProfileWidgets.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "PopupMessageBox.h"

PopupChangePass::~PopupChangePass() = default;

PopupChangePass* PopupChangePass::createPopup(const std::string& title) {
  return makePopup(new PopupChangePass(), title, POPUP_TYPE_SMALL, 0);
}

void PopupChangePass::setContentView() {
  if (!contentSprite) return;
  const engine::Size area = contentSprite->getContentSize();
  // The probe is only measured and never added to a parent. If its picture is missing, both sizes
  // are 0 and the layout still runs.
  engine::Sprite* probe = MSprite::create(account::kEditFramePicture);
  const float rowHeight = probe ? probe->getContentSize().height : 0.f;
  struct Row {
    const char* placeholder;
    engine::ui::EditBox** field;
  };
  const Row rows[] = {{"OLD_PASS_TEXT", &oldField}, {"NEW_PASS_TEXT", &newField}, {"CONFIRM_PASS_TEXT", &confirmField}};
  // Each field has its name on its left: once typed, the masked fields look
  // alike and the hints are gone.
  const float frameWidth = probe ? probe->getContentSize().width : 0.f;
  // Works from the right edge inwards. With an area 800 wide and a frame 400 wide, the frames end
  // at 760, the captions end at 348, and 308 remains for them after the 5% left margin.
  const float frameRight = 0.95f * area.width;
  const float captionRight = frameRight - frameWidth - kCaptionGap;
  const float captionRoom = captionRight - 0.05f * area.width;
  std::vector<engine::Label*> captions;
  float widest = 0.f;
  float y = area.height;
  for (const Row& row : rows) {
    // Each step of 1.2 heights leaves a gap of 0.2 heights between frames. With rows 50 high in an
    // area of 400, the centres fall at 365, 305 and 245.
    y -= 1.2f * rowHeight;
    const float rowY = y + 0.5f * rowHeight;
    *row.field = account::addEditField(contentSprite, engine::Vec2(frameRight - 0.5f * frameWidth, rowY),
                                       getSizeContentText(), kMaxLength, kit::text(row.placeholder), true);
    if (engine::Label* caption = MLabel::create(kit::text(row.placeholder), getSizeContentText(), false)) {
      widest = std::max(widest, caption->getContentSize().width);
      caption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
      caption->setPosition(captionRight, rowY);
      contentSprite->addChild(caption);
      captions.push_back(caption);
    }
  }
  // The three names in one size, the longest fitting its room.
  if (widest > captionRoom && captionRoom > 0.f) {
    // A room of 308 and a widest caption of 385 give 0.8 for all three. The check for positive
    // room keeps the scale from becoming zero or negative.
    for (engine::Label* caption : captions) caption->setScale(captionRoom / widest);
  }
  if (MButton* save = MButton::create(account::kBlueButtonPicture, kit::text("TXT_SAVE"), kSaveTag)) {
    save->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    save->setPosition(engine::Vec2(0.5f * area.width, 0.1f * save->getContentSize().height));
    save->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    contentSprite->addChild(save, 0, kSaveTag);
  }
}

void PopupChangePass::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node && node->getTag() == kSaveTag) save();
}

void PopupChangePass::save() {
  // The isClosing() check keeps a second tap from sending the change again while the popup goes
  // away.
  if (!oldField || !newField || !confirmField || isClosing()) return;
  const std::string& oldPassword = oldField->getText();
  const std::string& newPassword = newField->getText();
  const std::string& confirmation = confirmField->getText();
  // A password with characters that cannot go out is refused, not changed
  // behind the player's back: the one they would log in with is the one typed.
  for (const std::string* typedPassword : {&oldPassword, &newPassword, &confirmation}) {
    // Empty entries pass this loop and are left to checkPasswordChange, which returns a text key
    // for a refusal and null when the change may go out.
    if (!typedPassword->empty() && !typed::outgoing(*typedPassword, typed::Kind::Secret)) {
      kit::showMessageBox(kit::text("INVALID_PASSWORD"));
      return;
    }
  }
  if (const char* refusal = account::checkPasswordChange(oldPassword, newPassword, confirmation)) {
    kit::showMessageBox(kit::text(refusal));
    return;
  }
  // When nothing was sent the popup stays open with its text, so the player can tap save again.
  if (!account::sendEdit(Common::UPDATE_PASSWORD, oldPassword, newPassword, confirmation)) {
    showMsgThongbao(kit::text("MESSAGE_WAIT"));
    return;
  }
  disappear();
}
