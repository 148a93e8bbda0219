/*
 * Drives a LiengScene with hand-built server replies and checks what the seats, own cards, pot and
 * action buttons then show. A test opens the table through the fixture base, passes in a reply
 * with its numeric type id, lets time run with h.advance where a picture is animated, and reads
 * the widgets back. A match runs through startMatch, matchBegin, turn replies, match end and
 * prepare, and several tests stop it halfway to see what is left on the table. Game values travel
 * in the replies as text arguments, some of them JSON maps keyed by player id. The user's own
 * actions go the other way: a tap on a button must turn up as a recorded turn request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "texts/GameTexts.h"
#include "harness/PicturePack.h"
#include "AppRegistry.h"
#include "../betting/BettingTableFixture.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "NetworkManager.h"
#include "ReplyPoll.h"
#include "TableSenders.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/RecordingOverlay.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "lieng/LiengScene.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using bettingtest::addArgs;
using bettingtest::Args;

// Adds the Liêng seats and replies to the shared betting fixture, which brings the players me, A,
// B and C, the open table, the harness and the recorded requests. The 11 handed to the base is the
// same zone id that the replies below carry.
class LiengSceneTest : public bettingtest::BettingSceneTest<LiengScene> {
 protected:
  LiengSceneTest() : BettingSceneTest(11, bettingtest::Pictures::BettingSizes) {}

  // The default of 500000 is what the money label checks compare with, so changing it breaks them.
  // A table index of -1 makes a player who is in the room but has no seat.
  static BINPlayer player(std::int64_t id, int tableIndex, std::int64_t money = 500000) {
    return bettingtest::player(id, tableIndex, money, "Người " + std::to_string(id));
  }

  // The own index is 0 here, so the table index and the slot on screen are the same number for all
  // four players.
  LiengScene* openFour() { return open({player(me, 0), player(A, 1), player(B, 2), player(C, 3)}); }

  // Takes the player who acted first and the one to act next second; 1011 is the type id under
  // which a turn reply is delivered.
  void turn(std::int64_t acted, std::int64_t next, const Args& args) { reply(turnReply(acted, next, args), 1011); }
  // Gives nullptr for a player without a seat, which the seating tests use as their check. Other
  // tests call it straight through, so they need the player to be seated.
  LiengAvatar* seat(std::int64_t id) { return dynamic_cast<LiengAvatar*>(table->findAvatarOfPlayer(id)); }
};

TEST_F(LiengSceneTest, SeatsFollowTheOwnTableIndex) {
  // A viewer: index k sits in slot k + 1, the last index at the bottom, centred.
  std::vector<BINPlayer> six;
  for (int i = 0; i < 6; ++i) six.push_back(player(100 + i, i));
  open(six);
  // Nobody here is the user, so the slot is (index + 1) % 6: index 0 goes to slot 1, and index 5
  // wraps to slot 0 at the bottom.
  const int viewerSlots[] = {1, 2, 3, 4, 5, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(seat(100 + i)->getPositionIndex(), viewerSlots[i]) << i;
  const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
  EXPECT_FLOAT_EQ(seat(105)->getPositionX(), engine::Director::getInstance()->getVisibleOrigin().x + vs.width / 2);

  // The own index 3 sits at the bottom, the others around in order.
  std::vector<BINPlayer> withMe = {player(me, 3), player(A, 4), player(B, 5), player(C, 0), player(200, 1),
                                   player(201, 2), player(202, 6), player(203, -1)};
  open(withMe);
  EXPECT_EQ(table->getMyTableIndex(), 3);
  // With the own index 3 the slot is (index - 3 + 6) % 6: A at 4 gets slot 1, C at 0 gets slot 3
  // and player 201 at 2 gets slot 5.
  const std::int64_t ids[] = {me, A, B, C, 200, 201};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(seat(ids[s])->getPositionIndex(), s) << s;
  EXPECT_EQ(seat(202), nullptr);  // beyond the table's six seats
  EXPECT_EQ(seat(203), nullptr);
  EXPECT_EQ(table->getSeats().size(), 6u);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(500000));
}

// The first reply names a stranger, the second the waiting player B. Both must leave exactly one
// countdown running, so a new ready reply replaces the countdown instead of adding another.
TEST_F(LiengSceneTest, ReadyRepliesRestartOneCountdown) {
  open({player(me, 0), player(A, 1)}, nullptr, {player(B, -1)});
  EXPECT_EQ(seat(B), nullptr);
  for (std::int64_t who : {std::int64_t(999), B}) {
    auto* r = new BINReadyToPlayResponse();
    r->set_responsecode(true);
    r->set_readyuserid(who);
    // Both replies claim index 2. The stranger gets no seat from it, so the place is still free
    // when B's reply comes, and the final count is me, A and B.
    r->set_tableindex(2);
    r->set_countdowntimer(8000);
    reply(r, 1021);
    EXPECT_EQ(countDowns(), 1) << who;
  }
  ASSERT_NE(seat(B), nullptr);
  EXPECT_EQ(seat(B)->getPositionIndex(), 2);
  EXPECT_EQ(table->getSeats().size(), 3u);
}

// The shared check opens the table through this callback, so the same rule is tested on this scene
// with its own players.
TEST_F(LiengSceneTest, ARepeatedArrivalSeatsThePlayerOnce) {
  expectRepeatedArrivalsSeatOnce([this] { open({player(me, 0), player(A, 1), player(B, 2)}); });
}

TEST_F(LiengSceneTest, ResultMarksAndWinningsComeFromTheLatestMatchEnd) {
  expectMarksOfTheLatestMatchEnd([this] { open({player(me, 0), player(A, 1), player(B, 2)}); }, true);
}

// Follows one deal from the covered cards over the peek to the first turn. The order matters: the
// buttons stay hidden after the deal although the turn is the user's, and matchBegin is what
// brings them up.
TEST_F(LiengSceneTest, DealPeekAndMatchBegin) {
  openFour();
  startMatch(me, {{"currentCards", "1,2,3"},
                  {"nextPlayerAction", "[1,2,4]"},
                  {"totalMoneyBet", "4000"},
                  {"totalCardPoint", "6"},
                  {"maxCardType", "điểm"},
                  {"sid", "77"}});
  // The first turn is the user's, but the row waits for the match begin.
  EXPECT_FALSE(table->getRaiseButton()->isVisible());
  // One sprite for each id in "1,2,3". The own cards are sprites of their own, which is why the
  // own seat shows no covers below while the other seats do.
  ASSERT_EQ(table->getOwnCardSprites().size(), 3u);
  EXPECT_TRUE(table->getFlipButton()->isVisible());
  EXPECT_EQ(table->getPotLabel()->getString(), "4.000");
  for (std::int64_t other : {A, B, C}) EXPECT_TRUE(seat(other)->getCover(2)->isVisible()) << other;
  EXPECT_FALSE(seat(me)->getCover(0)->isVisible());
  // Each seat starts with the ante of 1000, and four antes make up the pot of 4000 sent with the
  // deal.
  for (LiengAvatar* a : table->getSeats()) EXPECT_EQ(a->getBetMoney(), 1000);
  // The dimmer fades in, so its full opacity of 200 can be read only after time has passed.
  h.advance(700);
  EXPECT_EQ(table->getPeekDimmer()->getOpacity(), 200);

  // The top card drags aside at three tenths of the finger's travel.
  BaCayCardSprite* top = table->getOwnCardSprites().back();
  const engine::Vec2 at = harness::Harness::worldCenter(top);
  // The start position is kept because the card moves by a share of the finger's way: 100 to the
  // right gives x0 + 30. The card stays there after the touch ends.
  const float x0 = top->getPositionX();
  ASSERT_TRUE(h.touchBegan(at));
  h.touchMoved(at + engine::Vec2(100, 0));
  h.touchEnded(at + engine::Vec2(100, 0));
  EXPECT_FLOAT_EQ(top->getPositionX(), x0 + 30);

  // The flip button opens the cards; the match begin moves nothing more.
  ASSERT_TRUE(h.tap(table->getFlipButton()));
  h.advance(300);
  // Positions after the flip, kept so that the match begin can be shown to leave the opened cards
  // where they are.
  std::vector<engine::Vec2> lined;
  for (BaCayCardSprite* s : table->getOwnCardSprites()) lined.push_back(s->getPosition());
  EXPECT_FLOAT_EQ(lined[0].y, table->posYCard());
  // Neighbours in the open row stand exactly one card width apart.
  EXPECT_FLOAT_EQ(lined[1].x - lined[0].x, table->cardWidth());
  EXPECT_FALSE(table->getFlipButton()->isVisible());
  EXPECT_EQ(table->getPeekDimmer()->getOpacity(), 0);
  matchBegin();
  h.advance(300);
  for (std::size_t i = 0; i < lined.size(); ++i) EXPECT_EQ(table->getOwnCardSprites()[i]->getPosition(), lined[i]);
  EXPECT_FALSE(h.touchBegan(harness::Harness::worldCenter(table->getOwnCardSprites()[0])) &&
               !h.lastClaimants().empty() && h.lastClaimants().front() == table->getOwnCardSprites()[0]);
  // Ends the touch begun inside the expectation above. That expectation lets another widget take
  // the touch and fails only if the opened card is the first to claim it.
  h.touchEnded(engine::Vec2(0, 0));

  // The action list [1,2,4] was sent with the deal; it takes effect now and enables raise (1) and
  // call (2).
  EXPECT_TRUE(table->getRaiseButton()->isVisible());
  EXPECT_TRUE(table->getRaiseButton()->isEnabled());
  EXPECT_TRUE(table->getCallButton()->isEnabled());
  EXPECT_TRUE(handPlate(me));
}

// Leaves the peek by three ways without a matchBegin. In each the dimmer, the plate and the flip
// button must go, or they would cover the table in the next match.
TEST_F(LiengSceneTest, APeekEndedBeforeTheMatchBeganLeavesTheTableClear) {
  const struct {
    const char* what;
    bool ends, prepares;
  } cases[] = {
      {"match end, then a new match", true, true},
      {"a new match at once", false, true},
      {"match end", true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Every round opens the table anew, so that a leftover of the former case cannot decide the
    // next one.
    openFour();
    startMatch(A, {{"currentCards", "1,2,3"}});
    h.advance(700);
    // Makes sure the peek is really up; otherwise the opacity of 0 checked later would prove
    // nothing.
    ASSERT_EQ(table->getPeekDimmer()->getOpacity(), 200);
    if (k.ends) {
      auto* r = new BINMatchEndResponse();
      r->set_responsecode(true);
      r->set_zoneid(11);
      reply(r, 1017);
    }
    if (k.prepares) {
      auto* p = new BINPrepareNewMatchResponse();
      p->set_responsecode(true);
      p->set_countdowntimer(10000);
      reply(p, 1019);
    }
    // Time for the dimmer to fade out and for the plate to slide past the left edge of the visible
    // area.
    h.advance(700);
    EXPECT_EQ(table->getPeekDimmer()->getOpacity(), 0);
    EXPECT_LT(table->getPeekPlate()->getPositionX(), engine::Director::getInstance()->getVisibleOrigin().x);
    EXPECT_FALSE(table->getFlipButton()->isVisible());
    // Ended, the own cards lie open in the row; a new match takes them away.
    EXPECT_EQ(table->getOwnCardSprites().size(), k.prepares ? 0u : 3u);
    for (BaCayCardSprite* s : table->getOwnCardSprites()) EXPECT_FLOAT_EQ(s->getPositionY(), table->posYCard());
  }
}

// A bad list gives no cards at all, not the good part of it: "12,x" does not leave card 12. A
// repeat, a fourth card and the id 0 are refused in the same way, while two cards are accepted as
// two.
TEST_F(LiengSceneTest, OwnCardListsAreCheckedAndBounded) {
  const struct {
    const char* list;
    std::size_t cards;
  } cases[] = {{"1,2,3", 3}, {"7,9", 2}, {"4,4,9", 0}, {"1,2,3,4", 0}, {"0,5,6", 0}, {"12,x", 0}};
  for (const auto& k : cases) {
    openFour();
    startMatch(A, {{"currentCards", k.list}});
    EXPECT_EQ(table->getOwnCardSprites().size(), k.cards) << k.list;
  }
  // The seats take at most three cards, and fewer stay fewer.
  matchBegin();
  auto* r = new BINMatchEndResponse();
  r->set_responsecode(true);
  r->set_zoneid(11);
  // The keys are the ids of A, B and C written out as text. They get two cards, four cards and
  // three cards.
  addArgs(r, Args{{"currentCards", R"({"5000000002":"5,6","5000000003":"1,2,3,4","5000000004":"8,9,10"})"}});
  reply(r, 1017);
  EXPECT_EQ(seat(A)->getCards()[0].getValue(), 5);
  EXPECT_EQ(seat(A)->getCards()[1].getValue(), 6);
  // A value of 0 marks a place without a card. A has it in the third place only, while B's list of
  // four is refused whole and leaves even the first place at 0.
  EXPECT_EQ(seat(A)->getCards()[2].getValue(), 0);
  EXPECT_EQ(seat(B)->getCards()[0].getValue(), 0);
  EXPECT_EQ(seat(C)->getCards()[2].getValue(), 10);
  // The faces replace the covers only after a while. C's third card is then open, while A's third
  // place had no card to show and keeps the cover picture.
  h.advance(600);
  EXPECT_EQ(seat(C)->getCover(2)->getImageName().find("card_cover"), std::string::npos);
  EXPECT_NE(seat(A)->getCover(2)->getImageName().find("card_cover"), std::string::npos);
}

// Plays a round of call, fold and raise. In the replies turnLiengType 1 is a raise, 2 a call and 4
// a fold; currentMoneyBet is what the acting player has bet so far and totalMoneyBet is the pot.
TEST_F(LiengSceneTest, TurnsMoveBadgesPotAndCallTitle) {
  openFour();
  // Less than the 3000 the user will owe after A's raise, so that the title has to show the cut
  // amount.
  Common::getInstance()->setCash(1500);
  startMatch(A, {{"totalMoneyBet", "4000"}});
  matchBegin();
  // The title without an amount, read from the button so that the test does not depend on the
  // language.
  const std::string plainCall = table->getCallButton()->getTitleText();

  turn(A, B, {});  // no args: pot and title stay
  EXPECT_EQ(table->getPotLabel()->getString(), "4.000");
  EXPECT_EQ(table->getCallButton()->getTitleText(), plainCall);

  turn(B, C, {{"turnLiengType", "2"}, {"currentMoneyBet", "1000"}, {"totalMoneyBet", "5000"}});
  turn(C, A, {{"turnLiengType", "4"}});
  EXPECT_TRUE(badge(B));
  EXPECT_TRUE(badge(C));
  turn(A, me, {{"turnLiengType", "1"}, {"currentMoneyBet", "4000"}, {"totalMoneyBet", "8000"},
               {"nextPlayerAction", "[1,2,3,4]"}});
  EXPECT_TRUE(badge(A));
  EXPECT_FALSE(badge(B));  // the call is undone by the raise
  EXPECT_TRUE(badge(C));   // the fold stands
  EXPECT_EQ(seat(A)->getBetMoney(), 4000);
  EXPECT_EQ(table->getPotLabel()->getString(), "8.000");
  EXPECT_TRUE(table->getCallButton()->isEnabled());
  // 4000 - 1000 own ante, cut to the own cash.
  EXPECT_EQ(table->getCallButton()->getTitleText(), plainCall + " +1.500");

  // The own call sends the type alone; a raise sends its amount too.
  ASSERT_TRUE(h.tap(table->getCallButton()));
  // The raise can be tapped after the call because no turn reply has come yet: the row stays up
  // until the server answers, so one turn yields two requests here.
  ASSERT_TRUE(h.tap(table->getRaiseButton()));
  // The slider value is what comes on top of the minimum bet: 2000 + 1000 gives the 3000 that is
  // sent. The macro is needed because a fatal failure inside the helper would only leave the
  // helper and let the test go on.
  ASSERT_NO_FATAL_FAILURE(slideAndConfirm(2000));
  EXPECT_EQ(turnRequests(), (std::vector<Args>{{{"turnLiengType", "2"}},
                                               {{"turnLiengType", "1"}, {"turnLiengMoney", "3000"}}}));
  EXPECT_EQ(senders.last<BINTurnRequest>().zoneid(), 11);
  EXPECT_EQ(senders.last<BINTurnRequest>().roomindex(), 3);
  EXPECT_TRUE(table->getRaisePanel()->isVisible());
  // The raise panel stays open after the confirmation; the reply to the own turn closes it
  // together with the row.
  turn(me, A, {{"turnLiengType", "1"}});
  EXPECT_FALSE(table->getRaisePanel()->isVisible());
  EXPECT_FALSE(table->getRaiseButton()->isVisible());
  // A report of another listener is not the table's.
  table->onEventTypeConfirm(999, 4, 0);
  // Still the two requests from before: the fold reported under tag 999 was not sent.
  EXPECT_EQ(turnRequests().size(), 2u);
}

// A hand plate needs both emoticon 77 and a point text. A has both, B has 77 without a text, and C
// has a text but emoticon 78, so A's plate is the only one of the three to appear.
TEST_F(LiengSceneTest, MatchEndShowsHandsAndPointTexts) {
  openFour();
  startMatch(A, {{"currentCards", "1,2,3"}});
  matchBegin();
  auto* r = new BINMatchEndResponse();
  r->set_responsecode(true);
  r->set_zoneid(11);
  r->add_winninguserids(A);
  r->add_losinguserids(me);
  r->add_losinguserids(B);
  for (auto [id, emoticon] : {std::pair<std::int64_t, int>{A, 77}, {B, 77}, {C, 78}}) {
    BINTextEmoticon* t = r->add_textemoticons();
    t->set_userid(id);
    t->set_emoticonid(emoticon);
    t->set_message("");
  }
  addArgs(r, Args{{"cardLiengPoint", R"({"5000000002":"9 điểm","5000000004":"Sáp"})"},
                  {"currentCards", R"({"5000000002":"10,20,30","5000000001":"1,2,3"})"}});
  reply(r, 1017);
  EXPECT_TRUE(handPlate(A));
  EXPECT_FALSE(handPlate(B));  // 77 without a point text
  EXPECT_FALSE(handPlate(C));  // 78 shows nothing
  // The "9 điểm" sent for A is split for the plate, so the number can be found as a text of its
  // own.
  EXPECT_TRUE(harness::showsText(table, "9"));
  EXPECT_FALSE(table->getPotLabel()->isVisible());
  // The bets go back to 0 with the match end already, not with the next match.
  for (LiengAvatar* a : table->getSeats()) EXPECT_EQ(a->getBetMoney(), 0);
  EXPECT_EQ(seat(A)->getCards()[1].getValue(), 20);
  EXPECT_EQ(seat(me)->getCards()[0].getValue(), 0);  // the own entry is skipped

  // Preparing the next match takes away what the match end left lying: own cards, covers and
  // plates. It also starts a countdown.
  auto* p = new BINPrepareNewMatchResponse();
  p->set_responsecode(true);
  p->set_countdowntimer(10000);
  reply(p, 1019);
  EXPECT_TRUE(table->getOwnCardSprites().empty());
  EXPECT_FALSE(seat(A)->getCover(0)->isVisible());
  EXPECT_FALSE(handPlate(A));
  EXPECT_EQ(countDowns(), 1);
}

// The arguments take effect one by one in the order they were sent, so the same pairs in another
// order give another table. A start countdown is accepted while the status is still 0 and ignored
// once status 2 has been read.
TEST_F(LiengSceneTest, ReEntryAppliesArgsInOrder) {
  const struct {
    Args args;
    // The flag lined tells whether the own cards lie open in the row, as with status 2 and 8. With
    // status 1 they are still covered and the flip button is offered.
    bool countdown, lined;
  } cases[] = {
      // The countdown comes before the status: the status is still 0.
      {{{"startMatchCdRemaining", "5000"}, {"tableStatus", "2"}, {"currentCards", R"({"5000000001":"1,2,3"})"}},
       true, true},
      {{{"tableStatus", "2"}, {"startMatchCdRemaining", "5000"}, {"currentCards", R"({"5000000001":"1,2,3"})"}},
       false, true},
      {{{"tableStatus", "8"}, {"currentCards", R"({"5000000001":"1,2,3"})"}}, false, true},
      {{{"tableStatus", "1"}, {"currentCards", R"({"5000000001":"1,2,3"})"}}, false, false},
  };
  for (const auto& k : cases) {
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(11);
    kept.set_roomisplaying(true);
    kept.set_currentturnuserid(A);
    kept.set_enterroomstatus(3);
    addArgs(&kept, k.args);
    // These maps are keyed by player id. B's turn type "x" is no number, and the checks below show
    // that A's entries are applied all the same.
    addArgs(&kept, Args{{"turnLiengType", R"({"5000000002":1,"5000000003":"x"})"},
                        {"currentMoneyBet", R"({"5000000002":3000,"5000000003":0})"},
                        {"totalMoneyBet", "9000"},
                        {"limitBetRatio", "5"}});
    open({player(me, 0), player(A, 1), player(B, 2)}, &kept);
    EXPECT_EQ(countDowns(), k.countdown ? 1 : 0);
    ASSERT_EQ(table->getOwnCardSprites().size(), 3u);
    EXPECT_EQ(table->getFlipButton()->isVisible(), !k.lined);
    h.advance(300);
    // Read after the move into the row has had time to end; a hand still to be peeked at lies at
    // another height.
    EXPECT_EQ(table->getOwnCardSprites()[0]->getPositionY() == table->posYCard(), k.lined);
    EXPECT_TRUE(seat(A)->getCover(0)->isVisible());
    EXPECT_EQ(seat(A)->getTurnType(), 1);
    EXPECT_TRUE(badge(A));
    EXPECT_EQ(seat(A)->getBetMoney(), 3000);
    EXPECT_EQ(table->getPotLabel()->getString(), "9.000");
    table->showRaise(true);
    // A limit ratio of 5 and a minimum bet of 1000 leave (5 - 1) * 1000 = 4000 for the slider,
    // since the minimum itself is added on top.
    EXPECT_EQ(table->getSlider()->getMaxPercent(), 4000);
    table->showRaise(false);
  }
}

// A money reply is looked at in two ways: the zone id decides which overlay gets it and whether
// the table uses it, and the cash flag decides which balance moves. The seat shows cash here, so a
// gold box must leave its label alone.
TEST_F(LiengSceneTest, MoneyBoxesFollowTheirCurrency) {
  openFour();
  auto* overlay = harness::RecordingOverlay::create();
  // The tag carries the zone, so this overlay stands for zone 17 alone; the reply for zone 18
  // later finds no overlay to go to.
  table->addChild(overlay, 52, miniGameOverlayTag(17));

  // The balance is taken from currentmoney as it stands. The change of 0 and the displayed change
  // of 100 contradict each other on purpose of the check, so adding either to the old balance
  // would show.
  auto box = [](BINUpdateMoneyResponse* r, std::int64_t id, bool cash, std::int64_t money) {
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(id);
    b->set_iscash(cash);
    b->set_changemoney(0);
    b->set_currentmoney(money);
    b->set_displaychangemoney(100);
  };
  // Tai Xiu in gold at a cash table: routed, the gold balance moves, the seat does not.
  auto* r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(17);
  box(r, me, false, 7777777);
  reply(r, 1018);
  EXPECT_EQ(overlay->received, (std::vector<int>{1018}));
  EXPECT_EQ(Common::getInstance()->getGold(), 7777777);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(500000));

  // Tai Xiu in cash: routed and applied to the seat too.
  r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(17);
  box(r, me, true, 6000000000LL);
  // 6000000000 does not fit 32 bits, so this also checks that the amount stays 64 bits wide on its
  // way to the balance and the label.
  reply(r, 1018);
  EXPECT_EQ(overlay->received.size(), 2u);
  EXPECT_EQ(Common::getInstance()->getCash(), 6000000000LL);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(6000000000LL));

  // Another mini-game's box only goes to its overlay.
  r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(18);
  // Cash for a seated player, so the foreign zone is the one reason for the seat to stay at
  // 500000.
  box(r, A, true, 1);
  reply(r, 1018);
  EXPECT_EQ(seat(A)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(500000));

  // The table's own box moves the seat.
  r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(11);
  box(r, A, true, 480000);
  reply(r, 1018);
  EXPECT_EQ(seat(A)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(480000));
}

TEST_F(LiengSceneTest, WireframeOfAMatch) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  openFour();
  startMatch(me, {{"currentCards", "5,22,40"}, {"nextPlayerAction", "[1,2,4]"}, {"totalMoneyBet", "4000"},
                  {"totalCardPoint", "7"}, {"maxCardType", "điểm"}});
  // The peek has to be fully faded in before the picture is taken.
  h.advance(700);
  const std::string dir = LIENG_SCREENSHOT_DIR;
  // Creates missing parent folders too and accepts a folder that is already there, so the test can
  // be run again.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/lieng_peek.png"));
  // The peek dims the table: the top card and its two ways to open it read.
  EXPECT_TRUE(harness::seen(table->getOwnCardSprites().back()));
  EXPECT_TRUE(harness::seen(table->getFlipButton()));
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_FLIPCARD")));
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_NAN_BAI")));

  matchBegin();
  turn(A, B, {{"turnLiengType", "2"}, {"currentMoneyBet", "1000"}});
  // Lets the peek fade out after the match begin, so that the second picture and the checks below
  // see the undimmed table.
  h.advance(700);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/lieng_table.png"));
  // Every seat's name, balance and bet, the pot and the own hand with its
  // points, over the dimmer that is gone now.
  for (LiengAvatar* a : table->getSeats()) {
    EXPECT_TRUE(harness::seen(a->getNameLabel())) << a->getUserId();
    EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << a->getUserId();
    EXPECT_TRUE(harness::seen(a->getBetLabel())) << a->getUserId();
  }
  EXPECT_TRUE(harness::seen(table->getPotLabel()));
  EXPECT_TRUE(harness::seen(table->getOwnCardSprites().front()));
  EXPECT_TRUE(harness::seen(table->getOwnCardSprites().back()));
  EXPECT_TRUE(harness::seesText("điểm"));
  EXPECT_TRUE(harness::seesText("7"));
  EXPECT_FALSE(harness::seen(table->getFlipButton())) << "the cards are open";
}

}  // namespace
