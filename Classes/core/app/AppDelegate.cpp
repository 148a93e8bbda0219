/*
 * Starts the game and handles its pauses. At launch the view and its scale are set first, the
 * services installed next and the intro scene run last. The idle flag set on the way to the
 * background is the one BaseScene::connect reads when an attempt fails, and the return to the
 * foreground clears it before handing over to Reconnection.
 */
#include "AppDelegate.h"

#include "Common.h"
#include "IntroScene.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "Reconnection.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "engine/View.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  engine::View::setGLContextAttrs(attrs);
}

// Chooses by the ratio of width to height, so height must not be zero. 2400x1080 (2.22) gives 1.2,
// 1280x720 (1.78) gives 1.0, 1280x800 (1.6) gives 832 / 800 = 1.04, 960x640 (exactly 1.5) gives
// 1.16 and 1024x768 (1.33) gives 1.3.
float AppDelegate::contentScaleFor(float width, float height) {
  const float r = width / height;
  if (r >= 1.9f) return 1.2f;
  if (r >= 1.7f) return 1.0f;
  if (r > 1.5f) return (width * 0.65f) / height;
  if (r == 1.5f) return 1.16f;
  return 1.3f;
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  engine::View* view = director->getOpenGLView();
  if (!view) {
    view = engine::View::create("Velkro");
    director->setOpenGLView(view);
  }
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);
  view->setDesignResolutionSize(float(SCREEN_WIDTH), float(SCREEN_HEIGHT), engine::ResolutionPolicy::NO_BORDER);
  const engine::Size frame = view->getFrameSize();
  director->setContentScaleFactor(contentScaleFor(frame.width, frame.height));

  Common::installServices();
  Reconnection::install();
  PlatformServices::installEntryPoints();

  engine::Device::setKeepScreenOn(true);
  director->runWithScene(IntroScene::createScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::log("idle: TRUE");
  Common::getInstance()->setIdle(true);
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::getInstance()->pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::log("idle: FALSE");
  Common* common = Common::getInstance();
  engine::Director* director = engine::Director::getInstance();
  // BaseScene sets this flag when it shows the forced update prompt. Coming back then starts again
  // from the intro, and the flag is cleared first so that this happens once per prompt.
  if (common->isForceUpdate()) {
    common->setForceUpdate(false);
    director->replaceScene(engine::TransitionFade::create(0.25f, IntroScene::createScene()));
  }
  if (common->getGameState() == PLAY_SCENE && common->getZoneId() != 15) {
    // Waits until no network thread holds the reply queue.
    NetworkManager::getInstance()->listEvent.locked([](std::deque<QueuedReply>&) {});
  }
  // Cleared before Reconnection::onForeground runs, so an attempt made there does not count as one
  // in the background.
  common->setIdle(false);
  director->startAnimation();
  engine::AudioEngine::getInstance()->resumeAllEffects();
  // An attempt that waited through the background runs now.
  Reconnection::onForeground();
}
