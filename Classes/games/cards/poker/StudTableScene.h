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
#include "common/RaiseTableScene.h"
#include "poker/PokerPlayer.h"
#include "poker/StudAvatar.h"

class MSprite;
namespace engine {
class Scene;
}

// The fixed answers in which the stud tables differ.
struct StudTraits {
  // A turn naming no next player (0) still names the first turn.
  bool nextTurnZeroResets = false;
  // Money boxes before the first turn are the antes.
  bool antesFromMoneyBoxes = true;
};

class StudTableScene : public RaiseTableScene<StudAvatar, PokerPlayer> {
 public:
  // The collection: chips fly after kCollectDelay, the pot shows the new
  // amount kPotDelay later.
  static constexpr float kCollectDelay = 0.6f;
  static constexpr float kPotDelay = 0.1f;

  ~StudTableScene() override;

  // Erases the first waiting player with that id.
  void deleteWaitingPlayer(std::int64_t userId);
  void handleReEnterRoom(const BINEnterRoomResponse& reply) override;

  using RaiseTableScene::seatOf;

 protected:
  explicit StudTableScene(StudTraits studTraits = {})
      : RaiseTableScene({/*ownerMarkMoves=*/false, /*cancelToastNeedsSeat=*/true, /*enterStatusChecked=*/true,
                         studTraits.nextTurnZeroResets}),
        studTraits(studTraits) {}

  // Fills a new table as the room list and the login scene hand it over,
  // then builds it; the scene holding it.
  static engine::Scene* openTable(StudTableScene* table, const TableSceneArgs& args);

  // --- what each table tells ---
  virtual StudAvatar* createSeat() = 0;
  // Start match: a key of the table's own, then what follows the args.
  virtual void startMatchArg(const std::string& key, const std::string& value) { (void)key, (void)value; }
  // Match end: the table's args, and how many cards a hand name is centred over.
  virtual void matchEndArgs(const BINMatchEndResponse& reply) { (void)reply; }
  virtual int handCardCount(StudAvatar* seat) { (void)seat; return 2; }
  // Re-entry: the table status as read, and the table's args.
  virtual void reEntryTableStatus(int status) { (void)status; }
  virtual void reEntryArg(const std::string& key, const std::string& value) { (void)key, (void)value; }

  // --- helpers for the tables ---
  // The face-down deck above the pot plate, hidden until a deal.
  MSprite* createDeck();
  // A ring of no time stays as it is.
  void restartRing(std::int64_t userId, int milliseconds) override;
  // Every playing seat but the own.
  std::vector<StudAvatar*> otherPlayingSeats();

 private:
  void displayInfoRemainCard() override;
  void seatEntered(PokerPlayer& player) override { setPositionPlayer(player); }
  void setPositionPlayer(PokerPlayer& player);
  void collectBets(std::int64_t pot);

  void newMatchSeat(StudAvatar* seat) override;
  void matchArg(const std::string& key, const std::string& value) override;
  void matchBeginResponse() override;
  void turnPot(std::int64_t pot) override { collectBets(pot); }
  void actionShown(StudAvatar* acting, int code) override;
  void matchEndShown(const BINMatchEndResponse& reply) override;
  void moneyBoxApplied(const BINMoneyBox& box, StudAvatar* seat, bool ownZone) override;

  const StudTraits studTraits;
};
