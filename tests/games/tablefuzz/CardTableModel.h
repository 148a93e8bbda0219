// The card tables' side of the sequence fuzzer: what the server said of the
// match, read reply by reply, and the replies those tables share while no
// match runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Plot.h"
#include "engine/Clock.h"

namespace cardfuzz {

using namespace tablefuzz;

// Whose turn the table was told it is; whether a match runs.
struct Turns {
  std::int64_t next = 0;
  bool running = false;
  bool ended = false;
  bool peek = false;
  double startedMs = 0;
  int countdown = 0;
  // A late turn of an ended match changes nothing; any other turn after an
  // end means the start went missing.
  void observe(const google::protobuf::Message& m, int typeId, std::int64_t me, bool late) {
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!r.responsecode()) return;
      running = true;
      ended = false;
      next = r.firstturnuserid();
      startedMs = engine::Clock::nowMs();
      countdown = r.countdowntimer();
      for (const auto& e : r.args()) peek = peek || e.key() == "currentCards";
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(m);
      if (!r.responsecode() || (ended && late)) return;
      ended = false;
      running = !r.matchend();
      next = r.matchend() ? 0 : r.nextturnuserid();
      if (r.matchend()) ended = true;
      for (const auto& e : r.args()) {
        if (e.key() == "currentCards" && e.value().find(std::to_string(me)) != std::string::npos) peek = false;
      }
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      running = false;
      ended = true;
      next = 0;
      peek = false;
    }
  }
};

// The replies every table shares while no match runs.
inline void idle(Plot& p, std::int64_t newcomerId, int newcomerIndex, bool& newcomer, const std::vector<std::int64_t>& ids,
          std::int64_t repeated, int repeatedIndex) {
  const int k = pick(p.rng, 100);
  if (k < 15) {
    p.prepare();
  } else if (k < 30) {
    if (!newcomer) {
      p.enter(seatRecord(newcomerId, newcomerIndex), chance(p.rng, 50) ? 1 : 2, 5000);
    } else {
      p.exit(newcomerId, chance(p.rng, 30) ? ids[1] : 0);
    }
    newcomer = !newcomer;
  } else if (k < 38) {
    p.enter(seatRecord(repeated, repeatedIndex), 1);
  } else if (k < 46) {
    p.owner(oneOf(p.rng, ids));
  } else if (k < 52 && newcomer) {
    p.ready(newcomerId, newcomerIndex);
  } else if (k < 56) {
    // The end of a match whose start went missing.
    BINMatchEndResponse e = p.endReply(ids, p.zone == 12);
    p.pushEnd(e);
  } else if (k < 62) {
    p.staleTurn();
  } else if (k < 72) {
    p.repeatLast();
  } else if (k < 88) {
    p.money(ids);
  } else {
    p.wait(500 + pick(p.rng, 4000));
  }
}

}  // namespace cardfuzz
