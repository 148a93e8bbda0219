#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "Common.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/RecordingSenders.h"
#include "harness/SceneFixture.h"

namespace lobbytest {

using harness::RecordingSenders;

// A running scene with a main layer (tag 2000), the requests recorded, and
// the shared state the table reads put back afterwards.
class TableTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    table::setSendersForTesting(&senders);
    Common* c = Common::getInstance();
    oldZone = c->getZoneId();
    MainLayerTest::SetUp();
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    Common* c = Common::getInstance();
    c->setZoneId(oldZone);
    c->setOwnerUserId(0);
    c->setUserId(0);
    c->setCash(0);
    c->setGold(0);
    MainLayerTest::TearDown();
  }

  RecordingSenders senders;
  int oldZone = -1;
};

}  // namespace lobbytest
