/*
 * Renders small scenes to image files and checks single pixels and pixel counts in the result. The
 * CaptureTest fixture builds a red layer with a yellow label. Its tests alter that scene as
 * needed, run it, save it and usually read it back through Picture. Screen capture to JPEG, a
 * failing save and RenderTexture take their own routes to a file. The last test builds a larger
 * scene at the harness's default size and leaves its picture in the build tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Color4B;
using engine::Vec2;

struct Pixel {
  int r, g, b, a;
};

// Holds a decoded PNG as rows of RGBA bytes, top row first. Check ok() before reading pixels: at()
// does no range check, and an unreadable file leaves the buffer empty.
class Picture {
 public:
  // The read happens in the body on purpose. In the initialiser list it would run before w_ and h_
  // get their default zeros, and those would wipe out the size just read.
  explicit Picture(const std::string& path) { rgba_ = testimg::readPng(path, w_, h_); }
  bool ok() const { return !rgba_.empty(); }
  int width() const { return w_; }
  int height() const { return h_; }
  // World coordinates (y up) of a 1:1 frame.
  Pixel at(int x, int yUp) const {
    // Flips the vertical axis: in a picture 180 high, yUp 5 is row 174.
    const int y = h_ - 1 - yUp;
    const unsigned char* p = &rgba_[(std::size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The far edges are excluded, so (100, 70, 220, 110) covers 120 x 40 = 4800 pixels.
  int count(int x0, int y0, int x1, int y1, bool (*match)(const Pixel&)) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += match(at(x, y)) ? 1 : 0;
    }
    return n;
  }

 private:
  std::vector<unsigned char> rgba_;
  int w_ = 0, h_ = 0;
};

// Exact values work here because PNG keeps colours unchanged.
bool isLayerRed(const Pixel& p) { return p.r == 200 && p.g == 30 && p.b == 30; }
// A range around the label's (255, 230, 0), so slightly blended pixels still count. The red layer
// has a green value of 30 and cannot match.
bool isYellowText(const Pixel& p) { return p.r > 180 && p.g > 180 && p.b < 90; }
bool isGreen(const Pixel& p) { return p.g > 150 && p.r < 60 && p.b < 60; }

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    // Frame and design size are equal, so one world unit is one pixel and the tests can use node
    // positions as picture coordinates.
    view->setFrameSize(320, 180);
    view->setDesignResolutionSize(320, 180, engine::ResolutionPolicy::NO_BORDER);
    scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(200, 30, 30, 255)), 0);
    label = engine::Label::createWithTTF("VELKRO", "fonts/f.txt", 40);
    label->setTextColor(Color4B(255, 230, 0, 255));
    // Six letters at half the font size each make 120 wide, and one line is 40 high.
    label->setPosition(160, 90);  // spans x 100..220, y 70..110
    scene->addChild(label, 1);
  }

  Picture capture(const std::string& name) {
    const std::string path = h.tempDir() + "/" + name;
    // A failed save does not stop the test here; the unreadable picture then trips the caller's
    // check of ok().
    EXPECT_TRUE(harness::saveScreenshot(path));
    return Picture(path);
  }

  harness::Harness h;
  engine::Scene* scene = nullptr;
  engine::Label* label = nullptr;
};

TEST_F(CaptureTest, WireframeShowsTheLayerColourAndTheLabel) {
  // Each test runs the scene itself, after its own changes, which is why SetUp() does not.
  h.run(scene);
  Picture p = capture("shot.png");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), 320);
  EXPECT_EQ(p.height(), 180);
  EXPECT_TRUE(isLayerRed(p.at(5, 5)));
  EXPECT_TRUE(isLayerRed(p.at(310, 170)));
  // The threshold of 200 out of 4800 pixels asks for visible strokes without fixing their shape.
  EXPECT_GT(p.count(100, 70, 220, 110, isYellowText), 200) << "the text is drawn in its box";
  // Stops 5 pixels short of the text box, which leaves room for edge pixels; the check on the
  // right does the same.
  EXPECT_EQ(p.count(0, 0, 95, 180, isYellowText), 0) << "and nowhere else";
  EXPECT_EQ(p.count(225, 0, 320, 180, isYellowText), 0);
}

TEST_F(CaptureTest, HiddenAndTransparentNodesAreNotDrawn) {
  label->setVisible(false);
  auto* clear = engine::LayerColor::create(Color4B(0, 200, 0, 255), 100, 100);
  clear->setOpacity(0);
  scene->addChild(clear, 2);
  h.run(scene);
  Picture p = capture("hidden.png");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.count(0, 0, 320, 180, isYellowText), 0);
  EXPECT_EQ(p.count(0, 0, 320, 180, isGreen), 0);
}

TEST_F(CaptureTest, PositionScaleAndRotationPlaceTheBox) {
  auto* box = engine::LayerColor::create(Color4B(0, 200, 0, 255), 40, 20);
  // With the anchor in force, (60, 140) is the middle of the box, which ends up covering x 40..80
  // and y 100..180.
  box->setIgnoreAnchorPointForPosition(false);
  box->setAnchorPoint(Vec2(0.5f, 0.5f));
  box->setPosition(60, 140);
  box->setScale(2.f);      // 80 x 40
  box->setRotation(90.f);  // 40 wide, 80 high on screen
  scene->addChild(box, 2);
  h.run(scene);
  Picture p = capture("placed.png");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(isGreen(p.at(60, 140)));
  // Scaled but not rotated, the box would cover x 20..100 and y 120..160. This point and (45, 110)
  // would then be red, and (85, 140) green.
  EXPECT_TRUE(isGreen(p.at(60, 175)));
  EXPECT_TRUE(isGreen(p.at(45, 110)));
  EXPECT_TRUE(isLayerRed(p.at(85, 140))) << "the rotated box is 40 wide";
}

TEST_F(CaptureTest, ClippingNodeKeepsChildrenInsideTheStencil) {
  auto* stencil = engine::Sprite::create();
  // The stencil has a size but no picture, and its box does the clipping. Placed at (20, 20) it
  // lets x and y 20..70 through, while the child alone would reach 220.
  stencil->setContentSize(engine::Size(50, 50));
  stencil->setAnchorPoint(Vec2::ZERO);
  auto* clip = engine::ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.5f);
  clip->setPosition(20, 20);
  clip->addChild(engine::LayerColor::create(Color4B(0, 200, 0, 255), 200, 200));
  scene->addChild(clip, 2);
  h.run(scene);
  Picture p = capture("clip.png");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(isGreen(p.at(40, 40)));
  EXPECT_TRUE(isLayerRed(p.at(80, 40)));
  EXPECT_TRUE(isLayerRed(p.at(40, 80)));
}

TEST_F(CaptureTest, CaptureScreenSavesAJpegAfterTheFrame) {
  h.run(scene);
  bool called = false, ok = false;
  std::string saved;
  // The callback writes to locals by reference, so the frame that triggers it has to run before
  // this test returns.
  engine::utils::captureScreen(
      [&](bool succeeded, const std::string& path) {
        called = true;
        ok = succeeded;
        saved = path;
      },
      "snapshot.jpg");
  EXPECT_FALSE(called) << "the capture waits for the frame to end";
  h.frames(1);
  ASSERT_TRUE(called);
  EXPECT_TRUE(ok);
  // A bare file name lands in the writable folder, and the callback receives the full path.
  EXPECT_EQ(saved, engine::FileUtils::getInstance()->getWritablePath() + "snapshot.jpg");
  auto* image = new engine::Image();
  ASSERT_TRUE(image->initWithImageFile(saved));
  EXPECT_EQ(image->getFileType(), engine::Image::Format::JPG);
  EXPECT_EQ(image->getWidth(), 320);
  const unsigned char* px = image->getData();
  ASSERT_NE(px, nullptr);
  // The first pixel lies in a corner, well away from the label.
  EXPECT_NEAR(px[0], 200, 12);  // the layer, give or take JPEG
  EXPECT_NEAR(px[1], 30, 12);
  // Created with new, so the test gives up its own reference.
  image->release();
}

TEST_F(CaptureTest, CaptureToAnUnwritablePlaceReportsFailure) {
  h.run(scene);
  // A path below a regular file cannot be written, whoever runs the test.
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", h.tempDir() + "/file"));
  // Starts as true, so the false expected below must come from the callback.
  bool called = false, ok = true;
  engine::utils::captureScreen(
      [&](bool succeeded, const std::string&) {
        called = true;
        ok = succeeded;
      },
      h.tempDir() + "/file/shot.png");
  h.frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(h.logged("cannot save the screen"));
}

TEST_F(CaptureTest, RenderTextureSavesTheSceneIntoTheWritableFolder) {
  h.run(scene);
  auto* rt = engine::RenderTexture::create(320, 180);
  ASSERT_NE(rt, nullptr);
  rt->begin();
  scene->visit();
  rt->end();
  scene->visit();  // after end() nothing draws
  std::string saved;
  EXPECT_TRUE(
      rt->saveToFile("snapshot.png", true, [&](engine::RenderTexture*, const std::string& path) { saved = path; }));
  // The path is checked after a full frame, so the save may finish as late as that.
  h.frames(1);
  ASSERT_FALSE(saved.empty());
  Picture p(saved);
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(isLayerRed(p.at(5, 5)));
}

// A screen a person can look at: build/<preset>/tests/engine_widgets/screenshots/sample_scene.png.
TEST(SampleScreenshot, WritesASampleSceneIntoTheBuildTree) {
  harness::Harness h;
  harness::registerPictureSize("popup_bg.png", 700, 420);
  harness::registerPictureSize("btn_green.png", 200, 64);
  harness::registerPictureSize("avatar.png", 96, 96);
  auto* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create(Color4B(18, 60, 40, 255)));
  auto* layer = engine::Layer::create();
  scene->addChild(layer, 0, 2000);
  auto* title = engine::Label::createWithTTF("Tiến Lên Miền Nam", "fonts/font_title.txt", 48);
  title->setPosition(640, 660);
  title->setTextColor(Color4B(255, 220, 90, 255));
  title->enableOutline(Color4B(80, 30, 0, 255), 2);
  layer->addChild(title);
  // Order 53 puts the half-transparent sheet over the title and avatar, and the popup at 54 stays
  // bright above it.
  auto* dim = engine::LayerColor::create(Color4B(0, 0, 0, 160));
  layer->addChild(dim, 53);
  auto* popup = engine::ui::Scale9Sprite::create("popup_bg.png");
  popup->setPosition(640, 340);
  layer->addChild(popup, 54);
  auto* message = engine::Label::createWithTTF(
      "Bạn có muốn rời bàn chơi không? Ván đấu đang diễn ra, bạn sẽ bị xử thua.", "fonts/MyriadPro_Cond.txt", 30,
      engine::Size(600, 0), engine::TextHAlignment::CENTER);
  // Popup children use its own 700 x 420 space: 350 is the middle, and the buttons at 230 and 470
  // sit 120 to either side.
  message->setPosition(350, 260);
  popup->addChild(message);
  auto* ok = engine::ui::Button::create("btn_green.png");
  ok->setTitleText("Đồng ý");
  ok->setTitleFontSize(30);
  ok->setPosition(230, 70);
  popup->addChild(ok);
  auto* cancel = engine::ui::Button::create("btn_green.png");
  cancel->setTitleText("Hủy");
  cancel->setTitleFontSize(30);
  cancel->setPosition(470, 70);
  // Disabled so that the picture shows both button states next to each other.
  cancel->setEnabled(false);
  popup->addChild(cancel);
  auto* avatar = engine::Sprite::create("avatar.png");
  avatar->setPosition(120, 120);
  avatar->setRotation(-10);
  layer->addChild(avatar);
  auto* timer = engine::ProgressTimer::create(engine::Sprite::create("avatar.png"));
  timer->setPosition(120, 120);
  timer->setPercentage(65);
  layer->addChild(timer);
  h.run(scene);

  // The macro has to be defined by the build; the folder is created if it does not exist.
  const std::string dir = VELKRO_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/sample_scene.png";
  ASSERT_TRUE(harness::saveScreenshot(path));
  Picture p(path);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), 1280);
  EXPECT_EQ(p.height(), 720);
}

}  // namespace
