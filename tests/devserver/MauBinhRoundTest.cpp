/*
 * Plays the round of zone 12 directly through the Round interface, with no session or socket
 * between. dealt() seats the user and reads his thirteen cards from the start-match push, turn()
 * builds the 1011 requests, and handle() puts its replies into `out`, which the tests clear
 * between calls. Settling changes the fixture's `money` through the pointer held in `table`. The
 * tests check the order and timing of the comparison steps, that a second finish compares nothing,
 * and what unusable branches are replaced with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ArgumentList.h"
#include "GameData.h"
#include "RoundFixture.h"
#include "rounds/Round.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {
namespace {

constexpr std::int64_t kUser = 7000001;

class MauBinhRoundTest : public roundtest::RoundTest {
 protected:
  // 12 is the zone; the table number stays at the fixture's default, so the user sits at the
  // zone's first table.
  MauBinhRoundTest() : RoundTest(12, kUser) {}

  std::string turn(const roundtest::Args& args) { return roundtest::turnBody(12, table.table.roomIndex, args); }
  // Calls afterSeating() and so starts the match; the cards come back in the order they were
  // dealt. Without a start-match push or a readable "currentCards" the list is empty, which the
  // size check in the first test catches.
  std::vector<std::int64_t> dealt() {
    for (const RoundReply& r : round->afterSeating(table)) {
      if (r.typeId != 1010) continue;
      const auto& start = dynamic_cast<const BINStartMatchResponse&>(*r.message);
      EXPECT_GT(start.countdowntimer(), 0);
      return velkro::ArgumentReader(start.args()).getIntList("currentCards").valueOr({});
    }
    return {};
  }

};

TEST_F(MauBinhRoundTest, DealsThirteenCardsAndComparesAfterTheFinishedArrangement) {
  const std::vector<std::int64_t> cards = dealt();
  ASSERT_EQ(cards.size(), 13u);
  // A set drops duplicates, so a size of 13 means thirteen different cards.
  EXPECT_EQ(std::set<std::int64_t>(cards.begin(), cards.end()).size(), 13u);
  // Writes `n` dealt cards from position `from` on as a comma list: join(5, 5) is the sixth to the
  // tenth card. The calls below split the deal into 5 + 5 + 3.
  auto join = [&](std::size_t from, std::size_t n) {
    return velkro::joinIntList(velkro::IntList(cards.begin() + static_cast<long>(from), cards.begin() + static_cast<long>(from + n)));
  };
  std::vector<RoundReply> out;
  std::string note;
  // A ping is taken and answered by nothing.
  ASSERT_TRUE(round->handle(1011, turn({{"pingArrange", "pingArrange"}, {"firstBranch", join(0, 5)},
                                        {"centerBranch", join(5, 5)}, {"lastBranch", join(10, 3)}}),
                            table, out, note));
  EXPECT_TRUE(out.empty());
  // The finished arrangement, with the centre first and the first branch second.
  ASSERT_TRUE(round->handle(1011, turn({{"arrangeStatus", "isFinishArrange"}, {"firstBranch", join(5, 5)},
                                        {"centerBranch", join(0, 5)}, {"lastBranch", join(10, 3)}}),
                            table, out, note));
  std::vector<int> types;
  for (const RoundReply& r : out) types.push_back(r.typeId);
  // The confirmation, four comparison steps, the money and a closing 1019. The checks below
  // address `out` by position, so they depend on this exact order.
  EXPECT_EQ(types, (std::vector<int>{1011, 1017, 1017, 1017, 1017, 1018, 1019}));
  const auto& confirmed = dynamic_cast<const BINTurnResponse&>(*out[0].message);
  ASSERT_EQ(confirmed.args_size(), 1);
  EXPECT_EQ(confirmed.args(0).key(), std::to_string(kUser));
  EXPECT_EQ(confirmed.args(0).value(), "isFinishArrange");
  // The first step shows the branch the user reported as his first.
  const auto& first = dynamic_cast<const BINMatchEndResponse&>(*out[1].message);
  velkro::ArgumentReader args(first.args());
  EXPECT_EQ(std::string(*args.find("levelBranch")), "firstBranch");
  // The argument holds a JSON object that maps a user id to that player's cards, written as one
  // string.
  auto json = args.getJson("currentCards");
  ASSERT_TRUE(json.ok());
  const std::string mine = json.value()[std::to_string(kUser).c_str()].GetString();
  // The branches were sent swapped against the deal, so join(5, 5) can only come from the request.
  // A round that ignored it and showed the deal would give join(0, 5).
  EXPECT_EQ(mine, join(5, 5));
  EXPECT_EQ(first.textemoticons_size(), 3);
  // out[1] to out[4] are the comparison steps; each has to be due later than the one before it.
  for (std::size_t i = 2; i < 5; ++i) EXPECT_GT(out[i].afterMs, out[i - 1].afterMs);
  // The money box agrees with the balance the round keeps.
  const auto& box = dynamic_cast<const BINUpdateMoneyResponse&>(*out[5].message).moneyboxes(0);
  // `money` is the variable the round itself changes, so equality shows that the pushed balance
  // and the kept one come from the same settlement. With this deal the user loses, hence the
  // negative change.
  EXPECT_EQ(box.currentmoney(), money);
  EXPECT_LT(box.changemoney(), 0);
  // A later deadline request compares nothing twice.
  out.clear();
  ASSERT_TRUE(round->handle(1011, turn({{"arrangeStatus", "isFinishArrange"}}), table, out, note));
  EXPECT_TRUE(out.empty());
  // False means the type does not belong to the round and is left to its caller.
  EXPECT_FALSE(round->handle(1021, std::string(), table, out, note));
}

// A user who finishes at once still sees every regular finish before the
// first branch is compared, as a real server has it.
TEST_F(MauBinhRoundTest, TheComparisonWaitsForEveryFinish) {
  // The latest delay among the 1011 pushes scheduled at seating. The user's finish goes to the
  // round right after seating, so any 1017 delay at or below this value would run ahead of a
  // regular's finish.
  int lastFinish = 0;
  for (const RoundReply& r : round->afterSeating(table)) {
    if (r.typeId == 1011) lastFinish = std::max(lastFinish, r.afterMs);
  }
  ASSERT_GT(lastFinish, 0);
  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1011, turn({{"arrangeStatus", "isFinishArrange"}}), table, out, note));
  // Guards the loop: if no 1017 came at all, the check inside it would never run and the test
  // would pass for nothing.
  bool compared = false;
  for (const RoundReply& r : out) {
    if (r.typeId != 1017) continue;
    compared = true;
    EXPECT_GT(r.afterMs, lastFinish);
  }
  EXPECT_TRUE(compared);
}

TEST_F(MauBinhRoundTest, NotFinishedIsConfirmedAndBadBranchesFallBackToTheDeal) {
  const std::vector<std::int64_t> cards = dealt();
  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1011, turn({{"arrangeStatus", "isNotFinishArrange"}}), table, out, note));
  // A single reply: the status is echoed and no comparison starts.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(dynamic_cast<const BINTurnResponse&>(*out[0].message).args(0).value(), "isNotFinishArrange");
  out.clear();
  // Three kinds of unusable branch: a list with a 99 in it, a text that is no number, and an empty
  // one. The round still compares, and the user's first branch becomes the first five cards of the
  // deal.
  ASSERT_TRUE(round->handle(1011, turn({{"arrangeStatus", "isFinishArrange"}, {"firstBranch", "99,1,2,3,4"},
                                        {"centerBranch", "x"}, {"lastBranch", ""}}),
                            table, out, note));
  ASSERT_GE(out.size(), 2u);
  const auto& first = dynamic_cast<const BINMatchEndResponse&>(*out[1].message);
  auto json = velkro::ArgumentReader(first.args()).getJson("currentCards");
  ASSERT_TRUE(json.ok());
  const std::string mine = json.value()[std::to_string(kUser).c_str()].GetString();
  EXPECT_EQ(mine, velkro::joinIntList(velkro::IntList(cards.begin(), cards.begin() + 5)));
  // These two bytes cannot be parsed as a protobuf message, since the field tag they begin never
  // ends. The round must claim the request all the same.
  EXPECT_TRUE(round->handle(1011, "\xff\xff", table, out, note)) << "an unreadable turn is still the round's";
}

}  // namespace
}  // namespace devserver
