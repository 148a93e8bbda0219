// Mini three cards: its pictures, its timeline and its no-title id.
#include <string>
#include <vector>

#include "CardReelFixture.h"

namespace cardtest {
namespace {

// Drives the three-card reel game through the shared card fixture on a virtual clock. A test opens
// the zone, taps spin or auto, routes a money update and a match result, then advances time and
// reads cash, title and requests sent. The order matters: the spin must be asked before its result
// is routed, and the game must be open before any of its buttons is looked up.
class MiniThreeCardsTest : public CardTest {};

TEST(MiniThreeCardsPictures, CardIdsToFrames) {
  const struct {
    int id;
    const char* frame;
  } cases[] = {{1, "45x.png"}, {2, "46x.png"}, {3, "48x.png"}, {4, "47x.png"}, {5, "49x.png"}, {6, "50x.png"},
               {7, "52x.png"}, {8, "51x.png"}, {9, "01x.png"}, {11, "04x.png"}, {12, "03x.png"}};
  // The frames do not follow the ids in order (3 gives 48x but 4 gives 47x), so the pairs are
  // listed one by one.
  for (const auto& c : cases) EXPECT_EQ(MiniThreeCards::cardPicture(c.id), c.frame) << c.id;
}

TEST_F(MiniThreeCardsTest, TheCardsStandWholeInTheirWindow) {
  ASSERT_NE(open(MiniThreeCards::kZone), nullptr);
  expectCardsWholeInTheWindow();
}

TEST_F(MiniThreeCardsTest, ResultAtFourAndAQuarterAndTheNextAutoSpinTwoSecondsLater) {
  ASSERT_NE(open(MiniThreeCards::kZone), nullptr);
  ASSERT_EQ(game->reelCount(), 3u);
  EXPECT_EQ(game->reel(1).size(), 18u);
  EXPECT_EQ(game->reel(2).size(), 30u);
  ASSERT_TRUE(h.tap(game->getAutoButton()));
  h.frames(1);
  ASSERT_EQ(senders.count(message_type::kTurn), 1);
  // The balance becomes 999900 at once, while the 300 stays back until the reels finish: 999900 +
  // 300 = 1000200.
  money(999900, 300, "miniBacaySpin");
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  BINMatchEndResponse r = result("9,11,12", {{72, "ignored"}});
  route(r, message_type::kMatchEnd);
  // Stops just short of 4.25 s, so the next 100 ms step brackets the moment of the result.
  h.advance(4200);
  EXPECT_EQ(Common::getInstance()->getCash(), 999900);
  h.advance(100);
  EXPECT_EQ(Common::getInstance()->getCash(), 1000200) << "72: the money at once";
  EXPECT_EQ(game->getTitle(), nullptr);
  h.advance(1900);  // 6.2 s
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  h.advance(100);  // 6.3 s
  EXPECT_EQ(senders.count(message_type::kTurn), 2);
  auto* last = dynamic_cast<engine::Sprite*>(game->reel(2)[0]);
  EXPECT_EQ(last->getImageName(), "03x.png");
}

TEST_F(MiniThreeCardsTest, SixtyFiveIsAHandHereAndMoreThanThreeCardsIsRefused) {
  open(MiniThreeCards::kZone);
  ASSERT_TRUE(h.tap(button(CardReelGame::kSpinTag)));
  // Four ids for three reels: the result is refused and the spin ends, which lets the button be
  // tapped again below.
  BINMatchEndResponse four = result("1,2,3,4", {{65, "Sáp"}});
  route(four, message_type::kMatchEnd);
  EXPECT_FALSE(game->isSpinning());
  ASSERT_TRUE(h.tap(button(CardReelGame::kSpinTag)));
  BINMatchEndResponse r = result("1,2,3", {{65, "Sáp"}});
  route(r, message_type::kMatchEnd);
  h.advance(4300);
  ASSERT_NE(game->getTitle(), nullptr);
  EXPECT_EQ(game->getTitle()->getString(), "Sáp");
  harness::expectButtonsReachable(game);
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/minithreecards.png"));
}

}  // namespace
}  // namespace cardtest
