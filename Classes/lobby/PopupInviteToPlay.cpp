/*
 * Lists suggested users and collects the ids to invite to one room. createForRoom sets the
 * currency and asks for the users; update polls for the reply, whose users become table rows
 * through loadContentCell. Each row reports its ticks back to the popup through a plain pointer,
 * and selectedUserIds is what the invite button sends. The tick sprites and that id list are
 * separate state, so whatever changes one has to change the other.
 */
#include "PopupInviteToPlay.h"

#include <algorithm>

#include "Avatar.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "SceneTableHooks.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "invite_to_play.pb.h"

using engine::Vec2;

namespace {
constexpr const char* kAvatarFolder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";
}  // namespace

// ------------------------------------------------------------------ row ----

ItemInviteToPlay::ItemInviteToPlay() = default;
ItemInviteToPlay::~ItemInviteToPlay() = default;

ItemInviteToPlay* ItemInviteToPlay::create(engine::Size size, BINUserInfo user, bool vipRoom, bool ticked,
                                           PopupInviteToPlay* context) {
  // The context is set before build and is not retained; the row calls it whenever its box is
  // toggled.
  auto* item = new ItemInviteToPlay();
  item->context = context;
  return engine::autoreleaseIfInitialised(item, item->init() && item->build(size, user, vipRoom, ticked));
}

bool ItemInviteToPlay::build(engine::Size size, const BINUserInfo& user, bool vipRoom, bool ticked) {
  setContentSize(size);
  const float w = size.width;
  const float h = size.height;
  engine::Sprite* frame = MSprite::create(std::string(kAvatarFolder) + "bg_avatar.txt");
  if (!frame) return false;
  const float FW = frame->getContentSize().width;
  const float FH = frame->getContentSize().height;
  // Scales the frame to 60% of the row height, measured on its width. With h 100 and FW 120, s is
  // 0.5 and the frame is 60 wide, from x = 30 to 90. A frame of zero width keeps scale 1 instead
  // of dividing by zero.
  const float s = FW > 0 ? 0.6f * h / FW : 1.f;
  frame->setScale(s);
  frame->setAnchorPoint(Vec2(0, 0.5f));
  frame->setPosition(FW * s / 2, h / 2);
  addChild(frame);
  avatarPicture = Avatar::listPicturePath(user.avatarid());
  engine::Sprite* avatar = MSprite::create(avatarPicture);
  if (avatar) {
    avatar->setScale(s);
    avatar->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The frame is anchored at its left edge and the avatar at its centre, so half the scaled
    // frame width is added: 30 + 30 = 60 in the example above.
    avatar->setPosition(frame->getPositionX() + FW * s / 2, frame->getPositionY());
    addChild(avatar);
  }
  // VIP rooms show the user's cash, other rooms the gold.
  const std::string balance = vipRoom ? Common::numberFormatWithCommas(user.cash()) + " " + getLanguageStringWithKey("TXT_ZUP")
                                      : Common::numberFormatWithCommas(user.gold()) + " " + getLanguageStringWithKey("TXT_COIN");
  if (engine::Label* money = MLabel::create(balance, FH / 3.5f, engine::Color3B(255, 211, 0), false)) {
    money->setAnchorPoint(Vec2(0, 0.5f));
    money->setPosition(w / 2, frame->getPositionY());
    money->setDimensions(2.5f * w / 8, 0);
    addChild(money);
  }
  // Without an avatar picture the name is placed from the frame's measures, so the row is still
  // usable.
  const float avatarX = avatar ? avatar->getPositionX() : frame->getPositionX();
  const float avatarW = avatar ? avatar->getContentSize().width : FW;
  if (engine::Label* name = MLabel::create(user.displayname(), FH / 3.5f, engine::Color3B::WHITE, true)) {
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(avatarX + 1.6f * avatarW * s, frame->getPositionY());
    // The max keeps the label's width from going negative in a narrow row.
    name->setDimensions(std::max(0.f, w / 2 - 15 - 1.5f * FW * s), FH / 3.5f + 10);
    addChild(name);
  }
  MButton* tickBox = MButton::create("b112adfe4037cb3206c051c42621f912/sprite_otrong.txt", kBoxTag, false);
  if (tickBox) {
    tickBox->setAnchorPoint(Vec2(0, 0.5f));
    // Leaves the same margin on the right as the frame has on the left, half a scaled frame width.
    tickBox->setPosition(Vec2(w - FW * s / 2 - tickBox->getWidth(), frame->getPositionY()));
    tickBox->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) {
      if (t == engine::ui::Widget::TouchEventType::ENDED) setRadioChecked();
    });
    addChild(tickBox);
    box = tickBox;
    // Only the sprite is added here, without telling the popup: select-all has already stored the
    // ids, and reporting them again would list each twice.
    if (ticked) {
      MSprite::addCentred(tickBox, kTickPicture, kTickTag);
    }
  }
  if (engine::Sprite* line = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_line.txt")) {
    // The divider covers 96% of the row from a 2% margin: in a row 600 wide it runs from 12 to
    // 588.
    if (line->getContentSize().width > 0) line->setScaleX(0.96f * w / line->getContentSize().width);
    line->setAnchorPoint(Vec2::ZERO);
    line->setPosition(0.02f * w, 0);
    addChild(line);
  }
  userInviteId = user.userid();
  return true;
}

// The tick sprite itself is the state: a row is ticked while its box has a child with kTickTag. A
// row without a box counts as unticked.
bool ItemInviteToPlay::isTicked() const { return box && box->getChildByTag(kTickTag); }

// Toggles the tick and passes the change on, so sprite and selectedUserIds move together. It does
// nothing when the box picture could not be made.
void ItemInviteToPlay::setRadioChecked() {
  if (!box) return;
  if (engine::Node* tick = box->getChildByTag(kTickTag)) {
    tick->removeFromParentAndCleanup(true);
    if (context) context->removeItemSelected(userInviteId);
    return;
  }
  MSprite::addCentred(box, kTickPicture, kTickTag);
  if (context) context->addItemSelected(userInviteId);
}

// ---------------------------------------------------------------- popup ----

PopupInviteToPlay::PopupInviteToPlay() = default;
PopupInviteToPlay::~PopupInviteToPlay() = default;

PopupInviteToPlay* PopupInviteToPlay::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupInviteToPlay(), std::move(title), type, tab);
}

PopupInviteToPlay* PopupInviteToPlay::createForRoom(std::string title, int type, int tab, bool vip, int room) {
  PopupInviteToPlay* popup = createPopup(std::move(title), static_cast<POPUP_TYPE>(type), tab);
  if (!popup) return nullptr;
  // Set before the users are asked for, since a row picks its currency when it is built.
  popup->setVipRoom(vip);
  popup->getLookupUserToInviteFromServer(room);
  return popup;
}

void PopupInviteToPlay::setContentView() {
  if (!contentSprite) return;
  const float CW = contentSprite->getContentSize().width;
  const float CH = contentSprite->getContentSize().height;
  auto listen = [this](MButton* b) {
    // The inner lambda captures the popup pointer itself, so it stays valid after the local listen
    // is gone.
    b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuPopupCallBack(s, t); });
  };
  MButton* invite = MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt",
                                    getLanguageStringWithKey("TXT_INVITE_SMAILL"), kInviteTag);
  float inviteW = 0, inviteH = 0;
  if (invite) {
    inviteW = invite->getWidth();
    inviteH = invite->getHeight();
    // The two buttons stand 0.3 invite widths either side of the middle. With CW 800 and inviteW
    // 200, invite starts at 460 and select-all ends at 340.
    invite->setPosition(Vec2(CW / 2 + 0.3f * inviteW, 0));
    listen(invite);
    contentSprite->addChild(invite);
  }
  selectAllButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_yellow.txt",
                                    getLanguageStringWithKey("TXT_SELCET_ALL"), kSelectAllTag);
  if (selectAllButton) {
    selectAllButton->setTitleColor(engine::Color3B(35, 0, 0));
    selectAllButton->setPosition(Vec2(CW / 2 - 0.3f * inviteW - selectAllButton->getWidth(), 0));
    listen(selectAllButton);
    contentSprite->addChild(selectAllButton);
  }
  engine::Node* holder = engine::Node::create();
  // The list gets the height above the buttons, less a gap of a tenth of the invite button's
  // height.
  holder->setContentSize(engine::Size(CW, std::max(0.f, CH - 1.1f * inviteH)));
  holder->setPosition(0, 1.1f * inviteH);
  contentSprite->addChild(holder);
  createView(holder, "", 4, 0, false);
}

// vipRoom and allSelected are read when a row is built, so a later change shows only once the row
// is built again.
void PopupInviteToPlay::loadContentCell(TableViewCell* cell, BINUserInfo row, int, float width, float height) {
  if (ItemInviteToPlay* item = ItemInviteToPlay::create(engine::Size(width, height), row, vipRoom, allSelected, this))
    cell->addChild(item);
}

void PopupInviteToPlay::getLookupUserToInviteFromServer(int index) {
  // Kept for the invite request as well, which goes to the same room.
  roomIndex = index;
  roomListSenders().getLookupUserToInviteFromServer(Common::getInstance()->getZoneId(), roomIndex, kLookupMax);
}

void PopupInviteToPlay::addItemSelected(std::int64_t userId) { selectedUserIds.push_back(userId); }

// Removes the first match and keeps the order of the rest; an id that is not in the list is
// ignored.
void PopupInviteToPlay::removeItemSelected(std::int64_t userId) {
  auto it = std::find(selectedUserIds.begin(), selectedUserIds.end(), userId);
  if (it != selectedUserIds.end()) selectedUserIds.erase(it);
}

void PopupInviteToPlay::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kSelectAllTag) {
    // With no rows the state and the caption stay as they are.
    if (rows.empty()) return;
    // Cleared in both directions, so ids ticked by hand are not added twice: with 7 ticked and
    // rows 5, 7, 9, select-all leaves exactly 5, 7, 9.
    selectedUserIds.clear();
    allSelected = !allSelected;
    if (allSelected) {
      for (const BINUserInfo& u : rows) selectedUserIds.push_back(u.userid());
    }
    if (selectAllButton)
      selectAllButton->setTitleText(getLanguageStringWithKey(allSelected ? "TXT_UNSELECT" : "TXT_SELCET_ALL"));
    // Rebuilds the rows so that their ticks follow the new allSelected.
    if (tableView) tableView->reloadData();
  } else if (node->getTag() == kInviteTag) {
    // A roomIndex of -1 means no room was set. The popup closes even if nothing was sent.
    if (!selectedUserIds.empty() && roomIndex != -1)
      roomListSenders().getInviteToRoomFromServer(Common::getInstance()->getZoneId(), roomIndex, selectedUserIds);
    disappear();
  }
}

void PopupInviteToPlay::update(float) {
  lookupUserToInviteResponse();
  inviteToRoomResponse();
}

void PopupInviteToPlay::lookupUserToInviteResponse() {
  auto reply = takeReply<BINLookUpUserToInviteResponse>(message_type::kLookUpUserToInvite);
  // A missing or refused reply leaves the current list untouched.
  if (!reply || !reply->responsecode()) return;
  reloadTableViewData(std::vector<BINUserInfo>(reply->suggestusers().begin(), reply->suggestusers().end()));
  if (emptyLabel) emptyLabel->setVisible(rows.empty());
}

// The result is dropped, so a refused invitation is not reported here either.
void PopupInviteToPlay::inviteToRoomResponse() {
  // The inviter's own reply: nothing to show.
  Common::getInstance()->takeEvent(message_type::kInviteToRoom);
}
