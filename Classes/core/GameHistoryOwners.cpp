/*
 * Matches replies that name no sender to the screens that asked, by keeping the requests in a
 * queue in sending order. Recording appends an entry, releasing blanks its owner, and taking pairs
 * the oldest entry with the next reply. Entries that waited too long are removed before each take.
 */
#include "GameHistoryOwners.h"

#include "Common.h"
#include "MessageTypes.h"
#include "engine/Log.h"

GameHistoryOwners& GameHistoryOwners::instance() {
  static GameHistoryOwners owners;
  return owners;
}

std::uint64_t GameHistoryOwners::newOwner() { return nextOwner++; }

void GameHistoryOwners::recordRequest(std::uint64_t owner) {
  if (owner == 0) return;
  requests.push_back({owner, Common::getCurrentTime()});
}

void GameHistoryOwners::release(std::uint64_t owner) {
  for (Request& r : requests) {
    // The entry keeps its place because its reply is still due; removing it would pair that reply
    // with the next request.
    if (r.owner == owner) r.owner = 0;
  }
}

bool GameHistoryOwners::hasOutstanding(std::uint64_t owner) const {
  for (const Request& r : requests) {
    if (r.owner == owner) return true;
  }
  return false;
}

void GameHistoryOwners::forgetLost() {
  const std::int64_t now = Common::getCurrentTime();
  // The oldest entry is in front, so the loop stops at the first one young enough: 15000 ms goes,
  // 14999 ms stays.
  while (!requests.empty() && now - requests.front().sentAt >= kLostAfterMs) {
    requests.pop_front();
  }
}

ReplyPtr GameHistoryOwners::take(std::uint64_t owner) {
  forgetLost();
  while (!requests.empty()) {
    const Request head = requests.front();
    if (head.owner != 0 && head.owner != owner) return nullptr;  // another screen's turn
    ReplyPtr reply = Common::getInstance()->takeEvent(message_type::kLookUpGameHistory);
    if (!reply) return nullptr;
    requests.pop_front();
    if (head.owner == owner) return reply;
    engine::log("game history: a reply for a closed screen dropped");
  }
  return nullptr;
}

void GameHistoryOwners::reset() {
  requests.clear();
}
