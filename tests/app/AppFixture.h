// The whole start-up against a real loopback server, on the virtual clock:
// the application delegate launches on a fresh engine, the Java side is the
// bridge's table, and the login scene is a stub from the registry.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AppDelegate.h"
#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "FakeGameServer.h"
#include "IntroScene.h"
#include "NetworkManager.h"
#include "Reconnection.h"
#include "bridge/JavaBridge.h"
#include "bridge/NativeEntryPoints.h"
#include "credentials/CredentialStore.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "harness/Harness.h"
#include "initialize.pb.h"

namespace apptest {

// The login scene's stand-in: a base scene that only runs the global polls.
class LoginStub : public BaseScene {
 public:
  static engine::Scene* createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new LoginStub();
    if (layer->init()) {
      layer->autorelease();
      scene->addChild(layer);
    } else {
      delete layer;
    }
    return scene;
  }
  bool init() override {
    if (!BaseScene::init()) return false;
    Common::getInstance()->setGameState(LOGIN);
    scheduleUpdate();
    return true;
  }
  const char* kind() const override { return "LoginStub"; }
};

inline void resetCommon() {
  Common* c = Common::getInstance();
  c->setFirstIntro(false);
  c->setForceUpdate(false);
  c->setIdle(false);
  c->setTryToConnect(0);
  c->setGameState(NONE_STATE);
  c->setSessionId(Common::kNoSession);
  c->setMiniGameZoneId(-1);
  c->clearMiniGame();
  c->setZoneId(-1);
  c->setGameTag(0);
}

inline BINInitializeResponse initializeReply(const std::string& version, bool forceUpdate = false,
                                             const std::string& url = "https://download.example/app") {
  BINInitializeResponse r;
  r.set_responsecode(true);
  r.set_currentappversion(version);
  r.set_forceupdate(forceUpdate);
  r.set_downloadurl(url);
  r.set_message("update please");
  return r;
}

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCommon();
    Reconnection::reset();
    resetAppRegistry();
    bridge::clearStaticMethods();
    bridge::clearJavaCalls();
    bridge::setJavaCallRecording(true);
    bridge::clearNativeEntryPoints();
    credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
    appRegistry().loginScene = &LoginStub::createScene;
    bridge::setStaticMethod(bridge::kAppActivity, "hasPermission", "()Z",
                            [this](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(permission); });

    NetworkManager* net = NetworkManager::getInstance();
    net->closeConnection();
    NetworkSettings s;
    s.serverNames = {server.host()};
    s.serverPort = server.portString();
    s.idleSleepMs = 5;
    s.connectTimeoutMs = 2000;
    s.receiveTimeoutMs = 2000;
    net->setSettings(s);
  }

  void TearDown() override {
    NetworkManager* net = NetworkManager::getInstance();
    net->setConnectionHooks(ConnectionHooks());
    net->setConnectionGoodHook(nullptr);
    net->closeConnection();
    // The ping thread ends when it next wakes; let it, so the next test
    // starts its own.
    for (int i = 0; i < 40 && net->isPingThreadRunning(); ++i) pump(1000);
    bridge::clearNativeEntryPoints();
  }

  void launch() { ASSERT_TRUE(app.launch()); }

  // Frames of virtual time with a little real time between them, so the
  // network threads keep up.
  void pump(double ms) {
    const int frames = int(ms / (1000.0 / 60.0) + 0.5);
    for (int i = 0; i < frames; ++i) {
      h.frames(1);
      if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  // Frames until the predicate holds (virtual time is capped, real time too).
  bool pumpUntil(const std::function<bool()>& done, double maxMs = 60000, int realMs = 8000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (double t = 0; t <= maxMs; t += 1000.0 / 60.0) {
      if (done()) return true;
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      if (std::chrono::steady_clock::now() > deadline) break;
    }
    return done();
  }

  std::string sceneKind() const {
    engine::Node* layer = h.mainLayer();
    return layer ? layer->kind() : std::string();
  }
  bool onScene(const std::string& kind) const { return sceneKind() == kind; }

  // The server answers every initialize with this reply.
  void answerInitialize(BINInitializeResponse reply) {
    server.onRequest(1111, [reply](const fakeserver::ClientFrame&, fakeserver::FakeGameServer& s) {
      s.reply(1111, reply);
    });
  }

  harness::Harness h;
  fakeserver::FakeGameServer server;
  AppDelegate app;
  bool permission = true;
};

}  // namespace apptest
