// The lucky wheel on the shared mini-game fixture, the clock stepped by
// frames.
#pragma once

#include "MiniGameFixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "buy_turn.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "jar.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "wheel/VongQuayMayMan.h"

namespace wheeltest {

using minitest::arg;
using minitest::Host;
using minitest::queue;

// Builds the messages a server would send to the lucky wheel, opens the wheel as an overlay and
// reads back what it shows. SetUp registers the overlay and names both currencies; open() then
// enters the zone and keeps the view in wheel. The helpers that step frames or search the view
// read that pointer, so open() has to come first. Results and money updates are built here and
// routed by the tests, in whichever order a case needs.
inline BINMatchEndResponse result(const std::string& item, int turns = -1) {
  BINMatchEndResponse r;
  r.set_responsecode(true);
  *r.add_args() = arg("item", item);
  // A negative count leaves the argument out, which is different from sending 0 turns.
  if (turns >= 0) *r.add_args() = arg("numberChance", std::to_string(turns));
  return r;
}

// The items are JSON texts inside the JSON, hence the escaped quotes. The last three entries (a
// number, a text that is not JSON, a text of an array) are there to be skipped.
constexpr const char* kConfig =
    R"({"item":["{\"itemName\":\"500 Mon\",\"round\":2,\"emotionId\":43,\"value\":500}",)"
    R"("{\"itemName\":\"15K\",\"round\":2,\"emotionId\":48,\"value\":15000}",)"
    R"("{\"itemName\":\"Xu\",\"round\":1,\"emotionId\":41,\"value\":50000}", 7, "not json", "[1]"],)"
    R"("jarValue":"3000000000","moneyBuyOneTurn":"10000","moneyBuyFiveTurn":"99999","moneyBuyTenTurn":"1500000"})";

class WheelTest : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    zoneId = VongQuayMayMan::kZone;
    appRegistry().miniGameOverlays[VongQuayMayMan::kZone] = &SpinGameView::createFor<VongQuayMayMan>;
    Common::getInstance()->setGold(5000000);
    nameBothCurrencies();
  }
  void TearDown() override {
    MiniGameTest::TearDown();
    // The name lives in a singleton that outlasts the test, so a cash-only test would otherwise
    // leave it empty for the next one.
    Common::getInstance()->setGoldMoneyName("Xu");
  }

  // Cash only: the gold currency has no name.
  void cashOnly() { Common::getInstance()->setGoldMoneyName(""); }

  VongQuayMayMan* open(int turns, int room = 7, const std::string& config = kConfig) {
    wheel = enter<VongQuayMayMan>(VongQuayMayMan::kZone, VongQuayMayMan::kTag, room,
                                  {arg("numberChance", std::to_string(turns)), arg("luckyWheelConfig", config)});
    return wheel;
  }
  // Frames until the single spin ends (at most `limit`).
  int framesToRest(int limit = 400) {
    // Counts from 1, so the number returned is that of the frame in which the spin ended; -1 means
    // it was still turning at the limit.
    for (int f = 1; f <= limit; ++f) {
      h.frames(1);
      if (!wheel->isWheelSpinning()) return f;
    }
    return -1;
  }
  // A money update of the user's boxes (cash, change, after).
  BINUpdateMoneyResponse moneyUpdate(std::vector<std::pair<std::int64_t, std::int64_t>> boxes,
                                     const char* reason = "luckyWheel") const {
    BINUpdateMoneyResponse u;
    u.set_responsecode(true);
    // The pair is change first, balance second: {15000, 1015000} is a win of 15000 that leaves
    // 1015000.
    for (const auto& b : boxes) addUserBox(u, b.second, reason)->set_displaychangemoney(b.first);
    return u;
  }
  // The same, routed.
  void money(std::vector<std::pair<std::int64_t, std::int64_t>> boxes, const char* reason = "luckyWheel") {
    BINUpdateMoneyResponse u = moneyUpdate(std::move(boxes), reason);
    route(u, message_type::kUpdateMoney);
  }
  // Every label's text under `root`, one after another.
  static std::string allText(engine::Node* root) {
    std::string out;
    harness::Harness::walk(root, [&](engine::Node* n) {
      if (auto* label = dynamic_cast<engine::Label*>(n)) out += label->getString() + "\n";
    });
    return out;
  }
  engine::Node* rewardBox() const { return harness::Harness::findByName(wheel, VongQuayMayMan::kRewardName); }
  bool celebrating() const { return harness::Harness::findByName(wheel, MiniGameView::kCelebrationName) != nullptr; }

  VongQuayMayMan* wheel = nullptr;
};

}  // namespace wheeltest
