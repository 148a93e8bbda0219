// The connection to the game server: socket, threads, reply queue and poll.
//
// Threads (one set per connection; a connection is one "epoch"):
//   receive thread  reads the socket and hands each chunk to the handler;
//   handler thread  reassembles blocks, parses records into replies and
//                   appends them to `listEvent`;
//   writer thread   (one per manager) writes queued request frames whole, in
//                   the order they were issued.
// The main thread polls `listEvent` (pollReply). Closing a connection moves
// to a new epoch: the threads of the old one end on their own, and its
// queued chunks, frames and replies are dropped.
//
// Lock order: connectionMutex, then the chunk lock, then the reply queue's
// lock; never the other way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>

#include "CommonSocket.h"
#include "FrameCodec.h"
#include "MessageTypes.h"
#include "NetworkSettings.h"
#include "Queue.h"
#include "ReplyPool.h"
#include "RequestSenders.h"

namespace engine {
class Node;
}

// A reply waiting in the queue. The queue owns the message until a screen
// takes it; `serial` tells one head from the next. Dropping it returns it
// to the reply pool. `seenMs`: when the polls first had it in the queue
// (-1 until then); its unclaimed wait counts from there.
struct QueuedReply {
  ReplyPtr message;
  int typeId = 0;
  std::uint64_t serial = 0;
  std::int64_t seenMs = -1;
};
using ReplyQueue = Queue<QueuedReply>;

// How the loading overlay is made and shown; filled by the core at start-up
// (the overlay class lives above this layer).
struct LoadingOverlayHooks {
  std::function<engine::Node*()> create;
  std::function<void(engine::Node*)> show;
};

// Why the connection is handed over to reconnection.
enum class ConnectionLoss {
  Silence,        // a failed read long after the last data
  FailureRun,     // failed reads for too long
  ProtocolError,  // the server's byte stream broke the framing rules
};

struct ConnectionHooks {
  // Runs on the thread that noticed (the receive or the handler thread), with
  // no network lock held; it may close, connect and listenData again.
  std::function<void(ConnectionLoss)> onConnectionLost;
};

class NetworkManager : public RequestSenders {
 public:
  static constexpr int kPingTypeId = message_type::kPing;
  static constexpr int kPlatformCode = 1;
  // Main layer of every scene, the loading overlay, the reconnect popup.
  static constexpr int kMainLayerTag = 2000;
  static constexpr int kLoadingTag = 5000;
  static constexpr int kReconnectPopupTag = 5002;
  static constexpr int kLoadingDepth = 57;

  static NetworkManager* getInstance();

  // A manager of its own (tests); `socket` is not owned and must outlive it.
  explicit NetworkManager(CommonSocket* socket, NetworkSettings settings = NetworkSettings());
  virtual ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // Settings are read when a connection starts; set them before connect().
  void setSettings(const NetworkSettings& settings);
  NetworkSettings getSettings() const;
  void setConnectionHooks(ConnectionHooks hooks);
  // Runs on the handler thread once per connection, when its first reply
  // is queued: from then on the connection counts as good.
  void setConnectionGoodHook(std::function<void()> hook);
  // Whether the application is in the background: the ping thread then
  // sends at most `backgroundPingLimit` pings in a row. Called on the ping
  // thread.
  void setIdleProvider(std::function<bool()> isIdle);
  // Called with (true, type id, class name) for each request queued for
  // writing and (false, ...) for each reply parsed off the wire; never with
  // field values. On the network threads and the senders' threads.
  using TraceHook = std::function<void(bool sent, int typeId, const std::string& className)>;
  void setTraceHook(TraceHook hook);

  // --- connection ---
  // Closes any open connection, then tries each server address in turn.
  // `isConnected()` tells the outcome.
  void connect();
  bool connectServer(const char* host, const char* port);
  // Marks the connection closed, shuts the socket and drops everything
  // queued for it. Safe from any thread, including the network threads.
  void closeConnection();
  bool isConnected() const { return connected_; }
  // Lost: set by a failed read, by closeConnection and by a connect that
  // found no server; requests are dropped while it is set.
  bool isDisconnected() const { return disconnected_; }
  void setListening(bool listening) { listening_ = listening; }
  bool isListening() const { return listening_; }
  std::uint64_t connectionEpoch() const { return epoch_; }

  // --- frames ---
  static std::vector<char> initData(const google::protobuf::Message& message, int os, int typeId,
                                    const std::string& sessionId);
  // Replies of a buffer holding whole blocks, in order (an incomplete last
  // block is ignored). Stops at a framing error, reported in `error`.
  static std::vector<std::pair<ReplyPtr, int>> parseFrom(const std::vector<char>& chunk, int size,
                                                         wire::FrameError* error = nullptr);
  // A new empty reply of the class of `typeId`, or null for an id without one.
  static google::protobuf::Message* getTypeMessage(google::protobuf::Message* unused, int typeId);
  static bool isQuietType(int typeId);

  // --- threads ---
  // Starts the receive and handler threads of the current connection unless
  // they run already.
  void listenData();
  // Shows the overlay unless the type is quiet, frames the message and
  // queues it for the writer; dropped while the connection is lost.
  void requestMessage(const google::protobuf::Message& message, int os, int typeId,
                      const std::string& sessionId) override;
  // Starts the ping thread with this ping unless it runs already.
  void startPing(const google::protobuf::Message& ping, int os, int typeId,
                 const std::string& sessionId) override;
  // Writes one whole frame on the current socket now; false when it could
  // not be written completely.
  bool callNetwork(const char* frame, int length);
  bool isPingThreadRunning() const { return pingThreadRunning_; }
  // The engine time the ping thread sleeps until, or -1 while it is awake
  // (or not running): lets a test step the clock one pass at a time.
  std::int64_t pingWaitingUntil() const { return pingWaitingUntil_; }
  int runningReceiveThreads() const { return receiveThreads_; }
  int runningHandlerThreads() const { return handlerThreads_; }

  // --- replies ---
  ReplyQueue listEvent;
  // Main thread. The head of `listEvent` when it has `typeId` (the caller
  // owns it; dropping it returns it to the reply pool), else null. Heads
  // that no poll asked for in this frame or the last and that have been
  // queued `headWaitMs` since the polls first saw them are dropped first,
  // all at once: each counts its own wait, not one after the other. Any
  // poll but the ping's that finds a reply queued hides the loading overlay.
  ReplyPtr pollReply(int typeId);
  // Main thread. Each listener is told the type id of every head that
  // pollReply drops unclaimed, after the queue's lock is released, so
  // whoever waits for that reply can stop waiting.
  using ReplyDropListener = std::function<void(int typeId)>;
  void addReplyDropListener(ReplyDropListener listener) { replyDropListeners_.push_back(std::move(listener)); }
  void clearReplyDropListeners() { replyDropListeners_.clear(); }
  // Main thread, no queue lock held: tells the listeners of a head dropped
  // unclaimed some other way (a scene that filters the queue).
  void notifyReplyDropped(int typeId);

  // --- loading overlay (main layer tag 2000, overlay tag 5000 at depth 57) ---
  static void setLoadingOverlayHooks(LoadingOverlayHooks hooks);
  // Posts the overlay to the main thread; any thread.
  static void showLoading();
  // Removes the overlay now; main thread only.
  static void hideLoading();

  // --- state read by the failed-read rule and the ping ---
  std::int64_t getLastReceiveTime() const { return lastReceiveTime_; }
  std::int64_t getLastFailureTime() const { return lastFailureTime_; }
  std::int64_t getLastDisconnectDuration() const { return lastDisconnectDuration_; }
  std::int64_t getFirstFailureTime() const { return firstFailureTime_; }

 private:
  NetworkManager();
  struct Chunk {
    std::vector<char> bytes;
  };
  struct OutFrame {
    std::vector<char> bytes;
    std::uint64_t epoch;
  };
  struct Worker {
    std::thread thread;
    std::uint64_t epoch = 0;
    std::shared_ptr<std::atomic<bool>> alive;
  };
  struct Retired {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> alive;
  };

  bool running(std::uint64_t epoch) const { return listening_ && epoch_ == epoch; }
  void dropConnection();
  void recvMessage(std::uint64_t epoch);
  void handlerMessage(std::uint64_t epoch);
  void writerLoop();
  void handleReadFailure(std::uint64_t epoch);
  void handOver(std::uint64_t epoch, ConnectionLoss reason);
  void connectionGood();
  void sleepUnlessClosed(std::uint64_t epoch, int ms);
  // Ping.cpp: the ping thread's body, and its end when the manager goes.
  void sendPing(std::vector<char> frame);
  bool waitPingInterval(std::int64_t startMs, std::int64_t intervalMs);
  void stopPingThread();

  CommonSocket* socket_;
  mutable std::mutex settingsMutex_;
  NetworkSettings settings_;
  ConnectionHooks hooks_;
  std::function<void()> connectionGood_;  // under settingsMutex_
  std::function<bool()> isIdle_;  // under settingsMutex_
  TraceHook trace_;               // under settingsMutex_
  std::atomic<bool> tracing_{false};
  void trace(bool sent, int typeId, const std::string& className);

  std::mutex connectionMutex;
  std::atomic<bool> connected_{false};
  std::atomic<bool> disconnected_{false};
  std::atomic<bool> listening_{true};
  std::atomic<std::uint64_t> epoch_{0};

  std::atomic<std::int64_t> lastReceiveTime_{0};
  std::atomic<std::int64_t> lastDisconnectDuration_{0};
  std::atomic<std::int64_t> lastFailureTime_{0};
  std::atomic<std::int64_t> firstFailureTime_{-1};

  // Received chunks, from the receive thread to the handler thread.
  std::mutex chunkMutex_;
  std::condition_variable chunkReady_;
  std::deque<Chunk> lstBuffer;
  std::uint64_t nextSerial_ = 1;  // under the reply queue's lock

  // Request frames, from any thread to the writer.
  std::mutex writeMutex_;
  std::condition_variable writeReady_;
  std::deque<OutFrame> outgoing_;
  bool stopWriter_ = false;

  // Wakes a thread that pauses between failed reads when its connection ends.
  std::mutex sleepMutex_;
  std::condition_variable sleepWake_;

  std::mutex threadsMutex_;
  Worker receiver_;
  Worker handler_;
  std::vector<Retired> retired_;
  std::atomic<std::uint64_t> handedOver_{0};
  std::thread writer_;
  std::atomic<int> receiveThreads_{0};

  // The ping thread: one at a time, it outlives connections.
  std::mutex pingMutex_;
  std::condition_variable pingWake_;
  std::thread pingThread_;
  std::atomic<bool> pingThreadRunning_{false};
  std::atomic<std::int64_t> pingWaitingUntil_{-1};
  bool stopPing_ = false;  // under pingMutex_
  std::string pingClassName_;  // set before the ping thread starts
  int pingTypeId_ = 0;
  std::atomic<int> handlerThreads_{0};

  // Poll state, main thread only.
  std::vector<ReplyDropListener> replyDropListeners_;
  // The types asked for in the frame of `pollFrame_` and in the frame with
  // polls before it: a head of one of them is claimed and is not dropped.
  std::uint64_t pollFrame_ = 0;
  std::vector<int> polledThisFrame_;
  std::vector<int> polledLastFrame_;
  bool claimed(int typeId) const;
};
