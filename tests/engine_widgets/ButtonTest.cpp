/*
 * Drives a Button with simulated touches and checks the events it reports, the picture and title
 * it shows, and whether touches reach what lies beneath. The fixture stacks a counting listener
 * under the button in one scene and records the button's events as strings. A touch therefore
 * shows up either in the events list or in the counter below. Two parameterised suites cover the
 * phases of a touch and the states in which a button refuses one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;
using Type = Widget::TouchEventType;

// Strings instead of enumerators make a failed comparison of event lists readable.
const char* name(Type t) {
  switch (t) {
    case Type::BEGAN:
      return "began";
    case Type::MOVED:
      return "moved";
    case Type::ENDED:
      return "ended";
    case Type::CANCELED:
      return "cancelled";
  }
  return "?";
}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registered size stands in for a picture file and gives the button its box: 120 x 60
    // around (640, 360), so x 580..700 and y 330..390.
    harness::registerPictureSize("btn_ok.png", 120, 60);
    scene = engine::Scene::create();
    // A full-screen listener under the button sees what the button lets through.
    below = engine::Layer::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++belowTouches;
      // Claims the touch; the counter goes up once per touch, not once per event.
      return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    scene->addChild(below, 0);
    // An extra level between scene and button lets a test hide the parent and leave the button's
    // own flag alone.
    parent = engine::Node::create();
    scene->addChild(parent, 1);
    button = Button::create("btn_ok.png");
    button->setPosition(640, 360);
    button->addTouchEventListener([this](engine::Ref*, Type t) { events.push_back(name(t)); });
    parent->addChild(button);
    h.run(scene);
  }

  Vec2 centre() const { return harness::Harness::worldCenter(button); }

  harness::Harness h;
  engine::Scene* scene = nullptr;
  engine::Layer* below = nullptr;
  engine::Node* parent = nullptr;
  Button* button = nullptr;
  std::vector<std::string> events;
  int belowTouches = 0;
};

TEST_F(ButtonTest, SizeComesFromTheNormalPicture) {
  EXPECT_EQ(button->getContentSize(), engine::Size(120, 60));
  EXPECT_EQ(button->getNormalImage(), "btn_ok.png");
}

// One touch from start to finish. With end false the finger stays down, so no closing event is
// expected.
struct PhaseCase {
  const char* name;
  std::vector<Vec2> moves;  // offsets from the centre, after the touch began there
  bool end;
  std::vector<std::string> events;
};

class ButtonPhases : public ButtonTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ButtonPhases, EventsFollowTheTouch) {
  const PhaseCase& c = GetParam();
  EXPECT_TRUE(h.touchBegan(centre()));
  EXPECT_TRUE(button->isHighlighted());
  // Without moves the touch ends where it began.
  Vec2 last = centre();
  for (const Vec2& m : c.moves) {
    // Offsets count from the centre, not from the previous move: (200, 0) followed by (0, 0)
    // leaves the box and comes back to the middle.
    last = centre() + m;
    h.touchMoved(last);
  }
  if (c.end) h.touchEnded(last);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(belowTouches, 0) << "the button swallows what it takes";
}

// The position at release decides the last event. An offset of 200 is beyond the half width of 60,
// so release there gives "cancelled", while coming back first gives "ended". Leaving the box adds
// no event of its own, just the ordinary "moved".
INSTANTIATE_TEST_SUITE_P(
    Phases, ButtonPhases,
    ::testing::Values(PhaseCase{"began_only", {}, false, {"began"}}, PhaseCase{"tap", {}, true, {"began", "ended"}},
                      PhaseCase{"move_inside", {Vec2(10, 5)}, true, {"began", "moved", "ended"}},
                      // Leaving the button before lifting the finger cancels the press.
                      PhaseCase{"move_out", {Vec2(200, 0)}, true, {"began", "moved", "cancelled"}},
                      PhaseCase{
                          "out_and_back", {Vec2(200, 0), Vec2(0, 0)}, true, {"began", "moved", "moved", "ended"}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, CancelledTouchReportsCancelled) {
  h.touchBegan(centre());
  h.touchCancelled(centre());
  EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled"}));
  EXPECT_FALSE(button->isHighlighted());
}

// The block function is a plain pointer, so the lambdas in the table cannot capture; button and
// parent come in as arguments.
struct BlockedCase {
  const char* name;
  void (*block)(Button* button, engine::Node* parent);
};

class ButtonBlocked : public ButtonTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(ButtonBlocked, TakesNoTouchAndLetsItThrough) {
  GetParam().block(button, parent);
  h.tapAt(centre());
  EXPECT_TRUE(events.empty());
  // Exactly one: the tap must fall through to the layer below, not vanish in a button that refuses
  // it.
  EXPECT_EQ(belowTouches, 1);
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonBlocked,
    ::testing::Values(BlockedCase{"disabled", [](Button* b, engine::Node*) { b->setEnabled(false); }},
                      BlockedCase{"invisible", [](Button* b, engine::Node*) { b->setVisible(false); }},
                      BlockedCase{"invisible_parent", [](Button*, engine::Node* p) { p->setVisible(false); }},
                      BlockedCase{"touch_disabled", [](Button* b, engine::Node*) { b->setTouchEnabled(false); }}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, MissesOutsideItsBox) {
  // Half the box is 60 x 30. An offset of 61 misses by one unit, and (59, 29) lies one unit inside
  // on both axes.
  h.tapAt(centre() + Vec2(61, 0));
  EXPECT_TRUE(events.empty());
  h.tapAt(centre() + Vec2(59, 29));
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, BoxFollowsScaleAndRotation) {
  button->setRotation(90);  // now 60 wide, 120 high on screen
  // 55 up would miss the unrotated box, whose half height is 30, but fits the rotated half height
  // of 60. 55 to the right is the reverse: inside before the turn, outside after it.
  h.tapAt(centre() + Vec2(0, 55));
  EXPECT_EQ(events.size(), 2u);
  events.clear();
  h.tapAt(centre() + Vec2(55, 0));
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, AReenabledButtonTakesTouchesAgain) {
  button->setEnabled(false);
  h.tapAt(centre());
  button->setEnabled(true);
  h.tapAt(centre());
  // One pair of events for two taps: the first tap, made while disabled, leaves no trace.
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, ClippingScrollViewHidesTheButtonFromTouches) {
  auto* view = engine::ui::ScrollView::create();
  view->setContentSize(engine::Size(100, 100));
  view->setPosition(Vec2(0, 0));
  scene->addChild(view, 2);
  Button* inside = Button::create("btn_ok.png");
  // At 60 high the button covers y 120..180, wholly above a view that is 100 high.
  inside->setPosition(50, 150);  // above the view's box
  int taken = 0;
  inside->addTouchEventListener([&](engine::Ref*, Type) { ++taken; });
  view->addChild(inside);
  // (60, 30) is the middle of the button in its own coordinates, so the tap would hit if clipping
  // did not matter.
  h.tapAt(inside->convertToWorldSpace(Vec2(60, 30)));
  EXPECT_EQ(taken, 0);
  view->setClippingEnabled(false);
  h.tapAt(inside->convertToWorldSpace(Vec2(60, 30)));
  // With clipping off the same tap counts twice, once for began and once for ended.
  EXPECT_EQ(taken, 2);
}

TEST_F(ButtonTest, ShowsTheImageOfItsState) {
  button->loadTextureDisabled("btn_off.png");
  button->loadTexturePressed("btn_down.png");
  EXPECT_EQ(button->getCurrentImage(), "btn_ok.png");
  h.touchBegan(centre());
  EXPECT_EQ(button->getCurrentImage(), "btn_down.png");
  h.touchEnded(centre());
  // setBright() changes the picture by itself. It is set back to true below so that the last check
  // depends on setEnabled() alone.
  button->setBright(false);
  EXPECT_EQ(button->getCurrentImage(), "btn_off.png");
  button->setBright(true);
  button->setEnabled(false);
  EXPECT_EQ(button->getCurrentImage(), "btn_off.png");
}

TEST_F(ButtonTest, TitleIsCentredAndFoundByText) {
  button->setTitleText("Đăng nhập");
  button->setTitleFontSize(33);
  button->setTitleColor(engine::Color3B::BLACK);
  // Half of 120 x 60. After the resize to 300 x 80 the same rule gives (150, 40).
  EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(60, 30));
  EXPECT_EQ(harness::findButtonByTitle(scene, "Đăng nhập"), button);
  EXPECT_TRUE(harness::showsText(scene, "nhập"));
  // A custom size (nine-patch on) moves the title with the centre.
  button->setScale9Enabled(true);
  button->setContentSize(engine::Size(300, 80));
  EXPECT_EQ(button->getContentSize(), engine::Size(300, 80));
  EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(150, 40));
  EXPECT_TRUE(button->getChildren().empty()) << "the title is part of the button, not a child";
}

TEST_F(ButtonTest, IgnoringAdaptKeepsTheGivenSize) {
  button->setContentSize(engine::Size(10, 10));
  EXPECT_EQ(button->getContentSize(), engine::Size(120, 60)) << "follows the picture by default";
  // From here the given size wins, even over a new normal picture loaded later.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(engine::Size(200, 90));
  button->loadTextureNormal("btn_other.png");
  EXPECT_EQ(button->getContentSize(), engine::Size(200, 90));
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton) {
  button->setTag(77);
  button->addTouchEventListener([this](engine::Ref*, Type t) {
    // The button leaves its parent while its own touch is still being delivered, so the dispatch
    // must survive the removal.
    if (t == Type::ENDED) button->removeFromParent();
  });
  h.tapAt(centre());
  h.frames(1);
  // Looked up by tag because the button may already be destroyed and its pointer must not be used.
  EXPECT_EQ(harness::Harness::find(scene, 77), nullptr);
}

}  // namespace
