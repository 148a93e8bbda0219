// The 5x3 slots: lines, chips, the roll, broken results, money and the
// screen of both twins, driven by taps on the virtual clock.
#include <gtest/gtest.h>

#include "MiniGameFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "MLabel.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "UIPopup.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Sight.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "jar.pb.h"
#include "match_end.pb.h"
#include "slot5x3/Slot5x3.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using minitest::arg;
using minitest::Host;

// Plays the two 5x3 slots through one set of tests, with the zone as the parameter and both
// handled as a `Slot5x3`. A test opens the overlay by an enter-room reply, taps to send a Turn,
// routes a match-end reply back and moves the clock until the reels rest and the spin ends.
// Requests are read from the recording senders, replies go in through the host. `slot` and the
// base's `opened` point to the overlay entered last, so tests that open several remove the old one
// and clear the mini-game in `Common` first.
BINMatchEndResponse result(std::vector<BINMapFieldEntry> args, std::vector<int> emoticons = {}) {
  BINMatchEndResponse r;
  r.set_responsecode(true);
  for (auto& a : args) *r.add_args() = a;
  for (int id : emoticons) r.add_textemoticons()->set_emoticonid(id);
  return r;
}

std::string joined(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
  return s;
}

// Each row has a symbol of its own, so a result laid out from the top or by columns would show at
// once.
const char* kRows = "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100";  // bottom row first
// All twenty lines, the left column's ten markers first and then the right column's ten. A new
// overlay has them all selected in this order and sends them so.
const char* kMarkerOrder = "6,2,8,5,1,4,10,7,3,9,16,12,19,14,13,17,18,15,11,20";

class Slot5x3Test : public minitest::MiniGameTest<::testing::TestWithParam<int>> {
 public:
  void SetUp() override {
    MiniGameTest::SetUp();
    zoneId = zone();
    appRegistry().miniGameOverlays[Slot777::kZone] = &SpinGameView::createFor<Slot777>;
    appRegistry().miniGameOverlays[TreasureScene::kZone] = &SpinGameView::createFor<TreasureScene>;
    appRegistry().settingsPopup = [this](const std::string& title, int type, int tab) -> UIPopup* {
      settingsOpened.push_back(title + "/" + std::to_string(type) + "/" + std::to_string(tab));
      return nullptr;
    };
  }
  // The director outlives the test, so a frame size changed by the wide-screen test would carry
  // over into the next one.
  void TearDown() override {
    MiniGameTest::TearDown();
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(1280, 720);
  }

  int zone() const { return GetParam(); }
  int tag() const { return zone() == Slot777::kZone ? Slot777::kTag : TreasureScene::kTag; }

  Slot5x3* open(const std::string& init = R"({"turnValueCash":[100,1000,10000],"jarValue":5000})") {
    slot = enter<Slot5x3>(zone(), tag(), 3, {arg("initValue", init)});
    return slot;
  }
  bool tapSpin() { return h.tap(button(Slot5x3::kSpinTag)); }
  // 3.1 s is just past the end of a normal roll: the reels rest at 2.55 s and the spinning flag
  // falls between 3.04 and 3.06 s. With auto-spin on, the next Turn may therefore already be out
  // on return.
  void finishSpin(const char* items = kRows, const char* won = "") {
    BINMatchEndResponse r = result({arg("listItem", items), arg("lineWin", won)});
    route(r, message_type::kMatchEnd);
    h.advance(3100);
  }

  Slot5x3* slot = nullptr;
  std::vector<std::string> settingsOpened;
};

// The bet is the first value of `turnValueCash`, and caption 1 is the second, 1000, as "1K". The
// total stays at 0 although twenty lines are selected, since no spin has been made.
TEST_P(Slot5x3Test, TheScreenRightAfterTheBuild) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(slot->getZone(), zone());
  EXPECT_EQ(joined(slot->getSelectedLines()), kMarkerOrder);
  EXPECT_EQ(slot->getCountLabel()->getString(), "20");
  EXPECT_EQ(slot->getWinLabel()->getString(), "0");
  EXPECT_EQ(slot->getTotalLabel()->getString(), "0");
  EXPECT_EQ(slot->getBetLabel()->getString(), "100");
  // The small bet and line buttons' figures still read on a phone.
  for (const engine::Label* figure : {slot->getBetLabel(), slot->getCountLabel()}) {
    EXPECT_GE(figure->getFontSize(), MLabel::kReadableSize) << figure->getString();
  }
  EXPECT_EQ(slot->getBalanceLabel()->getString(), Common::numberFormat(1000000));
  EXPECT_EQ(slot->getChipCaption(1), "1K");
  // A highlighted marker means the line is selected. The line's own image is separate and stays
  // hidden until a result names that line as won.
  for (int line = 1; line <= 20; ++line) {
    EXPECT_EQ(slot->getMarker(line)->getName(), slot->picture("number_highlight.txt")) << line;
    EXPECT_FALSE(slot->getLineImage(line)->isVisible()) << line;
  }
  // Line 6 tops the left column, 9 ends it; 16 and 20 on the right.
  auto y = [&](int line) { return slot->getMarker(line)->getPositionY(); };
  auto x = [&](int line) { return slot->getMarker(line)->getPositionX(); };
  for (int line : {2, 8, 5, 1, 4, 10, 7, 3, 9}) EXPECT_GT(y(6), y(line)) << line;
  for (int line : {6, 2, 8, 5, 1, 4, 10, 7, 3}) EXPECT_LT(y(9), y(line)) << line;
  EXPECT_FLOAT_EQ(y(6), y(16));
  EXPECT_FLOAT_EQ(y(9), y(20));
  EXPECT_EQ(x(6), 0.f);
  EXPECT_GT(x(16), x(6));
  // Captions of 10 to 19 sit a little left of the centre.
  for (int line : {1, 9, 10, 19, 20}) {
    const engine::Node* mark = slot->getMarker(line);
    const float expected = (line >= 10 && line <= 19 ? 0.45f : 0.5f) * mark->getContentSize().width;
    EXPECT_FLOAT_EQ(mark->getChildren().front()->getPositionX(), expected) << line;
  }
  EXPECT_FALSE(slot->getChipPanel()->isVisible());
  EXPECT_EQ(slot->getJackpotLabel()->getString(), "5.000");
  // The balance's shadow stays a thin edge under its digits, not a second
  // number over their lower half.
  const engine::Label* balance = slot->getBalanceLabel();
  EXPECT_LE(std::abs(balance->getShadowOffset().height), 0.15f * balance->getFontSize());
  // The treasure slot's figure stands whole beside the bottom bar, not cut
  // by the reel frame drawn over it.
  if (zone() == TreasureScene::kZone) {
    const engine::Node* figure = nullptr;
    for (const engine::Node* child : slot->getChildren()) {
      // The figure has no tag to look it up by here, so it is recognised by its picture's name.
      const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
      if (sprite && sprite->getImageName().find("character") != std::string::npos) figure = child;
    }
    ASSERT_NE(figure, nullptr);
    const engine::Sight seen = engine::sightOf(figure);
    EXPECT_TRUE(seen.seen()) << seen.why;
    EXPECT_LT(seen.coveredShare, 0.05f);
  }
  harness::expectButtonsReachable(slot);
  // Each twin saves under its own name, so the second run does not overwrite the first one's
  // picture.
  const std::string name = zone() == Slot777::kZone ? "slot777" : "treasure";
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// The narrow position is measured first, then a second overlay is built at the new frame size. The
// twins move differently: one multiplies x by 1.1, the other shifts left by a fifth of the
// button's width, which is 16 for a button 80 wide.
TEST_P(Slot5x3Test, AWideScreenMovesTheSideButtons) {
  ASSERT_NE(open(), nullptr);
  const engine::Vec2 narrow = button(Slot5x3::kHistoryTag)->getPosition();
  slot->removeFromParent();
  Common::getInstance()->clearMiniGame();
  engine::Director::getInstance()->getOpenGLView()->setFrameSize(1440, 720);
  EXPECT_FLOAT_EQ(Slot5x3::layoutFactor(), 1.1f);
  ASSERT_NE(open(), nullptr);
  const engine::Node* history = button(Slot5x3::kHistoryTag);
  const float w = history->getContentSize().width;
  if (zone() == Slot777::kZone) {
    EXPECT_FLOAT_EQ(history->getPositionX(), narrow.x * 1.1f);
  } else {
    EXPECT_FLOAT_EQ(history->getPositionX(), narrow.x - 2 * w * 0.1f);
  }
  EXPECT_FLOAT_EQ(button(Slot5x3::kSettingsTag)->getPositionX(), history->getPositionX());
  EXPECT_FLOAT_EQ(button(Slot5x3::kTopTag)->getPositionX(), history->getPositionX());
}

TEST_P(Slot5x3Test, TouchesOnTheOverlayNeverReachTheSceneBelow) {
  ASSERT_NE(open(), nullptr);
  // An empty corner of the background: the overlay takes it and does not move.
  const engine::Vec2 before = slot->getFrame()->getPosition();
  EXPECT_TRUE(h.touchBegan(engine::Vec2(1270, 5)));
  ASSERT_FALSE(h.lastClaimants().empty());
  EXPECT_EQ(h.lastClaimants().front(), slot->getFrame());
  // The finger travels 370 to the left and 295 up, far enough for a frame that follows drags to
  // show it.
  h.touchMoved(engine::Vec2(900, 300));
  h.touchEnded(engine::Vec2(900, 300));
  EXPECT_EQ(slot->getFrame()->getPosition(), before);
}

// Order matters because the Turn carries the lines as chosen. A preset replaces the list in
// ascending order, switching a line on appends it, and switching one off removes it without moving
// the rest: after even and 7, taking 20 off leaves 18,7 at the end.
TEST_P(Slot5x3Test, LinesInTheOrderChosen) {
  // These are the codes the line picker reports. The events are handed straight to the slot, so no
  // popup has to be opened.
  const int kToggle = 1013, kPreset = 1014;
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> events;
    std::string sent;
  } cases[] = {
      {"a new overlay", {}, kMarkerOrder},
      {"even, then 7", {{kPreset, 1}, {kToggle, 7}}, "2,4,6,8,10,12,14,16,18,20,7"},
      {"even, 7, then 20 off", {{kPreset, 1}, {kToggle, 7}, {kToggle, 20}}, "2,4,6,8,10,12,14,16,18,7"},
      {"odd", {{kPreset, 2}}, "1,3,5,7,9,11,13,15,17,19"},
      {"none, then 12 and 3", {{kPreset, 4}, {kToggle, 12}, {kToggle, 3}}, "12,3"},
      {"an unknown code changes nothing", {{kPreset, 2}, {1012, 4}, {kToggle, 21}}, "1,3,5,7,9,11,13,15,17,19"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(open(), nullptr);
    for (const auto& e : c.events) slot->onEvent(e.first, e.second);
    EXPECT_EQ(slot->getCountLabel()->getString(), std::to_string(slot->getSelectedLines().size())) << c.what;
    // Emptied before the spin so that the Turn read below can only be this case's.
    senders.sent.clear();
    ASSERT_TRUE(tapSpin()) << c.what;
    EXPECT_EQ(lastTurnArg("lineSelected"), c.sent) << c.what;
    EXPECT_EQ(lastTurnArg("turnSlotType"), "1") << c.what;
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

// The spin button checks for lines and answers with a toast, sending nothing. Auto-spin skips that
// check and sends its Turn with an empty `lineSelected`.
TEST_P(Slot5x3Test, NoLineRefusesTheButtonButNotAutoSpin) {
  open();
  slot->onEvent(1014, 4);
  EXPECT_EQ(slot->getMarker(6)->getName(), slot->picture("number.txt"));
  tapSpin();
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
  EXPECT_EQ(toastText(), harness::gameText("TXT_YOU_NOT_CHOOSE_LINE"));
  // The auto button acts as the finger lands.
  ASSERT_TRUE(h.tapBegan(slot->getAutoButton()));
  EXPECT_TRUE(slot->isAutoSpin());
  EXPECT_NE(slot->getAutoButton()->getChildByTag(Slot5x3::kParticleTag), nullptr);
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  EXPECT_EQ(lastTurnArg("lineSelected"), "");
  // While auto-spin runs the spin button does nothing, whatever the balance.
  finishSpin();
  // Counted only now, because auto-spin may have sent another Turn during `finishSpin`.
  const int sent = senders.count(message_type::kTurn);
  // Spinning is cleared by hand so that the silence of the button cannot be put down to a roll in
  // progress.
  slot->setSpinning(false);
  slot->setReady(false);
  tapSpin();
  EXPECT_EQ(senders.count(message_type::kTurn), sent);
}

// Tags 806 and 807 are the first and second chip, and `turnSlotType` counts chips from 1, so the
// second one sends "2".
TEST_P(Slot5x3Test, ChipsAndTheTotalBet) {
  open();
  ASSERT_TRUE(h.tap(button(Slot5x3::kBetTag)));
  EXPECT_TRUE(slot->getChipPanel()->isVisible());
  // The chosen chip again: the panel hides, no Jar.
  senders.sent.clear();
  ASSERT_TRUE(h.tap(button(806)));
  EXPECT_FALSE(slot->getChipPanel()->isVisible());
  EXPECT_EQ(senders.count(message_type::kJar), 0);
  // Another chip: a Jar at once and the poll timer back to 0.
  h.tap(button(Slot5x3::kBetTag));
  // Two seconds pass so that the timer has moved on before the chip resets it. The count of
  // exactly 1 below also shows that no poll was sent during this wait.
  h.advance(2000);
  ASSERT_TRUE(h.tap(button(807)));
  EXPECT_EQ(senders.count(message_type::kJar), 1);
  EXPECT_LT(slot->getJarTimer(), 0.1f);
  EXPECT_EQ(slot->getBetLabel()->getString(), "1K");
  EXPECT_FALSE(slot->getChipPanel()->isVisible());
  // The preset empties the selection first, so exactly five lines are on: 5 x 1000 gives the total
  // of 5.000.
  slot->onEvent(1014, 4);
  for (int line : {1, 2, 3, 4, 5}) slot->onEvent(1013, line);
  senders.sent.clear();
  ASSERT_TRUE(tapSpin());
  EXPECT_EQ(lastTurnArg("turnSlotType"), "2");
  EXPECT_EQ(slot->getTotalLabel()->getString(), "5.000");
}

// 20 lines at 3,000,000,000 make 60,000,000,000. One stake alone is past the 32-bit signed range,
// and the product needs 25 significant bits, one more than a float holds, so either type would
// spoil the label.
TEST_P(Slot5x3Test, LargeStakesStayExactInTheTotal) {
  open(R"({"turnValueCash":[3000000000,4000000000,5000000000]})");
  // `SetUp` gives 1,000,000, which is less than the stake on a single line.
  Common::getInstance()->setCash(10000000000LL);
  ASSERT_TRUE(tapSpin());
  EXPECT_EQ(slot->getTotalLabel()->getString(), "60.000.000.000");
}

// The limit belongs to the larger font: 8388608 still gets 0.35 of the frame's height, one more
// drops to 0.30. In a frame 100 high that is 35 against 30.
TEST_P(Slot5x3Test, JackpotFontAroundTheLimit) {
  open();
  const float frameHeight = slot->getJackpotLabel()->getParent()->getContentSize().height;
  slot->showJarValue(8388608);
  EXPECT_FLOAT_EQ(slot->getJackpotLabel()->getFontSize(), 0.35f * frameHeight);
  slot->showJarValue(8388609);
  EXPECT_FLOAT_EQ(slot->getJackpotLabel()->getFontSize(), 0.30f * frameHeight);
  EXPECT_EQ(slot->getJackpotLabel()->getString(), "8.388.609");
}

// Times count from the reply, not from the tap. The checks stand on both sides of each moment:
// 2.54 and 2.56 s for the last reel's rest, 3.04 and 3.06 s for the end of the spin.
TEST_P(Slot5x3Test, TheResultLandsBottomRowFirstOnTime) {
  open();
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse r = result({arg("listItem", kRows), arg("lineWin", "")});
  route(r, message_type::kMatchEnd);
  EXPECT_FALSE(slot->isReady());
  // The sprite that carries the last reel's bottom result rests at 2.55 s.
  const engine::Sprite* last = slot->getSymbol(60 + 4);
  // Three rows share the window, so the bottom row's centre is a sixth of its height: 50 in a
  // window 300 high. Five times that, 250, is the top row's centre, and a sprite above it has not
  // come down into place yet.
  const float rest = slot->getReelWindow()->getContentSize().height / 6;
  h.advance(1300);
  EXPECT_GT(last->getPositionY(), 5 * rest) << "the last reel has not started";
  h.advance(1240);
  EXPECT_GT(std::abs(last->getPositionY() - rest), 0.01f) << "the last reel still moves";
  h.advance(20);
  EXPECT_FLOAT_EQ(last->getPositionY(), rest);
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(slot->shownSymbol(0, column), 98) << column;
    EXPECT_EQ(slot->shownSymbol(1, column), 99) << column;
    EXPECT_EQ(slot->shownSymbol(2, column), 100) << column;
  }
  for (int line = 1; line <= 20; ++line) EXPECT_FALSE(slot->getLineImage(line)->isVisible()) << line;
  // Resting reels do not end the spin. It stays on for about half a second more, and only then is
  // the slot ready again.
  EXPECT_TRUE(slot->isSpinning());
  h.advance(480);
  EXPECT_TRUE(slot->isSpinning());
  h.advance(20);
  EXPECT_FALSE(slot->isSpinning());
  EXPECT_TRUE(slot->isReady());
  // The next roll starts from what the window shows: nothing jumps.
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse next = result({arg("listItem", "101,101,101,101,101,102,102,102,102,102,103,103,103,103,103"),
                                     arg("lineWin", "3")});
  route(next, message_type::kMatchEnd);
  // One frame into the new roll the window must still hold the old symbols, 98 at the bottom left
  // and 100 at the top right. The new ones are read after 2.6 s, once the reels rest.
  h.frames(1);
  EXPECT_EQ(slot->shownSymbol(0, 0), 98);
  EXPECT_EQ(slot->shownSymbol(2, 4), 100);
  h.advance(2600);
  EXPECT_EQ(slot->shownSymbol(0, 0), 101);
  EXPECT_TRUE(slot->getLineImage(3)->isVisible());
  EXPECT_FALSE(slot->getLineImage(4)->isVisible());
}

// After an ordinary result the second Turn goes out between 3.04 and 3.07 s, together with the end
// of the spin and not with the rest of the reels.
TEST_P(Slot5x3Test, AutoSpinWaitsForTheEndOrTheCelebration) {
  open();
  ASSERT_TRUE(h.tapBegan(slot->getAutoButton()));
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  BINMatchEndResponse r = result({arg("listItem", kRows), arg("lineWin", "1")});
  route(r, message_type::kMatchEnd);
  h.advance(3040);
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  h.advance(30);
  EXPECT_EQ(senders.count(message_type::kTurn), 2);
  // A jackpot: the next spin waits 7 s from the celebration's start.
  BINMatchEndResponse jackpot = result({arg("listItem", kRows), arg("lineWin", "1")}, {54});
  route(jackpot, message_type::kMatchEnd);
  h.advance(2560);
  EXPECT_TRUE(slot->isJackpotShowing());
  // The celebration starts at about 2.55 s, so the next Turn is due near 9.55 s. The checks fall
  // at 9.46 s, still 2 Turns, and at 9.61 s, 3 Turns.
  h.advance(6900);
  EXPECT_EQ(senders.count(message_type::kTurn), 2);
  h.advance(150);
  EXPECT_EQ(senders.count(message_type::kTurn), 3);
}

// Auto-spin can end by a tap, by lack of money, by a bad reply or by closing. Each way must clear
// the flag, remove the particle child and put the disabled picture back, or the button would look
// active with nothing running.
TEST_P(Slot5x3Test, EveryWayOffRemovesTheEffect) {
  const struct {
    const char* what;
    std::function<void(Slot5x3Test&)> off;
  } cases[] = {
      {"the button", [](Slot5x3Test& t) { t.h.tapBegan(t.slot->getAutoButton()); }},
      {"too little cash for the next spin",
       [](Slot5x3Test& t) {
         // 10 is below the smallest stake of 100. The lack shows only when the next spin is due,
         // so this case has to play the roll to its end.
         Common::getInstance()->setCash(10);
         t.finishSpin();
       }},
      {"a refused result",
       [](Slot5x3Test& t) {
         BINMatchEndResponse r;
         r.set_responsecode(false);
         t.route(r, message_type::kMatchEnd);
       }},
      {"a broken result",
       [](Slot5x3Test& t) {
         BINMatchEndResponse r = result({arg("lineWin", "")});
         t.route(r, message_type::kMatchEnd);
       }},
      {"closing", [](Slot5x3Test& t) { t.h.tap(t.button(SpinGameView::kCloseTag)); }},
  };
  for (const auto& c : cases) {
    // Set again for each case, since one of them leaves only 10 behind.
    Common::getInstance()->setCash(1000000);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(h.tapBegan(slot->getAutoButton()));
    h.tapEnded(slot->getAutoButton());
    h.frames(1);
    ASSERT_TRUE(slot->isAutoSpin()) << c.what;
    c.off(*this);
    EXPECT_FALSE(slot->isAutoSpin()) << c.what;
    EXPECT_EQ(slot->getAutoButton()->getChildByTag(Slot5x3::kParticleTag), nullptr) << c.what;
    EXPECT_EQ(slot->getAutoButton()->describeImage(), slot->picture("btn_auto_spin_disable.txt")) << c.what;
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

// The clock does not move between the reply and the checks, so a broken result must free the slot
// at once instead of starting a roll. An empty `lineWin` is a valid "nothing won", while a missing
// one counts as broken. The list needs exactly fifteen symbols, and 106 is already out of range.
TEST_P(Slot5x3Test, BrokenResultsEndTheSpin) {
  const struct {
    const char* what;
    std::vector<BINMapFieldEntry> args;
  } cases[] = {
      {"no listItem", {arg("lineWin", "1")}},
      {"fourteen symbols", {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100"), arg("lineWin", "")}},
      {"a symbol out of range", {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100,106"),
                                 arg("lineWin", "")}},
      {"not numbers", {arg("listItem", "a,b"), arg("lineWin", "")}},
      {"no lineWin", {arg("listItem", kRows)}},
      {"no arguments", {}},
  };
  for (const auto& c : cases) {
    ASSERT_NE(open(), nullptr);
    senders.sent.clear();
    ASSERT_TRUE(tapSpin()) << c.what;
    BINMatchEndResponse r = result(c.args);
    route(r, message_type::kMatchEnd);
    EXPECT_FALSE(slot->isSpinning()) << c.what;
    EXPECT_TRUE(slot->isReady()) << c.what;
    ASSERT_TRUE(tapSpin()) << c.what << ": the next spin goes out";
    // Two Turns: the one whose result was broken and the one after it.
    EXPECT_EQ(senders.count(message_type::kTurn), 2) << c.what;
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_P(Slot5x3Test, OnlyTheUsersOwnWinShows) {
  open();
  ASSERT_TRUE(tapSpin());
  // The reason given for a stake differs between the twins, while a win is "slotWin" for both.
  const char* reason = zone() == Slot777::kZone ? "velkroSpin" : "treasureSpin";
  BINUpdateMoneyResponse money;
  money.set_responsecode(true);
  auto box = [&](std::int64_t user, bool cash, const char* why, std::int64_t change, std::int64_t current) {
    BINMoneyBox* b = money.add_moneyboxes();
    b->set_userid(user);
    b->set_iscash(cash);
    b->set_reason(why);
    b->set_displaychangemoney(change);
    b->set_currentmoney(current);
  };
  // The user's own stake: 1,000,000 less the bet of 100. The other boxes carry balances of 5, 6
  // and 7, so taking one of them by mistake would show in the cash checked below.
  box(me, true, reason, 0, 999900);
  box(me + 1, true, reason, 0, 5);        // another user's stake: not ours
  box(me + 1, true, "slotWin", 777, 6);   // another user's win: no floating label
  box(me, false, "slotWin", 888, 7);      // gold: not this overlay's currency
  route(money, message_type::kUpdateMoney);
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  EXPECT_EQ(slot->getBalanceLabel()->getString(), "999.900");
  finishSpin();
  EXPECT_EQ(slot->getWinLabel()->getString(), "0");
  int floating = 0;
  // Labels are searched by their digits, which finds a floating win wherever it hangs under the
  // reel frame.
  harness::Harness::walk(slot->getReelFrame(), [&](engine::Node* n) {
    floating += harness::Harness::text(n).find("777") != std::string::npos ||
                harness::Harness::text(n).find("888") != std::string::npos;
  });
  EXPECT_EQ(floating, 0);
  // The user's own win: the label and the balance.
  ASSERT_TRUE(tapSpin());
  BINUpdateMoneyResponse win;
  win.set_responsecode(true);
  // 999,900 and a win of 12,500 make 1,012,400. The win comes before the result, and its label is
  // read after the roll has ended.
  addUserBox(win, 1012400, "slotWin")->set_displaychangemoney(12500);
  route(win, message_type::kUpdateMoney);
  finishSpin(kRows, "2");
  EXPECT_EQ(slot->getWinLabel()->getString(), "12.500");
  EXPECT_EQ(Common::getInstance()->getCash(), 1012400);
  EXPECT_EQ(slot->getBalanceLabel()->getString(), "1.012.400");
  ASSERT_FALSE(host->reports.empty());
  // The overlay also passes the new balance to the host, so the last report must match the cash in
  // `Common`.
  EXPECT_EQ(host->reports.back().second, 1012400);
}

// No result is ever routed here, so the slot is still spinning at the end. Spin, history and lines
// answer with the wait toast, while settings and closing work as usual.
TEST_P(Slot5x3Test, ButtonsRefusedWhileSpinningAndTheOthers) {
  open();
  ASSERT_TRUE(tapSpin());
  h.tap(button(Slot5x3::kSpinTag));
  EXPECT_EQ(toastText(), harness::gameText("MESSAGE_WAIT"));
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  for (int t : {Slot5x3::kHistoryTag, Slot5x3::kLinesTag}) {
    // 640 is the toast's tag. The old toast is taken away first, so the text read below must come
    // from this button.
    slot->removeChildByTag(640);
    senders.sent.clear();
    h.tap(button(t));
    h.advance(400);
    EXPECT_EQ(toastText(), harness::gameText("MESSAGE_WAIT")) << t;
    EXPECT_EQ(senders.count(message_type::kLookUpGameHistory), 0) << t;
  }
  h.tap(button(Slot5x3::kJackpotTag));
  h.tap(button(Slot5x3::kSettingsTag));
  ASSERT_EQ(settingsOpened.size(), 1u);
  EXPECT_EQ(settingsOpened[0], harness::gameText("SETTING") + "/0/0");
  // Closing: ExitRoom with the zone and the room; gone on the exit-zone reply.
  senders.sent.clear();
  h.tap(button(SpinGameView::kCloseTag));
  // ExitRoom goes out in the middle of the roll, without waiting for its result.
  ASSERT_EQ(senders.count(message_type::kExitRoom), 1);
}

// Every test runs once for each zone, and the generator puts a readable name in place of the bare
// index.
INSTANTIATE_TEST_SUITE_P(Twins, Slot5x3Test, ::testing::Values(Slot777::kZone, TreasureScene::kZone),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == Slot777::kZone ? std::string("Slot777") : std::string("Treasure");
                         });

}  // namespace
