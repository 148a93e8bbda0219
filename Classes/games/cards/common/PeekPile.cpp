/*
 * Drives one hand of cards from the pile to the open row. build must come first, since it stores
 * the parent and the visible area that later positions are computed from. deal then creates the
 * sprites and raises the piled flag, and open lowers it while keeping the sprites, so they stay
 * until removeCards, clear or the next createCards. The parent owns the nodes; the pointers here
 * hold only while the nodes stay in it.
 */
#include "PeekPile.h"

#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"

void PeekPile::build(engine::Node* into) {
  scene = into;
  if (!scene) return;
  engine::Director* director = engine::Director::getInstance();
  origin = director->getVisibleOrigin();
  visible = director->getVisibleSize();

  dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height);
  if (dim) {
    dim->setPosition(origin);
    // Starts invisible; deal fades it up to kDimOpacity.
    dim->setOpacity(0);
    scene->addChild(dim, kZOrder);
  }
  plateSprite = MSprite::create("c338c2991921f6efe97bee4f31efeb4e/bg_latbai.txt");
  if (plateSprite) {
    const engine::Size ps = plateSprite->getContentSize();
    // With the anchor at the lower left corner, positions mean that corner, which is why centring
    // subtracts half of plateWidth.
    plateSprite->setAnchorPoint(engine::Vec2(0, 0));
    plateSprite->setScale(kPlateScale);
    if (engine::Label* text = MLabel::create(getLanguageStringWithKey("TXT_NAN_BAI"), 0.6f * ps.height, true)) {
      text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      // Child coordinates use the plate's unscaled size, so kPlateScale is left out here.
      text->setPosition(ps.width / 2, 0.4f * ps.height);
      plateSprite->addChild(text);
    }
    scene->addChild(plateSprite, kZOrder);
  }
  rest();
}

float PeekPile::plateWidth() const {
  return plateSprite ? plateSprite->getContentSize().width * kPlateScale : 0.f;
}

void PeekPile::rest() {
  piled = false;
  if (dim) {
    // A fade still running would overwrite the opacity set next.
    dim->stopAllActions();
    dim->setOpacity(0);
  }
  if (plateSprite) {
    plateSprite->stopAllActions();
    // Just past the left edge, with its bottom 2.9 scaled plate heights below the top: a plate 100
    // high in a 1000 high view sits at 1000 - 435 = 565.
    plateSprite->setPosition(origin.x - plateWidth(),
                             origin.y + visible.height - plateSprite->getContentSize().height * kPlateScale * 2.9f);
  }
}

void PeekPile::removeCards() {
  for (BaCayCardSprite* s : cards) s->removeFromParent();
  // Emptied together with the removal, so no pointer to a removed sprite is left behind.
  cards.clear();
  piled = false;
}

void PeekPile::clear() {
  removeCards();
  rest();
}

void PeekPile::createCards(const std::vector<Card>& values, float cardWidth) {
  removeCards();
  if (!scene) return;
  for (const Card& c : values) {
    BaCayCardSprite* s = BaCayCardSprite::createCard(c, cardWidth);
    // A card whose sprite fails is skipped, so cards can be shorter than values; deal spaces the
    // pile by the sprites made.
    if (!s) continue;
    s->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    scene->addChild(s, kCardZOrder);
    cards.push_back(s);
  }
}

void PeekPile::deal(const std::vector<Card>& values, float cw) {
  createCards(values, cw);
  // Set after createCards, whose removeCards clears the flag.
  piled = true;
  const float W = visible.width, H = visible.height;
  const float n = static_cast<float>(cards.size());
  for (std::size_t k = 0; k < cards.size(); ++k) {
    BaCayCardSprite* s = cards[k];
    const float i = static_cast<float>(k);
    // Neighbours lie 0.06 of a card width apart. With W = 1000, cw = 100 and three cards, x is
    // 450, 456 and 462 from the origin.
    const engine::Vec2 to(origin.x + W / 2 + cw / 2 + cw * (0.06f * i - (n - 1) / 2),
                          origin.y + H / 2 - Card::kHeightRatio * cw / 2);
    const float scale = s->getWidth() > 0 ? 0.12f * W / s->getWidth() : 1.f;
    s->runAction(engine::Spawn::create(engine::MoveTo::create(i * 0.02f, to), engine::ScaleTo::create(i * 0.02f, scale)));
  }
  if (dim) {
    dim->stopAllActions();
    dim->runAction(engine::Sequence::create(engine::DelayTime::create(0.06f), engine::FadeTo::create(0.5f, kDimOpacity)));
  }
  if (plateSprite) {
    plateSprite->stopAllActions();
    // Waits 0.06 s, by which time three cards have landed, the last after 0.04 s.
    plateSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.06f),
        engine::MoveTo::create(0.1f, engine::Vec2(origin.x + W / 2 - plateWidth() / 2, plateSprite->getPositionY()))));
  }
}

void PeekPile::open(float cw, float rowY) {
  piled = false;
  if (dim) {
    dim->stopAllActions();
    dim->runAction(engine::FadeTo::create(0.2f, 0));
  }
  if (plateSprite) {
    plateSprite->stopAllActions();
    plateSprite->runAction(
        engine::MoveTo::create(0.2f, engine::Vec2(origin.x - plateWidth(), plateSprite->getPositionY())));
  }
  for (std::size_t k = 0; k < cards.size(); ++k) {
    BaCayCardSprite* s = cards[k];
    const float i = static_cast<float>(k);
    // Ends a pile move still running, which would pull against the move to the row.
    s->stopAllActions();
    s->removeEvents();
    // With W = 1000 and cw = 100 the cards go to x 480, 580 and 680, edge to edge; the first has a
    // duration of 0 and doesn't glide.
    const engine::Vec2 to(origin.x + 0.48f * visible.width + i * cw, rowY);
    const float scale = s->getWidth() > 0 ? cw / s->getWidth() : 1.f;
    s->runAction(engine::Spawn::create(engine::MoveTo::create(i * 0.02f, to), engine::ScaleTo::create(i * 0.02f, scale)));
  }
}
