// The security confirmation: its checks, the captcha exchange, how it closes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MessageTypes.h"
#include "captcha.pb.h"
#include "exchange.pb.h"
#include "security/NodeConfirmSecurity.h"
#include "support/WalletFixture.h"

namespace {

using wallettest::WalletTest;

// Keeps each callback in arrival order, so a test can check how many reports came as well as what
// they held. It is a template because the dialog hands back a value of its own type: int in most
// tests, BINAsset in the last.
template <class T>
struct Recorder : OnEvenListener<T> {
  struct Report {
    int code;
    T value;
    std::vector<std::string> texts;
  };
  using OnEvenListener<T>::onEvent;
  // The short form leaves texts empty, which is how a test tells a cancel from a confirmation. The
  // using-declaration above keeps the base class overloads visible, since declaring onEvent here
  // would otherwise hide them.
  void onEvent(int code, T value) override { reports.push_back({code, value, {}}); }
  void onEvent(int code, T value, std::string a, std::string b, std::string c) override {
    reports.push_back({code, value, {a, b, c}});
  }
  std::vector<Report> reports;
};

// Builds a server reply. When key and challenge are both empty the captcha submessage stays unset,
// and if either is given both fields are written. A message of nullopt leaves that field unset,
// while an empty string sets it to empty.
BINCaptchaResponse captcha(bool ok, const std::string& key, const std::string& challenge,
                           std::optional<std::string> message = std::nullopt) {
  BINCaptchaResponse r;
  r.set_responsecode(ok);
  if (!key.empty() || !challenge.empty()) {
    r.mutable_captcha()->set_securitykey(key);
    r.mutable_captcha()->set_captchachallenge(challenge);
  }
  if (message) r.set_message(*message);
  return r;
}

class SecurityDialogTest : public WalletTest {
 protected:
  // The value is set after create and before showing, because the dialog hands it back with its
  // reports. The clock then moves on so that the animated opening has time to run before a test
  // taps. ASSERT_NE cannot be used here, as it needs a function returning void.
  NodeConfirmSecurity<int>* open(int value = 77) {
    auto* dialog = NodeConfirmSecurity<int>::create(&listener, "Chuyển tiền", "Bạn muốn chuyển 500 Zup");
    EXPECT_NE(dialog, nullptr);
    dialog->value = value;
    dialog->showDlg(true);
    h.advance(300);
    return dialog;
  }
  engine::Node* button(SecurityConfirmDialog* dialog, int tag) { return harness::Harness::find(dialog, tag); }
  // Expecting the tap itself to succeed keeps a missed button from passing as a confirmation the
  // dialog refused.
  void tapOk(SecurityConfirmDialog* dialog) { EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kOkTag))); }
  // Searches by tag, not by pointer, so it can be asked after a dialog has closed, and a dialog
  // left over from an earlier row would count too.
  bool isOpen() const { return h.find(SecurityConfirmDialog::kTag) != nullptr; }
  Recorder<int> listener;
};

TEST_F(SecurityDialogTest, ChecksInOrderAndReportsOnlyWithAKey) {
  // The rows fix the order of the checks. The first lacks everything yet expects BLANK_SECURITY,
  // so the security code is checked before the captcha. The fourth has an answer but no key and
  // gets the same text as a blank answer.
  const struct {
    const char* security;
    const char* answer;
    const char* key;  // null: no captcha reply yet
    const char* toast;
  } cases[] = {
      {"", "", nullptr, "BLANK_SECURITY"},
      {"", "7", "k1", "BLANK_SECURITY"},
      {"123456", "", "k1", "TXT_BLANK_CAPTCHA"},
      {"123456", "7", nullptr, "TXT_BLANK_CAPTCHA"},
      {"123456", "7", "k1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.security) + "/" + c.answer + "/" + (c.key ? c.key : "none"));
    listener.reports.clear();
    // A refused row leaves its dialog open, so it is removed here; otherwise isOpen could find the
    // old one. Pending requests are dropped as well, so that the reply below belongs to this row's
    // dialog.
    main->removeAllChildren();
    forgetPendingRequests();
    auto* dialog = open();
    if (c.key) reply(captcha(true, c.key, "3 + 4"), message_type::kCaptcha);
    harness::typeInto(dialog->getSecurityBox(), c.security);
    harness::typeInto(dialog->getCaptchaBox(), c.answer);
    tapOk(dialog);
    h.advance(300);
    if (c.toast) {
      // Comparing the whole list demands exactly one toast: a row that fails both checks must
      // still show only the first.
      EXPECT_EQ(toasts(dialog->getFrame()), std::vector<std::string>{text(c.toast)});
      EXPECT_TRUE(listener.reports.empty());
      EXPECT_TRUE(isOpen()) << "the entries stay for another try";
    } else {
      ASSERT_EQ(listener.reports.size(), 1u);
      EXPECT_EQ(listener.reports[0].code, 1000);
      EXPECT_EQ(listener.reports[0].value, 77);
      // The order is security code, captcha key, captcha answer. The key comes from the server's
      // reply and the other two from the boxes, so texts[1] in later tests is the key.
      EXPECT_EQ(listener.reports[0].texts, (std::vector<std::string>{"123456", "k1", "7"}));
      EXPECT_FALSE(isOpen());
    }
  }
}

TEST_F(SecurityDialogTest, RefusedWithoutAKeyUntilOneArrives) {
  auto* dialog = open();
  harness::typeInto(dialog->getSecurityBox(), "123456");
  harness::typeInto(dialog->getCaptchaBox(), "7");
  tapOk(dialog);
  EXPECT_TRUE(listener.reports.empty());
  reply(captcha(true, "k9", "2 + 5"), message_type::kCaptcha);
  // Nothing is typed again before this tap, so its success also shows that the refused attempt
  // kept both entries.
  tapOk(dialog);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].texts[1], "k9");
}

TEST_F(SecurityDialogTest, CaptchaAtOpenAndOnRefreshEachReplyReplacingTheKey) {
  auto* dialog = open();
  // The count is cumulative: opening alone has sent one request, and the refresh below brings it
  // to two.
  ASSERT_EQ(senders.count(message_type::kCaptcha), 1);
  EXPECT_TRUE(senders.last<BINCaptchaRequest>().refresh());
  reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
  EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "3 + 4");

  EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kRefreshTag)));
  ASSERT_EQ(senders.count(message_type::kCaptcha), 2);
  EXPECT_TRUE(senders.last<BINCaptchaRequest>().refresh());
  EXPECT_TRUE(isOpen());
  reply(captcha(true, "k2", "8 - 1"), message_type::kCaptcha);
  EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "8 - 1");

  // A refused refresh leaves no challenge and tells why.
  EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kRefreshTag)));
  // Empty key and challenge mean this reply carries no captcha submessage, only the refusal and
  // its message.
  reply(captcha(false, "", "", std::string("Thử lại sau")), message_type::kCaptcha);
  EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "");
  EXPECT_FALSE(dialog->hasCaptchaKey());
  EXPECT_EQ(toasts(dialog->getFrame()), std::vector<std::string>{"Thử lại sau"});

  EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kRefreshTag)));
  // The refusal left no key behind, so the k2 reported below can only come from this reply.
  reply(captcha(true, "k2", "8 - 1"), message_type::kCaptcha);
  harness::typeInto(dialog->getSecurityBox(), "123456");
  harness::typeInto(dialog->getCaptchaBox(), "7");
  tapOk(dialog);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].texts[1], "k2");
}

// The server keeps only the key of its latest challenge: after a refresh
// the old challenge and its key are gone from the screen, OK says the
// challenge is blank, and a late reply to an older request brings nothing
// back; the new challenge's own reply does.
TEST_F(SecurityDialogTest, ARefreshBlanksTheChallengeUntilItsOwnReplyComes) {
  struct Case {
    const char* name;
    // Decides when k1 arrives. If true, it is on the dialog and the refresh must drop it; if
    // false, it comes after the second request has gone out and must be ignored.
    bool firstAnsweredBeforeRefresh;
  };
  for (const Case& c : {Case{"refresh after the first challenge came", true},
                        Case{"refresh before the first challenge came", false}}) {
    SCOPED_TRACE(c.name);
    listener.reports.clear();
    main->removeAllChildren();
    forgetPendingRequests();
    auto* dialog = open();
    if (c.firstAnsweredBeforeRefresh) reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
    harness::typeInto(dialog->getSecurityBox(), "123456");
    harness::typeInto(dialog->getCaptchaBox(), "7");
    EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kRefreshTag)));
    EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "") << "the old challenge is gone";
    EXPECT_FALSE(harness::showsText(dialog, "3 + 4"));
    // Both boxes are filled, so the blank captcha toast can only be due to the missing key.
    tapOk(dialog);
    h.advance(100);
    EXPECT_TRUE(listener.reports.empty()) << "no answer to the old challenge goes";
    EXPECT_EQ(toasts(dialog->getFrame()), std::vector<std::string>{text("TXT_BLANK_CAPTCHA")});
    if (!c.firstAnsweredBeforeRefresh) {
      reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
      EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "") << "a late reply to the first request";
      // An empty label alone would not show that the late key was dropped. If k1 had been stored
      // unseen, this tap would report it.
      tapOk(dialog);
      EXPECT_TRUE(listener.reports.empty());
    }
    reply(captcha(true, "k2", "8 - 1"), message_type::kCaptcha);
    EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "8 - 1");
    tapOk(dialog);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].texts[1], "k2");
  }
}

// What the dialog reports of pasted entries.
TEST_F(SecurityDialogTest, PastedEntriesAreTrimmed) {
  auto* dialog = open();
  reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
  dialog->getSecurityBox()->setText(" 123456\t");
  // The bytes C2 A0 are a no-break space in UTF-8, so trimming has to cover more than ASCII
  // blanks. The literal is split because the 7 would otherwise be read as part of the hex escape.
  dialog->getCaptchaBox()->setText("\xC2\xA0" "7 ");
  tapOk(dialog);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].texts, (std::vector<std::string>{"123456", "k1", "7"}));
}

TEST_F(SecurityDialogTest, AnEmptySuccessBlanksTheKeyAndAnEmptyMessageShowsNothing) {
  auto* dialog = open();
  reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
  EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kRefreshTag)));
  // A success with no captcha submessage and a message that is present but empty. The key must
  // still go, and no blank toast may appear.
  reply(captcha(true, "", "", std::string("")), message_type::kCaptcha);
  EXPECT_EQ(dialog->getCaptchaLabel()->getString(), "");
  EXPECT_FALSE(dialog->hasCaptchaKey());
  EXPECT_TRUE(toasts(dialog->getFrame()).empty());
}

TEST_F(SecurityDialogTest, CancelCloseAndOutsideTouch) {
  const struct {
    const char* name;
    int tag;  // 0: a touch outside the frame
    std::vector<int> codes;
  } cases[] = {
      {"cancel", SecurityConfirmDialog::kCancelTag, {1003}},
      {"close", SecurityConfirmDialog::kCloseTag, {}},
      {"outside", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener.reports.clear();
    auto* dialog = open();
    // A code is typed first, so the empty texts checked below show that cancelling does not pass
    // it on.
    harness::typeInto(dialog->getSecurityBox(), "123456");
    if (c.tag) {
      EXPECT_TRUE(h.tap(button(dialog, c.tag)));
    } else {
      // A point just inside the visible corner, clear of the frame. The touch must be claimed, not
      // merely followed by a close.
      EXPECT_TRUE(h.touchBegan(visibleOrigin + engine::Vec2(5, 5)));
      h.touchEnded(visibleOrigin + engine::Vec2(5, 5));
    }
    h.advance(300);
    std::vector<int> codes;
    for (const auto& r : listener.reports) {
      codes.push_back(r.code);
      EXPECT_TRUE(r.texts.empty()) << "cancel hands back the value only";
      EXPECT_EQ(r.value, 77);
    }
    // For close and outside the loop above runs zero times, so this comparison is what proves they
    // report nothing.
    EXPECT_EQ(codes, c.codes);
    EXPECT_FALSE(isOpen());
  }
}

// The screen that opened the dialog (a node of the scene) may leave first:
// the dialog closes with it and reports nothing to it after.
struct ScreenRecorder : engine::Node, Recorder<int> {
  static ScreenRecorder* create() { return engine::createAutoreleased<ScreenRecorder>(); }
};

TEST_F(SecurityDialogTest, ClosesWithTheScreenThatOpenedIt) {
  ScreenRecorder* screen = ScreenRecorder::create();
  main->addChild(screen);
  auto* dialog = NodeConfirmSecurity<int>::create(screen, "Chuyển tiền", "Bạn muốn chuyển 500 Zup");
  ASSERT_NE(dialog, nullptr);
  // Keeps the dialog alive after it closes, so the pointer stays valid to the end of the test.
  harness::Held<NodeConfirmSecurity<int>> keep(dialog);
  dialog->showDlg(true);
  h.advance(300);
  reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
  harness::typeInto(dialog->getSecurityBox(), "123456");
  harness::typeInto(dialog->getCaptchaBox(), "7");
  {
    // Removing the screen from its parent could free it, and its reports are read afterwards. The
    // inner scope ends this hold before the dialog's own.
    harness::Held<ScreenRecorder> kept(screen);
    screen->removeFromParent();
    // Key and both entries are in place and no time has passed since the screen left, so only its
    // absence can keep this tap from reporting.
    EXPECT_TRUE(h.tap(button(dialog, SecurityConfirmDialog::kOkTag)));
    EXPECT_TRUE(screen->reports.empty()) << "a screen that has left hears nothing";
    h.advance(300);
    EXPECT_FALSE(isOpen()) << "closed with its screen";
  }
  // Runs a frame once the hold on the screen has ended while the dialog is still held, so a dialog
  // outliving its listener gets exercised.
  h.frames(1);
}

TEST_F(SecurityDialogTest, LaysOutOverTheMainLayerWithTheCodeMasked) {
  auto* dialog = open();
  EXPECT_EQ(dialog->getParent(), main);
  EXPECT_EQ(dialog->getLocalZOrder(), SecurityConfirmDialog::kZOrder);
  EXPECT_EQ(dialog->getPosition(), visibleOrigin);
  EXPECT_EQ(dialog->getDimLayer()->getOpacity(), SecurityConfirmDialog::kDimOpacity);
  reply(captcha(true, "k1", "3 + 4"), message_type::kCaptcha);
  // Fifteen digits go in and the first twelve stay, so the trailing 234 is cut.
  harness::typeInto(dialog->getSecurityBox(), "918273645501234");
  harness::typeInto(dialog->getCaptchaBox(), "7777777777777777777");
  EXPECT_TRUE(dialog->getSecurityBox()->isPassword());
  EXPECT_EQ(dialog->getSecurityBox()->getText(), "918273645501") << "at most 12";
  EXPECT_EQ(dialog->getCaptchaBox()->getText(), "777777777777777") << "at most 15";
  EXPECT_EQ(dialog->getCaptchaBox()->getInputMode(), engine::ui::EditBox::InputMode::NUMERIC);
  // Searches for the first six digits, not the whole code, so that a partly shown code is caught
  // as well.
  for (const std::string& shown : harness::texts(main)) EXPECT_EQ(shown.find("918273"), std::string::npos) << shown;
  EXPECT_TRUE(shows("Bạn muốn chuyển 500 Zup"));
  EXPECT_TRUE(shows("Chuyển tiền"));
  // OK has not been tapped, so this text belongs to the layout and is not a toast.
  EXPECT_TRUE(showsKey("BLANK_SECURITY"));
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/security_dialog.png"));
}

// Covers the other way to build the dialog, an empty create followed by setters, with a protobuf
// message as the value.
TEST_F(SecurityDialogTest, TheAssetInstanceBehavesAlike) {
  Recorder<BINAsset> assets;
  auto* dialog = NodeConfirmSecurity<BINAsset>::create();
  ASSERT_NE(dialog, nullptr);
  dialog->setAnchorPoint(engine::Vec2::ZERO);
  dialog->setTitle("Đổi thưởng");
  dialog->setMessage("Thẻ 100K");
  dialog->setListener(&assets);
  // Nothing has set the code, so 1000 is the default for a dialog made without arguments.
  EXPECT_EQ(dialog->okCode, 1000);
  dialog->value.set_assetid(42);
  dialog->showDlg(false);
  h.advance(300);
  EXPECT_EQ(dialog->getDimLayer()->getOpacity(), 0) << "no dimming unless animated";
  reply(captcha(true, "k1", "1 + 1"), message_type::kCaptcha);
  harness::typeInto(dialog->getSecurityBox(), "1111");
  harness::typeInto(dialog->getCaptchaBox(), "2");
  tapOk(dialog);
  ASSERT_EQ(assets.reports.size(), 1u);
  EXPECT_EQ(assets.reports[0].value.assetid(), 42);
  EXPECT_EQ(assets.reports[0].texts, (std::vector<std::string>{"1111", "k1", "2"}));
}

}  // namespace
