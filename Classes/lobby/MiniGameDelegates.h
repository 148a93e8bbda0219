// The interfaces between a scene and the mini-game overlays over it. The
// money and message interfaces belong to the start-up layer; the bubble's
// pick is the tables' and the lobby's.
#pragma once

#include "MiniGameInterfaces.h"

// The floating mini-game bubble's pick.
class MiniGameIconDelegate {
 public:
  virtual ~MiniGameIconDelegate() = default;
  virtual void onEventIconMiniGame(int zone) = 0;
};
