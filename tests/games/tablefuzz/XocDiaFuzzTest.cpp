// The Xoc Dia tables of zones 21 and 15 under seeded reply sequences: the
// betting windows, the host, the stages of the bowl, match ends and
// re-entries.
#include <algorithm>

#include "BettingTableModel.h"
#include "MButton.h"
#include "Plot.h"
#include "bet.pb.h"
#include "xocdia/XocDiaTableFixture.h"

namespace {

using namespace tablefuzz;

class XocDiaFuzz : public xocdia_test::XocXocSceneTest {
 protected:
  void bet(Plot& p, std::int64_t who, int gate, std::int64_t money) {
    BINBetResponse r;
    r.set_responsecode(true);
    p.zoned(r);
    r.set_sourceuserid(who);
    r.set_bettype(gate);
    r.set_betmoney(money);
    addArg(r, "totalBetGate", std::to_string(money));
    addArg(r, "totalPlayerBetGate", who == me ? std::to_string(money) : "0");
    p.push("bet " + std::to_string(who) + " on " + std::to_string(gate) + " " + std::to_string(money), r, kBet);
  }
  Sequence generate(Session& s, Rng& rng, bool classic) {
    const int zone = classic ? 15 : 21;
    Plot p(s, rng, zone, me);
    const std::vector<std::int64_t> ids{me, 300, 301};
    bool newcomer = false;
    std::string what = classic ? "open zone 15" : "open zone 21";
    std::shared_ptr<BINEnterRoomResponse> kept;
    if (chance(rng, 30)) {
      kept = std::make_shared<BINEnterRoomResponse>();
      kept->set_responsecode(true);
      kept->set_zoneid(zone);
      kept->set_roomisplaying(true);
      kept->set_enterroomstatus(chance(rng, 70) ? 3 : 2);
      const std::int64_t host = oneOf(rng, std::vector<std::int64_t>{me, 301, -1});
      addArg(*kept, "currentHostUserId", std::to_string(host));
      addArg(*kept, "resultHistorys", "1,2,0,3,4");
      if (chance(rng, 50)) addArg(*kept, "diceValue", std::to_string(pick(rng, 5)));
      addArg(*kept, "turnCdRemaining", "8000");
      what += ", re-entered with host " + std::to_string(host) + " status " + std::to_string(kept->enterroomstatus());
    }
    p.add(s.opening(what, [this, &s, classic, kept] {
      std::vector<BINPlayer> players = room(2);
      players.insert(players.begin(), xocdia_test::binPlayer(me, "me", 50000, 2));
      if (classic) {
        openClassic(players, kConfig, 500, kept.get());
      } else {
        open(players, kConfig, kept.get());
      }
      s.seatedAtOpen(players);
      if (!kept) return;
      for (const auto& e : kept->args()) {
        if (e.key() == "currentHostUserId") window.host = std::atoll(e.value().c_str());
      }
    }));
    const int length = 14 + pick(rng, 30);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (k < 10) {
        p.prepare(0);
        if (chance(rng, 70)) {
          BINStartMatchResponse r = p.startReply(0, 0);
          p.push("start", r, kStartMatch);
        }
        if (chance(rng, 70)) p.begin(4000);
      } else if (k < 22) {
        bet(p, oneOf(rng, std::vector<std::int64_t>{300, 301}), oneOf(rng, std::vector<int>{0, 1, 3, 4, 10, 11}),
            500 * (1 + pick(rng, 5)));
      } else if (k < 36) {
        const int chip = pick(rng, 4);
        if (chance(rng, 50)) {
          p.add(s.tap("chip " + std::to_string(chip),
                      [this, chip]() -> engine::Node* { return table && table->getChipBar() ? table->getChipBar()->getChildByTag(chip) : nullptr; },
                      {}));
        } else {
          const int g = pick(rng, 6);
          p.add(s.tap("gate " + std::to_string(g),
                      [this, g]() -> engine::Node* {
                        return table && table->getGates().size() > static_cast<std::size_t>(g) ? table->getGates()[static_cast<std::size_t>(g)] : nullptr;
                      },
                      {kBet, kTurn}));  // a bet, or the buying of a gate on sale
        }
      } else if (k < 46) {
        BINTurnResponse r = p.turnReply(0, 0, false, 0);
        const int action = oneOf(rng, std::vector<int>{2, 4, 6, 7});
        addArg(r, "action", std::to_string(action));
        if (action == 7 && chance(rng, 80)) addArg(r, "diceValue", std::to_string(pick(rng, 5)));
        p.pushTurn("stage " + std::to_string(action), r);
      } else if (k < 54) {
        BINMatchEndResponse e = p.endReply(ids);
        p.pushEnd(e);
      } else if (k < 60) {
        p.ready(me, 2);  // the user's own ready
      } else if (k < 64) {
        p.host(oneOf(rng, std::vector<std::int64_t>{me, 301, -1}), 3);
      } else {
        idle(p, 302, 3, newcomer, ids, 300, 0);
      }
    }
    return std::move(p.seq);
  }

  // Whether the user may bet now, as the server told.
  struct Window {
    bool open = false;
    std::int64_t host = -1;
  } window;

  void configure(Session& s, bool classic) {
    s.reset = [this, classic] {
      window = Window{};
      harness::seatUser(&senders, classic ? 15 : 21, me);
      Common::getInstance()->setGold(50000);
      Common::getInstance()->setCash(9000);
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return false; };
    s.generate = [this, &s, classic](Rng& rng) { return generate(s, rng, classic); };
    // A bet at this table takes its stake off the bettor's balance at once.
    s.observer = [this, &s](const google::protobuf::Message& m, int typeId) {
      // The betting window: from the match begin to the next stage or end.
      if (typeId == kMatchBegin) {
        const auto& r = dynamic_cast<const BINMatchBeginResponse&>(m);
        if (r.responsecode() && s.ownZone(r.has_zoneid(), r.zoneid())) window.open = true;
      } else if (typeId == kTurn || typeId == kMatchEnd || typeId == kPrepare) {
        window.open = false;
      } else if (typeId == 1033) {
        const auto& r = dynamic_cast<const BINChangeHostResponse&>(m);
        if (r.responsecode() && r.has_hostid()) window.host = r.hostid();
      }
      if (typeId != kBet) return;
      const auto& r = dynamic_cast<const BINBetResponse&>(m);
      if (!r.responsecode() || !s.ownZone(r.has_zoneid(), r.zoneid()) || r.betmoney() == 0) return;
      auto it = s.told.money.find({r.sourceuserid(), false});
      if (it != s.told.money.end()) it->second -= r.betmoney();
    };
    s.tableChecks = [&]() -> std::string {
      for (std::size_t i = s.sentBefore; i < senders.sent.size(); ++i) {
        if (senders.sent[i].typeId == kBet && (!window.open || window.host == me)) {
          return "action-buttons: a bet was sent outside the betting window";
        }
      }
      engine::Node* bar = table->getChipBar();
      engine::Node* ring = bar ? bar->getChildByTag(XocXocScene::kRingTag) : nullptr;
      if (!ring || table->isAllIn()) return "";
      const std::vector<std::int64_t>& steps = table->getBetSteps();
      for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        engine::Node* chip = bar->getChildByTag(i);
        if (!chip || chip->getPosition().distance(ring->getPosition()) > 0.5f) continue;
        if (table->getBetRatio() != steps[static_cast<std::size_t>(i)]) {
          return "chip-value: the ring is on " + std::to_string(steps[static_cast<std::size_t>(i)]) + " but a bet stakes " +
                 std::to_string(table->getBetRatio());
        }
      }
      return "";
    };
  }
  void run(bool classic) {
    Session s(h, senders, serial);
    configure(s, classic);
    s.fuzz(classic ? "Xoc Dia 15" : "Xoc Dia 21", 40);
  }
};

TEST_F(XocDiaFuzz, Zone21EveryStepShowsWhatTheServerTold) { run(false); }
TEST_F(XocDiaFuzz, Zone15EveryStepShowsWhatTheServerTold) { run(true); }

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(XocDiaFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s, false);
  expectRows(s, 21, me, s.opening("open zone 21", [this, &s] {
               std::vector<BINPlayer> players = room(2);
               players.insert(players.begin(), xocdia_test::binPlayer(me, "me", 50000, 2));
               open(players);
               s.seatedAtOpen(players);
             }),
             {
                 {"a repeated arrival shows the balance the server gives",
                  [](Plot& p) { p.enter(seatRecord(300, 0, 30000, 40000), 1); }},
                 {"no bet goes in after the match end",
                  [&](Plot& p) {
                    p.begin(4000);
                    p.end({}, {me});
                    p.add(s.tap("gate 1", [this]() -> engine::Node* { return table->getGates()[1]; }, {kBet}));
                  }},
                 {"no bet goes in after the preparation of the next match",
                  [&](Plot& p) {
                    p.begin(4000);
                    p.prepare(0);
                    p.add(s.tap("gate 1", [this]() -> engine::Node* { return table->getGates()[1]; }, {kBet}));
                  }},
             });
}

}  // namespace
