/*
 * Plays the three card table through server replies and user taps, then checks the seats,
 * controls, requests sent and pictures on screen. A test opens a table, feeds it replies built by
 * the fixture's helpers and reads the scene back; requests made by taps are collected by the
 * recording senders. A match start with just a match id opens the betting phase, and a second one
 * with cards ends it and starts the peek. A turn reply then reveals the hands, a match end settles
 * them, and a preparation reply clears the table. Many expectations rest on the default minimum
 * bet of 1000.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "MButton.h"
#include "NetworkManager.h"
#include "NodeConfirm.h"
#include "ReplyPoll.h"
#include "TableSenders.h"
#include "../betting/BettingTableFixture.h"
#include "bacay/ThreeCardsScene.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "texts/GameTexts.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using bettingtest::addArgs;
using bettingtest::Args;
using HostDialog = NodeConfirm<BINBetResponse*>;

class ThreeCardsSceneTest : public bettingtest::BettingSceneTest<ThreeCardsScene> {
 protected:
  // The same number is put into the replies as their zone id and expected back in the requests.
  ThreeCardsSceneTest() : BettingSceneTest(1) {}

  void SetUp() override {
    BettingSceneTest::SetUp();
    // Tests compare what is on screen with texts looked up by key, so the texts must be loaded
    // before a scene is opened.
    harness::loadGameTexts();
  }

  // The name is built from the id, so a test can write out the message the table should show about
  // a player.
  static BINPlayer player(std::int64_t id, int tableIndex, std::int64_t money = 500000) {
    return bettingtest::player(id, tableIndex, money, "Người " + std::to_string(id));
  }

  // The host is A unless `host` says otherwise.
  ThreeCardsScene* open(std::vector<BINPlayer> playing, const BINEnterRoomResponse* kept = nullptr,
                        std::int64_t host = 0, std::int64_t minBet = 1000) {
    // Stored before the scene is built. The same choice of host decides the last argument below,
    // which tells whether the user is the owner; the two must agree.
    Common::getInstance()->setOwnerUserId(host ? host : A);
    return BettingSceneTest::open(std::move(playing), kept, {}, minBet, (host ? host : A) == me);
  }
  // A person reads every seat's name and balance.
  void expectSeatsSeen() {
    for (ThreeCardAvatar* a : table->getSeats()) {
      EXPECT_TRUE(harness::seen(a->getNameLabel())) << a->getUserId();
      EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << a->getUserId();
    }
  }

  ThreeCardsScene* openFour(std::int64_t host = 0, std::int64_t minBet = 1000) {
    return open({player(me, 2), player(A, 0), player(B, 1), player(C, 3)}, nullptr, host, minBet);
  }

  // A match start carries no first turn at this table.
  void startMatch(const Args& args) { reply(startMatchReply(args), 1010); }
  // Sends a player's bet as the server would report it. In these tests type 1 is the bet against
  // the host, 2 the chicken pot, 3 a side bet offer and 4 its acceptance. The target stays unset
  // when it is 0, so the field is absent and not zero.
  void bet(std::int64_t source, int type, std::int64_t money, std::int64_t target = 0) {
    auto* r = new BINBetResponse();
    r->set_responsecode(true);
    r->set_zoneid(1);
    r->set_sourceuserid(source);
    r->set_bettype(type);
    r->set_betmoney(money);
    if (target) r->set_targetuserid(target);
    reply(r, 1031);
  }
  // The reply names no zone, unlike the bets above, and the table is still expected to act on it.
  void changeHost(std::int64_t host, int type, const std::string& message = "") {
    auto* r = new BINChangeHostResponse();
    r->set_responsecode(true);
    r->set_hostid(host);
    r->set_responsetype(type);
    r->set_message(message);
    reply(r, 1033);
  }
  // Null when the player has no seat. Tests that expect a seat assert it or use it directly.
  ThreeCardAvatar* seat(std::int64_t id) { return dynamic_cast<ThreeCardAvatar*>(table->findAvatarOfPlayer(id)); }
  HostDialog* dialog() {
    auto found = h.findAll<HostDialog>();
    return found.empty() ? nullptr : found.front();
  }
  // The texts of a seat's hand plate (point, then type name).
  std::vector<std::string> plateTexts(std::int64_t id) {
    // A player without a plate gives an empty list, while a plate with a blank name gives an empty
    // string in second place, so the two cases stay distinguishable.
    std::vector<std::string> out;
    engine::Node* plate = handPlate(id);
    if (!plate) return out;
    harness::Harness::walk(plate, [&](engine::Node* n) {
      if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->getString());
    });
    return out;
  }
  // Either button counts as an offer, since the amount decides which one is used. The player must
  // be seated, because the seat is used without a null check.
  bool offersShown(std::int64_t id) {
    ThreeCardAvatar* s = seat(id);
    return s->getOneBetButton()->isVisible() || s->getTwoBetButton()->isVisible();
  }
};

TEST_F(ThreeCardsSceneTest, SeatsFollowThePlacementOrder) {
  // Own player first, the others by table index, into slots 0, 1, 4, 5, 2, 3.
  open({player(300, 5), player(A, 1), player(me, 4), player(B, 0), player(301, -1), player(C, 3), player(302, 2)});
  // Sorted by table index the others are B (0), A (1), 302 (2), C (3) and 300 (5), and they take
  // slots 1, 4, 5, 2 and 3 in turn. The gap at index 4 is the user, who has slot 0.
  const std::pair<std::int64_t, int> expected[] = {{me, 0}, {B, 1}, {A, 4}, {302, 5}, {C, 2}, {300, 3}};
  for (const auto& [id, slot] : expected) {
    ASSERT_NE(seat(id), nullptr) << id;
    EXPECT_EQ(seat(id)->getPositionIndex(), slot) << id;
  }
  EXPECT_EQ(seat(301), nullptr);  // no table index
  EXPECT_TRUE(seat(A)->getOwnerBadge()->isVisible());
  EXPECT_FALSE(seat(B)->getChickenMark()->isVisible());

  // Slot 4 empties; a newcomer of table index 1 takes it (the first free
  // entry of the order), not the slot its index would give.
  auto* gone = new BINPlayerExitRoomResponse();
  gone->set_responsecode(true);
  gone->set_exituserid(A);
  // The exit reply also names the owner, and that is what moves the badge and the host id to B
  // here.
  gone->set_owneruserid(B);
  reply(gone, 1014);
  EXPECT_EQ(seat(A), nullptr);
  EXPECT_TRUE(seat(B)->getOwnerBadge()->isVisible());
  EXPECT_EQ(table->getHostId(), B);
  auto* comes = new BINPlayerEnterRoomResponse();
  comes->set_responsecode(true);
  *comes->mutable_player() = player(400, 1);
  comes->set_enterroomstatus(1);
  reply(comes, 1009);
  ASSERT_NE(seat(400), nullptr);
  EXPECT_EQ(seat(400)->getPositionIndex(), 4);
}

TEST_F(ThreeCardsSceneTest, ARepeatedArrivalSeatsThePlayerOnce) {
  // The helper receives the opening as a function so that it decides itself when a table is
  // opened.
  expectRepeatedArrivalsSeatOnce([this] { open({player(me, 0), player(A, 1), player(B, 2)}); });
}

TEST_F(ThreeCardsSceneTest, ResultMarksComeFromTheLatestMatchEnd) {
  expectMarksOfTheLatestMatchEnd([this] { open({player(me, 0), player(A, 1), player(B, 2)}); }, false);
}

TEST_F(ThreeCardsSceneTest, HostChangesByResponseType) {
  const struct {
    std::int64_t host;
    int type;
    bool asks;
    int requestType;  // of the confirmation, 0 when no dialog
    std::int64_t hostAfter;
  } cases[] = {
      {me, 1, true, 2, me},  // the own user is asked to take the host
      {B, 2, true, 3, A},    // the others are asked to agree; the host stays
      {me, 2, false, 0, A},  // a type 2 naming the own user shows nothing
      {B, 3, false, 0, B},   // the host moves
      {B, 7, false, 0, A},   // unknown types do nothing
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    // Requests from the case before would otherwise be counted, and the exact count of one below
    // would fail.
    senders.sent.clear();
    openFour();
    changeHost(k.host, k.type, "Bạn có muốn làm chương?");
    EXPECT_EQ(table->getHostId(), k.hostAfter);
    EXPECT_TRUE(seat(k.hostAfter)->getOwnerBadge()->isVisible());
    HostDialog* d = dialog();
    ASSERT_EQ(d != nullptr, k.asks);
    if (!d) continue;
    // Agreeing sends a request whose type is one above the reply's: an offer of type 1 is answered
    // with 2, one of type 2 with 3.
    ASSERT_TRUE(h.tap(h.find(d, HostDialog::kOkTag)));
    ASSERT_EQ(senders.count(1033), 1);
    const auto& sent = senders.last<BINChangeHostRequest>();
    EXPECT_EQ(sent.zoneid(), 1);
    EXPECT_EQ(sent.roomindex(), 3);
    EXPECT_EQ(sent.userid(), me);
    EXPECT_TRUE(sent.isaccept());
    EXPECT_EQ(sent.requesttype(), k.requestType);
  }

  // Type 3 naming the own user toasts the reply's message.
  openFour();
  changeHost(me, 3, "Bạn đã làm chương");
  EXPECT_TRUE(harness::showsText(h.scene(), "Bạn đã làm chương"));
  EXPECT_TRUE(table->isCreateRoom());
  // Alone at the table, the own user is not asked.
  open({player(me, 0)});
  changeHost(me, 1, "?");
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ThreeCardsSceneTest, MoneyBoxesApplyInReasonGroups) {
  struct Box {
    const char* reason;
    std::int64_t money;
  };
  // Boxes are applied by reason, not in list order. In the first row startMatch sets 100 and then
  // matchEnd sets 300. In the last row betSolo sets 50, the empty reason 200, and the unknown
  // reason comes after both and leaves 999.
  const struct {
    std::vector<Box> boxes;
    std::int64_t shown;
  } cases[] = {
      {{{"matchEnd", 300}, {"startMatch", 100}}, 300},  // the later group wins, not the later box
      {{{"", 200}, {"matchEnd", 300}}, 200},            // the empty reason comes after the groups
      {{{"turn", 999}, {"", 200}, {"betSolo", 50}}, 999},  // an unknown reason is applied last
  };
  for (const auto& k : cases) {
    openFour();
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(1);
    for (const Box& b : k.boxes) {
      BINMoneyBox* box = r->add_moneyboxes();
      box->set_userid(me);
      box->set_iscash(true);
      box->set_currentmoney(b.money);
      box->set_displaychangemoney(0);
      box->set_reason(b.reason);
    }
    reply(r, 1018);
    EXPECT_EQ(Common::getInstance()->getCash(), k.shown) << k.shown;
    EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(k.shown));
  }
  // A gold box at a cash table sets the gold balance and leaves the seat.
  auto* r = new BINUpdateMoneyResponse();
  // The table of the last case is still open, so its cash figure of 999 is what the seat must go
  // on showing.
  r->set_responsecode(true);
  r->set_zoneid(1);
  BINMoneyBox* box = r->add_moneyboxes();
  box->set_userid(me);
  box->set_iscash(false);
  box->set_currentmoney(7777777);
  box->set_displaychangemoney(10);
  box->set_reason("matchEnd");
  reply(r, 1018);
  EXPECT_EQ(Common::getInstance()->getGold(), 7777777);
  EXPECT_EQ(seat(me)->getMoneyLabel()->getString(), Common::numberFormatWithCommas(999));
}

TEST_F(ThreeCardsSceneTest, APushedOwnerChangeNeverHoldsTheQueue) {
  openFour();
  auto* owner = new BINRoomOwnerChangedResponse();
  owner->set_responsecode(true);
  owner->set_newowneruserid(B);
  // Both replies are queued before a frame runs. The arrival behind this one can be handled only
  // if the table lets go of the owner change, even though it ignores its content.
  push(owner, 1015);
  auto* comes = new BINPlayerEnterRoomResponse();
  comes->set_responsecode(true);
  *comes->mutable_player() = player(400, 4);
  comes->set_enterroomstatus(1);
  push(comes, 1009);
  h.frames(2);
  EXPECT_NE(seat(400), nullptr);
  EXPECT_EQ(table->getHostId(), A);  // host changes come with 1033 only
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());
}

TEST_F(ThreeCardsSceneTest, BettingPhaseForPlayersAndHost) {
  openFour();
  startMatch({{"sid", "901"}});
  EXPECT_TRUE(table->getRaisePanel()->isVisible());
  EXPECT_FALSE(table->getCancelButton()->isVisible());
  EXPECT_TRUE(table->getChickenButton()->isVisible());
  EXPECT_FALSE(offersShown(me));
  EXPECT_FALSE(offersShown(A));  // the host
  EXPECT_TRUE(offersShown(B));
  // The second button offers twice the minimum bet.
  EXPECT_EQ(seat(B)->getTwoBetButton()->getTitleText(), Common::convertIntToMoneyView(2000));
  EXPECT_EQ(table->getMatchCountdown(), 15000);

  // The user's own bets: the host bet, the chicken pot.
  ASSERT_NO_FATAL_FAILURE(slideAndConfirm(2000));
  ASSERT_TRUE(h.tap(table->getChickenButton()));
  auto bets = senders.all<BINBetRequest>(1031);
  ASSERT_EQ(bets.size(), 2u);
  EXPECT_EQ(bets[0]->bettype(), 1);
  // The bet sent is the chosen 2000 on top of the minimum of 1000.
  EXPECT_EQ(bets[0]->betmoney(), 3000);
  EXPECT_EQ(bets[1]->bettype(), 2);
  EXPECT_EQ(bets[1]->betmoney(), 1000);
  // The server's confirmation of the bet: after it the panel is closed and the amount stands at
  // the user's seat.
  bet(me, 1, 3000);
  EXPECT_FALSE(table->getRaisePanel()->isVisible());
  EXPECT_EQ(seat(me)->getBetMoney(), 3000);

  // An offer of another amount than m answers on the second button, 2 m.
  bet(C, 3, 1500, me);
  EXPECT_FALSE(seat(C)->getOneBetButton()->isVisible());
  ASSERT_TRUE(seat(C)->getTwoBetButton()->isVisible());
  EXPECT_EQ(seat(C)->getTwoBetButton()->getTitleText(), Common::convertIntToMoneyView(2000));
  EXPECT_TRUE(seat(C)->getConfirm());
  // With an offer pending, the same button that would make an offer accepts one, so type 4 is sent
  // instead of 3. The amount is the one on the button, 2000, not the 1500 that was offered.
  ASSERT_TRUE(h.tap(seat(C)->getTwoBetButton()));
  const auto& accepted = senders.last<BINBetRequest>();
  EXPECT_EQ(accepted.bettype(), 4);
  ASSERT_EQ(accepted.privatebets_size(), 1);
  EXPECT_EQ(accepted.privatebets(0).targetuserid(), C);
  EXPECT_EQ(accepted.privatebets(0).betmoney(), 2000);
  EXPECT_FALSE(offersShown(C));
  bet(C, 4, 2000);
  EXPECT_TRUE(harness::showsText(h.scene(), harness::gameText("TXT_PLAYER") + "Người 5000000004" +
                                                 harness::gameText("TXT_VALUE_ACCEPT") + "2000" +
                                                 harness::gameText("TXT_ZUP")));

  // The host sees neither the panel nor offers.
  openFour(me);
  startMatch({{"sid", "902"}});
  EXPECT_FALSE(table->getRaisePanel()->isVisible());
  for (std::int64_t id : {me, A, B, C}) EXPECT_FALSE(offersShown(id)) << id;
  // With the cards the betting controls go and the compare button comes.
  openFour();
  startMatch({{"sid", "903"}});
  // This second match start carries cards, which is what tells the table that the betting is over.
  startMatch({{"currentCards", "1,2,3"}, {"totalCardPoint", "6"}, {"maxCardType", "điểm"}});
  EXPECT_FALSE(table->getRaisePanel()->isVisible());
  EXPECT_FALSE(table->getChickenButton()->isVisible());
  EXPECT_FALSE(offersShown(B));
  EXPECT_TRUE(table->getCompareButton()->isVisible());
  EXPECT_EQ(table->getOwnCardSprites().size(), 3u);
  EXPECT_TRUE(seat(B)->getCover(0)->isVisible());
}

// What the betting phase opened closes when it ends, whichever way it ends,
// and what the host may not do goes when the user becomes host.
TEST_F(ThreeCardsSceneTest, TheBettingControlsCloseWhenTheBettingEnds) {
  enum Ending { End, Prepare, OwnHost };
  const struct {
    const char* what;
    Ending ending;
  } cases[] = {{"match end", End}, {"preparation of the next match", Prepare}, {"the user becomes host", OwnHost}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    openFour();
    startMatch({{"sid", "904"}});
    bet(C, 3, 1000, me);  // C offers the user a side bet
    // Checked before the ending so that the expectations below prove a change; controls that never
    // opened would pass them too.
    ASSERT_TRUE(harness::Harness::visibleInTree(table->getRaisePanel()));
    ASSERT_TRUE(offersShown(B) && offersShown(C));
    if (k.ending == End) {
      matchEnd({B}, {me}, {});
    } else if (k.ending == Prepare) {
      auto* r = new BINPrepareNewMatchResponse();
      r->set_responsecode(true);
      r->set_countdowntimer(6000);
      reply(r, 1019);
    } else {
      // Type 3 moves the host to the user in the middle of the betting, without a match end or a
      // preparation.
      changeHost(me, 3);
    }
    EXPECT_FALSE(harness::Harness::visibleInTree(table->getRaisePanel()));
    for (std::int64_t id : {me, A, B, C}) EXPECT_FALSE(offersShown(id)) << id;
    // The host may still put into the chicken pot; an ended match may not.
    EXPECT_EQ(harness::Harness::visibleInTree(table->getChickenButton()), k.ending == OwnHost);
  }
  // Another new host takes no side-bet offers.
  openFour();
  startMatch({{"sid", "905"}});
  changeHost(B, 3);
  // The new host's seat loses its offer buttons, while C, still an ordinary player, keeps them.
  EXPECT_FALSE(offersShown(B));
  EXPECT_TRUE(offersShown(C));
}

TEST_F(ThreeCardsSceneTest, ARepeatedHostOfferAsksOnce) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    senders.sent.clear();
    openFour();
    // Type 1 must name the user and type 2 somebody else, or the table would not ask at all and
    // the test would prove nothing.
    const std::int64_t host = type == 1 ? me : B;
    changeHost(host, type, "Bạn có muốn làm chương?");
    changeHost(host, type, "Bạn có muốn làm chương?");
    EXPECT_EQ(h.findAll<HostDialog>().size(), 1u);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(h.tap(h.find(dialog(), HostDialog::kOkTag)));
    // Gives the dialog time to leave the scene. A second dialog hidden behind the first would
    // still be found afterwards.
    h.frames(2);
    EXPECT_EQ(h.findAll<HostDialog>().size(), 0u);
    EXPECT_EQ(senders.count(1033), 1);
  }
}

TEST_F(ThreeCardsSceneTest, AReadyPlayerMidMatchLeavesTheMatchOnTheOtherSeats) {
  Common::getInstance()->setOwnerUserId(A);
  // The base fixture's opening is called directly because C has to be passed in the list after the
  // seated players, which the local helper leaves empty. The helper's other task, setting the
  // owner, is therefore done by hand above.
  BettingSceneTest::open({player(me, 2), player(A, 0), player(B, 1)}, nullptr, {player(C, 3)}, 1000, false);
  startMatch({{"sid", "906"}});
  bet(B, 1, 3000);
  bet(B, 2, 1000);
  startMatch({{"currentCards", "1,2,3"}});
  ASSERT_TRUE(seat(B)->getCover(0)->isVisible());
  auto* r = new BINReadyToPlayResponse();
  r->set_responsecode(true);
  r->set_readyuserid(C);
  r->set_tableindex(3);
  r->set_countdowntimer(8000);
  // The ready reply concerns C alone. A table that reset itself for a new match here would wipe
  // B's bet, pot mark and cover and the user's three cards.
  reply(r, 1021);
  EXPECT_EQ(seat(B)->getBetMoney(), 3000);
  EXPECT_EQ(harness::Harness::text(seat(B)->getBetLabel()), "3.000");
  EXPECT_TRUE(harness::Harness::visibleInTree(seat(B)->getChickenMark()));
  EXPECT_TRUE(harness::Harness::visibleInTree(seat(B)->getCover(0)));
  EXPECT_TRUE(harness::Harness::visibleInTree(table->getCompareButton()));
  EXPECT_EQ(table->getOwnCardSprites().size(), 3u);
  ASSERT_NE(seat(C), nullptr);
  EXPECT_NE(table->findPlayer(C), nullptr);
}

TEST_F(ThreeCardsSceneTest, ChickenPotRebuildsItsStacksFromTheTotal) {
  openFour();
  startMatch({{"sid", "1"}});
  bet(B, 2, 500);
  h.advance(600);
  bet(C, 2, 1500);
  h.advance(600);
  EXPECT_EQ(table->getChickenTotal(), 2000);
  EXPECT_EQ(table->getChickenLabel()->getString(), "2000");
  EXPECT_TRUE(seat(B)->getChickenMark()->isVisible());
  auto stacks = table->getChipStacks();
  ASSERT_EQ(stacks.size(), 1u);
  // The pot is drawn from its sum and not from the single bets: 500 + 1500 = 2000 becomes one chip
  // of 2000.
  ASSERT_EQ(stacks[0].size(), 1u);
  EXPECT_NE(stacks[0][0]->getImageName().find("icon_chip2000"), std::string::npos);

  // Every pair of a split stands: 3000 = 2000 + 2 x 500.
  bet(me, 2, 1000);
  EXPECT_FALSE(table->getChickenButton()->isVisible());
  h.advance(600);
  // The list is a copy from before the last bet and has to be fetched again after the stacks were
  // rebuilt.
  stacks = table->getChipStacks();
  ASSERT_EQ(stacks.size(), 2u);
  ASSERT_EQ(stacks[1].size(), 2u);
  EXPECT_NE(stacks[1][0]->getImageName().find("icon_chip500"), std::string::npos);
  // Chips in a stack overlap, each lying a fifth of a chip's height above the one below.
  EXPECT_FLOAT_EQ(stacks[1][1]->getPositionY() - stacks[1][0]->getPositionY(),
                  0.2f * stacks[1][0]->getContentSize().height);

  // The winner of the pot takes the chips: chip j in 0.75 + 0.2 j s, then a fade.
  for (const auto& s : stacks) {
    // The table drops its chips during the animation. Holding a reference keeps the sprites valid
    // for the checks that follow; it is given back once they have left the scene.
    for (engine::Sprite* chip : s) chip->retain();
  }
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(1);
  end->add_winninguserids(C);
  end->add_losinguserids(me);
  addArgs(end, Args{{"winBetContributeChicken", std::to_string(C)}});
  reply(end, 1017);
  // The table's own list is emptied at once, while the chips are still flying.
  EXPECT_TRUE(table->getChipStacks().empty());
  EXPECT_FALSE(seat(B)->getChickenMark()->isVisible());
  // Chip 0 needs 750 ms and has arrived; chip 1 needs 950 ms and is still on its way.
  h.advance(770);
  EXPECT_EQ(stacks[1][0]->getPosition(), seat(C)->getPosition());
  EXPECT_NE(stacks[1][1]->getPosition(), seat(C)->getPosition());
  // At 1170 ms chip 1 has been at the seat for 220 ms and is partly faded, so its opacity lies
  // strictly between the two ends.
  h.advance(400);
  EXPECT_EQ(stacks[1][1]->getPosition(), seat(C)->getPosition());
  EXPECT_GT(stacks[1][1]->getOpacity(), 0);
  EXPECT_LT(stacks[1][1]->getOpacity(), 255);
  h.advance(600);
  for (const auto& s : stacks) {
    for (engine::Sprite* chip : s) {
      EXPECT_EQ(chip->getParent(), nullptr);
      chip->release();
    }
  }

  auto* next = new BINPrepareNewMatchResponse();
  next->set_responsecode(true);
  next->set_countdowntimer(8000);
  reply(next, 1019);
  EXPECT_EQ(table->getChickenTotal(), 0);
  EXPECT_EQ(table->getChickenLabel()->getString(), "");
}

TEST_F(ThreeCardsSceneTest, SideBetOffersCarryWholeIdsAndAmounts) {
  // m = 2,000,000,000: the second button offers 4,000,000,000.
  openFour(0, 2000000000);
  startMatch({{"sid", "1"}});
  // B is offered the double amount and C the single one, so both buttons are covered.
  ASSERT_TRUE(h.tap(seat(B)->getTwoBetButton()));
  ASSERT_TRUE(h.tap(seat(C)->getOneBetButton()));
  auto offers = senders.all<BINBetRequest>(1031);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->bettype(), 3);
  ASSERT_EQ(offers[0]->privatebets_size(), 1);
  EXPECT_EQ(offers[0]->privatebets(0).targetuserid(), B);
  // 4,000,000,000 is above the signed 32-bit limit of 2,147,483,647, and the player ids exceed
  // even the unsigned one. An amount or id narrowed on the way to the request would come out
  // changed.
  EXPECT_EQ(offers[0]->privatebets(0).betmoney(), 4000000000LL);
  EXPECT_EQ(offers[1]->privatebets(0).targetuserid(), C);
  EXPECT_EQ(offers[1]->privatebets(0).betmoney(), 2000000000LL);
  EXPECT_EQ(offers[0]->zoneid(), 1);
  EXPECT_EQ(offers[0]->roomindex(), 3);
  EXPECT_FALSE(offersShown(B));
}

TEST_F(ThreeCardsSceneTest, CompareRevealsHandsAndPoints) {
  openFour();
  startMatch({{"currentCards", "1,2,3"}, {"totalCardPoint", "6"}, {"maxCardType", "điểm"}});
  h.advance(700);
  // The peek has darkened the table by now; the reveal below must bring this opacity back to 0.
  EXPECT_EQ(table->getPeekPile().dimmer()->getOpacity(), 200);
  ASSERT_TRUE(h.tap(table->getCompareButton()));
  ASSERT_EQ(senders.count(1011), 1);
  // The request carries no arguments: asking to compare is the whole message.
  EXPECT_EQ(senders.last<BINTurnRequest>().args_size(), 0);

  auto* r = new BINTurnResponse();
  r->set_responsecode(true);
  r->set_zoneid(1);
  // The reply holds JSON objects keyed by player id, and the keys differ between them. B has cards
  // and a point but no type name, A has a point and a type but no cards, and C's list holds card 4
  // twice.
  addArgs(r, Args{{"currentCards", R"({"5000000001":"1,2,3","5000000003":"10,20,30","5000000004":"4,4,5"})"},
                  {"totalCardPoint", R"({"5000000001":6,"5000000003":5,"5000000002":9})"},
                  {"maxCardType", R"({"5000000001":"điểm"})"},
                  {"cardType", R"({"5000000001":0,"5000000003":0,"5000000002":2})"}});
  reply(r, 1011);
  h.advance(300);
  EXPECT_FALSE(table->getCompareButton()->isVisible());
  EXPECT_EQ(table->getPeekPile().dimmer()->getOpacity(), 0);
  const auto& own = table->getOwnCardSprites();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_FLOAT_EQ(own[0]->getPositionY(), table->posYCard());
  // Neighbouring cards are exactly one card width apart: the closed pile has been laid out in a
  // row.
  EXPECT_FLOAT_EQ(own[1]->getPositionX() - own[0]->getPositionX(), table->cardWidth());
  EXPECT_EQ(plateTexts(me), (std::vector<std::string>{"6", "điểm"}));
  // Type 0 without a type name: the point and a blank name.
  EXPECT_EQ(plateTexts(B), (std::vector<std::string>{"5", ""}));
  // A special hand shows its picture.
  ASSERT_NE(handPlate(A), nullptr);
  EXPECT_NE(handPlate(A)->getChildByTag(PlayCardScene::kHandPictureTag), nullptr);
  EXPECT_EQ(seat(B)->getCards()[1].getValue(), 20);
  EXPECT_EQ(seat(C)->getCards()[0].getValue(), 0);  // a repeated card: the list is ignored
  EXPECT_EQ(table->getTableHands().size(), 2u);
  h.advance(600);
  // The cover sprite is reused for the face: once the card has turned, it shows a picture other
  // than the card back.
  EXPECT_EQ(seat(B)->getCover(0)->getImageName().find("card_cover"), std::string::npos);

  // Results for five seconds, then the table clears.
  auto* end = new BINMatchEndResponse();
  end->set_responsecode(true);
  end->set_zoneid(1);
  end->add_winninguserids(B);
  end->add_losinguserids(me);
  reply(end, 1017);
  auto* next = new BINPrepareNewMatchResponse();
  next->set_responsecode(true);
  next->set_countdowntimer(8000);
  reply(next, 1019);
  // Hands, plates and covers must be gone right after the preparation reply, even though the match
  // end came just before it and no waiting time was added.
  EXPECT_TRUE(table->getOwnCardSprites().empty());
  EXPECT_EQ(handPlate(B), nullptr);
  EXPECT_EQ(seat(B)->getCards()[1].getValue(), 0);
  EXPECT_FALSE(seat(B)->getCover(0)->isVisible());
}

TEST_F(ThreeCardsSceneTest, APeekNobodyComparedEndsWithTheMatch) {
  // Run once with the match end alone and once with a preparation following it at once, which
  // meets the closing of the peek while it is still running.
  for (bool prepares : {false, true}) {
    SCOPED_TRACE(prepares);
    openFour();
    startMatch({{"currentCards", "1,2,3"}});
    h.advance(700);
    ASSERT_EQ(table->getPeekPile().dimmer()->getOpacity(), 200);
    auto* end = new BINMatchEndResponse();
    end->set_responsecode(true);
    end->set_zoneid(1);
    reply(end, 1017);
    if (prepares) {
      auto* next = new BINPrepareNewMatchResponse();
      next->set_responsecode(true);
      next->set_countdowntimer(8000);
      reply(next, 1019);
    }
    // Time for the dimmer to fade out and the plate to slide past the left edge of the visible
    // area.
    h.advance(700);
    EXPECT_EQ(table->getPeekPile().dimmer()->getOpacity(), 0);
    EXPECT_LT(table->getPeekPile().plate()->getPositionX(), engine::Director::getInstance()->getVisibleOrigin().x);
    EXPECT_FALSE(table->getCompareButton()->isVisible());
    // A match end keeps the user's cards on the table, now laid in their row; the preparation is
    // what removes them. In that second case the loop below has nothing to check.
    EXPECT_EQ(table->getOwnCardSprites().size(), prepares ? 0u : 3u);
    for (BaCayCardSprite* s : table->getOwnCardSprites()) EXPECT_FLOAT_EQ(s->getPositionY(), table->posYCard());
  }
}

TEST_F(ThreeCardsSceneTest, ReEntryAppliesItsArgsInOrder) {
  const std::string cards = R"({"5000000001":"1,2,3","5000000003":"10,20,30"})";
  // `peeking`: the dimmer and the plate are up over the peek pile.
  const struct {
    // A sequence of pairs and not a map, because the order in which the arguments are applied is
    // the subject of the test.
    Args args;
    // Expected outcome: the cards lie a full width apart, the bet panel is open, the compare
    // button shows, the peek is up.
    bool lined, panel, compare, peeking;
  } cases[] = {
      // The flag before the cards holds for the cards that follow it.
      {{{"isAlreadyFlipUpCard", "true"}, {"currentCards", cards}}, true, false, false, false},
      {{{"currentCards", cards}, {"isAlreadyFlipUpCard", "true"}}, true, false, false, false},
      {{{"currentCards", cards}, {"isAlreadyFlipUpCard", "false"}}, false, false, true, true},
      // Betting: no own cards and no bet opens the panel...
      {{{"hostPlayer", std::to_string(A)}, {"betNormalMoney", R"({"5000000001":0,"5000000003":4000})"}},
       false, true, false, false},
      // ...but never for the host.
      {{{"hostPlayer", "5000000001"}, {"betNormalMoney", R"({"5000000001":0})"}}, false, false, false, false},
      {{{"betNormalMoney", R"({"5000000001":2000})"}}, false, false, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.args.front().first + " " + k.args.back().first);
    // The state kept from the enter room reply. The table receives it while opening and must
    // rebuild a running match from it.
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(1);
    kept.set_roomisplaying(true);
    kept.set_enterroomstatus(3);
    addArgs(&kept, k.args);
    // Added to every case. B is marked by a true value, C is not because its value is the text
    // false, and the key x is no player id and must do no harm. The remaining time is empty and
    // must not stop the other arguments.
    addArgs(&kept, Args{{"chickenBet", "3000"},
                        {"betChickenMoney", R"({"5000000003":true,"5000000004":"false","x":true})"},
                        {"limitBetRatio", "5"},
                        {"startMatchCdRemaining", ""}});
    open({player(me, 2), player(A, 0), player(B, 1), player(C, 3)}, &kept);
    h.advance(300);
    const auto& own = table->getOwnCardSprites();
    if (k.args.front().first == "currentCards" || k.args.back().first == "currentCards") {
      ASSERT_EQ(own.size(), 3u);
      const float step = own[1]->getPositionX() - own[0]->getPositionX();
      // A row has steps of a full card width; the peek pile has another step. The small tolerance
      // absorbs float rounding.
      EXPECT_EQ(std::abs(step - table->cardWidth()) < 0.01f, k.lined) << step;
      EXPECT_EQ(seat(B)->getCards()[2].getValue(), 30);
    }
    EXPECT_EQ(table->getRaisePanel()->isVisible(), k.panel);
    EXPECT_EQ(table->getCompareButton()->isVisible(), k.compare);
    // Opening the peek is animated, so the dimmer and plate are read after 700 ms in total.
    h.advance(400);
    EXPECT_EQ(table->getPeekPile().dimmer()->getOpacity() > 0, k.peeking);
    EXPECT_EQ(table->getPeekPile().plate()->getPositionX() > engine::Director::getInstance()->getVisibleOrigin().x,
              k.peeking);
    EXPECT_EQ(table->getChickenLabel()->getString(), "3000");
    EXPECT_TRUE(seat(B)->getChickenMark()->isVisible());
    EXPECT_FALSE(seat(C)->getChickenMark()->isVisible());
    table->showRaise(true);
    // With a ratio of 5 the highest bet is 5 x 1000. The slider counts what is added to the
    // minimum, which leaves 5000 - 1000 = 4000.
    EXPECT_EQ(table->getSlider()->getMaxPercent(), 4000);
    table->showRaise(false);
  }
}

TEST_F(ThreeCardsSceneTest, WireframeOfTheBettingPhase) {
  openFour();
  startMatch({{"sid", "77"}});
  bet(B, 1, 3000);
  bet(B, 2, 1000);
  bet(C, 3, 1000, me);
  // Lets the moving chips and labels settle before the picture is taken.
  h.advance(800);
  harness::expectButtonsReachable(h.scene());
  const std::string dir = BACAY_SCREENSHOT_DIR;
  // Creates missing parent directories too and does nothing when the directory exists, so repeated
  // runs work.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/bacay_betting.png"));
  expectSeatsSeen();
  EXPECT_TRUE(harness::seesText(Common::numberFormatWithCommas(3000))) << "B's bet on the host";
  startMatch({{"currentCards", "5,22,40"}, {"totalCardPoint", "7"}, {"maxCardType", "điểm"}});
  h.advance(700);
  harness::expectButtonsReachable(h.scene());
  ASSERT_TRUE(harness::saveScreenshot(dir + "/bacay_peek.png"));
  // The peek dims the table: the top card and the two ways to open it read.
  EXPECT_TRUE(harness::seen(table->getOwnCardSprites().back()));
  EXPECT_TRUE(harness::seen(table->getCompareButton()));
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_COMPARECARD")));
  EXPECT_TRUE(harness::seesText(harness::gameText("TXT_NAN_BAI")));
  auto* r = new BINTurnResponse();
  r->set_responsecode(true);
  r->set_zoneid(1);
  addArgs(r, Args{{"currentCards", R"({"5000000001":"5,22,40","5000000003":"10,20,30"})"},
                  {"totalCardPoint", R"({"5000000001":7,"5000000003":5})"},
                  {"maxCardType", R"({"5000000001":"điểm","5000000003":"điểm"})"},
                  {"cardType", R"({"5000000001":0,"5000000003":0})"}});
  reply(r, 1011);
  h.advance(700);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/bacay_table.png"));
  // Both shown hands with their points, the own cards laid open.
  expectSeatsSeen();
  // The points plate lies on the lower part of the middle card.
  for (BaCayCardSprite* card : table->getOwnCardSprites()) EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f));
  // 7 is the user's point and 5 is B's; the type name is the same for both.
  for (const char* points : {"7", "5", "điểm"}) EXPECT_TRUE(harness::seesText(points)) << points;
}

}  // namespace
