#include "Composition.h"

#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "ChatPanel.h"
#include "chat/MiniChat.h"
#include "chat/PopupChat.h"
#include "settings/PopupSetting.h"
#include "LoginScene.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "PopupInviteToPlay.h"
#include "SceneTable.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"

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

}  // namespace

void installSubsystems() {
  // Present: login, lobby, room list and the table base. Still empty until
  // their subsystems join: the table scenes by zone (appRegistry().
  // tableScenes), the mini-game overlays and bubble, the level-up node, the
  // account and wallet popups of the lobby and the room list.
  AppRegistry& app = appRegistry();
  app.loginScene = &LoginScene::createScene;
  app.lobbyExitPrompt = &ShowGame::promptExitOfRunningLobby;

  loginSceneLinks().lobbyScene = &lobbyAfterLogin;
  showGameLinks().roomListScene = &roomList;
  roomListHooks().lobbyScene = &lobbyFromRoomList;
  PlayScene::roomListScene = &roomList;
  playSceneHooks().invitePopup = &PopupInviteToPlay::createForRoom;
  // Chat and settings.
  playSceneHooks().chatPopup = [](int scope, std::vector<ItemChat> lines) -> ChatPanel* {
    return PopupChat::createPopup(scope, std::move(lines));
  };
  chatPanelHooks().miniChat = [](int scope, std::vector<ItemChat> lines) -> ChatPanel* {
    return MiniChat::createPopup(scope, std::move(lines));
  };
  showGameLinks().settingsPopup = &PopupSetting::createPopup;
  roomListHooks().settingsPopup = &PopupSetting::createPopup;
  playSceneHooks().settingsPopup = &PopupSetting::createPopup;
  app.settingsPopup = &PopupSetting::createPopup;
}

}  // namespace velkro
