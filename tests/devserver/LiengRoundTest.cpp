#include <gtest/gtest.h>

#include <vector>

#include "GameData.h"
#include "RoundFixture.h"
#include "enter_room.pb.h"
#include "match_begin.pb.h"
#include "rounds/Round.h"

namespace devserver {
namespace {

using roundtest::argOf;

constexpr std::int64_t kUser = 7000011;

class LiengRoundTest : public roundtest::RoundTest {
 protected:
  LiengRoundTest() : RoundTest(11, kUser) {}
};

// Back at the table after a drop: before the match began the own cards lie
// in the peek pile; once it began they are open, and the table status that
// says so comes before the hand, which the table reads in order.
TEST_F(LiengRoundTest, AReentrySaysWhetherTheOwnCardsAreOpen) {
  const std::vector<RoundReply> pushes = round->afterSeating(table);
  std::vector<RoundReply> beforeBegin, afterBegin;
  bool begun = false;
  for (const RoundReply& r : pushes) {
    begun = begun || dynamic_cast<const BINMatchBeginResponse*>(r.message.get()) != nullptr;
    (begun ? afterBegin : beforeBegin).push_back(r);
  }
  ASSERT_FALSE(beforeBegin.empty());
  ASSERT_FALSE(afterBegin.empty());
  afterBegin.insert(afterBegin.begin(), beforeBegin.begin(), beforeBegin.end());

  const struct {
    const char* what;
    const std::vector<RoundReply>* happened;
    const char* status;
  } cases[] = {{"dealt, not begun", &beforeBegin, ""}, {"begun", &afterBegin, "2"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    BINEnterRoomResponse reply;
    round->reentry(*k.happened, table, reply);
    EXPECT_EQ(argOf(reply.args(), "tableStatus"), k.status);
    ASSERT_GT(reply.args_size(), 0);
    EXPECT_NE(argOf(reply.args(), "currentCards"), "");
    if (*k.status) {
      EXPECT_EQ(reply.args(0).key(), "tableStatus");
    }
    // The pot of what has been bet, and each player's bet in it.
    EXPECT_EQ(argOf(reply.args(), "totalMoneyBet"), Round::lastArg(*k.happened, "totalMoneyBet"));
    EXPECT_NE(argOf(reply.args(), "currentMoneyBet").find(std::to_string(kUser)), std::string::npos);
  }
}

}  // namespace
}  // namespace devserver
