#pragma once

#include "engine/Scene.h"
#include "engine/Types.h"

namespace engine {

// A scene that shows the change from the running scene to `inScene`. While
// it runs, both scenes are entered and keep updating, and touches are held
// back. When it ends, the old scene exits and `inScene` becomes the
// running scene.
class TransitionScene : public Scene {
 public:
  static TransitionScene* create(float duration, Scene* inScene);
  ~TransitionScene() override;

  Scene* getInScene() const { return inScene_; }
  Scene* getOutScene() const { return outScene_; }
  float getDuration() const { return duration_; }
  bool isFinished() const { return finished_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void cleanup() override;
  const char* kind() const override { return "TransitionScene"; }
  void dumpExtra(std::string& out, int depth) const override;

  // The director hands over the scene being replaced.
  void setOutScene(Scene* scene);

 protected:
  TransitionScene() = default;
  bool initWithDuration(float duration, Scene* inScene);
  virtual void onProgress(float) {}
  void finish();
  void dumpScene(const Scene* scene, std::string& out, int depth) const;

  float duration_ = 0;
  Scene* inScene_ = nullptr;   // retained
  Scene* outScene_ = nullptr;  // retained
  bool finished_ = false;
  bool outExited_ = false;
  double elapsed_ = 0;
};

// Fades the old scene out to a colour and the new one in from it: the old
// scene shows during the first half, the new one during the second.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* inScene);
  static TransitionFade* create(float duration, Scene* inScene, const Color3B& color);
  const char* kind() const override { return "TransitionFade"; }
  const Color3B& getFadeColor() const { return fadeColor_; }
  // Opacity of the colour cover: 0 -> 255 -> 0 over the duration.
  std::uint8_t getCoverOpacity() const { return coverOpacity_; }

 protected:
  TransitionFade() = default;
  void onProgress(float t) override;

 private:
  Color3B fadeColor_ = Color3B::BLACK;
  std::uint8_t coverOpacity_ = 0;
};

}  // namespace engine
