#include "PopupLockTable.h"

#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "SceneTableHooks.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

using engine::Vec2;

PopupLockTable::PopupLockTable() = default;
PopupLockTable::~PopupLockTable() = default;

PopupLockTable* PopupLockTable::create(int roomIndex) {
  auto* popup = new PopupLockTable();
  popup->setRoomIndex(roomIndex);
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

void PopupLockTable::onExit() { Popup::onExit(); }

bool PopupLockTable::init() {
  if (!Popup::init()) return false;
  if (!placeFrame(TablePasswordForm::kFramePicture)) return false;
  if (!form.build(frameSprite, "TXT_LOCK_TABLE", this,
                  [this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); }))
    return false;
  icon = MSprite::create(kIconPicture);
  if (icon && form.title) {
    // The padlock stands just left of the title.
    const float gap = 0.02f * frameSprite->getContentSize().width;
    icon->setAnchorPoint(Vec2(1, 0.5f));
    icon->setPosition(form.title->getBoundingBox().getMinX() - gap, form.title->getPositionY());
    frameSprite->addChild(icon);
  }
  return true;
}

void PopupLockTable::disappear() { Popup::disappear(); }
void PopupLockTable::appear() { Popup::appear(); }

void PopupLockTable::editBoxEditingDidBegin(engine::ui::EditBox*) {}

void PopupLockTable::editBoxEditingDidEnd(engine::ui::EditBox* editBox) {
  password = editBox ? editBox->getText() : std::string();
}

void PopupLockTable::editBoxTextChanged(engine::ui::EditBox*, const std::string&) {}
void PopupLockTable::editBoxReturn(engine::ui::EditBox*) {}

void PopupLockTable::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case TablePasswordForm::kOkTag:
      // A tap on OK ends the typing first, as it does on a device.
      if (form.field && form.field->isEditing()) form.field->closeKeyboard();
      if (password.empty()) return;
      roomListSenders().getLockRoom(Common::getInstance()->getZoneId(), roomIndex, true, password);
      disappear();
      break;
    case TablePasswordForm::kCancelTag:
      disappear();
      break;
    default:
      break;
  }
}
