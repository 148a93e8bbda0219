#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/SceneFixture.h"

namespace kittest {

using harness::Held;

// A running scene with a main layer (tag 2000) and Common's shared state
// back at its start values.
class KitTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    resetCommon();
    MainLayerTest::SetUp();
  }

  void TearDown() override {
    MainLayerTest::TearDown();
    resetCommon();
  }

  static void resetCommon() {
    Common* common = Common::getInstance();
    common->setGameState(NONE_STATE);
    common->setNotifycationEmergency("");
    common->clearHeadLineEmergency();
    common->setPosNotiEmergency(0);
  }

  // Whether `node` is still somewhere in the running scene.
  bool inScene(engine::Node* node) const {
    for (engine::Node* n = node; n; n = n->getParent()) {
      if (n == h.scene()) return true;
    }
    return false;
  }
};

}  // namespace kittest
