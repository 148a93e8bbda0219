/*
 * Keeps one line of requests per message type and lets only the front one be out at a time, so a
 * reply can be matched to its request by type alone. submit() sends at once when the line is empty
 * and queues otherwise. When a reply is taken or dropped, or the connection changes, end() removes
 * the front and marks the next as due; update() then sends it. Most queries call expire() first,
 * so they answer for the current time and connection.
 */
#include "PendingRequests.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "NetworkManager.h"
#include "RequestBook.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

// Shared by all books and starting at 1, since giveUp() treats 0 as no owner.
std::uint64_t nextOwnerId = 1;

}  // namespace

// --- owners ---

PendingRequests::Owner::Owner() : Owner(PendingRequests::shared()) {}

PendingRequests::Owner::Owner(PendingRequests& book) : book_(book), id_(nextOwnerId++) {}

PendingRequests::Owner::~Owner() { giveUp(); }

void PendingRequests::Owner::giveUp() { book_.giveUp(id_); }

// --- the book ---

PendingRequests& PendingRequests::shared() {
  // Created on first use and never deleted, so owners destroyed late in the program's life can
  // still reach it.
  static PendingRequests* book = [] {
    NetworkManager* network = NetworkManager::getInstance();
    auto* b = new PendingRequests([network] { return network->connectionEpoch(); });
    network->addReplyDropListener([b](int typeId) { b->replyDropped(typeId); });
    return b;
  }();
  return *book;
}

PendingRequests::PendingRequests(std::function<std::uint64_t()> connection) : connection_(std::move(connection)) {}

std::uint64_t PendingRequests::connection() const { return connection_ ? connection_() : 0; }

bool PendingRequests::holds(const Line& line, const std::string& key) const {
  // An empty key marks a request that may be repeated, so it never counts as a duplicate.
  if (key.empty()) return false;
  return std::any_of(line.entries.begin(), line.entries.end(),
                     [&key](const Entry& e) { return e.request.key == key; });
}

PendingRequests::Outcome PendingRequests::sendOnce(int typeId, Request request) {
  expire();
  auto it = lines_.find(typeId);
  // Stricter than submit(): anything in the line, out or queued, refuses the request, whatever its
  // key.
  if (it != lines_.end() && !it->second.entries.empty()) return Outcome::Refused;
  return submit(typeId, std::move(request));
}

PendingRequests::Outcome PendingRequests::submit(int typeId, Request request) {
  expire();
  Line& line = lines_[typeId];
  if (holds(line, request.key)) return Outcome::Refused;
  // The send time stays 0 until sendFront() sets it, so time spent in the queue does not count
  // towards the timeout. The connection is noted now, so that expire() can drop the entry if that
  // connection closes first.
  line.entries.push_back(Entry{std::move(request), 0, connection()});
  // Also holds when the earlier entry is only waiting for update(), so a new request cannot
  // overtake it.
  if (line.entries.size() > 1) return Outcome::Queued;
  sendFront(typeId, line);
  return Outcome::Sent;
}

void PendingRequests::sendFront(int typeId, Line& line) {
  Entry& front = line.entries.front();
  // The line is marked as out before the send runs, so a call back into the book from there sees
  // the request as already under way.
  front.sentMs = engine::Clock::nowMs();
  front.connection = connection();
  line.out = true;
  line.held = false;
  line.turnDue = false;
  // A copy: the send may reach the book again.
  const std::function<void()> send = front.request.send;
  if (send) send();
  // Dropped unsent: nothing will answer it.
  if (this == &shared() && replies::book::takeSendDropped(typeId)) end(typeId, line, "dropped unsent: connection lost");
}

// Closes the request that is out. A null reason means its reply was taken; any other end is logged
// and counted in unseenEnds, which lets a screen notice that no answer will reach it.
void PendingRequests::end(int typeId, Line& line, const char* why) {
  if (!line.out || line.entries.empty()) return;
  if (why) {
    engine::log("request %d %s", typeId, why);
    ++line.unseenEnds;
  }
  line.entries.pop_front();
  line.out = false;
  line.held = false;
  // The next request is only marked here and leaves with the next update(), so ending one never
  // sends another from inside a query or a reply handler.
  line.turnDue = !line.entries.empty();
}

void PendingRequests::expire() {
  // Runs on every poll: nothing to do costs nothing.
  if (std::none_of(lines_.begin(), lines_.end(), [](const auto& l) { return !l.second.entries.empty(); })) return;
  const std::int64_t now = engine::Clock::nowMs();
  const std::uint64_t current = connection();
  for (auto& [typeId, line] : lines_) {
    if (line.entries.empty()) continue;
    // A new connection will not answer what was sent on the old one, so this ends the request even
    // when it is already held.
    if (line.out && line.entries.front().connection != current) {
      end(typeId, line, "lost with its connection");
    } else if (line.out && !line.held && now - line.entries.front().sentMs >= timeoutMs_) {
      // Its answer may still come: it keeps its place, and the screen hears
      // that it went unanswered.
      engine::log("request %d went unanswered in time: held until its answer", typeId);
      // Makes the timeout count once; without it each later poll would log and count it again. The
      // line stays blocked, so a late answer still meets its own request.
      line.held = true;
      ++line.unseenEnds;
    }
    // Requests queued on a connection that has closed are not sent on the
    // next one: that one starts with a new login.
    auto& entries = line.entries;
    // The front is skipped while it is out. Example: with connection 5 current and entries from 4,
    // 4 and 5, the first was ended above, the second is erased here, and the third stays due.
    const auto firstQueued = line.out ? std::next(entries.begin()) : entries.begin();
    const std::size_t before = entries.size();
    entries.erase(std::remove_if(firstQueued, entries.end(),
                                 [current](const Entry& e) { return e.connection != current; }),
                  entries.end());
    if (entries.size() != before) engine::log("request %d: %zu queued lost with their connection", typeId,
                                              before - entries.size());
    if (entries.empty()) line.turnDue = false;
  }
}

void PendingRequests::update() {
  expire();
  for (auto& [typeId, line] : lines_) {
    if (line.turnDue && !line.out && !line.entries.empty()) sendFront(typeId, line);
  }
}

void PendingRequests::replyTaken(int typeId) {
  auto it = lines_.find(typeId);
  if (it == lines_.end()) return;
  Line& line = it->second;
  // Runs before the match: a request that was out on a closed connection is ended here, so this
  // reply is not credited to it. The reference stays good because expire() removes entries, never
  // lines.
  expire();
  if (!line.out) {
    // Cleared so that lastAnswer() does not report the previous reply's amount and owner for a
    // reply that matches no request.
    line.last = Answer{};
    return;
  }
  const Entry& front = line.entries.front();
  // Copied before end() pops the entry.
  line.last = Answer{true, front.request.amount, front.request.owner};
  end(typeId, line, nullptr);
}

void PendingRequests::replyDropped(int typeId) {
  auto it = lines_.find(typeId);
  // With nothing out there is no request to close, and queued ones must keep waiting for their
  // turn.
  if (it == lines_.end() || !it->second.out) return;
  end(typeId, it->second, "answered while no screen was there to take it");
}

void PendingRequests::giveUp(std::uint64_t owner) {
  if (owner == 0) return;
  for (auto& [typeId, line] : lines_) {
    auto& entries = line.entries;
    // Only queued requests can be withdrawn. One that is out stays even though its owner is gone,
    // because its reply is still due and would otherwise be matched to the next request.
    const auto firstQueued = line.out ? std::next(entries.begin()) : entries.begin();
    entries.erase(std::remove_if(firstQueued, entries.end(),
                                 [owner](const Entry& e) { return e.request.owner == owner; }),
                  entries.end());
    if (entries.empty()) line.turnDue = false;
  }
}

bool PendingRequests::isPending(int typeId) { return waiting(typeId) > 0; }

bool PendingRequests::heldBack(int typeId) {
  expire();
  auto it = lines_.find(typeId);
  return it != lines_.end() && it->second.out && it->second.held;
}

std::size_t PendingRequests::outstanding() {
  expire();
  std::size_t n = 0;
  // A line has at most one request out, so this counts message types, not entries; waiting()
  // includes the queued ones.
  for (const auto& [typeId, line] : lines_) n += line.out ? 1 : 0;
  return n;
}

std::size_t PendingRequests::waiting(int typeId) {
  expire();
  auto it = lines_.find(typeId);
  return it == lines_.end() ? 0 : it->second.entries.size();
}

// Sums the amounts of the request that is out and of those queued behind it: 100 out and 50 queued
// gives 150.
std::int64_t PendingRequests::heldAmount(int typeId) {
  expire();
  auto it = lines_.find(typeId);
  if (it == lines_.end()) return 0;
  std::int64_t held = 0;
  for (const Entry& e : it->second.entries) {
    // Saturates: a hold is compared with a balance, never wrapped round.
    if (__builtin_add_overflow(held, e.request.amount, &held)) return std::numeric_limits<std::int64_t>::max();
  }
  return held;
}

std::uint64_t PendingRequests::unseenEnds(int typeId) {
  expire();
  auto it = lines_.find(typeId);
  return it == lines_.end() ? 0 : it->second.unseenEnds;
}

PendingRequests::Answer PendingRequests::lastAnswer(int typeId) const {
  auto it = lines_.find(typeId);
  return it == lines_.end() ? Answer{} : it->second.last;
}

void PendingRequests::reset() {
  // Owners stay usable: giving up afterwards finds no entries, and a new submit() creates its line
  // again.
  lines_.clear();
  timeoutMs_ = kDefaultTimeoutMs;
}
