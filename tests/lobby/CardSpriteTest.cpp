/*
 * Drives card sprites through taps and timed moves and checks their pictures, positions, scale and
 * reports to the game. The zone id in the Common singleton chooses the picture rule and whether a
 * hand card can be touched, so a test sets it before it makes a sprite. Taps go through the
 * fixture's h, and Recorder keeps what the move delegate is told. Animations advance only when a
 * test moves the clock, in milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CardSprite.h"
#include "TableFixture.h"
#include "engine/Log.h"

namespace {

// One report from a hand card, with the state it had before the tap.
struct Move {
  int id;
  bool wasRaised;
};

class Recorder : public CardSpriteMoveDelegate {
 public:
  // The two coordinates are dropped; tests read the position from the sprite itself.
  void onEventCardSpriteMove(int cardId, float, float, bool wasRaised) override { moves.push_back({cardId, wasRaised}); }
  std::vector<Move> moves;
};

class CardSpriteTest : public lobbytest::TableTest {
 protected:
  // Makes a hand card centred on (300, 100) and adds it to the scene, where taps can reach it. The
  // zone must be set before create, as picture and touch handling depend on it. The result is null
  // when create refuses the id, so callers assert on it before use.
  CardSprite* handCard(int zone, int id) {
    Common::getInstance()->setZoneId(zone);
    CardSprite* card = CardSprite::create(Card(id), 0, 80, &recorder);
    if (!card) return nullptr;
    card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    card->setPosY(100);
    card->setPosition(300, 100);
    main->addChild(card);
    return card;
  }
  Recorder recorder;
};

// A tap lifts the card by 50, from 100 to 150, and the next one puts it back. The report carries
// the state before the change, so the first tap says false and the second true.
TEST_F(CardSpriteTest, TapRaisesThenLowersAndTellsTheGame) {
  CardSprite* card = handCard(5, 17);
  ASSERT_NE(card, nullptr);
  EXPECT_FLOAT_EQ(card->getScale(), 0.8f);  // 80 wide from a 100-wide frame

  ASSERT_TRUE(h.tap(card));
  EXPECT_EQ(card->getState(), CARD_RAISED);
  EXPECT_FLOAT_EQ(card->getPositionY(), 150);
  ASSERT_TRUE(h.tap(card));
  EXPECT_EQ(card->getState(), CARD_RESTING);
  EXPECT_FLOAT_EQ(card->getPositionY(), 100);

  ASSERT_EQ(recorder.moves.size(), 2u);
  EXPECT_EQ(recorder.moves[0].id, 17);
  EXPECT_FALSE(recorder.moves[0].wasRaised);
  EXPECT_TRUE(recorder.moves[1].wasRaised);
}

// The touch area is the scaled card, x from 260 to 340 and y from 60 to 140. A touch at x = 345
// misses by 5, while (335, 135) is just inside the corner.
TEST_F(CardSpriteTest, TouchOutsideTheCardIsNotTaken) {
  CardSprite* card = handCard(5, 17);
  ASSERT_NE(card, nullptr);
  // 80 x 80 around (300, 100).
  EXPECT_FALSE(h.tapAt(engine::Vec2(345, 100)));
  EXPECT_TRUE(recorder.moves.empty());
  EXPECT_TRUE(h.tapAt(engine::Vec2(335, 135)));
  EXPECT_EQ(recorder.moves.size(), 1u);
}

TEST_F(CardSpriteTest, PlayedCardIgnoresTaps) {
  CardSprite* card = handCard(4, 9);
  ASSERT_NE(card, nullptr);
  // The state alone blocks the tap: zone 4 and the position are those of an ordinary hand card.
  card->setState(CARD_PLAYED);
  h.tap(card);
  EXPECT_TRUE(recorder.moves.empty());
  EXPECT_FLOAT_EQ(card->getPositionY(), 100);
}

// In zone 1 a hand card is made without touch handling, so the tap finds no taker. Id 3 shows
// picture 48 by that game's rule.
TEST_F(CardSpriteTest, ThreeCardsHandCardHasNoTouchHandling) {
  CardSprite* card = handCard(1, 3);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->hasTouchHandling());
  EXPECT_EQ(card->getImageName(), "48x.png");
  EXPECT_FALSE(h.tap(card));
  EXPECT_TRUE(recorder.moves.empty());
}

// createCard gives a face-down card that does take a tap in zone 1, unlike one from create.
// Turning it is not a move, so the delegate hears nothing.
TEST_F(CardSpriteTest, FaceDownCardTurnsOnTapInThreeCards) {
  Common::getInstance()->setZoneId(1);
  CardSprite* card = CardSprite::createCard(Card(3), 0, 80, &recorder);
  ASSERT_NE(card, nullptr);
  card->setPosition(300, 100);
  main->addChild(card);
  EXPECT_EQ(card->getImageName(), "card_cover.png");
  EXPECT_FALSE(card->isFlip());
  ASSERT_TRUE(h.tap(card));
  EXPECT_TRUE(card->isFlip());
  // isFlip changes with the tap itself, but the picture follows an animation, so the clock must
  // run before the face can be checked.
  h.advance(150);
  EXPECT_EQ(card->getImageName(), "48x.png");
  EXPECT_TRUE(recorder.moves.empty());
}

TEST_F(CardSpriteTest, IdsOutsideTheDeckMakeNoSprite) {
  for (int id : {0, 53, -4}) {
    // A new capture for each id keeps a message about an earlier id from satisfying the check
    // below.
    engine::LogCapture log;
    Common::getInstance()->setZoneId(5);
    EXPECT_EQ(CardSprite::create(Card(id), 0, 80, &recorder), nullptr) << id;
    EXPECT_EQ(CardSprite::createCard(Card(id), 0, 80, &recorder), nullptr) << id;
    EXPECT_EQ(OtherCardSprite::create(id, 80), nullptr) << id;
    EXPECT_TRUE(log.contains("not a card")) << id;
  }
}

// In zones 2, 3 and 11 the pile shows the plain id while the hand uses the game's numbering; zones
// 1, 4 and 12 use one numbering for both. Code that draws the same card in both places must not
// swap the two lookups.
TEST_F(CardSpriteTest, TablePileNamesDifferFromTheHandRule) {
  struct Case {
    int zone, id;
    const char* hand;
    const char* pile;
  } cases[] = {
      {3, 1, "49x.png", "01x.png"},   // Poker: the hand uses Mau Binh numbering
      {2, 4, "49x.png", "04x.png"},   // Xi To
      {11, 3, "52x.png", "03x.png"},  // Lieng
      {4, 8, "52x.png", "52x.png"},   // Phom both ways
      {12, 5, "01x.png", "01x.png"},
      {1, 3, "48x.png", "48x.png"},
  };
  for (const Case& c : cases) {
    Common::getInstance()->setZoneId(c.zone);
    EXPECT_EQ(Card(c.id).getActualName(), c.hand) << c.zone;
    EXPECT_EQ(OtherCardSprite::getSpriteName(c.id), c.pile) << c.zone;
  }
}

// Cards in a row stand 0.8 of a width apart and the row is centred on the screen. With width 80
// the step is 64, so three cards start at 640 - 64 = 576 and two start at 640 - 32 = 608. A single
// card ignores its index: index 5 still gives 640.
TEST_F(CardSpriteTest, PlayedCardTargets) {
  const engine::Vec2 origin(0, 0);
  const engine::Size size(1280, 720);
  struct Case {
    int count, index, offset;
    float x;
  } cases[] = {
      {1, 0, 0, 640}, {1, 5, 0, 640}, {1, 3, 20, 660}, {3, 0, 0, 640 - 80 * 0.8f}, {3, 2, 0, 640 + 80 * 0.8f},
      {2, 0, 0, 640 - 40 * 0.8f},
  };
  for (const Case& c : cases) {
    engine::Vec2 t = OtherCardSprite::centerTarget(c.count, c.index, origin, size, 80, c.offset);
    EXPECT_FLOAT_EQ(t.x, c.x) << c.count << "/" << c.index;
    EXPECT_FLOAT_EQ(t.y, 720 * 0.55f);
  }
}

TEST_F(CardSpriteTest, PlayedCardLandsTurnedWithinTenDegrees) {
  Common::getInstance()->setZoneId(5);
  for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
    // The landing angle is random; fixed seeds make a failure repeatable.
    engine::seedRandom(seed);
    OtherCardSprite* card = OtherCardSprite::create(7, 80);
    ASSERT_NE(card, nullptr);
    main->addChild(card);
    card->setMoveToCenter(1, 0, engine::Vec2(0, 0), engine::Size(1280, 720), 80, 0);
    h.advance(400);
    EXPECT_NEAR(card->getPositionX(), 640, 0.01);
    // Two factors multiply here: 80 / 100 from fitting the frame to the width, and a further 0.8
    // for a played card, giving 0.64.
    EXPECT_NEAR(card->getScale(), 0.8f * 0.8f, 1e-4);
    EXPECT_LE(std::abs(card->getRotation()), 10.f);
    // The angle is a whole number of degrees, so rounding must not change it.
    EXPECT_EQ(card->getRotation(), std::round(card->getRotation()));
  }
}

// A row starts at 1.25 widths for seats 0 and 1 and at -3.5 for seats 2 and 3, and grows to the
// right by 0.4 of a width per card. With width 60, seat 0 index 2 gives 75 + 2 * 24 = 123. Seats 0
// and 3 lie below the origin, 1 and 2 above. Seat 4 has no row and gives the origin.
TEST_F(CardSpriteTest, PhomPilePositions) {
  const float w = 60, hgt = 60 * 1.490909f;
  struct Case {
    int seat, index;
    float x, y;
  } cases[] = {
      {0, 0, 1.25f * w, -1.05f * hgt}, {0, 2, 1.25f * w + 0.8f * w, -1.05f * hgt}, {1, 1, 1.25f * w + 0.4f * w, 0.5f * hgt},
      {2, 0, -3.5f * w, 0.5f * hgt},   {3, 3, -3.5f * w + 1.2f * w, -1.05f * hgt}, {4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    engine::Vec2 p = OtherCardSprite::getCardPostionPhom(c.seat, c.index, w);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.seat << "/" << c.index;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.seat << "/" << c.index;
  }
}

// The cover must sit exactly where card 0 of the row goes. Seat 7 checks that both functions also
// agree beyond the four seats.
TEST_F(CardSpriteTest, PhomPileCoverStartsTheSeatsRow) {
  for (int seat : {0, 1, 2, 3, 7}) {
    EXPECT_EQ(OtherCardSprite::getCardCoverPostionPhom(seat, 60), OtherCardSprite::getCardPostionPhom(seat, 0, 60))
        << seat;
  }
}

TEST_F(CardSpriteTest, SentCardTravelsToTheMeldAndStays) {
  Common::getInstance()->setZoneId(4);
  OtherCardSprite* card = OtherCardSprite::create(9, 80);  // 100-wide frame
  ASSERT_NE(card, nullptr);
  main->addChild(card);
  // The card jumps to the start point at once and then travels. It also changes size on the way:
  // the target width 50 on a 100-wide frame ends at scale 0.5.
  card->setMoveGuiBaiPhom(engine::Vec2(100, 100), engine::Vec2(500, 300), 50);
  EXPECT_EQ(card->getPosition(), engine::Vec2(100, 100));
  h.advance(300);
  EXPECT_EQ(card->getPosition(), engine::Vec2(500, 300));
  EXPECT_FLOAT_EQ(card->getScale(), 0.5f);
  EXPECT_EQ(card->getParent(), main);
}

TEST_F(CardSpriteTest, TableCardWithTouchHandlingKeepsTouchesFromWhatIsBelow) {
  Common::getInstance()->setZoneId(5);
  CardSprite* below = handCard(5, 17);  // 80 x 80 around (300, 100)
  ASSERT_NE(below, nullptr);
  OtherCardSprite* card = OtherCardSprite::create(7, 40);  // 40 x 40 around (300, 100)
  ASSERT_NE(card, nullptr);
  card->setPosition(300, 100);
  main->addChild(card, 5);
  EXPECT_TRUE(h.tapAt(engine::Vec2(300, 100))) << "a card without handling lets the touch through";
  EXPECT_EQ(recorder.moves.size(), 1u);

  // From here the upper card claims touches inside its own area, so the hand card's count stays at
  // 1.
  card->addEvent(0);
  EXPECT_TRUE(h.tapAt(engine::Vec2(300, 100)));
  EXPECT_EQ(recorder.moves.size(), 1u) << "the card took it and did nothing";
  EXPECT_EQ(card->getPosition(), engine::Vec2(300, 100));
  // The first tap raised the hand card by 50, so it now covers y from 110 to 190 and x from 260 to
  // 340. The point is inside that, but outside the upper card, which ends at (320, 120).
  EXPECT_TRUE(h.tapAt(engine::Vec2(335, 135)));
  EXPECT_EQ(recorder.moves.size(), 2u) << "outside the card the hand card gets it";
}

// The face is built from the picture number, four pictures to a value, starting at the three.
// Picture 40 gives (40 - 1) / 4 = 9, nine steps above the three, which is the queen; (40 - 1) % 4
// = 3 is the heart. After the king come the ace and the two.
TEST_F(CardSpriteTest, ComposedFaceFollowsThePileRule) {
  struct Case {
    int zone, id;
    const char* glyph;
    const char* suit;
  } cases[] = {
      {5, 1, "card_3.png", "spade"},    // picture 1: the three of the lowest suit
      {5, 52, "card_2.png", "heart"},   // picture 52: the two of the highest
      {5, 45, "card_1.png", "spade"},   // the ace
      {5, 40, "card_12.png", "heart"},  // picture 40: the queen
      {4, 9, "card_3.png", "spade"},    // Phom: id 9 is picture 1
      {3, 1, "card_3.png", "spade"},    // Poker piles use the plain id
      {12, 5, "card_3.png", "spade"},   // Mau Binh: id 5 is picture 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << " id " << c.id);
    Common::getInstance()->setZoneId(c.zone);
    CardView* view = CardView::create(c.id, 50);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getImageName(), "card_null.png");
    EXPECT_FLOAT_EQ(view->getScale(), 0.5f);
    EXPECT_EQ(view->getValueGlyph()->getImageName(), c.glyph);
    // The glyph is black for hearts too.
    EXPECT_EQ(view->getValueGlyph()->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(view->getSmallSuit()->getImageName(), std::string("card_small_") + c.suit + ".png");
    EXPECT_EQ(view->getLargeSuit()->getImageName(), std::string("card_") + c.suit + ".png");
    // The small suit sits above and to the left of the large one.
    EXPECT_LT(view->getSmallSuit()->getPositionX(), view->getLargeSuit()->getPositionX());
    EXPECT_GT(view->getSmallSuit()->getPositionY(), view->getLargeSuit()->getPositionY());
  }
  engine::LogCapture log;
  EXPECT_EQ(CardView::create(53, 50), nullptr);
  EXPECT_TRUE(log.contains("not a card"));
}

}  // namespace
