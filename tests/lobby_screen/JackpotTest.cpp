// The jackpot labels of the lobby frame on the virtual clock, and the jar
// request timer.
#include <gtest/gtest.h>

#include <climits>

#include "JackpotLabel.h"
#include "LobbyFixture.h"
#include "LobbyFrame.h"
#include "jar.pb.h"

namespace lobbytest {
namespace {

// The ends must come back exactly, which floating point alone cannot do: 16777217 is 2^24 + 1, too
// fine for a float, and 9007199254740993 is 2^53 + 1, too fine for a double. With LLONG_MAX as the
// end, a product rounded upwards would overflow.
TEST(JackpotRoll, EndsExactlyAndStaysBetweenTheEnds) {
  const struct {
    std::int64_t from, to;
  } cases[] = {{0, 1000}, {16777215, 16777217}, {0, 123456789012345LL}, {9007199254740993LL, 9007199254740999LL},
               {-5, 5}, {0, LLONG_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(jackpotRollValue(c.from, c.to, 0.f), c.from);
    EXPECT_EQ(jackpotRollValue(c.from, c.to, 1.f), c.to);
    // Carries the previous result forward, so the amounts must not drop as the fraction grows.
    std::int64_t last = c.from;
    for (float p : {0.1f, 0.25f, 0.5f, 0.75f, 0.99f}) {
      const std::int64_t v = jackpotRollValue(c.from, c.to, p);
      EXPECT_GE(v, last) << c.from << " -> " << c.to << " at " << p;
      EXPECT_LE(v, c.to);
      last = v;
    }
  }
}

class Jackpot : public LobbyTest {
 protected:
  // The base SetUp has to come first: it fills Common and registers the picture sizes before the
  // lobby is built.
  void SetUp() override {
    LobbyTest::SetUp();
    openLobby();
  }
  JackpotLabel* label(int jarType) const { return lobbyframe::findJarLabel(lobby, jarType); }
  // Queues one reply holding a record of game id, jar type and value per tuple. No label changes
  // until a frame has passed and the queue is read.
  void pushJar(std::initializer_list<std::tuple<std::int64_t, int, std::int64_t>> records, bool ok = true) {
    auto* reply = new BINJarResponse();
    reply->set_responsecode(ok);
    for (const auto& [game, type, value] : records) {
      BINJarInfo* info = reply->add_jarinfo();
      info->set_gameid(game);
      info->set_jartype(type);
      info->set_value(value);
    }
    push(reply, 1239);
  }
};

// A blank label holds a single space, not an empty string.
TEST_F(Jackpot, ThreeNamedLabelsStartBlank) {
  for (const char* name : lobbyframe::kJarLabelNames) {
    auto* l = dynamic_cast<JackpotLabel*>(lobby->getChildByName(name));
    ASSERT_NE(l, nullptr) << name;
    EXPECT_EQ(l->getString(), " ");
  }
  // Top to bottom: types 3, 2, 1.
  EXPECT_GT(label(3)->getPositionY(), label(2)->getPositionY());
  EXPECT_GT(label(2)->getPositionY(), label(1)->getPositionY());
}

TEST_F(Jackpot, RiseCountsForOneSecondThenShowsTheExactValueFallIsImmediate) {
  struct Step {
    const char* name;
    std::int64_t value;
    bool rolls;
  };
  // One label through a sequence: from blank, up past 2^24, down, up again.
  const Step steps[] = {{"BlankRollsFromZero", 1000, true},
                        {"LargeRiseEndsExact", 123456789012LL, true},
                        {"FallJumps", 16777217, false},
                        {"EqualJumps", 16777217, false},
                        {"RiseAboveFloatPrecision", 16777219, true}};
  std::int64_t before = 0;
  for (const Step& s : steps) {
    pushJar({{25, 1, s.value}});
    h.frames(1);
    JackpotLabel* l = label(1);
    if (s.rolls) {
      EXPECT_TRUE(l->isRolling()) << s.name;
      // Half a second in, the amount must lie strictly between the ends; from 16777217 to 16777219
      // that leaves only 16777218. The further 520 ms pass the one-second end of the roll.
      h.advance(500);
      EXPECT_GT(l->shownAmount(), before) << s.name;
      EXPECT_LT(l->shownAmount(), s.value) << s.name;
      EXPECT_EQ(l->getString(), Common::numberFormatWithCommas(l->shownAmount())) << s.name;
      h.advance(520);
    }
    EXPECT_FALSE(l->isRolling()) << s.name;
    EXPECT_EQ(l->shownAmount(), s.value) << s.name;
    EXPECT_EQ(l->getString(), Common::numberFormatWithCommas(s.value)) << s.name;
    before = s.value;
  }
}

// The fall arrives 300 ms into the roll. If the roll were left running, it would overwrite the 10
// on its way to 100000 during the next two seconds.
TEST_F(Jackpot, FallDuringARollStopsItAtTheNewValue) {
  pushJar({{25, 2, 100000}});
  h.frames(1);
  h.advance(300);
  pushJar({{25, 2, 10}});
  h.advance(2000);
  EXPECT_EQ(label(2)->getString(), "10");
}

// The cases share one lobby, so a label changed by one of them would also fail the later ones.
// HugeGameId is 2^40 + 25, which becomes 25 when cut to 32 bits.
TEST_F(Jackpot, RecordsOfOtherZonesTypesOrRefusedRepliesChangeNoLabel) {
  const struct {
    const char* name;
    std::int64_t game;
    int type;
    bool ok;
  } cases[] = {{"OtherZone", 23, 1, true}, {"TypeFour", 25, 4, true}, {"TypeZero", 25, 0, true},
               {"Refused", 25, 1, false}, {"HugeGameId", (1LL << 40) + 25, 1, true}};
  for (const auto& c : cases) {
    pushJar({{c.game, c.type, 777}}, c.ok);
    // Longer than a roll, so an amount wrongly accepted would be on the label by now.
    h.advance(1100);
    for (int type = 1; type <= 3; ++type) EXPECT_EQ(label(type)->getString(), " ") << c.name;
  }
}

TEST_F(Jackpot, AReplyReachesEachOpenOverlayOnce) {
  StubOverlay* slot = addOverlay(25);
  StubOverlay* wheel = addOverlay(18);
  // Five records in one reply: an overlay gets the reply as a whole, not once per record, and the
  // records of zones 18 and 5 leave the labels alone.
  pushJar({{25, 1, 10}, {25, 2, 20}, {25, 3, 30}, {18, 1, 5}, {5, 1, 1}});
  h.frames(1);
  EXPECT_EQ(slot->received, std::vector<int>{1239});
  EXPECT_EQ(wheel->received, std::vector<int>{1239});
  h.advance(1100);
  EXPECT_EQ(label(1)->getString(), "10");
  EXPECT_EQ(label(2)->getString(), "20");
  EXPECT_EQ(label(3)->getString(), "30");
}

TEST_F(Jackpot, AskedForAtOnceThenEveryFiveSeconds) {
  h.frames(1);
  EXPECT_EQ(senders.count(1239), 1);
  const auto* request = senders.all<BINJarRequest>(1239).front();
  EXPECT_EQ(request->zoneid(), -1);
  EXPECT_EQ(request->jartype(), -1);
  h.advance(4900);
  EXPECT_EQ(senders.count(1239), 1);
  h.advance(200);
  EXPECT_EQ(senders.count(1239), 2);
  // At about 15.1 seconds the requests are the one at the start and those at 5, 10 and 15 seconds,
  // 4 in total.
  h.advance(10000);
  EXPECT_EQ(senders.count(1239), 4);
}

}  // namespace
}  // namespace lobbytest
