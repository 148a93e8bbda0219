// Every table of the client opened the same way: the user and two others
// seated, the table made by the zone's factory of the composition root, the
// server's replies pushed through the reply queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PlayScene.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "player.pb.h"

namespace alltables {

constexpr std::int64_t kMe = 5000000001LL;
constexpr std::int64_t kLeft = 101;
constexpr std::int64_t kTop = 102;

struct Table {
  int zone;
  const char* name;
};
// Every table zone of the client.
const std::vector<Table>& tables();

BINPlayer player(std::int64_t id, int tableIndex);

class AllTablesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the table of `zone` (gold room) with the user at index 0 and
  // `others` more players at 1, 2, ... (ids otherId(1), ...); null when the
  // zone has no table.
  PlayScene* open(int zone, int others = 2);
  static std::int64_t otherId(int tableIndex) { return kLeft + tableIndex - 1; }
  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(3);
  }

  harness::Harness h;
  harness::RecordingSenders senders;
  PlayScene* table = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace alltables
