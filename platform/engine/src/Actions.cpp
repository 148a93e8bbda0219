/*
 * Implements the actions that change a node over time or at once, and the ones that combine other
 * actions. startWithTarget() captures the node's starting state, step() turns elapsed seconds into
 * a progress value from 0 to 1, and update() applies that progress. Composites and easings call
 * update() on their children directly, so most of the timing lives in the outermost action. A
 * stopped action has a null target_, which the composites check after running a child, because
 * that child may have stopped the whole tree. Composites retain their children and release them
 * when destroyed.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Returns b itself at the end, so rounding in the formula cannot leave the final value slightly
// off.
float lerp(float a, float b, float t) { return t >= 1.f ? b : a + (b - a) * t; }

// Works in float so that a falling channel does not wrap, then rounds to nearest: 0 to 255 at t =
// 0.5 gives 127.5, stored as 128.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
  if (t >= 1.f) return b;
  float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }

// Leaves the new action to the autorelease pool, so a caller of create() does not own it. Whoever
// keeps it longer must retain it, as ActionManager and the composites do.
template <class T>
T* finish(T* action) {
  action->autorelease();
  return action;
}

}  // namespace

// ---- base classes -------------------------------------------------------------

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
  target_ = target;
  // stop() leaves this one set, which lets the manager look up an action's group after it has
  // stopped.
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Clearing the flag on start lets the same instant run again.
  done_ = false;
}

// One step completes an instant whatever dt is. Composites skip step() and call update(1)
// themselves.
void ActionInstant::step(float) {
  done_ = true;
  update(1.f);
}

bool ActionInterval::initWithDuration(double duration) {
  setDuration(duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
}

// The tolerance absorbs the rounding that builds up when many small frame times are added.
bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInterval::step(float dt) {
  elapsed_ += static_cast<double>(std::max(dt, 0.f));
  double t = 1.0;
  if (elapsed_ + kTimeEpsilon < duration_) t = elapsed_ / duration_;
  update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// ---- moves --------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->end_ = position;
  return finish(a);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at start rather than in create(), so a move inside a Sequence begins where the previous
  // action left the node.
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  target_->setPosition(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
}

// Clones copy the settings and not the progress, so the copy can be started on another node while
// this one runs.
MoveTo* MoveTo::clone() const { return MoveTo::create(static_cast<float>(duration_), end_); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return finish(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever else moved the node since our last step moves our path too.
  Vec2 current = target_->getPosition();
  // Example: a move of 10 from 0 has put the node at 5, and something else pushes it to 8. The
  // start shifts by 3, and the move ends at 13 instead of pulling the node back to 10. Two MoveBy
  // actions on one node add up for the same reason.
  start_ += current - previous_;
  Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(static_cast<float>(duration_), delta_); }

// ---- scales -------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->endX_ = scaleX;
  a->endY_ = scaleY;
  return finish(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // The end scale of a relative action is worked out anew on each start, so repeats compound: a
  // factor of 2 on a node at scale 1 ends at 2 after the first run and at 4 after the second.
  if (relative_) {
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
  }
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, endX_, t));
  target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(static_cast<float>(duration_), endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration);
  a->relative_ = true;
  a->byX_ = scaleX;
  a->byY_ = scaleY;
  return finish(a);
}

// Passes the factors, not endX_ and endY_, which hold absolute results from the last start.
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(static_cast<float>(duration_), byX_, byY_); }

// ---- rotations ----------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->to_ = degrees;
  return finish(a);
}

// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes 20, so the
// node turns forward and ends at 370, the same heading as 10. A difference of exactly 180 either
// way is left as it is.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.f);
  diff_ = std::fmod(to_ - start_, 360.f);
  if (diff_ > 180.f) diff_ -= 360.f;
  if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
  if (!target_) return;
  target_->setRotation(start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(static_cast<float>(duration_), to_); }

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->delta_ = degrees;
  return finish(a);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // The angle is not wrapped, so a delta of 720 makes two full turns.
  target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(static_cast<float>(duration_), delta_); }

// ---- opacity and colour -----------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration);
  a->to_ = opacity;
  return finish(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The fade begins at the opacity the node has now, so a half-transparent node does not jump when
  // it starts.
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  target_->setOpacity(lerpByte(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(static_cast<float>(duration_), to_); }

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration);
  a->to_ = 255;
  return finish(a);
}

// The duration is enough here, because create() sets the end opacity itself.
FadeIn* FadeIn::clone() const { return FadeIn::create(static_cast<float>(duration_)); }

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration);
  a->to_ = 0;
  return finish(a);
}

FadeOut* FadeOut::clone() const { return FadeOut::create(static_cast<float>(duration_)); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  a->initWithDuration(duration);
  a->to_ = color;
  return finish(a);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  // Each channel is blended and rounded on its own, so all three reach the end colour exactly at t
  // = 1.
  target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintTo* TintTo::clone() const { return TintTo::create(static_cast<float>(duration_), to_); }

// Holds nothing but a duration; inside a Sequence it pushes back the start of whatever follows.
DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  return finish(a);
}

DelayTime* DelayTime::clone() const { return DelayTime::create(static_cast<float>(duration_)); }

// ---- sequence -------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  double total = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    s->starts_.push_back(total);
    total += a->getDuration();
  }
  if (s->actions_.empty()) {
    // finish() has not run yet, so the pool does not know this object and it can be deleted
    // directly.
    delete s;
    return nullptr;
  }
  s->initWithDuration(total);
  return finish(s);
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

// No child is started here. update() starts each one when its turn comes, so that it captures the
// node as its predecessor left it.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the current child can be running: earlier ones were stopped as they finished, and later
  // ones have not started.
  if (finished_ < actions_.size() && currentStarted_) actions_[finished_]->stop();
  ActionInterval::stop();
}

void Sequence::update(float t) {
  Node* target = target_;
  if (!target) return;
  const double time = t >= 1.f ? duration_ : static_cast<double>(t) * duration_;
  // Loops because one long frame can finish several children. With two children of 1 second and t
  // = 0.75, time is 1.5: the first gets update(1) and is stopped, then the second starts and gets
  // 0.5.
  while (finished_ < actions_.size()) {
    FiniteTimeAction* a = actions_[finished_];
    if (!currentStarted_) {
      a->startWithTarget(target);
      currentStarted_ = true;
    }
    const double start = starts_[finished_];
    const double d = a->getDuration();
    // The test on t finishes the remaining children at the end even if rounding leaves their
    // summed times a little apart.
    if (t >= 1.f || time + kTimeEpsilon >= start + d) {
      a->update(1.f);
      // The step may have stopped us (a removal with clean-up).
      if (!target_) return;
      if (a->getTarget()) a->stop();
      // Advanced only after the child has run, so that a stop() arriving during its update() still
      // finds the right child through finished_.
      ++finished_;
      currentStarted_ = false;
      continue;
    }
    // The previous child may finish up to kTimeEpsilon early, which makes time - start slightly
    // negative; the clamp lifts it to 0.
    a->update(clamp01(static_cast<float>((time - start) / d)));
    return;
  }
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  // The copies are autoreleased, and createWithVector() takes its own references to them. It
  // returns null only for an empty list, which a Sequence built by it cannot have.
  Sequence* s = createWithVector(copies);
  s->setTag(getTag());
  return s;
}

// ---- spawn ----------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  double longest = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  if (s->actions_.empty()) {
    delete s;
    return nullptr;
  }
  s->initWithDuration(longest);
  return finish(s);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Must be sized before the first update() or stop(), since both index it in step with actions_.
  done_.assign(actions_.size(), false);
  // Unlike in a Sequence, the children all start now, before any of them has been updated.
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!done_[i] && actions_[i]->getTarget()) actions_[i]->stop();
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  if (!target_) return;
  const double time = t >= 1.f ? duration_ : static_cast<double>(t) * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (done_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    const double d = a->getDuration();
    if (t >= 1.f || time + kTimeEpsilon >= d) {
      done_[i] = true;
      a->update(1.f);
      if (!target_) return;
      if (a->getTarget()) a->stop();
    } else {
      // A child gets here only while its length is greater than time, so the division is not by
      // zero.
      a->update(clamp01(static_cast<float>(time / d)));
      // Once stopped, the remaining children must not touch the node any more.
      if (!target_) return;
    }
  }
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  Spawn* s = createWithVector(copies);
  s->setTag(getTag());
  return s;
}

// ---- repeats --------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (!action) return nullptr;
  auto* r = new Repeat();
  action->retain();
  r->inner_ = action;
  r->times_ = times;
  r->initWithDuration(action->getDuration() * times);
  return finish(r);
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  count_ = 0;
  // Starts the first run only; update() starts the later ones.
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (count_ < times_ && inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  Node* target = target_;
  if (!target) return;
  const double d = inner_->getDuration();
  const double time = t >= 1.f ? duration_ : static_cast<double>(t) * duration_;
  // Catches up on whole runs that fit in a long frame. For a child of 1 second repeated 3 times, t
  // = 0.5 means time 1.5: one run is completed, and the second gets 0.5.
  while (count_ < times_) {
    const double end = d * (count_ + 1);
    if (t >= 1.f || time + kTimeEpsilon >= end) {
      inner_->update(1.f);
      if (!target_) return;
      if (inner_->getTarget()) inner_->stop();
      ++count_;
      // Restarting makes the child read the node afresh, so a MoveBy goes on from where the last
      // run ended. After the final run it is skipped, so the child is not left running.
      if (count_ < times_) inner_->startWithTarget(target);
      continue;
    }
    inner_->update(clamp01(static_cast<float>((time - d * count_) / d)));
    return;
  }
}

Repeat* Repeat::clone() const {
  // The child is cloned as well, because it holds run state that two repeats cannot share.
  Repeat* r = Repeat::create(inner_->clone(), times_);
  r->setTag(getTag());
  return r;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  auto* r = new RepeatForever();
  action->retain();
  r->inner_ = action;
  r->initWithDuration(0);
  return finish(r);
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

// Drives the child through step(), not update(), since there is no total length to measure
// progress against. Time left over from a finished run goes into the next, so the loop does not
// drift: a 1-second child at 0.9 that gets 0.3 restarts and is stepped by 0.2. A frame longer than
// several runs goes round the loop once for each.
void RepeatForever::step(float dt) {
  Node* target = target_;
  if (!target) return;
  elapsed_ += dt;
  inner_->step(dt);
  if (!target_) return;
  // A zero-length action would loop without end; it runs once per frame.
  if (inner_->getDuration() <= kTimeEpsilon) {
    if (inner_->isDone()) inner_->startWithTarget(target);
    return;
  }
  while (inner_->isDone()) {
    // Must be read before the restart, which sets the child's elapsed time back to zero.
    double rest = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target);
    if (rest <= kTimeEpsilon) break;
    inner_->step(static_cast<float>(rest));
    if (!target_) return;
  }
}

RepeatForever* RepeatForever::clone() const {
  RepeatForever* r = RepeatForever::create(inner_->clone());
  r->setTag(getTag());
  return r;
}

// ---- blink, tweens, orbit ---------------------------------------------------------

Blink* Blink::create(float duration, int times) {
  auto* a = new Blink();
  a->initWithDuration(duration);
  // At least one blink, so that update() can divide by times_.
  a->times_ = std::max(1, times);
  return finish(a);
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Remembered so that a node hidden beforehand is hidden again when the blinking ends.
  originalVisible_ = target->isVisible();
}

void Blink::stop() {
  // Cutting the action short in a hidden phase would otherwise leave the node invisible. This has
  // to come before the base stop(), which clears target_.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

void Blink::update(float t) {
  if (!target_) return;
  if (t >= 1.f) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each blink: hidden for the first half of its slice, shown for the second.
  const double slice = 1.0 / times_;
  // With 2 blinks a slice is 0.5: t = 0.1 is hidden, 0.4 is shown, and 0.6 leaves 0.1 and is
  // hidden again.
  const double m = std::fmod(static_cast<double>(t), slice);
  target_->setVisible(m > slice / 2);
}

Blink* Blink::clone() const { return Blink::create(static_cast<float>(duration_), times_); }

ActionFloat* ActionFloat::create(float duration, float from, float to, Callback callback) {
  auto* a = new ActionFloat();
  a->initWithDuration(duration);
  a->from_ = from;
  a->to_ = to;
  a->callback_ = std::move(callback);
  return finish(a);
}

void ActionFloat::update(float t) {
  // The callback gets the blended value and not the node, so the target is not consulted; an empty
  // callback is skipped.
  if (callback_) callback_(lerp(from_, to_, t));
}

ActionFloat* ActionFloat::clone() const { return ActionFloat::create(static_cast<float>(duration_), from_, to_, callback_); }

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
  auto* a = new ActionTween();
  a->initWithDuration(duration);
  a->key_ = key;
  a->from_ = from;
  a->to_ = to;
  return finish(a);
}

void ActionTween::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Gives null when the node does not implement ActionTweenDelegate. The action then still takes
  // its full time but reports no values.
  delegate_ = dynamic_cast<ActionTweenDelegate*>(target);
}

void ActionTween::update(float t) {
  if (target_ && delegate_) delegate_->updateTweenAction(lerp(from_, to_, t), key_);
}

ActionTween* ActionTween::clone() const { return ActionTween::create(static_cast<float>(duration_), key_, from_, to_); }

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
  auto* a = new OrbitCamera();
  a->initWithDuration(duration);
  a->radius_ = radius;
  a->deltaRadius_ = deltaRadius;
  a->angleZ_ = angleZ;
  a->deltaAngleZ_ = deltaAngleZ;
  a->angleX_ = angleX;
  a->deltaAngleX_ = deltaAngleX;
  // The current values start out equal to the initial ones, so they are meaningful before the
  // first update().
  a->currentRadius_ = radius;
  a->currentAngleZ_ = angleZ;
  a->currentAngleX_ = angleX;
  return finish(a);
}

void OrbitCamera::update(float t) {
  currentRadius_ = radius_ + deltaRadius_ * t;
  currentAngleZ_ = angleZ_ + deltaAngleZ_ * t;
  currentAngleX_ = angleX_ + deltaAngleX_ * t;
}

OrbitCamera* OrbitCamera::clone() const {
  return OrbitCamera::create(static_cast<float>(duration_), radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_,
                             deltaAngleX_);
}

// ---- easing ---------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  action->retain();
  inner_ = action;
  return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // The wrapped action stops first, while the easing still has its target, so it can undo its own
  // effects as Blink does.
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

// Only the progress is bent: the wrapped action's update() is called directly and its own clock
// does not advance. The end skips ease(), so the last value is exactly 1 whatever the curve's
// rounding.
void ActionEase::update(float t) { inner_->update(t >= 1.f ? 1.f : ease(t)); }


// Both easing macros refuse a null action before allocating, which is why the result of
// initWithAction() is not checked. clone() copies the wrapped action too, so the two easings share
// no run state.
#define ENGINE_EASE_CREATE(T)                                  \
  T* T::create(ActionInterval* action) {                       \
    if (!action) return nullptr;                               \
    auto* e = new T();                                         \
    e->initWithAction(action);                                 \
    return finish(e);                                          \
  }                                                            \
  T* T::clone() const { return T::create(inner_->clone()); }

ENGINE_EASE_CREATE(EaseSineIn)
ENGINE_EASE_CREATE(EaseSineOut)
ENGINE_EASE_CREATE(EaseSineInOut)
#undef ENGINE_EASE_CREATE

float EaseSineIn::ease(float t) const { return static_cast<float>(1.0 - std::cos(t * kPi / 2)); }
// Starts fast and settles: halfway through the time, progress is already about 0.71.
float EaseSineOut::ease(float t) const { return static_cast<float>(std::sin(t * kPi / 2)); }
// Slow at both ends: t = 0.25 gives about 0.15, and t = 0.5 gives 0.5.
float EaseSineInOut::ease(float t) const { return static_cast<float>(-0.5 * (std::cos(kPi * t) - 1)); }

#define ENGINE_RATE_EASE_CREATE(T)                                          \
  T* T::create(ActionInterval* action, float rate) {                        \
    if (!action) return nullptr;                                            \
    auto* e = new T();                                                      \
    e->initWithAction(action);                                              \
    e->rate_ = rate;                                                        \
    return finish(e);                                                       \
  }                                                                         \
  T* T::clone() const { return T::create(inner_->clone(), rate_); }

ENGINE_RATE_EASE_CREATE(EaseIn)
ENGINE_RATE_EASE_CREATE(EaseOut)
ENGINE_RATE_EASE_CREATE(EaseInOut)
#undef ENGINE_RATE_EASE_CREATE

float EaseIn::ease(float t) const { return std::pow(t, rate_); }
// The inverse of the EaseIn curve for the same rate: with rate 2, t = 0.25 gives 0.5 here and
// 0.0625 there. The rate must not be zero.
float EaseOut::ease(float t) const { return std::pow(t, 1.f / rate_); }
// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 doubles to 0.5 and gives 0.125,
// while t = 0.75 doubles to 1.5 and gives 0.875.
float EaseInOut::ease(float t) const {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate_);
  return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

// ---- instants -------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
  auto* a = new CallFunc();
  a->function_ = std::move(function);
  return finish(a);
}

void CallFunc::update(float) {
  if (function_) function_();
}

// Copies the std::function, so anything captured by value is copied, while captured pointers and
// references still lead to the same objects.
CallFunc* CallFunc::clone() const { return CallFunc::create(function_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf();
  a->cleanup_ = cleanup;
  return finish(a);
}

void RemoveSelf::update(float) {
  // A removal with clean-up can stop the very composite that is running this action, so target_
  // may be null afterwards.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

Show* Show::create() { return finish(new Show()); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return finish(new Hide()); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return Hide::create(); }

Place* Place::create(const Vec2& position) {
  auto* a = new Place();
  a->position_ = position;
  return finish(a);
}
void Place::update(float) {
  // Takes effect at once, so a MoveBy that follows in a Sequence starts from this position.
  if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return Place::create(position_); }

}  // namespace engine
