// The floating bubble as a person drags and taps it (visible 1280 x 720,
// icon 100 x 100 from the picture pack).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common.h"
#include "MToast.h"
#include "MiniGameDelegates.h"
#include "bubble/MiniGamePopUp.h"
#include "engine/Engine.h"
#include "engine/View.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/WidgetHarness.h"
#include "texts/GameTexts.h"

namespace {

using engine::Vec2;

// Plays touches on the floating bubble and checks where it rests, what counts as a tap or a drag,
// and which zone a menu button reports to the receiver. The bubble is a single instance that
// outlives its scenes: host() takes it out of the old one, puts it into a new one and names the
// receiver, and setup and teardown destroy it so that no test inherits its place. The expected
// positions come from half the icon: 50 from each edge of 1280 x 720 leaves x from 50 to 1230 and
// y from 50 to 670.
class Receiver : public MiniGameIconDelegate {
 public:
  void onEventIconMiniGame(int zone) override { picks.push_back(zone); }
  std::vector<int> picks;
};

class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures come before the bubble is made, because its size of 100 x 100 is taken from
    // them.
    harness::installPicturePack();
    harness::loadGameTexts();
    MiniGamePopUp::destroyInstance();
    host(nullptr);
  }
  void TearDown() override {
    MiniGamePopUp::destroyInstance();
    // A test may have marked a game as open, which would turn a later pick into a toast.
    Common::getInstance()->clearMiniGame();
  }
  // A scene hosting the bubble as the lobby does.
  void host(Receiver* receiver) {
    auto* scene = engine::Scene::create();
    layer = engine::Layer::create();
    scene->addChild(layer, 0, 2000);
    bubble = MiniGamePopUp::getInstance();
    ASSERT_NE(bubble, nullptr);
    bubble->show();
    // Without a receiver of the test's own, picks go to the fixture's, which lives as long as the
    // fixture.
    bubble->setEvent(receiver ? receiver : &receiver_);
    // A node can have one parent, and on a second host() in a test the bubble still sits in the
    // previous layer.
    if (bubble->getParent()) bubble->removeFromParentAndCleanup(true);
    layer->addChild(bubble, 53);
    h.run(scene);
  }
  // A touch at the bubble's centre moved `moves` times towards `to`.
  void drag(const Vec2& to, int moves) {
    // Read once before the touch, as the bubble moves along while it is dragged.
    const Vec2 from = bubble->getPosition();
    ASSERT_TRUE(h.touchBegan(from));
    // The cast keeps the division from being whole-numbered, which would leave each step but the
    // last at the start. With 8 moves the finger goes 1/8, 2/8 and so on, and the last move
    // already lands on the target.
    for (int i = 1; i <= moves; ++i) h.touchMoved(from + (to - from) * (static_cast<float>(i) / moves));
    h.touchEnded(to);
  }
  void openMenu() {
    h.tapAt(bubble->getPosition());
    // Time for the flight to the centre and the opening of the menu.
    h.advance(800);
    ASSERT_FALSE(bubble->isCollapsed());
  }
  engine::Node* menuButton(int tag) {
    // The panel exists just while the menu is open, so a closed menu gives null.
    engine::Node* panel = bubble->getChildByTag(MiniGamePopUp::kPanelTag);
    return panel ? panel->getChildByTag(tag) : nullptr;
  }

  harness::Harness h;
  engine::Layer* layer = nullptr;
  MiniGamePopUp* bubble = nullptr;
  Receiver receiver_;
};

TEST_F(BubbleTest, StartsFlushRightAndClampsToTheScreen) {
  EXPECT_EQ(bubble->getTag(), MiniGamePopUp::kTag);
  EXPECT_EQ(bubble->getSize(), engine::Size(100, 100));
  EXPECT_EQ(bubble->getPosition(), Vec2(1230, 177));
  EXPECT_EQ(bubble->getOriginPos(), Vec2(1230, 177));
  EXPECT_NE(bubble->getChildByTag(MiniGamePopUp::kGlowTag), nullptr);
  // Each axis is clamped by itself: for (-5, 700) x rises to 50 and y falls to 670.
  const struct {
    Vec2 in, out;
  } clamps[] = {{{0, 0}, {50, 50}}, {{2000, 2000}, {1230, 670}}, {{640, 300}, {640, 300}}, {{-5, 700}, {50, 670}}};
  for (const auto& c : clamps) EXPECT_EQ(bubble->clampToScreen(c.in), c.out) << c.in.x << "," << c.in.y;
}

TEST_F(BubbleTest, SnapsToTheNearestEdge) {
  // The sides win within a fifth of the width, both limits included: 256 goes left and 1024 goes
  // right, 257 and 1023 do not. At (256, 500) the top is 220 away and the left 256, yet the left
  // is taken. Between the bands the height decides, and the exact middle, 360, goes to the bottom.
  const struct {
    Vec2 in, out;
  } snaps[] = {
      {{200, 400}, {50, 400}},   {{1100, 400}, {1230, 400}}, {{640, 300}, {640, 50}},  {{640, 500}, {640, 670}},
      {{256, 500}, {50, 500}},   {{257, 500}, {257, 670}},   {{1024, 300}, {1230, 300}}, {{1023, 300}, {1023, 50}},
      {{640, 360}, {640, 50}},
  };
  for (const auto& c : snaps) EXPECT_EQ(bubble->snapToEdge(c.in), c.out) << c.in.x << "," << c.in.y;
}

TEST_F(BubbleTest, SnapsRelativeToTheVisibleOrigin) {
  // The instance made in SetUp took its place from the old view, so a new one is made after the
  // change.
  MiniGamePopUp::destroyInstance();
  engine::View* view = engine::View::create("test");
  view->setFrameSize(1280, 720);
  // NO_BORDER keeps the scale at 1 here, so 80 of the 800 design units are cut off, 40 below and
  // 40 above.
  view->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::NO_BORDER);
  engine::Director::getInstance()->setOpenGLView(view);
  ASSERT_EQ(engine::Director::getInstance()->getVisibleOrigin(), Vec2(0, 40));
  ASSERT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(1280, 720));
  host(nullptr);
  // 177 above the visible origin at 40.
  EXPECT_EQ(bubble->getPosition(), Vec2(1230, 217));
  const Vec2 o(0, 40);
  const struct {
    Vec2 in, out;
  } snaps[] = {
      {{200, 400}, {50, 400}},  {{1100, 400}, {1230, 400}}, {{640, 300}, {640, 50}},
      {{640, 500}, {640, 670}}, {{640, 360}, {640, 50}},    {{640, 361}, {640, 670}},
  };
  // The table is relative to the origin. A snap that forgot the origin would compare 360 + 40 with
  // 360 and send the middle row to the top.
  for (const auto& c : snaps) EXPECT_EQ(bubble->snapToEdge(c.in + o), c.out + o) << c.in.x << "," << c.in.y;
  EXPECT_EQ(bubble->clampToScreen(Vec2(0, 0)), Vec2(50, 90));
}

TEST_F(BubbleTest, EightMovesAreATapNineADrag) {
  // The number of moves decides, not the distance: the finger travels far here and it is still a
  // tap.
  drag(Vec2(640, 500), 8);
  h.advance(800);
  EXPECT_FALSE(bubble->isCollapsed()) << "a tap opens the menu";
  EXPECT_EQ(bubble->getPosition(), Vec2(640, 360)) << "flown to the centre";
  ASSERT_NE(bubble->getChildByTag(MiniGamePopUp::kPanelTag), nullptr);
  EXPECT_NE(bubble->getChildByTag(MiniGamePopUp::kBlockerTag), nullptr);
  // While open it cannot be dragged; the tap closes it again.
  drag(Vec2(100, 100), 12);
  h.advance(800);
  EXPECT_TRUE(bubble->isCollapsed());
  // Twelve moves would be a drag on a closed bubble; here the bubble goes back to where it was
  // before opening, not to where the finger ended.
  EXPECT_EQ(bubble->getPosition(), Vec2(1230, 177)) << "back at the old resting place";
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kPanelTag), nullptr);
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kBlockerTag), nullptr);

  drag(Vec2(640, 500), 9);
  h.advance(400);
  EXPECT_TRUE(bubble->isCollapsed()) << "a drag opens nothing";
  EXPECT_EQ(bubble->getPosition(), Vec2(640, 670)) << "snapped to the top";
  // The new resting place is remembered, so closing a menu later returns the bubble here.
  EXPECT_EQ(bubble->getOriginPos(), Vec2(640, 670));
}

TEST_F(BubbleTest, MenuPicksAZoneOrToastsAnOpenGame) {
  Receiver receiver;
  host(&receiver);
  openMenu();
  const struct {
    int tag, zone;
  } buttons[] = {{97, 22}, {70, 19}, {69, 18}, {61, 17}, {71, 20}};
  for (const auto& b : buttons) ASSERT_NE(menuButton(b.tag), nullptr) << b.tag;
  // The pentagon: the slot at the top, the card games crossed over.
  EXPECT_GT(menuButton(97)->getPositionY(), menuButton(70)->getPositionY());
  EXPECT_LT(menuButton(70)->getPositionX(), menuButton(71)->getPositionX());
  EXPECT_LT(menuButton(61)->getPositionX(), menuButton(69)->getPositionX());
  std::filesystem::create_directories(MINIGAMES_SCREENSHOT_DIR);
  EXPECT_TRUE(harness::saveScreenshot(std::string(MINIGAMES_SCREENSHOT_DIR) + "/bubble_menu.png"));

  // Zone 19 belongs to button 70; marked as open, it gives a toast instead of a pick.
  Common::getInstance()->openMinigame(19);
  ASSERT_TRUE(h.tap(menuButton(70)));
  auto* toast = dynamic_cast<MToast*>(bubble->getChildByTag(MiniGamePopUp::kToastTag));
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->getLabelMessage()->getString(), harness::gameText("YOU_OPENED_GAME"));
  EXPECT_FALSE(bubble->isCollapsed()) << "the menu stays";
  EXPECT_TRUE(receiver.picks.empty());

  // Zone 18 is not open, so the pick goes out and the menu folds at once; no time passes before
  // the checks below.
  ASSERT_TRUE(h.tap(menuButton(69)));
  EXPECT_EQ(receiver.picks, std::vector<int>{18});
  EXPECT_TRUE(bubble->isCollapsed());
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kPanelTag), nullptr);
  EXPECT_EQ(bubble->getPosition(), bubble->getOriginPos());
}

TEST_F(BubbleTest, ATouchOutsideThePanelClosesTheMenu) {
  openMenu();
  // The corner lies outside the panel; the touch is taken, not passed on to what lies beneath.
  EXPECT_TRUE(h.tapAt(Vec2(20, 700)));
  h.advance(500);
  EXPECT_TRUE(bubble->isCollapsed());
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kPanelTag), nullptr);
}

TEST_F(BubbleTest, HiddenInfoExtendAtOnce) {
  openMenu();
  // With true the fold takes no animation: the checks follow without time passing.
  bubble->hiddenInfoExtend(true);
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kPanelTag), nullptr);
  EXPECT_EQ(bubble->getChildByTag(MiniGamePopUp::kBlockerTag), nullptr);
  EXPECT_EQ(bubble->getPosition(), Vec2(1230, 177));
  EXPECT_EQ(bubble->getScale(), 1.f);
  bubble->hiddenInfoExtend(true);  // closed already: nothing more
  EXPECT_TRUE(bubble->isCollapsed());
}

// A scene that hears the bubble's picks, telling an outside list.
class SceneReceiver : public engine::Node, public MiniGameIconDelegate {
 public:
  // The list belongs to the test, so it can still be read once this node has been freed.
  explicit SceneReceiver(std::vector<int>* picks) : picks_(picks) {}
  static SceneReceiver* create(std::vector<int>* picks) { return engine::createAutoreleased<SceneReceiver>(picks); }
  void onEventIconMiniGame(int zone) override { picks_->push_back(zone); }

 private:
  std::vector<int>* picks_;
};

// The bubble outlives the scenes it moves through: one that has gone (and
// been freed) before naming another receiver hears no pick.
TEST_F(BubbleTest, ASceneThatHasGoneHearsNoPick) {
  std::vector<int> picks;
  SceneReceiver* scene = SceneReceiver::create(&picks);
  layer->addChild(scene);
  bubble->setEvent(scene);
  openMenu();
  ASSERT_TRUE(h.tap(menuButton(97)));
  EXPECT_EQ(picks, std::vector<int>{22});
  scene->removeFromParent();
  h.frames(1);  // freed with the frame's pool
  openMenu();
  ASSERT_TRUE(h.tap(menuButton(70)));
  // The list still holds the first pick alone; the second finds no receiver and must not reach the
  // freed node.
  EXPECT_EQ(picks, std::vector<int>{22});
}

TEST_F(BubbleTest, MovesToAnotherSceneAndStillTakesTouches) {
  openMenu();
  // The host leaves: the menu folds and the bubble goes with cleanup.
  bubble->hiddenInfoExtend(true);
  bubble->removeFromParentAndCleanup(true);
  Receiver next;
  // The same instance, cleaned up with its old scene, has to take touches again in the new one.
  host(&next);
  EXPECT_EQ(bubble->getPosition(), Vec2(1230, 177));
  EXPECT_TRUE(bubble->isCollapsed());
  openMenu();
  ASSERT_TRUE(h.tap(menuButton(97)));
  EXPECT_EQ(next.picks, std::vector<int>{22});
}

}  // namespace
