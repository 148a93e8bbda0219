// What tells the two 5x3 slots apart.
#include "Slot5x3.h"

namespace {

Slot5x3Config slot777Config() {
  // The struct has no default values, so a field left out here would hold garbage. A new field
  // must be set in both functions.
  Slot5x3Config c;
  c.zone = 25;
  c.folder = "787f0b83eff8bd52e76653d9fb141a9a/";
  c.linesTitleKey = "TXT_SLOT777_TITLE_POPUP_SELECT_LINE";
  c.helpTab = 13;
  c.historyPicture = "btn_help.txt";
  c.kind = "Slot777";
  c.firstLayout = true;
  c.hasLogo = false;
  c.frameX = 0.5f;
  c.frameY = 1.f;
  c.boardY = 0.485f;
  c.boardDown = 0.5f;
  c.barX = 0.5f;
  c.barDown = 1.f;
  // Puts the spin button's centre on the bar's right edge, so half of it reaches beyond the bar.
  c.spinX = 1.f;
  c.spinY = 0.65f;
  c.autoX = 0.85f;
  c.autoY = 0.5f;
  c.tableY = 0.42f;
  c.boxX = 0.7f;
  c.boxOnAuto = true;
  c.betLabelBottom = false;
  c.betLabelY = 0.4f;
  c.linesX = 0.296f;
  c.jackpotX = 0.5f;
  // In jar heights from the top, because firstLayout is true; the treasure value is a share of the
  // reel frame and cannot be swapped with it.
  c.jackpotY = 0.75f;
  c.jackpotFontFactor = 1.f;
  c.jackpotLabelX = 0.52f;
  c.jackpotLabelY = 0.3f;
  c.moneyX = 0.48f;
  c.moneyY = 0.46f;
  c.moneyFont = 0.32f;
  c.moneyLabelY = 0.53f;
  c.markerStep = 0.98f;
  c.captionY = 0.55f;
  c.sideStep = 1.3f;
  return c;
}

Slot5x3Config treasureConfig() {
  Slot5x3Config c;
  c.zone = 23;
  c.folder = "e32621525e6b6491d71c9a14c495c90f/";
  c.linesTitleKey = "TXT_TREASURE_TITLE_POPUP_SELECT_LINE";
  c.helpTab = 12;
  c.historyPicture = "btn_history.txt";
  c.kind = "TreasureScene";
  c.firstLayout = false;
  c.hasLogo = true;
  c.frameX = 0.48f;
  c.frameY = 0.53f;
  c.boardY = 0.5f;
  c.boardDown = 0.62f;
  c.barX = 0.55f;
  c.barDown = 0.8f;
  c.spinX = 0.9125f;
  c.spinY = 0.55f;
  c.autoX = 0.81f;
  c.autoY = 0.55f;
  c.tableY = 0.4f;
  c.boxX = 0.64f;
  c.boxOnAuto = false;
  c.betLabelBottom = true;
  c.betLabelY = 0.1f;
  c.linesX = 0.286f;
  c.jackpotX = 0.75f;
  c.jackpotY = 0.9f;
  c.jackpotFontFactor = 2.f;
  c.jackpotLabelX = 0.61f;
  c.jackpotLabelY = 0.5f;
  c.moneyX = 0.46f;
  c.moneyY = 0.55f;
  c.moneyFont = 0.28f;
  c.moneyLabelY = 0.34f;
  c.markerStep = 1.03f;
  c.captionY = 0.5f;
  c.sideStep = 1.1f;
  return c;
}

}  // namespace

// Filled by a function call during static initialization, so no static object in another source
// file should build a slot: the order between files is not fixed.
const Slot5x3Config Slot777::kConfig = slot777Config();

const Slot5x3Config TreasureScene::kConfig = treasureConfig();
