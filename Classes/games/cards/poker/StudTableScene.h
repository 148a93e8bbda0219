// What the stud tables (Poker, zone 3, and Xi To, zone 2) share: five seats
// placed as at Lieng, the players, the betting turns with the action row
// and the raise panel, the collection of the bets into the pot, the money
// updates, the winners and losers, the room events and the frame of the
// re-entry into a running match. Each table adds its cards through the
// hooks below.
//
// Ids and amounts are int64 end to end; JSON members are type-checked and
// card lists checked by the tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "PlayCardScene.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/UIMoneyTable.h"
#include "common/UIRaiseView.h"
#include "poker/PokerPlayer.h"
#include "poker/StudAvatar.h"

class BINEnterRoomResponse;
class BINMatchEndResponse;
class BINPlayer;
class MSprite;
namespace engine {
class Scene;
}

class StudTableScene : public PlayCardScene,
                       public UIRaiseView,
                       public UIMoneyTable,
                       public OnEvenConfirmRaise {
 public:
  static constexpr int kListenerTag = 1000;
  static constexpr int kReadyTag = 1001;
  static constexpr int kStartTag = 111;
  static constexpr int kOwnCardZOrder = 23;
  static constexpr int kMoneyLabelZOrder = 42;
  // The collection: chips fly after kCollectDelay, the pot shows the new
  // amount kPotDelay later.
  static constexpr float kCollectDelay = 0.6f;
  static constexpr float kPotDelay = 0.1f;

  ~StudTableScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  Avatar* findAvatarOfPlayer(std::int64_t userId) override;
  std::int64_t getMinBetRoom() override;
  // The action row's report: [(type key, t)] plus (money key, a) for a raise.
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override;

  void initMenu() override;
  void initGame();
  // Bound to no control: 1001 ready, 111 start (two players or more).
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  PokerPlayer* findPlayer(std::int64_t userId);
  PokerPlayer* findWaiting(std::int64_t userId);
  bool isUserPlaying();
  int getCurrentSizePlayers() const;
  void sortListPlayer();
  void deleteWaitingPlayer(std::int64_t userId);

  void showCall(std::int64_t userId);
  void throwMoney(Avatar* avatar, bool toPot);
  void handleReEnterRoom(const BINEnterRoomResponse& reply);

  StudAvatar* seatOf(std::int64_t userId);
  const std::vector<StudAvatar*>& getSeats() const { return seats; }
  const std::vector<PokerPlayer>& getPlayers() const { return players; }
  int getMyTableIndex() const { return myTableIndex; }
  int getTableStatus() const { return tableStatus; }

 protected:
  StudTableScene() = default;

  // Fills a new table as the room list and the login scene hand it over,
  // then builds it; the scene holding it.
  static engine::Scene* openTable(StudTableScene* table, const TableSceneArgs& args);

  // --- what each table tells ---
  virtual int tableZone() const = 0;
  virtual const char* turnTypeKey() const = 0;
  virtual const char* turnMoneyKey() const = 0;
  virtual StudAvatar* createSeat() = 0;
  // The own and the table's cards leave (a new match).
  virtual void clearTableCards() = 0;
  // Start match: a key of the table's own, then what follows the args.
  virtual void startMatchArg(const std::string& key, const std::string& value) { (void)key, (void)value; }
  virtual void afterStartMatch() {}
  // Turn: true when a next turn of 0 also names the first turn.
  virtual bool nextTurnZeroResets() const { return false; }
  // The server refused the user's turn request.
  virtual void turnRefused() {}
  virtual void turnArg(const std::string& key, const std::string& value, StudAvatar* acting) {
    (void)key, (void)value, (void)acting;
  }
  // Match end: the table's args, and how many cards a hand name is centred over.
  virtual void matchEndArgs(const BINMatchEndResponse& reply) { (void)reply; }
  virtual int handCardCount(StudAvatar* seat) { (void)seat; return 2; }
  // Money boxes before the first turn are the antes.
  virtual bool antesFromMoneyBoxes() const { return true; }
  // Re-entry: the table status as read, and the table's args.
  virtual void reEntryTableStatus(int status) { (void)status; }
  virtual void reEntryArg(const std::string& key, const std::string& value) { (void)key, (void)value; }

  // --- helpers for the tables ---
  // The face-down deck above the pot plate, hidden until a deal.
  MSprite* createDeck();
  std::int64_t me() const;
  void restartRing(std::int64_t userId, int milliseconds);
  // Every playing seat but the own.
  std::vector<StudAvatar*> otherPlayingSeats();

  std::vector<StudAvatar*> seats;
  std::vector<PokerPlayer> players;
  int tableStatus = 0;

 private:
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  void displayInfoRemainCard();
  void setPositionPlayer(PokerPlayer& player);
  void resetDisplayAvatar();
  void removeSeat(std::int64_t userId);
  void setOwner(std::int64_t userId);
  void collectBets(std::int64_t pot);
  void handleWinLose(const std::vector<std::int64_t>& winners, const std::vector<std::int64_t>& losers);

  void roomOwnerChangedResponse();
  void playerExitRoomResponse();
  void playerExitAfterMatchEndResponse();
  void playerEnterRoomResponse();
  void prepareNewMatchResponse();
  void startMatchResponse();
  void matchBeginResponse();
  void turnResponse();
  void betResponse();
  void matchEndResponse();
  void updateMoneyResponse();
  void readyToPlayResponse();
  void cancelExitAfterMatchEndResponse();

  std::int64_t ownerUserId = 0;
};
