#include "Composition.h"

#include <memory>
#include <string>

#include "AppRegistry.h"
#include "LoginScene.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "PopupInviteToPlay.h"
#include "SceneTable.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"
#include "enter_room.pb.h"
#include "tienlen/TLMienNam.h"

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

engine::Scene* tienLenTable(const TableSceneArgs& a) {
  auto kept = a.reply ? std::make_unique<BINEnterRoomResponse>(*a.reply) : nullptr;
  return TLMienNam::createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                                a.passwordRequired, a.vipRoom, static_cast<int>(a.minBet), a.cardRemainingCount,
                                std::move(kept));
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
  app.tableScenes[5] = app.tableScenes[6] = &tienLenTable;
}

}  // namespace velkro
