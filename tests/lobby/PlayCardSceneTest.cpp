/*
 * Checks what a betting table works out for itself: card sizes, dealing spots, the marks and
 * plates shown for a player, and the bet steps read from a room's configuration text. Players are
 * seated at one fixed point with pictures of known size, so expected positions can be computed by
 * hand. Nodes are looked up again by names built from the user id, and animations are checked by
 * moving the harness clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppRegistry.h"
#include "PlayCardScene.h"
#include "TableFixture.h"
#include "engine/Label.h"

namespace {

// Keeps each list of bet steps it is handed, so a test can tell a call with no steps from no call
// at all.
class BettingTable : public PlayCardScene {
 public:
  static BettingTable* create() { return engine::createAutoreleased<BettingTable>(); }
  void handlerBetSteps(std::vector<int> steps) override {
    heard.push_back(std::move(steps));
  }
  std::vector<std::vector<int>> heard;
};

class PlayCardSceneTest : public lobbytest::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Common::getInstance()->setZoneId(11);
    Common::getInstance()->setUserId(me);
    picture("card_cover.png", 100, 150);
    picture("avatar0.txt", 100, 100);
    table = BettingTable::create();
    main->addChild(table);
  }
  // Every avatar stands at (500, 400) whatever its seat index, so a difference between seats comes
  // from the table's rule and not from the avatar's place.
  PlayCardAvatar* seat(std::int64_t user, int position, bool playing = true) {
    PlayCardAvatar* a = PlayCardAvatar::create();
    a->loadAvatar(100001, position, std::to_string(user), "p", "0", 1, playing);
    a->setPosition(500, 400);
    table->addChild(a);
    return a;
  }
  const std::int64_t me = 77;
  BettingTable* table = nullptr;
};

TEST_F(PlayCardSceneTest, WiderCards) {
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  ASSERT_FLOAT_EQ(W, 1280);
  // A tenth of the 1280 wide view; the base class, reached by the qualified call, gives a twelfth.
  EXPECT_FLOAT_EQ(table->cardWidth(), 128);
  EXPECT_NEAR(table->PlayScene::cardWidth(), 106.67, 0.01);
  EXPECT_FLOAT_EQ(table->getCardScale(), 0.6f);
}

TEST_F(PlayCardSceneTest, DealingPointsFanOutBySeat) {
  // Cover scaled to 128 * 0.6 = 76.8 wide: s = 0.768, covers 115.2 high.
  const float s = 0.768f, cw = 100 * s, ch = 150 * s;
  // Lower left corner of the 100 by 100 seat, (450, 350). Seat 0 uses it for every index tried;
  // side seats move outward by a quarter card per index. Seat 2, index 2: 450 - 30 - 76.8 * 0.75 =
  // 362.4.
  const float x0 = 500 - 50, y0 = 400 - 50;
  struct Case {
    int seat, index;
    float x, y;
  } cases[] = {
      {0, 0, x0, y0},
      {0, 3, x0, y0},
      {1, 0, x0 - 100 * 0.3f - cw * 0.25f, y0 + ch * 0.5f * 1.15f - ch * 0.5f},
      {2, 2, x0 - 100 * 0.3f - cw * 0.75f, y0 + ch * 0.5f * 1.15f - ch * 0.5f},
      {3, 0, x0 + 100 * 1.3f + cw * 0.25f, y0 + ch * 0.5f * 1.15f - ch * 0.5f},
      {5, 1, x0 + 100 * 1.3f + cw * 0.5f, y0 + ch * 0.5f * 1.15f - ch * 0.5f},
  };
  for (const Case& c : cases) {
    engine::Vec2 p = table->getInitPos(seat(100 + c.seat, c.seat), c.index);
    EXPECT_NEAR(p.x, c.x, 0.01) << c.seat << "/" << c.index;
    EXPECT_NEAR(p.y, c.y, 0.01) << c.seat << "/" << c.index;
  }
}

TEST_F(PlayCardSceneTest, SecondPlayStatusSwapsThePictureAndPopsAgain) {
  PlayCardAvatar* a = seat(42, 1);
  table->showPlayStatus(3, a);
  h.advance(300);
  auto* picture = dynamic_cast<engine::Sprite*>(table->getChildByName("42"));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(table->getChildByName("bg_play_status42"), nullptr);
  EXPECT_FLOAT_EQ(picture->getScale(), 1.f);
  const auto children = table->getChildrenCount();
  // The second status must reuse the nodes of the first: same child count, same picture object,
  // and a scale back at zero because the pop starts over.
  table->showPlayStatus(5, a);
  EXPECT_EQ(table->getChildrenCount(), children);
  EXPECT_EQ(table->getChildByName("42"), picture);
  EXPECT_NE(picture->getImageName().find("play_status5.txt"), std::string::npos);
  EXPECT_FLOAT_EQ(picture->getScale(), 0.f);
  h.advance(300);
  EXPECT_FLOAT_EQ(picture->getScale(), 1.f);
  table->hiddenPlayStatus(42);
  EXPECT_EQ(table->getChildByName("42"), nullptr);
  EXPECT_EQ(table->getChildByName("bg_play_status42"), nullptr);
}

TEST_F(PlayCardSceneTest, HandPlates) {
  PlayCardAvatar* a = seat(42, 2);
  const std::string name = PlayCardScene::handPlateName(42);
  EXPECT_EQ(name, "42_emoticon_tag");

  table->showTextEmoticon(75, a, 2);
  engine::Node* plate = table->getChildByName(name);
  ASSERT_NE(plate, nullptr);
  EXPECT_NE(plate->getChildByTag(PlayCardScene::kHandPictureTag), nullptr);
  EXPECT_FLOAT_EQ(plate->getScale(), 0.7f);

  table->showTextEmoticon(3, a, 2);  // no picture for 3: the old plate goes, none comes
  EXPECT_EQ(table->getChildByName(name), nullptr);

  table->showTextEmoticon("Thung pha sanh", 0, a, 2, false);
  ASSERT_NE(table->getChildByName(name), nullptr);
  table->showTextEmoticon("", 0, a, 2, false);  // an empty text leaves it
  ASSERT_NE(table->getChildByName(name), nullptr);
  // A text with code 78 takes the old plate down and puts up none, unlike the empty text above,
  // which is ignored.
  table->showTextEmoticon("Mau thau", 78, a, 2, false);
  EXPECT_EQ(table->getChildByName(name), nullptr);

  table->showTextEmoticon("9", 0, a, 2, true);
  plate = table->getChildByName(name);
  ASSERT_NE(plate, nullptr);
  engine::Node* pair = plate->getChildByTag(PlayCardScene::kHandTextTag);
  ASSERT_NE(pair, nullptr);
  std::vector<std::string> texts;
  for (engine::Node* n : pair->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) texts.push_back(l->getString());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"9", ""}));

  // The text splits at the first run of blanks, and runs inside the rest shrink to one blank. The
  // pair is looked up again because the call may replace the plate it hung on.
  table->showTextEmoticon("3  diem  cao", 0, a, 2, true);
  pair = table->getChildByName(name)->getChildByTag(PlayCardScene::kHandTextTag);
  texts.clear();
  for (engine::Node* n : pair->getChildren()) texts.push_back(dynamic_cast<engine::Label*>(n)->getString());
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "diem cao"}));
}

TEST_F(PlayCardSceneTest, OwnHandPlateSitsOverTheOwnCards) {
  Common::getInstance()->setZoneId(3);
  PlayCardAvatar* own = seat(me, 0);
  table->showTextEmoticon("Cu lu", 0, own, 3, false);
  engine::Node* plate = table->getChildByName(PlayCardScene::handPlateName(me));
  ASSERT_NE(plate, nullptr);
  EXPECT_FLOAT_EQ(plate->getScale(), 1.f);
  // 614.4 + 64 = 678.4: the place follows from the screen and card widths, not from the seat's x
  // of 500.
  EXPECT_NEAR(plate->getPositionX(), 1280 * 0.48f + 2 * 128 * 0.25f, 0.01);
  EXPECT_EQ(plate->getLocalZOrder(), PlayCardScene::kStatusZOrder);
}

// A missing or malformed list still reaches the handler exactly once, as an empty one. Blanks
// around an item are trimmed, and an item that is not wholly a number is dropped, as "abc" and
// "3x" are. 99999999999 is past the int range and is dropped, not wrapped.
TEST_F(PlayCardSceneTest, RoomConfiguration) {
  struct Case {
    const char* text;
    std::vector<int> steps;
  } cases[] = {
      {R"({"betSteps":"100,200,500"})", {100, 200, 500}},
      {R"({"name":"x","betSteps":" 1 , 2 ,abc,3x,4"})", {1, 2, 4}},
      {R"({"other":"1"})", {}},
      {R"({"betSteps":[1,2]})", {}},
      {R"(["betSteps","1"])", {}},
      {"not json", {}},
      {R"({"betSteps":"99999999999"})", {}},
  };
  for (const Case& c : cases) {
    table->heard.clear();
    table->handlerRoomConfig(c.text);
    ASSERT_EQ(table->heard.size(), 1u) << c.text;
    EXPECT_EQ(table->heard[0], c.steps) << c.text;
  }
  // Only members with a string value are kept, in their order, so the number under b falls out.
  auto members = PlayCardScene::parseRoomConfig(R"({"a":"1","b":2,"c":"x"})");
  EXPECT_EQ(members, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"c", "x"}}));
}

}  // namespace
