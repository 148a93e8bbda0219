/*
 * Shows a scrolling column of tick rows in a frame and reports each tap to the listener. The
 * constructor does all the building. A row's state is kept nowhere but in its box: a child means
 * ticked, no child means off, and menuPopupCallBack reads and flips it there. appear fades the
 * panel in and binds the outside-touch listener to the frame; disappear unbinds it, fades the
 * frame out and takes the popup off its parent.
 */
#include "NodeChangeRule.h"

#include <algorithm>

#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using engine::Vec2;

NodeChangeRule::NodeChangeRule(OnEvenListener<bool>* l, std::vector<std::string> otherTexts,
                               std::vector<std::string> texts, const int* codes, const bool* ticked,
                               int count)
    : listener(l) {
  // A constructor cannot return failure, so isBuilt tells the caller: it stays false when the
  // base, the frame, the content layer or the list is missing.
  if (!Popup::init()) return;
  build(otherTexts, texts, codes, ticked, count);
}

NodeChangeRule::~NodeChangeRule() = default;

void NodeChangeRule::onExit() { Popup::onExit(); }

void NodeChangeRule::build(const std::vector<std::string>& otherTexts, const std::vector<std::string>& texts,
                           const int* codes, const bool* ticked, int count) {
  // Measured only: the panel stands left of the table's button row.
  engine::Sprite* probe = MSprite::create("533929e24532729ec403143a6cdd1998/btn_cyan.txt");
  // A picture that cannot be loaded measures as zero, and the layout goes on without its share.
  const engine::Size button = probe ? probe->getContentSize() : engine::Size();
  engine::Sprite* arrow = MSprite::create("2e2630c42b58d2699ea916aec5fd8266/icon_arrow.txt");
  const float arrowHeight = arrow ? arrow->getContentSize().height : 0.f;
  frameSprite = MSprite::create(kFramePicture);
  if (!frameSprite || !contentLayer) return;
  const engine::Size frame = frameSprite->getContentSize();
  frameSprite->setAnchorPoint(Vec2::ZERO);
  // The anchor is the lower left corner. With a visible width of 1280, a button of 200 by 80 and a
  // frame 400 wide, x is 1280 - 500 - 30 - 200 = 550 and y is 90.
  frameSprite->setPosition(visibleSize.width - 2.5f * button.width - 30 - frame.width / 2, button.height + 10);
  contentLayer->addChild(frameSprite);

  list = engine::ui::ScrollView::create();
  if (!list) return;
  list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  list->setScrollBarEnabled(false);
  list->setBounceEnabled(true);
  list->setInertiaScrollEnabled(true);
  // The list leaves a strip as high as the arrow free at the bottom of the frame: it is shorter by
  // that height and raised by it.
  const engine::Size view(frame.width, std::max(0.f, frame.height - arrowHeight));
  list->setContentSize(view);
  list->setPosition(Vec2(0, arrowHeight));
  frameSprite->addChild(list);

  if (!codes || !ticked) count = 0;
  // The codes and ticks come as bare pointers without a length, so count must not exceed what they
  // hold. The two text lists are checked here.
  const int rows = std::max(0, std::min({count, static_cast<int>(texts.size()), static_cast<int>(otherTexts.size())}));
  const float R = frame.height / 2.5f;
  // Row height is the frame's height over 2.5. With a frame of 500 and four options, R is 200 and
  // the inner height 800, so the row centres run from 700 down to 100. One or two options use the
  // view's height and hang from its top.
  const float inner = count >= 3 ? static_cast<float>(count) * R : view.height;
  list->setInnerContainerSize(engine::Size(view.width, inner));
  for (int i = 0; i < rows; ++i) {
    MButton* row = MButton::create(kRowPicture, i, false);
    if (!row) continue;
    const float bw = row->getWidth();
    const float bh = row->getHeight();
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    row->setPosition(Vec2(view.width / 2, inner - R * static_cast<float>(i + 1) + R / 2));
    list->addChild(row);
    engine::Sprite* box = MSprite::create(kBoxPicture);
    engine::Label* label = MLabel::create(texts[static_cast<std::size_t>(i)], bh / 3, true);
    if (!box || !label) continue;
    const engine::Size b = box->getContentSize();
    box->setAnchorPoint(Vec2::ZERO);
    // The box is centred in the row's first sixth and the label takes the rest. In a row 600 wide
    // the box centres at 50, and the label starts at 100 and is 500 wide.
    box->setPosition(bw / 12 - b.width / 2, bh / 2 - b.height / 2);
    row->addChild(box);
    label->setDimensions(5.f * bw / 6.f, label->getContentSize().height);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(bw / 6, bh / 2 - label->getContentSize().height / 2);
    row->addChild(label);
    if (ticked[i]) MSprite::addCentred(box, kTickPicture, kTickTag);
    // Copied because the callback outlives the constructor's lists and need not rely on the
    // caller's arrays.
    const std::string other = otherTexts[static_cast<std::size_t>(i)];
    const std::string text = texts[static_cast<std::size_t>(i)];
    const int code = codes[i];
    row->addTouchEventListener([this, box, label, other, text, code](engine::Ref* s, TouchEventType t) {
      menuPopupCallBack(s, t, box, label, other, text, code);
    });
  }
  built = true;
}

void NodeChangeRule::menuPopupCallBack(engine::Ref*, TouchEventType type, engine::Sprite* box, engine::Label*,
                                       std::string, std::string, int code) {
  if (type != TouchEventType::ENDED || !box) return;
  bool state = false;
  // The child count is the state, so nothing but the tick may be added to the box. A ticked box
  // has one child: the tap removes it and the listener hears false.
  if (box->getChildrenCount() == 0) {
    MSprite::addCentred(box, kTickPicture, kTickTag);
    state = true;
  } else {
    box->removeAllChildren();
  }
  if (listener) listener->onEvent(code, state);
}

void NodeChangeRule::appear() {
  if (!frameSprite || !contentLayer) return;
  auto* touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
    engine::Node* parent = frameSprite->getParent();
    // The bounding box is in the parent's coordinates, so the touch is converted to them first.
    const Vec2 p = parent ? parent->convertToNodeSpace(t->getLocation()) : t->getLocation();
    // Refusing a touch inside the frame leaves it to the rows. One outside is claimed and
    // swallowed, so it closes the panel without also pressing what lies below.
    if (frameSprite->getBoundingBox().containsPoint(p)) return false;
    disappear();
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, frameSprite);
  // The panel fades in where it stands: the content layer waits one visible
  // height below for a slide that this panel does not make.
  contentLayer->setPosition(visibleOrigin);
  contentLayer->setOpacity(0);
  contentLayer->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeSeconds),
                                                   engine::CallFunc::create([this] { closed = false; })));
}

void NodeChangeRule::disappear() {
  if (!frameSprite) {
    removeFromParentAndCleanup(true);
    return;
  }
  // Unbound before the fade starts, so a second touch outside cannot start another closing during
  // it.
  engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(frameSprite);
  frameSprite->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::CallFunc::create([this] {
                                                    // Set before the removal, which may free this popup.
                                                    closed = true;
                                                    removeFromParentAndCleanup(true);
                                                  })));
}
