// The wheel's members no screen reaches: the sector captions, the item
// lookup, the money update it can poll itself and the currency callback.
#include <string>
#include <vector>

#include "WheelFixture.h"
#include "engine/Label.h"
#include "engine/Layer.h"

namespace wheeltest {
namespace {

// Calls members of the wheel directly instead of through touches: laying captions on the sectors,
// looking an item up by id, polling a money update and the currency callback. Apart from the
// static lookup, the tests open the wheel first and then compare its state, the sprites' children
// or the requests sent before and after the call. Arguments that should have no effect, such as a
// null sprite or an unknown table, are passed as well.
class WheelMembersTest : public WheelTest {};

TEST_F(WheelMembersTest, AddCircleLaysOneTurnedCaptionASector) {
  ASSERT_NE(open(3), nullptr);
  const std::vector<std::string> captions = {" 500\nMON", "NỔ HŨ",     " 15K\nMON", "3K MON",
                                             "Trượt\nRồi", " 30K\nMON", "1K MON",    "150K\nMON",
                                             "5K MON",    " 50K\nMON", "10K\nMON",  "Thêm\nLượt"};
  // One list of twelve serves both wheels: the inner wheel's eight sectors take the first eight
  // captions, as the loop below checks.
  EXPECT_EQ(wheel->getSectorCaptions(), captions);
  const struct {
    int table;
    engine::Node* sprite;
    std::size_t sectors;
  } cases[] = {{1, wheel->getOuterSprite(), 12}, {0, wheel->getInnerSprite(), 8}};
  for (const auto& c : cases) {
    const engine::Color3B colour(200, 10, 10);
    // The sprite may already have children, so the new ones are told apart by name and also
    // counted as a difference.
    const std::size_t before = c.sprite->getChildren().size();
    wheel->addCircle(c.sprite, c.table, colour);
    std::vector<engine::Node*> layers;
    for (engine::Node* child : c.sprite->getChildren()) {
      if (child->getName() == VongQuayMayMan::kSectorName) layers.push_back(child);
    }
    ASSERT_EQ(layers.size(), c.sectors) << "table " << c.table;
    EXPECT_EQ(c.sprite->getChildren().size(), before + c.sectors);
    const float width = c.sprite->getContentSize().width;
    for (std::size_t k = 0; k < layers.size(); ++k) {
      auto* layer = dynamic_cast<engine::LayerColor*>(layers[k]);
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->getTag(), static_cast<int>(k));
      EXPECT_EQ(layer->getColor4B().a, 0) << "transparent";
      // Sectors are spread evenly from 0 degrees: 360 / 12 = 30 on the outer wheel, so sector 5
      // stands at 150; 360 / 8 = 45 on the inner one.
      EXPECT_FLOAT_EQ(layer->getRotation(), 360.f / static_cast<float>(c.sectors) * static_cast<float>(k));
      ASSERT_EQ(layer->getChildren().size(), 1u);
      auto* caption = dynamic_cast<engine::Label*>(layer->getChildren().front());
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->getString(), captions[k]) << "table " << c.table << " sector " << k;
      EXPECT_FLOAT_EQ(caption->getRotation(), -90.f);
      EXPECT_FLOAT_EQ(caption->getSystemFontSize(), width / 18.f);
    }
  }
  // Neither call has a result to compare; the test passes if they return without touching a
  // missing table or sprite.
  wheel->addCircle(wheel->getOuterSprite(), 2, engine::Color3B::WHITE);  // no such table: nothing
  wheel->addCircle(nullptr, 1, engine::Color3B::WHITE);
}

TEST_F(WheelMembersTest, GetIndexWheelFindsTheFirstItemOfAnIdOrGivesMinusOne) {
  const std::vector<WheelItem> items = {WheelItem("500", "", 43, 2, 500), WheelItem("15K", "", 48, 2, 15000),
                                        WheelItem("again", "", 48, 2, 1)};
  const struct {
    std::vector<WheelItem> items;
    int id;
    int expected;
  } cases[] = {{items, 43, 43}, {items, 48, 48}, {items, 54, -1}, {{}, 43, -1}};
  // The id itself comes back, not a position: 43 is at position 0 and gives 43. An id that is not
  // listed, or an empty list, gives -1.
  for (const auto& c : cases) EXPECT_EQ(VongQuayMayMan::getIndexWheel(c.items, c.id), c.expected) << c.id;
}

TEST_F(WheelMembersTest, APolledMoneyUpdateFollowsTheRoutedRule) {
  ASSERT_NE(open(3), nullptr);
  // Queues the update and calls the handler itself without stepping a frame. The empty event list
  // afterwards shows that the handler took the message out of the queue.
  auto polled = [&](std::vector<std::pair<std::int64_t, std::int64_t>> boxes, const char* reason) {
    queue(message_type::kUpdateMoney, moneyUpdate(std::move(boxes), reason));
    wheel->updateMoneyResponseHandler();
    EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());
  };
  polled({{-10000, 990000}}, "buyTurnLuckyWheel");
  EXPECT_EQ(Common::getInstance()->getCash(), 990000) << "a purchase is applied at once";
  EXPECT_FALSE(wheel->isMoneyHeld());
  ASSERT_EQ(host->reports.size(), 1u);
  // The host hears the new balance once, when the purchase is applied.
  EXPECT_EQ(host->reports[0], std::make_pair(true, 990000LL));
  // The prize would bring 990000 + 15000 = 1005000, but the balance must stay at 990000 while the
  // update is held.
  polled({{15000, 1005000}, {0, 5000000}}, "luckyWheel");
  EXPECT_TRUE(wheel->isMoneyHeld()) << "a prize waits for its spin";
  EXPECT_EQ(Common::getInstance()->getCash(), 990000);
  EXPECT_EQ(toastText(), "") << "nothing toasted on arrival";
}

TEST_F(WheelMembersTest, TheCurrencyCallbackSendsAndChangesNothing) {
  ASSERT_NE(open(3), nullptr);
  senders.sent.clear();
  engine::Node* spin = button(VongQuayMayMan::kSpinTag);
  // Both ends of a touch are tried, and a null sender after them; turns, spin state, toasts and
  // requests must all stay as they were.
  for (auto type : {engine::ui::Widget::TouchEventType::BEGAN, engine::ui::Widget::TouchEventType::ENDED}) {
    wheel->menuCallBackXUZUP(spin, type);
  }
  wheel->menuCallBackXUZUP(nullptr, engine::ui::Widget::TouchEventType::ENDED);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_EQ(wheel->getTurns(), 3);
  EXPECT_FALSE(wheel->isWheelSpinning());
  EXPECT_EQ(toastText(), "");
}

}  // namespace
}  // namespace wheeltest
