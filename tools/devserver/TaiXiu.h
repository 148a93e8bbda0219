// Tai Xiu (zone 17) on the loopback server: entering opens the overlay's
// room, then one session runs: the new session, the betting stage, a
// regular's bet on Xiu, the user's bets while betting is open, and (a moment
// after the user's first bet, or when the betting time runs out) the
// balancing stage, the dice (4-5-6, Tai), the payout and the end.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Session.h"

namespace devserver {

class TaiXiu {
 public:
  static constexpr int kZone = 17;
  static constexpr int kSessionId = 4021;
  static constexpr std::int64_t kRegularBet = 73500;
  static constexpr int kBettingMs = 20000;   // without a bet of the user
  static constexpr int kAfterBetMs = 800;    // the result follows a bet this soon

  // The enter-zone answer, the room push, and the session's pushes from `now`.
  void enter(Outcome& out, Millis now);
  // A bet (1031) on a gate (1, 0 with cash; 11, 10 with gold), taken from the
  // balance of its currency.
  void bet(const std::string& body, std::int64_t& cash, std::int64_t& gold, std::int64_t userId, Outcome& out,
           Millis now);
  // ExitRoom: the zone is left at once and the session stops.
  void exit(Outcome& out);

  std::vector<Reply> takeDue(Millis now, std::int64_t& cash, std::int64_t& gold, std::int64_t userId);
  std::optional<Millis> nextDue() const;
  int stage() const { return stage_; }

 private:
  enum class Step { NewSession, BettingOpens, RegularBets, Balancing, Dice, Payout, End };
  struct Timed {
    Millis due;
    Step step;
  };
  void schedule(Millis due, Step step) { timeline_.push_back({due, step}); }
  void scheduleResult(Millis from);
  // The step's push; none for a payout without a winning stake.
  std::optional<Reply> push(const Timed& t, std::int64_t& cash, std::int64_t& gold, std::int64_t userId);
  // "betGateInfo": gate-total-players for the four gates.
  std::string gateInfo() const;

  std::vector<Timed> timeline_;
  int stage_ = 0;
  bool resultScheduled_ = false;
  bool regularBet_ = false;
  std::map<int, std::int64_t> userStakes_;  // by gate
};

}  // namespace devserver
