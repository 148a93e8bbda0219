// Upward links of the start-up layer: what the base scene, the intro scene
// and the back key need of the screens built above them (login, lobby,
// tables, mini-games, account). The composition root fills them at start;
// tests fill them with stubs. Main thread. An empty entry means the
// subsystem is not there: callers then do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MiniGameInterfaces.h"
#include "player.pb.h"

class BINEnterRoomResponse;
class UIPopup;

namespace engine {
class Node;
class Scene;
}  // namespace engine

// What the room list and the login scene hand to a table scene.
struct TableSceneArgs {
  int roomIndex = 0;
  std::vector<BINPlayer> playing;
  std::vector<BINPlayer> waiting;
  bool createRoom = false;
  int gameTag = 0;
  bool displayRoomList = false;
  bool passwordRequired = false;
  bool vipRoom = false;
  std::int64_t minBet = 0;
  const BINEnterRoomResponse* reply = nullptr;  // not owned; valid during the call
  std::string betsRatio;
  std::int64_t hostId = -1;
  // The reply's "cardRemainingCount" argument, empty when absent.
  std::string cardRemainingCount;
};

struct AppRegistry {
  // The login scene (goGame, the back key on registration).
  std::function<engine::Scene*()> loginScene;
  // The table scene of a zone.
  std::map<int, std::function<engine::Scene*(const TableSceneArgs&)>> tableScenes;
  // The overlay of a mini-game zone: an autoreleased node that is also an
  // EventHandlerMessageMiniGame; null when it cannot be made.
  std::map<int, std::function<engine::Node*(MiniGameMoneyDelegate*)>> miniGameOverlays;
  // The floating mini-game bubble folds its open game list (at once: true).
  std::function<void(bool immediately)> hideMiniGameBubbleInfo;
  // The level-up animation node for a new level.
  std::function<engine::Node*(int level)> levelUpNode;
  // The lobby's exit prompt (back key in the lobby).
  std::function<void()> lobbyExitPrompt;
  // The settings popup by (title, popup type, first tab), not yet shown; the
  // overlays' menus open it.
  std::function<UIPopup*(const std::string& title, int type, int tab)> settingsPopup;
  // The top-up popup by (title, popup type, first tab), not yet shown.
  std::function<UIPopup*(const std::string& title, int type, int tab)> topUpPopup;
  // Opens and shows the top-up popup for a recharge mail's card (provider
  // code, serial, pin), its phone-card tab prefilled when cash purchase is on.
  std::function<void(const std::string& provider, const std::string& serial, const std::string& pin)>
      rechargeTopUp;
};

AppRegistry& appRegistry();
// Back to all empty (tests).
void resetAppRegistry();

// The table's exit registration that the back key toggles: set after an
// exit request (1012), cleared after a cancel (1020). The table keeps it
// here so the back key and the table's own button agree.
struct TableExitState {
  bool checkExitRoom = false;
  int roomIndex = 0;
};
TableExitState& tableExitState();

// Mini-game zones and the tags of their overlays on the main layer.
int miniGameOverlayTag(int zone);  // -1 outside the mini-game zones
