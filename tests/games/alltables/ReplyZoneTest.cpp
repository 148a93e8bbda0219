// The zone field is optional in every reply: a reply that names none is the
// table's own, at every table alike.
#include "AllTablesFixture.h"

#include "Common.h"
#include "TableRules.h"
#include "instant_message.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace alltables {
namespace {

TEST(ReplyZone, AnAbsentZoneIsTheTables) {
  BINTurnResponse named;
  named.set_zoneid(17);
  BINTurnResponse unnamed;
  BINTurnResponse own;
  own.set_zoneid(4);
  BINTurnResponse zero;  // zone 0 named is a zone, not an absent one
  zero.set_zoneid(0);
  BINMoneyBox noZoneField;  // a message without a zone field at all
  const struct {
    const char* what;
    const google::protobuf::Message* reply;
    int zone;
    bool forTable;
  } cases[] = {
      {"the table's zone", &own, 4, true},
      {"another zone", &named, 17, false},
      {"zone 0 named", &zero, 0, false},
      {"no zone", &unnamed, 4, true},
      {"no zone field", &noZoneField, 4, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(table::replyZone(*k.reply, 4), k.zone) << k.what;
    EXPECT_EQ(table::replyForTable(*k.reply, 4), k.forTable) << k.what;
  }
}

using AllTablesZone = AllTablesTest;

// A money update moves the user's balance whatever zone it names: the
// server's figure is the one balance.
TEST_F(AllTablesZone, AMoneyUpdateNamingNoZoneReachesTheUsersBalance) {
  const struct {
    const char* what;
    int zone;  // -1: none; 0: the table's
    bool applied;
  } rows[] = {{"the table's zone", 0, true}, {"no zone", -1, true}, {"another game's zone", 99, true}};
  for (const Table& t : tables()) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(t.name) + ", " + row.what);
      ASSERT_NE(open(t.zone), nullptr);
      auto* r = new BINUpdateMoneyResponse();
      r->set_responsecode(true);
      if (row.zone >= 0) r->set_zoneid(row.zone == 0 ? t.zone : row.zone);
      BINMoneyBox* box = r->add_moneyboxes();
      box->set_userid(kMe);
      box->set_iscash(false);
      box->set_currentmoney(1234567);
      box->set_changemoney(-765433);
      box->set_displaychangemoney(-765433);
      reply(r, 1018);
      EXPECT_EQ(Common::getInstance()->getGold(), row.applied ? 1234567 : 2000000);
    }
  }
}

}  // namespace
}  // namespace alltables
