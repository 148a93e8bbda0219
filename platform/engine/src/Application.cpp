/*
 * Runs the program's main loop and tracks whether it is in the background. run() sets the clock's
 * base, launches, then steps the director once per frame until it has ended. The most recently
 * constructed Application is the one getInstance() returns.
 */
#include "engine/Application.h"

#include <chrono>
#include <thread>

#include "engine/Clock.h"
#include "engine/Director.h"

namespace engine {
namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
  // An older instance being destroyed must not unregister a newer one.
  if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

bool Application::launch() {
  initGLContextAttrs();
  return applicationDidFinishLaunching();
}

void Application::enterBackground() {
  // A repeated event is dropped, so the handler runs once per change of state.
  if (background_) return;
  background_ = true;
  applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (!background_) return;
  background_ = false;
  applicationWillEnterForeground();
}

int Application::run() {
  using SteadyClock = std::chrono::steady_clock;
  // The one place that reads real time: it sets the clock's epoch and paces
  // the frames.
  Clock::setBaseMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count());
  if (!launch()) return 1;
  Director* director = Director::getInstance();
  auto last = SteadyClock::now();
  while (!director->isEnded()) {
    auto frameStart = SteadyClock::now();
    double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    director->step(static_cast<float>(dt));
    auto interval = std::chrono::duration<double>(director->getAnimationInterval());
    // Counted from the frame's start, so step's own time is included: a 16 ms interval with a 5 ms
    // step sleeps about 11 ms.
    auto next = frameStart + std::chrono::duration_cast<SteadyClock::duration>(interval);
    std::this_thread::sleep_until(next);
  }
  return 0;
}

}  // namespace engine
