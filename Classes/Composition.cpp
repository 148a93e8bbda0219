#include "Composition.h"

#include <string>

#include "AppRegistry.h"
#include "LoginScene.h"
#include "maubinh/MauBinhScene.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "PopupInviteToPlay.h"
#include "SceneTable.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"
#include "phom/PhomScene.h"
#include "xocdia/XocXocScene.h"
#include "lieng/LiengScene.h"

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
  // Present: login, lobby, room list, the table base and the Phom table. Still empty until
  // their subsystems join: the other table scenes by zone (appRegistry().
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
  app.tableScenes[PhomScene::kZone] = [](const TableSceneArgs& args) { return PhomScene::createScene(args); };
  app.tableScenes[XocXocScene::kZone] = [](const TableSceneArgs& args) { return XocXocScene::createScene(args); };
  app.tableScenes[MauBinhScene::kZone] = &MauBinhScene::createFromArgs;

  app.tableScenes[LiengScene::kZone] = &LiengScene::createScene;
}

}  // namespace velkro
