// The table's chrome and its menu: background, table picture, room
// header, invite buttons, the side menu with leave and settings, top-up,
// chat and the screenshot.
#include "PlayScene.h"

#include <cstdio>

#include "AppRegistry.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "PlatformServices.h"
#include "PlaySceneHooks.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Actions.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace {

// Both folders end in a slash because the callers append a bare file name.
const std::string kTableFolder = "bc433c427fd79602a63b05e5d55c79d5/50c999c80dda9d1475c8e52348d86e06/";
const std::string kButtons = "533929e24532729ec403143a6cdd1998/";

}  // namespace

// --- chrome ---

void PlayScene::initMenu() {
  // The exit state lives outside the scene, so an exit registered at an earlier table must be
  // cleared here, or the first tap on the back button would send a cancel request.
  tableExitState().checkExitRoom = false;
  tableExitState().roomIndex = roomIndex;
  addTableBackground();
  // The steps below read the buttons' sizes and positions without checking them, so one missing
  // button ends the setup with only the background in place. The order matters too: the header is
  // measured from the placed back and cash buttons, and the invite buttons need the seat
  // positions, which depend on the table picture.
  if (!createMenuButtons()) return;
  placeMenuButtons();
  addTablePicture();
  addRoomHeader();
  addInviteButtons();
  notice = MNotify::create();
  if (notice) addChild(notice, kit::kNotifyZOrder);
  hostBubble();
}

void PlayScene::addTableBackground() {
  engine::Sprite* bkg = MSprite::create(kTableFolder + "table_bkg.txt");
  if (!bkg) return;
  const engine::Size bs = bkg->getContentSize();
  // An empty picture would divide by zero. Width and height are scaled separately, so the
  // background fills the visible area even if its proportions change.
  if (bs.width > 0 && bs.height > 0) {
    bkg->setScaleX(visibleSize.width / bs.width);
    bkg->setScaleY(visibleSize.height / bs.height);
  }
  bkg->setPosition(visibleOrigin);
  addChild(bkg);
}

bool PlayScene::createMenuButtons() {
  // Makes one listener per button with the tag copied in. The menu reacts when the finger goes
  // down, unlike the invite buttons, which wait for its release.
  auto onBegan = [this](int tag) {
    return [this, tag](engine::Ref*, engine::ui::Widget::TouchEventType type) {
      if (type == engine::ui::Widget::TouchEventType::BEGAN) menuCallBack(tag);
    };
  };
  moreButton = MButton::create(kButtons + "btn_more.txt", kMoreTag, false);
  backButton = MButton::create(kButtons + "btn_back.txt", kBackTag, false);
  settingButton = MButton::create(kButtons + "btn_cai_dat.txt", kSettingTag, false);
  cashButton = MButton::create(kButtons + "btn_cash.txt", kCashTag, false);
  chatButton = MButton::create(kButtons + "btn_chat.txt", kChatTag, false);
  screenshotButton = MButton::create(kButtons + "btn_take_a_picture.txt", kScreenshotTag, false);
  // Every button must exist before the layout starts; the first null stops the loop and the caller
  // then places none of them.
  for (MButton* b : {moreButton, backButton, settingButton, cashButton, chatButton, screenshotButton}) {
    if (!b) {
      engine::log("table menu button missing");
      return false;
    }
    b->addTouchEventListener(onBegan(b->getTag()));
  }
  return true;
}

void PlayScene::placeMenuButtons() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // Also the closed position of the back and settings buttons; hideButtonInGame later reads it
  // back from the more button as their home.
  const engine::Vec2 morePos(visibleOrigin.x + 10, visibleOrigin.y + H - 10 - moreButton->getHeight());
  moreButton->setPosition(morePos);
  addChild(moreButton, kMenuZOrder);
  for (MButton* b : {backButton, settingButton}) {
    b->setPosition(morePos);
    b->setOpacity(0);
    // Transparent over the more button while the menu is closed: a tap
    // there is for the more button, not for them.
    b->setTouchEnabled(false);
    addChild(b, kMenuZOrder);
  }
  cashButton->setPosition(moreButton->getRightPosition() + 10, morePos.y);
  addChild(cashButton);
  chatButton->setPosition(visibleOrigin.x + W - 10 - chatButton->getWidth(),
                          visibleOrigin.y + H - 10 - chatButton->getHeight());
  addChild(chatButton);
  // Measured from the chat button, which therefore has to be placed first.
  screenshotButton->setPosition(chatButton->getPositionX() - 10 - screenshotButton->getWidth(), chatButton->getPositionY());
  addChild(screenshotButton);
}

void PlayScene::addTablePicture() {
  const int zone = Common::getInstance()->getZoneId();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // Share of the visible width that the table picture takes: 80% in zones 15 and 21, 85% in the
  // others.
  const float c = (zone == 15 || zone == 21) ? 0.8f : 0.85f;
  // Scaled, not resized: every seat position is measured from its box.
  tablePicture = MSprite::create(kTableFolder + "table.txt");
  if (tablePicture && tablePicture->getContentSize().width > 0) {
    const float tableW = c * W;
    // One scale serves both directions and keeps the proportions. With W 1000, H 600 and a picture
    // of 500 by 300, tableW is 850, the scale 1.7 and tableH 510, which leaves 75 at each side and
    // 45 above and below.
    const float scale = tableW / tablePicture->getContentSize().width;
    const float tableH = tablePicture->getContentSize().height * scale;
    tablePicture->setScale(scale);
    tablePicture->setPosition(visibleOrigin.x + (W - tableW) / 2, visibleOrigin.y + (H - tableH) / 2);
    addChild(tablePicture);
  }
}

void PlayScene::addRoomHeader() {
  // Text sizes follow the back button: a height of 50 gives 20 for the room number and the bet,
  // and 18 for the match id and the title.
  const float font = backButton->getHeight() * 0.4f;
  matchIdLabel = MLabel::create("", font * 0.9f, false);
  titleLabel = MLabel::create(Common::getInstance()->getTitleGame(), font * 0.9f, engine::Color3B(182, 131, 55), false);
  // Room indexes count from 0 but are shown from 1. Widening before the addition keeps the largest
  // int from overflowing.
  roomNumberLabel = MLabel::create(std::to_string(static_cast<long long>(roomIndex) + 1), font, false);
  minBetLabel = MLabel::create("", font, false);
  // The labels are placed relative to one another, so either all four are added or none.
  if (!matchIdLabel || !titleLabel || !roomNumberLabel || !minBetLabel) return;
  matchIdLabel->setAnchorPoint(engine::Vec2(0, 1));
  matchIdLabel->setPosition(cashButton->getRightPosition() + 10, visibleOrigin.y + visibleSize.height - 10);
  titleLabel->setAnchorPoint(engine::Vec2(0, 1));
  // Each label starts where the one before it ends, so they must be placed from left to right. The
  // match id is still empty here; showValueMatch moves the title and room number once it is known.
  titleLabel->setPosition(matchIdLabel->getPositionX() + matchIdLabel->getContentSize().width, matchIdLabel->getPositionY());
  roomNumberLabel->setAnchorPoint(engine::Vec2(0, 1));
  roomNumberLabel->setPosition(titleLabel->getPositionX() + titleLabel->getContentSize().width + 5,
                               titleLabel->getPositionY());
  minBetLabel->setAnchorPoint(engine::Vec2(0, 1));
  resetMinBetLabel(minBet);
  for (engine::Label* l : {matchIdLabel, titleLabel, roomNumberLabel, minBetLabel}) addChild(l);
}

void PlayScene::addInviteButtons() {
  const int zone = Common::getInstance()->getZoneId();
  for (int seat = 0; seat < capacity; ++seat) {
    MButton* invite = MButton::create(kTableFolder + "btn_invite.txt");
    if (!invite) continue;
    char name[32];
    // showBtnInvite finds the button again by this name, so both formats must stay the same.
    std::snprintf(name, sizeof name, "invite_play_%d", seat);
    invite->setName(name);
    invite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    invite->setScale(0.72f);
    engine::Vec2 p = getPositionAvatar(seat);
    // Sits a little below the seat's point: a button height of 80 lowers it by 8.
    invite->setPosition(p.x, p.y - 0.1f * invite->getHeight());
    invite->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
      if (type == engine::ui::Widget::TouchEventType::ENDED) inviteCallBack();
    });
    addChild(invite);
    // Only zone 12 keeps its invite buttons in the list as well; elsewhere they are reached by
    // name.
    if (zone == 12) inviteButtons.push_back(invite);
  }
}

// Shows the bet in the room's currency, chosen by vipRoom, and puts it 2 below the title, lined up
// with the match id. Without those two labels only the text changes.
void PlayScene::resetMinBetLabel(int bet) {
  if (!minBetLabel) return;
  minBetLabel->setString(Common::convertIntToMoneyView(bet) + " " + kit::text(vipRoom ? "TXT_ZUP" : "TXT_COIN"));
  if (matchIdLabel && titleLabel)
    minBetLabel->setPosition(matchIdLabel->getPositionX(),
                             titleLabel->getPositionY() - titleLabel->getContentSize().height - 2);
}

void PlayScene::showBtnInvite(int seat, bool visible) {
  char name[32];
  std::snprintf(name, sizeof name, "invite_play_%d", seat);
  // A seat whose button could not be created has no such child and is passed over.
  if (engine::Node* b = getChildByName(name)) b->setVisible(visible);
}

// Shows the match id and pushes the title and room number to the right. With the id at x 200 and
// 60 wide, the title moves to 264; a title 100 wide then puts the room number at 369. The bet
// label keeps its place, as it follows the id's left edge. An empty id leaves the header as it is.
void PlayScene::showValueMatch(std::string matchId) {
  if (matchId.empty() || !matchIdLabel || !titleLabel || !roomNumberLabel) return;
  matchIdLabel->setString("#" + matchId);
  titleLabel->setPositionX(matchIdLabel->getPositionX() + matchIdLabel->getContentSize().width + 4);
  roomNumberLabel->setPositionX(titleLabel->getPositionX() + titleLabel->getContentSize().width + 5);
}

void PlayScene::menuCallBack(int tag) {
  switch (tag) {
    case kMoreTag:
      hideButtonInGame();
      break;
    case kBackTag:
      leaveTable();
      break;
    case kSettingTag:
      // The menu closes first so that its shade does not stay behind the popup.
      if (menuOpen) hideButtonInGame();
      if (!playSceneHooks().settingsPopup) engine::log("settings popup not available at this table");
      showPopupFrom(playSceneHooks().settingsPopup, "SETTING", 0, 0);
      break;
    case kChatTag:
      openChat(true);
      break;
    case kChatTextTag:
      openChat(false);
      break;
    case kShareTag:
      captureScreenShareFace();
      break;
    case kScreenshotTag:
      capture();
      break;
    case kCashTag:
      if (!playSceneHooks().topUpPopup) engine::log("top-up popup not available at this table");
      showPopupFrom(playSceneHooks().topUpPopup, "PURCHASE_MONEY", kit::topUpFrame(kit::TopUpOpener::Table), 0);
      break;
    default:
      break;
  }
}

// Opens the menu if it is closed and closes it if it is open. The more button, the shade and the
// menu's own actions all come through here, which keeps menuOpen, the touch state of the two
// buttons and the shade in step.
void PlayScene::hideButtonInGame() {
  if (!settingButton || !backButton || !moreButton) return;
  menuOpen = !menuOpen;
  settingButton->setTouchEnabled(menuOpen);
  backButton->setTouchEnabled(menuOpen);
  const engine::Vec2 home = moreButton->getPosition();
  if (menuOpen) {
    // Starts fully transparent and darkens to an opacity of 200. It is tagged so that the closing
    // branch can find it.
    auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
    shade->setPosition(visibleOrigin);
    shade->runAction(engine::FadeTo::create(0.2f, 200));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
      // The shade still takes touches while it fades out. Without the check, a second tap in that
      // time would open the menu again.
      if (menuOpen) hideButtonInGame();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, shade);
    addChild(shade, kMenuShadeZOrder, kMenuShadeTag);
    // The buttons drop below the more button one step apart: with a height of 40 the step is 50,
    // so settings lands 50 below and back 100 below.
    const float step = settingButton->getHeight() + 10;
    settingButton->runAction(engine::Spawn::create(engine::FadeIn::create(0.05f),
                                                   engine::MoveTo::create(0.15f, engine::Vec2(home.x, home.y - step))));
    backButton->runAction(engine::Spawn::create(engine::FadeIn::create(0.05f),
                                                engine::MoveTo::create(0.15f, engine::Vec2(home.x, home.y - 2 * step))));
  } else {
    if (engine::Node* shade = getChildByTag(kMenuShadeTag)) {
      // Gives up the tag at once, as the shade stays a child for another 0.1 s. If the menu were
      // reopened and closed in that time, the lookup could find this old shade and leave the new
      // one on the table.
      shade->setTag(-1);
      shade->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
    }
    for (MButton* b : {settingButton, backButton}) {
      b->runAction(engine::Spawn::create(engine::FadeOut::create(0.05f), engine::MoveTo::create(0.15f, home)));
    }
  }
}

// Works as a switch: the first tap asks to leave, and a tap while an exit is registered asks to
// cancel it.
void PlayScene::leaveTable() {
  if (menuOpen) hideButtonInGame();
  const int zone = Common::getInstance()->getZoneId();
  tableExitState().roomIndex = roomIndex;
  // The flag changes only with the server's answers (exitRoomResponse,
  // cancelExitReplied), so a refused or lost request is asked again.
  if (!isExitRegistered()) {
    table::senders().getExitRoomMessageFromServer(zone, roomIndex);
  } else {
    table::senders().getCancelExitRoomMessageFromServer(zone, roomIndex);
  }
}

void PlayScene::cancelExitReplied(bool accepted, std::int64_t cancelUserId) {
  // Only an accepted cancel that names this user clears the flag; another player's cancel does not
  // touch it. An id of 0 counts as no user, so it cannot match a user id that is itself 0.
  if (accepted && cancelUserId != 0 && cancelUserId == Common::getInstance()->getUserId())
    tableExitState().checkExitRoom = false;
}

void PlayScene::inviteCallBack() {
  const PlaySceneHooks& hooks = playSceneHooks();
  // The hook may be empty or may return null, and both end in the log line below. The popup comes
  // back built but not shown, so showPopup has to follow.
  UIPopup* popup = hooks.invitePopup ? hooks.invitePopup(kit::text("TXT_INVITE_TITLE"), 1, 0, vipRoom, roomIndex) : nullptr;
  if (!popup) {
    engine::log("invitation popup not available at this table");
    return;
  }
  showPopup(popup);
}

void PlayScene::capture() {
  char path[256];
  // The format must hold exactly one conversion, for a long long, or snprintf reads the wrong
  // argument. A path over 255 characters is cut short.
  std::snprintf(path, sizeof path, screenshotPathFormat.c_str(), static_cast<long long>(Common::getCurrentTime()));
  // The result arrives through the callback, so saving and the toast belong in afterCaptured and
  // not after this call.
  engine::utils::captureScreen([this](bool ok, const std::string& file) { afterCaptured(ok, file); }, path);
}

void PlayScene::afterCaptured(bool ok, const std::string& path) {
  if (ok) {
    PlatformServices::saveAlbum(path);
    engine::log("Capture screen success. %s", path.c_str());
    showToast(kit::text("CAPTURE_IMG_SUCCESS").c_str(), 2);
  } else {
    engine::log("Capture screen failed.");
    showToast(kit::text("CAPTURE_IMG_FAIL").c_str(), 2);
  }
}
