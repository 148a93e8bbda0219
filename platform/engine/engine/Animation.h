#pragma once

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

// Sprite frames shown one after another, each for `delayPerUnit` seconds,
// `loops` times over.
class Animation : public Ref {
 public:
  static Animation* create();
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                           unsigned int loops = 1);
  ~Animation() override;

  void addSpriteFrame(SpriteFrame* frame);
  // A whole-file frame; false when the file does not load.
  bool addSpriteFrameWithFile(const std::string& filename);
  const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

  void setDelayPerUnit(float delay) { delayPerUnit_ = delay > 0.f ? delay : 0.f; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setLoops(unsigned int loops) { loops_ = loops; }
  unsigned int getLoops() const { return loops_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // One loop.
  float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

 private:
  Animation() = default;
  std::vector<SpriteFrame*> frames_;  // retained
  float delayPerUnit_ = 0.f;
  unsigned int loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

// Plays an Animation on a Sprite target; lasts one loop's duration times
// the loops. At the end the last frame stays (or the original frame comes
// back when the animation asks for it).
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  ~Animate() override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Animate* clone() const override;
  Animation* getAnimation() const { return animation_; }
  // The frame index shown at normalised time t.
  std::size_t frameIndexAt(float t) const;
  const char* kind() const override { return "Animate"; }

 private:
  Animation* animation_ = nullptr;   // retained
  SpriteFrame* original_ = nullptr;  // retained while running
  Sprite* sprite_ = nullptr;
  std::size_t shown_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
