/*
 * Plays a timed win animation on a single node kept for the whole process. init() lays down the
 * dark layer, which stays; show() puts the pictures and coins into a fresh content_ node and
 * starts update(), which after kLifetimeSeconds drops content_ and takes the node off its parent.
 * Calling show() again while it runs replaces the content and starts the time anew.
 */
#include "AnimationManager.h"

#include <cstdio>

#include "Common.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

const char* const kBackground = "bb67766e4be5b9df88cdb2b5ada2b0b4/win_background.txt";
const char* const kSweep = "bb67766e4be5b9df88cdb2b5ada2b0b4/vuotsang.txt";
const char* const kTitle = "bb67766e4be5b9df88cdb2b5ada2b0b4/toitrang.txt";

// Null when the picture does not load; the animation then goes without it.
Sprite* picture(const char* path) {
  Texture2D* texture = Common::getTexture2DFromPath(path);
  return texture ? Sprite::createWithTexture(texture) : nullptr;
}

Animation* coinAnimation() {
  std::vector<SpriteFrame*> frames;
  for (int i = 1; i <= 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "gold_%d.png", i);
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
  }
  // Frames missing from the cache are skipped, so the spin may run with fewer. All six at 0.1 s
  // make a turn of 0.6 s; with none the result is null and show() leaves the spin out.
  return frames.empty() ? nullptr : Animation::createWithSpriteFrames(frames, 0.1f);
}

}  // namespace

AnimationManager* AnimationManager::getInstance() {
  // The reference from new is not released, so removeFromParent() in update() gives up just the
  // parent's hold and the node can be shown again.
  static AnimationManager* instance = [] {
    auto* m = new AnimationManager();
    m->init();
    return m;  // kept for the whole process
  }();
  return instance;
}

bool AnimationManager::init() {
  if (!Node::init()) return false;
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  LayerColor* dark = LayerColor::create(Color4B(0, 0, 0, 200), visible.width, visible.height);
  dark->setPosition(director->getVisibleOrigin());
  addChild(dark);
  return true;
}

void AnimationManager::show(int /*kind*/, const Size& size) {
  if (content_ != nullptr) content_->removeFromParent();
  content_ = Node::create();
  addChild(content_);
  elapsed_ = 0.f;
  const Vec2 centre(size.width / 2, size.height / 2);

  if (Sprite* bg = picture(kBackground)) {
    bg->setPosition(centre);
    bg->setScaleX(2.f);
    bg->setScaleY(1.f);
    content_->addChild(bg);
  }
  for (int dir : {1, -1}) {
    if (Sprite* sweep = picture(kSweep)) {
      // The two sweeps cross. With a width of 800 and the centre at 400, dir 1 goes from x = 0 to
      // 800 and dir -1 from 800 to 0, each in 2 s.
      sweep->setPosition(Vec2(centre.x - dir * size.width / 2, centre.y));
      content_->addChild(sweep);
      sweep->runAction(Sequence::create(MoveBy::create(2.f, Vec2(dir * size.width, 0)), RemoveSelf::create()));
    }
  }
  if (Sprite* title = picture(kTitle)) {
    title->setPosition(centre);
    content_->addChild(title);
  }
  Animation* spin = coinAnimation();
  for (int i = 0; i < kCoins; ++i) {
    Sprite* coin = Sprite::create();
    coin->setPosition(centre);
    content_->addChild(coin);
    if (spin) coin->runAction(RepeatForever::create(Animate::create(spin)));
    const float dir = (i % 2 == 0) ? -1.f : 1.f;
    // Coins leave the centre in pairs, even i to the left and odd i to the right. The integer
    // division gives coins 0 and 1 no delay and coins 10 and 11 a delay of 1 s, so the last pair
    // is gone after 2 s, well within the lifetime.
    coin->runAction(Sequence::create(DelayTime::create(0.2f * static_cast<float>(i / 2)),
                                     MoveBy::create(1.f, Vec2(dir * size.width / 2, 0)), RemoveSelf::create()));
  }
  scheduleUpdate();
}

void AnimationManager::update(float dt) {
  elapsed_ += dt;
  if (elapsed_ < kLifetimeSeconds) return;
  unscheduleUpdate();
  if (content_ != nullptr) {
    content_->removeFromParent();
    // Cleared because the removed node may be freed; otherwise the next show() would call
    // removeFromParent() on a dead pointer.
    content_ = nullptr;
  }
  removeFromParent();
}
