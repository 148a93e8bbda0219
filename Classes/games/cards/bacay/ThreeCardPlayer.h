// A player of the Ba Cay table: the same record as at the Lieng table (card
// count, seat, table index, state), sorted the same way: the own player
// first, the others by ascending table index.
#pragma once

#include "lieng/LiengPlayer.h"

class ThreeCardPlayer : public LiengPlayer {
 public:
  using LiengPlayer::LiengPlayer;
};
