#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameCodec.h"

#ifndef VELKRO_SERVER_NAME
#define VELKRO_SERVER_NAME "127.0.0.1"
#endif

// The address the build ships with; the list NetworkManager::connect tries
// starts with it.
extern const char* SERVER_NAME;
extern const char* SERVER_PORT;

// Everything about the connection that is a setting: addresses, sizes and
// timings. The defaults are the production values; tests shorten the times.
struct NetworkSettings {
  std::vector<std::string> serverNames{SERVER_NAME};  // tried in order
  std::string serverPort{SERVER_PORT};

  int connectTimeoutMs = 10000;   // one connect attempt per address
  int receiveTimeoutMs = 30000;   // a read that waits this long fails
  int readSize = 4096;            // bytes per read
  int idleSleepMs = 50;           // pause when a thread has nothing to do
  std::int64_t headWaitMs = 2000; // an unclaimed reply head is dropped after this

  // Failed-read rule: a failure this long after the last data, or a run of
  // failures lasting this long, hands the connection over to reconnection.
  std::int64_t silenceLimitMs = 29000;  // more than this
  std::int64_t failureRunMs = 5000;     // at least this

  std::int64_t pingIntervalMs = 15000;
  int backgroundPingLimit = 3;

  std::size_t maxBlockLength = wire::kDefaultMaxBlockLength;
  std::size_t maxInflatedBytes = wire::kDefaultMaxInflatedBytes;
};
