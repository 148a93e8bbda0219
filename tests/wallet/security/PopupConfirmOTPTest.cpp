// The OTP popup: what it explains, the SMS composer, the code it sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "MessageTypes.h"
#include "bridge/JavaBridge.h"
#include "security/PopupConfirmOTP.h"
#include "support/WalletFixture.h"
#include "verify.pb.h"

namespace {

using wallettest::WalletTest;

class OtpTest : public WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    bridge::setJavaCallRecording(true);
  }
  void TearDown() override {
    bridge::setJavaCallRecording(false);
    WalletTest::TearDown();
  }
  PopupConfirmOTP* open() {
    // The popup keeps a copy: the reply is gone before any button is tapped.
    auto config = std::make_unique<BINUserVerifyConfigResponse>();
    config->set_responsecode(true);
    config->set_verifiedsmssyntax("VK XT 3000000001");
    config->set_verifiedsmsnumber("8085");
    config->set_verifiedsmscost(15000);
    PopupConfirmOTP* popup = PopupConfirmOTP::create(*config);
    config.reset();
    EXPECT_NE(popup, nullptr);
    popup->showPopup();
    h.frames(1);
    return popup;
  }
  engine::Node* button(PopupConfirmOTP* popup, int tag) { return harness::Harness::find(popup, tag); }
};

TEST_F(OtpTest, ExplainsWhatToSendWhereAtWhatCost) {
  PopupConfirmOTP* popup = open();
  const std::string expected = text("MSG_VERIFY_ACCOUNT") + "VK XT 3000000001" + text("TXT_SEND") + "8085" +
                               text("MSG_VERIFY_ACCOUNT1") + "15.000" + text("TXT_CASH");
  EXPECT_EQ(PopupConfirmOTP::messageText(popup->getConfig()), expected);
  EXPECT_TRUE(shows(expected));
  EXPECT_EQ(popup->getParent(), main);
  EXPECT_EQ(popup->getLocalZOrder(), PopupConfirmOTP::kZOrder);
  EXPECT_EQ(harness::Harness::worldCenter(popup->getFrame()), visibleOrigin + engine::Vec2(0.5f * visibleSize.width, 0.5f * visibleSize.height));
  engine::ui::EditBox* box = popup->getCodeBox();
  EXPECT_TRUE(box->isPassword());
  EXPECT_EQ(box->getInputMode(), engine::ui::EditBox::InputMode::NUMERIC);
  EXPECT_EQ(box->getMaxLength(), 12);
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/otp_popup.png"));
}

TEST_F(OtpTest, TheSmsButtonOpensTheComposerWithTheCopiedNumberAndSyntax) {
  PopupConfirmOTP* popup = open();
  EXPECT_TRUE(h.tap(button(popup, PopupConfirmOTP::kSmsTag)));
  const auto calls = bridge::javaCalls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "8085");
  EXPECT_EQ(std::get<std::string>(calls[0].args[1]), "VK XT 3000000001");
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_EQ(popup->getParent(), main);
}

TEST_F(OtpTest, AnEmptyCodeIsRefusedForThreeSecondsAndACodeIsSentOnce) {
  PopupConfirmOTP* popup = open();
  EXPECT_TRUE(h.tap(button(popup, PopupConfirmOTP::kVerifyTag)));
  EXPECT_TRUE(senders.sent.empty());
  h.advance(3000);
  EXPECT_EQ(toasts(popup->getFrame()), std::vector<std::string>{text("MSG_NOT_OTP")});
  h.advance(1000);
  EXPECT_TRUE(toasts(popup->getFrame()).empty());

  harness::typeInto(popup->getCodeBox(), "556677");
  for (const std::string& shown : harness::texts(main)) EXPECT_EQ(shown.find("556677"), std::string::npos);
  harness::Held<PopupConfirmOTP> held(popup);
  EXPECT_TRUE(h.tap(button(popup, PopupConfirmOTP::kVerifyTag)));
  ASSERT_EQ(senders.types(), std::vector<int>{message_type::kUserVerify});
  EXPECT_EQ(senders.last<BINUserVerifyRequest>().otp(), "556677");
  EXPECT_EQ(popup->getParent(), nullptr) << "closes on send";
  EXPECT_EQ(logText().find("556677"), std::string::npos);
}

TEST_F(OtpTest, APastedCodeIsTrimmedAndABlankOneRefused) {
  const struct {
    std::string pasted;
    const char* sent;  // null: refused
  } cases[] = {{" 556677\n", "556677"}, {"\xC2\xA0" "556677 ", "556677"}, {"   ", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    forgetPendingRequests();
    senders.sent.clear();
    main->removeAllChildren();
    PopupConfirmOTP* popup = open();
    harness::Held<PopupConfirmOTP> held(popup);
    popup->getCodeBox()->setText(c.pasted);
    EXPECT_TRUE(h.tap(button(popup, PopupConfirmOTP::kVerifyTag)));
    if (!c.sent) {
      EXPECT_TRUE(senders.sent.empty());
      EXPECT_EQ(toasts(popup->getFrame()), std::vector<std::string>{text("MSG_NOT_OTP")});
      continue;
    }
    ASSERT_EQ(senders.count(message_type::kUserVerify), 1);
    EXPECT_EQ(senders.last<BINUserVerifyRequest>().otp(), c.sent);
  }
}

TEST_F(OtpTest, CloseHidesWithoutSending) {
  PopupConfirmOTP* popup = open();
  harness::Held<PopupConfirmOTP> held(popup);
  harness::typeInto(popup->getCodeBox(), "1234");
  EXPECT_TRUE(h.tap(button(popup, PopupConfirmOTP::kCloseTag)));
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_TRUE(senders.sent.empty());
}

}  // namespace
