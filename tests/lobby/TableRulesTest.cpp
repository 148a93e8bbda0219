/*
 * Checks the table rules by plain function calls, with no scene running: seats per zone, table
 * index to screen seat, seat coordinates, thrown items, chat history and the balances taken from a
 * money update. Most tests walk a list of inputs with their expected results. The helpers frame,
 * line and box build the inputs from simple numbers, so an expected value can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "TableRules.h"
#include "engine/Log.h"
#include "update_money.pb.h"

namespace {

TEST(TableSeats, CapacityByZone) {
  struct Case {
    int zone, seats;
  } cases[] = {{2, 5}, {3, 5}, {1, 6}, {11, 6}, {6, 2}, {15, 9}, {21, 9}, {4, 4}, {5, 4}, {12, 4}, {-1, 4}};
  for (const Case& c : cases) EXPECT_EQ(table::capacityOfZone(c.zone), c.seats) << "zone " << c.zone;
}

// The own player lands on seat 0 and the others follow in table order: (index - mine + capacity) %
// capacity. With capacity 4 and mine 3, index 1 gives (1 - 3 + 4) % 4 = 2. With mine -1 the same
// sum gives index 3 the seat (3 + 1 + 4) % 4 = 0.
TEST(TableSeats, TableIndexToScreenSeat) {
  struct Case {
    int capacity, mine, index, seat;
  } cases[] = {
      {4, 3, 1, 2}, {4, 3, 3, 0}, {4, 0, 3, 3}, {4, 2, 0, 2},
      // Not among the players: everyone moves one seat on.
      {4, -1, 3, 0}, {4, -1, 0, 1},
      {9, 0, 8, 8}, {2, 1, 0, 1}, {6, 5, 0, 1},
      // An own index outside the table counts as not seated.
      {4, 7, 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table::seatOfTableIndex(c.index, c.mine, c.capacity), c.seat)
        << "capacity " << c.capacity << " mine " << c.mine << " index " << c.index;
  }
}

TEST(TableSeats, IndexesOutsideTheTableGetNoSeat) {
  // Indexes count from 0, so one equal to the capacity is already outside. The pair {0, 0} needs
  // the range check to come before any remainder by the capacity, which would divide by zero.
  for (auto [index, capacity] : std::vector<std::pair<int, int>>{{-1, 4}, {4, 4}, {9, 9}, {100, 5}, {0, 0}}) {
    engine::LogCapture log;
    EXPECT_EQ(table::seatOfTableIndex(index, 0, capacity), -1) << index << " of " << capacity;
    EXPECT_TRUE(log.contains("no seat"));
  }
}

// A 1280 x 720 screen with a table picture of 1088 x 500 at (96, 110):
// B, the middle of its lower edge, is (640, 110); card width 1280 / 12.
table::SeatFrame frame() {
  table::SeatFrame f;
  f.table = engine::Rect(96, 110, 1088, 500);
  f.visibleOrigin = engine::Vec2(0, 0);
  f.visibleSize = engine::Size(1280, 720);
  f.cardWidth = 1280.f / 12;
  f.seatPicture = engine::Size(100, 120);
  return f;
}

TEST(TableSeats, PositionsMeasuredFromTheTable) {
  // Most seats are offset from B by card widths or by fractions of the table picture. Zone 5, seat
  // 0 lies 6 x 106.67 x 0.8 = 512 to the left, at x 128, and 25 above the edge, at y 135. Zone 15,
  // seat 0 uses the screen width and the seat picture instead: 1280 / 4.9 is about 261.2, and 1.1
  // x 120 = 132.
  const float cw = 1280.f / 12;
  const float k = 1280 * 0.075f * 0.65f;
  struct Case {
    int zone, seat;
    float x, y;
  } cases[] = {
      {5, 0, 640 - 6 * cw * 0.8f, 110 + 25},
      {5, 1, 640 + 0.51f * 1088, 110 + 0.62f * 500},
      {5, 2, 640, 110 + 510},
      {5, 3, 640 - 0.51f * 1088, 110 + 310},
      {6, 1, 640 + 5 * cw * 0.8f, 610},
      {4, 0, 640 - 4 * cw * 0.85f, 135},
      {4, 2, 640 + 4 * cw * 0.8f, 110 + 475},
      {3, 4, 640 - 544, 110 + 230},
      {2, 0, 640 - 0.18f * 1088, 110 + 95},
      {11, 3, 640 - 0.08f * 1088, 110 + 532.5f},
      {1, 5, 640 - 544, 110 + 230},
      {15, 0, 1280 / 4.9f, 1.1f * 120},
      {21, 4, 640 + 0.286f * 1088, 110 + 537.5f},
      {21, 8, 640 - 544, 110 + 450},
      {12, 0, k + 200, 110 + 75},
      {12, 1, 1280 - k - 20, 432},
      {12, 3, k + 20, 432},
      // Seats a zone does not have stay at B.
      {5, 4, 640, 110},
      {2, 5, 640, 110},
      {15, 9, 640, 110},
  };
  for (const Case& c : cases) {
    engine::Vec2 p = table::seatPosition(c.zone, c.seat, frame());
    EXPECT_NEAR(p.x, c.x, 0.01) << "zone " << c.zone << " seat " << c.seat;
    EXPECT_NEAR(p.y, c.y, 0.01) << "zone " << c.zone << " seat " << c.seat;
  }
}

TEST(ThrownItems, Table) {
  struct Case {
    int code;
    bool flies;
    std::string json;
    float scale, seconds;
  } cases[] = {
      {293, true, "bomb_json.txt", 1, 1.5f},   {294, true, "dep_json.txt", 0.9f, 1.5f},
      {295, false, "bear_json.txt", 0.8f, 1.8f}, {296, true, "tomato_json.txt", 1, 1.5f},
      {297, true, "egg_json.txt", 0.5f, 0.75f},  {298, false, "flower_json.txt", 0.9f, 2},
  };
  for (const Case& c : cases) {
    const table::ThrownItem* item = table::thrownItem(c.code);
    ASSERT_NE(item, nullptr) << c.code;
    // Items 295 and 298 have a null flyingFrame, so code that uses the frame has to test it first.
    EXPECT_EQ(item->flyingFrame != nullptr, c.flies) << c.code;
    std::string json = table::thrownItemJson(*item);
    EXPECT_EQ(json.substr(json.rfind('/') + 1), c.json);
    EXPECT_NE(table::thrownItemAtlas(*item).find("_atlas.txt"), std::string::npos);
    EXPECT_FLOAT_EQ(item->scale, c.scale);
    EXPECT_FLOAT_EQ(item->seconds, c.seconds);
  }
  // The codes 292 and 299 border the known range on both sides; an unknown code yields a null
  // pointer, which callers must check.
  for (int code : {0, 292, 299, 300, -293}) EXPECT_EQ(table::thrownItem(code), nullptr) << code;
}

// Degrees run clockwise from straight up, as atan2(dx, dy) gives them. For (100, -100) that is
// 135, whereas atan(dx / dy) would give -45 and point the item the opposite way. A flight to its
// own start has no direction and must give 0, not the NaN of 0 / 0.
TEST(ThrownItems, FlightAngleKeepsTheQuadrant) {
  struct Case {
    engine::Vec2 to;
    float degrees;
  } cases[] = {
      {{0, 100}, 0},     {{100, 100}, 45},  {{100, 0}, 90},    {{100, -100}, 135},
      {{0, -100}, 180},  {{-100, 0}, -90},  {{-100, -100}, -135}, {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    float a = table::flightAngle(engine::Vec2(0, 0), c.to);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, c.degrees, 1e-3) << c.to.x << "," << c.to.y;
  }
}

table::ChatLine line(int n) {
  table::ChatLine l;
  l.text = "line " + std::to_string(n);
  l.senderUserId = n;
  return l;
}

TEST(TableChat, HistoryKeepsTheLatestTwenty) {
  table::ChatHistory history;
  for (int i = 1; i <= 20; ++i) history.append(line(i));
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.lines().front().text, "line 1");
  history.append(line(21));
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.lines().front().text, "line 2");
  EXPECT_EQ(history.lines().back().text, "line 21");
}

TEST(TableChat, HistoryReplyOfThirtyKeepsTheLastTwenty) {
  std::vector<table::ChatLine> reply;
  for (int i = 1; i <= 30; ++i) reply.push_back(line(i));
  table::ChatHistory history;
  history.appendHistory(reply);
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.lines().front().text, "line 11");
  EXPECT_EQ(history.lines().back().text, "line 30");

  table::ChatHistory few;
  few.appendHistory({line(1), line(2)});
  EXPECT_EQ(few.size(), 2u);
}

// The message owns the added box, so the returned pointer must not be deleted or used after the
// message is gone.
BINMoneyBox* box(BINUpdateMoneyResponse& u, std::int64_t user, bool cash, std::int64_t current,
                 std::int64_t shown) {
  BINMoneyBox* b = u.add_moneyboxes();
  b->set_userid(user);
  b->set_iscash(cash);
  b->set_changemoney(shown);
  b->set_currentmoney(current);
  b->set_displaychangemoney(shown);
  return b;
}

// The callback gets the current balance, 1500, and not the change of 500. Boxes are applied in the
// order of the message, so the later cash box with 1400 has the last word.
TEST(OverlayMoney, EachOwnBoxByItsOwnCurrency) {
  const std::int64_t me = 5000000000LL;  // beyond 32 bits
  BINUpdateMoneyResponse update;
  update.set_responsecode(true);
  box(update, me, true, 1500, 500);
  box(update, 42, true, 99, 10);          // another user
  box(update, me, false, 700, -300);      // a loss in gold
  box(update, me, true, 1400, 0);         // nothing shown, still current
  // 5000000000 & 0xffffffff is 705032704; comparing ids in 32 bits would take this box for the
  // user's own and add a fourth entry.
  box(update, me & 0xffffffff, true, 1, 1);  // the low half of the id is not the id
  std::vector<std::pair<bool, std::int64_t>> applied;
  table::applyOwnMoneyBoxes(update, me, [&](bool cash, std::int64_t money) { applied.push_back({cash, money}); });
  std::vector<std::pair<bool, std::int64_t>> expected{{true, 1500}, {false, 700}, {true, 1400}};
  EXPECT_EQ(applied, expected);
}

}  // namespace
