/*
 * Builds the card sprites of the tables, scales them to a requested width and runs their touches
 * and animations. Hand cards pass from a factory through initCard to addEvents; a tap then lands
 * in tapped, which either turns the card or switches its state and informs the delegate, depending
 * on the zone. Cards of other seats share build and move by one-shot actions whose targets come
 * from static position helpers. The zone is read from Common at each use, so it must be set before
 * cards are created or tapped.
 */
#include "CardSprite.h"

#include "Common.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Touch.h"
#include "Card.h"

namespace {

constexpr const char* kHiddenFrame = "card_hidden.png";
// Ba Cay: own cards are turned, not raised.
constexpr int kThreeCardZone = 1;

}  // namespace

// --- CardFaceSprite ---

void CardFaceSprite::addHidden() {
  // Repeated calls keep the first overlay. If its picture was not found, shade stays null,
  // showHidden does nothing, and a later call tries again.
  if (shade) return;
  shade = createCardOverlay(getContentSize(), shadeOpacity);
  if (!shade) return;
  shade->setVisible(false);
  addChild(shade, shadeZOrder);
}

void CardFaceSprite::showHidden(bool show) {
  if (shade) shade->setVisible(show);
}

bool CardFaceSprite::isHiddenShown() const { return shade && shade->isVisible(); }

// --- CardSprite ---

CardSprite* CardSprite::create() {
  auto* s = new CardSprite();
  return engine::autoreleaseIfInitialised(s, s->init());
}

bool CardSprite::initCard(const std::string& frame, Card c, int x, float width) {
  // An invalid id arrives here as an empty frame name from getActualName, so this test also
  // refuses ids that are not cards.
  if (frame.empty() || !initWithSpriteFrameName(frame)) return false;
  numberValue = c.getValue();
  setCard(c);
  setCurentX(x);
  // One factor serves both axes, so the height follows the width: a 100-wide picture asked for at
  // 80 gets scale 0.8.
  if (getContentSize().width > 0) setScale(width / getContentSize().width);
  return true;
}

CardSprite* CardSprite::create(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate) {
  auto* s = new CardSprite();
  if (!s->initCard(card.getActualName(), card, curentX, width)) return engine::autoreleaseIfInitialised(s, false);
  s->flip = true;
  // In zone 1 a face-up card gets neither delegate nor listener, as its only tap action is turning
  // face up.
  if (Common::getInstance()->getZoneId() != kThreeCardZone) {
    s->event = delegate;
    s->addEvents();
  }
  return engine::autoreleaseIfInitialised(s, true);
}

CardSprite* CardSprite::createCard(Card card, int curentX, float width, CardSpriteMoveDelegate* delegate) {
  auto* s = new CardSprite();
  // The cover frame exists whatever the id is, so initCard would accept a bad id; it has to be
  // refused here.
  if (!card.isValid()) {
    engine::log("card id %d is not a card (1..52); not drawn", card.getValue());
    return engine::autoreleaseIfInitialised(s, false);
  }
  if (!s->initCard(Card::coverFrame(), card, curentX, width)) return engine::autoreleaseIfInitialised(s, false);
  s->flip = false;
  s->event = delegate;
  s->addEvents();
  return engine::autoreleaseIfInitialised(s, true);
}

CardSprite* CardSprite::createCard(Card card, float width) {
  auto* s = new CardSprite();
  if (!s->initCard(card.getActualName(), card, 0, width)) return engine::autoreleaseIfInitialised(s, false);
  s->flip = true;
  return engine::autoreleaseIfInitialised(s, true);
}

// Registers the card for taps. The touch is converted into the card's own unscaled space, which is
// why the test uses the content size and not the displayed size. A touch that begins inside is
// claimed and swallowed, so listeners behind this card do not get it. The release is not tested
// again: lifting the finger outside the card still counts as a tap.
void CardSprite::addEvents() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  const auto inside = [this](const engine::Vec2& location) {
    engine::Rect r(0, 0, getContentSize().width, getContentSize().height);
    return r.containsPoint(convertToNodeSpace(location));
  };
  listener->onTouchBegan = [inside](engine::Touch* touch, engine::Event*) { return inside(touch->getLocation()); };
  listener->wouldClaim = [this, inside](const engine::Vec2& location) { return isVisible() && inside(location); };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    tapped(touch->getLocation().x, touch->getLocation().y);
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  touchHandling = true;
}

void CardSprite::removeEvents() {
  // This drops every listener registered for this node, not just the one from addEvents.
  engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
  touchHandling = false;
}

// Outside zone 1 a tap toggles between resting and raised; a CARD_PLAYED card matches neither
// branch and ignores it. The delegate is called after the state changes but before the card moves,
// so it sees the new state at the old height. With posY 20 the card goes to 70 and back to 20.
void CardSprite::tapped(float x, float y) {
  if (Common::getInstance()->getZoneId() == kThreeCardZone) {
    if (!flip) flipCard();
    return;
  }
  if (state == CARD_RESTING) {
    state = CARD_RAISED;
    if (event) event->onEventCardSpriteMove(numberValue, x, y, false);
    setPositionY(posY + kRaise);
  } else if (state == CARD_RAISED) {
    state = CARD_RESTING;
    if (event) event->onEventCardSpriteMove(numberValue, x, y, true);
    setPositionY(posY);
  }
}

// Sets an absolute height from posY, so calling it twice does not raise the card twice. The
// delegate is not told, unlike after a tap.
void CardSprite::setMoveUp(int) {
  state = CARD_RAISED;
  setPositionY(posY + kRaise);
}

void CardSprite::setMoveDown() {
  state = CARD_RESTING;
  setPositionY(posY);
}

// Each axis has its own factor, so the overlay covers the card whatever its proportions: a 50x100
// picture on a 100x150 card gets 2 and 1.5. Size and position are in the card's unscaled space,
// because a child inherits the card's scale.
engine::Sprite* createCardOverlay(const engine::Size& cardSize, std::uint8_t opacity) {
  engine::Sprite* mask = engine::Sprite::createWithSpriteFrameName(kHiddenFrame);
  if (!mask) return nullptr;
  mask->setColor(engine::Color3B(0, 0, 0));
  mask->setOpacity(opacity);
  const engine::Size size = mask->getContentSize();
  if (size.width > 0 && size.height > 0) {
    mask->setScaleX(cardSize.width / size.width);
    mask->setScaleY(cardSize.height / size.height);
  }
  mask->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  mask->setPosition(cardSize.width / 2, cardSize.height / 2);
  return mask;
}

void CardSprite::flipCard() {
  if (flip) return;
  // Set before the animation starts, so a second tap during the turn does not start another.
  flip = true;
  Card shown = card;
  // The picture changes when the card stands edge-on at 90 degrees and the swap cannot be seen.
  // The second half starts at 270 and ends at 360, so the face is not left mirrored. The card is
  // captured by value, so a setCard during the turn does not alter what appears.
  runAction(engine::Sequence::create(engine::OrbitCamera::create(0.05f, 1, 0, 0, 90, 0, 0),
                                     engine::CallFunc::create([this, shown] {
                                       std::string frame = shown.getActualName();
                                       if (!frame.empty()) setSpriteFrame(frame);
                                     }),
                                     engine::OrbitCamera::create(0.05f, 1, 0, 270, 90, 0, 0)));
}

// --- OtherCardSprite ---

std::string OtherCardSprite::getSpriteName(int id) {
  // frameFor is called here for its log line and empty name; getSpriteNumber alone would return 0
  // silently.
  if (!Card::isValidId(id)) return Card::frameFor(id, &Card::tienLenNumber);
  return Card::frameName(getSpriteNumber(id));
}

int OtherCardSprite::getSpriteNumber(int id) {
  if (!Card::isValidId(id)) return 0;
  switch (Common::getInstance()->getZoneId()) {
    case 4:
      return Card::phomNumber(id);
    case 1:
      return Card::threeCardNumber(id);
    case 12:
      return Card::mauBinhNumber(id);
    default:
      return Card::tienLenNumber(id);
  }
}

// Common path of the factories: an empty or unknown frame ends in a failed sprite. The anchor
// decides which point of the card later positions refer to, so centred and corner-anchored cards
// given the same target land differently. A cover is built with value 0, which is no card id.
OtherCardSprite* OtherCardSprite::build(const std::string& frame, int id, float width, const engine::Vec2& anchor) {
  auto* s = new OtherCardSprite();
  if (frame.empty() || !s->initWithSpriteFrameName(frame)) return engine::autoreleaseIfInitialised(s, false);
  s->value = id;
  if (s->getContentSize().width > 0) s->setScale(width / s->getContentSize().width);
  s->setAnchorPoint(anchor);
  s->addHidden();
  return engine::autoreleaseIfInitialised(s, true);
}

OtherCardSprite* OtherCardSprite::create(int id, float width) {
  return build(getSpriteName(id), id, width, engine::Vec2(0.5f, 0.5f));
}

OtherCardSprite* OtherCardSprite::createSelf(int id, float width) {
  return build(getSpriteName(id), id, width, engine::Vec2(0, 0));
}

OtherCardSprite* OtherCardSprite::createCardCover(float width) {
  return build(Card::coverFrame(), 0, width, engine::Vec2(0, 0));
}

void OtherCardSprite::addHidden() {
  // The overlay is found by tag instead of a pointer, so no other child of this card may use
  // kHiddenTag.
  if (getChildByTag(kHiddenTag)) return;
  engine::Sprite* mask = engine::Sprite::createWithSpriteFrameName(kHiddenFrame);
  if (!mask) return;
  mask->setColor(engine::Color3B(0, 0, 0));
  mask->setOpacity(100);
  mask->setAnchorPoint(engine::Vec2(0, 0));
  mask->setVisible(false);
  addChild(mask, 0, kHiddenTag);
}

void OtherCardSprite::showHidden(bool show) {
  if (engine::Node* mask = getChildByTag(kHiddenTag)) mask->setVisible(show);
}

void OtherCardSprite::addEvent(int) {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  auto inside = [this](const engine::Vec2& world) {
    // getBoundingBox is in the parent's space, so the touch is converted with the parent and not
    // with the card itself.
    return getBoundingBox().containsPoint(getParent() ? getParent()->convertToNodeSpace(world) : world);
  };
  listener->onTouchBegan = [inside](engine::Touch* touch, engine::Event*) { return inside(touch->getLocation()); };
  listener->wouldClaim = [this, inside](const engine::Vec2& location) { return isVisible() && inside(location); };
  listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

engine::Vec2 OtherCardSprite::centerTarget(int count, int index, engine::Vec2 origin, engine::Size size, float w,
                                           int offsetX) {
  float x = origin.x + size.width * 0.5f + offsetX;
  // Cards lie 0.8 of a width apart, centred as a row: three cards of width 100 are shifted by -80,
  // 0 and 80. For a single card the index is ignored.
  if (count > 1) x += (index - (count - 1) * 0.5f) * w * 0.8f;
  return engine::Vec2(x, origin.y + size.height * 0.55f);
}

// Moves and shrinks together, then tilts by a random -10 to 10 degrees once the longer of the two
// is done. ScaleBy multiplies the current scale, so a second call would shrink the card to 0.64 of
// its first size.
void OtherCardSprite::moveToCenter(const engine::Vec2& target, float scaleSeconds, float rotateSeconds) {
  runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(0.1f, target), engine::ScaleBy::create(scaleSeconds, 0.8f)),
      engine::RotateBy::create(rotateSeconds, static_cast<float>(engine::randomInt(-10, 10))),
      engine::CallFunc::create([] {})));
}

void OtherCardSprite::setMoveToCenter(int count, int index, engine::Vec2 origin, engine::Size size, float w,
                                      int offsetX) {
  moveToCenter(centerTarget(count, index, origin, size, w, offsetX), 0.2f, 0.1f);
}

void OtherCardSprite::setMoveToCenterSelf(int count, int index, engine::Vec2 origin, engine::Size size, float w,
                                          int offsetX) {
  moveToCenter(centerTarget(count, index, origin, size, w, offsetX), 0.1f, 0.2f);
}

// Offsets from the table centre, not screen positions. Seats 0 and 1 lie to the right, 2 and 3 to
// the left; 0 and 3 sit low, 1 and 2 high. Each next card is 0.4 w further right, so cards
// overlap. For seat 0, index 2 and w 100, x is 125 + 80 = 205. An unknown seat gets the centre.
engine::Vec2 OtherCardSprite::getCardPostionPhom(int seat, int index, float w) {
  const float h = w * Card::kHeightRatio;
  switch (seat) {
    case 0: return engine::Vec2(1.25f * w + 0.4f * w * index, -1.05f * h);
    case 1: return engine::Vec2(1.25f * w + 0.4f * w * index, 0.5f * h);
    case 2: return engine::Vec2(-3.5f * w + 0.4f * w * index, 0.5f * h);
    case 3: return engine::Vec2(-3.5f * w + 0.4f * w * index, -1.05f * h);
    default: return engine::Vec2(0, 0);
  }
}

// ScaleBy needs a ratio to the displayed width: a 100-wide picture at scale 0.5 shows 50, so w 40
// gives factor 0.8 and a final scale of 0.4. A zero width keeps the scale.
void OtherCardSprite::setMoveToCenterPhom(int seat, int index, engine::Vec2 origin, engine::Size size, float w) {
  engine::Vec2 p = getCardPostionPhom(seat, index, w);
  engine::Vec2 target(origin.x + size.width * 0.5f + p.x, origin.y + size.height * 0.5f + p.y);
  // Scale by the factor that takes the card to width w.
  float factor = getContentSize().width * getScaleX() > 0 ? w / (getContentSize().width * getScaleX()) : 1.f;
  runAction(engine::Spawn::create(engine::MoveTo::create(0.1f, target), engine::ScaleBy::create(0.1f, factor),
                                  engine::CallFunc::create([] {})));
}

void OtherCardSprite::setMoveHaBaiPhom(engine::Vec2 origin, int, int index, int count, int row, int rows,
                                       engine::Vec2, engine::Size, float w, bool) {
  // Placed at once, without an action. Cards are half a width apart and the row is centred half a
  // width left of origin: three cards of width 100 stand at -100, -50 and 0. Rows rise with their
  // number, and any row below `rows` stays under origin.
  setPosition(origin.x + (index - (count - 1) * 0.5f - 1) * w * 0.5f,
              origin.y + (row - rows) * w * Card::kHeightRatio * 0.4f);
}

void OtherCardSprite::setMoveFromToPhom(engine::Vec2 from, engine::Vec2 to) {
  setPosition(from);
  // The card removes itself from its parent on arrival, so callers must not rely on it after the
  // move.
  runAction(engine::Sequence::create(engine::MoveTo::create(0.25f, to), engine::RemoveSelf::create()));
}

void OtherCardSprite::setMoveGuiBaiPhom(engine::Vec2 from, engine::Vec2 to, float w) {
  setPosition(from);
  const float width = getContentSize().width;
  const float scale = width > 0 ? w / width : getScale();
  // ScaleTo takes the final scale, so the result does not depend on the card's scale before the
  // move.
  runAction(engine::Spawn::create(engine::MoveTo::create(0.25f, to), engine::ScaleTo::create(0.25f, scale)));
}

engine::Vec2 OtherCardSprite::getCardCoverPostionPhom(int seat, float w) { return getCardPostionPhom(seat, 0, w); }

// --- CardView ---

const char* CardView::suitWord(int suitIndex) {
  // The sheet's suit order, lowest first.
  static const char* kSuits[] = {"spade", "club", "diamond", "heart"};
  return suitIndex >= 0 && suitIndex < 4 ? kSuits[suitIndex] : "";
}

// The sheet runs from three up to two, so the last two ranks need their own cases: number 1 gives
// 3, 41 gives 13, 45 gives 1 and 49 gives 2.
int CardView::glyphOfNumber(int number) {
  const int rank = (number - 1) / 4;  // 0 three .. 11 ace, 12 two
  if (rank == 11) return 1;
  if (rank == 12) return 2;
  return rank + 3;
}

CardView* CardView::create(int id, float width) {
  auto* v = new CardView();
  return engine::autoreleaseIfInitialised(v, v->initFace(id, width));
}

// Value and suit both come from the zone's picture number, not the id, so the face agrees with the
// sheet picture. Number 46 has rank 11 and suit index 1, giving card_1.png with the club pictures.
bool CardView::initFace(int id, float width) {
  const int number = OtherCardSprite::getSpriteNumber(id);
  if (number == 0) {
    engine::log("card id %d is not a card (1..52); not drawn", id);
    return false;
  }
  if (!initWithSpriteFrameName("card_null.png")) return false;
  value = id;
  const engine::Size face = getContentSize();
  if (face.width > 0) setScale(width / face.width);
  const std::string suit = suitWord((number - 1) % 4);

  glyph = engine::Sprite::createWithSpriteFrameName("card_" + std::to_string(glyphOfNumber(number)) + ".png");
  smallSuit = engine::Sprite::createWithSpriteFrameName("card_small_" + suit + ".png");
  largeSuit = engine::Sprite::createWithSpriteFrameName("card_" + suit + ".png");
  // All three parts are checked before any is added or positioned, so one absent picture fails the
  // whole card.
  if (!glyph || !smallSuit || !largeSuit) return false;
  glyph->setColor(engine::Color3B(0, 0, 0));
  glyph->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Positions are fractions of the unscaled face, since the parts inherit the scale set above.
  glyph->setPosition(0.15f * face.width, 0.88f * face.height);
  smallSuit->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  smallSuit->setPosition(0.15f * face.width, 0.72f * face.height);
  largeSuit->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  largeSuit->setPosition(0.5f * face.width, 0.45f * face.height);
  addChild(glyph);
  addChild(smallSuit);
  addChild(largeSuit);
  return true;
}
