#pragma once

#include <gtest/gtest.h>

#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "NetworkManager.h"
#include "RequestSenders.h"
#include "SceneTable.h"
#include "SceneTableHooks.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "filter_room.pb.h"
#include "harness/Harness.h"

namespace roomtest {

// Keeps every request the screens send, in order.
class CapturingSenders : public RequestSenders {
 public:
  struct Sent {
    int typeId;
    std::unique_ptr<google::protobuf::Message> message;
  };
  void requestMessage(const google::protobuf::Message& message, int, int typeId,
                      const std::string&) override {
    std::unique_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    sent.push_back({typeId, std::move(copy)});
  }
  void startPing(const google::protobuf::Message&, int, int, const std::string&) override {}

  // The requests of one type, in order.
  template <class T>
  std::vector<const T*> of(int typeId) const {
    std::vector<const T*> out;
    for (const Sent& s : sent) {
      if (s.typeId == typeId) out.push_back(dynamic_cast<const T*>(s.message.get()));
    }
    return out;
  }
  int count(int typeId) const {
    int n = 0;
    for (const Sent& s : sent) n += s.typeId == typeId;
    return n;
  }
  std::vector<Sent> sent;
};

BINRoomPlay room(int index, int entering, int size, std::int64_t minBet = 1000);
// A VIP level of the table-creation list, open to everyone.
BINRoomConfig level(int group, int minBet, int players);

// A shown room list of zone `zone`, the queue empty, requests captured.
class RoomListTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts the room list of the zone on screen.
  SceneTable* openRoomList(int zone);
  // Queues a reply and runs one frame.
  void deliver(int typeId, const google::protobuf::Message& reply);
  static void queue(int typeId, const google::protobuf::Message& reply);
  engine::Node* mainLayer() const { return h.mainLayer(); }

  harness::Harness h;
  CapturingSenders senders;
  SceneTable* list = nullptr;
};

}  // namespace roomtest
