/*
 * Runs one draggable bubble that passes from scene to scene and opens a ring of five game buttons.
 * A touch on it ends as a drag, which snaps it to an edge, or as a tap, which opens or closes the
 * menu through showObjectThrow and hiddenInfoExtend. A picked button goes through menuCallBack,
 * which closes the menu before it hands the zone to the receiver set with setEvent. The flag
 * collapsed gates dragging and the per-frame evasion in update, and originPos holds the place that
 * closing returns to. The panel's tag tells hiddenInfoExtend whether there is a menu to close.
 */
#include "MiniGamePopUp.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "MToast.h"
#include "MiniGameDelegates.h"
#include "MiniGameView.h"
#include "OwnerHandle.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Widgets.h"

namespace {

MiniGamePopUp* g_instance = nullptr;

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

const MiniGamePopUp::MenuEntry MiniGamePopUp::kMenu[5] = {
    {97, 22, "trung_phucsinh.txt"}, {70, 19, "mini_poker.txt"}, {69, 18, "vqmm.txt"},
    {61, 17, "tai_xiu.txt"},        {71, 20, "mini_bacay.txt"},
};

MiniGamePopUp* MiniGamePopUp::getInstance() {
  if (!g_instance) {
    auto* bubble = new MiniGamePopUp();
    // g_instance is set after init succeeds, so a failed start returns null and the next call
    // tries again.
    if (!bubble->init()) {
      delete bubble;
      return nullptr;
    }
    g_instance = bubble;  // the process keeps this reference
  }
  return g_instance;
}

void MiniGamePopUp::destroyInstance() {
  if (!g_instance) return;
  MiniGamePopUp* bubble = g_instance;
  // Cleared before the teardown, so getInstance cannot hand out a bubble that is being taken
  // apart.
  g_instance = nullptr;
  bubble->removeFromParentAndCleanup(true);
  bubble->release();
}

MiniGamePopUp::MiniGamePopUp() = default;
MiniGamePopUp::~MiniGamePopUp() = default;

bool MiniGamePopUp::init() {
  if (!engine::Node::init()) return false;
  setTag(kTag);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  engine::Director* director = engine::Director::getInstance();
  visibleOrigin = director->getVisibleOrigin();
  const engine::Size visible = director->getVisibleSize();

  icon = MSprite::create(std::string(kFolder) + "miniGame_popup.txt");
  if (!icon) return false;
  const engine::Size iconSize = icon->getContentSize();
  icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  icon->setTag(kIconTag);
  icon->setPosition(iconSize.width / 2, iconSize.height / 2);
  // The bubble is as large as its icon, and both the touch test and the clamping use this size.
  // Without the icon init fails, while the glow may be missing.
  setContentSize(iconSize);

  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->wouldClaim = [this](const engine::Vec2& location) {
    const engine::Node* parent = getParent();
    return parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(location));
  };
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    const engine::Node* parent = getParent();
    if (!parent || !getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return false;
    // Keeps the grip point: with the origin at (0, 0), a bubble at (900, 300) touched at (910,
    // 290) stores (-10, 10), so a finger at (700, 400) puts it at (690, 410). onTouchEnded uses
    // the same sum.
    touchOffset = getPosition() - visibleOrigin - touch->getLocation();
    touching = true;
    moveCount = 0;
    moved = false;
    return true;
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
    if (!collapsed) return;
    setPosition(clampToScreen(visibleOrigin + touch->getLocation() + touchOffset));
    moveCount += 1;
    // The ninth move event turns the touch into a drag. The bubble follows the finger from the
    // first one, yet a tap still counts after a slight slip.
    if (moveCount > kMovesBeforeDrag) moved = true;
  };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    touching = false;
    if (!moved) {
      if (collapsed) {
        showObjectThrow();
      } else {
        hiddenInfoExtend(false);
      }
      return;
    }
    const engine::Vec2 target = snapToEdge(clampToScreen(visibleOrigin + touch->getLocation() + touchOffset));
    runAction(engine::MoveTo::create(kSnapSeconds, target));
    // Set at once, not when the glide ends, so that a menu opened and closed meanwhile returns to
    // the edge.
    originPos = target;
  };
  // Tied to the icon, which sits at depth 2 above the blocker and the panel at depth 1, so that a
  // tap on the bubble still reaches it and closes an open menu.
  dispatcher()->addEventListenerWithSceneGraphPriority(listener, icon);

  // Rests at the right edge: with a visible height of 640 and an icon 100 high, its centre is 0.35
  // * 640 - 75 = 149 above the origin.
  originPos = visibleOrigin + engine::Vec2(visible.width - iconSize.width / 2,
                                           0.35f * visible.height - 0.75f * iconSize.height);
  setPosition(originPos);

  glow = MSprite::create(std::string(kFolder) + "round_blur.txt");
  if (glow) {
    glow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    glow->setTag(kGlowTag);
    glow->setPosition(0.5f * iconSize.width, 0.4f * iconSize.height);
    addChild(glow, 2);
  }
  addChild(icon, 2);
  scheduleUpdate();
  return true;
}

void MiniGamePopUp::onEnter() { engine::Node::onEnter(); }
void MiniGamePopUp::onExit() { engine::Node::onExit(); }
namespace {

// The screen rectangle of `node`'s content.
engine::Rect worldRect(const engine::Node* node) {
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
  const engine::Vec2 b =
      node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Every shown widget (buttons, lists) under `node`.
void collectWidgets(const engine::Node* node, std::vector<engine::Rect>& out) {
  if (!node->isVisible()) return;
  if (dynamic_cast<const engine::ui::Widget*>(node)) out.push_back(worldRect(node));
  for (const engine::Node* child : node->getChildren()) collectWidgets(child, out);
}

}  // namespace

std::vector<engine::Rect> MiniGamePopUp::overlayWidgets() const {
  std::vector<engine::Rect> out;
  const engine::Node* parent = getParent();
  if (!parent) return out;
  // Overlays are looked for among the bubble's siblings, so one under another parent does not
  // count.
  for (const engine::Node* sibling : parent->getChildren()) {
    if (sibling != this && dynamic_cast<const MiniGameView*>(sibling)) collectWidgets(sibling, out);
  }
  return out;
}

bool MiniGamePopUp::coversNone(const engine::Vec2& centre, const std::vector<engine::Rect>& widgets) const {
  const engine::Node* parent = getParent();
  const engine::Size size = getContentSize();
  const engine::Vec2 world = parent ? parent->convertToWorldSpace(centre) : centre;
  const engine::Rect mine(world.x - size.width / 2, world.y - size.height / 2, size.width, size.height);
  return std::none_of(widgets.begin(), widgets.end(), [&](const engine::Rect& r) { return r.intersectsRect(mine); });
}

void MiniGamePopUp::update(float) {
  // At rest over an open overlay the bubble moves off its buttons: a tap
  // meant for one must not open the menu.
  if (!collapsed || touching || getNumberOfRunningActions() > 0) return;
  const std::vector<engine::Rect> widgets = overlayWidgets();
  if (widgets.empty() || coversNone(getPosition(), widgets)) return;
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  const engine::Size size = getContentSize();
  const engine::Vec2 o = visibleOriginNow();
  // Candidate places line the four edges. At a visible height of 640 and a bubble 100 high there
  // are 6 rows, centred at 50, 150 and so on up to 550; max gives at least one row and column even
  // on a tiny screen.
  std::vector<engine::Vec2> spots;
  const int rows = std::max(1, static_cast<int>(visible.height / size.height));
  const int columns = std::max(1, static_cast<int>(visible.width / size.width));
  for (int i = 0; i < rows; ++i) {
    const float y = o.y + size.height * (i + 0.5f);
    spots.emplace_back(o.x + visible.width - size.width / 2, y);
    spots.emplace_back(o.x + size.width / 2, y);
  }
  for (int i = 0; i < columns; ++i) {
    const float x = o.x + size.width * (i + 0.5f);
    spots.emplace_back(x, o.y + size.height / 2);
    spots.emplace_back(x, o.y + visible.height - size.height / 2);
  }
  // The free spot nearest to where it rests.
  const engine::Vec2 here = getPosition();
  const engine::Vec2* best = nullptr;
  float bestDistance = 0;
  for (const engine::Vec2& spot : spots) {
    if (!coversNone(spot, widgets)) continue;
    const float d = (spot - here).length();
    if (!best || d < bestDistance) {
      best = &spot;
      bestDistance = d;
    }
  }
  // With no free place the bubble stays where it is, and the next frame searches again.
  if (!best) return;
  // The resting place moves too, or closing the menu would carry the bubble back over the buttons.
  originPos = *best;
  setPosition(originPos);
}

engine::Vec2 MiniGamePopUp::visibleOriginNow() const { return visibleOrigin; }

void MiniGamePopUp::show() {
  if (glow) {
    // A repeated show would otherwise start a second endless loop beside the first.
    glow->stopAllActions();
    auto reset = [g = glow] {
      g->setScale(0.25f);
      g->setOpacity(255);
    };
    auto pulse = [] { return engine::Spawn::create(engine::ScaleTo::create(1.f, 1.3f), engine::FadeOut::create(1.f)); };
    // One round is two pulses of a second each and a pause of 5, so it repeats every 7 seconds.
    // Each pulse ends faded out, hence the reset before it.
    glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create(reset), pulse(), engine::CallFunc::create(reset), pulse(),
        engine::DelayTime::create(5.f))));
  }
  setPosition(originPos);
}

void MiniGamePopUp::setEvent(MiniGameIconDelegate* delegate) {
  if (!delegate) {
    pick = nullptr;
    return;
  }
  // The bubble moves from scene to scene: a scene that has gone hears nothing.
  pick = [owner = kit::OwnerHandle<MiniGameIconDelegate>(delegate)](int zone) {
    if (MiniGameIconDelegate* d = owner.get()) d->onEventIconMiniGame(zone);
  };
}

void MiniGamePopUp::setEvent(std::function<void(int zone)> onPick) { pick = std::move(onPick); }

engine::Vec2 MiniGamePopUp::clampToScreen(const engine::Vec2& p) const {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  const float w = getContentSize().width, h = getContentSize().height;
  const engine::Vec2 o = visibleOriginNow();
  // std::clamp needs its lower bound not above the upper one. The inner max sees to that when the
  // bubble is wider or higher than the screen, which then pins it to the lower bound.
  return engine::Vec2(std::clamp(p.x, o.x + w / 2, std::max(o.x + w / 2, visible.width + o.x - w / 2)),
                      std::clamp(p.y, o.y + h / 2, std::max(o.y + h / 2, visible.height + o.y - h / 2)));
}

engine::Vec2 MiniGamePopUp::snapToEdge(const engine::Vec2& p) const {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  const float w = getContentSize().width, h = getContentSize().height;
  const engine::Vec2 o = visibleOriginNow();
  // Measured from the visible origin: the origin is not (0, 0) on every
  // screen shape.
  const float x = p.x - o.x, y = p.y - o.y;
  // The outer fifths of the width win over top and bottom. In a 1000 by 600 area with its origin
  // at (0, 0), x = 150 goes to the left edge, while (500, 200) drops to the lower edge and keeps
  // its x.
  if (x <= visible.width / 5) return engine::Vec2(o.x + w / 2, p.y);
  if (x >= 4 * visible.width / 5) return engine::Vec2(visible.width + o.x - w / 2, p.y);
  if (y <= visible.height / 2) return engine::Vec2(p.x, o.y + h / 2);
  return engine::Vec2(p.x, visible.height + o.y - h / 2);
}

void MiniGamePopUp::showObjectThrow() {
  collapsed = false;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const engine::Size size = getContentSize();

  auto* blocker = engine::LayerColor::create(engine::Color4B(0, 0, 0, 220), visible.width, visible.height);
  if (blocker) {
    // Stays invisible: the layer is there to swallow touches meant for the scene below.
    blocker->setOpacity(0);
    blocker->setTag(kBlockerTag);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallow, blocker);
    addChild(blocker, 1);
  }

  engine::Sprite* panel = MSprite::create(std::string(kFolder) + "under_pop.txt");
  if (panel) {
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setTag(kPanelTag);
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel, 1);
    addObject(panel);
    // The panel is a child of the bubble, which also starts at 0.1, so the two scales multiply and
    // the menu grows from 0.01 of its size.
    panel->setScale(0.1f);
    panel->runAction(engine::ScaleTo::create(animationTime, 1.f));
  }

  // Ends a snap or a closing flight under way; scale and rotation are then reset, as a stopped
  // action leaves them half done.
  stopAllActions();
  setScale(0.1f);
  setRotation(0);
  const engine::Vec2 centre = visibleOrigin + engine::Vec2(visible.width / 2, visible.height / 2);
  runAction(engine::Sequence::create(
      engine::Spawn::create(engine::EaseSineOut::create(engine::MoveTo::create(animationTime, centre)),
                            engine::RotateBy::create(animationTime, 720.f),
                            engine::ScaleTo::create(animationTime, 1.f)),
      engine::CallFunc::create([this] {
        // Taps outside close the menu only once the flight has arrived. The panel is found again
        // by tag, so one that is gone or retagged gets no listener.
        if (engine::Node* p = getChildByTag(kPanelTag)) attachPanelListener(p);
      })));
}

void MiniGamePopUp::addObject(engine::Node* panel) {
  const engine::Size ps = panel->getContentSize();
  const engine::Vec2 c(ps.width / 2, ps.height / 2);
  const float r = 0.35f * ps.width;
  // Corners of a regular pentagon: the factors are the sines and cosines of 72 and 36 degrees. A
  // panel 400 wide gives r = 140, and upperRight lies about 133 right of and 43 above the centre.
  const engine::Vec2 top = c + engine::Vec2(0, r);
  const engine::Vec2 upperRight = c + engine::Vec2(0.95105654f * r, 0.309017f * r);
  const engine::Vec2 upperLeft = c + engine::Vec2(-0.95105654f * r, 0.309017f * r);
  const engine::Vec2 lowerRight = c + engine::Vec2(0.58778524f * r, -0.809017f * r);
  const engine::Vec2 lowerLeft = c + engine::Vec2(-0.58778524f * r, -0.809017f * r);
  struct Flight {
    engine::Vec2 from, to;
    float seconds;
  };
  // In kMenu's order: 3x3 slot, mini poker, wheel, Tai Xiu, three cards
  // (the two card games cross over).
  const Flight flights[5] = {{c, top, 0.5f},
                             {upperRight, upperLeft, 0.5f},
                             {c, lowerRight, 0.75f},
                             {c, lowerLeft, 0.5f},
                             {upperLeft, upperRight, 0.5f}};
  // kMenu and flights share the index, so a reordering must change both; a button that fails to
  // load leaves the others in place.
  for (int i = 0; i < 5; ++i) {
    MButton* button = MButton::create(std::string(kFolder) + kMenu[i].picture, kMenu[i].tag, false);
    if (!button) continue;
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(flights[i].from);
    const int zone = kMenu[i].zone;
    button->addTouchEventListener([this, zone](engine::Ref*, engine::ui::Widget::TouchEventType event) {
      if (event == engine::ui::Widget::TouchEventType::ENDED) menuCallBack(zone);
    });
    panel->addChild(button);
    button->runAction(engine::MoveTo::create(flights[i].seconds, flights[i].to));
  }
}

void MiniGamePopUp::attachPanelListener(engine::Node* panel) {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  auto outside = [panel](const engine::Vec2& location) {
    const engine::Vec2 local = panel->convertToNodeSpace(location);
    return !engine::Rect(engine::Vec2::ZERO, panel->getContentSize()).containsPoint(local);
  };
  listener->wouldClaim = outside;
  listener->onTouchBegan = [this, outside](engine::Touch* touch, engine::Event*) {
    if (!outside(touch->getLocation())) return false;  // the buttons take it
    hiddenInfoExtend(false);
    return true;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(listener, panel);
}

void MiniGamePopUp::hiddenInfoExtend(bool immediately) {
  engine::Node* panel = getChildByTag(kPanelTag);
  if (panel) dispatcher()->removeEventListenersForTarget(panel);
  collapsed = true;
  if (!panel) return;
  engine::Node* blocker = getChildByTag(kBlockerTag);
  if (immediately) {
    panel->removeFromParentAndCleanup(true);
    if (blocker) blocker->removeFromParentAndCleanup(true);
    stopAllActions();
    setScale(1.f);
    setRotation(0);
    setPosition(originPos);
    return;
  }
  // The tag goes at once, so a second close finds nothing to close.
  panel->setTag(-1);
  if (blocker) blocker->setTag(-1);
  // The blocker goes when the panel has shrunk, so the scene below gets no touches during the
  // animation. These actions run on the panel, so the bubble's own stopAllActions does not end
  // them.
  panel->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ScaleTo::create(animationTime, 0.1f), engine::RotateBy::create(animationTime, -720.f)),
      engine::CallFunc::create([blocker] {
        if (blocker) blocker->removeFromParentAndCleanup(true);
      }),
      engine::RemoveSelf::create()));
  stopAllActions();
  runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(animationTime, originPos), engine::ScaleTo::create(animationTime, 0.1f)),
      engine::ScaleTo::create(0.1f, 1.f)));
}

void MiniGamePopUp::menuCallBack(int zone) {
  if (Common::containInList(Common::getInstance()->getMiniGameZoneIds(), zone)) {
    // An earlier toast is replaced instead of stacked. The menu stays open in this case.
    removeChildByTag(kToastTag, true);
    MToast* toast = MToast::create();
    if (!toast) return;
    toast->setTag(kToastTag);
    toast->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (engine::Node* background = toast->getBackground()) {
      background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    }
    toast->show(kit::text("YOU_OPENED_GAME").c_str(), kOpenedToastSeconds);
    addChild(toast, kToastZOrder);
    return;
  }
  // Closed at once, so the receiver finds the bubble collapsed at its resting place. This also
  // removes the button whose listener is running, and zone is a copy that does not depend on it.
  hiddenInfoExtend(true);
  if (pick) pick(zone);
}
