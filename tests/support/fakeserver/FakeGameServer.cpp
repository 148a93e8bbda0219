/*
 * Accepts loopback TCP connections on one thread and reads each on a thread of its own, keeping
 * what arrives for test threads to query or wait on. Received bytes become frames, which are
 * checked, stored and passed to a scripted handler; handlers and tests write back to the newest
 * connection. mutex_ guards the records and flags, and changed_ wakes the waiters, while each
 * connection's writeMutex guards sending on and closing its descriptor. The two locks are never
 * held together, and handlers and callbacks run with neither held.
 */
#include "FakeGameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <google/protobuf/message_lite.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace fakeserver {

// Only the reader closes the descriptor, under writeMutex, and fd is -1 from then on, so other
// threads test fd under that lock before using it.
struct FakeGameServer::Connection {
  int fd = -1;
  int id = 0;
  bool open = true;  // under the server's mutex
  std::mutex writeMutex;
  std::thread reader;
};

FakeGameServer::FakeGameServer() {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (wakeFd_ < 0 || !openListener()) throw std::runtime_error("fake server: cannot listen");
  listening_ = true;
  acceptThread_ = std::thread(&FakeGameServer::acceptLoop, this);
}

// The order matters: once the accept thread has ended no connection can be added, then shutdown
// wakes the readers blocked in recv so that they can be joined. The listening and wake descriptors
// go last, when no thread polls them.
FakeGameServer::~FakeGameServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake();
  acceptThread_.join();
  // Worked on as a copy, because each reader takes mutex_ to record its end and joining it with
  // that lock held would deadlock.
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections = connections_;
  }
  for (auto& c : connections) {
    std::lock_guard<std::mutex> lock(c->writeMutex);
    if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
  }
  for (auto& c : connections) {
    if (c->reader.joinable()) c->reader.join();
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  ::close(wakeFd_);
}

bool FakeGameServer::openListener() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Allows binding the same port again after a refusal while old connections still linger in
  // TIME_WAIT.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  // The first bind asks for port 0, so the port the system chose is read back here.
  socklen_t size = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  if (port_ == 0) port_ = ntohs(address.sin_port);  // kept when listening again
  listenFd_ = fd;
  return true;
}

void FakeGameServer::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof(one));
}

// After construction only this thread opens or closes the listener while it runs, so the
// descriptor never vanishes during poll(). Other threads set a flag and call wake(), and the
// change is applied at the top of the next turn.
void FakeGameServer::acceptLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      if (refuse_ && listening_) {
        ::close(listenFd_);
        listenFd_ = -1;
        listening_ = false;
        changed_.notify_all();
      } else if (!refuse_ && !listening_) {
        listening_ = openListener();
        changed_.notify_all();
      }
    }
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    const int rc = ::poll(fds, listenFd_ >= 0 ? 2 : 1, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      // Reading resets the eventfd counter; otherwise every later poll would return at once.
      std::uint64_t value;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof(value));
    }
    if (listenFd_ >= 0 && (fds[1].revents & POLLIN)) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Turns off Nagle's delay, which could hold back the small pieces of a split write and merge
      // them.
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
      auto connection = std::make_shared<Connection>();
      connection->fd = fd;
      // Held until the reader thread is stored, so the connection is listed before its reader can
      // record a frame or its end.
      std::lock_guard<std::mutex> lock(mutex_);
      connection->id = ++accepted_;
      connections_.push_back(connection);
      // The reader sees the end at once and records the connection closed.
      if (closeOnAccept_) ::shutdown(fd, SHUT_RDWR);
      connection->reader = std::thread(&FakeGameServer::readLoop, this, connection);
      changed_.notify_all();
    }
  }
}

// One recv may bring part of a frame or several, so the parser keeps the rest between calls and
// the inner loop drains it until more is needed. A malformed frame ends the connection.
void FakeGameServer::readLoop(std::shared_ptr<Connection> connection) {
  FrameReader reader;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t n = ::recv(connection->fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.append(buffer.data(), std::size_t(n));
    bool broken = false;
    for (;;) {
      ClientFrame frame;
      std::string error;
      const auto result = reader.next(frame, error);
      if (result == FrameReader::Result::NeedMore) break;
      if (result == FrameReader::Result::Malformed) {
        reportError("connection " + std::to_string(connection->id) + ": " + error);
        broken = true;
        break;
      }
      frame.connection = connection->id;
      frame.receivedAt = std::chrono::steady_clock::now();
      handleFrame(std::move(frame), *connection);
    }
    if (broken) break;
  }
  {
    // The reader owns the descriptor: closing it here (not only shutting it
    // down) makes the client's further writes fail as with a real peer.
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    ::close(connection->fd);
    connection->fd = -1;
  }
  // Recorded after the close, so a waiter that sees no open connection knows the descriptors are
  // closed too.
  std::lock_guard<std::mutex> lock(mutex_);
  connection->open = false;
  changed_.notify_all();
}

// A frame that breaks a rule is still stored and handled; the error is reported besides.
void FakeGameServer::handleFrame(ClientFrame frame, Connection&) {
  std::vector<std::string> broken;
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frame.platform != expectedPlatform_) {
      broken.push_back("type " + std::to_string(frame.typeId) + ": platform byte " + std::to_string(frame.platform));
    }
    if (emptySessionTypes_.count(frame.typeId) && !frame.sessionId.empty()) {
      broken.push_back("type " + std::to_string(frame.typeId) + " carries a session id");
    }
    auto it = handlers_.find(frame.typeId);
    if (it == handlers_.end()) it = handlers_.find(0);
    // Copied so that it can run after the lock is released and call back into the server, even to
    // replace itself.
    if (it != handlers_.end()) handler = it->second;
    frames_.push_back(frame);
    changed_.notify_all();
  }
  for (const auto& error : broken) reportError(error);
  if (handler) handler(frame, *this);
}

void FakeGameServer::reportError(const std::string& error) {
  std::function<void(const std::string&)> callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(error);
    callback = errorCallback_;
    changed_.notify_all();
  }
  if (callback) {
    callback(error);
  } else {
    std::fprintf(stderr, "fake server: %s\n", error.c_str());
  }
}

std::vector<ClientFrame> FakeGameServer::frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

std::vector<ClientFrame> FakeGameServer::framesOfType(int typeId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ClientFrame> out;
  for (const auto& f : frames_) {
    if (f.typeId == typeId) out.push_back(f);
  }
  return out;
}

std::size_t FakeGameServer::frameCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_.size();
}

bool FakeGameServer::waitForFrames(std::size_t count, Millis timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

std::optional<ClientFrame> FakeGameServer::waitFrame(int typeId, Millis timeout, std::size_t occurrence) const {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<ClientFrame> found;
  // Recounts from the first frame on every wakeup. With types 1000, 1002, 1000 stored, occurrence
  // 2 of type 1000 is the third frame; a timeout leaves found empty.
  changed_.wait_for(lock, timeout, [&] {
    std::size_t seen = 0;
    for (const auto& f : frames_) {
      if (f.typeId == typeId && ++seen == occurrence) {
        found = f;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::vector<std::string> FakeGameServer::protocolErrors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return errors_;
}

void FakeGameServer::onProtocolError(std::function<void(const std::string&)> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  errorCallback_ = std::move(callback);
}

void FakeGameServer::setEmptySessionTypes(std::set<int> typeIds) {
  std::lock_guard<std::mutex> lock(mutex_);
  emptySessionTypes_ = std::move(typeIds);
}

void FakeGameServer::setExpectedPlatform(int platform) {
  std::lock_guard<std::mutex> lock(mutex_);
  expectedPlatform_ = platform;
}

void FakeGameServer::onRequest(int typeId, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[typeId] = std::move(handler);
}

int FakeGameServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

int FakeGameServer::openConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int open = 0;
  for (const auto& c : connections_) open += c->open ? 1 : 0;
  return open;
}

bool FakeGameServer::waitForConnections(int count, Millis timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return accepted_ >= count; });
}

// Also true before the first connection is accepted, so wait for one first when testing a close.
bool FakeGameServer::waitForNoOpenConnection(Millis timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    for (const auto& c : connections_) {
      if (c->open) return false;
    }
    return true;
  });
}

// The last accepted connection even if it has closed: entries are not removed, so a write then
// fails rather than going to an older one.
std::shared_ptr<FakeGameServer::Connection> FakeGameServer::newest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_.empty() ? nullptr : connections_.back();
}

void FakeGameServer::closePeer() {
  auto c = newest();
  if (!c) return;
  std::lock_guard<std::mutex> lock(c->writeMutex);
  if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
}

void FakeGameServer::closeOnAccept(bool close) {
  std::lock_guard<std::mutex> lock(mutex_);
  closeOnAccept_ = close;
}

void FakeGameServer::refuseConnections(bool refuse) {
  std::unique_lock<std::mutex> lock(mutex_);
  refuse_ = refuse;
  wake();
  // Waits for the accept thread to close or reopen the listener. The wait releases mutex_, which
  // that thread needs to do it.
  changed_.wait(lock, [&] { return listening_ == !refuse_ || stop_; });
}

// The lock is held for the whole loop so that concurrent writes do not mix their bytes. One send
// may take only part, hence the offset.
bool FakeGameServer::write(const std::string& bytes) {
  auto c = newest();
  if (!c) return false;
  std::lock_guard<std::mutex> lock(c->writeMutex);
  if (c->fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
    // default ends the process.
    const ssize_t n = ::send(c->fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool FakeGameServer::writeSplit(const std::string& bytes, const std::vector<std::size_t>& cuts, Millis pause) {
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    // Cuts are offsets into the whole string. For 10 bytes, cuts 3 and 7 send 3, 4 and 3 bytes; a
    // cut that does not advance or reaches the end is skipped.
    if (cut <= from || cut >= bytes.size()) continue;
    if (!write(bytes.substr(from, cut - from))) return false;
    std::this_thread::sleep_for(pause);
    from = cut;
  }
  return write(bytes.substr(from));
}

bool FakeGameServer::writeByteByByte(const std::string& bytes, Millis pause) {
  for (char b : bytes) {
    if (!write(std::string(1, b))) return false;
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return true;
}

bool FakeGameServer::reply(int typeId, const google::protobuf::MessageLite& message) {
  return write(block(record(std::uint16_t(typeId), message)));
}

}  // namespace fakeserver
