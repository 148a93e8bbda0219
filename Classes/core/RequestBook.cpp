#include "RequestBook.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "Common.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "PendingRequests.h"
#include "ReplyDecoder.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "event_ranking.pb.h"
#include "friend.pb.h"
#include "lookup_game_history.pb.h"
#include "mail.pb.h"

namespace replies {

namespace {

namespace mt = message_type;

constexpr std::uint64_t kGivenUp = 0;

// What a reply says of the request it answers; a key left unset is not said.
struct Keys {
  std::optional<int> zone;
  std::optional<bool> detail;  // a slot spin's detail (true) or a list's rows (false)
  std::optional<int> kind;     // a mail list (1 sent, 0 received), an event
  std::optional<std::int64_t> mailId;
  std::vector<std::int64_t> mailIds;  // mails deleted; empty: not said
  std::optional<std::int64_t> userId;
};

// A key that both the reply and the request name must agree.
bool fits(const Keys& k, const Request& r) {
  if (k.zone && r.zone >= 0 && *k.zone != r.zone) return false;
  if (k.detail && *k.detail != (r.first < 0)) return false;
  if (k.kind && *k.kind != r.kind) return false;
  if (k.mailId && r.mailId >= 0 && *k.mailId != r.mailId) return false;
  if (!k.mailIds.empty() && r.mailId >= 0 &&
      std::find(k.mailIds.begin(), k.mailIds.end(), r.mailId) == k.mailIds.end()) {
    return false;
  }
  if (k.userId && r.userId >= 0 && *k.userId != r.userId) return false;
  return true;
}

template <class T>
const T* as(const google::protobuf::Message& m) {
  return dynamic_cast<const T*>(&m);
}

Keys gameHistoryKeys(const google::protobuf::Message& m) {
  Keys k;
  const auto* r = as<BINLookUpGameHistoryResponse>(m);
  if (!r) return k;
  if (r->has_zoneid()) k.zone = r->zoneid();
  if (r->historiesdetail_size() > 0) {
    k.detail = true;
  } else if (r->histories_size() > 0) {
    k.detail = false;
  }
  return k;
}

Keys mailListKeys(const google::protobuf::Message& m) {
  Keys k;
  const auto* r = as<BINFilterMailResponse>(m);
  if (r && r->has_sentmail()) k.kind = r->sentmail() ? 1 : 0;
  return k;
}

Keys mailDeleteKeys(const google::protobuf::Message& m) {
  Keys k;
  if (const auto* r = as<BINDeleteMailResponse>(m)) k.mailIds.assign(r->deletedmailids().begin(), r->deletedmailids().end());
  return k;
}

template <class T>
Keys eventKeys(const google::protobuf::Message& m) {
  Keys k;
  const auto* r = as<T>(m);
  if (r && r->has_eventid()) k.kind = r->eventid();
  return k;
}

Keys userLookupKeys(const google::protobuf::Message& m) {
  Keys k;
  const auto* r = as<BINFindUserByIdResponse>(m);
  if (r && r->has_userinfo() && r->userinfo().has_userid()) k.userId = r->userinfo().userid();
  return k;
}

Keys noKeys(const google::protobuf::Message&) { return Keys{}; }

// Per reply type: the fields of the reply compared with the request's own
// keys, and whether its requests are held on timeout (they change state or
// money, and nothing in the reply tells two of them apart). Types not
// listed carry no keys and are not held.
struct KeyRow {
  int typeId;
  const char* fields;
  Keys (*keysOf)(const google::protobuf::Message&);
  bool holds;
};

constexpr KeyRow kKeyTable[] = {
    {mt::kLookUpGameHistory,
     "zoneId = zone; historiesDetail rows: a spin detail (page start -1), histories rows: a list",
     gameHistoryKeys, false},
    {mt::kFilterMail, "sentMail = kind (1 sent, 0 received)", mailListKeys, false},
    {mt::kDeleteMail, "deletedMailIds holds mailId", mailDeleteKeys, true},
    {mt::kEventRacingRule, "eventId = kind (the event)", eventKeys<BINEventRacingRuleResponse>, false},
    {mt::kEventRacingRegistration, "eventId = kind (the event)", eventKeys<BINEventRacingRegistrationResponse>, true},
    {mt::kFindUserById, "userInfo.userId = userId", userLookupKeys, false},
    // State and money: no key, held on timeout.
    {mt::kUpdateUserInfo, "", noKeys, true},
    {mt::kUpdateUserSetting, "", noKeys, true},
    {mt::kSendMail, "", noKeys, true},
    {mt::kClaimAttachItem, "", noKeys, true},
    {mt::kClaimQuestBonus, "", noKeys, true},
    {mt::kRedeemGiftCode, "", noKeys, true},
    {mt::kPurchaseMoney, "", noKeys, true},
    {mt::kExchangeAsset, "", noKeys, true},
    {mt::kExchangeCashToGold, "", noKeys, true},
    {mt::kUserVerify, "", noKeys, true},
    {mt::kCashTransfer, "", noKeys, true},
    {mt::kCompleteIap, "", noKeys, true},
    {mt::kPurchaseGold, "", noKeys, true},
    {mt::kAdsBonus, "", noKeys, true},
    {mt::kUsdtExchange, "", noKeys, true},
};

const KeyRow* rowOf(int typeId) {
  for (const KeyRow& row : kKeyTable) {
    if (row.typeId == typeId) return &row;
  }
  return nullptr;
}

Keys keysOfReply(int typeId, const google::protobuf::Message& reply) {
  const KeyRow* row = rowOf(typeId);
  return row ? row->keysOf(reply) : Keys{};
}

struct Entry {
  std::uint64_t owner;  // kGivenUp once its owner stopped waiting
  Request request;
  Settle settle;
  std::int64_t sentMs;
  std::uint64_t epoch;
  bool held = false;  // timed out; keeps its place until its reply or its connection's end
  std::uint64_t lateOwner = kGivenUp;  // told of its timeout; also gets its late answer
};

struct Delivery {
  std::uint64_t owner;
  Request request;
  Outcome outcome;
  ReplyPtr reply;
};

// A request dropped unsent (from any thread), read by the next sent().
struct Notice {
  int typeId;
};

struct Book {
  std::map<int, std::deque<Entry>> lines;  // by type, oldest first
  std::deque<Delivery> inbox;              // ended, not yet taken by their owner
  std::uint64_t nextOwner = 1;
  std::int64_t timeoutMs = book::kDefaultTimeoutMs;
  bool listening = false;
  bool pumping = false;
  // Replies of the types outstanding seen queued, not yet taken: if the
  // queue drops one, its keys say which request it answered.
  struct Head {
    std::uint64_t serial = 0;
    int typeId = 0;
    Keys keys;
  };
  std::deque<Head> seen;

  std::mutex noticeMutex;
  std::vector<Notice> droppedSends;  // requests never sent
};

Book& theBook() {
  static Book* b = new Book();  // outlives the network threads' last notices
  return *b;
}

std::uint64_t currentEpoch() { return NetworkManager::getInstance()->connectionEpoch(); }

// Settles an entry taken out of its line: its settle hook runs, and its
// owner (if any) gets the news.
void finish(Entry entry, Outcome outcome, ReplyPtr reply) {
  if (outcome != Outcome::Answered) {
    engine::log("request %d (%d, %d) ended: %s", entry.request.typeId, entry.request.kind, entry.request.first,
                toString(outcome));
  }
  if (entry.settle) entry.settle(outcome, reply.get());
  // A late answer still reaches the screen that heard of the timeout.
  if (entry.owner == kGivenUp && outcome == Outcome::Answered) entry.owner = entry.lateOwner;
  if (entry.owner == kGivenUp) return;  // the reply goes back to its pool
  theBook().inbox.push_back(Delivery{entry.owner, entry.request, outcome, std::move(reply)});
}

// Ends the oldest request of the type that `keys` fit (any when null).
bool endFitting(int typeId, const Keys* keys, Outcome outcome) {
  Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line == b.lines.end()) return false;
  auto& entries = line->second;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return !keys || fits(*keys, e.request); });
  if (it == entries.end()) return false;
  Entry entry = std::move(*it);
  entries.erase(it);
  finish(std::move(entry), outcome, nullptr);
  return true;
}

void onDropped(int queuedType);

void droppedSendOnAnyThread(int typeId) { book::sendDropped(typeId); }

void listen() {
  Book& b = theBook();
  if (b.listening) return;
  b.listening = true;
  NetworkManager::getInstance()->addReplyDropListener([](int typeId) { onDropped(typeId); });
  request_notices::setSkippedRepliesDelivered(true);
  request_notices::setDroppedSendHook(&droppedSendOnAnyThread);
}

// A head of this type was dropped unclaimed: it answered a request of the
// type (the one its keys fit, when the book saw it), which will get no
// other reply.
void onDropped(int queuedType) {
  Book& b = theBook();
  // The oldest reply of the type seen queued and gone from the queue now.
  std::optional<Book::Head> head;
  const std::vector<std::uint64_t> queued = NetworkManager::getInstance()->listEvent.locked(
      [](std::deque<QueuedReply>& queue) {
        std::vector<std::uint64_t> serials;
        for (const QueuedReply& q : queue) serials.push_back(q.serial);
        return serials;
      });
  for (auto it = b.seen.begin(); it != b.seen.end(); ++it) {
    if (it->typeId != queuedType || std::find(queued.begin(), queued.end(), it->serial) != queued.end()) continue;
    head = std::move(*it);
    b.seen.erase(it);
    break;
  }
  // A reply that did not decode, dropped before the book read it, ended
  // its request just the same.
  const int typeId = queuedType < 0 ? -queuedType : queuedType;
  const bool ended = endFitting(typeId, head ? &head->keys : nullptr, Outcome::Dropped);
  if (queuedType < 0 && !ended) PendingRequests::shared().replyDropped(typeId);
}

// A reply the decoder could not read ends the request it answered: the one
// what did parse of it fits.
void skipped(int typeId, const google::protobuf::Message& partial) {
  const Keys keys = keysOfReply(typeId, partial);
  engine::log("reply %d did not decode: its request ends", typeId);
  if (!endFitting(typeId, &keys, Outcome::Dropped)) PendingRequests::shared().replyDropped(typeId);
}

// Ends the requests of a closed connection and those past their time; a
// request held on timeout tells its owner and keeps its place.
void sweep() {
  Book& b = theBook();
  const std::uint64_t epoch = currentEpoch();
  const std::int64_t now = engine::Clock::nowMs();
  std::vector<std::pair<Entry, Outcome>> ended;
  for (auto& [type, line] : b.lines) {
    for (auto it = line.begin(); it != line.end();) {
      if (it->epoch != epoch) {
        ended.emplace_back(std::move(*it), Outcome::Closed);
      } else if (!it->held && now - it->sentMs >= b.timeoutMs) {
        if (book::holdsOnTimeout(type)) {
          engine::log("request %d (%d) unanswered in time: held until its answer", type, it->request.kind);
          if (it->owner != kGivenUp) b.inbox.push_back(Delivery{it->owner, it->request, Outcome::TimedOut, nullptr});
          it->lateOwner = it->owner;
          it->owner = kGivenUp;
          it->held = true;
          ++it;
          continue;
        }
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

// A reply of a type outstanding, just taken off the queue: it answers the
// oldest request its keys fit. (Its request may have been noted only after
// the reply came: the request goes out before its screen notes it.)
void route(int typeId, ReplyPtr reply) {
  Book& b = theBook();
  std::deque<Entry>& line = b.lines[typeId];
  const Keys keys = keysOfReply(typeId, *reply);
  auto it = std::find_if(line.begin(), line.end(),
                         [&](const Entry& e) { return fits(keys, e.request); });
  if (it == line.end()) {
    engine::log("reply %d that fits no request dropped (zone %d)", typeId, keys.zone.value_or(-1));
    return;
  }
  Entry entry = std::move(*it);
  line.erase(it);
  finish(std::move(entry), Outcome::Answered, std::move(reply));
}

bool outstandingType(int typeId) {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  return line != b.lines.end() && !line->second.empty();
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
  if (book::heldBack(request.typeId)) {
    engine::log("request %d sent while an unanswered one of its type is out", request.typeId);
  }
  Entry entry{id_, request, std::move(settle), engine::Clock::nowMs(), currentEpoch(), false, kGivenUp};
  if (book::takeSendDropped(request.typeId)) {
    finish(std::move(entry), Outcome::Closed, nullptr);
    return;
  }
  b.lines[request.typeId].push_back(std::move(entry));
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

bool RequestOwner::waiting(int typeId) const { return waiting(typeId, kAnyKind); }

bool RequestOwner::waiting(int typeId, int kind) const {
  const Book& b = theBook();
  auto mine = [&](const Request& r) { return r.typeId == typeId && (kind == kAnyKind || r.kind == kind); };
  auto line = b.lines.find(typeId);
  if (line != b.lines.end()) {
    for (const Entry& e : line->second) {
      if (e.owner == id_ && mine(e.request)) return true;
    }
  }
  return std::any_of(b.inbox.begin(), b.inbox.end(),
                     [&](const Delivery& d) { return d.owner == id_ && mine(d.request); });
}

std::size_t RequestOwner::outstanding() const {
  std::size_t n = 0;
  for (const auto& [type, line] : theBook().lines) {
    n += static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [&](const Entry& e) { return e.owner == id_; }));
  }
  return n;
}

void RequestOwner::giveUp() { giveUp(0, kAnyKind); }

void RequestOwner::giveUp(int typeId) { giveUp(typeId, kAnyKind); }

// typeId 0: every type.
void RequestOwner::giveUp(int typeId, int kind) {
  Book& b = theBook();
  auto matches = [&](const Request& r) {
    return (typeId == 0 || r.typeId == typeId) && (kind == kAnyKind || r.kind == kind);
  };
  for (auto& [type, line] : b.lines) {
    for (Entry& e : line) {
      if (e.owner == id_ && matches(e.request)) e.owner = kGivenUp;
      if (e.lateOwner == id_ && matches(e.request)) e.lateOwner = kGivenUp;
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
  {
    // A dropped send noted since the last pump belongs to a request that
    // was noted already, or to none.
    std::lock_guard<std::mutex> lock(b.noticeMutex);
    b.droppedSends.clear();
  }
  sweep();
  Common* common = Common::getInstance();
  // What is queued of the types outstanding, and the head if the book
  // routes it.
  auto look = [&b]() {
    return NetworkManager::getInstance()->listEvent.locked([&b](std::deque<QueuedReply>& queue) {
      std::deque<Book::Head> seen;
      for (const QueuedReply& q : queue) {
        if (!q.message || (q.typeId > 0 && !outstandingType(q.typeId))) continue;
        auto known = std::find_if(b.seen.begin(), b.seen.end(), [&](const Book::Head& h) { return h.serial == q.serial; });
        seen.push_back(known != b.seen.end() ? std::move(*known)
                                             : Book::Head{q.serial, q.typeId,
                                                          keysOfReply(q.typeId < 0 ? -q.typeId : q.typeId, *q.message)});
      }
      b.seen.swap(seen);
      std::optional<Book::Head> h;
      if (!queue.empty() && !b.seen.empty() && b.seen.front().serial == queue.front().serial) h = b.seen.front();
      return h;
    });
  };
  // Bounded: each pass takes one reply off the queue.
  for (int pass = 0; pass < 256; ++pass) {
    std::optional<Book::Head> head = look();
    if (!head) {
      // Polled, the types outstanding are the book's: the queue does not
      // drop their replies while they wait behind another.
      bool took = false;
      for (const auto& [type, line] : b.lines) {
        if (line.empty()) continue;
        if (ReplyPtr reply = common->takeEvent(type)) {
          route(type, std::move(reply));
          took = true;
          break;
        }
      }
      if (!took) break;
      continue;
    }
    ReplyPtr reply = common->takeEvent(head->typeId);
    if (!reply) break;
    b.seen.pop_front();
    if (head->typeId < 0) {
      skipped(-head->typeId, *reply);
    } else {
      route(head->typeId, std::move(reply));
    }
  }
  b.pumping = false;
}

bool waiting(int typeId, int kind) {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line != b.lines.end()) {
    for (const Entry& e : line->second) {
      if (e.request.kind == kind || e.held) return true;
    }
  }
  return PendingRequests::shared().isPending(typeId);
}

bool heldBack(int typeId) {
  const Book& b = theBook();
  auto line = b.lines.find(typeId);
  if (line != b.lines.end() &&
      std::any_of(line->second.begin(), line->second.end(), [](const Entry& e) { return e.held; })) {
    return true;
  }
  return PendingRequests::shared().heldBack(typeId);
}

std::size_t outstanding() {
  std::size_t n = 0;
  for (const auto& [type, line] : theBook().lines) n += line.size();
  return n + PendingRequests::shared().outstanding();
}

const char* keysOf(int typeId) {
  const KeyRow* row = rowOf(typeId);
  return row ? row->fields : "";
}

bool holdsOnTimeout(int typeId) {
  const KeyRow* row = rowOf(typeId);
  return row && row->holds;
}

void sendDropped(int typeId) {
  Book& b = theBook();
  std::lock_guard<std::mutex> lock(b.noticeMutex);
  if (b.droppedSends.size() < 256) b.droppedSends.push_back(Notice{typeId});
}

bool takeSendDropped(int typeId) {
  Book& b = theBook();
  std::lock_guard<std::mutex> lock(b.noticeMutex);
  auto it = std::find_if(b.droppedSends.begin(), b.droppedSends.end(),
                         [typeId](const Notice& n) { return n.typeId == typeId; });
  if (it == b.droppedSends.end()) return false;
  b.droppedSends.erase(it);
  return true;
}

void reset() {
  Book& b = theBook();
  b.lines.clear();
  b.inbox.clear();
  b.seen.clear();
  b.timeoutMs = kDefaultTimeoutMs;
  {
    std::lock_guard<std::mutex> lock(b.noticeMutex);
    b.droppedSends.clear();
  }
  PendingRequests::shared().reset();
}

}  // namespace book

}  // namespace replies
