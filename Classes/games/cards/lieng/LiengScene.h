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
#include "common/BaCayCardSprite.h"
#include "common/RaiseTableScene.h"
#include "common/PeekPile.h"
#include "lieng/LiengAvatar.h"
#include "lieng/LiengPlayer.h"

class MButton;
namespace engine {
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine

class LiengScene : public RaiseTableScene<LiengAvatar, LiengPlayer> {
 public:
  static constexpr int kZone = 11;
  static constexpr int kFlipTag = 1009;
  static constexpr int kPeekZOrder = 21;
  static constexpr int kPointEmoticon = 77;
  static constexpr int kNoEmoticon = 78;

  static engine::Scene* createScene(const TableSceneArgs& args);
  static LiengScene* create();

  ~LiengScene() override;

  void initMenu() override;

  // The own cards: into the peek pile, or laid open at once.
  void sortCard(std::vector<int> ids);
  void latBai(std::vector<int> ids);
  // Opens the own cards; a second opening moves nothing.
  void flipOwnCards();
  void handleReEnterRoom(const BINEnterRoomResponse& reply) override;

  const std::vector<BaCayCardSprite*>& getOwnCardSprites() const { return peek.sprites(); }
  const std::vector<Card>& getOwnCards() const { return ownCards; }
  engine::LayerColor* getPeekDimmer() const { return peek.dimmer(); }
  engine::Sprite* getPeekPlate() const { return peek.plate(); }
  MButton* getFlipButton() const { return flipButton; }

  const char* kind() const override { return "LiengScene"; }

 protected:
  LiengScene() : RaiseTableScene(kTraits) {}

  // The owner mark moves, the cancel toast needs no seat, any arrival's
  // status counts and every turn names the first turn.
  static constexpr betting::TableTraits kTraits{true, false, false, /*nextTurnZeroResets=*/true};

  int tableZone() const override { return kZone; }
  const char* turnTypeKey() const override { return "turnLiengType"; }
  const char* turnMoneyKey() const override { return "turnLiengMoney"; }
  // The flip button (1009); also 1001 (ready) and 111 (start), which no
  // button of this table carries.
  void menuTag(int tag) override;
  void clearTableCards() override;
  void ownChoiceEnds() override { flipOwnCards(); }
  void newMatchSeat(LiengAvatar* seat) override;
  void beforeStartArgs() override;
  void matchArg(const std::string& key, const std::string& value) override;
  void afterStartMatch() override;
  void matchBeginResponse() override;
  void turnPassed(LiengAvatar* acting) override;
  void actionShown(LiengAvatar* acting, int code) override;
  void matchEndShown(const BINMatchEndResponse& reply) override;

 private:
  void displayInfoRemainCard() override;
  void seatEntered(LiengPlayer& player) override;
  void setPositionPlayer(LiengPlayer& player);

  std::vector<Card> ownCards;
  PeekPile peek;
  MButton* flipButton = nullptr;
  std::string totalCardPoint;
  std::string maxCardType;
  bool ownCardsOpen = false;
};
