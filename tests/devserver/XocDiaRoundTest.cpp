// The Xoc Dia round: what the table gets after the user sits, in time order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "GameData.h"
#include "rounds/Round.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "update_money.pb.h"
#include "match_begin.pb.h"
#include "turn.pb.h"

namespace devserver {
namespace {

// The push of `type` whose "action" argument is `action` ("" for none), or null.
const RoundReply* stageOf(const std::vector<RoundReply>& replies, const std::string& action) {
  for (const RoundReply& r : replies) {
    if (r.typeId != 1011) continue;
    const auto& turn = dynamic_cast<const BINTurnResponse&>(*r.message);
    std::string a;
    for (const auto& e : turn.args()) {
      if (e.key() == "action") a = e.value();
    }
    if (a == action) return &r;
  }
  return nullptr;
}

std::string argOf(const google::protobuf::Message& m, const std::string& key) {
  const auto* turn = dynamic_cast<const BINTurnResponse*>(&m);
  if (!turn) return "";
  for (const auto& e : turn->args()) {
    if (e.key() == key) return e.value();
  }
  return "";
}

std::vector<RoundReply> inOrder(std::vector<RoundReply> replies) {
  std::stable_sort(replies.begin(), replies.end(), [](const RoundReply& a, const RoundReply& b) { return a.afterMs < b.afterMs; });
  return replies;
}

TEST(XocDiaRound, PreparesShakesTakesTheRegularsBetsAndOpensTheBowl) {
  std::unique_ptr<Round> round = makeRound(21);
  ASSERT_NE(round, nullptr);
  const std::vector<Table> tables = tablesOf(21);
  RoundTable t;
  t.table = *findTable(tables, 1);
  std::int64_t money = 15000000;
  t.userMoney = &money;
  const std::vector<RoundReply> replies = inOrder(round->afterSeating(t));
  std::vector<int> types;
  for (const RoundReply& r : replies) types.push_back(r.typeId);
  // The host's seat, the match, the regular's bets, the sale (four turns),
  // the balancing with its refunds, the opening with the payout, the end
  // and the host's seat for the next match.
  EXPECT_EQ(types, (std::vector<int>{1033, 1019, 1010, 1016, 1031, 1031, 1011, 1011, 1011, 1011, 1011, 1018, 1011, 1018,
                                     1017, 1033}));
  // Nothing lands while the client is still opening the table.
  EXPECT_GE(replies.front().afterMs, 1000);
  EXPECT_EQ(dynamic_cast<const BINChangeHostResponse&>(*replies[0].message).hostid(), regular(1).userId);

  const RoundReply& beginPush = replies[3];
  const auto& begin = dynamic_cast<const BINMatchBeginResponse&>(*beginPush.message);
  const auto& bet = dynamic_cast<const BINBetResponse&>(*replies[4].message);
  const RoundReply* open = stageOf(replies, "7");
  ASSERT_NE(open, nullptr);
  EXPECT_GE(open->afterMs - beginPush.afterMs, begin.countdowntimer()) << "the bowl opens after the window";
  EXPECT_EQ(bet.zoneid(), 21);
  EXPECT_EQ(bet.sourceuserid(), regular(0).userId);
  EXPECT_EQ(bet.bettype(), 10);
  EXPECT_EQ(bet.betmoney(), 5 * t.table.minBet);
  EXPECT_EQ(argOf(*open->message, "diceValue"), "3");

  // The sale comes in the stages the table reads, after the window.
  const RoundReply* sells = stageOf(replies, "2");
  const RoundReply* sold = stageOf(replies, "3");
  const RoundReply* offered = stageOf(replies, "4");
  const RoundReply* bought = stageOf(replies, "");
  const RoundReply* balancing = stageOf(replies, "6");
  for (const RoundReply* r : {sells, sold, offered, bought, balancing}) {
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->afterMs, beginPush.afterMs + begin.countdowntimer());
    EXPECT_LT(r->afterMs, open->afterMs);
  }
  EXPECT_EQ(argOf(*sells->message, "gateCanSell"), "11");
  EXPECT_EQ(argOf(*sold->message, "gateSold"), "11");
  EXPECT_EQ(argOf(*offered->message, "gateSolds"), "11");
  EXPECT_EQ(argOf(*bought->message, "buyerUserId"), std::to_string(regular(0).userId));
  EXPECT_EQ(argOf(*bought->message, "gateBought"), "11");
  // A fifth of Minh Béo's even bets come back.
  EXPECT_EQ(argOf(*balancing->message, "balanceRefund"),
            "{\"10\":\"" + std::to_string(regular(0).userId) + "-" + std::to_string(t.table.minBet) + "\"}");

  // Turns are not this table's.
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

// The user's money at the table: a bet on even gets its refund at the
// balancing, a bet on odd pays at the opening, each when its push falls due
// and in the balance its money update shows; the extra bets repeat the
// user's bets; a host registration hands the user the host's seat at the end.
TEST(XocDiaRound, RefundsPayoutsExtraBetsAndTheHostsSeat) {
  std::unique_ptr<Round> round = makeRound(15);
  const std::vector<Table> tables = tablesOf(15);
  RoundTable t;
  t.table = *findTable(tables, 1);
  t.userId = 77;
  std::int64_t money = 10000;
  t.userMoney = &money;
  const std::vector<RoundReply> replies = inOrder(round->afterSeating(t));
  std::vector<RoundReply> out;
  std::string note;

  BINExtraBetRequest extra;
  extra.set_zoneid(15);
  extra.set_roomindex(1);
  extra.set_action(2);
  ASSERT_TRUE(round->handle(1034, extra.SerializeAsString(), t, out, note));
  EXPECT_FALSE(dynamic_cast<const BINExtraBetResponse&>(*out.at(0).message).responsecode()) << "nothing to repeat yet";
  out.clear();

  ASSERT_TRUE(round->handle(1031, betBody(15, 10, 1000), t, out, note));
  ASSERT_TRUE(round->handle(1031, betBody(15, 11, 500), t, out, note));
  out.clear();
  ASSERT_TRUE(round->handle(1034, extra.SerializeAsString(), t, out, note));
  const auto& doubled = dynamic_cast<const BINExtraBetResponse&>(*out.at(0).message);
  ASSERT_TRUE(doubled.responsecode());
  std::map<std::string, std::string> args;
  for (const auto& e : doubled.args()) args[e.key()] = e.value();
  EXPECT_EQ(args["userId"], "77");
  EXPECT_EQ(args["playerBetGate"], "{\"10\":1000,\"11\":500}");
  EXPECT_EQ(args["totalPlayerBetGate"], "{\"10\":2000,\"11\":1000}");
  EXPECT_EQ(money, 10000 - 3000);

  BINHostRegistrationRequest host;
  host.set_zoneid(15);
  host.set_roomindex(1);
  out.clear();
  ASSERT_TRUE(round->handle(1035, host.SerializeAsString(), t, out, note));
  const auto& queued = dynamic_cast<const BINHostRegistrationResponse&>(*out.at(0).message);
  EXPECT_TRUE(queued.responsecode());
  ASSERT_EQ(queued.hostuseridqueue_size(), 1);
  EXPECT_EQ(queued.hostuseridqueue(0), 77);

  // The pushes as they fall due: the refund of a fifth of the even bets,
  // then the odd gate paying double.
  std::vector<std::int64_t> shown;
  for (const RoundReply& r : replies) {
    if (r.onDue) r.onDue(money);
    if (r.typeId != 1018) continue;
    for (const auto& b : dynamic_cast<const BINUpdateMoneyResponse&>(*r.message).moneyboxes()) {
      if (b.userid() == 77) shown.push_back(b.currentmoney());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{7000 + 400, 7000 + 400 + 2000}));
  EXPECT_EQ(money, 9400);
  EXPECT_EQ(dynamic_cast<const BINChangeHostResponse&>(*replies.back().message).hostid(), 77);
}

}  // namespace
}  // namespace devserver
