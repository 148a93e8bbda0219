#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "ServerWire.h"

namespace devserver {

// Owns its socket: erasing the entry from connections_ closes it. A copy would close the
// descriptor twice, so it is held by unique_ptr.
struct LoopbackServer::Connection {
  int fd = -1;
  int number = 0;
  fakeserver::FrameReader reader;
  Session session;
  std::string output;

  Connection(int fd_, int number_, const Settings& settings, std::function<std::string()> ids)
      : fd(fd_), number(number_), session(settings, std::move(ids)) {}
  ~Connection() {
    if (fd >= 0) ::close(fd);
  }
};

// Four random words of eight hex digits give 32 characters. Each word is written lowest digit
// first, so 0x1234abcd becomes "dcba4321".
std::string randomSessionId() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t word = device();
    for (int j = 0; j < 8; ++j) {
      id.push_back(kHex[word & 0xF]);
      word >>= 4;
    }
  }
  return id;
}

// Throws when a socket cannot be set up. The destructor does not run for a half-built object, so
// each failure path closes what was opened before it.
LoopbackServer::LoopbackServer(Options options) : options_(std::move(options)) {
  if (!options_.newSessionId) options_.newSessionId = randomSessionId;
  start_ = std::chrono::steady_clock::now();
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) {
    // Saved first because close() may overwrite errno.
    const int e = errno;
    ::close(wakeFd_);
    throw std::runtime_error(std::string("socket: ") + std::strerror(e));
  }
  // Lets a restarted server bind a fixed port while old connections are still in TIME_WAIT.
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(options_.port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listenFd_, 16) != 0) {
    const int e = errno;
    ::close(listenFd_);
    ::close(wakeFd_);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " +
                             std::strerror(e));
  }
  // With port 0 the system picks one, and only getsockname tells which.
  socklen_t size = sizeof(address);
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
  connections_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void LoopbackServer::stop() {
  // The flag is set before the wake-up, so the loop finds it set when poll returns. The eventfd
  // stays readable until it is read, so a wake-up sent before poll starts is not lost.
  stopping_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof(one));
}

Millis LoopbackServer::now() const {
  // All sessions share this one clock, so the due times of a kept session still hold on its new
  // connection.
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start_);
}

void LoopbackServer::log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

// fds[0] is the wake-up, fds[1] the listener, and fds[i + 2] belongs to the connection in
// numbers[i]. Both lists are rebuilt on each pass and must be filled in step.
void LoopbackServer::run() {
  std::vector<pollfd> fds;
  std::vector<int> numbers;
  while (!stopping_.load()) {
    fds.clear();
    numbers.clear();
    fds.push_back({wakeFd_, POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    int timeout = -1;
    const Millis t = now();
    for (auto& [number, c] : connections_) {
      // POLLOUT is asked for only while output is waiting; an idle socket is nearly always
      // writable and would make poll return at once.
      fds.push_back({c->fd, short(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0});
      numbers.push_back(number);
      if (auto due = c->session.nextDue()) {
        // The earliest due time wins: due at 1500 with t at 1200 waits 300 ms, and an overdue one
        // waits 0. The cap of 60000 keeps the value within int; a longer wait just takes another
        // pass.
        const long long wait = std::max<long long>(0, (*due - t).count());
        if (timeout < 0 || wait < timeout) timeout = int(std::min<long long>(wait, 60000));
      }
    }
    const int rc = ::poll(fds.data(), fds.size(), timeout);
    if (rc < 0) {
      if (errno == EINTR) continue;
      log(std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    if (fds[0].revents & POLLIN) {
      std::uint64_t value;
      // Resets the counter, or poll would keep reporting it.
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof(value));
    }
    if (stopping_.load()) break;
    // Clients accepted here are not in numbers and get their first read on the next pass.
    if (fds[1].revents & POLLIN) accept();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      auto it = connections_.find(numbers[i]);
      if (it == connections_.end()) continue;
      Connection& c = *it->second;
      const short ev = fds[i + 2].revents;
      bool open = true;
      if (ev & (POLLIN | POLLHUP | POLLERR)) open = readFrom(c);
      // The match kept from before the run is gone back to by the first login only.
      if (c.session.loggedIn()) options_.settings.keptMatchZone = 0;
      // Takes the time anew after reading, and comes before flush() so that due replies leave in
      // the same pass.
      if (open) deliverDue(c, now());
      if (open) open = flush(c);
      // Waits for an empty output, so the messages queued up to the match start are handed to the
      // socket before the drop.
      if (open && options_.dropDuringMatch && !droppedOnce_ && c.session.matchStarted() && c.output.empty()) {
        droppedOnce_ = true;
        open = false;
        log("connection " + std::to_string(c.number) + " dropped as the match started (--drop-during-match)");
      }
      if (!open) {
        log("connection " + std::to_string(c.number) + " closed");
        if (c.session.loggedIn() && c.session.matchRunning()) {
          // The match goes on without the user, who may come back to it.
          kept_ = std::make_unique<Session>(std::move(c.session));
          // Starts the time limit checked in accept(). Only one session is kept; a later one
          // replaces it.
          keptSince_ = now();
          log("connection " + std::to_string(c.number) + ": the match is kept for the user's return");
        }
        // Destroys what c refers to, so c must not be used below.
        connections_.erase(it);
      }
    }
  }
}

void LoopbackServer::accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Ends the loop once no client is waiting, as the listener does not block.
    if (fd < 0) return;
    if (connections_.size() >= kMaxConnections) {
      ::close(fd);
      log("connection refused: " + std::to_string(kMaxConnections) + " are open");
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Counts up and is not reused, unlike a descriptor, so it serves as map key and as name in the
    // log.
    const int number = ++accepted_;
    connections_[number] = std::make_unique<Connection>(fd, number, options_.settings, options_.newSessionId);
    log("connection " + std::to_string(number) + " opened");
    if (kept_ && now() - keptSince_ <= kKeptMatch) {
      // What fell due meanwhile has happened at the table unseen.
      kept_->skipDue(now());
      connections_[number]->session = std::move(*kept_);
      log("connection " + std::to_string(number) + " takes over the kept match");
    }
    // Any new connection ends the keeping, whether it took the match or came too late. After a
    // takeover this also drops the moved-from session.
    kept_.reset();
  }
}

// Reads until the socket is empty; false means the connection must be closed, and replies still
// queued are then not sent.
bool LoopbackServer::readFrom(Connection& c) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    c.reader.append(buffer, std::size_t(n));
    // One recv may bring several frames or part of one, so frames are taken until the reader needs
    // more.
    for (;;) {
      fakeserver::ClientFrame frame;
      std::string error;
      const auto result = c.reader.next(frame, error);
      if (result == fakeserver::FrameReader::Result::NeedMore) break;
      if (result == fakeserver::FrameReader::Result::Malformed) {
        log("connection " + std::to_string(c.number) + ": malformed frame: " + error);
        return false;
      }
      if (frame.platform != 1 && !platformLogged_) {
        platformLogged_ = true;
        log("connection " + std::to_string(c.number) + ": platform byte " + std::to_string(frame.platform));
      }
      Outcome outcome = c.session.handle(frame.typeId, frame.sessionId, frame.body, now());
      if (!outcome.known) {
        // insert reports true only for a new type, so each unknown type is logged once.
        if (unknownTypesLogged_.insert(frame.typeId).second) {
          log("no answer for type " + std::to_string(frame.typeId));
        }
        continue;
      }
      if (!outcome.note.empty()) log("connection " + std::to_string(c.number) + ": " + outcome.note);
      queue(c, outcome.replies);
    }
    // Checked inside the read loop because nothing is flushed until it ends; a client that keeps
    // sending could otherwise grow the buffer without limit.
    if (c.output.size() > kMaxPendingOutput) {
      log("connection " + std::to_string(c.number) + ": client does not read its replies");
      return false;
    }
  }
}

// Each reply becomes a block of its own, so one that is too large is dropped and the rest still go
// out.
void LoopbackServer::queue(Connection& c, const std::vector<Reply>& replies) {
  for (const Reply& r : replies) {
    try {
      c.output += fakeserver::block(fakeserver::record(r.typeId, *r.message));
    } catch (const std::length_error&) {
      // A record holds at most 64 KiB; no reply of this server comes near it.
      log("connection " + std::to_string(c.number) + ": reply " + std::to_string(r.typeId) + " too large, dropped");
    }
  }
}

void LoopbackServer::deliverDue(Connection& c, Millis t) {
  if (!c.session.nextDue() || *c.session.nextDue() > t) return;
  queue(c, c.session.takeDue(t));
}

bool LoopbackServer::flush(Connection& c) {
  while (!c.output.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; the SIGPIPE raised otherwise ends
    // the process by default.
    const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // The unsent rest stays in output, and run() then asks poll for POLLOUT.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return false;
    c.output.erase(0, std::size_t(n));
  }
  // Covers timed replies too, which pile up without passing the check in readFrom().
  return c.output.size() <= kMaxPendingOutput;
}

}  // namespace devserver
