#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/Harness.h"

namespace kittest {

// Keeps a node alive past its removal so a test can look at it afterwards.
template <class T>
class Held {
 public:
  explicit Held(T* node) : node_(node) {
    if (node_) node_->retain();
  }
  ~Held() {
    if (node_) node_->release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return node_; }
  T* get() const { return node_; }

 private:
  T* node_;
};

// A running scene with a main layer (tag 2000) and Common's shared state
// back at its start values.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCommon();
    scene = engine::Scene::create();
    main = engine::Layer::create();
    scene->addChild(main, 0, 2000);
    h.run(scene);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    visibleOrigin = engine::Director::getInstance()->getVisibleOrigin();
  }

  void TearDown() override {
    engine::PictureSizes::getInstance().reset();
    resetCommon();
  }

  static void resetCommon() {
    Common* common = Common::getInstance();
    common->setGameState(NONE_STATE);
    common->setNotifycationEmergency("");
    common->clearHeadLineEmergency();
    common->setPosNotiEmergency(0);
  }

  static void picture(const std::string& name, float w, float h) {
    engine::PictureSizes::getInstance().registerSize(name, engine::Size(w, h));
  }

  // Whether `node` is still somewhere in the running scene.
  bool inScene(engine::Node* node) const {
    for (engine::Node* n = node; n; n = n->getParent()) {
      if (n == h.scene()) return true;
    }
    return false;
  }

  harness::Harness h;
  engine::Scene* scene = nullptr;
  engine::Node* main = nullptr;
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;
};

}  // namespace kittest
