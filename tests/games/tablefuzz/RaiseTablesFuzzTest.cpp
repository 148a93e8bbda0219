// The tables with the action row (Lieng, Poker, Xi To) under seeded reply
// sequences: deals, antes, betting turns in seat order with the user's
// allowed actions, the community cards and the flip choice, the user's taps
// on what shows (the row, the raise panel's confirm and cancel), match ends,
// new matches and re-entries; replies lost, late, repeated or refused,
// arrivals, readies, exits and owner changes mid-match, gold and cash rooms,
// and amounts of zero, below zero and huge. Beside the table a model of what
// the server said (whose turn, the open row or panel, the pot, Poker's
// community and own cards) is compared with the screen both ways.
#include <algorithm>

#include "BettingTableModel.h"
#include "Common.h"
#include "MButton.h"
#include "Plot.h"
#include "betting/BettingTableFixture.h"
#include "engine/Layer.h"
#include "lieng/LiengScene.h"
#include "poker/PokerCardSprite.h"
#include "poker/PokerScene.h"
#include "xito/CardSelectToFlip.h"
#include "xito/XitoScene.h"

namespace {

using namespace tablefuzz;

// What the table was told: whose turn it is, whether the user's own cards
// wait in the peek pile or the flip choice, what the user may press, the
// pot, and Poker's cards.
struct BetModel {
  std::int64_t next = 0;
  bool running = false;
  bool ended = false;  // a match end or a prepare since the last start
  bool choice = false;
  // A match end or a preparation since the last start: turns change nothing.
  bool closed = false;
  // The turn the raise view counts as the user's: a start's first, a turn's next.
  std::int64_t first = 0;
  // The action row or the raise panel open to the user.
  bool row = false, panel = false;
  // The pot as the server last gave it, and when.
  std::int64_t pot = 0;
  double potAt = 0;
  // Poker: the community cards (distinct, at most five) and the own hand.
  std::vector<int> community, own;
};

// The distinct card ids of a list, at most `cap`.
inline std::vector<int> distinctCards(const std::string& list, std::size_t cap) {
  std::vector<int> out;
  std::string piece;
  auto take = [&] {
    const int id = piece.empty() ? 0 : std::atoi(piece.c_str());
    piece.clear();
    if (id < 1 || id > 52 || std::find(out.begin(), out.end(), id) != out.end() || out.size() >= cap) return;
    out.push_back(id);
  };
  for (char c : list) {
    if (c == ',') {
      take();
    } else {
      piece += c;
    }
  }
  take();
  return out;
}
// An amount of a reply: mostly a plain bet, sometimes none, below zero or huge.
inline std::int64_t amount(Rng& rng, std::int64_t plain) {
  const int k = pick(rng, 20);
  if (k == 0) return 0;
  if (k == 1) return -plain;
  if (k == 2) return 9000000000000000000LL;
  return plain;
}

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
    // A cash room mostly, a gold one now and then.
    const bool cash = chance(rng, 60);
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
      p.add(s.opening(std::string(cash ? "" : "gold room, ") + "re-enter, status " + std::to_string(status) + ", " +
                          std::to_string(turn) + " to act, cards " + joined(own),
                      [this, &s, kept, cash] {
                        this->vip = cash;
                        this->open(playing(), &kept);
                        s.seatedAtOpen(playing());
                      }));
    } else {
      p.add(s.opening(cash ? "open" : "open a gold room", [this, &s, cash] {
        this->vip = cash;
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
        } else if (k < 91) {
          p.begin();  // a begin of the match already ended, late or repeated
        } else if (k < 92) {
          BINStartMatchResponse r = p.startReply(this->me);
          r.set_responsecode(false);
          r.set_message("Chưa đủ người");
          p.push("refused start", r, kStartMatch);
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
        addArg(r, "currentMoneyBet", std::to_string(amount(rng, 1000 * (1 + pick(rng, 5)))));
        addArg(r, "totalMoneyBet", std::to_string(amount(rng, 3000 + 1000 * acted)));
        if (!last && next == this->me) addArg(r, "nextPlayerAction", chance(rng, 50) ? "[1,2,3,4]" : "[2,4,5]");
        if (chance(rng, 20)) roundArgs(p, r);
        p.pushTurn(std::to_string(turn) + " acts " + std::to_string(type) + ", next " + std::to_string(next), r);
        turn = last ? 0 : next;
        if (last) {
          BINMatchEndResponse e = p.endReply(order());
          endArgs(p, e);
          // Now and then the match end is lost on the way.
          if (chance(rng, 85)) p.pushEnd(e);
          running = false;
        }
      } else if (k < 56) {
        userTaps(s, p);
      } else if (k < 62) {
        p.begin();
      } else if (k < 68) {
        BINMatchEndResponse e = p.endReply(order());
        endArgs(p, e);
        p.pushEnd(e);
        running = false;
        turn = 0;
      } else if (k < 72) {
        p.repeatLast();
      } else if (k < 78) {
        p.money(order());
      } else if (k < 81) {
        p.prepare();  // prepared before the match ended
        running = false;
        turn = 0;
      } else if (k < 83) {
        p.enter(seatRecord(this->A, 1), 1);
      } else if (k < 86) {
        // The newcomer comes, gets ready or leaves while the match runs.
        if (!newcomer) {
          p.enter(seatRecord(this->C, 3), 2, 5000);
          newcomer = true;
        } else if (chance(rng, 60)) {
          p.ready(this->C, 3);
        } else {
          p.exit(this->C, chance(rng, 30) ? this->A : 0);
          newcomer = false;
        }
      } else if (k < 88) {
        p.owner(oneOf(rng, order()));
      } else if (k < 90) {
        // The server refuses the user's turn.
        BINTurnResponse r = p.turnReply(this->me, 0);
        r.set_responsecode(false);
        r.set_message("Không hợp lệ");
        p.push("refused turn", r, kTurn);
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }

  // A tap on what the screen shows, told to the model when it lands.
  void userTaps(Session& s, Plot& p) {
    const int t = pick(p.rng, 8);
    MButton* (UIRaiseView::*getters[5])() const = {&UIRaiseView::getRaiseButton, &UIRaiseView::getCallButton,
                                                    &UIRaiseView::getAllInButton, &UIRaiseView::getFoldButton,
                                                    &UIRaiseView::getCheckButton};
    const char* names[5] = {"raise", "call", "all-in", "fold", "check"};
    if (t < 5) {
      auto getter = getters[t];
      const bool raise = t == 0;
      p.add(Step{std::string("tap ") + names[t], [this, getter, raise] {
                   MButton* b = this->table ? (this->table->*getter)() : nullptr;
                   if (!b || !Session::shown(b) || !this->h.tap(b)) return;
                   // A raise swaps the row for the panel.
                   if (raise) model.row = false, model.panel = true;
                 },
                 {kTurn}});
    } else if (t == 5) {
      p.add(Step{"tap confirm the raise", [this] {
                   MButton* b = this->table ? this->table->getConfirmButton() : nullptr;
                   if (b && Session::shown(b)) this->h.tap(b);
                 },
                 {kTurn}});
    } else if (t == 6) {
      p.add(Step{"tap cancel the raise", [this] {
                   MButton* b = this->table ? this->table->getCancelButton() : nullptr;
                   if (!b || !Session::shown(b) || !this->h.tap(b)) return;
                   // The row comes back on the user's own turn.
                   model.panel = false;
                   model.row = model.first == this->me;
                 },
                 {}});
    } else {
      ownTaps(s, p);
    }
  }

  void observe(BetModel& m, const google::protobuf::Message& msg, int typeId, bool late) {
    const bool stud = Scene::kZone != LiengScene::kZone;
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(msg);
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != Scene::kZone)) return;
      m.running = true;
      m.ended = m.closed = false;
      m.next = m.first = r.firstturnuserid();
      m.choice = true;
      m.row = m.panel = false;
      m.community.clear();
      for (const auto& e : r.args()) {
        if (e.key() == "totalMoneyBet") setPot(m, std::atoll(e.value().c_str()));
        if (e.key() == "currentCards") m.own = distinctCards(e.value(), static_cast<std::size_t>(handSize()));
      }
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(msg);
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != Scene::kZone) || m.closed) return;
      // A late turn of an ended match starts nothing; any other turn after
      // an end means the start went missing.
      if (m.ended && late) return;
      m.ended = false;
      m.running = !r.matchend();
      m.next = r.matchend() ? 0 : r.nextturnuserid();
      if (r.matchend()) m.ended = true;
      if (r.nextturnuserid() > 0 || Scene::kZone != PokerScene::kZone) m.first = r.nextturnuserid();
      m.row = m.panel = false;
      bool actions = false;
      for (const auto& e : r.args()) {
        if (e.key() == "flipUpCards" && e.value().find(std::to_string(this->me)) != std::string::npos) m.choice = false;
        if (e.key() == "nextPlayerAction") actions = true;
        if (e.key() == "totalMoneyBet") setPot(m, std::atoll(e.value().c_str()));
        if (e.key() == "communityCard") {
          for (int id : distinctCards(e.value(), 5)) {
            if (m.community.size() < 5 && std::find(m.community.begin(), m.community.end(), id) == m.community.end()) {
              m.community.push_back(id);
            }
          }
        }
      }
      if (actions && r.nextturnuserid() == this->me) m.row = true;
    } else if (typeId == kMatchBegin) {
      const auto& r = dynamic_cast<const BINMatchBeginResponse&>(msg);
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != Scene::kZone)) return;
      if (Scene::kZone == LiengScene::kZone) m.choice = false;
      // The first to act gets his row; nothing of an ended match comes back.
      if (!m.closed && m.running && m.first == this->me && (!stud || r.countdowntimer() > 0)) {
        m.row = !m.panel;
      }
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      const bool ok = typeId == kMatchEnd ? dynamic_cast<const BINMatchEndResponse&>(msg).responsecode()
                                          : dynamic_cast<const BINPrepareNewMatchResponse&>(msg).responsecode();
      if (!ok) return;
      m.running = false;
      m.ended = m.closed = true;
      m.next = 0;
      m.choice = false;
      m.row = m.panel = false;
      setPot(m, 0);
      if (typeId == kPrepare) m.community.clear(), m.own.clear();
    }
  }
  static void setPot(BetModel& m, std::int64_t pot) {
    m.pot = pot;
    m.potAt = engine::Clock::nowMs();
  }

  // The action row and the raise panel as the server left them: the row on
  // the user's own turn (raise and fold always in it), the panel once he
  // pressed raise there, neither otherwise.
  std::string actionRowCheck(const BetModel& m) {
    Scene* t = this->table;
    MButton* buttons[5] = {t->getRaiseButton(), t->getCallButton(), t->getAllInButton(), t->getFoldButton(),
                           t->getCheckButton()};
    const char* names[5] = {"raise", "call", "all-in", "fold", "check"};
    for (int i = 0; i < 5; ++i) {
      if (Session::shown(buttons[i]) && (!m.running || m.next != this->me)) {
        return std::string("action-buttons: ") + names[i] + " shows while it is not the user's turn";
      }
      if (!m.row && Session::shown(buttons[i])) {
        return std::string("left-shown: the ") + names[i] + " button shows with no row open to the user";
      }
    }
    if (m.row) {
      // The user's own open choice (the peek, the card to turn) dims the row
      // until he makes it.
      engine::Node* dim = choiceDim();
      const bool dimmed =
          dim && Session::shown(dim) && dim->getOpacity() > 0 && (m.choice || dim->getNumberOfRunningActions() > 0);
      auto see = [dimmed](engine::Node* n, const std::string& what) {
        return dimmed ? (Session::shown(n) ? "" : "must-show: " + what + " is hidden") : mustSee(n, what);
      };
      std::string f = firstOf({see(t->getRaiseButton(), "the raise button of the user's turn"),
                               see(t->getFoldButton(), "the fold button of the user's turn")});
      if (!f.empty()) return f;
    }
    return firstOf({shownAsTold(t->getRaisePanel(), m.panel, "the raise panel"),
                    shownAsTold(t->getConfirmButton(), m.panel, "the raise panel's confirm")});
  }
  // The pot the server gave, once a collection had its time; no seat shows
  // a bet once the match is over.
  std::string potCheck(const BetModel& m) {
    Scene* t = this->table;
    if (engine::Clock::nowMs() - m.potAt < 800) return "";
    engine::Label* label = t->getPotLabel();
    if (m.pot == 0) {
      if (Session::shown(label)) return "left-shown: the pot shows " + harness::Harness::text(label) + " with no pot";
    } else {
      const std::string want = Common::numberFormat(m.pot);
      if (!Session::shown(label)) return "must-show: the pot " + want + " is hidden";
      if (harness::Harness::text(label) != want) return "pot: shows " + harness::Harness::text(label) + ", the server said " + want;
    }
    if (!m.closed) return "";
    for (auto* seat : t->getSeats()) {
      if (Session::shown(seat->getBetLabel())) {
        return "left-shown: " + std::to_string(seat->getUserId()) + "'s bet " + harness::Harness::text(seat->getBetLabel()) +
               " after the match";
      }
    }
    return "";
  }

  // The table, its model and its checks; `own` adds the table's own.
  void configure(Session& s, std::function<std::string(const BetModel&)> own) {
    s.reset = [this] {
      harness::seatUser(&this->senders, Scene::kZone, this->me);
      Common::getInstance()->setCash(1000000);
      Common::getInstance()->setGold(800000);
      Common::getInstance()->setOwnerUserId(0);
      model = BetModel{};
    };
    s.layer = [this]() -> engine::Node* { return this->table; };
    s.choiceDim = [this]() -> engine::Node* { return choiceDim(); };
    s.roomIsCash = [this] { return this->vip; };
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
          model.next = model.first = kept->currentturnuserid();
          int status = 0;
          for (const auto& e : kept->args()) {
            const std::string& v = e.value();
            if (e.key() == "tableStatus") status = std::atoi(v.c_str());
            if (e.key() == "currentPlayerAction") model.row = true;
            if (e.key() == "totalMoneyBet") setPot(model, std::atoll(v.c_str()));
            if (e.key() == "communityCard") model.community = distinctCards(v, 5);
            // {"<own id>":"<cards>"}
            const std::size_t from = v.find("\":\"");
            if (e.key() == "currentCards" && from != std::string::npos) {
              model.own = distinctCards(v.substr(from + 3, v.find('"', from + 3) - from - 3),
                                        static_cast<std::size_t>(handSize()));
            }
          }
          model.choice = status != 2 && status != 8;
        };
      }
      return seq;
    };
    s.observer = [this, &s](const google::protobuf::Message& m, int typeId) { observe(model, m, typeId, s.lateStep); };
    s.tableChecks = [this, own]() -> std::string {
      std::string f = firstOf({actionRowCheck(model), potCheck(model)});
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

  // Sequences the fuzzer found at every table of this base, kept as shrunk.
  std::vector<Row> sharedRows() {
    auto turnToMe = [this](Plot& p, std::int64_t from) {
      BINTurnResponse r = p.turnReply(from, this->me);
      addArg(r, typeKey(), "2");
      addArg(r, "currentMoneyBet", "3000");
      addArg(r, "nextPlayerAction", "[1,2,3,4]");
      p.pushTurn("a call, the user next", r);
    };
    return {
        {"a begin after the match end brings no action row back",
         [this](Plot& p) {
           deal(p, this->me);
           p.end({this->A}, {this->me, this->B});
           p.begin();
         }},
        {"a begin after the preparation brings no action row back",
         [this](Plot& p) {
           deal(p, this->me);
           p.prepare();
           p.begin();
         }},
        {"a turn after the match's last turn brings no action row",
         [this](Plot& p) {
           deal(p, this->A);
           BINTurnResponse last = p.turnReply(this->A, 0, true);
           addArg(last, typeKey(), "4");
           p.pushTurn("the last turn", last);
           BINTurnResponse r = p.turnReply(this->B, this->me);
           addArg(r, "nextPlayerAction", "[1,2,3,4]");
           p.lateTurn("a call, the user next", r);
         }},
        {"a repeated begin leaves the raise panel as the user opened it",
         [this, turnToMe](Plot& p) {
           deal(p, this->A);
           turnToMe(p, this->A);
           p.add(Step{"tap raise", [this] {
                        if (!this->h.tap(this->table->getRaiseButton())) return;
                        model.row = false, model.panel = true;
                      },
                      {kTurn}});
           p.begin();
         }},
        {"a preparation takes every bet of the last match away",
         [this, turnToMe](Plot& p) {
           deal(p, this->A);
           turnToMe(p, this->A);
           p.prepare();
           p.wait(1000);
         }},
        {"a start with no preparation takes the last match's cards away",
         [this, turnToMe](Plot& p) {
           deal(p, this->A);
           turnToMe(p, this->A);
           p.wait(1500);
           deal(p, this->B);
           p.wait(1500);
         }},
    };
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
  rows([this](const BetModel& m) { return peekChecks(m); }, sharedRows());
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
  std::string communityChecks(const BetModel& m);
};

// The cards the screen draws on the table itself: the community row at
// 0.63 of the height, the own hand below it; each must be what the server
// dealt, both ways.
std::string PokerFuzz::communityChecks(const BetModel& m) {
  const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
  const float rowY = origin.y + 0.63f * engine::Director::getInstance()->getVisibleSize().height;
  std::vector<int> community, own;
  std::string covered;
  const bool flying = somethingFlies(table);
  for (engine::Node* child : table->getChildren()) {
    auto* card = dynamic_cast<PokerCardSprite*>(child);
    if (!card || !Session::shown(card)) continue;
    // A card still flying from the deck is read once it lands.
    if (card->getNumberOfRunningActions() > 0) return "";
    const bool inRow = std::abs(card->getPositionY() - rowY) < 1;
    (inRow ? community : own).push_back(card->getNumberValue());
    // After the match the countdown to the next may lie over the cards.
    if (covered.empty() && !m.closed && !flying) {
      // The own hand fans out half over each other.
      covered = mustSeePartly(card, std::string(inRow ? "community" : "own") + " card " + std::to_string(card->getNumberValue()),
                              inRow ? engine::kSightCoveredShare : 0.55f);
    }
  }
  auto same = [](std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  };
  if (!same(community, m.community)) {
    return "community-cards: the row shows " + joined(community) + ", the server dealt " + joined(m.community);
  }
  if (!same(own, m.own)) return "own-cards: the hand shows " + joined(own) + ", the server dealt " + joined(m.own);
  return covered;
}

// The stud tables read their turns in their own base.
TEST_F(PokerFuzz, FoundSequencesShowWhatTheServerTold) {
  rows([this](const BetModel& m) { return communityChecks(m); }, sharedRows());
  rows([this](const BetModel& m) { return communityChecks(m); },
       {
           {"a late turn of an ended match brings no action row", [this](Plot& p) { lateTurnToMe(p); }},
           {"a money update after the match end shows no ante",
            [this](Plot& p) {
              deal(p, 0);  // no first turn: the boxes that follow are antes
              p.end({A}, {me, B});
              BINUpdateMoneyResponse r;
              r.set_responsecode(true);
              r.set_zoneid(PokerScene::kZone);
              BINMoneyBox* b = r.add_moneyboxes();
              b->set_userid(B);
              b->set_iscash(true);
              b->set_currentmoney(480000);
              b->set_changemoney(-2000);
              b->set_displaychangemoney(-2000);
              p.push("money B 480000, -2000", r, kUpdateMoney);
              p.wait(1000);
            }},
       });
}


TEST_F(PokerFuzz, EveryStepShowsWhatTheServerTold) {
  runFuzz("Poker", [this](const BetModel& m) { return communityChecks(m); });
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
  std::string choiceCheck(const BetModel& m) {
    const bool cardsShown = std::any_of(table->getChoiceCards().begin(), table->getChoiceCards().end(),
                                        [](CardSelectToFlip* c) { return Session::shown(c); });
    if ((settledDim(table->getDimLayer()) || settledOnScreen(table->getBanner())) && (!m.choice || !cardsShown)) {
      return "choice-without-cards: the dim layer or the choice banner shows with no choice open";
    }
    return "";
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

TEST_F(XitoFuzz, FoundSequencesShowWhatTheServerTold) {
  rows([this](const BetModel& m) { return choiceCheck(m); }, sharedRows());
}

TEST_F(XitoFuzz, EveryStepShowsWhatTheServerTold) {
  runFuzz("Xi To", [this](const BetModel& m) { return choiceCheck(m); });
}

}  // namespace
