/*
 * Drives a running table from outside and checks what it shows, stores and sends. Each test opens
 * a scene through the fixture, then taps widgets or pushes hand-built replies, and reads the
 * outcome from the table's getters, its labels and the requests caught by senders. Nothing answers
 * a request by itself, so a test that needs the accepted bet pushes that reply too. The own
 * balance lives both in the Common singleton, where set-up puts 50000 gold, and in the table, and
 * several tests compare the two. The table must be open before a reply is pushed, and a
 * match-begin reply opens the betting window before the bets are tapped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "harness/PicturePack.h"
#include "AppRegistry.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "NetworkManager.h"
#include "PopupViewPlayerOutsite.h"
#include "TableSenders.h"
#include "bet.pb.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "engine/Random.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "harness/Harness.h"
#include "harness/Layout.h"
#include "harness/SceneFixture.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"
#include "xocdia/XocXocScene.h"

#include "XocDiaTableFixture.h"

namespace {

using namespace xocdia_test;

TEST_F(XocXocSceneTest, LaysOutTheBoardGatesAndChipBar) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  std::vector<BINPlayer> players = room(3);
  players.push_back(binPlayer(me, "Tôi", 50000, 3));
  ASSERT_TRUE(open(players));
  ASSERT_EQ(table->getGates().size(), 6u);
  std::vector<int> tags;
  for (UIXocDiaGate* g : table->getGates()) tags.push_back(g->getTag());
  // The order counts as well as the set: the tags aren't ascending after 146.
  EXPECT_EQ(tags, (std::vector<int>{145, 146, 152, 149, 148, 147}));
  // Ratio texts: the small gates show theirs, even and odd never.
  // Written as amounts are: grouped, no decimal part for a whole ratio.
  EXPECT_EQ(table->findGateById(0)->getRatioLabel()->getString(), "1 : 15");
  for (const auto& [ratio, text] : std::vector<std::pair<double, std::string>>{
           {3, "1 : 3"}, {1500, "1 : 1.500"}, {2.5, "1 : 2.5"}}) {
    table->findGateById(1)->setRatio(ratio);
    EXPECT_EQ(table->findGateById(1)->getRatioLabel()->getString(), text) << ratio;
  }
  table->findGateById(1)->setRatio(15);
  EXPECT_TRUE(harness::Harness::visibleInTree(table->findGateById(0)->getRatioLabel()));
  EXPECT_FALSE(harness::Harness::visibleInTree(table->findGateById(10)->getRatioLabel()));
  // The label of gate 10 exists but stays hidden. A new ratio must not bring it out, though the
  // same call on a small gate changes a visible text.
  table->findGateById(10)->setRatio(4);
  EXPECT_FALSE(harness::Harness::visibleInTree(table->findGateById(10)->getRatioLabel()));
  // Chips priced from 50000 gold, minimum bet 500; the first selected.
  EXPECT_EQ(table->getBetSteps(), (std::vector<std::int64_t>{1000, 5000, 25000, 50000}));
  // The bet ratio is the money value of the selected chip, here the first step.
  EXPECT_EQ(table->getBetRatio(), 1000);
  // A chip's tag is its index in the bet steps, so tag 2 is the third chip, 25000.
  EXPECT_EQ(harness::Harness::text(table->getChipBar()->getChildByTag(2)), "25K");
  EXPECT_FALSE(table->getRegisterHostButton()->isVisible());
  EXPECT_FALSE(table->getCancelHostButton()->isVisible());
  // No two gates overlap, and the plate sits above the middle gates.
  for (UIXocDiaGate* a : table->getGates()) {
    for (UIXocDiaGate* b : table->getGates()) {
      if (a == b) continue;
      const engine::Rect p = a->getBoundingBox(), q = b->getBoundingBox();
      // Half a unit of overlap is tolerated, so gates that touch or round into each other pass.
      // With a right edge at 100.4 and the neighbour's left edge at 100, the test asks whether 100
      // < 99.9 and finds no overlap.
      const bool overlap = p.getMinX() < q.getMaxX() - 0.5f && q.getMinX() < p.getMaxX() - 0.5f &&
                           p.getMinY() < q.getMaxY() - 0.5f && q.getMinY() < p.getMaxY() - 0.5f;
      EXPECT_FALSE(overlap) << a->getTag() << " " << b->getTag();
    }
  }
  // Y grows upwards: the plate's lower edge must be at or above the upper edge of gate 10.
  EXPECT_GE(table->getPlate()->getBoundingBox().getMinY(), table->findGateById(10)->getBoundingBox().getMaxY());

  const std::string dir = XOCDIA_SCREENSHOT_DIR;
  // Succeeds as well when the folder is already there.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/xocxoc_table.png"));
  // Every gate, the small gates' ratios and each chip of the bar (the
  // plate waits under the bowl).
  for (UIXocDiaGate* g : table->getGates()) EXPECT_TRUE(harness::seen(g)) << g->getTag();
  EXPECT_TRUE(harness::seen(table->findGateById(0)->getRatioLabel()));
  for (int chip = 0; chip < static_cast<int>(table->getBetSteps().size()); ++chip) {
    EXPECT_TRUE(harness::seen(table->getChipBar()->getChildByTag(chip))) << chip;
  }
}

TEST_F(XocXocSceneTest, NineSeatsInSeatOrderTheRestOutside) {
  // Ten people for nine seats: ids 300 to 308 own 1000 to 9000 gold, and the own player has just
  // 100. By money alone the own player would be the one left out.
  std::vector<BINPlayer> players = room(9);
  players.push_back(binPlayer(me, "Tôi", 100, 9));
  ASSERT_TRUE(open(players));
  ASSERT_EQ(table->getAvatars().size(), 9u);
  std::vector<int> seats;
  for (Avatar* a : table->getAvatars()) seats.push_back(a->getPositionIndex());
  // Position 1 is handed out last, after 8.
  EXPECT_EQ(seats, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 1}));
  // The own player first (an id above 2^31), then by money, largest first.
  EXPECT_EQ(table->getAvatars()[0]->getUserId(), me);
  EXPECT_EQ(table->getPlayers()[1].getUserId(), 308);
  // Player 300 has 1000 gold, the least among the others, so that player ends the list and is the
  // one outside.
  EXPECT_EQ(table->getPlayers().back().getUserId(), 300);
  EXPECT_TRUE(table->getOutsideBadge()->isVisible());
  EXPECT_EQ(table->getOutsideCountLabel()->getString(), "1");
  EXPECT_EQ(table->getLstPlayerOutSite().front().getUserId(), 300);

  // The outside button lists them.
  h.tap(table->getOutsideButton());
  // The popup gets 30 frames to open before it is looked for.
  h.frames(30);
  auto popups = h.findAll<PopupViewPlayerOutsite>();
  ASSERT_EQ(popups.size(), 1u);
  ASSERT_EQ(popups[0]->getPlayers().size(), 1u);
  EXPECT_EQ(popups[0]->getPlayers()[0].getName(), "p0");
}

// The opening list may fill nine seats, as the test above shows, but a later arrival gets a seat
// here as the seventh in the room and none as the eighth.
TEST_F(XocXocSceneTest, ArrivalsAreSeatedOnlyUpToTheSeatLimit) {
  ASSERT_TRUE(open(room(6)));
  auto arrive = [&](std::int64_t id) {
    auto* r = new BINPlayerEnterRoomResponse();
    r->set_responsecode(true);
    *r->mutable_player() = binPlayer(id, "new" + std::to_string(id), 10, 1);
    r->set_enterroomstatus(1);
    reply(r, 1009);
  };
  arrive(900);  // seven in the room: seated at the first free seat
  ASSERT_EQ(table->getAvatars().size(), 7u);
  // The first six took positions 0, 2, 3, 4, 5 and 6, so 7 is next in the seat order.
  EXPECT_EQ(table->getAvatars().back()->getPositionIndex(), 7);
  arrive(901);  // eight: no seat
  EXPECT_EQ(table->getAvatars().size(), 7u);
  EXPECT_EQ(table->getOutsideCountLabel()->getString(), "1");
  // One leaves: the seat is freed and the count stays right.
  auto* exit = new BINPlayerExitRoomResponse();
  exit->set_responsecode(true);
  exit->set_exituserid(900);
  reply(exit, 1014);
  EXPECT_EQ(table->getAvatars().size(), 6u);
  EXPECT_EQ(table->findAvatarOfPlayer(900), nullptr);
  // Six at the start, two arrivals and one exit leave seven. Player 901 is still in the room but
  // isn't moved to the freed seat, so the avatars stay at six.
  EXPECT_EQ(table->getPlayers().size(), 7u);
}

TEST_F(XocXocSceneTest, GateChipsAreCappedAndClearedWithTheTotal) {
  ASSERT_TRUE(open(room(2)));
  UIXocDiaGate* small = table->findGateById(3);
  // Fills the small gate exactly to its limit of 50; the even gate further down holds 100.
  for (int i = 0; i < 50; ++i) table->addChipWhenBet(3, "chip1.png", 300);
  ASSERT_EQ(small->getListChip().size(), 50u);
  engine::Sprite* first = small->getListChip().front();
  // Keeps the sprite alive after the gate drops it, so that its parent can still be asked for.
  harness::Held<engine::Sprite> held(first);
  // The 51st chip pushes out the oldest one: the count stays at 50 and the first sprite loses its
  // parent.
  table->addChipWhenBet(3, "chip5.png", 300);
  EXPECT_EQ(small->getListChip().size(), 50u);
  EXPECT_EQ(first->getParent(), nullptr);
  small->setTotalBet(0);
  EXPECT_TRUE(small->getListChip().empty());

  UIXocDiaGate* even = table->findGateById(10);
  // One chip more than the limit of 100.
  for (int i = 0; i < 101; ++i) table->addChipWhenBet(10, "chip1.png", 301);
  EXPECT_EQ(even->getListChip().size(), 100u);
  // The list is empty at once, while the sprites are still on their way to the given point.
  even->resetGateAfterMatchEnd(engine::Vec2(0, 0));
  EXPECT_TRUE(even->getListChip().empty());
  h.advance(1000);
  // The flights have removed their chips; a later zero removes nothing more.
  even->updateGateInfo(0, 0);
  EXPECT_EQ(even->getTotalLabel()->getString(), "0");
}

TEST_F(XocXocSceneTest, AllInBetsTheWholeBalanceKnownAtEachTap) {
  std::vector<BINPlayer> players = room(1);
  players.push_back(binPlayer(me, "Tôi", 50000, 1));
  ASSERT_TRUE(open(players));
  // The betting window opens.
  auto* begin = new BINMatchBeginResponse();
  begin->set_responsecode(true);
  begin->set_zoneid(21);
  begin->set_countdowntimer(15000);
  reply(begin, 1016);
  ASSERT_TRUE(table->isBettingOpen());
  // All-in is a mode, not an amount: it is tapped once and holds for both gate taps below, each of
  // which reads the balance of that moment.
  h.tap(table->getChipBar()->getChildByTag(XocXocScene::kAllInTag));
  h.tap(table->findGateById(10));
  // The accepted bet lowers the balance before the second tap.
  auto* bet = new BINBetResponse();
  bet->set_responsecode(true);
  bet->set_zoneid(21);
  bet->set_sourceuserid(me);
  bet->set_bettype(10);
  bet->set_betmoney(50000);
  reply(bet, 1031);
  EXPECT_EQ(table->getOwnMoney(), 0);
  // The new balance goes into Common and into the table. 3000000000 is above 2^31, so an amount
  // cut to a signed 32-bit value would show up in the second request.
  Common::getInstance()->setGold(3000000000LL);
  table->updateMoneyLabel(me, 0, 3000000000LL, false);
  h.tap(table->findGateById(11));
  const auto bets = senders.all<BINBetRequest>(1031);
  ASSERT_EQ(bets.size(), 2u);
  EXPECT_EQ(bets[0]->betmoney(), 50000);
  EXPECT_EQ(bets[0]->bettype(), 10);
  EXPECT_EQ(bets[1]->betmoney(), 3000000000LL);
  EXPECT_EQ(bets[1]->bettype(), 11);
  // A chip ends the all-in.
  h.tap(table->getChipBar()->getChildByTag(1));
  EXPECT_FALSE(table->isAllIn());
  EXPECT_EQ(table->getBetRatio(), table->getBetSteps()[1]);
}

TEST_F(XocXocSceneTest, RoomConfigurationFromText) {
  // The first row has three steps instead of four and gets the multipliers 1, 5, 25, 50. The
  // second has a number where betRatio should be an object, so the ratio stays 0. The last isn't
  // valid JSON and takes the defaults throughout. The step unit is 1000 in the rows with
  // minBetOwnerRatio 1 and 500 in the rows without it: 25 becomes 25000 or 12500.
  const struct {
    const char* json;
    std::vector<std::int64_t> steps;  // at a balance of 50000 and minimum bet 500
    bool subGates;
    double ratio0;
  } cases[] = {
      {R"({"betSteps":"1,2,3","minBetOwnerRatio":1,"enableSubBetGate":true})", {1000, 5000, 25000, 50000}, true, 0},
      {R"({"betSteps":"2,4,8,16","minBetOwnerRatio":1,"betRatio":7})", {2000, 4000, 8000, 16000}, false, 0},
      {R"({"enableSubBetGate":false,"betRatio":{"0":15}})", {500, 2500, 12500, 25000}, false, 15},
      {"{oops", {500, 2500, 12500, 25000}, false, 0},
  };
  for (const auto& c : cases) {
    // Every row opens its own scene, and table then points to the newest.
    ASSERT_TRUE(open(room(1), c.json)) << c.json;
    EXPECT_EQ(table->getBetSteps(), c.steps) << c.json;
    EXPECT_EQ(table->isSubGatesEnabled(), c.subGates) << c.json;
    EXPECT_EQ(table->findGateById(0)->getRatio(), c.ratio0) << c.json;
  }
  // Disabled small gates refuse a tap and send nothing.
  h.tap(table->findGateById(4));
  EXPECT_EQ(senders.count(1031), 0);
}

TEST_F(XocXocSceneTest, ReEntryRebuildsTheRunningMatch) {
  // In "0,1,2,x,3" the x is dropped and four results remain: 0 and 2 count as even, 1 and 3 as
  // odd. "12abc" must not be read as host 12; a value that isn't wholly a number means no host,
  // -1.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> args;
    std::size_t history;
    int even, odd;
    std::int64_t host;
  } cases[] = {
      {"empty history, no host", {{"resultHistorys", ""}}, 0, 0, 0, -1},
      {"history", {{"resultHistorys", "0,1,2,x,3"}, {"currentHostUserId", "301"}}, 4, 2, 2, 301},
      {"bad host", {{"currentHostUserId", "12abc"}}, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.set_zoneid(21);
    r.set_enterroomstatus(3);
    for (const auto& [k, v] : c.args) addArg(r, k, v);
    // The host argument of open() keeps its default of -1, so a host of 301 can come from the
    // reply's arguments alone.
    ASSERT_TRUE(open(room(2), kConfig, &r)) << c.what;
    EXPECT_EQ(table->getResultHistory().size(), c.history) << c.what;
    EXPECT_EQ(table->getEvenCount(), c.even) << c.what;
    EXPECT_EQ(table->getOddCount(), c.odd) << c.what;
    EXPECT_EQ(table->getHostId(), c.host) << c.what;
    if (c.history == 0) {
      // An empty history must not put a blank entry on the strip.
      EXPECT_TRUE(table->getStripBackground()->getChildren().empty()) << c.what;
    }
  }
  // Without a host the marker sits on the register-host button.
  engine::Node* marker = table->getChildByTag(XocXocScene::kHostMarkerTag);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->getPosition(), table->getRegisterHostButton()->getPosition());

  // 40 results: the strip keeps 32, the counts count all.
  std::string forty;
  // Builds "0,1,0,1,...", 20 even and 20 odd results.
  for (int i = 0; i < 40; ++i) forty += (i ? "," : "") + std::to_string(i % 2);
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_enterroomstatus(3);
  addArg(r, "resultHistorys", forty);
  // Both bet arguments are JSON objects keyed by gate id, with amounts above 2^31 to check that
  // they are kept in 64 bits.
  addArg(r, "totalBetGate", R"({"10":3000000000,"3":500})");
  addArg(r, "totalPlayerBetGate", R"({"10":2500000000})");
  addArg(r, "turnCdRemaining", "12000");
  ASSERT_TRUE(open(room(2), kConfig, &r));
  EXPECT_EQ(table->getResultHistory().size(), 32u);
  EXPECT_EQ(table->getEvenCount() + table->getOddCount(), 40);
  EXPECT_EQ(table->getEvenCountLabel()->getString(), "20");
  // The dot groups thousands: 3000000000 is 3000 million, written "3.000 M", and 2500000000 is
  // "2.500 M".
  EXPECT_EQ(table->findGateById(10)->getTotalLabel()->getString(), "3.000 M");
  EXPECT_EQ(table->findGateById(10)->getOwnLabel()->getString(), "2.500 M");
  EXPECT_EQ(table->findGateById(10)->getGateInfo().getTotalBet(), 3000000000LL);
  // The remaining time is given in milliseconds and shown in seconds: 12000 reads 12, and 1100 ms
  // later one second has been counted off.
  EXPECT_EQ(table->getCountDownNumber()->getString(), "12");
  h.advance(1100);
  EXPECT_EQ(table->getCountDownNumber()->getString(), "11");
}

TEST_F(XocXocSceneTest, AWaitingReturnHidesTheChipsAndShowsTheNotice) {
  BINEnterRoomResponse r;
  r.set_responsecode(true);
  r.set_enterroomstatus(2);
  r.set_roomisplaying(true);
  // The own user is named as host by the arguments, although the room's player list doesn't hold
  // them.
  addArg(r, "currentHostUserId", std::to_string(me));
  ASSERT_TRUE(open(room(2), kConfig, &r));
  EXPECT_FALSE(table->getChipBar()->isVisible());
  EXPECT_FALSE(table->getRestakeButton()->isVisible());
  EXPECT_TRUE(table->amIHost());
  bool notice = false;
  // The notice is looked for by its exact text in all nodes under the table.
  harness::Harness::walk(table, [&](engine::Node* n) {
    notice = notice || harness::Harness::text(n) == "Vui lòng chờ ván mới";
  });
  EXPECT_TRUE(notice);
}

// The box is for cash and comes from zone 17, while the table plays for gold in zone 21. The
// user's cash changes from 9000 to 777, which is the -8223 of the box; the gold, the seat's label
// and the table's own money must stay.
TEST_F(XocXocSceneTest, ATaiXiuCashBoxInAGoldRoomLeavesTheGoldBalance) {
  std::vector<BINPlayer> players = room(1);
  players.push_back(binPlayer(me, "Tôi", 50000, 1));
  ASSERT_TRUE(open(players));
  Avatar* own = table->findAvatarOfPlayer(me);
  ASSERT_NE(own, nullptr);
  // Saved as text before the reply, to compare the label after each of the two boxes.
  const std::string seatMoney = own->getMoneyLabel()->getString();
  auto* r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(17);
  BINMoneyBox* box = r->add_moneyboxes();
  box->set_userid(me);
  box->set_iscash(true);
  box->set_currentmoney(777);
  box->set_displaychangemoney(-8223);
  reply(r, 1018);
  EXPECT_EQ(Common::getInstance()->getGold(), 50000);
  EXPECT_EQ(Common::getInstance()->getCash(), 777);
  EXPECT_EQ(own->getMoneyLabel()->getString(), seatMoney);
  EXPECT_EQ(table->getOwnMoney(), 50000);
  // A gold box of the table's own zone moves all three.
  auto* g = new BINUpdateMoneyResponse();
  g->set_responsecode(true);
  g->set_zoneid(21);
  BINMoneyBox* gb = g->add_moneyboxes();
  gb->set_userid(me);
  gb->set_iscash(false);
  gb->set_currentmoney(61000);
  gb->set_displaychangemoney(11000);
  reply(g, 1018);
  EXPECT_EQ(Common::getInstance()->getGold(), 61000);
  EXPECT_EQ(table->getOwnMoney(), 61000);
  EXPECT_NE(own->getMoneyLabel()->getString(), seatMoney);
}

TEST_F(XocXocSceneTest, AResultBlinksTheWinnersAndJoinsTheStrip) {
  ASSERT_TRUE(open(room(2)));
  auto* bet = new BINBetResponse();
  bet->set_responsecode(true);
  bet->set_zoneid(21);
  bet->set_sourceuserid(301);
  bet->set_bettype(0);
  bet->set_betmoney(2500);
  BINMapFieldEntry* total = bet->add_args();
  // In a bet reply this argument is the plain total of the one gate, not the JSON object used on
  // re-entry.
  total->set_key("totalBetGate");
  total->set_value("2500");
  reply(bet, 1031);
  EXPECT_EQ(table->findGateById(0)->getTotalLabel()->getString(), "2.500");
  EXPECT_EQ(table->findGateById(0)->getListChip().size(), 1u);
  // The coin result arrives with this turn, ahead of the match end. The match end carries no value
  // of its own, so the strip can take its 3 just from what the table stored here.
  auto* turn = new BINTurnResponse();
  turn->set_responsecode(true);
  turn->set_zoneid(21);
  for (auto [k, v] : {std::pair<const char*, const char*>{"action", "7"}, {"diceValue", "3"}}) {
    BINMapFieldEntry* e = turn->add_args();
    e->set_key(k);
    e->set_value(v);
  }
  reply(turn, 1011);
  EXPECT_EQ(table->getDiceValue(), 3);
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(21);
  reply(end, 1017);
  // Gives the reveal and the fading chips time to finish before the gates are checked.
  h.advance(1000);
  // Three is odd, so the odd count goes up and gate 0, which held the chip of 2500, loses.
  EXPECT_EQ(table->getResultHistory(), std::vector<int>{3});
  EXPECT_EQ(table->getOddCountLabel()->getString(), "1");
  // The losing small gate gave up its chips (no host: they fade).
  EXPECT_TRUE(table->findGateById(0)->getListChip().empty());
  int red = 0;
  for (engine::Sprite* c : table->getCoins()) red += c->isVisible();
  EXPECT_EQ(red, 4);
  // The next match puts the bowl back and empties the gates.
  auto* prepare = new BINPrepareNewMatchResponse();
  prepare->set_responsecode(true);
  reply(prepare, 1019);
  h.advance(800);
  EXPECT_EQ(table->getBowl()->getPosition(), table->getPlate()->getPosition());
  // -1 means that no result is known yet.
  EXPECT_EQ(table->getDiceValue(), -1);
  EXPECT_FALSE(table->getCoins()[0]->isVisible());
}

TEST_F(XocXocSceneTest, StripDigitsAndMoneyChangesRead) {
  ASSERT_TRUE(open(room(3)));
  // Every result's digit on its small coin is one a phone reads.
  for (int v : {0, 1, 2, 3, 4}) table->updateListMatchResult(v);
  int digits = 0;
  for (engine::Node* entry : table->getStripBackground()->getChildren()) {
    for (engine::Node* child : entry->getChildren()) {
      auto* digit = dynamic_cast<engine::Label*>(child);
      if (!digit) continue;
      ++digits;
      // The size on screen is the font size times the scales of both parents. For example, a font
      // of 40 on an entry scaled 0.8 in a strip scaled 0.5 is drawn at 16.
      const float drawn = digit->getFontSize() * table->getStripBackground()->getScaleY() * entry->getScaleY();
      EXPECT_GE(drawn, MLabel::kReadableSize) << digit->getString();
    }
  }
  // One digit for each of the five results; without this count the loop would also pass if it
  // found no labels.
  EXPECT_EQ(digits, 5);

  // A money change rises from above its seat and never lies on a picture.
  auto* r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(21);
  // One reply carries a box for each seat, so all the money changes rise at the same time and can
  // be tested against each other's seats.
  for (Avatar* a : table->getAvatars()) {
    BINMoneyBox* box = r->add_moneyboxes();
    box->set_userid(a->getUserId());
    box->set_iscash(false);
    box->set_currentmoney(40000);
    box->set_displaychangemoney(-1000000);
  }
  reply(r, 1018);
  std::vector<engine::Label*> rising;
  for (engine::Node* child : table->getChildren()) {
    auto* l = dynamic_cast<engine::Label*>(child);
    if (l && l->getString() == "-1.000.000") rising.push_back(l);
  }
  // The rising labels are direct children of the table, not of the seats. There must be one for
  // each seat, or the overlap check below would pass on an empty list.
  ASSERT_EQ(rising.size(), table->getAvatars().size());
  for (engine::Label* l : rising) {
    // Each label is compared with all the pictures, since it could also lie on a neighbour's.
    for (Avatar* a : table->getAvatars()) {
      EXPECT_FALSE(harness::overlaps(l, a->getPicture())) << a->getUserId();
    }
  }
}

}  // namespace
