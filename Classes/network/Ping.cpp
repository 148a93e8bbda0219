// The ping thread: keeps the connection alive with one ping every interval.
// In the background it sends at most `backgroundPingLimit` pings in a row;
// while the connection is marked lost it sends none. It ends when it wakes
// to find the socket closed or listening stopped; when a new connection is
// up by then it simply goes on with the frame it was started with.
#include <chrono>

#include "NetworkManager.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {
// How often the thread looks at the engine clock while it waits.
constexpr auto kClockPoll = std::chrono::milliseconds(5);
}  // namespace

void NetworkManager::setIdleProvider(std::function<bool()> isIdle) {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  isIdle_ = std::move(isIdle);
}

void NetworkManager::setTraceHook(TraceHook hook) {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  tracing_ = bool(hook);
  trace_ = std::move(hook);
}

void NetworkManager::trace(bool sent, int typeId, const std::string& className) {
  TraceHook hook;
  {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    hook = trace_;
  }
  if (hook) hook(sent, typeId, className);
}

void NetworkManager::startPing(const google::protobuf::Message& ping, int os, int typeId,
                               const std::string& sessionId) {
  std::vector<char> frame = initData(ping, os, typeId, sessionId);
  if (frame.empty()) return;
  std::lock_guard<std::mutex> lock(pingMutex_);
  if (stopPing_ || pingThreadRunning_) return;
  // A thread that has finished its loop is joined before the next starts.
  if (pingThread_.joinable()) pingThread_.join();
  pingThreadRunning_ = true;
  pingClassName_ = ping.GetTypeName();
  pingTypeId_ = typeId;
  pingThread_ = std::thread(&NetworkManager::sendPing, this, std::move(frame));
}

bool NetworkManager::waitPingInterval(std::int64_t startMs, std::int64_t intervalMs) {
  // The interval is measured on the engine clock, the one time of the
  // library (real time in the application, stepped in tests).
  std::unique_lock<std::mutex> lock(pingMutex_);
  pingWaitingUntil_ = startMs + intervalMs;
  while (!stopPing_ && engine::Clock::nowMs() - startMs < intervalMs) {
    pingWake_.wait_for(lock, kClockPoll, [this] { return stopPing_; });
  }
  pingWaitingUntil_ = -1;
  return !stopPing_;
}

void NetworkManager::sendPing(std::vector<char> frame) {
  const NetworkSettings settings = getSettings();
  std::int64_t passStart = engine::Clock::nowMs();
  int backgroundCount = 0;
  while (listening_) {
    if (!waitPingInterval(passStart, settings.pingIntervalMs)) break;
    if (!connected_) break;
    if (!disconnected_) {
      std::function<bool()> idle;
      {
        std::lock_guard<std::mutex> lock(settingsMutex_);
        idle = isIdle_;
      }
      bool write = true;
      if (idle && idle()) {
        ++backgroundCount;
        write = backgroundCount <= settings.backgroundPingLimit;
        if (write) engine::log("send ping bkg !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
      } else {
        engine::log("send ping normal !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        backgroundCount = 0;
      }
      if (write) {
        // Through the writer, so the ping never cuts into another frame;
        // not through requestMessage: no overlay.
        {
          std::lock_guard<std::mutex> lock(writeMutex_);
          outgoing_.push_back(OutFrame{frame, epoch_});
        }
        writeReady_.notify_one();
        if (tracing_) trace(true, pingTypeId_, pingClassName_);
      }
    }
    const std::int64_t now = engine::Clock::nowMs();
    engine::log("ping duration: %lld", static_cast<long long>(now - passStart));
    passStart = now;
  }
  pingThreadRunning_ = false;
  engine::log("send ping message");
}

void NetworkManager::stopPingThread() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(pingMutex_);
    stopPing_ = true;
    thread = std::move(pingThread_);
  }
  pingWake_.notify_all();
  if (thread.joinable()) thread.join();
}
