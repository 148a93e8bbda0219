/*
 * Runs per-frame node updates and keyed timers, and queues tasks that may be posted from other
 * threads. Updates and timers point to one shared TargetState per target, which holds the pause
 * flag and a count of live entries. Removal marks an entry dead and lowers that count; compact()
 * frees dead entries and unused states, but does nothing while update() walks the lists. A frame
 * runs updates in priority order, then timers in the order they were added. The task queue has its
 * own mutex and is drained by runMainThreadTasks(), which update() does not call.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

// Entries hold raw pointers to this, and it can be erased while a dead entry still points to it,
// so code must test an entry's dead flag before it reads the state.
struct Scheduler::TargetState {
  bool paused = false;
  std::size_t entries = 0;  // live timers + update
};

struct Scheduler::UpdateEntry {
  Node* target = nullptr;
  TargetState* state = nullptr;
  int priority = 0;
  std::uint64_t sequence = 0;
  std::uint64_t addedFrame = 0;
  bool dead = false;
};

// `repeat` counts the calls after the first: 2 gives three calls. `useDelay` stays true until the
// first call, which waits for `delay` in place of `interval`.
struct Scheduler::Timer {
  void* target = nullptr;
  TargetState* state = nullptr;
  std::string key;
  Callback callback;
  double interval = 0;
  double delay = 0;
  double elapsed = 0;
  unsigned int repeat = 0;
  unsigned int fired = 0;
  bool useDelay = false;
  std::uint64_t addedFrame = 0;
  bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// `paused` counts only when the target is new here. A later entry joins the existing state and
// takes over its pause flag.
Scheduler::TargetState& Scheduler::stateFor(void* target, bool paused) {
  auto [it, inserted] = states_.try_emplace(target);
  if (inserted) it->second.paused = paused;
  return it->second;
}

void Scheduler::dropStateIfEmpty(void* target) {
  auto it = states_.find(target);
  if (it != states_.end() && it->second.entries == 0) states_.erase(it);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  if (!target) return;
  for (auto& u : updates_) {
    if (u->target == target && !u->dead) {
      if (u->priority == priority) return;
      // A new priority: schedule again in the new place.
      u->dead = true;
      needsCompact_ = true;
      u->state->entries--;
      break;
    }
  }
  // After a change of priority the count may be zero at this point, but nothing has erased the
  // state yet, so a paused target stays paused.
  TargetState& state = stateFor(target, paused);
  state.entries++;
  auto entry = std::make_unique<UpdateEntry>();
  entry->target = target;
  entry->state = &state;
  entry->priority = priority;
  entry->sequence = ++sequence_;
  entry->addedFrame = frame_;
  // Keep (priority, sequence) order; new entries go after their equals.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                              [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
  updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto& u : updates_) {
    if (u->target == target && !u->dead) {
      u->dead = true;
      needsCompact_ = true;
      u->state->entries--;
      if (!updating_) compact();
      dropStateIfEmpty(target);
      return;
    }
  }
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  for (const auto& u : updates_) {
    if (u->target == target && !u->dead) return true;
  }
  return false;
}

// A live timer with the same target and key is kept: only its interval changes, while its
// callback, elapsed time, delay and repeat count stay as they were. Negative intervals and delays
// become 0, and an interval of 0 fires on each frame.
void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
  if (!callback || !target) return;
  for (auto& t : timers_) {
    if (!t->dead && t->target == target && t->key == key) {
      t->interval = std::max(0.f, interval);
      return;
    }
  }
  TargetState& state = stateFor(target, paused);
  state.entries++;
  auto timer = std::make_unique<Timer>();
  timer->target = target;
  timer->state = &state;
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = std::max(0.f, interval);
  timer->delay = std::max(0.f, delay);
  timer->useDelay = delay > 0.f;
  timer->repeat = repeat;
  // Between frames frame_ is the last frame run, so the timer can count from the next one; inside
  // update() it is the current frame, which the timer then sits out.
  timer->addedFrame = frame_;
  timers_.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
  schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  for (auto& t : timers_) {
    if (!t->dead && t->target == target && t->key == key) {
      t->dead = true;
      t->state->entries--;
      needsCompact_ = true;
      break;
    }
  }
  if (!updating_) compact();
  dropStateIfEmpty(target);
}

// Covers timers only; the target's per-frame update stays until unscheduleUpdate().
void Scheduler::unscheduleAllForTarget(void* target) {
  bool any = false;
  for (auto& t : timers_) {
    if (!t->dead && t->target == target) {
      t->dead = true;
      t->state->entries--;
      any = true;
    }
  }
  if (!any) return;
  needsCompact_ = true;
  if (!updating_) compact();
  dropStateIfEmpty(target);
}

void Scheduler::unscheduleAll() {
  for (auto& t : timers_) t->dead = true;
  for (auto& u : updates_) u->dead = true;
  needsCompact_ = true;
  if (!updating_) {
    compact();
    states_.clear();
  } else {
    // States must outlive the walk here, so they are only zeroed. Those still at zero go in
    // compact(), and one that gains a new entry later in this frame counts up from zero.
    for (auto& [target, state] : states_) state.entries = 0;
  }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  for (const auto& t : timers_) {
    if (!t->dead && t->target == target && t->key == key) return true;
  }
  return false;
}

// Has no effect on a target with no entries, as there is no state to hold the flag.
void Scheduler::pauseTarget(void* target) {
  auto it = states_.find(target);
  if (it != states_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
  auto it = states_.find(target);
  if (it != states_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  auto it = states_.find(target);
  return it != states_.end() && it->second.paused;
}

void Scheduler::runOnMainThread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(tasksMutex_);
  tasks_.push_back(std::move(task));
}

std::size_t Scheduler::pendingMainThreadTasks() const {
  std::lock_guard<std::mutex> lock(tasksMutex_);
  return tasks_.size();
}

void Scheduler::runMainThreadTasks() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    batch.swap(tasks_);
  }
  // Unlocked: a task may post more; those wait for the next frame.
  for (auto& task : batch) task();
}

void Scheduler::clearMainThreadTasks() {
  // Declared outside the locked block so that the tasks are destroyed after the mutex is free;
  // destroying a captured object may itself post a task.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    dropped.swap(tasks_);
  }
}

void Scheduler::update(float dt) { update(dt, frame_ + 1); }

// `frame` has to rise from call to call, since an entry whose addedFrame is not below it is
// skipped.
void Scheduler::update(float dt, std::uint64_t frame) {
  frame_ = frame;
  updating_ = true;
  // Entries added during this walk are appended or inserted; walk by index
  // over a snapshot of the pointers so insertions cannot shift us.
  std::vector<UpdateEntry*> walk;
  walk.reserve(updates_.size());
  for (auto& u : updates_) walk.push_back(u.get());
  for (UpdateEntry* u : walk) {
    if (u->dead || u->state->paused || u->addedFrame >= frame) continue;
    u->target->update(dt);
  }

  const std::size_t count = timers_.size();  // timers added now wait a frame
  for (std::size_t i = 0; i < count; ++i) {
    // The vector may reallocate when a callback adds a timer, but the Timer itself stays put on
    // the heap, so this pointer holds for the whole pass.
    Timer* t = timers_[i].get();
    if (t->dead || t->state->paused || t->addedFrame >= frame) continue;
    t->elapsed += dt;
    const double since = t->elapsed;
    if (t->useDelay) {
      if (t->elapsed + kTimeEpsilon < t->delay) continue;
      t->elapsed -= t->delay;
      t->useDelay = false;
    } else {
      if (t->elapsed + kTimeEpsilon < t->interval) continue;
      // Keep the remainder so a repeating timer does not drift; at most one
      // call per frame, so a long frame does not burst.
      t->elapsed = t->interval > 0 ? t->elapsed - t->interval : 0;
      // With an interval of 0.5 and frames of 0.3, the second frame reaches 0.6, fires and keeps
      // 0.1. A single frame of 1.2 leaves 0.7, which would fire again at once, so it is reset to
      // 0.
      if (t->interval > 0 && t->elapsed + kTimeEpsilon >= t->interval) t->elapsed = 0;
    }
    t->fired++;
    const bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
    if (last) {
      // Marked dead before the call, so that a callback which schedules the same key gets a new
      // timer instead of changing the interval of this finished one.
      t->dead = true;
      t->state->entries--;
      needsCompact_ = true;
    }
    // Entries live until compact(), so calling in place is safe even if
    // the callback unschedules this timer.
    t->callback(static_cast<float>(since));
  }
  updating_ = false;
  if (needsCompact_) compact();
}

// The early return keeps the raw pointers held by update() valid; update() calls this itself once
// the walk is over.
void Scheduler::compact() {
  if (updating_) return;
  needsCompact_ = false;
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }), updates_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }), timers_.end());
  for (auto it = states_.begin(); it != states_.end();) {
    if (it->second.entries == 0) {
      it = states_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t Scheduler::timerCount() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; }));
}

std::size_t Scheduler::updateCount() const {
  return static_cast<std::size_t>(std::count_if(updates_.begin(), updates_.end(), [](const auto& u) { return !u->dead; }));
}

}  // namespace engine
