#include "NetworkManager.h"

#include "engine/Log.h"

// The ping thread comes with the reconnection logic; until then a ping is
// framed and written once, like any quiet request.
void NetworkManager::startPing(const google::protobuf::Message& ping, int os, int typeId,
                               const std::string& sessionId) {
  requestMessage(ping, os, typeId, sessionId);
}
