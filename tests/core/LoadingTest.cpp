/*
 * Runs the loading overlay, the win animation and the sound switch on the harness's clock, in
 * milliseconds, without real waiting. For the overlay tests, SetUp builds a scene with a button
 * that counts the touches reaching it; a count that stays at zero shows that the overlay above it
 * swallowed the tap. Most of these tests put the overlay up through addOverlay, and one lets
 * NetworkManager do it through the installed services.
 */
#include <gtest/gtest.h>

#include "Common.h"
#include "AnimationManager.h"
#include "LoadingManager.h"
#include "SoundManager.h"
#include "NetworkManager.h"
#include "credentials/CredentialStore.h"
#include "engine/Engine.h"
#include "harness/Harness.h"

namespace {

using namespace engine;

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An 8 by 8 image with 4 bytes a pixel, 256 bytes in all. It is registered under the spinner's
    // frame name, so the overlay finds a picture without any sprite sheet being loaded.
    std::vector<unsigned char> rgba(8 * 8 * 4, 255);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), 8, 8));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(Vec2(0, 0), Size(8, 8))), LoadingManager::kSpinnerFrame);
    // Gives up the references that came with new, now that the frame made from the texture is in
    // the cache.
    texture->release();
    image->release();

    auto* scene = Scene::create();
    layer = Layer::create();
    // The tag marks this as the main layer; the services test expects NetworkManager to put its
    // overlay here without being handed the layer.
    scene->addChild(layer, 0, LoadingManager::kMainLayerTag);
    // A full-screen button below the overlay.
    below = Node::create();
    below->setContentSize(Director::getInstance()->getVisibleSize());
    layer->addChild(below, 1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
      ++belowTouches;
      // Returning true claims the touch for the button.
      return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    h.run(scene);
  }

  // Order 57 lies above the button's 1, and is the order the installed services use too.
  LoadingManager* addOverlay() {
    auto* overlay = LoadingManager::create();
    layer->addChild(overlay, 57);
    overlay->showLoading();
    return overlay;
  }

  harness::Harness h;
  // Borrowed pointers: the scene graph owns both nodes, so they are good only while the scene
  // lives.
  Layer* layer = nullptr;
  Node* below = nullptr;
  int belowTouches = 0;
};

TEST_F(LoadingTest, TheOverlayBlocksTouchesAndShowsItsSpinnerOnlyAfterHalfASecond) {
  LoadingManager* overlay = addOverlay();
  EXPECT_EQ(overlay->getTag(), 5000);
  Node* spinner = overlay->getChildByTag(LoadingManager::kSpinnerTag);
  ASSERT_NE(spinner, nullptr);
  const Size visible = Director::getInstance()->getVisibleSize();
  EXPECT_FLOAT_EQ(spinner->getPositionX(), visible.width / 2);
  EXPECT_FLOAT_EQ(spinner->getPositionY(), visible.height / 2);

  h.tapAt(Vec2(100, 100));
  EXPECT_EQ(belowTouches, 0);

  // The checks fall at 450, 600 and 900 ms after showing: still invisible, partly or fully faded
  // in, and fully opaque. That brackets the half-second delay without depending on the exact frame
  // the fade begins.
  h.advance(450);
  EXPECT_EQ(spinner->getOpacity(), 0);
  h.advance(150);
  EXPECT_GT(spinner->getOpacity(), 0);
  h.advance(300);
  EXPECT_EQ(spinner->getOpacity(), 255);
  EXPECT_NE(spinner->getRotation(), 0.f);

  overlay->hideLoading();
  // The overlay is gone as soon as hideLoading returns, with no frame in between, so the same tap
  // now reaches the button.
  EXPECT_EQ(layer->getChildByTag(LoadingManager::kTag), nullptr);
  h.tapAt(Vec2(100, 100));
  EXPECT_EQ(belowTouches, 1);
}

TEST_F(LoadingTest, AQuickReplyRemovesTheOverlayBeforeAnythingShows) {
  LoadingManager* overlay = addOverlay();
  Node* spinner = overlay->getChildByTag(LoadingManager::kSpinnerTag);
  // 200 ms is inside the delay, so a fast answer never makes the spinner flash.
  h.advance(200);
  EXPECT_EQ(spinner->getOpacity(), 0);
  overlay->hideLoading();
  EXPECT_EQ(layer->getChildByTag(LoadingManager::kTag), nullptr);
}

TEST_F(LoadingTest, ShowingAgainOnlyRestartsTheSpinner) {
  LoadingManager* overlay = addOverlay();
  Node* spinner = overlay->getChildByTag(LoadingManager::kSpinnerTag);
  h.advance(900);
  ASSERT_EQ(spinner->getOpacity(), 255);
  const std::size_t children = overlay->getChildrenCount();
  overlay->showLoading();
  EXPECT_EQ(overlay->getChildrenCount(), children);
  EXPECT_EQ(spinner->getOpacity(), 0);
  // Two actions, not four: the old ones must be stopped before the new ones start, or they would
  // go on changing the opacity and rotation.
  EXPECT_EQ(spinner->getNumberOfRunningActions(), 2);
  // The delay counts from the second call: 1300 ms after the first one the spinner is still
  // hidden.
  h.advance(400);
  EXPECT_EQ(spinner->getOpacity(), 0);
}

TEST_F(LoadingTest, WithoutTheSpriteSheetsTheOverlayStillBlocks) {
  // Takes away the frame SetUp registered, and must come before the overlay is made. Blocking
  // touches may not depend on having a picture.
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  addOverlay();
  h.tapAt(Vec2(10, 10));
  EXPECT_EQ(belowTouches, 0);
}

TEST_F(LoadingTest, InstalledServicesGiveTheNetworkItsOverlay) {
  // The store is set for the whole process, so the last line of the test takes it out again.
  credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
  Common::installServices();
  NetworkManager::showLoading();
  // The overlay is looked up only after a frame has run, whereas hiding is checked at once.
  h.frames(1);
  Node* overlay = layer->getChildByTag(LoadingManager::kTag);
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(dynamic_cast<LoadingManager*>(overlay), nullptr);
  EXPECT_EQ(overlay->getLocalZOrder(), 57);
  NetworkManager::hideLoading();
  EXPECT_EQ(layer->getChildByTag(LoadingManager::kTag), nullptr);
  credentials::setStore(nullptr);
}

}  // namespace

namespace {

TEST(AnimationManagerTest, TheWinAnimationRemovesItselfAfterFourSeconds) {
  harness::Harness h;
  auto* scene = engine::Scene::create();
  h.run(scene);
  AnimationManager* anim = AnimationManager::getInstance();
  scene->addChild(anim, 60);
  anim->show(1, engine::Director::getInstance()->getVisibleSize());
  EXPECT_GE(h.findAll<engine::Sprite>(anim).size(), static_cast<std::size_t>(AnimationManager::kCoins));
  // 3900 ms is just short of the four seconds and the next 200 ms pass them, 4100 in all. anim is
  // read again after it has left the scene, so the instance must outlive its removal.
  h.advance(3900);
  EXPECT_EQ(anim->getParent(), scene);
  h.advance(200);
  EXPECT_EQ(anim->getParent(), nullptr);
  EXPECT_TRUE(h.findAll<engine::Sprite>(anim).empty());
}

TEST(SoundManagerTest, PlaysOnlyWhileSoundIsOn) {
  harness::Harness h;
  EXPECT_NE(SoundManager::getInstance()->playSound("click.mp3"), 0);
  // The setting is changed between two calls on the same instance, so playSound must consult it on
  // each call; 0 means that nothing was played.
  engine::UserDefault::getInstance()->setBoolForKey(KEY_SOUND, false);
  EXPECT_EQ(SoundManager::getInstance()->playSound("click.mp3"), 0);
}

}  // namespace
