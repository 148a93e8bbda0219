// A mini-game overlay stand-in that records the type of each reply handed
// to it, in order. Header-only; for tests that link the app layer.
#pragma once

#include <vector>

#include "MiniGameInterfaces.h"
#include "engine/Node.h"

namespace harness {

class RecordingOverlay : public engine::Node, public EventHandlerMessageMiniGame {
 public:
  static RecordingOverlay* create() {
    auto* overlay = new RecordingOverlay();
    overlay->init();
    overlay->autorelease();
    return overlay;
  }
  void onHandlerMessage(google::protobuf::Message*, int typeId) override { received.push_back(typeId); }
  std::vector<int> received;
};

}  // namespace harness
