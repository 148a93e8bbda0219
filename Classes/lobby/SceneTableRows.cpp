// The list variant of the room list: one row a room, and the table view's
// data source and delegate.
#include "SceneTable.h"

#include <algorithm>

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "PasswordPopup.h"
#include "SceneTableShared.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using engine::Vec2;
using roomlist::scene::text;

namespace {
constexpr const char* kMiniFolder = "bb67766e4be5b9df88cdb2b5ada2b0b4/";
std::string cellPicture(bool selected) {
  return std::string(roomlist::kTableFolder) +
         (selected ? "sprite_cell_content_table_selected.txt" : "sprite_cell_content_table.txt");
}
}  // namespace

// Builds the row from left to right with each x a share of the width, so it fits any cell size.
// The result is autoreleased: the caller must add it to a parent to keep it. Null means init
// failed.
ItemCell* ItemCell::create(const BINRoomPlay& room, const engine::Size& size) {
  auto* cell = new ItemCell();
  if (!engine::autoreleaseIfInitialised(cell, cell->init())) return nullptr;
  cell->setContentSize(size);
  const float w = size.width;
  const float h = size.height;
  // Text follows the row height: a row 50 high gets size 20, and the status label size 16.
  const float font = 0.4f * h;
  auto place = [cell, h](engine::Node* node, float x) {
    // A picture or label that could not be made leaves a gap in the row instead of stopping it.
    if (!node) return;
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(x, h / 2);
    cell->addChild(node);
  };
  cell->number = MLabel::create(std::to_string(static_cast<long long>(room.roomindex()) + 1), font, false);
  place(cell->number, 0.08f * w);
  // Only locked rooms get the icon, so getLock() is null for open ones.
  if (room.passwordrequired()) {
    cell->lock = MSprite::create(std::string(kMiniFolder) + "icon_lock_mini.txt");
    place(cell->lock, 0.15f * w);
  }
  cell->currency = MSprite::create(std::string(kMiniFolder) + (room.viproom() ? "sprite_zup_mini.txt" : "sprite_xu_mini.txt"));
  place(cell->currency, 0.25f * w);
  cell->bet = MLabel::create(Common::convertIntToMoneyView100k(room.minbet()), font, false);
  place(cell->bet, 0.35f * w);

  // Capacity 0 has no share to show: the bar stays empty and the table
  // counts as having seats free.
  const int capacity = room.roomcapacity();
  const int entering = room.enteringplayer();
  // Integer division acts as the full test: 3 / 4 is 0, 4 / 4 is 1 and 5 / 4 is 1. The capacity
  // check has to stay in front, as it prevents a division by zero.
  const bool playing = capacity > 0 && entering / capacity >= 1;
  engine::Sprite* bar = MSprite::create(std::string(kMiniFolder) + "under_progressbar.txt");
  place(bar, 0.62f * w);
  if (bar) {
    cell->barFill = MSprite::create(std::string(kMiniFolder) + "inside_progressbar.txt");
    if (cell->barFill) {
      // The share is clamped to 0..1 so the fill never outgrows its frame: 3 of 4 gives 0.75,
      // while 5 of 4 gives 1.25 and is cut to 1.
      const float share = capacity > 0 ? std::min(1.f, std::max(0.f, static_cast<float>(entering) / capacity)) : 0.f;
      // Anchored at the left edge, so the horizontal scale shrinks the fill towards the left and
      // not towards its middle.
      cell->barFill->setAnchorPoint(Vec2(0, 0));
      cell->barFill->setScaleX(share);
      bar->addChild(cell->barFill);
    }
  }
  cell->status = MLabel::create(text(playing ? "CELL_STATUS_PLAYING" : "CELL_STATUS_MIS_SLOT"), 0.8f * font, false);
  // Same centre as the bar and added after it, so the text is drawn over the bar.
  place(cell->status, 0.62f * w);
  cell->players = MLabel::create(std::to_string(entering) + "/" + std::to_string(capacity), font, false);
  place(cell->players, 0.86f * w);
  return cell;
}

engine::Size SceneTable::cellSizeForTable(TableView*) {
  float height = 0;
  // The row is as high as its background picture; if that cannot be loaded the height is 0.
  if (engine::Sprite* picture = MSprite::create(cellPicture(false))) height = picture->getContentSize().height;
  return engine::Size(0.9f * visibleWidth, height);
}

SceneTable::TableViewCell* SceneTable::tableCellAtIndex(TableView* table, ssize_t idx) {
  TableViewCell* cell = table ? table->dequeueCell() : nullptr;
  if (!cell) cell = TableViewCell::create();
  if (!cell) return nullptr;
  // A dequeued cell still carries the row it showed before, so it is emptied first. An index
  // outside rooms then gives a blank cell rather than stale content.
  cell->removeAllChildren();
  if (idx < 0 || static_cast<std::size_t>(idx) >= rooms.size()) return cell;
  const engine::Size size = cellSizeForTable(table);
  if (engine::Sprite* background = MSprite::create(cellPicture(false))) {
    background->setAnchorPoint(Vec2::ZERO);
    // The tags let the highlight handlers find the background again; the z-orders keep it under
    // the row's content.
    cell->addChild(background, 0, kCellBackgroundTag);
  }
  if (ItemCell* item = ItemCell::create(rooms[static_cast<std::size_t>(idx)], size)) {
    cell->addChild(item, 1, kCellItemTag);
  }
  return cell;
}

ssize_t SceneTable::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(rooms.size()); }

void SceneTable::tableCellTouched(TableView*, TableViewCell* cell) {
  if (!cell) return;
  const ssize_t idx = cell->getIdx();
  // rooms is replaced by each successful filter reply, so a cell's index may no longer exist when
  // it is touched.
  if (idx < 0 || static_cast<std::size_t>(idx) >= rooms.size()) return;
  // A copy, so the selection survives a later filter reply that replaces rooms.
  selectedRoom = rooms[static_cast<std::size_t>(idx)];
  if (!selectedRoom.passwordrequired()) {
    requestEnter(selectedRoom);
    return;
  }
  // The tag check keeps a second touch from stacking another password popup. Open rooms need no
  // mini-game check above because requestEnter makes its own.
  if (Common::getInstance()->isOpenMinigame() || getChildByTag(kPasswordPopupTag)) return;
  if (PasswordPopup* popup = PasswordPopup::create(selectedRoom.roomindex())) {
    addChild(popup, kPopupZOrder, kPasswordPopupTag);
    popup->appear();
  }
}

void SceneTable::tableCellHighlight(TableView*, TableViewCell* cell) {
  if (!cell) return;
  // A blank cell has no tagged background; the cast then gives null and nothing changes.
  if (auto* background = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kCellBackgroundTag)))
    MSprite::loadEnryptTexture(background, cellPicture(true));
}

// Puts the normal picture back; the row's content is not touched by either change.
void SceneTable::tableCellUnhighlight(TableView*, TableViewCell* cell) {
  if (!cell) return;
  if (auto* background = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kCellBackgroundTag)))
    MSprite::loadEnryptTexture(background, cellPicture(false));
}
