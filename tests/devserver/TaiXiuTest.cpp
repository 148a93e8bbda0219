// Tai Xiu on the loopback server: entering opens the overlay's room, then
// one session is pushed on the clock; the user's bet is taken in the betting
// stage only and brings the result on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Replies.h"
#include "Session.h"
#include "TaiXiu.h"
#include "bet.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "login.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {
namespace {

template <class M>
std::string arg(const M& m, const std::string& key) {
  for (const auto& a : m.args()) {
    if (a.key() == key) return a.value();
  }
  return "<none>";
}

std::vector<std::uint16_t> typesOf(const std::vector<Reply>& replies) {
  std::vector<std::uint16_t> types;
  for (const Reply& r : replies) types.push_back(r.typeId);
  return types;
}

class TaiXiuTest : public ::testing::Test {
 protected:
  TaiXiuTest() : session(Settings{"demo", "pw-123456"}, [] { return std::string("sid"); }) {
    BINLoginRequest login;
    login.set_username("demo");
    login.set_password("pw-123456");
    session.handle(1001, "", login.SerializeAsString(), Millis(0));
    session.takeDue(Millis(1000000));  // the headline
  }
  Outcome send(std::uint16_t type, const google::protobuf::Message& m, int at) {
    return session.handle(type, "sid", m.SerializeAsString(), Millis(at));
  }
  Outcome enter(int at) {
    BINEnterZoneRequest z;
    z.set_zoneid(17);
    return send(1005, z, at);
  }
  Outcome bet(int gate, std::int64_t amount, int at) {
    BINBetRequest b;
    b.set_zoneid(17);
    b.set_roomindex(0);
    b.set_bettype(gate);
    b.set_betmoney(amount);
    return send(1031, b, at);
  }
  Session session;
};

TEST_F(TaiXiuTest, EnteringOpensTheOverlaysRoom) {
  const Outcome out = enter(0);
  ASSERT_EQ(typesOf(out.replies), (std::vector<std::uint16_t>{1005, 1008}));
  EXPECT_TRUE(as<BINEnterZoneResponse>(out.replies[0]).responsecode());
  const auto& room = as<BINEnterRoomResponse>(out.replies[1]);
  EXPECT_TRUE(room.IsInitialized());
  EXPECT_EQ(room.zoneid(), 17);
  EXPECT_EQ(arg(room, "currentTableStage"), "4");
  EXPECT_EQ(arg(room, "sessionId"), "4020");
  EXPECT_EQ(arg(room, "resultHistorys"), "4017-1-2-3|4018-6-6-5|4019-2-3-1|4020-5-4-6");
  EXPECT_EQ(arg(room, "betGateInfo"), "1-0-0,0-0-0,11-0-0,10-0-0");
}

// The session as a person with the overlay open sees it: the new session,
// the betting stage, a regular on Xiu, the own bet on Tai, the balancing,
// the dice, the win and the end.
TEST_F(TaiXiuTest, ASessionRunsAndTheUsersBetBringsTheResult) {
  enter(0);
  const std::int64_t start = session.cash();
  // Before the betting stage a bet is refused and nothing is taken.
  EXPECT_FALSE(as<BINBetResponse>(bet(1, 1000, 100).replies.at(0)).responsecode());
  EXPECT_EQ(session.cash(), start);

  const std::vector<Reply> opening = session.takeDue(Millis(1200));
  ASSERT_EQ(typesOf(opening), (std::vector<std::uint16_t>{1010, 1016, 1031}));
  const auto& newSession = as<BINStartMatchResponse>(opening[0]);
  ASSERT_GE(newSession.args_size(), 1);
  EXPECT_EQ(newSession.args(0).value(), "4021");  // the overlay reads the first pair
  EXPECT_EQ(as<BINMatchBeginResponse>(opening[1]).countdowntimer(), TaiXiu::kBettingMs);
  const auto& regular = as<BINBetResponse>(opening[2]);
  EXPECT_EQ(regular.bettype(), 0);
  EXPECT_EQ(regular.betmoney(), TaiXiu::kRegularBet);
  EXPECT_EQ(arg(regular, "betGateInfo"), "1-0-0,0-73500-1,11-0-0,10-0-0");

  // Bets that cannot be taken.
  EXPECT_FALSE(as<BINBetResponse>(bet(5, 1000, 1300).replies.at(0)).responsecode());
  EXPECT_FALSE(as<BINBetResponse>(bet(1, 0, 1300).replies.at(0)).responsecode());
  EXPECT_FALSE(as<BINBetResponse>(bet(1, start + 1, 1300).replies.at(0)).responsecode());
  EXPECT_EQ(session.cash(), start);

  const Outcome mine = bet(1, 1000, 1500);
  ASSERT_EQ(typesOf(mine.replies), (std::vector<std::uint16_t>{1031, 1018}));
  const auto& own = as<BINBetResponse>(mine.replies[0]);
  // The balance after the stake follows the bet: the client shows the server's figure.
  const auto& after = as<BINUpdateMoneyResponse>(mine.replies[1]);
  ASSERT_EQ(after.moneyboxes_size(), 1);
  EXPECT_EQ(after.zoneid(), 17);
  EXPECT_TRUE(after.moneyboxes(0).iscash());
  EXPECT_EQ(after.moneyboxes(0).currentmoney(), start - 1000);
  EXPECT_EQ(after.moneyboxes(0).userid(), Session::kUserId);
  EXPECT_TRUE(own.responsecode());
  EXPECT_EQ(own.sourceuserid(), Session::kUserId);
  EXPECT_EQ(own.bettype(), 1);
  EXPECT_EQ(own.betmoney(), 1000);
  EXPECT_EQ(arg(own, "betGateInfo"), "1-1000-1,0-73500-1,11-0-0,10-0-0");
  EXPECT_EQ(arg(own, "totalPlayerBetGate"), "1000");
  EXPECT_EQ(session.cash(), start - 1000);
  // A second bet adds to the gate and does not delay the result.
  EXPECT_EQ(arg(as<BINBetResponse>(bet(1, 500, 1600).replies.at(0)), "totalPlayerBetGate"), "1500");

  ASSERT_EQ(session.nextDue(), Millis(1500 + TaiXiu::kAfterBetMs));
  const std::vector<Reply> result = session.takeDue(Millis(10000));
  ASSERT_EQ(typesOf(result), (std::vector<std::uint16_t>{1011, 1011, 1018, 1017}));
  EXPECT_EQ(arg(as<BINTurnResponse>(result[0]), "tableStage"), "2");
  const auto& dice = as<BINTurnResponse>(result[1]);
  EXPECT_EQ(arg(dice, "tableStage"), "3");  // before the dice: the overlay reads them only in stage 3
  EXPECT_EQ(dice.args(0).key(), "tableStage");
  EXPECT_EQ(arg(dice, "diceValues"), "4-5-6");
  EXPECT_EQ(arg(dice, "totalValue"), "15");
  const auto& money = as<BINUpdateMoneyResponse>(result[2]);
  ASSERT_EQ(money.moneyboxes_size(), 1);
  EXPECT_EQ(money.moneyboxes(0).userid(), Session::kUserId);
  EXPECT_EQ(money.moneyboxes(0).displaychangemoney(), 3000);
  EXPECT_EQ(money.moneyboxes(0).currentmoney(), start + 1500);
  EXPECT_EQ(session.cash(), start + 1500);
  EXPECT_TRUE(as<BINMatchEndResponse>(result[3]).responsecode());
  EXPECT_FALSE(session.nextDue().has_value());
  // After the end, betting is closed.
  EXPECT_FALSE(as<BINBetResponse>(bet(1, 1000, 10100).replies.at(0)).responsecode());
}

TEST_F(TaiXiuTest, WithoutABetTheSessionEndsWhenTheBettingTimeRunsOutAndNothingIsPaid) {
  enter(0);
  const std::int64_t start = session.cash();
  EXPECT_EQ(typesOf(session.takeDue(Millis(TaiXiu::kBettingMs))), (std::vector<std::uint16_t>{1010, 1016, 1031}));
  // A bet on Xiu loses.
  EXPECT_TRUE(as<BINBetResponse>(bet(0, 2000, TaiXiu::kBettingMs).replies.at(0)).responsecode());
  const std::vector<Reply> rest = session.takeDue(Millis(100000));
  EXPECT_EQ(typesOf(rest), (std::vector<std::uint16_t>{1011, 1011, 1017}));
  EXPECT_EQ(session.cash(), start - 2000);
}

TEST_F(TaiXiuTest, LeavingClosesTheZoneAndStopsTheSession) {
  enter(0);
  BINExitRoomRequest e;
  e.set_zoneid(17);
  e.set_roomindex(0);
  const Outcome out = send(1012, e, 100);
  ASSERT_EQ(typesOf(out.replies), (std::vector<std::uint16_t>{1012, 1032}));
  EXPECT_TRUE(as<BINExitZoneResponse>(out.replies[1]).responsecode());
  EXPECT_EQ(as<BINExitZoneResponse>(out.replies[1]).zoneid(), 17);
  EXPECT_TRUE(session.takeDue(Millis(100000)).empty());
  // A bet with the overlay closed is not Tai Xiu's.
  EXPECT_FALSE(bet(1, 1000, 200).known);
}

}  // namespace
}  // namespace devserver
