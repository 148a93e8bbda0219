/*
 * Pins down the picture number that each game's rule gives a card id, and the frame name built
 * from it. Static rules are checked through function pointers in one table, so the same loops test
 * worked values, one-to-one mapping and refusal of bad ids. The tests of names go through Card,
 * whose getActualName picks the rule from the current zone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Card.h"
#include "Common.h"
#include "engine/Log.h"

namespace {

struct Rule {
  const char* game;
  int (*number)(int);
  int expected[10];  // for ids 1, 2, 3, 4, 5, 8, 9, 12, 13, 52
};

// Columns of Rule::expected follow this order, so a change here needs the same change in every row
// below.
const int kIds[10] = {1, 2, 3, 4, 5, 8, 9, 12, 13, 52};

// Phom adds 44 and wraps after 52: id 9 gives 53 - 52 = 1. Mau Binh adds 48 in the same way. Ba
// Cay and Lieng are these two with the last two suits exchanged, and Xi To is Mau Binh with the
// suits moved on by one, the last becoming the first.
const Rule kRules[] = {
    {"Tien Len", &Card::tienLenNumber, {1, 2, 3, 4, 5, 8, 9, 12, 13, 52}},
    {"Phom", &Card::phomNumber, {45, 46, 47, 48, 49, 52, 1, 4, 5, 44}},
    {"Poker, Mau Binh", &Card::mauBinhNumber, {49, 50, 51, 52, 1, 4, 5, 8, 9, 48}},
    {"Ba Cay", &Card::threeCardNumber, {45, 46, 48, 47, 49, 51, 1, 3, 5, 43}},
    {"Lieng", &Card::liengNumber, {49, 50, 52, 51, 1, 3, 5, 7, 9, 47}},
    {"Xi To", &Card::xitoNumber, {50, 51, 52, 49, 2, 1, 6, 5, 10, 45}},
};

TEST(CardPictureRules, WorkedValues) {
  for (const Rule& rule : kRules) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(rule.number(kIds[i]), rule.expected[i]) << rule.game << " id " << kIds[i];
    }
  }
}

TEST(CardPictureRules, EachRuleIsOneToOneOverTheDeck) {
  for (const Rule& rule : kRules) {
    std::set<int> seen;
    for (int id = 1; id <= 52; ++id) {
      int n = rule.number(id);
      EXPECT_GE(n, 1) << rule.game << " id " << id;
      EXPECT_LE(n, 52) << rule.game << " id " << id;
      seen.insert(n);
    }
    // Two ids sharing a picture would leave the set short of 52.
    EXPECT_EQ(seen.size(), 52u) << rule.game;
  }
}

TEST(CardPictureRules, IdsOutsideTheDeckGiveNoPicture) {
  // 0 and 53 are the nearest misses on either side; the last value is close to the smallest int,
  // where arithmetic before the range check could overflow.
  for (int id : {0, -1, 53, 1000, -2147483647}) {
    for (const Rule& rule : kRules) EXPECT_EQ(rule.number(id), 0) << rule.game << " id " << id;
    engine::LogCapture log;
    Card card(id);
    EXPECT_EQ(card.name(), "");
    EXPECT_EQ(card.getXitoName(), "");
    EXPECT_EQ(card.getActualName(), "");
    EXPECT_TRUE(log.contains("not a card")) << id;
  }
}

// Puts the old zone back at the end of the scope, because Common is shared and a leftover zone
// would change the pictures in later tests.
class ZoneGuard {
 public:
  explicit ZoneGuard(int zone) : old_(Common::getInstance()->getZoneId()) { Common::getInstance()->setZoneId(zone); }
  ~ZoneGuard() { Common::getInstance()->setZoneId(old_); }

 private:
  int old_;
};

// Zones 5, 6 and 15 show the plain id.
TEST(CardPictureRules, ActualNameFollowsTheZoneInPlay) {
  struct Case {
    int zone, id;
    const char* frame;
  } cases[] = {
      {4, 8, "52x.png"},  {4, 9, "01x.png"},  {11, 3, "52x.png"}, {11, 4, "51x.png"}, {2, 4, "49x.png"},
      {2, 8, "01x.png"},  {3, 1, "49x.png"},  {12, 5, "01x.png"}, {1, 3, "48x.png"},  {5, 7, "07x.png"},
      {6, 52, "52x.png"}, {15, 1, "01x.png"},
  };
  for (const Case& c : cases) {
    ZoneGuard zone(c.zone);
    EXPECT_EQ(Card(c.id).getActualName(), c.frame) << "zone " << c.zone << " id " << c.id;
  }
}

TEST(CardPictureRules, FrameNamesHaveTwoDigits) {
  EXPECT_EQ(Card::frameName(1), "01x.png");
  EXPECT_EQ(Card::frameName(52), "52x.png");
  EXPECT_EQ(Card::frameName(0), "");
  EXPECT_EQ(Card::frameName(53), "");
}

}  // namespace
