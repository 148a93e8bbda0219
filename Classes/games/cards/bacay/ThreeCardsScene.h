// The Ba Cay table (zone 1): up to six players, three cards each, against a
// host (the room owner). In the betting phase every other player bets with
// the host on the raise panel, may put the minimum bet into the chicken pot
// and may offer side bets of one or two minimum bets to the other seats,
// which they accept with the same buttons. Then each gets three cards in a
// peek pile, drags them aside to peek and presses "compare"; the server
// shows the hands and pays, the chicken pot going to one player. A returning
// user finds the running match rebuilt from the kept enter-room reply.
//
// Ids and amounts are int64 end to end; card lists from the server are
// checked (1..52, no repeats, at most three) and a bad one is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "Card.h"
#include "OnEvenListener.h"
#include "bacay/ThreeCardAvatar.h"
#include "bacay/ThreeCardPlayer.h"
#include "common/BettingTableScene.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/PeekPile.h"
#include "common/UIConfirmRaiseView.h"

class BINBetResponse;
class MButton;
namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class ThreeCardsScene : public BettingTableScene<ThreeCardAvatar, ThreeCardPlayer>,
                        public OnEvenListener<BINBetResponse*>,
                        public UIConfirmRaiseView,
                        public OnEvenConfirmRaise {
 public:
  static constexpr int kZone = 1;
  static constexpr int kListenerTag = 1000;
  static constexpr int kChickenTag = 1008;
  static constexpr int kCompareTag = 1009;
  static constexpr int kTakeHostCode = 1002;
  static constexpr int kAgreeHostCode = 1001;
  static constexpr int kOwnCardZOrder = 23;
  static constexpr int kChipZOrder = 22;
  static constexpr int kMoneyLabelZOrder = 42;
  static constexpr int kStackChipCap = 10;
  // Bet types of the bet request and reply.
  static constexpr int kBetWithHost = 1;
  static constexpr int kBetChicken = 2;
  static constexpr int kBetOffer = 3;
  static constexpr int kBetAccept = 4;
  // The seat slot of the n-th player of the sorted list.
  static constexpr std::array<int, 6> AVATARPOS = {0, 1, 4, 5, 2, 3};

  static engine::Scene* createScene(const TableSceneArgs& args);
  static ThreeCardsScene* create();
  // The path of one of the table's pictures.
  static std::string picture(const std::string& name);

  ~ThreeCardsScene() override;
  bool init() override;
  void update(float dt) override;
  // The host-change dialog's answer: 1002 takes the host, 1001 agrees to
  // another's.
  void onEvent(int code, BINBetResponse* value) override;
  std::int64_t getMinBetRoom() override;
  // The raise panel's confirm: the bet with the host.
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override;

  void initMenu() override;
  // The chicken button (1008).
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  // The compare button (1009).
  void cardCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);

  void showBetBarier();
  void hiddenBetBarier();
  void hiddenBetUnion();
  void showChuong(std::int64_t userId);
  // Chips of the (denomination, count) pairs fly from the user's seat into
  // the chicken pot, replacing the stacks shown there.
  void handleBetMoneyType(std::int64_t userId, const std::vector<std::pair<int, std::int64_t>>& chips);
  void addCoin(std::int64_t count, int denomination, engine::Vec2 from, engine::Vec2 to);
  void receiveMoneyFromBetChicken(std::int64_t userId);
  void sortCard(std::vector<int> ids);
  void latBai();
  void handleReEnterRoom(const BINEnterRoomResponse& reply) override;

  const std::vector<BaCayCardSprite*>& getOwnCardSprites() const { return peek.sprites(); }
  const std::vector<Card>& getOwnCards() const { return ownCards; }
  const std::vector<std::pair<std::int64_t, std::vector<int>>>& getTableHands() const { return tableHands; }
  std::vector<std::vector<engine::Sprite*>> getChipStacks() const;
  const PeekPile& getPeekPile() const { return peek; }
  MButton* getCompareButton() const { return compareButton; }
  MButton* getChickenButton() const { return chickenButton; }
  engine::Label* getChickenLabel() const { return chickenLabel; }
  engine::Sprite* getChickenPlate() const { return chickenPlate; }
  std::int64_t getChickenTotal() const { return chickenTotal; }
  std::int64_t getHostId() const { return ownerUserId; }
  int getMatchCountdown() const { return matchCountdown; }

  const char* kind() const override { return "ThreeCardsScene"; }

 protected:
  ThreeCardsScene() = default;

 private:
  struct ChipStack {
    int flight = 0;
    std::vector<engine::Sprite*> chips;
  };

  // The players sorted, then seated in the placement order.
  void displayInfoRemainCard() override;
  void readyCountdown(int milliseconds) override;
  void ownChoiceEnds() override;
  // A newcomer takes the first slot of the placement order nobody holds.
  void seatEntered(ThreeCardPlayer& player) override;
  // Any arrival restarts the host's ring and the countdown.
  void arrivalCountdown(int status, int milliseconds) override;
  void ownerLeftTo(std::int64_t userId) override { setHost(userId); }
  void playerLeft() override;
  void clearTableCards() override;
  void newMatchSeat(ThreeCardAvatar* seat) override;
  void matchPrepared(int milliseconds) override;
  void setPositionPlayer(ThreeCardPlayer& player, int n);
  void setHost(std::int64_t userId);
  // The raise panel, the side-bet buttons and the chicken button close.
  void closeBetting();
  void askForHost(const std::string& message, int code);
  void setChickenTotal(std::int64_t total);
  void showOwnTexts();
  void clearChipStacks();

  void changeHostResponse();
  void roomOwnerChangedResponse();
  void turnResponse();
  void betResponse();
  void updateMoneyResponse();
  void startMatchResponse();
  void matchBeginResponse();
  void matchEndResponse();

  PeekPile peek;
  std::vector<std::pair<std::int64_t, std::vector<int>>> tableHands;
  std::vector<Card> ownCards;
  MButton* compareButton = nullptr;
  int matchCountdown = 0;
  std::int64_t chickenTotal = 0;
  MButton* chickenButton = nullptr;
  engine::Label* chickenLabel = nullptr;
  engine::Sprite* chickenPlate = nullptr;
  std::vector<ChipStack> chipStacks;
  int chipFlight = 0;
  std::string totalCardPoint;
  std::string maxCardType;
  // The table was cleared for the next match since its betting opened.
  bool prepared = false;
};
