// The tables with the action row (Lieng, Poker, Xi To) under seeded reply
// sequences: deals, antes, betting turns in seat order with the user's
// allowed actions, the community cards and the flip choice, the user's taps
// on what shows, match ends, new matches and re-entries.
#include <algorithm>

#include "MButton.h"
#include "Plot.h"
#include "betting/BettingTableFixture.h"
#include "engine/Layer.h"
#include "lieng/LiengScene.h"
#include "poker/PokerScene.h"
#include "xito/CardSelectToFlip.h"
#include "xito/XitoScene.h"

namespace {

using namespace tablefuzz;

// What the table was told: whose turn it is, whether the user's own cards
// wait in the peek pile or the flip choice.
struct BetModel {
  std::int64_t next = 0;
  bool running = false;
  bool ended = false;  // a match end or a prepare since the last start
  bool choice = false;
};

template <class Scene>
class RaiseFuzz : public bettingtest::BettingSceneTest<Scene> {
 protected:
  using Base = bettingtest::BettingSceneTest<Scene>;
  RaiseFuzz() : Base(Scene::kZone) {}

  std::vector<std::int64_t> order() const { return {this->me, this->A, this->B}; }
  std::vector<BINPlayer> playing() const {
    return {bettingtest::player(this->me, 0), bettingtest::player(this->A, 1), bettingtest::player(this->B, 2)};
  }

  // The table's keys.
  virtual const char* typeKey() const = 0;
  virtual int handSize() const = 0;
  // Start args beside the own cards; turn args of a new betting round.
  virtual void startArgs(Plot&, BINStartMatchResponse&) {}
  virtual void roundArgs(Plot&, BINTurnResponse&) {}
  virtual void endArgs(Plot&, BINMatchEndResponse&) {}
  // Re-entry: the table status and the args of the kept reply.
  virtual void keptArgs(Plot&, BINEnterRoomResponse&, int) {}
  virtual std::vector<int> keptStatuses() const { return {0, 1, 2, 8}; }
  // Taps of the table's own (the flip).
  virtual void ownTaps(Session&, Plot&) {}
  // The dim layer of the user's own choice, if the table has one.
  virtual engine::Node* choiceDim() { return nullptr; }

  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, Scene::kZone, this->me);
    std::int64_t turn = 0;
    bool running = false, newcomer = false;
    int acted = 0;
    if (chance(rng, 30)) {
      const int status = oneOf(rng, keptStatuses());
      turn = oneOf(rng, order());
      running = true;
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(Scene::kZone);
      kept.set_roomisplaying(true);
      kept.set_currentturnuserid(turn);
      kept.set_enterroomstatus(3);
      addArg(kept, "tableStatus", std::to_string(status));
      const std::vector<int> own = dealt(rng, handSize());
      addArg(kept, "currentCards", "{\"" + std::to_string(this->me) + "\":\"" + joined(own) + "\"}");
      addArg(kept, "currentMoneyBet", "{\"" + std::to_string(this->A) + "\":2000}");
      addArg(kept, "totalMoneyBet", "6000");
      if (turn == this->me) addArg(kept, "currentPlayerAction", "[1,2,4]");
      keptArgs(p, kept, status);
      p.add(s.opening("re-enter, status " + std::to_string(status) + ", " + std::to_string(turn) + " to act, cards " +
                          joined(own),
                      [this, &s, kept] {
                        this->open(playing(), &kept);
                        s.seatedAtOpen(playing());
                      }));
    } else {
      p.add(s.opening("open", [this, &s] {
        this->open(playing());
        s.seatedAtOpen(playing());
      }));
    }
    const int length = 12 + pick(rng, 30);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 30) {
          turn = oneOf(rng, order());
          BINStartMatchResponse r = p.startReply(chance(rng, 80) ? turn : 0);
          const std::vector<int> own = dealt(rng, handSize());
          addArg(r, "currentCards", joined(own));
          addArg(r, "totalMoneyBet", "3000");
          if (turn == this->me) addArg(r, "nextPlayerAction", "[1,2,3,4]");
          startArgs(p, r);
          p.push("start, first " + std::to_string(turn) + ", cards " + joined(own), r, kStartMatch);
          running = true;
          acted = 0;
          if (chance(rng, 75)) p.begin();
        } else if (k < 40) {
          p.prepare();
        } else if (k < 48) {
          if (!newcomer) {
            p.enter(seatRecord(this->C, 3), chance(rng, 50) ? 1 : 2, 5000);
          } else {
            p.exit(this->C, chance(rng, 30) ? this->A : 0);
          }
          newcomer = !newcomer;
        } else if (k < 54) {
          p.enter(seatRecord(this->A, 1), 1);  // repeated for a seated player
        } else if (k < 58) {
          p.owner(oneOf(rng, order()));
        } else if (k < 62 && newcomer) {
          p.ready(this->C, 3);
        } else if (k < 70) {
          p.staleTurn();
        } else if (k < 76) {
          p.repeatLast();
        } else if (k < 88) {
          p.money(order());
        } else if (k < 90) {
          // The end of a match whose start went missing.
          BINMatchEndResponse e = p.endReply(order());
          endArgs(p, e);
          p.pushEnd(e);
        } else if (k < 92) {
          p.exitAfterMatch(this->B);
        } else if (k < 95) {
          // B leaves between matches (the owner passing on) and comes back.
          p.exit(this->B, chance(rng, 50) ? this->A : 0);
          if (chance(rng, 70)) p.enter(seatRecord(this->B, 2), chance(rng, 50) ? 1 : 2);
        } else {
          p.wait(500 + pick(rng, 4000));
        }
        continue;
      }
      if (k < 38) {
        if (!turn) turn = oneOf(rng, order());
        const auto o = order();
        const std::int64_t next = *(std::find(o.begin(), o.end(), turn) + 1 == o.end()
                                        ? o.begin()
                                        : std::find(o.begin(), o.end(), turn) + 1);
        const bool last = ++acted > 4 && chance(rng, 25);
        BINTurnResponse r = p.turnReply(turn, last ? 0 : next, last);
        const int type = 1 + pick(rng, 5);
        addArg(r, typeKey(), std::to_string(type));
        addArg(r, "currentMoneyBet", std::to_string(1000 * (1 + pick(rng, 5))));
        addArg(r, "totalMoneyBet", std::to_string(3000 + 1000 * acted));
        if (!last && next == this->me) addArg(r, "nextPlayerAction", chance(rng, 50) ? "[1,2,3,4]" : "[2,4,5]");
        if (chance(rng, 20)) roundArgs(p, r);
        p.pushTurn(std::to_string(turn) + " acts " + std::to_string(type) + ", next " + std::to_string(next), r);
        turn = last ? 0 : next;
        if (last) {
          BINMatchEndResponse e = p.endReply(order());
          endArgs(p, e);
          p.pushEnd(e);
          running = false;
        }
      } else if (k < 56) {
        const int t = pick(rng, 6);
        MButton* (UIRaiseView::*getters[5])() const = {&UIRaiseView::getRaiseButton, &UIRaiseView::getCallButton,
                                                        &UIRaiseView::getAllInButton, &UIRaiseView::getFoldButton,
                                                        &UIRaiseView::getCheckButton};
        const char* names[5] = {"raise", "call", "all-in", "fold", "check"};
        if (t < 5) {
          auto getter = getters[t];
          // A raise opens the panel; its confirm sends.
          p.add(s.tap(names[t], [this, getter]() -> engine::Node* { return this->table ? (this->table->*getter)() : nullptr; },
                      {kTurn}));
          if (t == 0 && chance(rng, 70)) {
            p.add(s.tap("confirm the raise", [this]() -> engine::Node* { return this->table ? this->table->getConfirmButton() : nullptr; },
                        {kTurn}));
          }
        } else {
          ownTaps(s, p);
        }
      } else if (k < 62) {
        p.begin();
      } else if (k < 68) {
        BINMatchEndResponse e = p.endReply(order());
        endArgs(p, e);
        p.pushEnd(e);
        running = false;
        turn = 0;
      } else if (k < 74) {
        p.repeatLast();
      } else if (k < 82) {
        p.money(order());
      } else if (k < 86) {
        p.prepare();  // prepared before the match ended
        running = false;
        turn = 0;
      } else if (k < 90) {
        p.enter(seatRecord(this->A, 1), 1);
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }

  void observe(BetModel& m, const google::protobuf::Message& msg, int typeId, bool late) {
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(msg);
      if (!r.responsecode()) return;
      m.running = true;
      m.ended = false;
      m.next = r.firstturnuserid();
      m.choice = true;
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(msg);
      if (!r.responsecode()) return;
      // A late turn of an ended match starts nothing; any other turn after
      // an end means the start went missing.
      if (m.ended && late) return;
      m.ended = false;
      m.running = !r.matchend();
      m.next = r.matchend() ? 0 : r.nextturnuserid();
      if (r.matchend()) m.ended = true;
      for (const auto& e : r.args()) {
        if (e.key() == "flipUpCards" && e.value().find(std::to_string(this->me)) != std::string::npos) m.choice = false;
      }
    } else if (typeId == kMatchBegin) {
      if (Scene::kZone == LiengScene::kZone) m.choice = false;
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      m.running = false;
      m.ended = true;
      m.next = 0;
      m.choice = false;
    }
  }

  // The action row only on the user's own turn.
  std::string actionRowCheck(const BetModel& m) {
    Scene* t = this->table;
    MButton* buttons[5] = {t->getRaiseButton(), t->getCallButton(), t->getAllInButton(), t->getFoldButton(),
                           t->getCheckButton()};
    const char* names[5] = {"raise", "call", "all-in", "fold", "check"};
    for (int i = 0; i < 5; ++i) {
      if (Session::shown(buttons[i]) && (!m.running || m.next != this->me)) {
        return std::string("action-buttons: ") + names[i] + " shows while it is not the user's turn";
      }
    }
    return "";
  }
  // A settled dim layer or plate on screen.
  static bool settledDim(engine::Node* dim) {
    return Session::shown(dim) && dim->getOpacity() > 0 && dim->getNumberOfRunningActions() == 0;
  }
  static bool settledOnScreen(engine::Node* n) {
    if (!Session::shown(n) || n->getNumberOfRunningActions() != 0) return false;
    const engine::Vec2 at = n->convertToWorldSpace(engine::Vec2());
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    return at.x >= origin.x - 1;
  }

  // The table, its model and its checks; `own` adds the table's own.
  void configure(Session& s, std::function<std::string(const BetModel&)> own) {
    s.reset = [this] {
      harness::seatUser(&this->senders, Scene::kZone, this->me);
      Common::getInstance()->setCash(1000000);
      Common::getInstance()->setOwnerUserId(0);
      model = BetModel{};
    };
    s.layer = [this]() -> engine::Node* { return this->table; };
    s.choiceDim = [this]() -> engine::Node* { return choiceDim(); };
    s.roomIsCash = [] { return true; };
    // The betting tables apply the boxes of the playing players only.
    s.boxApplies = [this](std::int64_t id) { return this->table && this->table->findPlayer(id) != nullptr; };
    s.generate = [this, &s](Rng& rng) {
      Sequence seq = generate(s, rng);
      for (Step& step : seq) {
        if (!step.opens) continue;
        auto open = step.run;
        step.run = [this, open] {
          open();
          const BINEnterRoomResponse* kept = this->table ? this->table->getEnterRoomResponse() : nullptr;
          if (!kept) return;
          model.running = true;
          model.next = kept->currentturnuserid();
          int status = 0;
          for (const auto& e : kept->args()) {
            if (e.key() == "tableStatus") status = std::atoi(e.value().c_str());
          }
          model.choice = status != 2 && status != 8;
        };
      }
      return seq;
    };
    s.observer = [this, &s](const google::protobuf::Message& m, int typeId) { observe(model, m, typeId, s.lateStep); };
    s.tableChecks = [this, own]() -> std::string {
      std::string f = actionRowCheck(model);
      return f.empty() ? own(model) : f;
    };
  }
  void runFuzz(const char* name, std::function<std::string(const BetModel&)> own, const KnownFailures& known = {}) {
    Session s(this->h, this->senders, this->serial);
    configure(s, std::move(own));
    s.fuzz(name, 50, known);
  }
  // Fixed sequences after the opening, each expected to pass every check.
  void rows(std::function<std::string(const BetModel&)> own,
            const std::vector<std::pair<const char*, std::function<void(Plot&)>>>& table) {
    Session s(this->h, this->senders, this->serial);
    configure(s, std::move(own));
    for (const auto& [name, build] : table) {
      Rng rng(1);
      Plot p(s, rng, Scene::kZone, this->me);
      p.alwaysZoned = true;
      p.add(s.opening("open", [this, &s] {
        this->open(playing());
        s.seatedAtOpen(playing());
      }));
      build(p);
      EXPECT_EQ(s.replay(p.seq), "") << name;
    }
  }
  // A match ends; a turn of it naming the user comes after.
  void lateTurnToMe(Plot& p) {
    deal(p, this->A);
    p.end({this->A}, {this->me, this->B});
    BINTurnResponse r = p.turnReply(this->A, this->me);
    addArg(r, typeKey(), "2");
    addArg(r, "nextPlayerAction", "[1,2,3,4]");
    p.lateTurn("a call, the user next", r);
  }
  void deal(Plot& p, std::int64_t first) {
    BINStartMatchResponse r = p.startReply(first);
    addArg(r, "currentCards", joined(std::vector<int>{1, 2, 3, 4, 5}).substr(0, handSize() == 3 ? 5 : 3));
    if (first == this->me) addArg(r, "nextPlayerAction", "[1,2,3,4]");
    p.push("start, first " + std::to_string(first), r, kStartMatch);
  }

  BetModel model;
};

class LiengFuzz : public RaiseFuzz<LiengScene> {
 protected:
  const char* typeKey() const override { return "turnLiengType"; }
  int handSize() const override { return 3; }
  void startArgs(Plot& p, BINStartMatchResponse& r) override {
    addArg(r, "totalCardPoint", std::to_string(pick(p.rng, 10)));
    addArg(r, "maxCardType", "điểm");
    addArg(r, "sid", "1101");
  }
  void endArgs(Plot& p, BINMatchEndResponse& r) override {
    addArg(r, "currentCards", "{\"" + std::to_string(A) + "\":\"" + joined(dealt(p.rng, 3)) + "\"}");
    addArg(r, "cardLiengPoint", "{\"" + std::to_string(A) + "\":\"4 điểm\"}");
  }
  std::string peekChecks(const BetModel& m);
  engine::Node* choiceDim() override { return table ? table->getPeekDimmer() : nullptr; }
  void ownTaps(Session& s, Plot& p) override {
    p.add(s.tap("flip", [this]() -> engine::Node* { return table ? table->getFlipButton() : nullptr; }, {}));
  }
};

std::string LiengFuzz::peekChecks(const BetModel& m) {
  if ((settledDim(table->getPeekDimmer()) || settledOnScreen(table->getPeekPlate())) && !m.choice) {
    return "peek-without-choice: the peek dimmer or plate shows with no cards to peek at";
  }
  if (Session::shown(table->getFlipButton()) && !m.choice) return "peek-without-choice: the flip button shows";
  return "";
}

TEST_F(LiengFuzz, EveryStepShowsWhatTheServerTold) {
  runFuzz("Lieng", [this](const BetModel& m) { return peekChecks(m); });
}

// Sequences the fuzzer found at the tables of this base, kept as shrunk.
TEST_F(LiengFuzz, FoundSequencesShowWhatTheServerTold) {
  rows([this](const BetModel& m) { return peekChecks(m); },
       {
           {"the marks of a match end leave when the next match starts",
            [this](Plot& p) {
              deal(p, A);
              p.end({A}, {me, B});
              deal(p, B);
            }},
           {"a second match end shows its own marks only",
            [this](Plot& p) {
              deal(p, A);
              p.end({A}, {me, B});
              p.end({B}, {me, A});
            }},
           {"a repeated arrival's seat shows the balance the server gives",
            [this](Plot& p) { p.enter(seatRecord(A, 1, 300000, 400000), 1); }},
           {"a late turn of an ended match brings no action row", [this](Plot& p) { lateTurnToMe(p); }},
           {"a new match takes the action row of the last away",
            [this](Plot& p) {
              deal(p, me);
              p.begin();
              deal(p, B);
            }},
       });
}

class PokerFuzz : public RaiseFuzz<PokerScene> {
 protected:
  const char* typeKey() const override { return "turnPokerType"; }
  int handSize() const override { return 2; }
  void roundArgs(Plot& p, BINTurnResponse& r) override {
    std::vector<int> community = dealt(p.rng, 3 + pick(p.rng, 3));
    if (chance(p.rng, 20)) community.push_back(community.front());  // a repeat in the list
    addArg(r, "communityCard", joined(community));
  }
  void endArgs(Plot& p, BINMatchEndResponse& r) override {
    addArg(r, "currentCards", "{\"" + std::to_string(A) + "\":\"" + joined(dealt(p.rng, 2)) + "\"}");
  }
  void keptArgs(Plot& p, BINEnterRoomResponse& kept, int) override {
    addArg(kept, "communityCard", joined(dealt(p.rng, 3)));
  }
  std::string communityChecks();
};

std::string PokerFuzz::communityChecks() {
  const std::vector<int>& c = table->getCommunityValues();
  std::set<int> distinct(c.begin(), c.end());
  if (distinct.size() != c.size()) return "community-once: a community card lies twice";
  if (c.size() > 5) return "community-once: more than five community cards";
  return "";
}

// The stud tables read their turns in their own base.
TEST_F(PokerFuzz, FoundSequencesShowWhatTheServerTold) {
  rows([this](const BetModel&) { return communityChecks(); },
       {
           {"a late turn of an ended match brings no action row", [this](Plot& p) { lateTurnToMe(p); }},
       });
}

TEST_F(PokerFuzz, EveryStepShowsWhatTheServerTold) {
  runFuzz("Poker", [this](const BetModel&) -> std::string {
    const std::vector<int>& c = table->getCommunityValues();
    std::set<int> distinct(c.begin(), c.end());
    if (distinct.size() != c.size()) return "community-once: a community card lies twice";
    if (c.size() > 5) return "community-once: more than five community cards";
    return "";
  });
}

class XitoFuzz : public RaiseFuzz<XitoScene> {
 protected:
  const char* typeKey() const override { return "turnXiToType"; }
  int handSize() const override { return 2; }
  std::vector<int> keptStatuses() const override { return {0, 1, 2, 8}; }
  engine::Node* choiceDim() override { return table ? table->getDimLayer() : nullptr; }
  void roundArgs(Plot& p, BINTurnResponse& r) override {
    if (chance(p.rng, 50)) {
      addArg(r, "flipUpCards", "{\"" + std::to_string(me) + "\":\"" + joined(dealt(p.rng, 1)) + "\",\"" +
                                   std::to_string(A) + "\":\"" + joined(dealt(p.rng, 1)) + "\"}");
    } else {
      addArg(r, "nextRoundCards", "{\"" + std::to_string(me) + "\":\"" + joined(dealt(p.rng, 1)) + "\",\"" +
                                      std::to_string(A) + "\":\"" + joined(dealt(p.rng, 1)) + "\"}");
    }
  }
  void endArgs(Plot& p, BINMatchEndResponse& r) override {
    addArg(r, "currentCards", "{\"" + std::to_string(A) + "\":\"" + joined(dealt(p.rng, 5)) + "\"}");
  }
  void ownTaps(Session& s, Plot& p) override {
    const int which = pick(p.rng, 2);
    p.add(s.tap("choice card " + std::to_string(which),
                [this, which]() -> engine::Node* {
                  if (!table || table->getChoiceCards().size() <= static_cast<std::size_t>(which)) return nullptr;
                  return table->getChoiceCards()[static_cast<std::size_t>(which)];
                },
                {kTurn}));
  }
};

TEST_F(XitoFuzz, EveryStepShowsWhatTheServerTold) {
  runFuzz("Xi To", [this](const BetModel& m) -> std::string {
    const bool cardsShown = std::any_of(table->getChoiceCards().begin(), table->getChoiceCards().end(),
                                        [](CardSelectToFlip* c) { return Session::shown(c); });
    if ((settledDim(table->getDimLayer()) || settledOnScreen(table->getBanner())) && (!m.choice || !cardsShown)) {
      return "choice-without-cards: the dim layer or the choice banner shows with no choice open";
    }
    return "";
  });
}

}  // namespace
