/*
 * Shows a sprite in part according to a percentage, and provides two interval actions that change
 * that percentage over time. The timer keeps its sprite as a protected child, so the sprite is
 * drawn and dumped with the node yet stays out of getChildren(). Both actions need a ProgressTimer
 * as their target; they differ in where the starting value comes from.
 */
#pragma once

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ProtectedChildren.h"
#include "engine/Sprite.h"

namespace engine {

// Shows part of a sprite: a pie slice (RADIAL) or a bar, by percentage.
class ProgressTimer : public Node, public ProtectedChildren {
 public:
  enum class Type { RADIAL, BAR };

  static ProgressTimer* create(Sprite* sprite);
  bool init() override;
  virtual bool initWithSprite(Sprite* sprite);

  // Replace the sprite only through here: sprite_ is a bare pointer, and the reference behind it
  // belongs to the protected-children list, so the two must change together.
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_; }
  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  // Clamped to [0, 100].
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }
  void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
  const Vec2& getMidpoint() const { return midpoint_; }
  void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }
  // Writes the same flag as setReverseDirection, so the last call to either wins.
  void setReverseProgress(bool reverse) { reverse_ = reverse; }

  // Node's colour and opacity do not cascade, so a plain Node setter would leave the sprite
  // unchanged.
  void setColor(const Color3B& color) override;
  void setOpacity(std::uint8_t opacity) override;

  const char* kind() const override { return "ProgressTimer"; }
  std::string describeImage() const override { return sprite_ ? sprite_->getImageName() : std::string(); }
  std::string describeText() const override;
  void dumpExtra(std::string& out, int depth) const override { dumpProtected(out, depth); }

 protected:
  ProgressTimer();

 private:
  Sprite* sprite_ = nullptr;  // a protected child
  Type type_ = Type::RADIAL;
  float percentage_ = 0.f;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1.f, 1.f};
  bool reverse_ = false;
};

// Progress of a ProgressTimer target from its current value to `to`.
class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float to);
  // The start value is known only now: an action to 80 begins at 20 on a timer showing 20.
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;
  const char* kind() const override { return "ProgressTo"; }

 protected:
  float from_ = 0.f, to_ = 0.f;
};

// Both ends are fixed at creation, so unlike ProgressTo it needs no startWithTarget override and
// ignores what the timer showed before.
class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float from, float to);
  void update(float t) override;
  ProgressFromTo* clone() const override;
  const char* kind() const override { return "ProgressFromTo"; }

 private:
  float from_ = 0.f, to_ = 0.f;
};

}  // namespace engine
