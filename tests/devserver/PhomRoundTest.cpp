/*
 * Checks the Phom round of zone 4 through makeRound() alone, with a table filled in by hand. The
 * first test reads the whole sequence that afterSeating() returns, from the deal to the match end,
 * and follows the cards: what the user holds, what the regulars show, and whether the laid meld is
 * valid. The second sends turns to handle() on a round where afterSeating() was not called, and
 * checks the answers to a throw, a draw and unreadable bytes. Both read replies through the same
 * cast and argument lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rounds/Round.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace devserver {
namespace {

// Throws on a wrong message type, so the test fails with the reply's type number and the real
// message name instead of reading through a null pointer. The reference points into the reply and
// is valid only as long as that is.
template <class T>
const T& as(const RoundReply& r) {
  const T* m = dynamic_cast<const T*>(r.message.get());
  if (!m) throw std::runtime_error("reply " + std::to_string(r.typeId) + " is a " + r.message->GetTypeName());
  return *m;
}

std::string argOf(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const auto& e : args) {
    if (e.key() == key) return e.value();
  }
  return "<none>";
}

RoundTable phomTable() {
  RoundTable t;
  // The zone's second table; at() throws if there is none. The member for the balance is not set
  // here, so it keeps RoundTable's own default.
  t.table = tablesOf(4).at(1);
  t.userId = 100001;
  t.userName = "demo";
  return t;
}

TEST(PhomRound, DealsThenEachRegularThrowsThenTheMatchEnds) {
  std::unique_ptr<Round> round = makeRound(4);
  ASSERT_NE(round, nullptr);
  const RoundTable t = phomTable();
  const std::vector<RoundReply> pushes = round->afterSeating(t);
  std::vector<int> types;
  for (const RoundReply& r : pushes) types.push_back(r.typeId);
  // The deal, a 1016, four turns and the match end. The turn loop below relies on these positions
  // and reads pushes[2] to pushes[5].
  EXPECT_EQ(types, (std::vector<int>{1010, 1016, 1011, 1011, 1011, 1011, 1017}));
  for (std::size_t i = 1; i < pushes.size(); ++i) EXPECT_GT(pushes[i].afterMs, pushes[i - 1].afterMs) << i;
  // Time for the client to open the table first.
  EXPECT_GE(pushes.front().afterMs, 2000);

  const auto& start = as<BINStartMatchResponse>(pushes[0]);
  EXPECT_TRUE(start.responsecode());
  EXPECT_EQ(start.zoneid(), 4);
  const std::string cards = argOf(start.args(), "currentCards");
  std::set<int> hand;
  // Cuts the comma list by hand. For "7,12" the comma is at 1, so `at` moves to 2; the next search
  // finds none, substr takes the rest and `at` jumps to the end. An empty list skips the loop and
  // fails the size check.
  for (std::size_t at = 0; at < cards.size();) {
    const std::size_t comma = cards.find(',', at);
    const int id = std::stoi(cards.substr(at, comma - at));
    EXPECT_TRUE(id >= 1 && id <= 52) << id;
    hand.insert(id);
    at = comma == std::string::npos ? cards.size() : comma + 1;
  }
  EXPECT_EQ(hand.size(), 9u) << cards;

  // The first regular throws; the second draws, lays down and throws to the
  // user, who may draw or eat.
  struct Turn {
    std::int64_t who, next;
    const char* action;
  };
  // The second regular is its own successor after drawing and after laying down; the turn passes
  // on only with a throw, action "1".
  const Turn turns[] = {{regular(0).userId, regular(1).userId, "1"},
                        {regular(1).userId, regular(1).userId, "2"},
                        {regular(1).userId, regular(1).userId, "5"},
                        {regular(1).userId, t.userId, "1"}};
  std::set<int> onTable;
  for (int i = 0; i < 4; ++i) {
    const auto& turn = as<BINTurnResponse>(pushes[std::size_t(i) + 2]);
    SCOPED_TRACE(i);
    EXPECT_TRUE(turn.responsecode());
    EXPECT_EQ(turn.currentturnuserid(), turns[i].who);
    EXPECT_EQ(turn.nextturnuserid(), turns[i].next);
    EXPECT_EQ(argOf(turn.args(), "action"), turns[i].action);
    const std::string cards = argOf(turn.args(), "turnCards");
    for (std::size_t at = 0; at < cards.size();) {
      // A laid meld joins its cards with '-', so both separators are accepted here, where just the
      // ids matter.
      const std::size_t cut = cards.find_first_of(",-", at);
      const int id = std::stoi(cards.substr(at, cut - at));
      EXPECT_EQ(hand.count(id), 0u) << "a regular plays a card the user holds: " << id;
      // insert() reports false for an id already in the set, so no card may show up in two of the
      // four turns.
      EXPECT_TRUE(onTable.insert(id).second) << id;
      at = cut == std::string::npos ? cards.size() : cut + 1;
    }
    if (std::string(turns[i].action) != "5") continue;
    // A laid meld is a phom as a real server deals it: three or more of one
    // value (id - 1) / 4, or a run of one suit (id - 1) % 4.
    std::vector<int> meld;
    for (std::size_t at = 0; at < cards.size();) {
      const std::size_t cut = cards.find('-', at);
      meld.push_back(std::stoi(cards.substr(at, cut - at)));
      at = cut == std::string::npos ? cards.size() : cut + 1;
    }
    ASSERT_GE(meld.size(), 3u) << cards;
    // The run check compares neighbours, so the ids have to ascend.
    std::sort(meld.begin(), meld.end());
    bool sameValue = true, run = true;
    for (std::size_t k = 1; k < meld.size(); ++k) {
      // Ids 5, 6 and 7 all have value 1, as 4 / 4, 5 / 4 and 6 / 4 give 1: one value. Ids 2, 6 and
      // 10 all have suit 1 and lie 4 apart: a run.
      sameValue = sameValue && (meld[k] - 1) / 4 == (meld[0] - 1) / 4;
      run = run && (meld[k] - 1) % 4 == (meld[0] - 1) % 4 && meld[k] - meld[k - 1] == 4;
    }
    EXPECT_TRUE(sameValue || run) << "no phom: " << cards;
  }
  EXPECT_EQ(argOf(as<BINTurnResponse>(pushes[5]).args(), "nextAction"), "2,3");
  const auto& end = as<BINMatchEndResponse>(pushes[6]);
  EXPECT_EQ(end.zoneid(), 4);
  ASSERT_EQ(end.winninguserids_size(), 1);
  EXPECT_EQ(end.winninguserids(0), regular(0).userId);
  // Compared as exact text, so the order of the players and the quotes around the points count
  // too. The winner has no entry.
  EXPECT_EQ(argOf(end.args(), "totalPoint"),
            "{\"" + std::to_string(regular(1).userId) + "\":\"15\",\"" + std::to_string(t.userId) + "\":\"20\"}");
  EXPECT_NE(argOf(end.args(), "orderEnding"), "<none>");
  EXPECT_NE(argOf(end.args(), "cardRemaining"), "<none>");
}

TEST(PhomRound, AnswersTheUsersTurnAndNothingElse) {
  // The round is used without afterSeating(), so handle() has to answer with no deal before it.
  std::unique_ptr<Round> round = makeRound(4);
  const RoundTable t = phomTable();
  BINTurnRequest req;
  req.set_zoneid(4);
  req.set_roomindex(1);
  BINMapFieldEntry* e = req.add_args();
  e->set_key("action");
  e->set_value("1");
  std::vector<RoundReply> out;
  std::string note;
  ASSERT_TRUE(round->handle(1011, req.SerializeAsString(), t, out, note));
  ASSERT_EQ(out.size(), 1u);
  const auto& turn = as<BINTurnResponse>(out[0]);
  EXPECT_TRUE(turn.responsecode());
  EXPECT_EQ(turn.currentturnuserid(), t.userId);
  EXPECT_EQ(argOf(turn.args(), "action"), "1");

  // A draw: the user keeps the turn with a card no one holds, then throws.
  out.clear();
  // Only the first argument's value changes; zone and table stay in the request.
  req.mutable_args(0)->set_value("2");
  ASSERT_TRUE(round->handle(1011, req.SerializeAsString(), t, out, note));
  ASSERT_EQ(out.size(), 1u);
  const auto& draw = as<BINTurnResponse>(out[0]);
  EXPECT_EQ(draw.nextturnuserid(), t.userId);
  EXPECT_EQ(argOf(draw.args(), "action"), "2");
  EXPECT_EQ(argOf(draw.args(), "turnCards"), "3");
  EXPECT_EQ(argOf(draw.args(), "nextAction"), "1");

  out.clear();
  // Unreadable bytes are still the round's own turn: handle() returns true and gives one refusal,
  // whereas the foreign type below returns false and leaves `out` empty.
  ASSERT_TRUE(round->handle(1011, "\xff\xff", t, out, note));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(as<BINTurnResponse>(out[0]).responsecode());

  out.clear();
  EXPECT_FALSE(round->handle(1021, "", t, out, note));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace devserver
