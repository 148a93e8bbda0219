#include "Composition.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "MailHooks.h"
#include "ChatPanel.h"
#include "chat/MiniChat.h"
#include "chat/PopupChat.h"
#include "mail/PopupMail.h"
#include "settings/PopupSetting.h"
#include "events/PopupEventRanking.h"
#include "events/PopupQuestInfo.h"
#include "events/WebPopups.h"
#include "ranking/PopupTopUser.h"
#include "levelup/NodeLevelUp.h"
#include "player/NodeContactUser.h"
#include "profile/PopupChangeDisplayName.h"
#include "profile/PopupUserInfo.h"
#include "LoginScene.h"
#include "maubinh/MauBinhScene.h"
#include "bubble/MiniGamePopUp.h"
#include "help/PopupHelpToPlay.h"
#include "slot3x3/MarioSlot.h"
#include "minipoker/MiniPoker.h"
#include "threecards/MiniThreeCards.h"
#include "slot5x3/Slot5x3.h"
#include "wheel/VongQuayMayMan.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "PopupInviteToPlay.h"
#include "SceneTable.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"
#include "phom/PhomScene.h"
#include "xocdia/XocXocScene.h"
#include "xocdia/XocdiaScene.h"
#include "bacay/ThreeCardsScene.h"
#include "taixiu/TamXiNgau.h"
#include "lieng/LiengScene.h"
#include "enter_room.pb.h"
#include "tienlen/TLMienNam.h"
#include "topup/PopupNapGold.h"
#include "history/NodeLichSu.h"
#include "giftcode/PopupGiftCode.h"
#include "shop/PopupCuaHang.h"
#include "shop/PopupUuDaiVip.h"
#include "poker/PokerScene.h"
#include "xito/XitoScene.h"

namespace velkro {

namespace {

engine::Scene* lobbyAfterLogin(const std::string& message, bool afterLogin) {
  return ShowGame::createScene(message, afterLogin);
}

// Coming back from a room list: no login message, no after-login popups.
engine::Scene* lobbyFromRoomList() { return ShowGame::createScene(std::string(), false); }

engine::Scene* roomList(bool displayRoomList, int roomType, bool notEnoughMoney, const std::string& message) {
  return SceneTable::createScene(displayRoomList, roomType, notEnoughMoney, message);
}

engine::Node* bubble() { return MiniGamePopUp::getInstance(); }
void showBubble() {
  if (MiniGamePopUp* b = MiniGamePopUp::getInstance()) b->show();
}
void setBubbleDelegate(MiniGameIconDelegate* delegate) {
  if (MiniGamePopUp* b = MiniGamePopUp::getInstance()) b->setEvent(delegate);
}

engine::Scene* tienLenTable(const TableSceneArgs& a) {
  auto kept = a.reply ? std::make_unique<BINEnterRoomResponse>(*a.reply) : nullptr;
  return TLMienNam::createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                                a.passwordRequired, a.vipRoom, static_cast<int>(a.minBet), a.cardRemainingCount,
                                std::move(kept));
}

// Login, lobby, room list and the table base find each other.
void installSceneLinks() {
  AppRegistry& app = appRegistry();
  app.loginScene = &LoginScene::createScene;
  app.lobbyExitPrompt = &ShowGame::promptExitOfRunningLobby;
  loginSceneLinks().lobbyScene = &lobbyAfterLogin;
  showGameLinks().roomListScene = &roomList;
  roomListHooks().lobbyScene = &lobbyFromRoomList;
  PlayScene::roomListScene = &roomList;
  playSceneHooks().invitePopup = &PopupInviteToPlay::createForRoom;
}

// The table scenes by zone.
void installTables() {
  AppRegistry& app = appRegistry();
  app.tableScenes[PhomScene::kZone] = [](const TableSceneArgs& args) { return PhomScene::createScene(args); };
  app.tableScenes[XocXocScene::kZone] = [](const TableSceneArgs& args) { return XocXocScene::createScene(args); };
  app.tableScenes[XocdiaScene::kZone] = [](const TableSceneArgs& args) { return XocdiaScene::createScene(args); };
  app.tableScenes[MauBinhScene::kZone] = &MauBinhScene::createFromArgs;
  app.tableScenes[LiengScene::kZone] = &LiengScene::createScene;
  app.tableScenes[PokerScene::kZone] = &PokerScene::createScene;
  app.tableScenes[XitoScene::kZone] = &XitoScene::createScene;
  app.tableScenes[ThreeCardsScene::kZone] = &ThreeCardsScene::createScene;
  app.tableScenes[5] = app.tableScenes[6] = &tienLenTable;
}

// The floating mini-game bubble in the lobby, the room lists and the tables.
void installMiniGameBubble() {
  appRegistry().hideMiniGameBubbleInfo = [](bool immediately) {
    if (MiniGamePopUp* b = MiniGamePopUp::getInstance()) b->hiddenInfoExtend(immediately);
  };
  showGameLinks().bubble = playSceneHooks().bubble = roomListHooks().bubble = &bubble;
  showGameLinks().showBubble = playSceneHooks().showBubble = roomListHooks().showBubble = &showBubble;
  showGameLinks().setBubbleEvent = playSceneHooks().setBubbleEvent = &setBubbleDelegate;
  roomListHooks().setBubbleEvent = [](std::function<void(int)> pick) {
    if (MiniGamePopUp* b = MiniGamePopUp::getInstance()) b->setEvent(std::move(pick));
  };
}

// The mini-game overlays, opened by the router on their enter-room replies.
void installMiniGames() {
  AppRegistry& app = appRegistry();
  app.miniGameOverlays[TamXiNgau::kZone] = [](MiniGameMoneyDelegate* d) -> engine::Node* { return TamXiNgau::create(d); };
  // The 3x3 slots.
  app.miniGameOverlays[MarioSlot::kZone] = &SpinGameView::createFor<MarioSlot>;
  app.miniGameOverlays[MiniPoker::kZone] = &SpinGameView::createFor<MiniPoker>;
  app.miniGameOverlays[MiniThreeCards::kZone] = &SpinGameView::createFor<MiniThreeCards>;
  // The 5x3 slots: the lobby icon opens zone 25; zone 23 opens on its 1008.
  app.miniGameOverlays[Slot777::kZone] = &SpinGameView::createFor<Slot777>;
  app.miniGameOverlays[TreasureScene::kZone] = &SpinGameView::createFor<TreasureScene>;
  app.miniGameOverlays[VongQuayMayMan::kZone] = &SpinGameView::createFor<VongQuayMayMan>;
}

// The how-to-play pages of the room list, chat and settings.
void installHelpChatAndSettings() {
  roomListHooks().rulesPopup = [](const std::string& title, int type, int tab) -> UIPopup* {
    return PopupHelpToPlay::createPopup(title, static_cast<POPUP_TYPE>(type), tab);
  };
  playSceneHooks().chatPopup = [](int scope, std::vector<ItemChat> lines) -> ChatPanel* {
    return PopupChat::createPopup(scope, std::move(lines));
  };
  chatPanelHooks().miniChat = [](int scope, std::vector<ItemChat> lines) -> ChatPanel* {
    return MiniChat::createPopup(scope, std::move(lines));
  };
  showGameLinks().settingsPopup = &PopupSetting::createPopup;
  roomListHooks().settingsPopup = &PopupSetting::createPopup;
  playSceneHooks().settingsPopup = &PopupSetting::createPopup;
  appRegistry().settingsPopup = &PopupSetting::createPopup;
}

// Events, quests, rankings, gift codes, the shop, the terms page and the
// mailbox.
void installLobbyPopups() {
  auto framed = [](auto factory) {
    return [factory](const std::string& title, int type, int tab) -> UIPopup* {
      return factory(title, static_cast<POPUP_TYPE>(type), tab);
    };
  };
  showGameLinks().eventPopup = roomListHooks().eventPopup = framed(&PopupEvent::createPopup);
  showGameLinks().eventRankingPopup = framed(&PopupEventRanking::createPopup);
  showGameLinks().topUserPopup = framed(&PopupTopUser::createPopup);
  showGameLinks().questPopup = framed(&PopupQuestInfo::createPopup);
  showGameLinks().giftCodePopup = framed(&PopupGiftCode::createPopup);
  showGameLinks().shopPopup = framed(&PopupCuaHang::createPopup);
  loginSceneLinks().termsPopup = []() -> engine::Node* { return PopupPolicy::create(); };
  showGameLinks().mailPopup = roomListHooks().mailPopup = [](const std::string& title, int type, int tab) -> UIPopup* {
    return PopupMail::createPopup(title, type, tab);
  };
}

// The top-up popup: lobby, room list (its button and the not-enough-money
// box), tables and the recharge mail.
void installWallet() {
  AppRegistry& app = appRegistry();
  auto topUp = [](const std::string& title, int type, int tab) -> UIPopup* {
    return PopupNapGold::createPopup(title, static_cast<POPUP_TYPE>(type), tab);
  };
  app.topUpPopup = showGameLinks().topUpPopup = roomListHooks().topUpPopup = playSceneHooks().topUpPopup = topUp;
  app.rechargeTopUp = [](const std::string& provider, const std::string& serial, const std::string& pin) {
    PopupNapGold::openWithRechargeCard(provider, serial, pin);
  };
  // A recharge mail opens it with the mail's card; the popup decides, by the
  // switches, whether the card tab takes it.
  mailHooks().openTopUpWithCard = [](const std::string&, int, const RechargeCard& card) {
    PopupNapGold::openWithRechargeCard(card.provider, card.serial, card.pin);
  };
}

// The profile and its edits, another player's card, the level-up overlay.
void installAccount() {
  const auto personalInfo = [](const std::string& title, int type, int tab) -> UIPopup* {
    return PopupUserInfo::createPopup(title, static_cast<POPUP_TYPE>(type), tab);
  };
  showGameLinks().personalInfoPopup = roomListHooks().personalInfoPopup = personalInfo;
  personalInfoHooks().historiesTab = [](float width, float height, float fontSize) -> engine::Node* {
    NodeLichSu* histories = NodeLichSu::create();
    if (histories) histories->initContent(width, height, fontSize);
    return histories;
  };
  personalInfoHooks().vipPage = [](const std::string& baseUrl) -> engine::Node* {
    PopupUuDaiVip* page = PopupUuDaiVip::create(baseUrl);
    if (page) page->appear(true);
    return page;
  };
  showGameLinks().changeDisplayNamePopup = [](OnEvenListener<std::string>* listener) -> engine::Node* {
    PopupChangeDisplayName* popup = PopupChangeDisplayName::create();
    if (popup) popup->setEvent(listener);
    return popup;
  };
  playSceneHooks().playerCard = [](const BINViewUserInfoResponse& reply) -> engine::Node* {
    NodeContactUser* card = NodeContactUser::create();
    if (card) card->viewUserInfo(reply);
    return card;
  };
  appRegistry().levelUpNode = [](int level) -> engine::Node* { return NodeLevelUp::create(level); };
}

}  // namespace

void installSubsystems() {
  // Present: login, lobby, room list, the table base, the tables that have
  // their scenes below, the mini-game bubble and frame. Still empty until
  // their subsystems join: the other table scenes by zone (appRegistry().
  // tableScenes), the mini-game overlays, the wallet popups of the lobby
  // and the room list.
  installSceneLinks();
  installTables();
  installMiniGameBubble();
  installMiniGames();
  installHelpChatAndSettings();
  installLobbyPopups();
  installWallet();
  installAccount();
}

}  // namespace velkro
