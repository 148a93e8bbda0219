/*
 * Shows one text in a modal box on the scene's main layer. init() builds the whole tree while the
 * box is still off the scene; showPopup() adds it, slides it up and sets the text. OK, close and a
 * touch outside the frame all end in hidePopup(), which slides the box out and removes it, but
 * only OK reports to the listener. The closing flag is never cleared here, so each showing takes a
 * new box.
 */
#include "PopupMessageBox.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

using engine::Size;
using engine::Vec2;

namespace kit {

// Null means that nothing was shown: the text was empty under kShowNothing, there was no main
// layer, or the box could not be built. The layer is checked first because showPopup() would do
// nothing without it.
PopupMessageBox* showMessageBox(const std::string& text, EmptyText empty) {
  if ((text.empty() && empty == EmptyText::kShowNothing) || !mainLayer()) return nullptr;
  PopupMessageBox* box = PopupMessageBox::create();
  if (box) box->showPopup(text);
  return box;
}

}  // namespace kit

PopupMessageBox::PopupMessageBox() = default;
PopupMessageBox::~PopupMessageBox() = default;

bool PopupMessageBox::init() {
  if (!Node::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();

  dimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visible.width, visible.height);
  if (!dimLayer) return false;
  addChild(dimLayer);
  // Nothing under the box gets a touch while it is up.
  auto* blocker = engine::EventListenerTouchOneByOne::create();
  blocker->setSwallowTouches(true);
  // Swallowing only works on a touch the listener claims, hence the constant true.
  blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, dimLayer);

  frameSprite = MSprite::create(kFramePicture);
  if (!frameSprite) return false;
  frameSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  frameSprite->setPosition(visible.width / 2, visible.height / 2);
  addChild(frameSprite);
  const float fw = frameSprite->getContentSize().width;
  const float fh = frameSprite->getContentSize().height;

  auto callback = [this](engine::Ref* sender, TouchEventType event) { menuCallBack(sender, event); };

  MButton* ok = MButton::create(kOkPicture, kit::text("TXT_CONFIRM_BTN"), kOkTag);
  if (!ok) return false;
  ok->setPosition(0.5f * fw - 0.5f * ok->getWidth(), 0.07f * fh);
  ok->addTouchEventListener(callback);
  frameSprite->addChild(ok);
  // The message stands on the top edge of OK. In a frame 500 high with OK 60 high, okTop is 35 +
  // 60 = 95, and the message area gets 400 - 95 = 305.
  const float okTop = ok->getPositionY() + ok->getHeight();

  // The title is optional: without it init() goes on, while a missing frame, button or message
  // label makes it fail.
  if (engine::Label* title = MLabel::createTitle(kit::text("NOTIFICATION"), 0.8f * ok->getHeight())) {
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(0.5f * fw, 0.895f * fh);
    title->setColor(engine::Color3B::BLACK);
    frameSprite->addChild(title);
  }

  engine::Label* message = MLabel::create("", fh / 10.f, false);
  if (!message) return false;
  // getMessageLabel() finds the label by this tag among the frame's children, so it must stay
  // there.
  message->setTag(kMessageTag);
  message->setAnchorPoint(Vec2(0.5f, 0.f));
  message->setPosition(0.5f * fw, okTop);
  message->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  message->setDimensions(0.85f * fw, 0.8f * fh - okTop);
  frameSprite->addChild(message);

  MButton* close = MButton::create(kClosePicture, kCloseTag, false);
  if (!close) return false;
  close->setAnchorPoint(Vec2(0.5f, 0.5f));
  close->setPosition(0.97f * fw, 0.95f * fh);
  close->addTouchEventListener(callback);
  frameSprite->addChild(close);

  setTag(kTag);
  setPosition(origin);
  return true;
}

void PopupMessageBox::setEvent(OnEvenListener<int>* newListener) {
  // Passing the owned listener's own pointer must not free it. Any other pointer, null included,
  // ends the ownership.
  if (newListener != ownedListener.get()) ownedListener.reset();
  listener = newListener;
  if (listener) eventCode = listener->eventCodes[0];
}

void PopupMessageBox::setEvent(std::unique_ptr<OnEvenListener<int>> newListener) {
  // The pointer is read before the move, which leaves newListener empty.
  OnEvenListener<int>* raw = newListener.get();
  ownedListener = std::move(newListener);
  listener = raw;
  if (listener) eventCode = listener->eventCodes[0];
}

engine::Label* PopupMessageBox::getMessageLabel() const {
  return frameSprite ? frameSprite->getChildByTag<engine::Label*>(kMessageTag) : nullptr;
}

void PopupMessageBox::setMessageText(std::string text) {
  engine::Label* message = getMessageLabel();
  if (!message) return;
  const float fh = frameSprite->getContentSize().height;
  message->setString(text);
  // The lines are counted at the font size in force before this call changes it. In a frame 460
  // high, up to four lines get size 40 and five or more get about 35.
  message->setSystemFontSize(message->getStringNumLines() > 4 ? fh / 13.f : fh / 11.5f);
}

void PopupMessageBox::showPopup(std::string text) {
  // A box already on a scene is left as it is, its old text included.
  if (getParent()) return;
  engine::Node* main = kit::mainLayer();
  if (!main) return;
  engine::Director* director = engine::Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();

  setPosition(origin.x, origin.y - visible.height);
  engine::LayerColor* dim = dimLayer;
  runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, origin), engine::CallFunc::create([dim] {
                                       dim->runAction(engine::FadeTo::create(kSlideSeconds, kDimOpacity));
                                     })));

  auto* outside = engine::EventListenerTouchOneByOne::create();
  outside->setSwallowTouches(true);
  engine::Sprite* frame = frameSprite;
  outside->onTouchBegan = [this, frame](engine::Touch* touch, engine::Event*) {
    const Vec2 local = frame->convertTouchToNodeSpace(touch);
    const engine::Rect box(Vec2(0, 0), frame->getContentSize());
    // A touch on the frame is left unclaimed so that the box's buttons can still receive it; one
    // elsewhere closes the box and is swallowed.
    if (box.containsPoint(local)) return false;
    hidePopup();
    return true;
  };
  // The frame is drawn above dimLayer, so this listener is asked before the blocker from init(),
  // which would claim the touch.
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(outside, frameSprite);

  main->addChild(this, kZOrder);

  engine::Label* message = getMessageLabel();
  if (!message) return;
  const float fh = frameSprite->getContentSize().height;
  message->setString(text);
  const int lines = message->getStringNumLines();
  // Up to three lines scale the whole frame down to 0.8, and six or more take a smaller font. Four
  // or five keep the fh / 10 from init().
  if (lines <= 3) {
    frameSprite->setScale(0.8f);
    message->setBMFontSize(fh / 11.5f);
  } else if (lines > 5) {
    message->setSystemFontSize(fh / 13.f);
  }
}

void PopupMessageBox::hidePopup() {
  // OK tapped twice during the slide-out must not report twice.
  if (closing) return;
  closing = true;
  if (getParent()) {
    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    // A slide-in or fade still running would go on moving the box or darken the layer again after
    // its opacity is cleared.
    stopAllActions();
    dimLayer->stopAllActions();
    dimLayer->setOpacity(0);
    runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, Vec2(origin.x, origin.y - director->getVisibleSize().height)),
        engine::RemoveSelf::create()));
  }
  // In the INTRO state the first close also calls closeApp(), whichever way the box was closed and
  // without waiting for the slide-out.
  if (Common::getInstance()->getGameState() == INTRO) Common::getInstance()->closeApp();
}

void PopupMessageBox::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED || closing) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kOkTag:
      // The listener may drop the last other reference to the box.
      retain();
      // The report comes before hidePopup(), so the listener runs while closing is still false. If
      // it hides the box itself, the call below returns at once.
      if (listener) listener->onEventClickMessageBox(eventCode);
      hidePopup();
      release();
      break;
    case kCloseTag:
      hidePopup();
      break;
    default:
      break;
  }
}
