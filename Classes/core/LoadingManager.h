// The loading overlay shown while a request waits for its reply: a
// transparent layer over the whole screen that swallows every touch, and a
// spinner that fades in only after half a second, so quick replies never
// flash it. The network module adds it to the main layer (tag 2000) at
// depth 57 and removes it by its tag.
#pragma once

#include "engine/Node.h"

class LoadingManager : public engine::Node {
 public:
  static constexpr int kTag = 5000;
  static constexpr int kSpinnerTag = 5001;
  static constexpr int kMainLayerTag = 2000;
  static constexpr const char* kSpinnerFrame = "loading.png";

  ENGINE_CREATE_FUNC(LoadingManager)
  ~LoadingManager() override;
  bool init() override;

  // Restarts the spinner: invisible, turning 15 degrees every 0.1 s, fading
  // in over 0.25 s after 0.5 s.
  void showLoading();
  // Removes the overlay from the running scene's main layer.
  void hideLoading();

  // Gives the network module the overlay's factory and its show call.
  static void install();
};
