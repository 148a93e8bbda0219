/*
 * Plays matches at a Xi To table against an XitoScene by handing it built server replies, then
 * reads the cards, labels, dimmer and recorded requests it leaves behind. The usual path is to
 * open a five-player table, start a match with two own cards, let time pass, answer the choice of
 * a face-up card with a turn reply, deal further cards the same way and close with a match end.
 * Replies act on the scene at once while movements need time, so checks of resting positions or
 * pictures come after advancing the clock. The table and the recorder of sent requests belong to
 * the base fixture, and tests that loop over cases reopen the table or clear the recorder so that
 * one case does not count in the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "MSprite.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "enter_room.pb.h"
#include "../betting/BettingTableFixture.h"
#include "maubinh/MauBinhCardHandler.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "xito/XitoScene.h"

namespace {

using bettingtest::addArgs;
using bettingtest::Args;
using bettingtest::player;

// The 2 given to the base is the number the replies built here set as zone id, and the one the
// turn requests are expected to carry. The user ids in use lie beyond 32 bits and are consecutive
// from me to D, which later tests use to work out card ids from a user id.
class XitoSceneTest : public bettingtest::BettingSceneTest<XitoScene> {
 protected:
  XitoSceneTest() : BettingSceneTest(2) {}

  // The own user takes index 0, and A to D follow in seat order.
  XitoScene* openFive() { return open({player(me, 0), player(A, 1), player(B, 2), player(C, 3), player(D, 4)}); }

  // One reply reports what acted did and who is next; a next of 0 means that nobody is. With ok
  // false it becomes the refusal the server sends to a turn it does not accept, with a message for
  // the user.
  void turn(std::int64_t acted, std::int64_t next, const Args& args, bool ok = true) {
    BINTurnResponse* r = turnReply(acted, next, args);
    // Set after turnReply has built the message, so that ok has the last word on the outcome.
    r->set_responsecode(ok);
    if (!ok) r->set_message("Chưa đến lượt của bạn.");
    reply(r, 1011);
  }
  // Args carry the cards, while the hand names travel separately as one text entry per user, in
  // the order given. Without texts the match ends with no hand named.
  void matchEnd(const Args& args, const std::vector<std::pair<std::int64_t, std::string>>& texts = {}) {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(2);
    for (const auto& [id, text] : texts) {
      BINTextEmoticon* t = r->add_textemoticons();
      t->set_userid(id);
      t->set_emoticonid(1);
      t->set_message(text);
    }
    addArgs(r, args);
    reply(r, 1017);
  }

  XitoAvatar* seat(std::int64_t id) { return table->xitoSeat(id); }
  // The ids keep the order of the row on the table, so comparing the result checks the order of
  // the cards as well as which ones are there.
  std::vector<int> choiceIds() {
    std::vector<int> out;
    for (CardSelectToFlip* c : table->getChoiceCards()) out.push_back(c->getCard().getValue());
    return out;
  }
  // The own two cards up for the choice, the others with their covers.
  void openChoice(const char* own = "9,40") {
    // A start that names 0 as first turn is the one that begins with antes and covers, so the
    // choice opens over a table whose other seats already hold two covers each.
    openFive();
    startMatch(0, {{"currentCards", own}, {"totalMoneyBet", "5000"}, {"sid", "201"}});
    // Time for the cards to arrive and the display to come up; the dimmer and the banner are
    // expected in place from here on.
    h.advance(700);
  }
};

// The same hands go through both ways of raising cards: the own row with showCardSuggession, and
// another seat whose last cover is turned by flipRemainCard. Ids run four to a rank, so 1 to 4 are
// quads and steps of 4 keep the suit: 1, 5, 9, 13, 17 is a straight flush.
TEST_F(XitoSceneTest, BestGroupLiftsByHandType) {
  using H = MauBinhCardHandler;
  // The last column is the number of cards that must rise. A flush and a full house raise five,
  // the two straights raise none, and four cards raise none even with a pair among them, while
  // three cards with a pair raise two.
  const struct {
    const char* what;
    std::vector<int> hand;
    int type;
    std::size_t lifted;
  } cases[] = {
      {"a pair", {1, 2, 9, 14, 30}, H::kOnePair, 2},
      {"two pairs", {1, 2, 9, 10, 30}, H::kTwoPair, 4},
      {"trips", {1, 2, 3, 14, 30}, H::kThreeOfAKind, 3},
      {"a straight", {1, 6, 11, 16, 17}, H::kStraight, 0},
      {"a flush", {1, 9, 17, 25, 45}, H::kFlush, 5},
      {"a full house", {1, 2, 3, 9, 10}, H::kFullHouse, 5},
      {"quads", {1, 2, 3, 4, 30}, H::kFourOfAKind, 4},
      {"a straight flush", {1, 5, 9, 13, 17}, H::kStraightFlush, 0},
      {"four cards", {1, 2, 9, 14}, H::kNone, 0},
      {"three cards with a pair", {1, 2, 9}, H::kOnePair, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The case is the hand it says it is.
    if (k.hand.size() == 5) {
      // Guards the table itself: a hand whose ids do not form the type it names would make the
      // counts below meaningless. Shorter hands skip this, so their type is there for reading.
      EXPECT_EQ(H::getInstance()->getValue(k.hand).type, k.type);
    }
    openFive();
    std::string list;
    for (int id : k.hand) list += (list.empty() ? "" : ",") + std::to_string(id);
    // The own hand: the choice cards of a re-entry carry the ids.
    table->latBai(k.hand);
    // Resting heights are taken before the suggestion, because the rise is measured against them.
    std::vector<float> y;
    for (CardSelectToFlip* c : table->getChoiceCards()) y.push_back(c->getPositionY());
    table->showCardSuggession(k.hand);
    std::size_t up = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      CardSelectToFlip* c = table->getChoiceCards()[i];
      const float rise = c->getPositionY() - y[i];
      if (rise > 0) {
        ++up;
        // A quarter of the card's height as drawn: a card 200 high at scale 0.5 rises by 25. The
        // scale has to be in the sum, or the rise would depend on the picture's own size.
        EXPECT_FLOAT_EQ(rise, 0.25f * c->getHeight() * c->getScaleY());
      }
    }
    EXPECT_EQ(up, k.lifted);
    // A seat: its hidden card turns at the end, then the same cards rise.
    XitoAvatar* s = seat(A);
    // As many covers as the hand has cards, which is one more than the ids turned next. That
    // difference of one is what flipCards needs before it turns anything.
    s->addCardCover(50, static_cast<int>(k.hand.size()));
    // Leaves out the first card as the hidden one: from 1, 2, 9, 14, 30 the seat learns 2, 9, 14,
    // 30 and keeps one cover.
    std::vector<int> known(k.hand.begin() + 1, k.hand.end());
    s->flipCards(known);
    std::vector<float> sy;
    for (engine::Sprite* c : s->getCards()) sy.push_back(c->getPositionY());
    std::vector<int> reversed(k.hand.rbegin(), k.hand.rend());  // the server's order is its own
    // The hidden card must be found as the id the seat does not hold yet, not by its place in the
    // list: reversed, the 1 of the first hand comes last and still has to end up in front.
    s->flipRemainCard(reversed);
    EXPECT_EQ(s->getCardValues().front(), k.hand.front());
    std::size_t seatUp = 0;
    // The comparison adds 1 for a card that now stands higher than before, so the sum is the
    // number of raised cards.
    for (std::size_t i = 0; i < sy.size(); ++i) seatUp += s->getCards()[i]->getPositionY() > sy[i];
    EXPECT_EQ(seatUp, k.lifted);
  }
}

// The rows fit one rule: of m cards, card i moves left by the smaller of n and m - 1 - i half
// widths, and nothing moves when n is above m. For 4/2 that is 2, 2, 1, 0, so the last card stays
// where it is; 2/3 gives 0, 0.
TEST_F(XitoSceneTest, TranslateCardGrowsTheRowLeftInHalfCards) {
  const struct {
    int m, n;
    std::vector<int> halves;  // how many half widths each card moves left
  } cases[] = {
      {3, 1, {1, 1, 0}}, {2, 2, {1, 0}}, {4, 2, {2, 2, 1, 0}}, {2, 3, {0, 0}}, {0, 1, {}},
  };
  openFive();
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.m) + "/" + std::to_string(k.n));
    XitoAvatar* s = seat(B);
    // The table is opened once for the whole loop, so the seat has to drop the cards of the case
    // before.
    s->clear();
    for (int i = 0; i < k.m; ++i) {
      MSprite* c = MSprite::createwithFrameName("card_cover.png");
      ASSERT_NE(c, nullptr);
      c->setScale(0.5f);
      // A known start of 0, 100, 200 and so on, wide enough apart to tell the cards, from which
      // the expected shift is subtracted.
      c->setPositionX(100.f * static_cast<float>(i));
      table->addChild(c);
      s->addCard(c, 10 + i);
    }
    s->translateCard(k.n);
    ASSERT_EQ(s->getCards().size(), k.halves.size());
    for (std::size_t i = 0; i < k.halves.size(); ++i) {
      engine::Sprite* c = s->getCards()[i];
      // Half of the width as drawn, so with the scale of 0.5 set above a picture 80 wide counts as
      // steps of 20.
      const float half = c->getContentSize().width * c->getScaleX() / 2;
      EXPECT_FLOAT_EQ(c->getPositionX(), 100.f * static_cast<float>(i) - static_cast<float>(k.halves[i]) * half) << i;
    }
  }
}

// Exactly one card must remain hidden after the turn. Lists that would leave none, as two ids for
// two covers, are refused as a whole, and so is a list for a seat that never got covers.
TEST_F(XitoSceneTest, FlipCardsOnlyForOneFewerFaceUpThanCards) {
  openFive();
  const struct {
    const char* what;
    int covers;  // -1: never given covers
    std::vector<int> faceUp;
    bool turned;
  } cases[] = {
      {"two covers, one face up", 2, {7}, true},
      {"three covers, two face up", 3, {7, 8}, true},
      {"one cover", 1, {}, false},
      {"one cover, one id", 1, {7}, false},
      {"two covers, two ids", 2, {7, 8}, false},
      {"no covers", -1, {7}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    XitoAvatar* s = seat(C);
    s->clear();
    // The -1 rows skip the call altogether, which differs from a seat that was given covers and
    // then turned.
    if (k.covers >= 0) s->addCardCover(50, k.covers);
    s->flipCards(k.faceUp);
    // The picture changes in the course of the flip, so the names are read after it has run.
    h.advance(600);
    // The values hold the known ids and nothing for the cover: three covers with 7 and 8 turned
    // give two values. A refused list must leave them empty, not half filled.
    EXPECT_EQ(s->getCardValues(), k.turned ? k.faceUp : std::vector<int>{});
    for (std::size_t i = 0; i < s->getCards().size(); ++i) {
      const bool face = s->getCards()[i]->getImageName() != "card_cover.png";
      EXPECT_EQ(face, k.turned && i > 0) << i;  // the hidden card stays a cover
    }
    if (k.turned) {
      // Index 1 is the first card after the hidden one, and 7 is the first id in both rows that
      // turn.
      EXPECT_EQ(s->getCards()[1]->getImageName(), Card(7).getActualName());
    }
  }
}

// The reply names what the own user shows to the others. The card it leaves out goes to the front
// of the row and is darkened: with 9 and 40 dealt, showing 9 gives the row 40, 9. When both are
// named no card is hidden, so the order stays and nothing is dark.
TEST_F(XitoSceneTest, ClosingTheChoicePutsTheHiddenCardFirstAndDark) {
  const struct {
    const char* faceUp;
    std::vector<int> row;
    bool dark;
  } cases[] = {
      {"40", {9, 40}, true},
      {"9", {40, 9}, true},
      {"9,40", {9, 40}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.faceUp);
    openChoice("9,40");
    // Proves that the display was up, as the zero opacity expected at the end would otherwise say
    // nothing.
    EXPECT_GT(table->getDimLayer()->getOpacity(), 150);
    turn(me, A, {{"flipUpCards", cardMap({{me, k.faceUp}})}});
    h.advance(500);
    EXPECT_EQ(choiceIds(), k.row);
    const auto& cards = table->getChoiceCards();
    EXPECT_EQ(cards[0]->isHiddenShown(), k.dark);
    EXPECT_FALSE(cards[1]->isHiddenShown());
    // The dark card still shows its own face, not a cover: the user may see his hidden card, and
    // the darkening tells him that others cannot.
    EXPECT_EQ(cards[0]->getImageName(), Card(k.row[0]).getActualName());
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    const float x0 = engine::Director::getInstance()->getVisibleOrigin().x;
    // The own row starts at 48 % of the visible width and goes on in steps of half a card, so with
    // a width of 1000 and cards 100 wide the second one stands at 530.
    EXPECT_FLOAT_EQ(cards[1]->getPositionX(), x0 + 0.48f * W + table->cardWidth() / 2);
    EXPECT_FLOAT_EQ(cards[0]->getPositionY(), table->posYCard());
    EXPECT_EQ(table->getDimLayer()->getOpacity(), 0);
    EXPECT_FALSE(table->isChoiceOpen());
  }
}

// A sent choice locks both cards until a reply comes. A refusal unlocks them, an accepted own
// choice closes the display for good, and replies about other seats must not touch the lock or the
// display.
TEST_F(XitoSceneTest, OneTapOneFlipUntilTheServerAnswers) {
  openChoice("9,40");
  ASSERT_EQ(choiceIds(), (std::vector<int>{9, 40}));
  const auto& cards = table->getChoiceCards();
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  // While the choice is open the cards are drawn at 12 % of the visible width, a size that does
  // not come from cardWidth.
  EXPECT_FLOAT_EQ(cards[0]->getContentSize().width * cards[0]->getScaleX(), 0.12f * W);
  EXPECT_LT(cards[0]->getPositionX(), cards[1]->getPositionX());
  EXPECT_TRUE(h.tap(cards[1]));
  EXPECT_FALSE(h.tap(cards[0]));  // the other card waits for the answer
  EXPECT_FALSE(h.tap(cards[1]));
  // The tapped card is the one to be shown, sent as type 6 with its id; the card not tapped is not
  // mentioned.
  EXPECT_EQ(turnRequests(), (std::vector<Args>{{{"turnXiToType", "6"}, {"flipUpCards", "40"}}}));
  // Refused: both can be chosen again, once.
  turn(me, 0, {}, false);
  // Both cards must come back, not just the tapped one, because the user may change his mind after
  // a refusal, as the next tap does.
  EXPECT_TRUE(cards[0]->isTouchable());
  EXPECT_TRUE(cards[1]->isTouchable());
  EXPECT_TRUE(h.tap(cards[0]));
  EXPECT_FALSE(h.tap(cards[1]));
  // The counts include the first request, since the recorder is not cleared in this test: one
  // before the refusal and one after it.
  EXPECT_EQ(turnRequests().size(), 2u);
  EXPECT_EQ(turnRequests().back(), (Args{{"turnXiToType", "6"}, {"flipUpCards", "9"}}));
  // Another seat's flip leaves the choice open and untouched.
  turn(A, 0, {{"flipUpCards", cardMap({{A, "21"}})}});
  EXPECT_TRUE(table->isChoiceOpen());
  h.advance(600);
  EXPECT_EQ(seat(A)->getCards()[1]->getImageName(), Card(21).getActualName());
  // The own face-up card closes the choice; a later refusal opens nothing.
  turn(me, A, {{"flipUpCards", cardMap({{me, "9"}})}});
  EXPECT_FALSE(table->isChoiceOpen());
  // A refusal reopens the cards while the choice is open. Once it is closed the same reply must
  // leave them locked, or a second choice could be sent.
  turn(me, 0, {}, false);
  EXPECT_FALSE(cards[0]->isTouchable());
  EXPECT_FALSE(h.tap(cards[0]));
  EXPECT_EQ(turnRequests().size(), 2u);
}

// The choice normally closes with the own turn reply. Here that reply never comes, so the match
// end and the preparation each have to take the dimmer and the banner down themselves, and both in
// a row must work too.
TEST_F(XitoSceneTest, AChoiceCutShortByTheMatchLeavesNoDimmerOrBanner) {
  const struct {
    const char* what;
    bool ends, prepares;
  } cases[] = {
      {"a new match", false, true},
      {"the match end", true, false},
      {"the match end, then a new match", true, true},
  };
  const engine::Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    openChoice("9,40");
    ASSERT_EQ(table->getDimLayer()->getOpacity(), 200);
    // The banner counts as shown when it stands right of the visible left edge and as gone when it
    // is left of it, which is how the check after the interruption tells the two.
    ASSERT_GT(table->getBanner()->getPositionX(), o.x);
    if (k.ends) matchEnd({{"currentCards", cardMap({{me, "9,40"}, {A, "1,21"}})}});
    if (k.prepares) {
      auto* p = new BINPrepareNewMatchResponse();
      p->set_responsecode(true);
      p->set_countdowntimer(10000);
      reply(p, 1019);
    }
    // The dimmer fades and the banner slides out, so their end state is read half a second later.
    h.advance(500);
    EXPECT_EQ(table->getDimLayer()->getOpacity(), 0);
    EXPECT_LT(table->getBanner()->getPositionX(), o.x);
    EXPECT_FALSE(table->isChoiceOpen());
    // Ended, the two cards lie open in the own row and take no tap.
    ASSERT_EQ(table->getChoiceCards().size(), k.prepares ? 0u : 2u);
    for (std::size_t i = 0; i < table->getChoiceCards().size(); ++i) {
      CardSelectToFlip* c = table->getChoiceCards()[i];
      EXPECT_FLOAT_EQ(c->getPositionX(), o.x + 0.48f * W + static_cast<float>(i) * table->cardWidth() / 2);
      EXPECT_FALSE(c->isHiddenShown());
      EXPECT_FALSE(h.tap(c));
    }
    // Covers the taps just made on the open cards: they were refused and also sent nothing.
    EXPECT_TRUE(turnRequests().empty());
  }
}

// Both an identical and a different pair are tried, because a start that repeats the same ids must
// not be taken for one already handled and stacked on top.
TEST_F(XitoSceneTest, AnotherStartReplacesTheChoiceCards) {
  // A repeated start, or one whose preparation never came: the new cards
  // replace the old, none left under them.
  for (const char* second : {"9,40", "12,33"}) {
    SCOPED_TRACE(second);
    openChoice("9,40");
    startMatch(0, {{"currentCards", second}});
    h.advance(700);
    // The comparison goes through std::string because second is a plain pointer, and comparing two
    // pointers would not compare the text.
    EXPECT_EQ(choiceIds(), (second == std::string("9,40") ? std::vector<int>{9, 40} : std::vector<int>{12, 33}));
    int onTable = 0;
    // Counts the card nodes that hang from the table rather than trusting the row, which would not
    // list a card left behind. Old cards under the new ones would give 4.
    for (CardSelectToFlip* c : h.findAll<CardSelectToFlip>()) onTable += c->getParent() == table;
    EXPECT_EQ(onTable, 2);
    EXPECT_TRUE(h.tap(table->getChoiceCards()[0]));
    EXPECT_EQ(turnRequests().size(), 1u);
    // The next round expects a single request again.
    senders.sent.clear();
  }
}

// A start with a named first turn is a match whose betting is already going, so it brings the own
// two cards but neither antes nor covers. With 0 each seat puts in 1000, which adds up to the 5000
// of the pot over five seats.
TEST_F(XitoSceneTest, TheAnteAndCoversOnlyWithoutANamedFirstTurn) {
  for (std::int64_t first : {std::int64_t(0), A}) {
    SCOPED_TRACE(first);
    openFive();
    startMatch(first, {{"currentCards", "9,40"}, {"nextPlayerAction", "[1,2,4]"}, {"totalMoneyBet", "5000"}});
    h.advance(700);
    EXPECT_EQ(table->getChoiceCards().size(), 2u);
    for (std::int64_t id : {me, A, B, C, D}) {
      EXPECT_EQ(seat(id)->getBetMoney(), first == 0 ? 1000 : 0) << id;
      // The own seat gets no covers in either case, because the own cards lie in the choice row
      // and not at the avatar.
      EXPECT_EQ(seat(id)->getCards().size(), first == 0 && id != me ? 2u : 0u) << id;
    }
    // A money box changes balances only, never the bets.
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(2);
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(A);
    b->set_iscash(true);
    b->set_currentmoney(499000);
    // A change of -3000 must not be added to the ante: the bet stays 1000 and only the balance
    // label moves to the 499000 of the box.
    b->set_displaychangemoney(-3000);
    reply(r, 1018);
    EXPECT_EQ(seat(A)->getBetMoney(), first == 0 ? 1000 : 0);
    EXPECT_EQ(seat(A)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(499000));
  }
}

// The stored first turn follows the next user of each reply, from A to B and then to 0. If the 0
// were ignored, B would still count as having the turn.
TEST_F(XitoSceneTest, ATurnWithNoNextResetsTheFirstTurn) {
  openFive();
  startMatch(A, {});
  EXPECT_EQ(table->getFirstTurnUserId(), A);
  turn(A, B, {{"turnXiToType", "2"}, {"currentMoneyBet", "2000"}});
  EXPECT_EQ(table->getFirstTurnUserId(), B);
  EXPECT_EQ(seat(A)->getTurnType(), 2);
  turn(B, 0, {{"turnXiToType", "2"}});
  EXPECT_EQ(table->getFirstTurnUserId(), 0);
}

// Follows one match from the choice to the preparation of the next, with the third card dealt from
// the deck. It ties together the places of the own row, the cards at the seats, the plates with
// the hand names and the cleaning up.
TEST_F(XitoSceneTest, DealsFlyFromTheDeckAndTheHandNameCentresOverTheCards) {
  openChoice("9,40");
  // One reply carries the choices of the whole table, so it closes the own display and turns one
  // cover at each of the four other seats.
  turn(me, A, {{"flipUpCards", cardMap({{me, "40"}, {A, "21"}, {B, "22"}, {C, "23"}, {D, "24"}})}});
  h.advance(600);
  turn(A, B,
       {{"nextRoundCards", cardMap({{me, "30"}, {A, "31"}, {B, "32"}, {C, "33"}, {D, "34"}})},
        {"totalMoneyBet", "9000"}});
  // The deck is shown just for the flight of the cards; a second later it has to be gone again.
  EXPECT_TRUE(table->getDeck()->isVisible());
  h.advance(1000);
  EXPECT_FALSE(table->getDeck()->isVisible());
  EXPECT_EQ(choiceIds(), (std::vector<int>{9, 40, 30}));
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  const float x0 = engine::Director::getInstance()->getVisibleOrigin().x;
  const float cw = table->cardWidth();
  // Index 2 lies two half-card steps from the start of the row, which makes one full card width.
  EXPECT_FLOAT_EQ(table->getChoiceCards()[2]->getPositionX(), x0 + 0.48f * W + cw);
  EXPECT_FLOAT_EQ(table->getChoiceCards()[2]->getContentSize().width * table->getChoiceCards()[2]->getScaleX(), cw);
  for (std::int64_t id : {A, B, C, D}) {
    ASSERT_EQ(seat(id)->getSizeCurrentCard(), 3) << id;
    // The cover counts in the size of 3 but not in the values. As the ids are consecutive, A gets
    // 21 and 31, and D gets 24 and 34.
    EXPECT_EQ(seat(id)->getCardValues(), (std::vector<int>{static_cast<int>(20 + id - me), static_cast<int>(30 + id - me)}));
    EXPECT_EQ(seat(id)->getCards()[2]->getImageName(), Card(static_cast<int>(30 + id - me)).getActualName());
  }
  // Seats 3 and 4 put the new card half a cover right of the last.
  engine::Sprite* c3 = seat(C)->getCards()[2];
  EXPECT_GT(c3->getPositionX(), seat(C)->getPositionX());
  // The end: the hidden cards turn, the hand names sit over the seat's cards.
  matchEnd({{"currentCards", cardMap({{me, "9,40,30"}, {A, "1,21,31"}})}}, {{me, "Đôi"}, {A, "Mậu thầu"}});
  h.advance(600);
  EXPECT_EQ(seat(A)->getCardValues().front(), 1);
  EXPECT_EQ(seat(A)->getCards()[0]->getImageName(), Card(1).getActualName());
  engine::Node* plate = table->getChildByName(PlayCardScene::handPlateName(me));
  ASSERT_NE(plate, nullptr);
  // Three cards in half-card steps have their centres at 0, a half and one card width from the
  // start, so the middle is half a width: two steps times a quarter of a card on either side.
  EXPECT_FLOAT_EQ(plate->getPositionX(), x0 + 0.48f * W + 2 * cw * 0.25f);  // centred over three cards
  EXPECT_NE(table->getChildByName(PlayCardScene::handPlateName(A)), nullptr);
  EXPECT_FALSE(table->getPotLabel()->isVisible());
  // A new match takes every card away.
  auto* p = new BINPrepareNewMatchResponse();
  p->set_responsecode(true);
  p->set_countdowntimer(10000);
  reply(p, 1019);
  // The preparation must also reset the mark that covers were given, as it decides how the seat
  // treats cards in the next match.
  EXPECT_TRUE(table->getChoiceCards().empty());
  EXPECT_EQ(seat(A)->getSizeCurrentCard(), 0);
  EXPECT_FALSE(seat(A)->isAddCardCover());
}

// A list with one bad id is dropped as a whole, and the table goes on with the cards it had.
TEST_F(XitoSceneTest, BadCardListsAreIgnored) {
  openChoice("9,40");
  const std::vector<int> before = choiceIds();
  // The four lists fail in different ways: an id below the first card, one above the 52nd, a
  // repeated id and one that is no number. The flipUpCards value is not even a map.
  turn(A, B, {{"nextRoundCards", cardMap({{A, "0"}, {B, "53"}, {C, "5,5"}, {D, "x"}})}, {"flipUpCards", "not json"}});
  h.advance(1000);
  EXPECT_EQ(choiceIds(), before);
  for (std::int64_t id : {A, B, C, D}) EXPECT_EQ(seat(id)->getSizeCurrentCard(), 2) << id;
  // A new match's bad list lays nothing, and nothing of the last match stays.
  startMatch(0, {{"currentCards", "9,9"}});
  EXPECT_TRUE(choiceIds().empty());
}

// The choice is open in the three states, with both cards taking taps, but the dimmer and the
// banner appear for tableStatus 1 alone. For 2 and 8 the first card is expected in the middle of
// the visible area.
TEST_F(XitoSceneTest, ReEntryDuringTheChoiceOrTheShowdownLaysTheCardsWithoutTheDisplay) {
  const struct {
    const char* status;
    bool display;
  } cases[] = {{"2", false}, {"8", false}, {"1", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.status);
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(2);
    kept.set_roomisplaying(true);
    kept.set_currentturnuserid(A);
    kept.set_enterroomstatus(3);
    addArgs(&kept, Args{{"tableStatus", k.status},
                        {"currentCards", cardMap({{me, "9,40"}})},
                        {"flipUpCards", cardMap({{B, "22"}})},
                        {"turnXiToType", R"({"5000000002":2})"},
                        {"totalMoneyBet", "9000"}});
    open({player(me, 0), player(A, 1), player(B, 2)}, &kept);
    h.advance(700);
    ASSERT_EQ(choiceIds(), (std::vector<int>{9, 40}));
    EXPECT_TRUE(table->isChoiceOpen());
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    const float H = engine::Director::getInstance()->getVisibleSize().height;
    const engine::Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
    if (!k.display) {
      EXPECT_FLOAT_EQ(table->getChoiceCards()[0]->getPositionX(), o.x + W / 2);
      EXPECT_FLOAT_EQ(table->getChoiceCards()[0]->getPositionY(), o.y + H / 2);
    }
    EXPECT_EQ(table->getDimLayer()->getOpacity() > 0, k.display);
    EXPECT_EQ(table->getBanner()->getPositionX() > o.x, k.display);
    for (CardSelectToFlip* c : table->getChoiceCards()) EXPECT_TRUE(c->isTouchable());
    EXPECT_EQ(seat(A)->getSizeCurrentCard(), 2);  // the covers of a running match
    EXPECT_EQ(seat(B)->getSizeCurrentCard(), 2);
    EXPECT_EQ(seat(B)->getCardValues(), (std::vector<int>{22}));
    EXPECT_EQ(seat(A)->getTurnType(), 2);
    // The choice must work as in a live match, so the second card is sent in the same form as
    // without a re-entry.
    EXPECT_TRUE(h.tap(table->getChoiceCards()[1]));
    EXPECT_EQ(turnRequests().back(), (Args{{"turnXiToType", "6"}, {"flipUpCards", "40"}}));
    senders.sent.clear();
  }
}

// An amount of 0 leaves turnXiToMoney out instead of sending a zero, and the call with 999 as
// first value sends nothing, so two requests come from three calls.
TEST_F(XitoSceneTest, TheActionRowSendsXiToTurns) {
  openFive();
  table->onEventTypeConfirm(1000, 1, 3000);
  table->onEventTypeConfirm(1000, 2, 0);
  table->onEventTypeConfirm(999, 2, 0);
  EXPECT_EQ(turnRequests(), (std::vector<Args>{{{"turnXiToType", "1"}, {"turnXiToMoney", "3000"}}, {{"turnXiToType", "2"}}}));
  EXPECT_EQ(senders.all<BINTurnRequest>(1011).front()->zoneid(), 2);
}

TEST_F(XitoSceneTest, ARepeatedArrivalSeatsThePlayerOnce) {
  expectRepeatedArrivalsSeatOnce([this] { open({player(me, 0), player(A, 1), player(B, 2)}); });
}

// Plays a whole match with pictures taken at the choice and at the showdown, and checks what can
// really be seen on the screen and not just what the scene holds.
TEST_F(XitoSceneTest, WireframeOfTheChoiceAndOfAFiveCardShowdown) {
  ASSERT_TRUE(harness::loadGameTexts());
  openChoice("49,50");
  const std::string dir = XITO_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xito_choice.png"));
  // The choice dims the table: the two cards to choose from and the banner
  // asking for one read over it.
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_CHON_BAI_LAT")));
  ASSERT_EQ(table->getChoiceCards().size(), 2u);
  for (CardSelectToFlip* card : table->getChoiceCards()) EXPECT_TRUE(harness::seen(card));
  harness::expectButtonsReachable(h.scene());
  turn(me, A, {{"flipUpCards", cardMap({{me, "50"}, {A, "21"}, {B, "22"}, {C, "23"}, {D, "24"}})}});
  // A turn of type 6 without cards, to check that the type is kept for the seat even when no card
  // comes with it.
  turn(A, B, {{"turnXiToType", "6"}});
  EXPECT_EQ(seat(A)->getTurnType(), 6);
  h.advance(600);
  const char* rounds[] = {"31", "35", "39"};
  for (int r = 0; r < 3; ++r) {
    const std::string own = std::to_string(11 + r), base = std::to_string(1 + 4 * r);
    // Ids are built so that no card occurs twice: in the second round the own user gets 12, A 35,
    // B 33, C 41 and D 45.
    turn(A, B, {{"nextRoundCards", cardMap({{me, own}, {A, rounds[r]}, {B, std::to_string(32 + r)}, {C, "4" + std::to_string(r)}, {D, std::to_string(44 + r)}})}});
    // The next round is dealt after the cards of this one have landed.
    h.advance(1000);
    (void)base;
  }
  // Cards are sent for the own user and A alone. The other three keep their first cover, and the
  // five cards expected at each seat include it.
  matchEnd({{"currentCards", cardMap({{me, "49,50,11,12,13"}, {A, "1,21,31,35,39"}})}},
           {{me, "Thú"}, {A, "Thùng"}, {B, "Mậu thầu"}, {C, "Mậu thầu"}, {D, "Đôi"}});
  h.advance(700);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xito_showdown.png"));
  // Every seat's name and balance, the others' five cards, and the name of
  // every hand.
  for (std::int64_t id : {me, A, B, C, D}) {
    EXPECT_TRUE(harness::seen(seat(id)->getNameLabel())) << id;
    EXPECT_TRUE(harness::seen(seat(id)->getMoneyLabel())) << id;
  }
  for (std::int64_t id : {A, B, C, D}) {
    ASSERT_EQ(seat(id)->getCards().size(), 5u) << id;
    // A card may be overlapped a little by its neighbour or a plate, so four fifths of it is
    // enough.
    for (engine::Sprite* card : seat(id)->getCards()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.8f)) << id;
  }
  for (const char* hand : {"Thú", "Thùng", "Mậu thầu", "Đôi"}) EXPECT_TRUE(harness::seesText(hand)) << hand;
  harness::expectButtonsReachable(h.scene());
}

// Back in a running match during the choice: the kept reply as the server
// keeps it (the own two cards, the others' face-up choices, the antes'
// pot) opens the choice over a table that shows what a live one does.
TEST_F(XitoSceneTest, WireframeOfAReEntryDuringTheChoice) {
  ASSERT_TRUE(harness::loadGameTexts());
  // The own user has not chosen yet, so flipUpCards lists the two others only, and each of them
  // must come back with one cover and one open card.
  const BINEnterRoomResponse kept = keptMatch({{"currentCards", cardMap({{me, "49,50"}})},
                                               {"lastTurnCards", ""},
                                               {"turnCdRemaining", "15000"},
                                               {"flipUpCards", cardMap({{A, "13"}, {B, "7"}})},
                                               {"totalMoneyBet", "1500"}});
  // The own user comes last in the list here, at index 2, unlike at the five-player table.
  open({player(A, 0), player(B, 1), player(me, 2)}, &kept);
  h.advance(1500);
  const std::string dir = XITO_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xito_reentry.png"));
  EXPECT_TRUE(table->isChoiceOpen());
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_CHON_BAI_LAT")));
  ASSERT_EQ(table->getChoiceCards().size(), 2u);
  for (CardSelectToFlip* card : table->getChoiceCards()) EXPECT_TRUE(harness::seen(card));
  EXPECT_EQ(table->getPotLabel()->getString(), "1.500");
  // The first pair is written with its type so that the list has an element type to take; the
  // second can then be given in braces.
  for (const auto& [id, faceUp] : {std::pair<std::int64_t, int>{A, 13}, {B, 7}}) {
    ASSERT_EQ(seat(id)->getSizeCurrentCard(), 2) << id;
    EXPECT_EQ(seat(id)->getCardValues(), (std::vector<int>{faceUp})) << id;
  }
  harness::expectButtonsReachable(h.scene());
  // The own choice answered, the kept table reads under the closed display.
  ASSERT_TRUE(h.tap(table->getChoiceCards()[1]));
  // The reply to the tap just made: it closes the display, and the table underneath can be checked
  // for the first time.
  turn(me, A, {{"flipUpCards", cardMap({{me, "50"}})}});
  h.advance(500);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xito_reentry_table.png"));
  EXPECT_TRUE(harness::seesText("1.500"));
  for (std::int64_t id : {A, B}) {
    SCOPED_TRACE(id);
    for (engine::Sprite* card : seat(id)->getCards()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.6f));
    EXPECT_TRUE(harness::seen(seat(id)->getNameLabel()));
    EXPECT_TRUE(harness::seen(seat(id)->getMoneyLabel()));
  }
}

}  // namespace
