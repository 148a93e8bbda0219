#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// Actions change a node over time on the engine clock. Time is kept in
// seconds as doubles; an interval action is done once its elapsed time is
// within kTimeEpsilon of its duration, and its last update is exactly t = 1.
//
// To write a new interval action: derive from ActionInterval, call
// initWithDuration in the factory, capture start state in startWithTarget,
// apply the normalised time in update(t) (t = 1 must land exactly on the end
// state) and implement clone().
class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual Action* clone() const = 0;
  virtual bool isDone() const;
  // Binds to the target and captures the start state.
  virtual void startWithTarget(Node* target);
  // Detaches from the target; a stopped action has no target.
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt);
  // Applies normalised time t in [0, 1].
  virtual void update(float t);

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  virtual const char* kind() const { return "Action"; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  friend class ActionManager;
  int tag_ = INVALID_TAG;
  std::uint64_t addedFrame_ = 0;
};

constexpr double kTimeEpsilon = 1e-4;

class FiniteTimeAction : public Action {
 public:
  double getDuration() const { return duration_; }
  void setDuration(double d) { duration_ = d < 0 ? 0 : d; }
  FiniteTimeAction* clone() const override = 0;

 protected:
  double duration_ = 0;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  ActionInstant* clone() const override = 0;

 private:
  bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  double getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;

 protected:
  bool initWithDuration(double duration);
  double elapsed_ = 0;
};

// ---- interval actions ------------------------------------------------------

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;
  const char* kind() const override { return "MoveTo"; }

 private:
  Vec2 start_, end_;
};

// Relative; several MoveBy on one node add up, and so do outside moves.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  const char* kind() const override { return "MoveBy"; }

 private:
  Vec2 delta_, start_, previous_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
  const char* kind() const override { return "ScaleTo"; }

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
  float byX_ = 1, byY_ = 1;
  bool relative_ = false;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  ScaleBy* clone() const override;
  const char* kind() const override { return "ScaleBy"; }
};

// Turns the short way round.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
  const char* kind() const override { return "RotateTo"; }

 private:
  float to_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  const char* kind() const override { return "RotateBy"; }

 private:
  float delta_ = 0, start_ = 0;
};

// From the opacity the node has when the action starts.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
  const char* kind() const override { return "FadeTo"; }

 protected:
  std::uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  const char* kind() const override { return "FadeIn"; }
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  const char* kind() const override { return "FadeOut"; }
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  static TintTo* create(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;
  const char* kind() const override { return "TintTo"; }

 private:
  Color3B to_, from_;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float) override {}
  DelayTime* clone() const override;
  const char* kind() const override { return "DelayTime"; }
};

// Runs its actions one after the other; an action that ends mid-frame hands
// the rest of the frame to the next one.
class Sequence : public ActionInterval {
 public:
  // Accepts a trailing nullptr as well.
  template <class... A>
  static Sequence* create(FiniteTimeAction* first, A... rest) {
    return createWithVector(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return createWithVector(actions); }
  // Null entries are skipped; null when nothing is left.
  static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Sequence* clone() const override;
  const char* kind() const override { return "Sequence"; }
  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 private:
  Sequence() = default;
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<double> starts_;
  std::size_t finished_ = 0;
  bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  template <class... A>
  static Spawn* create(FiniteTimeAction* first, A... rest) {
    return createWithVector(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return createWithVector(actions); }
  static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Spawn* clone() const override;
  const char* kind() const override { return "Spawn"; }

 private:
  Spawn() = default;
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<bool> done_;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Repeat* clone() const override;
  const char* kind() const override { return "Repeat"; }

 private:
  Repeat() = default;
  FiniteTimeAction* inner_ = nullptr;
  unsigned int times_ = 0;
  unsigned int count_ = 0;
};

// Restarts its action whenever it ends, carrying over the time left in the
// frame. Never done.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  RepeatForever* clone() const override;
  const char* kind() const override { return "RepeatForever"; }
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  RepeatForever() = default;
  ActionInterval* inner_ = nullptr;
};

// Toggles visibility `times` times over the duration; restores the
// visibility the node had when it stops.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, int times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Blink* clone() const override;
  const char* kind() const override { return "Blink"; }

 private:
  int times_ = 1;
  bool originalVisible_ = true;
};

// Calls back with the value for each step; the last call is exactly `to`.
class ActionFloat : public ActionInterval {
 public:
  using Callback = std::function<void(float value)>;
  static ActionFloat* create(float duration, float from, float to, Callback callback);
  void update(float t) override;
  ActionFloat* clone() const override;
  const char* kind() const override { return "ActionFloat"; }

 private:
  float from_ = 0, to_ = 0;
  Callback callback_;
};

// Targets of ActionTween implement this.
class ActionTweenDelegate {
 public:
  virtual ~ActionTweenDelegate() = default;
  virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Feeds a value from `from` to `to` into the target's ActionTweenDelegate.
class ActionTween : public ActionInterval {
 public:
  static ActionTween* create(float duration, const std::string& key, float from, float to);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionTween* clone() const override;
  const char* kind() const override { return "ActionTween"; }

 private:
  std::string key_;
  float from_ = 0, to_ = 0;
  ActionTweenDelegate* delegate_ = nullptr;
};

// A camera orbit around the node. There is no 3D here: the action only takes
// its time and tracks the angles it would have reached.
class OrbitCamera : public ActionInterval {
 public:
  static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                             float angleX, float deltaAngleX);
  void update(float t) override;
  OrbitCamera* clone() const override;
  const char* kind() const override { return "OrbitCamera"; }
  float getCurrentAngleZ() const { return currentAngleZ_; }
  float getCurrentAngleX() const { return currentAngleX_; }
  float getCurrentRadius() const { return currentRadius_; }

 private:
  float radius_ = 0, deltaRadius_ = 0, angleZ_ = 0, deltaAngleZ_ = 0, angleX_ = 0, deltaAngleX_ = 0;
  float currentAngleZ_ = 0, currentAngleX_ = 0, currentRadius_ = 0;
};

// ---- easing ------------------------------------------------------------------

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  bool initWithAction(ActionInterval* action);
  virtual float ease(float t) const = 0;
  ActionInterval* inner_ = nullptr;
};

class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  EaseSineIn* clone() const override;
  const char* kind() const override { return "EaseSineIn"; }

 protected:
  float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  EaseSineOut* clone() const override;
  const char* kind() const override { return "EaseSineOut"; }

 protected:
  float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  EaseSineInOut* clone() const override;
  const char* kind() const override { return "EaseSineInOut"; }

 protected:
  float ease(float t) const override;
};

class EaseRateAction : public ActionEase {
 public:
  float getRate() const { return rate_; }

 protected:
  float rate_ = 1;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  const char* kind() const override { return "EaseIn"; }

 protected:
  float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  const char* kind() const override { return "EaseOut"; }

 protected:
  float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;
  const char* kind() const override { return "EaseInOut"; }

 protected:
  float ease(float t) const override;
};

// ---- instant actions -------------------------------------------------------

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  void update(float t) override;
  CallFunc* clone() const override;
  const char* kind() const override { return "CallFunc"; }

 private:
  std::function<void()> function_;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;
  RemoveSelf* clone() const override;
  const char* kind() const override { return "RemoveSelf"; }

 private:
  bool cleanup_ = true;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
  const char* kind() const override { return "Show"; }
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
  const char* kind() const override { return "Hide"; }
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  void update(float t) override;
  Place* clone() const override;
  const char* kind() const override { return "Place"; }

 private:
  Vec2 position_;
};

}  // namespace engine
