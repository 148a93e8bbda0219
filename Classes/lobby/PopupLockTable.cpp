/*
 * Adds a padlock icon to the shared password form and sends the typed password as a lock request
 * for one room, after which the popup closes.
 */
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
  // Set before init, so the room is already known while the form is built.
  popup->setRoomIndex(roomIndex);
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

bool PopupLockTable::init() {
  if (!initForm("TXT_LOCK_TABLE")) return false;
  icon = MSprite::create(kIconPicture);
  // Without the picture or the title the form still opens, just without a padlock.
  if (icon && form.title) {
    // The padlock stands just left of the title.
    const float gap = 0.02f * frameSprite->getContentSize().width;
    icon->setAnchorPoint(Vec2(1, 0.5f));
    icon->setPosition(form.title->getBoundingBox().getMinX() - gap, form.title->getPositionY());
    frameSprite->addChild(icon);
  }
  return true;
}

void PopupLockTable::onOk() {
  // An empty password sends nothing and leaves the popup open.
  if (password.empty()) return;
  roomListSenders().getLockRoom(Common::getInstance()->getZoneId(), roomIndex, true, password);
  disappear();
}
