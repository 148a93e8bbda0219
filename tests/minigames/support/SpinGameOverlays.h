// The five spin games' overlays in the app registry, as the app installs
// them, for the suites that open them through the router.
#pragma once

#include "AppRegistry.h"
#include "frame/SpinGameView.h"
#include "minipoker/MiniPoker.h"
#include "slot3x3/MarioSlot.h"
#include "slot5x3/Slot5x3.h"
#include "threecards/MiniThreeCards.h"

namespace minitest {

inline void registerSpinGames() {
  AppRegistry& app = appRegistry();
  app.miniGameOverlays[MarioSlot::kZone] = &SpinGameView::createFor<MarioSlot>;
  app.miniGameOverlays[Slot777::kZone] = &SpinGameView::createFor<Slot777>;
  app.miniGameOverlays[TreasureScene::kZone] = &SpinGameView::createFor<TreasureScene>;
  app.miniGameOverlays[MiniPoker::kZone] = &SpinGameView::createFor<MiniPoker>;
  app.miniGameOverlays[MiniThreeCards::kZone] = &SpinGameView::createFor<MiniThreeCards>;
}

}  // namespace minitest
