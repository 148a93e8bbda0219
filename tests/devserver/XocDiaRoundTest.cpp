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

  // Only bets are answered here.
  std::vector<RoundReply> out;
  std::string note;
  EXPECT_FALSE(round->handle(1011, "", t, out, note));
  EXPECT_TRUE(out.empty());
}

std::string betBody(int zone, int gate, std::int64_t amount) {
  BINBetRequest r;
  r.set_zoneid(zone);
  r.set_roomindex(1);
  r.set_bettype(gate);
  r.set_betmoney(amount);
  return r.SerializeAsString();
}

TEST(XocDiaRound, AnswersTheUsersBetsInBothRooms) {
  for (int zone : {21, 15}) {
    std::unique_ptr<Round> round = makeRound(zone);
    ASSERT_NE(round, nullptr) << zone;
    const std::vector<Table> tables = tablesOf(zone);
    RoundTable t;
    t.table = *findTable(tables, 1);
    t.userId = 77;
    std::int64_t money = 3000;
    t.userMoney = &money;
    round->afterSeating(t);  // the regulars' bets count in the totals
    const struct {
      int zone, gate;
      std::int64_t amount;
      bool taken;
      std::int64_t total, own, moneyAfter;
    } cases[] = {
        {zone, 10, 1000, true, 5 * t.table.minBet + 1000, 1000, 2000},
        {zone, 10, 500, true, 5 * t.table.minBet + 1500, 1500, 1500},
        {zone, 2, 500, false, 0, 0, 1500},        // no such gate
        {zone, 11, 2000, false, 0, 0, 1500},      // above the balance
        {zone, 11, 0, false, 0, 0, 1500},         // nothing
        {zone == 15 ? 21 : 15, 11, 100, false, 0, 0, 1500},  // another room's
    };
    for (const auto& c : cases) {
      std::vector<RoundReply> out;
      std::string note;
      ASSERT_TRUE(round->handle(1031, betBody(c.zone, c.gate, c.amount), t, out, note));
      ASSERT_EQ(out.size(), 1u);
      const auto& r = dynamic_cast<const BINBetResponse&>(*out[0].message);
      EXPECT_EQ(r.responsecode(), c.taken) << zone << " " << c.gate << " " << c.amount;
      EXPECT_EQ(r.zoneid(), zone);
      EXPECT_EQ(money, c.moneyAfter);
      if (!c.taken) {
        EXPECT_FALSE(r.message().empty());
        continue;
      }
      EXPECT_EQ(r.sourceuserid(), 77);
      EXPECT_EQ(r.bettype(), c.gate);
      EXPECT_EQ(r.betmoney(), c.amount);
      ASSERT_EQ(r.args_size(), 2);
      EXPECT_EQ(r.args(0).value(), std::to_string(c.total));
      EXPECT_EQ(r.args(1).value(), std::to_string(c.own));
    }
  }
  // The classic room's chips are multiples of the minimum bet.
  const std::vector<Table> classic = tablesOf(15);
  EXPECT_NE(roomConfigOf(classic[1]).find("\"betSteps\":\"1,5,25,50\""), std::string::npos);
}

}  // namespace
}  // namespace devserver
