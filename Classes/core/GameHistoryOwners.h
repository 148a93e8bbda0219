// Who asked for each game-history reply (1036). The reply names neither the
// history type nor the screen that asked, and several history screens may
// be open at once (the statistics board on an overlay, a history popup on
// the main layer). Each screen records every 1036 it sends here, in order;
// the replies come back in the same order, so a screen takes the reply at
// the head of the queue only while its own request is the oldest one
// outstanding. A screen that closes or starts over (a tab switch, a new
// session) forgets its outstanding requests: their replies are then taken
// by whichever screen polls next, and dropped.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>

#include "ReplyPool.h"

namespace google {
namespace protobuf {
class Message;
}
}  // namespace google

class GameHistoryOwners {
 public:
  // A request with no reply for this long is taken as lost (the connection
  // dropped it, or the queue dropped an unclaimed reply): it stops holding
  // back the requests after it.
  static constexpr std::int64_t kLostAfterMs = 15000;

  static GameHistoryOwners& instance();

  // A fresh owner key for one screen; never 0, never reused.
  std::uint64_t newOwner();
  // The screen `owner` has just sent a 1036.
  void recordRequest(std::uint64_t owner);
  // The screen's outstanding requests no longer matter to it (closed, tab
  // switched, list started over).
  void release(std::uint64_t owner);
  // The 1036 at the head of the queue when it answers `owner`'s oldest
  // request, else null. Replies of released requests met first are taken
  // and dropped.
  ReplyPtr take(std::uint64_t owner);

  // How many requests are outstanding (all owners).
  std::size_t outstanding() const { return requests.size(); }
  bool hasOutstanding(std::uint64_t owner) const;
  // Forgets everything (a new connection; tests).
  void reset();

 private:
  struct Request {
    std::uint64_t owner;  // 0 once released
    std::int64_t sentAt;
  };
  void forgetLost();

  std::deque<Request> requests;
  std::uint64_t nextOwner = 1;
};
