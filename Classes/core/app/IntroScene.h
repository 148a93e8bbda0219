// The first scene of every run, and the one the client returns to when the
// session starts over. A background, the logo and a bar that fills during a
// fixed delay (3 s on the first showing, while the shared sprite sheets
// load; 1 s later on); then it makes sure the permission is granted and
// connects. Its update is the base scene's, so the initialize reply leads
// on from here to the login scene or the update prompt.
#pragma once

#include "BaseScene.h"

namespace engine {
class Scene;
namespace ui {
class LoadingBar;
}
}  // namespace engine

class IntroScene : public BaseScene {
 public:
  static constexpr float kFirstDelay = 3.f;
  static constexpr float kLaterDelay = 1.f;
  static constexpr float kStartPercent = 5.f;
  static constexpr const char* kBackground = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt";
  static constexpr const char* kBarFrame = "b7008fcbc1a30262f4d9501dbd67cdb8/loading_outside.txt";
  static constexpr const char* kCaption = "b7008fcbc1a30262f4d9501dbd67cdb8/loading.txt";
  static constexpr const char* kLogo = "b7008fcbc1a30262f4d9501dbd67cdb8/logo_intro.txt";
  static constexpr const char* kBarFrameName = "loading_inside.png";

  // The sprite sheets loaded on the first showing, in order.
  static const char* const kSpriteSheets[16];

  static engine::Scene* createScene();
  ENGINE_CREATE_FUNC(IntroScene)

  ~IntroScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  void gotoStartScene(float);
  void updateProgress(float);

  const char* kind() const override { return "IntroScene"; }

  float getDelay() const { return delay; }
  engine::ui::LoadingBar* getProgressBar() const { return progressBar; }

 protected:
  IntroScene();

 private:
  float delay = kLaterDelay;
  engine::ui::LoadingBar* progressBar = nullptr;
};
