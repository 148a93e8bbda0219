// The runner's table for the zones whose game is not in the build yet: the
// table base with the players of the enter-room reply in their seats (name
// and balance), and the money pushes applied to them. It plays no game.
#pragma once

#include <functional>
#include <string>

#include "AppRegistry.h"
#include "PlayScene.h"

namespace runner {

class TableStandIn : public PlayScene {
 public:
  using Say = std::function<void(const std::string&)>;

  static engine::Scene* createScene(const TableSceneArgs& args, Say say);

  void onEnter() override;
  void update(float dt) override;
  const char* kind() const override { return "TableStandIn"; }

 private:
  void seatPlayers();
  void moneyResponse();

  Say say_;
  int zone_ = 0;
};

// Registers the stand-in for every zone in `zones` that has no table scene.
void installTableStandIns(const std::vector<int>& zones, TableStandIn::Say say);

}  // namespace runner
