// Which screen a reply belongs to.
//
// Several screens ask for the same reply types (game histories, mail
// pages, top lists), and replies may come late, out of order, twice or
// not at all. Each request is noted here with what identifies it (its type
// id and its own keys) and the owner that sent it. A reply answers the
// oldest outstanding request of its type whose keys it fits: the table of
// keys (RequestBook.cpp, kKeyTable) says, per reply type, which of the
// reply's fields name the request it answers (a zone, a session, a mail
// list, an event, a looked-up user...). A key the reply leaves out fits any
// request; a reply that fits no outstanding request is dropped and logged.
// Where the keys cannot tell two requests apart, the server's order does.
//
// An owner (a RequestOwner held by the screen, popup or tab) that closes or
// starts over gives its requests up: their replies are taken off the queue
// and dropped when they come. A request also ends without a reply, and its
// owner is told so, when its reply is dropped unclaimed or undecodable,
// when it was dropped unsent (the connection marked lost), when the
// connection closes before it is answered and when it waits longer than
// the timeout.
//
// A request that changes state or money and whose reply carries nothing
// that tells two of them apart (an account edit, a claim, a registration,
// a money request) is not forgotten when its time runs out: its owner is
// told, but the request keeps its place until its reply comes or its
// connection ends, so that a late answer settles it (and reaches the owner,
// if it still waits for answers) and never a later request. While one is held so, heldBack() says that the next request of
// its type should wait.
//
// The book takes a reply off the head of the queue only while a request of
// its type is out (pump(): every frame from the base scene, and whenever an
// owner looks for its answers), so a screen that polls a type itself gets
// its replies whenever the book has none of that type outstanding.
//
// The money and secret requests of PendingRequests are part of the same
// book: outstanding() and waiting() count them.
//
// Main thread only, except the notices noted as thread-safe.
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
// Keys left at -1 are not the request's: any reply fits them.
struct Request {
  int typeId = 0;
  int kind = 0;   // history type, tab, list type (mail: 1 sent, 0 received), edit kind, event id
  int first = 0;  // page start; -1 a slot spin's detail
  int zone = -1;  // a reply naming another zone does not answer it; -1: any
  std::int64_t mailId = -1;   // the mail deleted
  std::int64_t userId = -1;   // the user looked up
};

enum class Outcome {
  Answered,  // the reply came
  Dropped,   // the reply queue dropped it unclaimed, or it did not decode
  Closed,    // the connection closed before the reply, or it was never sent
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
// it (given-up requests included: the server may still act on them). A
// held request (heldBack) makes every kind of its type wait.
bool waiting(int typeId, int kind);
// Whether a request of this type went unanswered in time and still keeps
// its place: the next one of its type waits behind it.
bool heldBack(int typeId);
// Requests sent and not yet answered, of all owners and of the money book.
std::size_t outstanding();
// The reply fields that tell which request of `typeId` a reply answers
// (for the record), or "" when its replies carry none.
const char* keysOf(int typeId);
// Whether `typeId`'s requests change state or money with replies that
// cannot be told apart: held on timeout.
bool holdsOnTimeout(int typeId);

// Thread-safe: a request of `typeId` was dropped unsent (the connection was
// marked lost). The request noted next of that type ends at once.
void sendDropped(int typeId);
// Takes the notice of a dropped send of `typeId`, if one came since the
// last pump (for the money book, which notes its requests itself).
bool takeSendDropped(int typeId);
// Forgets every request and answer (tests, a new session).
void reset();

}  // namespace book

}  // namespace replies
