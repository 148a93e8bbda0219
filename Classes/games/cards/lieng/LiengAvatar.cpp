/*
 * Keeps a Lieng hand in two arrays matched by index: the card values and the cover sprites that
 * stand for them. addCardCover creates the sprites, setCards only stores values, and flipCards
 * joins the two by turning each cover to its card's face. The covers therefore have to be added
 * and the cards set before a flip shows anything; empty places are skipped throughout.
 */
#include "LiengAvatar.h"

#include "MSprite.h"
#include "engine/Actions.h"
#include "Card.h"

LiengAvatar* LiengAvatar::create() {
  auto* a = new LiengAvatar();
  a->setIsCash(true);
  return engine::autoreleaseIfInitialised(a, a->init());
}

LiengAvatar::~LiengAvatar() = default;

bool LiengAvatar::init() { return PlayCardAvatar::init(); }

void LiengAvatar::onExit() { PlayCardAvatar::onExit(); }

void LiengAvatar::addCardCover(float width) {
  for (int i = 0; i < kCardCount; ++i) {
    MSprite* cover = MSprite::createwithFrameName(Card::coverFrame());
    if (!cover) continue;
    cover->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float w = cover->getContentSize().width;
    if (w > 0) cover->setScale(width / w);
    const float scaledW = w * cover->getScale();
    const float scaledH = cover->getContentSize().height * cover->getScale();
    engine::Vec2 at = initPosCard(scaledH / 2);
    const int slot = getPositionIndex();
    // On these slots the fan runs leftwards yet keeps its order from left to right. For a width of
    // 40 the centres lie at -60, -40 and -20 from the card point; on other slots they lie at +20,
    // +40 and +60.
    if (slot == 1 || slot == 2) {
      at.x -= scaledW * (0.5f * static_cast<float>(2 - i) + 0.5f);
    } else {
      at.x += scaledW * (0.5f * static_cast<float>(i) + 0.5f);
    }
    cover->setPosition(at);
    cover->setVisible(false);
    addChild(cover);
    covers[static_cast<std::size_t>(i)] = cover;
  }
  showBetMoney();
}

void LiengAvatar::showCardCover() {
  for (MSprite* cover : covers) {
    if (!cover) continue;
    // A flip still running would otherwise swap the face in after the cover picture is set.
    cover->stopAllActions();
    cover->setSpriteFrame(Card::coverFrame());
    cover->setVisible(true);
  }
}

void LiengAvatar::hideCard() {
  for (MSprite* cover : covers) {
    if (cover) cover->setVisible(false);
  }
}

void LiengAvatar::setCards(const std::vector<int>& ids) {
  // Clearing first keeps cards of the last hand from surviving behind a shorter list.
  clear();
  const std::size_t n = std::min<std::size_t>(ids.size(), cards.size());
  for (std::size_t i = 0; i < n; ++i) cards[i] = Card(ids[i]);
}

void LiengAvatar::clear() {
  for (Card& c : cards) c = Card(0);
}

void LiengAvatar::flipCards() {
  for (std::size_t i = 0; i < covers.size(); ++i) {
    MSprite* cover = covers[i];
    if (!cover || !cover->getParent() || !cards[i].isValid()) continue;
    // Copied into the callback, so changing the cards during the turn does not alter the face
    // being shown.
    const std::string face = cards[i].getActualName();
    cover->setVisible(true);
    cover->stopAllActions();
    // The cover turns from 0 to 90 degrees, changes picture while edge-on, where the swap can't be
    // seen, then turns from 270 to 360. Starting again at 270 instead of 90 keeps the face from
    // appearing mirrored. The whole turn takes 0.5 seconds.
    cover->runAction(engine::Sequence::create(
        engine::OrbitCamera::create(kTurnSeconds, 1, 0, 0, 90, 0, 0),
        engine::CallFunc::create([cover, face] { cover->setSpriteFrame(face); }),
        engine::OrbitCamera::create(kTurnSeconds, 1, 0, 270, 90, 0, 0)));
  }
}

void LiengAvatar::setPlayStatus(int code) {
  turnType = code;
  showStatusBet(code);
}
