// The Xoc Dia round: what the table gets after the user sits, in time order.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameData.h"
#include "rounds/Round.h"
#include "bet.pb.h"
#include "match_begin.pb.h"
#include "turn.pb.h"

namespace devserver {
namespace {

TEST(XocDiaRound, PreparesShakesTakesTheRegularsBetsAndOpensTheBowl) {
  std::unique_ptr<Round> round = makeRound(21);
  ASSERT_NE(round, nullptr);
  const std::vector<Table> tables = tablesOf(21);
  RoundTable t;
  t.table = *findTable(tables, 1);
  std::int64_t money = 15000000;
  t.userMoney = &money;
  std::vector<RoundReply> replies = round->afterSeating(t);
  std::stable_sort(replies.begin(), replies.end(), [](const RoundReply& a, const RoundReply& b) { return a.afterMs < b.afterMs; });
  std::vector<int> types;
  for (const RoundReply& r : replies) types.push_back(r.typeId);
  EXPECT_EQ(types, (std::vector<int>{1019, 1010, 1016, 1031, 1031, 1011, 1017}));
  // Nothing lands while the client is still opening the table.
  EXPECT_GE(replies.front().afterMs, 1000);

  const auto& begin = dynamic_cast<const BINMatchBeginResponse&>(*replies[2].message);
  const auto& bet = dynamic_cast<const BINBetResponse&>(*replies[3].message);
  const auto& open = dynamic_cast<const BINTurnResponse&>(*replies[5].message);
  EXPECT_GE(replies[5].afterMs - replies[2].afterMs, begin.countdowntimer()) << "the bowl opens after the window";
  EXPECT_EQ(bet.zoneid(), 21);
  EXPECT_EQ(bet.sourceuserid(), regular(0).userId);
  EXPECT_EQ(bet.bettype(), 10);
  EXPECT_EQ(bet.betmoney(), 5 * t.table.minBet);
  ASSERT_EQ(open.args_size(), 2);
  EXPECT_EQ(open.args(0).key(), "action");
  EXPECT_EQ(open.args(0).value(), "7");
  EXPECT_EQ(open.args(1).key(), "diceValue");

  // The user's own requests are not part of this round.
  std::vector<RoundReply> out;
  std::string note;
  EXPECT_FALSE(round->handle(1031, "", t, out, note));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace devserver
