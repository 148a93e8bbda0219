// The lucky wheel: the frame-counted turning, spins, sweeps, purchases,
// money, the jackpot and the wire, driven frame by frame on the virtual
// clock.
#include <string>
#include <vector>

#include "NodeConfirm.h"
#include "WheelFixture.h"
#include "engine/ScrollView.h"

namespace wheeltest {
namespace {

using wheel::WheelTurn;

// Tests the wheel from its turning arithmetic up to whole spins. The first tests step WheelTurn
// and the parsers with no screen; the exact frame counts found there are what the later tests
// expect from a spin on the open wheel. Those later tests route results and money updates, step
// frames until the wheels rest, then check the spin layer, the reward box, the balance and the
// messages sent. A money update may arrive before, during or after its spin, and much of the file
// fixes what each order does. This helper returns the frame in which a step first reports rest, or
// -1 after 1000 frames.
int stepsToRest(WheelTurn& w, bool (WheelTurn::*step)()) {
  for (int f = 1; f <= 1000; ++f) {
    if ((w.*step)()) return f;
  }
  return -1;
}

// The counts are exact, so a change of precision or of the order of the additions in a step shows
// up as a frame more or less. Index -1 runs as long as index 0 in cash mode.
TEST(WheelTurning, FrameCountsOfEachModeInFloat32) {
  const struct {
    const char* mode;
    int index;
    int frames;
  } cases[] = {{"cash", 1, 312}, {"cash", 0, 313}, {"cash", 11, 311}, {"cash", -1, 313},
               {"inner", 7, 223}, {"inner", 0, 301}, {"outer", 11, 297}, {"outer", 0, 209}};
  for (const auto& c : cases) {
    WheelTurn w;
    const std::string mode = c.mode;
    int frames = 0;
    if (mode == "cash") {
      w.startCashOnly(c.index);
      frames = stepsToRest(w, &WheelTurn::stepCashOnly);
    } else {
      w.startTwoCurrency(c.index);
      frames = stepsToRest(w, mode == "inner" ? &WheelTurn::stepInner : &WheelTurn::stepOuter);
    }
    EXPECT_EQ(frames, c.frames) << c.mode << " " << c.index;
  }
  WheelTurn one;
  one.startCashOnly(1);
  // 1410 is four full turns (1440) less one sector of 360 / 12 = 30 degrees.
  EXPECT_FLOAT_EQ(WheelTurn::cashOnlyTarget(1), 1410.f) << "floating division";
  stepsToRest(one, &WheelTurn::stepCashOnly);
  // The cash-only wheel comes to rest about one degree before its target of 1410, which is why the
  // test on the open wheel allows a degree of difference.
  EXPECT_NEAR(one.angle, 1409.006f, 0.01f);
  // The corrections land on the sector exactly.
  WheelTurn in, out;
  in.startTwoCurrency(7);
  out.startTwoCurrency(11);
  stepsToRest(in, &WheelTurn::stepInner);
  stepsToRest(out, &WheelTurn::stepOuter);
  // 1125 is three turns plus one inner sector of 45 degrees. The outer wheel turns the other way,
  // and -1410 is one 30 degree sector short of four turns.
  EXPECT_FLOAT_EQ(in.angle + in.correction, 1125.f);
  EXPECT_FLOAT_EQ(out.angle + out.correction, -1410.f);
}

TEST(WheelParsing, ResultPairsAndTiles) {
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(wheel::parseValueItem(R"({"a":{"roundOne":41,"roundTwo":54}})"), (P{{1, 41}, {2, 54}}));
  // A key other than roundTwo counts as round 1, so "x":41 gives {1, 41}. "b" is not an object and
  // "52" is a text, so both are dropped.
  EXPECT_EQ(wheel::parseValueItem(R"({"a":{"roundTwo":54,"x":41},"b":5,"c":{"roundTwo":"52"}})"), (P{{2, 54}, {1, 41}}))
      << "non-objects and non-integers are skipped";
  EXPECT_TRUE(wheel::parseValueItem("not json").empty());
  EXPECT_TRUE(wheel::parseValueItem("[1,2]").empty());
  const struct {
    int kind;
    std::int64_t amount;
    int number;
  } tiles[] = {{2, 15000, 2},  {2, 30000, 3},  {2, 50000, 3},  {2, 150000, 4}, {2, 29999, 1},  {2, 500, 1},
               {1, 50000, 2},  {1, 100000, 2}, {1, 150000, 3}, {1, 300000, 4}, {1, 49999, 1},  {1, 15000, 1}};
  // Amounts are matched exactly and not by range: for kind 2, 15000 gives tile 2 but 29999 falls
  // back to 1. The same amount can differ by kind: 50000 gives 3 for kind 2 and 2 for kind 1.
  for (const auto& t : tiles) EXPECT_EQ(wheel::tileNumber(t.kind, t.amount), t.number) << t.kind << " " << t.amount;
}

TEST_F(WheelTest, EnterReadsTurnsConfigPricesAndJackpot) {
  ASSERT_NE(open(3), nullptr);
  EXPECT_EQ(wheel->getTurns(), 3);
  EXPECT_EQ(wheel->getRoomIndex(), 7);
  // Of the six entries in the config, two are round 2 items and one is a round 1 item; the other
  // three do not parse to objects.
  ASSERT_EQ(wheel->getOtherItems().size(), 2u) << "entries that are not JSON texts of objects are skipped";
  ASSERT_EQ(wheel->getRoundOneItems().size(), 1u);
  EXPECT_EQ(wheel->getOtherItems()[1].getValue(), 15000);
  EXPECT_EQ(wheel->getJackpot(), 3000000000LL);
  // Both figures start equal, so the label has nothing to count up when the wheel opens.
  EXPECT_EQ(wheel->getPreviousJackpot(), 3000000000LL);
  EXPECT_EQ(wheel->getJackpotLabel()->getString(), "3.000.000.000");
  EXPECT_EQ(wheel->getPriceText(0), "10.000");
  EXPECT_EQ(wheel->getPriceText(1), "99.999");
  // 1500000 is shortened to thousands, 1500000 / 1000 = 1500, and then grouped like the others.
  EXPECT_EQ(wheel->getPriceText(2), "1.500K");
  EXPECT_EQ(wheel->getTurnLabel()->getString(), "3");
}

TEST_F(WheelTest, TheSweepButtonFollowsTheTurns) {
  const struct {
    int turns;
    bool shown;
    const char* title;
  } cases[] = {{0, false, ""}, {1, false, ""}, {2, true, "2"}, {10, true, "10"}, {25, true, "10"}};
  // The wheel stays open for all the cases; each reply's turn number replaces the count instead of
  // adding to it, so 2 after 1 gives the title "2", not "3".
  open(0);
  for (const auto& c : cases) {
    BINBuyTurnResponse bought;
    bought.set_responsecode(true);
    bought.set_turnnumber(c.turns);
    queue(message_type::kBuyTurn, bought);
    h.frames(1);
    // The button needs at least two turns, and its title stops at ten: 25 turns still offer 10.
    EXPECT_EQ(wheel->getSweepButton()->isVisible(), c.shown) << c.turns;
    if (c.shown) {
      EXPECT_EQ(harness::Harness::text(wheel->getSweepButton()),
                formatText(harness::gameText("MESS_WHEEL_SPIN_TURN"), std::stoi(c.title)));
    }
  }
  senders.sent.clear();
  ASSERT_TRUE(h.tapBegan(button(VongQuayMayMan::kSweepTag))) << "acts as the touch begins";
  // The last case left 25 turns, so the sweep asks for the capped number, sent as the text "10".
  // Unlike a single spin, which sends room 0, it carries the room that was entered, 7.
  auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]->SerializeAsString(),
            std::string("\x08\x12\x10\x07\x1a\x12\x0a\x0c", 8) + "sweepsNumber" + std::string("\x12\x02", 2) + "10");
}

TEST_F(WheelTest, SpinNeedsATurnAndSendsNoArguments) {
  open(0);
  h.tapBegan(button(VongQuayMayMan::kSpinTag));
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
  EXPECT_EQ(toastText(), harness::gameText("MESS_WHEEL_NOT_SPIN"));
  BINBuyTurnResponse bought;
  bought.set_responsecode(true);
  bought.set_turnnumber(1);
  queue(message_type::kBuyTurn, bought);
  h.frames(1);
  // The hidden button must not react to a touch at its place, or one turn could start a sweep.
  h.tapBegan(button(VongQuayMayMan::kSweepTag));
  EXPECT_EQ(senders.count(message_type::kTurn), 0) << "the sweep button is hidden with one turn";
  h.tapBegan(button(VongQuayMayMan::kSpinTag));
  auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]->SerializeAsString(), std::string("\x08\x12\x10\x00", 4)) << "room 0, no arguments";
}

// A spin or a sweep spends turns: a second touch before the result, or the
// other button, asks nothing more; any result, a refusal too, frees them.
TEST_F(WheelTest, ATurnIsAskedOnceUntilItsResult) {
  for (int first : {VongQuayMayMan::kSpinTag, VongQuayMayMan::kSweepTag}) {
    SCOPED_TRACE(first == VongQuayMayMan::kSpinTag ? "spin first" : "sweep first");
    // The sent requests are kept from one pass to the next, so the counts are taken relative to
    // this one.
    const int before = senders.count(message_type::kTurn);
    open(3);
    h.tapBegan(button(first));
    h.tapBegan(button(first));
    // With the first request still unanswered, neither button may send another, whichever of them
    // was touched first.
    h.tapBegan(button(VongQuayMayMan::kSpinTag));
    h.tapBegan(button(VongQuayMayMan::kSweepTag));
    EXPECT_EQ(senders.count(message_type::kTurn), before + 1);
    BINMatchEndResponse refused;
    refused.set_responsecode(false);
    route(refused, message_type::kMatchEnd);
    h.tapBegan(button(VongQuayMayMan::kSpinTag));
    EXPECT_EQ(senders.count(message_type::kTurn), before + 2);
    wheel->removeFromParent();
    // The zone can be entered again once the view is gone, the mini-game record is cleared and a
    // frame has passed.
    Common::getInstance()->clearMiniGame();
    h.frames(1);
  }
}

TEST_F(WheelTest, TwoCurrencySpinEndsInTheFrameOfTheLaterWheelAndASecondSpinStarts) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":36,"roundTwo":52}})", 4);  // inner 7, outer 11
  route(r, message_type::kMatchEnd);
  ASSERT_TRUE(wheel->isWheelSpinning());
  ASSERT_NE(wheel->getSpinLayer(), nullptr);
  EXPECT_EQ(wheel->getTurnLabel()->getString(), "4");
  h.frames(223);
  EXPECT_FALSE(wheel->innerWheel().active) << "inner stops at frame 223";
  EXPECT_TRUE(wheel->outerWheel().active);
  // The spin lasts as long as the slower wheel: the outer one needs 297 frames, so 74 remain after
  // the inner one stops.
  EXPECT_EQ(framesToRest(), 297 - 223);
  EXPECT_EQ(wheel->getSpinLayer(), nullptr) << "an extra turn removes the layer at once";
  // Time for the corrections: after the frame-counted turning each wheel still moves the small
  // rest of the way onto its sector, so the exact angles hold only from here.
  h.advance(600);
  EXPECT_NEAR(wheel->getInnerSprite()->getRotation(), 1125.f, 0.01f);
  EXPECT_NEAR(wheel->getOuterSprite()->getRotation(), -1410.f, 0.01f);
  BINMatchEndResponse again = result(R"({"a":{"roundOne":41,"roundTwo":53}})", 3);  // inner 0, outer 5
  route(again, message_type::kMatchEnd);
  ASSERT_TRUE(wheel->isWheelSpinning());
  // 301 is the count of a fresh inner wheel at index 0, so the second spin does not carry over
  // angle or speed from the first.
  EXPECT_EQ(framesToRest(), 301);
  EXPECT_EQ(wheel->getSpinLayer(), nullptr) << "a miss removes the layer at once";
}

TEST_F(WheelTest, CashOnlyTurnsTheOuterWheelOnly) {
  cashOnly();
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":43}})");  // outer 0
  route(r, message_type::kMatchEnd);
  EXPECT_EQ(framesToRest(), 313);
  // With one currency the inner wheel has no part in the spin, although the result still names an
  // item for it.
  EXPECT_FLOAT_EQ(wheel->getInnerSprite()->getRotation(), 0.f);
  EXPECT_NEAR(wheel->getOuterSprite()->getRotation(), 1440.f, 1.f);
}

TEST_F(WheelTest, ASingleSpinResultWhileSpinningOnlyUpdatesTheLabels) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":52}})", 4);
  route(r, message_type::kMatchEnd);
  h.frames(10);
  const float angle = wheel->outerWheel().angle;
  BINMatchEndResponse other = result(R"({"a":{"roundOne":36,"roundTwo":53}})", 2);
  *other.add_args() = arg("jarValue", "3000000500");
  route(other, message_type::kMatchEnd);
  // The target stays at 11, from id 52 of the first result; id 53 of the second would have been 5.
  EXPECT_EQ(wheel->outerWheel().target, 11);
  h.frames(1);
  EXPECT_GT(wheel->outerWheel().angle, -1e9f);
  // The outer wheel turns towards negative angles, so a smaller angle means it moved on.
  EXPECT_LT(wheel->outerWheel().angle, angle) << "the same spin goes on";
  EXPECT_EQ(wheel->getTurnLabel()->getString(), "2");
  EXPECT_EQ(wheel->getJackpot(), 3000000500LL);
}

TEST_F(WheelTest, IdsOffTheWheelsGiveNoSpin) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":99,"roundTwo":52}})");
  route(r, message_type::kMatchEnd);
  // Id 52 is on the outer wheel, but 99 is not on the inner one, and one unknown id is enough to
  // refuse the spin. The wheel must stay ready, or it could not be used again.
  EXPECT_FALSE(wheel->isWheelSpinning());
  EXPECT_TRUE(wheel->isWheelReady());
  EXPECT_EQ(wheel->getSpinLayer(), nullptr);
}

TEST_F(WheelTest, JackpotRunsTheCelebrationWithoutTheRewardPopup) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":54}})");
  route(r, message_type::kMatchEnd);
  // The update arrives while the wheels turn. Applying it now would give the result away before
  // they stop.
  money({{3000000000LL, 4000000000LL}});
  EXPECT_TRUE(wheel->isMoneyHeld());
  EXPECT_EQ(Common::getInstance()->getCash(), 1000000) << "held until the spin ends";
  framesToRest();
  EXPECT_TRUE(celebrating());
  EXPECT_EQ(rewardBox(), nullptr);
  EXPECT_EQ(wheel->getSpinLayer(), nullptr);
  // 4000000000 is above the 32-bit range, so a narrower balance anywhere on the way would fail
  // here.
  EXPECT_EQ(Common::getInstance()->getCash(), 4000000000LL) << "the win applied once, as int64";
  ASSERT_EQ(host->reports.size(), 1u);
}

TEST_F(WheelTest, AMoneyPrizeShowsTheHeldRewardThenFreesTheWheel) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":48}})");
  route(r, message_type::kMatchEnd);
  // Two boxes in one update: the reward text joins both amounts, and the balance ends at the
  // figure of the second box, 3001000500.
  money({{3000000000LL, 3001000000LL}, {500, 3001000500LL}});
  framesToRest();
  ASSERT_NE(rewardBox(), nullptr);
  EXPECT_EQ(allText(rewardBox()).find("3.000.000.000 Zup" + harness::gameText("TXT_AND_SPACE") + "500 Zup") !=
                std::string::npos,
            true)
      << allText(rewardBox()) << ": amounts grouped";
  EXPECT_EQ(Common::getInstance()->getCash(), 3001000500LL);
  // The box takes 1.8 + 0.2 = 2 s, so the layer is checked at 1.9 s and again at 2.1 s.
  h.advance(1900);
  EXPECT_NE(wheel->getSpinLayer(), nullptr) << "the popup shows 1.8 s and fades 0.2 s";
  h.advance(200);
  EXPECT_EQ(wheel->getSpinLayer(), nullptr);
  EXPECT_FALSE(wheel->isMoneyHeld());
}

// A miss (53) and an extra turn (52) pay nothing: the layer goes at once
// and no reward box comes up, whether or not an update is held.
TEST_F(WheelTest, TheMissAndTheExtraTurnShowNothing) {
  const struct {
    const char* what;
    int outerId;
    bool held;
  } cases[] = {{"miss", 53, false}, {"miss, update held", 53, true},
               {"extra turn", 52, false}, {"extra turn, update held", 52, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(5);
    BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":)" + std::to_string(c.outerId) + "}}");
    route(r, message_type::kMatchEnd);
    if (c.held) money({{0, 1000000}});
    // framesToRest gives -1 if the spin never ends, so this also proves that the wheels did stop.
    ASSERT_GT(framesToRest(), 0);
    EXPECT_EQ(wheel->getSpinLayer(), nullptr) << "removed in the frame the wheels stop";
    EXPECT_EQ(rewardBox(), nullptr);
    h.advance(2500);
    EXPECT_EQ(rewardBox(), nullptr) << "nor later";
    // An update that came with a miss must not stay held, or the next spin would show it as its
    // own prize.
    EXPECT_FALSE(wheel->isMoneyHeld());
    wheel->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

// A balance set while the wheel turns (the lobby's push) is newer than the
// held prize: the end of the spin keeps it, the reward still shows.
TEST_F(WheelTest, TheEndOfASpinKeepsANewerBalance) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":48}})");
  route(r, message_type::kMatchEnd);
  money({{15000, 1015000}});
  // The prize was computed as 1015000 before this newer balance arrived; applying it at the end
  // would put the older figure back.
  Common::getInstance()->setCash(2000000);
  framesToRest();
  EXPECT_NE(rewardBox(), nullptr);
  EXPECT_EQ(Common::getInstance()->getCash(), 2000000);
  EXPECT_TRUE(host->reports.empty()) << "the host is not told the older figure";
}

TEST_F(WheelTest, WithNoUpdateHeldTheLayerGoesAfterASecondAndALateUpdateShowsOnce) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":48}})");
  route(r, message_type::kMatchEnd);
  framesToRest();
  EXPECT_NE(wheel->getSpinLayer(), nullptr);
  // Just past the one second that the layer waits for a money update that has not come.
  h.advance(1050);
  EXPECT_EQ(wheel->getSpinLayer(), nullptr);
  senders.sent.clear();
  ASSERT_TRUE(h.tapBegan(button(VongQuayMayMan::kSpinTag))) << "touches reach the wheel again";
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  // The finished spin never showed its reward, so this late update is shown and applied at once,
  // although a new spin has already been asked for.
  money({{15000, 1015000}});
  ASSERT_NE(rewardBox(), nullptr);
  EXPECT_EQ(Common::getInstance()->getCash(), 1015000);
  EXPECT_FALSE(wheel->isMoneyHeld()) << "shown now, not again at the next spin's end";
  h.advance(2100);
  EXPECT_EQ(rewardBox(), nullptr);
  // The owed reward is now paid, so the next update is held as usual.
  money({{700, 1015700}});
  EXPECT_TRUE(wheel->isMoneyHeld()) << "the next update waits for its own spin";
}

TEST_F(WheelTest, TheSpinLayerSwallowsTouchesWithAToast) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":48}})");
  route(r, message_type::kMatchEnd);
  senders.sent.clear();
  // The layer takes the touch before the button does: no turn is asked for and a message explains
  // why.
  h.tapBegan(button(VongQuayMayMan::kSpinTag));
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
  EXPECT_EQ(toastText(), harness::gameText("MESS_WHEEL_EXIT_SPINNING"));
}

TEST_F(WheelTest, TurnPurchasesApplyAtOnce) {
  open(5);
  money({{-10000, 990000}}, "buyTurnLuckyWheel");
  EXPECT_FALSE(wheel->isMoneyHeld());
  EXPECT_EQ(Common::getInstance()->getCash(), 990000);
  ASSERT_EQ(host->reports.size(), 1u);
  // The reason is the same as above, but an update with two boxes is not applied at once, so the
  // balance stays at 990000.
  money({{-10000, 980000}, {5, 5}}, "buyTurnLuckyWheel");
  EXPECT_TRUE(wheel->isMoneyHeld()) << "two boxes wait";
  EXPECT_EQ(Common::getInstance()->getCash(), 990000);
}

TEST_F(WheelTest, BuyingTurnsGoesThroughTheConfirmation) {
  open(0);
  h.tapBegan(button(VongQuayMayMan::kBuyFiveTag));
  auto* dialog = dynamic_cast<NodeConfirm<int>*>(harness::Harness::find(scene, NodeConfirm<int>::kTag));
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(allText(dialog).find(harness::gameText("MESS_WHELL_BUY_5_TURN")), std::string::npos);
  // The request goes out after the dialog is confirmed, and it carries the five turns that were
  // chosen.
  h.tap(harness::Harness::find(dialog, NodeConfirm<int>::kOkTag));
  auto bought = senders.all<BINBuyTurnRequest>(message_type::kBuyTurn);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]->SerializeAsString(), std::string("\x08\x12\x10\x00\x18\x05", 6));
  // A reply without a count keeps the turns; its message is shown.
  BINBuyTurnResponse reply;
  reply.set_responsecode(true);
  reply.set_message("ok");
  queue(message_type::kBuyTurn, reply);
  h.frames(1);
  // A missing count is not read as a new count; the same reply with turnnumber set to 5 changes
  // the turns below.
  EXPECT_EQ(wheel->getTurns(), 0);
  EXPECT_EQ(toastText(), "ok");
  reply.set_turnnumber(5);
  queue(message_type::kBuyTurn, reply);
  h.frames(1);
  EXPECT_EQ(wheel->getTurns(), 5);
}

TEST_F(WheelTest, ASweepListShowsARowASecondAndTheSummaryLast) {
  open(5);
  // This money comes before the result and must survive until the summary row, which shows it as
  // the reward of the whole sweep.
  money({{20000, 1020000}});
  BINMatchEndResponse r = result(
      R"({"a":{"roundOne":41,"roundTwo":48},"b":{"roundOne":35,"roundTwo":54},"c":{"roundOne":40,"roundTwo":53}})", 2);
  // More than one entry in the result opens the list instead of turning the wheels; here three
  // entries give row0 to row2.
  route(r, message_type::kMatchEnd);
  engine::Node* list = wheel->getResultList();
  ASSERT_NE(list, nullptr);
  auto row = [&](const std::string& name) { return harness::Harness::findByName(list, name); };
  EXPECT_EQ(wheel->getSweepButton()->isVisible(), true);
  h.frames(2);
  EXPECT_TRUE(row("row0")->isVisible());
  EXPECT_FALSE(row("row1")->isVisible());
  EXPECT_FALSE(celebrating());
  // Closing too early is refused with a toast, since the held money has not been applied yet.
  h.tap(harness::Harness::find(list, VongQuayMayMan::kListCloseTag));
  EXPECT_EQ(toastText(), harness::gameText("MESS_WHEEL_WAITING_CANQUET"));
  // Rows follow one second apart: row0 at the start, row1 after 1 s, row2 after 2 s and the
  // summary after 3 s. Id 54 in the second entry starts the celebration together with its row.
  h.advance(1000);
  EXPECT_TRUE(row("row1")->isVisible());
  EXPECT_TRUE(celebrating()) << "row two's jackpot";
  EXPECT_FALSE(row("row2")->isVisible());
  h.advance(1000);
  EXPECT_TRUE(row("row2")->isVisible());
  EXPECT_FALSE(row("summary")->isVisible());
  EXPECT_TRUE(wheel->isMoneyHeld());
  EXPECT_NE(harness::Harness::findByName(row("row0"), "cash"), nullptr);
  EXPECT_NE(harness::Harness::findByName(row("row0"), "gold"), nullptr) << "both currencies named";
  h.advance(1000);
  EXPECT_TRUE(row("summary")->isVisible());
  EXPECT_TRUE(wheel->isListFinished());
  // The held money is released with the summary, so the balance changes when the total can be
  // read.
  EXPECT_FALSE(wheel->isMoneyHeld());
  EXPECT_EQ(harness::Harness::text(harness::Harness::findByName(row("summary"), "reward")), "20.000 Zup");
  EXPECT_EQ(Common::getInstance()->getCash(), 1020000);
  h.advance(5000);  // past the celebration
  EXPECT_FALSE(celebrating());
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/wheel_sweep.png"));
  // The same touch that was refused earlier closes the list now that it is finished.
  h.tap(harness::Harness::find(list, VongQuayMayMan::kListCloseTag));
  EXPECT_EQ(wheel->getResultList(), nullptr);
}

TEST_F(WheelTest, CloseWhileSpinningStopsAppliesAndWaitsForTheExitZone) {
  open(5);
  BINMatchEndResponse r = result(R"({"a":{"roundOne":41,"roundTwo":48}})");
  route(r, message_type::kMatchEnd);
  money({{15000, 1015000}});
  h.frames(5);
  senders.sent.clear();
  const float angle = wheel->getOuterSprite()->getRotation();
  // Called directly, because the spin layer would swallow a tap on the close button.
  wheel->menuCallBack(VongQuayMayMan::kCloseTag);
  h.frames(3);
  EXPECT_FLOAT_EQ(wheel->getOuterSprite()->getRotation(), angle) << "the wheels stop at once";
  // The spin will not reach its end any more, so closing has to apply the held prize itself or it
  // would be missing from the balance.
  EXPECT_EQ(Common::getInstance()->getCash(), 1015000);
  auto exits = senders.all<BINExitRoomRequest>(message_type::kExitRoom);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0]->roomindex(), 7);
  // The view waits for the server: asking to leave the room does not remove it, the exit reply for
  // zone 18 does.
  EXPECT_NE(host->getChildByTag(VongQuayMayMan::kTag), nullptr);
  BINExitZoneResponse bye;
  bye.set_responsecode(true);
  bye.set_zoneid(18);
  route(bye, message_type::kExitZone);
  h.frames(1);
  EXPECT_EQ(host->getChildByTag(VongQuayMayMan::kTag), nullptr);
}

TEST_F(WheelTest, TheJackpotPollsEveryThreeSecondsAndTakesOnlyItsGame) {
  open(5);
  senders.sent.clear();
  // Slightly more than one 3 s period, so exactly one request is due.
  h.advance(3100);
  auto jars = senders.all<BINJarRequest>(message_type::kJar);
  ASSERT_EQ(jars.size(), 1u);
  EXPECT_EQ(jars[0]->SerializeAsString(), std::string("\x08\x12\x10\x01", 4));
  BINJarResponse other;
  other.set_responsecode(true);
  BINJarInfo* info = other.add_jarinfo();
  info->set_gameid(19);
  info->set_value(5);
  route(other, message_type::kJar);
  // A jar message can be about another game: the entry for game 19 must leave the jackpot alone,
  // while the one for 18 below is taken.
  EXPECT_EQ(wheel->getJackpot(), 3000000000LL);
  BINJarResponse mine;
  mine.set_responsecode(true);
  info = mine.add_jarinfo();
  info->set_gameid(18);
  info->set_value(3000002000LL);
  route(mine, message_type::kJar);
  h.advance(1000);
  const std::string halfway = wheel->getJackpotLabel()->getString();
  EXPECT_EQ(halfway.rfind("3.000.00", 0), 0u) << "counts up from 3,000,000,000: " << halfway;
  EXPECT_NE(halfway, "3.000.002.000");
  h.advance(1100);
  EXPECT_EQ(wheel->getJackpotLabel()->getString(), "3.000.002.000");
}

TEST_F(WheelTest, TheScreenReadsAndEveryButtonIsReachable) {
  open(5);
  harness::expectButtonsReachable(wheel);
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/wheel.png"));
}

}  // namespace
}  // namespace wheeltest
