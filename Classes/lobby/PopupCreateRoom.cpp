/*
 * Builds the level picker and turns the chosen level into a create-room request. setContentView
 * lays out the prompt, the OK button and the scroll list, then loads the configs and draws one
 * button per config. A button's tag is its index in roomConfigs, and selectedIndex carries that
 * index from a touch on a level to the touch on OK. The configs must therefore be loaded before
 * the buttons are built, and both touch handlers check the index against the list before using it.
 */
#include "PopupCreateRoom.h"

#include <algorithm>

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "SceneTableHooks.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using engine::Vec2;

PopupCreateRoom::PopupCreateRoom() = default;
PopupCreateRoom::~PopupCreateRoom() = default;

PopupCreateRoom* PopupCreateRoom::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupCreateRoom(), std::move(title), type, tab);
}

void PopupCreateRoom::setContentView() {
  if (!contentSprite) return;
  const float CW = contentSprite->getContentSize().width;
  const float CH = contentSprite->getContentSize().height;
  engine::Label* prompt = MLabel::create(getLanguageStringWithKey("PLEASE_CHOISE_MINBET"), sizeContentText, false);
  float promptHeight = 0;
  if (prompt) {
    promptHeight = prompt->getContentSize().height;
    prompt->setAnchorPoint(Vec2(0.5f, 0));
    prompt->setPosition(CW / 2, CH - 1.5f * promptHeight);
    contentSprite->addChild(prompt);
  }
  MButton* ok = MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt",
                                getLanguageStringWithKey("CR_ROOM_BTN_OK"), kOkTag);
  float okHeight = 0;
  if (ok) {
    okHeight = ok->getHeight();
    ok->setPosition(Vec2(CW / 2 - ok->getWidth() / 2, 0));
    ok->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuPopupCallBack(s, t); });
    contentSprite->addChild(ok);
  }
  levelList = engine::ui::ScrollView::create();
  if (!levelList) return;
  levelList->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  levelList->setScrollBarEnabled(false);
  levelList->setBounceEnabled(true);
  levelList->setInertiaScrollEnabled(true);
  // The list fills the space between the OK button and the prompt. With CH 400, okHeight 80 and
  // promptHeight 40 it is 400 - 80 - 60 = 260 high, and its top at 340 meets the prompt's bottom
  // edge. The max keeps the height from going negative in a low popup.
  const engine::Size view(CW, std::max(0.f, CH - okHeight - 1.5f * promptHeight));
  levelList->setContentSize(view);
  levelList->setInnerContainerSize(view);
  levelList->setPosition(Vec2(0, okHeight));
  contentSprite->addChild(levelList);
  // The order matters: buildLevels reads the roomConfigs and selectedIndex that showCashBet sets.
  showCashBet();
  buildLevels();
}

void PopupCreateRoom::showCashBet() {
  roomConfigs = Common::getInstance()->getCashRoomList();
  // The third level is preselected when there is one; a shorter list keeps the default index 0.
  if (roomConfigs.size() > 2) selectedIndex = 2;
}

namespace {

struct Cell {
  float width;
  float height;
  float inner;
};

// Four columns, with two rows filling the view. Adding 3 before dividing rounds the row count up:
// 9 levels give 12 / 4 = 3 rows, so a view 200 high has cells of 100 and an inner height of 300.
// With 5 levels or none the inner height stays at the view's 200.
Cell levelCell(const engine::Size& view, std::size_t count) {
  Cell c{view.width / 4, view.height / 2, 0};
  const std::size_t rows = (count + 3) / 4;
  c.inner = std::max(static_cast<float>(rows) * c.height, view.height);
  return c;
}

// Rows count down from the top while y grows upwards, hence the subtraction from the inner height.
// Index 5 is column 1, row 1: with cells 100 high and inner 300, its centre is at y = 300 - 150 =
// 150.
Vec2 cellCentre(const Cell& c, int index) {
  const int column = index % 4;
  const int row = index / 4;
  return Vec2(c.width * (static_cast<float>(column) + 0.5f), c.inner - c.height * (static_cast<float>(row) + 0.5f));
}

}  // namespace

void PopupCreateRoom::buildLevels() {
  // This drops the old marker along with the buttons, so the marker is created again below.
  levelList->removeAllChildren();
  const engine::Size view = levelList->getContentSize();
  const Cell cell = levelCell(view, roomConfigs.size());
  levelList->setInnerContainerSize(engine::Size(view.width, cell.inner));
  for (std::size_t i = 0; i < roomConfigs.size(); ++i) {
    MButton* button = MButton::create(kLevelPicture, static_cast<int>(i), false);
    // A skipped button leaves its cell empty; the others keep their index as tag and position.
    if (!button) continue;
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(cellCentre(cell, static_cast<int>(i)));
    button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { moneyPopupCallBack(s, t); });
    levelList->addChild(button);
    const float bw = button->getWidth();
    const float bh = button->getHeight();
    // The amount is centred between the icon's right edge and the button's. Without an icon the
    // left margin stands in for that edge.
    float iconRight = 0.1f * bw;
    if (engine::Sprite* icon = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_mon.txt")) {
      icon->setAnchorPoint(Vec2::ZERO);
      icon->setPosition(0.1f * bw, bh / 2 - icon->getContentSize().height / 2);
      button->addChild(icon);
      iconRight = icon->getPositionX() + icon->getContentSize().width;
    }
    if (engine::Label* amount = MLabel::create(Common::convertIntToMoneyView(roomConfigs[i].minbet()), bh / 1.6f, false)) {
      amount->setAnchorPoint(Vec2(0.5f, 0.5f));
      amount->setPosition((iconRight + bw) / 2, bh / 2);
      button->addChild(amount);
    }
  }
  selectionMarker = MSprite::create(kMarkerPicture);
  if (selectionMarker) {
    selectionMarker->setAnchorPoint(Vec2(0.5f, 0.5f));
    selectionMarker->setPosition(cellCentre(cell, selectedIndex));
    // An empty list shows no level to mark.
    selectionMarker->setVisible(!roomConfigs.empty());
    levelList->addChild(selectionMarker);
  }
}

void PopupCreateRoom::moneyPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const int tag = node->getTag();
  if (tag < 0 || static_cast<std::size_t>(tag) >= roomConfigs.size()) return;
  selectedIndex = tag;
  // Copying the position is enough because marker and button share a parent and a centred anchor.
  if (selectionMarker) selectionMarker->setPosition(node->getPosition());
}

void PopupCreateRoom::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() != kOkTag) return;
  // With an empty list index 0 fails this check, so OK sends nothing.
  if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= roomConfigs.size()) return;
  const BINRoomConfig& level = roomConfigs[static_cast<std::size_t>(selectedIndex)];
  if (!level.has_roomgroupid()) return;
  roomListSenders().getCreateRoomMessageFromServer(Common::getInstance()->getZoneId(), level.roomgroupid(),
                                                    vipRoom, level.minbet(), level.playersize(), "");
}
