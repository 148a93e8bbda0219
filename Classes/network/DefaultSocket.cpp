/*
 * Opens one stream connection at a time and moves bytes over it. The mutex guards only which
 * descriptor is current, not the I/O: each read or write takes its own reference through current()
 * and then blocks without the lock, so another thread can close meanwhile. connectSocket() tries
 * the resolved addresses in turn and publishes a descriptor only once it is connected and
 * configured. The receive timeout is set on the socket during connect, so setTimeouts() affects
 * later connections, not the open one.
 */
#include "DefaultSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// Owns the descriptor number: the close comes with the last shared_ptr. Copying is deleted because
// two owners would close the same number twice.
struct DefaultSocket::Descriptor {
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() { ::close(fd); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  const int fd;
};

namespace {

// Non-blocking connect bounded by `timeoutMs`; the socket is left blocking.
bool connectWithTimeout(int fd, const sockaddr* address, socklen_t length, int timeoutMs) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  int rc = ::connect(fd, address, length);
  // Both codes mean the attempt goes on in the background, so the result is waited for below
  // instead of calling connect() again.
  if (rc != 0 && errno != EINPROGRESS && errno != EINTR) return false;
  if (rc != 0) {
    // Fixed once, so an interrupted poll resumes with what is left: of 10000 ms, an interruption
    // after 4000 leaves 6000.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd, POLLOUT, 0};
      rc = ::poll(&p, 1, int(left));
      if (rc > 0) break;
      if (rc == 0) return false;
      if (errno != EINTR) return false;
    }
    // Writable only means the attempt has ended; SO_ERROR tells a connection from a refusal.
    int error = 0;
    socklen_t size = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  return ::fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

DefaultSocket::DefaultSocket() = default;

DefaultSocket::~DefaultSocket() { closeSocket(); }

DefaultSocket* DefaultSocket::getInstance() {
  static DefaultSocket* instance = new DefaultSocket();
  return instance;
}

void DefaultSocket::setTimeouts(int connectTimeoutMs, int receiveTimeoutMs) {
  connectTimeoutMs_ = connectTimeoutMs;
  receiveTimeoutMs_ = receiveTimeoutMs;
}

std::shared_ptr<DefaultSocket::Descriptor> DefaultSocket::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return descriptor_;
}

bool DefaultSocket::isOpen() const { return current() != nullptr; }

bool DefaultSocket::connectSocket(const char* host, const char* port) {
  closeSocket();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* results = nullptr;
  if (::getaddrinfo(host, port, &hints, &results) != 0 || results == nullptr) return false;

  std::shared_ptr<Descriptor> connected;
  for (addrinfo* a = results; a != nullptr && !connected; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    auto candidate = std::make_shared<Descriptor>(fd);  // closes a refused socket
    if (!connectWithTimeout(fd, a->ai_addr, a->ai_addrlen, connectTimeoutMs_)) continue;
    const int timeoutMs = receiveTimeoutMs_;
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 us; the microseconds must stay below one second.
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    // Small requests and replies: send each frame at once.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    connected = std::move(candidate);
  }
  ::freeaddrinfo(results);
  if (!connected) return false;

  // Another connect may have published its descriptor since closeSocket() above. It is swapped out
  // under the lock, then shut down outside it.
  std::shared_ptr<Descriptor> previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    previous = std::move(descriptor_);
    descriptor_ = std::move(connected);
  }
  if (previous) ::shutdown(previous->fd, SHUT_RDWR);
  return true;
}

int DefaultSocket::readData(std::vector<char>& buffer, int size) {
  const auto d = current();
  if (!d || size <= 0) return -1;
  // The buffer never shrinks, so bytes past the returned count are left over from earlier reads.
  if (buffer.size() < std::size_t(size)) buffer.resize(std::size_t(size));
  for (;;) {
    const ssize_t n = ::recv(d->fd, buffer.data(), std::size_t(size), 0);
    if (n < 0 && errno == EINTR) continue;
    // A receive timeout also comes back as -1, like any other failure.
    return int(n);
  }
}

int DefaultSocket::sendData(const char* data, int size) {
  const auto d = current();
  if (!d || size < 0) return -1;
  int written = 0;
  while (written < size) {
    // MSG_NOSIGNAL: a peer that has gone away must not end the process.
    const ssize_t n = ::send(d->fd, data + written, std::size_t(size - written), MSG_NOSIGNAL);
    // On a real error the loop ends and the short count tells the caller how much went out.
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    written += int(n);
  }
  return written;
}

void DefaultSocket::closeSocket() {
  std::shared_ptr<Descriptor> d;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The move leaves descriptor_ null, so a second close finds nothing to do.
    d = std::move(descriptor_);
  }
  // Wakes any thread blocked on it; the close comes with the last reference.
  if (d) ::shutdown(d->fd, SHUT_RDWR);
}
