// Reply objects are recycled: a reply that its owner drops goes back to a
// small pool for its type id, and the handler thread parses the next record
// of that type into it (parsing clears it; its strings and repeated fields
// keep their capacity, so a warm reply parses without touching the heap).
//
// Ownership stays single: a `Reply<T>` is a unique_ptr whose deleter knows
// the reply's pool slot. Whoever holds it (the queue, then a screen) owns
// it; dropping it anywhere, on any thread, returns it to the pool or frees
// it. A plain std::unique_ptr<T> converts into a Reply<T> (its deleter then
// only frees), so replies made elsewhere (tests, copies) fit the same slots.
// The deleter belongs to the object it came with: reset() with an object of
// another class would file it under the wrong type (not checked per drop,
// which would cost a fifth of the recycling).
//
// The pool is process-wide and never destroyed, so replies dropped late at
// exit are safe. It is bounded per type in count and overall in bytes, and
// a reply that has grown past the per-reply limit is freed instead of kept.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <google/protobuf/message.h>

namespace reply_types {
// Dense index of a reply class's type id, 0..kSlotCount-1, or kNoSlot.
constexpr std::uint16_t kNoSlot = 0xFFFF;
constexpr std::size_t kSlotCount = 101;
std::uint16_t slotOf(int typeId);
// The slot of every 16-bit type id, for lookups in a loop.
const std::uint16_t* slotsByTypeId();
const google::protobuf::Message& prototypeOf(std::uint16_t slot);
}  // namespace reply_types

class ReplyDeleter {
 public:
  ReplyDeleter() noexcept = default;
  // From a plain unique_ptr: such a reply is only freed.
  template <class T>
  ReplyDeleter(const std::default_delete<T>&) noexcept {}  // NOLINT(runtime/explicit)

  inline void operator()(google::protobuf::Message* message) const noexcept;

  std::uint16_t slot() const { return slot_; }
  // The largest record body ever parsed into this object: the pool's cheap
  // guess at how much memory it holds on to.
  std::uint32_t bodyHighWater() const { return bodyHighWater_; }
  void noteBody(std::size_t bytes) {
    if (bytes > bodyHighWater_) bodyHighWater_ = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(bytes);
  }

 private:
  friend class ReplyPool;
  friend class ReplyCache;
  ReplyDeleter(std::uint16_t slot, std::uint32_t highWater) noexcept : slot_(slot), bodyHighWater_(highWater) {}
  std::uint16_t slot_ = reply_types::kNoSlot;
  std::uint32_t bodyHighWater_ = 0;
};

using ReplyPtr = std::unique_ptr<google::protobuf::Message, ReplyDeleter>;
template <class T>
using Reply = std::unique_ptr<T, ReplyDeleter>;

class ReplyPool {
 public:
  struct Limits {
    std::size_t perType = 1024;                     // replies kept per type id
    std::size_t totalBytes = std::size_t(2) << 20;  // all pooled replies together
    std::size_t perReplyBytes = 64 * 1024;          // a bigger reply is freed (below 4 GiB)
  };
  struct Stats {
    std::size_t pooled = 0;       // replies waiting in the pool
    std::size_t bytes = 0;        // their estimated memory
    std::uint64_t handedOut = 0;  // pooled replies taken again
    std::uint64_t created = 0;    // replies allocated because none was pooled
    std::uint64_t kept = 0;       // drops that went back to the pool
    std::uint64_t freed = 0;      // drops that were freed (over a bound)
  };

  static ReplyPool& shared();

  ReplyPool(const ReplyPool&) = delete;
  ReplyPool& operator=(const ReplyPool&) = delete;

  // An empty-or-stale reply of `typeId`'s class (the caller parses into it,
  // which clears it); null for an id without a reply class. Any thread.
  ReplyPtr take(int typeId);

  // Lower limits apply at once: what no longer fits is freed.
  void setLimits(const Limits& limits);
  Limits limits() const;
  Stats stats() const;
  std::size_t pooled(int typeId) const;
  // Frees every pooled reply (tests, memory pressure).
  void drain();
  // Drops are handed to the pool in runs per type and thread; this hands
  // over the calling thread's runs now. stats(), pooled() and drain() do
  // it first, so a thread sees its own drops counted.
  void flushThisThread();

  // Measures an empty reply of every type, and builds the descriptors and
  // reflection of every reply type and of the messages they hold, once on
  // the calling thread; later calls do nothing.
  void measureEmptyReplies();

  struct Entry {
    google::protobuf::Message* message;
    std::uint32_t bytes;  // at most perReplyBytes, which fits
    std::uint32_t highWater;
  };
  // Replies of one type move between threads and the pool as whole runs:
  // a drop or a take costs a store, and the lock is taken once a run.
  struct Chunk {
    static constexpr std::uint32_t kCapacity = 64;
    std::uint32_t count = 0;
    std::size_t bytes = 0;
    Entry entries[kCapacity];
  };
  // This thread's drops on their way to the pool: a run per type. Trivially
  // constructible and destructible, so reaching it costs no guard and it
  // stays readable to the end of the thread; a separate object hands it
  // over at thread exit, after which drops (from late destructors) go to
  // the pool one by one.
  struct ThreadReturns {
    enum State : std::uint8_t { Unused, Live, Gone };
    Chunk* pending[reply_types::kSlotCount];
    std::size_t bytes;
    State state;
  };
  // The calling thread's.
  static ThreadReturns& threadReturns() noexcept {
    static thread_local ThreadReturns returns;
    return returns;
  }

 private:
  friend class ReplyDeleter;
  friend class ReplyCache;
  // The critical sections are a few loads and stores: spinning is cheaper
  // than a mutex's call and second atomic. Nothing else is locked while it
  // is held, and nothing allocates under it but the rare limit changes.
  class SpinLock {
   public:
    void lock() noexcept;
    void unlock() noexcept { locked_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> locked_{false};
  };

  // What a thread may hold of its drops before handing them all over.
  static constexpr std::size_t kPendingBytes = 128 * 1024;
  // Empty chunks kept for reuse; the rest are freed.
  static constexpr std::size_t kSpareChunks = 256;

  // Up to this body size the pool guesses a reply's memory instead of
  // measuring it: measuring walks every field, which would cost more than
  // the parse of a small record. The guess is generous (an empty nested
  // message is two bytes on the wire and a small object plus a pointer in
  // memory; a packed varint is one byte on the wire and eight in memory).
  static constexpr std::uint32_t kGuessedBodyLimit = 256;
  static constexpr std::size_t kGuessPerBodyByte = 32;

  ReplyPool();
  ~ReplyPool() = delete;  // lives for the whole process
  // Set when the pool is made. A reply with a pool slot came from the pool,
  // so the pool exists before any such reply is dropped.
  static inline ReplyPool* instance_ = nullptr;
  // Inline: every dropped reply comes here, most of them small ones of a
  // type this thread already has a run of.
  void give(std::uint16_t slot, google::protobuf::Message* message, std::uint32_t highWater) noexcept {
    // A pending run exists only while the thread's returns are live.
    if (__builtin_expect(slot < reply_types::kSlotCount, 1)) {
      ThreadReturns& mine = threadReturns();
      Chunk* chunk = mine.pending[slot];
      if (__builtin_expect(chunk != nullptr, 1)) {
        const std::size_t bytes = guess(slot, highWater);
        if (__builtin_expect(bytes != 0 && bytes <= perReplyBytes_.load(std::memory_order_relaxed), 1)) {
          Entry& e = chunk->entries[chunk->count];
          e.message = message;
          e.bytes = std::uint32_t(bytes);
          e.highWater = highWater;
          chunk->bytes += bytes;
          mine.bytes += bytes;
          if (__builtin_expect(++chunk->count == Chunk::kCapacity || mine.bytes > kPendingBytes, 0)) {
            runFilled(slot);
          }
          return;
        }
      }
    }
    giveSlowly(slot, message, highWater);
  }
  [[gnu::noinline]] void giveSlowly(std::uint16_t slot, google::protobuf::Message* message,
                                    std::uint32_t highWater) noexcept;
  // A run is full or the thread holds too much: hand over.
  [[gnu::noinline]] void runFilled(std::uint16_t slot) noexcept;
  // Hands `chunk`'s replies to the pool (what is over a bound is freed);
  // `chunk` becomes an empty chunk to fill again, or null.
  void handOver(std::uint16_t slot, Chunk*& chunk) noexcept;
  // Under lock_: files `incoming`, putting what is over a bound in
  // `rejected`; true when the pool kept the chunk itself.
  bool file(std::uint16_t slot, Chunk* incoming, google::protobuf::Message** rejected, std::size_t& nRejected);
  // Under lock_: an empty chunk or null; and the way back.
  Chunk* spare() noexcept;
  Chunk* retire(Chunk* empty) noexcept;  // returns it when it is not kept
  // Swaps the cache's empty `stock` for pooled replies of `slot` of at most
  // `bytes` together; false when there were none.
  bool refill(std::uint16_t slot, Chunk*& stock, std::size_t bytes);
  void noteCreated() { created_.fetch_add(1, std::memory_order_relaxed); }

  // A small reply's memory, guessed; 0 when it has to be measured.
  std::size_t guess(std::uint16_t slot, std::uint32_t highWater) const noexcept {
    if (highWater > kGuessedBodyLimit) return 0;
    const std::size_t base = baseBytes_[slot].load(std::memory_order_relaxed);
    return base == 0 ? 0 : base + kGuessPerBodyByte * highWater;
  }
  std::size_t estimate(std::uint16_t slot, const google::protobuf::Message& message, std::uint32_t highWater) const {
    const std::size_t guessed = guess(slot, highWater);
    return __builtin_expect(guessed != 0, 1) ? guessed : measure(slot, message, highWater);
  }
  [[gnu::noinline]] std::size_t measure(std::uint16_t slot, const google::protobuf::Message& message,
                                        std::uint32_t highWater) const;
  void freeOver(const Limits& limits, std::vector<google::protobuf::Message*>& dropped);

  // Read without the lock on every drop; written only by setLimits().
  std::atomic<std::size_t> perType_{Limits().perType};
  std::atomic<std::size_t> totalBytes_{Limits().totalBytes};
  std::atomic<std::size_t> perReplyBytes_{Limits().perReplyBytes};
  // Memory of an empty reply of each slot, measured once.
  mutable std::atomic<std::size_t> baseBytes_[reply_types::kSlotCount] = {};
  std::atomic<std::uint64_t> created_{0};

  mutable SpinLock lock_;
  Stats stats_;  // but `created`, under lock_
  // Per slot the pooled chunks (none empty) and how many replies they hold.
  std::vector<Chunk*> chunks_[reply_types::kSlotCount];
  std::size_t count_[reply_types::kSlotCount] = {};
  std::vector<Chunk*> spares_;  // capacity kSpareChunks, reserved
};

void ReplyDeleter::operator()(google::protobuf::Message* message) const noexcept {
  if (slot_ == reply_types::kNoSlot) {
    delete message;
  } else if (message != nullptr) {
    ReplyPool::instance_->give(slot_, message, bodyHighWater_);
  }
}

// A taker's own stock of pooled replies (the handler thread's decoder):
// they move from the pool a chunk at a time, so that taking one for each
// record costs no lock. Bounded by a chunk per type and in bytes; what it
// holds goes back to the pool when it is destroyed. One thread at a time.
class ReplyCache {
 public:
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  ReplyCache();
  ~ReplyCache();
  ReplyCache(const ReplyCache&) = delete;
  ReplyCache& operator=(const ReplyCache&) = delete;

  // As ReplyPool::take.
  ReplyPtr take(int typeId) {
    if (typeId < 0 || typeId > 0xFFFF) return nullptr;
    const std::uint16_t slot = slots_[typeId];
    if (slot == reply_types::kNoSlot) return nullptr;
    ReplyPool::Chunk* stock = stock_[slot];
    if (stock == nullptr || stock->count == 0) return refillAndTake(slot);
    // A stock's bytes are left as they were when it came: the cache's
    // bound counts what it took, which is at least what it still holds.
    const ReplyPool::Entry& e = stock->entries[--stock->count];
    return ReplyPtr(e.message, ReplyDeleter(slot, e.highWater));
  }

 private:
  ReplyPtr refillAndTake(std::uint16_t slot);

  ReplyPool& pool_;
  const std::uint16_t* slots_;
  std::size_t bytes_ = 0;  // the sum of the stocks' bytes as they came
  ReplyPool::Chunk* stock_[reply_types::kSlotCount] = {};
};
