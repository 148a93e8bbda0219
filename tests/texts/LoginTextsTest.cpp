// The login screen with the project's language file, as a person reads it:
// Vietnamese words where the screen shows a language text, never a key.
#include <gtest/gtest.h>

#include <regex>

#include "LoginFixture.h"
#include "texts/GameTexts.h"

namespace {

class LoginTexts : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    ASSERT_TRUE(harness::loadGameTexts()) << harness::gameTextsFile();
  }
  void TearDown() override {
    LanguageManager::getInstance()->loadText("");
    LoginFixture::TearDown();
  }

  // Every visible label's text that reads like a language key.
  std::vector<std::string> keysOnScreen() const {
    static const std::regex key("[A-Z][A-Z0-9]*(_[A-Z0-9]*)+");
    std::vector<std::string> keys;
    harness::Harness::walk(h.scene(), [&](engine::Node* n) {
      const std::string text = harness::Harness::text(n);
      if (harness::Harness::visibleInTree(n) && std::regex_match(text, key)) keys.push_back(text);
    });
    return keys;
  }
};

TEST_F(LoginTexts, TheFormAndItsRefusalReadInVietnamese) {
  LoginScene* scene = runLogin();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getUserNameField()->getPlaceHolder(), "Tên đăng nhập");
  EXPECT_EQ(scene->getPasswordField()->getPlaceHolder(), "Mật khẩu");
  EXPECT_EQ(keysOnScreen(), std::vector<std::string>{});

  harness::typeInto(scene->getUserNameField(), "ab");
  harness::typeInto(scene->getPasswordField(), "secret");
  ASSERT_TRUE(h.tapBegan(harness::Harness::find(scene->getContentNode(), LoginScene::kLoginTag)));
  pumpFor(logintest::Millis(100));
  EXPECT_EQ(messageBoxText(), "Tên đăng nhập phải dài từ 3 đến 12 ký tự.");
  EXPECT_EQ(keysOnScreen(), std::vector<std::string>{});
  EXPECT_EQ(sent(1001), 0u) << "a refused form sends no login";
}

}  // namespace
