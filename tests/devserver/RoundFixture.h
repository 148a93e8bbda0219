// What the devserver's round tests share: a game's round at one of its
// tables with the user seated, and the request bodies and reply arguments
// they read. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameData.h"
#include "rounds/Round.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver::roundtest {

using Args = std::vector<std::pair<std::string, std::string>>;

// A turn request of `zone` at `roomIndex` with its arguments in order.
inline std::string turnBody(int zone, int roomIndex, const Args& args) {
  BINTurnRequest r;
  r.set_zoneid(zone);
  r.set_roomindex(roomIndex);
  for (const auto& [k, v] : args) {
    auto* a = r.add_args();
    a->set_key(k);
    a->set_value(v);
  }
  return r.SerializeAsString();
}

// The value under `key`, empty when the reply has none.
inline std::string argOf(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const std::string& key) {
  for (const auto& e : args) {
    if (e.key() == key) return e.value();
  }
  return {};
}

class RoundTest : public ::testing::Test {
 protected:
  // The user `user` at the zone's table number `tableAt`.
  RoundTest(int zone, std::int64_t user, std::size_t tableAt = 0) : zone_(zone), user_(user), tableAt_(tableAt) {}

  void SetUp() override {
    round = makeRound(zone_);
    ASSERT_NE(round, nullptr);
    const std::vector<Table> tables = tablesOf(zone_);
    ASSERT_GT(tables.size(), tableAt_);
    table = RoundTable{tables[tableAt_], user_, "demo", kRegularCount, &money};
  }

  // A betting round's match-end money adds up: the winners take what was
  // put in, antes too, and the user's balance is the one his box gives.
  void expectSettlementAddsUp(const RoundReply& reply) {
    const auto* settled = dynamic_cast<const BINUpdateMoneyResponse*>(reply.message.get());
    ASSERT_NE(settled, nullptr);
    ASSERT_EQ(settled->moneyboxes_size(), kRegularCount + 1);
    std::int64_t sum = 0;
    for (const BINMoneyBox& b : settled->moneyboxes()) {
      sum += b.changemoney();
      EXPECT_EQ(b.displaychangemoney(), b.changemoney());
    }
    EXPECT_EQ(sum, (kRegularCount + 1) * table.table.minBet);
    EXPECT_EQ(settled->moneyboxes(0).userid(), user_);
    EXPECT_EQ(settled->moneyboxes(0).currentmoney(), money);
  }

  std::unique_ptr<Round> round;
  RoundTable table;
  std::int64_t money = 100000;

 private:
  const int zone_;
  const std::int64_t user_;
  const std::size_t tableAt_;
};

}  // namespace devserver::roundtest
