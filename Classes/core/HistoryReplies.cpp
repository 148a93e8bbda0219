/*
 * Pairs game-history replies with the owners that asked, through one shared queue of notes in
 * sending order. Each owner object has its own id, adds a note per request, and takes a reply only
 * when the front note is its own or belongs to nobody. Notes past the expiry time are dropped
 * first, so one lost reply cannot block the queue.
 */
#include "HistoryReplies.h"

#include <algorithm>
#include <deque>

#include "Common.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

constexpr std::uint64_t kGone = 0;

struct Note {
  std::uint64_t owner;  // kGone once its owner stopped waiting
  std::int64_t sentMs;
};

struct Book {
  std::deque<Note> notes;
  std::uint64_t nextOwner = 1;
  std::int64_t expiryMs = history_replies::kDefaultExpiryMs;
};

Book& book() {
  static Book b;
  return b;
}

void dropExpired() {
  Book& b = book();
  const std::int64_t now = engine::Clock::nowMs();
  while (!b.notes.empty() && now - b.notes.front().sentMs >= b.expiryMs) {
    engine::log("game history: a request went unanswered");
    b.notes.pop_front();
  }
}

void release(std::uint64_t owner) {
  for (Note& n : book().notes) {
    // Only the owner is blanked: the note still stands for a reply to come, which take() must
    // consume in its turn.
    if (n.owner == owner) n.owner = kGone;
  }
}

}  // namespace

HistoryReplyOwner::HistoryReplyOwner() : id(book().nextOwner++) {}

HistoryReplyOwner::~HistoryReplyOwner() { release(id); }

void HistoryReplyOwner::noteSent() { book().notes.push_back({id, engine::Clock::nowMs()}); }

void HistoryReplyOwner::forget() { release(id); }

std::size_t HistoryReplyOwner::outstanding() const {
  const auto& notes = book().notes;
  return static_cast<std::size_t>(
      std::count_if(notes.begin(), notes.end(), [this](const Note& n) { return n.owner == id; }));
}

Reply<BINLookUpGameHistoryResponse> HistoryReplyOwner::take() {
  Book& b = book();
  dropExpired();
  while (true) {
    // Nothing asked: a stray reply is not ours to take.
    if (b.notes.empty()) return nullptr;
    // A copy, since the owner is still compared after pop_front() has destroyed the note.
    const Note front = b.notes.front();
    if (front.owner != kGone && front.owner != id) return nullptr;
    Reply<BINLookUpGameHistoryResponse> reply = takeReply<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
    // The note stays when no reply has arrived yet, so the next poll tries the same one again.
    if (!reply) return nullptr;
    b.notes.pop_front();
    if (front.owner == id) return reply;
    // Owed to a screen that is gone: dropped here.
  }
}

namespace history_replies {

// Zero or a negative time selects the default; otherwise every note would expire at once.
void setExpiryMs(std::int64_t ms) { book().expiryMs = ms > 0 ? ms : kDefaultExpiryMs; }

std::size_t outstanding() { return book().notes.size(); }

// The id counter is left alone, so owners that live through a reset never share an id with a later
// one.
void reset() {
  book().notes.clear();
  book().expiryMs = kDefaultExpiryMs;
}

}  // namespace history_replies
