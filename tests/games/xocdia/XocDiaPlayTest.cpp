// A match at the Xoc Dia tables as a person sees it: taps on gates, the
// stages of the turn replies, the countdown, the result, the payouts, the
// trend board and the classic room of zone 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <tuple>

#include "MButton.h"
#include "bet.pb.h"
#include "engine/Sight.h"
#include "change_host.pb.h"
#include "harness/PicturePack.h"
#include "harness/SceneFixture.h"
#include "harness/WidgetHarness.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "start_match.pb.h"
#include "update_money.pb.h"
#include "xocdia/XocDiaSoiCauPopup.h"
#include "xocdia/XocDiaTrend.h"
#include "XocDiaTableFixture.h"

namespace {

using namespace xocdia_test;

// The same chips and owner ratio as a room can have, but with the small gates switched off.
constexpr const char* kNoSubGates =
    R"({"betSteps":"1,5,25,50","minBetOwnerRatio":1,"enableSubBetGate":false})";

// The helpers build the replies of one match. The result is not part of the match end: it comes
// earlier as diceValue in a turn reply of stage 7, and matchEnd then shows it. Tests that want a
// result therefore send the two in that order.
class XocDiaPlayTest : public XocXocSceneTest {
 protected:
  // Two others, ids 300 and 301, sit at indexes 0 and 1, and the own user comes after them at
  // index 2, which the ready replies repeat.
  std::vector<BINPlayer> withMe(std::int64_t gold = 50000) {
    std::vector<BINPlayer> players = room(2);
    players.push_back(binPlayer(me, "Tôi", gold, 2));
    return players;
  }
  // A re-entry that names the host.
  BINEnterRoomResponse hostReentry(std::int64_t host) {
    // Status 3 is a re-entry as a player, in contrast to 2 for one who waits. A host of 0 or -1
    // stands for a table without one.
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.set_enterroomstatus(3);
    addArg(r, "currentHostUserId", std::to_string(host));
    return r;
  }
  // Opens the betting window for ms milliseconds; taps on gates become bets from here on.
  void matchBegin(int ms) {
    auto* r = new BINMatchBeginResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone());
    r->set_countdowntimer(ms);
    reply(r, 1016);
  }
  // amount is what who adds now, total is what the gate holds from everybody and mine the own
  // share of it. The two totals go as text, which lets tests send sums beyond 32 bits.
  void bet(std::int64_t who, int gate, std::int64_t amount, std::int64_t total, std::int64_t mine = 0) {
    auto* r = new BINBetResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone());
    r->set_sourceuserid(who);
    r->set_bettype(gate);
    r->set_betmoney(amount);
    addArg(*r, "totalBetGate", std::to_string(total));
    addArg(*r, "totalPlayerBetGate", std::to_string(mine));
    reply(r, 1031);
  }
  void matchEnd() {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone());
    reply(r, 1017);
  }
  void prepare() {
    auto* r = new BINPrepareNewMatchResponse();
    r->set_responsecode(true);
    reply(r, 1019);
  }
  void hostChange(std::int64_t host) {
    auto* r = new BINChangeHostResponse();
    r->set_responsecode(true);
    r->set_hostid(host);
    reply(r, 1033);
  }
  // current replaces the balance, while change is the difference shown at the seat and, at the
  // opening, the amount that flies. The two are independent here, so a test can send any pair.
  void money(std::int64_t who, std::int64_t current, std::int64_t change) {
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone());
    BINMoneyBox* box = r->add_moneyboxes();
    box->set_userid(who);
    box->set_iscash(false);
    box->set_currentmoney(current);
    box->set_displaychangemoney(change);
    reply(r, 1018);
  }
  // The groups of a payout or refund in flight: one "chip50.png" each that
  // no gate holds.
  int flyingGroups() {
    // Chips lying on a gate may use the same picture, so they are gathered first and left out of
    // the count.
    std::set<engine::Node*> onGates;
    for (UIXocDiaGate* g : table->getGates()) {
      for (engine::Sprite* c : g->getListChip()) onGates.insert(c);
    }
    int n = 0;
    for (engine::Node* child : table->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(child);
      if (s && !onGates.count(s) && s->getImageName() == "chip50.png") ++n;
    }
    return n;
  }
  // A gate blinks while one of its children shows the winning frame of its row in the gate table.
  // The search stops at the first such child, so a gate is listed once.
  std::vector<int> blinkingGates() {
    std::vector<int> out;
    for (UIXocDiaGate* g : table->getGates()) {
      const xocdia::GateRow* row = xocdia::gateRow(g->getSubType());
      for (engine::Node* c : g->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(c);
        if (s && s->getImageName() == row->winFrame) {
          out.push_back(g->getSubType());
          break;
        }
      }
    }
    return out;
  }
  // The picture is the sole mark of a red coin, so the count adds 1 for a match of the file name.
  int redCoins() {
    int n = 0;
    for (engine::Sprite* c : table->getCoins()) n += c->getImageName() == std::string(xocdia::kFolder) + "sprite_le.txt";
    return n;
  }
  std::string t(const char* key) { return harness::gameText(key); }
};

// --- taps on gates ---

TEST_F(XocDiaPlayTest, ATapOnAGateBetsBuysSellsOrIsRefused) {
  // What a tap does depends on the role, the stage, the small-gate switch and the balance, and the
  // rows pin down which of them wins. Betting goes before buying, a switched-off small gate is
  // refused even to a host who may sell, and a host outside the selling gets no answer at all.
  enum What { Bet, Buy, Sell, Toast, Nothing };
  const struct {
    const char* what;
    bool host, betting, othersBuy, hostSell, subGates, allIn;
    std::int64_t money;
    int gate;
    What expect;
    const char* toast;
  } cases[] = {
      {"bet while betting", false, true, false, false, true, false, 50000, 10, Bet, nullptr},
      {"a small gate while betting", false, true, false, false, true, false, 50000, 3, Bet, nullptr},
      {"buy when others may buy", false, false, true, false, true, false, 50000, 10, Buy, nullptr},
      {"betting first, buying after", false, true, true, false, true, false, 50000, 11, Bet, nullptr},
      {"closed and nothing for sale", false, false, false, false, true, false, 50000, 10, Toast, "DENIED_BET"},
      {"the host sells while he may", true, false, false, true, true, false, 50000, 10, Sell, nullptr},
      {"the host outside the selling", true, true, true, false, true, false, 50000, 10, Nothing, nullptr},
      {"small gate, sub gates off", false, true, false, false, false, false, 50000, 0, Toast, "DONTRECEIVE"},
      {"small gate, sub gates off, host", true, false, false, true, false, false, 50000, 4, Toast, "DONTRECEIVE"},
      {"even gate, sub gates off", false, true, false, false, false, false, 50000, 10, Bet, nullptr},
      {"chip above the balance", false, true, false, false, true, false, 400, 10, Toast, "NOT_ENOUGH_MONEY"},
      {"all-in with nothing", false, true, false, false, true, true, 0, 10, Toast, "NOT_ENOUGH_MONEY"},
      {"all-in above 2^31", false, true, false, false, true, true, 5000000000LL, 11, Bet, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    senders.sent.clear();
    // The gold is set before the table opens, in step with the own player's balance, so that both
    // tell the same amount.
    Common::getInstance()->setGold(c.money);
    // When the own user is not to be host, 301 is, so there is a host in each row and the small
    // gates depend on the configuration alone.
    const BINEnterRoomResponse reentry = hostReentry(c.host ? me : 301);
    ASSERT_TRUE(open(withMe(c.money), c.subGates ? kConfig : kNoSubGates, &reentry));
    ASSERT_EQ(table->amIHost(), c.host);
    if (c.hostSell) turn({{"action", "2"}});
    if (c.othersBuy) turn({{"action", "4"}});
    // The betting window opens last because a stage reply may close it again, as the one with
    // action 3 does.
    if (c.betting) matchBegin(15000);
    h.advance(2100);  // the stage toasts are gone
    // Choosing all-in replaces the chip value by the whole balance, so it has to come before the
    // tap on the gate.
    if (c.allIn) h.tap(table->getChipBar()->getChildByTag(XocXocScene::kAllInTag));
    h.advance(2100);
    h.tap(table->findGateById(c.gate));
    const auto bets = senders.all<BINBetRequest>(1031);
    const auto turns = senders.all<BINTurnRequest>(1011);
    switch (c.expect) {
      case Bet:
        ASSERT_EQ(bets.size(), 1u);
        EXPECT_EQ(bets[0]->zoneid(), 21);
        EXPECT_EQ(bets[0]->bettype(), c.gate);
        // A balance of 50000 gives 1000 as the lowest chip, the one chosen at the start. All-in
        // sends 5000000000 unchanged, which an int of 32 bits would cut.
        EXPECT_EQ(bets[0]->betmoney(), c.allIn ? c.money : 1000);
        EXPECT_TRUE(turns.empty());
        break;
      case Buy:
      case Sell:
        ASSERT_EQ(turns.size(), 1u);
        ASSERT_EQ(turns[0]->args_size(), 2);
        EXPECT_EQ(turns[0]->args(0).key(), "action");
        // Buying and selling share one kind of request and differ by the action alone, 5 to buy
        // and 3 to sell, with the gate as text in the second argument.
        EXPECT_EQ(turns[0]->args(0).value(), c.expect == Buy ? "5" : "3");
        EXPECT_EQ(turns[0]->args(1).key(), "gateValue");
        EXPECT_EQ(turns[0]->args(1).value(), std::to_string(c.gate));
        EXPECT_TRUE(bets.empty());
        break;
      case Toast:
        EXPECT_TRUE(showing(t(c.toast)));
        // A refusal has to be told to the user and must stay on this side: nothing is sent.
        EXPECT_TRUE(senders.sent.empty());
        break;
      case Nothing:
        EXPECT_TRUE(senders.sent.empty());
        // Silence is expected here, so none of the refusals may show either.
        for (const char* key : {"DENIED_BET", "DONTRECEIVE", "NOT_ENOUGH_MONEY"}) EXPECT_FALSE(showing(t(key)));
        break;
    }
  }
}

TEST_F(XocDiaPlayTest, TheBetIsTheRingedChipsWhateverTheReadyRepliesSay) {
  // The own ready reply starts the user again on the first chip; another's
  // changes nothing. Either way the ring shows what a tap bets.
  const struct {
    int chosen;  // the tag of the chip tapped first
    bool ownReady;
    int ringed;  // the tag the ring ends on
    std::int64_t bet;
  } cases[] = {
      {2, true, 0, 1000},
      {3, true, 0, 1000},
      {XocXocScene::kAllInTag, true, 0, 1000},
      {2, false, 2, 25000},
      {XocXocScene::kAllInTag, false, XocXocScene::kAllInTag, 50000},
  };
  // Five tables in a row, each with the recorder cleared, so that exactly one bet belongs to the
  // case.
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.chosen) + (k.ownReady ? " own ready" : " another's ready"));
    senders.sent.clear();
    ASSERT_TRUE(open(withMe()));
    matchBegin(15000);
    // Chosen before the ready reply, because the question is whether that reply changes the
    // choice.
    ASSERT_TRUE(h.tap(table->getChipBar()->getChildByTag(k.chosen)));
    auto* r = new BINReadyToPlayResponse();
    r->set_responsecode(true);
    r->set_readyuserid(k.ownReady ? me : 301);
    r->set_tableindex(k.ownReady ? 2 : 1);
    reply(r, 1021);
    h.advance(2100);
    engine::Node* ring = table->getChipBar()->getChildByTag(XocXocScene::kRingTag);
    // The ring lies at the same point as the chip it marks, so equal positions say which chip the
    // user sees as chosen.
    EXPECT_EQ(ring->getPosition(), table->getChipBar()->getChildByTag(k.ringed)->getPosition());
    h.tap(table->findGateById(10));
    const auto bets = senders.all<BINBetRequest>(1031);
    ASSERT_EQ(bets.size(), 1u);
    // The last link: the amount sent has to be that of the ringed chip. With 25 ringed it is
    // 25000, and after the own ready reply it is 1000 whatever was tapped before.
    EXPECT_EQ(bets[0]->betmoney(), k.bet);
  }
}

// --- the stages of the turn replies ---

TEST_F(XocDiaPlayTest, TheHostsSellMarksFollowTheStageInOrder) {
  // The marks for selling are meant for the host, so the own user enters as one.
  const BINEnterRoomResponse reentry = hostReentry(me);
  ASSERT_TRUE(open(withMe(), kConfig, &reentry));
  // The list before the stage: the host may not sell yet, no marks.
  turn({{"gateCanSell", "10,3"}, {"action", "2"}});
  EXPECT_TRUE(table->getSellMarks().empty());
  // Now at stage 2 the same list draws them; a gate that is none is skipped.
  turn({{"gateCanSell", "10,3,7,x"}});
  ASSERT_EQ(table->getSellMarks().size(), 2u);
  EXPECT_EQ(table->getSellMarks()[0]->getImageName(), std::string(xocdia::kFolder) + "sell.txt");
  // The small gates have a smaller picture, and each mark lies at the centre point of its gate.
  EXPECT_EQ(table->getSellMarks()[1]->getImageName(), std::string(xocdia::kFolder) + "smallSell.txt");
  EXPECT_EQ(table->getSellMarks()[1]->getPosition(), table->findGateById(3)->getPosition());
  EXPECT_TRUE(showing(t("CHOOSE")));

  // A gate sold: its mark goes, the host hears it by the gate's name.
  h.advance(2100);
  engine::Sprite* evenMark = table->getSellMarks()[0];
  // Keeps the sprite alive after the table lets it go, so that its missing parent can still be
  // read.
  harness::Held<engine::Sprite> held(evenMark);
  // The sold gate 10 is the first of the two marks; the one of gate 3 has to stay for a further
  // sale.
  turn({{"action", "3"}, {"gateSold", "10"}});
  ASSERT_EQ(table->getSellMarks().size(), 1u);
  EXPECT_EQ(evenMark->getParent(), nullptr);
  EXPECT_TRUE(showing("Bạn đã bán cửa CHẴN."));
  // The others may buy: the host's remaining marks go.
  turn({{"action", "4"}});
  EXPECT_TRUE(table->getSellMarks().empty());
  EXPECT_TRUE(table->mayOthersBuy());
}

TEST_F(XocDiaPlayTest, BuyMarksAndTheBuyerFollowTheArgumentOrder) {
  // Here the own user is not the host, so the same stages show him marks for buying instead of
  // selling.
  ASSERT_TRUE(open(withMe()));
  // The host's stage 2: the others are told to wait.
  turn({{"action", "2"}});
  EXPECT_TRUE(showing(t("TXT_XOCDIA_DENIED")));
  // The stage comes first in this reply, so the list after it takes effect at once: two gates
  // sold, two marks.
  turn({{"action", "4"}, {"gateSolds", "10,3"}});
  ASSERT_EQ(table->getBuyMarks().size(), 2u);
  EXPECT_TRUE(showing(t("TXT_XOCDIA_SELL_GATE")));
  h.advance(2100);
  // The gate before the buyer: the mark goes, nobody is named.
  turn({{"action", "5"}, {"gateBought", "10"}, {"buyerUserId", "300"}});
  EXPECT_EQ(table->getBuyMarks().size(), 1u);
  EXPECT_FALSE(showing("p0 đã mua cửa CHẴN."));
  // The buyer first: named with the gate.
  turn({{"buyerUserId", "300"}, {"gateBought", "3"}});
  EXPECT_TRUE(table->getBuyMarks().empty());
  EXPECT_TRUE(showing("p0 đã mua cửa 3 ĐỎ."));
  // The bowl opens: every mark and the trade flags go.
  turn({{"action", "4"}, {"gateSolds", "11"}});
  ASSERT_EQ(table->getBuyMarks().size(), 1u);
  // Opening the bowl ends the trade: a mark that nobody bought would otherwise lie over the
  // result.
  turn({{"action", "7"}});
  EXPECT_TRUE(table->getBuyMarks().empty());
  EXPECT_FALSE(table->mayOthersBuy());
  EXPECT_TRUE(showing(t("OPEN")));
}

TEST_F(XocDiaPlayTest, RefundsOnlyAtTheirStageAndMalformedPiecesAreSkipped) {
  ASSERT_TRUE(open(withMe()));
  // Each gate has a text of user-amount pieces split by semicolons. Unusable are the piece without
  // a dash, the one whose user is no number and the one with three parts, then the value 7 that is
  // no text and gate 9, which does not exist.
  const std::string refunds = R"({"10":"300-5000;bad;77x-1;)" + std::to_string(me) + R"(-2500;1-2-3","3":7,"9":"300-50"})";
  // At stage 4 the refunds are not due: nothing flies, nobody is told.
  turn({{"action", "4"}, {"balanceRefund", refunds}});
  EXPECT_EQ(flyingGroups(), 0);
  EXPECT_FALSE(showing("Bạn được hoàn lại 2500."));
  // At stage 6: p0's and the own refund fly, the malformed pieces and the
  // gate that is none are skipped.
  turn({{"action", "6"}, {"balanceRefund", refunds}});
  EXPECT_TRUE(showing("Bạn được hoàn lại 2500."));
  EXPECT_EQ(flyingGroups(), 2);  // 5000 and 2500: one group of fifties each
  // The flying chips belong to no gate and have to leave the table at the end of their way.
  h.advance(1000);
  EXPECT_EQ(flyingGroups(), 0);
}

// --- the countdown on the bowl ---

TEST_F(XocDiaPlayTest, TheBettingCountdownShakesOnlyItsLastSteps) {
  ASSERT_TRUE(open(withMe()));
  // The countdown comes in milliseconds and is shown in seconds, 20 at once and without waiting
  // for the first tick.
  matchBegin(20000);
  engine::Label* n = table->getCountDownNumber();
  EXPECT_EQ(n->getString(), "20");
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_TRUE(showing("Đặt cược trong 20 giây"));
  // Each step: the number shown and whether it shakes just after its tick.
  double at = 0;
  for (int shown = 19; shown >= 1; --shown) {
    // When the number shown changes: 19 appears after 1000 ms and 1 after 19000 ms.
    const double tick = (20 - shown) * 1000.0;
    // at holds the time already run, so this advances by the difference and stops 50 ms after each
    // tick, while a shake is still under way.
    h.advance(tick + 50 - at);
    at = tick + 50;
    EXPECT_EQ(n->getString(), std::to_string(shown));
    // A turned label is the sign of the shake, expected for 6 and below and not for the thirteen
    // numbers before.
    EXPECT_EQ(n->getRotation() != 0, shown <= 6) << shown;
  }
  // Half a second past the end the number has reached 0 and faded out completely.
  h.advance(20000 + 500 - at);
  EXPECT_EQ(n->getString(), "0");
  EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(XocDiaPlayTest, AShortTurnCountdownLeavesTheRunningOne) {
  ASSERT_TRUE(open(withMe()));
  matchBegin(20000);
  h.advance(2000);
  // Three seconds arrive while 18 are left. The stage still takes effect, as the closed betting
  // shows, but the number goes on from where it was.
  turn({{"action", "3"}}, 3000);
  EXPECT_FALSE(table->isBettingOpen());
  h.advance(1000);
  EXPECT_EQ(table->getCountDownNumber()->getString(), "17");
  // A longer one restarts it.
  turn({{"action", "5"}}, 9000);
  EXPECT_EQ(table->getCountDownNumber()->getString(), "9");
}

// --- results ---

TEST_F(XocDiaPlayTest, TheResultShowsItsCoinsAndBlinksItsGates) {
  // The red coins equal the result, and the blinking gates are those that win: gate 10 or 11 for
  // even or odd, plus the small gate of that number where there is one. Result 2 has none, so it
  // blinks gate 10 alone.
  const struct {
    int result;
    int red;
    std::vector<int> blinking;
  } cases[] = {{2, 2, {10}}, {3, 3, {11, 3}}, {0, 0, {10, 0}}, {4, 4, {10, 4}}, {1, 1, {11, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    ASSERT_TRUE(open(withMe()));
    turn({{"action", "7"}, {"diceValue", std::to_string(c.result)}});
    matchEnd();
    EXPECT_EQ(redCoins(), c.red);
    // The gates change while the bowl is on its way, so the blinking is looked for after a part of
    // the movement.
    h.advance(600);
    std::vector<int> blinking = blinkingGates();
    std::vector<int> expected = c.blinking;
    // Both lists are sorted because the gates are found in table order, which differs from the
    // order written in the cases.
    std::sort(blinking.begin(), blinking.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(blinking, expected);
    // One coin per quadrant around the plate's centre.
    const engine::Vec2 centre = table->getPlate()->getPosition();
    for (int i = 0; i < 4; ++i) {
      const engine::Vec2 p = table->getCoins()[i]->getPosition();
      // The index gives the quadrant: odd ones lie right of the centre, and 2 and 3 above it, so
      // the coins cannot cover each other whatever the result.
      EXPECT_EQ(p.x > centre.x, i % 2 == 1) << i;
      EXPECT_EQ(p.y > centre.y, i >= 2) << i;
    }
    h.advance(6000);
    EXPECT_TRUE(blinkingGates().empty());
  }
}

TEST_F(XocDiaPlayTest, WithoutAHostTheLosingChipsFadeAndWithOneTheyFlyToHim) {
  // Both 0 and -1 mean that nobody is host, and neither may be taken for a user whose seat the
  // chips could fly to.
  for (std::int64_t host : {std::int64_t(0), std::int64_t(-1), std::int64_t(301)}) {
    SCOPED_TRACE(host);
    const BINEnterRoomResponse reentry = hostReentry(host);
    ASSERT_TRUE(open(withMe(), kConfig, &reentry));
    bet(300, 0, 1000, 1000);
    engine::Sprite* chip = table->findGateById(0)->getListChip().at(0);
    // The table removes the chip at the end of its way, and the last check still asks it for its
    // parent.
    harness::Held<engine::Sprite> held(chip);
    // Result 3 wins gates 3 and 11, so the chip on gate 0 is a lost one.
    turn({{"action", "7"}, {"diceValue", "3"}});
    matchEnd();
    h.advance(520);  // the bowl is 0.6 of the way: the gates change
    EXPECT_TRUE(table->findGateById(0)->getListChip().empty());
    // The chip has left the list of its gate but not the table: the gate can be reset while the
    // chip still moves or fades.
    ASSERT_NE(chip->getParent(), nullptr);
    // Fading and flying exclude each other, so position and opacity together tell which of the two
    // is going on.
    const engine::Vec2 before = chip->getPosition();
    h.advance(200);
    if (host > 0) {
      EXPECT_EQ(chip->getOpacity(), 255);
      EXPECT_NE(chip->getPosition(), before);
    } else {
      EXPECT_LT(chip->getOpacity(), 255);
      EXPECT_EQ(chip->getPosition(), before);
    }
    h.advance(1000);
    EXPECT_EQ(chip->getParent(), nullptr);
  }
}

TEST_F(XocDiaPlayTest, TheStripKeepsTheNewest32AndCountsAll) {
  ASSERT_TRUE(open(withMe()));
  // One match more than the strip can hold. Each goes through the opening, the end and the
  // preparation, so the result counts once and is cleared before the next.
  for (int i = 0; i < 33; ++i) {
    turn({{"action", "7"}, {"diceValue", std::to_string(i % 5)}});
    matchEnd();
    h.advance(1000);
    prepare();
    h.advance(600);
  }
  ASSERT_EQ(table->getResultHistory().size(), 32u);
  EXPECT_EQ(table->getResultHistory().front(), 1);  // result 0 of the first match is gone
  // The counters go on when the strip drops an entry: the 33 results make 20 even and 13 odd ones,
  // though 32 are shown.
  EXPECT_EQ(table->getEvenCount() + table->getOddCount(), 33);
  EXPECT_EQ(table->getEvenCountLabel()->getString(), std::to_string(table->getEvenCount()));
  // 8 columns of 4, filled from the top; 0 shows "4" and 4 shows "0".
  std::vector<engine::Node*> entries;
  for (engine::Node* n : table->getStripBackground()->getChildren()) {
    if (n->getTag() == XocXocScene::kStripEntryTag) entries.push_back(n);
  }
  ASSERT_EQ(entries.size(), 32u);
  const engine::Size s = table->getStripBackground()->getContentSize();
  // Entries sit in the middle of their cell. A column is an eighth of the width, so the first
  // centre is at a sixteenth, and the top row of four has its centre at seven eighths of the
  // height.
  EXPECT_FLOAT_EQ(entries[0]->getPositionX(), s.width / 16);
  EXPECT_FLOAT_EQ(entries[0]->getPositionY(), 3 * s.height / 4 + s.height / 8);
  // Entry 5 is the second of the second column, since each column takes four from top to bottom.
  EXPECT_FLOAT_EQ(entries[5]->getPositionX(), s.width / 16 + s.width / 8);
  EXPECT_EQ(harness::Harness::text(entries[3]->getChildren().at(0)), "0");  // result 4
  EXPECT_EQ(harness::Harness::text(entries[4]->getChildren().at(0)), "4");  // result 0

  // A match end after a preparation (no dice value) adds nothing.
  h.advance(6000);  // the last blink is over
  // Taken as a copy, to be compared with the history after the match end that must not add to it.
  const std::vector<int> before = table->getResultHistory();
  matchEnd();
  h.advance(1000);
  EXPECT_EQ(table->getResultHistory(), before);
  EXPECT_EQ(table->getEvenCount() + table->getOddCount(), 33);
  EXPECT_TRUE(blinkingGates().empty());
}

TEST_F(XocDiaPlayTest, AMatchEndWithoutAResultShowsNoCoins) {
  // The first round leaves a result of 3 behind before the preparation, the second has never had
  // one. The match end has to treat them alike and not fall back on coins of the earlier match.
  for (bool playedBefore : {true, false}) {
    SCOPED_TRACE(playedBefore ? "after a match and its preparation" : "at a table just opened");
    ASSERT_TRUE(open(withMe()));
    if (playedBefore) {
      turn({{"action", "7"}, {"diceValue", "3"}});
      matchEnd();
      h.advance(1000);
      prepare();
      h.advance(1000);
    }
    matchEnd();
    h.advance(1000);
    for (engine::Sprite* c : table->getCoins()) EXPECT_FALSE(harness::Harness::visibleInTree(c));
  }
}

TEST_F(XocDiaPlayTest, TheOpeningStageEndsWithItsMatch) {
  // A money update in the next betting window only moves balances: no
  // repricing, no payout flying.
  for (bool prepared : {true, false}) {
    SCOPED_TRACE(prepared ? "a new match prepared" : "a new match started without a preparation");
    ASSERT_TRUE(open(withMe()));
    turn({{"action", "7"}, {"diceValue", "2"}});
    matchEnd();
    // A payout at its proper time, during the opening, which does fly and reprice. It sets the
    // state that must not last into the next match.
    money(me, 300000, 248003);
    h.advance(2000);
    if (prepared) {
      prepare();
    } else {
      auto* r = new BINStartMatchResponse();
      r->set_responsecode(true);
      r->set_zoneid(zone());
      reply(r, 1010);
    }
    h.advance(2000);
    matchBegin(15000);
    // A copy taken after the new window has opened, so the comparison sees whether the next
    // balance changes the chips.
    const std::vector<std::int64_t> steps = table->getBetSteps();
    // A balance of 5000000 would call for larger chips if the table still took itself to be at the
    // opening.
    money(me, 5000000, 4700000);
    EXPECT_EQ(table->getOwnMoney(), 5000000);
    EXPECT_EQ(flyingGroups(), 0);
    EXPECT_EQ(table->getBetSteps(), steps);
    // Nor does a match end without a result show the last one's coins.
    matchEnd();
    for (engine::Sprite* c : table->getCoins()) EXPECT_FALSE(harness::Harness::visibleInTree(c));
  }
}

TEST_F(XocDiaPlayTest, APreparationWithTheBowlAtRestOnlyResetsGatesAndFlags) {
  ASSERT_TRUE(open(withMe()));
  // A stake, a trade stage and a mark, so that there is something on the table for the preparation
  // to clear.
  bet(300, 10, 1000, 1000);
  turn({{"action", "4"}, {"gateSolds", "10"}});
  ASSERT_EQ(table->getBuyMarks().size(), 1u);
  engine::Sprite* mark = table->getBuyMarks()[0];
  harness::Held<engine::Sprite> held(mark);
  // No result was shown, so the bowl never left this place and the preparation has no reason to
  // move it.
  const engine::Vec2 rest = table->getBowl()->getPosition();
  prepare();
  h.advance(1000);
  EXPECT_EQ(table->getBowl()->getPosition(), rest);
  EXPECT_EQ(table->findGateById(10)->getTotalLabel()->getString(), "0");
  EXPECT_TRUE(table->findGateById(10)->getListChip().empty());
  EXPECT_FALSE(table->mayOthersBuy());
  EXPECT_TRUE(table->getBuyMarks().empty());
  EXPECT_EQ(mark->getParent(), nullptr);
  // -1 stands for no result, which keeps a following match end from showing coins.
  EXPECT_EQ(table->getDiceValue(), -1);
}

// --- payouts and the host ---

TEST_F(XocDiaPlayTest, WinningsFlyFromTheHostOnlyAtTheOpening) {
  const BINEnterRoomResponse reentry = hostReentry(301);
  ASSERT_TRUE(open(withMe(), kConfig, &reentry));
  // Read before the payouts, as the point the winnings have to start from.
  const engine::Vec2 hostAt = table->getHostPosition();
  // Before the bowl opens: balances and labels only.
  turn({{"action", "6"}});
  money(me, 52000, 2000);
  EXPECT_EQ(table->getOwnMoney(), 52000);
  EXPECT_EQ(flyingGroups(), 0);
  EXPECT_EQ(table->getBetSteps(), (std::vector<std::int64_t>{1000, 5000, 25000, 50000}));
  // At the opening: the winnings fly from the host, the chips are repriced.
  turn({{"action", "7"}, {"diceValue", "2"}});
  // The ratio of 1 makes 3000 of the new balance, four digits, so the lowest chip is now 10000 and
  // its title 10K.
  money(me, 300000, 248003);
  EXPECT_EQ(table->getOwnMoney(), 300000);
  EXPECT_EQ(flyingGroups(), 2);  // 248003: fifties and a remainder in ones
  bool fromHost = false;
  for (engine::Node* child : table->getChildren()) {
    auto* s = dynamic_cast<engine::Sprite*>(child);
    // Looked at right after the reply, before the chips have gone far, so one near the host proves
    // where they come from.
    fromHost = fromHost || (s && s->getImageName() == "chip25.png" && s->getPosition().distance(hostAt) < 60);
  }
  EXPECT_TRUE(fromHost);
  EXPECT_EQ(table->getBetSteps(), (std::vector<std::int64_t>{10000, 50000, 250000, 500000}));
  EXPECT_EQ(harness::Harness::text(table->getChipBar()->getChildByTag(0)), "10K");
  // A loss flies nothing.
  h.advance(1000);
  // The change is negative: the chips of a loser are taken at the result and nothing flies for him
  // a second time.
  money(300, 500, -500);
  EXPECT_EQ(flyingGroups(), 0);
}

TEST_F(XocDiaPlayTest, ASeatShowsOneMoneyChangeAtATime) {
  ASSERT_TRUE(open(withMe()));
  // The stake shows as -1.000 over the seat of p0, and the win sent 300 ms later has to take its
  // place instead of being drawn over it.
  bet(300, 10, 1000, 1000);  // p0's stake rises over the seat
  money(301, 9000, -500);    // another seat's own change
  h.advance(300);
  money(300, 5000, 2000);  // p0's win comes while the stake still rises
  h.advance(100);
  std::vector<const engine::LabelSight*> shown;
  // The list must outlive the pointers kept in shown, so it is held in a variable and not changed
  // afterwards.
  const std::vector<engine::LabelSight> sights = engine::labelSights("", table);
  for (const engine::LabelSight& s : sights) {
    const std::string text = s.label->getString();
    if (text == "-1.000" || text == "+2.000" || text == "-500") {
      if (s.sight.seen()) shown.push_back(&s);
    }
  }
  std::vector<std::string> texts;
  for (const engine::LabelSight* s : shown) texts.push_back(s->label->getString());
  std::sort(texts.begin(), texts.end());
  // The missing -1.000 is the point here. After sorting, the plus sign comes before the minus
  // sign, and the change of the other seat is still there.
  EXPECT_EQ(texts, (std::vector<std::string>{"+2.000", "-500"}));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Starting at i + 1 compares each pair of labels once and none with itself.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->sight.box.intersectsRect(shown[j]->sight.box))
          << shown[i]->label->getString() << " over " << shown[j]->label->getString();
    }
  }
}

// The room has its small gates off. A host with a positive id switches them on, and they go off
// again when he leaves, so -1 must not count as a host.
TEST_F(XocDiaPlayTest, OnlyARealHostSwitchesTheSmallGatesOn) {
  ASSERT_TRUE(open(withMe(), kNoSubGates));
  const struct {
    std::int64_t host;
    bool subGates;
  } steps[] = {{0, false}, {301, true}, {-1, false}, {me, true}, {0, false}};
  for (const auto& s : steps) {
    hostChange(s.host);
    EXPECT_EQ(table->isSubGatesEnabled(), s.subGates) << s.host;
    EXPECT_EQ(table->amIHost(), s.host == me) << s.host;
    // The host takes bets and places none, so his chip bar is hidden and comes back when he stops
    // being host.
    EXPECT_EQ(table->getChipBar()->isVisible(), s.host != me) << s.host;
  }
}

// --- the trend board ---

TEST(XocDiaTrend, RoadAndSequenceCells) {
  using xocdia::TrendCell;
  // Turns cells into plain lists of column, row and result, which can be compared and printed.
  auto cells = [](const std::vector<TrendCell>& list) {
    std::vector<std::vector<int>> out;
    for (const TrendCell& c : list) out.push_back({c.column, c.row, c.result});
    return out;
  };
  const std::vector<int> mixed = {1, 3, 0, 2, 4};
  // The history runs from old to new, while the road list has the newest first.
  EXPECT_EQ(xocdia::roadList(mixed), (std::vector<int>{4, 2, 0, 3, 1}));
  // The road starts again with the oldest result and opens a new column when even and odd change:
  // 1 and 3 share column 0, then 0, 2 and 4 go down column 1.
  EXPECT_EQ(cells(xocdia::roadCells(xocdia::roadList(mixed))),
            (std::vector<std::vector<int>>{{0, 0, 1}, {0, 1, 3}, {1, 0, 0}, {1, 1, 2}, {1, 2, 4}}));
  // The sequence board ignores even and odd and simply fills columns of six from top to bottom in
  // the order of the history.
  EXPECT_EQ(cells(xocdia::sequenceCells(mixed)),
            (std::vector<std::vector<int>>{{0, 0, 1}, {0, 1, 3}, {0, 2, 0}, {0, 3, 2}, {0, 4, 4}}));

  // Eight equal results overflow a column of six: the sixth takes row 5, and the seventh goes on
  // at the top of the next column.
  const std::vector<int> evens(8, 2);
  const auto road = xocdia::roadCells(xocdia::roadList(evens));
  ASSERT_EQ(road.size(), 8u);
  EXPECT_EQ(road[5].column, 0);
  EXPECT_EQ(road[5].row, 5);
  EXPECT_EQ(road[6].column, 1);
  EXPECT_EQ(road[6].row, 0);
  EXPECT_EQ(road[7].row, 1);

  std::vector<int> alternating;
  for (int i = 0; i < 32; ++i) alternating.push_back(i % 2 ? 1 : 4);
  // The road keeps the newest 20 of 32. As each result changes parity, each needs a column of its
  // own, which makes 20 columns with a single row.
  const std::vector<int> kept = xocdia::roadList(alternating);
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front(), 1);  // the newest
  const auto altRoad = xocdia::roadCells(kept);
  EXPECT_EQ(altRoad.back().column, 19);
  EXPECT_TRUE(std::all_of(altRoad.begin(), altRoad.end(), [](const TrendCell& c) { return c.row == 0; }));
  const auto altSequence = xocdia::sequenceCells(alternating);
  ASSERT_EQ(altSequence.size(), 32u);
  // The 32nd result has index 31, and 31 / 6 gives column 5 with a remainder of 1 for the row.
  EXPECT_EQ(altSequence.back().column, 5);
  EXPECT_EQ(altSequence.back().row, 1);

  // A value that is no result is never drawn.
  EXPECT_TRUE(xocdia::sequenceCells({-1, 7}).empty());
  EXPECT_TRUE(xocdia::roadList({-1}).empty());
  EXPECT_EQ(xocdia::countEven({0, 2, -1}), 2);
  // Both values are odd numbers but not results: -1 stands for none and 5 is above the four coins,
  // so 1 alone is counted.
  EXPECT_EQ(xocdia::countOdd({1, -1, 5}), 1);
}

TEST_F(XocDiaPlayTest, TheTrendButtonOpensTheBoardOfTheHistory) {
  // Without a history the boards are empty and the four counts show 10, which is a filler and not
  // a count of results.
  const struct {
    std::vector<int> results;
    std::size_t roadCells, sequenceCells;
    const char *roadEven, *roadOdd, *seqEven, *seqOdd;
  } cases[] = {
      {{}, 0, 0, "10", "10", "10", "10"},
      {{3}, 1, 1, "0", "1", "0", "1"},
      {{1, 3, 0, 2, 4}, 5, 5, "3", "2", "3", "2"},
  };
  for (const auto& c : cases) {
    std::string history;
    for (int v : c.results) history += (history.empty() ? "" : ",") + std::to_string(v);
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.set_enterroomstatus(3);
    // The history reaches the table through a re-entry, as a list of results split by commas with
    // the oldest first.
    addArg(r, "resultHistorys", history);
    ASSERT_TRUE(open(withMe(), kConfig, &r));
    h.tap(table->getChildByTag(XocXocScene::kTrendTag));
    h.frames(30);
    auto boards = h.findAll<XocDiaSoiCauPopup>();
    ASSERT_EQ(boards.size(), 1u) << history;
    XocDiaSoiCauPopup* b = boards[0];
    EXPECT_EQ(b->getRoadGrid()->getChildren().size(), c.roadCells) << history;
    EXPECT_EQ(b->getSequenceGrid()->getChildren().size(), c.sequenceCells) << history;
    EXPECT_EQ(b->getRoadEvenLabel()->getString(), c.roadEven) << history;
    EXPECT_EQ(b->getRoadOddLabel()->getString(), c.roadOdd) << history;
    EXPECT_EQ(b->getSequenceEvenLabel()->getString(), c.seqEven) << history;
    EXPECT_EQ(b->getSequenceOddLabel()->getString(), c.seqOdd) << history;
    // The row with five results is the one that fills both boards with even and odd, so the
    // pictures and the screenshot are checked there.
    if (c.results.size() == 5) {
      // Odd results on the road show the picture of 4, even ones of 0.
      const auto& road = b->getRoadGrid()->getChildren();
      // The road shows parity alone: its first cell is the result 1, drawn with the picture of 4,
      // and its third is the result 0. The sequence board shows the result itself, so its fourth
      // cell has the picture of 2.
      EXPECT_EQ(dynamic_cast<engine::Sprite*>(road.at(0))->getImageName(), std::string(xocdia::kFolder) + "4.txt");
      EXPECT_EQ(dynamic_cast<engine::Sprite*>(road.at(2))->getImageName(), std::string(xocdia::kFolder) + "0.txt");
      const auto& sequence = b->getSequenceGrid()->getChildren();
      EXPECT_EQ(dynamic_cast<engine::Sprite*>(sequence.at(3))->getImageName(), std::string(xocdia::kFolder) + "2.txt");
      EXPECT_EQ(sequence.at(3)->getPosition(),
                XocDiaSoiCauPopup::cellCentre(b->getSequenceGrid()->getContentSize(), 0, 3));
      const std::string dir = XOCDIA_SCREENSHOT_DIR;
      std::filesystem::create_directories(dir);
      ASSERT_TRUE(harness::saveScreenshot(dir + "/xocdia_trend.png"));
      // Every cell of both boards and their even and odd counts read.
      for (engine::Node* cell : road) EXPECT_TRUE(harness::seen(cell)) << history;
      for (engine::Node* cell : sequence) EXPECT_TRUE(harness::seen(cell)) << history;
      for (engine::Label* count : {b->getRoadEvenLabel(), b->getRoadOddLabel(), b->getSequenceEvenLabel(),
                                   b->getSequenceOddLabel()}) {
        EXPECT_TRUE(harness::seen(count)) << count->getString();
      }
      // Each board's counts say what they count, their captions clear of them.
      for (const char* caption : {"EVEN", "UNEVEN"}) {
        int shown = 0;
        for (const engine::LabelSight& s : engine::labelSights(t(caption), b)) {
          // Counts a label when its whole text is the caption and it can be seen, so that other
          // labels and covered ones do not make up the number.
          if (s.label->getString() != t(caption) || !s.sight.seen()) continue;
          ++shown;
          for (engine::Label* count : {b->getRoadEvenLabel(), b->getRoadOddLabel(), b->getSequenceEvenLabel(),
                                       b->getSequenceOddLabel()}) {
            EXPECT_FALSE(s.sight.box.intersectsRect(engine::sightOf(count).box)) << caption;
          }
        }
        // One caption on the road board and one on the sequence board.
        EXPECT_EQ(shown, 2) << caption;
      }
    }
    // The close button takes it away.
    MButton* close = nullptr;
    // Looks inside the board alone, as the table below has buttons of its own, and tells the close
    // button by its tag.
    for (MButton* m : h.findAll<MButton>(b)) {
      if (m->getTag() == XocDiaSoiCauPopup::kCloseTag) close = m;
    }
    ASSERT_NE(close, nullptr);
    h.tap(close);
    h.frames(30);
    EXPECT_TRUE(h.findAll<XocDiaSoiCauPopup>().empty()) << history;
  }
}

// A stake is positive and leaves every balance within range: a reply
// that says otherwise moves no money and draws no chips.
TEST_F(XocDiaPlayTest, StakesBelowNothingOrPastTheRangeMoveNoMoney) {
  const std::string huge = std::to_string(INT64_MAX);
  // A reply is refused as a whole: the 5000 beside the negative stake draws no chip either. For
  // the balance of -10, taking off the largest 64-bit number would go past the smallest one, and
  // the two huge stakes overflow when they are added.
  const struct {
    const char* what;
    bool extra;
    std::int64_t stake;     // of a bet reply
    std::string stakes;     // of an extra-bet reply
    std::int64_t balance;   // the user's gold before
  } cases[] = {
      {"a negative bet", false, -400000, "", 50000},
      {"a bet past the balance's range", false, INT64_MAX, "", -10},
      {"a negative extra bet", true, 0, R"({"1":-400000})", 50000},
      {"a negative extra bet beside a positive one", true, 0, R"({"1":5000,"3":-400000})", 50000},
      {"extra bets whose sum overflows", true, 0, "{\"1\":" + huge + ",\"3\":" + huge + "}", 50000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Common::getInstance()->setGold(k.balance);
    ASSERT_TRUE(open(withMe(k.balance)));
    matchBegin(8000);
    Avatar* own = table->findAvatarOfPlayer(me);
    ASSERT_NE(own, nullptr);
    // The text before the reply, since the label has to be left alone and not merely set to an
    // equal balance in another form.
    const std::string shown = harness::Harness::text(own->getMoneyLabel());
    if (k.extra) {
      auto* r = new BINExtraBetResponse();
      r->set_responsecode(true);
      r->set_zoneid(zone());
      addArg(*r, "userId", std::to_string(me));
      addArg(*r, "playerBetGate", k.stakes);
      reply(r, 1034);
    } else {
      bet(me, 1, k.stake, 1000, 1000);
    }
    EXPECT_EQ(harness::Harness::text(own->getMoneyLabel()), shown);
    EXPECT_EQ(table->getOwnMoney(), k.balance);
    // The balance is kept at the table and in Common, and neither may move.
    EXPECT_EQ(Common::getInstance()->getGold(), k.balance);
    for (int gate : {1, 3}) EXPECT_TRUE(table->findGateById(gate)->getListChip().empty()) << gate;
  }
}

// The host takes the bets in both rooms: no betting window shows him the
// extra bets, and they send nothing for him.
TEST_F(XocDiaPlayTest, TheHostIsNeverOfferedTheExtraBets) {
  // Two kinds of scene show these buttons, so both are tried.
  for (bool classicRoom : {false, true}) {
    SCOPED_TRACE(classicRoom ? "zone 15" : "zone 21");
    senders.sent.clear();
    if (classicRoom) {
      ASSERT_TRUE(openClassic(withMe(), kConfig, 1000));
    } else {
      ASSERT_TRUE(open(withMe()));
    }
    hostChange(me);
    // Twice, with a match end in between, so that a table which has already played a match must
    // not bring the buttons back at the next window.
    for (int window = 0; window < 2; ++window) {
      matchBegin(8000);
      EXPECT_FALSE(harness::Harness::visibleInTree(table->getRestakeButton()));
      EXPECT_FALSE(harness::Harness::visibleInTree(table->getTheBetButton()));
      // A hidden button must not react either: the taps are made all the same and no request may
      // come of them.
      h.tap(table->getRestakeButton());
      h.tap(table->getTheBetButton());
      EXPECT_EQ(senders.count(1034), 0);
      matchEnd();
    }
    // A bettor again, the next window offers them.
    hostChange(301);
    matchBegin(8000);
    EXPECT_TRUE(harness::Harness::visibleInTree(table->getRestakeButton()));
  }
}

// --- the classic room of zone 15 ---

class XocdiaClassicTest : public XocDiaPlayTest {
 protected:
  // Unlike the plain configuration it gives payout ratios for the four small gates, 15 for gates 0
  // and 4 and 3 for gates 1 and 3.
  static constexpr const char* kClassic =
      R"({"betSteps":"1,5,25,50","betRatio":{"0":15,"4":15,"1":3,"3":3},"minBetOwnerRatio":1,"enableSubBetGate":true})";
  // Opens with a minimum bet of 1000, the unit that the multiples on the chips and the drawn
  // stakes refer to in these tests.
  XocXocScene* classic(std::int64_t gold, const std::string& config = kClassic,
                       const BINEnterRoomResponse* reentry = nullptr) {
    Common::getInstance()->setGold(gold);
    return openClassic(withMe(gold), config, 1000, reentry);
  }
  // The four chips carry the tags 0 to 3 in the order of the steps.
  std::vector<std::string> chipTitles() {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) out.push_back(harness::Harness::text(table->getChipBar()->getChildByTag(i)));
    return out;
  }
  std::vector<std::string> chipPictures(int gate) {
    std::vector<std::string> out;
    for (engine::Sprite* c : table->findGateById(gate)->getListChip()) out.push_back(c->getImageName());
    return out;
  }
};

// In this room the chips are factors and not amounts: the stake is the factor times the minimum
// bet, worked out when a gate is tapped.
TEST_F(XocdiaClassicTest, ChipsAreMultiplesOfTheMinimumBet) {
  ASSERT_TRUE(classic(24999));
  EXPECT_STREQ(table->kind(), "XocdiaScene");
  EXPECT_EQ(chipTitles(), (std::vector<std::string>{"x1", "x5", "x25", "x50"}));
  matchBegin(15000);
  h.advance(1100);
  // 25 times 1000 is 25000, one more than the balance, so the chip can be chosen but not bet.
  h.tap(table->getChipBar()->getChildByTag(2));  // x25
  EXPECT_EQ(table->getBetRatio(), 25);
  h.tap(table->findGateById(10));
  EXPECT_EQ(senders.count(1031), 0);
  EXPECT_TRUE(showing(t("NOT_ENOUGH_MONEY")));
  // One more unit of balance makes the same chip enough, which pins the limit: a stake equal to
  // the balance is allowed.
  table->updateMoneyLabel(me, 0, 25000, false);
  h.tap(table->findGateById(10));
  const auto bets = senders.all<BINBetRequest>(1031);
  ASSERT_EQ(bets.size(), 1u);
  EXPECT_EQ(bets[0]->zoneid(), 15);
  EXPECT_EQ(bets[0]->betmoney(), 25000);
  // The payout after the opening leaves the chips as they are.
  turn({{"action", "7"}, {"diceValue", "0"}});
  // In the other room such a balance at the opening would raise the chip values. Factors have to
  // stay, since they do not depend on the balance.
  money(me, 9000000, 8975000);
  EXPECT_EQ(table->getBetSteps(), (std::vector<std::int64_t>{1, 5, 25, 50}));
  EXPECT_EQ(chipTitles(), (std::vector<std::string>{"x1", "x5", "x25", "x50"}));

  // The configured steps, whatever the balance and the owner ratio.
  ASSERT_TRUE(classic(90000000, R"({"betSteps":"2,4,8,16","minBetOwnerRatio":20})"));
  EXPECT_EQ(chipTitles(), (std::vector<std::string>{"x2", "x4", "x8", "x16"}));
  EXPECT_EQ(table->getBetRatio(), 2);
}

TEST_F(XocdiaClassicTest, BetsAndExtraBetsAreDrawnInMinimumBets) {
  ASSERT_TRUE(classic(500000));
  // 5000 is five minimum bets and matches chip 5 exactly; 6000 is six, which chip 5 no longer
  // covers, so it is drawn as 25.
  bet(300, 10, 5000, 5000);
  bet(300, 11, 6000, 6000);
  EXPECT_EQ(chipPictures(10), std::vector<std::string>{"chip5.png"});
  EXPECT_EQ(chipPictures(11), std::vector<std::string>{"chip25.png"});
  // An extra bet of 130 minimum bets: 50, 50, 25 and 5.
  auto* extra = new BINExtraBetResponse();
  extra->set_responsecode(true);
  extra->set_zoneid(15);
  addArg(*extra, "userId", "301");
  addArg(*extra, "playerBetGate", R"({"3":130000})");
  // A gate total beyond 32 bits. It is shown shortened as 4.000 M, while the gate keeps the exact
  // number.
  addArg(*extra, "totalBetGate", R"({"3":4000000000})");
  reply(extra, 1034);
  EXPECT_EQ(chipPictures(3), (std::vector<std::string>{"chip50.png", "chip50.png", "chip25.png", "chip5.png"}));
  EXPECT_EQ(table->findGateById(3)->getTotalLabel()->getString(), "4.000 M");
  EXPECT_EQ(table->findGateById(3)->getGateInfo().getTotalBet(), 4000000000LL);
  // Totals beyond 32 bits from a bet and a turn reply too.
  bet(300, 0, 1000, 5000000000LL);
  EXPECT_EQ(table->findGateById(0)->getGateInfo().getTotalBet(), 5000000000LL);
  // The same sizes by a third way, the turn reply, with the own share too large for 32 bits as
  // well.
  turn({{"totalBetGate", R"({"4":6000000000})"}, {"totalPlayerBetGate", R"({"4":2200000000})"}});
  EXPECT_EQ(table->findGateById(4)->getTotalLabel()->getString(), "6.000 M");
  EXPECT_EQ(table->findGateById(4)->getOwnLabel()->getString(), "2.200 M");
}

TEST_F(XocdiaClassicTest, EveryRequestCarriesZone15) {
  ASSERT_TRUE(classic(500000));
  h.tap(table->getRestakeButton());
  h.tap(table->getTheBetButton());
  h.tap(table->getRegisterHostButton());
  // Stage 4 lets others buy, so the tap on gate 3 becomes a turn request and not a bet.
  turn({{"action", "4"}});
  h.tap(table->findGateById(3));
  const auto extra = senders.all<BINExtraBetRequest>(1034);
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_EQ(extra[0]->zoneid(), 15);
  // The two buttons send the same kind of request and differ by the action: 1 from the restake
  // button and 0 from the other.
  EXPECT_EQ(extra[0]->action(), 1);
  EXPECT_EQ(extra[1]->action(), 0);
  const auto reg = senders.all<BINHostRegistrationRequest>(1035);
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0]->zoneid(), 15);
  // A registration may leave the cancel field out or set it to false; both mean that the user
  // wants to become host.
  EXPECT_FALSE(reg[0]->has_cancelregistration() && reg[0]->cancelregistration());
  const auto buy = senders.all<BINTurnRequest>(1011);
  ASSERT_EQ(buy.size(), 1u);
  EXPECT_EQ(buy[0]->zoneid(), 15);
  // The extra-bet buttons of this room, their titles outlined.
  EXPECT_EQ(table->getRestakeButton()->getNormalImage(), "533929e24532729ec403143a6cdd1998/btn_play_blue.txt");
  EXPECT_TRUE(table->getTheBetButton()->getTitleRenderer()->isOutlineEnabled());
}

TEST_F(XocdiaClassicTest, TheHostButtonsFollowTheStateTable) {
  enum Event { Built, OwnReady, RegisteredOnce, RegisteredTwice, OwnHost, OtherHost, WaitingReentry, HostReentry };
  // Four things are tracked per event: the button to register, the one to cancel, the chip bar and
  // the pair of extra-bet buttons.
  const struct {
    const char* what;
    Event event;
    bool reg, cancel, chips, extra;
  } rows[] = {
      {"table built", Built, true, false, true, true},
      {"own ready reply", OwnReady, true, false, true, true},
      {"registration reply", RegisteredOnce, false, true, true, true},
      {"registration reply again", RegisteredTwice, true, false, true, true},
      {"host change, own user is host", OwnHost, false, true, false, false},
      // After being host: the extra-bet buttons stay as they were.
      {"host change, own user plays", OtherHost, true, false, true, false},
      {"re-entry, own user waits", WaitingReentry, false, false, false, false},
      {"re-entry, own user is host", HostReentry, false, true, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BINEnterRoomResponse reentry;
    reentry.set_responsecode(true);
    // Status 2 seats the own user as one who waits for the next match, and nothing is offered to
    // him; 3 lets him play on.
    reentry.set_enterroomstatus(row.event == WaitingReentry ? 2 : 3);
    if (row.event == HostReentry) addArg(reentry, "currentHostUserId", std::to_string(me));
    const bool reenter = row.event == WaitingReentry || row.event == HostReentry;
    // The re-entry reply goes along for the two re-entry rows alone. The others open a fresh
    // table.
    ASSERT_TRUE(classic(500000, kClassic, reenter ? &reentry : nullptr));
    switch (row.event) {
      case OwnReady: {
        auto* r = new BINReadyToPlayResponse();
        r->set_responsecode(true);
        r->set_readyuserid(me);
        r->set_tableindex(2);
        reply(r, 1021);
        break;
      }
      case RegisteredOnce:
      case RegisteredTwice:
        // The reply does not say whether it registers or cancels, so the table switches between
        // the two states: the first reply offers to cancel, the second to register again.
        for (int i = 0; i < (row.event == RegisteredTwice ? 2 : 1); ++i) {
          auto* r = new BINHostRegistrationResponse();
          r->set_responsecode(true);
          reply(r, 1035);
        }
        break;
      case OwnHost:
        hostChange(me);
        break;
      case OtherHost:
        // The own user has to be host first, as this row is about what comes back when he is
        // replaced and what does not.
        hostChange(me);
        hostChange(301);
        break;
      // The table as built and the two re-entries are complete once opened; no further reply is
      // needed.
      default:
        break;
    }
    EXPECT_EQ(table->getRegisterHostButton()->isVisible(), row.reg);
    EXPECT_EQ(table->getCancelHostButton()->isVisible(), row.cancel);
    EXPECT_EQ(table->getChipBar()->isVisible(), row.chips);
    EXPECT_EQ(table->getRestakeButton()->isVisible(), row.extra);
    EXPECT_EQ(table->getTheBetButton()->isVisible(), row.extra);
  }
}

TEST_F(XocdiaClassicTest, TheHostChangeKeepsTheSmallGatesAndTheMarkerWaitsByTheButton) {
  ASSERT_TRUE(classic(500000, R"({"enableSubBetGate":false})"));
  MButton* reg = table->getRegisterHostButton();
  // Without a host the marker waits at a point a quarter of the button's width to the right and a
  // fifth of its height up from the button's position.
  const engine::Vec2 noHost = reg->getPosition() + engine::Vec2(0.25f * reg->getWidth(), 0.2f * reg->getHeight());
  EXPECT_EQ(table->getHostPosition(), noHost);
  EXPECT_EQ(table->getChildByTag(XocXocScene::kHostMarkerTag)->getPosition(), noHost);
  hostChange(301);
  // Differs from zone 21, where a real host switches the small gates on. Here the configuration
  // keeps the last word.
  EXPECT_FALSE(table->isSubGatesEnabled());
  EXPECT_NE(table->getHostPosition(), noHost);
  hostChange(0);
  // When the host leaves, the marker must return to the waiting point and not stay at the seat he
  // had.
  EXPECT_EQ(table->getHostPosition(), noHost);
}

// The board at the result: chips on the gates, the strip, the host buttons.
TEST_F(XocdiaClassicTest, WireframeOfTheBoardAtTheResult) {
  // The checks below ask what can be seen, which depends on the sizes and shapes of the pictures.
  harness::installPicturePack();
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_enterroomstatus(3);
  addArg(r, "resultHistorys", "0,1,2,3,4,1,1,3,0,2,4,4,1,2");
  ASSERT_TRUE(classic(500000, kClassic, &r));
  matchBegin(10000);
  // Stakes of three users on four gates, two of them on gate 10. The first tuple names its types
  // so that the others can be given in braces.
  for (auto [who, gate, amount] : {std::tuple<std::int64_t, int, std::int64_t>{300, 10, 5000},
                                   {301, 11, 25000},
                                   {me, 3, 1000},
                                   {300, 0, 50000},
                                   {301, 10, 1000}}) {
    bet(who, gate, amount, amount);
  }
  // Gates 3 and 11 win, so the board holds both winning and losing chips when the bowl opens.
  turn({{"action", "7"}, {"diceValue", "3"}});
  matchEnd();
  // The picture is taken while the bowl is still on its way, which is why half of a gate in sight
  // is enough below.
  h.advance(400);
  harness::expectButtonsReachable(h.scene());
  const std::string dir = XOCDIA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xocdia_result.png"));
  // The gates with their totals clear of the chips on them, the strip's
  // even and odd counts, every seat's balance and the way to become the
  // host. The opened bowl lies over the edge of the middle gates.
  for (UIXocDiaGate* g : table->getGates()) {
    EXPECT_TRUE(harness::seenAtLeastPartly(g, 0.5f)) << g->getTag();
    EXPECT_TRUE(harness::seen(g->getTotalLabel())) << g->getTag();
    EXPECT_TRUE(harness::seen(g->getOwnLabel())) << g->getTag();
  }
  EXPECT_TRUE(harness::seen(table->getEvenCountLabel()));
  EXPECT_TRUE(harness::seen(table->getOddCountLabel()));
  for (Avatar* a : table->getAvatars()) {
    // Hidden avatars are passed over: seats without a player have no balance to show.
    if (harness::Harness::visibleInTree(a)) {
      EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << a->getUserId();
    }
  }
  EXPECT_TRUE(harness::seen(table->getRegisterHostButton()));
  // Once the bowl is open the result reads on the plate: no coin under the bowl.
  h.advance(600);
  for (engine::Sprite* c : table->getCoins()) EXPECT_TRUE(harness::seen(c));
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xocdia_opened.png"));
}

}  // namespace
