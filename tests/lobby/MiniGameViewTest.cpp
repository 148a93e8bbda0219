/*
 * Follows a money update through a mini game overlay: it arrives, waits while a roll shows, and
 * then reaches the balance in Common and the host's delegate. setSpinning decides whether an
 * update waits, and setOriginMoney or the end of the jackpot show releases it. Balances live in
 * the Common singleton, so the order of setCash, setBinUpdateMoney and release matters: a figure
 * set later wins over one held earlier. The tests also cover who owns the update and what happens
 * when the overlay goes first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "MessageTypes.h"
#include "MiniGameView.h"
#include "ReplyPoll.h"
#include "TableFixture.h"

namespace {

class Overlay : public MiniGameView {
 public:
  static Overlay* create() { return engine::createAutoreleased<Overlay>(); }
};

// Keeps the reports in order; the number is the new balance, not the amount won.
class Host : public MiniGameMoneyDelegate {
 public:
  void onEventMoneyMiniGame(bool isCash, long long money) override { reports.push_back({isCash, money}); }
  std::vector<std::pair<bool, std::int64_t>> reports;
};

class MiniGameViewTest : public lobbytest::TableTest {
 protected:
  // Every test starts with 100 in cash, 200 in gold and an overlay already in the scene. The
  // expected figures below count from these.
  void SetUp() override {
    TableTest::SetUp();
    Common::getInstance()->setUserId(me);
    Common::getInstance()->setCash(100);
    Common::getInstance()->setGold(200);
    overlay = Overlay::create();
    overlay->setMoneyDelegate(&host);
    main->addChild(overlay, 52);
  }
  // Builds a server reply from tuples of user id, cash flag, new balance and shown change. {me,
  // true, 150, 50} means 50 was won and cash now stands at 150. The caller owns the result and
  // usually hands it on to the overlay.
  std::unique_ptr<BINUpdateMoneyResponse> update(
      std::initializer_list<std::tuple<std::int64_t, bool, std::int64_t, std::int64_t>> boxes) {
    auto u = std::make_unique<BINUpdateMoneyResponse>();
    u->set_responsecode(true);
    for (auto [user, cash, current, shown] : boxes) {
      BINMoneyBox* b = u->add_moneyboxes();
      b->set_userid(user);
      b->set_iscash(cash);
      b->set_changemoney(shown);
      b->set_currentmoney(current);
      b->set_displaychangemoney(shown);
    }
    return u;
  }
  // Too large for a signed 32-bit int, so an id cut short on the way would no longer match the
  // user's boxes.
  const std::int64_t me = 4000000000LL;
  Host host;
  Overlay* overlay = nullptr;
};

// Later tests lean on these starting values, such as the overlay not spinning.
TEST_F(MiniGameViewTest, SizedToTheScreen) {
  EXPECT_EQ(overlay->getContentSize().width, engine::Director::getInstance()->getVisibleSize().width);
  EXPECT_TRUE(overlay->getIsCash());
  EXPECT_TRUE(overlay->isReady());
  EXPECT_FALSE(overlay->isSpinning());
  EXPECT_EQ(overlay->getBINUpdateMoneyResponse(), nullptr);
}

// A box counts only if it belongs to the user and its shown change is above zero; then the balance
// becomes the box's figure, with nothing added up. In the stake case the second box says 99 with a
// change of 0, so it is passed over and 150 stays.
TEST_F(MiniGameViewTest, AppliesEachOwnWinByItsCurrency) {
  struct Case {
    const char* what;
    std::initializer_list<std::tuple<std::int64_t, bool, std::int64_t, std::int64_t>> boxes;
    std::int64_t cash, gold;
    std::vector<std::pair<bool, std::int64_t>> reports;
  } cases[] = {
      {"a win in cash", {{4000000000LL, true, 150, 50}}, 150, 200, {{true, 150}}},
      {"a gold box in a cash overlay goes to gold", {{4000000000LL, false, 900, 700}}, 100, 900, {{false, 900}}},
      {"a loss is not applied here (the stake went at once)", {{4000000000LL, true, 60, -40}}, 100, 200, {}},
      {"no shown change leaves the balance", {{4000000000LL, true, 90, 0}}, 100, 200, {}},
      {"a stake box listed after the win does not take it back",
       {{4000000000LL, true, 150, 50}, {4000000000LL, true, 99, 0}}, 150, 200, {{true, 150}}},
      {"another user's box changes nothing", {{42, true, 5, 5}}, 100, 200, {}},
  };
  for (const Case& c : cases) {
    // The balances are reset before the update is handed over. Done afterwards, they would count
    // as newer figures and the update would be ignored.
    Common::getInstance()->setCash(100);
    Common::getInstance()->setGold(200);
    host.reports.clear();
    // Without a spin the update would be applied on arrival, and setOriginMoney would not be what
    // is tested.
    overlay->setSpinning(true);
    overlay->setBinUpdateMoney(update(c.boxes));
    overlay->setOriginMoney();
    EXPECT_EQ(Common::getInstance()->getCash(), c.cash) << c.what;
    EXPECT_EQ(Common::getInstance()->getGold(), c.gold) << c.what;
    EXPECT_EQ(host.reports, c.reports) << c.what;
    EXPECT_FALSE(overlay->isSpinning()) << c.what;
  }
}

// A balance set after the update came (the lobby, another overlay) is the
// newer one: the held update leaves that currency alone.
TEST_F(MiniGameViewTest, ABalanceSetSinceTheUpdateCameIsKept) {
  overlay->setSpinning(true);
  overlay->setBinUpdateMoney(update({{me, true, 150, 50}, {me, false, 250, 50}}));
  // Comes after the update, so the held 150 is out of date for cash, and cash is left out of the
  // reports as well. Gold is judged on its own and still goes to 250.
  Common::getInstance()->setCash(2000);
  overlay->setOriginMoney();
  EXPECT_EQ(Common::getInstance()->getCash(), 2000);
  EXPECT_EQ(Common::getInstance()->getGold(), 250) << "gold had no newer figure";
  EXPECT_EQ(host.reports, (std::vector<std::pair<bool, std::int64_t>>{{false, 250}}));
  overlay->setOriginMoney();
  EXPECT_EQ(Common::getInstance()->getGold(), 250) << "applying it again is harmless";
}

// A routed update is only borrowed: the overlay keeps a pooled copy, which
// later replies parsed into recycled objects never touch, and which goes
// back to the pool when a newer update replaces it.
TEST_F(MiniGameViewTest, KeepsAPooledCopyOfABorrowedUpdate) {
  ReplyPool& pool = ReplyPool::shared();
  // Clears out replies left by earlier tests.
  pool.drain();
  {
    // The update made here is destroyed at the end of the statement, so the reply has to hold a
    // copy of its own.
    Reply<BINUpdateMoneyResponse> borrowed = keepCopy(message_type::kUpdateMoney, *update({{me, true, 150, 50}}));
    ASSERT_NE(borrowed, nullptr);
    overlay->setBinUpdateMoney(keepCopy(message_type::kUpdateMoney, *borrowed));
  }  // the host drops its reply
  // Each pass writes a balance of 9 into a reply from the pool. If the overlay's update were one
  // of those objects, its 150 would be overwritten.
  for (int i = 0; i < 100; ++i) {
    Reply<BINUpdateMoneyResponse> later = replyAs<BINUpdateMoneyResponse>(pool.take(message_type::kUpdateMoney));
    ASSERT_NE(later, nullptr);
    later->ParseFromString(update({{me, true, 9, 9}})->SerializeAsString());
  }
  // Counted after the loop has given its replies back, so the only change left to see is the
  // overlay's copy returning.
  const std::size_t pooledBefore = pool.pooled(message_type::kUpdateMoney);
  ASSERT_NE(overlay->getBINUpdateMoneyResponse(), nullptr);
  EXPECT_EQ(overlay->getBINUpdateMoneyResponse()->moneyboxes(0).currentmoney(), 150);
  overlay->setBinUpdateMoney(nullptr);
  EXPECT_EQ(pool.pooled(message_type::kUpdateMoney), pooledBefore + 1);
  pool.drain();
}

// setOriginMoney must cope with having no update: the spin flag is cleared, and neither the
// balance nor the host hears of it.
TEST_F(MiniGameViewTest, WithoutAnUpdateOnlyTheSpinEnds) {
  overlay->setSpinning(true);
  overlay->setOriginMoney();
  EXPECT_FALSE(overlay->isSpinning());
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(Common::getInstance()->getCash(), 100);
}

TEST_F(MiniGameViewTest, JackpotCelebrationLastsSevenSeconds) {
  overlay->setSpinning(true);
  // The figures agree with the starting cash: 100 + 777677 = 777777.
  overlay->setBinUpdateMoney(update({{4000000000LL, true, 777777, 777677}}));
  // Set to false so that the true seen at the end can only come from the celebration finishing.
  overlay->setReady(false);
  overlay->showNoHu();
  engine::Node* show = overlay->getChildByName(MiniGameView::kCelebrationName);
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->getLocalZOrder(), 53);
  EXPECT_TRUE(overlay->isJackpotShowing());

  // Stops at 6.9 seconds, just short of the end: the show is still up and the win is still held
  // back. The next step goes to 7.1 seconds.
  h.advance(6900);
  EXPECT_NE(overlay->getChildByName(MiniGameView::kCelebrationName), nullptr);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_FALSE(overlay->isReady());

  // The end of the show does the work of setOriginMoney by itself: the spin ends, the balance is
  // set and the host is told once.
  h.advance(200);
  EXPECT_EQ(overlay->getChildByName(MiniGameView::kCelebrationName), nullptr);
  EXPECT_FALSE(overlay->isJackpotShowing());
  EXPECT_TRUE(overlay->isReady());
  EXPECT_FALSE(overlay->isSpinning());
  EXPECT_EQ(Common::getInstance()->getCash(), 777777);
  EXPECT_EQ(host.reports, (std::vector<std::pair<bool, std::int64_t>>{{true, 777777}}));
}

}  // namespace

// A win held for the end of a roll is the server's newest figure: it shows
// when the roll ends, or when the overlay goes first, unless a newer figure
// of its currency came meanwhile; held figures of two overlays keep the
// order they came in.
TEST_F(MiniGameViewTest, HeldFiguresReachTheBalanceInTheOrderTheyCame) {
  Common* common = Common::getInstance();
  // Only the addresses serve as holder keys; the values just let a step name its holder.
  const int a = 1, b = 2;  // two holders
  const struct {
    const char* what;
    // A step reads only the fields it needs: a set ignores the holder and a release ignores the
    // money. With 150 held by a and then 170 by b, releasing b gives 170, and releasing a later
    // changes nothing because 150 came first.
    std::vector<std::tuple<char, int, std::int64_t>> steps;  // 'h' hold, 's' set, 'r' release
    std::int64_t cash;
  } cases[] = {
      {"held, then released", {{'h', a, 150}, {'r', a, 0}}, 150},
      {"held, then a newer figure, then released", {{'h', a, 150}, {'s', 0, 90}, {'r', a, 0}}, 90},
      {"two holders released in the order held", {{'h', a, 150}, {'h', b, 170}, {'r', a, 0}, {'r', b, 0}}, 170},
      {"two holders released against the order held", {{'h', a, 150}, {'h', b, 170}, {'r', b, 0}, {'r', a, 0}}, 170},
      {"a later hold of the same holder replaces", {{'h', a, 150}, {'h', a, 120}, {'r', a, 0}}, 120},
      {"nothing held: a release changes nothing", {{'r', a, 0}}, 100},
  };
  for (const auto& c : cases) {
    // Each case starts from 100, set before its first hold so that it is older than the held
    // figures.
    common->setCash(100);
    for (const auto& [op, holder, money] : c.steps) {
      const void* who = holder == a ? static_cast<const void*>(&a) : static_cast<const void*>(&b);
      if (op == 'h') common->holdMoney(who, true, money);
      if (op == 's') common->setCash(money);
      if (op == 'r') common->releaseMoney(who);
    }
    EXPECT_EQ(common->getCash(), c.cash) << c.what;
    // A hold left behind would carry over into the next case.
    EXPECT_FALSE(common->holdsMoney(&a) || common->holdsMoney(&b)) << c.what;
  }
}

// The win must not be lost with the overlay. No setOriginMoney is called here, so leaving the
// scene is what releases the held figure.
TEST_F(MiniGameViewTest, AWinHeldForARollReachesTheBalanceWhenTheOverlayGoesFirst) {
  overlay->setSpinning(true);
  overlay->setBinUpdateMoney(update({{me, true, 150, 50}}));
  EXPECT_EQ(Common::getInstance()->getCash(), 100) << "held while the roll shows";
  overlay->removeFromParent();  // the scene dropped it before the roll ended
  // The overlay may be gone once it has left its parent, so the pointer is not kept. A frame is
  // run before the balance is read.
  overlay = nullptr;
  h.frames(1);
  EXPECT_EQ(Common::getInstance()->getCash(), 150);
}

// With no roll to wait for, the balance and the report follow from setBinUpdateMoney alone,
// without setOriginMoney.
TEST_F(MiniGameViewTest, AWinThatComesWithNoRollShowingIsTheBalanceAtOnce) {
  overlay->setBinUpdateMoney(update({{me, false, 250, 50}}));
  EXPECT_EQ(Common::getInstance()->getGold(), 250);
  EXPECT_EQ(host.reports, (std::vector<std::pair<bool, std::int64_t>>{{false, 250}}));
}
