// Typed polling of the reply queue for the screens' per-frame updates.
#pragma once

#include <google/protobuf/message.h>

#include "Common.h"
#include "ReplyPool.h"
#include "engine/Log.h"

// `message` typed as T, keeping its pool slot; null (and `message` dropped)
// when it is not a T.
template <class T>
Reply<T> replyAs(ReplyPtr message) {
  T* typed = dynamic_cast<T*>(message.get());
  if (!typed) return nullptr;
  const ReplyDeleter deleter = message.get_deleter();
  message.release();
  return Reply<T>(typed, deleter);
}

// The reply of `typeId` when it is at the head of the queue, typed and owned
// by the caller, else null. Dropping it (or whatever keeps it later) returns
// it to the reply pool. A reply whose class is not the one the id promises
// is logged and dropped.
template <class T>
Reply<T> takeReply(int typeId) {
  ReplyPtr message = Common::getInstance()->takeEvent(typeId);
  if (!message) return nullptr;
  Reply<T> typed = replyAs<T>(std::move(message));
  if (!typed) engine::log("reply %d of an unexpected class dropped", typeId);
  return typed;
}

// A pooled copy of `source` (of `typeId`'s class), for a screen that keeps
// a reply it only borrows: the copy lands in a recycled object, so keeping
// it costs no allocation once the pool is warm. Null when the id has no
// reply class or the class is not T's.
template <class T>
Reply<T> keepCopy(int typeId, const T& source) {
  Reply<T> copy = replyAs<T>(ReplyPool::shared().take(typeId));
  if (copy) copy->CopyFrom(source);
  return copy;
}
