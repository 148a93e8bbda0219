/*
 * Builds a full-screen overlay in one pass and then lets it remove itself. create() runs init()
 * and build(), which lays a dimming layer over the visible area, hangs the touch listener on that
 * layer and stacks pictures and texts around the centre. Two ways lead to close(): a touch, or the
 * end of an action sequence that either plays the frames or waits as long. The size of both texts
 * follows the badge's height.
 */
#include "NodeLevelUp.h"

#include <cstdio>
#include <string>

#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

NodeLevelUp::NodeLevelUp(int level) : level(level) {}
NodeLevelUp::~NodeLevelUp() = default;

void NodeLevelUp::onExit() { engine::Node::onExit(); }

NodeLevelUp* NodeLevelUp::create(int level) {
  auto* node = new NodeLevelUp(level);
  // build() adds children to the node, so it runs only once init() has succeeded.
  return engine::autoreleaseIfInitialised(node, node->init() && node->build());
}

// All or nothing: "level_%d.png" with a count of 5 looks up level_1.png to level_5.png, and one
// missing frame gives an empty list, which build() takes as "no animation".
std::vector<engine::SpriteFrame*> NodeLevelUp::getFrameAnimation(const char* format, int count) {
  std::vector<engine::SpriteFrame*> frames;
  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  for (int i = 1; i <= count; ++i) {
    char name[64];
    // A name longer than the buffer is cut, not written past its end.
    std::snprintf(name, sizeof name, format, i);
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
    if (!frame) return {};
    frames.push_back(frame);
  }
  return frames;
}

// This may drop the last reference to the node, so a caller must not touch any member afterwards.
void NodeLevelUp::close() { removeFromParentAndCleanup(true); }

bool NodeLevelUp::build() {
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const float w = visible.width;
  const float h = visible.height;
  setContentSize(visible);
  setAnchorPoint(engine::Vec2::ZERO);
  // With the node at the visible origin, the children can count from 0 to w and h wherever the
  // visible area starts.
  setPosition(director->getVisibleOrigin());

  auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), w, h);
  if (!dim) return false;
  addChild(dim);
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // Swallowing takes effect because onTouchBegan returns true; what lies beneath the overlay then
  // gets nothing of the touch.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    // The dispatcher holds its listeners while it delivers: removing the
    // overlay from here is safe, and nothing after this line touches it.
    close();
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, dim);

  engine::Sprite* badge = MSprite::create(kBadgePicture);
  // Without the badge picture a quarter of the screen height stands in, so the texts still have a
  // size: at 720 that is 180, the number 45 and the caption 22.5.
  const float badgeHeight = badge ? badge->getContentSize().height : 0.25f * h;
  const std::vector<engine::SpriteFrame*> frames = getFrameAnimation(kFrameFormat, kFrames);
  engine::Sprite* animated = frames.empty() ? nullptr : engine::Sprite::createWithSpriteFrame(frames.front());
  if (animated) {
    animated->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    animated->setPosition(0.5f * w, 0.5f * h);
    // Added before the badge, so the badge is drawn over the moving frames; the texts go in at
    // order 2 and stay above both.
    addChild(animated);
  }
  if (badge) {
    badge->setAnchorPoint(engine::Vec2::ZERO);
    badge->setPosition(0.5f * w - 0.5f * badge->getContentSize().width, 0.5f * h - 0.5f * badgeHeight);
    addChild(badge);
  }
  // Without its frames the badge does not play, the texts stay and the
  // overlay still goes after the same time.
  if (animated) {
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameSeconds, kLoops);
    animated->runAction(
        engine::Sequence::create(engine::Animate::create(animation), engine::CallFunc::create([this] { close(); })));
  } else {
    // 0.3 seconds for 5 frames in 4 loops make 6 seconds, the running time of the animation in the
    // other branch. The node runs the delay itself, as there is no sprite to carry it.
    runAction(engine::Sequence::create(engine::DelayTime::create(kFrameSeconds * kFrames * kLoops),
                                       engine::CallFunc::create([this] { close(); })));
  }

  if (engine::Label* number = MLabel::create(std::to_string(level), 0.25f * badgeHeight, engine::Color3B(255, 162, 0),
                                             true)) {
    number->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    number->setPosition(0.5f * w, 0.5f * h);
    addChild(number, 2);
  }
  if (engine::Label* caption = MLabel::create(kit::text("TXT_LEVEUP"), 0.125f * badgeHeight,
                                              engine::Color3B(215, 203, 22), true)) {
    caption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // The caption's lower edge meets the badge's: a badge 180 high on a screen of 720 puts it at
    // 270.
    caption->setPosition(0.5f * w, 0.5f * h - 0.5f * badgeHeight);
    addChild(caption, 2);
  }
  return true;
}
