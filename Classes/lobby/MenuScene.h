// A bare scene with the main layer's tag and the two mini-game delegates,
// both doing nothing. Nothing constructs it.
#pragma once

#include "BaseScene.h"
#include "MiniGameDelegates.h"

class MenuScene : public BaseScene, public MiniGameIconDelegate {
 public:
  ENGINE_CREATE_FUNC(MenuScene)

  bool init() override;
  void onEventIconMiniGame(int) override {}
  void onEventMoneyMiniGame(bool, long long) override {}

  const char* kind() const override { return "MenuScene"; }

 protected:
  MenuScene() = default;
};
