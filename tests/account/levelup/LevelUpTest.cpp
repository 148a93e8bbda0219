/*
 * Drives the level-up overlay through fake server replies while a table scene is open, then checks
 * what the node tree holds. A test opens the table, calls push to deliver one reply, and looks for
 * overlays, toasts and texts through the harness. Time moves on through h.advance, in
 * milliseconds, so the six-second life is checked from both sides without waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AccountFixture.h"
#include "BaseScene.h"
#include "MToast.h"
#include "harness/WidgetHarness.h"
#include "engine/SpriteFrameCache.h"
#include "level.pb.h"
#include "levelup/NodeLevelUp.h"

namespace accounttest {
namespace {

class LevelUpTest : public AccountTest {
 protected:
  void push(bool ok, bool levelUp, int level, const std::string& message = "") {
    auto* r = new BINLevelUpResponse();
    r->set_responsecode(ok);
    r->set_levelup(levelUp);
    // An empty message leaves the field unset, which is not the same as setting it to an empty
    // string.
    if (!message.empty()) r->set_message(message);
    auto* l = r->mutable_newlevel();
    l->set_level(level);
    l->set_name("n");
    l->set_maxexp(100);
    reply(r, 1219);
  }
  std::vector<NodeLevelUp*> overlays() { return h.findAll<NodeLevelUp>(); }
  bool toastShows(const std::string& wanted) {
    for (MToast* t : h.findAll<MToast>()) {
      if (t->getLabelMessage() && t->getLabelMessage()->getString() == wanted) return true;
    }
    return false;
  }
  bool shows(engine::Node* root, const std::string& text) {
    bool found = false;
    // The whole text must match, so "7" is not found in "17"; once found, later nodes cannot reset
    // the result.
    harness::Harness::walk(root, [&](engine::Node* n) { found = found || harness::Harness::text(n) == text; });
    return found;
  }
};

TEST_F(LevelUpTest, APushPlaysForSixSecondsThenGoes) {
  openTable();
  push(true, true, 7, "not shown");
  ASSERT_EQ(overlays().size(), 1u);
  NodeLevelUp* overlay = overlays().front();
  EXPECT_EQ(overlay->getParent(), table);
  EXPECT_EQ(overlay->getLocalZOrder(), BaseScene::kLevelUpZOrder);
  EXPECT_TRUE(shows(overlay, "7"));
  EXPECT_TRUE(shows(overlay, harness::gameText("TXT_LEVEUP")));
  EXPECT_FALSE(toastShows("not shown"));
  const std::string dir = LEVELUP_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/level_up.png"));
  // 5900 ms is just short of the six seconds; the next 150 ms bring the total to 6050, just past
  // them.
  h.advance(5900);
  EXPECT_EQ(overlays().size(), 1u);
  h.advance(150);
  EXPECT_TRUE(overlays().empty()) << "gone at 6.0 s";
}

TEST_F(LevelUpTest, ATouchRemovesItAtOnceAndNothingBelowReacts) {
  openTable();
  int below = 0;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    ++below;
    // Returning true would claim the touch, so the count stays 0 only if the overlay above the
    // table swallows it first.
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, table);
  push(true, true, 2);
  ASSERT_EQ(overlays().size(), 1u);
  h.tapAt(engine::Vec2(100, 100));
  EXPECT_TRUE(overlays().empty());
  EXPECT_EQ(below, 0);
}

TEST_F(LevelUpTest, LevelsShowAsNumbersAndPushesStack) {
  openTable();
  // Zero and negative levels are shown as they come, and the second push does not replace the
  // first overlay.
  for (int level : {0, -3}) push(true, true, level);
  ASSERT_EQ(overlays().size(), 2u);
  EXPECT_TRUE(shows(overlays()[0], "0"));
  EXPECT_TRUE(shows(overlays()[1], "-3"));
}

TEST_F(LevelUpTest, WithoutALevelUpOnlyTheMessageIsToasted) {
  openTable();
  push(true, false, 5, "Bạn nhận được 100 điểm");
  EXPECT_TRUE(overlays().empty());
  EXPECT_TRUE(toastShows("Bạn nhận được 100 điểm"));
  // The level-up flag alone is not enough: a failed response code raises no overlay.
  push(false, true, 5, "");
  EXPECT_TRUE(overlays().empty());
}

TEST_F(LevelUpTest, AMissingFrameLeavesTheTextsForTheSameTime) {
  openTable();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("level_3.png");
  // One missing frame empties the whole list; no partial animation is returned.
  ASSERT_TRUE(NodeLevelUp::getFrameAnimation(NodeLevelUp::kFrameFormat, NodeLevelUp::kFrames).empty());
  push(true, true, 9);
  ASSERT_EQ(overlays().size(), 1u);
  EXPECT_TRUE(shows(overlays().front(), "9"));
  h.advance(6050);
  EXPECT_TRUE(overlays().empty());
}

TEST_F(LevelUpTest, TheFramesAreHeldOnlyWhileTheyPlay) {
  const auto frames = NodeLevelUp::getFrameAnimation(NodeLevelUp::kFrameFormat, NodeLevelUp::kFrames);
  ASSERT_EQ(frames.size(), 5u);
  // Taken before the push, so a higher count afterwards comes from the playing overlay and not
  // from this vector.
  const unsigned int before = frames.front()->getReferenceCount();
  openTable();
  push(true, true, 4);
  EXPECT_GT(frames.front()->getReferenceCount(), before);
  h.advance(6100);
  EXPECT_LE(frames.front()->getReferenceCount(), before) << "nothing left holding them";
}

}  // namespace
}  // namespace accounttest
