#include "ConnectionWatch.h"

#include <atomic>
#include <cstdint>

#include "BaseScene.h"
#include "IntroScene.h"
#include "LanguageManager.h"
#include "NetworkManager.h"
#include "PopupReconnect.h"
#include "Reconnection.h"
#include "UIKit.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace {

std::atomic<int> currentPhase{int(ConnectionWatch::Phase::Unknown)};

// Main thread only: the session end's notice, shown until this time.
std::string endMessage;
float endToastSeconds = 0;
std::int64_t endToastUntilMs = -1;

// The scheduler's target for the check and the way back to the intro.
char watchTarget;
constexpr const char* kCheckKey = "connectionWatch";
constexpr const char* kIntroKey = "connectionWatchIntro";
constexpr const char* kEndToastName = "sessionEndToast";

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void setPhase(ConnectionWatch::Phase p) { currentPhase = int(p); }

void showPopupOn(engine::Node* layer) {
  if (layer->getChildByTag(Reconnection::kPopupTag)) return;
  PopupReconnect* popup = PopupReconnect::createPopup(getLanguageStringWithKey("NOTIFICATION"), POPUP_TYPE_SMALL, 0);
  if (!popup) return;
  popup->setTag(Reconnection::kPopupTag);
  popup->disableTouchOutsite();
  layer->addChild(popup, Reconnection::kPopupZOrder);
}

// The session end's notice on a screen that has not shown it yet, for the
// rest of its time.
void keepEndToastOn(engine::Node* layer) {
  if (endToastUntilMs < 0 || endMessage.empty()) return;
  const std::int64_t left = endToastUntilMs - engine::Clock::nowMs();
  if (left < 100) {
    endToastUntilMs = -1;
    return;
  }
  if (layer->getChildByName(kEndToastName)) return;
  auto* scene = dynamic_cast<BaseScene*>(layer);
  if (!scene) return;
  const bool first = left >= std::int64_t(endToastSeconds * 1000.f) - 1;
  scene->showToast(endMessage.c_str(), first ? endToastSeconds : float(left) / 1000.f);
  if (engine::Node* toast = layer->getChildByTag(kit::kToastTag)) toast->setName(kEndToastName);
}

void backToIntro() {
  engine::Director::getInstance()->replaceScene(IntroScene::createScene());
}

}  // namespace

ConnectionWatch::Phase ConnectionWatch::phase() { return Phase(currentPhase.load()); }

void ConnectionWatch::attemptStarted() { setPhase(Phase::Attempting); }

void ConnectionWatch::connected() { setPhase(Phase::Connected); }

void ConnectionWatch::awaitTap() {
  int p = currentPhase.load();
  do {
    if (p == int(Phase::SessionEnded)) return;
  } while (!currentPhase.compare_exchange_weak(p, int(Phase::AwaitingTap)));
}

void ConnectionWatch::sessionEnded(const std::string& message, float toastSeconds, float introSeconds) {
  setPhase(Phase::SessionEnded);
  endMessage = message;
  endToastSeconds = toastSeconds;
  endToastUntilMs = message.empty() ? -1 : engine::Clock::nowMs() + std::int64_t(toastSeconds * 1000.f);
  watch();
  // The first end counts: a second one in the same second does not put the
  // intro off.
  if (!scheduler()->isScheduled(kIntroKey, &watchTarget)) {
    scheduler()->schedule([](float) { backToIntro(); }, &watchTarget, 0, 0, introSeconds, false, kIntroKey);
  }
  check();
}

bool ConnectionWatch::sessionUsable() {
  const Phase p = phase();
  if (p == Phase::AwaitingTap || p == Phase::SessionEnded || p == Phase::Attempting) return false;
  NetworkManager* network = NetworkManager::getInstance();
  return network->isConnected() && !network->isDisconnected();
}

void ConnectionWatch::watch() {
  engine::Scheduler* s = scheduler();
  if (s->isScheduled(kCheckKey, &watchTarget)) return;
  s->schedule([](float) { check(); }, &watchTarget, 0, engine::Scheduler::kRepeatForever, 0, false, kCheckKey);
}

void ConnectionWatch::check() {
  const Phase p = phase();
  if (p == Phase::Unknown) return;
  // During a cross-fade the running scene has no main layer: the screen
  // that comes out of it gets what is due.
  engine::Node* layer = BaseScene::runningMainLayer();
  if (!layer) return;
  NetworkManager* network = NetworkManager::getInstance();
  const bool down = p == Phase::AwaitingTap || p == Phase::SessionEnded || network->isDisconnected();
  if (down && layer->getChildByTag(NetworkManager::kLoadingTag)) NetworkManager::hideLoading();
  switch (p) {
    case Phase::AwaitingTap:
      showPopupOn(layer);
      break;
    case Phase::SessionEnded:
      keepEndToastOn(layer);
      break;
    case Phase::Connected:
      // Its tap would drop a good connection.
      if (layer->getChildByTag(Reconnection::kPopupTag)) layer->removeChildByTag(Reconnection::kPopupTag, true);
      break;
    default:
      break;
  }
}

void ConnectionWatch::reset() {
  setPhase(Phase::Unknown);
  endMessage.clear();
  endToastUntilMs = -1;
  if (engine::Director* d = engine::Director::getInstanceIfExists()) {
    d->getScheduler()->unschedule(kIntroKey, &watchTarget);
  }
}
