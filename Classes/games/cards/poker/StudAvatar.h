// What the seats of the stud tables (Poker, Xi To) share: the betting seat
// with the bet type code of its last action and the flag that its all-in
// chips went to the pot. Each table adds its cards.
#pragma once

#include "Avatar.h"

class StudAvatar : public PlayCardAvatar {
 public:
  // The seat's cards leave the table (a new match, the player's exit).
  virtual void clear() {}

  void setAllIn(bool v) { allIn = v; }
  bool isAllIn() const { return allIn; }
  int getTurnType() const { return turnType; }
  // The code of the last action, and its badge.
  void setPlayStatus(int type) {
    turnType = type;
    showStatusBet(type);
  }

 protected:
  StudAvatar() = default;

  bool allIn = false;
  int turnType = 0;
};
