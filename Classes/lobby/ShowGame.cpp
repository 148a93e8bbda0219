// The lobby: its links to the screens built elsewhere, creation, what it
// opens after a login, the touches and the delegates.
#include "ShowGame.h"

#include <memory>

#include "Common.h"
#include "LobbyFrame.h"
#include "MNotify.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "Popup.h"
#include "PopupMessageBox.h"
#include "PopupSelectGame.h"
#include "RequestSenders.h"
#include "ShowGameShared.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using showgame::kToastSeconds;

namespace {

RequestSenders* g_testSenders = nullptr;

}  // namespace

ShowGameLinks& showGameLinks() {
  static ShowGameLinks links;
  return links;
}

void resetShowGameLinks() { showGameLinks() = ShowGameLinks(); }

RequestSenders& lobbySenders() {
  if (g_testSenders) return *g_testSenders;
  return *NetworkManager::getInstance();
}

void setLobbySenders(RequestSenders* senders) { g_testSenders = senders; }

// --- creation ---

ShowGame::ShowGame() = default;
ShowGame::~ShowGame() = default;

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

bool ShowGame::init() {
  if (!BaseScene::init()) return false;
  ShowGameLinks& links = showGameLinks();
  if (links.bubble) {
    if (engine::Node* bubble = links.bubble()) {
      if (links.showBubble) links.showBubble();
      if (links.setBubbleEvent) links.setBubbleEvent(this);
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

void ShowGame::showMessageLogin(std::string text) {
  if (PopupMessageBox* box = PopupMessageBox::create()) {
    box->setMessageText(text);
    addChild(box, kLoginMessageZOrder);
  }
}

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

void ShowGame::showPopupChangeDisplayName() {
  Common* common = Common::getInstance();
  if (!Common::iequals(common->getUserName(), common->getDisplayName())) return;
  const ShowGameLinks& links = showGameLinks();
  if (!links.changeDisplayNamePopup) return;
  engine::Node* popup = links.changeDisplayNamePopup(this);
  if (!popup) return;
  addChild(popup, kit::kPopupZOrder);
  if (auto* framed = dynamic_cast<Popup*>(popup)) {
    framed->appear();
  } else if (links.appearPopup) {
    links.appearPopup(popup);
  }
}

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

void ShowGame::openTaiXiuAfterLogin() {
  // The lobby's own touches wait for the overlay only once the request is
  // out; a refusal or a zone the server does not open releases them.
  if (!Common::containInList(Common::getInstance()->getEnableGameIds(), kTaiXiuZone)) {
    showToastText(kit::text("MSG_COMING"), kComingSoonSeconds);
    return;
  }
  sendEnterZone(kTaiXiuZone);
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
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, blocker);
  addChild(blocker, 0, kTouchBlockerTag);
}

void ShowGame::showToastText(const std::string& text, float seconds) { showToast(text.c_str(), seconds); }

void ShowGame::sendEnterZone(int zone) { lobbySenders().getEnterZoneMessageFromServer(zone); }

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
        if (!getChildByTag(kGiftCodePopupTag)) {
          showPopupFrom(links.giftCodePopup, "GIFTCODE_TITLE", POPUP_TYPE_TAB, 0, kGiftCodePopupTag);
        }
      } else {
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
      showPopupFrom(links.personalInfoPopup, "PERSONAL_INFORMATION", POPUP_TYPE_TAB, 1, kProfilePopupTag);
      break;
    case kSlotIconTag:
      sendEnterZone(kSlotZone);
      break;
    default:
      break;
  }
}

void ShowGame::gameItemCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  Common* common = Common::getInstance();
  if (!node || common->isOpenMinigame()) return;
  const int tag = node->getTag();
  if (tag == kTienLenTag) {
    if (PopupSelectGame* chooser = PopupSelectGame::create()) {
      chooser->setTag(PopupSelectGame::kTag);
      BaseScene::showPopup(chooser);
    }
    return;
  }
  common->setGameTag(tag);
  const int zone = common->getZoneId();
  if (Common::containInList(common->getEnableGameIds(), zone)) {
    sendEnterZone(zone);
  } else {
    showToastText(kit::text("MSG_COMING"), kComingSoonSeconds);
  }
}

void ShowGame::onClickExit() {
  lobbyframe::showLogoutPrompt([] { lobbySenders().getLogoutMessageFromServer(true); });
}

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

void ShowGame::onEvent(int code, std::string text) {
  if (code == eventCodes[0]) {
    if (displayNameLabel) displayNameLabel->setString(Common::getDisplayNameSubText(text));
  } else if (code == eventCodes[10]) {
    getUserVerifyCallBack();
  }
}
