// Typed polling of the reply queue for the screens' per-frame updates.
#pragma once

#include <google/protobuf/message.h>

#include "Common.h"
#include "ReplyPool.h"
#include "engine/Log.h"

// The reply of `typeId` when it is at the head of the queue, typed and owned
// by the caller, else null. Dropping it (or whatever keeps it later) returns
// it to the reply pool. A reply whose class is not the one the id promises
// is logged and dropped.
template <class T>
Reply<T> takeReply(int typeId) {
  ReplyPtr message = Common::getInstance()->takeEvent(typeId);
  if (!message) return nullptr;
  T* typed = dynamic_cast<T*>(message.get());
  if (!typed) {
    engine::log("reply %d of an unexpected class dropped", typeId);
    return nullptr;
  }
  const ReplyDeleter deleter = message.get_deleter();
  message.release();
  return Reply<T>(typed, deleter);
}
