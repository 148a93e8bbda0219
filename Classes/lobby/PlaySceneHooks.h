// What a game table needs of the screens built above the table base: the
// invitation popup of the room list's screens, the chat and settings popups
// and the floating mini-game bubble. The composition root fills the hooks; tests fill them with stubs.
// An empty hook means the screen is not there: the table then does nothing.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ChatPanel.h"

class BINViewUserInfoResponse;
class MiniGameIconDelegate;
class UIPopup;

namespace engine {
class Node;
}

struct PlaySceneHooks {
  // The invitation popup (title, popup type, first tab, cash room, room
  // index), built and asked for the users to invite, not yet shown.
  std::function<UIPopup*(const std::string& title, int type, int tab, bool vipRoom, int roomIndex)> invitePopup;
  // The chat popup (scope, a copy of the table's lines), not yet shown; the
  // table tags it, adds it and makes it appear.
  std::function<ChatPanel*(int scope, std::vector<ItemChat> lines)> chatPopup;
  // The settings popup by (title, popup type, first tab), not yet shown.
  std::function<UIPopup*(const std::string& title, int type, int tab)> settingsPopup;
  // The top-up popup by (title, popup type, first tab), not yet shown.
  std::function<UIPopup*(const std::string& title, int type, int tab)> topUpPopup;
  // The card of a tapped seat's player, filled from the view-user-info
  // reply, not yet added; the table places it (tag 311).
  std::function<engine::Node*(const BINViewUserInfoResponse& reply)> playerCard;
  // The one floating mini-game bubble: its node, its show() and the
  // receiver of its pick.
  std::function<engine::Node*()> bubble;
  std::function<void()> showBubble;
  std::function<void(MiniGameIconDelegate* delegate)> setBubbleEvent;
};

PlaySceneHooks& playSceneHooks();
void resetPlaySceneHooks();
