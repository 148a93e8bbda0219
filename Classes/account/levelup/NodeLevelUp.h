// The level-up celebration: a dimmed screen, the animated badge, the new
// level and its caption for six seconds, or until the first touch, which
// it swallows. Several pushes stack several overlays.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

class NodeLevelUp : public engine::Node {
 public:
  static constexpr int kFrames = 5;
  static constexpr float kFrameSeconds = 0.3f;
  static constexpr unsigned int kLoops = 4;
  static constexpr const char* kFrameFormat = "level_%d.png";
  static constexpr const char* kBadgePicture = "942532c786e4c75045096a9bfe1eae37/bg_level.txt";

  static NodeLevelUp* create(int level);
  ~NodeLevelUp() override;
  void onExit() override;

  // The frames `format` names with 1..count from the sprite frame cache, in
  // order; empty when one is missing. Not retained: the animation that
  // plays them holds them for as long as it runs.
  static std::vector<engine::SpriteFrame*> getFrameAnimation(const char* format, int count);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  int getLevel() const { return level; }
  const char* kind() const override { return "NodeLevelUp"; }

 protected:
  explicit NodeLevelUp(int level);
  bool build();

 private:
  void close();
  int level;
};
