// A real TCP game server on 127.0.0.1 for tests: it reads the client's
// request frames strictly by the protocol, records every one, and answers
// from a script (replies, pushes, blocks split anywhere, gzip, garbage,
// silence, closing, refusing connections).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ServerWire.h"

namespace fakeserver {

class FakeGameServer {
 public:
  using Handler = std::function<void(const ClientFrame&, FakeGameServer&)>;
  using Millis = std::chrono::milliseconds;

  // Listens on an ephemeral port of 127.0.0.1.
  FakeGameServer();
  ~FakeGameServer();
  FakeGameServer(const FakeGameServer&) = delete;
  FakeGameServer& operator=(const FakeGameServer&) = delete;

  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  std::string portString() const { return std::to_string(port_); }

  // --- what the client sent ---
  std::vector<ClientFrame> frames() const;
  std::vector<ClientFrame> framesOfType(int typeId) const;
  std::size_t frameCount() const;
  bool waitForFrames(std::size_t count, Millis timeout) const;
  // The `occurrence`-th frame (1-based) of that type, once it has arrived.
  std::optional<ClientFrame> waitFrame(int typeId, Millis timeout, std::size_t occurrence = 1) const;
  // Malformed frames and broken frame rules, in order.
  std::vector<std::string> protocolErrors() const;
  // Also called for each of them, on the server's thread.
  void onProtocolError(std::function<void(const std::string&)> callback);
  // Type ids whose frames must carry an empty session id.
  void setEmptySessionTypes(std::set<int> typeIds);
  void setExpectedPlatform(int platform);

  // --- script ---
  // Runs on the connection's reading thread for each frame of that type
  // (0: every type without a handler of its own).
  void onRequest(int typeId, Handler handler);

  // --- connections ---
  int connectionCount() const;  // accepted so far
  int openConnections() const;
  bool waitForConnections(int count, Millis timeout) const;
  // Waits until no accepted connection is open (the client closed it).
  bool waitForNoOpenConnection(Millis timeout) const;
  // Closes the newest connection from the server's side.
  void closePeer();
  // Refusing: the listening socket is closed, so connects are refused; the
  // same port is listened on again when refusing ends.
  void refuseConnections(bool refuse);
  // Accepting, then closing each new connection at once.
  void closeOnAccept(bool close);

  // --- writing to the newest connection (false when there is none) ---
  bool write(const std::string& bytes);
  // The bytes in pieces cut at the given offsets, with a pause between them.
  bool writeSplit(const std::string& bytes, const std::vector<std::size_t>& cuts, Millis pause = Millis(2));
  bool writeByteByByte(const std::string& bytes, Millis pause = Millis(0));
  // One plain block with one record.
  bool reply(int typeId, const google::protobuf::MessageLite& message);
  bool push(int typeId, const google::protobuf::MessageLite& message) { return reply(typeId, message); }

 private:
  struct Connection;
  void acceptLoop();
  void readLoop(std::shared_ptr<Connection> connection);
  void handleFrame(ClientFrame frame, Connection& connection);
  void reportError(const std::string& error);
  bool openListener();
  void wake();
  std::shared_ptr<Connection> newest() const;

  std::string host_ = "127.0.0.1";
  std::uint16_t port_ = 0;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  bool refuse_ = false;
  bool closeOnAccept_ = false;  // under mutex_
  bool listening_ = false;
  bool stop_ = false;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ClientFrame> frames_;
  std::vector<std::string> errors_;
  std::function<void(const std::string&)> errorCallback_;
  std::map<int, Handler> handlers_;
  std::set<int> emptySessionTypes_{1000, 1001, 1002, 1003, 1111, 8888};
  int expectedPlatform_ = 1;
  std::vector<std::shared_ptr<Connection>> connections_;
  int accepted_ = 0;

  std::thread acceptThread_;
};

}  // namespace fakeserver
