/*
 * Shows the intro screen with its loading bar and, once a delay has passed, opens the connection.
 * The init method picks the delay, loads the shared sprite sheets when needed, builds the picture
 * and starts a one-shot timer. That timer and the bar's animation both run for the length held in
 * delay, so the bar fills as the timer fires. Progress is therefore a matter of time and measures
 * neither loading nor the connection.
 */
#include "IntroScene.h"

#include "MSprite.h"
#include "PlatformServices.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"

// The size is fixed at 16: with fewer entries the rest would be null pointers, which the loop in
// init would still hand to the loader.
const char* const IntroScene::kSpriteSheets[16] = {
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/sprite_other.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/loading.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/nem.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/avatar_win_animation.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/sprite_cards.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/levelup_sprites.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/xoc.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/cangat.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/an.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/chip_sprites.txt",
    "bc433c427fd79602a63b05e5d55c79d5/7a41ef7664fc99f42d3c91f3443ee33e/cardview.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/mini_poker_nhapnhay.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/mini_bacay_nhapnhay.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/minigameicon.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/sprite_particles.txt",
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/bigwin_firework.txt",
};

// Also the way back after a session end, so the intro can be built more than once in a run. If the
// layer can't be created, the scene is returned empty.
engine::Scene* IntroScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (IntroScene* layer = IntroScene::create()) scene->addChild(layer);
  return scene;
}

IntroScene::IntroScene() = default;
IntroScene::~IntroScene() = default;

bool IntroScene::init() {
  if (!BaseScene::init()) return false;
  Common::getInstance()->setGameState(INTRO);
  delay = kLaterDelay;

  engine::Sprite* background = MSprite::create(kBackground, visibleSize);
  if (background) {
    background->setPosition(visibleOrigin);
    addChild(background);
  }

  if (Common::getInstance()->isFirstIntro()) {
    updateProgress(kLaterDelay);
  } else {
    // Must be set before updateProgress, which ignores its argument and reads delay for the
    // animation's length.
    delay = kFirstDelay;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kSpriteSheets) {
      // A sheet that fails to load is only logged, and the intro goes on without its frames.
      if (!frames->addSpriteFramesWithFile(sheet)) engine::log("intro: sprite sheet not loaded: %s", sheet);
    }
    updateProgress(kFirstDelay);
  }
  scheduleOnce([this](float dt) { gotoStartScene(dt); }, delay, "gotoStartScene");
  scheduleUpdate();
  return true;
}

void IntroScene::onExit() { BaseScene::onExit(); }

void IntroScene::update(float dt) { BaseScene::update(dt); }

void IntroScene::updateProgress(float) {
  const float W = visibleWidth;

  engine::Sprite* frame = MSprite::create(kBarFrame);
  // Without the frame there is nothing to place the rest against; the timer set in init still
  // runs.
  if (!frame) return;
  const engine::Size fs = frame->getContentSize();
  frame->setAnchorPoint(engine::Vec2(0, 0.5f));
  frame->setPosition(MVec2(W / 2 - fs.width / 2, 4 * fs.height));
  addChild(frame);

  if (engine::Sprite* caption = MSprite::create(kCaption)) {
    const engine::Size cs = caption->getContentSize();
    caption->setPosition(frame->getPositionX() + fs.width / 2 - cs.width / 2, frame->getPositionY() + 1.1f * fs.height);
    addChild(caption);
    // The logo's height is worked out from the caption, so without a caption there is no logo
    // either.
    if (engine::Sprite* logo = MSprite::create(kLogo)) {
      const engine::Size ls = logo->getContentSize();
      logo->setPosition(W / 2 + originX - ls.width / 2, caption->getPositionY() + 2 * cs.height);
      addChild(logo);
    }
  }

  progressBar = engine::ui::LoadingBar::create(kBarFrameName, engine::ui::Widget::TextureResType::PLIST, kStartPercent);
  if (!progressBar) return;
  // Read before setContentSize below, as the cap insets are cut from this size: 80 by 20 gives a
  // stretchable middle of 40 by 10, starting at (20, 5).
  const engine::Size ps = progressBar->getContentSize();
  progressBar->setAnchorPoint(engine::Vec2(0, 0.5f));
  progressBar->setScale9Enabled(true);
  progressBar->setCapInsets(engine::Rect(ps.width / 4, ps.height / 4, ps.width / 2, ps.height / 2));
  progressBar->setPosition(
      engine::Vec2(frame->getPositionX() + 0.02f * fs.width, frame->getPositionY() + 0.03f * fs.height));
  // A frame 500 wide gives a bar of 480 that starts 10 in, leaving 10 free at each end.
  progressBar->setContentSize(engine::Size(0.96f * fs.width, 0.4f * fs.height));
  progressBar->setPercent(kStartPercent);
  addChild(progressBar);

  engine::ui::LoadingBar* bar = progressBar;
  const float total = delay;
  // x runs from 0 to total in total seconds, so it equals the time elapsed. With a total of 2, x =
  // 0.06 is 3% and leaves the start percent alone, while x = 0.5 sets 25.
  bar->runAction(engine::ActionFloat::create(total, 0.f, total, [bar, total](float x) {
    if (x / total > 0.04f) bar->setPercent(x * 100.f / total);
  }));
}

void IntroScene::gotoStartScene(float) {
  if (PlatformServices::hasPermission()) {
    BaseScene::connect();
  } else {
    PlatformServices::askForPermission();
  }
}
