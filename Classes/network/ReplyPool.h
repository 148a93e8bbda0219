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
#include <mutex>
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

  void operator()(google::protobuf::Message* message) const noexcept {
    if (slot_ == reply_types::kNoSlot) {
      delete message;
    } else if (message != nullptr) {
      giveToPool(message);
    }
  }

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
  void giveToPool(google::protobuf::Message* message) const noexcept;
  ReplyDeleter(std::uint16_t slot, std::uint32_t highWater) noexcept : slot_(slot), bodyHighWater_(highWater) {}
  std::uint16_t slot_ = reply_types::kNoSlot;
  std::uint32_t bodyHighWater_ = 0;
};

using ReplyPtr = std::unique_ptr<google::protobuf::Message, ReplyDeleter>;
template <class T>
using Reply = std::unique_ptr<T, ReplyDeleter>;

class ReplyPool {
 public:
  struct ThreadReturns;  // defined with the pool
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
  // Drops are handed to the pool in small batches per thread; this hands
  // over the calling thread's batch now. stats(), pooled() and drain() do
  // it first, so a thread sees its own drops counted.
  void flushThisThread();

 private:
  friend class ReplyDeleter;
  friend class ReplyCache;
  struct Entry {
    google::protobuf::Message* message;
    std::uint32_t bytes;  // at most perReplyBytes, which fits
    std::uint32_t highWater;
  };
  // The critical sections are a few loads and stores: spinning is cheaper
  // than a mutex's call and second atomic, and the pool's lock is taken for
  // every dropped reply. Nothing else is locked while it is held.
  class SpinLock {
   public:
    void lock() noexcept;
    void unlock() noexcept { locked_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> locked_{false};
  };

  // A thread's drops on their way to the pool: one lock per batch instead
  // of one per reply. Bounded in count and bytes; handed over when full and
  // when the thread ends.
  struct Returned {
    google::protobuf::Message* message;
    std::uint32_t bytes;
    std::uint32_t highWater;
    std::uint16_t slot;
  };
  static constexpr std::size_t kReturnBatch = 32;
  static constexpr std::size_t kReturnBatchBytes = 64 * 1024;
  void flush(Returned* items, std::size_t count) noexcept;
  // Under lock_: files one drop; false when it is over a bound.
  bool file(const Returned& r);

  ReplyPool();
  ~ReplyPool() = delete;  // lives for the whole process
  void give(std::uint16_t slot, google::protobuf::Message* message, std::uint32_t highWater) noexcept;
  // Moves up to `count` pooled replies of `slot`, of at most `bytes`
  // together, to the end of `into`.
  void refill(std::uint16_t slot, std::vector<Entry>& into, std::size_t count, std::size_t bytes);
  void giveBack(std::uint16_t slot, std::vector<Entry>& entries) noexcept;
  void noteCreated() { created_.fetch_add(1, std::memory_order_relaxed); }

 public:
  // Measures an empty reply of every type, and builds the descriptors and
  // reflection of every reply type and of the messages they hold, once on
  // the calling thread; later calls do nothing.
  void measureEmptyReplies();

 private:
  inline std::size_t estimate(std::uint16_t slot, const google::protobuf::Message& message,
                              std::uint32_t highWater) const;
  [[gnu::noinline]] std::size_t measure(std::uint16_t slot, const google::protobuf::Message& message,
                                        std::uint32_t highWater) const;
  void freeOver(const Limits& limits, std::vector<Entry>& dropped);

  // Read without the lock on every drop; written only by setLimits().
  std::atomic<std::size_t> perType_{Limits().perType};
  std::atomic<std::size_t> totalBytes_{Limits().totalBytes};
  std::atomic<std::size_t> perReplyBytes_{Limits().perReplyBytes};
  // Memory of an empty reply of each slot, measured once.
  mutable std::atomic<std::size_t> baseBytes_[reply_types::kSlotCount] = {};
  std::atomic<std::uint64_t> created_{0};

  mutable SpinLock lock_;
  Stats stats_;  // but `created`, under lock_
  std::vector<Entry> free_[reply_types::kSlotCount];
};

// A taker's own stock of pooled replies (the handler thread's decoder):
// they move from the pool in batches, so that taking one for each record
// costs no lock. Bounded in count per type and in bytes; what it holds goes
// back to the pool when it is destroyed. One thread at a time.
class ReplyCache {
 public:
  static constexpr std::size_t kBatch = 64;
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
    if (stock_[slot].empty()) return refillAndTake(slot);
    return fromStock(slot);
  }

 private:
  ReplyPtr refillAndTake(std::uint16_t slot);
  ReplyPtr fromStock(std::uint16_t slot) {
    std::vector<ReplyPool::Entry>& stock = stock_[slot];
    const ReplyPool::Entry& e = stock.back();
    google::protobuf::Message* message = e.message;
    const std::uint32_t highWater = e.highWater;
    bytes_ -= e.bytes;
    stock.pop_back();
    return ReplyPtr(message, ReplyDeleter(slot, highWater));
  }

  ReplyPool& pool_;
  const std::uint16_t* slots_;
  std::size_t bytes_ = 0;
  std::vector<ReplyPool::Entry> stock_[reply_types::kSlotCount];
};
