// Game-history replies (1036) do not say which request they answer, and
// several screens (the slot, card-game and Tai Xiu histories) ask for them.
// The server answers in order, so each request is noted with the screen (or
// tab) that sent it: a screen takes the 1036 at the head of the queue only
// when its own request is the oldest one outstanding, and the reply to a
// request whose screen closed or switched tab is taken and dropped.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstddef>

#include "ReplyPool.h"
#include "lookup_game_history.pb.h"

class HistoryReplyOwner {
 public:
  HistoryReplyOwner();
  // Replies still owed to it are dropped when they come.
  ~HistoryReplyOwner();
  HistoryReplyOwner(const HistoryReplyOwner&) = delete;
  HistoryReplyOwner& operator=(const HistoryReplyOwner&) = delete;

  // Call once for each 1036 sent.
  void noteSent();
  // The reply to this owner's oldest outstanding request when it heads the
  // queue, else null. Replies owed to owners that are gone are dropped on
  // the way.
  Reply<BINLookUpGameHistoryResponse> take();
  // Gives up the outstanding requests (a new list): their replies are
  // dropped.
  void forget();
  // Requests of this owner still unanswered.
  std::size_t outstanding() const;

 private:
  std::uint64_t id;
};

namespace history_replies {

// A request unanswered this long no longer holds the line.
constexpr std::int64_t kDefaultExpiryMs = 30000;
void setExpiryMs(std::int64_t ms);
// Requests noted and not yet answered, of all owners.
std::size_t outstanding();
// Forgets every note (tests, a new session).
void reset();

}  // namespace history_replies
