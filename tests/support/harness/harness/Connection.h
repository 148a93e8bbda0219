// The process's connection lost and made again, without a game server: what
// the screens see of a reconnection (requests dropped while it is lost,
// taken again once it is back).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "NetworkManager.h"

namespace harness {

inline void loseConnection() { NetworkManager::getInstance()->closeConnection(); }

// Connects to a loopback listener that accepts nothing: the connection is
// up (nothing is read from it, no threads start) and takes requests again.
inline bool reconnect() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  const bool listening = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                         ::listen(listener, 1) == 0 &&
                         ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  NetworkManager* network = NetworkManager::getInstance();
  const NetworkSettings kept = network->getSettings();
  if (listening) {
    NetworkSettings loopback = kept;
    loopback.serverNames = {"127.0.0.1"};
    loopback.serverPort = std::to_string(ntohs(address.sin_port));
    network->setSettings(loopback);
    network->connect();
    network->setSettings(kept);
    network->setListening(true);
  }
  ::close(listener);
  return listening && network->isConnected() && !network->isDisconnected();
}

}  // namespace harness
