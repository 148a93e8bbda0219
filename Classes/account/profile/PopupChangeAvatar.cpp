/*
 * Shows the avatars in a scrolling grid and sends the chosen one as an account edit. Each button's
 * tag is its avatar index, which ties together the grid, the touch callback, the highlight and the
 * id that is sent. A touch on an avatar changes only pickedIndex and the highlight; Save turns the
 * index into an id and hands it to account::sendEdit(). The popup closes as soon as the request is
 * sent and does not read the answer.
 */
#include "PopupChangeAvatar.h"

#include <algorithm>
#include <cstdio>

#include "AccountEdit.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "ProfileWidgets.h"
#include "UIKit.h"

PopupChangeAvatar::~PopupChangeAvatar() = default;

PopupChangeAvatar* PopupChangeAvatar::createPopup(const std::string& title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupChangeAvatar(), title, type, tab);
}

void PopupChangeAvatar::setContentView() {
  if (!contentSprite) return;
  const engine::Size area = contentSprite->getContentSize();
  MButton* save = MButton::create(account::kBlueButtonPicture, kit::text("TXT_SAVE"), kSaveTag);
  // Stays 0 when the button cannot be made, and the scroll view then takes the whole content area.
  float saveHeight = 0.f;
  if (save) {
    saveHeight = save->getContentSize().height;
    save->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    save->setPosition(engine::Vec2(0.5f * area.width, 0));
    save->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    contentSprite->addChild(save, 0, kSaveTag);
  }

  const engine::Size view(area.width, std::max(0.f, area.height - saveHeight));
  scrollView = engine::ui::ScrollView::create();
  scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scrollView->setContentSize(view);
  scrollView->setScrollBarEnabled(true);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(true);
  scrollView->setAnchorPoint(engine::Vec2::ZERO);
  scrollView->setPosition(engine::Vec2(0, saveHeight));
  contentSprite->addChild(scrollView);

  const float cellWidth = view.width / kColumns;
  // Two rows fill the visible height; the others are reached by scrolling.
  const float cellHeight = view.height / 2;
  // Division rounded up, so a partly filled last row counts: (22 + 3) / 4 = 6 rows, which makes
  // the inner area three views high.
  const int rows = (kAvatarCount + kColumns - 1) / kColumns;
  const float innerHeight = std::max(static_cast<float>(rows) * cellHeight, view.height);
  scrollView->setInnerContainerSize(engine::Size(view.width, innerHeight));
  for (int i = 0; i < kAvatarCount; ++i) {
    MButton* avatar = MButton::create(account::ownAvatarPicture(i), i, false);
    if (!avatar) continue;
    avatar->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Rows are counted from the top while y grows upwards, hence the subtraction. Index 5 is
    // column 1, row 1: its centre is 1.5 cells from the left and 1.5 cells below the top.
    avatar->setPosition(engine::Vec2((static_cast<float>(i % kColumns) + 0.5f) * cellWidth,
                                     innerHeight - (static_cast<float>(i / kColumns) + 0.5f) * cellHeight));
    avatar->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { avatarCallBack(sender, type); });
    scrollView->addChild(avatar, 0, i);
  }
  // getAvatarId() yields 100000 for any stored id outside the own range.
  pickedIndex = Common::getInstance()->getAvatarId() - Common::kFirstAvatarId;
  highlight = MSprite::create(std::string(account::kAvatarFolder) + "round_avatar_touched.txt");
  if (highlight) {
    highlight->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    scrollView->addChild(highlight, 1);
  }
  moveHighlight(pickedIndex);
}

engine::Node* PopupChangeAvatar::getAvatarButton(int index) const {
  if (!scrollView) return nullptr;
  for (engine::Node* child : scrollView->getInnerContainer()->getChildren()) {
    // The highlight lies in the same container as the buttons, so it is left out by pointer,
    // whatever its tag is.
    if (child != highlight && child->getTag() == index) return child;
  }
  return nullptr;
}

void PopupChangeAvatar::moveHighlight(int index) {
  engine::Node* avatar = getAvatarButton(index);
  if (!highlight) return;
  // An index without a button hides the highlight instead of leaving it on the wrong avatar.
  highlight->setVisible(avatar != nullptr);
  if (avatar) highlight->setPosition(avatar->getPosition());
}

void PopupChangeAvatar::avatarCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() < 0 || node->getTag() >= kAvatarCount) return;
  pickedIndex = node->getTag();
  moveHighlight(pickedIndex);
}

void PopupChangeAvatar::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  // A further press on Save during closing must not send another edit.
  if (type != TouchEventType::ENDED || isClosing()) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() != kSaveTag) return;
  if (pickedIndex < 0 || pickedIndex >= kAvatarCount) return;
  // Applied to the session only when the server accepts it.
  char id[16];
  // The index is padded to two digits: 7 gives "100007" and 21 gives "100021". The range check
  // above keeps the id at six characters, well within the buffer.
  std::snprintf(id, sizeof id, "1000%02d", pickedIndex);
  // False means that an earlier avatar edit is still unanswered. The popup then stays open with
  // the pick kept, so Save can be pressed again later.
  if (!account::sendEdit(Common::UPDATE_AVATAR, std::string(), id, std::string())) {
    showMsgThongbao(kit::text("MESSAGE_WAIT"));
    return;
  }
  disappear();
}
