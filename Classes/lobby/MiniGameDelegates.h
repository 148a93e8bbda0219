// The interfaces between a scene and the mini-game overlays over it.
#pragma once

#include <cstdint>

namespace google {
namespace protobuf {
class Message;
}
}  // namespace google

// The hosting scene hears of a balance an overlay changed.
class MiniGameMoneyDelegate {
 public:
  virtual void onEventMoneyMiniGame(bool isCash, std::int64_t money) = 0;

 protected:
  ~MiniGameMoneyDelegate() = default;
};

// The floating mini-game bubble's pick.
class MiniGameIconDelegate {
 public:
  virtual void onEventIconMiniGame(int zone) = 0;

 protected:
  ~MiniGameIconDelegate() = default;
};

// How the scene's router hands an overlay a reply of its zone. The router
// keeps the reply: it is valid for the call only, and the overlay copies
// what it needs to keep.
class EventHandlerMessageMiniGame {
 public:
  virtual void onHandlerMessage(google::protobuf::Message* reply, int typeId) = 0;

 protected:
  ~EventHandlerMessageMiniGame() = default;
};
