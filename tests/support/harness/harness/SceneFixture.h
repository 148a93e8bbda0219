#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/Harness.h"

namespace harness {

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

// A running scene with a main layer (tag 2000); the registered picture sizes
// are dropped afterwards. Fixtures that set state up first do so before
// calling SetUp().
class MainLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    main = engine::Layer::create();
    scene->addChild(main, 0, 2000);
    h.run(scene);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    visibleOrigin = engine::Director::getInstance()->getVisibleOrigin();
  }

  void TearDown() override { engine::PictureSizes::getInstance().reset(); }

  static void picture(const std::string& name, float w, float hgt) {
    engine::PictureSizes::getInstance().registerSize(name, engine::Size(w, hgt));
  }

  Harness h;
  engine::Scene* scene = nullptr;
  engine::Node* main = nullptr;
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;
};

}  // namespace harness
