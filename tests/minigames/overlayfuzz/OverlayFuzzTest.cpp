// Seeded sequences of taps and server replies played into the mini-game
// overlays (the five spin games, the wheel, Tai Xiu; alone and two at once)
// over a host that routes money pushes as the lobby does, on the virtual
// clock. A model of what the server said is checked against the screen
// after every step: the balance shown is the server's newest figure once
// no roll shows (and never one the server did not send), no round's state
// outlives its round, and no press asks twice before its answer. A failure
// prints its seed and its shortest failing prefix. scripts/fuzz runs it
// longer (VELKRO_OVERLAYFUZZ_SECONDS).
#include <gtest/gtest.h>

#include "MiniGameFixture.h"
#include "SpinGameOverlays.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "Avatar.h"
#include "PlayScene.h"
#include "ShowGame.h"
#include "bet.pb.h"
#include "enter_zone.pb.h"
#include "frame/SpinGameView.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "minipoker/MiniPoker.h"
#include "slot3x3/MarioSlot.h"
#include "slot5x3/Slot5x3.h"
#include "start_match.pb.h"
#include "taixiu/TaiXiuGate.h"
#include "taixiu/TamXiNgau.h"
#include "threecards/MiniThreeCards.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "wheel/VongQuayMayMan.h"

namespace {

using minitest::arg;
using Rng = std::mt19937_64;

// The raw 64-bit draw is cut down by a modulo, not by a standard distribution, because the
// engine's output is fixed by the C++ standard while a distribution's is not; a seed therefore
// gives the same picks with every library. The result is 0 to n - 1, and n must be above 0, as a
// modulo by zero is undefined.
int pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
// True for draws below `percent`, so 0 never holds and 100 always does. Each call uses up one
// draw: adding, removing or reordering calls changes what every later step of a seed does.
bool chance(Rng& rng, int percent) { return pick(rng, 100) < percent; }

// The host: a scene that shows both balances and routes money pushes as
// the lobby does.
class Host : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(Host)
  bool init() override {
    if (!BaseScene::init()) return false;
    cashLabel = MLabel::create(Common::numberFormatWithCommas(Common::getInstance()->getCash()), 20, false);
    goldLabel = MLabel::create(Common::numberFormatWithCommas(Common::getInstance()->getGold()), 20, false);
    addChild(cashLabel);
    addChild(goldLabel);
    return true;
  }
  void onEventMoneyMiniGame(bool isCash, long long money) override { show(isCash, money); }
  // Works on its own copy, which the zone callback passes on by address; that pointer is good only
  // until push returns.
  void push(const BINUpdateMoneyResponse& reply) {
    BINUpdateMoneyResponse copy(reply);
    routeMoneyUpdate(
        copy, Common::getInstance()->getUserId(), this,
        [&](int zone) { handlerMessageMiniGame(zone, &copy, message_type::kUpdateMoney); },
        [this](bool isCash, std::int64_t money) { show(isCash, money); });
  }
  void show(bool isCash, std::int64_t money) {
    (isCash ? cashLabel : goldLabel)->setString(Common::numberFormatWithCommas(money));
  }
  engine::Label* cashLabel = nullptr;
  engine::Label* goldLabel = nullptr;
};

// A table under the overlays: its own zone's and Tai Xiu's pushes move its
// seat as a table's money poll does, any other goes to the balance.
class TableHost : public PlayScene {
 public:
  static TableHost* create() { return engine::createAutoreleased<TableHost>(); }
  // The seat opens with the stored gold figure, so the balances must be set before this is called,
  // as run does.
  void seatUser(std::int64_t me) {
    seat = Avatar::create();
    seat->loadAvatar(100001, 0, std::to_string(me), "me",
                     std::to_string(Common::getInstance()->getGold()), roomIndex, true);
    addChild(seat);
    avatars.push_back(seat);
  }
  // Returns before any balance moves when moneyUpdateMovesTable says no or the reply is a failure.
  // Otherwise each box of the user sets the stored balance of its currency, and boxes of other
  // users are skipped.
  void push(const BINUpdateMoneyResponse& reply) {
    BINUpdateMoneyResponse copy(reply);
    if (!moneyUpdateMovesTable(&copy) || !copy.responsecode()) return;
    for (const BINMoneyBox& box : copy.moneyboxes()) {
      if (box.userid() != Common::getInstance()->getUserId()) continue;
      Common::getInstance()->setMoney(box.iscash(), box.currentmoney());
      // The seat shows one currency, cash in a vip room and gold elsewhere. With vipRoom false, a
      // gold box (false == false) reaches the seat, while a cash box changes only the stored
      // balance.
      if (box.iscash() == vipRoom) seat->setMoney(box.currentmoney());
    }
  }
  Avatar* seat = nullptr;
};

// One row drives a whole game: enter opens `zone`, tagOf finds the overlay by `tag`, step presses
// `spinTag`, and answerTurn sends `result` and `emoticons` and names the stake's push with
// `reason`.
struct SpinKind {
  const char* name;
  int zone, tag, spinTag;
  const char* reason;
  std::vector<BINMapFieldEntry> result;
  std::vector<std::pair<int, std::string>> emoticons;
};

// A game's position here is its id in the sequences, and TwoAtOnce names games by that number, so
// a new kind belongs at the end; inserting one earlier would quietly change the pairs tested.
const std::vector<SpinKind>& spinKinds() {
  static const std::vector<SpinKind> all = {
      {"3x3 slot", MarioSlot::kZone, 1050, MarioSlot::kSpinTag, "MarioSlotSpin",
       {arg("listItem", "92,93,94,95,96,97,92,93,94"), arg("lineWin", "2")}, {}},
      {"Slot777", Slot777::kZone, 1052, Slot5x3::kSpinTag, "velkroSpin",
       {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100"), arg("lineWin", "1")}, {}},
      {"treasure slot", TreasureScene::kZone, 1051, Slot5x3::kSpinTag, "treasureSpin",
       {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100"), arg("lineWin", "1")}, {}},
      {"mini poker", MiniPoker::kZone, 800, CardReelGame::kSpinTag, "miniPokerSpin",
       {arg("currentCards", "1,5,9,14,40")}, {{63, "Đôi"}}},
      {"mini three cards", MiniThreeCards::kZone, 860, CardReelGame::kSpinTag, "miniBacaySpin",
       {arg("currentCards", "1,14,31")}, {{71, "9 Điểm"}}},
  };
  return all;
}

constexpr const char* kWheelConfig =
    R"({"item":["{\"itemName\":\"15K\",\"round\":2,\"emotionId\":48,\"value\":15000}",)"
    R"("{\"itemName\":\"Xu\",\"round\":1,\"emotionId\":41,\"value\":50000}"],)"
    R"("jarValue":"3000000","moneyBuyOneTurn":"10000","moneyBuyFiveTurn":"50000","moneyBuyTenTurn":"100000"})";

// Both lie above every index of spinKinds. zoneOf and tagOf test for them first and use any other
// id as an index, so a new id of this sort needs its own branch in both.
constexpr int kWheel = 100, kTaiXiu = 101;  // game ids besides the spin kinds' indices

class OverlayFuzz : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    nameBothCurrencies();
    minitest::registerSpinGames();
    AppRegistry& app = appRegistry();
    app.miniGameOverlays[VongQuayMayMan::kZone] = &SpinGameView::createFor<VongQuayMayMan>;
    // The lambda hands TamXiNgau::create's result on as the engine::Node* that the overlay map's
    // factories return.
    app.miniGameOverlays[TamXiNgau::kZone] = [](MiniGameMoneyDelegate* d) -> engine::Node* {
      return TamXiNgau::create(d);
    };
  }

  // --- one sequence ---

  struct Open {
    int game;          // a spin kind's index, kWheel or kTaiXiu
    int asked = 0;     // turns or bets sent and not answered
    // Set by a paid answer and cleared by the 12 s wait. It only words the log of a close step; no
    // check depends on it.
    bool rolling = false;
  };
  // The model of one sequence. The steps change it together with each message they send, and check
  // compares it with the screen; what the overlays do on their own is not copied into it, apart
  // from the requests they send, counted in `asked`.
  struct World {
    BaseScene* host = nullptr;
    std::function<void(const BINUpdateMoneyResponse&)> push;
    // What the host shows of a currency; null: it shows none.
    std::function<const engine::Label*(bool cash)> shown;
    // These run ahead of sentCash when a bet is taken and its money push is still to come; in
    // between, the screen cannot know the new figure.
    std::int64_t cash = 1000000, gold = 2000000;  // the server's balances
    std::int64_t sentCash = 1000000, sentGold = 2000000;  // the newest figures it sent
    // These sets only grow. An old figure may still show while a roll holds back the newer one, so
    // after an ordinary step any figure once sent is accepted; only the quiet check demands the
    // newest.
    std::set<std::int64_t> cashFigures{1000000}, goldFigures{2000000};  // every figure it sent
    std::map<int, Open> open;  // by zone
    // Stage 0 is the time before any session message, 1 the betting, 2 the betting closed, 3 the
    // dice, and 4 a finished round or a new session whose betting has not begun.
    int stage = 0, session = 42;
    bool diceThisSession = false;
    std::int64_t ownStake = 0;  // Tai Xiu, this session, in cash on Tai
    bool betMoneyOwed = false;  // a bet was taken; its money figure comes later
    // Holds the first failure of the sequence; run stops as soon as it is not empty.
    std::string failure;
  };

  static int zoneOf(int game) {
    if (game == kWheel) return VongQuayMayMan::kZone;
    if (game == kTaiXiu) return TamXiNgau::kZone;
    return spinKinds()[static_cast<std::size_t>(game)].zone;
  }
  static int tagOf(int game) {
    if (game == kWheel) return VongQuayMayMan::kTag;
    if (game == kTaiXiu) return TamXiNgau::kTag;
    return spinKinds()[static_cast<std::size_t>(game)].tag;
  }
  // Null when the host has no child with the game's tag. enter relies on this to record only
  // overlays that really opened, and step to notice one that went away by itself.
  engine::Node* overlayOf(World& w, int game) const { return w.host->getChildByTag(tagOf(game)); }

  // The server's money push of zone `zone`: the user's box in a currency.
  void sendMoney(World& w, int zone, bool isCash, std::int64_t change, const char* reason, std::int64_t shown,
                 bool alreadyTaken = false) {
    // A bet whose money comes later has already lowered w.cash when it was accepted, so
    // `alreadyTaken` keeps it from being subtracted twice. From 1,000,000 a bet of 1,000 leaves
    // 999,000, and the later push must carry 999,000, not 998,000.
    if (!alreadyTaken) (isCash ? w.cash : w.gold) += change;
    (isCash ? w.sentCash : w.sentGold) = isCash ? w.cash : w.gold;
    (isCash ? w.cashFigures : w.goldFigures).insert(isCash ? w.cash : w.gold);
    BINUpdateMoneyResponse u;
    u.set_responsecode(true);
    // A negative zone leaves the field unset, which plays a push that names no zone at all.
    if (zone >= 0) u.set_zoneid(zone);
    BINMoneyBox* b = u.add_moneyboxes();
    b->set_userid(me);
    b->set_iscash(isCash);
    b->set_changemoney(change);
    b->set_displaychangemoney(shown);
    b->set_currentmoney(isCash ? w.cash : w.gold);
    b->set_reason(reason);
    w.push(u);
  }

  // Plays the server's enter-room reply through the host, which is what makes the overlay appear.
  // If none appears the zone stays closed in the model, and a later step may try again.
  void enter(World& w, int game) {
    const int zone = zoneOf(game);
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.set_zoneid(zone);
    r.mutable_roomplay()->set_roomindex(3);
    if (game == kWheel) {
      *r.add_args() = arg("numberChance", "50");
      *r.add_args() = arg("luckyWheelConfig", kWheelConfig);
    } else if (game == kTaiXiu) {
      *r.add_args() = arg("currentTableStage", std::to_string(w.stage));
      *r.add_args() = arg("sessionId", std::to_string(w.session));
      // Reopening in the middle of a session must bring the user's stake back, so the reply names
      // it: 3,000 on Tai goes out as "1-3000", 1 being the bet type that the bet answers below use
      // for Tai too.
      if (w.ownStake > 0) *r.add_args() = arg("playerBetInfo", "1-" + std::to_string(w.ownStake));
    } else {
      *r.add_args() = arg("initValue", R"({"turnValueGold":[1000,10000,100000],"turnValueCash":[100,1000,10000]})");
    }
    w.host->handlerMessageMiniGame(zone, &r, message_type::kEnterRoom);
    if (overlayOf(w, game)) w.open[zone] = Open{game};
  }

  // Erasing the entry ends every reference into it, so callers may use only the zone number
  // afterwards.
  void exitZone(World& w, int zone) {
    BINExitZoneResponse r;
    r.set_responsecode(true);
    r.set_zoneid(zone);
    w.host->handlerMessageMiniGame(zone, &r, message_type::kExitZone);
    w.open.erase(zone);
  }

  // Counts over the whole record of sent requests, earlier sequences included, so callers compare
  // the number before and after a press.
  int turnsSent(int zone) const {
    int n = 0;
    for (const BINTurnRequest* t : senders.all<BINTurnRequest>(message_type::kTurn)) n += t->zoneid() == zone;
    return n;
  }

  // A spin game's or the wheel's answer to the turn asked: the result, then
  // its money (the stake at once, the win at the roll's end).
  void answerTurn(World& w, int zone, Rng& rng) {
    // The zone must be open: operator[] would otherwise add an entry for an overlay that is not
    // there.
    Open& o = w.open[zone];
    const bool wheel = o.game == kWheel;
    BINMatchEndResponse r;
    // One answer in ten is a refusal. It settles the request like any other, but no roll starts
    // and no money follows.
    r.set_responsecode(!chance(rng, 10));
    r.set_zoneid(zone);
    if (wheel) {
      *r.add_args() = arg("item", R"({"a":{"roundOne":41,"roundTwo":48}})");
      *r.add_args() = arg("numberChance", "49");
    } else {
      const SpinKind& k = spinKinds()[static_cast<std::size_t>(o.game)];
      for (const BINMapFieldEntry& a : k.result) *r.add_args() = a;
      for (const auto& e : k.emoticons) {
        BINTextEmoticon* t = r.add_textemoticons();
        t->set_emoticonid(e.first);
        t->set_message(e.second);
      }
    }
    // A single reply settles the request whether it is paid or refused. The count cannot be above
    // 1 here, since check would have ended the sequence right after the press that raised it.
    o.asked = 0;
    const bool paid = r.responsecode();
    w.host->handlerMessageMiniGame(zone, &r, message_type::kMatchEnd);
    if (!paid) return;
    o.rolling = true;
    // Spin games play in cash; the wheel's prize may come in either currency. For a spin game the
    // chance call is skipped, so no draw is used.
    const bool cash = !wheel || chance(rng, 50);
    if (!wheel) sendMoney(w, zone, true, -100, spinKinds()[static_cast<std::size_t>(o.game)].reason, -100);
    // Six answers in ten win 100 to 5,000 in steps of 100. If the pick is 4 the win is 500: from
    // 1,000,000 the stake's push says 999,900 and the win's push 1,000,400, both sent while the
    // roll still runs. The wheel uses up the same draws but always pays 15,000.
    const std::int64_t win = chance(rng, 60) ? 100 * (1 + pick(rng, 50)) : 0;
    if (win > 0 || wheel) sendMoney(w, zone, cash, wheel ? 15000 : win, wheel ? "luckyWheel" : "win", wheel ? 15000 : win);
  }

  // --- checks: the screen against the model ---

  static std::string shownOf(const engine::Label* l) { return l ? l->getString() : "(none)"; }

  // Runs after each step and one frame. `quiet` says that the step was the long wait, after which
  // no roll may hold a figure back; the stricter comparisons are made only then.
  void check(World& w, bool quiet, const std::string& step) {
    if (!w.failure.empty()) return;
    // Later mismatches of the same step are ignored, so the report names the first one found.
    auto fail = [&](const std::string& what) {
      if (w.failure.empty()) w.failure = step + ": " + what;
    };
    // Every balance on the screen is the one balance.
    const std::string cashNow = Common::numberFormatWithCommas(Common::getInstance()->getCash());
    const std::string goldNow = Common::numberFormatWithCommas(Common::getInstance()->getGold());
    // Never a figure of the screen's own making.
    if (!w.cashFigures.count(Common::getInstance()->getCash())) fail("cash " + cashNow + " is no figure the server sent");
    if (!w.goldFigures.count(Common::getInstance()->getGold())) fail("gold " + goldNow + " is no figure the server sent");
    for (auto& [zone, o] : w.open) {
      // The cast picks out the 5x3 slots, which show a balance of their own. It is compared with
      // the stored balance and not with the server's newest, so it must agree even in the middle
      // of a roll.
      if (auto* slot = dynamic_cast<Slot5x3*>(overlayOf(w, o.game))) {
        if (shownOf(slot->getBalanceLabel()) != Common::numberFormat(Common::getInstance()->getCash()))
          fail("the slot shows " + shownOf(slot->getBalanceLabel()) + ", the balance is " + cashNow);
      }
    }
    // With a bet's money still owed the model's balance may already be past the last figure sent,
    // so the comparison waits until that push is out.
    if (quiet && !w.betMoneyOwed) {
      // No roll shows: the balance is the server's newest figure, on the host too.
      const std::string cashSent = Common::numberFormatWithCommas(w.sentCash);
      const std::string goldSent = Common::numberFormatWithCommas(w.sentGold);
      if (cashNow != cashSent) fail("the cash balance is " + cashNow + ", the server's newest figure " + cashSent);
      if (goldNow != goldSent) fail("the gold balance is " + goldNow + ", the server's newest figure " + goldSent);
      // A table shows only its room's currency, and `shown` gives null for the other; that one is
      // checked through the stored balance alone.
      if (w.shown(true) && shownOf(w.shown(true)) != cashSent)
        fail("the screen shows cash " + shownOf(w.shown(true)) + ", the server's newest figure " + cashSent);
      if (w.shown(false) && shownOf(w.shown(false)) != goldSent)
        fail("the screen shows gold " + shownOf(w.shown(false)) + ", the server's newest figure " + goldSent);
    }
    // Nothing asks twice before its answer.
    for (auto& [zone, o] : w.open) {
      if (o.asked > 1) fail("zone " + std::to_string(zone) + " asked " + std::to_string(o.asked) + " times unanswered");
    }
    // Tai Xiu shows this round's state and no other.
    auto it = w.open.find(TamXiNgau::kZone);
    if (it == w.open.end()) return;
    auto* t = dynamic_cast<TamXiNgau*>(overlayOf(w, kTaiXiu));
    if (!t) return fail("Tai Xiu is open in the model but not on the screen");
    // Stage 1 is the only one in which bets can be entered. The reverse is not demanded: in stage
    // 1 the keypad may be open or closed.
    if (w.stage != 1 && t->getKeypad()->isVisible()) fail("the keypad shows outside the betting");
    const std::string stake = t->getTaiGate()->getTotalPlayerBetLabel()->getString();
    // The gate's label puts a space before the number, so the expected text has one too.
    if (quiet && stake != " " + Common::numberFormatWithCommas(w.ownStake))
      fail("the own Tai stake shows '" + stake + "', the server's is " + std::to_string(w.ownStake));
    // Until this session's dice have been sent, a visible die or total can only be left from an
    // earlier one. Stage 0 is left out, as no session message has come yet.
    if (!w.diceThisSession && w.stage >= 1) {
      for (engine::Sprite* die : t->getDiceSprites()) {
        if (die->isVisible()) fail("a die of another session shows");
      }
      if (t->getTotalLabel()->isVisible()) fail("the total of another session shows");
    }
  }

  // --- the steps ---

  void step(World& w, Rng& rng, std::vector<int> games, std::string& what) {
    std::vector<int> closed;
    for (int g : games) {
      if (!w.open.count(zoneOf(g))) closed.push_back(g);
    }
    // One draw picks the branch by rising limits: below 8 opens a closed overlay, up to 13 sends
    // outside money, up to 21 waits, and the rest acts on an open overlay. When all games are
    // open, draws below 8 fall through to the money branch.
    const int r = pick(rng, 100);
    // With nothing open an overlay is always opened first. The later branch counts on this: it
    // picks among the open zones, and a pick from none would divide by zero.
    if (!closed.empty() && (w.open.empty() || r < 8)) {
      const int g = closed[static_cast<std::size_t>(pick(rng, static_cast<int>(closed.size())))];
      what = "open zone " + std::to_string(zoneOf(g));
      enter(w, g);
      return;
    }
    if (r < 14) {
      // Another zone's or currency's money, or a closed overlay's.
      const int zones[] = {0, 5, MarioSlot::kZone, MiniPoker::kZone, -1};
      const int z = zones[pick(rng, 5)];
      // Money of an open overlay comes only from that overlay's own steps, which keep stake, win
      // and roll in line, so the whole step is drawn again.
      if (w.open.count(z)) return step(w, rng, games, what);
      const bool cash = chance(rng, 50);
      // From -10,000 to 10,000 in steps of 1,000; a pick of 3 gives -7,000. Zero can come up too,
      // and then the push repeats the balance already known.
      const std::int64_t change = (pick(rng, 21) - 10) * 1000;
      what = "money of zone " + std::to_string(z) + (cash ? " cash " : " gold ") + std::to_string(change);
      sendMoney(w, z, cash, change, "other", change);
      return;
    }
    if (r < 22) {
      // run compares this very text to decide whether the check is quiet, so the two must be
      // changed together.
      what = "wait 12 s";
      h.advance(12000);
      for (auto& [zone, o] : w.open) o.rolling = false;
      return;
    }
    // A step of one open overlay.
    std::vector<int> zones;
    for (auto& [zone, o] : w.open) zones.push_back(zone);
    const int zone = zones[static_cast<std::size_t>(pick(rng, static_cast<int>(zones.size())))];
    Open& o = w.open[zone];
    engine::Node* overlay = overlayOf(w, o.game);
    // The model has the overlay open, but the host no longer does. The step ends here because
    // everything below uses the pointer.
    if (!overlay) {
      what = "zone " + std::to_string(zone) + " vanished";
      w.failure = what;
      return;
    }
    const int k = pick(rng, 100);
    if (k < 8) {
      what = "close zone " + std::to_string(zone) + (o.rolling ? " mid-roll" : "");
      const int close = o.game == kTaiXiu ? TamXiNgau::kCloseTag
                        : o.game == kWheel  ? VongQuayMayMan::kCloseTag
                                            : SpinGameView::kCloseTag;
      h.tap(harness::Harness::find(overlay, close));
      // The answer to a spin may cross the close on its way: it is played after the tap on close
      // and before the server's exit reply.
      if (o.game != kTaiXiu && o.asked > 0 && chance(rng, 50)) {
        answerTurn(w, zone, rng);
        what += ", its answer";
      }
      // `o` refers to the entry erased here, so only `zone` is used from this point on.
      exitZone(w, zone);
      // The bet was taken before the overlay closed, so its money arrives with no Tai Xiu on the
      // screen, and the host alone must bring the balance up to date.
      if (zone == TamXiNgau::kZone && w.betMoneyOwed) {
        what += ", then the bet's money";
        w.betMoneyOwed = false;
        sendMoney(w, 17, true, -1000, "taiXiuBet", -1000, true);
      }
      return;
    }
    if (o.game == kTaiXiu) return taiXiuStep(w, rng, *dynamic_cast<TamXiNgau*>(overlay), what);
    if (k < 50) {
      const int presses = 1 + pick(rng, 2);
      what = "zone " + std::to_string(zone) + ": spin x" + std::to_string(presses);
      // Requests are counted, not presses, so a press the overlay swallows adds nothing. With two
      // presses the second must send nothing: two requests would make `asked` 2, which check
      // reports.
      const int before = turnsSent(zone);
      for (int i = 0; i < presses; ++i) {
        if (o.game == kWheel) {
          h.tapBegan(harness::Harness::find(overlay, VongQuayMayMan::kSpinTag));
        } else {
          h.tap(harness::Harness::find(overlay, spinKinds()[static_cast<std::size_t>(o.game)].spinTag));
        }
      }
      o.asked += turnsSent(zone) - before;
      return;
    }
    // With nothing asked there is nothing to answer, and the step becomes one second of waiting,
    // as it does for draws of 80 and up.
    if (k < 80 && o.asked > 0) {
      what = "zone " + std::to_string(zone) + ": the result";
      answerTurn(w, zone, rng);
      return;
    }
    what = "zone " + std::to_string(zone) + ": 1 s";
    h.advance(1000);
  }

  void taiXiuStep(World& w, Rng& rng, TamXiNgau& t, std::string& what) {
    const int k = pick(rng, 100);
    auto route = [&](google::protobuf::Message& m, int type) {
      w.host->handlerMessageMiniGame(TamXiNgau::kZone, &m, type);
    };
    // The stake and waiting bets end with the round, but diceThisSession stays as it is, because
    // the result may remain on the screen until the next session or betting begins.
    auto endSession = [&] {
      BINMatchEndResponse e;
      e.set_responsecode(true);
      e.set_zoneid(17);
      e.set_countdowntimer(3000);
      route(e, message_type::kMatchEnd);
      w.stage = 4;
      w.ownStake = 0;
      w.open[TamXiNgau::kZone].asked = 0;  // the round's end answers what it left waiting
    };
    // While money is owed this branch takes all draws below 30, so neither a match begin nor stage
    // 2 can come up, and the dice keep only 30 and 31. The debt is thus usually paid within a few
    // Tai Xiu steps.
    if (w.betMoneyOwed && k < 30) {
      what = "tai xiu: the bet's money";
      w.betMoneyOwed = false;
      sendMoney(w, 17, true, -1000, "taiXiuBet", -1000, true);
    } else if (k < 14) {
      // Betting begins; the last session's end may have been lost.
      what = "tai xiu: match begin";
      // A begin during the betting is a repeat and must keep the stake and the waiting bet. From
      // any other stage it opens a new round, even if no match end came before it.
      if (w.stage != 1) {
        w.ownStake = 0;
        w.diceThisSession = false;
        w.open[TamXiNgau::kZone].asked = 0;
      }
      BINMatchBeginResponse b;
      b.set_responsecode(true);
      b.set_zoneid(17);
      // The countdown is 2000 to 21000, so some rounds run out during a wait. The model's stage
      // does not follow the countdown; it moves only with messages.
      b.set_countdowntimer(1000 * (2 + pick(rng, 20)));
      route(b, message_type::kMatchBegin);
      w.stage = 1;
    } else if (k < 24) {
      what = "tai xiu: stage 2";
      BINTurnResponse turn;
      turn.set_responsecode(true);
      *turn.add_args() = arg("tableStage", "2");
      route(turn, message_type::kTurn);
      w.stage = 2;
    } else if (k < 32) {
      what = "tai xiu: stage 3 and the dice";
      BINTurnResponse turn;
      turn.set_responsecode(true);
      *turn.add_args() = arg("tableStage", "3");
      *turn.add_args() = arg("diceValues", std::to_string(1 + pick(rng, 6)) + "-3-4");
      route(turn, message_type::kTurn);
      w.stage = 3;
      w.diceThisSession = true;
    } else if (k < 40) {
      what = "tai xiu: match end";
      endSession();
    } else if (k < 48) {
      // A repeated start carries the same session id, so the model keeps its stake, dice and
      // stage, and the overlay must not wipe them either. A new id clears them all.
      const bool repeat = chance(rng, 30);
      what = std::string("tai xiu: next session") + (repeat ? " (repeated)" : "");
      BINStartMatchResponse s;
      s.set_responsecode(true);
      s.set_countdowntimer(5000);
      if (!repeat) {
        ++w.session;
        w.ownStake = 0;
        w.diceThisSession = false;
        w.stage = 4;
        w.open[TamXiNgau::kZone].asked = 0;
      }
      *s.add_args() = arg("sessionId", std::to_string(w.session));
      route(s, message_type::kStartMatch);
    } else if (k < 75) {
      const int presses = 1 + pick(rng, 2);
      what = "tai xiu: bet 1,000 on Tai, OK x" + std::to_string(presses);
      // The bet is tried in every stage, also when betting is closed; what counts is how many
      // requests really went out, not how often OK was pressed.
      const int before = senders.count(message_type::kBet);
      h.tap(t.getTaiButton());
      h.tap(t.findKey(TamXiNgau::kFirstQuickTag + 2));
      for (int i = 0; i < presses; ++i) h.tap(t.findKey(TamXiNgau::kConfirmTag));
      const int sent = senders.count(message_type::kBet) - before;
      w.open[TamXiNgau::kZone].asked += sent;
      if (chance(rng, 20)) {
        // The stage turns in the same frame.
        what += ", the stage turns";
        BINTurnResponse turn;
        turn.set_responsecode(true);
        *turn.add_args() = arg("tableStage", "2");
        route(turn, message_type::kTurn);
        if (w.stage == 1) w.stage = 2;
      }
    } else if (k < 90 && w.open[TamXiNgau::kZone].asked > 0) {
      // Stage 2 still accepts, since a bet may have left just before the stage turned. In the
      // other stages the server refuses, and neither stake nor balance moves.
      const bool accepted = w.stage == 1 || w.stage == 2;
      what = accepted ? "tai xiu: the bet taken, then its money" : "tai xiu: the bet refused";
      BINBetResponse b;
      b.set_responsecode(accepted);
      b.set_zoneid(17);
      b.set_sourceuserid(me);
      b.set_bettype(1);
      b.set_betmoney(1000);
      if (accepted) {
        // The reply gives the gate's total after this bet and not the bet alone: a second bet of
        // 1,000 is answered with "2000".
        w.ownStake += 1000;
        *b.add_args() = arg("totalPlayerBetGate", std::to_string(w.ownStake));
      }
      route(b, message_type::kBet);
      w.open[TamXiNgau::kZone].asked = 0;
      if (accepted && chance(rng, 50)) {
        sendMoney(w, 17, true, -1000, "taiXiuBet", -1000);
      } else if (accepted) {
        // sentCash keeps the old figure, so from 1,000,000 the model holds 999,000 while the last
        // push still says 1,000,000. One flag is enough even if another bet is taken meanwhile,
        // because the late push carries the whole balance, here 998,000.
        w.cash -= 1000;  // taken; the figure comes in a later step
        w.betMoneyOwed = true;
        what += " later";
      }
    } else if (k < 95) {
      what = "tai xiu: another player's bet";
      BINBetResponse b;
      b.set_responsecode(true);
      // This id stands for someone other than the user, so the own stake in the model stays
      // unchanged and the screen's must as well.
      b.set_sourceuserid(777);
      b.set_bettype(0);
      b.set_betmoney(5000);
      route(b, message_type::kBet);
    } else {
      what = "tai xiu: 1 s";
      h.advance(1000);
    }
  }

  // Runs `steps` steps of sequence `seed`; the failing step's number (1 on)
  // and what failed, or 0.
  int run(std::uint64_t seed, const std::vector<int>& games, int steps, std::vector<std::string>* log,
          std::string* failure) {
    Common* c = Common::getInstance();
    // These must equal the starting figures in World; otherwise the first check would call the
    // balance a figure the server never sent.
    c->setCash(1000000);
    c->setGold(2000000);
    World w;
    if (overTable) {
      // Zone 5 is also among the zones that step draws for outside money, so over a table some of
      // those pushes are the table's own.
      c->setZoneId(5);
      TableHost* table = TableHost::create();
      table->seatUser(me);
      w.host = table;
      w.push = [table](const BINUpdateMoneyResponse& u) { table->push(u); };
      // The user's seat shows the balance of the room's currency, whoever
      // sent its figure.
      w.shown = [table](bool cash) -> const engine::Label* {
        return cash == table->isVipRoom() ? table->seat->getMoneyLabel() : nullptr;
      };
    } else {
      Host* lobby = Host::create();
      w.host = lobby;
      w.push = [lobby](const BINUpdateMoneyResponse& u) { lobby->push(u); };
      w.shown = [lobby](bool cash) -> const engine::Label* { return cash ? lobby->cashLabel : lobby->goldLabel; };
    }
    scene->addChild(w.host, 1, 2001);
    // The only source of choices: the same seed, games and host give the same steps, which the
    // replay of a failure relies on.
    Rng rng(seed);
    int failedAt = 0;
    for (int i = 1; i <= steps && !failedAt; ++i) {
      std::string what;
      step(w, rng, games, what);
      // One frame passes before the check, so that what the step set going can reach the screen.
      h.frames(1);
      const bool quiet = what == "wait 12 s";
      check(w, quiet, what);
      if (log) log->push_back(what);
      if (!w.failure.empty()) {
        failedAt = i;
        if (failure) *failure = w.failure;
      }
    }
    // Loops over a copy, because exitZone erases from w.open and would invalidate the iterator.
    for (auto& [zone, o] : std::map<int, Open>(w.open)) exitZone(w, zone);
    w.host->removeFromParent();
    // The shared state is put back so that the next sequence, or the replay of this one, does not
    // start from leftovers.
    c->clearMiniGame();
    c->setZoneId(-1);
    h.frames(1);
    return failedAt;
  }

  // Over the lobby and over a table, each.
  void fuzz(const char* game, const std::vector<int>& games) {
    for (bool table : {false, true}) {
      overTable = table;
      const std::string name = std::string(game) + (table ? " over a table" : " over the lobby");
      fuzzOne(name.c_str(), games);
    }
  }
  bool overTable = false;

  void fuzzOne(const char* name, const std::vector<int>& games) {
    // The time limit holds for each call of this method: with 60 set, TwoAtOnce runs four pairs
    // over two hosts, about 480 seconds. Unset, or text that is no number, gives 0 and so the
    // fixed count.
    const char* secondsText = std::getenv("VELKRO_OVERLAYFUZZ_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 0;
    const char* firstText = std::getenv("VELKRO_OVERLAYFUZZ_SEED");
    const std::uint64_t first = firstText ? std::strtoull(firstText, nullptr, 10) : 1;
    constexpr int kSequences = 12, kSteps = 40;
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    for (std::uint64_t seed = first;; ++seed, ++runs) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Tested only between sequences, so the last one may run past the limit. Without a time
      // limit the seeds are `first` to `first` + 11.
      if (seconds > 0 ? elapsed >= seconds : runs >= kSequences) break;
      std::string failure;
      const int at = run(seed, games, kSteps, nullptr, &failure);
      if (!at) continue;
      std::vector<std::string> log;
      // Playing the seed again for just `at` steps yields the log of the prefix: a failure at step
      // 7 of 40 lists seven steps, the last being the one that failed.
      run(seed, games, at, &log, nullptr);
      std::ostringstream out;
      out << name << " seed " << seed << ": " << failure << "\n  shortest failing prefix:\n";
      for (const std::string& s : log) out << "    " << s << "\n";
      ADD_FAILURE() << out.str();
      return;
    }
    std::printf("%s: %d sequences\n", name, runs);
  }
};

TEST_F(OverlayFuzz, EachSpinGameAlone) {
  for (int g = 0; g < static_cast<int>(spinKinds().size()); ++g) fuzz(spinKinds()[static_cast<std::size_t>(g)].name, {g});
}

TEST_F(OverlayFuzz, TheWheelAlone) { fuzz("lucky wheel", {kWheel}); }

TEST_F(OverlayFuzz, TaiXiuAlone) { fuzz("Tai Xiu", {kTaiXiu}); }

// The plain numbers are positions in spinKinds. Each pair shares one host and one balance, so one
// overlay's money arrives while the other may be rolling or waiting for an answer.
TEST_F(OverlayFuzz, TwoAtOnce) {
  fuzz("Tai Xiu and mini poker", {kTaiXiu, 3});
  fuzz("Slot777 and the wheel", {1, kWheel});
  fuzz("3x3 slot and mini three cards", {0, 4});
  fuzz("Tai Xiu and the treasure slot", {kTaiXiu, 2});
}

}  // namespace
