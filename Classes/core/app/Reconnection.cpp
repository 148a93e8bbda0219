/*
 * Decides, after each lost connection, between connecting directly, connecting after a wait and
 * showing the popup. A loss passes from onConnectionLost through justReconnect to goToReconnect,
 * where the attempt counter in Common picks the popup or an attempt. The waits live in one state
 * behind a mutex, because network threads and the main thread both use it, while timers are set
 * and cleared on the main thread. Each waiting attempt has a generation number, so a task or timer
 * that has been overtaken recognises itself and does nothing.
 */
#include "Reconnection.h"

#include <algorithm>
#include <mutex>

#include "BaseScene.h"
#include "Common.h"
#include "ConnectionWatch.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"

namespace {

struct State {
  std::mutex mutex;
  ReconnectionSettings settings;
  std::int64_t waitMs = 0;        // before the next automatic attempt; 0: at once
  std::int64_t goodSinceMs = -1;  // when the current connection turned good
  std::uint64_t generation = 0;
  std::uint64_t waiting = 0;      // generation of the attempt that waits; 0: none
};

// Never deleted, so a thread still running while the process exits finds the mutex intact.
State& state() {
  static State* s = new State();
  return *s;
}

// The scheduler's target for the waiting attempt's timer.
char timerTarget;
constexpr const char* kTimerKey = "reconnectAttempt";

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

// Gives the wait after the present one. With the default settings the row is 0, 1000, 2000, 4000,
// 8000, 16000, then 30000 and no further, since 32000 is above the cap.
std::int64_t grown(std::int64_t waitMs, const ReconnectionSettings& s) {
  if (waitMs <= 0) return std::max<std::int64_t>(0, std::min(s.firstWaitMs, s.maxWaitMs));
  return std::min(waitMs * 2, s.maxWaitMs);
}

// The waiting attempt of `generation`, if it still is the one.
bool takeWaiting(std::uint64_t generation) {
  // Checking and clearing under one lock lets only one caller win the attempt. Generation 0 is
  // refused because it would match the "none waiting" mark.
  std::lock_guard<std::mutex> lock(state().mutex);
  if (generation == 0 || state().waiting != generation) return false;
  state().waiting = 0;
  return true;
}

void attemptNow() {
  // Someone else (the intro, a tap) has connected meanwhile.
  if (NetworkManager::getInstance()->isConnected()) return;
  Common::getInstance()->setDisconnectToLogin(false);
  BaseScene::connect();
}

// The idle check must come before takeWaiting: the attempt then stays marked as waiting, and
// onForeground can still find and run it.
void runWaiting(std::uint64_t generation) {
  // In the background nothing is tried; the return to the foreground does it.
  if (Common::getInstance()->isIdle()) return;
  if (takeWaiting(generation)) attemptNow();
}

// Main thread: the timer of a waiting attempt, with its jitter.
void scheduleWaiting(std::int64_t waitMs, std::uint64_t generation) {
  double jitter;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The attempt may have been dropped or replaced between queueing this task and running it.
    if (state().waiting != generation) return;
    jitter = std::clamp(state().settings.jitter, 0.0, 1.0);
  }
  // Jitter only shortens: 2000 ms with a jitter of 0.2 and a random value of 0.5 gives 1800 ms.
  const double ms = double(waitMs) * (1.0 - jitter * double(engine::random01()));
  engine::log("reconnect in %lld ms", static_cast<long long>(ms));
  scheduler()->unschedule(kTimerKey, &timerTarget);
  scheduler()->schedule([generation](float) { runWaiting(generation); }, &timerTarget, 0, 0,
                        float(std::max(ms, 1.0) / 1000.0), false, kTimerKey);
}

}  // namespace

void Reconnection::install() {
  ConnectionHooks hooks;
  hooks.onConnectionLost = &Reconnection::onConnectionLost;
  NetworkManager* network = NetworkManager::getInstance();
  network->setConnectionHooks(std::move(hooks));
  network->setConnectionGoodHook(&Reconnection::onConnectionGood);
  network->setIdleProvider([] { return Common::getInstance()->isIdle(); });
}

void Reconnection::setSettings(const ReconnectionSettings& settings) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().settings = settings;
}

ReconnectionSettings Reconnection::getSettings() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().settings;
}

// Resets the counter, so the next loss gets a direct attempt again, but not the wait; that goes
// back to 0 only if the connection proves stable, which is judged when it is lost.
void Reconnection::onConnectionGood() {
  Common::getInstance()->setTryToConnect(0);
  std::lock_guard<std::mutex> lock(state().mutex);
  state().goodSinceMs = engine::Clock::nowMs();
}

void Reconnection::onConnectionLost(ConnectionLoss) {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    State& s = state();
    // A connection that stayed good a while: its loss is retried at once.
    if (s.goodSinceMs >= 0 && engine::Clock::nowMs() - s.goodSinceMs >= s.settings.stableMs) s.waitMs = 0;
    s.goodSinceMs = -1;
  }
  // Called after the lock is released, because goToReconnect takes the same mutex, which is not
  // recursive. In the background this call does nothing and the branch below acts instead.
  justReconnect();
  if (Common::getInstance()->isIdle()) {
    NetworkManager* network = NetworkManager::getInstance();
    if (network->isConnected()) network->closeConnection();
    showReconnect();
  }
}

void Reconnection::justReconnect() {
  if (Common::getInstance()->isIdle()) return;
  goToReconnect();
}

void Reconnection::goToReconnect() {
  Common* common = Common::getInstance();
  if (common->getTryToConnect() > 0) {
    engine::log("Common::goToReconnect() call popup reconnect >>");
    showReconnect();
    return;
  }
  // addTryToConnect is called as an argument of the log, so removing this line would also remove
  // that call.
  engine::log("tryToConnect >> %d", common->addTryToConnect());
  scheduler()->runOnMainThread([] { NetworkManager::hideLoading(); });
  NetworkManager* network = NetworkManager::getInstance();
  if (network->isConnected()) network->closeConnection();
  common->setDisconnectToLogin(false);
  std::int64_t waitMs;
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    State& s = state();
    // Uses the current wait and stores the following one in the same locked step. Only a real wait
    // gets a generation.
    waitMs = s.waitMs;
    s.waitMs = grown(s.waitMs, s.settings);
    if (waitMs > 0) generation = s.waiting = ++s.generation;
  }
  ConnectionWatch::attemptStarted();
  if (waitMs <= 0) {
    BaseScene::connect();
    return;
  }
  scheduler()->runOnMainThread([waitMs, generation] { scheduleWaiting(waitMs, generation); });
}

void Reconnection::showReconnect() {
  // The watch keeps the popup on whatever screen runs until the tap; the
  // task only spares the wait for the next frame's check.
  ConnectionWatch::awaitTap();
  scheduler()->runOnMainThread([] { ConnectionWatch::check(); });
}

void Reconnection::resetWait() {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().waitMs = 0;
    // Also stops an attempt whose timer is not set yet: its queued scheduleWaiting finds another
    // value and returns.
    state().waiting = 0;
  }
  scheduler()->unschedule(kTimerKey, &timerTarget);
}

void Reconnection::onForeground() {
  std::uint64_t waiting;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().waitMs = 0;
    waiting = state().waiting;
  }
  scheduler()->unschedule(kTimerKey, &timerTarget);
  // With nothing waiting the number is 0, takeWaiting refuses it and no connection is tried.
  if (takeWaiting(waiting)) attemptNow();
}

std::int64_t Reconnection::nextWaitMs() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().waitMs;
}

bool Reconnection::isAttemptWaiting() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().waiting != 0;
}

void Reconnection::reset() {
  ConnectionWatch::reset();
  std::lock_guard<std::mutex> lock(state().mutex);
  // The generation is deliberately not reset, so tasks queued earlier cannot match a later
  // attempt.
  State& s = state();
  s.settings = ReconnectionSettings();
  s.waitMs = 0;
  s.goodSinceMs = -1;
  s.waiting = 0;
}
