// The history row nodes no screen creates, of the card games and the
// wheel: the separator near the top and each text at its share of the width.
#include <functional>
#include <string>
#include <vector>

#include "CardReelFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "history/CardGameHistory.h"
#include "wheel/PopupLichSuLuckyWheel.h"

namespace cardtest {
namespace {

// Builds history rows straight from records, without a popup, and checks where their parts stand.
// One test runs six row types of the card games and the wheel through the same loop, comparing
// each row's labels by index with a list of Text. The other looks at the card pictures in the last
// column of a spin row. Child order matters in both, since labels and cards are matched in the
// order they were added.
struct Text {
  std::string text;
  float x;
};

class HistoryRowsTest : public CardTest {};

TEST_F(HistoryRowsTest, EachRowPutsItsTextsAtTheirShareOfTheWidth) {
  // With W = 900 the three-column rows centre their texts at 150, 450 and 750. The card spin row
  // has four columns, with texts at 112.5, 337.5 and 562.5 and the cards in the fourth.
  constexpr float W = 900.f, H = 90.f;
  // One record serves both games: the card row shows stake and win, the wheel row shows extra1 and
  // extra2.
  SpinHistory spin;
  spin.time = "0";
  spin.stake = 3000000000LL;
  spin.win = 1500000;
  spin.cardIds = {1, 5, 52};
  spin.extra1 = "Vòng 2";
  spin.extra2 = "15K";
  TopUserHistory top;
  // 60000 ms after the epoch, hence 00:01, which tells this row's time from the "0" of the others.
  top.time = "60000";
  top.name = "NguyễnVănAnhHùng";
  top.stake = 1000;
  top.win = 2500000;
  top.cardsText = "Thùng phá sảnh";
  BreakJarHistory jar;
  jar.time = "0";
  jar.name = "Lan";
  jar.amount = 1500000;
  const std::string zero = "00:00 01/01/1970", minute = "00:01 01/01/1970";
  const std::string shortName = Common::getDisplayNameSubText(top.name);
  const struct {
    const char* what;
    // Rows are built inside the loop, so the records captured by reference must outlive it.
    std::function<engine::Node*()> make;
    std::vector<Text> texts;
  } cases[] = {
      {"card spins", [&] { return ItemSpinHistory::createMoneyLog(spin, 0, W, H); },
       {{zero, W / 8}, {"3.000.000.000", 3 * W / 8}, {"1.500.000", 5 * W / 8}}},
      {"card top players", [&] { return ItemTopUser::createMoneyLog(top, 1, W, H); },
       {{minute, 0.175f * W}, {shortName, 0.35f * W}, {"1.000", 0.525f * W}, {"2.500.000", 0.675f * W},
        {"Thùng phá sảnh", 0.875f * W}}},
      {"card jackpots", [&] { return ItemNohuHistory::createMoneyLog(jar, 2, W, H); },
       {{"Lan", W / 6}, {"1.500.000", W / 2}, {zero, 5 * W / 6}}},
      {"wheel spins", [&] { return ItemSpinHistoryLuckyWheel::createMoneyLog(spin, 0, W, H); },
       {{zero, W / 6}, {"Vòng 2", W / 2}, {"15K", 5 * W / 6}}},
      {"wheel top players", [&] { return ItemTopUserLuckyWheel::createMoneyLog(top, 0, W, H); },
       {{shortName, W / 6}, {minute, W / 2}, {"2.500.000", 5 * W / 6}}},
      {"wheel jackpots", [&] { return ItemNohuHistoryLuckyWheel::createMoneyLog(jar, 0, W, H); },
       {{"Lan", W / 6}, {"1.500.000", W / 2}, {zero, 5 * W / 6}}},
  };
  for (const auto& c : cases) {
    engine::Node* row = c.make();
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(row->getContentSize(), engine::Size(W, H)) << c.what;
    std::vector<const engine::Label*> labels;
    const engine::Sprite* separator = nullptr;
    for (const engine::Node* child : row->getChildren()) {
      if (auto* l = dynamic_cast<const engine::Label*>(child)) labels.push_back(l);
      // Takes the first sprite only, because a spin row also holds card sprites; the separator has
      // to be added before them.
      if (auto* s = dynamic_cast<const engine::Sprite*>(child); s && !separator) separator = s;
    }
    // Stops here on a mismatch, as the loop below indexes both lists together.
    ASSERT_EQ(labels.size(), c.texts.size()) << c.what;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i]->getString(), c.texts[i].text) << c.what << " " << i;
      EXPECT_FLOAT_EQ(labels[i]->getPositionX(), c.texts[i].x) << c.what << " " << i;
      EXPECT_FLOAT_EQ(labels[i]->getPositionY(), H / 2) << c.what << " " << i;
      // A row 90 high gives a font size of 90 / 4.5 = 20.
      EXPECT_FLOAT_EQ(labels[i]->getSystemFontSize(), H / 4.5f) << c.what;
    }
    ASSERT_NE(separator, nullptr) << c.what;
    EXPECT_FLOAT_EQ(separator->getPositionX(), W / 2) << c.what;
    // Measured from the separator's own height: one 2 high would stand at 90 - 4 = 86.
    EXPECT_FLOAT_EQ(separator->getPositionY(), H - 2 * separator->getContentSize().height) << c.what;
  }
}

TEST_F(HistoryRowsTest, TheSpinRowShowsItsCardsInMiniPokerPicturesAboutTheLastColumn) {
  constexpr float W = 800.f, H = 80.f;
  SpinHistory spin;
  spin.time = "0";
  spin.cardIds = {1, 5, 52};
  ItemSpinHistory* row = ItemSpinHistory::createMoneyLog(spin, 0, W, H);
  ASSERT_NE(row, nullptr);
  std::vector<const engine::Sprite*> cards;
  for (const engine::Node* child : row->getChildren()) {
    auto* s = dynamic_cast<const engine::Sprite*>(child);
    // Cards are made from sprite frames and the separator is not, which leaves exactly the three
    // cards.
    if (s && s->getSpriteFrame()) cards.push_back(s);
  }
  ASSERT_EQ(cards.size(), 3u);
  // Adding 48 and wrapping past 52: 1 gives 49, 5 gives 53 and so 01, 52 gives 100 and so 48.
  const char* frames[] = {"49x.png", "01x.png", "48x.png"};
  for (std::size_t k = 0; k < cards.size(); ++k) {
    EXPECT_EQ(cards[k]->getSpriteFrame()->getName(), frames[k]);
    // Cards are scaled to 0.8 of the row's height, here 64.
    EXPECT_FLOAT_EQ(cards[k]->getContentSize().height * cards[k]->getScale(), 0.8f * H);
  }
  const float half = cards[0]->getContentSize().width * cards[0]->getScale() / 2;
  // The group is centred on the fourth column, at 7 * 800 / 8 = 700.
  EXPECT_FLOAT_EQ(cards[1]->getPositionX(), 7 * W / 8) << "the middle card on the column";
  EXPECT_NEAR(cards[2]->getPositionX() - cards[1]->getPositionX(), half, 1e-3) << "each covers half the one before";
}

}  // namespace
}  // namespace cardtest
