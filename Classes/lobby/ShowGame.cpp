/*
 * Builds the lobby screen, answers its buttons and works through the server's replies frame by
 * frame. init lays the screen out from the top bar down, because later steps measure what earlier
 * ones placed. Touches are told apart by tag and become either popups, made by the factories in
 * showGameLinks, or requests sent through lobbySenders. Answers do not come back to the sender:
 * update takes them by message type, stores balances and room lists in Common, refreshes labels
 * and badges, and hands mini-game replies to their overlay. Once the room list or the intro scene
 * takes over, the leaving flag keeps the rest of the frame from taking further replies.
 */
#include "ShowGame.h"

#include <google/protobuf/message.h>

#include <memory>

#include "AppRegistry.h"
#include "IntroScene.h"
#include "JackpotLabel.h"
#include "LobbyFrame.h"
#include "MButton.h"
#include "MLabel.h"
#include "MNotify.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "MiniGameView.h"
#include "NetworkManager.h"
#include "NodeConfirm.h"
#include "PlatformServices.h"
#include "Popup.h"
#include "PopupMessageBox.h"
#include "PopupSelectGame.h"
#include "ReplyPoll.h"
#include "Settings.h"
#include "TableRules.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "bet.pb.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "instant_message.pb.h"
#include "jar.pb.h"
#include "logout.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "notification.pb.h"
#include "quest_info.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

namespace {

constexpr const char* kTopBarPicture = "85c6a3e464c3d8a9603d7e2074eda499/top_menu.txt";
constexpr const char* kBackPicture = "533929e24532729ec403143a6cdd1998/btn_back_tlmn.txt";
constexpr const char* kAvatarFramePicture = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/under_avatar.txt";
constexpr const char* kAvatarFormat = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/avatar%d.txt";
constexpr const char* kAttentionPicture = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/attention.txt";
constexpr const char* kGoldIconPicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/ic_napxu.txt";
constexpr const char* kCashIconPicture = "50c999c80dda9d1475c8e52348d86e06/ic_mon.txt";
constexpr const char* kEventsPicture = "533929e24532729ec403143a6cdd1998/btn_event.txt";
constexpr const char* kTopUpPicture = "533929e24532729ec403143a6cdd1998/btn_dolar.txt";
constexpr const char* kFanpagePicture = "533929e24532729ec403143a6cdd1998/btn_fanpage.txt";
constexpr const char* kSettingsPicture = "533929e24532729ec403143a6cdd1998/btn_caidat.txt";
constexpr const char* kTopUserPicture = "533929e24532729ec403143a6cdd1998/btn_daigia.txt";
constexpr const char* kQuestPicture = "533929e24532729ec403143a6cdd1998/btn_nhiemvu.txt";
constexpr const char* kHistoriesPicture = "533929e24532729ec403143a6cdd1998/btn_lichsu.txt";
constexpr const char* kBadgePicture = "bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt";
constexpr const char* kStripPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_thongtin_hidden.txt";
constexpr const char* kStencilPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_thongtin.txt";

// Used for the frame, for the avatar picture over it and for the name's font size, so the three
// stay in step.
constexpr float kAvatarScale = 0.82f;
constexpr float kToastSeconds = 2.f;
// Counted on the formatted text, so separators count too: 1,234,567,890 has 13 characters and gets
// the smaller font in addMoneyBoxes.
constexpr std::size_t kLongGoldText = 13;
const engine::Color3B kGoldColor(192, 192, 192);

// Not owned. Null means that requests go to NetworkManager.
RequestSenders* g_testSenders = nullptr;

std::string moneyText(std::int64_t amount) { return Common::numberFormatWithCommas(amount); }

}  // namespace

// The one shared set of factories and hooks. It is made on the first call, so it can be filled in
// before any lobby exists, and it is returned by reference so that changes reach every user.
ShowGameLinks& showGameLinks() {
  static ShowGameLinks links;
  return links;
}

// Assigns over the same object, so references taken earlier stay valid but see the hooks emptied.
void resetShowGameLinks() { showGameLinks() = ShowGameLinks(); }

RequestSenders& lobbySenders() {
  if (g_testSenders) return *g_testSenders;
  return *NetworkManager::getInstance();
}

// The caller keeps ownership and must keep the object alive while it is set. Passing null brings
// NetworkManager back.
void setLobbySenders(RequestSenders* senders) { g_testSenders = senders; }

// An empty result means that no badge should be shown: 0 and negative counts give "", 9 gives "9",
// and 10 or more gives "9+".
std::string badgeText(int count) {
  if (count < 1) return std::string();
  if (count >= 10) return "9+";
  return std::to_string(count);
}

// Stores the new balances in Common and reports each one through shown. Common is set before the
// callback runs, so the callback may read the balance there. A failed reply changes nothing.
void applyOwnMoneyBoxes(const BINUpdateMoneyResponse& reply, std::int64_t userId,
                        const std::function<void(bool isCash, std::int64_t balance)>& shown) {
  if (!reply.responsecode()) return;
  Common* common = Common::getInstance();
  // The push carries the balance after the change: set, never add.
  table::applyOwnMoneyBoxes(reply, userId, [&](bool isCash, std::int64_t money) {
    if (isCash) {
      common->setCash(money);
    } else {
      common->setGold(money);
    }
    // An empty std::function throws when called, so callers that need no report may pass none.
    if (shown) shown(isCash, money);
  });
}

// A push goes either to the overlay or to the balances, never to both. A reply without a zone
// counts as zone 0 and so goes to the balances. The response code is checked only on the balance
// path, so an overlay also gets failed replies; toMiniGame must be callable.
void routeMoneyUpdate(const BINUpdateMoneyResponse& reply, std::int64_t userId, const engine::Node* host,
                      const std::function<void(int zone)>& toMiniGame,
                      const std::function<void(bool isCash, std::int64_t balance)>& shown) {
  const int zone = reply.has_zoneid() ? reply.zoneid() : 0;
  // An open overlay shows its zone's figures (a win at its roll's end);
  // every other figure is the balance now, a closed overlay's included.
  if (zone > 0 && hostsOverlay(host, zone)) {
    toMiniGame(zone);
    return;
  }
  applyOwnMoneyBoxes(reply, userId, shown);
}

// --- creation ---

ShowGame::ShowGame() = default;
ShowGame::~ShowGame() = default;

// Prepares the lobby before it joins the scene, so the popups opened here go on the lobby itself
// rather than on the scene still running. If the lobby cannot be made, the scene is returned
// without it. The two requests at the end are answered later, in update, and fill the mail and
// quest badges.
engine::Scene* ShowGame::createScene(std::string message, bool afterLogin) {
  engine::Scene* scene = engine::Scene::create();
  ShowGame* lobby = ShowGame::create();
  if (!scene || !lobby) return scene;
  if (afterLogin) {
    if (Common::getInstance()->isEnableTaixiu()) lobby->openTaiXiuAfterLogin();
    lobby->showPopupEvent();
    lobby->showPopupChangeDisplayName();
    PlatformServices::startServicePurchase();
  }
  if (!message.empty()) lobby->showMessageLogin(message);
  scene->addChild(lobby);
  lobbySenders().getUserStatusRequest(1);
  lobbySenders().getQuestNotificationRequest(1);
  return scene;
}

// The order of the steps matters: the strip hangs from the top bar, the game list is measured from
// the strip and the bottom bar, the side buttons sit over the slot icon, and the attention mark
// needs the avatar.
bool ShowGame::init() {
  if (!BaseScene::init()) return false;
  ShowGameLinks& links = showGameLinks();
  if (links.bubble) {
    if (engine::Node* bubble = links.bubble()) {
      if (links.showBubble) links.showBubble();
      if (links.setBubbleEvent) links.setBubbleEvent(this);
      // The bubble comes from outside and may already hang elsewhere; a node can have only one
      // parent, so it is added only when free. leaveForRoomList detaches it again for the next
      // screen.
      if (!bubble->getParent()) addChild(bubble, kBubbleZOrder);
    }
  }
  Common::getInstance()->setGameState(SHOW_GAME);

  background = lobbyframe::buildBackground(this);
  auto onButton = [this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); };
  bottomBar = lobbyframe::buildBottomBar(this, visibleOrigin, lobbyframe::Variant::Lobby, onButton);
  if (bottomBar) bottomBar->setTag(kBottomBarTag);
  buildTopBar();
  configGameMoneyType();
  buildHeadlineStrip();
  getUserVerifyCallBack();
  buildAttentionMark();

  // Made relative to the visible origin, because the origin is handed to buildGameList separately:
  // a strip at 560 with originY 20 gives 540. Without a strip the list is measured from the top of
  // the visible area, with a strip height of 0.
  const float stripY = tickerStrip ? tickerStrip->getPositionY() - originY : visibleHeight;
  const float stripHeight = tickerStrip ? tickerStrip->getContentSize().height : 0.f;
  const float barHeight = bottomBar ? bottomBar->getContentSize().height : 0.f;
  const lobbyframe::GameList list = lobbyframe::buildGameList(
      this, visibleOrigin, lobbyframe::Variant::Lobby, stripY, stripHeight, barHeight,
      [this](engine::Ref* sender, TouchEventType event) { gameItemCallBack(sender, event); });
  gameList = list.list;
  gameIconSize = list.iconSize;
  if (gameList) gameList->setTag(kGameListTag);
  engine::ui::Button* slot = lobbyframe::buildSlotIcon(this, visibleOrigin, list, onButton);
  lobbyframe::buildJarLabels(this, slot);
  // Needs the slot icon just built; with none, the row of side buttons is left out.
  buildSideButtons(slot);

  notice = MNotify::create();
  if (notice) addChild(notice, kNoticeZOrder);
  const std::string update = Common::getInstance()->getUpdateMessage();
  if (!update.empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) {
      box->setMessageText(update);
      addChild(box, kit::kPopupZOrder);
    }
  }
  scheduleUpdate();
  lobbyframe::startJarTimer(background ? background : this, [] { lobbySenders().getJarRequest(-1, -1); });
  return true;
}

// Works from left to right, each block starting where the last one ended: avatar, name, gold box.
// The right group is built before the gold box is stretched, because its left end can be the
// limit.
void ShowGame::buildTopBar() {
  engine::Sprite* bar = MSprite::create(kTopBarPicture);
  if (!bar) return;
  topBar = bar;
  bar->setTag(kTopBarTag);
  const engine::Size barSize = bar->getContentSize();
  // Centres the bar and puts its top on the upper screen edge. The bar's y position is therefore
  // its lower edge, which buildHeadlineStrip and buildSideButtons rely on.
  bar->setPosition(MVec2(visibleWidth / 2 - barSize.width / 2, visibleHeight - barSize.height));
  addChild(bar);
  const AvatarBlock avatarBlock = addBackAndAvatar();
  const float font = avatarBlock.height * kAvatarScale / 3;
  const float nameRight = addNameBlock(avatarBlock.right + 0.1f * avatarBlock.height, font);
  // Gold box after the name block on the bottom of the bar; cash box at the
  // centre.
  const float goldX = nameRight + 0.1f * avatarBlock.height;
  addMoneyBoxes(goldX);
  stretchGoldBox(goldX, addRightGroup());
  addBottomBadges();
}

void ShowGame::listenToMenu(engine::ui::Widget* button) {
  button->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
}

// Returns the right end of the block and the frame's height before scaling; buildTopBar applies
// kAvatarScale itself when it works out the font size. Without a frame the right end is that of
// the back button.
ShowGame::AvatarBlock ShowGame::addBackAndAvatar() {
  engine::Node* bar = topBar;
  const float midY = bar->getContentSize().height / 2;
  MButton* back = MButton::create(kBackPicture, kBackTag, false);
  float right = 0;
  if (back) {
    back->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    back->setPosition(0.6f * back->getWidth(), midY);
    listenToMenu(back);
    bar->addChild(back);
    right = back->getPositionX() + back->getWidth();
  }

  float avatarHeight = 0;
  float avatarRight = right;
  if (engine::Sprite* frame = MSprite::create(kAvatarFramePicture)) {
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setScale(kAvatarScale);
    const float w = frame->getContentSize().width * kAvatarScale;
    // The frame is anchored at its centre, so 0.6 of its width leaves a gap of 0.1. With the back
    // button ending at 100 and a shown width of 80, the centre is at 148 and the frame runs from
    // 108 to 188.
    frame->setPosition(right + 0.6f * w, midY);
    bar->addChild(frame);
    avatarHeight = frame->getContentSize().height;
    avatarRight = frame->getPositionX() + w / 2;
    char path[160];
    std::snprintf(path, sizeof path, kAvatarFormat, Common::getInstance()->getAvatarId());
    if (MButton* picture = MButton::create(path, kAvatarTag, false)) {
      picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      picture->setScale(kAvatarScale);
      // The picture lies on the bar beside the frame, not inside it, so it needs the frame's
      // position and scale set on it as well.
      picture->setPosition(frame->getPosition());
      listenToMenu(picture);
      bar->addChild(picture);
      // Kept for buildAttentionMark, which pins its mark to the picture's corner.
      avatar = picture;
    }
  }
  return {avatarRight, avatarHeight};
}

// The name over the id line; returns the block's right end.
float ShowGame::addNameBlock(float nameX, float font) {
  engine::Node* bar = topBar;
  const float midY = bar->getContentSize().height / 2;
  Common* common = Common::getInstance();
  displayNameLabel = MLabel::create(Common::getDisplayNameSubText(common->getDisplayName()), font, false);
  float nameRight = nameX;
  if (displayNameLabel) {
    // The two lines meet near the bar's middle. With the middle at 40 and a name 20 high, the name
    // starts at 41 and the id at 41 - 21 = 20.
    displayNameLabel->setPosition(nameX, midY + 0.05f * displayNameLabel->getContentSize().height);
    bar->addChild(displayNameLabel);
    nameRight = nameX + displayNameLabel->getContentSize().width;
    const std::string id = kit::textf("TXT_TABLE_ID", static_cast<long long>(common->getUserId()));
    if (engine::Label* idLabel = MLabel::create(id, font, engine::Color3B(255, 255, 0), false)) {
      idLabel->setPosition(nameX, displayNameLabel->getPositionY() - 1.05f * displayNameLabel->getContentSize().height);
      bar->addChild(idLabel);
      // The wider of the two lines counts, so the gold box clears a long id under a short name.
      nameRight = std::max(nameRight, nameX + idLabel->getContentSize().width);
    }
  }
  return nameRight;
}

// Builds the gold box at goldX on the bar's lower edge and the cash box at its middle. Both labels
// are kept as members, because money updates rewrite them.
void ShowGame::addMoneyBoxes(float goldX) {
  engine::Node* bar = topBar;
  const engine::Size barSize = bar->getContentSize();
  const float midY = barSize.height / 2;
  Common* common = Common::getInstance();
  goldBox = MButton::create(lobbyframe::kMoneyBoxPicture, kGoldBoxTag, false);
  if (goldBox) {
    goldBox->setPosition(goldX, 0);
    bar->addChild(goldBox);
    const engine::Size box = goldBox->getContentSize();
    if (engine::Sprite* icon = MSprite::create(kGoldIconPicture)) {
      icon->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      icon->setPosition(0, box.height / 2);
      icon->setVisible(common->getServerAppVersion() >= 0);
      goldBox->addChild(icon);
    }
    const std::string gold = moneyText(common->getGold());
    // Long amounts get a smaller font: in a box 40 high, a text of 13 or more characters is set at
    // 22 and a shorter one at 26. The choice is made once, here; later updates change only the
    // text.
    const float size = (gold.size() >= kLongGoldText ? 0.55f : 0.65f) * box.height;
    goldLabel = MLabel::create(gold, size, kGoldColor, true);
    if (goldLabel) {
      // Anchored at its right end, so the amount grows to the left when a later update makes it
      // longer.
      goldLabel->setAnchorPoint(engine::Vec2(1.f, 0.5f));
      goldLabel->setPosition(0.92f * box.width, box.height / 2);
      goldBox->addChild(goldLabel);
    }
  }
  if (engine::Sprite* box = MSprite::create(lobbyframe::kMoneyBoxPicture)) {
    cashBox = box;
    box->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // The box's left edge lies on the bar's centre; stretchGoldBox uses that edge as its limit.
    box->setPosition(barSize.width / 2, midY);
    bar->addChild(box);
    const engine::Size size = box->getContentSize();
    if (engine::Sprite* icon = MSprite::create(kCashIconPicture)) {
      icon->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      icon->setPosition(0, size.height / 2);
      box->addChild(icon);
    }
    cashLabel = MLabel::create(moneyText(common->getCash()), 0.7f * size.height, true);
    if (cashLabel) {
      cashLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      cashLabel->setPosition(0.48f * size.width, 0.4f * size.height);
      box->addChild(cashLabel);
    }
  }
}

// The right group, from the settings button leftwards; returns its left end.
float ShowGame::addRightGroup() {
  engine::Node* bar = topBar;
  const engine::Size barSize = bar->getContentSize();
  const float midY = barSize.height / 2;
  Common* common = Common::getInstance();
  settingsButton = MButton::create(kSettingsPicture, kSettingsTag, false);
  float groupLeft = barSize.width;
  // The whole group is measured from the settings button. Without it the other buttons are not
  // made, and the bar's right edge is returned as the group's left end.
  if (settingsButton) {
    const float sw = settingsButton->getContentSize().width;
    settingsButton->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    settingsButton->setPosition(barSize.width - 1.6f * sw, midY);
    listenToMenu(settingsButton);
    bar->addChild(settingsButton);
    groupLeft = settingsButton->getPositionX();
    const std::pair<const char*, int> left[] = {{kFanpagePicture, kFanpageTag}, {kTopUpPicture, kTopUpTag},
                                                {kEventsPicture, kEventsTag}};
    // Each button goes 0.1 of the settings width left of the one before. With a bar 1000 wide and
    // a settings button 50 wide, settings stands at 920 and a fan page button 60 wide at 920 - 5 -
    // 60 = 855.
    for (const auto& [picture, tag] : left) {
      MButton* button = MButton::create(picture, tag, false);
      if (!button) continue;
      button->setAnchorPoint(engine::Vec2(0.f, 0.5f));
      button->setPosition(groupLeft - 0.1f * sw - button->getWidth(), midY);
      listenToMenu(button);
      bar->addChild(button);
      if (tag == kTopUpTag) topUpButton = button;
      if (tag == kEventsTag) {
        button->setVisible(common->isEnabledPurchaseCard() || common->isEnabledPurchaseSms());
        // A hidden events button gives up its slot, so groupLeft stays at the last visible button
        // and the gold box may use the room.
        if (!button->isVisible()) continue;
      }
      groupLeft = button->getPositionX();
    }
  }
  return groupLeft;
}

// With both currencies the gold box fills the room after the name block,
// up to the cash box (or the right group); its label keeps its shape.
void ShowGame::stretchGoldBox(float goldX, float groupLeft) {
  const float barWidth = topBar->getContentSize().width;
  const int moneyType = Common::getInstance()->getGameMoneyType();
  // Money types 1 and 2 keep the box at its natural width.
  if (goldBox && moneyType != 1 && moneyType != 2) {
    // The cash box is the limit only if it lies right of goldX. After a very long name it may not,
    // and the right group is used instead.
    const float limit = cashBox && cashBox->getPositionX() > goldX ? cashBox->getPositionX() : groupLeft;
    const float room = limit - 0.02f * barWidth - goldX;
    const float width = goldBox->getContentSize().width;
    // A zero width would divide by zero, and negative room would give a negative scale and mirror
    // the box.
    if (width > 0 && room > 0) {
      const float scale = room / width;
      goldBox->setScaleX(scale);
      // The label is a child and would be stretched too, so it gets the inverse. With goldX 300,
      // the cash box at 500 and a bar 1000 wide, the room is 500 - 20 - 300 = 180; a box 120 wide
      // is scaled by 1.5 and its label by 1 / 1.5.
      if (goldLabel) goldLabel->setScaleX(1.f / scale);
    }
  }
}

// Badges on the mail and shop buttons of the bottom bar.
void ShowGame::addBottomBadges() {
  // sprite and label are references to the members, so setBadge can reach them later. Each badge
  // starts hidden until a reply brings a count, and a missing button or picture is passed over.
  auto badge = [](engine::Node* button, bool mail, engine::Sprite*& sprite, engine::Label*& label, const char* text) {
    if (!button) return;
    sprite = MSprite::create(kBadgePicture);
    if (!sprite) return;
    const engine::Size b = sprite->getContentSize();
    const float h = button->getContentSize().height;
    // Mail and shop badges sit at different heights. On a button 60 high with a badge 20 high, the
    // mail badge goes to 60 - 16 = 44 and the shop badge to 48 - 10 = 38.
    sprite->setPosition(0, mail ? h - 0.8f * b.height : 0.8f * h - b.height / 2);
    sprite->setVisible(false);
    button->addChild(sprite);
    label = MLabel::create(text, 0.8f * b.height, true);
    if (label) {
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      label->setPosition(b.width / 2, 0.4f * b.height);
      sprite->addChild(label);
    }
  };
  if (bottomBar) {
    badge(bottomBar->getChildByTag(kMailTag), true, mailBadge, mailBadgeLabel, "0");
    badge(bottomBar->getChildByTag(kShopTag), false, questBadge, questBadgeLabel, "");
  }
}

// Runs after buildTopBar, whose gold box and top-up button it reads. It only hides and never shows
// again, and the top-up button's slot stays empty because the layout is already done.
void ShowGame::configGameMoneyType() {
  const int moneyType = Common::getInstance()->getGameMoneyType();
  if (moneyType == 1 && goldBox) goldBox->setVisible(false);
  if (moneyType == 2 && topUpButton) topUpButton->setVisible(false);
}

void ShowGame::buildHeadlineStrip() {
  tickerStrip = MSprite::create(kStripPicture);
  if (!tickerStrip) return;
  tickerStrip->setTag(kHeadlineStripTag);
  tickerStrip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const float barY = topBar ? topBar->getPositionY() : originY + visibleHeight;
  const engine::Size strip = tickerStrip->getContentSize();
  // The strip is anchored at its centre and the bar's y is its lower edge, so the strip tucks
  // slightly under the bar. A strip 40 high has its centre 18 below that edge and its top 2 above
  // it.
  tickerStrip->setPosition(originX + visibleWidth / 2, barY - 0.45f * strip.height);
  addChild(tickerStrip, 1);

  engine::Sprite* stencil = MSprite::create(kStencilPicture);
  engine::ClippingNode* clip = stencil ? engine::ClippingNode::create(stencil) : engine::ClippingNode::create();
  tickerContent = engine::Node::create();
  if (!clip || !tickerContent) return;
  const float stencilHeight = stencil ? stencil->getContentSize().height : strip.height;
  clip->setPosition(originX + visibleWidth / 2 - strip.width / 2, tickerStrip->getPositionY() - 0.7f * stencilHeight);
  // The text moves inside the clipping node while the node itself stays put, so update only has to
  // shift tickerContent.
  clip->addChild(tickerContent);
  addChild(clip, 1);

  if (Common::getInstance()->getHeadLineNotify().empty()) {
    const float font = cashBox ? 0.4f * cashBox->getContentSize().height : 0.4f * strip.height;
    engine::Label* label = MLabel::create(Common::getInstance()->getNoticeText(), font, engine::Color3B::WHITE, false);
    if (label) {
      label->setPosition(0, strip.height / 2 - label->getContentSize().height / 2);
      tickerContent->addChild(label);
      // update compares the position with this width to know when the text has run out on the
      // left, so the size must be set along with the label.
      tickerContent->setContentSize(engine::Size(label->getContentSize().width, strip.height));
    }
  } else {
    getNodeHello(tickerContent);
  }
}

// Replaces the ticker's labels with the headlines held in Common. It is called when the strip is
// built and again when new headlines arrive; the content's position is left alone, so the text
// goes on scrolling from where it was.
void ShowGame::getNodeHello(engine::Node* content) {
  if (!content) return;
  content->removeAllChildren();
  const float stripHeight = tickerStrip ? tickerStrip->getContentSize().height : 0.f;
  const float stripWidth = tickerStrip ? tickerStrip->getContentSize().width : 0.f;
  const float font = cashBox ? 0.4f * cashBox->getContentSize().height : 0.4f * stripHeight;
  const float width = addHeadlineLabels(content, Common::getInstance()->getHeadLineNotify(), font, stripHeight / 2,
                                        stripWidth / 10);
  // The row's width is known only once the labels are laid out. update needs it to decide when to
  // start the ticker over.
  content->setContentSize(engine::Size(width, stripHeight));
}

// A row of three over the slot icon, where the frame leaves the left edge
// free between the top bar and the icon.
void ShowGame::buildSideButtons(const engine::Node* slotIcon) {
  if (!slotIcon) return;
  const std::pair<const char*, int> row[] = {
      {kTopUserPicture, kTopUserTag}, {kQuestPicture, kQuestTag}, {kHistoriesPicture, kHistoriesTag}};
  auto onButton = [this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); };
  // getContentSize ignores scaling, so the icon's shown size is worked out here.
  const engine::Size icon = slotIcon->getContentSize() * slotIcon->getScale();
  const float centreX = slotIcon->getPositionX() + icon.width / 2;
  const float top = topBar ? topBar->getPositionY() : visibleHeight;
  const float above = slotIcon->getPositionY() + icon.height;
  std::vector<MButton*> buttons;
  float rowWidth = 0;
  float rowHeight = 0;
  for (const auto& [picture, tag] : row) {
    MButton* button = MButton::create(picture, tag, false);
    // Missing pictures drop out before anything is measured, so the remaining buttons still stand
    // centred.
    if (!button) continue;
    button->addTouchEventListener(onButton);
    buttons.push_back(button);
    rowWidth += button->getWidth();
    rowHeight = std::max(rowHeight, button->getHeight());
  }
  if (buttons.empty()) return;
  // The gap is 0.15 of the average button width. Three buttons of 60 give 180 in all, a gap of 9
  // and a row 198 wide.
  const float gap = 0.15f * rowWidth / buttons.size();
  rowWidth += gap * (buttons.size() - 1);
  // Centred in the room between the icon and the top bar, never lower than
  // just above the icon.
  const float y = std::max(above + gap, (above + top - rowHeight) / 2);
  float x = centreX - rowWidth / 2;
  for (MButton* button : buttons) {
    button->setPosition(x, y);
    addChild(button);
    x += button->getWidth() + gap;
  }
}

// Blinks a mark at the avatar's top right corner while the account is not verified and cash
// purchase is enabled. It must run after buildTopBar, which sets avatar.
void ShowGame::buildAttentionMark() {
  Common* common = Common::getInstance();
  if (common->getAccountVerify() || !common->isEnabledPurchaseCash() || !avatar) return;
  engine::Sprite* mark = MSprite::create(kAttentionPicture);
  if (!mark) return;
  mark->setName(kAttentionName);
  mark->setAnchorPoint(engine::Vec2(1.f, 1.f));
  const engine::Size size = avatar->getContentSize();
  // The avatar lies inside the top bar but the mark is added to the lobby, so the corner goes
  // through world space into the lobby's coordinates.
  const engine::Vec2 corner = avatar->convertToWorldSpace(engine::Vec2(size.width, size.height));
  mark->setPosition(convertToNodeSpace(corner));
  mark->runAction(engine::RepeatForever::create(engine::Blink::create(1.f, 1)));
  addChild(mark);
}

void ShowGame::showMessageLogin(std::string text) {
  if (PopupMessageBox* box = PopupMessageBox::create()) {
    box->setMessageText(text);
    addChild(box, kLoginMessageZOrder);
  }
}

// The tag marks the popup as open, and a second call while it is there does nothing. Without a
// factory the event popup is left out.
void ShowGame::showPopupEvent() {
  if (!Common::getInstance()->isEnableEvent() || getChildByTag(kEventPopupTag)) return;
  const auto& factory = showGameLinks().eventPopup;
  if (!factory) return;
  if (UIPopup* popup = factory(kit::text("EVENT_TITLE"), POPUP_TYPE_NORMAL, 0)) {
    popup->setTag(kEventPopupTag);
    // Not the running scene yet: the popup goes on the lobby itself.
    addChild(popup, kit::kPopupZOrder);
  }
}

// Shown only while the display name still equals the user name, ignoring case, as with "abc" and
// "ABC".
void ShowGame::showPopupChangeDisplayName() {
  Common* common = Common::getInstance();
  if (!Common::iequals(common->getUserName(), common->getDisplayName())) return;
  const ShowGameLinks& links = showGameLinks();
  if (!links.changeDisplayNamePopup) return;
  engine::Node* popup = links.changeDisplayNamePopup(this);
  if (!popup) return;
  addChild(popup, kit::kPopupZOrder);
  // A Popup brings itself in. Other nodes need the appearPopup hook, and without it they are
  // simply added.
  if (auto* framed = dynamic_cast<Popup*>(popup)) {
    framed->appear();
  } else if (links.appearPopup) {
    links.appearPopup(popup);
  }
}

// Reminds the player to verify the account. Nothing is shown to a verified account, or when
// neither SMS nor card purchase is enabled.
void ShowGame::showPopupActiveUser() {
  Common* common = Common::getInstance();
  if (common->getAccountVerify()) return;
  if (!common->isEnabledPurchaseSms() && !common->isEnabledPurchaseCard()) return;
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  // Its OK only closes it.
  box->setEvent(std::make_unique<OnEvenListener<int>>());
  box->setMessageText(kit::text("TXT_NOT_AUTHEN_NOTIFY"));
  if (box->getDimLayer()) box->getDimLayer()->setOpacity(PopupMessageBox::kDimOpacity);
  addChild(box, kit::kPopupZOrder);
}

// Counts one mail as read while the profile popup is open. Both the avatar and the histories
// button open it under kProfilePopupTag, so the count works from either.
void ShowGame::showNumberNewMail() {
  if (!getChildByTag(kProfilePopupTag)) return;
  --unreadMailCount;
  setBadge(mailBadge, mailBadgeLabel, unreadMailCount);
}

void ShowGame::updateLabelAnimation(JackpotLabel* label, long long from, long long to) {
  if (label) label->setJackpot(from, to);
}

void ShowGame::openTaiXiuAfterLogin() {
  // The lobby's own touches wait for the overlay only once the request is
  // out; a refusal or a zone the server does not open releases them.
  if (!Common::containInList(Common::getInstance()->getEnableGameIds(), kTaiXiuZone)) {
    showToastText(kit::text("MSG_COMING"), kComingSoonSeconds);
    return;
  }
  sendEnterZone(kTaiXiuZone);
  // The blocker goes up only after the request is sent. enterZoneResponse lifts it on a refusal,
  // enterRoomResponseHandler once the room reply comes.
  enableTouchGameZone(false);
}

// --- touches ---

void ShowGame::enableTouchGameZone(bool enable) {
  if (enable) {
    removeChildByTag(kTouchBlockerTag, true);
    return;
  }
  if (getChildByTag(kTouchBlockerTag)) return;
  engine::LayerColor* blocker = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visibleWidth, visibleHeight);
  if (!blocker) return;
  blocker->setPosition(visibleOrigin);
  blocker->setOpacity(0);
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // The layer blocks through its listener and not through what it draws: onTouchBegan claims every
  // touch, and swallowing keeps it from the listeners beneath.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, blocker);
  addChild(blocker, 0, kTouchBlockerTag);
}

void ShowGame::showToastText(const std::string& text, float seconds) { showToast(text.c_str(), seconds); }

// Only sends the request. The screen changes when enterZoneResponse takes the answer, in a later
// frame.
void ShowGame::sendEnterZone(int zone) { lobbySenders().getEnterZoneMessageFromServer(zone); }

// Acts on the start of a touch, so the later events of the same press do not open a second popup
// or send a second request. An unknown tag is ignored.
void ShowGame::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::BEGAN) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  Common* common = Common::getInstance();
  const ShowGameLinks& links = showGameLinks();
  switch (node->getTag()) {
    case kBackTag:
      onClickExit();
      break;
    case kTopUpTag:
      showPopupFrom(links.topUpPopup, "PURCHASE_MONEY", kit::topUpFrame(kit::TopUpOpener::Lobby), 0);
      break;
    case kSettingsTag:
      showPopupFrom(links.settingsPopup, "SETTING", POPUP_TYPE_SMALL, 0);
      break;
    case kAvatarTag:
      showPopupFrom(links.personalInfoPopup, "PERSONAL_INFORMATION", POPUP_TYPE_TAB, 0, kProfilePopupTag);
      break;
    case kShopTag:
      if (common->isEnabledTopup()) showPopupFrom(links.shopPopup, "BUY_ZUP_TITLE", POPUP_TYPE_NORMAL, 0);
      break;
    case kFanpageTag:
      PlatformServices::openUrl(common->getFanpageUrl());
      break;
    case kMailTag:
      showPopupFrom(links.mailPopup, "MAIL_TXT_HOME_UPPER", POPUP_TYPE_TAB, 0);
      break;
    case kEventsTag:
      showPopupFrom(links.eventPopup, "EVENT_TITLE", POPUP_TYPE_NORMAL, 0);
      break;
    case kGiftTag:
      if (common->isEnableGiftCode()) {
        // The tag check keeps a second gift code popup from opening over the first.
        if (!getChildByTag(kGiftCodePopupTag)) {
          showPopupFrom(links.giftCodePopup, "GIFTCODE_TITLE", POPUP_TYPE_TAB, 0, kGiftCodePopupTag);
        }
      } else {
        // With gift codes off, the server's app version picks the text: a negative one says coming
        // soon, others say maintenance.
        showToastText(kit::text(common->getServerAppVersion() < 0 ? "MSG_COMMING_SOON" : "MSG_MAINTAIN"),
                      kToastSeconds);
      }
      break;
    case kWheelTag:
      sendEnterZone(kWheelZone);
      break;
    case kRankingTag:
      showPopupFrom(links.eventRankingPopup, "TITLE_POPUP_EVENT_RANKING", POPUP_TYPE_TAB, 0);
      break;
    case kTopUserTag:
      showPopupFrom(links.topUserPopup, "TABLE_TOP_USER", POPUP_TYPE_TAB, 0);
      break;
    case kQuestTag:
      showPopupFrom(links.questPopup, "TITLE_POPUP_QUEST_INFO", POPUP_TYPE_TAB, 0);
      break;
    case kHistoriesTag:
      // The same popup as for the avatar, opened with 1 instead of 0 as its last number.
      showPopupFrom(links.personalInfoPopup, "PERSONAL_INFORMATION", POPUP_TYPE_TAB, 1, kProfilePopupTag);
      break;
    case kSlotIconTag:
      sendEnterZone(kSlotZone);
      break;
    default:
      break;
  }
}

// Acts on the end of a touch, unlike menuCallBack, and ignores presses while a mini-game is open.
void ShowGame::gameItemCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  Common* common = Common::getInstance();
  if (!node || common->isOpenMinigame()) return;
  const int tag = node->getTag();
  // This entry stands for several games, so it opens a chooser and returns before the game tag is
  // touched.
  if (tag == kTienLenTag) {
    if (PopupSelectGame* chooser = PopupSelectGame::create()) {
      chooser->setTag(PopupSelectGame::kTag);
      BaseScene::showPopup(chooser);
    }
    return;
  }
  // The tag must be stored before the zone is read: the zone comes from Common, and nothing else
  // here ties it to the button pressed.
  common->setGameTag(tag);
  const int zone = common->getZoneId();
  if (Common::containInList(common->getEnableGameIds(), zone)) {
    sendEnterZone(zone);
  } else {
    showToastText(kit::text("MSG_COMING"), kComingSoonSeconds);
  }
}

// Leaving takes three steps: the prompt, the logout request once the prompt calls back, and the
// scene change in logoutResponseHandler when the server agrees.
void ShowGame::onClickExit() {
  lobbyframe::showLogoutPrompt([] { lobbySenders().getLogoutMessageFromServer(true); });
}

// For callers that hold no lobby pointer. If another layer is running, the cast gives null and
// nothing happens.
void ShowGame::promptExitOfRunningLobby() {
  if (auto* lobby = dynamic_cast<ShowGame*>(BaseScene::runningMainLayer())) lobby->onClickExit();
}

// --- delegates ---

void ShowGame::onEventIconMiniGame(int zone) {
  if (Common::containInList(Common::getInstance()->getEnableGameIds(), zone)) {
    sendEnterZone(zone);
  } else {
    showToastText(kit::text("MSG_COMING"), kComingSoonSeconds);
  }
}

// Changes only the figure on screen; the balance in Common is left as it is.
void ShowGame::onEventMoneyMiniGame(bool isCash, long long money) {
  engine::Label* label = isCash ? cashLabel : goldLabel;
  if (label) label->setString(moneyText(money));
}

void ShowGame::onEvent(int code, std::string text) {
  // Code 0 of the list carries a new display name in text, which is shortened as in addNameBlock.
  // Code 10 reports a verification and does not use text.
  if (code == eventCodes[0]) {
    if (displayNameLabel) displayNameLabel->setString(Common::getDisplayNameSubText(text));
  } else if (code == eventCodes[10]) {
    getUserVerifyCallBack();
  }
}

// --- per frame ---

void ShowGame::update(float dt) {
  BaseScene::update(dt);
  // Each handler below takes its own message type and returns at once when nothing has arrived, so
  // an idle frame costs little.
  getHeadLineResponse();
  if (tickerContent && tickerStrip) {
    // Multiplying by dt keeps the speed the same at any frame rate.
    float x = tickerContent->getPositionX() - kHeadlineSpeed * dt;
    // Once the whole text has passed the left end, it starts again at the strip's right end. Text
    // 300 wide on a strip 800 wide jumps from just below -300 to 800.
    if (x < -tickerContent->getContentSize().width) x = tickerStrip->getContentSize().width;
    tickerContent->setPositionX(x);
  }
  getUserStatusResponse();
  enterZoneResponse();
  // The room list takes over from here: its replies are not the lobby's.
  if (leaving) return;
  enterRoomResponseHandler();
  exitRoomResponseHandler();
  jarResponseHandler();
  exitZoneResponseHandler();
  logoutResponseHandler();
  // A logout replaces the scene as well. Unscheduling update does not stop the call in progress,
  // so the flag must be checked again before more replies are taken.
  if (leaving) return;
  turnResponseHandler();
  betResponseHandler();
  updateMoneyResponseHandler();
  startMatchResponseHandler();
  matchBeginResponseHandler();
  matchEndResponseHandler();
  instantMessageResponseHandler();
  instantMessageHistoryResponseHandler();
  getQuestNotifycationResponse();
}

// Finds the field by name through reflection, so one method serves every reply type. The type is
// checked first because GetString may be called only on a single string field. Replies with no
// such field, or an empty one, show nothing.
void ShowGame::toastMessage(const google::protobuf::Message& reply) {
  const google::protobuf::FieldDescriptor* field = reply.GetDescriptor()->FindFieldByName("message");
  if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_STRING || field->is_repeated()) return;
  const std::string text = reply.GetReflection()->GetString(reply, field);
  if (!text.empty()) showToastText(text, kToastSeconds);
}

void ShowGame::getHeadLineResponse() {
  auto reply = takeReply<BINHeadLineResponse>(message_type::kHeadLine);
  // A failed or empty reply keeps the headlines already shown.
  if (!reply || !reply->responsecode() || reply->headlines_size() == 0) return;
  // The headlines are copied out because the reply is released when this method returns.
  Common::getInstance()->setHeadLineNotify(std::vector<BINNews>(reply->headlines().begin(), reply->headlines().end()));
  getNodeHello(tickerContent);
}

// An empty badge text hides the badge and leaves the label's old text alone. A badge that was
// never built is skipped.
void ShowGame::setBadge(engine::Node* badge, engine::Label* label, int count) {
  if (!badge) return;
  const std::string text = badgeText(count);
  badge->setVisible(!text.empty());
  if (label && !text.empty()) label->setString(text);
}

void ShowGame::getUserStatusResponse() {
  auto reply = takeReply<BINUserStatusResponse>(message_type::kUserStatus);
  if (!reply) return;
  // A failed reply keeps the old count, but its message is still shown below.
  if (reply->responsecode()) {
    unreadMailCount = reply->unreadmailcount();
    setBadge(mailBadge, mailBadgeLabel, unreadMailCount);
  }
  if (!reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

// Sorts the reply three ways: mini-game zones stay in the lobby, a refused game zone resets the
// choice, and an accepted one leads to the room list.
void ShowGame::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(message_type::kEnterZone);
  if (!reply) return;
  toastMessage(*reply);
  Common* common = Common::getInstance();
  // A reply without a zone counts as one of a game zone.
  const int zone = reply->zoneid();
  // An accepted mini-game needs nothing more here: its overlay is served from the enter-room
  // reply. A refusal clears the mini-game zone, and for Tai Xiu it also lifts the blocker set
  // after login.
  if (Common::inMiniGame(zone)) {
    if (!reply->responsecode()) {
      common->setMiniGameZoneId(-1);
      if (zone == kTaiXiuZone) enableTouchGameZone(true);
    }
    return;
  }
  if (!reply->responsecode()) {
    common->setRequestRoomType(-1);
    common->setZoneId(-1);
    return;
  }
  common->setRequestRoomType(reply->defaultroomtypeload());
  const bool displayRoomList = reply->has_enabledisplayroomlist() && reply->enabledisplayroomlist();
  // The lists must be stored before leaveForRoomList, which builds the next scene. Without the
  // flag, the lists already in Common are left as they are.
  if (displayRoomList) {
    common->setGoldRoomList(
        std::vector<BINRoomConfig>(reply->goldroomconfigs().begin(), reply->goldroomconfigs().end()));
    common->setCashRoomList(
        std::vector<BINRoomConfig>(reply->cashroomconfigs().begin(), reply->cashroomconfigs().end()));
  }
  // -1 means that no game zone is chosen, as after a refusal, so a late acceptance does not pull
  // the player out of the lobby.
  if (common->getZoneId() == -1) return;
  leaveForRoomList(displayRoomList, reply->defaultroomtypeload());
}

// Builds the next scene before taking anything apart, so if that fails the lobby keeps running
// unchanged. Only then does it set leaving, stop its own updates and replace the scene.
void ShowGame::leaveForRoomList(bool displayRoomList, int roomType) {
  const ShowGameLinks& links = showGameLinks();
  if (!links.roomListScene) {
    engine::log("ShowGame: no room list scene");
    return;
  }
  engine::Scene* next = links.roomListScene(displayRoomList, roomType, false, std::string());
  if (!next) {
    engine::log("ShowGame: the room list could not be made");
    return;
  }
  leaving = true;
  if (notice) notice->onHideNotify();
  unscheduleUpdate();
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  if (links.bubble) {
    if (engine::Node* bubble = links.bubble()) {
      // The bubble must be free of this lobby before the scene goes, since init attaches it only
      // when it has no parent.
      if (bubble->getParent()) bubble->removeFromParentAndCleanup(true);
    }
  }
  Common::getInstance()->clearMiniGame();
  engine::Director::getInstance()->replaceScene(next);
}

// Mini-game replies go to their overlay before touches are released. Any reply that names a zone
// lifts the blocker, whether or not the zone is a mini-game.
void ShowGame::enterRoomResponseHandler() {
  auto reply = takeReply<BINEnterRoomResponse>(message_type::kEnterRoom);
  if (!reply) return;
  toastMessage(*reply);
  if (!reply->has_zoneid()) return;
  if (Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kEnterRoom);
  enableTouchGameZone(true);
}

namespace {
// Replies of other screens that reach the lobby: toasted, and handed on
// only to an open overlay of their zone.
template <class T, class Route>
void consume(ShowGame* lobby, int typeId, Route routeWhen) {
  // Taking the reply removes it from the queue, so one that routeWhen turns down is toasted and
  // then dropped. The overlay gets a plain pointer that is valid only during the call, so it must
  // copy what it wants to keep.
  auto reply = takeReply<T>(typeId);
  if (!reply) return;
  if (!reply->message().empty()) lobby->showToast(reply->message().c_str(), kToastSeconds);
  if (routeWhen(*reply)) lobby->handlerMessageMiniGame(reply->zoneid(), reply.get(), typeId);
}

// Protobuf gives a default value for a field that was not sent, so has_zoneid is asked first.
template <class T>
bool miniGameZone(const T& reply) {
  return reply.has_zoneid() && Common::inMiniGame(reply.zoneid());
}
}  // namespace

// Only a successful exit reaches the overlay; a refused one is just toasted.
void ShowGame::exitRoomResponseHandler() {
  consume<BINExitRoomResponse>(this, message_type::kExitRoom,
                               [](const BINExitRoomResponse& r) { return r.responsecode() && miniGameZone(r); });
}

// Unlike the exit from a room, this is passed on whatever its response code, so the overlay must
// check the code itself.
void ShowGame::exitZoneResponseHandler() {
  consume<BINExitZoneResponse>(this, message_type::kExitZone,
                               [](const BINExitZoneResponse& r) { return miniGameZone(r); });
}

// Written out rather than passed to consume because the whole reply is logged first; the toast and
// the routing follow the same pattern.
void ShowGame::turnResponseHandler() {
  auto reply = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!reply) return;
  engine::log("turn response: %s", reply->DebugString().c_str());
  toastMessage(*reply);
  if (miniGameZone(*reply)) handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kTurn);
}

void ShowGame::betResponseHandler() {
  consume<BINBetResponse>(this, message_type::kBet, [](const BINBetResponse& r) { return miniGameZone(r); });
}

void ShowGame::startMatchResponseHandler() {
  consume<BINStartMatchResponse>(this, message_type::kStartMatch,
                                 [](const BINStartMatchResponse& r) { return miniGameZone(r); });
}

// Wider than miniGameZone: any zone other than 0 is passed on, so handlerMessageMiniGame may get
// ids that inMiniGame does not accept.
void ShowGame::matchBeginResponseHandler() {
  consume<BINMatchBeginResponse>(this, message_type::kMatchBegin,
                                 [](const BINMatchBeginResponse& r) { return r.has_zoneid() && r.zoneid() != 0; });
}

void ShowGame::matchEndResponseHandler() {
  consume<BINMatchEndResponse>(this, message_type::kMatchEnd,
                               [](const BINMatchEndResponse& r) { return miniGameZone(r); });
}

// Chat is passed on for every zone except 0, as is its history below; the message text itself is
// toasted as well.
void ShowGame::instantMessageResponseHandler() {
  consume<BINInstantMessageResponse>(this, message_type::kInstantMessage,
                                     [](const BINInstantMessageResponse& r) { return r.zoneid() != 0; });
}

void ShowGame::instantMessageHistoryResponseHandler() {
  consume<BINInstantMessageHistoryResponse>(this, message_type::kInstantMessageHistory,
                                            [](const BINInstantMessageHistoryResponse& r) { return r.zoneid() != 0; });
}

void ShowGame::getQuestNotifycationResponse() {
  auto reply = takeReply<BINQuestNotificationResponse>(message_type::kQuestNotification);
  if (!reply) return;
  toastMessage(*reply);
  // createScene asks with type 1, and only a successful answer of that type sets the shop button's
  // badge. Other types are toasted at most.
  if (reply->responsecode() && reply->type() == 1) setBadge(questBadge, questBadgeLabel, reply->completedquests());
}

// Leaves the choice between overlay and balances to routeMoneyUpdate. When the balances are meant,
// Common is already up to date as the second callback runs, so only the label is left to change.
// The first callback uses the reply by reference and must not be kept beyond this call.
void ShowGame::updateMoneyResponseHandler() {
  auto reply = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!reply) return;
  toastMessage(*reply);
  routeMoneyUpdate(
      *reply, Common::getInstance()->getUserId(), this,
      [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kUpdateMoney); },
      [this](bool isCash, std::int64_t balance) {
        engine::Label* label = isCash ? cashLabel : goldLabel;
        if (label) label->setString(moneyText(balance));
      });
}

// applyJarReply gets the lobby and a way to reach the overlay. That callback refers to the local
// reply, so it is valid only until this method returns.
void ShowGame::jarResponseHandler() {
  auto reply = takeReply<BINJarResponse>(message_type::kJar);
  if (!reply) return;
  toastMessage(*reply);
  lobbyframe::applyJarReply(
      *reply, this, [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kJar); });
}

void ShowGame::logoutResponseHandler() {
  auto reply = takeReply<BINLogoutResponse>(message_type::kLogout);
  if (!reply) return;
  // A refusal is toasted and the lobby carries on with its session.
  if (!reply->responsecode()) {
    showToastText(reply->message(), kToastSeconds);
    return;
  }
  // Set first, so that update stops after this handler and takes no more replies for a lobby on
  // its way out.
  leaving = true;
  // The session is cleared both in the stored settings and in Common; clearing only one would
  // leave the old id in the other.
  deletePref(Common::KEY_SESSION_ID);
  Common::getInstance()->setSessionId(Common::kNoSession);
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  NetworkManager* network = NetworkManager::getInstance();
  // The connection is closed before the intro scene is created, so the intro starts without the
  // old one.
  if (network->isConnected()) network->closeConnection();
  engine::Director::getInstance()->replaceScene(IntroScene::createScene());
}
