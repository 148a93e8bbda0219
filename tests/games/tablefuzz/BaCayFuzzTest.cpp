// Ba Cay under seeded reply sequences: the betting with the host and the
// chicken pot, side-bet offers and their answers, the deal into the peek
// pile, the comparing, match ends and re-entries (the flag before or after
// the cards); host changes asked, offered and done in every phase and
// repeated; a newcomer's arrival, ready and exit mid-match; refused replies;
// gold and cash rooms; bets of nothing, below nothing and huge; taps on
// every button the screen shows. Beside the table a model of what the
// server said (the host, the phase, the bets, the chicken pot) is compared
// with the screen both ways.
#include <algorithm>
#include <map>
#include <set>

#include "BettingTableModel.h"
#include "MButton.h"
#include "NodeConfirm.h"
#include "Plot.h"
#include "bacay/ThreeCardsScene.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "ready_to_play.pb.h"
#include "betting/BettingTableFixture.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "texts/GameTexts.h"

namespace {

using namespace tablefuzz;
using HostDialog = NodeConfirm<BINBetResponse*>;

// What the server told the table: the host, whether the betting or the
// peek runs, what the user may still press, the chicken pot.
struct BaCayModel {
  // Fed first in observe; checks takes from it whether a match runs and whether there are cards
  // left to peek at.
  Turns turns;
  // Zero until the session's reset names A, the same player openTable makes the room owner.
  std::int64_t host = 0;
  bool betting = false;   // the betting phase opened and no deal, end or preparation since
  bool panel = false;     // the bet with the host is open to the user
  bool chicken = false;   // the chicken button is open to the user
  bool compare = false;   // the user's cards are dealt and not compared
  bool dialog = false;    // a host question waits for the user's answer
  // A false entry and a missing one read the same in checks: no side-bet button may show on that
  // seat.
  std::map<std::int64_t, bool> offers;  // side-bet buttons on a seat
  std::map<std::int64_t, bool> marks;   // chicken marks
  // Zero stands for an empty label, not for the text "0".
  std::int64_t chickenTotal = 0;
  // Read when a betting starts, to decide which seats get side-bet buttons; a player added later
  // gets none from it until the next start.
  std::set<std::int64_t> players;  // who plays the match
};

// generate writes a random sequence of replies and taps, observe turns each reply into model
// changes, and checks holds the screen against that model; configure hangs all three on the
// session. A new rule of the table therefore needs its place in observe as well as in checks, or
// the two drift apart.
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
  std::vector<BINPlayer> waiting() const { return {bettingtest::player(C, 3)}; }
  std::vector<BINPlayer> everyone() const {
    std::vector<BINPlayer> all = playing();
    for (const BINPlayer& p : waiting()) all.push_back(p);
    return all;
  }
  // A null `kept` opens a fresh table; otherwise it carries the state of the match being
  // re-entered. The owner set here has to agree with the host that reset puts in the model.
  void openTable(const BINEnterRoomResponse* kept, bool cash) {
    Common::getInstance()->setOwnerUserId(A);
    vip = cash;
    BettingSceneTest::open(playing(), kept, waiting(), 1000, false);
  }
  // A refused bet still carries its source, type and money, so a table that reads them without
  // looking at the response code is caught: observe ignores such a bet altogether. A zero target
  // leaves the field unset.
  void bet(Plot& p, std::int64_t source, int type, std::int64_t money, std::int64_t target = 0, bool ok = true) {
    BINBetResponse r;
    r.set_responsecode(ok);
    if (!ok) r.set_message("Không đủ tiền");
    p.zoned(r);
    r.set_sourceuserid(source);
    r.set_bettype(type);
    r.set_betmoney(money);
    if (target) r.set_targetuserid(target);
    p.push(std::string(ok ? "" : "refused ") + "bet " + std::to_string(source) + " type " + std::to_string(type) + " " +
               std::to_string(money) + (target ? " to " + std::to_string(target) : ""),
           r, kBet);
  }
  // Three draws in twenty are odd: nothing, below nothing, and a sum that fits 64 bits once but
  // not twice. The rest are 1000, 2000 or 3000.
  static std::int64_t stake(Rng& rng) {
    const int k = pick(rng, 20);
    if (k == 0) return 0;
    if (k == 1) return -3000;
    if (k == 2) return 9000000000000000000LL;
    return 1000 * (1 + pick(rng, 3));
  }
  // A tap on what shows; `after` tells the model what the tap changed.
  // While the host question waits, the user answers it first.
  Step tapOn(const std::string& what, std::function<engine::Node*()> target, std::set<int> asks,
             std::function<void()> after = {}, bool answers = false) {
    // The target is a function because the node is looked up when the step runs; while the
    // sequence is being written there may be no table yet.
    return Step{"tap " + what, [this, target, after, answers] {
                  if (model.dialog && !answers) return;
                  engine::Node* n = table ? target() : nullptr;
                  // A missing or hidden button makes the step do nothing, and `after` is skipped
                  // too, so the model changes only for a tap that landed.
                  if (!n || !Session::shown(n) || !h.tap(n)) return;
                  if (after) after();
                },
                std::move(asks)};
  }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, 1, me);
    // What the generator believes of the match, kept apart from the model: after a lost match end
    // the two differ on purpose, and the next start has to put the table right.
    bool running = false, dealtCards = false, newcomer = false;
    const bool cash = chance(rng, 60);
    if (chance(rng, 30)) {
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(1);
      kept.set_roomisplaying(true);
      kept.set_enterroomstatus(3);
      const std::vector<int> own = dealt(rng, 3);
      const bool flipped = chance(rng, 50);
      const bool flagFirst = chance(rng, 50);
      const std::string flag = flipped ? "true" : "false";
      if (flagFirst) addArg(kept, "isAlreadyFlipUpCard", flag);
      // The hand is written as a map from user id to cards, while a normal deal sends the bare
      // cards.
      addArg(kept, "currentCards", "{\"" + std::to_string(me) + "\":\"" + joined(own) + "\"}");
      if (!flagFirst) addArg(kept, "isAlreadyFlipUpCard", flag);
      // The same 3000 is set by hand as the model's pot in configure; change both together.
      addArg(kept, "chickenBet", "3000");
      addArg(kept, "hostPlayer", std::to_string(A));
      // This wording is read back: configure looks for "re-enter" and "peek pile" in the step's
      // name to set up the model, so rewording it changes what is expected of the screen.
      p.add(s.opening(std::string(cash ? "" : "gold room, ") + "re-enter, cards " + joined(own) +
                          (flipped ? ", compared" : ", in the peek pile") + (flagFirst ? " (flag first)" : ""),
                      [this, &s, kept, cash] {
                        openTable(&kept, cash);
                        s.seatedAtOpen(everyone());
                      }));
      // The cards are already out, so no deal may come before the next betting.
      running = dealtCards = true;
    } else {
      p.add(s.opening(cash ? "open" : "open a gold room", [this, &s, cash] {
        openTable(nullptr, cash);
        s.seatedAtOpen(everyone());
      }));
    }
    const int length = 12 + pick(rng, 30);
    // Counts steps, not rounds: a lost match end adds none, and a host change with its repeat adds
    // two, so a sequence can end a little over its length.
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 30) {
          BINStartMatchResponse r = p.startReply(0, 8000);
          // The model knows a new betting by its single argument and the absence of cards. With a
          // second argument here it would open neither the panel nor the side bets.
          addArg(r, "sid", "1301");
          p.push("start the betting", r, kStartMatch);
          running = true;
          dealtCards = false;
        } else if (k < 38) {
          // The host changes: asked of a player, offered, or done.
          p.host(oneOf(rng, std::vector<std::int64_t>{me, A, B}), 1 + pick(rng, 3));
          if (chance(rng, 30)) p.repeatLast();
        } else if (k < 42) {
          // Passes `answers` as true, since tapOn otherwise holds back every tap while the
          // question waits. The question leaves the model at the tap, without waiting for a reply.
          p.add(tapOn("yes to the host question", [this]() -> engine::Node* {
                  auto found = h.findAll<HostDialog>();
                  return found.empty() ? nullptr : h.find(found.front(), HostDialog::kOkTag);
                }, {1033}, [this] { model.dialog = false; }, true));
        } else {
          // The order of the ids matters: idle may name the second one, here A, as the new owner
          // when the newcomer leaves.
          idle(p, C, 3, newcomer, {me, A, B}, A, 0);
        }
        continue;
      }
      if (k < 16) {
        const int type = 1 + pick(rng, 3);
        const std::int64_t source = oneOf(rng, std::vector<std::int64_t>{B, me});
        // Only B's side bets name the user as target, so they are the ones that open buttons in
        // the model; the user's own go out without a target.
        bet(p, source, type, stake(rng), type == 3 && source == B ? me : 0, chance(rng, 90));
      } else if (k < 26 && !dealtCards) {
        // The deal is a second start reply of the same type as the betting's; the "currentCards"
        // argument tells them apart. Once cards are out, this branch's share of the draws falls
        // through to the taps below.
        BINStartMatchResponse r = p.startReply(0, 8000);
        const std::vector<int> own = dealt(rng, 3);
        addArg(r, "currentCards", joined(own));
        addArg(r, "totalCardPoint", std::to_string(pick(rng, 10)));
        addArg(r, "maxCardType", "điểm");
        p.push("deal " + joined(own), r, kStartMatch);
        dealtCards = true;
      } else if (k < 42) {
        const int t = pick(rng, 7);
        if (t == 0) {
          // No model change at the tap: compare stays expected until a turn reply shows the user's
          // hand. The chicken and host bets likewise wait for the server's bet reply.
          p.add(tapOn("compare", [this]() -> engine::Node* { return table->getCompareButton(); }, {kTurn}));
        } else if (t == 1) {
          p.add(tapOn("chicken", [this]() -> engine::Node* { return table->getChickenButton(); }, {kBet}));
        } else if (t == 2) {
          p.add(tapOn("bet with the host", [this]() -> engine::Node* { return table->getConfirmButton(); }, {kBet}));
        } else if (t == 3 || t == 4) {
          // A side-bet button on B's seat: an offer or the answer to his.
          const bool two = t == 4;
          // Either button closes B's offer in the model, because checks treats the pair as one.
          // The seat is sought anew at the tap, and if B has none the step does nothing.
          p.add(tapOn(std::string("B's side bet ") + (two ? "2" : "1"),
                      [this, two]() -> engine::Node* {
                        ThreeCardAvatar* seat = dynamic_cast<ThreeCardAvatar*>(table->findAvatarOfPlayer(B));
                        return seat ? (two ? seat->getTwoBetButton() : seat->getOneBetButton()) : nullptr;
                      },
                      {kBet}, [this] { model.offers[B] = false; }));
        } else if (t == 5) {
          p.add(tapOn("yes to the host question", [this]() -> engine::Node* {
                  auto found = h.findAll<HostDialog>();
                  return found.empty() ? nullptr : h.find(found.front(), HostDialog::kOkTag);
                }, {1033}, [this] { model.dialog = false; }, true));
        } else {
          p.host(oneOf(rng, std::vector<std::int64_t>{me, A, B}), 1 + pick(rng, 3));  // mid-match
          if (chance(rng, 30)) p.repeatLast();
        }
      } else if (k < 50 && dealtCards) {
        // Naming the user in "currentCards" is what ends both the peek and the compare in the
        // model. Before the deal this branch's draws go to the match end below.
        BINTurnResponse r = p.turnReply(me, 0);
        addArg(r, "currentCards", "{\"" + std::to_string(me) + "\":\"" + joined(dealt(rng, 3)) + "\",\"" +
                                      std::to_string(B) + "\":\"" + joined(dealt(rng, 3)) + "\"}");
        addArg(r, "totalCardPoint", "{\"" + std::to_string(me) + "\":5}");
        p.pushTurn("the hands shown", r);
      } else if (k < 60) {
        BINMatchEndResponse e = p.endReply({me, B});
        // Now and then the match end is lost on the way.
        if (chance(rng, 90)) p.pushEnd(e);
        // Set even when the end was lost, so a new betting can reach a table that still believes
        // the last match runs.
        running = false;
      } else if (k < 66) {
        p.repeatLast();
      } else if (k < 74) {
        p.money({me, A, B});
      } else if (k < 78) {
        p.prepare();
        // A preparation in the middle of a match ends it without any match end.
        running = false;
      } else if (k < 82) {
        // B already sits at the table; the repeated arrival must not upset his seat.
        p.enter(seatRecord(B, 1), 1);
      } else if (k < 86) {
        // The newcomer gets ready or leaves while the match runs.
        if (!newcomer) {
          p.ready(C, 3);
        } else {
          p.exit(C);
        }
        newcomer = !newcomer;
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    return std::move(p.seq);
  }

  void observe(const google::protobuf::Message& msg, int typeId, bool late) {
    BaCayModel& m = model;
    // `late` matters only here: a late turn must not revive a match that has ended.
    m.turns.observe(msg, typeId, me, late);
    // Shared by the deal, the match end and the preparation, each of which takes away the panel,
    // the chicken button and the side bets together.
    auto closeBetting = [&m] {
      m.betting = m.panel = m.chicken = false;
      m.offers.clear();
    };
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(msg);
      // A reply that names no zone counts as this table's.
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != 1)) return;
      m.dialog = false;  // a start dismisses the question
      bool cards = false;
      for (const auto& e : r.args()) cards = cards || e.key() == "currentCards";
      if (cards) {
        // Dealing closes the betting but leaves the pot and the chicken marks as they were.
        closeBetting();
        m.compare = true;
      } else if (r.args_size() == 1) {
        // A new match: nothing of the last one.
        m.compare = false;
        // A match end leaves the pot standing, so with no preparation in between this is where it
        // is emptied.
        m.chickenTotal = 0;
        m.marks.clear();
        m.betting = true;
        // The host cannot bet with himself, yet the chicken button opens for him as well.
        m.panel = me != m.host;
        m.chicken = true;
        m.offers.clear();
        if (me != m.host) {
          // With A as host and me, A and B playing, only B's entry becomes true. If the user is
          // the host, the offers stay empty.
          for (std::int64_t id : m.players) m.offers[id] = id != m.host && id != me;
        }
      }
    } else if (typeId == kBet) {
      const auto& r = dynamic_cast<const BINBetResponse&>(msg);
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != 1)) return;
      if (r.bettype() == 1 && r.sourceuserid() == me) m.panel = false;
      if (r.bettype() == 2) {
        if (r.sourceuserid() == me) m.chicken = false;
        // Any accepted chicken bet marks its seat, even one of nothing or below nothing that adds
        // nothing to the pot.
        m.marks[r.sourceuserid()] = true;
        // The test subtracts so that it cannot overflow itself: with 9000000000000000000 in the
        // pot, a second bet of that size exceeds the room left and is not added, while one of 1000
        // still is.
        if (r.betmoney() > 0 && m.chickenTotal <= INT64_MAX - r.betmoney()) m.chickenTotal += r.betmoney();
      }
      // Taken in any phase, even before a betting; the next start then drops it.
      if (r.bettype() == 3 && r.targetuserid() == me) m.offers[r.sourceuserid()] = true;
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(msg);
      if (!r.responsecode() || (r.has_zoneid() && r.zoneid() != 1)) return;
      for (const auto& e : r.args()) {
        if (e.key() == "currentCards" && e.value().find(std::to_string(me)) != std::string::npos) m.compare = false;
      }
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      const bool ok = typeId == kMatchEnd ? dynamic_cast<const BINMatchEndResponse&>(msg).responsecode()
                                          : dynamic_cast<const BINPrepareNewMatchResponse&>(msg).responsecode();
      if (!ok) return;
      closeBetting();
      m.compare = false;
      // The two endings clear different things: a match end takes the marks and keeps the pot, a
      // preparation empties the pot and keeps the marks. After chicken bets of 1000 and 2000 the
      // label still reads 3000 at the end, and is blank once the next match is prepared.
      if (typeId == kMatchEnd) m.marks.clear();
      if (typeId == kPrepare) m.chickenTotal = 0;
    } else if (typeId == 1033) {
      const auto& r = dynamic_cast<const BINChangeHostResponse&>(msg);
      if (!r.responsecode()) return;
      const int type = r.responsetype();
      // Types 1 and 3 move the host at once; type 2 merely asks.
      if (type == 1 || type == 3) {
        m.host = r.hostid();
        // A user made host loses the panel and the side bets but keeps the chicken button. Losing
        // the host's place again does not bring the panel back before the next betting.
        if (m.host == me) {
          m.panel = false;
          m.offers.clear();
        } else {
          m.offers[m.host] = false;
        }
      }
      // Type 1 asks the player it names, type 2 everyone but him. A repeat sets the same flag, so
      // one question is still expected.
      if ((type == 1 && r.hostid() == me) || (type == 2 && r.hostid() != me)) m.dialog = true;
    } else if (typeId == kReady) {
      const auto& r = dynamic_cast<const BINReadyToPlayResponse&>(msg);
      if (r.responsecode()) m.players.insert(r.readyuserid());
    } else if (typeId == kEnterRoom) {
      const auto& r = dynamic_cast<const BINPlayerEnterRoomResponse&>(msg);
      if (!r.responsecode() || !r.has_player()) return;
      // Any other status means the player is watching, so he is taken out and gets no side-bet
      // button at the next start.
      if (r.enterroomstatus() == 1) {
        m.players.insert(r.player().userid());
      } else {
        m.players.erase(r.player().userid());
      }
    } else if (typeId == kExitRoom) {
      const auto& r = dynamic_cast<const BINPlayerExitRoomResponse&>(msg);
      if (!r.responsecode()) return;
      m.players.erase(r.exituserid());
      // Someone who comes back must find a seat with no offer or mark of his earlier stay.
      m.offers.erase(r.exituserid());
      m.marks.erase(r.exituserid());
      // Zero means the leaving changed no owner; otherwise the new owner becomes the host too,
      // under the same rules as a host change.
      if (r.owneruserid() != 0) {
        m.host = r.owneruserid();
        m.offers[m.host] = false;
        // The comma keeps both changes under the `if`.
        if (m.host == me) m.panel = false, m.offers.clear();
      }
    }
  }

  // The screen against the model, both ways.
  std::string checks() {
    const BaCayModel& m = model;
    const PeekPile& pile = table->getPeekPile();
    // One way only: a dimmer still fading or a plate still moving is not judged, and a missing
    // peek is not reported here.
    if ((settledDim(pile.dimmer()) || settledOnScreen(pile.plate())) && !m.turns.peek) {
      return "peek-without-choice: the peek dimmer or plate shows with no cards to peek at";
    }
    if (Session::shown(table->getCompareButton()) && !m.turns.running) {
      return "action-buttons: compare shows with no match running";
    }
    // The peek's dimmer, the host question or the countdown an arrival
    // restarts may lie over the user's own controls.
    const bool dimmed = (Session::shown(pile.dimmer()) && pile.dimmer()->getOpacity() > 0) || m.dialog ||
                        Session::shown(table->getChildByTag(PlayScene::kCountDownTag));
    auto asTold = [dimmed](engine::Node* n, bool wanted, const std::string& what) {
      // Under a cover the control need only be drawn. One that should be gone is still held to the
      // strict rule, covered or not.
      if (wanted && dimmed) return Session::shown(n) ? std::string() : "must-show: " + what + " is hidden";
      return shownAsTold(n, wanted, what);
    };
    std::string f = firstOf({asTold(table->getRaisePanel(), m.panel, "the bet with the host"),
                             asTold(table->getConfirmButton(), m.panel, "the bet with the host's confirm"),
                             asTold(table->getChickenButton(), m.chicken, "the chicken button"),
                             asTold(table->getCompareButton(), m.compare, "the compare button")});
    if (!f.empty()) return f;
    for (ThreeCardAvatar* seat : table->getSeats()) {
      const std::int64_t id = seat->getUserId();
      const auto offer = m.offers.find(id);
      const bool offered = offer != m.offers.end() && offer->second;
      // One button of the pair is enough to count as shown.
      const bool shown = Session::shown(seat->getOneBetButton()) || Session::shown(seat->getTwoBetButton());
      if (shown && !offered) return "left-shown: side-bet buttons on " + std::to_string(id) + "'s seat";
      if (offered && !shown) return "must-show: side-bet buttons on " + std::to_string(id) + "'s seat are hidden";
      const auto mark = m.marks.find(id);
      const bool marked = mark != m.marks.end() && mark->second;
      if (Session::shown(seat->getChickenMark()) != marked) {
        return std::string(marked ? "must-show: " : "left-shown: ") + "the chicken mark of " + std::to_string(id);
      }
      if (seat->getOwnerBadge() && Session::shown(seat->getOwnerBadge()) != (id == m.host)) {
        return std::string(id == m.host ? "must-show: " : "left-shown: ") + "the host mark at " + std::to_string(id);
      }
    }
    const auto dialogs = h.findAll<HostDialog>();
    int open = 0;
    // Counts the dialogs on screen, since one that is closing may still be in the tree.
    for (HostDialog* d : dialogs) open += Session::shown(d);
    // Has to come before the next test, which would report two open questions as a missing one.
    if (open > 1) return "left-shown: " + std::to_string(open) + " host questions at once";
    if ((open == 1) != m.dialog) return std::string(m.dialog ? "must-show: the host question" : "left-shown: a host question");
    const std::string pot = m.chickenTotal ? std::to_string(m.chickenTotal) : "";
    if (harness::Harness::text(table->getChickenLabel()) != pot) {
      return "chicken-pot: shows \"" + harness::Harness::text(table->getChickenLabel()) + "\", the server's bets make \"" +
             pot + "\"";
    }
    return "";
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    // Puts the model back to what openTable sets up: A as host, three players, and C left out
    // because he is waiting.
    s.reset = [&] {
      harness::seatUser(&senders, 1, me);
      Common::getInstance()->setCash(1000000);
      Common::getInstance()->setGold(800000);
      model = BaCayModel{};
      model.host = A;
      model.players = {me, A, B};
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [this] { return vip; };
    s.choiceDim = [this]() -> engine::Node* { return table ? table->getPeekPile().dimmer() : nullptr; };
    // The betting tables apply the boxes of the playing players only.
    s.boxApplies = [this](std::int64_t id) { return table && table->findPlayer(id) != nullptr; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
      Step& first = seq.front();
      // Kept before `run` is replaced, because the new function calls it.
      auto open = first.run;
      const bool reentry = first.what.find("re-enter") != std::string::npos;
      const bool peeking = first.what.find("peek pile") != std::string::npos;
      first.run = [this, open, reentry, peeking] {
        open();
        // A re-entry brings its state in the room's own reply, which observe has no branch for, so
        // the model is filled in by hand. The betting controls stay closed, as the cards are
        // already dealt.
        if (!reentry) return;
        model.turns.peek = peeking;
        model.turns.running = true;
        model.compare = peeking;
        model.chickenTotal = 3000;
      };
      return seq;
    };
    // Reads `lateStep` at each reply, so the value is that of the step now running.
    s.observer = [&](const google::protobuf::Message& m, int typeId) { observe(m, typeId, s.lateStep); };
    s.tableChecks = [&]() -> std::string { return checks(); };
  }

  // One model serves the taps, observe and checks; reset replaces it whole, so nothing carries
  // over from an earlier sequence.
  BaCayModel model;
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
  // Has to keep the single argument by which observe knows a new betting.
  auto betting = [](Plot& p) {
    BINStartMatchResponse r = p.startReply(0, 8000);
    addArg(r, "sid", "1301");
    p.push("start the betting", r, kStartMatch);
  };
  expectRows(s, 1, me, s.opening("open", [this, &s] {
                 openTable(nullptr, true);
                 s.seatedAtOpen(everyone());
               }),
             {
                 {"the marks of a match end leave when the next match starts",
                  [&](Plot& p) {
                    betting(p);
                    p.end({me}, {B});
                    betting(p);
                  }},
                 {"a match end in the betting takes the betting controls",
                  [&](Plot& p) {
                    betting(p);
                    p.end({me}, {B});
                  }},
                 {"a user made host in the betting keeps no side bets",
                  [&](Plot& p) {
                    // The panel and B's side-bet buttons must go, while the chicken button must
                    // stay.
                    betting(p);
                    p.host(me, 3);
                  }},
                 {"a new match's betting with no preparation shows no chicken mark of the last",
                  [&](Plot& p) {
                    // The second start must clear B's mark and also his 1000 from the pot.
                    betting(p);
                    bet(p, B, 2, 1000);
                    betting(p);
                  }},
                 {"a new match's betting shows no side bet offered before it",
                  [&](Plot& p) {
                    // With the user as host the start opens no side bets, so B's earlier offer is
                    // the only thing that could leave buttons on his seat.
                    p.host(me, 3);
                    bet(p, B, 3, 1000, me);
                    betting(p);
                  }},
                 {"a repeated host offer asks once",
                  [&](Plot& p) {
                    p.host(B, 2);
                    p.repeatLast();
                  }},
             });
}

}  // namespace
