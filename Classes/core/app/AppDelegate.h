// The application delegate: the one object the engine makes at start. It
// fixes the drawing surface, installs the services, keeps the screen on and
// runs the intro scene; around a background period it turns the idle flag
// on and off, stops and restarts drawing and pauses the sound effects.
#pragma once

#include <cstdint>

#include "engine/Application.h"

constexpr int32_t SCREEN_WIDTH = 1280;
constexpr int32_t SCREEN_HEIGHT = 720;

class AppDelegate : public engine::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The content scale factor of a screen of w by h pixels.
  static float contentScaleFor(float width, float height);
};
