// The user's own seat shows the one balance of the room's currency, also
// when the figure is another zone's; the other seats show only what the
// table's own zone says of them.
#include "AllTablesFixture.h"

#include "Avatar.h"
#include "Common.h"
#include "harness/Harness.h"
#include "update_money.pb.h"

namespace alltables {
namespace {

using AllTablesSeatBalance = AllTablesTest;

std::string seatShows(PlayScene* table, std::int64_t id) {
  Avatar* a = table->findAvatarOfPlayer(id);
  return a && a->getMoneyLabel() ? harness::Harness::text(a->getMoneyLabel()) : "<no seat>";
}

TEST_F(AllTablesSeatBalance, AnotherZonesFigureMovesOnlyTheUsersSeatInTheRoomsCurrency) {
  // The rooms are gold rooms: the user sits with 2,000,000 gold, the others too.
  const struct {
    const char* what;
    int zone;  // 0 named as such; the others are not the table's
    bool cash;
    bool moves;
  } rows[] = {
      {"zone 0, the room's currency", 0, false, true},
      {"zone 0, the other currency", 0, true, false},
      {"a mini-game's zone with no overlay open, the room's currency", 18, false, true},
      {"a mini-game's zone with no overlay open, the other currency", 18, true, false},
      {"another game's zone, the room's currency", 99, false, true},
  };
  for (const Table& t : tables()) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(t.name) + ", " + row.what);
      ASSERT_NE(open(t.zone), nullptr);
      const std::string otherBefore = seatShows(table, otherId(1));
      auto* r = new BINUpdateMoneyResponse();
      r->set_responsecode(true);
      r->set_zoneid(row.zone);
      for (std::int64_t id : {kMe, otherId(1)}) {
        BINMoneyBox* box = r->add_moneyboxes();
        box->set_userid(id);
        box->set_iscash(row.cash);
        box->set_currentmoney(id == kMe ? 1234567 : 7654321);
        box->set_changemoney(5000);
        box->set_displaychangemoney(5000);
      }
      reply(r, 1018);
      EXPECT_EQ(seatShows(table, kMe), Common::numberFormatWithCommas(row.moves ? 1234567 : 2000000));
      EXPECT_EQ(seatShows(table, otherId(1)), otherBefore) << "another player's seat moved";
      EXPECT_EQ(Common::getInstance()->getMoney(row.cash), 1234567) << "the one balance";
    }
  }
}

}  // namespace
}  // namespace alltables
