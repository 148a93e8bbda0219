// The 3x3 slot (zone 22) of the loopback server: entering opens its room,
// each spin takes the stake and pays a fixed win on one line, and the
// history lists the spins of this session, a jackpot and the top players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Session.h"

namespace devserver {

class SlotMachine {
 public:
  static constexpr int kZone = 22;
  static constexpr const char* kSymbols = "97,96,95,94,94,94,92,93,92";  // top row first; line 2 wins
  static constexpr const char* kWinningLines = "2";

  // The enter-zone answer and the room push that opens the overlay.
  void enter(Outcome& out) const;
  // A spin (Turn 1011): stake by "turnSlotType", win five stakes.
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
  std::vector<Spin> spins;
};

}  // namespace devserver
