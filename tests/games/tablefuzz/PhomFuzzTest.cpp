// Phom (zone 4) under seeded reply sequences: deals, throws, draws and eats
// in seat order, the user's taps on his cards and turn buttons, re-entries.
#include <algorithm>

#include "CardTableModel.h"
#include "MButton.h"
#include "phom/PhomTableFixture.h"

namespace {

using namespace cardfuzz;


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
    bool running = false, newcomer = false, newcomerPlays = false;
    std::int64_t turn = 0;
    if (chance(rng, 30)) {
      turn = oneOf(rng, order);
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(PhomScene::kZone);
      kept.set_enterroomstatus(3);
      kept.set_roomisplaying(true);
      kept.set_currentturnuserid(turn);
      kept.set_owneruserid(kMinh);
      const std::vector<int> own = dealt(rng, 9);
      addArg(kept, "currentCards", joined(own));
      addArg(kept, "mainCardCount", std::to_string(8 + pick(rng, 10)));
      addArg(kept, "allTrashCards", "{\"" + std::to_string(kMinh) + "\":\"" + joined(dealt(rng, 2)) + "\"}");
      addArg(kept, "turnCdRemaining", "9000");
      if (turn == kMe) addArg(kept, "nextAction", chance(rng, 50) ? "2,3" : "1");
      p.add(s.opening("re-enter, " + std::to_string(turn) + " to act, cards " + joined(own), [this, &s, kept] {
        TableSceneArgs a;
        a.roomIndex = 1;
        a.playing = playing();
        a.gameTag = PhomScene::kGameTag;
        a.reply = &kept;
        engine::Scene* scene = PhomScene::createScene(a);
        h.run(scene);
        table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
        s.seatedAtOpen(playing());
      }));
      running = true;
    } else {
      p.add(s.opening("open", [this, &s] {
        open(playing());
        s.seatedAtOpen(playing());
      }));
    }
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
          roomEvent(p, kNew, 3, newcomer, newcomerPlays, order, kLan, 1, false);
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
        const int t = pick(rng, 6);
        if (t >= 4) {
          // A card of the hand, raised for the next throw or lay-down.
          const int at = pick(rng, 10);
          p.add(s.tap("hand card " + std::to_string(at), [this, at]() -> engine::Node* {
                  if (!table || table->getHandSprites().size() <= static_cast<std::size_t>(at)) return nullptr;
                  return table->getHandSprites()[static_cast<std::size_t>(at)];
                }, {}));
        } else {
          const int tag = tags[t];
          p.add(s.tap(names[t], [this, tag]() -> engine::Node* { return table ? table->getActionButton(tag) : nullptr; },
                      {kTurn}));
        }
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

  // The table, its model and its own checks.
  void configure(Session& s) {
    s.reset = [&] {
      harness::seatUser(&senders, PhomScene::kZone, phomtest::kMe);
      resetPlaySceneHooks();
      Common::getInstance()->setOwnerUserId(phomtest::kMinh);
      model = Turns{};
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return false; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
      auto open = seq.front().run;
      seq.front().run = [this, open] {
        open();
        if (const BINEnterRoomResponse* kept = table ? table->getEnterRoomResponse() : nullptr) {
          model.running = true;
          model.next = kept->currentturnuserid();
        }
      };
      return seq;
    };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, s.lateStep); };
    s.tableChecks = [&]() -> std::string {
      const int tags[3] = {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag};
      for (int tag : tags) {
        if (Session::shown(table->getActionButton(tag)) && (!model.running || model.next != phomtest::kMe)) {
          return "action-buttons: button " + std::to_string(tag) + " shows while it is not the user's turn";
        }
      }
      return "";
    };
  }

  Turns model;
};

TEST_F(PhomFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Phom", 50);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(PhomFuzz, FoundSequencesShowWhatTheServerTold) {
  using phomtest::kLan;
  using phomtest::kMe;
  using phomtest::kMinh;
  const std::int64_t kNew = 5000000009LL;
  Session s(h, senders, serial);
  configure(s);
  auto start = [](Plot& p) {
    BINStartMatchResponse r = p.startReply(kMe, 20000);
    addArg(r, "mainCardCount", "23");
    addArg(r, "currentCards", "1,2,9,10,11,15,30,40,52,21");
    p.push("start, first the user", r, kStartMatch);
  };
  // The first of the order wins.
  auto end = [](Plot& p, std::int64_t first, std::int64_t second) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    r.set_zoneid(PhomScene::kZone);
    r.set_countdowntimer(5000);
    r.add_winninguserids(first);
    r.add_losinguserids(second);
    addArg(r, "orderEnding", "{\"" + std::to_string(first) + "\":\"1\",\"" + std::to_string(second) + "\":\"2\"}");
    p.pushEnd(r);
  };
  expectRows(s, PhomScene::kZone, kMe, s.opening("open", [this, &s] {
               open(playing());
               s.seatedAtOpen(playing());
             }),
             {
                 {"the marks of a match end leave when the next match starts",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    start(p);
                  }},
                 {"a second match end shows its own marks only",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    end(p, kLan, kMinh);
                  }},
                 {"a new match takes the turn buttons of the last away",
                  [&](Plot& p) {
                    BINTurnResponse r = p.turnReply(kLan, kMe, false, 20000);
                    addArg(r, "action", "1");
                    addArg(r, "turnCards", "37");
                    addArg(r, "nextAction", "2,3");
                    p.pushTurn("Lan throws, the user to draw or eat", r);
                    p.prepare();
                  }},
                 {"a repeated arrival keeps one seat",
                  [&](Plot& p) {
                    p.enter(seatRecord(kNew, 3), 2);
                    p.enter(seatRecord(kNew, 3), 2);
                  }},
                 {"a repeated arrival shows the balance the server gives",
                  [&](Plot& p) { p.enter(seatRecord(kLan, 1, 300000, 400000), 1); }},
                 {"a late turn of an ended match brings no turn buttons",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    BINTurnResponse r = p.turnReply(kLan, kMe, false, 20000);
                    addArg(r, "action", "1");
                    addArg(r, "turnCards", "37");
                    addArg(r, "nextAction", "2,3");
                    p.lateTurn("Lan throws, the user to draw or eat", r);
                  }},
                 {"the shade of a match end leaves when the next match starts",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    start(p);
                  }},
             });
}

}  // namespace
