// The slots of the loopback server (the 3x3 of zone 22, the 5x3 of zones 23
// and 25) and the card reels (mini poker, zone 19; mini three cards, zone
// 20): entering opens its room, each spin takes the stake and pays a fixed
// win (on one line, or for a fixed hand), its money boxes listed stake first
// on one spin and win first on the next, and the history lists the spins of
// this session, a jackpot and the top players, the card reels in their own
// columns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Session.h"

class BINEnterRoomResponse;
class BINLookUpGameHistoryResponse;

namespace devserver {

// The enter-zone answer and the one-seat room of a mini-game overlay, added
// to `out`; the room, for its arguments.
std::shared_ptr<BINEnterRoomResponse> openMiniGameRoom(int zone, Outcome& out);
// The exit-room answer and the exit-zone reply that close the overlay.
void closeMiniGameRoom(int zone, Outcome& out);

// What tells the slots apart.
struct SlotConfig {
  int zone;
  const char* name;           // for the transcript
  int columns, rows;          // of the window
  int firstSymbol, lastSymbol;
  // A fixed window, or null: one symbol a row, moving on by one each spin.
  const char* fixedSymbols;
  const char* winningLines;
  const char* spinReason;     // the stake's money box
  const char* winReason;      // the win's money box
  // The card reels: the dealt cards ("currentCards") and the hand they make;
  // null for a slot, whose result is "listItem" and "lineWin".
  const char* cards = nullptr;
  int handId = 0;
  const char* handName = nullptr;
  bool dealsCards() const { return cards != nullptr; }
};

class SlotMachine {
 public:
  static constexpr int kZone = 22;
  static constexpr const char* kSymbols = "97,96,95,94,94,94,92,93,92";  // top row first; line 2 wins
  static constexpr const char* kWinningLines = "2";
  static const SlotConfig kMario;
  static const SlotConfig kTreasure;  // zone 23
  static const SlotConfig kSlot777;   // zone 25
  static const SlotConfig kMiniPoker;       // zone 19
  static const SlotConfig kMiniThreeCards;  // zone 20

  explicit SlotMachine(const SlotConfig& config = kMario) : cfg(config) {}
  int zone() const { return cfg.zone; }
  const SlotConfig& config() const { return cfg; }
  // The window the next spin shows ("listItem").
  std::string nextSymbols() const;

  // The enter-zone answer and the room push that opens the overlay.
  void enter(Outcome& out) const;
  // A spin (Turn 1011): stake by "turnSlotType", win five stakes (a slot
  // only with lines chosen).
  void turn(const std::string& body, std::int64_t& cash, std::int64_t userId, Outcome& out);
  // LookUpGameHistory 1036 of the zone.
  void history(const std::string& body, Outcome& out) const;
  // ExitRoom: the zone is left at once.
  void exit(Outcome& out) const;

  static std::int64_t stakeOf(int turnType);

 private:
  struct Spin {
    std::int64_t id;
    std::int64_t stake;
    std::int64_t win;
    int lines;
  };
  void cardHistory(int type, std::size_t first, std::size_t max, BINLookUpGameHistoryResponse& r) const;

  SlotConfig cfg;
  std::vector<Spin> spins;
};

}  // namespace devserver
