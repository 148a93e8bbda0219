// Mau Binh (zone 12) under seeded reply sequences: deals with deadlines
// shorter and longer than the deal, drags and every button during the
// arrangement, other players and the user finishing, match ends with their
// result banners, re-entries, refused replies and replies of another zone.
// Beside the table a model of what the server said; after every step the
// screen shows what the model holds and nothing else.
#include <algorithm>

#include "CardList.h"
#include "CardTableModel.h"
#include "MButton.h"
#include "maubinh/MauBinhFixture.h"

namespace {

using namespace cardfuzz;

constexpr double kDealMs = 3000;  // the deal before the arrangement opens
// Around a moment the table reaches a frame later, nothing is judged.
constexpr double kSlackMs = 120;

// The first entry with the key wins. An absent key and an empty value both give an empty string,
// and callers here treat them alike. The flag is only ever set to true, so a caller that passes it
// must start it at false.
std::string argOf(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key,
                  bool* found = nullptr) {
  for (const auto& e : args) {
    if (e.key() == key) {
      if (found) *found = true;
      return e.value();
    }
  }
  return "";
}

// What the server said of the match, reply by reply.
struct MauBinhModel {
  Room room;
  bool running = false;  // dealt and not ended or prepared
  // Kept sorted, because the checks compare it with the sorted cards on screen and search it by
  // halves. Empty means no usable deal is known.
  std::vector<int> hand;
  // 1e18 stands for a moment that never comes: viewOpen() and locked() stay false with it, and
  // near() finds it far from any clock reading.
  double viewAt = 1e18, deadlineAt = 1e18;
  bool finished = false;  // the server has the user's finish
  // Kept apart from finished because the two change at different times. The tap sets this one at
  // once and takes the dark layer away, while finished waits for the server's turn reply and
  // decides which buttons show.
  bool tappedFinish = false;  // the user's finish put his drag cards away
  // Holds the other players by user id; the user's own state goes to finished. A player with no
  // entry counts as still arranging.
  std::map<std::int64_t, bool> done;
  // Banners of the latest match end: who, from when, until when.
  std::map<std::int64_t, std::pair<double, double>> banners;
  bool bannersGone = true;  // a deal or preparation since

  // Seeds the model after a re-entry, when no start reply will tell it of the match. It takes the
  // reply the table itself holds. A watcher, a comparison under way or a null reply leaves the
  // model as reset, with no arrangement expected.
  void opened(const BINEnterRoomResponse* kept, std::int64_t me) {
    if (!kept || !kept->roomisplaying() || kept->enterroomstatus() == 2) return;
    bool arranging = argOf(kept->args(), "tableStatus") == "isArrange";
    if (!arranging) return;
    std::vector<int> ids;
    for (const char* key : {MauBinhCardHandler::FIRST_BRANCH, MauBinhCardHandler::CENTER_BRANCH, MauBinhCardHandler::LAST_BRANCH}) {
      std::vector<int> branch;
      // The three branches are joined into one hand. Which branch a card lies in is not kept,
      // since the user may move it at will. A branch that does not parse adds nothing.
      if (table::parseCardList(argOf(kept->args(), key), branch)) ids.insert(ids.end(), branch.begin(), branch.end());
    }
    (void)me;
    running = true;
    hand = ids;
    std::sort(hand.begin(), hand.end());
    // A re-entry has no deal to wait for, so the arrangement counts as open from this moment,
    // unlike after a start reply.
    viewAt = nowMs();
    // An absent or unreadable value turns into 0, which below means no deadline. With 1500 the
    // arrangement locks a second and a half after the re-entry.
    const int remaining = std::atoi(argOf(kept->args(), "startMatchCdRemaining").c_str());
    deadlineAt = remaining > 0 ? nowMs() + remaining : 1e18;
  }

  void observe(const google::protobuf::Message& m, int typeId, std::int64_t me) {
    // The room comes first and sees every reply, since a match end below asks it who is seated
    // before it expects a banner.
    room.observe(m, typeId, me);
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!ours(r)) return;
      running = true;
      finished = tappedFinish = false;
      done.clear();
      banners.clear();
      bannersGone = true;
      hand.clear();
      std::vector<int> ids;
      // A deal counts only with exactly thirteen different cards. A list of another length, or one
      // with a card twice, leaves the hand empty, and then the arrangement is never expected to
      // open.
      if (table::parseCardList(argOf(r.args(), "currentCards"), ids) && ids.size() == 13) hand = ids;
      std::sort(hand.begin(), hand.end());
      std::vector<int> unique = hand;
      // This drops neighbours that are equal, so it finds every double only because the hand was
      // sorted before the copy.
      unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
      if (unique.size() != 13) hand.clear();
      viewAt = hand.empty() ? 1e18 : nowMs() + kDealMs;
      // The deadline runs from the reply and not from the opening of the arrangement. With 1200 it
      // falls 1800 ms before viewAt, so the arrangement opens already locked.
      deadlineAt = r.has_countdowntimer() && r.countdowntimer() > 0 ? nowMs() + r.countdowntimer() : 1e18;
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(m);
      if (!ours(r)) return;
      for (const auto& e : r.args()) {
        // Keys are user ids written as text. One that is not a number reads as 0 and is passed
        // over.
        const std::int64_t who = std::strtoll(e.key().c_str(), nullptr, 10);
        if (who == 0) continue;
        const bool fin = e.value() == "isFinishArrange";
        if (who == me) {
          // Word of the user's own finish counts only while he can arrange. Before the view opens
          // or after the deadline it changes nothing, so no button is expected to change either.
          // The marks of other players have no such limit.
          if (!locked() && viewOpen()) finished = fin;
        } else {
          done[who] = fin;
        }
      }
    } else if (typeId == kMatchEnd) {
      const auto& r = dynamic_cast<const BINMatchEndResponse&>(m);
      if (!ours(r)) return;
      running = false;
      // Without a positive countdown the step is taken to last two seconds, and the banner windows
      // below follow from that.
      const int ms = r.has_countdowntimer() && r.countdowntimer() > 0 ? r.countdowntimer() : 2000;
      std::map<std::int64_t, std::string> cards;
      const std::string json = argOf(r.args(), "currentCards");
      // Reads quoted pairs by their quote marks alone. In {"5":"1,2"} the marks lie at 1, 3, 5 and
      // 9, which gives key 5 and value 1,2, and the search goes on at 10. Values without quotes
      // would put the pairs out of step.
      for (std::size_t at = 0; (at = json.find('"', at)) != std::string::npos;) {
        const std::size_t a = json.find('"', at + 1), b = json.find('"', a + 1), c = json.find('"', b + 1);
        if (a == std::string::npos || c == std::string::npos) break;
        cards[std::strtoll(json.substr(at + 1, a - at - 1).c_str(), nullptr, 10)] = json.substr(b + 1, c - b - 1);
        at = c + 1;
      }
      banners.clear();
      for (const BINTextEmoticon& t : r.textemoticons()) {
        // A banner is expected only with a text, with cards for that player in the same reply and
        // with the player seated. Looking up an id without cards yields an empty string, which
        // drops it.
        if (t.message().empty() || cards[t.userid()].empty() || !room.seated.count(t.userid())) continue;
        // Whole seconds count, less 300 ms for the banner to leave. A countdown of 3000 gives a
        // window of 2700 ms and 2000 gives 1700.
        banners[t.userid()] = {nowMs(), nowMs() + (ms / 1000) * 1000.0 - 300};
      }
      bannersGone = false;
    } else if (typeId == kPrepare) {
      if (!ours(dynamic_cast<const BINPrepareNewMatchResponse&>(m))) return;
      // Clearing running is enough to close the arrangement, since viewOpen() asks for it first;
      // viewAt and the deadline may keep their old values.
      running = false;
      hand.clear();
      banners.clear();
      bannersGone = true;
    }
  }
  bool locked() const { return nowMs() >= deadlineAt; }
  // Close to a moment the table reaches on its own frame.
  bool near() const {
    const double now = nowMs();
    // Both moments have a band of 120 ms on each side. Inside it the table may be a frame before
    // or behind the model, and either picture would be right.
    return std::abs(now - viewAt) < kSlackMs || std::abs(now - deadlineAt) < kSlackMs;
  }
  // There is no upper end: past the deadline the view is still open, with its cards on show but
  // locked, until a match end or a preparation.
  bool viewOpen() const { return running && nowMs() >= viewAt; }
};

// Generator, model and checks meet here. generate() plans the steps, the observer feeds the
// replies to the model, and checks() holds the table against it. The generator keeps its own idea
// of whether a match runs, because it plans a sequence before any of it is played.
class MauBinhFuzz : public mbtest::MauBinhTest {
 protected:
  std::vector<BINPlayer> playing() const { return {mbtest::player(kMe, 0, "Tôi"), mbtest::player(kOther, 1, "Bạn")}; }
  // A drag as a finger makes it, when both cards lie in the arrangement.
  void dragCard(int from, int to) {
    if (!table) return;
    const auto& branches = table->getBranchSprites();
    auto at = [&](int k) -> MauBinhCardSprite* {
      // Cards are numbered through the branches, five to a row: 7 is the third card of the second
      // branch and 12 the third of the last. The row length is checked because the last branch
      // holds three. The branch index is not checked, so k has to stay below 15.
      const auto& row = branches[static_cast<std::size_t>(k / 5)];
      return static_cast<std::size_t>(k % 5) < row.size() ? row[static_cast<std::size_t>(k % 5)] : nullptr;
    };
    MauBinhCardSprite* a = at(from);
    MauBinhCardSprite* b = at(to);
    if (!a || !b || !Session::shown(a) || !Session::shown(b)) return;
    // Taken before the touch begins, so the move and the release both aim at the place where the
    // second card lay at rest.
    const engine::Vec2 target = harness::Harness::worldCenter(b);
    h.touchBegan(harness::Harness::worldCenter(a));
    h.touchMoved(target);
    h.touchEnded(target);
    h.frames(2);
  }
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, MauBinhScene::kZone, kMe);
    bool running = false, newcomer = false, newcomerPlays = false;
    const bool cash = chance(rng, 40);
    // A hand left from the sequence before would otherwise end up in the match end of one that has
    // not dealt yet.
    dealtHand.clear();
    if (chance(rng, 30)) {
      const std::vector<int> hand = tablefuzz::dealt(rng, 13);
      dealtHand = hand;
      const int state = pick(rng, 3);  // arranging, comparing, watching
      const int remaining = oneOf(rng, std::vector<int>{1500, 3000, 15000, 40000});
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(12);
      kept.set_roomisplaying(true);
      kept.set_enterroomstatus(state == 2 ? 2 : 3);
      // A watcher is told of no branches, as he holds no cards. For the others the thirteen cards
      // split into five, five and three.
      if (state != 2) {
        addArg(kept, MauBinhCardHandler::FIRST_BRANCH, joined({hand.begin(), hand.begin() + 5}));
        addArg(kept, MauBinhCardHandler::CENTER_BRANCH, joined({hand.begin() + 5, hand.begin() + 10}));
        addArg(kept, MauBinhCardHandler::LAST_BRANCH, joined({hand.begin() + 10, hand.end()}));
      }
      addArg(kept, "startMatchCdRemaining", std::to_string(remaining));
      if (state == 0) addArg(kept, "tableStatus", "isArrange");
      const char* names[3] = {"arranging", "comparing", "watching"};
      p.add(s.opening(std::string("re-enter, ") + names[state] + ", " + std::to_string(remaining) + " ms left, hand " +
                          joined(hand) + (cash ? ", cash" : ", gold"),
                      [this, &s, kept, cash] {
                        vip = cash;
                        open(playing(), {}, &kept, cash);
                        s.seatedAtOpen(playing());
                        model.room.open(playing(), {}, 0);
                        // Has to come after open(), since it reads the reply from the table that
                        // open() has just made.
                        model.opened(table ? table->getEnterRoomResponse() : nullptr, kMe);
                      }));
      // Also set for a watcher and for a comparison, where the model expects no arrangement. The
      // steps of a running match then test that the table shows none.
      running = true;
    } else {
      p.add(s.opening(std::string("open, ") + (cash ? "cash" : "gold"), [this, &s, cash] {
        vip = cash;
        open(playing(), {}, nullptr, cash);
        s.seatedAtOpen(playing());
        model.room.open(playing(), {}, 0);
      }));
    }
    // Between 12 and 39 steps, the opening counted. A deal may add its wait in the same round, so
    // a sequence can end one step longer.
    const int length = 12 + pick(rng, 28);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!running) {
        if (k < 35) {
          // Deadlines shorter than the deal too.
          const int countdown = oneOf(rng, std::vector<int>{1200, 2500, 8000, 20000, 60000});
          BINStartMatchResponse r = p.startReply(0, countdown);
          const std::vector<int> own = tablefuzz::dealt(rng, 13);
          dealtHand = own;
          addArg(r, "currentCards", joined(own));
          p.push("deal " + joined(own) + ", " + std::to_string(countdown) + " ms to arrange", r, kStartMatch);
          running = true;
          // Just past the 3000 ms of the deal, so that most steps that follow meet an open
          // arrangement. Without the wait they fall into the deal itself.
          if (chance(rng, 70)) p.wait(3100);
        } else if (k < 40) {
          BINStartMatchResponse r = p.startReply(0, 20000);
          addArg(r, "currentCards", joined(tablefuzz::dealt(rng, 13)));
          // A refused deal or one of zone 5 must start nothing, so running stays false and the
          // plan goes on as between matches.
          p.add(chance(rng, 50) ? refused(s, "deal", r, kStartMatch) : elsewhere(s, "deal", r, kStartMatch, 5));
        } else if (k < 44) {
          end(p);  // the end of a match whose deal went missing
        } else {
          roomEvent(p, kThird, 2, newcomer, newcomerPlays, {kMe, kOther}, kOther, 1, false);
        }
        continue;
      }
      if (k < 22) {
        // The button is drawn without asking whether it shows, so taps on hidden buttons are part
        // of the test. It is looked up when the step runs, as the table does not exist while the
        // plan is made.
        const int tags[3] = {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag, MauBinhScene::kReArrangeTag};
        const char* names[3] = {"finish", "auto-arrange", "re-arrange"};
        const int t = pick(rng, 3);
        const int tag = tags[t];
        p.add(s.tap(names[t], [this, tag]() -> engine::Node* {
                MButton* b = table ? table->getButton(tag) : nullptr;
                // The user's own finish puts the drag cards away; his
                // re-arrangement brings them back and takes the finish back.
                if (b && Session::shown(b) && !model.locked()) {
                  if (tag == MauBinhScene::kReArrangeTag) model.finished = model.tappedFinish = false;
                  if (tag == MauBinhScene::kFinishTag) model.tappedFinish = true;
                }
                return b;
              }, {kTurn}));
      } else if (k < 30) {
        const int from = pick(rng, 13), to = pick(rng, 13);
        p.add(s.tap("drag card " + std::to_string(from) + " onto " + std::to_string(to), [this, from, to]() -> engine::Node* {
                dragCard(from, to);
                // The drag has sent its own touches, so there is no node left for the session to
                // tap.
                return nullptr;
              }, {}));
      } else if (k < 38) {
        p.wait(1000 + pick(rng, 20000));  // up to past the deadline
      } else if (k < 48) {
        // Another player, or the server confirming the user, finishes or takes it back.
        const std::int64_t who = chance(rng, 35) ? kMe : (newcomer && newcomerPlays && chance(rng, 30) ? kThird : kOther);
        const bool fin = chance(rng, 75);
        BINTurnResponse r = p.turnReply(0, 0, false, 0);
        addArg(r, std::to_string(who), fin ? "isFinishArrange" : "isNotFinishArrange");
        p.pushTurn(std::to_string(who) + (fin ? " finished" : " arranges again"), r);
      } else if (k < 52) {
        BINTurnResponse r = p.turnReply(0, 0, false, 0);
        addArg(r, std::to_string(kOther), "isFinishArrange");
        // Refused or sent for zone 4, this must set no done mark. The model passes such a reply
        // over, so a mark on screen would fail the check.
        p.add(chance(rng, 50) ? refused(s, "the other finished", r, kTurn) : elsewhere(s, "the other finished", r, kTurn, 4));
      } else if (k < 62) {
        end(p);
        running = false;
      } else if (k < 66) {
        p.repeatLast();
      } else if (k < 74) {
        p.money({kMe, kOther});
      } else if (k < 78) {
        p.prepare();
        running = false;
      } else if (k < 84) {
        roomEvent(p, kThird, 2, newcomer, newcomerPlays, {kMe, kOther}, kOther, 1, true);
      } else {
        p.wait(300 + pick(rng, 3000));
      }
    }
    // The steps are a member of the plot and not a local of their own, so without the move the
    // return would copy them all.
    return std::move(p.seq);
  }

  // A comparison step as the server ends a match: each player's thirteen
  // cards, the branch compared and a banner for some.
  void end(Plot& p) {
    BINMatchEndResponse r = p.endReply({kMe, kOther}, true);
    r.set_countdowntimer(oneOf(p.rng, std::vector<int>{2000, 3000}));
    std::vector<int> others;
    // The lowest ids outside the user's hand, so that no card lies in both hands. If he holds 1 to
    // 13, the other gets 14 to 26.
    for (int id = 1; id <= 52 && others.size() < 13; ++id) {
      if (std::find(dealtHand.begin(), dealtHand.end(), id) == dealtHand.end()) others.push_back(id);
    }
    // A match end can come before any deal, when dealtHand is still empty. A hand is drawn then,
    // so that the reply has thirteen cards for the user all the same.
    const std::vector<int> mine = dealtHand.size() == 13 ? dealtHand : tablefuzz::dealt(p.rng, 13);
    addArg(r, "levelBranch", oneOf(p.rng, std::vector<std::string>{"firstBranch", "centerBranch", "lastBranch"}));
    addArg(r, "currentCards", "{\"" + std::to_string(kMe) + "\":\"" + joined(mine) + "\",\"" + std::to_string(kOther) +
                                  "\":\"" + joined(others) + "\"}");
    std::string what;
    for (std::int64_t id : {kMe, kOther}) {
      // Each player may go without a banner, so a step can have two, one or none.
      if (!chance(p.rng, 60)) continue;
      BINTextEmoticon* t = r.add_textemoticons();
      t->set_userid(id);
      t->set_emoticonid(oneOf(p.rng, std::vector<int>{13, 25, 31, 32, 33, 34}));
      t->set_message(oneOf(p.rng, std::vector<std::string>{"Thắng chi đầu", "Thua", "Mậu binh"}));
      what += " banner " + std::to_string(id) + " code " + std::to_string(t->emoticonid());
    }
    p.pushEnd(r);
    // Added after the push, because only then is the match end the last step of the sequence.
    if (!what.empty()) p.seq.back().what += what;
  }

  // The user's face-up cards, as drawn.
  std::vector<int> faceUp() const {
    std::vector<int> ids;
    harness::Harness::walk(table, [&](engine::Node* n) {
      if (!Session::shown(n) || n->getOpacity() == 0) return;
      if (auto* d = dynamic_cast<MauBinhCardSprite*>(n)) {
        ids.push_back(d->getNumberValue());
      } else if (auto* o = dynamic_cast<OtherCardSprite*>(n); o && o->getValue() > 0) {
        ids.push_back(o->getValue());
      }
    });
    // Sorted to match the model's hand. Doubles stay in, so a card drawn twice on screen makes the
    // comparison fail.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // The screen against the model, both ways.
  std::string checks() {
    // The first difference is returned as text and ends the checks; an empty string means that the
    // screen agrees.
    if (std::string f = seatChecks(table, model.room); !f.empty()) return f;
    const bool open = model.viewOpen();
    const bool judge = !model.near();
    const bool resultsShow = !model.banners.empty() && std::any_of(model.banners.begin(), model.banners.end(), [](const auto& b) {
      // The shade may outlast a banner's window by 600 ms while it fades. After a step of 3000 ms
      // that allows it until 3300 ms.
      return nowMs() < b.second.second + 600;
    });
    if (std::string f = shadeChecks(table, [&](engine::Node* n) {
          return (n == table->getChildByTag(MauBinhScene::kDarkOverlayTag) && open && !model.tappedFinish) || resultsShow;
        });
        !f.empty()) {
      return f;
    }
    if (judge) {
      engine::Node* dark = table->getChildByTag(MauBinhScene::kDarkOverlayTag);
      // The deadline does not enter here: a locked arrangement keeps its dark layer. Only the
      // user's own tap on finish takes it away earlier.
      const bool dragging = open && !model.tappedFinish;
      if (dragging != shown(dark)) {
        return std::string("arrangement: the dark layer ") + (dragging ? "does not show under the cards to arrange" : "shows with no cards to arrange");
      }
      // The buttons of the arrangement: before the deadline, finish and
      // auto-arrange until the server has the finish, then re-arrange.
      const bool live = open && !model.locked();
      const std::map<int, bool> want = {{MauBinhScene::kFinishTag, live && !model.finished},
                                        {MauBinhScene::kAutoArrangeTag, live && !model.finished},
                                        {MauBinhScene::kReArrangeTag, live && model.finished}};
      for (const auto& [tag, shows] : want) {
        MButton* b = table->getButton(tag);
        if (shown(b) != shows) {
          return "action-buttons: button " + std::to_string(tag) + (shows ? " does not show" : " shows") +
                 (model.locked() && open ? " after the arrangement deadline" : "");
        }
        if (shows && !seen(b)) return "action-buttons: button " + std::to_string(tag) + " shows under something";
      }
      // The user's thirteen cards and no other card while he arranges; no
      // card face up while they are dealt.
      if (open && faceUp() != model.hand) {
        return "hand: the arrangement shows " + joined(faceUp()) + ", the server dealt " + joined(model.hand);
      }
      if (model.running && !open) {
        for (int id : faceUp()) {
          // During the deal any number of the user's own cards may already be turned up, so only a
          // card outside his hand is wrong.
          if (!std::binary_search(model.hand.begin(), model.hand.end(), id)) {
            return "hand: card " + std::to_string(id) + " lies face up while the user's hand is dealt";
          }
        }
      }
    }
    // Past the deadline the hand stays as it was reported.
    if (open && model.locked() && judge) {
      std::vector<std::pair<std::pair<float, float>, int>> at;
      for (const auto& row : table->getBranchSprites()) {
        for (MauBinhCardSprite* c : row) {
          // The key puts higher rows first and then runs from left to right, so the order read off
          // the screen does not depend on how the sprites are stored.
          if (shown(c)) at.push_back({{-c->getPositionY(), c->getPositionX()}, c->getNumberValue()});
        }
      }
      std::sort(at.begin(), at.end());
      std::vector<int> order;
      for (const auto& a : at) order.push_back(a.second);
      // The deadline serves as the name of the match. The first judged step past it records the
      // order, and later steps with the same deadline must find it unchanged.
      if (lockedAt != model.deadlineAt) {
        lockedAt = model.deadlineAt;
        lockedHand = order;
      } else if (order != lockedHand) {
        return "locked-after-deadline: the hand changed after the arrangement deadline";
      }
    }
    // Done marks of the players the server said finished, while arranging.
    if (model.running) {
      for (Avatar* a : shownAvatars(table)) {
        if (a->getUserId() == kMe) continue;
        engine::Node* mark = a->getChildByTag(Avatar::kXongTag);
        const bool showsDone = mark && shown(mark);
        auto it = model.done.find(a->getUserId());
        // Both directions count: a finish without a mark fails, and so does a mark without a
        // finish. The user's own seat is left out above.
        const bool want = it != model.done.end() && it->second;
        if (showsDone != want) {
          return "done-mark: " + std::to_string(a->getUserId()) + (want ? " finished but shows no done mark" : " shows a done mark, the server said no finish");
        }
      }
    }
    // Result banners: each the match end named shows for its step; none
    // after a new deal or preparation.
    for (const auto& [id, window] : model.banners) {
      // The first 50 ms give the table time to put the banner up, and after the window it may
      // already be fading. Only between the two must it show.
      if (nowMs() < window.first + 50 || nowMs() > window.second) continue;
      engine::Node* b = table->getChildByName("result_" + std::to_string(id));
      if (!b || !shown(b)) return "banner: the match end gave " + std::to_string(id) + " a banner that does not show";
    }
    if (model.bannersGone) {
      std::string out;
      harness::Harness::walk(table, [&](engine::Node* n) {
        // Tests for names that begin with result_, whoever they belong to, and keeps the first one
        // found for the message.
        if (out.empty() && n->getName().rfind("result_", 0) == 0 && shown(n)) out = "banner: " + n->getName() + " of the last match still shows";
      });
      if (!out.empty()) return out;
    }
    return "";
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    s.reset = [&] {
      harness::seatUser(&senders, MauBinhScene::kZone, kMe);
      Common::getInstance()->setOwnerUserId(0);
      model = MauBinhModel{};
      vip = false;
      // No deadline is negative, so the first locked step of the next sequence records its hand
      // afresh.
      lockedAt = -1;
      lockedHand.clear();
    };
    // Asked for at each use, because every opening makes a new table and a stored pointer would go
    // stale.
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [this] { return vip; };
    s.readsDraws = true;
    s.replyFrames = 1;
    s.automatic = {kTurn};  // the arrangement reports on the timer
    s.automaticNow = [this] { return model.running; };
    s.generate = [&](Rng& rng) { return generate(s, rng); };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId, kMe); };
    s.tableChecks = [this] { return checks(); };
  }

  MauBinhModel model;
  bool vip = false;
  std::vector<int> dealtHand;  // the generator's: the user's cards of the match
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
    // A minute to arrange keeps the deadline well beyond the waits in these rows, so none of them
    // meets the lock by accident.
    BINStartMatchResponse r = p.startReply(0, 60000);
    addArg(r, "currentCards", joined(mbtest::oneSuitHand()));
    p.push("deal", r, kStartMatch);
  };
  expectRows(s, MauBinhScene::kZone, kMe, s.opening("open", [this, &s] {
               open(playing());
               s.seatedAtOpen(playing());
               model.room.open(playing(), {}, 0);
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
                    // Together with the second before it, this goes past the 3000 ms at which the
                    // arrangement would have opened had the match not ended.
                    p.wait(5000);
                  }},
                 {"a deadline within the deal opens the arrangement locked",
                  [&](Plot& p) {
                    // The deadline comes at 1200 ms and the view at 3000, so the cards appear
                    // locked. The drag then takes the first card of the first branch to the last
                    // card of the last.
                    BINStartMatchResponse r = p.startReply(0, 1200);
                    addArg(r, "currentCards", joined(mbtest::oneSuitHand()));
                    p.push("deal, 1200 ms to arrange", r, kStartMatch);
                    p.wait(3100);
                    p.add(s.tap("drag card 0 onto 12", [this]() -> engine::Node* {
                      dragCard(0, 12);
                      return nullptr;
                    }, {}));
                  }},
                 {"a new deal takes the result banners still fading away",
                  [&](Plot& p) {
                    BINMatchEndResponse r;
                    r.set_responsecode(true);
                    r.set_zoneid(12);
                    // Gives the banner a window of 2700 ms. The deal comes after 500, while it is
                    // still up, and from then on no banner may show.
                    r.set_countdowntimer(3000);
                    addArg(r, "levelBranch", "firstBranch");
                    addArg(r, "currentCards", "{\"" + std::to_string(kOther) + "\":\"1,2,3,4,5,6,7,8,9,10,11,12,13\"}");
                    BINTextEmoticon* t = r.add_textemoticons();
                    t->set_userid(kOther);
                    t->set_emoticonid(31);
                    t->set_message("Thắng chi đầu");
                    p.pushEnd(r);
                    p.wait(500);
                    deal(p);
                  }},
                 {"the server's word of the user's finish opens nothing before the arrangement",
                  [&](Plot& p) {
                    BINTurnResponse r = p.turnReply(0, 0, false, 0);
                    // No deal came before, so the model does not take the finish over and expects
                    // neither buttons nor cards.
                    addArg(r, std::to_string(kMe), "isFinishArrange");
                    p.pushTurn("the user finished", r);
                  }},
                 {"a player getting ready keeps the done marks",
                  [&](Plot& p) {
                    p.enter(seatRecord(kThird, 2), 2);
                    deal(p);
                    p.wait(3100);
                    BINTurnResponse r = p.turnReply(0, 0, false, 0);
                    addArg(r, std::to_string(kOther), "isFinishArrange");
                    p.pushTurn("the other finished", r);
                    // Another player's readiness says nothing of who has finished, so the mark set
                    // one step earlier has to stay.
                    p.ready(kThird, 2);
                  }},
             });
}

}  // namespace
