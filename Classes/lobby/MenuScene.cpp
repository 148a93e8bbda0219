/*
 * Once the base start-up succeeds, tags the scene for lookup.
 */
#include "MenuScene.h"

bool MenuScene::init() {
  if (!BaseScene::init()) return false;
  setTag(kTag);
  return true;
}
