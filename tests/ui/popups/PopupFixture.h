/*
 * Sets up what the popup tests share: pictures get fixed sizes before the scene is built, so
 * positions computed from them can be checked against plain numbers. A test derives from
 * SceneTest, hangs its nodes under main, and may put a touch witness beneath a dialog to learn
 * which touches get through.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/SceneFixture.h"

namespace popuptest {

using harness::Held;

// A running scene with a main layer (tag 2000) and known picture sizes.
class SceneTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    auto& sizes = engine::PictureSizes::getInstance();
    sizes.registerSize("bg_popup.txt", engine::Size(800, 500));
    sizes.registerSize("bg_popup_small.txt", engine::Size(600, 400));
    sizes.registerSize("content_popup.txt", engine::Size(700, 360));
    sizes.registerSize("content_popup_tab.txt", engine::Size(700, 320));
    sizes.registerSize("content_popup_small.txt", engine::Size(500, 300));
    sizes.registerSize("btn_close.txt", engine::Size(60, 60));
    sizes.registerSize("item_tab.txt", engine::Size(100, 50));
    sizes.registerSize("bg_tab_scroll.txt", engine::Size(500, 60));
    sizes.registerSize("it_next.txt", engine::Size(40, 40));
    sizes.registerSize("btn_blue.txt", engine::Size(120, 50));
    sizes.registerSize("btn_cyan.txt", engine::Size(120, 50));
    sizes.registerSize("btn_yellow.txt", engine::Size(140, 50));
    sizes.registerSize("bg_tab_style1.txt", engine::Size(280, 150));
    sizes.registerSize("bg_tab_style1_clicked.txt", engine::Size(280, 150));
    sizes.registerSize("bg_tab_style2_clicked.txt", engine::Size(300, 100));
    sizes.registerSize("bg_item_null.txt", engine::Size(50, 50));
    // Runs after the sizes are registered, so whatever the base class builds already finds them.
    MainLayerTest::SetUp();
  }

  // A point of the screen that no dialog frame covers.
  engine::Vec2 screenCorner() const { return visibleOrigin + engine::Vec2(5, 5); }
};

// A node under the dialogs that records the touches that reach it.
inline engine::Node* addTouchWitness(engine::Node* parent, int* hits) {
  auto* witness = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
  parent->addChild(witness, 1);
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // hits is kept as a bare pointer, so the caller's counter must live as long as the listener.
  listener->onTouchBegan = [hits](engine::Touch*, engine::Event*) {
    ++*hits;
    return true;
  };
  // Priority follows the drawing order, so a dialog drawn above the witness is offered the touch
  // first and can swallow it before it is counted.
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, witness);
  return witness;
}

}  // namespace popuptest
