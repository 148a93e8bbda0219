// Tien Len (zone 5) under seeded reply sequences: deals, singles and
// passes in seat order, new rounds, the user's taps on his cards and the
// play, skip and deselect buttons, re-entries with a kept table.
#include <algorithm>

#include "CardList.h"
#include "CardSprite.h"
#include "MButton.h"
#include "Plot.h"
#include "TienLenOracle.h"
#include "tienlen/TLMNCardHandler.h"
#include "tienlen/TienLenTableFixture.h"

namespace {

using namespace tablefuzz;
using tienlentest::kLeft;
using tienlentest::kMe;
using tienlentest::kTop;
constexpr std::int64_t kNewcomer = 103;

struct TurnModel {
  std::int64_t next = 0;
  std::vector<int> toBeat;
  bool running = false;
  bool ended = false;
  // A late turn of an ended match changes nothing; any other turn after an
  // end means the start went missing.
  void observe(const google::protobuf::Message& m, int typeId, bool late) {
    if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(m);
      if (!r.responsecode() || (ended && late)) return;
      ended = false;
      running = !r.matchend();
      next = r.matchend() ? 0 : r.nextturnuserid();
      for (const auto& e : r.args()) {
        if (e.key() == "turnCards") {
          // The user never has his own play to beat.
          std::vector<int> ids;
          if (table::parseCardList(e.value(), ids)) toBeat = r.currentturnuserid() == kMe ? std::vector<int>{} : ids;
        } else if (e.key() == "newTurn") {
          toBeat.clear();
        }
      }
      if (r.matchend()) ended = true;
    } else if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!r.responsecode()) return;
      running = true;
      ended = false;
      next = r.firstturnuserid();
      toBeat.clear();
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      running = false;
      ended = true;
      next = 0;
      toBeat.clear();
    }
  }
};

class TienLenFuzz : public tienlentest::TableTest {
 protected:
  // The server's side of one sequence, as the generator plays it.
  struct Game {
    std::vector<int> hand;       // the user's cards not played
    std::vector<int> toBeat;     // the cards on the table to beat
    std::vector<std::int64_t> order{kMe, kLeft, kTop};
    std::int64_t turn = 0;       // whose turn, 0 none
    std::int64_t lastPlayer = 0;
    int passes = 0;
    bool running = false;
    bool newcomerIn = false;
  };

  std::int64_t after(const Game& g, std::int64_t id) const {
    auto it = std::find(g.order.begin(), g.order.end(), id);
    if (it == g.order.end() || ++it == g.order.end()) return g.order.front();
    return *it;
  }

  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, 5, kMe);
    Game g;
    const bool reentry = chance(rng, 30);
    if (reentry) {
      g.hand = dealt(rng, 6 + pick(rng, 7));
      std::sort(g.hand.begin(), g.hand.end());
      g.running = true;
      g.turn = oneOf(rng, g.order);
      std::vector<int> others;
      for (int id = 1; id <= 52; ++id) {
        if (std::find(g.hand.begin(), g.hand.end(), id) == g.hand.end()) others.push_back(id);
      }
      if (chance(rng, 70)) g.toBeat = {oneOf(rng, others)};
      g.lastPlayer = g.toBeat.empty() ? 0 : (g.turn == kLeft ? kMe : kLeft);
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(5);
      kept.set_roomisplaying(true);
      kept.set_currentturnuserid(g.turn);
      kept.set_enterroomstatus(3);
      addArg(kept, "currentCards", joined(g.hand));
      addArg(kept, "lastTurnCards", joined(g.toBeat));
      addArg(kept, "turnCdRemaining", "9000");
      addArg(kept, "cardRemainingCount", "{\"101\":7,\"102\":4}");
      // The room's rules as kept: hidden counts turn the automatic pass off.
      if (chance(rng, 30)) addArg(kept, "hiddenCardRemainingCount", "true");
      if (chance(rng, 30)) addArg(kept, "previousWinnerGoFirst", "true");
      p.add(s.opening("re-enter, " + std::to_string(g.hand.size()) + " cards, " + std::to_string(g.turn) +
                          " to act on " + joined(g.toBeat),
                      [this, &s, kept] {
                        open({}, 5, false, "", std::make_unique<BINEnterRoomResponse>(kept));
                        s.seatedAtOpen(playing());
                      }));
    } else {
      p.add(s.opening("open", [this, &s] {
        open();
        s.seatedAtOpen(playing());
      }));
    }
    const int length = 12 + pick(rng, 30);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!g.running) {
        if (k < 30) {
          start(p, g);
        } else if (k < 40) {
          p.prepare();
        } else if (k < 48) {
          if (!g.newcomerIn) {
            p.enter(seatRecord(kNewcomer, 3), chance(rng, 50) ? 1 : 2, 5000);
            g.newcomerIn = true;
          } else {
            p.exit(kNewcomer, chance(rng, 50) ? kLeft : 0);
            g.newcomerIn = false;
          }
        } else if (k < 54) {
          p.enter(seatRecord(kLeft, 1), 1);  // a repeated enter of a seated player
        } else if (k < 60) {
          p.owner(oneOf(rng, std::vector<std::int64_t>{kMe, kLeft, kTop}));
        } else if (k < 64 && g.newcomerIn) {
          p.ready(kNewcomer, 3);
        } else if (k < 68) {
          end(p, g);  // the end of a match whose start went missing
        } else if (k < 72) {
          p.staleTurn();
        } else if (k < 80) {
          p.repeatLast();
        } else if (k < 90) {
          p.money({kMe, kLeft, kTop});
        } else {
          p.wait(500 + pick(rng, 4000));
        }
        continue;
      }
      if (k < 40) {
        turn(p, g);
      } else if (k < 58) {
        taps(s, p, g);
      } else if (k < 62) {
        p.begin();
      } else if (k < 68) {
        end(p, g);
      } else if (k < 74) {
        p.repeatLast();
      } else if (k < 80) {
        p.money({kMe, kLeft, kTop});
      } else if (k < 84) {
        p.prepare();  // prepared before the last match ended
        g.running = false;
      } else if (k < 88) {
        p.enter(seatRecord(kLeft, 1), 1);
      } else {
        p.wait(300 + pick(rng, 3500));
      }
    }
    return std::move(p.seq);
  }

  void start(Plot& p, Game& g) {
    g = Game{std::vector<int>{}, {}, g.order, 0, 0, 0, true, g.newcomerIn};
    g.hand = dealt(p.rng, 13);
    std::sort(g.hand.begin(), g.hand.end());
    g.turn = oneOf(p.rng, g.order);
    BINStartMatchResponse r = p.startReply(g.turn);
    addArg(r, "currentCards", joined(g.hand));
    addArg(r, "sid", std::to_string(1000 + pick(p.rng, 9000)));
    addArg(r, "cardRemainingCount", "{\"101\":13,\"102\":13,\"5000000001\":13}");
    p.push("start, first " + std::to_string(g.turn) + ", hand " + joined(g.hand), r, kStartMatch);
    if (chance(p.rng, 70)) p.begin();
    if (chance(p.rng, 60)) p.wait(1500);
  }

  // A fixed opening, deal and lead for the regression rows.
  static void dealHand(Plot& p, std::int64_t first) {
    BINStartMatchResponse r = p.startReply(first);
    addArg(r, "currentCards", joined({1, 5, 9, 14, 18, 22, 27, 31, 35, 40, 44, 48, 52}));
    p.push("start, first " + std::to_string(first), r, kStartMatch);
  }
  static void plays(Plot& p, std::int64_t who, std::int64_t next, int card) {
    BINTurnResponse r = p.turnReply(who, next);
    addArg(r, "turnCards", std::to_string(card));
    p.pushTurn(std::to_string(who) + " plays " + std::to_string(card), r);
  }

  // The player to act plays one card above the table or passes; when the
  // others all passed, the last one to play opens a new round.
  void turn(Plot& p, Game& g) {
    if (!g.turn) g.turn = oneOf(p.rng, g.order);
    const std::int64_t acting = g.turn;
    const std::int64_t next = after(g, acting);
    BINTurnResponse r = p.turnReply(acting, next);
    std::string what;
    if (g.passes >= static_cast<int>(g.order.size()) - 1 && g.lastPlayer) {
      r.set_currentturnuserid(g.lastPlayer);
      r.set_nextturnuserid(g.lastPlayer);
      addArg(r, "newTurn", "true");
      g.toBeat.clear();
      g.passes = 0;
      g.turn = g.lastPlayer;
      p.pushTurn("new round for " + std::to_string(g.lastPlayer), r);
      return;
    }
    int card = 0;
    const int top = g.toBeat.empty() ? 0 : *std::max_element(g.toBeat.begin(), g.toBeat.end());
    if (acting == kMe) {
      for (int c : g.hand) {
        if (c > top) {
          card = c;
          break;
        }
      }
    } else if (!chance(p.rng, 30) && top < 52) {
      for (int tries = 0; tries < 20 && !card; ++tries) {
        const int c = top + 1 + pick(p.rng, 52 - top);
        if (std::find(g.hand.begin(), g.hand.end(), c) == g.hand.end()) card = c;
      }
    }
    if (card) {
      addArg(r, "turnCards", std::to_string(card));
      g.toBeat = {card};
      g.lastPlayer = acting;
      g.passes = 0;
      if (acting == kMe) g.hand.erase(std::find(g.hand.begin(), g.hand.end(), card));
      what = std::to_string(acting) + " plays " + std::to_string(card) + ", next " + std::to_string(next);
    } else {
      addArg(r, "passUp", "true");
      ++g.passes;
      what = std::to_string(acting) + " passes, next " + std::to_string(next);
    }
    g.turn = next;
    p.pushTurn(what, r);
  }

  void end(Plot& p, Game& g) {
    BINMatchEndResponse r = p.endReply(g.order);
    addArg(r, "cardRemaining", "{\"101\":\"3,8,13\",\"5000000001\":\"" + joined(g.hand) + "\"}");
    p.pushEnd(r);
    g.running = false;
    g.turn = 0;
  }

  void taps(Session& s, Plot& p, Game& g) {
    const int k = pick(p.rng, 10);
    if (k < 5 && !g.hand.empty()) {
      const int id = oneOf(p.rng, g.hand);
      p.add(s.tap("card " + std::to_string(id), [this, id] { return t ? t->getChildByTag(TLMienNam::kHandCardTagBase + id) : nullptr; }, {}));
    } else if (k < 7) {
      p.add(s.tap("play", [this] { return t ? t->getPlayButton() : nullptr; }, {kTurn}));
    } else if (k < 9) {
      p.add(s.tap("skip", [this] { return t ? t->getSkipButton() : nullptr; }, {kTurn}));
    } else {
      p.add(s.tap("deselect", [this] { return t ? t->getDeselectButton() : nullptr; }, {}));
    }
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    s.reset = [&] {
      harness::seatUser(&senders, 5, kMe);
      resetPlaySceneHooks();
      Common::getInstance()->setOwnerUserId(0);
      engine::seedRandom(7);
      model = TurnModel{};
    };
    s.layer = [&]() -> engine::Node* { return t; };
    s.roomIsCash = [] { return false; };
    s.automatic = {kTurn};  // the automatic pass when nothing beats the table, on the user's turn
    s.automaticNow = [this] { return model.running && model.next == kMe; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
      // The model reads each reply as the table does.
      for (Step& step : seq) {
        if (step.opens) {
          auto open = step.run;
          const bool keptTurn = step.what.rfind("re-enter", 0) == 0;
          step.run = [this, open, keptTurn] {
            open();
            if (keptTurn && t && t->getEnterRoomResponse()) {
              const BINEnterRoomResponse& kept = *t->getEnterRoomResponse();
              model.running = true;
              model.next = kept.currentturnuserid();
              for (const auto& e : kept.args()) {
                if (e.key() == "lastTurnCards") table::parseCardList(e.value(), model.toBeat);
              }
            }
          };
        }
      }
      return seq;
    };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, s.lateStep); };
    s.tableChecks = [this]() -> std::string {
      const bool play = Session::shown(t->getPlayButton()), skip = Session::shown(t->getSkipButton());
      if ((play || skip) && (!model.running || model.next != kMe)) {
        return std::string("action-buttons: ") + (play ? "play" : "skip") + " shows while it is not the user's turn";
      }
      if (!model.running || model.next != kMe || model.toBeat.empty()) return "";
      std::vector<int> hand, lit;
      for (CardSprite* c : t->getHandSprites()) {
        if (c->getState() == CARD_PLAYED) continue;
        hand.push_back(c->getNumberValue());
        if (!c->isHiddenShown()) lit.push_back(c->getNumberValue());
      }
      TienLenOracle oracle(*TLMNCardHandler::getInstance());
      oracle.deal(hand, model.toBeat);
      for (int id : lit) {
        if (!std::binary_search(oracle.candidates().begin(), oracle.candidates().end(), id)) {
          return "lit-beats: card " + std::to_string(id) + " is lit but beats nothing of " + joined(model.toBeat);
        }
      }
      if (play && oracle.candidates().empty()) return "lit-beats: play shows though nothing beats " + joined(model.toBeat);
      return "";
    };
  }

  TurnModel model;

  std::vector<BINPlayer> playing() const {
    return {tienlentest::player(kMe, 0, "Tôi"), tienlentest::player(kLeft, 1, "Trái"),
            tienlentest::player(kTop, 2, "Trên")};
  }
};

// What the table was told: whose turn it is and what lies on the table.

TEST_F(TienLenFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Tien Len", 60);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(TienLenFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  const std::vector<std::pair<const char*, std::function<void(Plot&)>>> rows = {
      {"the marks of a match end leave when the next match starts",
       [](Plot& p) {
         dealHand(p, kLeft);
         p.end({kLeft}, {kMe, kTop});
         dealHand(p, kTop);
       }},
      {"a second match end shows its own marks only",
       [](Plot& p) {
         dealHand(p, kLeft);
         p.end({kLeft}, {kMe, kTop});
         p.end({kTop}, {kMe});
       }},
      {"a match end without a last turn takes the play button away",
       [](Plot& p) {
         dealHand(p, kMe);
         p.begin();
         plays(p, kTop, kMe, 50);
         p.end({kTop}, {kMe, kLeft});
       }},
      {"a repeated arrival shows the balance the server gives",
       [](Plot& p) { p.enter(seatRecord(kLeft, 1, 300000, 400000), 1); }},
      {"the shade of a match end leaves when the next match starts",
       [](Plot& p) {
         dealHand(p, kLeft);
         BINMatchEndResponse r;
         r.set_responsecode(true);
         r.set_zoneid(5);
         r.add_winninguserids(kLeft);
         addArg(r, "cardRemaining", "{\"102\":\"3,8,13\"}");
         p.pushEnd(r);
         dealHand(p, kTop);
       }},
      {"a new match's preparation takes the play button away",
       [](Plot& p) {
         dealHand(p, kMe);
         p.begin();
         p.prepare();
       }},
      {"a late turn of an ended match brings no play button",
       [](Plot& p) {
         dealHand(p, kTop);
         p.end({kTop}, {kMe, kLeft});
         BINTurnResponse r = p.turnReply(kTop, kMe);
         addArg(r, "passUp", "true");
         p.lateTurn("the top seat passes to the user", r);
       }},
      {"a match begin after the first turn leaves the buttons to the turns",
       [](Plot& p) {
         dealHand(p, kMe);
         plays(p, kMe, kLeft, 1);
         p.begin();
       }},
      {"a new round for another seat takes the user's buttons away",
       [](Plot& p) {
         dealHand(p, kTop);
         BINTurnResponse pass = p.turnReply(kTop, kMe);
         addArg(pass, "passUp", "true");
         p.pushTurn("the top seat passes to the user", pass);
         BINTurnResponse round = p.turnReply(kLeft, kLeft);
         addArg(round, "newTurn", "true");
         p.pushTurn("a new round for the left seat", round);
       }},
  };
  for (const auto& [name, build] : rows) {
    Rng rng(1);
    Plot p(s, rng, 5, kMe);
    p.alwaysZoned = true;
    p.add(s.opening("open", [this, &s] {
      open();
      s.seatedAtOpen(playing());
    }));
    build(p);
    EXPECT_EQ(s.replay(p.seq), "") << name;
  }
}

}  // namespace
