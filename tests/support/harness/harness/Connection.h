// The process's connection lost and made again, without a server: what the
// screens see of a reconnection (requests dropped while it is lost, taken
// again once it is back).
#pragma once

#include "NetworkManager.h"

namespace harness {

inline void loseConnection() { NetworkManager::getInstance()->closeConnection(); }

// A connection that takes requests again; no address is tried.
inline void reconnect() {
  NetworkManager* network = NetworkManager::getInstance();
  const NetworkSettings kept = network->getSettings();
  NetworkSettings none = kept;
  none.serverNames.clear();
  network->setSettings(none);
  network->connect();
  network->setSettings(kept);
  network->setListening(true);
}

}  // namespace harness
