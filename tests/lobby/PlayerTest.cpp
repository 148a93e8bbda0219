/*
 * Checks the player record's picture id, its two balances and its start state through a small
 * concrete subclass.
 */
#include <gtest/gtest.h>

#include "Player.h"

namespace {

class SeatedPlayer : public Player {
 public:
  using Player::Player;
  void setPostion(int position) override { seat = position; }
  int getTableIndex() override { return tableIndex; }
  int seat = -1;
  int tableIndex = 0;
};

TEST(PlayerRecord, OnlyRealPictureIdsCount) {
  // Stored ids 0, -5 and 99999 read back as 0, while 100000 and 100030 come back unchanged, so the
  // lower bound itself counts as a picture.
  struct Case {
    int stored, shown;
  } cases[] = {{0, 0}, {-5, 0}, {99999, 0}, {100000, 100000}, {100030, 100030}};
  for (const Case& c : cases) {
    SeatedPlayer p("an", "7", 1, 2, c.stored);
    EXPECT_EQ(p.getAvatarId(), c.shown) << c.stored;
  }
}

TEST(PlayerRecord, MoneyByCurrencyKeepsTheOther) {
  SeatedPlayer p("an", "7", 1000, 2000, 100001);
  p.setMoney(false, 5);
  EXPECT_EQ(p.getMoney(true), 1000);
  EXPECT_EQ(p.getMoney(false), 5);
  // 9000000000 needs more than 32 bits, so a balance narrowed to int on the way would fail here.
  p.setMoney(true, 9000000000LL);
  EXPECT_EQ(p.getCash(), 9000000000LL);
  EXPECT_EQ(p.getGold(), 5);
}

TEST(PlayerRecord, StartsPlayingAndNotWinning) {
  SeatedPlayer fresh;
  EXPECT_TRUE(fresh.isPlayer());
  EXPECT_FALSE(fresh.isWin());
  EXPECT_EQ(fresh.getName(), "");
  SeatedPlayer built("an", "123456789012", 1, 2, 100000);
  EXPECT_TRUE(built.isPlayer());
  SeatedPlayer copy(built);
  EXPECT_EQ(copy.getID(), "123456789012");
  EXPECT_EQ(copy.getAvatarId(), 100000);
}

}  // namespace
