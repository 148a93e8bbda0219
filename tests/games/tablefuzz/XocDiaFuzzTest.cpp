// The Xoc Dia tables of zones 21 and 15 under seeded reply sequences: the
// betting windows, the host (changed in and out of the window), the stages
// of the bowl, bets and extra bets of nothing, below nothing and huge, taps
// on the gates, the chips and the extra-bet buttons, match ends and
// re-entries. Beside the table a model of what the server said (the window,
// the host, the balances, each gate's total) is compared with the screen
// both ways.
#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "BettingTableModel.h"
#include "MButton.h"
#include "Plot.h"
#include "Common.h"
#include "bet.pb.h"
#include "engine/Clock.h"
#include "ready_to_play.pb.h"
#include "xocdia/XocDiaGates.h"
#include "xocdia/XocDiaTableFixture.h"

namespace {

using namespace tablefuzz;

// Two halves share the window member. generate() only builds a sequence of steps, while the
// lambdas set in configure() work as that sequence is played: reset starts a fresh model, observer
// updates it from each message, and tableChecks compares it with the table. Because the model is
// kept apart from the table's own state, a new kind of reply in generate() needs a matching rule
// in the observer if it changes the window, the totals or a balance.
class XocDiaFuzz : public xocdia_test::XocXocSceneTest {
 protected:
  // Most draws give a small multiple of 500, such as 1500 when the second pick is 2. The others
  // are zero, a negative, and an amount near the top of the 64-bit range. Two of the huge ones
  // together, 18000000000000000000, no longer fit in an int64, which exercises the overflow checks
  // in the observer.
  static std::int64_t stake(Rng& rng) {
    const int k = pick(rng, 20);
    if (k == 0) return 0;
    if (k == 1) return -400000;
    if (k == 2) return 9000000000000000000LL;
    return 500 * (1 + pick(rng, 5));
  }
  // An extra bet of the user's or another's on two gates.
  void extraBet(Plot& p, std::int64_t who, std::int64_t a, std::int64_t b) {
    // Both amounts travel in one reply, so a bad amount on one gate spoils the whole extra bet in
    // the observer's model, not just its own half.
    BINExtraBetResponse r;
    r.set_responsecode(true);
    p.zoned(r);
    addArg(r, "userId", std::to_string(who));
    addArg(r, "playerBetGate", "{\"1\":" + std::to_string(a) + ",\"3\":" + std::to_string(b) + "}");
    p.push("extra bet " + std::to_string(who) + " " + std::to_string(a) + " and " + std::to_string(b), r, 1034);
  }
  void bet(Plot& p, std::int64_t who, int gate, std::int64_t money) {
    BINBetResponse r;
    r.set_responsecode(true);
    p.zoned(r);
    r.set_sourceuserid(who);
    r.set_bettype(gate);
    r.set_betmoney(money);
    // The gate's total is this bet's own money, not a running sum, so a later bet on the same gate
    // replaces the expected total: 500 followed by 1000 should show 1000.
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
    // Null means a fresh table. The reply is shared because the opening step's lambda holds a copy
    // of the pointer and needs the reply after this function has returned.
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
    // The window model is seeded inside the step, not while generating, because it has to describe
    // the table at the moment the step is played.
    p.add(s.opening(what, [this, &s, classic, kept] {
      std::vector<BINPlayer> players = room(2);
      players.insert(players.begin(), xocdia_test::binPlayer(me, "me", 50000, 2));
      if (classic) {
        openClassic(players, kConfig, 500, kept.get());
      } else {
        open(players, kConfig, kept.get());
      }
      s.seatedAtOpen(players);
      // A new table offers the extra bets; a waiting user or the host has none.
      window.extras = true;
      if (!kept) return;
      for (const auto& e : kept->args()) {
        if (e.key() == "currentHostUserId") window.host = std::atoll(e.value().c_str());
        if (e.key() == "diceValue") window.dice = std::atoi(e.value().c_str());
      }
      // Status 3 with host 301 leaves the extra bets on offer. Status 2, or the user as host,
      // takes them away.
      window.extras = kept->enterroomstatus() != 2 && window.host != me;
    }));
    const int length = 14 + pick(rng, 30);
    // The length is tested only between passes, so a pass that adds several steps can end the
    // sequence a little beyond it.
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      // The limits below are cumulative: a bet is taken for k from 10 to 21, so it has 12 of the
      // 100 values. Widening one branch narrows the next one unless the later limits move too.
      if (k < 10) {
        p.prepare(0);
        // The start and the begin are drawn separately, so a match may begin without a start
        // reply, or be prepared and not begin, which leaves the betting window closed.
        if (chance(rng, 70)) {
          BINStartMatchResponse r = p.startReply(0, 0);
          p.push("start", r, kStartMatch);
        }
        if (chance(rng, 70)) p.begin(4000);
      } else if (k < 22) {
        bet(p, oneOf(rng, std::vector<std::int64_t>{300, 301, me}), oneOf(rng, std::vector<int>{0, 1, 3, 4, 10, 11}),
            stake(rng));
      } else if (k < 25) {
        extraBet(p, oneOf(rng, std::vector<std::int64_t>{301, me}), stake(rng), stake(rng));
      } else if (k < 28) {
        const bool restake = chance(rng, 50);
        // The button is looked up when the step is played, since no table exists yet while the
        // sequence is being generated.
        p.add(s.tap(restake ? "restake" : "the bet again",
                    [this, restake]() -> engine::Node* {
                      return table ? (restake ? table->getRestakeButton() : table->getTheBetButton()) : nullptr;
                    },
                    {1034}));
      } else if (k < 36) {
        const int chip = pick(rng, 4);
        if (chance(rng, 50)) {
          p.add(s.tap("chip " + std::to_string(chip),
                      [this, chip]() -> engine::Node* { return table && table->getChipBar() ? table->getChipBar()->getChildByTag(chip) : nullptr; },
                      {}));
        } else {
          // This is a position in getGates(), not the gate number that bet replies carry; the
          // checks get that number from getSubType(). The size test covers a table with fewer
          // gates.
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
        // Some openings of the bowl come without a result, so the model must also cope with a dice
        // value that is still -1.
        if (action == 7 && chance(rng, 80)) addArg(r, "diceValue", std::to_string(pick(rng, 5)));
        p.pushTurn("stage " + std::to_string(action), r);
      } else if (k < 54) {
        BINMatchEndResponse e = p.endReply(ids);
        p.pushEnd(e);
      } else if (k < 60) {
        p.ready(me, 2);  // the user's own ready
      } else if (k < 64) {
        p.host(oneOf(rng, std::vector<std::int64_t>{me, 301, -1}), 3);  // in or out of the window
        if (chance(rng, 20)) p.repeatLast();
      } else {
        idle(p, 302, 3, newcomer, ids, 300, 0);
      }
    }
    // A member of a local object is not moved implicitly on return, so without std::move the
    // sequence would be copied.
    return std::move(p.seq);
  }

  // Whether the user may bet now, as the server told.
  struct Window {
    // Set only by a successful match begin of the own zone, and cleared by a successful turn,
    // match end or start, or by a preparation.
    bool open = false;
    std::int64_t host = -1;
    // The extra-bet buttons as the server's replies leave them.
    bool extras = false;
    // Each gate's total; when the bowl opened last (its totals go then).
    std::map<int, std::int64_t> totals;
    // Far in the past, so that the gate totals are checked from the start, before any bowl has
    // opened.
    double openedAt = -1e9;
    int dice = -1;  // the result the server gave this match
    // The action of the last turn that named one. Stage 7 is the one in which an update of money
    // pays out the winning gates.
    int stage = 0;
    std::set<int> unsure;  // gates whose total the bowl's opening may have taken
  } window;

  // Merges the amounts into the model: a zero overwrites the gate's total, a negative amount is
  // ignored, and a gate the text does not name keeps what it had.
  void gateTotals(const std::string& json) {
    for (const auto& [gate, amount] : xocdia::parseGateAmounts(json)) {
      if (amount >= 0) window.totals[gate] = amount;
    }
  }

  // The lambdas hold references to the session and this fixture, so the session must stay alive
  // and in place while they are in use. Both callers keep it as a local variable for that reason.
  void configure(Session& s, bool classic) {
    s.reset = [this, classic] {
      window = Window{};
      harness::seatUser(&senders, classic ? 15 : 21, me);
      // The same 50000 is given to the user's seat when the table opens, so the seat and the
      // stored balance start out equal.
      Common::getInstance()->setGold(50000);
      Common::getInstance()->setCash(9000);
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return false; };
    s.generate = [this, &s, classic](Rng& rng) { return generate(s, rng, classic); };
    // A bet at this table takes its stake off the bettor's balance at once.
    s.observer = [this, &s, classic](const google::protobuf::Message& m, int typeId) {
      // The betting window: from the match begin to the next stage or end.
      if (typeId == kMatchBegin) {
        const auto& r = dynamic_cast<const BINMatchBeginResponse&>(m);
        if (r.responsecode() && s.ownZone(r.has_zoneid(), r.zoneid())) {
          window.open = true;
          // A begin offers the extra bets again to a user who is not the host, including one who
          // gave up being host since the last begin.
          window.extras = window.host != me;
        }
      } else if (typeId == kTurn || typeId == kMatchEnd || typeId == kPrepare || typeId == kStartMatch) {
        // A preparation has no response code tested here and counts as successful. For the other
        // three a failed reply leaves the model as it was.
        bool ok = true;
        if (typeId == kTurn) ok = dynamic_cast<const BINTurnResponse&>(m).responsecode();
        if (typeId == kMatchEnd) ok = dynamic_cast<const BINMatchEndResponse&>(m).responsecode();
        if (typeId == kStartMatch) ok = dynamic_cast<const BINStartMatchResponse&>(m).responsecode();
        if (ok) window.open = window.extras = false;
        // Only the preparation empties the totals; a start reply leaves them. The doubts go with
        // them, since they concern bets of the match before.
        if (ok && typeId == kPrepare) window.totals.clear(), window.unsure.clear();
        if (ok && typeId == kMatchEnd) {
          // The opened bowl takes the losing gates' totals with it.
          window.openedAt = engine::Clock::nowMs();
          const std::vector<int> won = xocdia::winningGates(window.dice);
          // Without this test an empty list of winners would make every gate a loser and zero all
          // totals. If the winners were gates 0 and 3, totals of 500 on gate 1 and 1000 on gate 3
          // would become 0 and 1000.
          if (!won.empty()) {
            for (auto& [gate, total] : window.totals) {
              if (std::find(won.begin(), won.end(), gate) == won.end()) total = 0;
            }
          }
        }
        // The result is kept past the match end, because the payout that follows still needs it to
        // find the winning gates.
        if (ok && (typeId == kStartMatch || typeId == kPrepare)) window.dice = -1;
        if (ok && (typeId == kStartMatch || typeId == kPrepare)) window.stage = 0;
        if (ok && typeId == kTurn) {
          for (const auto& e : dynamic_cast<const BINTurnResponse&>(m).args()) {
            if (e.key() == "diceValue") window.dice = std::atoi(e.value().c_str());
            if (e.key() == "action") window.stage = std::atoi(e.value().c_str());
          }
        }
        if (ok && typeId == kTurn) {
          for (const auto& e : dynamic_cast<const BINTurnResponse&>(m).args()) {
            if (e.key() == "totalBetGate") gateTotals(e.value());
          }
        }
      } else if (typeId == 1033) {
        const auto& r = dynamic_cast<const BINChangeHostResponse&>(m);
        if (r.responsecode() && r.has_hostid()) {
          window.host = r.hostid();
          // Losing the host's place does not set this back to true; the extra bets return with the
          // next match begin or the user's own ready.
          if (r.hostid() == me) window.extras = false;
        }
      } else if (typeId == kUpdateMoney) {
        // At the opened bowl the money of the table's zone pays the winning
        // gates out: their totals go.
        const auto& r = dynamic_cast<const BINUpdateMoneyResponse&>(m);
        if (!r.responsecode() || window.stage != 7 || !r.has_zoneid() || r.zoneid() != (classic ? 15 : 21)) return;
        bool paid = false;
        // One box for a seated player is enough to count as the payout; an update that concerns
        // only people away from the table leaves the totals alone.
        for (const BINMoneyBox& b : r.moneyboxes()) paid = paid || s.seated(b.userid());
        if (!paid) return;
        // A gate without an entry gains one of 0 here, which the check treats the same as no
        // entry.
        for (int gate : xocdia::winningGates(window.dice)) window.totals[gate] = 0;
        return;
      } else if (typeId == kReady) {
        const auto& r = dynamic_cast<const BINReadyToPlayResponse&>(m);
        // The user's own ready offers the extra bets.
        if (r.responsecode() && r.readyuserid() == me) window.extras = true;
      } else if (typeId == 1034) {
        const auto& r = dynamic_cast<const BINExtraBetResponse&>(m);
        if (!r.responsecode()) return;
        std::int64_t user = 0, sum = 0;
        bool fine = true;
        for (const auto& e : r.args()) {
          if (e.key() == "userId") user = std::atoll(e.value().c_str());
          if (e.key() != "playerBetGate") continue;
          for (const auto& [gate, amount] : xocdia::parseGateAmounts(e.value())) {
            (void)gate;
            // The sign is tested first, because subtracting a negative amount from INT64_MAX would
            // itself overflow. With 9000000000000000000 on both gates, the first fits, but then
            // only 223372036854775807 of room is left and the second fails. Once false, fine stays
            // false.
            if (amount <= 0 || sum > INT64_MAX - amount) fine = false;
            if (fine) sum += amount;
          }
        }
        auto it = s.told.money.find({user, false});
        // The extra bet is taken whole or not at all: 500 and 1500 bring 50000 down to 48000,
        // while 500 and 0 take nothing. The gate totals are not touched by this reply.
        if (fine && it != s.told.money.end() && it->second >= INT64_MIN + sum) it->second -= sum;
        return;
      }
      if (typeId != kBet) return;
      const auto& r = dynamic_cast<const BINBetResponse&>(m);
      // A stake is positive and leaves the balance within range.
      if (!r.responsecode() || !s.ownZone(r.has_zoneid(), r.zoneid()) || r.betmoney() <= 0) return;
      auto it = s.told.money.find({r.sourceuserid(), false});
      // Such a bet is dropped entirely, gate total included. From 50000 a stake of
      // 9000000000000000000 still fits and leaves -8999999999999950000; a second one would pass
      // INT64_MIN and is refused.
      if (it != s.told.money.end() && it->second < INT64_MIN + r.betmoney()) return;
      if (it != s.told.money.end()) it->second -= r.betmoney();
      for (const auto& e : r.args()) {
        const std::int64_t total = std::atoll(e.value().c_str());
        if (e.key() != "totalBetGate" || total <= 0) continue;
        window.totals[r.bettype()] = total;
        // A bet while the bowl still opens may go with the bowl's clearing.
        if (engine::Clock::nowMs() - window.openedAt < 750) {
          window.unsure.insert(r.bettype());
        } else {
          window.unsure.erase(r.bettype());
        }
      }
    };
    s.tableChecks = [&]() -> std::string {
      // Starting at sentBefore leaves out bets sent in earlier steps, which may have been right in
      // a window that has closed since.
      for (std::size_t i = s.sentBefore; i < senders.sent.size(); ++i) {
        if (senders.sent[i].typeId == kBet && (!window.open || window.host == me)) {
          return "action-buttons: a bet was sent outside the betting window";
        }
      }
      // Both buttons follow the one flag, and a button shown when it should be hidden fails just
      // as a missing one does.
      std::string f = firstOf({shownAsTold(table->getRestakeButton(), window.extras, "the restake button"),
                               shownAsTold(table->getTheBetButton(), window.extras, "the bet-again button")});
      if (!f.empty()) return f;
      // Each gate's total as the server last gave it, once the bowl's
      // opening has taken the totals.
      if (engine::Clock::nowMs() - window.openedAt > 1000) {
        for (UIXocDiaGate* g : table->getGates()) {
          if (window.unsure.count(g->getSubType())) continue;
          const auto it = window.totals.find(g->getSubType());
          // A gate the server gave no total for is expected to read as zero, written in the same
          // money format as the label.
          const std::string want = Common::convertLongToMoneyView(it == window.totals.end() ? 0 : it->second);
          const std::string shownTotal = harness::Harness::text(g->getTotalLabel());
          // Only a visible label is judged, so a hidden one passes even when the model holds a
          // total for that gate.
          if (Session::shown(g->getTotalLabel()) && shownTotal != want) {
            return "gate-total: gate " + std::to_string(g->getSubType()) + " shows " + shownTotal + ", the server said " +
                   want;
          }
        }
      }
      engine::Node* bar = table->getChipBar();
      engine::Node* ring = bar ? bar->getChildByTag(XocXocScene::kRingTag) : nullptr;
      // With everything staked, the bet need not equal the step of the ringed chip, so the
      // comparison is left out.
      if (!ring || table->isAllIn()) return "";
      const std::vector<std::int64_t>& steps = table->getBetSteps();
      for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        engine::Node* chip = bar->getChildByTag(i);
        // Chips are tagged with their index in the bet steps, so the chip lying under the ring
        // tells which step is selected. The half unit of tolerance absorbs rounding in the
        // positions.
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
    // The hooks must be in place before fuzz() starts, as it draws its sequences and checks
    // through them.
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
  // The rows share this opening, which has to set the extra bets itself because reset leaves them
  // off.
  expectRows(s, 21, me, s.opening("open zone 21", [this, &s] {
               std::vector<BINPlayer> players = room(2);
               players.insert(players.begin(), xocdia_test::binPlayer(me, "me", 50000, 2));
               open(players);
               s.seatedAtOpen(players);
               window.extras = true;
             }),
             {
                 {"a repeated arrival shows the balance the server gives",
                  [](Plot& p) { p.enter(seatRecord(300, 0, 30000, 40000), 1); }},
                 {"no bet goes in after the match end",
                  [&](Plot& p) {
                    // The begin opens the window first; without it the tap would only show that a
                    // window which had not opened stays shut. The end then closes it, and a bet
                    // sent by the tap fails the action-buttons check.
                    p.begin(4000);
                    p.end({}, {me});
                    p.add(s.tap("gate 1", [this]() -> engine::Node* { return table->getGates()[1]; }, {kBet}));
                  }},
                 {"no bet goes in after the preparation of the next match",
                  [&](Plot& p) {
                    p.begin(4000);
                    // Here the window is closed by the preparation alone, with no match end before
                    // it.
                    p.prepare(0);
                    p.add(s.tap("gate 1", [this]() -> engine::Node* { return table->getGates()[1]; }, {kBet}));
                  }},
             });
}

}  // namespace
