// Ba Cay, Phom, Mau Binh and the Xoc Dia tables of zones 21 and 15 under
// seeded reply sequences, each with the checks every table shares and its
// own: Ba Cay's peek pile, Phom's turn buttons, Mau Binh's hand after the
// arrangement deadline, Xoc Dia's chip value beside the ring.
#include <algorithm>

#include "MButton.h"
#include "Plot.h"
#include "bacay/ThreeCardsScene.h"
#include "bet.pb.h"
#include "betting/BettingTableFixture.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "maubinh/MauBinhFixture.h"
#include "phom/PhomTableFixture.h"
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
  void observe(const google::protobuf::Message& m, int typeId, std::int64_t me) {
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
      if (!r.responsecode() || ended) return;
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
};

TEST_F(BaCayFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  Turns model;
  s.reset = [&] {
    harness::seatUser(&senders, 1, me);
    Common::getInstance()->setCash(1000000);
    model = Turns{};
  };
  s.layer = [&]() -> engine::Node* { return table; };
  s.roomIsCash = [] { return true; };
  s.generate = [&](Rng& rng) {
    Sequence seq = generate(s, rng);
    Step& first = seq.front();
    auto open = first.run;
    const bool peeking = first.what.find("peek pile") != std::string::npos;
    first.run = [&model, open, peeking] {
      open();
      model.peek = peeking;
      model.running = true;
    };
    return seq;
  };
  s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, me); };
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
  s.fuzz("Ba Cay", 50);
}

// --- Phom ---

class PhomFuzz : public phomtest::PhomTableTest {
 protected:
  std::vector<BINPlayer> playing() const {
    return {phomtest::player(phomtest::kMinh, "Minh", 0), phomtest::player(phomtest::kLan, "Lan", 1),
            phomtest::player(phomtest::kMe, "Me", 2)};
  }
  Sequence generate(Session& s, Rng& rng) {
    using phomtest::kLan;
    using phomtest::kMe;
    using phomtest::kMinh;
    const std::int64_t kNew = 5000000009LL;
    Plot p(s, rng, PhomScene::kZone, kMe);
    const std::vector<std::int64_t> order{kMinh, kLan, kMe};
    bool running = false, newcomer = false;
    std::int64_t turn = 0;
    p.add(s.opening("open", [this, &s] {
      open(playing());
      s.seatedAtOpen(playing());
    }));
    const int length = 12 + pick(rng, 30);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 30) {
          turn = oneOf(rng, order);
          BINStartMatchResponse r = p.startReply(turn, 20000);
          const std::vector<int> own = dealt(rng, turn == kMe ? 10 : 9);
          addArg(r, "sid", "1042");
          addArg(r, "mainCardCount", "23");
          addArg(r, "firstRealeaseId", std::to_string(turn));
          addArg(r, "currentCards", joined(own));
          p.push("start, first " + std::to_string(turn) + ", cards " + joined(own), r, kStartMatch);
          running = true;
          if (chance(rng, 70)) p.begin(20000);
        } else {
          idle(p, kNew, 3, newcomer, order, kLan, 1);
        }
        continue;
      }
      if (k < 36) {
        if (!turn) turn = oneOf(rng, order);
        const std::int64_t next = order[static_cast<std::size_t>((std::find(order.begin(), order.end(), turn) - order.begin() + 1) % 3)];
        const int action = oneOf(rng, std::vector<int>{1, 2, 3});
        const bool throws = action == 1;
        BINTurnResponse r = p.turnReply(turn, throws ? next : turn, false, 20000);
        addArg(r, "action", std::to_string(action));
        addArg(r, "turnCards", throws || action == 3 ? std::to_string(dealt(rng, 1).front()) : "");
        if (action == 2) addArg(r, "mainCount", std::to_string(10 + pick(rng, 12)));
        if (throws && next == kMe) addArg(r, "nextAction", "2,3");
        p.pushTurn(std::to_string(turn) + " action " + std::to_string(action) + ", next " +
                       std::to_string(throws ? next : turn),
                   r);
        if (throws) turn = next;
      } else if (k < 54) {
        const int tags[4] = {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag, PhomScene::kLayDownTag};
        const char* names[4] = {"throw", "draw", "eat", "lay down"};
        const int t = pick(rng, 4);
        const int tag = tags[t];
        p.add(s.tap(names[t], [this, tag]() -> engine::Node* { return table ? table->getActionButton(tag) : nullptr; },
                    {kTurn}));
      } else if (k < 64) {
        BINMatchEndResponse e = p.endReply(order);
        p.pushEnd(e);
        running = false;
        turn = 0;
      } else if (k < 70) {
        p.repeatLast();
      } else if (k < 80) {
        p.money(order);
      } else if (k < 84) {
        p.prepare();
        running = false;
        turn = 0;
      } else if (k < 88) {
        p.enter(seatRecord(kLan, 1), 1);
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }
};

TEST_F(PhomFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  Turns model;
  s.reset = [&] {
    harness::seatUser(&senders, PhomScene::kZone, phomtest::kMe);
    resetPlaySceneHooks();
    Common::getInstance()->setOwnerUserId(phomtest::kMinh);
    model = Turns{};
  };
  s.layer = [&]() -> engine::Node* { return table; };
  s.roomIsCash = [] { return false; };
  s.generate = [&](Rng& rng) { return generate(s, rng); };
  s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, phomtest::kMe); };
  s.tableChecks = [&]() -> std::string {
    const int tags[3] = {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag};
    for (int tag : tags) {
      if (Session::shown(table->getActionButton(tag)) && (!model.running || model.next != phomtest::kMe)) {
        return "action-buttons: button " + std::to_string(tag) + " shows while it is not the user's turn";
      }
    }
    return "";
  };
  s.fuzz("Phom", 50);
}

// --- Mau Binh ---

class MauBinhFuzz : public mbtest::MauBinhTest {
 protected:
  std::vector<BINPlayer> playing() const { return {mbtest::player(kMe, 0, "Tôi"), mbtest::player(kOther, 1, "Bạn")}; }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, MauBinhScene::kZone, kMe);
    bool running = false, newcomer = false;
    p.add(s.opening("open", [this, &s] {
      open(playing());
      s.seatedAtOpen(playing());
    }));
    const int length = 10 + pick(rng, 24);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 35) {
          const int countdown = oneOf(rng, std::vector<int>{8000, 20000, 60000});
          BINStartMatchResponse r = p.startReply(0, countdown);
          const std::vector<int> own = tablefuzz::dealt(rng, 13);
          addArg(r, "currentCards", joined(own));
          p.push("deal " + joined(own) + ", " + std::to_string(countdown) + " ms to arrange", r, kStartMatch);
          running = true;
          p.wait(3100);
        } else {
          idle(p, kThird, 2, newcomer, {kMe, kOther}, kOther, 1);
        }
        continue;
      }
      if (k < 22) {
        const int tags[3] = {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag, MauBinhScene::kReArrangeTag};
        const char* names[3] = {"finish", "auto-arrange", "re-arrange"};
        const int t = pick(rng, 3);
        const int tag = tags[t];
        p.add(s.tap(names[t], [this, tag]() -> engine::Node* { return table ? table->getButton(tag) : nullptr; },
                    {kTurn}));
      } else if (k < 40) {
        p.wait(2000 + pick(rng, 20000));  // up to past the deadline
      } else if (k < 50) {
        BINTurnResponse r = p.turnReply(0, 0, false, 0);
        addArg(r, std::to_string(kOther), "true");
        p.pushTurn("the other finished", r);
      } else if (k < 60) {
        BINMatchEndResponse e = p.endReply({kMe, kOther}, true);
        p.pushEnd(e);
        running = false;
      } else if (k < 66) {
        p.repeatLast();
      } else if (k < 78) {
        p.money({kMe, kOther});
      } else if (k < 82) {
        p.prepare();
        running = false;
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }
};

TEST_F(MauBinhFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  Turns model;
  s.reset = [&] {
    harness::seatUser(&senders, MauBinhScene::kZone, kMe);
    Common::getInstance()->setOwnerUserId(0);
    model = Turns{};
  };
  s.layer = [&]() -> engine::Node* { return table; };
  s.roomIsCash = [] { return false; };
  s.readsDraws = true;
  s.replyFrames = 1;
  s.automatic = {kTurn};  // the arrangement reports on the timer
  s.generate = [&](Rng& rng) { return generate(s, rng); };
  s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, kMe); };
  s.tableChecks = [&]() -> std::string {
    if (!model.running || model.countdown <= 0) return "";
    if (engine::Clock::nowMs() < model.startedMs + model.countdown + 1000) return "";
    for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag}) {
      if (Session::shown(table->getButton(tag))) {
        return "locked-after-deadline: button " + std::to_string(tag) + " shows after the arrangement deadline";
      }
    }
    return "";
  };
  s.fuzz("Mau Binh", 40);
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
    p.add(s.opening(classic ? "open zone 15" : "open zone 21", [this, &s, classic] {
      std::vector<BINPlayer> players = room(2);
      players.insert(players.begin(), xocdia_test::binPlayer(me, "me", 50000, 2));
      if (classic) {
        openClassic(players, kConfig, 500);
      } else {
        open(players);
      }
      s.seatedAtOpen(players);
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
      } else {
        idle(p, 302, 3, newcomer, ids, 300, 0);
      }
    }
    return std::move(p.seq);
  }

  void run(bool classic) {
    Session s(h, senders, serial);
    s.reset = [&] {
      harness::seatUser(&senders, classic ? 15 : 21, me);
      Common::getInstance()->setGold(50000);
      Common::getInstance()->setCash(9000);
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return false; };
    s.generate = [&](Rng& rng) { return generate(s, rng, classic); };
    // A bet at this table takes its stake off the bettor's balance at once.
    s.observer = [&](const google::protobuf::Message& m, int typeId) {
      if (typeId != kBet) return;
      const auto& r = dynamic_cast<const BINBetResponse&>(m);
      if (!r.responsecode() || !s.ownZone(r.has_zoneid(), r.zoneid()) || r.betmoney() == 0) return;
      auto it = s.told.money.find({r.sourceuserid(), false});
      if (it != s.told.money.end()) it->second -= r.betmoney();
    };
    s.tableChecks = [&]() -> std::string {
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
    s.fuzz(classic ? "Xoc Dia 15" : "Xoc Dia 21", 40);
  }
};

TEST_F(XocDiaFuzz, Zone21EveryStepShowsWhatTheServerTold) { run(false); }
TEST_F(XocDiaFuzz, Zone15EveryStepShowsWhatTheServerTold) { run(true); }

}  // namespace
