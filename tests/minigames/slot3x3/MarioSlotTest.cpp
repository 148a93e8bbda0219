// The 3x3 slot: lines, reels, the result timeline, broken results and the
// buttons, driven by taps on the virtual clock.
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "harness/WidgetHarness.h"
#include "help/PopupHelpToPlay.h"
#include "history/PopupMarioHistory.h"
#include "lines/PopupSelectLine.h"

namespace slottest {
namespace {

// Commas without spaces, the form in which the turn request carries its lines. The separator is
// skipped while the string is still empty, and an empty list gives "".
std::string joined(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
  return s;
}
// Both ends are included: range(1, 19, 2) gives the odd numbers up to 19.
std::string range(int from, int to, int step = 1) {
  std::vector<int> v;
  for (int i = from; i <= to; i += step) v.push_back(i);
  return joined(v);
}
const std::string kItems = "97,96,95,94,93,92,92,94,96";  // top, middle, bottom rows

// The tests follow one path: open the slot, tap spin, route a match end result, then advance the
// clock and look at the screen. Times count from the routed result, which starts the roll. Tests
// that loop over cases remove the slot and clear the mini game after each one, so that selection,
// reels and auto-spin start afresh.
class MarioSlotTest : public SlotTest {};

TEST_F(MarioSlotTest, StartsWithEveryLineInMarkerOrder) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(joined(slot->getSelectedLines()), "1,6,12,14,2,13,9,11,3,17,4,8,16,15,20,10,18,7,5,19");
  EXPECT_EQ(slot->getCountLabel()->getString(), "20");
  // Markers: left column top to bottom, then the right one.
  const engine::Node* first = slot->getMarker(1);
  const engine::Node* second = slot->getMarker(6);
  const engine::Node* right = slot->getMarker(4);
  EXPECT_GT(first->getPositionY(), second->getPositionY());
  EXPECT_LT(first->getPositionX(), right->getPositionX());
  EXPECT_EQ(slot->getMarker(1)->getName(), std::string(MarioSlot::kFolder) + "number_highlight.txt");
  for (int line = 1; line <= 20; ++line) EXPECT_FALSE(slot->getLineImage(line)->isVisible()) << line;
  EXPECT_EQ(slot->getChipCaption(0), "100");
  EXPECT_EQ(slot->getJackpotLabel()->getString(), "5.000");
}

TEST_F(MarioSlotTest, LineOperationsAndWhatASpinSends) {
  // Event 1013 toggles one line. Event 1014 applies a preset: 1 takes the even lines, 2 the odd
  // ones, 3 all and 4 none.
  const int kToggle = 1013, kPreset = 1014;
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> events;
    std::string stored, sent;
  } cases[] = {
      {"initial", {}, "", range(1, 20)},
      {"even then 7", {{kPreset, 1}, {kToggle, 7}}, "2,4,6,8,10,12,14,16,18,20,7", "2,4,6,7,8,10,12,14,16,18,20"},
      {"toggling a selected line removes it", {{kPreset, 2}, {kToggle, 3}}, "1,5,7,9,11,13,15,17,19",
       "1,5,7,9,11,13,15,17,19"},
      {"all after a few", {{kPreset, 4}, {kToggle, 9}, {kPreset, 3}}, range(1, 20), range(1, 20)},
      {"an unknown preset keeps the list", {{kPreset, 2}, {kPreset, 9}}, range(1, 19, 2), range(1, 19, 2)},
  };
  // A toggled line is appended, so even lines and then 7 are stored as "...,18,20,7", while the
  // spin sends 7 between 6 and 8. An empty stored text skips the check of the order before the
  // spin.
  for (const auto& c : cases) {
    ASSERT_NE(open(), nullptr);
    for (const auto& e : c.events) slot->onEvent(e.first, e.second);
    if (!c.stored.empty()) {
      EXPECT_EQ(joined(slot->getSelectedLines()), c.stored) << c.what;
    }
    EXPECT_EQ(slot->getCountLabel()->getString(), std::to_string(slot->getSelectedLines().size())) << c.what;
    senders.sent.clear();
    ASSERT_TRUE(tapSpin()) << c.what;
    EXPECT_EQ(lastLines(), c.sent) << c.what;
    // The spin sorts the slot's own list, not just a copy for the request.
    EXPECT_EQ(joined(slot->getSelectedLines()), c.sent) << c.what << ": kept sorted after the spin";
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(MarioSlotTest, AChosenLinesMarkerLooksApartFromAnUnchosenOne) {
  open();
  slot->onEvent(1014, 1);  // the even lines
  const auto& pack = harness::picturePack();
  // Compares what the picture shows, its kind and caption, since two different file names could
  // still look alike. If both pictures were missing, both would give "(none)" and the test would
  // fail.
  auto look = [&](int line) {
    const auto picture = pack.find(slot->getMarker(line)->getName());
    return picture == pack.end() ? std::string("(none)") : picture->second.kind + "|" + picture->second.caption;
  };
  EXPECT_NE(look(2), look(1));
}

TEST_F(MarioSlotTest, TheAutoSwitchIsNamedOnceOffAndOn) {
  open();
  const std::string name = harness::gameText("TXT_AUTO_SPIN");
  // Exactly one in both states: the name must neither vanish nor appear a second time when the
  // switch changes its picture.
  EXPECT_EQ(minitest::timesShown(slot, name), 1) << "off";
  ASSERT_TRUE(h.tap(slot->getAutoButton()));
  ASSERT_TRUE(slot->isAutoSpin());
  EXPECT_EQ(minitest::timesShown(slot, name), 1) << "on";
}

TEST_F(MarioSlotTest, NoLineRefusesTheButtonButNotAutoSpin) {
  open();
  slot->onEvent(1014, 4);
  EXPECT_EQ(slot->getMarker(1)->getName(), std::string(MarioSlot::kFolder) + "number.txt");
  EXPECT_EQ(slot->getCountLabel()->getString(), "0");
  tapSpin();
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
  EXPECT_EQ(toastText(), harness::gameText("TXT_YOU_NOT_CHOOSE_LINE"));
  // Auto-spin does not go through the button's check for chosen lines: its turn goes out with an
  // empty line list.
  ASSERT_TRUE(h.tap(slot->getAutoButton()));
  EXPECT_TRUE(slot->isAutoSpin());
  EXPECT_EQ(slot->getAutoButton()->describeImage(), "971bd474e5a7356bab62ac018ec06c47/tuquay_select.txt");
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  EXPECT_EQ(lastLines(), "");
  ASSERT_TRUE(h.tap(slot->getAutoButton()));
  EXPECT_EQ(slot->getAutoButton()->describeImage(), "971bd474e5a7356bab62ac018ec06c47/tuquay_unselect.txt");
}

TEST_F(MarioSlotTest, TheReelsRollToTheResultAndTheNextRollStartsFromIt) {
  open();
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse r = result({arg("listItem", kItems), arg("lineWin", "")});
  route(r, message_type::kMatchEnd);
  // Long enough for the whole timeline, whose end step comes before 2.47 s, so the second spin is
  // accepted.
  h.advance(2500);
  // The result lists the top row first, but row 0 on the screen is the bottom one. Row r, column c
  // is therefore entry (2 - r) * 3 + c: row 0, column 1 is entry 7 of kItems, which is 94.
  const int expected[3][3] = {{92, 94, 96}, {94, 93, 92}, {97, 96, 95}};  // bottom row first
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(slot->shownSymbol(row, column), expected[row][column]) << row << "," << column;
    }
  }
  // Rows 0 to 2 carry the result too: the next roll starts from it.
  for (int column = 0; column < 3; ++column) EXPECT_EQ(MarioSlot::symbolOf(slot->getSymbol(0, column)), expected[0][column]);
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse next = result({arg("listItem", "92,92,92,93,93,93,94,94,94"), arg("lineWin", "")});
  route(next, message_type::kMatchEnd);
  // No time has passed since the second result was routed, so the old symbols must still be in
  // view. Writing the new ones into the visible rows at once would make them jump.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(slot->shownSymbol(row, column), expected[row][column]) << "no symbol jumps at the start";
    }
  }
  h.advance(2500);
  // The second result has 94 in its bottom row and 92 in its top row.
  EXPECT_EQ(slot->shownSymbol(0, 0), 94);
  EXPECT_EQ(slot->shownSymbol(2, 2), 92);
}

TEST_F(MarioSlotTest, WinningLines) {
  const struct {
    std::string lineWin;
    std::vector<int> shown;
  } cases[] = {{"3,7", {3, 7}}, {"", {}}, {"0,21,-4", {}}, {"x,y", {}}};
  // Line numbers outside 1 to 20 and text that is no number are ignored, and the rest of the
  // result still plays.
  for (const auto& c : cases) {
    open();
    ASSERT_TRUE(tapSpin());
    BINMatchEndResponse r = result({arg("listItem", kItems), arg("lineWin", c.lineWin)});
    route(r, message_type::kMatchEnd);
    // Just after the result step at 1.95 s, when the winning lines appear.
    h.advance(2000);
    for (int line = 1; line <= 20; ++line) {
      const bool want = std::find(c.shown.begin(), c.shown.end(), line) != c.shown.end();
      EXPECT_EQ(slot->getLineImage(line)->isVisible(), want) << c.lineWin << " line " << line;
    }
    // Brings the clock to 2.6 s, past the end step; an earlier tap would meet a slot that is not
    // ready.
    h.advance(600);
    ASSERT_TRUE(tapSpin());
    // The images go with the tap itself, before any reply arrives.
    for (int line = 1; line <= 20; ++line) EXPECT_FALSE(slot->getLineImage(line)->isVisible()) << "hidden by a spin";
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

// Each step is checked shortly before and shortly after it is due, so the numbers passed to
// advance depend on each other: changing one shifts all later checks.
TEST_F(MarioSlotTest, TimelineOfAResultAndAutoSpin) {
  open();
  // The stake at once, the win with the result.
  BINUpdateMoneyResponse money;
  // One reply carries both boxes. The stake takes the balance from 1000000 to 999900, and the win
  // of 3000 then brings it to 1002900.
  money.set_responsecode(true);
  BINMoneyBox* stake = money.add_moneyboxes();
  stake->set_userid(me);
  stake->set_iscash(true);
  stake->set_currentmoney(999900);
  stake->set_reason("MarioSlotSpin");
  BINMoneyBox* win = money.add_moneyboxes();
  win->set_userid(me);
  win->set_iscash(true);
  win->set_currentmoney(1002900);
  win->set_displaychangemoney(3000);
  win->set_reason("MarioSlotWin");

  ASSERT_TRUE(h.tap(slot->getAutoButton()));
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  // The money arrives before the result. Only the stake may be booked now; the win box has to wait
  // for the result step, or the balance would give the outcome away while the reels roll.
  route(money, message_type::kUpdateMoney);
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  BINMatchEndResponse r = result({arg("listItem", kItems), arg("lineWin", "5")});
  route(r, message_type::kMatchEnd);
  EXPECT_FALSE(slot->isReady());
  // At 1.9 s the result step is still 50 ms away, so neither the line nor the win may show.
  h.advance(1900);
  EXPECT_FALSE(slot->getLineImage(5)->isVisible());
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  h.advance(100);
  EXPECT_TRUE(slot->getLineImage(5)->isVisible()) << "the result step at 1.95 s";
  EXPECT_EQ(Common::getInstance()->getCash(), 1002900);
  EXPECT_TRUE(h.logged("update money: "));
  EXPECT_FALSE(h.findAll<engine::Label>(slot->getFrame()).empty());
  EXPECT_FALSE(slot->isReady()) << "not before the end step";
  // The next auto-spin must fall between 2.40 s and 2.47 s.
  h.advance(400);  // 2.40 s
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  h.advance(70);   // 2.47 s
  EXPECT_EQ(senders.count(message_type::kTurn), 2) << "the next auto-spin right after the end step";

  // A jackpot: the next spin waits for the 7 s celebration.
  BINMatchEndResponse jackpot = result({arg("listItem", kItems), arg("lineWin", "5")}, {54});
  // This answers the second turn, which auto-spin has already sent, so no tap is needed. The clock
  // for the times below starts again here.
  route(jackpot, message_type::kMatchEnd);
  h.advance(2000);
  EXPECT_TRUE(slot->isJackpotShowing());
  // The spin itself is over, so it is the celebration alone that holds back the next turn.
  EXPECT_FALSE(slot->isSpinning());
  // The celebration starts at 1.95 s and lasts 7 s, so the third turn is due at about 8.95 s,
  // between the checks at 8.8 s and 9.1 s.
  h.advance(6800);  // 8.8 s
  EXPECT_EQ(senders.count(message_type::kTurn), 2);
  h.advance(300);   // 9.1 s
  EXPECT_EQ(senders.count(message_type::kTurn), 3);
  EXPECT_FALSE(slot->isJackpotShowing());
}

TEST_F(MarioSlotTest, ABrokenResultEndsTheSpin) {
  // A first result needs exactly nine numeric symbols within range. Each case breaks one of these
  // conditions, and the first two have no symbols at all.
  const struct {
    const char* what;
    std::vector<BINMapFieldEntry> args;
  } cases[] = {
      {"no arguments", {}},
      {"no listItem", {arg("lineWin", "1")}},
      {"eight entries", {arg("listItem", "92,93,94,95,96,97,92,93"), arg("lineWin", "")}},
      {"ten entries", {arg("listItem", "92,93,94,95,96,97,92,93,94,95")}},
      {"a symbol out of range", {arg("listItem", "92,93,94,95,96,97,92,93,98")}},
      {"not numbers", {arg("listItem", "a,b,c")}},
  };
  for (const auto& c : cases) {
    open();
    // Auto-spin is switched on so that the test can see it being switched off: a broken result
    // must not lead to another automatic turn.
    ASSERT_TRUE(h.tap(slot->getAutoButton()));
    h.frames(1);
    ASSERT_EQ(senders.count(message_type::kTurn), 1) << c.what;
    BINMatchEndResponse r = result(c.args);
    route(r, message_type::kMatchEnd);
    // The clock is not advanced after routing: a broken result ends the spin at once, without a
    // roll.
    EXPECT_FALSE(slot->isSpinning()) << c.what;
    EXPECT_TRUE(slot->isReady()) << c.what;
    EXPECT_FALSE(slot->isAutoSpin()) << c.what;
    EXPECT_TRUE(tapSpin());
    EXPECT_EQ(senders.count(message_type::kTurn), 2) << c.what << ": the next spin goes out";
    // The sent requests outlive the slot, and the next case counts its turns from zero.
    senders.sent.clear();
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

// Missing symbols break only the first result of a slot. Once a roll has finished, the reels have
// a last result to roll to, so a reply with nothing but winning lines plays normally.
TEST_F(MarioSlotTest, ASecondResultWithoutSymbolsRollsToTheLastOne) {
  open();
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse r = result({arg("listItem", kItems)});
  route(r, message_type::kMatchEnd);
  h.advance(2500);
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse lines = result({arg("lineWin", "2")});
  route(lines, message_type::kMatchEnd);
  EXPECT_TRUE(slot->isSpinning());
  h.advance(2500);
  EXPECT_TRUE(slot->getLineImage(2)->isVisible());
  EXPECT_FALSE(slot->isSpinning());
  // 97 is the top left symbol of the first result, still in place after the second roll.
  EXPECT_EQ(slot->shownSymbol(2, 0), 97);
}

TEST_F(MarioSlotTest, ButtonsWhileSpinning) {
  open();
  ASSERT_TRUE(tapSpin());
  // Drops the turn request, so that later checks see just what the buttons send.
  senders.sent.clear();
  // While the reels roll, the history is refused with a toast and no popup opens.
  ASSERT_TRUE(h.tap(button(MarioSlot::kHistoryTag)));
  EXPECT_EQ(toastText(), harness::gameText("MESSAGE_WAIT"));
  EXPECT_TRUE(h.findAll<PopupMarioHistory>().empty());
  // Top players and the lines are not refused.
  ASSERT_TRUE(h.tap(button(MarioSlot::kTopTag)));
  // Gives the popup time to open before it is searched for.
  h.advance(400);
  auto histories = h.findAll<PopupMarioHistory>();
  ASSERT_EQ(histories.size(), 1u);
  EXPECT_EQ(histories[0]->getZone(), 22);
  ASSERT_NE(histories[0]->getTabNode(PopupMarioHistory::kTopPlayers), nullptr);
  const auto lookups = senders.all<BINLookUpGameHistoryRequest>(message_type::kLookUpGameHistory);
  ASSERT_EQ(lookups.size(), 1u);
  // The first argument is the history type: 3 when opened from the top players button, 1 from the
  // history button.
  EXPECT_EQ(lookups[0]->args(0).value(), "3");
  histories[0]->removeFromParent();

  ASSERT_TRUE(h.tap(button(MarioSlot::kLinesTag)));
  h.advance(400);
  auto pickers = h.findAll<PopupSelectLine>();
  ASSERT_EQ(pickers.size(), 1u);
  ASSERT_TRUE(h.tap(pickers[0]->getLineButton(6)));
  EXPECT_EQ(slot->getCountLabel()->getString(), "19");
  EXPECT_EQ(slot->getMarker(6)->getName(), std::string(MarioSlot::kFolder) + "number.txt");
  ASSERT_TRUE(h.tap(pickers[0]->getPresetButton(908)));
  EXPECT_EQ(joined(slot->getSelectedLines()), range(2, 20, 2));
  pickers[0]->removeFromParent();

  ASSERT_TRUE(h.tap(button(MarioSlot::kHelpTag)));
  h.advance(400);
  auto help = h.findAll<PopupHelpToPlay>();
  ASSERT_EQ(help.size(), 1u);
  ASSERT_FALSE(help[0]->getWebView()->getRequestedURLs().empty());
  // The help page is asked for with 22, the zone number the history popup has too.
  EXPECT_NE(help[0]->getWebView()->getRequestedURLs().back().find("/huongdan/22"), std::string::npos);
  help[0]->removeFromParent();

  // After the spin the history opens on the own spins.
  BINMatchEndResponse r = result({arg("listItem", kItems)});
  route(r, message_type::kMatchEnd);
  // Past the end step, so the history button that was refused above now opens its popup.
  h.advance(2500);
  senders.sent.clear();
  ASSERT_TRUE(h.tap(button(MarioSlot::kHistoryTag)));
  h.advance(400);
  ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
  EXPECT_EQ(senders.last<BINLookUpGameHistoryRequest>().args(0).value(), "1");
}

TEST_F(MarioSlotTest, ScreenAfterASpin) {
  open();
  // Checked before the spin, on the screen as it opens.
  harness::expectButtonsReachable(slot);
  ASSERT_TRUE(tapSpin());
  BINMatchEndResponse r = result({arg("listItem", kItems), arg("lineWin", "1,4")});
  route(r, message_type::kMatchEnd);
  h.advance(2300);
  // The test fails if the picture cannot be saved; its content is not compared with anything.
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/slot3x3_after_spin.png"));
}

}  // namespace
}  // namespace slottest
