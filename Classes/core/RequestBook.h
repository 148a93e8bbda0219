// Which screen a reply belongs to.
//
// Most replies do not say which request they answer, and several screens
// ask for the same types (game histories, mail pages, top lists). The
// server answers the requests of one type in the order they were sent, so
// each request is noted here with what identifies it (its type id and its
// own keys) and the owner that sent it: a reply of a type answers the
// oldest outstanding request of that type, and goes to that request's
// owner and no other. Where the reply names the zone of a later request
// and not the oldest one's, it answers that later request (the older ones
// got no reply of their own and will get none).
//
// An owner (a RequestOwner held by the screen, popup or tab) that closes or
// starts over gives its requests up: their replies are taken off the queue
// and dropped when they come. A reply that no request waits for is
// dropped. A request also ends without a reply, and its owner is told so,
// when the reply queue drops its reply unclaimed, when the connection
// closes before it is answered and when it waits longer than the timeout.
//
// The book takes the replies of the types it has seen requested off the
// head of the queue (pump(): every frame from the base scene, and whenever
// an owner looks for its answers), so an answer waits for its owner in the
// book rather than at the head of the queue.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "ReplyPoll.h"
#include "ReplyPool.h"

namespace replies {

// What a request asks for: the type id of its reply and the request's keys.
struct Request {
  int typeId = 0;
  int kind = 0;   // history type, tab, list type, edit kind or row
  int first = 0;  // page start
  int zone = -1;  // a reply naming another zone does not answer it; -1: any
};

enum class Outcome {
  Answered,  // the reply came
  Dropped,   // the reply queue dropped it unclaimed, or a later one came first
  Closed,    // the connection closed before the reply
  TimedOut,  // no reply in time
};

const char* toString(Outcome outcome);

// How one of an owner's requests ended: with its reply, or without one.
template <class T>
struct Answer {
  Request request;
  Outcome outcome = Outcome::Answered;
  Reply<T> reply;  // set when answered by a reply of class T

  bool answered() const { return outcome == Outcome::Answered && reply != nullptr; }
};

// Runs once when a request ends, whether its owner is still there or not:
// for what the request changes beyond its screen (the session, stored
// settings). `reply` is the reply when one came, else null.
using Settle = std::function<void(Outcome outcome, const google::protobuf::Message* reply)>;

class RequestOwner {
 public:
  RequestOwner();
  // Gives its requests up.
  ~RequestOwner();
  RequestOwner(const RequestOwner&) = delete;
  RequestOwner& operator=(const RequestOwner&) = delete;

  // Notes a request this owner has just sent.
  void sent(const Request& request, Settle settle = nullptr);

  // The next of its requests of `typeId` to have ended, in the order they
  // ended: its reply, or the news that no reply will come. Empty while
  // none has.
  template <class T>
  std::optional<Answer<T>> take(int typeId) {
    return take<T>(typeId, kAnyKind);
  }
  // The same, for its requests of one kind.
  template <class T>
  std::optional<Answer<T>> take(int typeId, int kind) {
    std::optional<Ended> ended = takeEnded(typeId, kind);
    if (!ended) return std::nullopt;
    Answer<T> answer;
    answer.request = ended->request;
    answer.outcome = ended->outcome;
    if (ended->reply) {
      answer.reply = replyAs<T>(std::move(ended->reply));
      if (!answer.reply) engine::log("reply %d of an unexpected class dropped", typeId);
    }
    return answer;
  }

  // Whether a request of this owner has not been taken yet (it waits for
  // its reply, or its answer waits for take()).
  bool waiting() const;
  bool waiting(int typeId) const;
  bool waiting(int typeId, int kind) const;
  // Its requests still waiting for their reply.
  std::size_t outstanding() const;

  // Gives up its requests (all, or those of a type): their replies are
  // dropped when they come and answers not yet taken are dropped now.
  void giveUp();
  void giveUp(int typeId);
  void giveUp(int typeId, int kind);

  static constexpr int kAnyKind = -0x7fffffff;

 private:
  struct Ended {
    Request request;
    Outcome outcome;
    ReplyPtr reply;
  };
  std::optional<Ended> takeEnded(int typeId, int kind);

  std::uint64_t id_;
};

namespace book {

// A request unanswered as long as a read may wait has failed.
constexpr std::int64_t kDefaultTimeoutMs = 30000;
void setTimeoutMs(std::int64_t ms);

// Ends requests whose connection closed or whose time ran out, and takes
// the replies the book routes off the head of the queue.
void pump();

// Whether a request of this type and kind waits for its reply, whoever sent
// it (given-up requests included: the server may still act on them).
bool waiting(int typeId, int kind);
// Requests noted and not yet answered, of all owners.
std::size_t outstanding();
// Forgets every request and answer (tests, a new session).
void reset();

}  // namespace book

}  // namespace replies
