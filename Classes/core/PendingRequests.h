// Requests that move money or secrets (a card redeem, a transfer, an
// exchange, a gift code, a store purchase's completion, a verification
// code) go out one at a time per reply type. Their replies do not say which
// request they answer, and a second request sent before the first's answer
// could move the money twice, so a request of a type is pending from its
// send until
//   - a reply of its type is taken from the queue (the poll tells us),
//   - the queue drops that reply unclaimed (its drop listener tells us) or
//     the decoder could not read it (the request book tells us),
//   - it was dropped unsent (the connection marked lost), or
//   - the connection it went out on closes.
// When its time runs out it is not forgotten: the screen is told (unseenEnds
// grows, heldBack says so), but it keeps its place until its late answer or
// its connection's end, and the requests queued behind it wait, so a late
// answer never passes for the answer of a later request.
// A screen asks whether its type is pending to refuse a second tap and to
// show that it waits. A request made while one of its type waits can be
// queued instead: it goes out once the one before it is over, unless its
// screen gave it up first.
//
// The next queued request goes out on the poll after the answer was taken,
// so the screen that took it acts on the answer first (for instance asks
// for the new balance before the next transfer goes).
//
// The shared book is the request book's money line: the request book's
// outstanding() and waiting() count its requests.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

class PendingRequests {
 public:
  static constexpr std::int64_t kDefaultTimeoutMs = 30000;

  // Who made a request; a screen keeps one while it is open. Dropping it
  // (or giveUp) withdraws its requests not yet sent.
  class Owner {
   public:
    Owner();
    explicit Owner(PendingRequests& book);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    std::uint64_t id() const { return id_; }
    // Withdraws the requests not yet sent; those sent stay pending.
    void giveUp();

   private:
    PendingRequests& book_;
    std::uint64_t id_;
  };

  struct Request {
    // Issues the request. It may run later, when the screen that made it
    // is gone: it carries what it sends and reaches no screen.
    std::function<void()> send;
    // Money it holds back from the balance until it is over.
    std::int64_t amount = 0;
    // A request with the key of one still waiting is that request again and
    // is not sent twice. May be a secret: kept in memory only, never logged.
    std::string key;
    std::uint64_t owner = 0;
  };

  enum class Outcome {
    Sent,     // out now
    Queued,   // goes out after the ones before it
    Refused,  // one of its type waits (sendOnce), or the same request waits
  };

  // What the last reply taken of a type answered.
  struct Answer {
    bool matched = false;  // false: no request of ours was waiting for it
    std::int64_t amount = 0;
    std::uint64_t owner = 0;
  };

  // The book the screens use: told of the network's drops and closes.
  static PendingRequests& shared();
  // A book of its own (tests): `connection` tells the connection a request
  // goes out on; drops are told through replyDropped.
  explicit PendingRequests(std::function<std::uint64_t()> connection);

  // Sends now unless a request of the type waits (then nothing is sent).
  Outcome sendOnce(int typeId, Request request);
  // Sends now when nothing of the type waits, else queues it behind.
  Outcome submit(int typeId, Request request);

  // A request of the type is out or queued and not over.
  bool isPending(int typeId);
  // The request of the type that is out went unanswered in time and still
  // keeps its place: the ones behind it wait.
  bool heldBack(int typeId);
  // Requests out (sent and not over), of every type.
  std::size_t outstanding();
  // Requests of the type out or queued.
  std::size_t waiting(int typeId);
  // The amounts of the type's requests out or queued.
  std::int64_t heldAmount(int typeId);
  Answer lastAnswer(int typeId) const;
  // How many requests of the type ended without anyone seeing their answer
  // (timed out, lost with their connection, or answered while no screen
  // took it): a screen that shows a balance asks for it again when this grows.
  std::uint64_t unseenEnds(int typeId);

  // The poll, before each take: timeouts, a closed connection, and the next
  // queued requests whose turn came.
  void update();
  // A reply of the type was taken from the queue.
  void replyTaken(int typeId);
  // The queue dropped a reply of the type that nobody claimed.
  void replyDropped(int typeId);
  void giveUp(std::uint64_t owner);

  // A request unanswered this long is given up; a setting, shortened in tests.
  void setTimeoutMs(std::int64_t ms) { timeoutMs_ = ms; }
  std::int64_t timeoutMs() const { return timeoutMs_; }
  // Forgets every request (tests, a new session).
  void reset();

 private:
  struct Entry {
    Request request;
    std::int64_t sentMs = 0;
    std::uint64_t connection = 0;
  };
  struct Line {
    bool out = false;       // front() went out and waits for its answer
    bool held = false;      // front() went unanswered in time
    bool turnDue = false;   // the answer came: front() goes at the next update
    std::deque<Entry> entries;
    Answer last;
    std::uint64_t unseenEnds = 0;
  };

  std::uint64_t connection() const;
  void expire();
  void end(int typeId, Line& line, const char* why);
  void sendFront(int typeId, Line& line);
  bool holds(const Line& line, const std::string& key) const;

  std::map<int, Line> lines_;
  std::int64_t timeoutMs_ = kDefaultTimeoutMs;
  std::function<std::uint64_t()> connection_;
};
