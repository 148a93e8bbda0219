// Ping reply records for the network tests.
#pragma once

#include <string>

#include "ServerWire.h"
#include "ping.pb.h"

inline std::string pingRecordOf(const std::string& text) {
  BINPingResponse reply;
  reply.set_responsecode(true);
  reply.set_message(text);
  return fakeserver::record(8888, reply);
}
