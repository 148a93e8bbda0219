// With the build's pictures, every button of the login and registration
// screens is the one a tap at its centre reaches.
#include "LoginFixture.h"
#include "harness/PicturePack.h"

namespace logintest {
namespace {

TEST_F(LoginFixture, LoginButtonsAreReachableWithThePictures) {
  harness::installPicturePack();
  LoginScene* scene = runLogin();
  ASSERT_NE(scene, nullptr);
  h.frames(3);
  const auto buttons = h.findAll<engine::ui::Button>(scene);
  ASSERT_GE(buttons.size(), 8u);
  harness::expectButtonsReachable(h.scene());
}

TEST_F(LoginFixture, RegistrationButtonsAreReachableWithThePictures) {
  harness::installPicturePack();
  h.run(RegisterScene::createScene());
  ASSERT_NE(h.mainLayer(), nullptr);
  h.frames(3);
  ASSERT_FALSE(h.findAll<engine::ui::Button>(h.mainLayer()).empty());
  harness::expectButtonsReachable(h.scene());
}

}  // namespace
}  // namespace logintest
