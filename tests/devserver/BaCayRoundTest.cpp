#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "ArgumentList.h"
#include "GameData.h"
#include "bet.pb.h"
#include "match_end.pb.h"
#include "RoundFixture.h"
#include "rounds/Round.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {
namespace {

constexpr std::int64_t kUser = 7000001;

class BaCayRoundTest : public roundtest::RoundTest {
 protected:
  BaCayRoundTest() : RoundTest(1, kUser, 1) {}

  std::string betRequest(int type, std::int64_t amount, std::int64_t target = 0) {
    BINBetRequest r;
    r.set_zoneid(1);
    r.set_roomindex(table.table.roomIndex);
    r.set_bettype(type);
    if (target) {
      BINPrivateBet* p = r.add_privatebets();
      p->set_targetuserid(target);
      p->set_betmoney(amount);
    } else {
      r.set_betmoney(amount);
    }
    return r.SerializeAsString();
  }
  std::string compareRequest() {
    BINTurnRequest r;
    r.set_zoneid(1);
    r.set_roomindex(table.table.roomIndex);
    return r.SerializeAsString();
  }
  static std::vector<int> types(const std::vector<RoundReply>& out) {
    std::vector<int> t;
    for (const RoundReply& r : out) t.push_back(r.typeId);
    return t;
  }

};

TEST_F(BaCayRoundTest, BettingPhaseThenTheDealOnTheUsersHostBet) {
  const std::vector<RoundReply> seated = round->afterSeating(table);
  ASSERT_EQ(types(seated), (std::vector<int>{1010, 1031, 1018, 1031, 1018}));
  const auto& open = dynamic_cast<const BINStartMatchResponse&>(*seated[0].message);
  EXPECT_EQ(open.args_size(), 1);  // the betting phase
  const auto& hostBet = dynamic_cast<const BINBetResponse&>(*seated[1].message);
  EXPECT_EQ(hostBet.sourceuserid(), regular(1).userId);
  EXPECT_EQ(hostBet.bettype(), 1);
  EXPECT_EQ(dynamic_cast<const BINBetResponse&>(*seated[3].message).bettype(), 2);

  std::vector<RoundReply> out;
  std::string note;
  // A side-bet offer is echoed; the regulars take none.
  ASSERT_TRUE(round->handle(1031, betRequest(3, table.table.minBet, regular(1).userId), table, out, note));
  ASSERT_EQ(types(out), (std::vector<int>{1031}));
  EXPECT_EQ(dynamic_cast<const BINBetResponse&>(*out[0].message).targetuserid(), regular(1).userId);
  out.clear();
  ASSERT_TRUE(round->handle(1031, betRequest(1, 2 * table.table.minBet), table, out, note));
  ASSERT_EQ(types(out), (std::vector<int>{1031, 1018, 1010}));
  const auto& answered = dynamic_cast<const BINBetResponse&>(*out[0].message);
  EXPECT_EQ(answered.sourceuserid(), kUser);
  EXPECT_EQ(answered.betmoney(), 2 * table.table.minBet);
  const auto& deal = dynamic_cast<const BINStartMatchResponse&>(*out[2].message);
  EXPECT_EQ(velkro::ArgumentReader(deal.args()).getIntList("currentCards").valueOr({}).size(), 3u);
  EXPECT_NE(note.find("1031 ba cay bet type 1"), std::string::npos);

  // After the deal bets are refused.
  out.clear();
  ASSERT_TRUE(round->handle(1031, betRequest(1, table.table.minBet), table, out, note));
  EXPECT_FALSE(dynamic_cast<const BINBetResponse&>(*out[0].message).responsecode());
}

TEST_F(BaCayRoundTest, CompareShowsEveryHandAndPays) {
  round->afterSeating(table);
  std::vector<RoundReply> out;
  std::string note;
  // Before the deal there is nothing to compare.
  ASSERT_TRUE(round->handle(1011, compareRequest(), table, out, note));
  EXPECT_FALSE(dynamic_cast<const BINTurnResponse&>(*out[0].message).responsecode());
  out.clear();
  ASSERT_TRUE(round->handle(1031, betRequest(1, table.table.minBet), table, out, note));
  out.clear();
  const std::int64_t before = money;
  ASSERT_TRUE(round->handle(1011, compareRequest(), table, out, note));
  ASSERT_EQ(types(out), (std::vector<int>{1011, 1017, 1018}));
  const velkro::ArgumentReader args(dynamic_cast<const BINTurnResponse&>(*out[0].message).args());
  auto hands = args.getJson("currentCards");
  ASSERT_TRUE(hands);
  EXPECT_EQ(hands.value().MemberCount(), 3u);
  EXPECT_TRUE(args.has("cardType"));
  const auto& end = dynamic_cast<const BINMatchEndResponse&>(*out[1].message);
  EXPECT_EQ(end.winninguserids(0), kUser);
  EXPECT_EQ(velkro::ArgumentReader(end.args()).getInt64("winBetContributeChicken").valueOr(0), kUser);
  EXPECT_GT(money, before);
  EXPECT_EQ(dynamic_cast<const BINUpdateMoneyResponse&>(*out[2].message).moneyboxes(0).currentmoney(), money);
  EXPECT_FALSE(round->handle(1024, "", table, out, note));
}

// Every hand's point is the Ba Cay point of its cards, and every balance
// moves by what the bets and the result say: the stake and the chicken
// money leave as they are put in, the winner against the host takes his
// stake back with as much again, and the pot's winner takes it whole.
TEST_F(BaCayRoundTest, PointsAndMoneyAddUp) {
  const std::int64_t m = table.table.minBet;
  const bool cash = table.table.currency == Currency::Cash;
  std::map<std::int64_t, std::int64_t> balances{{kUser, money}};
  for (int i = 0; i < kRegularCount; ++i) balances[regular(i).userId] = cash ? regular(i).cash : regular(i).gold;
  std::map<std::string, std::int64_t> userByReason;
  auto apply = [&](const std::vector<RoundReply>& out) {
    for (const RoundReply& r : out) {
      const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(r.message.get());
      if (!update) continue;
      for (const BINMoneyBox& b : update->moneyboxes()) {
        SCOPED_TRACE(std::to_string(b.userid()) + " " + b.reason());
        EXPECT_EQ(b.iscash(), cash);
        EXPECT_EQ(b.currentmoney(), balances[b.userid()] + b.changemoney());
        // Only the result is announced; the bets show on their plates.
        EXPECT_EQ(b.displaychangemoney(), b.reason() == "matchEnd" ? b.changemoney() : 0);
        balances[b.userid()] = b.currentmoney();
        if (b.userid() == kUser) userByReason[b.reason()] += b.changemoney();
      }
    }
  };
  const std::int64_t start = money;
  apply(round->afterSeating(table));
  EXPECT_EQ(balances[regular(1).userId], (cash ? regular(1).cash : regular(1).gold) - 4 * m);
  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1031, betRequest(2, m), table, out, note));
  ASSERT_TRUE(round->handle(1031, betRequest(1, 2 * m), table, out, note));
  ASSERT_TRUE(round->handle(1011, compareRequest(), table, out, note));
  apply(out);
  EXPECT_EQ(userByReason["betContributeChicken"], -m);
  EXPECT_EQ(userByReason["betWithHost"], -2 * m);
  // Stake and its match from the host, and the pot of both contributions.
  EXPECT_EQ(userByReason["matchEnd"], 2 * 2 * m + 2 * m);
  EXPECT_EQ(balances[kUser], start + 2 * m + m);
  EXPECT_EQ(money, balances[kUser]);
  // The host took the second regular's stake and paid the user's.
  EXPECT_EQ(balances[regular(0).userId], (cash ? regular(0).cash : regular(0).gold) + 3 * m - 2 * m);

  // The points shown are those of the cards: A..K by id, four each; tens
  // and faces count nothing; the last digit of the sum.
  const RoundReply* compared = nullptr;
  for (const RoundReply& r : out) compared = r.typeId == 1011 ? &r : compared;
  ASSERT_NE(compared, nullptr);
  const velkro::ArgumentReader args(dynamic_cast<const BINTurnResponse&>(*compared->message).args());
  auto hands = args.getJson("currentCards");
  auto points = args.getJson("totalCardPoint");
  ASSERT_TRUE(hands && points);
  for (auto it = hands.value().MemberBegin(); it != hands.value().MemberEnd(); ++it) {
    SCOPED_TRACE(it->name.GetString());
    int sum = 0;
    std::stringstream ids(it->value.GetString());
    for (std::string id; std::getline(ids, id, ',');) {
      const int value = (std::stoi(id) - 1) / 4 + 1;
      sum += value >= 10 ? 0 : value;
    }
    ASSERT_TRUE(points.value().HasMember(it->name));
    EXPECT_EQ(points.value()[it->name].GetInt(), sum % 10);
  }
}

}  // namespace
}  // namespace devserver
