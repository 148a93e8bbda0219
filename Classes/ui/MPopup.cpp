/*
 * Opens and closes a dialog: init() sets up the dim layer and slides the content up from half a
 * screen below, and disappear() slides it back and removes the node. appear() adds closing by
 * touch and needs frameSprite set before it.
 */
#include "MPopup.h"

#include "PopupSupport.h"
#include "engine/Actions.h"
#include "engine/Director.h"

using namespace engine;

MPopup::MPopup() = default;
MPopup::~MPopup() = default;

bool MPopup::init() {
  if (!Node::init()) return false;
  if (!popups::dimScreen(this, visibleSize, visibleOrigin, dimLayer)) return false;
  contentLayer = Layer::create();
  if (!contentLayer) return false;

  contentLayer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  contentLayer->setPosition(0, -0.5f * visibleSize.height);
  addChild(contentLayer);
  contentLayer->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(kSlideInSeconds, Vec2::ZERO)),
                                           CallFunc::create([this] {
                                             // Darkening starts when the slide has ended.
                                             dimLayer->runAction(FadeTo::create(kDimSeconds, kDimOpacity));
                                           })));
  return true;
}

void MPopup::appear() {
  if (frameSprite) popups::closeOnTouchOutside(frameSprite, [this] { disappear(); });
}

void MPopup::disappear() {
  if (closing_) return;
  closing_ = true;
  // A dialog closed while opening would otherwise keep sliding in and darken again.
  contentLayer->stopAllActions();
  dimLayer->stopAllActions();
  dimLayer->runAction(FadeTo::create(kDimSeconds, 0));
  contentLayer->runAction(Sequence::create(MoveTo::create(kSlideOutSeconds, Vec2(0, -0.5f * visibleSize.height)),
                                           CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}
