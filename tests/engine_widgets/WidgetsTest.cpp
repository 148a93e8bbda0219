/*
 * Checks the engine's widgets, actions and recorded platform calls by building them in code,
 * driving them with a simulated clock and simulated touches, and reading back their state. The
 * fixture starts an empty scene before each test; tests that need time or touches add their node
 * to that scene and then advance the harness. Tests of pure layout or clamping leave the widget
 * out of the scene. Expected numbers follow from the sizes set in the test itself, so changing a
 * size means working out the expectations again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Size;
using engine::Vec2;

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    h.run(scene);
  }
  harness::Harness h;
  engine::Scene* scene = nullptr;
};

// One scroll position case. The moves are lambdas without captures, which is what lets them
// convert to a plain function pointer. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct ScrollCase {
  const char* name;
  void (*move)(engine::ui::ScrollView*);
  Vec2 inner;
};

class ScrollViewPositions : public WidgetsTest, public ::testing::WithParamInterface<ScrollCase> {};

// A 200 x 100 view onto a 600 x 400 container.
TEST_P(ScrollViewPositions, JumpsPlaceTheInnerContainer) {
  auto* view = engine::ui::ScrollView::create();
  view->setDirection(engine::ui::ScrollView::Direction::BOTH);
  view->setContentSize(Size(200, 100));
  view->setInnerContainerSize(Size(600, 400));
  GetParam().move(view);
  EXPECT_EQ(view->getInnerContainerPosition(), GetParam().inner);
}

// The inner position runs from view minus container to 0. Vertically that is 100 - 400 = -300 at
// the top and 0 at the bottom, so 50 percent gives -150. Horizontally it is 0 at the left and 200
// - 600 = -400 at the right, so 25 percent gives -100.
INSTANTIATE_TEST_SUITE_P(
    Moves, ScrollViewPositions,
    ::testing::Values(
        ScrollCase{"starts_at_top", [](engine::ui::ScrollView*) {}, Vec2(0, -300)},
        ScrollCase{"bottom", [](engine::ui::ScrollView* v) { v->jumpToBottom(); }, Vec2(0, 0)},
        ScrollCase{"top",
                   [](engine::ui::ScrollView* v) {
                     // The view already starts at the top, so it is moved away first; otherwise a
                     // jumpToTop that did nothing would pass.
                     v->jumpToBottom();
                     v->jumpToTop();
                   },
                   Vec2(0, -300)},
        ScrollCase{"half_vertical", [](engine::ui::ScrollView* v) { v->jumpToPercentVertical(50); }, Vec2(0, -150)},
        ScrollCase{"right", [](engine::ui::ScrollView* v) { v->jumpToRight(); }, Vec2(-400, -300)},
        ScrollCase{"quarter_horizontal", [](engine::ui::ScrollView* v) { v->jumpToPercentHorizontal(25); },
                   Vec2(-100, -300)},
        ScrollCase{"left",
                   [](engine::ui::ScrollView* v) {
                     // Moved away from the left edge first, for the same reason as in the top
                     // case.
                     v->jumpToRight();
                     v->jumpToLeft();
                   },
                   Vec2(0, -300)},
        ScrollCase{"percent_is_clamped", [](engine::ui::ScrollView* v) { v->jumpToPercentVertical(250); }, Vec2(0, 0)}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetsTest, ScrollToPercentTakesItsTime) {
  auto* view = engine::ui::ScrollView::create();
  view->setContentSize(Size(200, 100));
  view->setInnerContainerSize(Size(200, 500));
  scene->addChild(view);
  // The scroll runs from 100 - 500 = -400 to 0 in 250 ms. After 100 ms it must still be below 0,
  // and after 300 ms in total it must have stopped exactly at the end.
  view->scrollToPercentVertical(100, 0.25f, false);
  EXPECT_TRUE(view->isAutoScrolling());
  h.advance(100);
  EXPECT_LT(view->getInnerContainerPosition().y, 0.f);
  h.advance(200);
  EXPECT_FALSE(view->isAutoScrolling());
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(WidgetsTest, ScrollViewChildrenGoIntoTheInnerContainer) {
  auto* view = engine::ui::ScrollView::create();
  auto* child = engine::Node::create();
  view->addChild(child, 0, 42);
  EXPECT_EQ(child->getParent(), view->getInnerContainer());
  // Clears the items but must keep the inner container, since later children need it as their
  // parent.
  view->removeAllChildren();
  EXPECT_TRUE(view->getItemsInContainer().empty());
  EXPECT_NE(view->getInnerContainer(), nullptr);
}

TEST_F(WidgetsTest, ListViewStacksItemsFromTheTop) {
  auto* list = engine::ui::ListView::create();
  list->setContentSize(Size(100, 100));
  list->setItemsMargin(10);
  for (int i = 0; i < 3; ++i) {
    auto* item = engine::ui::Layout::create();
    item->setContentSize(Size(100, 40));
    list->pushBackCustomItem(item);
  }
  // 3 x 40 + 2 x 10.
  EXPECT_EQ(list->getInnerContainerSize(), Size(100, 140));
  // Positions are lower left corners measured from the bottom of the 140 high container: the first
  // item sits at 140 - 40 = 100, the last at 0.
  EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 100));
  EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(0, 0));
  list->removeItem(0);
  EXPECT_EQ(list->getItems().size(), 2u);
  // Two items need 2 x 40 + 10 = 90, which is raised to the view's height of 100.
  EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100)) << "never smaller than the view";
  list->removeAllItems();
  EXPECT_TRUE(list->getItems().empty());
}

TEST_F(WidgetsTest, PageViewTurnsPagesAndReports) {
  auto* pages = engine::ui::PageView::create();
  pages->setContentSize(Size(300, 200));
  int turns = 0;
  pages->addEventListener([&](engine::Ref*, engine::ui::PageView::EventType) { ++turns; });
  for (int i = 0; i < 3; ++i) pages->addPage(engine::ui::Layout::create());
  // The pages were added without a size of their own and take the view's.
  EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(300, 200));
  pages->scrollToPage(2);
  EXPECT_EQ(pages->getCurrentPageIndex(), 2);
  // Page 2 lies two page widths to the right, so the container moves by -2 x 300.
  EXPECT_EQ(pages->getInnerContainerPosition().x, -600.f);
  pages->setCurrentPageIndex(0);
  pages->scrollToPage(7);  // clamped to the last page
  EXPECT_EQ(pages->getCurrentPageIndex(), 2);
  // Three calls above ask for a page but two events are expected, so one of those calls has to
  // stay silent.
  EXPECT_EQ(turns, 2);
}

TEST_F(WidgetsTest, SliderFollowsTheTouchAlongItsAxis) {
  // Registered before the bar is loaded so that its length is known to be 200, which the
  // percentages below rest on.
  harness::registerPictureSize("sprite_sliderbar.png", 200, 20);
  auto* slider = engine::ui::Slider::create();
  slider->loadBarTexture("sprite_sliderbar.png", engine::ui::Widget::TextureResType::PLIST);
  slider->loadSlidBallTextures("sprite_keo.png", "", "", engine::ui::Widget::TextureResType::PLIST);
  slider->setMaxPercent(100);
  slider->setRotation(-90);  // a vertical slider, 0 at the bottom
  slider->setPosition(400, 300);
  std::vector<int> changes;
  slider->addEventListener([&](engine::Ref* s, engine::ui::Slider::EventType type) {
    if (type == engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) {
      changes.push_back(static_cast<engine::ui::Slider*>(s)->getPercent());
    }
  });
  scene->addChild(slider);
  // Turned by -90 degrees around y = 300, the 200 long bar spans y 200 to 400. A touch at 250
  // gives 50 / 200 = 25 percent and one at 380 gives 180 / 200 = 90. Lifting the finger at the
  // same point must not report another change.
  h.touchBegan(Vec2(400, 250));  // 50 below the middle: a quarter of the bar
  h.touchMoved(Vec2(400, 380));
  h.touchEnded(Vec2(400, 380));
  EXPECT_EQ(changes, (std::vector<int>{25, 90}));
  slider->setPercent(150);
  EXPECT_EQ(slider->getPercent(), 100);
}

TEST_F(WidgetsTest, LoadingBarClampsItsPercentAndKeepsANinePatchSize) {
  auto* bar = engine::ui::LoadingBar::create("loading_inside.png", engine::ui::Widget::TextureResType::PLIST, 30);
  EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
  bar->setPercent(140);
  EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
  bar->setPercent(-5);
  EXPECT_FLOAT_EQ(bar->getPercent(), 0.f);
  bar->setScale9Enabled(true);
  bar->setCapInsets(engine::Rect(5, 5, 5, 5));
  bar->setContentSize(Size(800, 24));
  EXPECT_EQ(bar->getContentSize(), Size(800, 24));
}

TEST_F(WidgetsTest, CheckBoxTogglesOnTouch) {
  auto* box = engine::ui::CheckBox::create("check_bg.png", "check_on.png");
  box->setPosition(200, 200);
  std::vector<bool> selected;
  box->addEventListener([&](engine::Ref*, engine::ui::CheckBox::EventType t) {
    selected.push_back(t == engine::ui::CheckBox::EventType::SELECTED);
  });
  scene->addChild(box);
  h.tap(box);
  h.tap(box);
  box->setSelected(true);
  // The two taps are reported, first on and then off. The setSelected call from code changes the
  // state without an event, so no third entry appears.
  EXPECT_EQ(selected, (std::vector<bool>{true, false}));
  EXPECT_TRUE(box->isSelected());
}

TEST_F(WidgetsTest, ProgressFromToRunsOnTheClock) {
  auto* timer = engine::ProgressTimer::create(engine::Sprite::create("ring.png"));
  timer->setType(engine::ProgressTimer::Type::RADIAL);
  scene->addChild(timer);
  timer->runAction(engine::ProgressFromTo::create(2.f, 0.f, 80.f));
  h.advance(1000);
  // Half of the 2 seconds have passed, so the value is near half of 80. The tolerance allows for
  // the clock moving in whole frames.
  EXPECT_NEAR(timer->getPercentage(), 40.f, 1.f);
  h.advance(1100);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 80.f);
  // A duration of 0 must reach its end value within a single frame and without dividing by the
  // duration.
  timer->runAction(engine::ProgressFromTo::create(0.f, 0.f, 0.f));
  h.frames(1);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0.f) << "cleared with (0, 0)";
  EXPECT_EQ(timer->getContentSize(), engine::PictureSizes::getInstance().getDefaultSize());
}

TEST_F(WidgetsTest, AnimateShowsEachFrameForItsDelay) {
  std::vector<engine::SpriteFrame*> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(engine::placeholderFrame("eat_" + std::to_string(i) + ".png"));
  auto* sprite = engine::Sprite::createWithSpriteFrame(frames[0]);
  scene->addChild(sprite);
  // Four frames of 0.3 s played twice last 4 x 0.3 x 2 = 2.4 s.
  auto* animation = engine::Animation::createWithSpriteFrames(frames, 0.3f, 2);
  auto* animate = engine::Animate::create(animation);
  EXPECT_FLOAT_EQ(static_cast<float>(animate->getDuration()), 2.4f);
  sprite->runAction(animate);
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    // Samples are taken 150 ms into each 300 ms frame, away from the moments when the picture
    // changes, so rounding of the clock cannot pick a neighbour.
    h.advance(150);
    seen.push_back(sprite->getImageName());
    h.advance(150);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"eat_0.png", "eat_1.png", "eat_2.png", "eat_3.png", "eat_0.png",
                                            "eat_1.png", "eat_2.png", "eat_3.png"}));
  h.advance(100);
  EXPECT_EQ(sprite->getImageName(), "eat_3.png") << "the last frame stays";
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(WidgetsTest, ScaleNinePatchKeepsItsSizeWhenThePictureChanges) {
  auto* bubble =
      engine::ui::Scale9Sprite::createWithSpriteFrameName("background_toast.png", engine::Rect(10, 10, 10, 10));
  bubble->setContentSize(Size(500, 80));
  // The size and cap insets given earlier must survive the new picture. The original size does
  // follow it, and is the default one because this test registers no size for the picture.
  bubble->setSpriteFrame("chat_bubble.png");
  EXPECT_EQ(bubble->getContentSize(), Size(500, 80));
  EXPECT_EQ(bubble->getCapInsets(), engine::Rect(10, 10, 10, 10));
  EXPECT_EQ(bubble->getOriginalSize(), engine::PictureSizes::getInstance().getDefaultSize());
}

TEST_F(WidgetsTest, WebViewAsksBeforeLoadingAndRecords) {
  auto* web = engine::experimental::ui::WebView::create();
  web->setContentSize(Size(800, 500));
  std::vector<std::string> finished;
  // Returning false refuses the load. The test is for a match at position 0, so an address that
  // merely contains the text further on would still be let through.
  web->setOnShouldStartLoading(
      [](engine::experimental::ui::WebView*, const std::string& url) { return url.find("close://") != 0; });
  web->setOnDidFinishLoading(
      [&](engine::experimental::ui::WebView*, const std::string& url) { finished.push_back(url); });
  scene->addChild(web);
  web->loadURL("https://example.vn/help/tlmn");
  EXPECT_EQ(web->getURL(), "https://example.vn/help/tlmn");
  EXPECT_FALSE(web->navigate("close://popup"));
  EXPECT_EQ(web->getURL(), "https://example.vn/help/tlmn") << "a refused link changes nothing";
  // The address is set at once, but the finish callback is expected after a frame has run.
  h.frames(1);
  EXPECT_EQ(finished, (std::vector<std::string>{"https://example.vn/help/tlmn"}));
  // The refused address is recorded as well, so both requests count.
  EXPECT_EQ(web->getRequestedURLs().size(), 2u);
}

TEST_F(WidgetsTest, MessageBoxIsRecorded) {
  engine::MessageBox("Không có kết nối", "Thông báo");
  ASSERT_EQ(engine::messageBoxCalls().size(), 1u);
  EXPECT_EQ(engine::messageBoxCalls()[0].message, "Không có kết nối");
  EXPECT_EQ(engine::messageBoxCalls()[0].title, "Thông báo");
}

TEST_F(WidgetsTest, ParticleSunRecordsWhatItWasGiven) {
  auto* sun = engine::ParticleSun::create();
  ASSERT_NE(sun, nullptr);
  sun->setStartColor(engine::Color4F(1, 1, 0, 1));
  sun->setSpeed(40);
  sun->setLife(0.8f);
  EXPECT_EQ(sun->getDuration(), engine::ParticleSystem::DURATION_INFINITY);
  EXPECT_FLOAT_EQ(sun->getSpeed(), 40.f);
  EXPECT_FLOAT_EQ(sun->getLife(), 0.8f);
  scene->addChild(sun);
  // Far longer than the particle life of 0.8 s, so the system stays active through its endless
  // duration and not through particles left over.
  h.advance(5000);
  EXPECT_TRUE(sun->isActive()) << "an endless system keeps going";
}

TEST_F(WidgetsTest, TextWidgetSizesToItsText) {
  auto* text = engine::ui::Text::create("Xin chào", "fonts/MyriadPro_Cond.txt", 20);
  ASSERT_NE(text, nullptr);
  // Width is half the font size for each character: 8 x 10 = 80. Characters count, not UTF-8
  // bytes, or the accented letter would make it 90.
  EXPECT_EQ(text->getContentSize(), Size(80, 20));
  text->setString("Chào");
  EXPECT_EQ(text->getContentSize(), Size(40, 20));
  scene->addChild(text);
  EXPECT_TRUE(harness::showsText(scene, "Chào"));
}

// The kit derives its own widgets and initialises them itself.
class KitButton : public engine::ui::Button {
 public:
  static KitButton* create(const std::string& path) {
    auto* b = new KitButton();
    // A failed init leaves an object no pool knows of, so it is deleted here. After success
    // autorelease hands it to the pool, and a caller who wants to keep it must retain it or add it
    // to a parent.
    if (!b->init(path)) {
      delete b;
      return nullptr;
    }
    b->autorelease();
    return b;
  }
};

class KitEditBox : public engine::ui::EditBox {
 public:
  static KitEditBox* create(const Size& size) {
    auto* b = new KitEditBox();
    // The background is made without a size; the init gives it the size of the box, which the test
    // below checks.
    if (!b->initWithSizeAndBackgroundSprite(size, engine::ui::Scale9Sprite::create("field.png"))) {
      delete b;
      return nullptr;
    }
    b->autorelease();
    return b;
  }
};

TEST_F(WidgetsTest, SubclassesInitialiseLikeTheFactories) {
  // The button takes its size from its picture, so the picture's size has to be registered before
  // the button is created.
  harness::registerPictureSize("btn.png", 90, 40);
  KitButton* button = KitButton::create("btn.png");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getContentSize(), Size(90, 40));
  EXPECT_TRUE(button->isTouchEnabled());
  KitEditBox* box = KitEditBox::create(Size(200, 40));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getBackground()->getContentSize(), Size(200, 40));
}

}  // namespace
