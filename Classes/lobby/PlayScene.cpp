#include "PlayScene.h"

#include <cstdio>
#include <set>
#include <utility>

#include "AppRegistry.h"
#include "Card.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "MiniGameView.h"
#include "PlatformServices.h"
#include "PlaySceneHooks.h"
#include "ReplyPoll.h"
#include "TableRules.h"
#include "TableSenders.h"
#include "UIPopup.h"
#include "UIKit.h"
#include "RequestSenders.h"
#include "engine/Actions.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSizes.h"
#include "engine/Skeleton.h"
#include "engine/Touch.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "friend.pb.h"
#include "instant_message.pb.h"
#include "invite_to_play.pb.h"
#include "jar.pb.h"
#include "lock_room.pb.h"
#include "send_text_emoticon.pb.h"
#include "update_money.pb.h"

namespace {

const std::string kTableFolder = "bc433c427fd79602a63b05e5d55c79d5/50c999c80dda9d1475c8e52348d86e06/";
const std::string kButtons = "533929e24532729ec403143a6cdd1998/";

enum ReplyType {
  kEnterZone = message_type::kEnterZone,
  kEnterRoom = message_type::kEnterRoom,
  kExitRoom = message_type::kExitRoom,
  kLockRoom = message_type::kLockRoom,
  kTextEmoticon = message_type::kSendTextEmoticon,
  kInvitationAnswer = message_type::kRelyInvitation,
  kExitZone = message_type::kExitZone,
  kViewUserInfo = message_type::kViewUserInfo,
  kChat = message_type::kInstantMessage,
  kJar = message_type::kJar,
  kChatHistory = message_type::kInstantMessageHistory,
  kHeadLine = message_type::kHeadLine,
};

table::ChatLine chatLine(int emoticon, std::string text, std::int64_t sender, std::string name, std::string colour) {
  table::ChatLine l;
  l.textEmoticonId = emoticon;
  l.text = std::move(text);
  l.senderUserId = sender;
  l.senderName = std::move(name);
  l.colorCode = std::move(colour);
  return l;
}

ItemChat chatItem(const table::ChatLine& line) {
  ItemChat item;
  item.setEmoticonId(line.textEmoticonId);
  item.setMessageChat(line.text);
  item.setSenderUserId(line.senderUserId);
  item.setSenderUserName(line.senderName);
  item.setColorCode(line.colorCode);
  return item;
}

std::vector<ItemChat> chatItems(const std::vector<table::ChatLine>& lines) {
  std::vector<ItemChat> items;
  items.reserve(lines.size());
  for (const table::ChatLine& l : lines) items.push_back(chatItem(l));
  return items;
}

}  // namespace

PlaySceneHooks& playSceneHooks() {
  static PlaySceneHooks hooks;
  return hooks;
}

void resetPlaySceneHooks() { playSceneHooks() = PlaySceneHooks(); }

std::int64_t PlayScene::me() { return Common::getInstance()->getUserId(); }

int PlayScene::roomIndex = 0;
std::string PlayScene::screenshotPathFormat = "/sdcard/screenshot_%lld.png";
std::function<engine::Scene*(bool, int, bool, const std::string&)> PlayScene::roomListScene;

PlayScene::~PlayScene() = default;

bool PlayScene::isExitRegistered() { return tableExitState().checkExitRoom; }

bool PlayScene::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(PLAY_SCENE);
  initCapacitySize();
  scheduleUpdate();
  return true;
}

void PlayScene::initCapacitySize() { capacity = table::capacityOfZone(Common::getInstance()->getZoneId()); }

void PlayScene::setEnterRoomResponse(const BINEnterRoomResponse* reply) {
  if (!reply) {
    enterRoomResponse.reset();
    return;
  }
  enterRoomResponse = keepCopy(kEnterRoom, *reply);
}

int PlayScene::seatOfTableIndex(int tableIndex) const {
  return table::seatOfTableIndex(tableIndex, myTableIndex, capacity);
}

Avatar* PlayScene::findAvatarOfPlayer(std::int64_t userId) {
  for (Avatar* a : avatars) {
    if (a && a->getUserId() == userId) return a;
  }
  return nullptr;
}

float PlayScene::cardWidth() { return visibleSize.width / 12; }

float PlayScene::posYCard() { return visibleOrigin.y + cardWidth() * Card::kHeightRatio * 0.58f; }

engine::Vec2 PlayScene::getPositionAvatar(int seat) {
  table::SeatFrame f;
  if (tablePicture) {
    f.table = tablePicture->getBoundingBox();
  }
  f.visibleOrigin = visibleOrigin;
  f.visibleSize = visibleSize;
  f.cardWidth = cardWidth();
  f.seatPicture = engine::PictureSizes::getInstance().sizeOf(Avatar::picturePath(0));
  return table::seatPosition(Common::getInstance()->getZoneId(), seat, f);
}

void PlayScene::showMessage(const std::string& message, float seconds) {
  if (!message.empty()) showToast(message.c_str(), seconds);
}

// --- chrome ---

void PlayScene::initMenu() {
  tableExitState().checkExitRoom = false;
  tableExitState().roomIndex = roomIndex;
  addTableBackground();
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
  if (bs.width > 0 && bs.height > 0) {
    bkg->setScaleX(visibleSize.width / bs.width);
    bkg->setScaleY(visibleSize.height / bs.height);
  }
  bkg->setPosition(visibleOrigin);
  addChild(bkg);
}

bool PlayScene::createMenuButtons() {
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
  screenshotButton->setPosition(chatButton->getPositionX() - 10 - screenshotButton->getWidth(), chatButton->getPositionY());
  addChild(screenshotButton);
}

void PlayScene::addTablePicture() {
  const int zone = Common::getInstance()->getZoneId();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float c = (zone == 15 || zone == 21) ? 0.8f : 0.85f;
  // Scaled, not resized: every seat position is measured from its box.
  tablePicture = MSprite::create(kTableFolder + "table.txt");
  if (tablePicture && tablePicture->getContentSize().width > 0) {
    const float tableW = c * W;
    const float scale = tableW / tablePicture->getContentSize().width;
    const float tableH = tablePicture->getContentSize().height * scale;
    tablePicture->setScale(scale);
    tablePicture->setPosition(visibleOrigin.x + (W - tableW) / 2, visibleOrigin.y + (H - tableH) / 2);
    addChild(tablePicture);
  }
}

void PlayScene::addRoomHeader() {
  const float font = backButton->getHeight() * 0.4f;
  matchIdLabel = MLabel::create("", font * 0.9f, false);
  titleLabel = MLabel::create(Common::getInstance()->getTitleGame(), font * 0.9f, engine::Color3B(182, 131, 55), false);
  roomNumberLabel = MLabel::create(std::to_string(static_cast<long long>(roomIndex) + 1), font, false);
  minBetLabel = MLabel::create("", font, false);
  if (!matchIdLabel || !titleLabel || !roomNumberLabel || !minBetLabel) return;
  matchIdLabel->setAnchorPoint(engine::Vec2(0, 1));
  matchIdLabel->setPosition(cashButton->getRightPosition() + 10, visibleOrigin.y + visibleSize.height - 10);
  titleLabel->setAnchorPoint(engine::Vec2(0, 1));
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
    std::snprintf(name, sizeof name, "invite_play_%d", seat);
    invite->setName(name);
    invite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    invite->setScale(0.72f);
    engine::Vec2 p = getPositionAvatar(seat);
    invite->setPosition(p.x, p.y - 0.1f * invite->getHeight());
    invite->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
      if (type == engine::ui::Widget::TouchEventType::ENDED) inviteCallBack();
    });
    addChild(invite);
    if (zone == 12) inviteButtons.push_back(invite);
  }
}

void PlayScene::hostBubble() {
  const PlaySceneHooks& hooks = playSceneHooks();
  if (!hooks.bubble) return;
  engine::Node* bubble = hooks.bubble();
  if (!bubble) return;
  if (hooks.showBubble) hooks.showBubble();
  if (hooks.setBubbleEvent) hooks.setBubbleEvent(this);
  if (!bubble->getParent()) addChild(bubble, kBubbleZOrder);
}

void PlayScene::leaveBubble() {
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  const PlaySceneHooks& hooks = playSceneHooks();
  if (!hooks.bubble) return;
  engine::Node* bubble = hooks.bubble();
  if (bubble && bubble->getParent() == this) bubble->removeFromParentAndCleanup(false);
}

void PlayScene::setPositionPlayer(Player& player) {
  const int seat = seatOfTableIndex(player.getTableIndex());
  if (seat < 0) return;
  Avatar* avatar = Avatar::create();
  if (!avatar) return;
  avatar->setIsCash(true);
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  char money[32];
  std::snprintf(money, sizeof money, "%lld $", static_cast<long long>(player.getMoney(vipRoom)));
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex, false);
  avatar->setPosition(getPositionAvatar(seat));
  avatar->loadCardCover(cardWidth() * 0.8f, seat, 0, false);
  if (seat == 0) avatar->hideCardCover();
  avatar->setNumberCard(0);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
}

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
  if (engine::Node* b = getChildByName(name)) b->setVisible(visible);
}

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

void PlayScene::hideButtonInGame() {
  if (!settingButton || !backButton || !moreButton) return;
  menuOpen = !menuOpen;
  settingButton->setTouchEnabled(menuOpen);
  backButton->setTouchEnabled(menuOpen);
  const engine::Vec2 home = moreButton->getPosition();
  if (menuOpen) {
    auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
    shade->setPosition(visibleOrigin);
    shade->runAction(engine::FadeTo::create(0.2f, 200));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
      if (menuOpen) hideButtonInGame();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, shade);
    addChild(shade, kMenuShadeZOrder, kMenuShadeTag);
    const float step = settingButton->getHeight() + 10;
    settingButton->runAction(engine::Spawn::create(engine::FadeIn::create(0.05f),
                                                   engine::MoveTo::create(0.15f, engine::Vec2(home.x, home.y - step))));
    backButton->runAction(engine::Spawn::create(engine::FadeIn::create(0.05f),
                                                engine::MoveTo::create(0.15f, engine::Vec2(home.x, home.y - 2 * step))));
  } else {
    if (engine::Node* shade = getChildByTag(kMenuShadeTag)) {
      shade->setTag(-1);
      shade->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
    }
    for (MButton* b : {settingButton, backButton}) {
      b->runAction(engine::Spawn::create(engine::FadeOut::create(0.05f), engine::MoveTo::create(0.15f, home)));
    }
  }
}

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
  if (accepted && cancelUserId != 0 && cancelUserId == Common::getInstance()->getUserId())
    tableExitState().checkExitRoom = false;
}

void PlayScene::openChat(bool withEmoticons) {
  if (!chatHistoryLoaded && chatHistory.empty()) table::senders().getInstantMessageHistoryRequest(kChatScope);
  if (getChildByTag(kChatPopupTag)) return;
  const PlaySceneHooks& hooks = playSceneHooks();
  ChatPanel* popup = hooks.chatPopup ? hooks.chatPopup(kChatScope, chatItems(chatHistory.lines())) : nullptr;
  engine::Node* node = popup ? popup->chatNode() : nullptr;
  if (!node) {
    engine::log("chat popup not available at this table");
    return;
  }
  addChild(node, kPopupZOrder, kChatPopupTag);
  popup->appear();
  if (withEmoticons) popup->showDefaultEmoticonChat();
}

ChatPanel* PlayScene::openChatPopup() const { return dynamic_cast<ChatPanel*>(getChildByTag(kChatPopupTag)); }

void PlayScene::inviteCallBack() {
  const PlaySceneHooks& hooks = playSceneHooks();
  UIPopup* popup = hooks.invitePopup ? hooks.invitePopup(kit::text("TXT_INVITE_TITLE"), 1, 0, vipRoom, roomIndex) : nullptr;
  if (!popup) {
    engine::log("invitation popup not available at this table");
    return;
  }
  showPopup(popup);
}

void PlayScene::onEventIconMiniGame(int zone) {
  const std::vector<int> enabled = Common::getInstance()->getEnableGameIds();
  if (Common::containInList(enabled, zone)) {
    table::senders().getEnterZoneMessageFromServer(zone);
  } else {
    showToast(kit::text("MSG_COMING").c_str(), 3);
  }
}

void PlayScene::onEventMoneyMiniGame(bool isCash, long long money) {
  Avatar* own = findAvatarOfPlayer(Common::getInstance()->getUserId());
  if (own && isCash == vipRoom) own->setMoney(money);
}

// --- polls ---

void PlayScene::update(float dt) {
  BaseScene::update(dt);
  enterZoneResponse();
  getHeadLineResponse();
  chatResponse();
  chatHistoryResponse();
  lockRoomResponse();
  enterRoomResponseOfMiniGame();
  viewUserInfoResponse();
  textEmoticonResponse();
  invitationAnswerResponse();
  exitRoomResponse();
  jarResponse();
  exitZoneResponse();
}

void PlayScene::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(kEnterZone);
  if (!reply || !reply->has_zoneid()) return;
  Common* common = Common::getInstance();
  const int zone = reply->zoneid();
  if (Common::inMiniGame(zone)) {
    if (!reply->responsecode()) common->setMiniGameZoneId(-1);
    return;
  }
  if (!reply->responsecode()) return;
  common->setRequestRoomType(reply->defaultroomtypeload());
  common->setZoneId(zone);
  // After a confirmed exit the user has left the table; a reply without the
  // display flag must not keep him on it.
  if (!(reply->has_enabledisplayroomlist() && reply->enabledisplayroomlist()) && !leftTable) return;
  common->setGoldRoomList({reply->goldroomconfigs().begin(), reply->goldroomconfigs().end()});
  common->setCashRoomList({reply->cashroomconfigs().begin(), reply->cashroomconfigs().end()});
  engine::Scene* list =
      roomListScene ? roomListScene(displayRoomList, common->getRequestRoomType(), notEnoughMoney, exitMessage) : nullptr;
  if (!list) {
    engine::log("no room list to return to");
    return;
  }
  // The room list may have taken the bubble already; otherwise it leaves
  // with the table.
  leaveBubble();
  unscheduleUpdate();
  engine::Director::getInstance()->replaceScene(list);
}

void PlayScene::chatResponse() {
  auto reply = takeReply<BINInstantMessageResponse>(kChat);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), kChat)) return;
  if (!reply->responsecode() || !reply->has_scope() || reply->scope() != kChatScope || !reply->has_roomindex()) return;
  if (reply->roomindex() != roomIndex) return;
  const std::string text = reply->instantmessage();
  const std::int64_t sender = reply->senderuserid();
  if (Avatar* seat = findAvatarOfPlayer(sender)) {
    showMessageChat(reply->textemoticonid(), text.c_str(), seat, kChatBubbleSeconds);
  }
  chatHistory.append(chatLine(reply->textemoticonid(), text, sender, reply->senderusername(), reply->colorcode()));
  if (ChatPanel* popup = openChatPopup()) {
    popup->showHistoryChat(chatItem(chatHistory.lines().back()), static_cast<int>(chatHistory.size()));
  }
}

void PlayScene::chatHistoryResponse() {
  auto reply = takeReply<BINInstantMessageHistoryResponse>(kChatHistory);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), kChatHistory)) return;
  if (!reply->responsecode() || reply->scope() != kChatScope) return;
  std::vector<table::ChatLine> lines;
  for (const BINInstantMessage& m : reply->instantmessages()) {
    lines.push_back(chatLine(m.textemoticonid(), m.instantmessage(), m.senderuserid(), m.sendername(), m.colorcode()));
  }
  chatHistory.appendHistory(lines);
  chatHistoryLoaded = true;
  ChatPanel* popup = openChatPopup();
  if (popup && !chatHistory.empty()) popup->showLstHistoryChat(chatItems(chatHistory.lines()));
}

void PlayScene::lockRoomResponse() {
  auto reply = takeReply<BINLockRoomResponse>(kLockRoom);
  if (!reply) return;
  if (reply->responsecode()) passWordRequired = reply->lock();
  showMessage(reply->message());
}

void PlayScene::enterRoomResponseOfMiniGame() {
  auto reply = takeReply<BINEnterRoomResponse>(kEnterRoom);
  if (!reply) return;
  showMessage(reply->message());
  if (reply->has_zoneid() && Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), kEnterRoom);
}

void PlayScene::viewUserInfoResponse() {
  auto reply = takeReply<BINViewUserInfoResponse>(kViewUserInfo);
  if (!reply) return;
  const auto& card = playSceneHooks().playerCard;
  if (reply->responsecode() && reply->has_userinfo() && !getChildByTag(kPlayerCardTag) && card) {
    if (engine::Node* node = card(*reply)) {
      node->setPosition(visibleOrigin);
      addChild(node, kMiniGameZOrder, kPlayerCardTag);
    }
  }
  showMessage(reply->message());
}

void PlayScene::textEmoticonResponse() {
  auto reply = takeReply<BINSendTextEmoticonResponse>(kTextEmoticon);
  if (!reply) return;
  if (reply->responsecode()) {
    Avatar* from = findAvatarOfPlayer(reply->senderuserid());
    Avatar* to = findAvatarOfPlayer(reply->targetuserid());
    if (from && to) addNemAnimation(from, to, reply->textemoticonid());
  }
  showMessage(reply->message());
}

void PlayScene::invitationAnswerResponse() {
  auto reply = takeReply<BINRelyInvitationResponse>(kInvitationAnswer);
  if (reply) showMessage(reply->message());
}

void PlayScene::exitRoomResponse() {
  auto reply = takeReply<BINExitRoomResponse>(kExitRoom);
  if (!reply) return;
  showMessage(reply->message());
  if (!reply->responsecode()) return;
  const int zone = replyZone(*reply);
  if (zone != tableZone()) {
    handlerMessageMiniGame(zone, reply.get(), kExitRoom);
    return;
  }
  if (!reply->has_exitaftermatchend()) return;
  if (reply->exitaftermatchend()) {
    tableExitState().checkExitRoom = true;
    showToast(kit::text("TXT_REGISTER_EXITROOM").c_str(), 2);
    return;
  }
  tableExitState().checkExitRoom = false;
  leftTable = true;
  enterRoomResponse.reset();
  if (notice) notice->onHideNotify();
  notEnoughMoney = reply->notenoughmoney();
  exitMessage = reply->message();
  Common::getInstance()->clearMiniGame();
  table::senders().getEnterZoneMessageFromServer(zone);
}

void PlayScene::jarResponse() {
  auto reply = takeReply<BINJarResponse>(kJar);
  if (!reply) return;
  showMessage(reply->message());
  if (!reply->responsecode()) return;
  // One reply reaches each open mini-game once, however many entries it has.
  std::set<int> routed;
  for (const BINJarInfo& info : reply->jarinfo()) {
    const int zone = static_cast<int>(info.gameid());
    if (info.gameid() != zone || !Common::inMiniGame(zone) || !routed.insert(zone).second) continue;
    handlerMessageMiniGame(zone, reply.get(), kJar);
  }
}

void PlayScene::exitZoneResponse() {
  auto reply = takeReply<BINExitZoneResponse>(kExitZone);
  if (!reply) return;
  showMessage(reply->message());
  if (reply->has_zoneid() && Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), kExitZone);
}

// --- effects ---

void PlayScene::addNemAnimation(Avatar* from, Avatar* to, int code) {
  if (!to) return;
  const table::ThrownItem* item = table::thrownItem(code);
  if (!item) return;
  const engine::Vec2 target = to->getPosition();
  const engine::Vec2 at(target.x - item->offsetX * to->getWidth(), target.y - item->offsetY * to->getHeight());
  const std::string json = table::thrownItemJson(*item);
  const std::string atlas = table::thrownItemAtlas(*item);
  const float scale = item->scale;
  const float seconds = item->seconds;
  engine::Sprite* flying = (item->flyingFrame && from) ? engine::Sprite::createWithSpriteFrameName(item->flyingFrame) : nullptr;
  if (!flying) {
    runAnimation(json.c_str(), atlas.c_str(), at, scale, seconds);
    return;
  }
  flying->setPosition(from->getPosition());
  flying->setRotation(table::flightAngle(from->getPosition(), target));
  addChild(flying, kEffectZOrder);
  flying->runAction(engine::Sequence::create(engine::MoveTo::create(table::kFlightSeconds, target),
                                             engine::CallFunc::create([this, json, atlas, at, scale, seconds] {
                                               runAnimation(json.c_str(), atlas.c_str(), at, scale, seconds);
                                             }),
                                             engine::RemoveSelf::create()));
}

void PlayScene::runAnimation(const char* json, const char* atlas, engine::Vec2 position, float scale, float seconds) {
  auto* anim = engine::spine::SkeletonAnimation::createWithJsonFile(json, atlas, scale);
  if (!anim) return;
  anim->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  anim->setAnimation(0, "animation", true);
  anim->setPosition(position);
  addChild(anim, kEffectZOrder);
  anim->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

void PlayScene::replaceCountDown(int milliseconds, bool flag) {
  removeChildByTag(kCountDownTag);
  addCountDown(milliseconds / 1000, flag);
}

int PlayScene::tableZone() const { return Common::getInstance()->getZoneId(); }

int PlayScene::replyZone(const google::protobuf::Message& reply) const {
  return table::replyZone(reply, tableZone());
}

bool PlayScene::isForThisTable(const google::protobuf::Message& reply) const {
  return table::replyForTable(reply, tableZone());
}

bool PlayScene::routedElsewhere(google::protobuf::Message* reply, int typeId) {
  if (!reply) return true;
  const int zone = replyZone(*reply);
  if (zone == tableZone()) return false;
  if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, reply, typeId);
  return true;
}

bool PlayScene::moneyUpdateMovesTable(google::protobuf::Message* reply) {
  constexpr int kTaiXiuZone = 17;
  const bool moves = !routedElsewhere(reply, message_type::kUpdateMoney) || (reply && replyZone(*reply) == kTaiXiuZone);
  // Another zone's figure that no open overlay shows is still the balance.
  const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(reply);
  if (!moves && update && update->responsecode() && !hostsOverlay(this, replyZone(*reply))) {
    table::applyOwnMoneyBoxes(*update, Common::getInstance()->getUserId(),
                              [](bool isCash, std::int64_t money) { Common::getInstance()->setMoney(isCash, money); });
  }
  return moves;
}

bool PlayScene::routedElsewhere(int zoneId, google::protobuf::Message* reply, int typeId) {
  if (!reply) return zoneId != tableZone();
  return routedElsewhere(reply, typeId);
}

void PlayScene::addCountDown(int seconds, bool) {
  removeChildByTag(kCountDownTag);
  engine::Sprite* plate = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/background_text_countdown.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setPosition(visibleOrigin.x + visibleSize.width * 0.5f + ps.width * 0.2f,
                     visibleOrigin.y + visibleSize.height * 0.6f - ps.height * 0.5f);
  addChild(plate, 0, kCountDownTag);
  if (engine::Sprite* text = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/text_vanchoisebatdausau.txt")) {
    text->setAnchorPoint(engine::Vec2(1, 0.5f));
    text->setPosition(0, ps.height / 2);
    plate->addChild(text);
  }
  if (engine::Label* count = MLabel::createCountDown(seconds)) {
    count->setPosition(ps.width / 2, ps.height / 2);
    plate->addChild(count);
  }
  plate->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(seconds)),
                                            engine::RemoveSelf::create()));
}

void PlayScene::showNotifyWating() {
  engine::Sprite* plate = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bg_notify.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setPosition(visibleOrigin.x + visibleSize.width / 2 - ps.width / 2, visibleOrigin.y + visibleSize.height);
  if (engine::Label* text = MLabel::create(kit::text("TXT_SOCDIA_WATING_NEW_GAME"), ps.height / 2, false)) {
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(ps.width / 2, ps.height * 0.385f);
    plate->addChild(text);
  }
  addChild(plate, kPopupZOrder);
  plate->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -ps.height)),
                                            engine::DelayTime::create(2.f),
                                            engine::MoveBy::create(0.5f, engine::Vec2(0, ps.height)),
                                            engine::RemoveSelf::create()));
}

void PlayScene::moveChip(engine::Vec2 from, engine::Vec2 to) {
  static const char* kChips[] = {"chip50.png", "chip25.png", "chip5.png", "chip1.png"};
  const engine::Vec2 mid((from.x + to.x) / 2, (from.y + to.y) / 2);
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* chip = engine::Sprite::createWithSpriteFrameName(kChips[i]);
    if (!chip) continue;
    chip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    chip->setPosition(from);
    addChild(chip);
    chip->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f - 0.1f * i, mid),
                                             engine::MoveTo::create(0.1f * i + 0.1f, to), engine::FadeOut::create(0.1f),
                                             engine::RemoveSelf::create()));
  }
}

std::vector<engine::SpriteFrame*> PlayScene::getFrameAnimation(const char* format, int count) {
  return table::cachedFrames(format, count);
}

void PlayScene::showHiddenTouch(float seconds) {
  auto* blocker = engine::Layer::create();
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, blocker);
  addChild(blocker, kMenuZOrder + 1);
  blocker->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
}

void PlayScene::clearResults() {
  for (Avatar* a : avatars) a->clearResult();
}

void PlayScene::hiddenCardRemainingCount(std::vector<Avatar*>& seats) {
  for (Avatar* a : seats) {
    if (a) a->hideNumberCard(true);
  }
}

void PlayScene::capture() {
  char path[256];
  std::snprintf(path, sizeof path, screenshotPathFormat.c_str(), static_cast<long long>(Common::getCurrentTime()));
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
