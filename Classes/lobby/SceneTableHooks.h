// What the room list needs of the screens around it that are built
// elsewhere (the lobby, the account and wallet popups, the floating
// mini-game bubble, the rules popup) and the way its requests leave. The
// composition root fills the hooks; tests fill them with stubs. An empty
// hook means the screen is not there: the room list then does nothing.
// Main thread only.
#pragma once

#include <functional>
#include <string>

class RequestSenders;
class UIPopup;

namespace engine {
class Node;
class Scene;
}  // namespace engine

struct RoomListHooks {
  // The lobby scene the back button returns to.
  std::function<engine::Scene*()> lobbyScene;
  // Framed popups by (title, popup type, first tab), not yet shown.
  using PopupFactory = std::function<UIPopup*(const std::string& title, int type, int tab)>;
  PopupFactory personalInfoPopup;
  PopupFactory settingsPopup;
  PopupFactory topUpPopup;
  PopupFactory eventPopup;
  PopupFactory mailPopup;
  PopupFactory rulesPopup;
  // The one floating mini-game bubble: its node, its show() and the pick
  // callback it calls with a zone that is not open yet.
  std::function<engine::Node*()> bubble;
  std::function<void()> showBubble;
  std::function<void(std::function<void(int zone)>)> setBubbleEvent;
};

RoomListHooks& roomListHooks();
void resetRoomListHooks();

// Where the room list's requests go: the process's NetworkManager unless
// a test installs its own (not owned; null restores the default).
RequestSenders& roomListSenders();
void setRoomListSenders(RequestSenders* senders);
