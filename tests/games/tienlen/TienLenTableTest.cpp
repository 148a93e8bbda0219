// The Tien Len table driven as the server and a player would: replies in
// the queue, taps on the buttons and cards, the virtual clock.
#include <cmath>
#include <filesystem>

#include "harness/PicturePack.h"
#include "MButton.h"
#include "NodeChangeRule.h"
#include "TienLenTableFixture.h"
#include "change_rule.pb.h"
#include "exit_room.pb.h"
#include "harness/SceneFixture.h"
#include "harness/WidgetHarness.h"
#include "texts/GameTexts.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "start_match.pb.h"
#include "update_money.pb.h"

namespace tienlentest {

// Plays whole situations of a Tien Len table and checks what the user would see and what the table
// sends back. A test opens the table with chosen players, queues server replies by type number,
// lets the virtual clock run, then reads the hand, piles, buttons and avatars. The order matters:
// the table must be open before a reply is queued, and a deal needs its 1.5 seconds before cards
// are tapped or measured. Tables of cases call open() again for each row, so that no row inherits
// the hand, rules or timers of the one before.
void TableTest::deal(const std::string& cards) {
  auto* r = new BINStartMatchResponse();
  r->set_responsecode(true);
  r->set_zoneid(Common::getInstance()->getZoneId());
  r->set_countdowntimer(15000);
  r->set_firstturnuserid(kMe);
  *r->add_args() = arg("currentCards", cards);
  reply(r, 1010);
  h.advance(1500);  // every card at its slot
}

// Gives the ids still offered to the user, in hand order. Cards already played are left out,
// because their sprites stay in the hand list, and so are cards under the dimming cover. An empty
// result therefore means that nothing in the hand is offered.
std::vector<int> TableTest::lit() const {
  std::vector<int> ids;
  for (CardSprite* s : t->getHandSprites()) {
    if (s->getState() != CARD_PLAYED && !s->isHiddenShown()) ids.push_back(s->getNumberValue());
  }
  return ids;
}

namespace {

// Ids of cards: value v (0 the three .. 12 the two), suit s (0..3).
int c(int v, int s) { return v * 4 + s + 1; }
// Writes ids in the text form that the card arguments of the replies carry, so a test can use the
// same call for what it sends and for what it expects to be sent. With c(), the three of suit 0 is
// 1 and the two of suit 3 is 12 * 4 + 3 + 1 = 52.
std::string list(const std::vector<int>& ids) { return Common::convertListCardToString(ids); }

// Checks that the button exists and can be seen before tapping it, so a hidden button fails here
// and not at a later check. A failed ASSERT leaves only this helper: the calling test goes on. The
// extra frame lets the table act on the tap.
void tapButton(harness::Harness& h, MButton* b) {
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(harness::Harness::visibleInTree(b)) << b->getTag();
  h.tap(b);
  h.frames(1);
}

// Finds a hand sprite by card id, or gives nullptr when the id was not dealt. A card already laid
// down is still found, which is how a test can read its CARD_PLAYED state.
CardSprite* sprite(TLMienNam* t, int id) {
  for (CardSprite* s : t->getHandSprites()) {
    if (s->getNumberValue() == id) return s;
  }
  return nullptr;
}

using TienLenTable = TableTest;

TEST_F(TienLenTable, SeatsFollowTheOwnTableIndex) {
  struct Case {
    // An own index of -1 means that the user only watches. Seated, the seat is (index + capacity -
    // own) modulo capacity: own 2 and index 1 of 4 give 3. Watching, it is (index + 1) modulo
    // capacity, so index 3 wraps round to 0.
    int own, index, capacity, seat;
  } cases[] = {{0, 3, 4, 3}, {2, 1, 4, 3}, {-1, 3, 4, 0}, {-1, 0, 4, 1}, {1, 0, 2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.own << "," << k.index << "," << k.capacity);
    std::vector<BINPlayer> playing = {player(kLeft, k.index)};
    if (k.own >= 0) playing.push_back(player(kMe, k.own));
    // The second argument is the zone: 6 opens the table of two seats and 5 the table of four. The
    // capacity is checked first, since the seat sums depend on it.
    open(playing, k.capacity == 2 ? 6 : 5);
    ASSERT_EQ(t->getCapacity(), k.capacity);
    Avatar* other = t->findAvatarOfPlayer(kLeft);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPositionIndex(), k.seat);
    if (k.own >= 0) {
      // Whatever index the server gives the own user, he sits at position 0 and the others are
      // turned round him.
      EXPECT_EQ(t->findAvatarOfPlayer(kMe)->getPositionIndex(), 0);
    }
  }
}

TEST_F(TienLenTable, AnIndexBeyondTheTableIsDrawnOnlyForTheOwnUser) {
  // A table of four has the indexes 0 to 3, so 4 is out of range for both users who carry it. The
  // own user must still be drawn, as the rest of the table is laid out from his place, while
  // another player with that index gets no avatar.
  open({player(kMe, 4), player(kLeft, 4), player(kTop, 1)});
  EXPECT_NE(t->findAvatarOfPlayer(kMe), nullptr);
  EXPECT_EQ(t->findAvatarOfPlayer(kLeft), nullptr);
  EXPECT_NE(t->findAvatarOfPlayer(kTop), nullptr);
}

TEST_F(TienLenTable, AReadyReplyRedrawsEverySeat) {
  // The own user is passed in the last list with index -1, so he is in the room without a seat and
  // the table is drawn as for a watcher.
  open({player(kLeft, 1)}, 5, false, "", nullptr, {player(kMe, -1)});
  EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getPositionIndex(), 2);  // watching: index + 1
  EXPECT_EQ(t->findAvatarOfPlayer(kMe), nullptr);
  auto* r = new BINReadyToPlayResponse();
  r->set_responsecode(true);
  r->set_readyuserid(kMe);
  r->set_tableindex(3);
  r->set_countdowntimer(5000);
  reply(r, 1021);
  ASSERT_NE(t->findAvatarOfPlayer(kMe), nullptr);
  EXPECT_EQ(t->findAvatarOfPlayer(kMe)->getPositionIndex(), 0);
  EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getPositionIndex(), 2);  // 1 + 4 - 3
  // The left player's seat is 2 both before and after, so the position alone would not show a
  // redraw that went wrong. The number of avatars does: a redraw that kept the old ones would
  // leave more than two.
  EXPECT_EQ(t->getAvatars().size(), 2u);
  EXPECT_NE(h.find(PlayScene::kCountDownTag), nullptr);
}

TEST_F(TienLenTable, RemainingCountsComeFromTheirJsonOnly) {
  struct Case {
    const char* what;
    std::string json;
    int expected;
  } cases[] = {
      {"a count", "{\"101\":13}", 13},
      {"an unknown id", "{\"999\":13}", 5},
      {"an empty text", "", 5},
      {"a text value", "{\"101\":\"13\"}", 5},
      {"a fraction", "{\"101\":1.5}", 5},
      {"malformed", "{\"101\":13", 5},
      {"not an object", "[13]", 5},
      {"a big id", "{\"4294967396\":7}", 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    open();
    // Sets a known count of 5 first, so that a text which must be ignored can be told from one
    // that sets 0. Both the avatar and the player record hold the count, and they must agree after
    // each text.
    t->parseRemainCards("{\"101\":5}");
    t->parseRemainCards(k.json);
    EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getNumberCard(), k.expected);
    EXPECT_EQ(t->findPlayer(kLeft)->getNumberCard(), k.expected);
  }
  // Ids above 2^31 are their own players.
  open({player(kMe, 0), player(kBig, 1), player(100, 2)});
  t->parseRemainCards("{\"4294967396\":7}");
  // 4294967396 is 2^32 + 100. Cut to 32 bits it would become 100, which is why a player with the
  // id 100 sits at the same table: his count must stay 0 while the big id gets the 7.
  EXPECT_EQ(t->findAvatarOfPlayer(kBig)->getNumberCard(), 7);
  EXPECT_EQ(t->findAvatarOfPlayer(100)->getNumberCard(), 0);
}

TEST_F(TienLenTable, OneReplyTypeAFrameInThePollOrder) {
  open();
  auto* turnReply = new BINTurnResponse();
  turnReply->set_responsecode(true);
  turnReply->set_zoneid(5);
  turnReply->set_currentturnuserid(kLeft);
  turnReply->set_nextturnuserid(kTop);
  *turnReply->add_args() = arg("passUp", "true");
  auto* cancel = new BINCancelExitAfterMatchEndResponse();
  cancel->set_responsecode(true);
  cancel->set_cancelexituserid(kLeft);
  // A reference to the live queue, so its size shows after each frame how many replies are still
  // waiting.
  const auto& queue = NetworkManager::getInstance()->listEvent;
  harness::queueReply(turnReply, 1011, serial);
  harness::queueReply(cancel, 1020, serial);
  t->findAvatarOfPlayer(kLeft)->showRegisterExitRoom(true);
  // Both replies wait, yet one frame takes only one of them. The turn goes first, seen by the pass
  // mark, and the cancel stays in the queue until the next frame.
  h.frames(1);
  EXPECT_TRUE(t->findAvatarOfPlayer(kLeft)->getPassUp());
  EXPECT_EQ(queue.size(), 1u);
  h.frames(1);
  EXPECT_EQ(queue.size(), 0u);
}

TEST_F(TienLenTable, TheRulePanelAsksAndTheReplyDecides) {
  struct Case {
    int code;
    bool value;
    std::vector<std::pair<std::string, std::string>> sent;
  } cases[] = {
      {1008, true, {{"hiddenCardRemainingCount", "true"}, {"previousWinnerGoFirst", "false"}}},
      {1009, true, {{"hiddenCardRemainingCount", "false"}, {"previousWinnerGoFirst", "true"}}},
      {1010, true, {}},
  };
  for (const Case& k : cases) {
    open();
    // Clears what opening the table may have sent, so that only requests caused by the panel event
    // are counted.
    senders.sent.clear();
    // Code 1008 switches the hidden count rule and 1009 the winner goes first rule. A request
    // carries both rules, the changed one with its new value and the other as it stands. Code 1010
    // sends nothing.
    t->onEvent(k.code, k.value);
    std::vector<std::pair<std::string, std::string>> sent;
    for (const BINChangeRuleRequest* r : senders.all<BINChangeRuleRequest>(1024)) {
      EXPECT_EQ(r->zoneid(), 5);
      EXPECT_EQ(r->roomindex(), 3);
      for (const auto& a : r->args()) sent.emplace_back(a.key(), a.value());
    }
    EXPECT_EQ(sent, k.sent) << k.code;
    // Asking changes nothing at the table. Both rules stay off until the server's reply arrives,
    // so a refused request needs no undoing.
    EXPECT_FALSE(t->isHiddenCardRemainingCount());
    EXPECT_FALSE(t->isPreviousWinnerGoFirst());
  }
  // The button stays hidden; its path opens the panel.
  EXPECT_FALSE(t->getChangeRuleButton()->isVisible());
  // Calls the handler directly because a hidden button cannot be tapped.
  t->menuCallBack(t->getChangeRuleButton(), TLMienNam::TouchEventType::ENDED);
  h.frames(1);
  EXPECT_NE(dynamic_cast<NodeChangeRule*>(h.find(TLMienNam::kRulePanelTag)), nullptr);

  // A successful reply that names no rule must leave the rules as they are. Only the arguments of
  // the second reply, further down, switch them on.
  auto* none = new BINChangeRuleResponse();
  none->set_responsecode(true);
  none->set_message("no change");
  reply(none, 1024);
  EXPECT_FALSE(t->isHiddenCardRemainingCount());
  auto* change = new BINChangeRuleResponse();
  change->set_responsecode(true);
  *change->add_args() = arg("hiddenCardRemainingCount", "true");
  *change->add_args() = arg("previousWinnerGoFirst", "true");
  reply(change, 1024);
  EXPECT_TRUE(t->isHiddenCardRemainingCount());
  EXPECT_TRUE(t->isPreviousWinnerGoFirst());
  // The label gets one line for each rule in force, the hidden count first, with a line break
  // between them.
  EXPECT_EQ(t->getRuleLabel()->getString(),
            kit::text("TXT_CHANGERULE_HIDDEN_CARD") + "\n" + kit::text("TXT_CHANGERULE_FIRST_TURN"));
}

TEST_F(TienLenTable, DealingSortsFliesAndSendsCovers) {
  open();
  auto* r = new BINStartMatchResponse();
  r->set_responsecode(true);
  r->set_zoneid(5);
  *r->add_args() = arg("currentCards", "9,1,5");
  reply(r, 1010);
  std::vector<int> hand;
  for (const Card& card : t->getHand()) hand.push_back(card.getValue());
  // The server may send the cards in any order. The hand is kept sorted by id, and the sprites
  // follow the same order, which the slot sums below rely on.
  EXPECT_EQ(hand, (std::vector<int>{1, 5, 9}));
  ASSERT_EQ(t->getHandSprites().size(), 3u);
  EXPECT_FLOAT_EQ(t->getHandSpacing(), 0.98f);
  const float cw = t->cardWidth();
  const engine::Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  // Sprite i lands at 0.2 + 0.06 i s (two frames have already passed).
  for (int i = 0; i < 3; ++i) {
    CardSprite* s = t->getHandSprites()[static_cast<std::size_t>(i)];
    EXPECT_EQ(s->getTag(), TLMienNam::kHandCardTagBase + s->getNumberValue());
    // The first slot lies 2.75 card widths left of the middle and each next one 0.98 of a width
    // further right. Right after the reply the cards are still on their way, so none may be at its
    // slot yet.
    const float slotX = o.x + W / 2 - 2.75f * cw + i * cw * 0.98f;
    EXPECT_NE(s->getPositionX(), slotX) << i;
  }
  // The last of the three sprites, i = 2, lands after 0.2 + 0.06 * 2 = 0.32 seconds, so 320 ms is
  // enough for all of them.
  h.advance(200 + 60 * 2);
  for (int i = 0; i < 3; ++i) {
    CardSprite* s = t->getHandSprites()[static_cast<std::size_t>(i)];
    EXPECT_NEAR(s->getPositionX(), o.x + W / 2 - 2.75f * cw + i * cw * 0.98f, 0.01) << i;
    EXPECT_NEAR(s->getPositionY(), t->posYCard(), 0.01);
  }
  // 8 covers to each other playing seat (1 and 2), gone once they arrive.
  for (int p = 0; p < 4; ++p) {
    // Seat 0 is the user, who gets real cards, and seat 3 is empty, so neither is dealt covers.
    EXPECT_EQ(t->getDealtCovers(p).size(), (p == 1 || p == 2) ? 8u : 0u) << p;
  }
  h.advance(100);
  EXPECT_TRUE(h.findAll<OtherCardSprite>().empty());

  // A start whose cards cannot be read still starts a new match: the last
  // match's hand is not dealt again.
  for (const char* bad : {"0,5,9", "5,9,53", "5,5,9", "5,x"}) {
    auto* b = new BINStartMatchResponse();
    b->set_responsecode(true);
    b->set_zoneid(5);
    *b->add_args() = arg("currentCards", bad);
    reply(b, 1010);
    EXPECT_EQ(t->getHand().size(), 0u) << bad;
    EXPECT_TRUE(h.findAll<CardSprite>().empty()) << bad;
  }
}

// Turn replies as a table of scenarios: hand, the play of another, rule.
TEST_F(TienLenTable, TurnScenarios) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    std::vector<int> othersPlay;
    bool hiddenRule;
    double ownSkipAtMs;  // < 0: none
    bool toast, skipShown, playShown;
    std::vector<int> lit;
    int passUps;  // after 4 s
  };
  const std::vector<int> five = {c(0, 0), c(1, 0), c(2, 0), c(3, 0), c(4, 1)};
  const std::vector<int> three = {c(0, 2), c(5, 0), c(9, 3), c(11, 0)};
  const std::vector<int> quad = {c(2, 0), c(2, 1), c(2, 2), c(2, 3)};
  const std::vector<int> threePairs = {c(4, 0), c(4, 1), c(5, 0), c(5, 1), c(6, 0), c(6, 1)};
  const std::vector<int> twoTwos = {c(12, 0), c(12, 1)};
  const std::vector<int> pairs = {c(3, 0), c(3, 1), c(7, 0), c(7, 1), c(12, 2)};
  // A hand with fewer cards than the play cannot answer it, so four cards against five start the
  // automatic pass with its toast. With the hidden count rule on, the same hand gets the skip
  // button instead. Four of a kind beats three pairs in a row, so it is lit whole. Five cards
  // against two twos are enough in number but hold no answer, so the user must skip by himself.
  const Case cases[] = {
      {"four cards against five, rule off", three, five, false, -1, true, false, false, {}, 1},
      {"the same with the rule on", three, five, true, -1, false, true, false, {}, 0},
      {"four of a kind against three pairs", quad, threePairs, false, -1, false, true, true, quad, 0},
      {"an own skip cancels the automatic pass", three, five, false, 1000, true, false, false, {}, 1},
      {"a pair of twos, no answer", pairs, twoTwos, false, -1, false, true, false, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    open();
    senders.sent.clear();
    // The rule must be in force before the deal and the turn, because the turn reply decides
    // between the automatic pass and the skip button.
    if (k.hiddenRule) {
      auto* rule = new BINChangeRuleResponse();
      rule->set_responsecode(true);
      *rule->add_args() = arg("hiddenCardRemainingCount", "true");
      reply(rule, 1024);
    }
    deal(list(k.hand));
    turn(kLeft, kMe, {arg("turnCards", list(k.othersPlay))});
    // The toast stands for the automatic pass: where it shows, both buttons stay hidden.
    EXPECT_EQ(h.find(TLMienNam::kPassToastTag) != nullptr, k.toast);
    EXPECT_EQ(t->getSkipButton()->isVisible(), k.skipShown);
    EXPECT_EQ(t->getPlayButton()->isVisible(), k.playShown);
    EXPECT_EQ(lit(), k.lit);
    if (k.toast) {
      EXPECT_TRUE(harness::showsText(h.find(TLMienNam::kPassToastTag), kit::text("TXT_TOAST")));
    }
    if (k.ownSkipAtMs >= 0) {
      h.advance(k.ownSkipAtMs);
      t->cardCallBack(t->getSkipButton(), TLMienNam::TouchEventType::ENDED);
    }
    // Brings every case to 2900 ms after the turn. With a skip at 1000 ms the rest is 1900, and
    // without one max(0, -1) keeps the full 2900. Up to then only an own skip may have been sent.
    h.advance(2900 - std::max(0.0, k.ownSkipAtMs));
    EXPECT_EQ(static_cast<int>(turnsSent().size()), k.ownSkipAtMs >= 0 ? 1 : 0);
    // Now 4000 ms have gone by, so the automatic pass falls between 2.9 and 4 seconds. In the case
    // with an own skip the total must stay at one, which shows that the waiting pass was dropped
    // and not sent as well.
    h.advance(1100);
    EXPECT_EQ(static_cast<int>(turnsSent().size()), k.passUps);
    for (const auto& sent : turnsSent()) EXPECT_EQ(sent, (std::pair<std::string, std::string>("passUp", "true")));
  }
}

TEST_F(TienLenTable, AnyNewTurnReplyCancelsTheAutomaticPass) {
  open();
  deal(list({c(0, 2), c(5, 0), c(9, 3), c(11, 0)}));
  turn(kLeft, kMe, {arg("turnCards", list({c(0, 0), c(1, 0), c(2, 0), c(3, 0), c(4, 1)}))});
  EXPECT_TRUE(t->isAutoPassDue());
  h.advance(1000);
  // This reply comes while the pass is waiting and gives the turn to someone else. The 4 seconds
  // after it go well past the moment the pass was due, so a pass that was still alive would have
  // been sent.
  turn(kTop, kLeft, {arg("passUp", "true")});
  h.advance(4000);
  EXPECT_TRUE(turnsSent().empty());
}

TEST_F(TienLenTable, NewTurnSweepsThePilesAndGivesTheLead) {
  open();
  deal(list({c(0, 0), c(5, 0), c(9, 3)}));
  turn(kLeft, kTop, {arg("turnCards", list({c(1, 0)}))});
  turn(kTop, kMe, {arg("turnCards", list({c(2, 0)}))});
  ASSERT_EQ(t->getPiles().size(), 2u);
  // The sweep takes the cards off the table, so they are held here to stay readable afterwards.
  // They must be collected before the new turn, because the list of piles is emptied at once while
  // the sprites are still moving.
  std::vector<std::unique_ptr<harness::Held<OtherCardSprite>>> held;
  for (const auto& pile : t->getPiles()) {
    for (OtherCardSprite* card : pile) held.push_back(std::make_unique<harness::Held<OtherCardSprite>>(card));
  }
  turn(kLeft, kMe, {arg("passUp", "true")});
  // The last player's own pass is not named in this reply, only the new turn, yet his avatar must
  // show the pass mark too. The marks stay up for a moment and are cleared later.
  turn(kTop, kMe, {arg("newTurn", "true")});
  EXPECT_TRUE(t->getPiles().empty());
  EXPECT_TRUE(t->getPlayButton()->isVisible());
  EXPECT_FALSE(t->getSkipButton()->isVisible());
  EXPECT_TRUE(t->findAvatarOfPlayer(kTop)->getPassUp());
  // Within 300 ms the swept cards have shrunk to a tenth, turned and left their parent.
  h.advance(300);
  for (auto& card : held) {
    EXPECT_EQ((*card)->getParent(), nullptr);
    EXPECT_NEAR((*card)->getScale(), 0.1f, 1e-3);
    // 270 degrees, however the turn is written.
    EXPECT_NEAR(std::fmod(std::fmod((*card)->getRotation(), 360.f) + 360.f, 360.f), 270.f, 1e-3);
  }
  // At 800 ms after the new turn the pass marks are gone from both avatars, so the next round
  // starts with nobody marked as out.
  h.advance(500);
  EXPECT_FALSE(t->findAvatarOfPlayer(kTop)->getPassUp());
  EXPECT_FALSE(t->findAvatarOfPlayer(kLeft)->getPassUp());
  // Leading: a tap raises only that card.
  CardSprite* s = sprite(t, c(5, 0));
  h.tap(s);
  h.frames(1);
  // With nothing to beat there is no combination to suggest, so the tapped card rises alone. One
  // raised card is enough to bring up the deselect button.
  EXPECT_EQ(raised(), (std::vector<int>{c(5, 0)}));
  EXPECT_TRUE(t->getDeselectButton()->isVisible());
}

TEST_F(TienLenTable, AThirdPlayFadesTheOldestPile) {
  open();
  deal(list({c(0, 0), c(5, 0), c(9, 3)}));
  turn(kLeft, kTop, {arg("turnCards", list({c(1, 0)}))});
  // Held because the third play removes this card from the table, and its opacity is read after
  // that.
  harness::Held<OtherCardSprite> oldest(t->getPiles()[0][0]);
  turn(kTop, kLeft, {arg("turnCards", list({c(2, 0)}))});
  turn(kLeft, kTop, {arg("turnCards", list({c(3, 0)}))});
  // The table keeps two piles. The third play pushes out card 5, so card 9 becomes the older pile,
  // with its dimming cover shown, and card 13 lies on top at the end of the list.
  ASSERT_EQ(t->getPiles().size(), 2u);
  EXPECT_EQ(t->getPiles()[0][0]->getValue(), c(2, 0));
  EXPECT_EQ(t->getPiles()[1][0]->getValue(), c(3, 0));
  EXPECT_TRUE(t->getPiles()[0][0]->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
  h.advance(600);
  EXPECT_EQ(oldest->getParent(), nullptr);
  EXPECT_EQ(oldest->getOpacity(), 0);
  // Counts drop by the cards played.
  t->findAvatarOfPlayer(kLeft)->setNumberCard(10);
  turn(kLeft, kTop, {arg("turnCards", list({c(4, 0), c(4, 1)}))});
  EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getNumberCard(), 8);
}

TEST_F(TienLenTable, AMatchEndTurnHidesTheButtonsWithoutARing) {
  open();
  deal(list({c(0, 0), c(5, 0), c(9, 3)}));
  t->findAvatarOfPlayer(kLeft)->setNumberCard(1);
  // The last argument marks the turn as the one that ends the match. Though the reply names the
  // own user as next, he gets no buttons and no automatic pass. The count still drops, from 1 to
  // 0.
  turn(kLeft, kMe, {arg("turnCards", list({c(12, 3)}))}, true);
  EXPECT_FALSE(t->getPlayButton()->isVisible());
  EXPECT_FALSE(t->getSkipButton()->isVisible());
  EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getNumberCard(), 0);
  EXPECT_FALSE(t->isAutoPassDue());
}

TEST_F(TienLenTable, PlaySkipAndSuggestionSendWhatIsRaised) {
  open();
  deal(list({c(0, 0), c(3, 0), c(3, 2), c(8, 1), c(10, 0)}));
  // Nothing raised: nothing sent.
  turn(kTop, kMe, {arg("newTurn", "true")});
  tapButton(h, t->getPlayButton());
  EXPECT_TRUE(turnsSent().empty());
  // Raised cards go in hand order, whatever the tap order.
  h.tap(sprite(t, c(8, 1)));
  h.tap(sprite(t, c(0, 0)));
  h.frames(1);
  tapButton(h, t->getPlayButton());
  ASSERT_EQ(turnsSent().size(), 1u);
  // Card 34 was tapped before card 1, but the request names 1 first.
  EXPECT_EQ(turnsSent()[0], (std::pair<std::string, std::string>("turnCards", list({c(0, 0), c(8, 1)}))));
  EXPECT_FALSE(t->getDeselectButton()->isVisible());
  // The own play reply lays them down and closes the gap.
  turn(kMe, kLeft, {arg("turnCards", list({c(0, 0), c(8, 1)}))});
  EXPECT_EQ(t->getPiles().back().size(), 2u);
  EXPECT_EQ(sprite(t, c(0, 0))->getState(), CARD_PLAYED);
  EXPECT_FALSE(t->getPlayButton()->isVisible());
  EXPECT_FLOAT_EQ(t->getHandSpacing(), 0.98f);
  // Another plays a pair: the first tap raises the weakest beating pair.
  turn(kLeft, kMe, {arg("turnCards", list({c(1, 0), c(1, 1)}))});
  EXPECT_TRUE(t->getSkipButton()->isVisible());
  h.tap(sprite(t, c(3, 0)));
  h.frames(1);
  // The tap falls on card 13, and its partner 15 rises with it, because the play to beat is the
  // pair of 5 and 6. The user does not have to find the second card.
  EXPECT_EQ(raised(), (std::vector<int>{c(3, 0), c(3, 2)}));
  // A later tap of the same turn only toggles its card; the pair stays to beat.
  h.tap(sprite(t, c(10, 0)));
  h.frames(1);
  EXPECT_EQ(raised(), (std::vector<int>{c(3, 0), c(3, 2), c(10, 0)}));
  // Changing the raised cards by hand must not alter the play to beat, which later decides what is
  // dimmed and suggested.
  EXPECT_EQ(t->getCardsToBeat(), (std::vector<int>{c(1, 0), c(1, 1)}));
  // Skipping lowers what was raised and sends a pass, not the cards that were up.
  tapButton(h, t->getSkipButton());
  EXPECT_TRUE(raised().empty());
  EXPECT_EQ(turnsSent().back(), (std::pair<std::string, std::string>("passUp", "true")));
}

// A tap while another seat is to act must not cost the user his turn's
// dimming, suggestion or automatic pass.
TEST_F(TienLenTable, ATapOutOfTurnLeavesTheUsersTurnIntact) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    std::vector<int> leftPlays;
    bool tapFirst;
    std::vector<int> lit;
    bool playShown, passDue;
  };
  const std::vector<int> spades = {c(0, 0), c(1, 0), c(2, 0)};
  const std::vector<int> aceOfHearts = {c(11, 3)};
  const std::vector<int> twoCards = {c(0, 0), c(1, 0)};
  const std::vector<int> tripleFives = {c(2, 1), c(2, 2), c(2, 3)};
  // The ace beats all three low cards, but a single card can be answered in number, so no pass is
  // due. Two cards can never answer a triple, so a pass is due. Against card 4, the three of suit
  // 3, card 1 is too low and only 5 and 9 stay lit. Each outcome must be the same with and without
  // the early tap.
  const Case cases[] = {
      {"an ace, no tap", spades, aceOfHearts, false, {}, false, false},
      {"an ace, a tap before the turn", spades, aceOfHearts, true, {}, false, false},
      {"a triple against two cards, no tap", twoCards, tripleFives, false, {}, false, true},
      {"a triple against two cards, a tap before the turn", twoCards, tripleFives, true, {}, false, true},
      {"a single the hand beats, a tap before the turn", spades, {c(0, 3)}, true, {c(1, 0), c(2, 0)}, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    open();
    deal(list(k.hand));
    turn(kLeft, kTop, {arg("turnCards", list(k.leftPlays))});
    if (k.tapFirst) {
      // One tap raises the card and the second lowers it again, so the hand looks untouched when
      // the turn comes. Any difference after that can only come from what the taps changed inside
      // the table.
      h.tap(sprite(t, k.hand[0]));
      h.frames(1);
      h.tap(sprite(t, k.hand[0]));
      h.frames(1);
      ASSERT_TRUE(raised().empty());
    }
    turn(kTop, kMe, {arg("passUp", "true")});
    // The player in between passed, so the play to beat is still the left player's.
    EXPECT_EQ(t->getCardsToBeat(), k.leftPlays);
    EXPECT_EQ(lit(), k.lit);
    EXPECT_EQ(t->getPlayButton()->isVisible(), k.playShown);
    EXPECT_EQ(t->isAutoPassDue(), k.passDue);
  }
  // The first tap of the user's own turn still suggests, the second only toggles.
  open();
  deal(list({c(0, 0), c(3, 0), c(3, 2), c(8, 1)}));
  turn(kLeft, kTop, {arg("turnCards", list({c(1, 0), c(1, 1)}))});
  // These two taps come before the user's turn and must not use up the one suggestion that the
  // turn allows.
  h.tap(sprite(t, c(8, 1)));
  h.frames(1);
  h.tap(sprite(t, c(8, 1)));
  h.frames(1);
  turn(kTop, kMe, {arg("passUp", "true")});
  h.tap(sprite(t, c(3, 0)));
  h.frames(1);
  EXPECT_EQ(raised(), (std::vector<int>{c(3, 0), c(3, 2)}));
  h.tap(sprite(t, c(0, 0)));
  h.frames(1);
  // Card 1 simply joins the raised pair. A second suggestion would have set the raised cards anew.
  EXPECT_EQ(raised(), (std::vector<int>{c(0, 0), c(3, 0), c(3, 2)}));
}

// A kept reply's last play is what the next player must beat, whoever acts.
TEST_F(TienLenTable, ReEntryKeepsTheCardsToBeatForALaterTurn) {
  struct Case {
    const char* what;
    std::int64_t current;
    std::vector<int> lastTurn;
    std::vector<int> lit;
    bool play;
  } cases[] = {
      {"another seat to act, an ace on the table", kTop, {c(11, 3)}, {}, false},
      {"another seat to act, a single the hand beats", kTop, {c(0, 3)}, {c(1, 0), c(2, 0)}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto kept = std::make_unique<BINEnterRoomResponse>();
    kept->set_responsecode(true);
    kept->set_zoneid(5);
    kept->set_roomisplaying(true);
    // Status 3 together with a room that is playing makes the table rebuild a running match from
    // this reply, with the hand and the last play in its arguments.
    kept->set_enterroomstatus(3);
    kept->set_currentturnuserid(k.current);
    *kept->add_args() = arg("currentCards", list({c(0, 0), c(1, 0), c(2, 0)}));
    *kept->add_args() = arg("lastTurnCards", list(k.lastTurn));
    open({}, 5, false, "", std::move(kept));
    // The last play must be remembered even though another seat is to act. When that player
    // passes, his reply carries no cards, so the table has only this to dim the hand by.
    EXPECT_EQ(t->getCardsToBeat(), k.lastTurn);
    turn(kTop, kMe, {arg("passUp", "true")});
    EXPECT_EQ(t->getCardsToBeat(), k.lastTurn);
    EXPECT_EQ(lit(), k.lit);
    EXPECT_EQ(t->getPlayButton()->isVisible(), k.play);
    EXPECT_TRUE(t->getSkipButton()->isVisible());
  }
}

TEST_F(TienLenTable, ReEntryRebuildsTheRunningMatch) {
  struct Case {
    const char* what;
    std::int64_t current;
    std::string lastTurn;
    bool play, skip;
  } cases[] = {
      {"an unseated current player", 777, list({c(3, 0)}), false, false},
      {"the own user against a single", kMe, list({c(3, 0)}), true, true},
      {"the own user leading", kMe, "", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto kept = std::make_unique<BINEnterRoomResponse>();
    kept->set_responsecode(true);
    kept->set_zoneid(5);
    kept->set_roomisplaying(true);
    kept->set_enterroomstatus(3);
    kept->set_owneruserid(kLeft);
    kept->set_currentturnuserid(k.current);
    *kept->add_args() = arg("currentCards", list({c(9, 0), c(4, 0), c(11, 1)}));
    *kept->add_args() = arg("lastTurnCards", k.lastTurn);
    *kept->add_args() = arg("turnCdRemaining", "9000");
    *kept->add_args() = arg("cardRemainingCount", "{\"101\":7,\"102\":4}");
    *kept->add_args() = arg("previousWinnerGoFirst", "true");
    // The reply is moved into open(), so it must be complete by this line and cannot be used after
    // it.
    open({}, 5, false, "", std::move(kept));
    EXPECT_EQ(t->getHand().size(), 3u);
    EXPECT_EQ(t->findAvatarOfPlayer(kLeft)->getNumberCard(), 7);
    EXPECT_EQ(t->findAvatarOfPlayer(kTop)->getNumberCard(), 4);
    EXPECT_TRUE(t->isPreviousWinnerGoFirst());
    EXPECT_TRUE(t->findAvatarOfPlayer(kLeft)->getOwnerBadge()->isVisible());
    // A last play becomes one pile on the table. Without one the list stays empty, and no empty
    // pile is made for it.
    EXPECT_EQ(t->getPiles().size(), k.lastTurn.empty() ? 0u : 1u);
    EXPECT_EQ(t->getPlayButton()->isVisible(), k.play);
    EXPECT_EQ(t->getSkipButton()->isVisible(), k.skip);
  }
}

// The edges of a match as a server sends them: what the user sees after
// each is what the server said, not what the table kept from before.
TEST_F(TienLenTable, MatchEdgesShowOnlyWhatTheServerSaid) {
  auto plain = [this](int typeId) {
    google::protobuf::Message* m = nullptr;
    if (typeId == 1016) {
      auto* r = new BINMatchBeginResponse();
      r->set_responsecode(true);
      r->set_zoneid(5);
      r->set_countdowntimer(15000);
      m = r;
    } else if (typeId == 1017) {
      auto* r = new BINMatchEndResponse();
      r->set_responsecode(true);
      r->set_zoneid(5);
      r->add_winninguserids(kLeft);
      m = r;
    } else {
      auto* r = new BINPrepareNewMatchResponse();
      r->set_responsecode(true);
      r->set_zoneid(5);
      r->set_countdowntimer(5000);
      m = r;
    }
    harness::queueReply(m, typeId, serial);
    h.frames(2);
  };
  // Starts a match with a chosen first player. Counts are sent only when given, so a case can also
  // cover a start that does not mention them.
  auto start = [this](std::int64_t first, const std::string& counts) {
    auto* r = new BINStartMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(5);
    r->set_countdowntimer(15000);
    r->set_firstturnuserid(first);
    *r->add_args() = arg("currentCards", list({c(0, 0), c(5, 0), c(9, 3)}));
    if (!counts.empty()) *r->add_args() = arg("cardRemainingCount", counts);
    reply(r, 1010);
    h.advance(1500);
  };
  // Counts the face-up cards that can be seen anywhere under the table. It walks the tree and does
  // not read the list of piles, so a sprite left behind after its pile was forgotten is counted
  // too. Covers have no card value and are skipped.
  auto shownPiles = [this] {
    int n = 0;
    harness::Harness::walk(t, [&](engine::Node* node) {
      auto* card = dynamic_cast<OtherCardSprite*>(node);
      if (card && card->getValue() > 0 && harness::Harness::visibleInTree(card)) ++n;
    });
    return n;
  };
  // Reads the count as the user sees it: a label that is hidden, or has a hidden parent, gives
  // "hidden" whatever text it holds.
  auto countAt = [this](std::int64_t id) {
    const engine::Label* l = t->findAvatarOfPlayer(id)->getCardCountLabel();
    return harness::Harness::visibleInTree(l) ? harness::Harness::text(l) : std::string("hidden");
  };
  // In the first case the user led the finished match, and a begin with no new start must not give
  // him that lead again. In the second, one card and then two were played, so three would show if
  // the piles stayed. In the third the count went from 13 to 13 - 2 = 11, and the redraw for the
  // new player must not bring back 13.
  struct Case {
    const char* what;
    std::function<void()> play;
    bool playButton;
    int pileCards;
    std::string leftCount;
  } cases[] = {
      {"a match begin after the match end brings no play button",
       [&] {
         start(kMe, "");
         plain(1016);
         plain(1017);
         plain(1016);
       },
       false, 0, ""},
      {"a start with no preparation before it lays the last match's piles away",
       [&] {
         start(kLeft, "");
         turn(kLeft, kTop, {arg("turnCards", list({c(1, 0)}))});
         turn(kTop, kMe, {arg("turnCards", list({c(2, 0), c(2, 1)}))});
         plain(1017);
         h.advance(5000);
         start(kTop, "");
       },
       false, 0, ""},
      {"a player getting ready mid-match keeps the counts the turns left",
       [&] {
         // Opens the table a second time, now with the top player in the room but not yet playing,
         // because only then can he get ready in the middle of a match.
         open({player(kMe, 0, "Tôi"), player(kLeft, 1, "Trái")}, 5, false, "", nullptr, {player(kTop, 2, "Trên")});
         start(kLeft, "{\"101\":13}");
         turn(kLeft, kMe, {arg("turnCards", list({c(1, 0), c(1, 1)}))});
         auto* r = new BINReadyToPlayResponse();
         r->set_responsecode(true);
         r->set_readyuserid(kTop);
         r->set_tableindex(2);
         r->set_countdowntimer(5000);
         reply(r, 1021);
       },
       false, 2, "11"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    open();
    k.play();
    EXPECT_EQ(harness::Harness::visibleInTree(t->getPlayButton()), k.playButton);
    EXPECT_EQ(shownPiles(), k.pileCards);
    if (!k.leftCount.empty()) {
      EXPECT_EQ(countAt(kLeft), k.leftCount);
    }
  }
}

// A re-entry while the cards are dealt: the one the server names acts
// first, and the match begin gives him the lead.
TEST_F(TienLenTable, AReEntryDuringTheDealKeepsTheLeadersButton) {
  auto kept = std::make_unique<BINEnterRoomResponse>();
  kept->set_responsecode(true);
  kept->set_zoneid(5);
  kept->set_roomisplaying(true);
  kept->set_enterroomstatus(3);
  kept->set_currentturnuserid(kMe);
  *kept->add_args() = arg("currentCards", list({c(0, 0), c(5, 0), c(9, 3)}));
  *kept->add_args() = arg("lastTurnCards", "");
  open({}, 5, false, "", std::move(kept));
  auto* r = new BINMatchBeginResponse();
  r->set_responsecode(true);
  r->set_zoneid(5);
  r->set_countdowntimer(15000);
  // The match begin names no first player. The lead must come from the current player that the
  // re-entry reply named, so that has to be kept until now.
  reply(r, 1016);
  EXPECT_TRUE(harness::Harness::visibleInTree(t->getPlayButton()));
  EXPECT_FALSE(harness::Harness::visibleInTree(t->getSkipButton()));
}

TEST_F(TienLenTable, MatchEndShowsResultsAndRemainingCards) {
  struct Case {
    const char* what;
    std::vector<int> emoticons;
    bool winnerRow;
  } cases[] = {
      {"an instant win", {3}, true},
      {"three spades", {55}, false},
      {"frozen", {56}, false},
      {"both", {55, 56}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    open({player(kMe, 0), player(kLeft, 1), player(kTop, 2), player(kBig, 3)});
    deal(list({c(0, 0), c(5, 0)}));
    // Gives seats 1 to 3 a count of two each, which brings up their card backs. The check on the
    // next line makes sure there is something to hide when the match ends.
    t->parseRemainCards("{\"101\":2,\"102\":2,\"4294967396\":2}");
    ASSERT_TRUE(t->findAvatarOfPlayer(kTop)->getCardBack()->isVisible());
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(5);
    r->add_winninguserids(kLeft);
    r->add_losinguserids(kMe);
    r->add_losinguserids(kTop);
    for (int e : k.emoticons) {
      BINTextEmoticon* em = r->add_textemoticons();
      em->set_userid(kLeft);
      em->set_emoticonid(e);
    }
    // 777 is not seated: the members after it are still shown.
    *r->add_args() = arg("cardRemaining", "{\"101\":\"1,2\",\"777\":\"3\",\"102\":\"5,49\",\"4294967396\":\"0,9\"}");
    reply(r, 1017);
    EXPECT_FALSE(t->isMatchRunning());
    const auto cards = h.findAll<OtherCardSprite>();
    int small = 0, row = 0;
    const float cw = t->cardWidth();
    const float rowY = engine::Director::getInstance()->getVisibleOrigin().y +
                       0.75f * engine::Director::getInstance()->getVisibleSize().height -
                       0.25f * cw * Card::kHeightRatio;
    for (OtherCardSprite* card : cards) {
      // The winner's cards lie in one row near three quarters of the height, so they are told from
      // the others by their y position, within half a unit. Only the instant win lays them out.
      if (std::abs(card->getPositionY() - rowY) < 0.5f) ++row;
      if (card->getValue() == 5 || card->getValue() == 49) ++small;
    }
    EXPECT_EQ(small, 2);  // the loser at seat 2; the winner's and the bad list's members add none here
    EXPECT_EQ(row, k.winnerRow ? 2 : 0);
    // A back goes away when the cards behind it are shown. Seat 3 has no readable list, so its
    // back stays.
    EXPECT_FALSE(t->findAvatarOfPlayer(kTop)->getCardBack()->isVisible());
    EXPECT_TRUE(t->findAvatarOfPlayer(kBig)->getCardBack()->isVisible());
  }
}

TEST_F(TienLenTable, AWinnerOfTheLastMatchDoesNotChooseThisOnesCards) {
  open();
  deal(list({c(0, 0), c(5, 0)}));
  auto* first = new BINMatchEndResponse();
  first->set_responsecode(true);
  first->set_zoneid(5);
  first->add_winninguserids(kLeft);
  reply(first, 1017);
  // A new deal must clear the win mark of the last match. If it stayed, the left player would
  // still count as a winner when the second match ends with the own user winning.
  deal(list({c(1, 0), c(6, 0)}));
  EXPECT_FALSE(t->findPlayer(kLeft)->isWin());
  auto* second = new BINMatchEndResponse();
  second->set_responsecode(true);
  second->set_zoneid(5);
  second->add_winninguserids(kMe);
  *second->add_args() = arg("cardRemaining", "{\"101\":\"1,2\",\"5000000001\":\"7\"}");
  reply(second, 1017);
  // The own user won: his hand gets the eat marker; nothing of the left seat.
  for (CardSprite* s : t->getHandSprites()) EXPECT_NE(s->getChildByTag(TLMienNam::kEatTag), nullptr);
}

TEST_F(TienLenTable, MoneyBoxesFollowTheirCurrency) {
  open({player(kMe, 0), player(kBig, 1)}, 5, true);  // a cash room
  Common* common = Common::getInstance();
  // Common is one object shared by all tests, so both balances are set to small known numbers
  // before the replies change them.
  common->setCash(1);
  common->setGold(2);
  // Adds one money box to a reply. The change is used both as the amount and as the amount to
  // display, while the balance is given apart from it.
  auto box = [](BINUpdateMoneyResponse* r, std::int64_t id, bool cash, std::int64_t money, std::int64_t change) {
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(id);
    b->set_iscash(cash);
    b->set_changemoney(change);
    b->set_currentmoney(money);
    b->set_displaychangemoney(change);
  };
  const auto risingLabels = [&] {
    int n = 0;
    // Counts labels that hang directly on the table and begin with a plus sign. Labels inside the
    // avatars have another parent and are left out.
    for (engine::Label* l : h.findAll<engine::Label>(t)) n += l->getParent() == t && l->getString().find("+") == 0;
    return n;
  };
  // Gold in a cash room: the balance moves, the seat does not.
  const std::string ownLabel = t->findAvatarOfPlayer(kMe)->getMoneyLabel()->getString();
  const std::string bigLabel = t->findAvatarOfPlayer(kBig)->getMoneyLabel()->getString();
  auto* gold = new BINUpdateMoneyResponse();
  gold->set_responsecode(true);
  gold->set_zoneid(5);
  box(gold, kMe, false, 777, 5);
  // The seats of a cash room show cash. A gold box must therefore reach Common and the player
  // record, but neither the label at the seat nor a rising label.
  reply(gold, 1018);
  EXPECT_EQ(common->getGold(), 777);
  EXPECT_EQ(common->getCash(), 1);
  EXPECT_EQ(t->findAvatarOfPlayer(kMe)->getMoneyLabel()->getString(), ownLabel);
  EXPECT_EQ(t->findPlayer(kMe)->getGold(), 777);
  EXPECT_EQ(risingLabels(), 0);
  // A cash box above 2^31 reaches its seat, with a rising label.
  auto* cash = new BINUpdateMoneyResponse();
  cash->set_responsecode(true);
  cash->set_zoneid(5);
  box(cash, kBig, true, 5555555, 5000);
  reply(cash, 1018);
  EXPECT_NE(t->findAvatarOfPlayer(kBig)->getMoneyLabel()->getString(), bigLabel);
  EXPECT_EQ(risingLabels(), 1);
  // Tai Xiu's box: applied, no rising label.
  auto* taixiu = new BINUpdateMoneyResponse();
  taixiu->set_responsecode(true);
  taixiu->set_zoneid(17);
  box(taixiu, kMe, true, 4242, 100);
  reply(taixiu, 1018);
  EXPECT_EQ(common->getCash(), 4242);
  EXPECT_EQ(t->findPlayer(kMe)->getCash(), 4242);
  // The label from the cash reply is still rising, so the count stays at 1. A second label for
  // this box would have made it 2.
  EXPECT_EQ(risingLabels(), 1);
}

TEST_F(TienLenTable, SoundClipsByCombination) {
  // The type alone does not choose the clip. Type 4 covers both three equal cards and two, and a
  // pair of twos has its own range, as a single two has. Where both bounds are -1 there is no clip
  // for the combination.
  struct Case {
    int type;
    std::vector<int> cards;
    int lo, hi;
  } cases[] = {
      {0, {}, 0, 5},          {1, {c(12, 0)}, 28, 31},       {1, {c(3, 0)}, 22, 27},
      {2, {1, 5, 9}, 10, 15}, {4, {1, 2, 3}, 10, 11},        {4, {c(12, 0), c(12, 1)}, 32, 33},
      {4, {1, 2}, 16, 21},    {3, {1, 2, 5, 6, 9, 10}, -1, -1}, {5, {1, 9}, -1, -1},
  };
  for (const Case& k : cases) {
    // The clip may be any in its range, so each case is asked 20 times to make a stray number
    // likely to show.
    for (int i = 0; i < 20; ++i) {
      const int clip = getSound(k.type, k.cards);
      EXPECT_GE(clip, k.lo) << k.type;
      EXPECT_LE(clip, k.hi) << k.type;
    }
  }
}

TEST_F(TienLenTable, WireframeOfADealtFourSeatTable) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  for (const char* b : {"533929e24532729ec403143a6cdd1998/btn_play_yellow.txt",
                        "533929e24532729ec403143a6cdd1998/btn_play_blue.txt"}) {
    // Gives the two button pictures a size of 180 by 64, so that the buttons take up room in the
    // picture and can be found by the checks at the end.
    harness::registerPictureSize(b, 180, 64);
  }
  open({player(kMe, 0, "Khách Demo"), player(kLeft, 1, "Minh Béo"), player(kTop, 2, "Lan Xinh"),
        player(kBig, 3, "Hùng")});
  deal(list({c(0, 1), c(1, 0), c(2, 3), c(3, 3), c(4, 0), c(5, 2), c(6, 1), c(7, 0), c(8, 3), c(9, 2), c(10, 1),
             c(11, 0), c(12, 3)}));
  t->parseRemainCards("{\"101\":13,\"102\":13,\"4294967396\":13}");
  // Card 7 is a low single that the hand can beat, so both the play and the skip button come up
  // and the whole layout is in view at once.
  turn(kLeft, kMe, {arg("turnCards", list({c(1, 2)}))});
  h.advance(500);
  EXPECT_TRUE(t->getPlayButton()->isVisible());
  EXPECT_TRUE(t->getSkipButton()->isVisible());
  const std::string dir = TIENLEN_SCREENSHOT_DIR;
  // The folder must exist before the picture is saved. An existing folder is no error here.
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/tienlen_dealt_table.png";
  ASSERT_TRUE(harness::saveScreenshot(path));
  // What the user plays from: every seat with its name, balance and count
  // of cards left, the card to beat, the whole hand and both buttons.
  for (Avatar* a : t->getAvatars()) {
    EXPECT_TRUE(harness::seen(a->getNameLabel())) << a->getUserId();
    EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << a->getUserId();
    // The own seat needs no count, as the user sees his cards themselves.
    if (a->getUserId() != kMe) {
      EXPECT_TRUE(harness::seen(a->getCardCountLabel())) << a->getUserId();
    }
  }
  ASSERT_FALSE(t->getPiles().empty());
  for (OtherCardSprite* played : t->getPiles().back()) EXPECT_TRUE(harness::seen(played));
  ASSERT_EQ(t->getHandSprites().size(), 13u);
  // Each card shows at least its half with the corner; the last one whole.
  for (CardSprite* card : t->getHandSprites()) {
    // Thirteen cards do not fit side by side, so each is partly covered by the next. The last one
    // has no neighbour on top of it.
    EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f)) << card->getCard().getValue();
  }
  EXPECT_TRUE(harness::seen(t->getHandSprites().back()));
  EXPECT_TRUE(harness::seen(t->getPlayButton()));
  EXPECT_TRUE(harness::seen(t->getSkipButton()));
}

}  // namespace
}  // namespace tienlentest
