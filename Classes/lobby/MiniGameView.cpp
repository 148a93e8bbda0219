/*
 * Holds a winning balance back until the roll that won it has ended, and gives mini-game overlays
 * their jackpot celebration, dragging, toast and closing. setBinUpdateMoney registers the user's
 * paying figures in Common under this overlay as the key, and releaseHeldMoney lets them go and
 * tells the hosting scene. That release is reached at once when nothing spins, otherwise through
 * setOriginMoney or closeZone. showNoHu calls setOriginMoney itself when the celebration ends.
 * init has to run first, because the celebration is laid out from the size read there.
 */
#include "MiniGameView.h"

#include <algorithm>

#include <utility>

#include "AppRegistry.h"
#include "Common.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"
#include "LanguageManager.h"
#include "MToast.h"
#include "engine/Layer.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"

namespace {

constexpr const char* kLight = "971bd474e5a7356bab62ac018ec06c47/light.txt";
constexpr const char* kCoin =
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/8b1a3b92e0a6004ec3568a4e20836ad6/coin.txt";
constexpr const char* kNohuJson =
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/80482cebfd91cc7d4dd7d4eaba5e4aa1/"
    "nohu_json.txt";
constexpr const char* kNohuAtlas =
    "bc433c427fd79602a63b05e5d55c79d5/d13f043265242c5c7de88c8a610a73cb/80482cebfd91cc7d4dd7d4eaba5e4aa1/"
    "nohu_atlas.txt";

}  // namespace

// A held win reaches the balance even when the overlay goes first.
MiniGameView::~MiniGameView() { Common::getInstance()->releaseMoney(this); }

bool MiniGameView::init() {
  if (!engine::Node::init()) return false;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  setContentSize(visibleSize);
  return true;
}

void MiniGameView::onExit() { engine::Node::onExit(); }

void MiniGameView::setBinUpdateMoney(Reply<BINUpdateMoneyResponse> update) {
  // The new reply replaces the kept one even when it is empty. An empty reply ends here, so
  // figures held earlier stay held.
  updateMoneyResponse = std::move(update);
  if (!updateMoneyResponse) return;
  // A stake box listed after the win must not take the win back: only the
  // boxes that pay are figures of the roll's end.
  Common* common = Common::getInstance();
  const std::int64_t me = common->getUserId();
  // What is held is the box's resulting balance, not the amount won. With one box of +500 and
  // balance 1500 followed by a stake box of -100 and balance 1000, the first is held and the
  // second skipped, so the roll ends on 1500. Boxes of other users, or without a user id or a
  // balance, are skipped too.
  for (const BINMoneyBox& box : updateMoneyResponse->moneyboxes()) {
    if (box.displaychangemoney() <= 0 || !box.has_userid() || box.userid() != me || !box.has_currentmoney()) continue;
    common->holdMoney(this, box.iscash(), box.currentmoney());
  }
  // A win outside a roll takes the same path: held above, released here straight away.
  if (!spinning) releaseHeldMoney();
}

void MiniGameView::showServerFigure(bool cash, std::int64_t money) {
  // Common is updated before the scene is told, so a scene that reads the balance back from Common
  // gets the new figure.
  Common::getInstance()->setMoney(cash, money);
  if (moneyDelegate) moneyDelegate->onEventMoneyMiniGame(cash, money);
}

void MiniGameView::releaseHeldMoney() {
  Common* common = Common::getInstance();
  // The revisions are read before the release, so that comparing them afterwards tells which
  // currency moved. If cash goes from 4 to 5 while gold stays at 7, the scene gets one event, for
  // cash. A held figure that changes nothing causes no event.
  const std::uint64_t cashBefore = common->getMoneyRevision(true), goldBefore = common->getMoneyRevision(false);
  // The release comes first in the condition: without a delegate the balance in Common is still
  // settled, and only the notice is dropped.
  if (!common->releaseMoney(this) || !moneyDelegate) return;
  if (common->getMoneyRevision(true) != cashBefore) moneyDelegate->onEventMoneyMiniGame(true, common->getCash());
  if (common->getMoneyRevision(false) != goldBefore) moneyDelegate->onEventMoneyMiniGame(false, common->getGold());
}

void MiniGameView::setOriginMoney() {
  // The scene is told while spinning is still true; the flag falls only after the figures are out.
  releaseHeldMoney();
  spinning = false;
}

void MiniGameView::showNoHu() {
  jackpotShowing = true;
  auto* node = engine::Node::create();
  node->setName(kCelebrationName);
  const engine::Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);

  auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
  node->addChild(layer);
  layer->runAction(engine::Sequence::create(engine::DelayTime::create(5.f), engine::FadeOut::create(0.1f)));

  engine::ParticleSystemQuad* coin = Common::getParticleSystemQuadFromPath(kCoin);
  // The coin shower and the skeleton are optional and start hidden. They appear once the first
  // light has grown to full size.
  if (coin) {
    coin->setPosition(visibleSize.width / 2, visibleSize.height);
    coin->setVisible(false);
    node->addChild(coin);
  }
  auto* nohu = engine::spine::SkeletonAnimation::createWithJsonFile(kNohuJson, kNohuAtlas, 1.f);
  if (nohu) {
    nohu->setAnimation(0, "animation", true);
    nohu->setPosition(centre);
    nohu->setVisible(false);
    node->addChild(nohu);
  }

  engine::Sprite* first = MSprite::create(kLight);
  engine::Sprite* second = MSprite::create(kLight);
  // Both lights start at a tenth of their size in the centre and grow from there; a picture that
  // cannot be loaded is left out.
  for (engine::Sprite* light : {first, second}) {
    if (!light) continue;
    light->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    light->setPosition(centre);
    light->setScale(0.1f);
    node->addChild(light);
  }
  if (first) {
    // The callback runs after this method has returned, so it copies the pointers. All three nodes
    // are children of the celebration node. From 0.25 s on, the first light turns 10 degrees every
    // half second.
    first->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.f), engine::CallFunc::create([=] {
                                                if (nohu) nohu->setVisible(true);
                                                if (coin) coin->setVisible(true);
                                                first->runAction(engine::RepeatForever::create(
                                                    engine::RotateBy::create(0.5f, 10.f)));
                                              })));
  }
  if (second) {
    second->runAction(engine::ScaleTo::create(0.5f, 1.f));
    // Turns against the first light at the same rate, and from the start, while it is still
    // growing.
    second->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, -10.f)));
  }

  // The wait runs on the celebration node, not on the overlay. At 7 s the held balance shows
  // first, then the overlay stops reporting a jackpot and becomes ready, and last the node removes
  // itself.
  node->runAction(engine::Sequence::create(engine::DelayTime::create(kCelebrationSeconds),
                                           engine::CallFunc::create([this] {
                                             setOriginMoney();
                                             jackpotShowing = false;
                                             ready = true;
                                           }),
                                           engine::RemoveSelf::create()));
  addChild(node, kCelebrationZOrder);
}

std::string MiniGameView::notEnoughMoneyText(bool cash) {
  // No separator is added, so any space around the currency's name has to be in the language
  // texts.
  return getLanguageStringWithKey("MESSAGE_NOTENOUGHMONEY1") + getLanguageStringWithKey(cash ? "TXT_ZUP" : "TXT_COIN") +
         getLanguageStringWithKey("MESSAGE_NOTENOUGHMONEY2");
}

void MiniGameView::makeDraggable(engine::Node* frame, engine::Node* keep) {
  frameNode = frame;
  keepVisible = keep;
  if (!frameNode) return;
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // A repeated call replaces the earlier drag listener; otherwise two listeners would move frames
  // on one touch.
  if (dragListener) dispatcher->removeEventListener(dragListener);
  dragListener = engine::EventListenerTouchOneByOne::create();
  dragListener->setSwallowTouches(true);
  // The touch is tested in the frame's own space, so the test follows the frame wherever it has
  // been dragged.
  auto inside = [frame](const engine::Vec2& location) {
    const engine::Vec2 local = frame->convertToNodeSpace(location);
    return engine::Rect(engine::Vec2::ZERO, frame->getContentSize()).containsPoint(local);
  };
  dragListener->wouldClaim = inside;
  dragListener->onTouchBegan = [this, frame, inside](engine::Touch* touch, engine::Event*) {
    if (!inside(touch->getLocation())) return false;
    // Keeps the grabbed point under the finger. With the frame at x 300 and the touch at 340 the
    // offset is -40, so a move to 400 puts the frame at 360.
    dragOffsetX = frame->getPositionX() - touch->getLocation().x;
    dragOffsetY = frame->getPositionY() - touch->getLocation().y;
    // The same depth again: in front of the other overlays.
    setLocalZOrder(getLocalZOrder());
    return true;
  };
  dragListener->onTouchMoved = [this, frame](engine::Touch* touch, engine::Event*) {
    frame->setPosition(touch->getLocation().x + dragOffsetX, touch->getLocation().y + dragOffsetY);
    clampFrame();
  };
  dispatcher->addEventListenerWithSceneGraphPriority(dragListener, frameNode);
}

// Pushes the frame back by as much as the kept node sticks out of the visible area. On a screen
// from 0 to 1280, a close button spanning 1260 to 1300 gives dx = -20, and the whole frame moves
// left by 20. The rest of the frame may lie outside.
void MiniGameView::clampFrame() {
  if (!frameNode) return;
  engine::Vec2 low, high;
  if (keepVisible) {
    low = keepVisible->convertToWorldSpace(engine::Vec2::ZERO);
    high = keepVisible->convertToWorldSpace(
        engine::Vec2(keepVisible->getContentSize().width, keepVisible->getContentSize().height));
  } else {
    // Without a kept node a single point, the frame's centre, is clamped, so up to half the frame
    // can leave the screen.
    low = high = frameNode->convertToWorldSpace(
        engine::Vec2(frameNode->getContentSize().width / 2, frameNode->getContentSize().height / 2));
  }
  engine::Director* director = engine::Director::getInstance();
  const engine::Vec2 origin = director->getVisibleOrigin();
  const engine::Size size = director->getVisibleSize();
  float dx = 0, dy = 0;
  // The smaller and larger corner are sorted out here, since a mirrored node would swap them.
  if (std::min(low.x, high.x) < origin.x) dx = origin.x - std::min(low.x, high.x);
  if (std::max(low.x, high.x) > origin.x + size.width) dx = origin.x + size.width - std::max(low.x, high.x);
  if (std::min(low.y, high.y) < origin.y) dy = origin.y - std::min(low.y, high.y);
  if (std::max(low.y, high.y) > origin.y + size.height) dy = origin.y + size.height - std::max(low.y, high.y);
  if (dx != 0 || dy != 0) frameNode->setPosition(frameNode->getPositionX() + dx, frameNode->getPositionY() + dy);
}

void MiniGameView::showOverlayToast(const char* text, float seconds, const engine::Vec2& centre) {
  if (!text || !*text) return;
  // The old toast goes first, so the tag finds one toast at most. An empty text has returned
  // before this and leaves a showing toast alone.
  removeChildByTag(kToastTag, true);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setTag(kToastTag);
  if (engine::Node* background = toast->getBackground()) background->setPosition(centre);
  toast->show(text, seconds);
  addChild(toast, kToastZOrder);
}

void MiniGameView::closeZone(int zone) {
  // Released here and not left to the destructor, which settles Common but does not tell the
  // hosting scene.
  releaseHeldMoney();
  Common* common = Common::getInstance();
  common->setMiniGameZoneId(-1);
  unscheduleUpdate();
  common->closeMinigame(zone);
  removeFromParentAndCleanup(true);
}

bool hostsOverlay(const engine::Node* host, int zone) {
  // A zone whose tag is -1 answers false without a search of the children, as does a null host.
  const int tag = miniGameOverlayTag(zone);
  return host && tag != -1 && host->getChildByTag(tag) != nullptr;
}
