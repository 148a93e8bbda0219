/*
 * Drives one Phom card with simulated touches and checks how it tells a tap from a drag. The
 * fixture puts card 7 at (400, 200) in the main layer with a recorder as its move delegate, and
 * the tests compare the card's state and place with the calls recorded. The zone id in the Common
 * singleton decides whether a drag moves the card, so the fixture sets it to 4 before a test and
 * back to -1 afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common.h"
#include "engine/PictureSizes.h"
#include "harness/SceneFixture.h"
#include "phom/PhomCardSprite.h"

namespace {

struct Drop {
  int number;
  bool moved;
};

// Keeps only the number and the moved flag of each report; the coordinates are ignored.
class Recorder : public PhomCardSpriteMoveDelegate {
 public:
  void onEventPhomCardSpriteMove(int number, float, float, bool moved) override { calls.push_back({number, moved}); }
  std::vector<Drop> calls;
};

class PhomCardSpriteTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    Common::getInstance()->setZoneId(4);
    MainLayerTest::SetUp();
    picture("07x.png", 110, 164);
    card = PhomCardSprite::create(Card(7), 3, 110, &recorder);
    ASSERT_NE(card, nullptr);
    card->setPosY(200);
    card->setPosition(400, 200);
    main->addChild(card, 23);
  }
  void TearDown() override {
    Common::getInstance()->setZoneId(-1);
    MainLayerTest::TearDown();
  }

  Recorder recorder;
  PhomCardSprite* card = nullptr;
};

TEST_F(PhomCardSpriteTest, ATapRaisesAndTheNextLowers) {
  EXPECT_EQ(card->getNumberValue(), 7);
  EXPECT_EQ(card->getCurentX(), 3);
  ASSERT_TRUE(h.tap(card));
  EXPECT_EQ(card->getState(), CARD_RAISED);
  EXPECT_FLOAT_EQ(card->getPositionY(), 200 + PhomCardSprite::kRaise);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].number, 7);
  ASSERT_TRUE(h.tap(card));
  EXPECT_EQ(card->getState(), CARD_RESTING);
  EXPECT_FLOAT_EQ(card->getPositionY(), 200);
  EXPECT_EQ(recorder.calls.size(), 1u) << "lowering is not reported";
}

TEST_F(PhomCardSpriteTest, ADragMovesByTheFingersTravelAndReportsTheDropOnce) {
  // Off the card's centre, so a drag that jumped to the finger would show.
  const engine::Vec2 start(card->getPositionX() + 20, card->getPositionY() - 30);
  ASSERT_TRUE(h.touchBegan(start));
  EXPECT_EQ(card->getLocalZOrder(), PhomCardSprite::kDragZOrder);
  h.touchMoved(start + engine::Vec2(15, 5));
  h.touchMoved(start + engine::Vec2(40, 10));
  // The finger went from (420, 170) by (40, 10), so the card goes from (400, 200) to (440, 210); a
  // jump to the finger would put it at (460, 180).
  EXPECT_EQ(card->getPosition(), engine::Vec2(440, 210));
  EXPECT_TRUE(recorder.calls.empty());
  h.touchEnded(start + engine::Vec2(40, 10));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].number, 7);
  EXPECT_TRUE(recorder.calls[0].moved);
  EXPECT_EQ(card->getLocalZOrder(), PhomCardSprite::kDroppedZOrder);
  EXPECT_FALSE(card->isMoved());
  EXPECT_EQ(card->getState(), CARD_RESTING) << "a drop is not a tap";
}

// The same travel that drags a card in zone 4 leaves it in place in zone 5, and the release counts
// as a tap, so the card ends raised.
TEST_F(PhomCardSpriteTest, OutsideThePhomZoneTheCardDoesNotFollowTheFinger) {
  Common::getInstance()->setZoneId(5);
  const engine::Vec2 start = card->getPosition();
  ASSERT_TRUE(h.touchBegan(start));
  h.touchMoved(start + engine::Vec2(40, 10));
  EXPECT_EQ(card->getPosition(), start);
  h.touchEnded(start + engine::Vec2(40, 10));
  EXPECT_EQ(card->getState(), CARD_RAISED);
}

// Numbers 53 and 0, just outside 1..52, give null; create() with no card still makes a sprite,
// with number 0.
TEST_F(PhomCardSpriteTest, OnlyRealCardsAreMade) {
  EXPECT_EQ(PhomCardSprite::create(Card(53), 0, 110, &recorder), nullptr);
  EXPECT_EQ(PhomCardSprite::createCard(Card(0), 0, 110, &recorder), nullptr);
  PhomCardSprite* back = PhomCardSprite::createCard(Card(7), 0, 55, &recorder);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->hasTouchHandling());
  PhomCardSprite* empty = PhomCardSprite::create();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getNumberValue(), 0);
  EXPECT_EQ(empty->getState(), CARD_RESTING);
}

}  // namespace
