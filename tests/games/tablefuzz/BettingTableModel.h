// What the fuzzers of the betting tables share beside the scene: the two
// ways a screen is compared with what the server said (a thing that must be
// seen is on screen and uncovered; a thing that must not be is not drawn),
// whether a dim layer or a plate has settled on screen, whose turn the
// server said it is, and the replies of a table between matches.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Plot.h"
#include "engine/Clock.h"
#include "engine/Sight.h"

namespace tablefuzz {

// "" when a person sees the node now (drawn, on the view, not under a
// picture), else the check's failure.
inline std::string mustSee(const engine::Node* n, const std::string& what) {
  if (!n) return "must-show: " + what + " does not exist";
  const engine::Sight sight = engine::sightOf(n);
  if (sight.seen()) return "";
  return "must-show: " + what + " is not seen (" + (sight.why.empty() ? engine::toString(sight.verdict) : sight.why) +
         ")";
}
// The same for a card of a fanned hand: up to `share` of it may lie under
// the cards drawn after it.
inline std::string mustSeePartly(const engine::Node* n, const std::string& what, float share) {
  if (!n) return "must-show: " + what + " does not exist";
  const engine::Sight sight = engine::sightOf(n);
  if (sight.seen() || (sight.verdict == engine::Sight::Verdict::Covered && sight.coveredShare <= share)) return "";
  return "must-show: " + what + " is not seen (" + (sight.why.empty() ? engine::toString(sight.verdict) : sight.why) +
         ")";
}
// Whether a picture is still on its way across the table (a chip, a card):
// what it passes over is read once it has landed.
inline bool somethingFlies(engine::Node* table) {
  for (engine::Node* child : table->getChildren()) {
    if (dynamic_cast<engine::Sprite*>(child) && Session::shown(child) && child->getNumberOfRunningActions() > 0) {
      return true;
    }
  }
  return false;
}
// "" when the node is not drawn at all.
inline std::string mustNotShow(const engine::Node* n, const std::string& what) {
  return Session::shown(n) ? "left-shown: " + what + " shows" : "";
}
// Both ways at once: seen when `wanted`, not drawn otherwise.
inline std::string shownAsTold(const engine::Node* n, bool wanted, const std::string& what) {
  return wanted ? mustSee(n, what) : mustNotShow(n, what);
}
// The first failure of a list of checks.
inline std::string firstOf(std::initializer_list<std::string> checks) {
  for (const std::string& c : checks) {
    if (!c.empty()) return c;
  }
  return "";
}

inline bool settledDim(engine::Node* dim) {
  return Session::shown(dim) && dim->getOpacity() > 0 && dim->getNumberOfRunningActions() == 0;
}
inline bool settledOnScreen(engine::Node* n) {
  if (!Session::shown(n) || n->getNumberOfRunningActions() != 0) return false;
  const engine::Vec2 at = n->convertToWorldSpace(engine::Vec2());
  return at.x >= engine::Director::getInstance()->getVisibleOrigin().x - 1;
}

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

}  // namespace tablefuzz
