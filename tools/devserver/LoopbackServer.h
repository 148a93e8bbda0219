// The devserver's network side: a single-threaded poll loop on 127.0.0.1
// that reads request frames with the test fake server's strict frame reader,
// hands them to one Session per connection and writes the replies and due
// pushes as plain blocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Session.h"

namespace devserver {

class LoopbackServer {
 public:
  using Log = std::function<void(const std::string&)>;

  struct Options {
    std::uint16_t port = 0;  // 0: the system picks one
    Settings settings;
    Log log;                 // one line per call, without a newline
    // Makes session ids; by default 128 random bits as hex.
    std::function<std::string()> newSessionId;
  };

  // Binds and listens; throws std::runtime_error when it cannot.
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }

  // Serves until stop(); returns at once when stop() came first.
  void run();
  // Safe from any thread and from a signal handler.
  void stop();

  static constexpr std::size_t kMaxConnections = 16;
  // A client that leaves this much unread is dropped.
  static constexpr std::size_t kMaxPendingOutput = 8u << 20;
  // How long a dropped connection's running match waits for the user.
  static constexpr Millis kKeptMatch = Millis(120000);

 private:
  struct Connection;

  void accept();
  bool readFrom(Connection& c);
  bool flush(Connection& c);
  void queue(Connection& c, const std::vector<Reply>& replies);
  void deliverDue(Connection& c, Millis now);
  Millis now() const;
  void log(const std::string& line) const;

  Options options_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::map<int, std::unique_ptr<Connection>> connections_;  // by connection number
  int accepted_ = 0;
  std::set<int> unknownTypesLogged_;
  // The session of a connection that dropped during a match, for the next
  // connection to take over, and when it dropped.
  std::unique_ptr<Session> kept_;
  Millis keptSince_{0};
  bool platformLogged_ = false;
  std::chrono::steady_clock::time_point start_;
};

// 128 bits from the system's random source, as 32 hex digits.
std::string randomSessionId();

}  // namespace devserver
