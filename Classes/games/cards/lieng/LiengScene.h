// The Lieng table (zone 11): up to six players, three cards each. The own
// cards first lie in a peek pile in the middle (dragged aside to peek) until
// the user flips them or the match begins; then the players bet in turns
// with the action row (raise, call, all-in, fold, check) until the server
// shows every hand and pays the pot. A returning user finds the running
// match rebuilt from the kept enter-room reply.
//
// Ids and amounts are int64 end to end; card lists from the server are
// checked (1..52, no repeats, at most three) and a bad one is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Card.h"
#include "PlayCardScene.h"
#include "common/BaCayCardSprite.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/PeekPile.h"
#include "common/UIMoneyTable.h"
#include "common/UIRaiseView.h"
#include "lieng/LiengAvatar.h"
#include "lieng/LiengPlayer.h"

class BINEnterRoomResponse;
class BINPlayer;
class MButton;
namespace engine {
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine

class LiengScene : public PlayCardScene, public UIRaiseView, public UIMoneyTable, public OnEvenConfirmRaise {
 public:
  static constexpr int kZone = 11;
  static constexpr int kListenerTag = 1000;
  static constexpr int kFlipTag = 1009;
  static constexpr int kReadyTag = 1001;
  static constexpr int kStartTag = 111;
  static constexpr int kPeekZOrder = 21;
  static constexpr int kOwnCardZOrder = 23;
  static constexpr int kMoneyLabelZOrder = 42;
  static constexpr int kPointEmoticon = 77;
  static constexpr int kNoEmoticon = 78;

  static engine::Scene* createScene(const TableSceneArgs& args);
  static LiengScene* create();

  ~LiengScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  Avatar* findAvatarOfPlayer(std::int64_t userId) override;
  std::int64_t getMinBetRoom() override;
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override;

  void initMenu() override;
  void initGame();
  // The flip button (1009); also 1001 (ready) and 111 (start), which no
  // button of this table carries.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  LiengPlayer* findPlayer(std::int64_t userId);
  LiengPlayer* findWaiting(std::int64_t userId);
  bool isUserPlaying();
  int getCurrentSizePlayers() const;
  void sortListPlayer();
  void deleteWaitingPlayer(std::int64_t userId);

  void showCall(std::int64_t userId);
  void throwMoney(Avatar* avatar, bool toPot);
  // The own cards: into the peek pile, or laid open at once.
  void sortCard(std::vector<int> ids);
  void latBai(std::vector<int> ids);
  // Opens the own cards; a second opening moves nothing.
  void flipOwnCards();
  void handleReEnterRoom(const BINEnterRoomResponse& reply);

  const std::vector<LiengAvatar*>& getSeats() const { return seats; }
  const std::vector<LiengPlayer>& getPlayers() const { return players; }
  const std::vector<BaCayCardSprite*>& getOwnCardSprites() const { return peek.sprites(); }
  const std::vector<Card>& getOwnCards() const { return ownCards; }
  engine::LayerColor* getPeekDimmer() const { return peek.dimmer(); }
  engine::Sprite* getPeekPlate() const { return peek.plate(); }
  MButton* getFlipButton() const { return flipButton; }
  int getTableStatus() const { return tableStatus; }
  int getMyTableIndex() const { return myTableIndex; }

  const char* kind() const override { return "LiengScene"; }

 protected:
  LiengScene() = default;

 private:
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  void displayInfoRemainCard();
  void setPositionPlayer(LiengPlayer& player, int index);
  void resetDisplayAvatar();
  void removeSeat(std::int64_t userId);
  void setOwner(std::int64_t userId);
  void restartRing(std::int64_t userId, int milliseconds);
  void clearOwnCards();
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

  std::vector<LiengAvatar*> seats;
  std::vector<Card> ownCards;
  PeekPile peek;
  MButton* flipButton = nullptr;
  std::vector<LiengPlayer> players;
  std::string totalCardPoint;
  std::string maxCardType;
  std::int64_t ownerUserId = 0;
  int tableStatus = 0;
  bool ownCardsOpen = false;
};
