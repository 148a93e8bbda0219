#include "RequestBook.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "Common.h"
#include "NetworkManager.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace replies {

namespace {

constexpr std::uint64_t kGivenUp = 0;

struct Entry {
  std::uint64_t owner;  // kGivenUp once its owner stopped waiting
  Request request;
  Settle settle;
  std::int64_t sentMs;
  std::uint64_t epoch;
};

struct Delivery {
  std::uint64_t owner;
  Request request;
  Outcome outcome;
  ReplyPtr reply;
};

struct Book {
  std::map<int, std::deque<Entry>> lines;  // by type, oldest first
  std::set<int> routed;                    // types the book takes off the queue
  std::deque<Delivery> inbox;              // ended, not yet taken by their owner
  std::uint64_t nextOwner = 1;
  std::int64_t timeoutMs = book::kDefaultTimeoutMs;
  bool listening = false;
  bool pumping = false;
};

Book& theBook() {
  static Book b;
  return b;
}

std::uint64_t currentEpoch() { return NetworkManager::getInstance()->connectionEpoch(); }

// The zone a reply names, or -1.
int zoneOf(const google::protobuf::Message& reply) {
  const google::protobuf::Descriptor* d = reply.GetDescriptor();
  const google::protobuf::FieldDescriptor* f = d ? d->FindFieldByName("zoneId") : nullptr;
  if (!f || f->is_repeated() || f->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32) return -1;
  const google::protobuf::Reflection* r = reply.GetReflection();
  if (!r->HasField(reply, f)) return -1;
  return r->GetInt32(reply, f);
}

// Settles an entry taken out of its line: its settle hook runs, and its
// owner (if any) gets the news.
void finish(Entry entry, Outcome outcome, ReplyPtr reply) {
  if (outcome != Outcome::Answered) {
    engine::log("request %d (%d, %d) ended: %s", entry.request.typeId, entry.request.kind, entry.request.first,
                toString(outcome));
  }
  if (entry.settle) entry.settle(outcome, reply.get());
  if (entry.owner == kGivenUp) return;  // the reply goes back to its pool
  theBook().inbox.push_back(Delivery{entry.owner, entry.request, outcome, std::move(reply)});
}

void onDropped(int typeId);

void listen() {
  Book& b = theBook();
  if (b.listening) return;
  b.listening = true;
  NetworkManager::getInstance()->addReplyDropListener([](int typeId) { onDropped(typeId); });
}

// A head of this type was dropped unclaimed: it answered the oldest
// request of the type, which will get no other reply.
void onDropped(int typeId) {
  Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line == b.lines.end() || line->second.empty()) return;
  Entry entry = std::move(line->second.front());
  line->second.pop_front();
  finish(std::move(entry), Outcome::Dropped, nullptr);
}

// Ends the requests of a closed connection and those past their time.
void sweep() {
  Book& b = theBook();
  const std::uint64_t epoch = currentEpoch();
  const std::int64_t now = engine::Clock::nowMs();
  std::vector<std::pair<Entry, Outcome>> ended;
  for (auto& [type, line] : b.lines) {
    for (auto it = line.begin(); it != line.end();) {
      if (it->epoch != epoch) {
        ended.emplace_back(std::move(*it), Outcome::Closed);
      } else if (now - it->sentMs >= b.timeoutMs) {
        ended.emplace_back(std::move(*it), Outcome::TimedOut);
      } else {
        ++it;
        continue;
      }
      it = line.erase(it);
    }
  }
  for (auto& [entry, outcome] : ended) finish(std::move(entry), outcome, nullptr);
}

// A reply of a routed type, just taken off the queue.
void route(int typeId, ReplyPtr reply) {
  Book& b = theBook();
  std::deque<Entry>& line = b.lines[typeId];
  if (line.empty()) {
    engine::log("reply %d that no request waits for dropped", typeId);
    return;
  }
  std::size_t answered = 0;
  const int zone = zoneOf(*reply);
  if (zone > 0) {
    // The oldest request that this zone's reply can answer; a zone that no
    // request names says nothing, and order decides.
    std::size_t i = 0;
    while (i < line.size() && line[i].request.zone >= 0 && line[i].request.zone != zone) ++i;
    if (i < line.size()) answered = i;
  }
  // Requests older than the answered one got no reply of their own, and
  // will get none: the server answers a type in order.
  std::vector<Entry> skipped;
  for (std::size_t i = 0; i < answered; ++i) skipped.push_back(std::move(line[i]));
  Entry entry = std::move(line[answered]);
  line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(answered) + 1);
  for (Entry& e : skipped) finish(std::move(e), Outcome::Dropped, nullptr);
  finish(std::move(entry), Outcome::Answered, std::move(reply));
}

// The type of the reply at the head of the queue, or 0 when it is empty.
int headType() {
  return NetworkManager::getInstance()->listEvent.locked(
      [](std::deque<QueuedReply>& queue) { return queue.empty() ? 0 : queue.front().typeId; });
}

}  // namespace

const char* toString(Outcome outcome) {
  switch (outcome) {
    case Outcome::Answered:
      return "answered";
    case Outcome::Dropped:
      return "reply dropped";
    case Outcome::Closed:
      return "connection closed";
    case Outcome::TimedOut:
      return "timed out";
  }
  return "?";
}

// --- owners ---

RequestOwner::RequestOwner() : id_(theBook().nextOwner++) { listen(); }

RequestOwner::~RequestOwner() { giveUp(); }

void RequestOwner::sent(const Request& request, Settle settle) {
  Book& b = theBook();
  listen();
  b.routed.insert(request.typeId);
  b.lines[request.typeId].push_back(
      Entry{id_, request, std::move(settle), engine::Clock::nowMs(), currentEpoch()});
}

std::optional<RequestOwner::Ended> RequestOwner::takeEnded(int typeId, int kind) {
  book::pump();
  std::deque<Delivery>& inbox = theBook().inbox;
  auto it = std::find_if(inbox.begin(), inbox.end(), [&](const Delivery& d) {
    return d.owner == id_ && d.request.typeId == typeId && (kind == kAnyKind || d.request.kind == kind);
  });
  if (it == inbox.end()) return std::nullopt;
  Ended ended{it->request, it->outcome, std::move(it->reply)};
  inbox.erase(it);
  return ended;
}

bool RequestOwner::waiting() const {
  const Book& b = theBook();
  for (const auto& [type, line] : b.lines) {
    for (const Entry& e : line) {
      if (e.owner == id_) return true;
    }
  }
  return std::any_of(b.inbox.begin(), b.inbox.end(), [&](const Delivery& d) { return d.owner == id_; });
}

bool RequestOwner::waiting(int typeId) const {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line != b.lines.end()) {
    for (const Entry& e : line->second) {
      if (e.owner == id_) return true;
    }
  }
  return std::any_of(b.inbox.begin(), b.inbox.end(),
                     [&](const Delivery& d) { return d.owner == id_ && d.request.typeId == typeId; });
}

bool RequestOwner::waiting(int typeId, int kind) const {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line != b.lines.end()) {
    for (const Entry& e : line->second) {
      if (e.owner == id_ && e.request.kind == kind) return true;
    }
  }
  return std::any_of(b.inbox.begin(), b.inbox.end(), [&](const Delivery& d) {
    return d.owner == id_ && d.request.typeId == typeId && d.request.kind == kind;
  });
}

std::size_t RequestOwner::outstanding() const {
  std::size_t n = 0;
  for (const auto& [type, line] : theBook().lines) {
    n += static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [&](const Entry& e) { return e.owner == id_; }));
  }
  return n;
}

void RequestOwner::giveUp() {
  Book& b = theBook();
  for (auto& [type, line] : b.lines) {
    for (Entry& e : line) {
      if (e.owner == id_) e.owner = kGivenUp;
    }
  }
  b.inbox.erase(std::remove_if(b.inbox.begin(), b.inbox.end(), [&](const Delivery& d) { return d.owner == id_; }),
                b.inbox.end());
}

void RequestOwner::giveUp(int typeId) { giveUp(typeId, kAnyKind); }

void RequestOwner::giveUp(int typeId, int kind) {
  Book& b = theBook();
  auto matches = [&](const Request& r) { return r.typeId == typeId && (kind == kAnyKind || r.kind == kind); };
  auto line = b.lines.find(typeId);
  if (line != b.lines.end()) {
    for (Entry& e : line->second) {
      if (e.owner == id_ && matches(e.request)) e.owner = kGivenUp;
    }
  }
  b.inbox.erase(std::remove_if(b.inbox.begin(), b.inbox.end(),
                               [&](const Delivery& d) { return d.owner == id_ && matches(d.request); }),
                b.inbox.end());
}

// --- the book ---

namespace book {

void setTimeoutMs(std::int64_t ms) { theBook().timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs; }

void pump() {
  Book& b = theBook();
  // A settle hook that looks for answers does not route again from inside.
  if (b.pumping) return;
  b.pumping = true;
  listen();
  sweep();
  Common* common = Common::getInstance();
  // Bounded: each pass takes one reply off the queue.
  for (int pass = 0; pass < 256; ++pass) {
    const int type = headType();
    if (type == 0 || b.routed.count(type) == 0) break;
    ReplyPtr reply = common->takeEvent(type);
    if (!reply) break;
    route(type, std::move(reply));
  }
  b.pumping = false;
}

bool waiting(int typeId, int kind) {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line == b.lines.end()) return false;
  return std::any_of(line->second.begin(), line->second.end(),
                     [&](const Entry& e) { return e.request.kind == kind; });
}

std::size_t outstanding() {
  std::size_t n = 0;
  for (const auto& [type, line] : theBook().lines) n += line.size();
  return n;
}

void reset() {
  Book& b = theBook();
  b.lines.clear();
  b.routed.clear();
  b.inbox.clear();
  b.timeoutMs = kDefaultTimeoutMs;
}

}  // namespace book

}  // namespace replies
