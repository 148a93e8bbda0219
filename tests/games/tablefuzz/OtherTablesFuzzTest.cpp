// Ba Cay and the Xoc Dia tables of zones 21 and 15 under seeded reply
// sequences, each with the checks every table shares and its own: Ba Cay's
// peek pile, Xoc Dia's chip value beside the ring.
#include <algorithm>

#include "MButton.h"
#include "Plot.h"
#include "bacay/ThreeCardsScene.h"
#include "bet.pb.h"
#include "betting/BettingTableFixture.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "texts/GameTexts.h"
#include "xocdia/XocDiaTableFixture.h"

namespace {

using namespace tablefuzz;

bool settledDim(engine::Node* dim) {
  return Session::shown(dim) && dim->getOpacity() > 0 && dim->getNumberOfRunningActions() == 0;
}
bool settledOnScreen(engine::Node* n) {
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
void idle(Plot& p, std::int64_t newcomerId, int newcomerIndex, bool& newcomer, const std::vector<std::int64_t>& ids,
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

// --- Ba Cay ---

class BaCayFuzz : public bettingtest::BettingSceneTest<ThreeCardsScene> {
 protected:
  BaCayFuzz() : BettingSceneTest(1) {}
  void SetUp() override {
    BettingSceneTest::SetUp();
    harness::loadGameTexts();
  }
  std::vector<BINPlayer> playing() const {
    return {bettingtest::player(me, 2), bettingtest::player(A, 0), bettingtest::player(B, 1)};
  }
  void openTable(const BINEnterRoomResponse* kept) {
    Common::getInstance()->setOwnerUserId(A);
    BettingSceneTest::open(playing(), kept, {}, 1000, false);
  }
  void bet(Plot& p, std::int64_t source, int type, std::int64_t money) {
    BINBetResponse r;
    r.set_responsecode(true);
    p.zoned(r);
    r.set_sourceuserid(source);
    r.set_bettype(type);
    r.set_betmoney(money);
    p.push("bet " + std::to_string(source) + " type " + std::to_string(type) + " " + std::to_string(money), r, kBet);
  }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, 1, me);
    bool running = false, dealtCards = false, newcomer = false;
    if (chance(rng, 30)) {
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(1);
      kept.set_roomisplaying(true);
      kept.set_enterroomstatus(3);
      const std::vector<int> own = dealt(rng, 3);
      const bool flipped = chance(rng, 50);
      addArg(kept, "currentCards", "{\"" + std::to_string(me) + "\":\"" + joined(own) + "\"}");
      addArg(kept, "isAlreadyFlipUpCard", flipped ? "true" : "false");
      addArg(kept, "chickenBet", "3000");
      addArg(kept, "hostPlayer", std::to_string(A));
      p.add(s.opening(std::string("re-enter, cards ") + joined(own) + (flipped ? ", flipped" : ", in the peek pile"),
                      [this, &s, kept] {
                        openTable(&kept);
                        s.seatedAtOpen(playing());
                      }));
      running = dealtCards = true;
    } else {
      p.add(s.opening("open", [this, &s] {
        openTable(nullptr);
        s.seatedAtOpen(playing());
      }));
    }
    const int length = 12 + pick(rng, 30);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 30) {
          BINStartMatchResponse r = p.startReply(0, 8000);
          addArg(r, "sid", "1301");
          p.push("start the betting", r, kStartMatch);
          running = true;
          dealtCards = false;
        } else if (k < 36) {
          // The host changes: asked of a player, offered, or done.
          p.host(oneOf(rng, std::vector<std::int64_t>{me, A, B}), 1 + pick(rng, 3));
        } else {
          idle(p, C, 3, newcomer, {me, A, B}, A, 0);
        }
        continue;
      }
      if (k < 20) {
        bet(p, oneOf(rng, std::vector<std::int64_t>{B, me}), 1 + pick(rng, 2), 1000 * (1 + pick(rng, 3)));
      } else if (k < 32 && !dealtCards) {
        BINStartMatchResponse r = p.startReply(0, 8000);
        const std::vector<int> own = dealt(rng, 3);
        addArg(r, "currentCards", joined(own));
        addArg(r, "totalCardPoint", std::to_string(pick(rng, 10)));
        addArg(r, "maxCardType", "điểm");
        p.push("deal " + joined(own), r, kStartMatch);
        dealtCards = true;
      } else if (k < 44) {
        const int t = pick(rng, 3);
        if (t == 0) {
          p.add(s.tap("compare", [this]() -> engine::Node* { return table ? table->getCompareButton() : nullptr; }, {kTurn}));
        } else if (t == 1) {
          p.add(s.tap("chicken", [this]() -> engine::Node* { return table ? table->getChickenButton() : nullptr; }, {kBet}));
        } else {
          p.add(s.tap("bet with the host", [this]() -> engine::Node* { return table ? table->getConfirmButton() : nullptr; },
                      {kBet}));
        }
      } else if (k < 54 && dealtCards) {
        BINTurnResponse r = p.turnReply(me, 0);
        addArg(r, "currentCards", "{\"" + std::to_string(me) + "\":\"" + joined(dealt(rng, 3)) + "\",\"" +
                                      std::to_string(B) + "\":\"" + joined(dealt(rng, 3)) + "\"}");
        addArg(r, "totalCardPoint", "{\"" + std::to_string(me) + "\":5}");
        p.pushTurn("the hands shown", r);
      } else if (k < 64) {
        BINMatchEndResponse e = p.endReply({me, B});
        p.pushEnd(e);
        running = false;
      } else if (k < 70) {
        p.repeatLast();
      } else if (k < 80) {
        p.money({me, A, B});
      } else if (k < 84) {
        p.prepare();
        running = false;
      } else if (k < 88) {
        p.enter(seatRecord(B, 1), 1);
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    s.reset = [&] {
      harness::seatUser(&senders, 1, me);
      Common::getInstance()->setCash(1000000);
      model = Turns{};
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return true; };
    s.choiceDim = [this]() -> engine::Node* { return table ? table->getPeekPile().dimmer() : nullptr; };
    // The betting tables apply the boxes of the playing players only.
    s.boxApplies = [this](std::int64_t id) { return table && table->findPlayer(id) != nullptr; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
      Step& first = seq.front();
      auto open = first.run;
      const bool peeking = first.what.find("peek pile") != std::string::npos;
      first.run = [this, open, peeking] {
        open();
        model.peek = peeking;
        model.running = true;
      };
      return seq;
    };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, me, s.lateStep); };
    s.tableChecks = [&]() -> std::string {
      const PeekPile& pile = table->getPeekPile();
      if ((settledDim(pile.dimmer()) || settledOnScreen(pile.plate())) && !model.peek) {
        return "peek-without-choice: the peek dimmer or plate shows with no cards to peek at";
      }
      if (Session::shown(table->getCompareButton()) && !model.running) {
        return "action-buttons: compare shows with no match running";
      }
      return "";
    };
  }

  Turns model;
};

TEST_F(BaCayFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Ba Cay", 50);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(BaCayFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  auto betting = [](Plot& p) {
    BINStartMatchResponse r = p.startReply(0, 8000);
    p.push("start the betting", r, kStartMatch);
  };
  expectRows(s, 1, me, s.opening("open", [this, &s] {
                 openTable(nullptr);
                 s.seatedAtOpen(playing());
               }),
             {
                 {"the marks of a match end leave when the next match starts",
                  [&](Plot& p) {
                    betting(p);
                    p.end({me}, {B});
                    betting(p);
                  }},
             });
}

// --- Xoc Dia, zones 21 and 15 ---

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
