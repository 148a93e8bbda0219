// The room list's top bar (back, avatar, name, id, balances, shortcut
// buttons, mail badge) and the menu of the screen's buttons, which opens
// the shortcut popups.
#include "SceneTable.h"

#include <algorithm>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "PlatformServices.h"
#include "PopupCreateRoom.h"
#include "RequestSenders.h"
#include "SceneTableShared.h"
#include "ShowGame.h"
#include "TextFormat.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;
using roomlist::scene::kAvatarFolder;
using roomlist::scene::kButtonFolder;
using roomlist::scene::kTopFolder;
using roomlist::scene::text;

namespace roomlist {

// Gives the rules popup's tab for a zone, and menuCallBack passes the result on. Zones 5 and 6
// share tab 1. A zone not listed here falls to tab 0, so a new zone opens the first tab until it
// gets its own case.
int helpZoneTab(int zone) {
  switch (zone) {
    case 1: return 2;
    case 2: return 9;
    case 5:
    case 6: return 1;
    case 11: return 8;
    case 12: return 3;
    case 15: return 4;
    default: return 0;
  }
}

}  // namespace roomlist

// The helpers read topBar without a check of their own, so a missing bar picture ends the build
// here. addBackAndAvatar runs first because its result places the name. configGameMoneyType runs
// before the top-up button exists, so at this point it settles only the money panel;
// addTopBarButtons hides the top-up button itself.
void SceneTable::buildTopBar() {
  topBar = MSprite::create(std::string(kTopFolder) + "top_menu.txt");
  if (!topBar) return;
  topBar->setAnchorPoint(Vec2(0.5f, 1.f));
  topBar->setPosition(MVec2(visibleWidth / 2, visibleHeight));
  addChild(topBar);
  addNameAndMoney(addBackAndAvatar());
  configGameMoneyType();
  addTopBarButtons();
}

// Routes the button's touches to menuCallBack, which tells buttons apart by tag alone, so a button
// needs a tag with a case there. The listener holds a plain pointer to the scene and must not
// outlive it.
void SceneTable::listenToMenu(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
}

// Returns where the name column starts and its font size. The frame is placed from the back
// button's right end, so without either picture the column falls back to 0.3 of the bar's width.
SceneTable::NameColumn SceneTable::addBackAndAvatar() {
  const engine::Size bar = topBar->getContentSize();
  MButton* back = MButton::create(std::string(kButtonFolder) + "btn_back_tlmn.txt", kBackTag, false);
  if (back) {
    back->setAnchorPoint(Vec2(0, 0.5f));
    back->setPosition(Vec2(0.6f * back->getWidth(), bar.height / 2));
    listenToMenu(back);
    topBar->addChild(back);
  }
  engine::Sprite* frame = MSprite::create(std::string(kAvatarFolder) + "under_avatar.txt");
  float nameX = 0.3f * bar.width;
  if (frame && back) {
    // The same 0.82 is used again below for the frame's shown width and the font size. Change all
    // three together, because getContentSize reports the size before scaling.
    frame->setScale(0.82f);
    frame->setAnchorPoint(Vec2(0, 0.5f));
    frame->setPosition(back->getRightPosition() + 0.2f * back->getWidth(), bar.height / 2);
    topBar->addChild(frame);
    const std::string avatar =
        std::string(kAvatarFolder) + "avatar" + std::to_string(Common::getInstance()->getAvatarId()) + ".txt";
    if (MButton* ab = MButton::create(avatar, kAvatarTag, false)) {
      // At the frame's left end, clear of the name right of the frame.
      ab->setAnchorPoint(Vec2(0, 0.5f));
      // The avatar is a child of the frame, so this is in the frame's unscaled coordinates and the
      // picture shrinks by the frame's 0.82 with it.
      ab->setPosition(Vec2(0, frame->getContentSize().height / 2));
      listenToMenu(ab);
      frame->addChild(ab);
      avatarButton = ab;
    }
    // Right of the frame: 0.66 of its shown width from its centre.
    const float shown = frame->getContentSize().width * 0.82f;
    // The frame is anchored at its left edge, so half the shown width leads to its centre. A frame
    // at x 100 with a content width of 100 shows 82 wide and ends at 182; the name starts at 100 +
    // 41 + 54.12 = 195.12.
    nameX = frame->getPositionX() + 0.5f * shown + 0.66f * shown;
  }
  // A third of the frame's shown height, so the name and id lines fit beside it: a frame 90 high
  // gives 90 * 0.82 / 3 = 24.6.
  const float nameSize = frame ? frame->getContentSize().height * 0.82f / 3.f : bar.height / 3.f;
  return {nameX, nameSize};
}

// Places each piece only if its picture or label could be made; the id line also needs the name,
// since it hangs below it. goldLabel and cashLabel are kept as members so that the amounts can be
// changed later.
void SceneTable::addNameAndMoney(NameColumn column) {
  const engine::Size bar = topBar->getContentSize();
  const float nameX = column.x;
  const float nameSize = column.fontSize;
  Common* common = Common::getInstance();
  if (engine::Label* name = MLabel::create(Common::getDisplayNameSubText(common->getDisplayName()), nameSize, false)) {
    name->setAnchorPoint(Vec2(0, 0));
    name->setPosition(nameX, bar.height / 2);
    topBar->addChild(name);
    const std::string idText = formatText(text("TXT_TABLE_ID"), common->getUserId());
    if (engine::Label* id = MLabel::create(idText, nameSize, engine::Color3B::YELLOW, false)) {
      id->setAnchorPoint(Vec2(0, 0));
      // Both labels are anchored at their lower left corner, so the id's top lies 0.05 of its own
      // height below the name's lower edge.
      id->setPosition(nameX, name->getPositionY() - 1.05f * id->getContentSize().height);
      topBar->addChild(id);
    }
  }
  if (MButton* moneyPanel = MButton::create("50c999c80dda9d1475c8e52348d86e06/bg_money.txt", kMoneyPanelTag, false)) {
    // Centred on the bar's bottom edge, clear of the id line above it.
    moneyPanel->setAnchorPoint(Vec2(0, 0.5f));
    moneyPanel->setPosition(Vec2(nameX, 0));
    if (engine::Sprite* icon = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/ic_napxu.txt")) {
      icon->setVisible(common->getServerAppVersion() >= 0);
      moneyPanel->addChild(icon);
    }
    // The box is the lobby's gold box: it shows the gold balance as the
    // lobby does, right-aligned, rather than standing empty.
    const engine::Size box = moneyPanel->getContentSize();
    goldLabel = MLabel::create(Common::numberFormatWithCommas(common->getGold()), 0.6f * box.height,
                               engine::Color3B(192, 192, 192), true);
    if (goldLabel) {
      goldLabel->setAnchorPoint(Vec2(1.f, 0.5f));
      // Between the top-up mark on the left and the game's title panel,
      // which lies over the box's right end.
      goldLabel->setPosition(0.84f * box.width, box.height / 2);
      // With the right end at 0.84 of the box, a width of 0.58 leaves the left 0.26 to the top-up
      // mark. In a box 200 wide the text runs from 52 to 168 at most.
      MLabel::fitInto(goldLabel, 0.58f * box.width);
      moneyPanel->addChild(goldLabel);
    }
    listenToMenu(moneyPanel);
    topBar->addChild(moneyPanel);
  }
  if (engine::Sprite* cashPanel = MSprite::create(std::string(kTopFolder) + "showgame_bg_money.txt")) {
    const engine::Size p = cashPanel->getContentSize();
    cashPanel->setAnchorPoint(Vec2(0, 0.5f));
    // Puts 0.8 of the panel left of the bar's centre. With a bar 1000 wide and a panel 200 wide,
    // it runs from 340 to 540.
    cashPanel->setPosition(0.5f * bar.width - 0.8f * p.width, bar.height / 2);
    topBar->addChild(cashPanel);
    if (engine::Sprite* icon = MSprite::create("50c999c80dda9d1475c8e52348d86e06/ic_mon.txt")) {
      icon->setAnchorPoint(Vec2(0.5f, 0.5f));
      // The icon is a child of the bar, not of the panel, so its place is worked out from the
      // panel's position. Moving or hiding the panel later does not carry the icon along.
      icon->setPosition(cashPanel->getPositionX() + 0.8f * icon->getContentSize().width, cashPanel->getPositionY());
      topBar->addChild(icon);
    }
    cashLabel = MLabel::create(Common::numberFormatWithCommas(common->getCash()), 0.7f * p.height, false);
    if (cashLabel) {
      cashLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
      cashLabel->setPosition(0.48f * p.width, 0.4f * p.height);
      cashPanel->addChild(cashLabel);
    }
  }
}

// Right end leftwards: settings, fan page, top-up, events, mail, help.
void SceneTable::addTopBarButtons() {
  const engine::Size bar = topBar->getContentSize();
  struct Right {
    const char* picture;
    int tag;
  };
  // Settings must stay first: its turn sets both x and settingsWidth, from which the other buttons
  // are placed. The remaining order is the order on screen from right to left.
  const Right right[] = {{"btn_caidat.txt", kSettingTag}, {"btn_fanpage.txt", kFanPageTag},
                         {"btn_dolar.txt", kTopUpTag},    {"btn_event.txt", kEventTag},
                         {"btn_email.txt", kMailTag},     {"btn_help.txt", kHelpTag}};
  float x = 0;
  float settingsWidth = 0;
  for (const Right& r : right) {
    MButton* b = MButton::create(std::string(kButtonFolder) + r.picture, r.tag, false);
    if (!b) continue;
    if (r.tag == kSettingTag) {
      settingsWidth = b->getWidth();
      x = bar.width - 1.6f * settingsWidth;
    } else {
      // With a bar 1000 wide and a settings button 50 wide, settings stands at 920; a next button
      // 60 wide goes to 920 - 60 - 5 = 855. A button whose picture is missing was skipped before
      // this, so it leaves no gap.
      x -= b->getWidth() + 0.1f * settingsWidth;
    }
    b->setPosition(Vec2(x, bar.height / 2 - b->getHeight() / 2));
    listenToMenu(b);
    topBar->addChild(b);
    // x has already moved, so the hidden button keeps its slot and configGameMoneyType can show it
    // again without a new layout.
    if (r.tag == kTopUpTag && Common::getInstance()->getGameMoneyType() == 2) b->setVisible(false);
    // Must follow addChild, because addMailBadge compares the button's parent with topBar before
    // it limits the badge's height.
    if (r.tag == kMailTag) addMailBadge(b);
  }
}

void SceneTable::addMailBadge(MButton* mail) {
  mailBadge = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt");
  if (!mailBadge) return;
  // Centred on the button's top right corner; the buttons stand near the
  // screen's top edge, so it comes down as far as it must to stay whole
  // below the bar's top, which is the screen's.
  const engine::Size badge = mailBadge->getContentSize();
  mailBadge->setAnchorPoint(Vec2(0.5f, 0.5f));
  float y = mail->getHeight();
  if (topBar && mail->getParent() == topBar) {
    // The bar's top edge goes through world space into the button's own coordinates, where the
    // badge is placed. With a button 60 high, the bar's top at 70 and a badge 30 high, y is
    // min(60, 70 - 15) = 55.
    const Vec2 barTop = mail->convertToNodeSpace(topBar->convertToWorldSpace(Vec2(0, topBar->getContentSize().height)));
    y = std::min(y, barTop.y - badge.height / 2);
  }
  mailBadge->setPosition(mail->getWidth(), y);
  // Stays hidden until setMailBadge has a count to show; the label starts empty for the same
  // reason.
  mailBadge->setVisible(false);
  mail->addChild(mailBadge);
  mailBadgeLabel = MLabel::create("", 0.6f * mailBadge->getContentSize().height, false);
  if (mailBadgeLabel) {
    mailBadgeLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    mailBadgeLabel->setPosition(badge.width / 2, badge.height / 2);
    mailBadge->addChild(mailBadgeLabel);
  }
}

// Money type 1 hides the gold panel and type 2 the top-up button; other types show both. Children
// are looked up by tag on each call, so it can be called again after the type changes, and a
// missing child is passed over.
void SceneTable::configGameMoneyType() {
  if (!topBar) return;
  const int type = Common::getInstance()->getGameMoneyType();
  if (engine::Node* panel = topBar->getChildByTag(kMoneyPanelTag)) panel->setVisible(type != 1);
  if (engine::Node* topUp = topBar->getChildByTag(kTopUpTag)) topUp->setVisible(type != 2);
}

int SceneTable::getHelpZoneTab() const { return roomlist::helpZoneTab(Common::getInstance()->getZoneId()); }

// Acts on the start of a touch only, so the later events of one press do not repeat the action.
// Popups come from the factories in roomListHooks.
void SceneTable::menuCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::BEGAN) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  Common* common = Common::getInstance();
  const RoomListHooks& hooks = roomListHooks();
  switch (node->getTag()) {
    case kBackTag:
      // Only asks the server to leave the zone; no scene is changed here. While a mini-game is
      // open the press does nothing.
      if (!common->isOpenMinigame()) roomListSenders().getExitZoneMessageFromServer(common->getZoneId());
      break;
    case kQuickPlayTag:
      // Quick play names no room, so a room remembered from an earlier request is dropped before
      // the new request goes out.
      requestedRoom.reset();
      roomListSenders().getEnterRoomGroupFromServer(common->getZoneId(), -1, common->getGameMoneyType() == 1);
      break;
    case kCreateTag:
      if (PopupCreateRoom* popup = PopupCreateRoom::createPopup(text("CREATE_ROOM_TEXT"), POPUP_TYPE_SMALL, 0))
        BaseScene::showPopup(popup);
      break;
    case kAvatarTag:
      // showNumberNewMail looks for this tag, so opening the popup without it would stop the
      // unread count from going down.
      showPopupFrom(hooks.personalInfoPopup, "PERSONAL_INFORMATION", 2, 0, kUserInfoPopupTag);
      break;
    case kSettingTag:
      showPopupFrom(hooks.settingsPopup, "SETTING", 0, 0, -1);
      break;
    case kFanPageTag:
      PlatformServices::openUrl(common->getFanpageUrl());
      break;
    case kTopUpTag:
      showPopupFrom(hooks.topUpPopup, "PURCHASE_MONEY", kit::topUpFrame(kit::TopUpOpener::RoomList), 0, -1);
      break;
    case kEventTag:
      showPopupFrom(hooks.eventPopup, "EVENT_TITLE", 1, 0, -1);
      break;
    case kMailTag:
      showPopupFrom(hooks.mailPopup, "MAIL_TXT_HOME_UPPER", 2, 0, -1);
      break;
    case kHelpTag:
      showPopupFrom(hooks.rulesPopup, "TXT_RULES", 3, getHelpZoneTab(), kRulesPopupTag);
      break;
    case kTabNormalTag:
    case kTabRichTag:
    case kTabVipTag:
      pressTab(node->getTag());
      break;
    default:
      break;
  }
}

// badgeText gives an empty string for counts below 1, which hides the badge; 3 shows as "3" and 12
// as "9+". The old text stays in the label while the badge is hidden.
void SceneTable::setMailBadge() {
  if (!mailBadge) return;
  const std::string count = badgeText(unreadMailCount);
  mailBadge->setVisible(!count.empty());
  if (mailBadgeLabel && !count.empty()) mailBadgeLabel->setString(count);
}

// Counts one mail as read, but only while the user info popup is a child of this scene. Reaching 0
// hides the badge.
void SceneTable::showNumberNewMail() {
  if (!getChildByTag(kUserInfoPopupTag)) return;
  --unreadMailCount;
  setMailBadge();
}
