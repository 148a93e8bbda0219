#include "TableSenders.h"

#include "NetworkManager.h"

namespace table {
namespace {
RequestSenders* standIn = nullptr;
}

RequestSenders& senders() {
  if (standIn) return *standIn;
  return *NetworkManager::getInstance();
}

void setSendersForTesting(RequestSenders* s) { standIn = s; }

}  // namespace table
