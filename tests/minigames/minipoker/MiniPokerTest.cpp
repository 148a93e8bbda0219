// Mini poker: pictures, strips, the result timeline, the controls and
// broken results, driven by taps on the virtual clock.
#include <algorithm>
#include <string>
#include <vector>

#include "CardReelFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "harness/WidgetHarness.h"
#include "history/CardGameHistory.h"

namespace cardtest {
namespace {

// Plays mini poker through its buttons and the server's replies on a virtual clock. A spin follows
// one path: a tap sends a Turn, money() delivers the stake and the win, result() routed as a match
// end starts the reels, and advancing the clock reaches the stop, the title, the money labels and
// the final balance. The stake counts at once, while the win is held back until the result has
// been shown. Other tests check the card strips, the drawing order, the controls and replies that
// must end a spin early.
class MiniPokerTest : public CardTest {};

TEST(MiniPokerPictures, CardIdsToFrames) {
  // Ids 4 and 5 stand on either side of the wrap: 4 + 48 is 52, the last frame, and 5 + 48 is 53,
  // which becomes 01.
  const struct {
    int id;
    const char* frame;
  } cases[] = {{1, "49x.png"}, {3, "51x.png"}, {4, "52x.png"}, {5, "01x.png"}, {52, "48x.png"}};
  for (const auto& c : cases) EXPECT_EQ(MiniPoker::cardPicture(c.id), c.frame) << c.id;
}

TEST(CardStrips, DistinctIdsStartingWithTheFinalCardAndGoldenForASeed) {
  // One engine feeds all five strips in turn, so each strip depends on the draws made for those
  // before it.
  std::mt19937 engine(7u);
  const std::vector<int> sizes = {12, 12, 12, 24, 30};
  const int finals[] = {5, 52, 1, 17, 33};
  std::vector<std::vector<int>> reels;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::vector<int> strip = cards::drawStrip(finals[i], sizes[i], engine);
    ASSERT_EQ(strip.size(), static_cast<std::size_t>(sizes[i]));
    EXPECT_EQ(strip[0], finals[i]);
    // Sorting a copy brings repeats together and puts the lowest and highest id at the ends.
    std::vector<int> sorted = strip;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "reel " << i;
    EXPECT_GE(sorted.front(), 1);
    EXPECT_LE(sorted.back(), 52);
    reels.push_back(strip);
  }
  // A fixed list can be expected because the standard fixes the output of std::mt19937 for a seed.
  // A change in how draws become ids, or in how many are used, breaks it.
  const std::vector<int> golden0 = {5, 4, 12, 41, 17, 23, 51, 38, 24, 29, 14, 27};
  EXPECT_EQ(reels[0], golden0);
  // The rejection rule: a draw above the limit is drawn again.
  std::mt19937 a(99u), b(99u);
  // A strip of two needs one accepted draw after its final card, which is worked out by hand below
  // from an engine with the same seed.
  const std::vector<int> one = cards::drawStrip(1, 2, a);
  // 52 * 82595524 is 4294967248, so draws up to 4294967247 split into 52 equal shares and the few
  // above would favour some ids. Dividing gives 0 to 51, plus 1 for the id. A result of 1 is also
  // redrawn, as the strip already holds it.
  std::uint32_t u = static_cast<std::uint32_t>(b());
  while (u > 4294967247u || u / 82595524u + 1 == 1) u = static_cast<std::uint32_t>(b());
  EXPECT_EQ(one[1], static_cast<int>(u / 82595524u + 1));
  // Never more than 52 distinct ids.
  EXPECT_EQ(cards::drawStrip(9, 60, a).size(), 52u);
}

TEST_F(MiniPokerTest, TheCardsStandWholeInTheirWindow) {
  ASSERT_NE(open(MiniPoker::kZone), nullptr);
  expectCardsWholeInTheWindow();
}

TEST_F(MiniPokerTest, OpensWithStakesJackpotAndTheRollFollowsTheSeed) {
  ASSERT_NE(open(MiniPoker::kZone), nullptr);
  EXPECT_EQ(game->getRoomIndex(), 3);
  EXPECT_EQ(game->getChipCaption(0), "100") << "the later array captions the chips, three only";
  EXPECT_EQ(game->getJackpotLabel()->getString(), "5.000");
  ASSERT_EQ(game->reelCount(), 5u);
  const std::size_t sizes[] = {12, 12, 12, 24, 30};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(game->reel(i).size(), sizes[i]);
  ASSERT_TRUE(tapSpin());
  // Type 1 is the first chip in cash; the gold types start at 4.
  EXPECT_EQ(lastTurnType(), "1");
  // Seeded after the tap and just before the reply, since the strips are drawn when the result
  // arrives.
  engine::seedRandom(7u);
  BINMatchEndResponse r = result("5,52,1,17,33", {{65, ""}});
  route(r, message_type::kMatchEnd);
  std::mt19937 again(7u);
  const int finals[] = {5, 52, 1, 17, 33};
  // The expected strips must be drawn in reel order from one engine, or the draws no longer line
  // up.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(game->strip(i), cards::drawStrip(finals[i], static_cast<int>(sizes[i]), again)) << i;
  }
  // The last reel stops between 5200 and 5300 ms after the result, which the timeline tests below
  // rely on too.
  h.advance(5300);
  for (std::size_t i = 0; i < 5; ++i) {
    auto* sprite = dynamic_cast<engine::Sprite*>(game->reel(i)[0]);
    EXPECT_EQ(sprite->getImageName(), MiniPoker::cardPicture(finals[i])) << i;
    // Index 0 is the final card; it ends above the rest of its strip.
    EXPECT_GT(sprite->getPositionY(), game->reel(i)[1]->getPositionY()) << "the strip dropped below";
  }
}

TEST_F(MiniPokerTest, NoTitleIdAppliesTheBalanceWhenTheLastReelStops) {
  open(MiniPoker::kZone);
  ASSERT_TRUE(tapSpin());
  // The balance after the stake is 999900 and the win is 400, so the two steps can be told apart.
  money(999900, 400, "miniPokerSpin");
  EXPECT_EQ(Common::getInstance()->getCash(), 999900) << "the stake at once";
  // Id 65 brings no title, even with a message, so nothing delays the balance after the reels.
  BINMatchEndResponse r = result("5,6,7,8,9", {{65, "ignored"}});
  route(r, message_type::kMatchEnd);
  h.advance(5200);
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  EXPECT_TRUE(game->isSpinning());
  // Crosses the stop of the last reel: 999900 + 400 = 1000300, with the spin over in the same
  // step.
  h.advance(100);
  EXPECT_EQ(Common::getInstance()->getCash(), 1000300);
  EXPECT_FALSE(game->isSpinning());
  EXPECT_EQ(game->getTitle(), nullptr);
  ASSERT_FALSE(host->reports.empty());
  // The host is told the new balance too, not just Common.
  EXPECT_EQ(host->reports.back().second, 1000300);
}

TEST_F(MiniPokerTest, AHandShowsItsTitleThenTheMoney) {
  open(MiniPoker::kZone);
  ASSERT_TRUE(tapSpin());
  money(999900, 2000, "miniPokerSpin");
  // The first emoticon decides the result. The second carries 54, the jackpot's id, and must not
  // start the celebration.
  BINMatchEndResponse r = result("5,9,13,17,21", {{60, "Thùng"}, {54, "not read"}});
  route(r, message_type::kMatchEnd);
  h.advance(5200);
  EXPECT_EQ(game->getTitle(), nullptr);
  h.advance(100);
  ASSERT_NE(game->getTitle(), nullptr);
  EXPECT_EQ(game->getTitle()->getString(), "Thùng");
  EXPECT_FALSE(game->isMoneyShown());
  h.advance(500);
  EXPECT_TRUE(game->isMoneyShown()) << "the money labels 0.5 s after the title";
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  // Brings the clock to 6900 ms after the result, by when the title is gone and the win of 2000 is
  // in the balance.
  h.advance(1100);
  EXPECT_EQ(Common::getInstance()->getCash(), 1001900);
  EXPECT_FALSE(game->isSpinning());
  EXPECT_EQ(game->getTitle(), nullptr);
  EXPECT_FALSE(game->isJackpotShowing());
}

// The nodes of a subtree in the order they are drawn, back to front.
void drawOrder(engine::Node* node, std::vector<engine::Node*>& out) {
  const std::vector<engine::Node*>& children = node->getChildren();
  std::size_t i = 0;
  // Children with a negative z order are drawn before their parent, the rest after it. Stopping at
  // the first that is not negative relies on the children being sorted by z order.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawOrder(children[i], out);
  out.push_back(node);
  for (; i < children.size(); ++i) drawOrder(children[i], out);
}

engine::Rect worldRect(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  // Two opposite corners give the rectangle of a node that is moved, scaled or mirrored, but not
  // of a tilted one. The minimum and the absolute difference handle mirrored nodes.
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  // Strict comparisons: rectangles that merely share an edge, such as 0 to 10 and 10 to 20, do not
  // overlap.
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

// A picture that hides what is under it: any shown sprite but the pack's
// overlays, which are outlines drawn over other pictures.
bool opaque(const engine::Node* node) {
  if (!dynamic_cast<const engine::Sprite*>(node) || !harness::Harness::visibleInTree(node) || node->getOpacity() == 0) {
    return false;
  }
  const auto& pack = harness::picturePack();
  const auto at = pack.find(node->describeImage());
  // A picture the pack does not list counts as opaque, so an unknown one is reported instead of
  // passed over.
  return at == pack.end() || at->second.kind != "overlay";
}

// The opaque pictures drawn after `label` over any part of it.
std::vector<std::string> drawnOver(engine::Node* root, const engine::Node* label) {
  std::vector<engine::Node*> order;
  drawOrder(root, order);
  const auto at = std::find(order.begin(), order.end(), label);
  std::vector<std::string> over;
  // Returns a text instead of an empty list, because an empty list would read as "nothing covers
  // it".
  if (at == order.end()) return {"(the label is not drawn)"};
  const engine::Rect mine = worldRect(label);
  // Whatever comes later in the drawing order lies on top of the label.
  for (auto it = at + 1; it != order.end(); ++it) {
    if (opaque(*it) && overlap(worldRect(*it), mine)) over.push_back((*it)->describe());
  }
  return over;
}

// The hand's title and the win are drawn above the card window and its
// cards, which still show through the frame.
TEST_F(MiniPokerTest, TheTitleAndTheWinAreDrawnOverTheCards) {
  // Three reels stop sooner than five, hence the shorter wait for the three-card game.
  const struct {
    int zone;
    const char* reason;
    const char* cards;
    int shownMs;  // the result shows when the last reel stops
  } cases[] = {{MiniPoker::kZone, "miniPokerSpin", "5,9,13,17,21", 5300},
               {MiniThreeCards::kZone, "miniBacaySpin", "2,16,31", 4300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    open(c.zone);
    ASSERT_TRUE(tapSpin());
    money(999900, 2000, c.reason);
    BINMatchEndResponse r = result(c.cards, {{60, "Thùng"}});
    route(r, message_type::kMatchEnd);
    h.advance(c.shownMs);
    engine::Label* title = game->getTitle();
    ASSERT_NE(title, nullptr);
    // Searches from the scene, so pictures outside the game node are counted as well.
    EXPECT_EQ(drawnOver(scene, title), std::vector<std::string>{});
    // The money labels come 500 ms after the title; 600 is past that and before the title goes.
    h.advance(600);
    std::vector<engine::Label*> wins;
    harness::Harness::walk(game->getCardFrame(), [&](engine::Node* n) {
      auto* label = dynamic_cast<engine::Label*>(n);
      // Finds the win by its grouped amount, leaving out the title, which hangs on the same frame.
      if (label && label != game->getTitle() && label->getString().find("2.000") != std::string::npos) wins.push_back(label);
    });
    ASSERT_EQ(wins.size(), 1u) << "the win on the card frame";
    EXPECT_EQ(drawnOver(scene, wins.front()), std::vector<std::string>{});
    // The frame drawn above the window is an open one: the cards show through.
    const auto frame = harness::picturePack().find(game->getCardFrame()->describeImage());
    ASSERT_NE(frame, harness::picturePack().end());
    // opaque() skips overlays, so the checks above hold for the frame only while the pack lists it
    // as one.
    EXPECT_EQ(frame->second.kind, "overlay");
    // The game must be gone from both the scene and Common before the next zone opens.
    game->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(MiniPokerTest, JackpotCelebratesPausesThePollAndAppliesTheWinAtTheEnd) {
  open(MiniPoker::kZone);
  ASSERT_TRUE(h.tap(game->getAutoButton()));
  EXPECT_TRUE(game->isAutoSpin());
  // The tap only switches auto-spin on; the Turn goes out on the next frame.
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  money(999900, 500000000, "miniPokerSpin");
  // Id 54 in first place makes this result a jackpot.
  BINMatchEndResponse r = result("48,52,44,40,36", {{54, "Nổ hũ"}});
  route(r, message_type::kMatchEnd);
  h.advance(5300);
  EXPECT_TRUE(game->isJackpotShowing());
  EXPECT_FALSE(game->isAutoSpin()) << "a jackpot stops auto-spin";
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  // Counted while the celebration runs, as the base for showing that polling has stopped.
  const int jars = senders.count(message_type::kJar);
  h.advance(7000);
  EXPECT_EQ(Common::getInstance()->getCash(), 500999900) << "the jackpot win reaches the balance";
  EXPECT_EQ(host->reports.back().second, 500999900);
  EXPECT_FALSE(game->isJackpotShowing());
  // More than twice the 6100 ms in which a poll is seen below, so silence here means the poll is
  // paused.
  h.advance(13000);
  EXPECT_EQ(senders.count(message_type::kJar), jars) << "no poll until a spin by hand";
  EXPECT_EQ(senders.count(message_type::kTurn), 1) << "auto-spin did not restart";
  ASSERT_TRUE(tapSpin());
  h.advance(6100);
  EXPECT_GT(senders.count(message_type::kJar), jars);
}

TEST_F(MiniPokerTest, Controls) {
  open(MiniPoker::kZone);
  // A balance equal to the stake spins.
  Common::getInstance()->setCash(100);
  // The first chip stakes 100 and the balance is exactly 100.
  EXPECT_TRUE(tapSpin());
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  h.tap(button(CardReelGame::kCurrencyTag));
  EXPECT_TRUE(game->getIsCash()) << "the switch is ignored while spinning";
  // A refused result ends the spin at once, and the test uses it again below to free the controls.
  BINMatchEndResponse bad;
  bad.set_responsecode(false);
  route(bad, message_type::kMatchEnd);
  EXPECT_FALSE(game->isSpinning());

  // Choosing the chosen chip sends no Jar.
  senders.sent.clear();
  ASSERT_TRUE(h.tap(button(806)));
  EXPECT_EQ(senders.count(message_type::kJar), 0);

  // Gold: turn types 4..6 and a Jar of that type.
  Common::getInstance()->setGold(5000000);
  ASSERT_TRUE(h.tap(button(CardReelGame::kCurrencyTag)));
  EXPECT_FALSE(game->getIsCash());
  EXPECT_EQ(game->getChipCaption(1), Common::convertIntToMoneyView(10000));
  ASSERT_EQ(senders.count(message_type::kJar), 1);
  // The switch to gold keeps the first chip and asks for its jackpot under type 4.
  EXPECT_EQ(senders.last<BINJarRequest>().jartype(), 4);
  for (int chip = 0; chip < 3; ++chip) {
    // Answers the open Jar request before the next chip is chosen.
    BINJarResponse jar;
    jar.set_responsecode(true);
    route(jar, message_type::kJar);
    h.tap(button(806 + chip));
    ASSERT_TRUE(tapSpin()) << chip;
    EXPECT_EQ(lastTurnType(), std::to_string(4 + chip));
    // Ends the spin, since the next chip can't be staked while this one runs.
    route(bad, message_type::kMatchEnd);
  }
  EXPECT_EQ(senders.all<BINJarRequest>(message_type::kJar).back()->jartype(), 6);

  // Short of gold: the refusal names the coin.
  Common::getInstance()->setGold(99999);
  senders.sent.clear();
  // The third chip is still chosen and stakes 100000 gold, one more than the 99999 held.
  tapSpin();
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
  EXPECT_EQ(toastText(), harness::gameText("MESSAGE_NOTENOUGHMONEY1") + harness::gameText("TXT_COIN") +
                             harness::gameText("MESSAGE_NOTENOUGHMONEY2"));
}

TEST_F(MiniPokerTest, TheAutoSwitchIsNamedOnceOffAndOn) {
  open(MiniPoker::kZone);
  h.frames(1);
  const std::string name = harness::gameText("TXT_AUTO_SPIN");
  // Counting the name catches a switch that shows both its states' captions together, or neither.
  EXPECT_EQ(minitest::timesShown(game, name), 1) << "off";
  ASSERT_TRUE(h.tap(game->getAutoButton()));
  ASSERT_TRUE(game->isAutoSpin());
  EXPECT_EQ(minitest::timesShown(game, name), 1) << "on";
}

TEST_F(MiniPokerTest, BrokenResultsEndTheSpinAndTheNextIsAccepted) {
  // A result needs five different ids from 1 to 52 and an emoticon; each case breaks one of these
  // rules.
  const struct {
    const char* what;
    BINMatchEndResponse reply;
  } cases[] = {
      {"four ids", result("1,2,3,4", {{60, "x"}})},
      {"an id 0", result("0,2,3,4,5", {{60, "x"}})},
      {"an id 53", result("1,2,3,4,53", {{60, "x"}})},
      {"a repeat", result("1,2,3,4,4", {{60, "x"}})},
      {"not numbers", result("a,b,c,d,e", {{60, "x"}})},
      {"no cards", result("", {{60, "x"}})},
      {"no emoticon", result("1,2,3,4,5", {})},
  };
  open(MiniPoker::kZone);
  for (const auto& c : cases) {
    // Starting with auto-spin lets each case show that a broken result stops the repeat as well as
    // the spin.
    ASSERT_TRUE(h.tap(game->getAutoButton())) << c.what;
    h.frames(1);
    ASSERT_TRUE(game->isSpinning()) << c.what;
    BINMatchEndResponse r = c.reply;
    route(r, message_type::kMatchEnd);
    // Checked without advancing the clock: the spin ends on the reply itself, with no reel run.
    EXPECT_FALSE(game->isSpinning()) << c.what;
    EXPECT_FALSE(game->isAutoSpin()) << c.what;
    senders.sent.clear();
    // A spin by hand must be accepted right after the failure and then run to its normal end.
    ASSERT_TRUE(tapSpin()) << c.what;
    BINMatchEndResponse good = result("1,2,3,4,5", {{65, ""}});
    route(good, message_type::kMatchEnd);
    h.advance(7500);
    EXPECT_FALSE(game->isSpinning()) << c.what;
  }
}

TEST_F(MiniPokerTest, ButtonsOpenHelpAndHistoryAndCloseWaitsForTheExitZone) {
  open(MiniPoker::kZone);
  harness::expectButtonsReachable(game);
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/minipoker.png"));
  ASSERT_TRUE(tapSpin());
  h.tap(button(CardReelGame::kHistoryTag));
  // History is refused during a spin, while the top players' button just after it still opens the
  // popup.
  EXPECT_EQ(toastText(), harness::gameText("MESSAGE_WAIT"));
  h.tap(button(CardReelGame::kTopTag));
  h.advance(400);
  auto popups = h.findAll<PopupLichSuMiniPoker>();
  // Exactly one popup also proves that the refused tap opened none.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_NE(popups[0]->getTabNode(1), nullptr);
  ASSERT_EQ(senders.count(message_type::kLookUpGameHistory), 1);
  EXPECT_EQ(senders.last<BINLookUpGameHistoryRequest>().zoneid(), 19);
  popups[0]->removeFromParent();
  senders.sent.clear();
  ASSERT_TRUE(h.tap(button(SpinGameView::kCloseTag)));
  EXPECT_EQ(senders.count(message_type::kExitRoom), 1);
  // Closing only sends the request to leave; the game stays on the host until that is answered.
  EXPECT_NE(host->getChildByTag(MiniPoker::kTag), nullptr);
}

}  // namespace
}  // namespace cardtest
