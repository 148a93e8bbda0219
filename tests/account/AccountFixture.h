/*
 * Gives tests a running table on a known base state: the subsystems installed, outgoing requests
 * recorded, and the process-wide hooks and user data reset afterwards. A test opens the table,
 * acts on it, feeds server messages in through the reply queue and reads the recorder. Derived
 * fixtures call this SetUp before their own steps and this TearDown after them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "AppRegistry.h"
#include "ChatPanel.h"
#include "Common.h"
#include "Composition.h"
#include "NetworkManager.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "RequestBook.h"
#include "SceneTableHooks.h"
#include "ShowGame.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "texts/GameTexts.h"

namespace accounttest {

// A bare table to open the popups from.
class TestTable : public PlayScene {
 public:
  static TestTable* create() { return engine::createAutoreleased<TestTable>(); }
};

// The composition installed, requests recorded, replies through the
// process's reply queue, the stand-in picture pack loaded.
class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::installPicturePack();
    ASSERT_TRUE(harness::loadGameTexts());
    velkro::installSubsystems();
    table::setSendersForTesting(&senders);
    Common* c = Common::getInstance();
    c->setZoneId(5);
    c->setUserId(me);
    c->setIdle(false);
    // The event list and the request book outlive a test, so leftovers of an earlier one would
    // otherwise reach this one.
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    Common* c = Common::getInstance();
    c->setZoneId(-1);
    c->setUserId(0);
    resetPlaySceneHooks();
    resetChatPanelHooks();
    resetShowGameLinks();
    resetRoomListHooks();
    resetAppRegistry();
    PlayScene::roomListScene = nullptr;
  }

  TestTable* openTable() {
    auto* scene = engine::Scene::create();
    table = TestTable::create();
    PlayScene::setRoomIndex(7);
    table->initMenu();
    scene->addChild(table, 0, 2000);
    h.run(scene);
    return table;
  }

  // Callers pass a message made with new and do not delete it. Two frames run before returning, so
  // a test can check the outcome on its next line.
  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(2);
  }

  const std::int64_t me = 5000000001LL;
  harness::Harness h;
  harness::RecordingSenders senders;
  TestTable* table = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace accounttest
