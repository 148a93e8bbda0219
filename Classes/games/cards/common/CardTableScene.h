// What the shedding card tables (Tien Len, Phom, Mau Binh) do alike around
// their own rules: where a seat's face-down pile sits, the eat marker, the
// win sparks, the owner's change and the money update of the players.
#pragma once

#include <cstdint>

#include "PlayScene.h"

class Avatar;
class Player;
namespace engine {
class ParticleSystemQuad;
class Sprite;
}  // namespace engine

class CardTableScene : public PlayScene {
 public:
  // Where a seat's face-down pile sits on the table.
  engine::Vec2 getCardCoverPostion(Avatar* avatar) const;
  // The eat marker: a sprite looping the eat frames, to add to a card.
  engine::Sprite* getSpriteEatAnimation();
  // The sparks of a win; null when the picture is missing.
  static engine::ParticleSystemQuad* winParticles();
  std::int64_t getOwnerUserId() const { return ownerUserId; }

 protected:
  CardTableScene() = default;

  // The new owner takes the crown and the hosting; 0 names no owner.
  void changeOwner(std::int64_t newOwner);
  // The money update (1018): a reply of another zone goes to the open
  // mini-game, and Tai Xiu's wins and losses reach the players too; each
  // box moves the balance of a playing player.
  void updateMoneyResponse();
  // The playing player's record a money box moves; null for anyone else.
  virtual Player* moneyRecord(std::int64_t userId) = 0;

  std::int64_t ownerUserId = 0;
};
