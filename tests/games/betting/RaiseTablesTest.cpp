// What the tables with the action row (Lieng, Poker, Xi To) keep alike on
// their shared base: the raise panel closes with the match, the call title
// counts in the room's currency, a ready player mid-match leaves the
// running match on the other seats; and at the stud tables a collection
// put off by the last turn stays off once the match has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BettingTableFixture.h"
#include "MButton.h"
#include "MLabel.h"
#include "harness/Layout.h"
#include "harness/PicturePack.h"
#include "harness/WidgetHarness.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "lieng/LiengScene.h"
#include "poker/PokerScene.h"
#include "prepare_new_match.pb.h"
#include "update_money.pb.h"
#include "ready_to_play.pb.h"
#include "xito/XitoScene.h"

namespace {

using bettingtest::Args;
using bettingtest::player;

// Per-game values that the shared tests read at compile time. The primary template has no body, so
// a scene added to the type list without a specialisation here fails to compile instead of running
// with the wrong keys.
template <class Scene>
struct Keys;
template <>
struct Keys<LiengScene> {
  static constexpr const char* turnType = "turnLiengType";
  static constexpr const char* cards = "1,2,3";
  // Each seat antes the minimum bet at the start.
  static constexpr std::int64_t ante = 1000;
};
// With no ante the user owes the whole 4000 bet of callThenMine, where a Lieng player owes 3000.
template <>
struct Keys<PokerScene> {
  static constexpr const char* turnType = "turnPokerType";
  static constexpr const char* cards = "1,2";
  static constexpr std::int64_t ante = 0;
};
template <>
struct Keys<XitoScene> {
  static constexpr const char* turnType = "turnXiToType";
  static constexpr const char* cards = "1,2";
  static constexpr std::int64_t ante = 0;
};

// The base depends on the template parameter, so inherited members are reached through this-> here
// and in the tests; without it the compiler would not look for the names in the base.
template <class Scene>
class RaiseTablesTest : public bettingtest::BettingSceneTest<Scene> {
 protected:
  using Base = bettingtest::BettingSceneTest<Scene>;
  RaiseTablesTest() : Base(Scene::kZone) {}

  // Seats the user, A and B at 0, 1 and 2. The waiting players go in a list of their own, so a
  // test can put somebody at the table who has no part in the match.
  void openThree(std::vector<BINPlayer> waiting = {}) {
    this->open({player(this->me, 0), player(this->A, 1), player(this->B, 2)}, nullptr, std::move(waiting));
  }
  void start(std::int64_t first) { this->startMatch(first, {{"currentCards", Keys<Scene>::cards}}); }
  // Replies that one player has acted and names the next. The same id, 1011, marks the client's
  // own turn requests in turnsSent.
  void turn(std::int64_t acted, std::int64_t next, Args args) {
    this->reply(this->turnReply(acted, next, args), 1011);
  }
  // A's bet is 4000 and the user is next, with every action open to him.
  void callThenMine() {
    turn(this->A, this->me,
         {{Keys<Scene>::turnType, "2"}, {"currentMoneyBet", "4000"}, {"nextPlayerAction", "[1,2,3,4]"}});
  }
  void prepare() {
    auto* r = new BINPrepareNewMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(Scene::kZone);
    r->set_countdowntimer(6000);
    this->reply(r, 1019);
  }
  // The total so far, not the count of one step, so callers compare it before and after an action.
  // The template keyword is needed because the type of senders depends on Scene.
  int turnsSent() { return static_cast<int>(this->senders.template all<BINTurnRequest>(1011).size()); }
  // Flying or lying chips of a throw on the table.
  int chips() {
    int n = 0;
    for (engine::Node* child : this->table->getChildren()) {
      // The order of the chain matters: a child that is not a sprite gives null and stops it
      // before the pointer is used. A sprite adds 1 when it is visible, has "chip" in its image
      // name and still runs an action; a chip with no action left adds 0.
      auto* s = dynamic_cast<engine::Sprite*>(child);
      n += s && harness::Harness::visibleInTree(s) && s->getImageName().find("chip") != std::string::npos &&
           s->getNumberOfRunningActions() > 0;
    }
    return n;
  }
};

using Tables = ::testing::Types<LiengScene, PokerScene, XitoScene>;
// Each TYPED_TEST of this suite runs once per scene, with TypeParam as the scene type.
TYPED_TEST_SUITE(RaiseTablesTest, Tables);

TYPED_TEST(RaiseTablesTest, TheRaisePanelClosesWithTheMatchAndSendsNothingForIt) {
  const struct {
    const char* what;
    bool prepared;  // a new match's preparation, else the match end
  } cases[] = {{"match end", false}, {"preparation of the next match", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    this->openThree();
    this->start(this->A);
    this->callThenMine();
    // This must be an ASSERT: unless the panel did open, the later check that it is hidden would
    // pass without proving anything.
    ASSERT_TRUE(this->h.tap(this->table->getRaiseButton()));
    ASSERT_TRUE(harness::Harness::visibleInTree(this->table->getRaisePanel()));
    if (k.prepared) {
      this->prepare();
    } else {
      // The three lists are the winners, the losers and the drawn players; here the user alone
      // loses.
      this->matchEnd({}, {this->me}, {});
    }
    EXPECT_FALSE(harness::Harness::visibleInTree(this->table->getRaisePanel()));
    EXPECT_FALSE(harness::Harness::visibleInTree(this->table->getConfirmButton()));
    // Its confirm, had it stayed, would report a raise for the ended match.
    const int before = this->turnsSent();
    // The handler is called directly, since a hidden button cannot be tapped. The count was taken
    // after the match closed, so turn requests from earlier steps do not disturb the comparison.
    this->table->onEventTypeConfirm(TypeParam::kListenerTag, 1, 2000);
    EXPECT_EQ(this->turnsSent(), before);
  }
}

// A's bet of 4000 less the user's ante gives the uncapped call: 3000 at Lieng, shown as +3.000,
// and 4000 at the other two. A balance of 2000 lies below both, so one capped title serves all
// three games.
TYPED_TEST(RaiseTablesTest, TheCallTitleCountsTheRoomsCurrency) {
  // The call the user owes A, uncapped.
  const std::string owed = "+" + Common::numberFormatWithCommas(4000 - Keys<TypeParam>::ante);
  // Each currency is tried twice: once with the other balance at a mere 300, which must not lower
  // the title, and once with its own balance at 2000, which must. A vip room counts cash, the
  // others gold.
  const struct {
    bool vip;
    std::int64_t cash, gold;
    std::string title;
  } cases[] = {
      // Capped by the room's own balance, never by the other one.
      {false, 300, 1000000, owed},
      {false, 1000000, 2000, "+2.000"},
      {true, 1000000, 300, owed},
      {true, 2000, 1000000, "+2.000"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.vip ? "cash" : "gold") + " room, cash " + std::to_string(k.cash) + ", gold " +
                 std::to_string(k.gold));
    // The kind of room is set before the table opens, and the balances before the turn that brings
    // up the call button.
    this->vip = k.vip;
    this->openThree();
    Common::getInstance()->setCash(k.cash);
    Common::getInstance()->setGold(k.gold);
    this->start(this->A);
    this->callThenMine();
    const std::string title = harness::Harness::text(this->table->getCallButton());
    // A substring search leaves room for other words in the title. The plus sign keeps "+2.000"
    // from matching inside a longer figure such as +12.000.
    EXPECT_NE(title.find(k.title), std::string::npos) << title;
  }
}

TYPED_TEST(RaiseTablesTest, AReadyPlayerMidMatchLeavesTheMatchOnTheOtherSeats) {
  this->openThree({player(this->C, 3)});
  this->start(this->B);
  this->turn(this->B, this->A, {{Keys<TypeParam>::turnType, "2"}, {"currentMoneyBet", "3000"}});
  auto* before = dynamic_cast<PlayCardAvatar*>(this->table->findAvatarOfPlayer(this->B));
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->getBetMoney(), 3000);
  // The reply puts C at index 3, the place where he already waits. A handler that seated him
  // afresh without clearing the old seat would show up in the seat count below.
  auto* r = new BINReadyToPlayResponse();
  r->set_responsecode(true);
  r->set_readyuserid(this->C);
  r->set_tableindex(3);
  r->set_countdowntimer(8000);
  this->reply(r, 1021);
  // The seat is looked up again because the reply may have rebuilt the avatars, and the earlier
  // pointer would then dangle.
  auto* seat = dynamic_cast<PlayCardAvatar*>(this->table->findAvatarOfPlayer(this->B));
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->getBetMoney(), 3000);
  EXPECT_TRUE(harness::Harness::visibleInTree(seat->getBetLabel()));
  EXPECT_EQ(harness::Harness::text(seat->getBetLabel()), "3.000");
  EXPECT_TRUE(this->badge(this->B)) << "the call badge stays";
  // The ready player sits once, now playing.
  int seatsOfC = 0;
  // Each comparison adds 0 or 1, so a doubled player gives 2 and a dropped one gives 0.
  for (auto* a : this->table->getSeats()) seatsOfC += a->getUserId() == this->C;
  EXPECT_EQ(seatsOfC, 1);
  EXPECT_NE(this->table->findPlayer(this->C), nullptr);
}

TYPED_TEST(RaiseTablesTest, LossAndDrawBadgesLeaveTheNamesAndBalancesReadable) {
  harness::installPicturePack();
  this->open({player(this->me, 0), player(this->A, 1), player(this->B, 2), player(this->C, 3)});
  this->start(0);
  this->h.advance(2000);
  // C wins, the user and A lose and B draws, so a single match end produces both kinds of badge.
  this->matchEnd({this->C}, {this->me, this->A}, {this->B});
  this->h.advance(800);  // the winner's chips have landed
  // The losers and the drawn player.
  for (std::int64_t id : {this->me, this->A, this->B}) {
    SCOPED_TRACE(id);
    Avatar* seat = this->table->findAvatarOfPlayer(id);
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(harness::seen(seat->getNameLabel()));
    EXPECT_TRUE(harness::seen(seat->getMoneyLabel()));
    engine::Node* badge = seat->getChildByTag(Avatar::kResultTag);
    ASSERT_NE(badge, nullptr);
    // The dark square still lies over the picture as it is shown.
    const engine::Sprite* picture = seat->getPicture();
    // Content sizes are unscaled, so each width is multiplied by its node's own scale before the
    // two are compared, with half a unit of tolerance for rounding.
    EXPECT_NEAR(badge->getContentSize().width * badge->getScaleX(),
                picture->getContentSize().width * picture->getScaleX(), 0.5f);
    // Unlike the name and the balance, a part of the badge may be partly covered, as long as half
    // of it shows.
    for (engine::Node* part : badge->getChildren()) EXPECT_TRUE(harness::seenAtLeastPartly(part, 0.5f));
  }
}

TYPED_TEST(RaiseTablesTest, TheWinnersGlowLeavesHisNameAndBalanceReadable) {
  harness::installPicturePack();
  this->openThree();
  this->start(0);
  this->h.advance(2000);
  // There are two winners, so the glow is checked on the user's own seat and on another player's.
  this->matchEnd({this->me, this->A}, {this->B}, {});
  // The glow has grown to its full size; the banner is up.
  this->h.advance(1200);
  for (std::int64_t id : {this->me, this->A}) {
    SCOPED_TRACE(id);
    Avatar* seat = this->table->findAvatarOfPlayer(id);
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(harness::seen(seat->getNameLabel()));
    EXPECT_TRUE(harness::seen(seat->getMoneyLabel()));
  }
}

TYPED_TEST(RaiseTablesTest, ABetReadsInsideItsPlateBesideTheActionPicture) {
  harness::installPicturePack();
  // The bets run from three to ten digits, so the label has to fit both short and very long
  // figures.
  const char* const bets[] = {"500", "4000", "2500000", "1250000000"};
  for (const char* bet : bets) {
    SCOPED_TRACE(bet);
    this->openThree();
    this->start(this->A);
    this->turn(this->A, this->B, {{Keys<TypeParam>::turnType, "2"}, {"currentMoneyBet", bet}});
    this->h.advance(500);  // the plate has popped
    auto* seat = dynamic_cast<PlayCardAvatar*>(this->table->findAvatarOfPlayer(this->A));
    ASSERT_NE(seat, nullptr);
    engine::Label* label = seat->getBetLabel();
    engine::Sprite* plate = seat->getBgBetMoney();
    const engine::Node* action = plate->getChildByTag(PlayCardAvatar::kBetStatusTag);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(harness::Harness::visibleInTree(label));
    // An ellipsis would mean the figure was cut to fit, and a cut amount misleads the player.
    EXPECT_EQ(harness::Harness::text(label).find("…"), std::string::npos) << harness::Harness::text(label);
    EXPECT_TRUE(harness::within(label, plate));
    EXPECT_FALSE(harness::overlaps(label, action));
    // Shrinking the plate shrinks the text on it as well, so the font size counts only after
    // multiplying by the plate's scale.
    EXPECT_GE(label->getFontSize() * plate->getScaleY(), MLabel::kReadableSize);
  }
}

TYPED_TEST(RaiseTablesTest, ASecondMoneyChangeOverASeatReplacesTheFirst) {
  harness::installPicturePack();
  this->openThree();
  // The replies come 300 ms apart, so the first figure is meant to be still on its way up when the
  // second arrives.
  for (std::int64_t change : {-1000, -500}) {
    auto* r = new BINUpdateMoneyResponse();
    r->set_responsecode(true);
    r->set_zoneid(TypeParam::kZone);
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(this->A);
    b->set_iscash(this->vip);
    b->set_currentmoney(400000);
    b->set_displaychangemoney(change);
    this->reply(r, 1018);
    this->h.advance(300);
  }
  std::vector<std::string> shown;
  for (engine::Node* child : this->table->getChildren()) {
    auto* l = dynamic_cast<engine::Label*>(child);
    if (l && (l->getString() == "-1.000" || l->getString() == "-500")) shown.push_back(l->getString());
  }
  // Comparing the whole list proves two things at once: the -1.000 label is gone, and -500 is
  // there exactly once.
  EXPECT_EQ(shown, std::vector<std::string>{"-500"});
}

TYPED_TEST(RaiseTablesTest, AMoneyChangeRisesClearOfTheSeat) {
  harness::installPicturePack();
  this->openThree();
  Avatar* owner = this->table->findAvatarOfPlayer(this->A);
  ASSERT_NE(owner, nullptr);
  // Shows A's owner badge, so that the badge check below has a visible one to test; it skips
  // hidden badges.
  owner->showChuong(true);
  auto* r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(TypeParam::kZone);
  for (std::int64_t id : {this->me, this->A, this->B}) {
    BINMoneyBox* b = r->add_moneyboxes();
    b->set_userid(id);
    b->set_iscash(this->vip);
    b->set_currentmoney(400000);
    // The user gains and the other two lose, which covers both signs and a wide figure. One label
    // per box makes the three that are asserted below.
    b->set_displaychangemoney(id == this->me ? 2500 : -1000000);
  }
  this->reply(r, 1018);
  // These pointers are kept through all the time steps, so the labels must stay alive until 1500
  // ms after the reply.
  std::vector<engine::Label*> rising;
  for (engine::Node* child : this->table->getChildren()) {
    auto* l = dynamic_cast<engine::Label*>(child);
    if (l && (l->getString() == "+2.500" || l->getString() == "-1.000.000")) rising.push_back(l);
  }
  ASSERT_EQ(rising.size(), 3u);
  // The shown buttons: the menu's, the empty seats'.
  std::vector<const engine::Node*> buttons;
  // Walks the tree level by level from the table. A hidden node is dropped together with its
  // children, so a button inside a hidden panel is not counted even if its own flag says visible.
  std::vector<const engine::Node*> level{this->table};
  while (!level.empty()) {
    std::vector<const engine::Node*> next;
    for (const engine::Node* n : level) {
      if (!n->isVisible()) continue;
      if (dynamic_cast<const engine::ui::Button*>(n)) buttons.push_back(n);
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    level.swap(next);
  }
  ASSERT_FALSE(buttons.empty());
  // From its start to the end of its rise, no figure lies on a seat's
  // picture, frame, ring or owner badge, nor on a button.
  int elapsed = 0;
  // The steps add up, so the checks fall at 0, 500 and 1500 ms.
  for (int step : {0, 500, 1000}) {
    this->h.advance(step);
    elapsed += step;
    const int ms = elapsed;
    for (engine::Label* l : rising) {
      for (Avatar* seat : this->table->getSeats()) {
        SCOPED_TRACE(l->getString() + " at " + std::to_string(ms) + " ms, seat " + std::to_string(seat->getUserId()));
        EXPECT_FALSE(harness::overlaps(l, seat->getPicture()));
        if (harness::Harness::visibleInTree(seat->getOwnerBadge())) {
          EXPECT_FALSE(harness::overlaps(l, seat->getOwnerBadge()));
        }
      }
      for (const engine::Node* b : buttons) EXPECT_FALSE(harness::overlaps(l, b)) << l->getString();
    }
  }
}

// The stud tables collect the bets 0.6 s after a turn; the match may end
// before that.
template <class Scene>
class StudTablesTest : public RaiseTablesTest<Scene> {};
using StudTables = ::testing::Types<PokerScene, XitoScene>;
// The suite inherits the helpers above but is registered on its own, as its test runs for Poker
// and Xi To and not for Lieng.
TYPED_TEST_SUITE(StudTablesTest, StudTables);

TYPED_TEST(StudTablesTest, ACollectionPutOffByTheLastTurnStaysOffAfterTheEnd) {
  const struct {
    const char* what;
    bool prepared;
  } cases[] = {{"match end", false}, {"preparation of the next match", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    this->openThree();
    this->start(this->A);
    // This turn starts the 0.6 s wait. No time is advanced before the match closes, so the
    // collection is still pending at that moment.
    this->turn(this->A, this->B,
               {{Keys<TypeParam>::turnType, "2"}, {"currentMoneyBet", "3000"}, {"totalMoneyBet", "9000"}});
    if (k.prepared) {
      this->prepare();
    } else {
      // With no winner named, there is no payout whose chips could be mistaken for a collection.
      this->matchEnd({}, {}, {});
    }
    // 700 ms is just past the delay, when collected chips would still be in flight. The further
    // 300 ms give a pot label time to appear.
    this->h.advance(700);
    EXPECT_EQ(this->chips(), 0);
    this->h.advance(300);
    EXPECT_FALSE(harness::Harness::visibleInTree(this->table->getPotLabel()))
        << harness::Harness::text(this->table->getPotLabel());
  }
}

}  // namespace
