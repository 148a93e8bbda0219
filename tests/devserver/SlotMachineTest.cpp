// The 3x3 slot of the loopback server: entering opens the room, a spin
// takes the stake and pays, and the history lists the spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Replies.h"
#include "Session.h"
#include "SlotMachine.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "login.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {
namespace {

// Builds one key/value entry; a request carries its stake, lines and history choice as a list of
// these rather than as fields of their own.
BINMapFieldEntry pair(const std::string& k, const std::string& v) {
  BINMapFieldEntry e;
  e.set_key(k);
  e.set_value(v);
  return e;
}

// Logs in once for each test and sends the game's requests through the session. gtest builds a new
// fixture for every TEST_F, so cash, spin numbers, reels and histories start afresh. The exact
// symbols and spin ids expected below depend on that.
class SlotMachineTest : public ::testing::Test {
 protected:
  // The id generator returns a fixed text, so the session id is predictable. The login repeats the
  // name and password given in Settings, and the id is read from the response, since each later
  // request has to carry it. at(0) throws if the login brings no reply, which fails the test
  // before its body runs.
  SlotMachineTest() : session(Settings{"demo", "pw-123456"}, [] { return std::string("sid"); }) {
    BINLoginRequest login;
    login.set_username("demo");
    login.set_password("pw-123456");
    sid = as<BINLoginResponse>(session.handle(1001, "", login.SerializeAsString(), Millis(0)).replies.at(0)).sessionid();
  }
  // Each request goes out at Millis(0): the clock stands still, and a test sees just the replies
  // its own request brings.
  Outcome send(std::uint16_t type, const google::protobuf::Message& m) {
    return session.handle(type, sid, m.SerializeAsString(), Millis(0));
  }
  // turnType picks the stake: "1" is 100, "2" is 1000 and "3" is 10000. lines is a comma-separated
  // list; an empty one is still sent as an entry with an empty value, which is how a spin without
  // lines is asked for.
  Outcome spin(const std::string& turnType, const std::string& lines, int zone = 22) {
    BINTurnRequest t;
    t.set_zoneid(zone);
    t.set_roomindex(0);
    *t.add_args() = pair("turnSlotType", turnType);
    *t.add_args() = pair("lineSelected", lines);
    return send(1011, t);
  }
  // type picks the list: 1 the own spins, 3 the top players, 5 the detail of the one spin named by
  // logSlotId. first and max choose the page.
  Outcome lookup(int type, int first, int max, const std::string& logSlotId = "", int zone = 22) {
    BINLookUpGameHistoryRequest q;
    q.set_zoneid(zone);
    q.set_firstresult(first);
    q.set_maxresult(max);
    // Sent only when given, so the plain lists go out with historyType as their single argument.
    if (!logSlotId.empty()) *q.add_args() = pair("logSlotId", logSlotId);
    *q.add_args() = pair("historyType", std::to_string(type));
    return send(1036, q);
  }
  Session session;
  std::string sid;
};

// One request brings two replies: the zone's answer and, unasked, the room's. The client need not
// send a request of its own for the room.
TEST_F(SlotMachineTest, EnteringOpensTheRoomWithItsStakes) {
  BINEnterZoneRequest z;
  z.set_zoneid(22);
  const Outcome out = send(1005, z);
  // ASSERT stops the test here if a reply is absent, so the indexing below stays within the
  // vector.
  ASSERT_EQ(out.replies.size(), 2u);
  EXPECT_TRUE(as<BINEnterZoneResponse>(out.replies[0]).responsecode());
  const auto& room = as<BINEnterRoomResponse>(out.replies[1]);
  EXPECT_EQ(out.replies[1].typeId, 1008);
  EXPECT_TRUE(room.responsecode());
  EXPECT_EQ(room.zoneid(), 22);
  // True only when every required field of the message is set, so one left out by the server shows
  // up here.
  EXPECT_TRUE(room.IsInitialized());
  ASSERT_EQ(room.args_size(), 1);
  EXPECT_EQ(room.args(0).key(), "initValue");
  // Looks for a part of the JSON text, so other members may be added around it, but spaces inside
  // this part would break the match. The three stakes stand in the order of turnSlotType 1, 2 and
  // 3.
  EXPECT_NE(room.args(0).value().find("\"turnValueCash\":[100,1000,10000]"), std::string::npos);
}

// With stake 1000 and a win of 5000, the balance goes from before to before - 1000 and ends at
// before + 4000. The stake is taken once for the spin, not once for each of the three lines.
TEST_F(SlotMachineTest, ASpinTakesTheStakeAndPays) {
  const std::int64_t before = session.cash();
  const Outcome out = spin("2", "1,2,3");
  ASSERT_EQ(out.replies.size(), 3u);
  EXPECT_EQ(out.replies[0].typeId, 1011);
  const auto& money = as<BINUpdateMoneyResponse>(out.replies[1]);
  ASSERT_EQ(money.moneyboxes_size(), 2);
  EXPECT_EQ(money.zoneid(), 22);
  EXPECT_EQ(money.moneyboxes(0).reason(), "MarioSlotSpin");
  // Box 0 tells the balance between the two steps, after the stake and before the win. Reading the
  // boxes by position works because this is the first paying spin; the next one lists the win
  // first.
  EXPECT_EQ(money.moneyboxes(0).currentmoney(), before - 1000);
  EXPECT_EQ(money.moneyboxes(1).displaychangemoney(), 5000);
  const auto& result = as<BINMatchEndResponse>(out.replies[2]);
  EXPECT_EQ(result.zoneid(), 22);
  EXPECT_EQ(result.args(0).value(), SlotMachine::kSymbols);
  EXPECT_EQ(result.args(1).value(), "2");
  EXPECT_EQ(session.cash(), before + 4000);

  // No line: the stake is taken and nothing is won.
  const Outcome none = spin("1", "");
  // Nothing is won, so the win's box is left out altogether rather than sent with a zero.
  EXPECT_EQ(as<BINUpdateMoneyResponse>(none.replies[1]).moneyboxes_size(), 1);
  EXPECT_EQ(as<BINMatchEndResponse>(none.replies[2]).args(1).value(), "");
  // A stake that does not exist is refused.
  const Outcome bad = spin("9", "1");
  // A refusal is the turn reply alone: no money update and no match end follow it.
  ASSERT_EQ(bad.replies.size(), 1u);
  EXPECT_FALSE(as<BINTurnResponse>(bad.replies[0]).responsecode());
}

// Spin ids count from 1 within the game, so the second spin has id "2" and must be in row 0. Its
// stake of 10000, against 100 for the first, confirms that the row belongs to it.
TEST_F(SlotMachineTest, HistoryListsTheSpinsNewestFirst) {
  spin("1", "1");
  spin("3", "1,2");
  const Outcome ownOut = lookup(1, 0, 10);
  const auto& own = as<BINLookUpGameHistoryResponse>(ownOut.replies.at(0));
  ASSERT_EQ(own.histories_size(), 2);
  EXPECT_EQ(own.histories(0).first(), "2");
  EXPECT_EQ(own.histories(0).second(), "10000");
  EXPECT_EQ(own.histories(0).fourth(), "2");
  EXPECT_EQ(own.histories(0).sixth(), "true");
  // A page that begins past the two spins still gets a reply, with an empty list.
  EXPECT_EQ(as<BINLookUpGameHistoryResponse>(lookup(1, 10, 10).replies.at(0)).histories_size(), 0);
  EXPECT_EQ(as<BINLookUpGameHistoryResponse>(lookup(3, 0, 20).replies.at(0)).histories_size(), 3);
  EXPECT_EQ(as<BINLookUpGameHistoryResponse>(lookup(2, 0, 10).replies.at(0)).histories(0).third(), "Zup");
  // The detail is found by the spin's id and comes in historiesdetail, not in histories. The page
  // values of -1 do not keep the row from being returned.
  const Outcome detailOut = lookup(5, -1, -1, "2");
  const auto& detail = as<BINLookUpGameHistoryResponse>(detailOut.replies.at(0));
  ASSERT_EQ(detail.historiesdetail_size(), 1);
  // The win of that spin, five times its stake: 5 * 10000.
  EXPECT_EQ(detail.historiesdetail(0).third(), "50000");
}

// The room's exit is answered first, then the zone's, so one request closes both. The fixture only
// logs in, so this also shows that the exit is answered without an enter before it.
TEST_F(SlotMachineTest, LeavingClosesTheZone) {
  BINExitRoomRequest e;
  e.set_zoneid(22);
  e.set_roomindex(0);
  const Outcome out = send(1012, e);
  ASSERT_EQ(out.replies.size(), 2u);
  EXPECT_EQ(out.replies[1].typeId, 1032);
  EXPECT_TRUE(as<BINExitZoneResponse>(out.replies[1]).responsecode());
}

// Both games run in one session, one after the other. They share the user's cash but keep their
// own reels and history, which is why the loop asks about zone 22 as well.
TEST_F(SlotMachineTest, TheFiveByThreeSlotsAnswerTheirOwnZones) {
  const struct {
    int zone;
    const char* spinReason;
  } cases[] = {{23, "treasureSpin"}, {25, "velkroSpin"}};
  for (const auto& c : cases) {
    BINEnterZoneRequest z;
    z.set_zoneid(c.zone);
    const Outcome entered = send(1005, z);
    ASSERT_EQ(entered.replies.size(), 2u) << c.zone;
    EXPECT_TRUE(as<BINEnterZoneResponse>(entered.replies[0]).responsecode()) << c.zone;
    EXPECT_EQ(as<BINEnterRoomResponse>(entered.replies[1]).zoneid(), c.zone);

    // Read anew in each round, because the spins of the previous game have already moved the
    // balance.
    const std::int64_t before = session.cash();
    // The lines are deliberately not in rising order, so the request does not depend on sorted
    // input.
    const Outcome first = spin("1", "6,2,8", c.zone);
    ASSERT_EQ(first.replies.size(), 3u) << c.zone;
    const auto& money = as<BINUpdateMoneyResponse>(first.replies[1]);
    EXPECT_EQ(money.zoneid(), c.zone);
    EXPECT_EQ(money.moneyboxes(0).reason(), c.spinReason);
    EXPECT_EQ(money.moneyboxes(0).currentmoney(), before - 100);
    ASSERT_EQ(money.moneyboxes_size(), 2) << c.zone;
    EXPECT_NE(money.moneyboxes(1).reason(), c.spinReason) << "the win is not applied with the stake";
    const auto& result = as<BINMatchEndResponse>(first.replies[2]);
    EXPECT_EQ(result.zoneid(), c.zone);
    // Fifteen symbols, bottom row first, one symbol a row.
    EXPECT_EQ(result.args(0).value(), "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100") << c.zone;
    EXPECT_EQ(result.args(1).value(), "1");
    // The next spin shows the reels moved on; the 3x3 slot is left alone.
    EXPECT_EQ(as<BINMatchEndResponse>(spin("1", "1", c.zone).replies[2]).args(0).value(),
              "99,99,99,99,99,100,100,100,100,100,101,101,101,101,101");
    // Two spins were made in this zone and none in 22, so the same lookup gives 2 here and 0
    // there: a history belongs to its zone.
    EXPECT_EQ(as<BINLookUpGameHistoryResponse>(lookup(1, 0, 10, "", c.zone).replies.at(0)).histories_size(), 2);
    EXPECT_EQ(as<BINLookUpGameHistoryResponse>(lookup(1, 0, 10).replies.at(0)).histories_size(), 0);

    BINExitRoomRequest e;
    e.set_zoneid(c.zone);
    e.set_roomindex(0);
    const Outcome left = send(1012, e);
    ASSERT_EQ(left.replies.size(), 2u);
    EXPECT_EQ(as<BINExitZoneResponse>(left.replies[1]).zoneid(), c.zone);
  }
}

// The card reels send no lines: every spin deals the fixed hand and pays it,
// with cards the games accept (ids 1..52, none twice, one a reel).
TEST_F(SlotMachineTest, TheCardReelsDealTheirHandAndPay) {
  // cards is the number of reels, and so the number of ids the dealt hand must have.
  const struct {
    int zone;
    const char* spinReason;
    std::size_t cards;
  } cases[] = {{19, "miniPokerSpin", 5}, {20, "miniBacaySpin", 3}};
  for (const auto& c : cases) {
    BINEnterZoneRequest z;
    z.set_zoneid(c.zone);
    const Outcome entered = send(1005, z);
    ASSERT_EQ(entered.replies.size(), 2u) << c.zone;
    EXPECT_EQ(as<BINEnterRoomResponse>(entered.replies[1]).args(0).key(), "initValue");

    const std::int64_t before = session.cash();
    // The empty line list wins here, while on the 3x3 slot it takes the stake and pays nothing.
    const Outcome out = spin("1", "", c.zone);
    ASSERT_EQ(out.replies.size(), 3u) << c.zone;
    const auto& money = as<BINUpdateMoneyResponse>(out.replies[1]);
    ASSERT_EQ(money.moneyboxes_size(), 2) << c.zone;
    EXPECT_EQ(money.moneyboxes(0).reason(), c.spinReason);
    EXPECT_EQ(money.moneyboxes(1).displaychangemoney(), 500);
    // The stake of 100 goes out and 500 comes in, a net gain of 400.
    EXPECT_EQ(session.cash(), before + 400);
    const auto& result = as<BINMatchEndResponse>(out.replies[2]);
    EXPECT_TRUE(result.IsInitialized());
    // The hand is the only argument; the symbols and lines of the other slots are absent from this
    // result.
    ASSERT_EQ(result.args_size(), 1);
    EXPECT_EQ(result.args(0).key(), "currentCards");
    // The set drops repeats while n counts every id. Five cards with one dealt twice would give n
    // = 5 but a set of 4, and the comparison after the loop would fail.
    std::set<int> ids;
    std::size_t n = 0;
    std::stringstream list(result.args(0).value());
    for (std::string id; std::getline(list, id, ',');) {
      const int v = std::stoi(id);
      EXPECT_TRUE(v >= 1 && v <= 52) << id;
      ids.insert(v);
      ++n;
    }
    EXPECT_EQ(n, c.cards) << c.zone;
    EXPECT_EQ(ids.size(), n) << "no card twice";
    ASSERT_EQ(result.textemoticons_size(), 1);
    EXPECT_FALSE(result.textemoticons(0).message().empty());
    EXPECT_NE(result.textemoticons(0).emoticonid(), 54) << "not the jackpot";
  }
}

// The money boxes of a paying spin come in both orders, one order a spin,
// in every mini-game: the client must not depend on it.
TEST_F(SlotMachineTest, EveryGameListsItsBoxesInBothOrders) {
  // The line slots are given line "1" because they pay nothing without one, and the check needs
  // two boxes on both spins.
  const struct {
    int zone;
    const char* spinReason;
    const char* lines;
  } cases[] = {{22, "MarioSlotSpin", "1"}, {23, "treasureSpin", "1"}, {25, "velkroSpin", "1"},
               {19, "miniPokerSpin", ""}, {20, "miniBacaySpin", ""}};
  for (const auto& c : cases) {
    std::vector<std::string> firstReasons;
    for (int i = 0; i < 2; ++i) {
      // Taken before each spin, since the first one has already added 400 when the second starts.
      const std::int64_t before = session.cash();
      const Outcome out = spin("1", c.lines, c.zone);
      ASSERT_EQ(out.replies.size(), 3u) << c.zone;
      const auto& money = as<BINUpdateMoneyResponse>(out.replies[1]);
      ASSERT_EQ(money.moneyboxes_size(), 2) << c.zone;
      firstReasons.push_back(money.moneyboxes(0).reason());
      // The figures are matched by reason, not by position. With before = 1000 the stake's box
      // says 900 and the win's 1400, even when the win is listed first.
      for (const auto& box : money.moneyboxes()) {
        // Whatever the order, each box tells its own figure.
        EXPECT_EQ(box.currentmoney(), box.reason() == c.spinReason ? before - 100 : before + 400) << c.zone;
      }
    }
    // The first spin lists the stake first and the second the win, so two spins in a row show both
    // orders.
    EXPECT_EQ(firstReasons[0], c.spinReason) << c.zone;
    EXPECT_NE(firstReasons[1], c.spinReason) << c.zone << ": the win first";
  }
}

// Mini poker and mini three cards read their own columns: the cards second
// (own spins and top players), then stake, win, "true" and the time.
TEST_F(SlotMachineTest, TheCardReelsHistoriesInTheirOwnColumns) {
  const struct {
    int zone;
    std::size_t cards;
  } cases[] = {{19, 5}, {20, 3}};
  for (const auto& c : cases) {
    spin("2", "", c.zone);
    const Outcome ownOut = lookup(1, 0, 20, "", c.zone);
    const auto& own = as<BINLookUpGameHistoryResponse>(ownOut.replies.at(0));
    // One row even in the second round, after the other game has spun too: each zone lists its own
    // spins.
    ASSERT_EQ(own.histories_size(), 1) << c.zone;
    const BINGameHistory& s = own.histories(0);
    EXPECT_EQ(s.first(), "1");
    // Commas plus one gives the number of cards: four commas make five.
    EXPECT_EQ(static_cast<std::size_t>(std::count(s.second().begin(), s.second().end(), ',')) + 1, c.cards) << s.second();
    EXPECT_EQ(s.third(), "1000");
    EXPECT_EQ(s.fourth(), "5000");
    EXPECT_EQ(s.fifth(), "true");
    EXPECT_GT(std::stoll(s.sixth()), 0) << "the time in milliseconds";
    const Outcome topOut = lookup(3, 0, 20, "", c.zone);
    const auto& top = as<BINLookUpGameHistoryResponse>(topOut.replies.at(0));
    // Three rows after a single spin, the top one with a win of 300000 where this spin won 5000:
    // the list is not built from the user's own spins.
    ASSERT_EQ(top.histories_size(), 3);
    EXPECT_EQ(top.histories(0).first(), "Khách Một");
    EXPECT_EQ(top.histories(0).third(), "10000") << "the stake third";
    EXPECT_EQ(top.histories(0).fourth(), "300000") << "the win fourth";
    EXPECT_EQ(top.histories(0).fifth(), "true");
    const Outcome jarOut = lookup(2, 0, 20, "", c.zone);
    EXPECT_EQ(as<BINLookUpGameHistoryResponse>(jarOut.replies.at(0)).histories(0).third(), "Zup");
  }
}

// Drives the machine without a session. Its reels start at 98 and move up one symbol a spin, so
// seven turns lead to 105, the last of the eight symbols 98 to 105. No lines are sent, which shows
// that the reels move on without a win too.
TEST(SlotWindow, SymbolsWrapAroundTheRange) {
  SlotMachine slot(SlotMachine::kSlot777);
  std::int64_t cash = 1000000;
  Outcome out;
  for (int i = 0; i < 7; ++i) slot.turn([] {
    BINTurnRequest t;
    t.set_zoneid(25);
    t.set_roomindex(0);
    BINMapFieldEntry* a = t.add_args();
    a->set_key("turnSlotType");
    a->set_value("1");
    return t.SerializeAsString();
  }(), cash, 1, out);
  // Spin eight starts at 105: the rows above wrap to 98 and 99.
  EXPECT_EQ(slot.nextSymbols(), "105,105,105,105,105,98,98,98,98,98,99,99,99,99,99");
  EXPECT_EQ(SlotMachine(SlotMachine::kMario).nextSymbols(), SlotMachine::kSymbols);
}

}  // namespace
}  // namespace devserver

// The dealt hands are what their names say, read the way each game draws
// its card ids: mini poker from 2 to A, mini three cards from A to K.
TEST(SlotMachineHands, TheDealtCardsMakeTheNamedHand) {
  // Splits a comma-separated list into numbers. std::stoi throws on a part that is not a number,
  // so a malformed hand fails the test.
  auto ids = [](const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
    return out;
  };
  {
    const std::vector<int> cards = ids(devserver::SlotMachine::kMiniPoker.cards);
    ASSERT_EQ(cards.size(), 5u);
    std::map<int, int> ofValue;  // 0 the twos .. 12 the aces
    std::set<int> suits;
    for (int id : cards) {
      ASSERT_GE(id, 1);
      ASSERT_LE(id, 52);
      // Four ids share a value: 1 to 4 give 0, the twos, and 49 to 52 give 12, the aces. The
      // remainder in the next step tells the suit.
      ++ofValue[(id - 1) / 4];
      suits.insert((id - 1) % 4);
    }
    EXPECT_EQ(std::string(devserver::SlotMachine::kMiniPoker.handName), "Đôi");
    // Five cards over four values can only be 2+1+1+1. This check must stay ahead of ofValue[12],
    // because operator[] adds a missing key and would change the size.
    EXPECT_EQ(ofValue.size(), 4u) << "exactly one pair";
    EXPECT_EQ(ofValue[12], 2) << "of aces";
    EXPECT_GT(suits.size(), 1u) << "no flush";
  }
  {
    const std::vector<int> cards = ids(devserver::SlotMachine::kMiniThreeCards.cards);
    ASSERT_EQ(cards.size(), 3u);
    int points = 0;
    std::set<int> values;
    for (int id : cards) {
      const int value = (id - 1) / 4;  // 0 the aces .. 12 the kings
      values.insert(value);
      // An ace counts 1 and a nine 9, while tens and faces count 0: id 33 has value 8 and gives 9
      // points, id 37 has value 9 and gives none.
      points += value < 9 ? value + 1 : 0;
    }
    EXPECT_EQ(std::string(devserver::SlotMachine::kMiniThreeCards.handName), "9 Điểm");
    // Only the last digit counts, so a sum of 19 is nine points as well.
    EXPECT_EQ(points % 10, 9);
    EXPECT_EQ(values.size(), 3u) << "not three of a kind";
  }
}
