// The card tables' side of the sequence fuzzer: what the server said of the
// room and of the latest match end, read reply by reply, and the checks of
// the screen against it both ways: each seat, the owner's crown and the
// result marks the server named are where a player sees them, and nothing
// of another seat, owner or match is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Avatar.h"
#include "Plot.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Sight.h"

namespace cardfuzz {

using namespace tablefuzz;

inline double nowMs() { return engine::Clock::nowMs(); }

// Drawn where a person sees it (the runner's wait-visible rule).
inline bool seen(const engine::Node* n) { return n && engine::sightOf(n).seen(); }
inline bool shown(const engine::Node* n) { return Session::shown(n); }

// A reply the table must take: accepted and of its zone (or naming none).
template <class M>
bool ours(const M& m) {
  return m.responsecode() && (!m.has_zoneid() || m.zoneid() == Common::getInstance()->getZoneId());
}

// Who sits in the room and who owns it.
struct Room {
  std::map<std::int64_t, bool> seated;  // id -> playing
  std::int64_t owner = 0;

  void open(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting, std::int64_t ownerId) {
    seated.clear();
    for (const BINPlayer& p : playing) seated[p.userid()] = true;
    for (const BINPlayer& p : waiting) seated[p.userid()] = false;
    owner = ownerId;
  }
  bool playing(std::int64_t id) const {
    auto it = seated.find(id);
    return it != seated.end() && it->second;
  }
  std::vector<std::int64_t> players() const {
    std::vector<std::int64_t> out;
    for (const auto& [id, plays] : seated) {
      if (plays) out.push_back(id);
    }
    return out;
  }
  void observe(const google::protobuf::Message& m, int typeId, std::int64_t me) {
    if (typeId == kEnterRoom) {
      const auto& r = dynamic_cast<const BINPlayerEnterRoomResponse&>(m);
      if (!r.responsecode() || !r.has_player() || r.player().userid() == me) return;
      const int status = r.enterroomstatus();
      if (!seated.count(r.player().userid()) && (status == 1 || status == 2)) seated[r.player().userid()] = status == 1;
    } else if (typeId == kExitRoom) {
      const auto& r = dynamic_cast<const BINPlayerExitRoomResponse&>(m);
      if (!r.responsecode()) return;
      if (r.owneruserid() != 0) owner = r.owneruserid();
      seated.erase(r.exituserid());
    } else if (typeId == kOwnerChanged) {
      const auto& r = dynamic_cast<const BINRoomOwnerChangedResponse&>(m);
      if (r.responsecode()) owner = r.newowneruserid();
    } else if (typeId == kReady) {
      const auto& r = dynamic_cast<const BINReadyToPlayResponse&>(m);
      auto it = seated.find(r.readyuserid());
      if (r.responsecode() && it != seated.end()) it->second = true;
    }
  }
};

// The latest match end of the table's zone and when it came.
struct Ending {
  std::set<std::int64_t> winners, losers;
  double at = -1e12;
  // Told before the room hears the reply.
  void observe(const google::protobuf::Message& m, int typeId, const Room& room) {
    if (typeId == kMatchEnd) {
      const auto& r = dynamic_cast<const BINMatchEndResponse&>(m);
      if (!ours(r)) return;
      winners.clear();
      losers.clear();
      // Only those who sit at the table play its match.
      for (std::int64_t id : r.winninguserids()) {
        if (room.seated.count(id)) winners.insert(id);
      }
      for (std::int64_t id : r.losinguserids()) {
        if (room.seated.count(id)) losers.insert(id);
      }
      at = nowMs();
    } else if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (ours(r)) at = -1e12;
    } else if (typeId == kExitRoom) {
      // One who left and came back sits on a new seat.
      const auto& r = dynamic_cast<const BINPlayerExitRoomResponse&>(m);
      if (!r.responsecode()) return;
      winners.erase(r.exituserid());
      losers.erase(r.exituserid());
    }
  }
  // Within `ms` of the end.
  bool within(double ms) const { return nowMs() < at + ms; }
};

inline std::vector<Avatar*> shownAvatars(engine::Node* root) {
  std::vector<Avatar*> out;
  harness::Harness::walk(root, [&](engine::Node* n) {
    auto* a = dynamic_cast<Avatar*>(n);
    if (a && a->getUserId() != 0 && shown(a)) out.push_back(a);
  });
  return out;
}
inline Avatar* avatarOf(engine::Node* root, std::int64_t id) {
  for (Avatar* a : shownAvatars(root)) {
    if (a->getUserId() == id) return a;
  }
  return nullptr;
}

// "win", "lose", "draw" or "" for the result mark a seat shows.
inline std::string markAt(Avatar* a) {
  std::string out;
  harness::Harness::walk(a, [&](engine::Node* n) {
    if (!out.empty() || !Session::isResultMark(n) || !n->isVisibleInTree() || n->getOpacity() == 0) return;
    const std::string img = Session::imageOf(n);
    out = Session::endsWith(img, "bkg_thang.txt") ? "win" : Session::endsWith(img, "bkg_thua.txt") ? "lose" : "draw";
  });
  return out;
}

// Every seated player has a seat drawn, and only the owner wears the crown.
inline std::string seatChecks(engine::Node* root, const Room& room) {
  const std::vector<Avatar*> avatars = shownAvatars(root);
  for (const auto& [id, plays] : room.seated) {
    (void)plays;
    if (std::none_of(avatars.begin(), avatars.end(), [id = id](Avatar* a) { return a->getUserId() == id; })) {
      return "seat-missing: " + std::to_string(id) + " sits in the room but no seat shows him";
    }
  }
  for (Avatar* a : avatars) {
    const bool crown = a->getOwnerBadge() && shown(a->getOwnerBadge());
    if (crown != (room.owner != 0 && a->getUserId() == room.owner)) {
      return "owner-crown: " + std::to_string(a->getUserId()) + (crown ? " wears the crown, the owner is " : " wears no crown, the owner is ") +
             std::to_string(room.owner);
    }
  }
  return "";
}

// For `seconds` after a match end each player it named shows his mark: a
// winner the win mark, a loser the lose mark.
inline std::string markChecks(engine::Node* root, const Room& room, const Ending& end, int seconds) {
  // A lose mark goes half a second before `seconds`; a frame's slack.
  if (!end.within(seconds * 1000.0 - 600) || nowMs() < end.at + 50) return "";
  for (Avatar* a : shownAvatars(root)) {
    const std::int64_t id = a->getUserId();
    if (!room.playing(id)) continue;
    const std::string want = end.winners.count(id) ? "win" : end.losers.count(id) ? "lose" : "";
    if (want.empty()) continue;
    const std::string got = markAt(a);
    if (got != want) {
      return "result-marks: " + std::to_string(id) + " shows " + (got.empty() ? "no mark" : got + " mark") +
             ", the match end says " + want;
    }
  }
  return "";
}

// A shade over the whole table: the table's own (a choice's dim layer) is
// judged by `allowed`.
template <class Allowed>
std::string shadeChecks(engine::Node* root, Allowed allowed) {
  const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
  std::string out;
  harness::Harness::walk(root, [&](engine::Node* n) {
    if (!out.empty() || !dynamic_cast<engine::LayerColor*>(n) || !shown(n) || n->getOpacity() == 0) return;
    if (n->getContentSize().width < screen.width || n->getContentSize().height < screen.height) return;
    // Fading out: on its way away.
    if (n->getNumberOfRunningActions() > 0 && !allowed(n)) return;
    if (!allowed(n)) out = "leftover-shade: a shade covers the table: " + n->describe();
  });
  return out;
}

// A reply refused by the server: it changes nothing but its message.
template <class M>
Step refused(Session& s, const std::string& what, M m, int typeId) {
  m.set_responsecode(false);
  m.set_message("Không thể thực hiện");
  return s.reply("refused: " + what, m, typeId);
}

// The same reply for another game's zone: no table of this zone takes it.
template <class M>
Step elsewhere(Session& s, const std::string& what, M m, int typeId, int zone) {
  m.set_zoneid(zone);
  return s.reply("zone " + std::to_string(zone) + ": " + what, m, typeId);
}

// The replies every card table shares outside the match's own: arrivals,
// leaves, owner changes, readiness, money and the disorder of a connection.
inline void roomEvent(Plot& p, std::int64_t newcomerId, int newcomerIndex, bool& newcomer, bool& newcomerPlays,
                      const std::vector<std::int64_t>& ids, std::int64_t repeated, int repeatedIndex, bool running) {
  const int k = pick(p.rng, 100);
  if (k < 10 && !running) {
    p.prepare();
  } else if (k < 26) {
    if (!newcomer) {
      const int status = running ? 2 : (chance(p.rng, 50) ? 1 : 2);
      p.enter(seatRecord(newcomerId, newcomerIndex), status, 5000);
      newcomerPlays = status == 1;
    } else if (!running || !newcomerPlays) {
      p.exit(newcomerId, chance(p.rng, 30) ? ids[1] : 0);
    } else {
      p.exitAfterMatch(newcomerId);
      return;
    }
    newcomer = !newcomer;
  } else if (k < 34) {
    p.enter(seatRecord(repeated, repeatedIndex), 1);
  } else if (k < 44) {
    p.owner(oneOf(p.rng, ids));
  } else if (k < 54 && newcomer && !newcomerPlays) {
    p.ready(newcomerId, newcomerIndex);
    newcomerPlays = true;
  } else if (k < 60) {
    p.staleTurn();
  } else if (k < 70) {
    p.repeatLast();
  } else if (k < 86) {
    p.money(ids);
  } else {
    p.wait(500 + pick(p.rng, 4000));
  }
}

}  // namespace cardfuzz
