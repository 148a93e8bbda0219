// The pot plate in the middle of a betting card table (Lieng, Poker, Xi To,
// and Ba Cay's chicken pot): a plate with a chip and the pot amount. Not a
// node; it builds into the scene given to createView.
#pragma once

#include <cstdint>

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

class UIMoneyTable {
 public:
  // The plate: centred at 0.8 H in Poker (zone 3), its lower edge at 0.6 H
  // elsewhere; the pot starts at 0.
  void createView(engine::Node* scene);
  // The plate, its chip and its (empty) label, at the scene's origin: the
  // caller places it.
  void createPlate(engine::Node* scene);
  // A pot of 0 hides the number; the plate and the chip stay.
  void setMoneyBetTable(std::int64_t pot);

  engine::Label* getPotLabel() const { return potLabel; }
  engine::Sprite* getPotPlate() const { return plate; }

 protected:
  engine::Label* potLabel = nullptr;
  engine::Sprite* plate = nullptr;
};
