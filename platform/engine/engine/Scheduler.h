#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and timers of the main thread, in a fixed order:
// updates by (priority, order of scheduling), then timers in the order they
// were scheduled. Anything scheduled during a frame first runs in the next
// one, so it sees exactly the time that passed since it was scheduled.
class Scheduler {
 public:
  static constexpr unsigned int kRepeatForever = 0xffffffffu;
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void scheduleUpdate(Node* target, int priority, bool paused);
  void unscheduleUpdate(Node* target);
  bool isUpdateScheduled(const Node* target) const;

  // First call after `delay` (after `interval` when delay is 0), then every
  // `interval` seconds, `repeat` more times (kRepeatForever: no end).
  // Scheduling a key the target already has only changes its interval.
  void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                const std::string& key);
  void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;

  // Thread-safe. The task runs on the main thread at the start of the next
  // frame; the queue is swapped out under its lock and run after unlocking,
  // so a task may post more (they run a frame later).
  void runOnMainThread(std::function<void()> task);
  std::size_t pendingMainThreadTasks() const;
  // Runs the tasks queued so far. Called by the director each frame.
  void runMainThreadTasks();
  void clearMainThreadTasks();

  // One frame: updates, then timers. `frame` is the director's frame number.
  // Marks the start of frame `frame`: what is added from now on first runs
  // in the frame after it.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  void update(float dt, std::uint64_t frame);
  void update(float dt);

  std::size_t timerCount() const;
  std::size_t updateCount() const;

 private:
  struct TargetState;
  struct UpdateEntry;
  struct Timer;

  TargetState& stateFor(void* target, bool paused);
  void dropStateIfEmpty(void* target);
  void compact();

  std::unordered_map<const void*, TargetState> states_;
  std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted
  std::vector<std::unique_ptr<Timer>> timers_;         // in order scheduled
  std::uint64_t sequence_ = 0;
  std::uint64_t frame_ = 0;
  bool updating_ = false;
  bool needsCompact_ = false;

  mutable std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
