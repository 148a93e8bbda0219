// The Phom table's turns, its rebuild from a kept enter-room reply and the
// match end, driven as a person and the server would.
#include "PhomTableFixture.h"
#include "engine/Sight.h"

#include <algorithm>
#include <set>

#include "SceneTable.h"
#include "engine/Layer.h"
#include "harness/PicturePack.h"
#include "match_end.pb.h"
#include "turn.pb.h"

namespace {

using namespace phomtest;

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string id(std::int64_t user) { return std::to_string(user); }

// Builds server replies by hand, feeds them through the base fixture's `reply` or queue, and then
// reads the result back off `table` and `senders`. The helpers below turn cards, melds and
// requests into plain ints and strings, so a test compares values, never sprite pointers.
class PhomTurnsTest : public PhomTableTest {
 protected:
  void SetUp() override {
    // The base set-up runs first; the picture sizes are added on top of it. an_01.png is the
    // picture the eating test later counts under the table.
    PhomTableTest::SetUp();
    engine::PictureSizes& sizes = engine::PictureSizes::getInstance();
    sizes.registerSize("eat_1.png", engine::Size(40, 40));
    sizes.registerSize("an_01.png", engine::Size(200, 200));
    sizes.registerSize("guibai_efect.png", engine::Size(40, 40));
  }

  // Three at the table (Minh seat 2, Lan seat 3, the user seat 0), dealt.
  void dealt(const std::string& cards = "5,9,13,17,30,40") {
    // The argument becomes the user's own hand, so tests that raise, throw or lay down cards must
    // pick them from this list. The deck count starts at 20, which is why the first draw in these
    // tests reports 19.
    openThree();
    startMatch({{"currentCards", cards}, {"mainCardCount", "20"}});
    // A fresh deal starts out of the slots, so two seconds pass before any test taps or measures a
    // card.
    h.advance(2000);
  }

  // `zone` -1: the reply names no zone.
  void turn(std::int64_t current, std::int64_t next, const Args& args, bool accepted = true,
            int zone = PhomScene::kZone) {
    // `current` is the player whose action this reply reports and `next` the one to move after
    // him. An eat is `turn(kMe, kMe, ...)`, since the eater still has to play. With `accepted`
    // false the reply carries the same fields but is refused.
    auto* r = new BINTurnResponse();
    r->set_responsecode(accepted);
    // The field is left unset rather than set to -1, because a missing zone and a wrong zone are
    // different cases to the table.
    if (zone >= 0) r->set_zoneid(zone);
    r->set_currentturnuserid(current);
    r->set_nextturnuserid(next);
    r->set_matchend(false);
    r->set_countdowntimer(15000);
    for (const auto& [k, v] : args) {
      BINMapFieldEntry* e = r->add_args();
      e->set_key(k);
      e->set_value(v);
    }
    reply(r, 1011);
  }

  // Opens the table as the room list or the login would with a kept reply.
  void reenter(int status, const Args& args, std::vector<BINPlayer> playing = {},
               std::int64_t current = kMinh) {
    // The table indexes 0, 1 and 2 turn into the same seats as after a deal: the user at index 2
    // takes seat 0, Minh at index 0 seat 2 and Lan at index 1 seat 3. Tests can therefore use the
    // same seat numbers after either way in.
    if (playing.empty()) playing = {player(kMinh, "Minh", 0), player(kLan, "Lan", 1), player(kMe, "Me", 2)};
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(PhomScene::kZone);
    kept.set_enterroomstatus(status);
    kept.set_roomisplaying(true);
    kept.set_currentturnuserid(current);
    kept.set_owneruserid(kMinh);
    for (const auto& [k, v] : args) {
      BINMapFieldEntry* e = kept.add_args();
      e->set_key(k);
      e->set_value(v);
    }
    TableSceneArgs a;
    a.roomIndex = 1;
    a.playing = std::move(playing);
    a.gameTag = PhomScene::kGameTag;
    // The scene gets the address of a local, which is valid only until this function returns.
    // Whatever the scene needs from the reply must be read during `createScene` or `run`.
    a.reply = &kept;
    engine::Scene* scene = PhomScene::createScene(a);
    h.run(scene);
    // Replaces the fixture's table, so sprites and piles taken from the earlier one must not be
    // used afterwards. The cast gives null when the child is missing or of another type.
    table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
  }

  std::vector<int> values(const std::vector<OtherCardSprite*>& cards) const {
    std::vector<int> out;
    for (OtherCardSprite* c : cards) out.push_back(c->getValue());
    return out;
  }
  // Keeps the order in which the table holds the melds and the cards in them, so comparisons also
  // check sorting, not just membership.
  std::vector<std::vector<int>> meldValues(int seat) const {
    std::vector<std::vector<int>> out;
    for (const auto& meld : table->getMelds(seat)) out.push_back(values(meld));
    return out;
  }
  std::vector<Pairs> turnsSent() const {
    std::vector<Pairs> out;
    // Besides collecting the arguments, each request is checked for this zone and room index, so
    // every test that calls this covers the addressing too.
    for (const BINTurnRequest* t : senders.all<BINTurnRequest>(1011)) {
      EXPECT_EQ(t->zoneid(), PhomScene::kZone);
      EXPECT_EQ(t->roomindex(), 1);
      Pairs args;
      // Arguments stay in the order they were sent; an expected list with "turnCards" before
      // "action" would not match.
      for (const auto& e : t->args()) args.emplace_back(e.key(), e.value());
      out.push_back(args);
    }
    return out;
  }
  // Gives null when the hand holds no such card. Some tests rely on that to show a card has left,
  // while others dereference the result directly and so must name a held card.
  CardSprite* hand(int card) const {
    for (CardSprite* s : table->getHandSprites()) {
      if (s->getNumberValue() == card) return s;
    }
    return nullptr;
  }
  // Accepts null and answers false, so a missing card reads as unmarked rather than crashing the
  // test.
  static bool marked(const engine::Node* card) { return card && card->getChildByTag(PhomScene::kEatMarkerTag); }
  bool visible(int tag) const { return table->getActionButton(tag)->isVisible(); }
  std::vector<int> shownButtons() const {
    std::vector<int> out;
    // The result follows this fixed order, not the order of the server's "nextAction". Expected
    // lists must be written in ascending tags.
    for (int tag : {240, 242, 243, 245, 246, 247}) {
      if (visible(tag)) out.push_back(tag);
    }
    return out;
  }
  // Sprites of a picture under a node.
  int picturesUnder(engine::Node* root, const std::string& suffix) const {
    int n = 0;
    harness::Harness::walk(root, [&](engine::Node* node) {
      auto* s = dynamic_cast<engine::Sprite*>(node);
      // Hidden sprites are left out, including those whose parent is hidden, so the count is of
      // what a person could see.
      if (!s || !harness::Harness::visibleInTree(s)) return;
      const std::string& name = s->getImageName();
      // Matches the end of the name, so a caller need not give the folder. The length test comes
      // first because the subtraction is unsigned and would wrap for a name shorter than the
      // suffix.
      if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) ++n;
    });
    return n;
  }
  std::vector<OtherCardSprite*> tableCardsOf(int value) const {
    std::vector<OtherCardSprite*> out;
    // Looks through the whole scene, not through the piles and melds the table keeps. That lets it
    // catch sprites left on screen after the table has dropped them from its lists.
    for (OtherCardSprite* c : h.findAll<OtherCardSprite>()) {
      if (c->getValue() == value && harness::Harness::visibleInTree(c)) out.push_back(c);
    }
    return out;
  }
};

// Each case gives the raised cards and the exact request expected. Throw and send with nothing
// raised send nothing. Button 245 chooses by what is raised: three cards 5, 9, 13 go out as action
// 5 with the list, while the single card 17 gives action 6 without one.
TEST_F(PhomTurnsTest, ButtonsSendTheTurnsTheServerAllows) {
  struct Case {
    int tag;
    std::vector<int> raised;
    std::vector<Pairs> sent;
  } cases[] = {
      {240, {17}, {{{"action", "1"}, {"turnCards", "17"}}}},
      {240, {}, {}},
      {242, {}, {{{"action", "2"}}}},
      {243, {}, {{{"action", "3"}}}},
      {245, {17}, {{{"action", "6"}}}},
      {245, {5, 9, 13}, {{{"action", "5"}, {"turnCards", "5,9,13"}}}},
      {246, {30}, {{{"action", "4"}, {"turnCards", "30"}}}},
      {246, {}, {}},
      {247, {}, {{{"action", "7"}}}},
  };
  dealt();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " raised " << c.raised.size());
    // All cases share one deal, so the sent list is emptied and the raised cards are lowered
    // first; otherwise a case would see the requests and cards of the one before.
    senders.sent.clear();
    for (CardSprite* s : table->getHandSprites()) s->setMoveDown();
    for (int card : c.raised) hand(card)->setMoveUp(0);
    // The server would normally decide which buttons show. Here only the tested one is shown, so
    // the tap cannot land on another.
    for (int tag : {240, 242, 243, 245, 246, 247}) table->getActionButton(tag)->setVisible(tag == c.tag);
    ASSERT_TRUE(h.tap(table->getActionButton(c.tag)));
    EXPECT_EQ(turnsSent(), c.sent);
  }
  // Tags no button carries: readiness without a seat and the start.
  senders.sent.clear();
  // `menuCallBack` picks its action from the sender's tag, so a bare node carrying the tag is
  // enough to reach these two branches without a real button.
  engine::Node* ready = engine::Node::create();
  ready->setTag(PhomScene::kReadyTag);
  engine::Node* start = engine::Node::create();
  start->setTag(PhomScene::kStartTag);
  table->menuCallBack(ready, engine::ui::Widget::TouchEventType::ENDED);
  table->menuCallBack(start, engine::ui::Widget::TouchEventType::ENDED);
  ASSERT_EQ(senders.types(), (std::vector<int>{1021, 1010}));
  // With no seat chosen, the readiness request carries -1 as its table index.
  EXPECT_EQ(senders.all<BINReadyToPlayRequest>(1021)[0]->tableindex(), -1);
  // Only the end of a touch acts.
  senders.sent.clear();
  for (auto type : {engine::ui::Widget::TouchEventType::BEGAN, engine::ui::Widget::TouchEventType::MOVED,
                    engine::ui::Widget::TouchEventType::CANCELED}) {
    table->menuCallBack(table->getActionButton(PhomScene::kDrawTag), type);
  }
  // An ended touch without a sender must be ignored as well, so the sent list stays empty through
  // all four calls.
  table->menuCallBack(nullptr, engine::ui::Widget::TouchEventType::ENDED);
  EXPECT_TRUE(senders.sent.empty());
}

// The turn and match-end polls take their reply from the queue themselves.
TEST_F(PhomTurnsTest, TheTurnAndMatchEndPollsTakeTheirReplies) {
  dealt();
  // Both polls first run with no reply waiting, which must be harmless.
  table->turnResponseHandler();
  table->matchEndResponseHandler();
  auto* r = new BINTurnResponse();
  r->set_responsecode(true);
  r->set_zoneid(PhomScene::kZone);
  r->set_currentturnuserid(kLan);
  r->set_nextturnuserid(kMe);
  for (const auto& [k, v] : Args{{"action", "1"}, {"turnCards", "24"}}) {
    BINMapFieldEntry* e = r->add_args();
    e->set_key(k);
    e->set_value(v);
  }
  // The reply is queued instead of being delivered through `turn`, so the test itself decides
  // which poll looks at it first.
  harness::queueReply(r, 1011, serial);
  // The match-end poll must leave a 1011 reply where it is. If it took it, Lan's pile would still
  // be empty after the turn poll below.
  table->matchEndResponseHandler();
  EXPECT_TRUE(table->getTrashPile(3).empty());
  table->turnResponseHandler();
  EXPECT_EQ(values(table->getTrashPile(3)), std::vector<int>{24});
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(PhomScene::kZone);
  end->set_countdowntimer(3000);
  harness::queueReply(end, 1017, serial);
  table->matchEndResponseHandler();
  EXPECT_NE(h.find(PhomScene::kMatchEndLayerTag), nullptr);
}

TEST_F(PhomTurnsTest, AThrowTheUserMayEatShowsDrawAndEatAndMarksTheCard) {
  dealt();
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "24"}, {"nextAction", "2,3"}});
  // The "2,3" in "nextAction" is what raises these two buttons: 2 is draw (242) and 3 is eat
  // (243). Eating being allowed is also what marks and highlights Lan's last card.
  EXPECT_EQ(shownButtons(), (std::vector<int>{242, 243}));
  const auto& pile = table->getTrashPile(3);
  ASSERT_EQ(values(pile), std::vector<int>{24});
  EXPECT_TRUE(marked(pile[0]));
  EXPECT_TRUE(pile[0]->getHighLight());

  // The arrow bounces by half its height, a quarter second each way.
  engine::Sprite* arrow = table->getHighlightArrow();
  ASSERT_TRUE(arrow->isVisible());
  MButton* eat = table->getActionButton(PhomScene::kEatTag);
  const float half = arrow->getContentSize().height / 2;
  // The lowest point of the bounce: the top of the eat button plus a gap of 0.4 of half the
  // arrow's height. The highest point is half an arrow further up.
  const float rest = eat->getPositionY() + eat->getHeight() + 0.4f * half;
  float low = arrow->getPositionY(), high = low;
  // Both extremes are collected over many frames, because one sample could fall anywhere in the
  // bounce. The half-unit tolerance below covers a peak that falls between two frames.
  for (int frame = 0; frame < 60; ++frame) {
    h.frames(1);
    low = std::min(low, arrow->getPositionY());
    high = std::max(high, arrow->getPositionY());
  }
  EXPECT_NEAR(low, rest, 0.5);
  EXPECT_NEAR(high, rest + half, 0.5);

  // One raised card at a time: raising a second lowers the first.
  CardSprite* first = table->getHandSprites()[0];
  CardSprite* second = table->getHandSprites()[4];
  const auto leftPart = [&](CardSprite* s) {
    return engine::Vec2(s->getPositionX() - table->cardWidth() / 4, s->getPositionY());
  };
  ASSERT_TRUE(h.tapAt(leftPart(first)));
  ASSERT_EQ(first->getState(), CARD_RAISED);
  ASSERT_TRUE(h.tapAt(leftPart(second)));
  EXPECT_EQ(second->getState(), CARD_RAISED);
  EXPECT_EQ(first->getState(), CARD_RESTING);
  // The lowered card must return to its stored resting height, not merely change its state.
  EXPECT_FLOAT_EQ(first->getPositionY(), first->getPosY());

  // The next turn with arguments hides them all; the older card dims.
  turn(kMe, kMinh, {{"action", "1"}, {"turnCards", "5"}});
  // This reply has arguments but no "nextAction", so the earlier permission to draw or eat ends
  // here, together with the arrow.
  EXPECT_TRUE(shownButtons().empty());
  EXPECT_FALSE(arrow->isVisible());
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "25"}});
  ASSERT_EQ(values(table->getTrashPile(3)), (std::vector<int>{24, 25}));
  EXPECT_TRUE(table->getTrashPile(3)[0]->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
  EXPECT_FALSE(table->getTrashPile(3)[1]->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
  // Without eating allowed the card is not marked.
  EXPECT_FALSE(marked(table->getTrashPile(3)[1]));
}

// The zone field is optional: a turn without one is this table's.
TEST_F(PhomTurnsTest, ATurnNamingNoZoneIsTheTables) {
  const struct {
    const char* what;
    int zone;
    bool applied;
  } cases[] = {
      {"the table's zone", PhomScene::kZone, true},
      {"no zone", -1, true},
      {"another game's zone", 5, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new deal has to empty the piles. The last case expects an empty pile right after a case
    // that left 24 there, so a leftover card would fail it.
    dealt();
    turn(kLan, kMe, {{"action", "1"}, {"turnCards", "24"}, {"nextAction", "2"}}, true, k.zone);
    // The pile and the draw button are both checked, so a foreign turn can neither move cards nor
    // open actions.
    EXPECT_EQ(values(table->getTrashPile(3)), k.applied ? std::vector<int>{24} : std::vector<int>{});
    EXPECT_EQ(visible(PhomScene::kDrawTag), k.applied);
  }
}

// The three cases differ only in the thrown id: 17 is held, 52 is a card but not held, and 60 is
// no card. In the last two, pile and hand both stay as dealt.
TEST_F(PhomTurnsTest, TheUsersThrowsAndDraws) {
  struct Case {
    const char* name;
    int card;
    std::vector<int> pile;
    std::vector<int> hand;
  } cases[] = {
      {"a card of the hand goes to the pile", 17, {17}, {5, 9, 13, 30, 40}},
      {"a card not in the hand adds nothing", 52, {}, {5, 9, 13, 17, 30, 40}},
      {"a card id that is no card adds nothing", 60, {}, {5, 9, 13, 17, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dealt();
    turn(kMe, kMinh, {{"action", "1"}, {"turnCards", std::to_string(c.card)}});
    EXPECT_EQ(values(table->getTrashPile(0)), c.pile);
    EXPECT_EQ(spriteIds(), c.hand);
    h.advance(300);
    // After the throw the remaining cards close the gap: with 17 gone, 30 moves from slot 4 to
    // slot 3. The positions are compared after 300 ms, once that movement has ended.
    for (std::size_t i = 0; i < table->getHandSprites().size(); ++i) {
      EXPECT_EQ(table->getHandSprites()[i]->getPosition(), table->slotPosition(static_cast<int>(i))) << i;
    }
  }
  // A draw of the user flies the card into the hand; another's draw flies a
  // back to his seat.
  turn(kMe, kMe, {{"action", "2"}, {"turnCards", "44"}, {"mainCount", "19"}});
  // A draw reports the deck through "mainCount", while the deal uses "mainCardCount"; both end in
  // the same label.
  EXPECT_EQ(table->getDeckLabel()->getString(), "19");
  EXPECT_NE(hand(44), nullptr);
  // The drawn card is one the user can throw.
  h.advance(300);
  senders.sent.clear();
  hand(44)->setMoveUp(0);
  // The draw reply allowed no action, so the throw button is shown by hand to test the drawn card
  // itself.
  table->getActionButton(PhomScene::kThrowTag)->setVisible(true);
  ASSERT_TRUE(h.tap(table->getActionButton(PhomScene::kThrowTag)));
  EXPECT_EQ(turnsSent(), (std::vector<Pairs>{{{"action", "1"}, {"turnCards", "44"}}}));
  const auto backs = [&] {
    int n = 0;
    // A card back is a sprite with value 0, so this counts the backs in the scene.
    for (OtherCardSprite* c : h.findAll<OtherCardSprite>()) n += c->getValue() == 0;
    return n;
  };
  // A draw of another need not name the card: the back flies all the same.
  turn(kMinh, kMinh, {{"action", "2"}, {"turnCards", "0"}, {"mainCount", "18"}});
  EXPECT_EQ(table->getMainCardCount(), 18);
  // One back is in flight right after the reply and is gone 300 ms later; it must not stay behind
  // at the other player's seat.
  EXPECT_EQ(backs(), 1);
  h.advance(300);
  EXPECT_EQ(backs(), 0);
}

TEST_F(PhomTurnsTest, EatingTakesThePreviousPlayersLastCard) {
  // The user eats Lan's card: it joins the hand, marked and untouchable.
  dealt();
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "24"}, {"nextAction", "2,3"}});
  // The card is taken from the pile of the player whose turn came before, here Lan. It leaves seat
  // 3's pile, joins the user's hand and is recorded among the eaten ids.
  turn(kMe, kMe, {{"action", "3"}, {"turnCards", "24"}});
  EXPECT_EQ(table->getPreviousTurnUserId(), kLan);
  EXPECT_TRUE(table->getTrashPile(3).empty());
  EXPECT_EQ(table->getEatenIds(), std::vector<int>{24});
  CardSprite* eaten = hand(24);
  ASSERT_NE(eaten, nullptr);
  EXPECT_TRUE(marked(eaten));
  EXPECT_FALSE(eaten->hasTouchHandling());
  EXPECT_TRUE(eaten->getSuggest());
  // The eating animation plays at the centre and goes.
  ASSERT_EQ(picturesUnder(table, "an_01.png"), 1);
  h.advance(2000);
  EXPECT_EQ(picturesUnder(table, "an_01.png"), 0);
  // The result of the tap is not checked, since a card without touch handling may well refuse it.
  // What counts is that the card stays down, because an eaten card cannot be thrown.
  h.tap(eaten);
  EXPECT_EQ(eaten->getState(), CARD_RESTING);

  // Minh eats the user's card: it lies marked under his seat.
  turn(kMe, kMinh, {{"action", "1"}, {"turnCards", "17"}});
  // The turn before this was the user's own throw, so 17 comes off seat 0's pile. Another player's
  // eaten card goes to that seat's eaten cards, not to a hand.
  turn(kMinh, kMinh, {{"action", "3"}, {"turnCards", "17"}});
  EXPECT_TRUE(table->getTrashPile(0).empty());
  ASSERT_EQ(values(table->getEatenCards(2)), std::vector<int>{17});
  EXPECT_TRUE(marked(table->getEatenCards(2)[0]));

  // An eat whose previous player has no card on his pile takes nothing.
  turn(kLan, kLan, {{"action", "3"}, {"turnCards", "9"}});
  // The turn before was Minh's, and his pile is empty, so 9 is not added. The list holds eaten
  // cards of the whole table in the order they were taken: 24 by the user, then 17 by Minh.
  EXPECT_EQ(table->getEatenIds(), (std::vector<int>{24, 17}));
}

// Melds come as dash-joined cards with commas between melds. The table sorts them, so
// "20-21-22,1-2-3" is held as {1, 2, 3} and then {20, 21, 22}. A second lay-down from the same
// seat replaces the first instead of adding to it.
TEST_F(PhomTurnsTest, ALayDownReplacesTheSeatsMeldsAndLeavesTheHand) {
  dealt("5,9,13,17,30,40");
  turn(kMinh, kLan, {{"action", "5"}, {"turnCards", "1-2-3"}});
  EXPECT_EQ(meldValues(2), (std::vector<std::vector<int>>{{1, 2, 3}}));
  turn(kMinh, kLan, {{"action", "6"}, {"turnCards", "20-21-22,1-2-3"}});
  ASSERT_EQ(meldValues(2), (std::vector<std::vector<int>>{{1, 2, 3}, {20, 21, 22}}));
  EXPECT_EQ(tableCardsOf(1).size(), 1u) << "the first lay-down's cards are gone";
  // Each card one depth above the one before.
  int depth = table->getMelds(2)[0][0]->getLocalZOrder();
  // The depth counter runs on from one meld into the next, so every card of the second meld lies
  // above the whole first one.
  for (const auto& meld : table->getMelds(2)) {
    for (OtherCardSprite* c : meld) EXPECT_EQ(c->getLocalZOrder(), depth++);
  }
  // Placed in rows from the seat's meld base.
  const float w = table->cardWidth() * PhomScene::kSmallCardScale;
  const engine::Vec2 base = table->meldBase(table->findAvatarOfPlayer(kMinh));
  // The first card of a row sits at -2 * w / 2, one small card's width left of the base. The
  // factor (2 - 1) below is one row step for the second meld.
  EXPECT_NEAR(table->getMelds(2)[1][0]->getPositionX(), base.x + (0 - 1 - 1) * w / 2, 1e-3);
  EXPECT_NEAR(table->getMelds(2)[1][0]->getPositionY(), base.y + (2 - 1) * 0.4f * w * 1.490909f, 1e-3);

  // The user lays down from his hand.
  turn(kMe, kMinh, {{"action", "5"}, {"turnCards", "5-9-13"}});
  EXPECT_EQ(meldValues(0), (std::vector<std::vector<int>>{{5, 9, 13}}));
  EXPECT_EQ(spriteIds(), (std::vector<int>{17, 30, 40}));
  // The sprites and the hand's ids are separate records, and a lay-down must take the cards out of
  // both.
  EXPECT_EQ(handIds(), (std::vector<int>{17, 30, 40}));
  // A bad list changes nothing.
  turn(kMinh, kLan, {{"action", "5"}, {"turnCards", "1-1-2"}});
  // The list repeats card 1, so it is refused as a whole, and the two melds from before are still
  // there.
  EXPECT_EQ(meldValues(2).size(), 2u);
}

// A send reads target user, card and the meld's present cards, split by dashes, as in
// "<Minh>-23-20,21,22". The listed cards pick the meld, so the next send must already name 23
// among them.
TEST_F(PhomTurnsTest, ASendJoinsTheMeldItNames) {
  dealt("5,9,13,17,30,40");
  turn(kMinh, kLan, {{"action", "5"}, {"turnCards", "1-2-3,20-21-22"}});
  const float w = table->cardWidth() * PhomScene::kSmallCardScale;
  const engine::Vec2 base = table->meldBase(table->findAvatarOfPlayer(kMinh));
  const float rowY = table->getMelds(2)[1][0]->getPositionY();

  // Lan sends 23 to Minh's second meld: the meld takes it at once, so a
  // send right after finds it, and it shows there after its flight.
  turn(kLan, kMe, {{"action", "4"}, {"turnCards", id(kMinh) + "-23-20,21,22"}});
  const auto shownInMeld = [&] {
    int n = 0;
    for (OtherCardSprite* c : table->getMelds(2)[1]) n += harness::Harness::visibleInTree(c);
    return n;
  };
  // Only the three laid cards are visible while 23 is on its way; the fourth appears when the
  // flight ends.
  EXPECT_EQ(shownInMeld(), 3);
  h.advance(300);
  EXPECT_EQ(shownInMeld(), 4);
  ASSERT_EQ(meldValues(2)[1], (std::vector<int>{20, 21, 22, 23}));
  for (OtherCardSprite* c : table->getMelds(2)[1]) {
    const int k = c->getValue() - 20;
    // After a send, depths start at 23 and move up four for each meld before. In this second meld,
    // card 20 gets 27 and card 23 gets 30.
    EXPECT_EQ(c->getLocalZOrder(), 23 + 4 * 1 + k) << c->getValue();
    // The row keeps its left end when a fourth card joins: 20 stays at base.x - w, and 23 lands at
    // base.x + w / 2.
    EXPECT_NEAR(c->getPositionX(), base.x + (k - 2.f) * w / 2, 1e-3) << c->getValue();
    EXPECT_FLOAT_EQ(c->getPositionY(), rowY);
  }

  // The user sends 17, below the meld's first card: it goes in front, at once.
  turn(kMe, kMinh, {{"action", "4"}, {"turnCards", id(kMinh) + "-17-20,21,22,23"}});
  ASSERT_EQ(meldValues(2)[1], (std::vector<int>{17, 20, 21, 22, 23}));
  // With 17 put in front, the whole row is renumbered: 17 takes depth 27, and 23 moves from 30 to
  // 31.
  EXPECT_EQ(table->getMelds(2)[1][0]->getLocalZOrder(), 23 + 4 * 1 + 0);
  EXPECT_EQ(table->getMelds(2)[1][4]->getLocalZOrder(), 23 + 4 * 1 + 4);
  EXPECT_EQ(hand(17), nullptr);

  // Sends that change nothing: a list that names no meld, a card the user
  // does not hold, a target without a seat, a malformed send.
  h.advance(300);
  const auto before = meldValues(2);
  const std::vector<int> handBefore = spriteIds();
  // The number of card sprites is kept as well, so that a refused send which still leaves a flying
  // card behind would show up.
  const std::size_t cardsBefore = h.findAll<OtherCardSprite>().size();
  const char* sends[][2] = {
      {"lan", "-40-4,6,8"}, {"me", "-44-1,2,3"}, {"lan", ""}, {"lan", "-40"},
  };
  for (const auto& s : sends) {
    // An empty entry stands for a target that is not a number, "x-1-2". The others get Minh's id
    // in front, so "-40" becomes a send with no meld list at all.
    const std::string text = std::string(s[1]).empty() ? "x-1-2" : id(kMinh) + s[1];
    turn(std::string(s[0]) == "me" ? kMe : kLan, kMinh, {{"action", "4"}, {"turnCards", text}});
    h.advance(300);
    EXPECT_EQ(meldValues(2), before) << text;
    EXPECT_EQ(spriteIds(), handBefore) << text;
    EXPECT_EQ(h.findAll<OtherCardSprite>().size(), cardsBefore) << text;
  }
  // A well-formed send to user 99, who has no seat at the table, is refused as well and leaves a
  // line in the log.
  turn(kLan, kMinh, {{"action", "4"}, {"turnCards", "99-40-1,2,3"}});
  EXPECT_EQ(meldValues(2), before);
  EXPECT_TRUE(h.logged("the melds stay as they are"));
}

TEST_F(PhomTurnsTest, TheTurnBookkeepingAndTheHandGroupings) {
  dealt("5,9,13,17,30,40");
  // A reply without arguments only moves the turn on.
  turn(kMinh, kLan, {});
  EXPECT_EQ(table->getCurrentTurnUserId(), kMinh);
  EXPECT_EQ(table->getNextTurnUserId(), kLan);
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "24"}, {"nextAction", "1,4,5,7,9"},
                   {"pairAvaiables", "30-40"}, {"singleCards", ""}});
  EXPECT_EQ(table->getPreviousTurnUserId(), kMinh);
  // Actions 1, 4, 5 and 7 open throw, send, lay-down and U: 240, 246, 245 and 247. The 9 in the
  // list matches none of these buttons and is passed over.
  EXPECT_EQ(shownButtons(), (std::vector<int>{240, 245, 246, 247}));
  EXPECT_EQ(table->getPairGroups(), (PhomScene::Groups{{30, 40}}));
  // Send marks on the cards the server suggests after a draw.
  turn(kMe, kMe, {{"action", "2"}, {"turnCards", "44"}, {"suggestionCards", "9,13"}});
  EXPECT_NE(hand(9)->getChildByTag(PhomScene::kSendMarkTag), nullptr);
  EXPECT_EQ(hand(5)->getChildByTag(PhomScene::kSendMarkTag), nullptr);
  // The warning and a refused reply.
  turn(kMe, kMinh, {{"action", "1"}, {"turnCards", "44"}, {"isPivot", "true"}});
  EXPECT_TRUE(harness::showsText(h.scene(), kit::text("TXT_WARNING1")));
  const std::int64_t previous = table->getPreviousTurnUserId();
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "31"}}, false);
  // A refused reply must change neither the turn bookkeeping nor a pile: 31 is not added after 24.
  EXPECT_EQ(table->getPreviousTurnUserId(), previous);
  EXPECT_EQ(values(table->getTrashPile(3)), std::vector<int>{24});
  // U is kept for the match end.
  turn(kLan, kMe, {{"action", "7"}, {"turnCards", "20-21-22,1-2-3"}});
  // The melds are sorted here just as in a lay-down, although they arrived in the other order.
  EXPECT_EQ(table->getUCombination(), (PhomScene::Groups{{1, 2, 3}, {20, 21, 22}}));
}

// Both entry statuses rebuild piles, melds, deck count and current turn from the same arguments.
// Only status 3 also brings back the hand and the buttons; with status 2 "currentCards" and
// "nextAction" are present but not used. Piles and melds arrive as JSON text keyed by user id.
TEST_F(PhomTurnsTest, ReEntryRebuildsTheRunningMatch) {
  const Args rebuilt = {{"allTrashCards", "{\"" + id(kMinh) + "\":\"5,9\",\"" + id(kLan) + "\":\"24\"}"},
                        {"allReleaseCards", "{\"" + id(kLan) + "\":\"1-2-3\"}"},
                        {"mainCardCount", "17"},
                        {"gameMode", "1"},
                        {"currentCards", "10,11,12"},
                        {"nextAction", "1,2"}};
  struct Case {
    int status;
    std::vector<int> hand;
    std::vector<int> buttons;
  } cases[] = {{2, {}, {}}, {3, {10, 11, 12}, {240, 242}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    reenter(c.status, rebuilt);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(values(table->getTrashPile(2)), (std::vector<int>{5, 9}));
    // The rebuilt pile follows the rule of live throws: every card but the last is dimmed, so 5 is
    // dark and 9 is not.
    EXPECT_TRUE(table->getTrashPile(2)[0]->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
    EXPECT_FALSE(table->getTrashPile(2)[1]->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
    EXPECT_EQ(values(table->getTrashPile(3)), std::vector<int>{24});
    EXPECT_EQ(meldValues(3), (std::vector<std::vector<int>>{{1, 2, 3}}));
    EXPECT_EQ(table->getMelds(3)[0][0]->getLocalZOrder(), 23);
    EXPECT_EQ(table->getDeckLabel()->getString(), "17");
    EXPECT_EQ(spriteIds(), c.hand);
    EXPECT_EQ(shownButtons(), c.buttons);
    EXPECT_EQ(table->getCurrentTurnUserId(), kMinh);
  }
}

// A hand dealt before the drop is in its slots the moment the table is back,
// not played again from the middle of the table.
TEST_F(PhomTurnsTest, ReEntryLaysTheKeptHandInItsSlotsAtOnce) {
  const std::vector<int> kept = {1, 2, 9, 10, 11, 15, 30, 40, 52};
  reenter(3, {{"currentCards", "1,2,9,10,11,15,30,40,52"}, {"lastTurnCards", ""}, {"turnCdRemaining", "20000"}});
  ASSERT_NE(table, nullptr);
  h.frames(1);
  EXPECT_EQ(spriteIds(), kept);
  const std::vector<CardSprite*>& sprites = table->getHandSprites();
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_EQ(sprites[i]->getPosition(), table->slotPosition(static_cast<int>(i))) << i;
    // Being in the slot is not enough, since an animation could still be about to move the card;
    // no action may be running on it either.
    EXPECT_EQ(sprites[i]->getNumberOfRunningActions(), 0u) << i;
  }
  h.frames(60);
  // The cards overlap, so half of each is enough here. Only the last one has nothing over it and
  // must be seen in full.
  for (CardSprite* card : sprites) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f)) << card->getCard().getValue();
  EXPECT_TRUE(harness::seen(sprites.back()));
  // A fresh deal still comes out of the middle.
  startMatch({{"currentCards", "3,4,5"}});
  // No time passes after this deal, so the first card is caught before it reaches its slot. That
  // shows the immediate placing belongs to re-entry alone.
  EXPECT_NE(table->getHandSprites()[0]->getPosition(), table->slotPosition(0));
}

// Index 3 comes just before the user's index 0 around the table, so Tuan's pile is the one that
// can be eaten from. In the first case his last card, 6, is marked and 8 is not. In the second he
// has no pile, and Lan's 7 stays unmarked although the eat button and the arrow show.
TEST_F(PhomTurnsTest, ReEntryMarksThePreviousPlayersCardInTableOrder) {
  constexpr std::int64_t kTuan = 5000000004LL;
  // Listed out of table order: the user (index 0) follows Tuan (index 3),
  // not Lan who is listed before him.
  const std::vector<BINPlayer> listed = {player(kLan, "Lan", 2), player(kMe, "Me", 0), player(kTuan, "Tuan", 3),
                                         player(kMinh, "Minh", 1)};
  struct Case {
    const char* name;
    std::string trash;
    int markedSeat;  // -1: none
  } cases[] = {
      {"table order", "{\"" + id(kLan) + "\":\"7\",\"" + id(kTuan) + "\":\"8,6\"}", 3},
      {"an empty pile marks nothing", "{\"" + id(kLan) + "\":\"7\"}", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter(3, {{"allTrashCards", c.trash}, {"currentCards", "10,11"}, {"nextAction", "3"}}, listed, kMe);
    EXPECT_EQ(shownButtons(), std::vector<int>{243});
    EXPECT_TRUE(table->getHighlightArrow()->isVisible());
    for (int seat = 0; seat < 4; ++seat) {
      const auto& pile = table->getTrashPile(seat);
      for (std::size_t i = 0; i < pile.size(); ++i) {
        const bool expected = seat == c.markedSeat && i + 1 == pile.size();
        EXPECT_EQ(marked(pile[i]), expected) << seat << " " << i;
        EXPECT_EQ(pile[i]->getHighLight(), expected) << seat << " " << i;
      }
    }
  }
}

// Takes the other way in: the room list turns the kept reply into table arguments, and these must
// still carry the reply. Without it the table would open with neither the hand nor the throw
// button.
TEST_F(PhomTurnsTest, AReturningPlayerThroughTheRoomListGetsHisHand) {
  BINEnterRoomResponse kept;
  kept.set_responsecode(true);
  kept.set_zoneid(4);
  kept.set_enterroomstatus(3);
  kept.set_roomisplaying(true);
  kept.set_currentturnuserid(kMe);
  *kept.mutable_roomplay() = BINRoomPlay();
  kept.mutable_roomplay()->set_roomindex(1);
  for (const auto& [k, v] : Args{{"currentCards", "10,11,12"}, {"nextAction", "1"}}) {
    BINMapFieldEntry* e = kept.add_args();
    e->set_key(k);
    e->set_value(v);
  }
  roomlist::TableEntry entry = roomlist::entryFromEnterRoom(
      4, kept, false, true, {player(kMinh, "Minh", 0), player(kLan, "Lan", 1), player(kMe, "Me", 2)}, {});
  ASSERT_NE(entry.args.reply, nullptr);
  engine::Scene* scene = PhomScene::createScene(entry.args);
  h.run(scene);
  table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(spriteIds(), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(shownButtons(), std::vector<int>{240});
}

// Each case reads Minh's pile from a differently written JSON text. Double encoding and escaped
// quotes in another member's name are accepted. One bad card, as in "5,99", empties the whole
// pile, so 5 is not kept alone.
TEST_F(PhomTurnsTest, JSONValuesAreReadAsJSON) {
  const std::string minh = id(kMinh);
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> pile;
  } cases[] = {
      {"a plain object", "{\"" + minh + "\":\"5,9\"}", {5, 9}},
      {"a double-encoded object", "\"{\\\"" + minh + "\\\":\\\"5,9\\\"}\"", {5, 9}},
      {"escaped quotes inside a name", "{\"x\\\"y\":\"3\",\"" + minh + "\":\"5,9\"}", {5, 9}},
      {"a card list with a bad card", "{\"" + minh + "\":\"5,99\"}", {}},
      {"malformed text", "{" + minh + ":5,9", {}},
      {"a string that holds no object", "\"5,9\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenter(2, {{"allTrashCards", c.text}});
    EXPECT_EQ(values(table->getTrashPile(2)), c.pile);
  }
  // Only strings and whole numbers survive, the number as text: 7 becomes "7". The array and 1.5
  // are dropped without failing the rest, whereas a top-level value that is no object gives
  // nullopt.
  EXPECT_EQ(PhomScene::parseJSONString("{\"1\":\"a\",\"2\":7,\"3\":[1],\"4\":1.5}"),
            (PhomScene::JSONPairs{{"1", "a"}, {"2", "7"}}));
  EXPECT_EQ(PhomScene::parseJSONString("[1,2]"), std::nullopt);
}

// --- the match end ---

class PhomMatchEndTest : public PhomTurnsTest {
 protected:
  // By default Minh wins and no text emoticon is sent. `u` pairs a user with an emoticon id, which
  // is how a U is announced.
  void matchEnd(int countDownMs, const Args& args, std::vector<std::int64_t> winners = {kMinh},
                std::optional<std::pair<std::int64_t, int>> u = std::nullopt) {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(4);
    r->set_countdowntimer(countDownMs);
    for (std::int64_t w : winners) r->add_winninguserids(w);
    if (u) {
      BINTextEmoticon* e = r->add_textemoticons();
      e->set_userid(u->first);
      e->set_emoticonid(u->second);
      e->set_message("U");
    }
    for (const auto& [k, v] : args) {
      BINMapFieldEntry* e = r->add_args();
      e->set_key(k);
      e->set_value(v);
    }
    reply(r, 1017);
  }
  std::string json(const std::vector<std::pair<std::int64_t, std::string>>& members) const {
    std::string s = "{";
    // The comma goes in only once something follows the opening brace. Values are quoted but not
    // escaped, so they must not contain quotes or backslashes.
    for (const auto& [user, v] : members) s += (s.size() > 1 ? "," : "") + ("\"" + id(user) + "\":\"" + v + "\"");
    return s + "}";
  }
};

TEST_F(PhomMatchEndTest, ThePicturesStayCountDownPlusOneSecond) {
  dealt();
  matchEnd(3000, {});
  engine::Node* shade = h.find(PhomScene::kMatchEndLayerTag);
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(dynamic_cast<engine::LayerColor*>(shade)->getOpacity(), 200);
  EXPECT_FALSE(table->findAvatarOfPlayer(kLan)->getCardBack()->isVisible());
  // 3000 ms of countdown plus 1000 puts the end at 4000: the layer is still there at 3900 and gone
  // at 4100.
  h.advance(3900);
  EXPECT_NE(h.find(PhomScene::kMatchEndLayerTag), nullptr);
  h.advance(200);
  EXPECT_EQ(h.find(PhomScene::kMatchEndLayerTag), nullptr);
}

TEST_F(PhomMatchEndTest, PointsOrderAndRemainingCards) {
  struct Case {
    const char* name;
    bool uTurn;                                        // a U turn came before
    std::optional<std::pair<std::int64_t, int>> u;     // the text emoticon
    bool points, winBadge, fan;
  } cases[] = {
      {"an ordinary end", false, std::nullopt, true, true, true},
      {"a U shows no points", false, std::make_pair(kLan, 8), false, true, true},
      {"after a U turn neither fan nor win badge", true, std::nullopt, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dealt();
    // The kept U combination is what changes the end of this case; the match-end reply itself is
    // the same as in the ordinary one.
    if (c.uTurn) turn(kMinh, kLan, {{"action", "7"}, {"turnCards", "20-21-22,1-2-3"}});
    // Users without a seat come first and are skipped.
    matchEnd(2000,
             {{"totalPoint", json({{99, "4"}, {kLan, "12"}, {kMinh, "0"}})},
              {"orderEnding", json({{99, "1"}, {kMinh, "1"}})},
              {"cardRemaining", json({{99, "7"}, {kLan, "40,41"}})}},
             {kMinh}, c.u);
    // The text is looked for under Lan's avatar only, so a "12" elsewhere on the table could not
    // satisfy it.
    EXPECT_EQ(harness::showsText(table->findAvatarOfPlayer(kLan), "12"), c.points);
    EXPECT_EQ(picturesUnder(table->findAvatarOfPlayer(kMinh), "bkg_thang.txt") > 0, c.winBadge);
    EXPECT_EQ(tableCardsOf(40).size() + tableCardsOf(41).size(), c.fan ? 2u : 0u);
    if (c.fan) {
      // Lan sits at seat 3: the fan opens to the right of his pile.
      const engine::Vec2 cover = table->getCardCoverPostion(table->findAvatarOfPlayer(kLan));
      h.advance(150);
      // 41 is the second card of the fan, half a small card's width to the right of the pile's
      // cover position.
      EXPECT_NEAR(tableCardsOf(41)[0]->getPositionX(), cover.x + table->cardWidth() * PhomScene::kSmallCardScale / 2,
                  1e-3);
      // By now 2150 ms have passed since the reply, short of the 3000 at which the end pictures
      // go. The fan therefore has to leave earlier than they do.
      h.advance(2000);
      EXPECT_TRUE(tableCardsOf(41).empty());
    }
  }
}

TEST_F(PhomMatchEndTest, AUDisplaysTheCombination) {
  dealt();
  // The combination comes from this turn; the match-end reply that follows only says who had the U
  // and carries no cards.
  turn(kMe, kMinh, {{"action", "7"}, {"turnCards", "5-9-13,17-30-40"}});
  matchEnd(2000, {}, {kMe}, std::make_pair(kMe, 8));
  EXPECT_TRUE(deckHidden());
  for (CardSprite* s : table->getHandSprites()) EXPECT_FALSE(s->isVisible());
  int shownCards = 0;
  for (OtherCardSprite* c : h.findAll<OtherCardSprite>()) {
    // U cards are told from other table cards by their own depth together with the eat marker. Two
    // melds of three make the six expected below.
    if (c->getLocalZOrder() == PhomScene::kUCardZOrder && marked(c)) ++shownCards;
  }
  EXPECT_EQ(shownCards, 6);
  EXPECT_GT(picturesUnder(table->findAvatarOfPlayer(kMe), "sprite_u.txt"), 0);
  // Just past the 2000 ms countdown plus one second, when the shown combination must be gone.
  h.advance(3100);
  for (OtherCardSprite* c : h.findAll<OtherCardSprite>()) EXPECT_NE(c->getLocalZOrder(), PhomScene::kUCardZOrder);
}

TEST_F(PhomMatchEndTest, OrderBadgesAndTheCompensationPlayer) {
  struct Case {
    const char* order;
    int lastPlace;
  } cases[] = {{"2", 0}, {"-1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    dealt();
    matchEnd(2000, {{"orderEnding", json({{kLan, c.order}})}, {"compensationPlayerUserId", id(kLan)}}, {kMinh});
    Avatar* lan = table->findAvatarOfPlayer(kLan);
    EXPECT_EQ(picturesUnder(lan, "bg_avatar.txt"), 1);
    // Order "2" gives Lan the plain badge, while "-1" adds the last-place picture on top of that
    // same badge.
    EXPECT_EQ(picturesUnder(lan, "mom.txt"), c.lastPlace);
    EXPECT_EQ(picturesUnder(table, "bian.txt"), 1);
    // The winner shows the compensation win.
    EXPECT_GT(picturesUnder(table->findAvatarOfPlayer(kMinh), "sprite_u.txt"), 0);
    h.advance(3100);
    EXPECT_EQ(picturesUnder(lan, "bg_avatar.txt"), 0);
    EXPECT_EQ(picturesUnder(table, "bian.txt"), 0);
  }
  // A refused end shows only its message.
  auto* r = new BINMatchEndResponse();
  // The zone is this table's, so the reply is refused for its response code and not passed over as
  // another game's.
  r->set_responsecode(false);
  r->set_zoneid(4);
  r->set_message("Ván đã kết thúc");
  reply(r, 1017);
  EXPECT_EQ(h.find(PhomScene::kMatchEndLayerTag), nullptr);
}

// A loser's points read on the dark plate of his finishing order.
TEST_F(PhomMatchEndTest, ThePointsReadOverTheOrderBadge) {
  // Installed before the deal, so the table is built with the real pictures; whether a label can
  // be read depends on what is actually drawn behind it.
  harness::installPicturePack();
  dealt();
  matchEnd(2000, {{"totalPoint", json({{kLan, "12"}})}, {"orderEnding", json({{kMinh, "1"}, {kLan, "2"}})}}, {kMinh});
  h.advance(100);
  Avatar* lan = table->findAvatarOfPlayer(kLan);
  ASSERT_EQ(picturesUnder(lan, "bg_avatar.txt"), 1);
  int points = 0;
  for (const engine::LabelSight& l : engine::labelSights("12", lan)) {
    ++points;
    EXPECT_TRUE(l.sight.seen()) << l.sight.why;
  }
  // The count makes sure the loop above ran: with no "12" under the avatar it would have checked
  // nothing.
  EXPECT_EQ(points, 1);
}

// A table in the middle of a match, with the build's pictures.
TEST_F(PhomTurnsTest, WireframeOfAMatchInPlay) {
  harness::installPicturePack();
  dealt("5,9,13,17,30,40,44,48,52");
  turn(kMinh, kLan, {{"action", "5"}, {"turnCards", "1-2-3,20-21-22"}});
  turn(kMinh, kLan, {{"action", "1"}, {"turnCards", "24"}});
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "25"}, {"nextAction", "2,3"}});
  turn(kLan, kMe, {{"action", "1"}, {"turnCards", "26"}, {"nextAction", "2,3"}});
  h.advance(500);
  // The invitations of taken seats lie under their players.
  std::set<const engine::Node*> underSeats;
  for (MButton* b : h.findAll<MButton>(table)) {
    // Leaves just the visible buttons with tag -1. Those whose centre falls inside a seated
    // player's avatar are collected as covered on purpose.
    if (b->getTag() != -1 || !harness::Harness::visibleInTree(b)) continue;
    for (Avatar* a : table->getAvatars()) {
      if (a->getBoundingBox().containsPoint(harness::Harness::worldCenter(b))) underSeats.insert(b);
    }
  }
  // The covered invitations are passed as exceptions; any other button has to be reachable for a
  // tap.
  harness::expectButtonsReachable(h.scene(), underSeats);
  const std::string dir = PHOM_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/phom_match.png";
  ASSERT_TRUE(harness::saveScreenshot(path));
  expectSeatsAndHandSeen();
  // Minh's two laid melds and the three cards thrown since; both lie packed,
  // so of a card under another only its corner with rank and suit shows.
  std::size_t melds = 0, thrown = 0;
  for (int seat = 0; seat < 4; ++seat) {
    for (const std::vector<OtherCardSprite*>& meld : table->getMelds(seat)) {
      ++melds;
      for (OtherCardSprite* card : meld) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.8f)) << seat;
    }
    for (OtherCardSprite* card : table->getTrashPile(seat)) {
      ++thrown;
      EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.8f)) << seat;
    }
  }
  // Minh's throw of 24 and Lan's 25 and 26 make three. The two totals also prove that the loops
  // above had cards to look at.
  EXPECT_EQ(melds, 2u);
  EXPECT_EQ(thrown, 3u);
  // The user's turn: eat or draw.
  for (int tag : {PhomScene::kEatTag, PhomScene::kDrawTag}) {
    // The last reply allowed actions 2 and 3, so both buttons must be in plain sight above the
    // packed cards.
    EXPECT_TRUE(harness::seen(table->getActionButton(tag))) << tag;
  }
}

}  // namespace
