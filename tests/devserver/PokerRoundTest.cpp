/*
 * Covers the poker round of zone 3 in three stages: the pushes after seating, the user's turn that
 * ends the match, and the state given to a user who comes back. afterSeating() comes first, as it
 * deals and takes the ante from `money`; handle() then settles into that same balance and refuses
 * any further turn. reentry() builds the enter-room arguments from the pushes that have already
 * gone out. Antes and pots are checked as multiples of the table's minBet, so the tests hold for
 * another stake.
 */
#include <gtest/gtest.h>

#include <set>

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

class PokerRoundTest : public roundtest::RoundTest {
 protected:
  PokerRoundTest() : RoundTest(3, kUser) {}

  // A raise (type 1) carries its amount.
  static std::string turn(int type, std::int64_t amount = 0) {
    roundtest::Args args{{"turnPokerType", std::to_string(type)}};
    // For the other types an amount is left out even when the caller passes one.
    if (type == 1) args.emplace_back("turnPokerMoney", std::to_string(amount));
    return roundtest::turnBody(3, 1, args);
  }

};

TEST_F(PokerRoundTest, AntesHoleCardsTheRegularsTurnsAndTheFlop) {
  const std::vector<RoundReply> pushes = round->afterSeating(table);
  std::vector<std::uint16_t> types;
  for (const RoundReply& r : pushes) types.push_back(r.typeId);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{1010, 1018, 1011, 1011}));
  const auto& start = dynamic_cast<const BINStartMatchResponse&>(*pushes[0].message);
  EXPECT_EQ(start.firstturnuserid(), 0);  // the others get covers, the money boxes are antes
  const auto hole = velkro::ArgumentReader(start.args()).getIntList("currentCards").valueOr({});
  EXPECT_EQ(hole.size(), 2u);
  const auto& antes = dynamic_cast<const BINUpdateMoneyResponse&>(*pushes[1].message);
  // One box for the user, who comes first, and one for each regular.
  ASSERT_EQ(antes.moneyboxes_size(), kRegularCount + 1);
  EXPECT_EQ(antes.moneyboxes(0).userid(), kUser);
  EXPECT_EQ(antes.moneyboxes(0).displaychangemoney(), -table.table.minBet);
  // 100000 is the fixture's starting balance. The ante is gone as soon as afterSeating() returns,
  // not when its push falls due.
  EXPECT_EQ(money, 100000 - table.table.minBet);
  const auto& last = dynamic_cast<const BINTurnResponse&>(*pushes[3].message);
  EXPECT_EQ(last.nextturnuserid(), kUser);
  // The flop travels as an argument of the last regular's turn; it has no push of its own.
  EXPECT_EQ(argOf(last.args(), "communityCard"), "12,25,51");
  EXPECT_EQ(argOf(last.args(), "nextPlayerAction"), "[1,2,3,4]");
  for (std::size_t i = 1; i < pushes.size(); ++i) EXPECT_GT(pushes[i].afterMs, pushes[i - 1].afterMs);
}

TEST_F(PokerRoundTest, TheUsersTurnEndsTheMatchWithHighlights) {
  const struct {
    int type;
    bool wins;
  } cases[] = {{2, true}, {4, false}};
  for (const auto& k : cases) {
    // gtest has already run SetUp() once; calling it again gives each case a fresh round. It does
    // not reset `money`, so the second case starts from what the first one left.
    SetUp();
    // Taken before the seating, so that the ante counts in the comparison below. Read afterwards,
    // the balance would already be lower by one minBet.
    const std::int64_t before = money;
    round->afterSeating(table);
    std::vector<RoundReply> out;
    std::string note;
    ASSERT_TRUE(round->handle(1011, turn(k.type), table, out, note));
    EXPECT_NE(note.find("1011 poker turn type " + std::to_string(k.type)), std::string::npos);
    // The user's turn, the match end and the settlement, in this order.
    ASSERT_EQ(out.size(), 3u);
    expectSettlementAddsUp(out[2]);
    // A winner ends above what he sat down with, a loser below.
    EXPECT_EQ(money > before, k.wins) << money;
    const auto& t = dynamic_cast<const BINTurnResponse&>(*out[0].message);
    EXPECT_TRUE(t.matchend());
    // Collected in a set, so a repeated card or an unreadable list leaves fewer than five.
    std::set<std::int64_t> board;
    for (std::int64_t id : velkro::ArgumentReader(t.args()).getIntList("communityCard").valueOr({})) board.insert(id);
    EXPECT_EQ(board.size(), 5u);
    const auto& end = dynamic_cast<const BINMatchEndResponse&>(*out[1].message);
    // The last of the winning ids decides; the test for an empty list comes first, since the index
    // would otherwise be -1.
    const bool userWon = !end.winninguserids().empty() && end.winninguserids(end.winninguserids_size() - 1) == kUser;
    EXPECT_EQ(userWon, k.wins);
    EXPECT_NE(argOf(end.args(), "highLightCard").find(k.wins ? std::to_string(kUser) : std::to_string(regular(0).userId)),
              std::string::npos);
    EXPECT_EQ(end.textemoticons_size(), kRegularCount + 1);
    // A second play of the same match is refused.
    out.clear();
    // Type 2 wins when it is played in time, so a refusal here shows that the finished match
    // cannot be settled again.
    ASSERT_TRUE(round->handle(1011, turn(2), table, out, note));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(dynamic_cast<const BINTurnResponse&>(*out[0].message).responsecode());
  }
  std::vector<RoundReply> out;
  std::string note;
  EXPECT_FALSE(round->handle(1021, std::string(), table, out, note));
}

// Back at the table after a drop: what the table rebuilds the match from,
// at the start alone and once the regulars have laid the flop. The status
// comes before the hands, so the others' covers are dealt first.
TEST_F(PokerRoundTest, AReentryCarriesTheStatusTheBoardAndThePot) {
  const std::vector<RoundReply> pushes = round->afterSeating(table);
  const struct {
    const char* what;
    std::size_t happened;
    const char* board;
    std::int64_t potBets;
    const char* actions;
  } cases[] = {
      {"the start alone", 1, "", 3, ""},
      {"after the flop", pushes.size(), "12,25,51", 5, "[1,2,3,4]"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Keeps the first pushes only, as if the connection had dropped right after them.
    const std::vector<RoundReply> happened(pushes.begin(), pushes.begin() + static_cast<std::ptrdiff_t>(k.happened));
    BINEnterRoomResponse reply;
    round->reentry(happened, table, reply);
    ASSERT_GT(reply.args_size(), 1);
    EXPECT_EQ(reply.args(0).key(), "tableStatus");
    EXPECT_EQ(reply.args(1).key(), "currentCards");
    EXPECT_EQ(argOf(reply.args(), "communityCard"), k.board);
    // The pot is counted in minBets: at a stake of 100 it would be 300 at the start and 500 after
    // the flop. The first case has only the start push behind it, so the antes count although
    // their money push has not gone out.
    EXPECT_EQ(argOf(reply.args(), "totalMoneyBet"), std::to_string(k.potBets * table.table.minBet));
    EXPECT_EQ(argOf(reply.args(), "currentPlayerAction"), k.actions);
  }
  // Before the deal there is no match to rebuild.
  BINEnterRoomResponse none;
  round->reentry({}, table, none);
  EXPECT_EQ(none.args_size(), 0);
}

}  // namespace
}  // namespace devserver
