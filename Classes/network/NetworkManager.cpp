/*
 * Runs the server connection and carries messages between it and the code that polls for replies.
 * requestMessage() queues frames for writerLoop(), which serves every connection of this object;
 * recvMessage() reads chunks into lstBuffer, handlerMessage() decodes them into listEvent, and
 * pollReply() takes them from there. epoch_ ties this together: workers and frames carry the epoch
 * they began in, and dropConnection() raises it, so leftovers of an old connection are discarded.
 * connect() therefore comes before listenData(), which starts workers for the current epoch. A
 * loss is reported through handOver(), once per epoch.
 */
#include "NetworkManager.h"

#include <google/protobuf/message.h>

#include <algorithm>
#include <chrono>

#include "DefaultSocket.h"
#include "ReplyDecoder.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace {

// Requests that show no loading overlay.
constexpr int kQuietTypeIds[] = {
    message_type::kFilterRoom, message_type::kTurn, message_type::kBet, message_type::kChangeHost,
    message_type::kExtraBet, message_type::kInitialize, message_type::kFilterFriend,
    message_type::kLookUpMoneyHistory, message_type::kInstantMessage, message_type::kJar,
    message_type::kZoneStatus, message_type::kInstantMessageHistory, message_type::kPing};

// Function-local statics are built on first use, so the hooks can be set from any static
// initialiser.
std::mutex& overlayHooksMutex() {
  static std::mutex m;
  return m;
}

LoadingOverlayHooks& overlayHooks() {
  static LoadingOverlayHooks hooks;
  return hooks;
}

// Hands out a copy, so the hooks run without the lock and may themselves set new ones.
LoadingOverlayHooks currentOverlayHooks() {
  std::lock_guard<std::mutex> lock(overlayHooksMutex());
  return overlayHooks();
}

// Null when no scene is running or the scene has no such layer; callers must check.
engine::Node* mainLayer() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene ? scene->getChildByTag(NetworkManager::kMainLayerTag) : nullptr;
}

}  // namespace

NetworkManager* NetworkManager::getInstance() {
  static NetworkManager* instance = new NetworkManager();
  return instance;
}

NetworkManager::NetworkManager() : NetworkManager(DefaultSocket::getInstance()) {}

NetworkManager::NetworkManager(CommonSocket* socket, NetworkSettings settings)
    : socket_(socket), settings_(std::move(settings)) {
  // Silence is measured from this time, so it must hold a real clock value before the first data
  // arrives.
  lastReceiveTime_ = engine::Clock::nowMs();
  // The reply types' descriptors are built here, on the creating thread,
  // rather than lazily on the handler thread while a screen reads them.
  ReplyPool::shared().measureEmptyReplies();
  // Started in the constructor body, when all members the loop uses exist.
  writer_ = std::thread(&NetworkManager::writerLoop, this);
}

// The connection is closed first: that wakes a blocked read and makes the workers leave their
// loops, without which the joins below could wait forever.
NetworkManager::~NetworkManager() {
  closeConnection();
  stopPingThread();
  {
    // Set under the lock, so it cannot slip in between the writer's check and its wait, where the
    // notify would be lost.
    std::lock_guard<std::mutex> lock(writeMutex_);
    stopWriter_ = true;
  }
  writeReady_.notify_all();
  if (writer_.joinable()) writer_.join();
  // The threads are moved out and joined without threadsMutex_, because one of them may be inside
  // listenData() waiting for it.
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    if (receiver_.thread.joinable()) threads.push_back(std::move(receiver_.thread));
    if (handler_.thread.joinable()) threads.push_back(std::move(handler_.thread));
    for (auto& r : retired_) threads.push_back(std::move(r.thread));
    retired_.clear();
  }
  for (auto& t : threads) {
    // The destructor may be running on one of these threads, and a thread cannot join itself.
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else if (t.joinable()) {
      t.join();
    }
  }
}

void NetworkManager::setSettings(const NetworkSettings& settings) {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  settings_ = settings;
}

NetworkSettings NetworkManager::getSettings() const {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  return settings_;
}

void NetworkManager::setConnectionHooks(ConnectionHooks hooks) {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  hooks_ = std::move(hooks);
}

void NetworkManager::setConnectionGoodHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(settingsMutex_);
  connectionGood_ = std::move(hook);
}

bool NetworkManager::isQuietType(int typeId) {
  return std::find(std::begin(kQuietTypeIds), std::end(kQuietTypeIds), typeId) != std::end(kQuietTypeIds);
}

// --- connection ---

void NetworkManager::dropConnection() {
  // A new epoch first: from here on the old connection's threads stop and
  // whatever they still produce is thrown away.
  ++epoch_;
  // Shutting the socket wakes a receiver blocked in readData(), which then sees the new epoch.
  socket_->closeSocket();
  {
    std::lock_guard<std::mutex> lock(chunkMutex_);
    lstBuffer.clear();
  }
  chunkReady_.notify_all();
  {
    std::lock_guard<std::mutex> lock(writeMutex_);
    outgoing_.clear();
  }
  // Undelivered replies of the old connection go too; the handler checks the epoch under this
  // queue's lock, so none slip in afterwards.
  listEvent.clear();
  {
    // The empty lock is needed: a sleeper that has tested its condition but not yet begun to wait
    // holds this mutex, so the notify below cannot fall into that gap.
    std::lock_guard<std::mutex> lock(sleepMutex_);
  }
  sleepWake_.notify_all();
}

void NetworkManager::connect() {
  std::lock_guard<std::mutex> lock(connectionMutex);
  const NetworkSettings settings = getSettings();
  // Set before connecting, because the socket takes its timeouts at connect time. Another kind of
  // CommonSocket keeps its own.
  if (auto* def = dynamic_cast<DefaultSocket*>(socket_)) {
    def->setTimeouts(settings.connectTimeoutMs, settings.receiveTimeoutMs);
  }
  connected_ = false;
  // Raises the epoch, so the old workers end even if every address fails; listenData() has to
  // start new ones.
  dropConnection();
  disconnected_ = true;
  for (const std::string& address : settings.serverNames) {
    // The first address that accepts wins; with an empty list the connection stays marked lost.
    if (connectServer(address.c_str(), settings.serverPort.c_str())) break;
  }
  // Marked lost until an address accepts, and still after a failed attempt:
  // a request meanwhile is dropped where it is issued rather than queued
  // for a socket that is not there.
  disconnected_ = !connected_;
  if (connected_) {
    // The time spent reconnecting must not count as silence, or the first failed read could hand
    // the new connection over at once.
    lastReceiveTime_ = engine::Clock::nowMs();
    firstFailureTime_ = -1;
  }
}

bool NetworkManager::connectServer(const char* host, const char* port) {
  const bool ok = socket_->connectSocket(host, port);
  connected_ = ok;
  return ok;
}

void NetworkManager::closeConnection() {
  // The flags fall before the socket is shut, so threads woken by that already find them cleared.
  connected_ = false;
  listening_ = false;
  dropConnection();
  disconnected_ = true;
}

// --- frames ---

std::vector<char> NetworkManager::initData(const google::protobuf::Message& message, int os, int typeId,
                                           const std::string& sessionId) {
  // Only the low 8 bits of `os` and the low 16 of `typeId` go out. The result is empty when the
  // sizes are refused.
  return wire::buildFrame(std::uint8_t(os), std::uint16_t(typeId), sessionId, message);
}

std::vector<std::pair<ReplyPtr, int>> NetworkManager::parseFrom(const std::vector<char>& chunk, int size,
                                                                 wire::FrameError* error) {
  std::vector<ParsedReply> replies;
  // A negative size counts as 0 and one past the end is cut to the chunk.
  const std::size_t n = size <= 0 ? 0 : std::min(chunk.size(), std::size_t(size));
  // A decoder for this call alone: a block cut off at the end of the chunk is not carried over to
  // the next call.
  ReplyDecoder decoder;
  const wire::FrameError e = decoder.feed(chunk.data(), n, replies);
  if (error) *error = e;
  return replies;
}

// --- threads ---

void NetworkManager::listenData() {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  // Threads of finished connections that have ended can be joined now; one
  // still on its way out (possibly the caller) is joined later.
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                [](Retired& r) {
                                  // `alive` turns false as the thread's last step, so this join
                                  // does not hold threadsMutex_ for long.
                                  if (*r.alive || r.thread.get_id() == std::this_thread::get_id()) return false;
                                  r.thread.join();
                                  return true;
                                }),
                 retired_.end());
  const std::uint64_t epoch = epoch_;
  auto start = [&](Worker& worker, const char* line, void (NetworkManager::*body)(std::uint64_t)) {
    // A second call for the same connection keeps a worker that is still running and replaces one
    // that has ended.
    if (worker.thread.joinable() && worker.epoch == epoch && *worker.alive) return;
    // Assigning over a joinable std::thread ends the process, so the old one is moved aside first.
    if (worker.thread.joinable()) retired_.push_back(Retired{std::move(worker.thread), worker.alive});
    engine::log("%s", line);
    // Shared between the thread and its record, so it stays valid when the record moves to
    // retired_.
    auto alive = std::make_shared<std::atomic<bool>>(true);
    worker.epoch = epoch;
    worker.alive = alive;
    worker.thread = std::thread([this, epoch, alive, body] {
      (this->*body)(epoch);
      *alive = false;
    });
  };
  start(receiver_, "create threate recvMessage", &NetworkManager::recvMessage);
  start(handler_, "create threate handlerMessage", &NetworkManager::handlerMessage);
}

// A pause that ends early once the connection is closed; the condition is tested before waiting,
// so a close that came first is not slept through.
void NetworkManager::sleepUnlessClosed(std::uint64_t epoch, int ms) {
  std::unique_lock<std::mutex> lock(sleepMutex_);
  sleepWake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !running(epoch); });
}

void NetworkManager::recvMessage(std::uint64_t epoch) {
  ++receiveThreads_;
  // -1 means that no run of failures is in progress.
  firstFailureTime_ = -1;
  const NetworkSettings settings = getSettings();
  // At least 1, since a read of 0 bytes would look like a failure each time.
  const int readSize = std::max(1, settings.readSize);
  std::vector<char> buffer(static_cast<std::size_t>(readSize));
  while (running(epoch)) {
    if (!connected_) {
      engine::log("thread recvMessage dead");
      break;
    }
    const int n = socket_->readData(buffer, readSize);
    // Tested before the result: a read that failed because the connection was closed on purpose
    // must not be counted as a loss.
    if (!running(epoch)) break;
    if (n <= 0) {
      handleReadFailure(epoch);
      // A dead socket fails at once, so without this pause the loop would spin.
      sleepUnlessClosed(epoch, settings.idleSleepMs);
      continue;
    }
    // Data proves the link works again after a failed read, so requests are accepted once more.
    disconnected_ = false;
    lastReceiveTime_ = engine::Clock::nowMs();
    {
      std::lock_guard<std::mutex> lock(chunkMutex_);
      // Checked under chunkMutex_, which dropConnection() takes after raising the epoch: an old
      // chunk is either not queued or is cleared there.
      if (epoch_ == epoch) lstBuffer.push_back(Chunk{std::vector<char>(buffer.begin(), buffer.begin() + n)});
    }
    chunkReady_.notify_one();
    firstFailureTime_ = -1;
    // Data came: read again at once, there may be more.
  }
  --receiveThreads_;
  engine::log("recv message die");
}

void NetworkManager::handlerMessage(std::uint64_t epoch) {
  ++handlerThreads_;
  const NetworkSettings settings = getSettings();
  // Lives as long as the thread, so a block split over several chunks is completed, yet half a
  // block never reaches the next connection.
  ReplyDecoder decoder(settings.maxBlockLength, settings.maxInflatedBytes);
  std::deque<Chunk> work;
  std::vector<ParsedReply> parsed;
  bool delivered = false;
  while (running(epoch)) {
    {
      std::unique_lock<std::mutex> lock(chunkMutex_);
      // The time limit lets a stop that came without a notify be noticed as well.
      chunkReady_.wait_for(lock, std::chrono::milliseconds(settings.idleSleepMs),
                           [&] { return !lstBuffer.empty() || !running(epoch); });
      if (!running(epoch)) break;
      // `work` is empty here, so the swap empties the shared queue at once and decoding runs
      // without the lock.
      work.swap(lstBuffer);
    }
    wire::FrameError error = wire::FrameError::None;
    for (const Chunk& chunk : work) {
      // The first error ends the batch; the chunks behind it are not decoded.
      error = decoder.feed(chunk.bytes.data(), chunk.bytes.size(), parsed);
      if (error != wire::FrameError::None) break;
    }
    work.clear();
    if (!parsed.empty()) {
      const bool first = !delivered;
      delivered = true;
      listEvent.locked([&](std::deque<QueuedReply>& queue) {
        // Checked under the queue's lock: a close that clears the queue
        // either comes after these or sees them go.
        if (epoch_ != epoch) return;
        for (ParsedReply& reply : parsed) {
          if (tracing_) trace(false, reply.second, reply.first->GetTypeName());
          queue.push_back(QueuedReply{std::move(reply.first), reply.second, nextSerial_++});
        }
      });
      parsed.clear();
      // Called outside the queue's lock and only for the first replies this thread decodes, so it
      // runs at most once per handler thread.
      if (first && epoch_ == epoch) connectionGood();
    }
    if (error != wire::FrameError::None) {
      engine::log("protocol error, closing the connection: %s", wire::toString(error));
      if (epoch_ == epoch) {
        // This raises epoch_, so the hand-over names the thread's own epoch, the one of the
        // connection that failed.
        closeConnection();
        handOver(epoch, ConnectionLoss::ProtocolError);
      }
      break;
    }
  }
  --handlerThreads_;
}

// Two limits end a connection: too long since the last data, or failures going on too long. With
// silenceLimitMs 60000 and failureRunMs 10000, reads that start failing 5000 ms after the last
// data lead to a hand-over by the second limit about 15000 ms after it.
void NetworkManager::handleReadFailure(std::uint64_t epoch) {
  const NetworkSettings settings = getSettings();
  disconnected_ = true;
  const std::int64_t now = engine::Clock::nowMs();
  const std::int64_t duration = now - lastReceiveTime_;
  lastDisconnectDuration_ = duration;
  engine::log("disconnect duration :%lld", static_cast<long long>(duration));
  lastFailureTime_ = now;
  if (duration > settings.silenceLimitMs) {
    engine::log("just reconnect down !!!!!!!!!!!!!!!!!!!!!!!!");
    handOver(epoch, ConnectionLoss::Silence);
    return;
  }
  // Only the first failure of a run is recorded; the receiver resets it to -1 when data arrives.
  if (firstFailureTime_ == -1) firstFailureTime_ = now;
  if (now - firstFailureTime_ >= settings.failureRunMs) {
    engine::log("just reconnect up !!!!!!!!!!!!!!!!!!!!!!!");
    handOver(epoch, ConnectionLoss::FailureRun);
  }
}

void NetworkManager::handOver(std::uint64_t epoch, ConnectionLoss reason) {
  // One hand-over per connection, whichever thread notices first.
  std::uint64_t previous = handedOver_.load();
  // A failed exchange reloads `previous`, so the loop sees a hand-over made by another thread in
  // the meantime and returns.
  do {
    if (previous == epoch) return;
  } while (!handedOver_.compare_exchange_weak(previous, epoch));
  std::function<void(ConnectionLoss)> lost;
  {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    // Copied so that the hook runs without settingsMutex_; a hook that reconnects needs that lock
    // in getSettings().
    lost = hooks_.onConnectionLost;
  }
  if (lost) lost(reason);
}

void NetworkManager::connectionGood() {
  std::function<void()> good;
  {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    good = connectionGood_;
  }
  if (good) good();
}

void NetworkManager::requestMessage(const google::protobuf::Message& message, int os, int typeId,
                                    const std::string& sessionId) {
  if (!isQuietType(typeId)) showLoading();
  wire::FrameError error = wire::FrameError::None;
  std::vector<char> frame = wire::buildFrame(std::uint8_t(os), std::uint16_t(typeId), sessionId, message, &error);
  // A good frame has at least 11 bytes, so empty means that it was refused.
  if (frame.empty()) {
    engine::log("request %d not sent: %s", typeId, wire::toString(error));
    request_notices::sendDropped(typeId);
    return;
  }
  if (disconnected_) {
    engine::log("request %d dropped: connection lost", typeId);
    // Nothing will answer it: its screen must not wait.
    request_notices::sendDropped(typeId);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(writeMutex_);
    // The epoch is stamped here so that writerLoop() can tell which connection the frame was meant
    // for.
    outgoing_.push_back(OutFrame{std::move(frame), epoch_});
  }
  writeReady_.notify_one();
  if (tracing_) trace(true, typeId, message.GetTypeName());
}

// False when the connection failed part-way. writerLoop() does not act on it; losses are handled
// where reads fail.
bool NetworkManager::callNetwork(const char* frame, int length) {
  return socket_->sendData(frame, length) == length;
}

void NetworkManager::writerLoop() {
  // Frames queued together go out in one write, whole and in order.
  constexpr std::size_t kBatchBytes = 64 * 1024;
  std::deque<OutFrame> batch;
  std::vector<char> joined;
  std::unique_lock<std::mutex> lock(writeMutex_);
  for (;;) {
    writeReady_.wait(lock, [this] { return stopWriter_ || !outgoing_.empty(); });
    // Stopping wins over queued frames: what has not been sent by then is dropped.
    if (stopWriter_) return;
    batch.swap(outgoing_);
    // Sending may block, and requestMessage() must still be able to queue meanwhile.
    lock.unlock();
    const std::uint64_t epoch = epoch_;
    joined.clear();
    for (OutFrame& frame : batch) {
      // A frame issued for a connection that has since closed is not sent
      // on the next one.
      if (frame.epoch != epoch) continue;
      // With 40 KB joined, a 30 KB frame would pass 64 KB, so the 40 KB go first. A single frame
      // above the limit is still sent whole, since an empty batch accepts a frame of any size.
      if (!joined.empty() && joined.size() + frame.bytes.size() > kBatchBytes) {
        if (connected_) callNetwork(joined.data(), int(joined.size()));
        joined.clear();
      }
      joined.insert(joined.end(), frame.bytes.begin(), frame.bytes.end());
    }
    // The epoch is read again because the connection may have been replaced while the batch was
    // being joined.
    if (!joined.empty() && connected_ && epoch_ == epoch) callNetwork(joined.data(), int(joined.size()));
    batch.clear();
    lock.lock();
  }
}

// --- replies ---

bool NetworkManager::claimed(int typeId) const {
  return std::find(polledThisFrame_.begin(), polledThisFrame_.end(), typeId) != polledThisFrame_.end() ||
         std::find(polledLastFrame_.begin(), polledLastFrame_.end(), typeId) != polledLastFrame_.end();
}

// Takes the reply at the head of the queue if it has this type, else returns null: replies leave
// in arrival order, and one behind a claimed head waits until that is taken. The polled lists have
// no lock and the overlay is removed directly, so calls belong on the main thread.
ReplyPtr NetworkManager::pollReply(int typeId) {
  bool queued = false;
  ReplyPtr result;
  std::vector<QueuedReply> dropped;  // returned to their pool after the queue's lock
  try {
    const std::int64_t now = engine::Clock::nowMs();
    const std::int64_t limit = getSettings().headWaitMs;
    const std::uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    if (frame != pollFrame_) {
      // The lists move on at the first poll of a new frame, so the "last frame" is the latest
      // earlier one in which anything was polled.
      pollFrame_ = frame;
      polledLastFrame_.swap(polledThisFrame_);
      polledThisFrame_.clear();
    }
    if (std::find(polledThisFrame_.begin(), polledThisFrame_.end(), typeId) == polledThisFrame_.end()) {
      polledThisFrame_.push_back(typeId);
    }
    // With headWaitMs at 2000, an unclaimed head first seen at 1000 is dropped by a poll at 3000
    // or later, along with unclaimed ones behind it whose wait is also over.
    listEvent.locked([&](std::deque<QueuedReply>& queue) {
      // Replies the polls see for the first time start their wait now; they
      // are the newest, at the back.
      for (auto it = queue.rbegin(); it != queue.rend() && it->seenMs < 0; ++it) it->seenMs = now;
      // Unclaimed heads whose own wait is over go together, so a reply
      // behind a burst of them waits for none of them in turn.
      while (!queue.empty() && queue.front().typeId != typeId && !claimed(queue.front().typeId) &&
             now - queue.front().seenMs >= limit) {
        dropped.push_back(std::move(queue.front()));
        queue.pop_front();
      }
      // Leaves only the lambda; the overlay and the drop notices are still handled below.
      if (queue.empty()) return;
      queued = true;
      if (queue.front().typeId == typeId) {
        result = std::move(queue.front().message);
        queue.pop_front();
      }
    });
  } catch (...) {
    return nullptr;
  }
  queued = queued || !dropped.empty();
  // Any queued reply takes the overlay down, even one of another type or one just dropped. Ping
  // polls are left out, so they do not hide it for a request still waiting.
  if (queued && typeId != kPingTypeId) hideLoading();
  for (QueuedReply& reply : dropped) {
    // Released before the listeners run, so its object is already free when one of them issues a
    // new request.
    reply.message.reset();
    notifyReplyDropped(reply.typeId);
  }
  return result;
}

void NetworkManager::notifyReplyDropped(int typeId) {
  // A copy: a listener may add another.
  const std::vector<ReplyDropListener> listeners = replyDropListeners_;
  for (const ReplyDropListener& listener : listeners) listener(typeId);
}

// --- loading overlay ---

void NetworkManager::setLoadingOverlayHooks(LoadingOverlayHooks hooks) {
  std::lock_guard<std::mutex> lock(overlayHooksMutex());
  overlayHooks() = std::move(hooks);
}

// Requests may come from other threads, so the work is posted to the main thread. The layer is
// looked up there, as the scene may have changed by then.
void NetworkManager::showLoading() {
  engine::Director::getInstance()->getScheduler()->runOnMainThread([] {
    engine::Node* layer = mainLayer();
    if (!layer) return;
    // The reconnect popup has the screen: no overlay over it.
    if (layer->getChildByTag(kReconnectPopupTag)) return;
    const LoadingOverlayHooks hooks = currentOverlayHooks();
    // An overlay already up is shown again rather than added twice, since hideLoading() removes by
    // tag.
    if (engine::Node* overlay = layer->getChildByTag(kLoadingTag)) {
      if (hooks.show) hooks.show(overlay);
      return;
    }
    if (!hooks.create) return;
    engine::Node* overlay = hooks.create();
    if (!overlay) return;
    // Added to the layer before the show hook runs, so the hook works on an overlay that is
    // already in the scene.
    layer->addChild(overlay, kLoadingDepth, kLoadingTag);
    if (hooks.show) hooks.show(overlay);
  });
}

// Changes the scene directly, unlike showLoading(), so it must be called on the main thread;
// without an overlay it does nothing.
void NetworkManager::hideLoading() {
  engine::Node* layer = mainLayer();
  if (layer && layer->getChildByTag(kLoadingTag)) layer->removeChildByTag(kLoadingTag, true);
}
