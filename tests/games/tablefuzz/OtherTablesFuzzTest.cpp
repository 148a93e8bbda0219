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

// Whose turn the table was told it is; whether a match runs.
struct Turns {
  // The user id of the player to act; 0 means nobody, which is why the end of a match sets it back
  // to 0.
  std::int64_t next = 0;
  bool running = false;
  bool ended = false;
  bool peek = false;
  // Start time and countdown together give the arrangement deadline in Mau Binh. The start time
  // also tells one match from the next there.
  double startedMs = 0;
  int countdown = 0;
  // A late turn of an ended match changes nothing; any other turn after an
  // end means the start went missing.
  void observe(const google::protobuf::Message& m, int typeId, std::int64_t me, bool late) {
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      // A refused start leaves everything as it was, the turn of a match still running included.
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
      // A turn that does not end the match also proves that one runs. This lets the model follow
      // sequences that send a turn without a start before it.
      running = !r.matchend();
      next = r.matchend() ? 0 : r.nextturnuserid();
      if (r.matchend()) ended = true;
      for (const auto& e : r.args()) {
        if (e.key() == "currentCards" && e.value().find(std::to_string(me)) != std::string::npos) peek = false;
      }
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      // A preparation closes a match just as its end does, so a late turn that follows either of
      // them is ignored.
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
  // One draw decides by ranges, so their widths are the weights. A ready step needs a newcomer;
  // without one its six values fall through to the match end, which then has ten in a hundred
  // instead of four.
  const int k = pick(p.rng, 100);
  if (k < 15) {
    p.prepare();
  } else if (k < 30) {
    if (!newcomer) {
      p.enter(seatRecord(newcomerId, newcomerIndex), chance(p.rng, 50) ? 1 : 2, 5000);
    } else {
      // Half of the newcomer's steps are exits, as arrival and exit take turns. The second id of
      // the list is used here, so callers must pass at least two.
      p.exit(newcomerId, chance(p.rng, 30) ? ids[1] : 0);
    }
    // The flag belongs to the caller and carries over to the next call, so nobody leaves who has
    // not arrived.
    newcomer = !newcomer;
  } else if (k < 38) {
    // A player who already sits arrives again at his own seat, which must not give him a second
    // one.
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
    // Waits from 500 to 4499 ms, so that timers left from the last match can run out between two
    // replies.
    p.wait(500 + pick(p.rng, 4000));
  }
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
    // Larger than 32 bits can hold, so an id cut short anywhere on its way would no longer match
    // its seat.
    const std::int64_t kNew = 5000000009LL;
    Plot p(s, rng, PhomScene::kZone, kMe);
    // The order of the seats, which is also the order in which the turn passes below.
    const std::vector<std::int64_t> order{kMinh, kLan, kMe};
    bool running = false, newcomer = false;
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
      // The choices are sent only when the user is to act, either draw and eat or throw, so that a
      // re-entry meets both kinds of turn.
      if (turn == kMe) addArg(kept, "nextAction", chance(rng, 50) ? "2,3" : "1");
      p.add(s.opening("re-enter, " + std::to_string(turn) + " to act, cards " + joined(own), [this, &s, kept] {
        TableSceneArgs a;
        a.roomIndex = 1;
        a.playing = playing();
        a.gameTag = PhomScene::kGameTag;
        // The scene gets a pointer to the copy of the reply held by this step, which outlives the
        // generator's local one.
        a.reply = &kept;
        engine::Scene* scene = PhomScene::createScene(a);
        h.run(scene);
        // The table is a child of the scene, found by its tag. If the cast fails it is null, and
        // the steps below that look for buttons or cards then return nothing.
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
          // The player who starts holds one card more and begins with a throw, so the user gets
          // ten cards when he is first and nine otherwise.
          const std::vector<int> own = dealt(rng, turn == kMe ? 10 : 9);
          addArg(r, "sid", "1042");
          addArg(r, "mainCardCount", "23");
          addArg(r, "firstRealeaseId", std::to_string(turn));
          addArg(r, "currentCards", joined(own));
          p.push("start, first " + std::to_string(turn) + ", cards " + joined(own), r, kStartMatch);
          running = true;
          // Sometimes left out, so that turns also arrive at a table that was never told to begin.
          if (chance(rng, 70)) p.begin(20000);
        } else {
          idle(p, kNew, 3, newcomer, order, kLan, 1);
        }
        continue;
      }
      if (k < 36) {
        if (!turn) turn = oneOf(rng, order);
        // The next seat, with the last leading back to the first: the user is at index 2, and (2 +
        // 1) % 3 gives 0, which is Minh.
        const std::int64_t next = order[static_cast<std::size_t>((std::find(order.begin(), order.end(), turn) - order.begin() + 1) % 3)];
        const int action = oneOf(rng, std::vector<int>{1, 2, 3});
        // Only action 1 hands the turn on. After 2 or 3 the same player is named again as the next
        // to act, since he still has to throw.
        const bool throws = action == 1;
        BINTurnResponse r = p.turnReply(turn, throws ? next : turn, false, 20000);
        addArg(r, "action", std::to_string(action));
        // Action 2 names no card, so the list is sent empty; the new size of the pile goes with it
        // instead.
        addArg(r, "turnCards", throws || action == 3 ? std::to_string(dealt(rng, 1).front()) : "");
        if (action == 2) addArg(r, "mainCount", std::to_string(10 + pick(rng, 12)));
        if (throws && next == kMe) addArg(r, "nextAction", "2,3");
        p.pushTurn(std::to_string(turn) + " action " + std::to_string(action) + ", next " +
                       std::to_string(throws ? next : turn),
                   r);
        // The generator's turn follows the reply it has just planned, so the next turn comes from
        // the player this one named.
        if (throws) turn = next;
      } else if (k < 54) {
        const int tags[4] = {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag, PhomScene::kLayDownTag};
        const char* names[4] = {"throw", "draw", "eat", "lay down"};
        // Six outcomes for four buttons: the last two raise a card of the hand, since a throw or a
        // lay-down needs one chosen first.
        const int t = pick(rng, 6);
        if (t >= 4) {
          // A card of the hand, raised for the next throw or lay-down.
          const int at = pick(rng, 10);
          p.add(s.tap("hand card " + std::to_string(at), [this, at]() -> engine::Node* {
                  // The index goes up to 9, but the hand may be shorter by the time the step runs.
                  // A tap beyond its end then finds no node.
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
        // Forgets the player to act, so that a turn of a later match does not go on from this one.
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
        // Sent in the middle of a match here, where the repeated arrival must not disturb the
        // turn.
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
      // The opening is wrapped so that the model can learn of a re-entry: no start reply comes
      // then. The old function is copied out first, because the new one takes its place and still
      // has to call it.
      auto open = seq.front().run;
      seq.front().run = [this, open] {
        open();
        // Without such a reply the table opened between matches, and the model keeps the empty
        // state that reset gave it.
        if (const BINEnterRoomResponse* kept = table ? table->getEnterRoomResponse() : nullptr) {
          model.running = true;
          model.next = kept->currentturnuserid();
        }
      };
      return seq;
    };
    // The late flag is read anew for each reply, since it belongs to the step being played and not
    // to the whole sequence.
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, phomtest::kMe, s.lateStep); };
    s.tableChecks = [&]() -> std::string {
      const int tags[3] = {PhomScene::kThrowTag, PhomScene::kDrawTag, PhomScene::kEatTag};
      for (int tag : tags) {
        // Works in one direction only: a button must not show outside the user's turn. A button
        // absent during his turn is not reported, as the possible actions depend on his cards.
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
    // The user starts, so the hand below has ten cards and his throw is the first move.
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
    // The order agrees with the winner and loser above: the first id takes place 1 and the second
    // place 2.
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
                    // The winner and the loser change places, so a mark left over from the first
                    // end would contradict the second.
                    end(p, kLan, kMinh);
                  }},
                 {"a new match takes the turn buttons of the last away",
                  [&](Plot& p) {
                    // There is no start before this turn; the model takes a match to be running
                    // from it. The preparation then sets the next player to 0, and draw and eat
                    // have to go.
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
                    // Played as late, the turn leaves the model at nobody to act, although it
                    // names the user. Any turn button it brings up is therefore wrong.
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

// --- Mau Binh ---

class MauBinhFuzz : public mbtest::MauBinhTest {
 protected:
  std::vector<BINPlayer> playing() const { return {mbtest::player(kMe, 0, "Tôi"), mbtest::player(kOther, 1, "Bạn")}; }
  // A drag as a finger makes it, when both cards lie in the arrangement.
  void dragCard(int from, int to) {
    if (!table) return;
    // Held by reference, so the sprites are looked up in the table as it is when the step runs,
    // after any earlier drag.
    const auto& branches = table->getBranchSprites();
    auto at = [&](int k) -> MauBinhCardSprite* {
      const auto& row = branches[static_cast<std::size_t>(k / 5)];
      return static_cast<std::size_t>(k % 5) < row.size() ? row[static_cast<std::size_t>(k % 5)] : nullptr;
    };
    MauBinhCardSprite* a = at(from);
    MauBinhCardSprite* b = at(to);
    // Before the deal is over, or with a row too short, there is nothing to hold, and the step
    // passes without a touch.
    if (!a || !b || !Session::shown(a) || !Session::shown(b)) return;
    const engine::Vec2 target = harness::Harness::worldCenter(b);
    h.touchBegan(harness::Harness::worldCenter(a));
    h.touchMoved(target);
    h.touchEnded(target);
    h.frames(2);
  }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, MauBinhScene::kZone, kMe);
    bool running = false, newcomer = false;
    if (chance(rng, 30)) {
      const std::vector<int> hand = tablefuzz::dealt(rng, 13);
      // Both kinds carry branches and a remaining time, but only one is marked as an arrangement.
      // In the other the time must not be taken for a deadline.
      const bool arranging = chance(rng, 70);
      const int remaining = oneOf(rng, std::vector<int>{3000, 15000, 40000});
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(12);
      kept.set_roomisplaying(true);
      kept.set_enterroomstatus(3);
      addArg(kept, MauBinhCardHandler::FIRST_BRANCH, joined({hand.begin(), hand.begin() + 5}));
      addArg(kept, MauBinhCardHandler::CENTER_BRANCH, joined({hand.begin() + 5, hand.begin() + 10}));
      addArg(kept, MauBinhCardHandler::LAST_BRANCH, joined({hand.begin() + 10, hand.end()}));
      addArg(kept, "startMatchCdRemaining", std::to_string(remaining));
      if (arranging) addArg(kept, "tableStatus", "isArrange");
      p.add(s.opening(std::string("re-enter, ") + (arranging ? "arranging, " : "comparing, ") + std::to_string(remaining) +
                          " ms left, hand " + joined(hand),
                      [this, &s, kept] {
                        open(playing(), {}, &kept);
                        s.seatedAtOpen(playing());
                      }));
      running = true;
    } else {
      p.add(s.opening("open", [this, &s] {
        open(playing());
        s.seatedAtOpen(playing());
      }));
    }
    const int length = 10 + pick(rng, 24);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 35) {
          // All of these are longer than the deal, so the arrangement here opens with time left.
          const int countdown = oneOf(rng, std::vector<int>{8000, 20000, 60000});
          BINStartMatchResponse r = p.startReply(0, countdown);
          const std::vector<int> own = tablefuzz::dealt(rng, 13);
          addArg(r, "currentCards", joined(own));
          p.push("deal " + joined(own) + ", " + std::to_string(countdown) + " ms to arrange", r, kStartMatch);
          running = true;
          // Carries every deal past its 3000 ms, so the next step finds the arrangement open.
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
      } else if (k < 30) {
        // The user drags one card of the hand onto another.
        const int from = pick(rng, 13), to = pick(rng, 13);
        p.add(s.tap("drag card " + std::to_string(from) + " onto " + std::to_string(to), [this, from, to]() -> engine::Node* {
                dragCard(from, to);
                return nullptr;
              }, {}));
      } else if (k < 40) {
        // Up to 21999 ms: one long wait can pass a deadline of 8000 or 20000, while 60000 takes
        // several.
        p.wait(2000 + pick(rng, 20000));  // up to past the deadline
      } else if (k < 50) {
        // No player is named and the match is not ended, so the model goes on with a running match
        // and nobody to act. The news lies in the argument alone.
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

  // The table, its model and its own checks.
  void configure(Session& s) {
    s.reset = [&] {
      harness::seatUser(&senders, MauBinhScene::kZone, kMe);
      Common::getInstance()->setOwnerUserId(0);
      model = Turns{};
      lockedAt = -1;
      lockedHand.clear();
    };
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [] { return false; };
    s.readsDraws = true;
    s.replyFrames = 1;
    s.automatic = {kTurn};  // the arrangement reports on the timer
    // The arrangement may report by itself while a match runs; between matches no such report is
    // expected.
    s.automaticNow = [this] { return model.running; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
      // As the re-entry brings no start reply, the wrapped opening fills in what the model would
      // have learned from one: that a match runs, when it began and how long is left.
      auto open = seq.front().run;
      seq.front().run = [this, open] {
        open();
        const BINEnterRoomResponse* kept = table ? table->getEnterRoomResponse() : nullptr;
        if (!kept) return;
        model.running = true;
        model.startedMs = engine::Clock::nowMs();
        bool arranging = false;
        for (const auto& e : kept->args()) {
          if (e.key() == "startMatchCdRemaining") model.countdown = std::atoi(e.value().c_str());
          arranging = arranging || (e.key() == "tableStatus" && e.value() == "isArrange");
        }
        // Only an arrangement under way has a deadline to keep.
        if (!arranging) model.countdown = 0;
      };
      return seq;
    };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, kMe, s.lateStep); };
    s.tableChecks = [&]() -> std::string {
      // The arrangement, its dark overlay and its buttons only in a match.
      if (!model.running) {
        if (Session::shown(table->getChildByTag(MauBinhScene::kDarkOverlayTag))) {
          return "choice-without-cards: the arrangement's dark overlay shows with no match running";
        }
        for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag, MauBinhScene::kReArrangeTag}) {
          if (Session::shown(table->getButton(tag))) {
            return "action-buttons: button " + std::to_string(tag) + " shows with no match running";
          }
        }
      }
      if (!model.running || model.countdown <= 0) return "";
      // One second of grace lets the table reach the deadline on its own timer. With 8000 ms to
      // arrange, the checks begin 9000 ms after the start.
      if (engine::Clock::nowMs() < model.startedMs + model.countdown + 1000) return "";
      // Past the deadline the hand stays as it was locked.
      if (lockedAt != model.startedMs) {
        lockedAt = model.startedMs;
        lockedHand = table->getHand();
      } else if (table->getHand() != lockedHand) {
        return "locked-after-deadline: the hand changed after the arrangement deadline";
      }
      // Re-arrange is not in this list; only finish and auto-arrange are held to the deadline
      // here.
      for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag}) {
        if (Session::shown(table->getButton(tag))) {
          return "locked-after-deadline: button " + std::to_string(tag) + " shows after the arrangement deadline";
        }
      }
      return "";
    };
  }

  Turns model;
  // The start of the match whose hand was recorded, or -1 when none was. Without the reset, a hand
  // of the last sequence could be compared with one of the next.
  double lockedAt = -1;
  std::vector<int> lockedHand;
};

TEST_F(MauBinhFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Mau Binh", 40);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(MauBinhFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  auto deal = [](Plot& p) {
    // Far longer than any row waits, so the deadline checks stay out of these sequences.
    BINStartMatchResponse r = p.startReply(0, 60000);
    addArg(r, "currentCards", joined(mbtest::oneSuitHand()));
    p.push("deal", r, kStartMatch);
  };
  expectRows(s, MauBinhScene::kZone, kMe, s.opening("open", [this, &s] {
               open(playing());
               s.seatedAtOpen(playing());
             }),
             {
                 {"the marks of a match end leave when the next match starts",
                  [&](Plot& p) {
                    p.end({kOther}, {kMe});
                    deal(p);
                  }},
                 {"a second match end shows its own marks only",
                  [&](Plot& p) {
                    p.end({kMe}, {kOther});
                    // No winner is named this time, so a winner's mark on the user could only come
                    // from the first end.
                    p.end({}, {kOther});
                  }},
                 {"a repeated arrival keeps one seat",
                  [&](Plot& p) {
                    p.enter(seatRecord(kThird, 2), 2);
                    p.enter(seatRecord(kThird, 2), 2);
                  }},
                 {"a repeated arrival shows the balance the server gives",
                  [&](Plot& p) { p.enter(seatRecord(kOther, 1, 300000, 400000), 1); }},
                 {"a preparation during the arrangement closes it",
                  [&](Plot& p) {
                    deal(p);
                    p.wait(3100);
                    p.prepare();
                  }},
                 {"a new deal during the arrangement closes the last one",
                  [&](Plot& p) {
                    deal(p);
                    p.wait(3100);
                    // Comes about 100 ms after the first deal has finished, so the open
                    // arrangement must close and the new cards be dealt from the start.
                    deal(p);
                  }},
                 {"a match end before the arrangement opens keeps it shut and quiet",
                  [&](Plot& p) {
                    deal(p);
                    p.wait(1000);
                    p.end({kMe}, {kOther});
                    // Six seconds after the deal in all, twice what the arrangement needs to open,
                    // so a timer still running from the ended match would show itself.
                    p.wait(5000);
                  }},
             });
}

}  // namespace
