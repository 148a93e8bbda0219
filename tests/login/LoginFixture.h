// A login-screen scenario: the harness on the virtual clock, the process
// network connected to a loopback game server that records every request,
// an in-memory credential store, and stub lobby and table scenes that
// record how they were asked for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "FakeGameServer.h"
#include "LoginScene.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "RegisterScene.h"
#include "Settings.h"
#include "bridge/JavaBridge.h"
#include "bridge/NativeEntryPoints.h"
#include "credentials/CredentialStore.h"
#include "engine/Engine.h"
#include "engine/EngineWidgets.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace logintest {

using Millis = std::chrono::milliseconds;

// One call of a stubTable() factory, with the zone it was registered for. The arguments are held
// by value, so a test can check them after the call has returned.
struct TableCall {
  int zone = 0;
  TableSceneArgs args;
};

// Much of what SetUp() prepares is process-wide (registry, links, settings, Common, the network
// manager), so it is reset there and again in TearDown() to keep tests independent. The usual path
// is stubs and stored values first, then runLogin(), then request() and reply() in turn, with
// pumpUntil() driving the frames between them.
class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAppRegistry();
    loginSceneLinks() = LoginSceneLinks();
    loginSceneSettings() = LoginSceneSettings();
    credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
    bridge::clearJavaCalls();
    bridge::setJavaCallRecording(true);
    bridge::clearStaticMethods();
    engine::clearMessageBoxCalls();
    PlatformServices::installEntryPoints();
    // The lambda asks Common each time it is called, so a session id set by a login reply is
    // picked up without installing the provider again.
    RequestSenders::setSessionIdProvider([] { return Common::getInstance()->getSessionId(); });
    RequestSenders::setPlatformCodeProvider([] { return 1; });

    Common* common = Common::getInstance();
    common->setGameState(NONE_STATE);
    common->setSessionId(Common::kNoSession);
    common->setDisconnectToLogin(true);  // the first start: no automatic login
    common->setZoneId(-1);
    common->setOwnerUserId(0);

    for (const char* name : {"top_menu.txt", "bottom_menu.txt"}) harness::registerPictureSize(name, 1280, 100);
    for (const char* name : {"btn_fb.txt", "btn_google.txt", "btn_dang_ky.txt", "btn_dangnhap.txt", "remember.txt"}) {
      harness::registerPictureSize(name, 150, 70);
    }
    harness::registerPictureSize("edit_box.txt", 150, 60);
    harness::registerPictureSize("editbox_register.txt", 400, 60);
    harness::registerPictureSize("bg_content_login.txt", 700, 500);
    harness::registerPictureSize("content_view.txt", 800, 600);

    // The lambda holds `this`, which is why TearDown() replaces the links before the fixture goes
    // away. The name it gives the scene is what lobbyRunning() waits for.
    loginSceneLinks().lobbyScene = [this](const std::string& message, bool afterLogin) {
      lobbyMessages.push_back(message);
      EXPECT_TRUE(afterLogin);
      engine::Scene* lobby = engine::Scene::create();
      lobby->setName("lobby");
      return lobby;
    };

    NetworkManager* net = NetworkManager::getInstance();
    // The manager outlives a test, so an old connection and its queued events are dropped before
    // this test's server is set. Otherwise an earlier reply could reach this scene.
    net->closeConnection();
    net->listEvent.clear();
    NetworkSettings settings;
    settings.serverNames = {server.host()};
    settings.serverPort = server.portString();
    settings.connectTimeoutMs = 2000;
    settings.idleSleepMs = 5;
    net->setSettings(settings);
    net->setListening(true);
    net->connect();
    ASSERT_TRUE(net->isConnected());
    net->listenData();
    // A fatal failure here makes GoogleTest skip the test body, but TearDown() still runs.
    ASSERT_TRUE(server.waitForConnections(1, Millis(2000)));
  }

  void TearDown() override {
    // Closed while `server` still exists, since members are destroyed only after TearDown().
    NetworkManager::getInstance()->closeConnection();
    NetworkManager::getInstance()->listEvent.clear();
    bridge::clearNativeEntryPoints();
    resetAppRegistry();
    loginSceneLinks() = LoginSceneLinks();
    engine::PictureSizes::getInstance().reset();
    Common::getInstance()->setDisconnectToLogin(true);
  }

  // A table scene stub for a zone, recording its arguments.
  void stubTable(int zone) {
    // Registering a zone again replaces its stub. The factory holds `this` until
    // resetAppRegistry() drops it.
    appRegistry().tableScenes[zone] = [this, zone](const TableSceneArgs& args) {
      tableCalls.push_back(TableCall{zone, args});
      engine::Scene* table = engine::Scene::create();
      table->setName("table");
      return table;
    };
  }

  LoginScene* runLogin() {
    h.run(LoginScene::createScene());
    // Null when the main layer is not a LoginScene, so tests check the result before using it.
    return dynamic_cast<LoginScene*>(h.mainLayer());
  }

  // Frames on the virtual clock until `done`, for at most `timeout` of real
  // time (replies cross a real socket and two threads).
  bool pumpUntil(const std::function<bool()>& done, Millis timeout = Millis(3000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds runs no frame, and
    // the result of the last frame is still looked at before giving up.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      h.frames(1);
      std::this_thread::sleep_for(Millis(2));
    }
    return true;
  }

  // Frames for a while of real time, for things that must not happen.
  void pumpFor(Millis span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      h.frames(1);
      std::this_thread::sleep_for(Millis(2));
    }
  }

  // The request of that type, parsed; fails the test when none came.
  template <class T>
  T request(int typeId, std::size_t occurrence = 1) {
    T message;
    std::optional<fakeserver::ClientFrame> frame;
    // Waits zero time in the server and leaves the waiting to pumpUntil(), so frames keep running
    // meanwhile. `occurrence` counts from 1 over the whole test: 2 is the second request of that
    // type.
    pumpUntil([&] { return (frame = server.waitFrame(typeId, Millis(0), occurrence)).has_value(); });
    EXPECT_TRUE(frame.has_value()) << "no request " << typeId << " #" << occurrence;
    if (frame) {
      // Partial parsing accepts a message with required fields unset; the test checks the fields
      // it needs.
      EXPECT_TRUE(message.ParsePartialFromString(frame->body));
    }
    return message;
  }

  // Counts what has arrived so far without waiting, so a zero means something only after pumpFor()
  // has given a request time to arrive.
  std::size_t sent(int typeId) const { return server.framesOfType(typeId).size(); }

  template <class T>
  void reply(int typeId, const T& message) {
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(server.reply(typeId, message));
  }

  std::string runningName() const {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    // An unnamed scene and no scene both give an empty string.
    return s ? s->getName() : std::string();
  }

  bool lobbyRunning() { return pumpUntil([&] { return runningName() == "lobby"; }); }

  PopupMessageBox* messageBox() const {
    engine::Node* layer = h.mainLayer();
    return layer ? dynamic_cast<PopupMessageBox*>(layer->getChildByTag(PopupMessageBox::kTag)) : nullptr;
  }
  int messageBoxCount() const {
    engine::Node* layer = h.mainLayer();
    int n = 0;
    if (layer) {
      // Counts the direct children with the tag instead of stopping at the first, so a second box
      // on top of another is noticed.
      for (engine::Node* c : layer->getChildren()) n += c->getTag() == PopupMessageBox::kTag;
    }
    return n;
  }
  std::string messageBoxText() const {
    PopupMessageBox* box = messageBox();
    // Empty both for no box and for a box without text, so wait for messageBox() before comparing.
    return box && box->getMessageLabel() ? box->getMessageLabel()->getString() : std::string();
  }

  harness::Harness h;
  fakeserver::FakeGameServer server;
  std::vector<std::string> lobbyMessages;
  std::vector<TableCall> tableCalls;
};

}  // namespace logintest
