/*
 * Owns the frame loop and the scene lifecycle. Each step advances the clock, runs main-thread
 * tasks, timers and actions, then performs a pending scene change and empties the autorelease
 * pool. Scene changes and end requests made during a frame are only noted and carried out near its
 * end, so callbacks do not lose the scene they run in. runningScene_ and nextScene_ each hold one
 * reference, which passes from the second to the first on a switch.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"
#include "engine/View.h"

#include <vector>

#if __has_include("engine/TextureCache.h")
#include "engine/TextureCache.h"
#define ENGINE_HAS_TEXTURE_CACHE 1
#endif

namespace engine {
namespace {
Director* g_director = nullptr;
// Allocated once and never freed, so static destruction order cannot invalidate it. The list
// outlives the director and is not emptied, so the hooks run again when a later director is
// destroyed.
std::vector<std::function<void()>>& destroyHooks() {
  static auto* hooks = new std::vector<std::function<void()>>();
  return *hooks;
}
}  // namespace

void Director::addDestroyHook(std::function<void()> hook) {
  if (hook) destroyHooks().push_back(std::move(hook));
}

TextureCache* Director::getTextureCache() const {
#ifdef ENGINE_HAS_TEXTURE_CACHE
  return TextureCache::getInstance();
#else
  return nullptr;
#endif
}

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

void Director::destroyInstance() {
  if (!g_director) return;
  // The scene exits first and the pool frees it before the hooks run. The hooks may still reach
  // the director; the second clear frees what they autoreleased.
  g_director->purge();
  AutoreleasePool::getInstance().clear();
  for (auto& hook : destroyHooks()) hook();
  AutoreleasePool::getInstance().clear();
  // Objects still retained elsewhere must find their timers and actions
  // gone rather than a dangling manager, so clear before deleting.
  g_director->scheduler_->unscheduleAll();
  g_director->scheduler_->clearMainThreadTasks();
  g_director->actionManager_->removeAllActions();
  g_director->eventDispatcher_->removeAllEventListeners();
  // Anything freed while the director itself goes finds none, rather than
  // a half-destroyed one.
  Director* old = g_director;
  g_director = nullptr;
  delete old;
  Clock::reset();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
  if (view_) view_->release();
  view_ = nullptr;
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  // nextScene_ may be set only while a scene is running. With nextScene_ alone, this method and
  // replaceScene would call each other without end.
  if (runningScene_ || nextScene_) {
    replaceScene(scene);
    return;
  }
  if (ended_) animationRunning_ = true;
  ended_ = false;
  endRequested_ = false;
  scene->retain();
  runningScene_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // Retaining first keeps the scene alive when the same one is requested twice. The last request
  // in a frame wins: after B and then C, B is released without ever being entered.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::switchScene() {
  Scene* next = nextScene_;
  nextScene_ = nullptr;
  Scene* old = runningScene_;
  auto* nextTransition = dynamic_cast<TransitionScene*>(next);
  auto* oldTransition = dynamic_cast<TransitionScene*>(old);

  // The running scene already holds its own reference, so the pending one is given back.
  if (old == next) {
    next->release();
    return;
  }
  if (nextTransition) {
    // The transition takes the old scene and exits it when it ends.
    if (old) nextTransition->setOutScene(old);
  } else if (oldTransition && oldTransition->getInScene() == next) {
    // A finished transition hands over its in scene, which is running.
    oldTransition->onExit();
    oldTransition->cleanup();
  } else if (old) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  }
  runningScene_ = next;
  // Released through the pool, so the old scene lasts until the end of the step, even if one of
  // its own methods led here.
  if (old) old->autorelease();
  // An in scene handed over by its transition is already running; entering it again would repeat
  // its onEnter, so it gets only the finish call.
  if (!next->isRunning()) {
    next->onEnter();
    next->onEnterTransitionDidFinish();
  } else if (oldTransition) {
    next->onEnterTransitionDidFinish();
  }
}

View* Director::getOpenGLView() {
  // Built on first use, so the size getters below always have a view. Setting a null view makes
  // the next call build this default again.
  if (!view_) {
    view_ = View::create("velkro");
    view_->retain();
    view_->setFrameSize(1280, 720);
    view_->setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
  }
  return view_;
}

void Director::setOpenGLView(View* view) {
  if (view == view_) return;
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
}

Size Director::getWinSize() { return getOpenGLView()->getDesignResolutionSize(); }
Size Director::getVisibleSize() { return getOpenGLView()->getVisibleSize(); }
Vec2 Director::getVisibleOrigin() { return getOpenGLView()->getVisibleOrigin(); }

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0) animationInterval_ = seconds;
}

void Director::end() {
  if (inFrame_) {
    endRequested_ = true;
  } else {
    purge();
  }
}

// Calling this twice is harmless, as both scene pointers are cleared. Later steps still advance
// the clock and frame count but skip timers and actions until runWithScene restarts them.
void Director::purge() {
  endRequested_ = false;
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  if (runningScene_) {
    Scene* old = runningScene_;
    runningScene_ = nullptr;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->autorelease();
  }
  ended_ = true;
  animationRunning_ = false;
}

void Director::step(float dtSeconds) {
  if (!(dtSeconds >= 0)) dtSeconds = 0;  // NaN and negatives: no time passes
  Clock::advance(dtSeconds);
  ++totalFrames_;
  inFrame_ = true;
  scheduler_->beginFrame(totalFrames_);
  actionManager_->beginFrame(totalFrames_);
  if (animationRunning_) {
    scheduler_->runMainThreadTasks();
    scheduler_->update(dtSeconds, totalFrames_);
    actionManager_->update(dtSeconds, totalFrames_);
    // Switching after the updates keeps a scene from being torn down while its own timers or
    // actions are on the stack.
    if (nextScene_) switchScene();
  }
  inFrame_ = false;
  if (endRequested_) purge();
  AutoreleasePool::getInstance().clear();
}

}  // namespace engine
