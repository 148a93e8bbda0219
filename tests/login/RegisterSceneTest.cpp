// The registration screen: its checks, and the chain registration → login →
// lobby against a loopback server.
#include <string>

#include "LoginFixture.h"
#include "engine/UserDefault.h"
#include "login.pb.h"
#include "register.pb.h"

namespace logintest {
namespace {

// Checks the sign-up form as a table, then plays the registration screen against the loopback
// server. fill() and tapSignup() act for the person, request() takes what the client sent under a
// message id, and reply() answers under the same id. Accepting the registration makes the client
// send a login by itself, with the name and password just registered. An accepted login then opens
// the lobby and stores the account, unless it reports a running match. The steps have to be played
// in that order, since each answer sets off the next request.
constexpr int kRegister = 1000;
constexpr int kLogin = 1001;

struct SignupCase {
  const char* name;
  const char* password;
  const char* confirmation;
  const char* refusal;  // null: sent
};

TEST(RegisterForm, ChecksInOrder) {
  // Names of 3 and 12 characters pass, 2 and 13 do not; passwords of 6 and 12 pass, 5 and 13 do
  // not. "ab" with "x" and "y" breaks several rules at once and is refused for the name, so the
  // name is judged before the password. "ab\x7f" is three bytes long, but the control character is
  // dropped before counting, which leaves two. The spaces in " pass1 " stay and count. "s\xFF" is
  // a literal of its own because the "c" after it would otherwise be read as another hex digit.
  const SignupCase cases[] = {
      {"", "secret1", "secret1", "BLANK_USERNAME"},
      {"abc", "", "secret1", "BLANK_USERNAME"},
      {"abc", "secret1", "", "BLANK_USERNAME"},
      {"ab", "x", "y", "INVALID_USERNAME"},  // length before the space check
      {"a b c", "secret1", "secret1", "TXT_REMIND2"},
      {"abcdefghijklm", "secret1", "secret1", "INVALID_USERNAME"},
      {"abc", "12345", "12345", "INVALID_PASSWORD"},
      {"abc", "1234567890123", "1234567890123", "INVALID_PASSWORD"},
      {"abc", "123456", "1234567", "PASSWORD_NOT_MATCH"},
      {"abc", "123456", "123456", nullptr},
      {"abcdefghijkl", "123456789012", "123456789012", nullptr},
      // The name as it goes out: no control characters, no white space
      // around it.
      {"   ", "secret1", "secret1", "BLANK_USERNAME"},
      {"\x01\x02\x03", "secret1", "secret1", "BLANK_USERNAME"},
      {" abc ", "secret1", "secret1", nullptr},
      {"ab\x7f", "secret1", "secret1", "INVALID_USERNAME"},
      // The password exactly as typed, or refused.
      {"abc", " pass1 ", " pass1 ", nullptr},
      {"abc", "secret\x01", "secret\x01", "INVALID_PASSWORD"},
      {"abc", "s\xFF" "cret1", "s\xFF" "cret1", "INVALID_PASSWORD"},
  };
  for (const SignupCase& c : cases) {
    const char* got = checkRegisterForm(c.name, c.password, c.confirmation);
    // Some rows hold control characters or a byte that is not valid UTF-8; PrintToString escapes
    // them so that the failure message stays readable.
    EXPECT_STREQ(got ? got : "sent", c.refusal ? c.refusal : "sent")
        << ::testing::PrintToString(std::string(c.name)) << " / " << ::testing::PrintToString(std::string(c.password))
        << " / " << ::testing::PrintToString(std::string(c.confirmation));
  }
}

class Register : public LoginFixture {
 protected:
  // Null when the main layer is not a RegisterScene.
  RegisterScene* runRegister() {
    h.run(RegisterScene::createScene());
    return dynamic_cast<RegisterScene*>(h.mainLayer());
  }
  void tapSignup() { ASSERT_TRUE(h.tap(harness::Harness::find(h.mainLayer(), RegisterScene::kSignupTag))); }
  // Each text is committed as it is typed, so all three fields are readable by the time sign-up is
  // tapped.
  void fill(RegisterScene* scene, const std::string& name, const std::string& password, const std::string& again) {
    harness::typeInto(scene->getUserNameField(), name);
    harness::typeInto(scene->getPasswordField(), password);
    harness::typeInto(scene->getConfirmField(), again);
  }
  // Signs up as "newbie", accepts the registration and waits for the login
  // it sends.
  void registerUntilTheLogin(RegisterScene* scene) {
    fill(scene, "newbie", "pass1234", "pass1234");
    tapSignup();
    request<BINRegisterRequest>(kRegister);
    BINRegisterResponse created;
    created.set_responsecode(true);
    reply(kRegister, created);
    // The content is dropped here; the call is made so that the caller's login reply comes after
    // the request.
    request<BINLoginRequest>(kLogin);
  }
};

TEST_F(Register, AcceptedRegistrationLogsInAndOpensTheLobbyAsAnAccount) {
  // Set to another value beforehand, so that the 1 expected at the end can only come from this
  // login.
  setPrefInterger(KEY_LOGIN_TYPE, 2);  // a Facebook identity was used before
  RegisterScene* scene = runRegister();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Common::getInstance()->getGameState(), REGISTER);
  fill(scene, "newbie", "pass1234", "pass1234");
  tapSignup();

  BINRegisterRequest sentRegistration = request<BINRegisterRequest>(kRegister);
  EXPECT_EQ(sentRegistration.username(), "newbie");
  EXPECT_EQ(sentRegistration.password(), "pass1234");
  EXPECT_EQ(sentRegistration.confirmpassword(), "pass1234");
  // The field is present though its text is empty, which the value alone could not tell from a
  // field left out.
  EXPECT_TRUE(sentRegistration.has_displayname());
  EXPECT_EQ(sentRegistration.displayname(), "");
  EXPECT_TRUE(sentRegistration.has_mobile());

  BINRegisterResponse created;
  created.set_responsecode(true);
  reply(kRegister, created);
  BINLoginRequest sentLogin = request<BINLoginRequest>(kLogin);
  EXPECT_EQ(sentLogin.username(), "newbie");
  EXPECT_EQ(sentLogin.password(), "pass1234");

  BINLoginResponse in;
  in.set_responsecode(true);
  in.set_sessionid("reg-session-1");
  in.mutable_userinfo()->set_userid(31);
  in.mutable_userinfo()->set_username("newbie");
  reply(kLogin, in);
  ASSERT_TRUE(lobbyRunning());
  EXPECT_EQ(getStoredLoginType(), 1) << "the next automatic login uses the new account";
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "newbie");
  // The password is looked up in the credentials store; the preferences file is searched further
  // down to show that it is not there in plain text.
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "pass1234");
  EXPECT_EQ(Common::getInstance()->getUserId(), 31);
  EXPECT_EQ(Common::getInstance()->getSessionId(), "reg-session-1");

  // Writes the pending values out first; otherwise the search could pass on a file that does not
  // hold them yet.
  engine::UserDefault::getInstance()->flush();
  const std::string file =
      engine::FileUtils::getInstance()->getStringFromFile(engine::UserDefault::getInstance()->getFilePath());
  EXPECT_EQ(file.find("pass1234"), std::string::npos) << file;
  EXPECT_EQ(file.find("reg-session-1"), std::string::npos) << file;
  EXPECT_FALSE(h.logged("pass1234"));
}

TEST_F(Register, PastedNameGoesTrimmedToTheRegistrationAndTheLogin) {
  RegisterScene* scene = runRegister();
  // Two spaces in front, an escape character and a space behind: the trim has to work past the
  // control character to leave "newbie".
  fill(scene, "  newbie\x1b ", "pass1234", "pass1234");
  tapSignup();
  EXPECT_EQ(request<BINRegisterRequest>(kRegister).username(), "newbie");
  // The field is rewritten too, so the person sees the name that was sent.
  EXPECT_EQ(scene->getUserNameField()->getText(), "newbie");
  BINRegisterResponse created;
  created.set_responsecode(true);
  reply(kRegister, created);
  // The login must use the cleaned name as well, or it would ask for an account other than the one
  // registered.
  EXPECT_EQ(request<BINLoginRequest>(kLogin).username(), "newbie");
  BINLoginResponse in;
  in.set_responsecode(true);
  in.mutable_userinfo()->set_userid(31);
  in.mutable_userinfo()->set_username("newbie");
  reply(kLogin, in);
  ASSERT_TRUE(lobbyRunning());
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "newbie");
}

// A refusal without a text shows no empty box; the next one shows its text.
TEST_F(Register, RefusalWithoutATextShowsNoBox) {
  RegisterScene* scene = runRegister();
  fill(scene, "taken", "pass1234", "pass1234");
  tapSignup();
  request<BINRegisterRequest>(kRegister);
  BINRegisterResponse no;
  no.set_responsecode(false);
  reply(kRegister, no);
  // The same message is sent again, now with a text, so the text is the one difference between the
  // two replies.
  no.set_message("Ten da ton tai");
  reply(kRegister, no);
  // A box opened by the first reply would end this wait early and then fail on its text or on the
  // count.
  ASSERT_TRUE(pumpUntil([&] { return messageBox() != nullptr; }));
  EXPECT_EQ(messageBoxText(), "Ten da ton tai");
  EXPECT_EQ(messageBoxCount(), 1);
}

TEST_F(Register, RefusalsShowTheServerMessageAndKeepTheForm) {
  RegisterScene* scene = runRegister();
  fill(scene, "taken", "pass1234", "pass1234");
  tapSignup();
  request<BINRegisterRequest>(kRegister);
  BINRegisterResponse no;
  no.set_responsecode(false);
  no.set_message("Ten da ton tai");
  reply(kRegister, no);
  ASSERT_TRUE(pumpUntil([&] { return messageBoxText() == "Ten da ton tai"; }));
  // A refused registration must not go on to the login.
  EXPECT_EQ(sent(kLogin), 0u);
  EXPECT_EQ(scene->getUserNameField()->getText(), "taken");
  EXPECT_TRUE(lobbyMessages.empty());
}

TEST_F(Register, LoginReplyWithARunningMatchStaysAndKeepsNothing) {
  RegisterScene* scene = runRegister();
  registerUntilTheLogin(scene);
  BINLoginResponse in;
  in.set_responsecode(true);
  in.set_sessionid("s2");
  // The login itself succeeds; this flag alone keeps the client on the registration screen, with
  // no password stored.
  in.set_hasplayingmatch(true);
  reply(kLogin, in);
  // There is no event to wait for when nothing should happen, so a fixed time is pumped.
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(lobbyMessages.empty());
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "");
  EXPECT_EQ(h.mainLayer(), scene);
}

TEST_F(Register, LoginAfterRegistrationKeepsTheServersSettings) {
  Common* common = Common::getInstance();
  // Both start as false, so true afterwards has to come from the reply.
  common->setAutoReady(false);
  common->setAutoDenyInvitation(false);
  RegisterScene* scene = runRegister();
  registerUntilTheLogin(scene);
  BINLoginResponse in;
  in.set_responsecode(true);
  in.set_sessionid("s3");
  in.mutable_usersetting()->set_userid(31);
  in.mutable_usersetting()->set_autoready(true);
  in.mutable_usersetting()->set_autodenyinvitation(true);
  reply(kLogin, in);
  ASSERT_TRUE(lobbyRunning());
  EXPECT_TRUE(common->isAutoRead());
  EXPECT_TRUE(common->isAutoDenyInvitation());
  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  // With false as the fallback, a key that was never written fails the check.
  EXPECT_TRUE(defaults->getBoolForKey(KEY_AUTO_READY, false));
  EXPECT_TRUE(defaults->getBoolForKey(KEY_DENY_INVITES, false));
  // Common is shared with the tests that follow, so the settings are put back.
  common->setAutoReady(false);
  common->setAutoDenyInvitation(false);
}

TEST_F(Register, TextStillBeingTypedIsNotSeen) {
  RegisterScene* scene = runRegister();
  harness::typeInto(scene->getUserNameField(), "newbie");
  harness::typeInto(scene->getPasswordField(), "pass1234");
  // Uncommitted, the text is not yet the field's own, so the form sees an empty confirmation and
  // reports the key used for a blank field.
  harness::typeInto(scene->getConfirmField(), "pass1234", /*commit=*/false);
  tapSignup();
  EXPECT_EQ(messageBoxText(), "BLANK_USERNAME");
  pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(sent(kRegister), 0u);
}

TEST_F(Register, ReturnMovesToTheNextField) {
  RegisterScene* scene = runRegister();
  harness::typeInto(scene->getUserNameField(), "newbie");
  // typeInto commits the name, which ends the editing as Return does and opens the next field.
  EXPECT_TRUE(scene->getPasswordField()->isEditing());
  harness::typeInto(scene->getPasswordField(), "pass1234");
  EXPECT_TRUE(scene->getConfirmField()->isEditing());
  for (engine::ui::EditBox* box : {scene->getUserNameField(), scene->getPasswordField(), scene->getConfirmField()}) {
    EXPECT_EQ(box->getMaxLength(), RegisterScene::kMaxLength);
  }
}

TEST_F(Register, CancelGoesBackToTheLogin) {
  runRegister();
  engine::Node* cancel = harness::Harness::find(h.mainLayer(), RegisterScene::kCancelTag);
  ASSERT_TRUE(h.tap(cancel));
  // Leaves time for the change of scene before the main layer is read.
  h.advance(400);
  EXPECT_NE(dynamic_cast<LoginScene*>(h.mainLayer()), nullptr);
  EXPECT_EQ(Common::getInstance()->getGameState(), LOGIN);
}

}  // namespace
}  // namespace logintest
