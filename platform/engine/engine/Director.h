#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class TextureCache;
class View;

// Owns the running scene and drives frames. One frame (`step`):
//   1. the clock advances by dt;
//   2. tasks posted with Scheduler::runOnMainThread run;
//   3. scheduled updates, then timers;
//   4. actions;
//   5. a scene change asked for with replaceScene takes place;
//   6. the autorelease pool drains.
// With the animation stopped only 1 and 6 happen.
class Director {
 public:
  static Director* getInstance();
  // The director if one exists; never creates one.
  static Director* getInstanceIfExists();
  // Tears everything down (scenes, timers, actions, listeners, queued tasks,
  // pool, clock); the next getInstance starts fresh.
  static void destroyInstance();
  // Called by destroyInstance after the scenes are gone, so the other parts
  // of the engine (caches) can drop what they hold. Kept across instances.
  static void addDestroyHook(std::function<void()> hook);

  Scene* getRunningScene() const { return runningScene_; }
  // Starts the first scene at once; with a scene running, same as replaceScene.
  void runWithScene(Scene* scene);
  // Switches at the end of the next frame's actions. The old scene exits and
  // is cleaned up; a transition keeps it running until the transition ends.
  void replaceScene(Scene* scene);
  Scene* getNextScene() const { return nextScene_; }

  View* getOpenGLView();
  void setOpenGLView(View* view);
  Size getWinSize();
  Size getVisibleSize();
  Vec2 getVisibleOrigin();
  void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
  float getContentScaleFactor() const { return contentScaleFactor_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }

  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return animationInterval_; }
  void stopAnimation() { animationRunning_ = false; }
  void startAnimation() { animationRunning_ = true; }
  bool isAnimationRunning() const { return animationRunning_; }

  // Leaves the running scene and stops the main loop (after the current
  // frame when called inside one).
  void end();
  bool isEnded() const { return ended_; }

  Scheduler* getScheduler() const { return scheduler_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  // The shared texture cache (null in a build without pictures).
  TextureCache* getTextureCache() const;

  void step(float dtSeconds);
  std::uint64_t getTotalFrames() const { return totalFrames_; }
  bool isInFrame() const { return inFrame_; }

 private:
  Director();
  ~Director();
  void switchScene();
  void purge();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  View* view_ = nullptr;  // retained
  Scene* runningScene_ = nullptr;  // retained
  Scene* nextScene_ = nullptr;     // retained
  float contentScaleFactor_ = 1.f;
  bool displayStats_ = false;
  double animationInterval_ = 1.0 / 60.0;
  bool animationRunning_ = true;
  bool ended_ = false;
  bool endRequested_ = false;
  bool inFrame_ = false;
  std::uint64_t totalFrames_ = 0;
};

}  // namespace engine
