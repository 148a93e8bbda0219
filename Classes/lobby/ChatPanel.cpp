/*
 * Holds the one shared `ChatPanelHooks`, made on first use; resetting empties its callbacks.
 */
#include "ChatPanel.h"

ChatPanelHooks& chatPanelHooks() {
  static ChatPanelHooks hooks;
  return hooks;
}

void resetChatPanelHooks() { chatPanelHooks() = ChatPanelHooks(); }
