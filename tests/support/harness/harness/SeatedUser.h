// The process state a table screen expects: a user of one zone whose table
// requests go to a recorder, a fresh registry and an empty reply queue;
// replies put on that queue; and the way back to no user at all.
// Header-only; for the table tests, which link the lobby.
#pragma once

#include <cstdint>
#include <memory>

#include <google/protobuf/message.h>

#include "AppRegistry.h"
#include "Common.h"
#include "NetworkManager.h"
#include "RequestSenders.h"
#include "TableSenders.h"

namespace harness {

inline void seatUser(RequestSenders* senders, int zone, std::int64_t userId) {
  table::setSendersForTesting(senders);
  resetAppRegistry();
  Common* c = Common::getInstance();
  c->setZoneId(zone);
  c->setUserId(userId);
  c->setIdle(false);
  NetworkManager::getInstance()->listEvent.clear();
}

// A reply queued as the network thread queues it, with the next serial;
// the scenes take it on their next frames.
inline void queueReply(google::protobuf::Message* message, int typeId, std::uint64_t& serial) {
  NetworkManager::getInstance()->listEvent.push(
      QueuedReply{std::unique_ptr<google::protobuf::Message>(message), typeId, ++serial});
}

// No zone, user, money or table owner; nothing queued, nothing recorded.
inline void unseatUser() {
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

}  // namespace harness
