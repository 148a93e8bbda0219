// Mau Binh (zone 12) under seeded reply sequences: deals, drags and taps
// during the arrangement, deadlines, other players finishing, re-entries.
#include <algorithm>

#include "CardTableModel.h"
#include "MButton.h"
#include "maubinh/MauBinhFixture.h"

namespace {

using namespace cardfuzz;


class MauBinhFuzz : public mbtest::MauBinhTest {
 protected:
  std::vector<BINPlayer> playing() const { return {mbtest::player(kMe, 0, "Tôi"), mbtest::player(kOther, 1, "Bạn")}; }
  // A drag as a finger makes it, when both cards lie in the arrangement.
  void dragCard(int from, int to) {
    if (!table) return;
    const auto& branches = table->getBranchSprites();
    auto at = [&](int k) -> MauBinhCardSprite* {
      const auto& row = branches[static_cast<std::size_t>(k / 5)];
      return static_cast<std::size_t>(k % 5) < row.size() ? row[static_cast<std::size_t>(k % 5)] : nullptr;
    };
    MauBinhCardSprite* a = at(from);
    MauBinhCardSprite* b = at(to);
    if (!a || !b || !Session::shown(a) || !Session::shown(b)) return;
    const engine::Vec2 target = harness::Harness::worldCenter(b);
    h.touchBegan(harness::Harness::worldCenter(a));
    h.touchMoved(target);
    h.touchEnded(target);
    h.frames(2);
  }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, MauBinhScene::kZone, kMe);
    bool running = false, newcomer = false, newcomerPlays = false;
    if (chance(rng, 30)) {
      const std::vector<int> hand = tablefuzz::dealt(rng, 13);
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
          const int countdown = oneOf(rng, std::vector<int>{8000, 20000, 60000});
          BINStartMatchResponse r = p.startReply(0, countdown);
          const std::vector<int> own = tablefuzz::dealt(rng, 13);
          addArg(r, "currentCards", joined(own));
          p.push("deal " + joined(own) + ", " + std::to_string(countdown) + " ms to arrange", r, kStartMatch);
          running = true;
          p.wait(3100);
        } else {
          roomEvent(p, kThird, 2, newcomer, newcomerPlays, {kMe, kOther}, kOther, 1, false);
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
    s.automaticNow = [this] { return model.running; };
    s.generate = [&](Rng& rng) {
      Sequence seq = generate(s, rng);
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
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, s.lateStep); };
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
      if (engine::Clock::nowMs() < model.startedMs + model.countdown + 1000) return "";
      // Past the deadline the hand stays as it was locked.
      if (lockedAt != model.startedMs) {
        lockedAt = model.startedMs;
        lockedHand = table->getHand();
      } else if (table->getHand() != lockedHand) {
        return "locked-after-deadline: the hand changed after the arrangement deadline";
      }
      for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag}) {
        if (Session::shown(table->getButton(tag))) {
          return "locked-after-deadline: button " + std::to_string(tag) + " shows after the arrangement deadline";
        }
      }
      return "";
    };
  }

  Turns model;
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
                    deal(p);
                  }},
                 {"a match end before the arrangement opens keeps it shut and quiet",
                  [&](Plot& p) {
                    deal(p);
                    p.wait(1000);
                    p.end({kMe}, {kOther});
                    p.wait(5000);
                  }},
             });
}

}  // namespace
