// Base layer of every game table. It builds what every table shows around
// the game (table picture, room header, side menu, top-up, chat and
// screenshot buttons, invite buttons, the notice), fixes the seats of the
// zone and where they sit, and handles the replies that are the same at
// every table: back to the room list, leaving, chat and its history, thrown
// items, another player's information, invitation answers, the jackpot and
// the replies of open mini-games. The games derive from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Avatar.h"
#include "BaseScene.h"
#include "MiniGameDelegates.h"
#include "PlaySceneHooks.h"
#include "ReplyPool.h"
#include "Player.h"
#include "TableRules.h"
#include "enter_room.pb.h"
#include "player.pb.h"

class MChat;

class MButton;
class MNotify;
namespace engine {
class Label;
class Scene;
class Sprite;
class SpriteFrame;
}  // namespace engine

class PlayScene : public BaseScene, public MiniGameIconDelegate {
 public:
  // Menu button tags.
  static constexpr int kMoreTag = 47;
  static constexpr int kBackTag = 113;
  static constexpr int kSettingTag = 116;
  static constexpr int kCashTag = 103;
  static constexpr int kChatTag = 102;
  static constexpr int kChatTextTag = 164;
  static constexpr int kShareTag = 105;
  static constexpr int kScreenshotTag = 916;
  // Children of the table layer.
  static constexpr int kMenuShadeTag = 1;
  static constexpr int kMenuShadeZOrder = 43;
  static constexpr int kMenuZOrder = 44;
  static constexpr int kEffectZOrder = 41;
  static constexpr int kPlayerCardTag = 311;
  static constexpr int kChatPopupTag = 338;
  static constexpr int kCountDownTag = 223;
  static constexpr int kBubbleZOrder = 53;
  static constexpr int kChatScope = 2;
  static constexpr float kChatBubbleSeconds = 3.f;

  // Where a screenshot goes: a platform setting, "%lld" the time in ms.
  static std::string screenshotPathFormat;
  // The room list a table returns to (displayRoomList, request room type,
  // not enough money, exit message); set by the room list's screens.
  static std::function<engine::Scene*(bool, int, bool, const std::string&)> roomListScene;

  static void setRoomIndex(int index) { roomIndex = index; }
  static int getRoomIndex() { return roomIndex; }
  static bool isExitRegistered();
  static int showInvitePlayer(int value) { return value; }

  ~PlayScene() override;
  bool init() override;
  void update(float dt) override;
  void onEventMoneyMiniGame(bool isCash, long long money) override;
  void onEventIconMiniGame(int zone) override;
  virtual Avatar* findAvatarOfPlayer(std::int64_t userId);

  void initCapacitySize();
  virtual void initMenu();
  engine::Vec2 getPositionAvatar(int seat);
  // The seat of a player's server table index; -1 when it is outside the table.
  int seatOfTableIndex(int tableIndex) const;
  virtual float cardWidth();
  virtual float posYCard();
  void showBtnInvite(int seat, bool visible);
  void showValueMatch(std::string matchId);
  void resetMinBetLabel(int minBet);

  // --- shared effects ---
  void addCountDown(int seconds, bool unused);
  void showNotifyWating();
  void moveChip(engine::Vec2 from, engine::Vec2 to);
  void runAnimation(const char* json, const char* atlas, engine::Vec2 position, float scale, float seconds);
  std::vector<engine::SpriteFrame*> getFrameAnimation(const char* format, int count);
  void addNemAnimation(Avatar* from, Avatar* to, int item);
  void showHiddenTouch(float seconds);
  void hiddenCardRemainingCount(std::vector<Avatar*>& seats);
  // A new match starts: the marks of the last match end leave every seat.
  void clearResults();

  void capture();
  void afterCaptured(bool ok, const std::string& path);

  virtual void displayLockRoomForOwner(int) {}
  virtual void showBtnWithWatingPlayer(bool) {}
  void showChatRecent(const table::ChatLine&) {}
  // The base form of placing a player at his seat (each game has its own).
  void setPositionPlayer(Player& player);

  // --- room accessors ---
  void setPlayerList(std::vector<BINPlayer> players) { playerList = std::move(players); }
  std::vector<BINPlayer> getPlayerList() const { return playerList; }
  void setWaitingPlayerList(std::vector<BINPlayer> players) { waitingPlayerList = std::move(players); }
  std::vector<BINPlayer> getWaitingPlayerList() const { return waitingPlayerList; }
  void setPassWordRequired(bool v) { passWordRequired = v; }
  bool getPassWordRequired() const { return passWordRequired; }
  void setCreateRoom(bool v) { createRoom = v; }
  bool isCreateRoom() const { return createRoom; }
  void setVipRoom(bool v) { vipRoom = v; }
  bool isVipRoom() const { return vipRoom; }
  void setDisplayRoomList(bool v) { displayRoomList = v; }
  bool isDisplayRoomList() const { return displayRoomList; }
  void setMinBet(int v) { minBet = v; }
  int getMinBet() const { return minBet; }
  // The table keeps the reply that opened it (to rebuild a running match).
  void setEnterRoomResponse(Reply<BINEnterRoomResponse> reply) { enterRoomResponse = std::move(reply); }
  // A copy of a reply the caller keeps.
  void setEnterRoomResponse(const BINEnterRoomResponse* reply);
  BINEnterRoomResponse* getEnterRoomResponse() const { return enterRoomResponse.get(); }
  const std::vector<table::ChatLine> getChatHistory() const { return chatHistory.lines(); }
  bool isMenuOpen() const { return menuOpen; }
  engine::Sprite* getTablePicture() const { return tablePicture; }

  // A game's cancel reply (1020) naming the user ends the registration.
  void cancelExitReplied(bool accepted, std::int64_t cancelUserId);

  void menuCallBack(int tag);
  void inviteCallBack();

  const char* kind() const override { return "PlayScene"; }

 protected:
  PlayScene() = default;

  // The signed-in user, as every table compares seats and turns with it.
  static std::int64_t me();
  // The user's own id; 0 names nobody, not him.
  static bool isMe(std::int64_t userId) { return userId != 0 && userId == me(); }

  void hideButtonInGame();
  void leaveTable();
  void hostBubble();
  void leaveBubble();
  void showMessage(const std::string& message, float seconds = kMessageToastSeconds);
  // The new-match countdown of `milliseconds` in place of the one shown.
  void replaceCountDown(int milliseconds, bool flag = true);
  // The zone this table plays: the one the user entered.
  virtual int tableZone() const;
  // The zone field is optional in every reply: one that names no zone is
  // this table's. Every table asks these, so that all agree.
  int replyZone(const google::protobuf::Message& reply) const;
  bool isForThisTable(const google::protobuf::Message& reply) const;
  // A reply of another zone goes to the mini-game router; true when it was
  // not the table's own.
  bool routedElsewhere(google::protobuf::Message* reply, int typeId);
  // The same; `zoneId` is the reply's field as read, so the reply itself
  // tells whether it named a zone at all.
  bool routedElsewhere(int zoneId, google::protobuf::Message* reply, int typeId);
  // A money update (1018) of another zone goes to the mini-game router; true
  // when its boxes move this table's balances: the table's own, and Tai
  // Xiu's, whose wins and losses are the players' too. The user's own box
  // of any other zone no overlay shows is the balance all the same, and his
  // seat shows it in the room's currency; no other seat moves.
  bool moneyUpdateMovesTable(google::protobuf::Message* reply);
  void openChat(bool withEmoticons);
  // The chat popup while it is open, else null.
  ChatPanel* openChatPopup() const;

  // The polls, in the order update runs them.
  void enterZoneResponse();
  void chatResponse();
  // Moves the bubble just shown for `seat` beside it, clear of the other
  // seats and the bet slider.
  void placeChatBubble(Avatar* seat);
  void placeChatBubble(MChat* bubble, Avatar* seat);
  // What a bubble over `seat` must not cover.
  std::vector<engine::Rect> bubbleObstacles(const MChat* bubble, const Avatar* seat) const;
  void keepChatBubblesClear();
  static constexpr const char* kBubbleWatchKey = "chat_bubbles";
  void chatHistoryResponse();
  void lockRoomResponse();
  void enterRoomResponseOfMiniGame();
  void viewUserInfoResponse();
  void textEmoticonResponse();
  void invitationAnswerResponse();
  void exitRoomResponse();
  void jarResponse();
  void exitZoneResponse();

  static int roomIndex;

  bool menuOpen = false;
  std::vector<MButton*> inviteButtons;
  std::vector<BINPlayer> playerList;
  std::vector<BINPlayer> waitingPlayerList;
  std::vector<Avatar*> avatars;
  // The table's text bubbles and their speakers, kept clear while shown.
  std::vector<std::pair<MChat*, Avatar*>> chatBubbles;
  int capacity = 4;
  int myTableIndex = -1;
  bool passWordRequired = false;
  bool createRoom = false;
  bool vipRoom = false;
  bool chatHistoryLoaded = false;
  bool displayRoomList = false;
  int minBet = 0;
  Reply<BINEnterRoomResponse> enterRoomResponse;
  engine::Label* minBetLabel = nullptr;
  engine::Label* matchIdLabel = nullptr;
  engine::Label* titleLabel = nullptr;
  engine::Label* roomNumberLabel = nullptr;
  MButton* backButton = nullptr;
  MButton* moreButton = nullptr;
  MButton* cashButton = nullptr;
  MButton* chatButton = nullptr;
  MButton* settingButton = nullptr;
  MButton* screenshotButton = nullptr;
  table::ChatHistory chatHistory;
  MNotify* notice = nullptr;
  bool notEnoughMoney = false;
  std::string exitMessage;
  engine::Sprite* tablePicture = nullptr;
  // The user has left the table (an exit at once); the next enter-zone reply
  // of the table's zone takes him to the room list.
  bool leftTable = false;

 private:
  // The steps of initMenu, in its order; without all the menu buttons the
  // menu stops after the background.
  void addTableBackground();
  bool createMenuButtons();
  void placeMenuButtons();
  void addTablePicture();
  void addRoomHeader();
  void addInviteButtons();
};
