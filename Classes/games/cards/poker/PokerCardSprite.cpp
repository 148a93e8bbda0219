/*
 * Builds card sprites scaled to a wanted width and lets some of them answer touches. The factories
 * share make, which sets picture, value and resting state; the touchable ones then store a
 * delegate and attach the listener from addEvents. When a touch ends, a card in zone 1 turns face
 * up once, while elsewhere it toggles between resting and raised and tells the delegate.
 */
#include "poker/PokerCardSprite.h"

#include "Common.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "Card.h"

namespace {
constexpr int kBaCayZone = 1;
}  // namespace

PokerCardSprite* PokerCardSprite::make(Card card, const std::string& frame, float width) {
  // An empty frame name ends here without a log line; a name that has no picture is logged below.
  if (frame.empty()) return nullptr;
  auto* s = new PokerCardSprite();
  if (!s->initWithSpriteFrameName(frame)) {
    engine::log("poker card %d: no picture %s", card.getValue(), frame.c_str());
    return engine::autoreleaseIfInitialised(s, false);
  }
  s->state = kDown;
  s->posY = 0;
  s->text = "1";
  s->setCard(card);
  s->numberValue = card.getValue();
  // A picture 100 wide asked to be 60 gets scale 0.6. One without width keeps its scale, which
  // avoids a division by zero.
  if (s->getContentSize().width > 0) s->setScale(width / s->getContentSize().width);
  return engine::autoreleaseIfInitialised(s, true);
}

PokerCardSprite* PokerCardSprite::createCard(Card card, float width) {
  return make(card, card.getMauBinhName(), width);
}

PokerCardSprite* PokerCardSprite::create(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate) {
  PokerCardSprite* s = make(card, card.getMauBinhName(), width);
  if (!s) return nullptr;
  s->curentX = curentX;
  s->delegate = delegate;
  if (Common::getInstance()->getZoneId() != kBaCayZone) s->addEvents();
  return s;
}

PokerCardSprite* PokerCardSprite::createCard(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate) {
  if (!card.isValid()) return nullptr;
  PokerCardSprite* s = make(card, Card::coverFrame(), width);
  if (!s) return nullptr;
  s->curentX = curentX;
  s->delegate = delegate;
  // Marks the card as still covered, which is what the touch handler checks in zone 1 before
  // turning it.
  s->flip = false;
  s->addEvents();
  return s;
}

PokerCardSprite::~PokerCardSprite() = default;

bool PokerCardSprite::init() {
  if (!engine::Sprite::init()) return false;
  state = kDown;
  posY = 0;
  text = "1";
  return true;
}

void PokerCardSprite::onEnter() { engine::Sprite::onEnter(); }

void PokerCardSprite::setMoveUp(int) {
  state = kRaised;
  // The height comes from posY, not from where the card stands, so repeated calls do not add up:
  // with posY 0 it is 50 each time.
  setPositionY(posY + kRaise);
}

void PokerCardSprite::setMoveDown() {
  state = kDown;
  setPositionY(posY);
}

void PokerCardSprite::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  auto inside = [this](const engine::Vec2& world) {
    // In the card's own space the unscaled content size is the right bound, whatever scale or
    // position the card has.
    const engine::Vec2 local = convertToNodeSpace(world);
    const engine::Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
  };
  listener->onTouchBegan = [inside](engine::Touch* touch, engine::Event*) { return inside(touch->getLocation()); };
  listener->wouldClaim = inside;
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    if (Common::getInstance()->getZoneId() == kBaCayZone) {
      if (!flip) flipCard();
      return;
    }
    // Read before the toggle, so the delegate learns the earlier state: true means the card was up
    // and has just come down.
    const bool wasRaised = state == kRaised;
    if (wasRaised) {
      setMoveDown();
    } else {
      setMoveUp(0);
    }
    const engine::Vec2 at = touch->getLocation();
    if (delegate) delegate->onEventCardSpriteMove(numberValue, at.x, at.y, wasRaised);
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void PokerCardSprite::flipCard() {
  // Set before the animation starts, so a second touch during the turn does not start another one.
  flip = true;
  const std::string face = card.getMauBinhName();
  runAction(engine::Sequence::create(engine::OrbitCamera::create(kTurnSeconds, 1, 0, 0, 90, 0, 0),
                                     engine::CallFunc::create([this, face] {
                                       if (!face.empty()) setSpriteFrame(face);
                                     }),
                                     engine::OrbitCamera::create(kTurnSeconds, 1, 0, 270, 90, 0, 0)));
}
