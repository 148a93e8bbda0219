/*
 * Keeps the room list's single set of hooks and resolves its request target on each call, so a
 * swap takes effect at once.
 */
#include "SceneTableHooks.h"

#include "NetworkManager.h"

namespace {
RequestSenders* installedSenders = nullptr;
}

RoomListHooks& roomListHooks() {
  static RoomListHooks hooks;
  return hooks;
}

void resetRoomListHooks() { roomListHooks() = RoomListHooks(); }

RequestSenders& roomListSenders() {
  if (installedSenders) return *installedSenders;
  return *NetworkManager::getInstance();
}

void setRoomListSenders(RequestSenders* senders) { installedSenders = senders; }
