/*
 * Runs a popup's life as chained actions. init() stacks a dim layer and a content layer parked
 * below the view; appear() slides the content up, then darkens the dim layer, then schedules
 * update(); disappear() reverses the movement and detaches the node. The frame has to exist before
 * slideIn(), which attaches the closing touch to it.
 */
#include "Popup.h"

#include <utility>

#include "MSprite.h"
#include "MToast.h"
#include "PopupSupport.h"
#include "engine/Actions.h"
#include "engine/Director.h"

using namespace engine;

Popup::Popup() = default;
Popup::~Popup() = default;

bool Popup::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2::ZERO);
  if (!popups::dimScreen(this, visibleSize, visibleOrigin, dimLayer)) return false;
  contentLayer = Layer::create();
  if (!contentLayer) return false;
  dimLayer->setPosition(visibleOrigin);

  contentLayer->setAnchorPoint(Vec2::ZERO);
  // With a visible height of 720 and an origin y of 0 the content starts at y -720, and slideIn()
  // brings it up to 0.
  contentLayer->setPosition(visibleOrigin.x, visibleOrigin.y - visibleSize.height);
  addChild(contentLayer);
  return true;
}

void Popup::onExit() { Node::onExit(); }

bool Popup::placeFrame(const char* picture) {
  frameSprite = MSprite::create(picture);
  if (!frameSprite) return false;
  frameSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  frameSprite->setPosition(0.5f * visibleSize.width, 0.5f * visibleSize.height);
  contentLayer->addChild(frameSprite);
  return true;
}

void Popup::slideIn(std::function<void()> arrived) {
  if (frameSprite) popups::closeOnTouchOutside(frameSprite, [this] { disappear(); });
  contentLayer->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(kSlideSeconds, visibleOrigin)),
                                           CallFunc::create(std::move(arrived))));
}

void Popup::appear() {
  slideIn([this] {
    dimLayer->runAction(
        Sequence::create(FadeTo::create(kDimSeconds, kDimOpacity), CallFunc::create([this] { scheduleUpdate(); })));
  });
}

void Popup::disappear() {
  if (closing_) return;
  closing_ = true;
  // Dropping a slide-in still under way also drops its queued callback, so a leaving popup cannot
  // start dimming again or schedule update().
  contentLayer->stopAllActions();
  dimLayer->stopAllActions();
  dimLayer->runAction(FadeTo::create(kSlideSeconds, 0));
  contentLayer->runAction(
      MoveTo::create(kSlideSeconds, Vec2(visibleOrigin.x, visibleOrigin.y - visibleSize.height)));
  // The wait equals the slide time, so the node stays in the scene until its content has moved
  // out.
  runAction(Sequence::create(DelayTime::create(kSlideSeconds),
                             CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}

void Popup::showToast(const char* text, float seconds) {
  // The toast lives in the content layer, so that is where the previous one
  // is looked for.
  contentLayer->removeChildByTag(kToastTag);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setPosition(0.5f * visibleSize.width, 0.5f * visibleSize.height);
  contentLayer->addChild(toast, kToastZOrder, kToastTag);
  toast->show(text ? text : "", seconds);
}
