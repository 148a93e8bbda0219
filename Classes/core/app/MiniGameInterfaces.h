// The two interfaces between the scenes and the mini-game overlays: the
// overlay reports balance changes to its scene, and the scene hands the
// overlay the replies of its zone.
#pragma once

namespace engine {
class Node;
}
namespace google {
namespace protobuf {
class Message;
}
}  // namespace google

class MiniGameMoneyDelegate {
 public:
  virtual ~MiniGameMoneyDelegate() = default;
  virtual void onEventMoneyMiniGame(bool isCash, long long money) = 0;
};

class EventHandlerMessageMiniGame {
 public:
  virtual ~EventHandlerMessageMiniGame() = default;
  // A reply of the overlay's zone; the overlay does not take ownership.
  virtual void onHandlerMessage(google::protobuf::Message* reply, int typeId) = 0;
  // The overlay's main frame, over which the scene centres its toasts; null
  // when it has none.
  virtual engine::Node* getMiniGameFrame() { return nullptr; }
};
