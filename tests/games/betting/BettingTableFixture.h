// What the stud tables' screen tests share: the process state of a seated
// user of one zone, the server's player records, and replies pushed through
// the reply queue and taken on the next frames. Header-only; included by
// the table tests of the betting games.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "player.pb.h"

namespace bettingtest {

using Args = std::vector<std::pair<std::string, std::string>>;

template <class T>
void addArgs(T* message, const Args& args) {
  for (const auto& [k, v] : args) {
    BINMapFieldEntry* e = message->add_args();
    e->set_key(k);
    e->set_value(v);
  }
}

inline BINPlayer player(std::int64_t id, int tableIndex, std::int64_t money = 500000) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("user" + std::to_string(id));
  p.set_displayname("Người chơi " + std::to_string(id % 100));
  p.set_avatarid(100001);
  p.set_cash(money);
  p.set_gold(money * 2);
  p.set_tableindex(tableIndex);
  return p;
}

class BettingTableTest : public ::testing::Test {
 protected:
  explicit BettingTableTest(int zoneId) : zone(zoneId) {}

  void SetUp() override {
    table::setSendersForTesting(&senders);
    resetAppRegistry();
    Common* c = Common::getInstance();
    c->setZoneId(zone);
    c->setUserId(me);
    c->setIdle(false);
    c->setCash(1000000);
    NetworkManager::getInstance()->listEvent.clear();
    harness::installPicturePack();
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    NetworkManager::getInstance()->listEvent.clear();
    Common* c = Common::getInstance();
    c->setZoneId(-1);
    c->setUserId(0);
    c->setCash(0);
    c->setGold(0);
    c->setOwnerUserId(0);
    resetAppRegistry();
  }

  template <class T>
  void push(T* message, int typeId) {
    NetworkManager::getInstance()->listEvent.push(
        QueuedReply{std::unique_ptr<google::protobuf::Message>(message), typeId, ++serial});
  }
  template <class T>
  void reply(T* message, int typeId) {
    push(message, typeId);
    h.frames(2);
  }
  static std::string cardMap(const std::vector<std::pair<std::int64_t, std::string>>& entries) {
    std::string out = "{";
    for (const auto& [id, list] : entries) {
      out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(id) + "\":\"" + list + "\"";
    }
    return out + "}";
  }

  const int zone;
  const std::int64_t me = 5000000001LL;  // above 2^32: ids are int64 end to end
  const std::int64_t A = 5000000002LL, B = 5000000003LL, C = 5000000004LL, D = 5000000005LL;
  harness::Harness h;
  harness::RecordingSenders senders;
  std::uint64_t serial = 0;
};

}  // namespace bettingtest
