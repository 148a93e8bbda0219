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
#include "harness/SceneFixture.h"

namespace lobbytest {

// Keeps what the table screens send instead of framing it.
class RecordingSenders : public RequestSenders {
 public:
  struct Sent {
    int typeId;
    std::unique_ptr<google::protobuf::Message> message;
  };
  void requestMessage(const google::protobuf::Message& message, int, int typeId, const std::string&) override {
    std::unique_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    sent.push_back({typeId, std::move(copy)});
  }
  void startPing(const google::protobuf::Message&, int, int, const std::string&) override {}

  std::vector<int> types() const {
    std::vector<int> out;
    for (const Sent& s : sent) out.push_back(s.typeId);
    return out;
  }
  template <class T>
  const T& last() const {
    return dynamic_cast<const T&>(*sent.back().message);
  }
  std::vector<Sent> sent;
};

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
