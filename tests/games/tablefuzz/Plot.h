// The replies every table reads, written into a sequence as a server would
// send them: who sits where, the match's boundaries, turns, money, and the
// disorder of a real connection (a repeated reply, one of a match already
// ended). Each table's generator drives a Plot with its own arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TableFuzz.h"
#include "match_begin.pb.h"
#include "player.pb.h"
#include "change_host.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"

namespace tablefuzz {

inline BINPlayer seatRecord(std::int64_t id, int tableIndex, std::int64_t cash = 700000, std::int64_t gold = 900000) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("u" + std::to_string(id));
  p.set_displayname("P" + std::to_string(id % 1000));
  p.set_avatarid(100001);
  p.set_level(1);
  p.set_cash(cash);
  p.set_gold(gold);
  p.set_tableindex(tableIndex);
  return p;
}

class Plot {
 public:
  Plot(Session& session, Rng& random, int zoneId, std::int64_t own) : s(session), rng(random), zone(zoneId), me(own) {}

  Step& add(Step step) {
    if (!step.opens && step.asks.empty() && step.what.rfind("wait", 0) != 0) lastReply = seq.size();
    seq.push_back(std::move(step));
    return seq.back();
  }
  template <class M>
  void push(const std::string& what, M& m, int typeId) {
    add(s.reply(unzoned ? what + " (no zone)" : what, m, typeId));
    unzoned = false;
  }

  // The zone field as servers send it: mostly the table's, sometimes left
  // out (never, for the fixed sequences of a regression row).
  template <class M>
  void zoned(M& m) {
    if (alwaysZoned || !chance(rng, 15)) {
      m.set_zoneid(zone);
    } else {
      unzoned = true;
    }
  }

  void enter(const BINPlayer& p, int status, int ownerCd = 0) {
    BINPlayerEnterRoomResponse r;
    r.set_responsecode(true);
    *r.mutable_player() = p;
    r.set_enterroomstatus(status);
    if (ownerCd) r.set_changeownerroomcd(ownerCd);
    push("enter " + std::to_string(p.userid()) + " at " + std::to_string(p.tableindex()) + " status " +
             std::to_string(status),
         r, kEnterRoom);
  }
  void exit(std::int64_t id, std::int64_t newOwner = 0) {
    BINPlayerExitRoomResponse r;
    r.set_responsecode(true);
    r.set_exituserid(id);
    if (newOwner) r.set_owneruserid(newOwner);
    push("exit " + std::to_string(id) + (newOwner ? " owner " + std::to_string(newOwner) : ""), r, kExitRoom);
  }
  void owner(std::int64_t id) {
    BINRoomOwnerChangedResponse r;
    r.set_responsecode(true);
    r.set_newowneruserid(id);
    if (chance(rng, 50)) r.set_changeownerroomcd(5000);
    push("owner " + std::to_string(id), r, kOwnerChanged);
  }
  void ready(std::int64_t id, int tableIndex) {
    BINReadyToPlayResponse r;
    r.set_responsecode(true);
    r.set_readyuserid(id);
    r.set_tableindex(tableIndex);
    r.set_countdowntimer(8000);
    push("ready " + std::to_string(id), r, kReady);
  }
  // The host of a banker's table (Ba Cay, Xoc Dia): `type` as the server
  // names the change (1 asked, 2 offered, 3 done).
  void host(std::int64_t id, int type) {
    BINChangeHostResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_hostid(id);
    r.set_responsetype(type);
    push("host " + std::to_string(id) + " change " + std::to_string(type), r, 1033);
  }
  void exitAfterMatch(std::int64_t id) {
    BINPlayerExitAfterMatchEndResponse r;
    r.set_responsecode(true);
    r.set_exituserid(id);
    push("exit after the match " + std::to_string(id), r, kExitAfterMatch);
  }
  void prepare(int countdown = 6000) {
    BINPrepareNewMatchResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_countdowntimer(countdown);
    push("prepare new match", r, kPrepare);
  }
  BINStartMatchResponse startReply(std::int64_t first, int countdown = 15000) {
    BINStartMatchResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_countdowntimer(countdown);
    if (first) r.set_firstturnuserid(first);
    return r;
  }
  void begin(int countdown = 15000) {
    BINMatchBeginResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_countdowntimer(countdown);
    push("match begin", r, kMatchBegin);
  }
  BINTurnResponse turnReply(std::int64_t current, std::int64_t next, bool matchEnd = false, int countdown = 15000) {
    BINTurnResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_currentturnuserid(current);
    r.set_nextturnuserid(next);
    r.set_matchend(matchEnd);
    r.set_countdowntimer(countdown);
    return r;
  }
  void pushTurn(const std::string& what, BINTurnResponse& r) {
    push(what, r, kTurn);
    lastTurn = seq.size() - 1;
  }
  // A turn of the match that has just ended, arriving late.
  void lateTurn(const std::string& what, BINTurnResponse& r) {
    push("late: " + what, r, kTurn);
    seq.back().late = true;
  }
  BINMatchEndResponse endReply(const std::vector<std::int64_t>& players, bool draws = false) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_countdowntimer(5000);
    for (std::int64_t id : players) {
      if (chance(rng, 10)) continue;  // listed in neither
      const int k = pick(rng, 10);
      if (k < 4) {
        r.add_winninguserids(id);
      } else if (k < 9 || !draws) {
        r.add_losinguserids(id);
      } else {
        r.add_drawuserids(id);
      }
    }
    return r;
  }
  // A match end of those lists.
  void end(const std::vector<std::int64_t>& winners, const std::vector<std::int64_t>& losers,
           const std::vector<std::int64_t>& draws = {}) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    zoned(r);
    r.set_countdowntimer(5000);
    for (std::int64_t id : winners) r.add_winninguserids(id);
    for (std::int64_t id : losers) r.add_losinguserids(id);
    for (std::int64_t id : draws) r.add_drawuserids(id);
    pushEnd(r);
  }
  // One balance of the zone.
  void moneyOf(std::int64_t id, bool cash, std::int64_t current) {
    BINUpdateMoneyResponse r;
    r.set_responsecode(true);
    zoned(r);
    BINMoneyBox* b = r.add_moneyboxes();
    b->set_userid(id);
    b->set_iscash(cash);
    b->set_changemoney(0);
    b->set_currentmoney(current);
    push("money " + std::to_string(id) + " " + std::to_string(current), r, kUpdateMoney);
  }
  void pushEnd(BINMatchEndResponse& r) {
    std::string what = "match end win";
    for (std::int64_t id : r.winninguserids()) what += " " + std::to_string(id);
    what += " lose";
    for (std::int64_t id : r.losinguserids()) what += " " + std::to_string(id);
    if (r.drawuserids_size()) what += " draw";
    for (std::int64_t id : r.drawuserids()) what += " " + std::to_string(id);
    push(what, r, kMatchEnd);
    // A turn of the match just ended may still arrive.
    if (lastTurn < seq.size()) stale = seq[lastTurn];
  }
  // Balances of some of `ids`: of this zone, of none, of Tai Xiu or of
  // another game's zone; in either currency.
  void money(const std::vector<std::int64_t>& ids) {
    BINUpdateMoneyResponse r;
    r.set_responsecode(true);
    const int z = pick(rng, 10);
    std::string where;
    if (z < 5) {
      r.set_zoneid(zone);
      where = "own zone";
    } else if (z < 7) {
      where = "no zone";
    } else if (z < 8) {
      r.set_zoneid(17);
      where = "Tai Xiu";
    } else {
      r.set_zoneid(zone == 4 ? 5 : 4);
      where = "other zone";
    }
    std::string what = "money (" + where + ")";
    for (std::int64_t id : ids) {
      if (!chance(rng, 70)) continue;
      BINMoneyBox* b = r.add_moneyboxes();
      b->set_userid(id);
      b->set_iscash(chance(rng, 50));
      const std::int64_t change = (pick(rng, 41) - 20) * 1000;
      b->set_changemoney(change);
      b->set_displaychangemoney(chance(rng, 70) ? change : 0);
      b->set_currentmoney(100000 + pick(rng, 900) * 1000);
      what += " " + std::to_string(id) + (b->iscash() ? " cash " : " gold ") + std::to_string(b->currentmoney());
    }
    push(what, r, kUpdateMoney);
  }
  void repeatLast() {
    if (lastReply >= seq.size()) return;
    Step again = seq[lastReply];
    again.what = "again: " + again.what;
    seq.push_back(again);
  }
  void staleTurn() {
    if (stale.what.empty()) return;
    Step late = stale;
    late.what = "late: " + late.what;
    late.late = true;
    seq.push_back(late);
  }
  void wait(int ms) { add(s.pause(ms)); }

  Session& s;
  Rng& rng;
  const int zone;
  const std::int64_t me;
  Sequence seq;
  bool alwaysZoned = false;
  bool unzoned = false;  // the reply being written names no zone
  std::size_t lastReply = SIZE_MAX;
  std::size_t lastTurn = SIZE_MAX;
  Step stale;
};

// A sequence the fuzzer found, kept as a fixed regression row: its name
// and its steps after the opening.
using Row = std::pair<const char*, std::function<void(Plot&)>>;

// Plays each row after `opening` with the zone always named; every step of
// every row passes every check.
inline void expectRows(Session& s, int zone, std::int64_t me, const Step& opening, const std::vector<Row>& rows) {
  for (const auto& [name, build] : rows) {
    Rng rng(1);
    Plot p(s, rng, zone, me);
    p.alwaysZoned = true;
    p.add(opening);
    build(p);
    EXPECT_EQ(s.replay(p.seq), "") << name;
  }
}

}  // namespace tablefuzz
