// The password reset dialog: its checks, the code by SMS, and the request.
#include <string>

#include "LoginFixture.h"
#include "PopupResetPass.h"
#include "engine/MessageBox.h"
#include "reset_password.pb.h"

namespace logintest {
namespace {

// Drives the password reset dialog, first its form check on its own and then the dialog opened
// from the login scene. open() plays the forgot-password callback and hands back the popup, and
// press() gives the popup a button's ENDED event. What comes of a press is read on three sides:
// the Java calls, the frames at the loopback server and the recorded message boxes.
constexpr int kReset = 7777;

// refusal is the exact string checkResetForm is to return, or null for a form that passes.
struct ResetCase {
  const char* name;
  const char* otp;
  const char* password;
  const char* confirmation;
  const char* refusal;
};

TEST(ResetForm, ChecksInOrder) {
  // Blank fields come first, then the comparison, then the length: "12345" against "123456" is
  // both too short and different, and the difference is what gets reported. Five and thirteen
  // characters are refused, six pass.
  const ResetCase cases[] = {
      {"", "123456", "secret1", "secret1", "BLANK_USERNAME"},
      {"abc", "", "secret1", "secret1", "BLANK_USERNAME"},
      {"abc", "123456", "", "secret1", "BLANK_USERNAME"},
      {"abc", "123456", "secret1", "", "BLANK_USERNAME"},
      {"abc", "123456", "12345", "123456", "PASSWORD_NOT_MATCH"},  // whatever the lengths
      {"abc", "123456", "1234567890123", "1234567890124", "PASSWORD_NOT_MATCH"},
      {"abc", "123456", "12345", "12345", "INVALID_PASSWORD"},
      {"abc", "123456", "1234567890123", "1234567890123", "INVALID_PASSWORD"},
      {"abc", "123456", "123456", "123456", nullptr},
  };
  for (const ResetCase& c : cases) {
    const char* got = checkResetForm(c.name, c.otp, c.password, c.confirmation);
    // Null means the form passes; both sides turn it into "sent" so that a failure prints a word.
    EXPECT_STREQ(got ? got : "sent", c.refusal ? c.refusal : "sent") << c.name << "/" << c.otp << "/" << c.password;
  }
}

class Reset : public LoginFixture {
 protected:
  // A gtest ASSERT cannot stand in a function that returns a value, so this one uses EXPECT and
  // each caller asserts the popup itself before using it.
  PopupResetPass* open() {
    LoginScene* login = runLogin();
    // No screen shows the forgot-password button; the dialog opens the way
    // that button would.
    engine::Node* forgot = harness::Harness::find(login->getContentNode(), LoginScene::kForgotTag);
    EXPECT_NE(forgot, nullptr);
    EXPECT_FALSE(forgot->isVisible());
    // The login's callback opens the dialog on BEGAN, while the popup's own buttons are pressed
    // with ENDED.
    login->menuCallBack(forgot, LoginScene::TouchEventType::BEGAN);
    auto* popup = dynamic_cast<PopupResetPass*>(h.mainLayer()->getChildByTag(LoginScene::kResetPopupTag));
    EXPECT_NE(popup, nullptr);
    h.advance(500);
    return popup;
  }
  void press(PopupResetPass* popup, int tag) {
    engine::Node* button = harness::Harness::find(popup, tag);
    // Leaves press() alone; the calling test runs on and fails at its next expectation.
    ASSERT_NE(button, nullptr);
    popup->menuPopupCallBack(button, PopupResetPass::TouchEventType::ENDED);
  }
};

TEST_F(Reset, CodeButtonOpensTheSmsComposerEachTimeAndSendsNothing) {
  Common::getInstance()->setResetPassTargetNumber("8079");
  Common::getInstance()->setResetPwSmsSyntax("VK MK");
  PopupResetPass* popup = open();
  ASSERT_NE(popup, nullptr);
  press(popup, PopupResetPass::kOtpTag);
  press(popup, PopupResetPass::kOtpTag);
  const auto calls = bridge::javaCallsOf("showSms");
  // An ASSERT, because the loop below would pass unnoticed on an empty list.
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(call.args[0]), "8079");
    EXPECT_EQ(std::get<std::string>(call.args[1]), "VK MK");
  }
  // Gives a stray request time to arrive before the frames are counted.
  pumpFor(std::chrono::milliseconds(50));
  // The total equals the count of type 1239, so one frame of another type would break it.
  EXPECT_EQ(server.frameCount(), sent(1239)) << "only the jackpot timer talks to the server";
}

TEST_F(Reset, ValidFormSendsNameCodeAndPasswordAndStaysOpen) {
  PopupResetPass* popup = open();
  ASSERT_NE(popup, nullptr);
  harness::typeInto(popup->getUserNameField(), "abc");
  // Seven characters typed, six kept; the shortened code is also what the request must carry.
  harness::typeInto(popup->getOtpField(), "1234567");
  EXPECT_EQ(popup->getOtpField()->getText(), "123456") << "the code takes six characters";
  harness::typeInto(popup->getNewPasswordField(), "newpass1");
  harness::typeInto(popup->getConfirmField(), "newpass1");
  press(popup, PopupResetPass::kResetTag);
  BINResetPasswordRequest sentReset = request<BINResetPasswordRequest>(kReset);
  EXPECT_EQ(sentReset.username(), "abc");
  EXPECT_EQ(sentReset.otp(), "123456");
  EXPECT_EQ(sentReset.password(), "newpass1");
  EXPECT_TRUE(engine::messageBoxCalls().empty());
  EXPECT_EQ(h.mainLayer()->getChildByTag(LoginScene::kResetPopupTag), popup);
  EXPECT_FALSE(h.logged("newpass1"));
}

TEST_F(Reset, RefusedFormShowsTheNativeMessageBox) {
  PopupResetPass* popup = open();
  ASSERT_NE(popup, nullptr);
  harness::typeInto(popup->getUserNameField(), "abc");
  harness::typeInto(popup->getOtpField(), "123456");
  // Equal and filled in, so the form gets past the blank and match checks and fails on its five
  // characters.
  harness::typeInto(popup->getNewPasswordField(), "12345");
  harness::typeInto(popup->getConfirmField(), "12345");
  press(popup, PopupResetPass::kResetTag);
  ASSERT_EQ(engine::messageBoxCalls().size(), 1u);
  EXPECT_EQ(engine::messageBoxCalls()[0].message, "INVALID_PASSWORD");
  EXPECT_EQ(engine::messageBoxCalls()[0].title, "CHANGE_PASS");
  pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.frameCount(), sent(1239)) << "only the jackpot timer talks to the server";
}

}  // namespace
}  // namespace logintest
