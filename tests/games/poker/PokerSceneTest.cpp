/*
 * Drives a PokerScene through server replies built by hand and checks what the table then shows:
 * seats, cards, badges, bets, pot, rings and buttons. A test opens a table, starts a match, sends
 * turns and an end, and moves time on with h.advance in milliseconds before it reads the scene,
 * because dealing, flipping and collecting are animated. The fixture's helpers each fill one reply
 * and hand it to reply together with its message number. Later steps in a test build on the state
 * that earlier ones left, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "MButton.h"
#include "MCircleBar.h"
#include "MSprite.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "common/BettingRules.h"
#include "maubinh/MauBinhCardHandler.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "../betting/BettingTableFixture.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "texts/GameTexts.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "poker/PokerEffects.h"
#include "poker/PokerScene.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using bettingtest::addArgs;
using bettingtest::Args;
using bettingtest::player;

// Adds the poker replies and the poker readings of a seat to the shared betting fixture. The
// replies built here that carry a zone use 3 unless a test passes another one to money.
class PokerSceneTest : public bettingtest::BettingSceneTest<PokerScene> {
 protected:
  PokerSceneTest() : BettingSceneTest(3) {}

  // The user sits at table index 0, so here each player's table index is also the seat number: A
  // at 1, B at 2, C at 3 and D at 4.
  PokerScene* openFive() { return open({player(me, 0), player(A, 1), player(B, 2), player(C, 3), player(D, 4)}); }

  BINTurnResponse* turnReply(std::int64_t acted, std::int64_t next, const Args& args, bool end = false) {
    // The qualified name is needed: this class's own turnReply hides the inherited one, and its
    // last parameter has a default, so an unqualified call would call itself without end.
    BINTurnResponse* r = BettingSceneTest::turnReply(acted, next, args);
    r->set_matchend(end);
    return r;
  }
  void turn(std::int64_t acted, std::int64_t next, const Args& args, bool end = false) {
    reply(turnReply(acted, next, args, end), 1011);
  }
  // Sends one money box. The change is written both as the real and as the displayed change, and
  // current is the balance after it, so a caller passes 499000 and -1000 for an ante paid from
  // 500000.
  void money(std::int64_t id, std::int64_t current, std::int64_t change, bool cash = true, int zone = 3) {
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(id);
    b->set_iscash(cash);
    b->set_changemoney(change);
    b->set_currentmoney(current);
    b->set_displaychangemoney(change);
    reply(r, 1018);
  }
  // Both maps of cards travel in args; leaving out currentCards gives a showdown in which no hand
  // is sent, which the second half of the showdown test uses.
  void matchEnd(const Args& args, std::vector<std::int64_t> winners = {}) {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(3);
    for (std::int64_t w : winners) r->add_winninguserids(w);
    addArgs(r, args);
    reply(r, 1017);
  }
  // Besides starting the countdown, this is how the tests clear a table between matches: community
  // cards, known card values, all-in marks and the pot are gone after it.
  void prepareNewMatch() {
    auto* p = new BINPrepareNewMatchResponse();
    p->set_responsecode(true);
    p->set_countdowntimer(10000);
    reply(p, 1019);
  }

  // Gives null for a user without a seat. The helpers below and most tests dereference the result
  // at once, so they may only be used for seated players.
  PokerAvatar* seat(std::int64_t id) { return table->pokerSeat(id); }
  // The badge is a tagged child of the bet money background. An empty name stands for a missing
  // background, a missing badge or a child that is not a sprite, so a search in the name simply
  // fails in those cases.
  std::string badgeName(std::int64_t id) {
    auto* bg = seat(id)->getBgBetMoney();
    auto* b = bg ? dynamic_cast<engine::Sprite*>(bg->getChildByTag(PlayCardAvatar::kBetStatusTag)) : nullptr;
    return b ? b->getImageName() : std::string();
  }
  // The flying chips on the table (four per throw).
  int chips() {
    int n = 0;
    for (engine::Node* child : table->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(child);
      // Counts only direct children of the table, by their picture name. The null test comes first
      // since children of other kinds fail the cast; the resulting bool adds 0 or 1.
      n += s && s->getImageName().find("chip50") != std::string::npos;
    }
    return n;
  }
  // Returns -1 when the timer node is not found, so a check for a percentage of 0 cannot pass just
  // because the ring is missing.
  float ring(std::int64_t id) {
    auto* timer = dynamic_cast<engine::ProgressTimer*>(seat(id)->getTimerRing()->getChildByTag(MCircleBar::kTimerTag));
    return timer ? timer->getPercentage() : -1;
  }
};

// The user's own index turns the table so that he sits at seat 0; the others follow at (index -
// own + 5) % 5. With the own index 3, A at 4 gets seat 1 and B at 0 gets (0 - 3 + 5) % 5 = 2. The
// same table is opened again for each row.
TEST_F(PokerSceneTest, SeatsFollowTheOwnTableIndex) {
  const struct {
    std::vector<int> indexes;  // table index of me, A, B, C, D (-1: not at the table)
    std::vector<int> seats;    // their seats, -1: no seat
  } cases[] = {
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {{3, 4, 0, 1, 2}, {0, 1, 2, 3, 4}},
      {{-1, 0, 1, 4, 5}, {-1, 1, 2, 0, -1}},  // a viewer: index k at seat k + 1, the last at the bottom
      {{7, 0, 5, 6, 1}, {0, -1, -1, -1, -1}},  // the own index beyond the table: only the user sits
  };
  const std::int64_t ids[] = {me, A, B, C, D};
  for (const auto& k : cases) {
    std::vector<BINPlayer> ps;
    for (int i = 0; i < 5; ++i) ps.push_back(player(ids[i], k.indexes[static_cast<std::size_t>(i)]));
    open(ps);
    for (int i = 0; i < 5; ++i) {
      const int want = k.seats[static_cast<std::size_t>(i)];
      PokerAvatar* s = seat(ids[i]);
      if (want < 0) {
        EXPECT_EQ(s, nullptr) << i;
      } else {
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->getPositionIndex(), want) << i;
      }
    }
  }
  // Relies on the last row above, which seats the user. After the viewer row seat(me) would be
  // null.
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(500000));
  harness::expectButtonsReachable(h.scene());
}

// Without a first turn user (0) the other four get two covers at the start; with one named they
// get none yet. The own two cards are dealt in both cases.
TEST_F(PokerSceneTest, StartDealsOwnCardsAndCoversOnlyWithoutAFirstTurn) {
  // The cast gives both values the same type, which the braced list of a range loop requires.
  for (std::int64_t first : {std::int64_t(0), A}) {
    SCOPED_TRACE(first);
    openFive();
    startMatch(first, {{"currentCards", "9,40"}, {"nextPlayerAction", "[1,2,4]"}, {"totalMoneyBet", "5000"},
                       {"limitBetRatio", "4"}, {"sid", "321"}});
    // The deck shows while cards are being dealt from it and must be gone when the 900 ms below
    // have passed.
    EXPECT_TRUE(table->getDeck()->isVisible());
    ASSERT_EQ(table->getOwnCards().size(), 2u);
    EXPECT_FALSE(table->getRaiseButton()->isVisible());  // the row waits for the match begin
    EXPECT_EQ(table->getPotLabel()->getString(), "5.000");
    EXPECT_TRUE(harness::showsText(table, "#321"));
    h.advance(900);
    // Each card hid the deck with its own action; none is left running on it.
    EXPECT_FALSE(table->getDeck()->isVisible());
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    const float x0 = engine::Director::getInstance()->getVisibleOrigin().x;
    EXPECT_FLOAT_EQ(table->getOwnCards()[0]->getPositionX(), x0 + 0.48f * W);
    EXPECT_FLOAT_EQ(table->getOwnCards()[1]->getPositionX(), x0 + 0.48f * W + table->cardWidth() / 2);
    EXPECT_FLOAT_EQ(table->getOwnCards()[0]->getPositionY(), table->posYCard());
    EXPECT_EQ(table->getOwnCards()[1]->getImageName(), Card(40).getMauBinhName());
    for (std::int64_t other : {A, B, C, D}) EXPECT_EQ(seat(other)->getCards().size(), first == 0 ? 2u : 0u) << other;
    EXPECT_TRUE(seat(me)->getCards().empty());
    // The raise panel is opened directly, without a turn, just to read the range that this start's
    // limitBetRatio gave the slider, and is closed again before the next round of the loop.
    table->showRaise(true);
    EXPECT_EQ(table->getSlider()->getMaxPercent(), 3000);
    table->showRaise(false);
  }
  // A bad own list deals nothing.
  for (const char* bad : {"9,9", "9,40,41", "0,3", "x"}) {
    // A fresh table per list, so that no hand from an earlier round can hide a refusal. The lists
    // fail for different reasons: a repeated id, three cards instead of two, the id 0, and text
    // that is no number.
    openFive();
    startMatch(A, {{"currentCards", bad}});
    EXPECT_TRUE(table->getOwnCards().empty()) << bad;
  }
}

TEST_F(PokerSceneTest, CoversLieHalfOverlappingBesideTheSeat) {
  openFive();
  startMatch(0, {});
  h.advance(900);
  for (std::int64_t id : {A, B, C, D}) {
    PokerAvatar* s = seat(id);
    ASSERT_EQ(s->getCards().size(), 2u);
    MSprite* first = s->getCards()[0];
    MSprite* second = s->getCards()[1];
    const float cw = first->getContentSize().width * first->getScale();
    // Covers at a seat are drawn at 0.6 of the own cards' width; the distances below are all in
    // this smaller width.
    EXPECT_FLOAT_EQ(cw, table->cardWidth() * 0.6f);
    EXPECT_NEAR(second->getPositionX() - first->getPositionX(), cw / 2, 0.01) << id;
    const float ch = first->getContentSize().height * first->getScale();
    const engine::Vec2 off = s->initPosCard(ch / 2);
    // The reference point is the seat's left edge moved by the offset from initPosCard, which
    // depends on half the card's height.
    const float point = s->getPositionX() - s->getWidth() / 2 + off.x;
    const int slot = s->getPositionIndex();
    // Seats 3 and 4 start their covers at the point and run to the right. Seats 1 and 2 lay them
    // to the left of it: the first at 1.5 widths before the point, the second half a width further
    // on, at one width before it.
    EXPECT_NEAR(first->getPositionX(), slot >= 3 ? point : point - 1.5f * cw, 0.01) << slot;
    EXPECT_FLOAT_EQ(first->getPositionY(), s->getPositionY() - (s->getHeight() / 2 + ch / 2) + off.y);
  }
  // Nobody sits for an unseated user.
  table->distributeNextCard({{999, {}}, {998, {1, 2}}}, false);
  // The start gave the user no cards, so a count of 0 also shows that the two cards meant for the
  // unseated 998 did not end up in the own hand.
  EXPECT_EQ(table->getOwnCards().size(), 0u);
  EXPECT_FALSE(table->getDeck()->isVisible());
}

// Each turn sends the whole row so far, not just the new card. The second list repeats 5, 17 and
// 30, so only 44 is laid, in the fourth place.
TEST_F(PokerSceneTest, CommunityCardsLayOnlyNewIdsInTheNextPlaces) {
  openFive();
  startMatch(A, {});
  turn(A, B, {{"communityCard", "5,17,30"}});
  turn(B, C, {{"communityCard", "5,17,30,44"}});
  h.advance(2000);
  ASSERT_EQ(table->getCommunityValues(), (std::vector<int>{5, 17, 30, 44}));
  ASSERT_EQ(table->getCommunityCards().size(), 4u);
  // The row is laid out for five cards from the start: places are 1.1 a apart and the first is 2.2
  // a left of the middle, so the third card lies exactly on the middle and nothing shifts when a
  // fourth or fifth arrives.
  const float a = 0.75f * table->cardWidth();
  const float mid = engine::Director::getInstance()->getVisibleOrigin().x +
                    engine::Director::getInstance()->getVisibleSize().width / 2;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(table->getCommunityCards()[static_cast<std::size_t>(i)]->getPositionX(),
                    mid - 2.2f * a + static_cast<float>(i) * 1.1f * a)
        << i;
  }
  // The sprites and the value list must stay in step, since the showdown marks the sprites by
  // their card numbers.
  EXPECT_EQ(table->getCommunityCards()[3]->getNumberValue(), 44);
  // A repeated id is laid once, also on an empty table; never more than five.
  prepareNewMatch();
  EXPECT_TRUE(table->getCommunityCards().empty());
  table->prepareCommunityCard({8, 8, 9, 0, 53, 9});
  // Called directly, prepareCommunityCard skips what it can't lay and keeps the rest: the repeats
  // of 8 and 9 are dropped, and so are 0 and 53, which lie outside the ids 1 to 52.
  EXPECT_EQ(table->getCommunityValues(), (std::vector<int>{8, 9}));
  table->prepareCommunityCard({1, 2, 3, 4, 5});
  // Two places were taken, so 1, 2 and 3 fill the row and 4 and 5 are dropped.
  EXPECT_EQ(table->getCommunityValues(), (std::vector<int>{8, 9, 1, 2, 3}));
  // A full row takes nothing more from the server.
  turn(C, D, {{"communityCard", "20,21"}});
  EXPECT_EQ(table->getCommunityValues(), (std::vector<int>{8, 9, 1, 2, 3}));
}

// A list from the server is judged as a whole before it is laid, unlike a direct call to
// prepareCommunityCard: one id that is no card refuses all of it. The limit of five counts
// different ids, so seven entries holding only 8 and 9 pass, while 1,2,3,3,4,5,6 has six different
// ones and is refused.
TEST_F(PokerSceneTest, AServerListWithARepeatLaysEachCardOnce) {
  const struct {
    const char* before;  // on the table already, "" for none
    const char* list;
    std::vector<int> laid;
  } cases[] = {
      {"", "20,20,31", {20, 31}},
      {"5,17,30", "5,17,30,30,44", {5, 17, 30, 44}},
      {"", "8,8,8,8,8,8,9", {8, 9}},
      {"5", "5,6,7,8,8,9", {5, 6, 7, 8, 9}},
      // Not a card, or six different ones: the list is refused.
      {"", "8,8,0", {}},
      {"", "1,2,3,3,4,5,6", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.list);
    openFive();
    startMatch(A, {});
    // An empty string means the table starts bare, and the first turn is then left out.
    if (*k.before) turn(A, B, {{"communityCard", k.before}});
    turn(B, C, {{"communityCard", k.list}});
    EXPECT_EQ(table->getCommunityValues(), k.laid);
    EXPECT_EQ(table->getCommunityCards().size(), k.laid.size());
  }
}

// As long as no turn user is known, a money box that lowers a balance is read as an ante and also
// becomes the seat's bet. Once a turn user is known, from the start or from a resumed match, the
// box only sets the balance.
TEST_F(PokerSceneTest, MoneyBoxesAreAntesOnlyBeforeTheFirstTurn) {
  BINEnterRoomResponse resumed;
  resumed.set_responsecode(true);
  resumed.set_zoneid(3);
  resumed.set_roomisplaying(true);
  resumed.set_enterroomstatus(3);
  resumed.set_currentturnuserid(B);
  const struct {
    const char* what;
    std::int64_t first;  // -1: the resumed match
    bool ante;
  } cases[] = {{"before the first turn", 0, true}, {"after a first turn", A, false}, {"resumed match", -1, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.first < 0) {
      open({player(me, 0), player(A, 1), player(B, 2)}, &resumed);
    } else {
      open({player(me, 0), player(A, 1), player(B, 2)});
      startMatch(k.first, {});
    }
    // A call badge is put up first so that the outcome can be told apart: an ante replaces it with
    // the bet picture, otherwise the name must stay free of that picture.
    seat(A)->showStatusBet(bet::kCall);
    money(A, 499000, -1000);
    EXPECT_EQ(seat(A)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(499000));
    EXPECT_EQ(seat(A)->getBetMoney(), k.ante ? 1000 : 0);
    EXPECT_EQ(seat(A)->getBgBetMoney()->isVisible(), k.ante);
    EXPECT_EQ(badgeName(A).find("cuoc") != std::string::npos, k.ante) << badgeName(A);
  }
  // Each box sets the balance it names; only the room's currency moves the seat.
  money(me, 7777, 10, false);
  // This box is not cash, so it goes to the gold balance, while the seat keeps showing its 500000
  // in cash.
  EXPECT_EQ(Common::getInstance()->getGold(), 7777);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(500000));
  // The amount does not fit in 32 bits, so any narrowing on the way to the balance or the label
  // would show. Zone 17 is accepted although the table's own zone is 3, in contrast to zone 18
  // below.
  money(me, 6000000000LL, 10, true, 17);
  EXPECT_EQ(Common::getInstance()->getCash(), 6000000000LL);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(6000000000LL));
  money(A, 1, 10, true, 18);  // another mini-game's box is not the table's
  EXPECT_EQ(seat(A)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(499000));
}

TEST_F(PokerSceneTest, ARaiseClearsCallRaiseAndCheckBadgesOnly) {
  openFive();
  startMatch(A, {});
  matchBegin();
  // In turnPokerType 1 is a raise, 2 a call, 3 an all-in, 4 a fold and 5 a check. These five turns
  // give every seat a different badge before the second raise arrives.
  turn(A, B, {{"turnPokerType", "1"}});
  turn(B, C, {{"turnPokerType", "2"}});
  turn(C, D, {{"turnPokerType", "5"}});
  turn(D, me, {{"turnPokerType", "4"}});
  turn(me, A, {{"turnPokerType", "3"}});
  for (std::int64_t id : {A, B, C, D, me}) EXPECT_TRUE(badge(id)) << id;
  turn(A, B, {{"turnPokerType", "1"}, {"currentMoneyBet", "4000"}});
  EXPECT_TRUE(badge(A));
  EXPECT_EQ(seat(A)->getBetMoney(), 4000);
  EXPECT_FALSE(badge(B));  // call
  EXPECT_FALSE(badge(C));  // check
  EXPECT_TRUE(badge(D));   // fold stands
  EXPECT_TRUE(badge(me));  // all-in stands
  turn(B, C, {{"turnPokerType", "1"}});
  EXPECT_FALSE(badge(A));  // the earlier raise
  // Types below 1 change nothing.
  turn(C, D, {{"turnPokerType", "0"}});
  // The badge of this check was already cleared by the raise, but the turn type stays stored; the
  // 0 must not overwrite it.
  EXPECT_EQ(seat(C)->getTurnType(), 5);
}

// Times count from the turn that brings the new total: chips start at 600 ms and the pot label
// changes at 700 ms. The test looks at 560, 620 and 720 ms, just before and after each moment.
TEST_F(PokerSceneTest, TheCollectionFliesAtPointSixAndSetsThePotAtPointSeven) {
  openFive();
  startMatch(A, {{"totalMoneyBet", "5000"}});
  matchBegin();
  turn(A, B, {{"turnPokerType", "3"}, {"currentMoneyBet", "9000"}});
  // The total of 14000 is the 5000 already in the pot plus the call of 9000.
  turn(B, C, {{"totalMoneyBet", "14000"}, {"turnPokerType", "2"}, {"currentMoneyBet", "9000"}});
  EXPECT_EQ(chips(), 0);
  h.advance(560);
  EXPECT_EQ(chips(), 0);
  EXPECT_EQ(table->getPotLabel()->getString(), "5.000");
  h.advance(60);
  EXPECT_EQ(chips(), 2);  // the all-in seat and the caller
  // The all-in seat's bet is collected like the others; only its badge and its all-in state
  // outlive the collection.
  EXPECT_EQ(seat(A)->getBetMoney(), 0);
  EXPECT_FALSE(badge(B));  // the call is collected
  EXPECT_TRUE(badge(A));   // the all-in keeps its badge
  EXPECT_EQ(table->getPotLabel()->getString(), "5.000");
  h.advance(100);
  EXPECT_EQ(table->getPotLabel()->getString(), "14.000");
  EXPECT_TRUE(seat(A)->isAllIn());
  // Lets the chips of the first collection finish and leave the table; otherwise they would be
  // counted again below.
  h.advance(1000);
  // The next collection: the caller's chips fly again, the all-in seat's no more.
  turn(C, D, {{"turnPokerType", "5"}, {"totalMoneyBet", "14000"}});
  h.advance(700);
  EXPECT_EQ(chips(), 1);
  EXPECT_FALSE(badge(C));  // a check is collected without chips
  prepareNewMatch();
  EXPECT_FALSE(seat(A)->isAllIn());
  EXPECT_FALSE(table->getPotLabel()->isVisible());
}

TEST_F(PokerSceneTest, TurnsRingsRowAndCallTitle) {
  openFive();
  // Set before the turn arrives, because the call title is made from this balance: facing a bet of
  // 4000 with only 1500, the button offers 1500.
  Common::getInstance()->setCash(1500);
  startMatch(A, {{"nextPlayerAction", "[1,2,4]"}});
  matchBegin();
  h.advance(500);
  EXPECT_GT(ring(A), 0.f);
  // Taken before any turn so that the later titles can be compared with the text without an
  // amount.
  const std::string plainCall = table->getCallButton()->getTitleText();
  turn(A, B, {});  // without args the call title stays
  EXPECT_EQ(table->getCallButton()->getTitleText(), plainCall);
  // Ring changes are read after some time has run, since a ring that has just started may still
  // stand at 0.
  h.advance(500);
  EXPECT_EQ(ring(A), 0.f);
  EXPECT_GT(ring(B), 0.f);
  turn(B, me, {{"turnPokerType", "1"}, {"currentMoneyBet", "4000"}, {"nextPlayerAction", "[1,2,3,4]"}});
  EXPECT_TRUE(table->getCallButton()->isEnabled());
  EXPECT_EQ(table->getCallButton()->getTitleText(), plainCall + " +1.500");
  // The own actions: a call sends its type, a raise its amount too.
  ASSERT_TRUE(h.tap(table->getCallButton()));
  ASSERT_TRUE(h.tap(table->getRaiseButton()));
  // The slider value is not the amount sent: 2000 on the slider goes out as a turnPokerMoney of
  // 3000, as the request list below shows.
  ASSERT_NO_FATAL_FAILURE(slideAndConfirm(2000));
  for (const BINTurnRequest* t : senders.all<BINTurnRequest>(1011)) {
    EXPECT_EQ(t->zoneid(), 3);
    EXPECT_EQ(t->roomindex(), 3);
  }
  EXPECT_EQ(turnRequests(),
            (std::vector<Args>{{{"turnPokerType", "2"}}, {{"turnPokerType", "1"}, {"turnPokerMoney", "3000"}}}));
  // Nobody with the id 999 sits here. The confirmation must send nothing, so the count stays at
  // the two requests made above.
  table->onEventTypeConfirm(999, 4, 0);
  EXPECT_EQ(senders.all<BINTurnRequest>(1011).size(), 2u);
  // The match ends on the own turn: the ring stops, nobody's starts.
  turn(me, C, {{"turnPokerType", "2"}}, true);
  EXPECT_FALSE(table->getRaisePanel()->isVisible());
  EXPECT_FALSE(table->getCallButton()->isVisible());
  h.advance(500);
  EXPECT_EQ(ring(me), 0.f);
  EXPECT_EQ(ring(C), 0.f);
}

// Three players with a running countdown: when A leaves, two remain and it goes on; when B leaves,
// only the user is left, and the countdown goes away.
TEST_F(PokerSceneTest, AnExitThatLeavesOnePlayerRemovesTheCountdown) {
  open({player(me, 0), player(A, 1), player(B, 2)});
  prepareNewMatch();
  ASSERT_EQ(countDowns(), 1);
  for (std::int64_t gone : {A, B}) {
    auto* r = new BINPlayerExitRoomResponse();
    r->set_responsecode(true);
    r->set_exituserid(gone);
    // Only the last exit names an owner, the user himself, who then counts as the room's creator.
    r->set_owneruserid(gone == B ? me : 0);
    reply(r, 1014);
    EXPECT_EQ(seat(gone), nullptr);
    EXPECT_EQ(countDowns(), gone == A ? 1 : 0) << gone;
  }
  EXPECT_EQ(table->getPlayers().size(), 1u);
  EXPECT_TRUE(table->isCreateRoom());
}

// The shared check gets the opening as a function, so it can set up this table of three whenever
// it needs one.
TEST_F(PokerSceneTest, ARepeatedArrivalSeatsThePlayerOnce) {
  expectRepeatedArrivalsSeatOnce([this] { open({player(me, 0), player(A, 1), player(B, 2)}); });
}

TEST_F(PokerSceneTest, ShowdownFlipsAndMarksTheWinningFive) {
  openFive();
  startMatch(0, {{"currentCards", "1,2"}});
  turn(A, B, {{"communityCard", "10,20,30,40,50"}});
  h.advance(2000);
  // A's winning five hold his 11 and the community cards 10, 20, 30 and 40, but not his 12, which
  // therefore darkens. B's hold 13, 14, 10, 20 and 50. Together the two lists cover the whole row,
  // so no community card darkens even though 50 is missing from A's and 30 and 40 from B's.
  matchEnd({{"currentCards", cardMap({{A, "11,12"}, {B, "13,14"}, {C, "15,16"}, {D, "17,18"}, {me, "1,2"}})},
            {"highLightCard", cardMap({{A, "11,10,20,30,40"}, {B, "13,14,10,20,50"}})}},
           {A, B});
  // The flip needs time before the sprites carry the pictures of the revealed cards.
  h.advance(600);
  EXPECT_EQ(seat(A)->getCards()[1]->getImageName(), Card(12).getMauBinhName());
  EXPECT_EQ(seat(A)->getCardValues(), (std::vector<int>{11, 12}));
  // The community cards: listed by either entry they carry the animation, else dark.
  const bool winning[] = {true, true, true, true, true};
  for (std::size_t i = 0; i < 5; ++i) {
    PokerCardSprite* c = table->getCommunityCards()[i];
    EXPECT_EQ(poker::isMarkedWinning(c), winning[i]) << i;
    EXPECT_FALSE(c->isHiddenShown()) << i;
    // The mark keeps to the card's lower right: its value and suit read.
    if (engine::Node* mark = c->getChildByName("eat")) {
      // The mark is a child of the card, so its box is in the card's own coordinates, and the
      // limits are simply half the card's width and height. The extra 0.5 allows for rounding.
      const engine::Rect box = mark->getBoundingBox();
      EXPECT_GE(box.getMinX(), 0.5f * c->getContentSize().width - 0.5f) << i;
      EXPECT_LE(box.getMaxY(), 0.5f * c->getContentSize().height + 0.5f) << i;
    }
  }
  EXPECT_TRUE(poker::isMarkedWinning(seat(A)->getCards()[0]));
  EXPECT_TRUE(poker::isDarkened(seat(A)->getCards()[1]));
  EXPECT_TRUE(poker::isMarkedWinning(seat(B)->getCards()[1]));
  // Playing seats that are not listed darken, the own one included.
  for (std::int64_t id : {C, D}) {
    for (MSprite* c : seat(id)->getCards()) EXPECT_TRUE(poker::isDarkened(c)) << id;
  }
  for (PokerCardSprite* c : table->getOwnCards()) EXPECT_TRUE(c->isHiddenShown());
  EXPECT_FALSE(table->getPotLabel()->isVisible());

  // One entry: the community cards it does not list darken.
  openFive();
  startMatch(0, {{"currentCards", "1,2"}});
  table->prepareCommunityCard({10, 20, 30, 40, 50});
  // No hands are sent this time, so the marking works from the own cards already known. The list
  // holds 1, 2, 10, 20 and 30, which leaves 40 and 50 dark; the other seats' covers darken without
  // having been turned.
  matchEnd({{"highLightCard", cardMap({{me, "1,2,10,20,30"}})}});
  const bool marked[] = {true, true, true, false, false};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(poker::isMarkedWinning(table->getCommunityCards()[i]), marked[i]) << i;
    EXPECT_EQ(table->getCommunityCards()[i]->isHiddenShown(), !marked[i]) << i;
  }
  for (PokerCardSprite* c : table->getOwnCards()) EXPECT_TRUE(poker::isMarkedWinning(c));
  for (MSprite* c : seat(A)->getCards()) EXPECT_TRUE(poker::isDarkened(c));
}

TEST_F(PokerSceneTest, MarkingStaysWithinTheSeatsCardsAndThisMatchsValues) {
  openFive();
  startMatch(0, {});
  h.advance(900);
  PokerAvatar* a = seat(A);
  // More values than covers: only the covers there are turn and mark.
  a->flipCards({11, 12, 13});
  // The two covers took 11 and 12, and the third value had no cover to go to. So 13 matches
  // nothing, 11 marks the first cover and 12, not being listed, darkens the second.
  a->showHighLightCard({13, 11});
  EXPECT_TRUE(poker::isMarkedWinning(a->getCards()[0]));
  EXPECT_TRUE(poker::isDarkened(a->getCards()[1]));
  // The values of an earlier match go with its cards.
  prepareNewMatch();
  EXPECT_TRUE(a->getCardValues().empty());
  startMatch(0, {});
  // The new covers have no known values. Had 11 and 12 been kept from the earlier match, both
  // covers would be marked here.
  a->showHighLightCard({11, 12});
  for (MSprite* c : a->getCards()) {
    EXPECT_FALSE(poker::isMarkedWinning(c));
    EXPECT_FALSE(poker::isDarkened(c));
  }
  // Fewer values than covers: the rest stay as they are.
  a->flipCards({7});
  // Only the first cover has a value now. The second can be neither matched nor ruled out, so it
  // is left as it is.
  a->showHighLightCard({7});
  EXPECT_TRUE(poker::isMarkedWinning(a->getCards()[0]));
  EXPECT_FALSE(poker::isDarkened(a->getCards()[1]));
  // An empty list must not wipe out the values already known.
  a->flipCards({});
  EXPECT_EQ(a->getCardValues(), (std::vector<int>{7}));
}

// The entries of a kept reply take effect one after another. Status 8 makes the hands that follow
// it open, so A's cards show their faces only when the status stands before the cards; the same
// two entries the other way round leave them covered.
TEST_F(PokerSceneTest, ReEntryAppliesArgsInOrder) {
  const struct {
    const char* what;
    Args args;
    bool flipped;
  } cases[] = {
      {"cards before the status", {{"currentCards", ""}, {"tableStatus", "8"}}, false},
      {"status before the cards", {{"tableStatus", "8"}, {"currentCards", ""}}, true},
      {"another status", {{"tableStatus", "2"}, {"currentCards", ""}}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(3);
    kept.set_roomisplaying(true);
    kept.set_currentturnuserid(A);
    kept.set_enterroomstatus(3);
    for (const auto& [key, value] : k.args) {
      BINMapFieldEntry* e = kept.add_args();
      e->set_key(key);
      // The rows above hold only the place of currentCards in the order; the real map of hands is
      // put in here.
      e->set_value(key == "currentCards" ? cardMap({{me, "3,4"}, {A, "21,22"}}) : value);
    }
    // These entries always follow those of the case. The maps are keyed by user id: the first
    // entry is A's, with type 1 and a bet of 3000, while a type that is no number gives no badge.
    addArgs(&kept, Args{{"communityCard", "7,8,9"},
                        {"turnPokerType", R"({"5000000002":1,"5000000003":"x"})"},
                        {"currentMoneyBet", R"({"5000000002":3000,"5000000003":0})"},
                        {"currentPlayerAction", "[2,4]"},
                        {"totalMoneyBet", "9000"},
                        {"limitBetRatio", "5"}});
    open({player(me, 0), player(A, 1), player(B, 2)}, &kept);
    ASSERT_EQ(table->getOwnCards().size(), 2u);
    ASSERT_EQ(seat(A)->getCards().size(), 2u);
    // B has no entry in the map of hands and still gets two covers, as he is playing in the match.
    EXPECT_EQ(seat(B)->getCards().size(), 2u);
    h.advance(900);
    EXPECT_EQ(seat(A)->getCards()[0]->getImageName() == Card(21).getMauBinhName(), k.flipped);
    EXPECT_EQ(table->getCommunityValues(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(seat(A)->getTurnType(), 1);
    EXPECT_TRUE(badge(A));
    EXPECT_FALSE(badge(B));
    EXPECT_EQ(seat(A)->getBetMoney(), 3000);
    EXPECT_EQ(table->getPotLabel()->getString(), "9.000");
    EXPECT_TRUE(table->getCallButton()->isEnabled());
    // The turn user of the kept reply also counts as the first one, so a resumed match is past its
    // antes, as in the money box test.
    EXPECT_EQ(table->getFirstTurnUserId(), A);
  }
}

TEST_F(PokerSceneTest, BestGroupLiftsTheOwnCards) {
  using H = MauBinhCardHandler;
  const struct {
    const char* what;
    // Ids run by value, four to each: 1 to 4 share the lowest and 9 to 12 the third, so
    // 1,2,9,14,30 is one pair. Ids that differ by a multiple of four share a suit, which makes
    // 1,9,17,25,45 a flush.
    std::vector<int> hand;
    int type;
    // How many cards of the hand form the group. Straights, also those in one suit, lift nothing,
    // whereas a flush and a full house lift all five.
    std::size_t lifted;
  } cases[] = {
      {"one pair", {1, 2, 9, 14, 30}, H::kOnePair, 2},
      {"two pairs", {1, 2, 9, 10, 30}, H::kTwoPair, 4},
      {"three of a kind", {1, 2, 3, 14, 30}, H::kThreeOfAKind, 3},
      {"a straight", {1, 6, 11, 16, 17}, H::kStraight, 0},
      {"a flush", {1, 9, 17, 25, 45}, H::kFlush, 5},
      {"a full house", {1, 2, 3, 9, 10}, H::kFullHouse, 5},
      {"four of a kind", {1, 2, 3, 4, 30}, H::kFourOfAKind, 4},
      {"a straight flush", {1, 5, 9, 13, 17}, H::kStraightFlush, 0},
      {"four cards", {1, 2, 9, 14}, H::kNone, 0},
      {"three cards with a pair", {1, 2, 9}, H::kOnePair, 2},
  };
  for (const auto& k : cases) {
    // The case is the hand it says it is.
    if (k.hand.size() == 5) {
      EXPECT_EQ(H::getInstance()->getValue(k.hand).type, k.type) << k.what;
    }
    // A pair among four cards yields no group, while among three it does.
    EXPECT_EQ(betting::bestGroupIds(k.hand).size(), k.lifted) << k.what;
  }
  openFive();
  startMatch(A, {{"currentCards", "1,2"}});
  h.advance(900);
  // Measured after the deal has ended, since a card still moving would make the comparison
  // meaningless. The own 1 and 2 are the pair in the list below, so the first card has to rise.
  const float y = table->getOwnCards()[0]->getPositionY();
  table->showCardSuggession({1, 2, 9, 14, 30});
  EXPECT_GT(table->getOwnCards()[0]->getPositionY(), y);
}

TEST_F(PokerSceneTest, WireframeOfAFiveSeatShowdown) {
  // Pictures and texts are installed before the table opens, so that what it draws can be judged
  // on the screenshot and by the visibility checks.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  openFive();
  startMatch(0, {{"currentCards", "49,50"}, {"totalMoneyBet", "5000"}, {"sid", "3001"}});
  matchBegin();
  turn(A, B, {{"turnPokerType", "2"}, {"currentMoneyBet", "2000"}});
  turn(B, C, {{"turnPokerType", "1"}, {"currentMoneyBet", "4000"}});
  turn(C, D, {{"turnPokerType", "4"}, {"communityCard", "12,25,37,44,51"}, {"totalMoneyBet", "11000"}});
  h.advance(2000);
  // Built by hand because the matchEnd helper sets neither losers nor a text for the winner's
  // hand; that text is looked for on the screen at the end.
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(3);
  end->add_winninguserids(A);
  for (std::int64_t id : {me, B, C, D}) end->add_losinguserids(id);
  BINTextEmoticon* t = end->add_textemoticons();
  t->set_userid(A);
  t->set_emoticonid(1);
  t->set_message("Thùng");
  addArgs(end, Args{{"currentCards", cardMap({{A, "9,13"}, {B, "6,7"}, {C, "2,3"}, {D, "17,20"}})},
                    {"highLightCard", cardMap({{A, "9,13,25,37,51"}})}});
  reply(end, 1017);
  h.advance(700);
  const std::string dir = POKER_SCREENSHOT_DIR;
  // Does nothing when the directory is already there, so repeated runs just write the picture
  // again.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/poker_showdown.png"));
  // The showdown reads: the five community cards, every hand shown, the
  // winner's hand named and his balance.
  ASSERT_EQ(table->getCommunityCards().size(), 5u);
  // The win mark lies on the lower part of each card of the winning five.
  for (PokerCardSprite* card : table->getCommunityCards()) {
    EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.6f)) << card->getImageName();
  }
  for (PokerCardSprite* card : table->getOwnCards()) {
    // The second own card lies half a card width beside the first and covers part of it, so full
    // visibility can't be asked for.
    EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f)) << card->getImageName();
  }
  for (std::int64_t id : {A, B, C, D}) {
    ASSERT_EQ(seat(id)->getCards().size(), 2u) << id;
    // Under the next card and the win mark the corner still shows.
    for (MSprite* card : seat(id)->getCards()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.85f)) << id;
  }
  EXPECT_TRUE(harness::seesText("Thùng"));
  EXPECT_TRUE(harness::seen(seat(A)->getMoneyLabel()));
}

// The result badges: a loss or a draw darkens the picture and lays its
// badge on its lower part; the names and balances below stay readable, on
// the zoomed seats and on the own one alike.
// Back in a running match: the kept reply as the server keeps it (the
// status first, the own hand, the flop, the pot and the own turn's actions)
// draws what a live match shows at that point.
TEST_F(PokerSceneTest, WireframeOfAReEntryIntoTheKeptMatch) {
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  // The map of hands lists only the user. The others must still get two covers each, which is
  // checked below.
  const BINEnterRoomResponse kept = keptMatch({{"tableStatus", "1"},
                                               {"currentCards", cardMap({{me, "49,50"}})},
                                               {"lastTurnCards", ""},
                                               {"turnCdRemaining", "15000"},
                                               {"communityCard", "12,25,51"},
                                               {"totalMoneyBet", "2500"},
                                               {"currentPlayerAction", "[1,2,3,4]"}},
                                              me);
  // With the user at table index 2 the seats turn: A goes to (0 - 2 + 5) % 5 = 3 and B to 4, so
  // this also draws the seats whose covers run to the right.
  open({player(A, 0), player(B, 1), player(me, 2)}, &kept);
  h.advance(1500);
  const std::string dir = POKER_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/poker_reentry.png"));
  EXPECT_TRUE(harness::seesText("2.500"));
  ASSERT_EQ(table->getCommunityCards().size(), 3u);
  for (PokerCardSprite* card : table->getCommunityCards()) EXPECT_TRUE(harness::seen(card)) << card->getImageName();
  ASSERT_EQ(table->getOwnCards().size(), 2u);
  for (PokerCardSprite* card : table->getOwnCards()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f));
  for (std::int64_t id : {A, B}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(seat(id)->getCards().size(), 2u);
    for (MSprite* card : seat(id)->getCards()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.6f));
    EXPECT_TRUE(harness::seen(seat(id)->getNameLabel()));
  }
  EXPECT_FALSE(table->getDeck()->isVisible());
  // The turn is the user's and 2, the call, is among the allowed actions, so the button must be
  // there without a new turn reply.
  EXPECT_TRUE(harness::seen(table->getCallButton()));
  harness::expectButtonsReachable(h.scene());
}

}  // namespace
