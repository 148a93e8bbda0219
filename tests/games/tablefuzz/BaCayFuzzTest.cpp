// Ba Cay under seeded reply sequences: the betting with the host and the
// chicken pot, the deal into the peek pile, the comparing, match ends and
// re-entries.
#include <algorithm>

#include "BettingTableModel.h"
#include "MButton.h"
#include "Plot.h"
#include "bet.pb.h"
#include "bacay/ThreeCardsScene.h"
#include "betting/BettingTableFixture.h"
#include "engine/Layer.h"
#include "texts/GameTexts.h"

namespace {

using namespace tablefuzz;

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

}  // namespace
