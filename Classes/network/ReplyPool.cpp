#include "ReplyPool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <mutex>
#include <set>
#include <thread>

namespace {

// Up to this body size the pool guesses a reply's memory instead of
// measuring it: measuring walks every field, which would cost more than the
// parse of a small record. The guess is generous (an empty nested message
// is two bytes on the wire and a small object plus a pointer in memory;
// a packed varint is one byte on the wire and eight in memory).
constexpr std::uint32_t kGuessedBodyLimit = 256;
constexpr std::size_t kGuessPerBodyByte = 32;

// Resolves the field types of `type` and of every message type it holds,
// and assigns their reflection. Protobuf does both lazily on first use, so
// otherwise a big reply's first measure (which walks its nested messages)
// would do it on whichever thread drops the reply.
void resolveNested(const google::protobuf::Descriptor* type, std::set<const google::protobuf::Descriptor*>& seen) {
  if (type == nullptr || !seen.insert(type).second) return;
  if (const google::protobuf::Message* prototype =
          google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)) {
    static_cast<void>(prototype->GetReflection());
  }
  for (int i = 0; i < type->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* field = type->field(i);
    if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      resolveNested(field->message_type(), seen);
    } else if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_ENUM) {
      static_cast<void>(field->enum_type());
    }
  }
}

}  // namespace

void ReplyDeleter::giveToPool(google::protobuf::Message* message) const noexcept {
  ReplyPool::shared().give(slot_, message, bodyHighWater_);
}

void ReplyPool::SpinLock::lock() noexcept {
  for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
    while (locked_.load(std::memory_order_relaxed)) {
      if (++spins > 64) std::this_thread::yield();
    }
  }
}

ReplyPool& ReplyPool::shared() {
  // Never destroyed: replies may be dropped by static destructors at exit.
  static ReplyPool* pool = new ReplyPool();
  return *pool;
}

ReplyPool::ReplyPool() = default;

ReplyPtr ReplyPool::take(int typeId) {
  const std::uint16_t slot = reply_types::slotOf(typeId);
  if (slot == reply_types::kNoSlot) return nullptr;
  {
    std::lock_guard<SpinLock> lock(lock_);
    std::vector<Entry>& list = free_[slot];
    if (!list.empty()) {
      const Entry e = list.back();
      list.pop_back();
      stats_.bytes -= e.bytes;
      --stats_.pooled;
      ++stats_.handedOut;
      return ReplyPtr(e.message, ReplyDeleter(slot, e.highWater));
    }
  }
  noteCreated();
  return ReplyPtr(reply_types::prototypeOf(slot).New(), ReplyDeleter(slot, 0));
}

void ReplyPool::refill(std::uint16_t slot, std::vector<Entry>& into, std::size_t count, std::size_t bytes) {
  std::lock_guard<SpinLock> lock(lock_);
  std::vector<Entry>& list = free_[slot];
  // The newest first (warmest in cache), as many as the count and bytes allow.
  std::size_t moved = 0;
  std::size_t movedBytes = 0;
  const std::size_t available = list.size();
  while (moved != count && moved != available && movedBytes + list[available - 1 - moved].bytes <= bytes) {
    movedBytes += list[available - 1 - moved].bytes;
    ++moved;
  }
  // `into` has room for a whole batch: no throw.
  into.insert(into.end(), list.end() - std::ptrdiff_t(moved), list.end());
  list.resize(available - moved);
  stats_.bytes -= movedBytes;
  stats_.pooled -= moved;
  stats_.handedOut += moved;
}

void ReplyPool::measureEmptyReplies() {
  static std::once_flag once;
  std::call_once(once, [this] {
    std::set<const google::protobuf::Descriptor*> seen;
    for (std::uint16_t slot = 0; slot < reply_types::kSlotCount; ++slot) {
      const google::protobuf::Message& prototype = reply_types::prototypeOf(slot);
      baseBytes_[slot].store(prototype.SpaceUsedLong(), std::memory_order_relaxed);
      resolveNested(prototype.GetDescriptor(), seen);
    }
  });
}

std::size_t ReplyPool::estimate(std::uint16_t slot, const google::protobuf::Message& message,
                                std::uint32_t highWater) const {
  // The guess inline, the rare measuring out of line: this runs per drop.
  if (__builtin_expect(highWater <= kGuessedBodyLimit, 1)) {
    const std::size_t base = baseBytes_[slot].load(std::memory_order_relaxed);
    if (__builtin_expect(base != 0, 1)) return base + kGuessPerBodyByte * highWater;
  }
  return measure(slot, message, highWater);
}

std::size_t ReplyPool::measure(std::uint16_t slot, const google::protobuf::Message& message,
                               std::uint32_t highWater) const {
  if (highWater > kGuessedBodyLimit) return message.SpaceUsedLong();
  std::size_t base = baseBytes_[slot].load(std::memory_order_relaxed);
  if (base == 0) {
    base = reply_types::prototypeOf(slot).SpaceUsedLong();
    baseBytes_[slot].store(base, std::memory_order_relaxed);
  }
  return base + kGuessPerBodyByte * highWater;
}

// This thread's drops on their way to the pool. Trivially constructible
// and destructible, so reaching it costs no guard and it stays readable to
// the end of the thread; a separate object hands it over at thread exit,
// after which drops (from late destructors) go to the pool one by one.
struct ReplyPool::ThreadReturns {
  enum State : std::uint8_t { Unused, Live, Gone };
  Returned items[kReturnBatch];
  // Of different widths on purpose: two adjacent 32-bit counters get
  // merged into one vector update, stored and reloaded through the stack
  // on every drop.
  std::size_t count;
  std::uint32_t bytes;
  State state;
};

namespace {

thread_local ReplyPool::ThreadReturns tlReturns;

struct ThreadReturnsFlusher {
  ~ThreadReturnsFlusher() {
    tlReturns.state = ReplyPool::ThreadReturns::Gone;
    ReplyPool::shared().flushThisThread();
  }
};

void startThreadReturns() {
  thread_local ThreadReturnsFlusher flusher;
  static_cast<void>(&flusher);
  tlReturns.state = ReplyPool::ThreadReturns::Live;
}

}  // namespace

bool ReplyPool::file(const Returned& r) {
  std::vector<Entry>& list = free_[r.slot];
  if (list.size() >= perType_.load(std::memory_order_relaxed) ||
      stats_.bytes + r.bytes > totalBytes_.load(std::memory_order_relaxed)) {
    ++stats_.freed;
    return false;
  }
  try {
    Entry& e = list.emplace_back();
    e.message = r.message;
    e.bytes = r.bytes;
    e.highWater = r.highWater;
  } catch (...) {
    ++stats_.freed;
    return false;
  }
  stats_.bytes += r.bytes;
  return true;
}

void ReplyPool::flush(Returned* items, std::size_t count) noexcept {
  if (count == 0) return;
  google::protobuf::Message* rejected[kReturnBatch];
  std::size_t nRejected = 0;
  {
    std::lock_guard<SpinLock> lock(lock_);
    for (std::size_t i = 0; i < count; ++i) {
      if (!file(items[i])) rejected[nRejected++] = items[i].message;
    }
    stats_.pooled += count - nRejected;
    stats_.kept += count - nRejected;
  }
  for (std::size_t i = 0; i < nRejected; ++i) delete rejected[i];  // outside the lock
}

void ReplyPool::flushThisThread() {
  ThreadReturns& mine = tlReturns;
  const std::size_t count = mine.count;
  mine.count = 0;
  mine.bytes = 0;
  flush(mine.items, count);
}

void ReplyPool::give(std::uint16_t slot, google::protobuf::Message* message, std::uint32_t highWater) noexcept {
  const std::size_t perReply = perReplyBytes_.load(std::memory_order_relaxed);
  // One that has held a giant record is not kept.
  bool keep = slot < reply_types::kSlotCount && highWater <= perReply;
  std::size_t bytes = 0;
  if (keep) {
    bytes = estimate(slot, *message, highWater);
    keep = bytes <= perReply && bytes <= 0xFFFFFFFFu;
  }
  if (!keep) {
    {
      std::lock_guard<SpinLock> lock(lock_);
      ++stats_.freed;
    }
    delete message;
    return;
  }
  ThreadReturns& mine = tlReturns;
  if (mine.state != ThreadReturns::Live) {
    if (mine.state == ThreadReturns::Unused) startThreadReturns();
  }
  if (mine.state == ThreadReturns::Gone) {
    Returned single{message, std::uint32_t(bytes), highWater, slot};
    flush(&single, 1);
    return;
  }
  if (mine.count == kReturnBatch || mine.bytes + bytes > kReturnBatchBytes) flushThisThread();
  // Field by field: a whole-struct copy here stalls on store forwarding.
  Returned& r = mine.items[mine.count++];
  r.message = message;
  r.bytes = std::uint32_t(bytes);
  r.highWater = highWater;
  r.slot = slot;
  mine.bytes += std::uint32_t(bytes);
}

void ReplyPool::giveBack(std::uint16_t slot, std::vector<Entry>& entries) noexcept {
  for (const Entry& e : entries) give(slot, e.message, e.highWater);
  entries.clear();
}

void ReplyPool::freeOver(const Limits& limits, std::vector<Entry>& dropped) {
  auto drop = [&](std::vector<Entry>& list, std::size_t at) {
    dropped.push_back(list[at]);
    stats_.bytes -= list[at].bytes;
    --stats_.pooled;
    list.erase(list.begin() + std::ptrdiff_t(at));
  };
  for (std::vector<Entry>& list : free_) {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i].bytes > limits.perReplyBytes) drop(list, i);
    }
    while (list.size() > limits.perType) drop(list, list.size() - 1);
  }
  for (std::vector<Entry>& list : free_) {
    while (stats_.bytes > limits.totalBytes && !list.empty()) drop(list, list.size() - 1);
  }
}

void ReplyPool::setLimits(const Limits& limits) {
  std::vector<Entry> dropped;
  {
    std::lock_guard<SpinLock> lock(lock_);
    perType_ = limits.perType;
    totalBytes_ = limits.totalBytes;
    perReplyBytes_ = limits.perReplyBytes;
    freeOver(limits, dropped);
  }
  for (const Entry& e : dropped) delete e.message;
}

ReplyPool::Limits ReplyPool::limits() const {
  Limits l;
  l.perType = perType_;
  l.totalBytes = totalBytes_;
  l.perReplyBytes = perReplyBytes_;
  return l;
}

ReplyPool::Stats ReplyPool::stats() const {
  const_cast<ReplyPool*>(this)->flushThisThread();
  std::lock_guard<SpinLock> lock(lock_);
  Stats s = stats_;
  s.created = created_.load(std::memory_order_relaxed);
  return s;
}

std::size_t ReplyPool::pooled(int typeId) const {
  const std::uint16_t slot = reply_types::slotOf(typeId);
  if (slot == reply_types::kNoSlot) return 0;
  const_cast<ReplyPool*>(this)->flushThisThread();
  std::lock_guard<SpinLock> lock(lock_);
  return free_[slot].size();
}

void ReplyPool::drain() {
  flushThisThread();
  std::vector<Entry> dropped;
  {
    std::lock_guard<SpinLock> lock(lock_);
    Limits none;
    none.perType = 0;
    none.totalBytes = 0;
    none.perReplyBytes = 0;
    freeOver(none, dropped);
  }
  for (const Entry& e : dropped) delete e.message;
}

// --- the taker's stock ---

ReplyCache::ReplyCache() : pool_(ReplyPool::shared()), slots_(reply_types::slotsByTypeId()) {}

ReplyCache::~ReplyCache() {
  for (std::size_t slot = 0; slot < reply_types::kSlotCount; ++slot) {
    pool_.giveBack(std::uint16_t(slot), stock_[slot]);
  }
}

ReplyPtr ReplyCache::refillAndTake(std::uint16_t slot) {
  std::vector<ReplyPool::Entry>& stock = stock_[slot];
  if (stock.capacity() < kBatch) stock.reserve(kBatch);
  pool_.refill(slot, stock, kBatch, kMaxBytes - bytes_);
  for (const ReplyPool::Entry& e : stock) bytes_ += e.bytes;
  if (!stock.empty()) return fromStock(slot);
  pool_.noteCreated();
  return ReplyPtr(reply_types::prototypeOf(slot).New(), ReplyDeleter(slot, 0));
}
