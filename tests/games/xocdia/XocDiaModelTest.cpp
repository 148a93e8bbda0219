/*
 * Checks the Xoc Dia rules that need no table: which gates a result wins, how chip values follow
 * from a balance, how amounts split into chips and how a room configuration is read. Values go
 * straight into the functions and the results are compared, with no scene or clock. The chip tests
 * share one model fixture, and since the chip settings are global it puts them back after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "xocdia/XocDiaChips.h"
#include "xocdia/XocDiaGates.h"
#include "xocdia/XocDiaRoomConfig.h"

namespace {

using namespace xocdia;

// Results 0 to 4 win gate 10 when even and gate 11 when odd, plus the gate of their own number
// where there is one. There is no gate 2, so result 2 wins gate 10 alone, and -1 and 5 win
// nothing.
TEST(XocDiaGates, AResultWinsItsParityAndItsCount) {
  const struct {
    int result;
    std::set<int> gates;
  } cases[] = {{0, {0, 10}}, {1, {1, 11}}, {2, {10}}, {3, {3, 11}}, {4, {4, 10}}, {-1, {}}, {5, {}}};
  for (const auto& c : cases) {
    const std::vector<int> won = winningGates(c.result);
    EXPECT_EQ(std::set<int>(won.begin(), won.end()), c.gates) << c.result;
    // The set above hides repeated gates, so the count is compared as well; a gate listed twice
    // could be paid twice.
    EXPECT_EQ(won.size(), c.gates.size()) << c.result;
  }
}

TEST(XocDiaGates, TheTableInCreationOrder) {
  std::vector<int> ids, tags;
  for (const GateRow& r : gateTable()) {
    ids.push_back(r.typeId);
    tags.push_back(r.tag);
    EXPECT_EQ(r.chipCap, isSubGate(r.typeId) ? 50u : 100u) << r.typeId;
  }
  // Ids and tags are parallel lists in the order of the table, so a row moved or given another tag
  // shows up here.
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 0, 1, 3, 4}));
  EXPECT_EQ(tags, (std::vector<int>{145, 146, 152, 149, 148, 147}));
  EXPECT_EQ(gateNameKey(2), " ");
  EXPECT_EQ(gateNameKey(11), "UNEVEN");
  // The low 32 bits of this value are zero, so cutting it to an int would turn it into gate 0 and
  // give that gate's name.
  EXPECT_EQ(gateNameKey(std::int64_t(1) << 40), " ");
}

TEST(XocDiaGates, GateAmountsKeepLargeAmountsAndSkipWhatIsNotAGateAmount) {
  // The key x and the text "7" are skipped, 12.9 loses its fraction, the negative amount is kept,
  // and 3000000000 would not fit in 32 bits. The order of the JSON stays.
  const auto a = parseGateAmounts(R"({"10":3000000000,"x":5,"0":"7","4":12.9,"11":-2})");
  EXPECT_EQ(a, (std::vector<std::pair<int, std::int64_t>>{{10, 3000000000LL}, {4, 12}, {11, -2}}));
  EXPECT_TRUE(parseGateAmounts("{").empty());
  EXPECT_TRUE(parseGateAmounts("[1,2]").empty());
}

class ChipModelTest : public ::testing::Test {
 protected:
  // chipSettings returns the one shared object, and a test lowers its maximum to 20000; without
  // this reset later tests would get capped chips.
  void TearDown() override { chipSettings() = ChipSettings(); }
  XocXocChipModel model;
};

// b is the owner ratio in percent of the balance, and its number of digits picks the power of ten
// that multiplies 1, 5, 25 and 50. A balance of 5000000 at 20 gives b = 1000000, seven digits, so
// the chips start at 10000000.
TEST_F(ChipModelTest, StepsFollowTheOwnerShareOfTheBalance) {
  const struct {
    double ratio;
    std::int64_t money, minBet;
    std::vector<std::int64_t> steps;
  } cases[] = {
      {1, 50000, 500, {1000, 5000, 25000, 50000}},  // b = 500: three digits
      {1, 0, 0, {10, 50, 250, 500}},                // b = 0: one digit
      {1, 0, 500, {500, 2500, 12500, 25000}},       // raised to the minimum bet
      {20, 5000000, 100, {10000000, 50000000, 250000000, 500000000}},
      {0.5, 99999, 1, {1000, 5000, 25000, 50000}},  // b = 499 without a float
  };
  for (const auto& c : cases) {
    model.setOwnerRatio(c.ratio);
    EXPECT_EQ(model.stepsFor(c.money, c.minBet), c.steps) << c.ratio << " " << c.money;
  }
}

TEST_F(ChipModelTest, HugeBalancesStayBelowTheMaximumChipWithoutOverflow) {
  model.setOwnerRatio(1);
  for (std::int64_t money : {std::int64_t(1000000000000000LL), std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min()}) {
    for (std::int64_t s : model.stepsFor(money, 500)) {
      EXPECT_GT(s, 0) << money;
      EXPECT_LE(s, chipSettings().maxChipValue) << money;
    }
  }
  chipSettings().maxChipValue = 20000;
  // The steps would be 1000, 5000, 25000 and 50000; the last two are cut to the maximum, so two
  // chips may have the same value.
  EXPECT_EQ(model.stepsFor(50000, 500), (std::vector<std::int64_t>{1000, 5000, 20000, 20000}));
}

TEST_F(ChipModelTest, ConfiguredBaseStepsNeedFourValues) {
  model.setOwnerRatio(1);
  // Two values are not enough for the four chips, so the steps in use before stay.
  model.setBaseSteps({1, 2});
  EXPECT_EQ(model.stepsFor(50000, 0).size(), 4u);
  model.setBaseSteps({2, 4, 8, 16});
  EXPECT_EQ(model.stepsFor(50000, 0), (std::vector<std::int64_t>{2000, 4000, 8000, 16000}));
}

// An amount takes the lowest step that covers it: 1000 is still chip 1 while 1001 is already chip
// 5. Amounts above the last step take chip 50.
TEST_F(ChipModelTest, ChipTypeByThresholds) {
  const std::vector<std::int64_t> steps{1000, 5000, 25000, 50000};
  const std::pair<std::int64_t, int> cases[] = {{1, 1},     {1000, 1},  {1001, 5},  {5000, 5},
                                                {25000, 25}, {25001, 50}, {1LL << 40, 50}};
  for (const auto& [amount, type] : cases) EXPECT_EQ(model.chipType(amount, steps, 0), type) << amount;
}

TEST_F(ChipModelTest, AmountsAreDrawnAsChips) {
  // At 50 each this would be a hundred chips; ten are drawn, so the picture shows that the amount
  // is large, not how large.
  EXPECT_EQ(drawAmountAsChips(model, 5000, 0), std::vector<int>(10, 50));
  EXPECT_EQ(drawAmountAsChips(model, 130, 0), (std::vector<int>{50, 50, 25, 5}));
  EXPECT_EQ(drawAmountAsChips(model, 3, 0), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(drawAmountAsChips(model, -40, 0).empty());
  EXPECT_EQ(splitChips(49, 50), (std::pair<std::int64_t, std::int64_t>{49, 0}));
  EXPECT_EQ(splitChips(-60, 50), (std::pair<std::int64_t, std::int64_t>{-60, 0}));
  // The first number is what is left over and the second the count of whole chips: 130 is two
  // fifties and 30. Amounts below one chip, and negative ones, come back untouched.
  EXPECT_EQ(splitChips(130, 50), (std::pair<std::int64_t, std::int64_t>{30, 2}));
}

TEST_F(ChipModelTest, PayoutGroups) {
  // One group per chip value, however many chips it stands for: the two fifties in 130 make a
  // single group.
  EXPECT_EQ(payoutGroups(model, 130, 0), (std::vector<int>{50, 25, 5}));
  EXPECT_EQ(payoutGroups(model, 81, 0), (std::vector<int>{50, 25, 5, 1}));
  EXPECT_TRUE(payoutGroups(model, 0, 0).empty());
  EXPECT_TRUE(payoutGroups(model, -500, 0).empty());
  // The distance is the root of 60 * 60 + 80 * 80, exactly 100, and a flight needs more than that.
  EXPECT_FALSE(payoutFlies(0, 0, 60, 80));   // exactly 100 apart
  EXPECT_TRUE(payoutFlies(0, 0, 60, 80.5f));
}

// A member of the wrong type is left unset and does not spoil the others. In the row with one
// ratio, the key a and the value "x" are dropped while 4 with 15 stays.
TEST(XocDiaRoomConfig, MembersAreTypeChecked) {
  const struct {
    const char* json;
    bool steps;
    std::size_t ratios;
    bool owner;
    bool sub;
  } cases[] = {
      {R"({"betSteps":"1,2,3,4","betRatio":{"0":15,"10":1},"minBetOwnerRatio":20,"enableSubBetGate":true})", true, 2,
       true, true},
      {R"({"betSteps":"1,2,3"})", false, 0, false, false},
      {R"({"betSteps":"1,2,x,4"})", false, 0, false, false},
      {R"({"betSteps":[1,2,3,4]})", false, 0, false, false},
      {R"({"betRatio":[1,2]})", false, 0, false, false},
      {R"({"betRatio":{"a":1,"3":"x","4":15}})", false, 1, false, false},
      {R"({"minBetOwnerRatio":"20","enableSubBetGate":"true"})", false, 0, false, false},
      {"{not json", false, 0, false, false},
      {"", false, 0, false, false},
  };
  for (const auto& c : cases) {
    const RoomConfig r = parseRoomConfig(c.json);
    EXPECT_EQ(r.betSteps.has_value(), c.steps) << c.json;
    EXPECT_EQ(r.betRatios.size(), c.ratios) << c.json;
    EXPECT_EQ(r.ownerRatio.has_value(), c.owner) << c.json;
    EXPECT_EQ(r.enableSubBetGate.has_value(), c.sub) << c.json;
  }
  // A switch set to false is different from one that is missing, and a repeated key keeps both
  // entries, so the first and the last lookup give 15 and 7. A gate without an entry gives 0.
  const RoomConfig off = parseRoomConfig(R"({"enableSubBetGate":false,"betRatio":{"0":15,"0":7}})");
  EXPECT_EQ(off.enableSubBetGate, std::optional<bool>(false));
  EXPECT_EQ(firstRatioOf(off.betRatios, 0), 15);
  EXPECT_EQ(lastRatioOf(off.betRatios, 0), 7);
  EXPECT_EQ(firstRatioOf(off.betRatios, 3), 0);
}

}  // namespace
