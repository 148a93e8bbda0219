/*
 * Checks the Phom table scene from the server replies it receives to what a player sees. A test
 * opens a table, queues start, turn, end, money or seating replies, lets frames or simulated time
 * pass, and then compares the scene's lists, labels, buttons and positions with the expected ones.
 * Order matters: a match start comes before its begin, and moving cards reach their slots only
 * after enough time has been advanced. Where several cases send replies, each opens a new table,
 * since replies leave state behind. The two parsers and the seat formula are called directly,
 * without a table.
 */
#include "texts/GameTexts.h"
#include "harness/PicturePack.h"
#include "MLabel.h"
#include "PhomTableFixture.h"
#include "engine/Sight.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "turn.pb.h"
#include "harness/RecordingOverlay.h"

namespace {

using namespace phomtest;

// Seats count round from the user at 0: the results agree with (tableIndex - myIndex + 4) % 4, so
// index 1 seen from 2 is (1 - 2 + 4) % 4 = 3. An index outside 0..3 gives -1, except for the user
// himself, who gets seat 0 even at index 4.
TEST_F(PhomTableTest, SeatOfATableIndex) {
  struct Case {
    int tableIndex, myIndex;
    bool me;
    int seat;
  } cases[] = {
      {2, 2, true, 0},  {1, 2, false, 3}, {3, 2, false, 1}, {0, 2, false, 2}, {-1, 2, false, -1},
      {4, 2, false, -1}, {4, 4, true, 0},  {0, 0, false, 0}, {3, 0, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhomScene::seatOf(c.tableIndex, c.myIndex, 4, c.me), c.seat)
        << "index " << c.tableIndex << " mine " << c.myIndex;
  }
}

// Indexes 2, 0 and 1 for the user, Minh and Lan become seats 0, 2 and 3. The crown follows the
// owner id that SetUp stored, which is Minh's.
TEST_F(PhomTableTest, PlayersSitRoundTheUserAndTheOwnerWearsTheCrown) {
  openThree();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getMyTableIndex(), 2);
  ASSERT_EQ(table->getAvatars().size(), 3u);
  struct Expect {
    std::int64_t id;
    int seat;
    bool crown;
  } expected[] = {{kMe, 0, false}, {kMinh, 2, true}, {kLan, 3, false}};
  for (const Expect& e : expected) {
    Avatar* a = table->findAvatarOfPlayer(e.id);
    ASSERT_NE(a, nullptr) << e.id;
    EXPECT_EQ(a->getPositionIndex(), e.seat) << e.id;
    EXPECT_EQ(a->getPosition(), table->getPositionAvatar(e.seat)) << e.id;
    EXPECT_EQ(a->getOwnerBadge() && a->getOwnerBadge()->isVisible(), e.crown) << e.id;
    EXPECT_EQ(a->getLocalZOrder(), PhomScene::kAvatarZOrder);
  }
  // A gold table shows the gold balances.
  EXPECT_EQ(table->findAvatarOfPlayer(kLan)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(2000000));
  // Ids that share their low 32 bits are different players.
  EXPECT_EQ(table->findPlayer(kMinhHigh), nullptr);
  EXPECT_EQ(table->getTableIndexByUserId(kLan), 1);
  EXPECT_EQ(table->getTableIndexByUserId(kMinhHigh), -1);
  // Everything of the game starts hidden.
  for (int tag : {240, 242, 243, 245, 246, 247}) {
    ASSERT_NE(table->getActionButton(tag), nullptr) << tag;
    EXPECT_FALSE(table->getActionButton(tag)->isVisible()) << tag;
  }
  EXPECT_FALSE(table->getHighlightArrow()->isVisible());
  EXPECT_TRUE(deckHidden());
}

// An enter reply for the user's own id leaves both lists at three, though it carries a new name.
// Tuan at index 3 then takes the last free seat, (3 - 2) % 4 = 1; his id shares its low 32 bits
// with Minh's, so a narrowed comparison would take him for a player already seated.
TEST_F(PhomTableTest, EnteringPlayersAreSeatedButNeverTheUserHimself) {
  openThree();
  entered(player(kMe, "Me again", 2), 1);
  EXPECT_EQ(table->getPlayers().size(), 3u);
  EXPECT_EQ(table->getAvatars().size(), 3u);

  entered(player(kMinhHigh, "Tuan", 3), 1, 5000);
  ASSERT_EQ(table->getPlayers().size(), 4u);
  Avatar* tuan = table->findAvatarOfPlayer(kMinhHigh);
  ASSERT_NE(tuan, nullptr);
  EXPECT_EQ(tuan->getPositionIndex(), 1);
  EXPECT_NE(h.find(PlayScene::kCountDownTag), nullptr);
}

// The start has to come first: it sets the count the deck is judged by when the viewer enters.
// Both deck helpers are checked, so a deck left half visible fails either case.
TEST_F(PhomTableTest, AWaitingPlayerShowsTheDeckOnlyWhileCardsAreLeft) {
  struct Case {
    const char* mainCardCount;
    bool shown;
  } cases[] = {{"0", false}, {"23", true}};
  for (const Case& c : cases) {
    openThree();
    startMatch({{"mainCardCount", c.mainCardCount}});
    entered(player(kMinhHigh, "Tuan", 3), 2);
    PhomPlayer* waiting = table->findWaiting(kMinhHigh);
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isPlayer());
    EXPECT_EQ(table->getDeckLabel()->getString(), c.mainCardCount);
    EXPECT_EQ(deckShown(), c.shown) << c.mainCardCount;
    EXPECT_EQ(deckHidden(), !c.shown) << c.mainCardCount;
  }
}

// Dashes join the cards of a group and commas part the groups. Groups are sorted by their first
// card as written, while the cards inside keep their order: "20-21,5-9" becomes {5, 9}, {20, 21},
// but 13-9-5 stays as it is. An empty group is skipped; a non-number, an id outside 1..52 or a
// repeated card rejects the whole text.
TEST_F(PhomTableTest, GroupingListsAreCheckedAndOrderedByTheirFirstCard) {
  struct Case {
    const char* text;
    std::optional<PhomScene::Groups> groups;
  } cases[] = {
      {"13-9-5,20-21", PhomScene::Groups{{13, 9, 5}, {20, 21}}},
      {"20-21,5-9", PhomScene::Groups{{5, 9}, {20, 21}}},
      {"5-9,,20", PhomScene::Groups{{5, 9}, {20}}},
      {"", PhomScene::Groups{}},
      {"x-1", std::nullopt},
      {"0-53", std::nullopt},
      {"1-52-53", std::nullopt},
      {"7-7", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PhomScene::parseJSONToPair(c.text), c.groups) << c.text;
}

// Stricter than the group parser about gaps: "1,,2" is refused here, while an empty group there is
// skipped. The order given is kept, and 99999999999 does not fit a 32-bit int.
TEST_F(PhomTableTest, CardListsRefuseWhatIsNotACardOrRepeats) {
  EXPECT_EQ(table::parseCardList("12,5,40"), (std::vector<int>{12, 5, 40}));
  EXPECT_EQ(table::parseCardList(""), std::vector<int>{});
  for (const char* bad : {"0", "53", "1,1", "a,2", "1,,2", "-3", "99999999999"})
    EXPECT_EQ(table::parseCardList(bad), std::nullopt) << bad;
}

TEST_F(PhomTableTest, TheHandListsGroupsThenSinglesThenTheRestAndNoCardTwice) {
  openThree();
  startMatch({{"bestKitCombinations", "9-10-11"},
              {"pairAvaiables", "11-15,1-2"},
              {"singleCards", "30,40"},
              {"currentCards", "1,2,9,10,11,15,30,40,52"}});
  // The group 9-10-11 comes first. The pairs are reordered to 1-2, 11-15, and 11 is already
  // placed, so they add 1, 2 and 15; then come the singles 30 and 40, and last 52, the one current
  // card in no other list.
  EXPECT_EQ(handIds(), (std::vector<int>{9, 10, 11, 1, 2, 15, 30, 40, 52}));
  EXPECT_EQ(spriteIds(), handIds());
  for (std::size_t i = 0; i < table->getHandSprites().size(); ++i) {
    EXPECT_EQ(table->getHandSprites()[i]->getLocalZOrder(), PhomScene::kHandZOrder + static_cast<int>(i));
    EXPECT_EQ(table->getHandSprites()[i]->getTag(), table->getHandSprites()[i]->getNumberValue());
  }
}

// Arguments are applied one after another, so a later mainCardCount replaces an earlier one, and a
// malformed value changes nothing and does not stop those after it. Dealt cards show the deck even
// when no count is sent, so the first case has the label "0" and a visible deck, while an explicit
// 0 after the cards hides it.
TEST_F(PhomTableTest, StartMatchAppliesWhatItCarries) {
  struct Case {
    const char* name;
    Args args;
    std::vector<int> hand;
    std::string deckLabel;
    bool deck;
    std::string matchLabel;
  } cases[] = {
      {"cards alone deal", {{"currentCards", "5,1,9"}}, {5, 1, 9}, "0", true, ""},
      {"a match number alone deals nothing", {{"sid", "8812"}}, {}, "0", false, "#8812"},
      {"in order, the last count wins",
       {{"mainCardCount", "30"}, {"currentCards", "3,4"}, {"mainCardCount", "24"}, {"sid", "7"}},
       {3, 4},
       "24",
       true,
       "#7"},
      {"an empty pile hides the deck", {{"currentCards", "3,4"}, {"mainCardCount", "0"}}, {3, 4}, "0", false, ""},
      {"a bad card list is ignored", {{"currentCards", "3,60"}, {"mainCardCount", "12"}}, {}, "12", true, ""},
      {"a bad count is ignored", {{"mainCardCount", "many"}}, {}, "0", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openThree();
    startMatch(c.args);
    EXPECT_EQ(handIds(), c.hand);
    EXPECT_EQ(spriteIds(), c.hand);
    EXPECT_EQ(table->getDeckLabel()->getString(), c.deckLabel);
    EXPECT_EQ(deckShown(), c.deck);
    EXPECT_EQ(table->getMatchCountDownTime(), 20000);
    EXPECT_EQ(table->getFirstTurnUserId(), kMe);
    if (!c.matchLabel.empty()) {
      EXPECT_TRUE(harness::showsText(h.scene(), c.matchLabel));
    }
  }
}

TEST_F(PhomTableTest, AStartOfAnotherZoneChangesNothingHere) {
  openThree();
  startMatch({{"currentCards", "5,1,9"}}, 5);
  EXPECT_TRUE(table->getHandSprites().empty());
  EXPECT_EQ(table->getFirstTurnUserId(), 0);
}

TEST_F(PhomTableTest, DealingTimelineEndsOnTheSlots) {
  openThree();
  ASSERT_EQ(engine::Director::getInstance()->getVisibleOrigin(), engine::Vec2(0, 40));
  const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
  // The visible area is 1280 x 640, so a card is 1280 / 12 = 106.67 wide and the picture, 110
  // wide, is scaled by about 0.97.
  const float w = vs.width / 12;
  startMatch({{"currentCards", "1,2,3,4,5,6,7,8,9,10"}});
  const auto& sprites = table->getHandSprites();
  ASSERT_EQ(sprites.size(), 10u);
  const float full = w / 110.f;
  const engine::Vec2 centre(vs.width / 2, 40 + vs.height / 2);
  for (CardSprite* s : sprites) {
    EXPECT_NEAR(s->getScale(), 0.8f * full, 1e-4);
    EXPECT_EQ(s->getPosition(), centre);
  }
  // Card i leaves the centre after 1.0 + 0.05 i s; the first is on its way
  // while the last still waits.
  h.advance(1000 + 50);
  // At 1.05 s card 0 has been moving since 1.0 s, while card 9 leaves only at 1.0 + 0.05 * 9 =
  // 1.45 s.
  EXPECT_NE(sprites[0]->getPosition(), centre);
  EXPECT_EQ(sprites[9]->getPosition(), centre);
  h.advance(2000);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    // Slots are half a card apart, with index 3.5 at the middle: card 0 is centred at 640 - 3.5 *
    // 53.33 = 453.33 and card 9 at 933.33. 1.490909 is the picture's 164 / 110, so the row stands
    // at 40 + 159.03 * 0.58 = 132.24.
    const engine::Vec2 slot(vs.width / 2 + (static_cast<float>(i) - 3.5f) * w / 2, 40 + w * 1.490909f * 0.58f);
    EXPECT_NEAR(sprites[i]->getPositionX(), slot.x, 1e-3) << i;
    EXPECT_NEAR(sprites[i]->getPositionY(), slot.y, 1e-3) << i;
    EXPECT_NEAR(sprites[i]->getScale(), full, 1e-4) << i;
    EXPECT_EQ(sprites[i]->getCurrentPos(), table->slotPosition(static_cast<int>(i)));
  }
  // Raised and lowered by taps, a card comes back to its slot, not to a row
  // shifted by the visible origin.
  CardSprite* third = sprites[2];
  const float slotY = table->slotPosition(2).y;
  EXPECT_FLOAT_EQ(third->getPosY(), slotY);
  // Its uncovered left part: the next card lies over its right half.
  const auto leftPart = [&] { return engine::Vec2(third->getPositionX() - w / 4, third->getPositionY()); };
  // The third card is centred at 560 and the fourth begins there, so 533.33 is the middle of what
  // stays uncovered. The lambda reads the position again on each call, so the second tap follows
  // the raised card.
  ASSERT_TRUE(h.tapAt(leftPart()));
  EXPECT_EQ(third->getState(), CARD_RAISED);
  EXPECT_FLOAT_EQ(third->getPositionY(), slotY + CardSprite::kRaise);
  ASSERT_TRUE(h.tapAt(leftPart()));
  EXPECT_EQ(third->getState(), CARD_RESTING);
  EXPECT_FLOAT_EQ(third->getPositionY(), slotY);
}

TEST_F(PhomTableTest, SortingAndNewCardsKeepTheSpritesInHandOrder) {
  openThree();
  startMatch({{"currentCards", "5,1,9"}});
  h.advance(2000);
  table->addNewCardIntoCardTag(engine::Vec2(100, 300), 20);
  ASSERT_EQ(spriteIds(), (std::vector<int>{5, 1, 9, 20}));
  EXPECT_EQ(table->getHandSprites()[3]->getLocalZOrder(), 4 + 22);
  // Once there, the hand is sorted again; a card the server has not listed
  // keeps its place at the end.
  h.advance(300);
  EXPECT_EQ(spriteIds(), (std::vector<int>{5, 1, 9, 20}));
  // The server's groupings order the hand.
  ASSERT_TRUE(table->applyHandArgument("bestKitCombinations", "20-9"));
  // Applying a grouping changes only the order the next sort will use; the sprites stay as they
  // are until sortCard().
  EXPECT_EQ(spriteIds(), (std::vector<int>{5, 1, 9, 20}));
  table->sortCard();
  // 20-9 is now the first group; 5 and 1 are in no list and follow in the order they already had.
  EXPECT_EQ(spriteIds(), (std::vector<int>{20, 9, 5, 1}));
  h.advance(300);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(table->getHandSprites()[i]->getPosition(), table->slotPosition(static_cast<int>(i))) << i;
    EXPECT_EQ(table->getHandSprites()[i]->getCurentX(), static_cast<int>(i));
  }
  table->removeCardAfterThrow(9);
  EXPECT_EQ(spriteIds(), (std::vector<int>{20, 5, 1}));
  EXPECT_EQ(table->checkContainsCardTag(9), -1);
  // Counts in the whole scene, so a sprite dropped from the hand list but left on the screen would
  // show.
  EXPECT_EQ(h.findAll<CardSprite>().size(), 3u);
}

// The start reply names who goes first and the begin reply shows the throw button, so they must
// come in that order. The button appears only when that player is the user; the first-turn marker
// appears in both cases.
TEST_F(PhomTableTest, MatchBeginShowsTheThrowButtonToTheFirstPlayerOnly) {
  struct Case {
    std::int64_t first;
    bool shown;
  } cases[] = {{kMe, true}, {kLan, false}};
  for (const Case& c : cases) {
    openThree();
    auto* s = new BINStartMatchResponse();
    s->set_responsecode(true);
    s->set_zoneid(4);
    s->set_firstturnuserid(c.first);
    reply(s, 1010);
    auto* b = new BINMatchBeginResponse();
    b->set_responsecode(true);
    b->set_zoneid(4);
    b->set_countdowntimer(15000);
    reply(b, 1016);
    EXPECT_EQ(table->getActionButton(PhomScene::kThrowTag)->isVisible(), c.shown);
    engine::Node* marker = h.find(PhomScene::kFirstTurnTag);
    ASSERT_NE(marker, nullptr);
    Avatar* a = table->findAvatarOfPlayer(c.first);
    // The user's marker is placed from seat 0 of the table, which need not be where his avatar
    // stands at that moment; another player's is placed from the avatar itself.
    const engine::Vec2 at = c.first == kMe ? table->getPositionAvatar(0) : a->getPosition();
    EXPECT_EQ(marker->getPosition(),
              engine::Vec2(at.x - a->getContentSize().width / 2 - 30, at.y - a->getContentSize().height / 2 + 15));
  }
}

// A match begin repeated or late shows the throw button to no one out of
// turn; a start with no preparation before it deals only its own cards.
TEST_F(PhomTableTest, MatchEdgesShowOnlyWhatTheServerSaid) {
  auto begin = [this] {
    auto* b = new BINMatchBeginResponse();
    b->set_responsecode(true);
    b->set_zoneid(4);
    b->set_countdowntimer(15000);
    reply(b, 1016);
  };
  // Action "1" with the card in turnCards is a throw; next names the player whose turn follows.
  auto throws = [this](std::int64_t who, std::int64_t next, int card) {
    auto* r = new BINTurnResponse();
    r->set_responsecode(true);
    r->set_zoneid(4);
    r->set_currentturnuserid(who);
    r->set_nextturnuserid(next);
    r->set_countdowntimer(20000);
    for (const auto& [k, v] : Args{{"action", "1"}, {"turnCards", std::to_string(card)}}) {
      BINMapFieldEntry* e = r->add_args();
      e->set_key(k);
      e->set_value(v);
    }
    reply(r, 1011);
  };
  auto end = [this] {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(4);
    r->add_winninguserids(kLan);
    reply(r, 1017);
  };
  // Gathers the visible card sprites of the whole scene rather than the table's hand list, so
  // cards left from an earlier match are caught. They come in tree order, hence the sort.
  auto shownHand = [this] {
    std::vector<int> ids;
    for (CardSprite* c : h.findAll<CardSprite>()) {
      if (harness::Harness::visibleInTree(c)) ids.push_back(c->getNumberValue());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // An empty hand means that the cards are not checked for that case, not that none may be shown.
  struct Case {
    const char* what;
    std::function<void()> play;
    bool throwButton;
    std::vector<int> hand;
  } cases[] = {
      {"a begin repeated after the user's first throw",
       [&] {
         startMatch({{"currentCards", "1,2,3,4,5,6,7,8,9,10"}});
         begin();
         throws(kMe, kMinh, 10);
         // The user is still the first player of this match, but after his throw the turn is
         // Minh's, so this begin must not bring the button back.
         begin();
       },
       false, {}},
      {"a begin after the match end",
       [&] {
         startMatch({{"currentCards", "1,2,3,4,5,6,7,8,9,10"}});
         end();
         begin();
       },
       false, {}},
      {"a start with no preparation before it",
       [&] {
         startMatch({{"currentCards", "1,2,3,4,5,6,7,8,9,10"}, {"bestKitCombinations", "1-2-3"}});
         h.advance(2000);
         end();
         h.advance(6000);
         // The match before had cards 1 to 10 and the group 1-2-3. This start shares no card with
         // it and sends no grouping, so an old card still on the screen would show in the result.
         startMatch({{"currentCards", "20,21,22,23,24,25,26,27,28,30"}});
         h.advance(2000);
       },
       false, {20, 21, 22, 23, 24, 25, 26, 27, 28, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    openThree();
    k.play();
    EXPECT_EQ(harness::Harness::visibleInTree(table->getActionButton(PhomScene::kThrowTag)), k.throwButton);
    if (!k.hand.empty()) {
      EXPECT_EQ(shownHand(), k.hand);
    }
  }
}

// One table goes through the whole sequence, so each part relies on the seats left by the one
// before: the user becomes owner, both others leave, and Lan comes back.
TEST_F(PhomTableTest, LeavingAndReadyingRebuildTheSeats) {
  openThree();
  auto* cd = new BINRoomOwnerChangedResponse();
  cd->set_responsecode(true);
  cd->set_newowneruserid(kMe);
  cd->set_changeownerroomcd(9000);
  reply(cd, 1015);
  EXPECT_EQ(Common::getInstance()->getOwnerUserId(), kMe);
  EXPECT_TRUE(table->isCreateRoom());
  EXPECT_TRUE(table->findAvatarOfPlayer(kMe)->getOwnerBadge()->isVisible());
  EXPECT_FALSE(table->findAvatarOfPlayer(kMinh)->getOwnerBadge()->isVisible());
  ASSERT_NE(h.find(PlayScene::kCountDownTag), nullptr);

  // Two leave; with one player left the countdown goes.
  for (std::int64_t gone : {kMinh, kLan}) {
    auto* r = new BINPlayerExitRoomResponse();
    r->set_responsecode(true);
    r->set_exituserid(gone);
    reply(r, 1014);
    EXPECT_EQ(table->findAvatarOfPlayer(gone), nullptr);
    EXPECT_EQ(table->findPlayer(gone), nullptr);
  }
  EXPECT_EQ(h.find(PlayScene::kCountDownTag), nullptr);
  EXPECT_EQ(table->getAvatars().size(), 1u);

  // A viewer takes a seat: the seats are rebuilt, the countdown starts.
  entered(player(kLan, "Lan", -1), 2);
  // Lan came in as a viewer with index -1; this reply gives her index 3, so she now sits at (3 -
  // 2) % 4 = 1 instead of her earlier seat 3.
  auto* ready = new BINReadyToPlayResponse();
  ready->set_responsecode(true);
  ready->set_readyuserid(kLan);
  ready->set_tableindex(3);
  ready->set_countdowntimer(5000);
  reply(ready, 1021);
  ASSERT_NE(table->findPlayer(kLan), nullptr);
  EXPECT_EQ(table->findAvatarOfPlayer(kLan)->getPositionIndex(), 1);
  EXPECT_EQ(table->getAvatars().size(), 2u);
  EXPECT_NE(h.find(PlayScene::kCountDownTag), nullptr);
}

TEST_F(PhomTableTest, LeaveRegistrationShowsAndCancels) {
  openThree();
  auto* reg = new BINPlayerExitAfterMatchEndResponse();
  reg->set_responsecode(true);
  reg->set_exituserid(kLan);
  reply(reg, 1013);
  ASSERT_NE(table->findAvatarOfPlayer(kLan)->getExitBadge(), nullptr);
  EXPECT_TRUE(table->findAvatarOfPlayer(kLan)->getExitBadge()->isVisible());
  auto* cancel = new BINCancelExitAfterMatchEndResponse();
  cancel->set_responsecode(true);
  cancel->set_cancelexituserid(kMe);
  reply(cancel, 1020);
  EXPECT_TRUE(harness::showsText(h.scene(), kit::text("TXT_CANCEL_EXITROOM")));
}

// The table is first given a hand, a count, a first-turn marker and cards in the middle, so that
// finding them gone proves they were cleared and not merely absent from the start.
TEST_F(PhomTableTest, PreparingTheNextMatchClearsTheTable) {
  openThree();
  startMatch({{"currentCards", "1,2,3"}, {"mainCardCount", "20"}, {"firstRealeaseId", std::to_string(kLan)}});
  ASSERT_NE(h.find(PhomScene::kFirstTurnTag), nullptr);
  // Cards on the table as the turns leave them.
  for (int id : {7, 8}) table->addChild(OtherCardSprite::create(id, 50), PhomScene::kTableCardZOrder);
  table->findAvatarOfPlayer(kLan)->hideCardCover(true);
  auto* r = new BINPrepareNewMatchResponse();
  r->set_responsecode(true);
  r->set_countdowntimer(10000);
  reply(r, 1019);
  EXPECT_EQ(table->getDeckLabel()->getString(), "0");
  EXPECT_EQ(table->getMainCardCount(), 0);
  EXPECT_TRUE(deckHidden());
  EXPECT_TRUE(h.findAll<OtherCardSprite>().empty());
  EXPECT_TRUE(h.findAll<CardSprite>().empty());
  EXPECT_TRUE(table->getHandOrder().empty());
  EXPECT_TRUE(table->getCurrentCards().empty());
  EXPECT_EQ(h.find(PhomScene::kFirstTurnTag), nullptr);
  EXPECT_NE(h.find(PlayScene::kCountDownTag), nullptr);
  EXPECT_TRUE(table->findAvatarOfPlayer(kLan)->getCardBack()->isVisible());
}

// The first place's win mark reads at the match end: nothing of the match
// just over (the first-turn marker) lies on it.
TEST_F(PhomTableTest, TheFirstPlacesWinMarkReadsAtTheMatchEnd) {
  harness::installPicturePack();
  openThree();
  startMatch({{"currentCards", "1,2,3,4,5,6,7,8,9"}, {"mainCardCount", "20"}, {"firstRealeaseId", std::to_string(kLan)}});
  auto* begin = new BINMatchBeginResponse();
  begin->set_responsecode(true);
  begin->set_zoneid(4);
  begin->set_countdowntimer(15000);
  reply(begin, 1016);
  h.advance(1000);
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(4);
  end->set_countdowntimer(5000);
  end->add_winninguserids(kLan);
  BINMapFieldEntry* order = end->add_args();
  order->set_key("orderEnding");
  // orderEnding is a JSON object from user id to place, both as strings:
  // {"5000000003":"1","5000000002":"2"} puts Lan first.
  order->set_value("{\"" + std::to_string(kLan) + "\":\"1\",\"" + std::to_string(kMinh) + "\":\"2\"}");
  reply(end, 1017);
  h.advance(1500);
  engine::Node* mark = nullptr;
  harness::Harness::walk(table->findAvatarOfPlayer(kLan), [&](engine::Node* n) {
    auto* s = dynamic_cast<engine::Sprite*>(n);
    // Matched by part of the image name and within Lan's seat only, so a mark at another seat is
    // not taken for hers.
    if (s && s->getImageName().find("bkg_thang.txt") != std::string::npos) mark = s;
  });
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(harness::seen(mark)) << engine::sightOf(mark).why;
  // The marker of who went first, beside the same seat, is gone with its match.
  engine::Node* first = h.find(PhomScene::kFirstTurnTag);
  EXPECT_FALSE(first && harness::Harness::visibleInTree(first));
}

// A box of the user sets the balance it names in Common, but his seat label changes only if the
// room plays for that currency: in a cash room a gold box of 1500 sets the gold and leaves the
// seat alone. Zone 17 replies also reach the overlay; zone 5 is neither routed nor given a
// floating label.
TEST_F(PhomTableTest, MoneyBoxesSetTheirOwnBalance) {
  struct Box {
    std::int64_t user;
    bool cash;
    std::int64_t money;
  };
  struct Case {
    const char* name;
    int zone;
    bool vip;
    std::vector<Box> boxes;
    std::int64_t ownSeat;  // -1: unchanged
    std::int64_t cash, gold;
    bool routed;
    bool floatingLabel;
  } cases[] = {
      {"own zone, room's currency", 4, false, {{kMe, false, 1500}, {kLan, false, 900}}, 1500, 0, 1500, false, true},
      {"gold box in a cash room", 4, true, {{kMe, false, 1500}}, -1, 0, 1500, false, false},
      {"Tai Xiu cash in a cash room", 17, true, {{kMe, true, 777000}}, 777000, 777000, 0, true, false},
      {"Tai Xiu cash in a gold room", 17, false, {{kMe, true, 777000}}, -1, 777000, 0, true, false},
      {"another game's zone: the balance and the own seat", 5, false, {{kMe, false, 1500}}, 1500, 0, 1500, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting both at zero makes an expected 0 mean that the balance was not touched.
    Common::getInstance()->setCash(0);
    Common::getInstance()->setGold(0);
    openThree(c.vip);
    auto* overlay = harness::RecordingOverlay::create();
    table->addChild(overlay, 52, miniGameOverlayTag(17));
    Avatar* own = table->findAvatarOfPlayer(kMe);
    const std::string before = own->getMoneyLabel()->getString();
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(c.zone);
    for (const Box& b : c.boxes) {
      BINMoneyBox* box = r->add_moneyboxes();
      box->set_userid(b.user);
      box->set_iscash(b.cash);
      // The change of 100 differs from every new balance in the cases, so a label filled from the
      // wrong field would fail.
      box->set_changemoney(100);
      box->set_currentmoney(b.money);
      box->set_displaychangemoney(100);
    }
    reply(r, 1018);
    EXPECT_EQ(own->getMoneyLabel()->getString(),
              c.ownSeat < 0 ? before : Common::numberFormatWithCommas(c.ownSeat));
    EXPECT_EQ(Common::getInstance()->getCash(), c.cash);
    EXPECT_EQ(Common::getInstance()->getGold(), c.gold);
    EXPECT_EQ(overlay->received, c.routed ? std::vector<int>{1018} : std::vector<int>{});
    int labels = 0;
    for (engine::Node* n : table->getChildren()) {
      if (n->getLocalZOrder() == PhomScene::kMoneyZOrder) ++labels;
    }
    EXPECT_EQ(labels > 0, c.floatingLabel);
  }
}

TEST_F(PhomTableTest, WireframeOfADealtTable) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  openThree();
  startMatch({{"bestKitCombinations", "9-10-11"},
              {"pairAvaiables", "1-2"},
              {"currentCards", "1,2,9,10,11,15,30,40,52"},
              {"mainCardCount", "23"},
              {"sid", "1042"}});
  for (int tag : {PhomScene::kThrowTag, PhomScene::kEatTag}) table->getActionButton(tag)->setVisible(true);
  table->getHighlightArrow()->setVisible(true);
  h.advance(3000);
  const std::string dir = PHOM_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/phom_table.png";
  // Saved before the visibility checks, so that a failing one leaves a picture to look at.
  ASSERT_TRUE(harness::saveScreenshot(path));
  expectSeatsAndHandSeen();
  EXPECT_TRUE(harness::seen(table->getDeckLabel()));
  EXPECT_EQ(table->getDeckLabel()->getString(), "23");
  for (int tag : {PhomScene::kThrowTag, PhomScene::kEatTag}) {
    EXPECT_TRUE(harness::seen(table->getActionButton(tag))) << tag;
  }
  EXPECT_TRUE(harness::seen(table->getHighlightArrow()));
}

// The draw pile's count is written on its plate in a size a person reads,
// whatever the count the draws leave.
TEST_F(PhomTableTest, TheDrawPilesCountIsWrittenOnItsPlate) {
  harness::installPicturePack();
  openThree();
  startMatch({{"currentCards", "1,2,9,10,11,15,30,40,52"}, {"mainCardCount", "23"}});
  h.advance(3000);
  // One and two digit counts alternate, and 33 is more than the 7 before it, so the label has to
  // follow the count sent and not one reckoned down from the last.
  for (int count : {23, 7, 33, 5}) {
    auto* draw = new BINTurnResponse();
    draw->set_responsecode(true);
    draw->set_zoneid(PhomScene::kZone);
    draw->set_currentturnuserid(kMinh);
    draw->set_nextturnuserid(kMinh);
    // Action "2" with no turn cards is another player's draw; mainCount carries what is left in
    // the pile.
    for (const auto& [k, v] : Args{{"action", "2"}, {"turnCards", ""}, {"mainCount", std::to_string(count)}}) {
      BINMapFieldEntry* e = draw->add_args();
      e->set_key(k);
      e->set_value(v);
    }
    reply(draw, 1011);
    h.advance(500);
    const engine::Sight shown = engine::sightOf(table->getDeckLabel());
    const engine::Sight plate = engine::sightOf(table->getDeckIcon());
    // Fatal, because the boxes compared below mean something only for nodes that are seen.
    ASSERT_TRUE(shown.seen() && plate.seen()) << count << " " << shown.why << plate.why;
    EXPECT_TRUE(plate.box.containsPoint(shown.box.origin) &&
                plate.box.containsPoint(engine::Vec2(shown.box.getMaxX(), shown.box.getMaxY())))
        << count << ": the count " << shown.box.origin.x << "-" << shown.box.getMaxX() << " off its plate "
        << plate.box.origin.x << "-" << plate.box.getMaxX();
    EXPECT_GE(table->getDeckLabel()->getFontSize(), MLabel::kReadableSize) << count;
    EXPECT_EQ(table->getDeckLabel()->getString(), std::to_string(count));
  }
}

}  // namespace
