/*
 * Plays a card round directly on the Round object, without a session, from the antes to the
 * settlement. The order is fixed: afterSeating deals and returns timed pushes, then handle takes
 * the user's flip of one card, then a single action that ends the match. handle puts its replies
 * in out and a short log text in note, and the round remembers which step comes next. A request
 * out of step is answered with a refusal. reentry fills a room reply for a returning player from
 * the pushes that have already gone out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "ArgumentList.h"
#include "GameData.h"
#include "match_end.pb.h"
#include "RoundFixture.h"
#include "rounds/Round.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {
namespace {

using roundtest::argOf;

constexpr std::int64_t kUser = 7000003;

class XiToRoundTest : public roundtest::RoundTest {
 protected:
  // The zone given to the base is the one turn uses by default; a body for another zone is
  // refused.
  XiToRoundTest() : RoundTest(2, kUser) {}

  static std::string turn(const roundtest::Args& args, int zone = 2) { return roundtest::turnBody(zone, 1, args); }
  // True only if the round took the request, gave exactly one reply and that reply says no. A type
  // the round does not handle gives false, so it never passes for a refusal. A body that is
  // accepted does move the round on.
  bool refused(const std::string& body) {
    std::vector<RoundReply> out;
    std::string note;
    if (!round->handle(1011, body, table, out, note) || out.size() != 1) return false;
    return !dynamic_cast<const BINTurnResponse&>(*out[0].message).responsecode();
  }

};

TEST_F(XiToRoundTest, AntesTwoCardsAndTheRegularsChoices) {
  const std::vector<RoundReply> pushes = round->afterSeating(table);
  std::vector<std::uint16_t> types;
  for (const RoundReply& r : pushes) types.push_back(r.typeId);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{1010, 1018, 1011, 1011}));
  const auto& start = dynamic_cast<const BINStartMatchResponse&>(*pushes[0].message);
  // No one is on turn yet: everybody first chooses a card to turn up.
  EXPECT_EQ(start.firstturnuserid(), 0);
  // A missing or unreadable list becomes an empty one, so the size check fails instead of the test
  // breaking off.
  EXPECT_EQ(velkro::ArgumentReader(start.args()).getIntList("currentCards").valueOr({}).size(), 2u);
  const auto& antes = dynamic_cast<const BINUpdateMoneyResponse&>(*pushes[1].message);
  // One box for each regular and one for the user: everyone pays the ante.
  ASSERT_EQ(antes.moneyboxes_size(), kRegularCount + 1);
  EXPECT_EQ(money, 100000 - table.table.minBet);
  const auto& flip = dynamic_cast<const BINTurnResponse&>(*pushes[2].message);
  EXPECT_EQ(argOf(flip.args(), "turnXiToType"), "6");
  EXPECT_NE(argOf(flip.args(), "flipUpCards").find(std::to_string(regular(0).userId)), std::string::npos);
  // The delays must rise strictly, so that no two pushes fall due together and their order is
  // kept.
  for (std::size_t i = 1; i < pushes.size(); ++i) EXPECT_GT(pushes[i].afterMs, pushes[i - 1].afterMs);
}

TEST_F(XiToRoundTest, TheChoiceThenOneActionEndsTheMatch) {
  round->afterSeating(table);
  // Before the choice only a flip of an own card is taken.
  EXPECT_TRUE(refused(turn({{"turnXiToType", "2"}})));
  // Card 13 belongs to a regular, not to the user.
  EXPECT_TRUE(refused(turn({{"turnXiToType", "6"}, {"flipUpCards", "13"}})));
  // The card is the user's own, but the body names zone 3. None of these refusals uses up the
  // choice: the same card is accepted below.
  EXPECT_TRUE(refused(turn({{"turnXiToType", "6"}, {"flipUpCards", "50"}}, 3)));
  EXPECT_TRUE(refused("not a request"));

  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1011, turn({{"turnXiToType", "6"}, {"flipUpCards", "50"}}), table, out, note));
  EXPECT_EQ(note, "1011 xi to flip 50");
  // The answer to the user's flip, then one reply for each regular; the last of them hands the
  // turn to the user.
  ASSERT_EQ(out.size(), 1u + kRegularCount);
  const auto& answer = dynamic_cast<const BINTurnResponse&>(*out[0].message);
  EXPECT_NE(argOf(answer.args(), "flipUpCards").find("\"" + std::to_string(kUser) + "\":\"50\""), std::string::npos);
  EXPECT_FALSE(argOf(answer.args(), "nextRoundCards").empty());
  const auto& last = dynamic_cast<const BINTurnResponse&>(*out.back().message);
  EXPECT_EQ(last.nextturnuserid(), kUser);
  EXPECT_EQ(argOf(last.args(), "nextPlayerAction"), "[1,2,3,4]");
  // A second choice is refused; the action ends the match.
  EXPECT_TRUE(refused(turn({{"turnXiToType", "6"}, {"flipUpCards", "49"}})));
  // Emptied so that the count of three below covers the replies to this action alone.
  out.clear();
  ASSERT_TRUE(round->handle(1011, turn({{"turnXiToType", "2"}}), table, out, note));
  EXPECT_EQ(note, "1011 xi to turn type 2, match end");
  ASSERT_EQ(out.size(), 3u);
  expectSettlementAddsUp(out[2]);
  // 100000 was the balance before the ante, so the win has to cover the ante and more.
  EXPECT_GT(money, 100000) << "the winner ends above what he sat down with";
  EXPECT_TRUE(dynamic_cast<const BINTurnResponse&>(*out[0].message).matchend());
  const auto& end = dynamic_cast<const BINMatchEndResponse&>(*out[1].message);
  EXPECT_EQ(end.winninguserids_size(), 1);
  EXPECT_EQ(end.winninguserids(0), kUser);
  EXPECT_NE(argOf(end.args(), "currentCards").find("49,50,51"), std::string::npos);
  EXPECT_EQ(end.textemoticons_size(), kRegularCount + 1);
  // Each name says what three cards make: values by the table's rule (id
  // minus four, the suits turned one step; four faces a value).
  const velkro::ArgumentReader endArgs(end.args());
  auto hands = endArgs.getJson("currentCards");
  ASSERT_TRUE(hands);
  for (const BINTextEmoticon& e : end.textemoticons()) {
    const std::string id = std::to_string(e.userid());
    SCOPED_TRACE(id + " " + e.message());
    ASSERT_TRUE(hands.value().HasMember(id.c_str()));
    std::map<int, int> sameValue;
    std::stringstream ids(hands.value()[id.c_str()].GetString());
    for (std::string c; std::getline(ids, c, ',');) {
      // Worked for 49, 50 and 51: minus four gives 45, 46 and 47, the turned suit 46, 47 and 48,
      // and (m - 1) / 4 is 11 for all three, so the user has three alike. Ids up to 4 wrap: 4
      // gives 0, then 52, then 49, which is value 12.
      int m = std::stoi(c) - 4;
      if (m <= 0) m += 52;
      m = m % 4 == 0 ? m - 3 : m + 1;
      ++sameValue[(m - 1) / 4];
    }
    int most = 0;
    for (const auto& [value, n] : sameValue) most = std::max(most, n);
    EXPECT_EQ(e.message(), most == 3 ? "Sám cô" : most == 2 ? "Đôi" : "Mậu thầu");
  }
  // After the end a turn is still answered, with a refusal, whereas type 1021 is not the round's
  // and makes handle return false.
  EXPECT_TRUE(refused(turn({{"turnXiToType", "2"}})));
  EXPECT_FALSE(round->handle(1021, std::string(), table, out, note));
}

// Back at the table after a drop: the hands, the regulars' face-up cards as
// one map and the pot of the antes.
TEST_F(XiToRoundTest, AReentryCarriesTheFaceUpCardsAndThePot) {
  const std::vector<RoundReply> pushes = round->afterSeating(table);
  BINEnterRoomResponse reply;
  round->reentry(pushes, table, reply);
  const std::string a = std::to_string(regular(0).userId), b = std::to_string(regular(1).userId);
  EXPECT_EQ(argOf(reply.args(), "flipUpCards"), "{\"" + a + "\":\"13\",\"" + b + "\":\"7\"}");
  // Three antes: two regulars and the user.
  EXPECT_EQ(argOf(reply.args(), "totalMoneyBet"), std::to_string(3 * table.table.minBet));
  EXPECT_EQ(reply.args(0).key(), "currentCards");
  // At the start alone nobody has turned a card yet.
  BINEnterRoomResponse early;
  // Only the start push is passed, without the ante push, yet the pot is already complete; the
  // face-up cards are empty because no flip is among the pushes.
  round->reentry({pushes[0]}, table, early);
  EXPECT_EQ(argOf(early.args(), "flipUpCards"), "");
  EXPECT_EQ(argOf(early.args(), "totalMoneyBet"), std::to_string(3 * table.table.minBet));
}

}  // namespace
}  // namespace devserver
