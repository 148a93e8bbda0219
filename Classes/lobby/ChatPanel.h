// The chat line and the chat views as the hosts of a chat see them: a game
// table opens its chat popup, the Tai Xiu overlay its chat panel, and both
// hand them the lines their replies bring. The views themselves are built
// with the account screens; the composition root fills chatPanelHooks().
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Node;
}

// One chat line: an emoticon (id not 0) or a text, with its sender.
class ItemChat {
 public:
  ItemChat() = default;
  ItemChat(const ItemChat&) = default;
  ItemChat& operator=(const ItemChat&) = default;
  ItemChat(ItemChat&&) = default;
  ItemChat& operator=(ItemChat&&) = default;
  virtual ~ItemChat() = default;

  int getEmoticonId() const { return emoticonId; }
  void setEmoticonId(int id) { emoticonId = id; }
  const std::string& getSenderUserName() const { return senderUserName; }
  void setSenderUserName(std::string name) { senderUserName = std::move(name); }
  std::int64_t getSenderUserId() const { return senderUserId; }
  void setSenderUserId(std::int64_t id) { senderUserId = id; }
  const std::string& getMessageChat() const { return messageChat; }
  void setMessageChat(std::string text) { messageChat = std::move(text); }
  // "r,g,b" in decimal; empty for the default colour.
  const std::string& getColorCode() const { return colorCode; }
  void setColorCode(std::string code) { colorCode = std::move(code); }

 private:
  int emoticonId = 0;
  std::string senderUserName;
  std::int64_t senderUserId = 0;
  std::string messageChat;
  std::string colorCode;
};

// What a host does with its chat view. chatNode() is the node the host adds
// (and tags); the view keeps no history of its own beyond its rows.
class ChatPanel {
 public:
  virtual ~ChatPanel() = default;
  virtual engine::Node* chatNode() = 0;
  virtual void setPosition(const engine::Vec2& position) = 0;
  virtual float getWidth() const = 0;
  virtual float getHeight() const = 0;
  virtual void appear() = 0;
  // One more line; `count` is the number of lines the host now holds.
  virtual void showHistoryChat(ItemChat line, int count) = 0;
  virtual void showLstHistoryChat(std::vector<ItemChat> lines) = 0;
  // The table popup opens on its emoticon panel; other views have none.
  virtual void showDefaultEmoticonChat() {}
};

struct ChatPanelHooks {
  // The Tai Xiu chat panel: (scope, a copy of the host's lines), not yet
  // added anywhere; null when it cannot be made.
  std::function<ChatPanel*(int scope, std::vector<ItemChat> lines)> miniChat;
};

ChatPanelHooks& chatPanelHooks();
void resetChatPanelHooks();
