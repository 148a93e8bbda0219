// The user's own cards of the Lieng and Ba Cay tables while he peeks at
// them: a dimmer over the table, a plate reading "TXT_NAN_BAI" and the
// cards in a pile in the middle, each dragged aside to see the next. Opening
// lines them up in the own card row. Not a node: it builds its nodes into
// the scene it is given and keeps plain pointers to them.
#pragma once

#include <vector>

#include "Card.h"
#include "common/BaCayCardSprite.h"
#include "engine/Types.h"

namespace engine {
class LayerColor;
class Node;
class Sprite;
}  // namespace engine

class PeekPile {
 public:
  static constexpr int kZOrder = 21;
  static constexpr int kCardZOrder = 23;
  static constexpr float kPlateScale = 1.5f;
  static constexpr std::uint8_t kDimOpacity = 200;

  // The dimmer (transparent) and the plate (off screen, left) into `scene`.
  void build(engine::Node* scene);
  // Sprites of the cards at the screen's centre, draggable, replacing any.
  void createCards(const std::vector<Card>& cards, float cardWidth);
  // createCards, then the cards move into the pile (i x 0.02 s, width
  // 0.12 W) and the dimmer and the plate come in.
  void deal(const std::vector<Card>& cards, float cardWidth);
  // The dimmer and the plate go; card i moves to (0.48 W + i x cw, rowY)
  // over i x 0.02 s, at width cw, and is no longer draggable.
  void open(float cardWidth, float rowY);
  // The card sprites leave the scene.
  void removeCards();
  // The dimmer and the plate back at rest at once.
  void rest();
  // A new match: no cards, the dimmer and the plate at rest.
  void clear();
  // Dealt and not yet opened: the cards lie in the pile under the dimmer.
  bool isPiled() const { return piled; }

  const std::vector<BaCayCardSprite*>& sprites() const { return cards; }
  engine::LayerColor* dimmer() const { return dim; }
  engine::Sprite* plate() const { return plateSprite; }

 private:
  float plateWidth() const;

  engine::Node* scene = nullptr;
  engine::Vec2 origin;
  engine::Size visible;
  engine::LayerColor* dim = nullptr;
  engine::Sprite* plateSprite = nullptr;
  std::vector<BaCayCardSprite*> cards;
  bool piled = false;
};
