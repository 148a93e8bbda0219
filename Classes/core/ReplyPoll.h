// Typed polling of the reply queue for the screens' per-frame updates.
#pragma once

#include <google/protobuf/message.h>

#include <memory>

#include "Common.h"
#include "engine/Log.h"

// The reply of `typeId` when it is at the head of the queue, typed and owned
// by the caller; null otherwise. A reply whose class is not the one the id
// promises is logged and freed.
template <class T>
std::unique_ptr<T> takeReply(int typeId) {
  std::unique_ptr<google::protobuf::Message> message(Common::getInstance()->checkEvent(typeId));
  if (!message) return nullptr;
  T* typed = dynamic_cast<T*>(message.get());
  if (!typed) {
    engine::log("reply %d of an unexpected class dropped", typeId);
    return nullptr;
  }
  message.release();
  return std::unique_ptr<T>(typed);
}
