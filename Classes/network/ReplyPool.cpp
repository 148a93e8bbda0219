/*
 * Recycles protobuf replies between the threads that drop them and the threads that parse new
 * ones. A dropped reply joins a run for its slot held by the dropping thread; a full run, or too
 * many bytes held, goes through handOver() and file() into the shared lists, under the spin lock.
 * Replies leave those lists singly through take(), or up to a chunk at a time through refill(),
 * which stocks a ReplyCache. The counts change under the same lock as the lists they describe,
 * while messages are deleted after it is released.
 */
#include "ReplyPool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <set>
#include <thread>

namespace {

// Resolves the field types of `type` and of every message type it holds,
// and assigns their reflection. Protobuf does both lazily on first use, so
// otherwise a big reply's first measure (which walks its nested messages)
// would do it on whichever thread drops the reply.
void resolveNested(const google::protobuf::Descriptor* type, std::set<const google::protobuf::Descriptor*>& seen) {
  // `seen` spans the whole walk, so a message type that contains itself, directly or through
  // another, ends the recursion here.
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



// The exchange's acquire order pairs with the release in unlock(), so the next holder sees the
// lists as the last one left them. Waiters only read in the inner loop, which avoids repeated
// writes to the contended cache line. After 64 failed reads each further one yields, so that a
// holder that lost its processor can run.
void ReplyPool::SpinLock::lock() noexcept {
  for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
    while (locked_.load(std::memory_order_relaxed)) {
      if (++spins > 64) std::this_thread::yield();
    }
  }
}

ReplyPool& ReplyPool::shared() {
  // Never destroyed: replies may be dropped by static destructors at exit.
  static ReplyPool* pool = instance_ = new ReplyPool();
  return *pool;
}

// retire() relies on this capacity: it pushes under the lock, in a noexcept function, and so must
// not allocate.
ReplyPool::ReplyPool() { spares_.reserve(kSpareChunks); }

ReplyPool::Chunk* ReplyPool::spare() noexcept {
  if (spares_.empty()) return nullptr;
  Chunk* c = spares_.back();
  spares_.pop_back();
  return c;
}

// The messages must have been moved out before this: only the counters are reset, and the entries
// keep stale pointers.
ReplyPool::Chunk* ReplyPool::retire(Chunk* empty) noexcept {
  empty->count = 0;
  empty->bytes = 0;
  if (spares_.size() == spares_.capacity()) return empty;  // the caller frees it
  spares_.push_back(empty);
  return nullptr;
}

ReplyPtr ReplyPool::take(int typeId) {
  const std::uint16_t slot = reply_types::slotOf(typeId);
  if (slot == reply_types::kNoSlot) return nullptr;
  Chunk* emptied = nullptr;
  Entry e{nullptr, 0, 0};
  {
    std::lock_guard<SpinLock> lock(lock_);
    std::vector<Chunk*>& list = chunks_[slot];
    if (!list.empty()) {
      Chunk* last = list.back();
      // No listed chunk is empty, so the count is at least 1 before this decrement.
      e = last->entries[--last->count];
      last->bytes -= e.bytes;
      if (last->count == 0) {
        list.pop_back();
        emptied = retire(last);
      }
      --count_[slot];
      stats_.bytes -= e.bytes;
      --stats_.pooled;
      ++stats_.handedOut;
    }
  }
  delete emptied;
  // The high-water mark travels with the object because its buffers keep their capacity: one that
  // once parsed 5000 bytes still counts as 5000 after a body of 10.
  if (e.message != nullptr) return ReplyPtr(e.message, ReplyDeleter(slot, e.highWater));
  noteCreated();
  return ReplyPtr(reply_types::prototypeOf(slot).New(), ReplyDeleter(slot, 0));
}

// `stock` must be null or empty, since one path retires it and the other overwrites its entries
// from index 0. A null stock can only receive a whole chunk.
bool ReplyPool::refill(std::uint16_t slot, Chunk*& stock, std::size_t bytes) {
  Chunk* emptied = nullptr;
  bool filled = false;
  {
    std::lock_guard<SpinLock> lock(lock_);
    std::vector<Chunk*>& list = chunks_[slot];
    if (!list.empty()) {
      Chunk* last = list.back();
      if (last->bytes <= bytes) {
        // The usual case: the whole chunk changes hands.
        list.pop_back();
        if (stock != nullptr) emptied = retire(stock);
        stock = last;
      } else if (stock != nullptr) {
        // The newest first (warmest in cache), as many as the bytes allow.
        std::uint32_t moved = 0;
        // `bytes` is the budget still left. With 300 allowed and a chunk ending in replies of 100,
        // 150 and 120 bytes, the 120 goes first (180 left), then the 150 (30 left), and the 100
        // stays.
        while (last->count != 0 && last->entries[last->count - 1].bytes <= bytes) {
          const Entry& e = last->entries[--last->count];
          bytes -= e.bytes;
          last->bytes -= e.bytes;
          stock->entries[moved++] = e;
        }
        stock->count = moved;
        stock->bytes = 0;
        for (std::uint32_t i = 0; i < moved; ++i) stock->bytes += stock->entries[i].bytes;
        if (last->count == 0) {
          list.pop_back();
          emptied = retire(last);
        }
      }
      // Both paths meet here. The replies count as handed out once they reach the stock, even if
      // none is parsed into yet.
      if (stock != nullptr && stock->count != 0) {
        filled = true;
        count_[slot] -= stock->count;
        stats_.bytes -= stock->bytes;
        stats_.pooled -= stock->count;
        stats_.handedOut += stock->count;
      }
    }
  }
  delete emptied;
  return filled;
}

// Once this has run, guess() has a base for each slot, so give() can file small replies without a
// first measurement.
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

std::size_t ReplyPool::measure(std::uint16_t slot, const google::protobuf::Message& message,
                               std::uint32_t highWater) const {
  // Larger bodies are really measured. A smaller one is estimated: with a base of 200 bytes and a
  // high-water mark of 100, the result is 200 + 32 * 100 = 3400.
  if (highWater > kGuessedBodyLimit) return message.SpaceUsedLong();
  std::size_t base = baseBytes_[slot].load(std::memory_order_relaxed);
  // Zero means not measured yet. Threads may race to fill it, but they measure the same prototype,
  // so relaxed order is enough.
  if (base == 0) {
    base = reply_types::prototypeOf(slot).SpaceUsedLong();
    baseBytes_[slot].store(base, std::memory_order_relaxed);
  }
  return base + kGuessPerBodyByte * highWater;
}

namespace {

// Runs at thread exit. With the pending pointers cleared, later drops miss the quick path in
// give() and reach giveSlowly(), where Gone sends each on at once; a run started then would have
// nobody left to hand it over.
struct ThreadReturnsFlusher {
  ~ThreadReturnsFlusher() {
    ReplyPool::ThreadReturns& mine = ReplyPool::threadReturns();
    mine.state = ReplyPool::ThreadReturns::Gone;
    ReplyPool::shared().flushThisThread();
    for (ReplyPool::Chunk*& c : mine.pending) {
      delete c;  // empty by now
      c = nullptr;
    }
  }
};

// Passing the thread_local's declaration registers its destructor for this thread. giveSlowly()
// calls this before the thread's first run exists.
void startThreadReturns() {
  thread_local ThreadReturnsFlusher flusher;
  static_cast<void>(&flusher);
  ReplyPool::threadReturns().state = ReplyPool::ThreadReturns::Live;
}

}  // namespace

bool ReplyPool::file(std::uint16_t slot, Chunk* incoming, google::protobuf::Message** rejected,
                     std::size_t& nRejected) {
  const std::size_t perType = perType_.load(std::memory_order_relaxed);
  const std::size_t total = totalBytes_.load(std::memory_order_relaxed);
  // The comparison keeps the unsigned subtraction from wrapping. With a limit of 1024 and 1000
  // pooled, room is 24: of a full run of 64, the first 24 stay if their bytes fit and 40 are
  // rejected.
  const std::size_t room = count_[slot] < perType ? perType - count_[slot] : 0;
  const std::size_t bytesRoom = stats_.bytes < total ? total - stats_.bytes : 0;
  if (incoming->count > room || incoming->bytes > bytesRoom) {
    // Over a bound: keep the oldest that fit, free the rest.
    std::uint32_t k = 0;
    std::size_t b = 0;
    for (std::uint32_t i = 0; i < incoming->count; ++i) {
      const Entry& e = incoming->entries[i];
      if (k < room && b + e.bytes <= bytesRoom) {
        // Compacts in place: k never passes i, so no unread entry is overwritten. A smaller reply
        // may still fit after a bigger one was turned away.
        incoming->entries[k++] = e;
        b += e.bytes;
      } else {
        rejected[nRejected++] = e.message;
      }
    }
    incoming->count = k;
    incoming->bytes = b;
  }
  const std::uint32_t n = incoming->count;
  const std::size_t bytes = incoming->bytes;
  // Adds the whole value, so the caller must pass nRejected in as 0.
  stats_.freed += nRejected;
  if (n == 0) return false;
  std::vector<Chunk*>& list = chunks_[slot];
  bool keptChunk = false;
  if (!list.empty() && list.back()->count + n <= Chunk::kCapacity) {
    // A short run joins the last one, so partial runs do not pile up.
    Chunk* last = list.back();
    std::copy(incoming->entries, incoming->entries + n, last->entries + last->count);
    last->count += n;
    last->bytes += bytes;
  } else {
    // Growing the list can throw, and handOver() is noexcept, so the run is then rejected instead.
    // Each message is rejected at most once, which keeps `rejected` within kCapacity.
    try {
      list.push_back(incoming);
      keptChunk = true;
    } catch (...) {
      for (std::uint32_t i = 0; i < n; ++i) rejected[nRejected++] = incoming->entries[i].message;
      stats_.freed += n;
      incoming->count = 0;
      incoming->bytes = 0;
      return false;
    }
  }
  count_[slot] += n;
  stats_.pooled += n;
  stats_.kept += n;
  stats_.bytes += bytes;
  return keptChunk;
}

void ReplyPool::handOver(std::uint16_t slot, Chunk*& chunk) noexcept {
  if (chunk == nullptr || chunk->count == 0) return;
  google::protobuf::Message* rejected[Chunk::kCapacity];
  std::size_t nRejected = 0;
  {
    std::lock_guard<SpinLock> lock(lock_);
    // True means the list now owns the chunk, so this thread must stop using it. Otherwise its
    // entries were copied or rejected and it can be filled again.
    if (file(slot, chunk, rejected, nRejected)) {
      chunk = spare();
    } else {
      chunk->count = 0;
      chunk->bytes = 0;
    }
  }
  for (std::size_t i = 0; i < nRejected; ++i) delete rejected[i];  // outside the lock
}

void ReplyPool::flushThisThread() {
  ThreadReturns& mine = ReplyPool::threadReturns();
  for (std::uint16_t slot = 0; slot < reply_types::kSlotCount; ++slot) handOver(slot, mine.pending[slot]);
  mine.bytes = 0;
}

void ReplyPool::runFilled(std::uint16_t slot) noexcept {
  ThreadReturns& mine = ReplyPool::threadReturns();
  Chunk*& chunk = mine.pending[slot];
  if (chunk->count == Chunk::kCapacity) {
    // Subtracted first, because handOver() empties or replaces the chunk. If the other runs still
    // exceed kPendingBytes, they are all handed over below.
    mine.bytes -= chunk->bytes;
    handOver(slot, chunk);
  }
  if (mine.bytes > kPendingBytes) flushThisThread();
}

// Reached from give() when the slot has no run yet, when the reply has to be measured, or when it
// is over the per-reply limit.
void ReplyPool::giveSlowly(std::uint16_t slot, google::protobuf::Message* message, std::uint32_t highWater) noexcept {
  const std::size_t perReply = perReplyBytes_.load(std::memory_order_relaxed);
  // One that has held a giant record is not kept.
  bool keep = slot < reply_types::kSlotCount && highWater <= perReply;
  std::size_t bytes = 0;
  if (keep) {
    bytes = estimate(slot, *message, highWater);
    // The second test guards the narrowing to Entry's 32-bit size.
    keep = bytes <= perReply && bytes <= 0xFFFFFFFFu;
  }
  ThreadReturns& mine = ReplyPool::threadReturns();
  if (keep && mine.state == ThreadReturns::Unused) startThreadReturns();
  Chunk* chunk = nullptr;
  if (keep) {
    chunk = mine.pending[slot];
    if (chunk == nullptr) {
      {
        std::lock_guard<SpinLock> lock(lock_);
        chunk = spare();
      }
      if (chunk == nullptr) chunk = new (std::nothrow) Chunk;
      keep = chunk != nullptr;
      mine.pending[slot] = chunk;
    }
  }
  // Also taken when no chunk could be allocated: the reply is freed rather than kept.
  if (!keep) {
    {
      std::lock_guard<SpinLock> lock(lock_);
      ++stats_.freed;
    }
    delete message;
    return;
  }
  Entry& e = chunk->entries[chunk->count++];
  e.message = message;
  e.bytes = std::uint32_t(bytes);
  e.highWater = highWater;
  chunk->bytes += bytes;
  if (mine.state == ThreadReturns::Gone) {
    // After the thread's own hand-over: one by one, and no run kept.
    handOver(slot, mine.pending[slot]);
    delete mine.pending[slot];
    mine.pending[slot] = nullptr;
    return;
  }
  mine.bytes += bytes;
  if (chunk->count == Chunk::kCapacity || mine.bytes > kPendingBytes) runFilled(slot);
}

// Needs lock_ held. Messages are only collected in `dropped`; the caller deletes them after
// unlocking.
void ReplyPool::freeOver(const Limits& limits, std::vector<google::protobuf::Message*>& dropped) {
  auto dropAt = [&](std::uint16_t slot, Chunk& c, std::uint32_t i) {
    const Entry e = c.entries[i];
    dropped.push_back(e.message);
    c.entries[i] = c.entries[c.count - 1];
    --c.count;
    c.bytes -= e.bytes;
    stats_.bytes -= e.bytes;
    --stats_.pooled;
    --count_[slot];
  };
  auto dropLast = [&](std::uint16_t slot) {
    Chunk& c = *chunks_[slot].back();
    dropAt(slot, c, c.count - 1);
    if (c.count == 0) {
      chunks_[slot].pop_back();
      delete retire(&c);
    }
  };
  for (std::uint16_t slot = 0; slot < reply_types::kSlotCount; ++slot) {
    std::vector<Chunk*>& list = chunks_[slot];
    for (Chunk* c : list) {
      // Going backwards matters because dropAt() fills the hole with the last entry: dropping
      // index 1 of 3 moves entry 2 there, which has already been checked.
      for (std::uint32_t i = c->count; i-- > 0;) {
        if (c->entries[i].bytes > limits.perReplyBytes) dropAt(slot, *c, i);
      }
    }
    // Emptied chunks must go before dropLast() or take() runs, as both decrement the last chunk's
    // count without testing it.
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i]->count == 0) {
        delete retire(list[i]);
        list.erase(list.begin() + std::ptrdiff_t(i));
      }
    }
    while (count_[slot] > limits.perType) dropLast(slot);
  }
  // Slots are cut in index order, each down to nothing if need be, until the total fits.
  for (std::uint16_t slot = 0; slot < reply_types::kSlotCount; ++slot) {
    while (stats_.bytes > limits.totalBytes && count_[slot] != 0) dropLast(slot);
  }
}

void ReplyPool::setLimits(const Limits& limits) {
  std::vector<google::protobuf::Message*> dropped;
  {
    std::lock_guard<SpinLock> lock(lock_);
    // Stored under the lock that file() runs under: a run filed earlier is trimmed below, and a
    // later one meets the new bounds.
    perType_ = limits.perType;
    totalBytes_ = limits.totalBytes;
    perReplyBytes_ = limits.perReplyBytes;
    freeOver(limits, dropped);
  }
  for (google::protobuf::Message* m : dropped) delete m;
}

ReplyPool::Limits ReplyPool::limits() const {
  Limits l;
  l.perType = perType_;
  l.totalBytes = totalBytes_;
  l.perReplyBytes = perReplyBytes_;
  return l;
}

ReplyPool::Stats ReplyPool::stats() const {
  // Only the calling thread's runs are flushed; replies still pending in other threads are not in
  // the figures.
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
  return count_[slot];
}

void ReplyPool::drain() {
  flushThisThread();
  std::vector<google::protobuf::Message*> dropped;
  std::vector<Chunk*> spares;
  {
    std::lock_guard<SpinLock> lock(lock_);
    Limits none;
    none.perType = 0;
    none.totalBytes = 0;
    none.perReplyBytes = 0;
    freeOver(none, dropped);
    // Takes the chunks freeOver() has just retired as well. The swap leaves spares_ without
    // capacity, so it is reserved again before retire() can need it.
    spares.swap(spares_);
    spares_.reserve(kSpareChunks);
  }
  for (google::protobuf::Message* m : dropped) delete m;
  for (Chunk* c : spares) delete c;
}

// --- the taker's stock ---

ReplyCache::ReplyCache() : pool_(ReplyPool::shared()), slots_(reply_types::slotsByTypeId()) {}

// Unused replies go back through give(), which copies each entry into this thread's run, so the
// stock chunk can then be deleted.
ReplyCache::~ReplyCache() {
  for (std::uint16_t slot = 0; slot < reply_types::kSlotCount; ++slot) {
    ReplyPool::Chunk* stock = stock_[slot];
    if (stock == nullptr) continue;
    for (std::uint32_t i = 0; i < stock->count; ++i) {
      pool_.give(slot, stock->entries[i].message, stock->entries[i].highWater);
    }
    delete stock;
  }
}

ReplyPtr ReplyCache::refillAndTake(std::uint16_t slot) {
  ReplyPool::Chunk*& stock = stock_[slot];
  if (stock == nullptr) {
    stock = new (std::nothrow) ReplyPool::Chunk;
  } else {
    bytes_ -= stock->bytes;  // all of it taken
    stock->bytes = 0;
  }
  // The budget cannot wrap, since each refill adds at most what was left. If other stocks came
  // with 100 KiB, this one may bring up to 156 KiB.
  if (pool_.refill(slot, stock, kMaxBytes - bytes_)) {
    bytes_ += stock->bytes;
    const ReplyPool::Entry& e = stock->entries[--stock->count];
    return ReplyPtr(e.message, ReplyDeleter(slot, e.highWater));
  }
  pool_.noteCreated();
  return ReplyPtr(reply_types::prototypeOf(slot).New(), ReplyDeleter(slot, 0));
}
