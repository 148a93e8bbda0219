// Seeded sequences of server replies played into a table on the virtual
// clock, with the same checks of what a player sees after every step. A
// failing sequence is cut down to its shortest failing prefix, then single
// steps are dropped while it still fails the same check, and printed with
// its seed. Each table's test supplies the generator and its own checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>

#include "Avatar.h"
#include "Common.h"
#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace tablefuzz {

using Rng = std::mt19937_64;

// Reply type ids the tables share.
enum : int {
  kEnterRoom = 1009,
  kStartMatch = 1010,
  kTurn = 1011,
  kExitAfterMatch = 1013,
  kExitRoom = 1014,
  kOwnerChanged = 1015,
  kMatchBegin = 1016,
  kMatchEnd = 1017,
  kUpdateMoney = 1018,
  kPrepare = 1019,
  kCancelExit = 1020,
  kReady = 1021,
  kBet = 1031,
};

inline int pick(Rng& rng, int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
inline bool chance(Rng& rng, int percent) { return pick(rng, 100) < percent; }
template <class T>
const T& oneOf(Rng& rng, const std::vector<T>& v) {
  return v[static_cast<std::size_t>(pick(rng, static_cast<int>(v.size())))];
}

template <class M>
void addArg(M& m, const std::string& key, const std::string& value) {
  auto* e = m.add_args();
  e->set_key(key);
  e->set_value(value);
}

inline std::string joined(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}
// `n` distinct card ids of 1..52.
inline std::vector<int> dealt(Rng& rng, int n) {
  std::vector<int> all(52);
  for (int i = 0; i < 52; ++i) all[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(static_cast<std::size_t>(n));
  return all;
}

// What the server told the table so far, read from the replies themselves.
struct Told {
  // The latest match end of the table and whether no match started since.
  std::set<std::int64_t> winners, losers, draws;
  bool resultsShowable = false;
  // (user, cash) -> the latest balance the server gave.
  std::map<std::pair<std::int64_t, bool>, std::int64_t> money;
};

// One step of a sequence: a reply, a pause or a tap; `asks` are the request
// types the step may send (a reply or a pause asks for none).
struct Step {
  std::string what;
  std::function<void()> run;
  std::set<int> asks;
  // The opening of the table: what it asks for on its own is not checked.
  bool opens = false;
  // A reply of a match that has already ended, sent again late.
  bool late = false;
};
using Sequence = std::vector<Step>;

// How long to run: a fixed number of sequences by default; the long run of
// scripts/fuzz sets VELKRO_TABLEFUZZ_SECONDS (per table) and may move the
// first seed with VELKRO_TABLEFUZZ_SEED.
struct Budget {
  int sequences = 0;
  double seconds = 0;
  std::uint64_t firstSeed = 1;
  static Budget fromEnvironment(int defaultSequences) {
    Budget b;
    b.sequences = defaultSequences;
    if (const char* s = std::getenv("VELKRO_TABLEFUZZ_SECONDS")) b.seconds = std::atof(s);
    if (const char* s = std::getenv("VELKRO_TABLEFUZZ_SEQUENCES")) b.sequences = std::max(1, std::atoi(s));
    if (const char* s = std::getenv("VELKRO_TABLEFUZZ_SEED")) b.firstSeed = std::strtoull(s, nullptr, 10);
    return b;
  }
};

// A check that fails on a fault someone is mending elsewhere: reported,
// not failed. Keyed by the check's name.
using KnownFailures = std::map<std::string, std::string>;

// The table a sequence plays on and the shared checks. The table's test
// fills the hooks.
class Session {
 public:
  Session(harness::Harness& harness, harness::RecordingSenders& recorder, std::uint64_t& serialRef)
      : h(harness), senders(recorder), serial(serialRef) {}

  // --- filled by the table's test ---
  // A fresh table (the first step of every sequence opens it).
  std::function<void()> reset;
  std::function<Sequence(Rng&)> generate;
  // The table's own checks: "" when fine, else "name: detail".
  std::function<std::string()> tableChecks;
  // The table layer, its currency and the request types it sends without a
  // tap (an automatic pass, say).
  std::function<engine::Node*()> layer;
  std::function<bool()> roomIsCash;
  std::set<int> automatic;
  // Whether the table may send those now (by default, always).
  std::function<bool()> automaticNow;
  // The dim layer of the table's own choice, which a start may open (its
  // own check judges it).
  std::function<engine::Node*()> choiceDim;
  // Frames a reply step runs after queueing (the polls take one a frame).
  int replyFrames = 2;
  // Whose money boxes the table applies (by default, every seated player's).
  std::function<bool(std::int64_t)> boxApplies;
  // Whether the table reads the draw list; a table that does not shows
  // every playing player who did not win as losing.
  bool readsDraws = false;

  // --- steps ---
  template <class M>
  Step reply(const std::string& what, const M& message, int typeId) {
    auto proto = std::make_shared<M>(message);
    return Step{what + " [" + std::to_string(typeId) + "]", [this, proto, typeId] {
                  observe(*proto, typeId);
                  harness::queueReply(new M(*proto), typeId, serial);
                  h.frames(replyFrames);
                }, {}};
  }
  Step opening(const std::string& what, std::function<void()> open) {
    Step s{what, std::move(open), {}};
    s.opens = true;
    return s;
  }
  Step pause(int ms) {
    return Step{"wait " + std::to_string(ms) + " ms", [this, ms] { h.advance(ms); }, {}};
  }
  Step tap(const std::string& what, std::function<engine::Node*()> target, std::set<int> asks) {
    return Step{"tap " + what, [this, target] {
                  engine::Node* n = target();
                  if (n && shown(n)) h.tap(n);
                }, std::move(asks)};
  }

  // Whether a node is on the running scene and drawn.
  static bool shown(const engine::Node* n) {
    if (!n || !n->isVisibleInTree()) return false;
    const engine::Node* top = n;
    while (top->getParent()) top = top->getParent();
    return top == engine::Director::getInstance()->getRunningScene();
  }

  // A table's own model, told every reply a step queues.
  std::function<void(const google::protobuf::Message&, int)> observer;

  // --- the model every table reads ---
  void observe(const google::protobuf::Message& m, int typeId) {
    if (observer) observer(m, typeId);
    if (typeId == kMatchEnd) {
      const auto& r = dynamic_cast<const BINMatchEndResponse&>(m);
      if (!r.responsecode() || !ownZone(r.has_zoneid(), r.zoneid())) return;
      told.winners = {r.winninguserids().begin(), r.winninguserids().end()};
      told.losers = {r.losinguserids().begin(), r.losinguserids().end()};
      told.draws = {r.drawuserids().begin(), r.drawuserids().end()};
      told.resultsShowable = true;
    } else if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!r.responsecode() || !ownZone(r.has_zoneid(), r.zoneid())) return;
      told.resultsShowable = false;
      startStep = true;
    } else if (typeId == kUpdateMoney) {
      const auto& r = dynamic_cast<const BINUpdateMoneyResponse&>(m);
      if (!r.responsecode()) return;
      if (!ownZone(r.has_zoneid(), r.zoneid()) && r.zoneid() != 17) {
        // Another zone's figure is the user's balance all the same: his seat
        // follows it, no other seat does.
        const std::int64_t me = Common::getInstance()->getUserId();
        for (const BINMoneyBox& b : r.moneyboxes()) {
          if (b.userid() == me && seated(me)) told.money[{me, b.iscash()}] = b.currentmoney();
        }
        return;
      }
      for (const BINMoneyBox& b : r.moneyboxes()) {
        if (seated(b.userid()) && (!boxApplies || boxApplies(b.userid()))) {
          told.money[{b.userid(), b.iscash()}] = b.currentmoney();
        }
      }
    } else if (typeId == kEnterRoom) {
      const auto& r = dynamic_cast<const BINPlayerEnterRoomResponse&>(m);
      if (!r.responsecode() || !r.has_player()) return;
      seatedIds.insert(r.player().userid());
      told.money[{r.player().userid(), true}] = r.player().cash();
      told.money[{r.player().userid(), false}] = r.player().gold();
    } else if (typeId == kExitRoom) {
      const auto& r = dynamic_cast<const BINPlayerExitRoomResponse&>(m);
      if (!r.responsecode()) return;
      seatedIds.erase(r.exituserid());
      told.money.erase({r.exituserid(), true});
      told.money.erase({r.exituserid(), false});
    }
  }
  // The players of an opened table, with their balances.
  void seatedAtOpen(const std::vector<BINPlayer>& players) {
    for (const BINPlayer& p : players) {
      seatedIds.insert(p.userid());
      told.money[{p.userid(), true}] = p.cash();
      told.money[{p.userid(), false}] = p.gold();
    }
  }
  bool seated(std::int64_t id) const { return seatedIds.count(id) > 0; }
  bool ownZone(bool hasZone, int zone) const { return !hasZone || zone == Common::getInstance()->getZoneId(); }

  // --- the checks every table shares ---
  std::string sharedChecks(const Step& step, std::size_t sentBefore) {
    engine::Node* root = layer();
    if (!root) return "table: the table is gone";
    std::map<std::int64_t, int> seats;
    std::string out;
    harness::Harness::walk(root, [&](engine::Node* n) {
      auto* a = dynamic_cast<Avatar*>(n);
      if (!a || a->getUserId() == 0 || !shown(a)) return;
      if (++seats[a->getUserId()] == 2 && out.empty()) out = "seated-once: " + std::to_string(a->getUserId()) + " sits twice";
      if (out.empty() && !seated(a->getUserId())) out = "seated-once: " + std::to_string(a->getUserId()) + " sits after leaving";
      if (out.empty()) out = marks(a);
      if (out.empty()) out = balance(a);
    });
    if (!out.empty()) return out;
    const std::vector<harness::RecordingSenders::Sent>& sent = senders.sent;
    std::map<int, int> asked;
    for (std::size_t i = step.opens ? sent.size() : sentBefore; i < sent.size(); ++i) {
      const int type = sent[i].typeId;
      // The table's update may send before it takes the step's reply.
      const bool automaticOk = automatic.count(type) && (!automaticNow || automaticBefore || automaticNow());
      if (!step.asks.count(type) && !automaticOk) {
        return "unasked-request: " + std::to_string(type) + " sent after \"" + step.what + "\"";
      }
      if (step.asks.count(type) && ++asked[type] > 1) {
        return "one-tap-once: " + std::to_string(type) + " sent twice after \"" + step.what + "\"";
      }
    }
    if (startStep) {
      startStep = false;
      std::string late;
      const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
      harness::Harness::walk(root, [&](engine::Node* n) {
        if (!late.empty() || !shown(n)) return;
        if (isResultMark(n)) late = "past-match-start: a result mark of the last match shows";
        // A shade over the whole table (the last match's results) is gone.
        if (choiceDim && n == choiceDim()) return;
        if (dynamic_cast<engine::LayerColor*>(n) && n->getOpacity() > 0 && n->getContentSize().width >= screen.width &&
            n->getContentSize().height >= screen.height &&
            !asks(n->getParent() && n->getParent() != root ? n->getParent() : n)) {
          late = "past-match-start: a shade of the last match still covers the table: " + n->describe();
        }
      });
      if (!late.empty()) return late;
    }
    return "";
  }

  // Whether a layer holds a button: a dialog, which is a choice of its own.
  static bool asks(engine::Node* layer) {
    bool button = false;
    harness::Harness::walk(layer, [&](engine::Node* n) { button = button || dynamic_cast<engine::ui::Widget*>(n) != nullptr; });
    return button;
  }
  static std::string imageOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->getImageName() : std::string();
  }
  static bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
  }
  static bool isResultMark(const engine::Node* n) {
    const std::string img = imageOf(n);
    return endsWith(img, "bkg_thang.txt") || endsWith(img, "bkg_thua.txt") || endsWith(img, "sprite_draw.txt");
  }

  // Win, lose and draw marks at a seat come from the latest match end.
  std::string marks(Avatar* a) {
    std::string out;
    const std::int64_t id = a->getUserId();
    harness::Harness::walk(a, [&](engine::Node* n) {
      if (!out.empty() || !isResultMark(n) || !n->isVisibleInTree()) return;
      const std::string img = imageOf(n);
      const bool win = endsWith(img, "bkg_thang.txt"), lose = endsWith(img, "bkg_thua.txt");
      const std::set<std::int64_t>& list = win ? told.winners : lose ? told.losers : told.draws;
      const bool listed = lose && !readsDraws ? !told.winners.count(id) : list.count(id) > 0;
      if (!told.resultsShowable || !listed) {
        out = std::string("result-marks: ") + (win ? "win" : lose ? "lose" : "draw") + " mark at " + std::to_string(id) +
              (told.resultsShowable ? ", not in that list of the latest match end" : " with no match end since the start");
      }
    });
    return out;
  }
  // The balance a seat shows is the latest the server gave in the room's
  // currency.
  std::string balance(Avatar* a) {
    if (!a->getMoneyLabel() || !a->getMoneyLabel()->isVisibleInTree()) return "";
    auto it = told.money.find({a->getUserId(), roomIsCash()});
    if (it == told.money.end()) return "";
    const std::string want = Common::numberFormatWithCommas(it->second);
    const std::string shownText = harness::Harness::text(a->getMoneyLabel());
    if (shownText == want) return "";
    return "balance: " + std::to_string(a->getUserId()) + " shows " + shownText + ", the latest box says " + want;
  }

  // Plays the first `count` steps of `s` (or those `keep` marks) on a fresh
  // table; the index of the first failing step and its message.
  std::pair<int, std::string> play(const Sequence& s, const std::vector<bool>& keep) {
    fresh();
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (!keep[i]) continue;
      const std::size_t before = senders.sent.size();
      sentBefore = before;
      lateStep = s[i].late;
      automaticBefore = !automaticNow || automaticNow();
      s[i].run();
      lateStep = false;
      std::string f = sharedChecks(s[i], before);
      if (f.empty() && tableChecks) f = tableChecks();
      if (!f.empty()) return {static_cast<int>(i), f};
    }
    return {-1, ""};
  }
  // A fixed sequence: "" when every step passes, else the first failure.
  std::string replay(const Sequence& s) {
    const auto [at, failure] = play(s, std::vector<bool>(s.size(), true));
    return at < 0 ? "" : "step " + std::to_string(at) + " (" + s[static_cast<std::size_t>(at)].what + "): " + failure;
  }
  static std::string checkName(const std::string& failure) { return failure.substr(0, failure.find(':')); }

  // Runs the budget; fails the test on a check that is not a known failure,
  // once per check name, with the seed and the shrunk sequence.
  void fuzz(const char* table, int defaultSequences, const KnownFailures& known = {}) {
    const Budget b = Budget::fromEnvironment(defaultSequences);
    const auto began = std::chrono::steady_clock::now();
    std::set<std::string> reported;
    int ran = 0;
    for (std::uint64_t seed = b.firstSeed;; ++seed) {
      if (b.seconds > 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= b.seconds) break;
      } else if (ran >= b.sequences) {
        break;
      }
      ++ran;
      Rng rng(seed);
      const Sequence s = generate(rng);
      std::vector<bool> keep(s.size(), true);
      auto [at, failure] = play(s, keep);
      if (at < 0) continue;
      const std::string name = checkName(failure);
      if (reported.count(name)) continue;
      reported.insert(name);
      std::fill(keep.begin() + at + 1, keep.end(), false);
      // Drop single steps (never the opening one) while the same check fails.
      for (int i = at - 1; i >= 1; --i) {
        keep[static_cast<std::size_t>(i)] = false;
        auto [at2, f2] = play(s, keep);
        if (at2 >= 0 && checkName(f2) == name) {
          std::fill(keep.begin() + at2 + 1, keep.end(), false);
          failure = f2;
        } else {
          keep[static_cast<std::size_t>(i)] = true;
        }
      }
      std::ostringstream text;
      text << table << " seed " << seed << ": " << failure << "\n  shortest failing prefix:";
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (keep[i]) text << "\n    " << s[i].what;
      }
      // The shrunk sequence fails alone, or the table kept state across tables.
      if (play(s, keep).first < 0) text << "\n  (the shrunk sequence passes when played alone)";
      // VELKRO_TABLEFUZZ_DUMP=1: the screen as the shrunk sequence leaves it.
      if (std::getenv("VELKRO_TABLEFUZZ_DUMP")) text << "\n" << h.dump();
      auto k = known.find(name);
      if (k != known.end()) {
        std::cout << "[known failure: " << k->second << "] " << text.str() << std::endl;
      } else {
        ADD_FAILURE() << text.str();
      }
    }
    std::cout << table << ": " << ran << " sequences" << std::endl;
    ::testing::Test::RecordProperty("sequences", ran);
  }

  harness::Harness& h;
  harness::RecordingSenders& senders;
  std::uint64_t& serial;
  Told told;
  // Whether the step being played is a late reply of an ended match.
  bool lateStep = false;
  // The requests sent before the step being checked, and whether the table
  // could send on its own before it.
  std::size_t sentBefore = 0;
  bool automaticBefore = true;

 private:
  void fresh() {
    told = Told{};
    seatedIds.clear();
    startStep = false;
    engine::seedRandom(7);
    reset();
    senders.sent.clear();
  }

  std::set<std::int64_t> seatedIds;
  bool startStep = false;
};

}  // namespace tablefuzz
