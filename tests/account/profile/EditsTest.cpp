/*
 * Drives the password, phone, display name and avatar forms through taps and typed text, then
 * checks the edit that goes out as message 1200 and what is stored once an answer comes. Two plain
 * tests call the form checks; the others run inside a fixture with a lobby, a clock and a record
 * of sent messages. The usual path is to open a form, fill it, tap save, read lastEdit(), then
 * call editReply() and compare the stored value before and after. Popups need h.advance() to open
 * or close, and loops over rows clear the sent messages between rounds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "Settings.h"
#include "engine/UserDefault.h"
#include "profile/PopupChangeAvatar.h"
#include "profile/PopupChangeDisplayName.h"
#include "profile/PopupChangePass.h"
#include "profile/PopupChangePhone.h"

namespace accounttest {
namespace {

// "đổiđổia": 7 characters in 13 bytes.
const std::string kVietnamese7 = "\xC4\x91\xE1\xBB\x95i\xC4\x91\xE1\xBB\x95i" "a";

// The rows fix which refusal wins when several apply. An empty field comes before a mismatch, and
// a mismatch before an unchanged password: abc123, abc123, abc124 gives PASSWORD_NOT_MATCH.
// Lengths 5 and 13 are refused while 6 and 12 pass, and ABC123 counts as a change from abc123.
TEST(PasswordChecks, InTheOrderTheFormReportsThem) {
  // These two sizes give the last row its point: 7 characters fit the limit of 12, but 13 bytes
  // would not, so a check that counted bytes would refuse it.
  ASSERT_EQ(account::characterCount(kVietnamese7), 7);
  ASSERT_EQ(kVietnamese7.size(), 13u);
  const struct {
    std::string oldPassword, newPassword, confirmation;
    const char* result;  // null: sent
  } cases[] = {
      {"", "abcdef", "abcdef", "BLANK_USERNAME"},
      {"abc123", "", "abcdef", "BLANK_USERNAME"},
      {"abc123", "abcdef", "", "BLANK_USERNAME"},
      {"a1b2c3", "abcdef", "abcdeg", "PASSWORD_NOT_MATCH"},
      {"abc123", "abc123", "abc123", "PASSWORD_NOT_CHANGE"},
      {"abc123", "abc123", "abc124", "PASSWORD_NOT_MATCH"},
      {"abc123", "abc12", "abc12", "INVALID_PASSWORD"},
      {"abc123", "abcdefghijklm", "abcdefghijklm", "INVALID_PASSWORD"},
      {"abc123", "abcdef", "abcdef", nullptr},
      {"abc123", "abcdefghijkl", "abcdefghijkl", nullptr},
      {"abc123", "ABC123", "ABC123", nullptr},
      {"abc123", kVietnamese7, kVietnamese7, nullptr},
  };
  for (const auto& k : cases) {
    const char* got = account::checkPasswordChange(k.oldPassword, k.newPassword, k.confirmation);
    // EXPECT_STREQ treats two null pointers as equal and a null against a text as a failure, so
    // one line covers both the refused and the sent rows.
    EXPECT_STREQ(got, k.result) << k.oldPassword << " / " << k.newPassword << " / " << k.confirmation;
  }
}

// Each bound is tried from the side that matters: 9 digits pass and 13 are refused. The text with
// an inner space is 12 characters long and the one with a letter is 10, so both fail for their
// content and not for their length.
TEST(PhoneChecks, DigitsWithAnOptionalPlus) {
  const struct {
    const char* text;
    bool sent;
  } cases[] = {{"0912345678", true},       {"+84912345678", true},   {"091234567", true},
               {"abc", false},             {"", false},              {"12", false},
               {"+", false},               {"09123a5678", false},    {"++84912345678", false},
               {"0912345678901", false},   {"84 912345678", false}};
  for (const auto& k : cases) EXPECT_EQ(account::isPhoneNumber(k.text, 9, 12), k.sent) << k.text;
}

class EditsTest : public ProfileTest {
 protected:
  // Goes through the profile's own button, so the profile must be able to open from the current
  // scene. The result is null when no form appeared within the 500 ms, which is why callers assert
  // it before use.
  PopupChangePass* openPasswordForm() {
    openProfile();
    h.tap(h.find(profile(), NodeHoSo::kPasswordTag));
    h.advance(500);
    return first<PopupChangePass>();
  }
  // Reads the file in one piece, line breaks included, so a search can't miss a text that spans
  // lines. A file that can't be opened gives an empty string and no error.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Follows one password from the fields to the credential store. The old value has to survive until
// the answer, and neither password may turn up in the log or the settings file.
TEST_F(EditsTest, APasswordChangeIsMaskedSentOnceAndKeptOnlyInTheCredentialStore) {
  setPrefString(KEY_USER_NAME, "username");
  setPrefString(KEY_USER_PASSWORD, "oldpass1");
  PopupChangePass* form = openPasswordForm();
  ASSERT_NE(form, nullptr);
  // All three fields are checked, since one unmasked field would be enough to show a password. The
  // limit of 12 is the same upper bound that checkPasswordChange applies.
  for (engine::ui::EditBox* box : {form->getOldField(), form->getNewField(), form->getConfirmField()}) {
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isPassword());
    EXPECT_EQ(box->getMaxLength(), 12);
  }
  harness::typeInto(form->getOldField(), "oldpass1");
  harness::typeInto(form->getNewField(), kVietnamese7);
  harness::typeInto(form->getConfirmField(), kVietnamese7);
  EXPECT_EQ(form->getNewField()->getDisplayedText().find(kVietnamese7), std::string::npos) << "masked";
  harness::expectButtonsReachable(form);
  h.tap(h.find(form, PopupChangePass::kSaveTag));
  // Counted straight after the tap with no time advanced, so the edit has to leave within the tap
  // itself and not when the form finishes closing.
  ASSERT_EQ(senders.count(1200), 1);
  const BINEditingInfo& edit = lastEdit();
  // The field number tells the kinds of edit apart on the shared message 1200: 6 here, and 1 for
  // the display name, 3 for the phone and 5 for the avatar in the tests below.
  EXPECT_EQ(edit.infofield(), 6);
  EXPECT_EQ(edit.oldvalue(), "oldpass1");
  EXPECT_EQ(edit.newvalue(), kVietnamese7);
  EXPECT_EQ(edit.confirmvalue(), kVietnamese7);
  // The form is gone before the answer is delivered, so storing the new password can't depend on
  // the form still being there.
  h.advance(500);
  EXPECT_TRUE(h.findAll<PopupChangePass>().empty()) << "closed at once";
  EXPECT_EQ(getPrefString(KEY_USER_PASSWORD), "oldpass1") << "nothing stored before the answer";

  editReply(true, "Đổi mật khẩu thành công");
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), kVietnamese7) << "the next automatic login";
  EXPECT_EQ(messageBox(), "Đổi mật khẩu thành công");
  // Flushed first so that the file read next reflects the settings as they now stand, after the
  // password has been replaced.
  engine::UserDefault::getInstance()->flush();
  const std::string settings = readFile(engine::UserDefault::getInstance()->getFilePath());
  for (const std::string& secret : {std::string("oldpass1"), kVietnamese7}) {
    EXPECT_FALSE(h.logged(secret)) << "a password in the log";
    EXPECT_EQ(settings.find(secret), std::string::npos) << "a password in the settings file";
  }
}

// The typed old password has 6 characters and differs from the new one, so it meets the form's own
// rules although oldpass1 is stored. The refusal therefore comes from the answer, whose text is
// what the box shows.
TEST_F(EditsTest, ARefusedPasswordChangeKeepsTheStoredPassword) {
  setPrefString(KEY_USER_NAME, "username");
  setPrefString(KEY_USER_PASSWORD, "oldpass1");
  PopupChangePass* form = openPasswordForm();
  ASSERT_NE(form, nullptr);
  harness::typeInto(form->getOldField(), "wrong1");
  harness::typeInto(form->getNewField(), "newpass1");
  harness::typeInto(form->getConfirmField(), "newpass1");
  h.tap(h.find(form, PopupChangePass::kSaveTag));
  h.advance(500);
  editReply(false, "Mật khẩu cũ không đúng");
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "oldpass1");
  EXPECT_EQ(messageBox(), "Mật khẩu cũ không đúng");
}

// The new password has 5 characters, one too few. The form stays open behind the message so that
// the player can correct it, and the stored password plays no part.
TEST_F(EditsTest, TheFormsRefusalIsShownAndNothingSent) {
  PopupChangePass* form = openPasswordForm();
  ASSERT_NE(form, nullptr);
  harness::typeInto(form->getOldField(), "abc123");
  harness::typeInto(form->getNewField(), "abc12");
  harness::typeInto(form->getConfirmField(), "abc12");
  h.tap(h.find(form, PopupChangePass::kSaveTag));
  h.advance(300);
  EXPECT_EQ(senders.count(1200), 0);
  EXPECT_EQ(messageBox(), harness::gameText("INVALID_PASSWORD"));
  EXPECT_FALSE(form->isClosing());
}

// Adds a way to start without a display name, and a listener that records what the name popup
// reports.
class DisplayNameTest : public EditsTest {
 protected:
  // Every event adds one entry to both lists, so equal indexes belong to the same event and
  // comparing a whole list also checks how many events came.
  struct Listener : OnEvenListener<std::string> {
    void onEvent(int code, std::string value) override {
      codes.push_back(code);
      names.push_back(value);
    }
    std::vector<int> codes;
    std::vector<std::string> names;
  };
  // Right after login, with no display name of its own.
  PopupChangeDisplayName* forced() {
    // The name has to be empty before the lobby opens, because the popup then comes up by itself
    // with no tap from the test.
    Common::getInstance()->setDisplayName("");
    openLobby(true);
    h.advance(500);
    return first<PopupChangeDisplayName>();
  }
};

// Tries both ways out, the close button and a tap outside the frame. The close button answers with
// a toast that asks for a name.
TEST_F(DisplayNameTest, TheLobbyForcesItAfterLoginAndItCannotBeClosedBeforeANameIsAccepted) {
  PopupChangeDisplayName* p = forced();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getNameField()->getMaxLength(), 15);
  harness::expectButtonsReachable(p);
  h.tap(h.find(p, PopupChangeDisplayName::kCloseTag));
  h.advance(100);
  EXPECT_TRUE(toastShows(harness::gameText("TXT_BLANK_DISPLAYNAME")));
  EXPECT_FALSE(p->isClosing());
  h.tapAt(engine::Vec2(5, 5));  // outside the frame
  h.advance(300);
  EXPECT_FALSE(p->isClosing());
  // Comparing the pointer shows that the same popup stayed, and not that one closed and another
  // was opened in its place.
  EXPECT_EQ(first<PopupChangeDisplayName>(), p);
}

TEST_F(DisplayNameTest, TheChecksThenTheNameSentIsTheOneStored) {
  PopupChangeDisplayName* p = forced();
  ASSERT_NE(p, nullptr);
  const struct {
    const char* name;
    const char* toast;
  } cases[] = {{"", "BLANK_USERNAME"}, {"UserName", "TXT_VERIFY_DISPLAYNAME"}, {"USERNAME", "TXT_VERIFY_DISPLAYNAME"}};
  // One popup serves all the rows, so a refusal has to leave it usable. The two spellings of
  // username are refused whatever their letter case.
  for (const auto& k : cases) {
    harness::retype(p->getNameField(), k.name);
    h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
    h.advance(100);
    EXPECT_TRUE(toastShows(harness::gameText(k.toast))) << k.name;
  }
  // Nothing clears the record inside the loop, so this zero covers all three refusals together.
  EXPECT_EQ(senders.count(1200), 0);

  // Differs from the refused names in its accented last letter alone, which is enough to count as
  // another name.
  harness::retype(p->getNameField(), "usernamé");
  h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
  ASSERT_EQ(senders.count(1200), 1);
  EXPECT_EQ(lastEdit().infofield(), 1);
  EXPECT_EQ(lastEdit().newvalue(), "usernamé");
  EXPECT_FALSE(p->isClosing()) << "it waits for the answer";

  editReply(false, "Tên đã có người dùng");
  EXPECT_TRUE(toastShows("Tên đã có người dùng"));
  // forced() left the display name empty, yet it is expected to read as username here, and the
  // refused usernamé must not have replaced it.
  EXPECT_EQ(Common::getInstance()->getDisplayName(), "username") << "a refusal keeps the old name";
  EXPECT_FALSE(p->isClosing());

  harness::retype(p->getNameField(), "Tên Mới");
  h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
  // The field is changed after the first tap while that edit still waits. The count stays at 2,
  // the refused name and this one, and the stored name must come from the edit sent and not from
  // the field's present text.
  harness::retype(p->getNameField(), "changed meanwhile");
  h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
  EXPECT_EQ(senders.count(1200), 2) << "a second name waits for the first one's answer";
  editReply(true);
  EXPECT_EQ(Common::getInstance()->getDisplayName(), "Tên Mới") << "what was sent";
  EXPECT_TRUE(p->isAccepted());
  h.advance(500);
  // An accepted name closes the popup by itself, in contrast to the refusal above, which left it
  // open for another try.
  EXPECT_TRUE(h.findAll<PopupChangeDisplayName>().empty());
  EXPECT_NE(h.dump().find("Tên Mới"), std::string::npos) << "the lobby's name label";
}

// A name as typed or pasted: what the server gets, keeps and every player
// sees is the name without control characters or the spaces around it.
TEST_F(DisplayNameTest, ANameGoesCleanAndABlankOneIsRefused) {
  PopupChangeDisplayName* p = forced();
  ASSERT_NE(p, nullptr);
  // Control characters are dropped one by one, not as whole escape sequences: the \x1b goes but
  // the printable [1m after it stays. The bytes \xC2\xA0 are a no-break space, trimmed at the end
  // like a plain one, while the space inside Lan Xinh is kept.
  const struct {
    const char* name;
    std::string typed;
    const char* sent;   // null: refused with the toast
    const char* toast;
  } cases[] = {
      {"escape codes", "R\x01ồng\x1b[1mV\x7f", "Rồng[1mV", nullptr},
      {"pasted with spaces around", "  Lan Xinh \xC2\xA0", "Lan Xinh", nullptr},
      {"spaces only", "    ", nullptr, "BLANK_USERNAME"},
      {"control characters only", "\x01\x02", nullptr, "BLANK_USERNAME"},
      {"the user name with spaces around", " UserName ", nullptr, "TXT_VERIFY_DISPLAYNAME"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    senders.sent.clear();
    // Sets the raw text directly, the way a paste would bring it, in place of the typing helper
    // that other tests use.
    p->getNameField()->setText(k.typed);
    h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
    h.advance(100);
    if (!k.sent) {
      EXPECT_EQ(senders.count(1200), 0);
      EXPECT_TRUE(toastShows(harness::gameText(k.toast)));
      continue;
    }
    ASSERT_EQ(senders.count(1200), 1);
    EXPECT_EQ(lastEdit().newvalue(), k.sent);
    // A refusal ends the waiting edit and keeps the popup open. Without an answer the next row's
    // save would be held back, and an acceptance would close the popup.
    editReply(false, "thử tên khác");
  }
  // The literal is split because B is a hexadecimal digit: written in one piece, \x07B would be
  // read as a single character and the name would lose its first letter.
  harness::retype(p->getNameField(), "\x07" "Bạn Mới ");
  h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
  editReply(true);
  EXPECT_EQ(Common::getInstance()->getDisplayName(), "Bạn Mới") << "the name kept is the one sent";
}

// Once typed, three masked fields look alike: each keeps its name beside it.
TEST_F(EditsTest, EachPasswordFieldIsNamedBesideIt) {
  PopupChangePass* form = openPasswordForm();
  ASSERT_NE(form, nullptr);
  const struct {
    engine::ui::EditBox* field;
    const char* key;
  } rows[] = {{form->getOldField(), "OLD_PASS_TEXT"},
              {form->getNewField(), "NEW_PASS_TEXT"},
              {form->getConfirmField(), "CONFIRM_PASS_TEXT"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // Filled in before the search, so that a hint shown only in an empty field can't pass for the
    // caption.
    harness::typeInto(row.field, "secret12");
    const std::string name = harness::gameText(row.key);
    const engine::Label* caption = nullptr;
    // Looks for a visible label whose whole text equals the caption. If several match, the last
    // one visited is kept.
    harness::Harness::walk(form, [&](engine::Node* n) {
      auto* label = dynamic_cast<engine::Label*>(n);
      if (label && label->getString() == name && harness::Harness::visibleInTree(label)) caption = label;
    });
    ASSERT_NE(caption, nullptr) << "no name beside the field";
    engine::Node* frame = row.field->getParent();
    const engine::Rect box = caption->getBoundingBox();
    // A bounding box is given in the coordinates of the node's parent, so the parent does the
    // conversion. Caption and frame may have different parents, and only world positions can be
    // compared.
    const engine::Vec2 captionRight = caption->getParent()->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMidY()));
    const engine::Vec2 frameLeft = frame->getParent()->convertToWorldSpace(
        engine::Vec2(frame->getBoundingBox().getMinX(), frame->getBoundingBox().getMidY()));
    EXPECT_LT(captionRight.x, frameLeft.x) << "the name runs into its field";
    EXPECT_NEAR(captionRight.y, frameLeft.y, 1.f) << "on the field's row";
    // The caption's left edge must lie to the right of the origin of the node that holds the
    // frames. Only x is used, so the 0 given for y has no effect.
    EXPECT_GT(caption->getParent()->convertToWorldSpace(engine::Vec2(box.getMinX(), 0)).x,
              row.field->getParent()->getParent()->convertToWorldSpace(engine::Vec2::ZERO).x)
        << "inside the popup";
  }
}

// The password and phone forms: a password is sent exactly as typed or not
// at all; a pasted phone number loses the spaces around it.
TEST_F(EditsTest, APasswordThatCannotGoOutIsRefusedAndAPhoneIsTrimmed) {
  // The new passwords have between 6 and 12 characters, so length can't be what refuses them, even
  // though the message is the same INVALID_PASSWORD. The spaces around new pass must arrive
  // unchanged.
  const struct {
    const char* name;
    std::string oldPassword, newPassword;
    bool sent;
  } cases[] = {
      {"a control character in the new one", "oldpass1", "new\x01pass", false},
      {"bytes that are not UTF-8 in the old one", "old\xFFpass", "newpass1", false},
      {"spaces are part of a password", "oldpass1", " new pass ", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Drops any edit still waiting, then opens a fresh lobby, so that no row is held back by what
    // an earlier one left behind.
    account::forgetEdits();
    senders.sent.clear();
    openLobby();
    PopupChangePass* form = openPasswordForm();
    ASSERT_NE(form, nullptr);
    form->getOldField()->setText(k.oldPassword);
    form->getNewField()->setText(k.newPassword);
    // The confirmation repeats the new password, which rules out a mismatch as the reason for a
    // refusal.
    form->getConfirmField()->setText(k.newPassword);
    h.tap(h.find(form, PopupChangePass::kSaveTag));
    h.advance(300);
    ASSERT_EQ(senders.count(1200), k.sent ? 1 : 0);
    if (k.sent) {
      EXPECT_EQ(lastEdit().newvalue(), k.newPassword);
    } else {
      EXPECT_EQ(messageBox(), harness::gameText("INVALID_PASSWORD"));
    }
  }
  // The last row's edit was sent and not answered, so it is forgotten and the record emptied
  // before the phone form is counted.
  account::forgetEdits();
  senders.sent.clear();
  PopupChangePhone* phone = PopupChangePhone::createPopup("x");
  phone->showPopup();
  h.advance(500);
  // With its space and line break the text would fail the digits-only rule, so it goes out only
  // because it is trimmed to 10 digits before the check.
  phone->getPhoneField()->setText(" 0912345678\n");
  h.tap(h.find(phone, PopupChangePhone::kSaveTag));
  ASSERT_EQ(senders.count(1200), 1);
  EXPECT_EQ(lastEdit().newvalue(), "0912345678");
}

TEST_F(DisplayNameTest, TheListenerHearsTheAcceptedName) {
  // The popup is given the address of this local object, which has to live until the answer has
  // been handled.
  Listener listener;
  openTable();
  PopupChangeDisplayName* p = PopupChangeDisplayName::create();
  ASSERT_NE(p, nullptr);
  table->addChild(p, 53);
  p->setEvent(&listener);
  p->appear();
  h.advance(500);
  harness::typeInto(p->getNameField(), "Bạn Mới");
  h.tap(h.find(p, PopupChangeDisplayName::kSaveTag));
  editReply(true, "Đã đổi tên");
  // Comparing the whole list proves that the listener was called exactly once, with the name that
  // was sent.
  ASSERT_EQ(listener.names, std::vector<std::string>{"Bạn Mới"});
  EXPECT_EQ(listener.codes, std::vector<int>{1000});
  EXPECT_EQ(messageBox(), "Đã đổi tên");
}

class AvatarPickTest : public EditsTest {
 protected:
  // Opens the profile first and then its avatar button, so it needs a scene from which the profile
  // can be reached. Null means that no picker appeared.
  PopupChangeAvatar* openPicker() {
    openProfile();
    h.tap(h.find(profile(), NodeHoSo::kAvatarTag));
    h.advance(500);
    return first<PopupChangeAvatar>();
  }
};

// The picker works with indexes and the message with ids that start at 100000: a stored 100003
// opens on index 3, and picking index 5 sends the text 100005. The highlight moves at the tap,
// before anything is saved.
TEST_F(AvatarPickTest, APickIsSentAndAppliedOnlyWhenAccepted) {
  Common::getInstance()->setAvatarId(100003);
  PopupChangeAvatar* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->getPickedIndex(), 3);
  EXPECT_EQ(picker->getHighlight()->getPosition(), picker->getAvatarButton(3)->getPosition());
  harness::expectButtonsReachable(picker);
  h.tap(picker->getAvatarButton(5));
  EXPECT_EQ(picker->getHighlight()->getPosition(), picker->getAvatarButton(5)->getPosition());
  h.tap(h.find(picker, PopupChangeAvatar::kSaveTag));
  ASSERT_EQ(senders.count(1200), 1);
  EXPECT_EQ(lastEdit().infofield(), 5);
  EXPECT_EQ(lastEdit().newvalue(), "100005");
  EXPECT_EQ(Common::getInstance()->getAvatarId(), 100003) << "not before the answer";
  h.advance(500);
  editReply(true);
  EXPECT_EQ(Common::getInstance()->getAvatarId(), 100005);
  EXPECT_EQ(profile()->getAvatarPicture()->describeImage(), account::ownAvatarPicture(5));
}

TEST_F(AvatarPickTest, ARefusalLeavesTheAvatarAndTheLastAvatarIsSentWhole) {
  Common::getInstance()->setAvatarId(100030);
  PopupChangeAvatar* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->getPickedIndex(), 0) << "a stored id outside the own avatars";
  // Scrolled first because a tap lands on a screen position, and avatar 21 has to be in view to
  // receive it.
  picker->getScrollView()->jumpToBottom();
  h.tap(picker->getAvatarButton(21));
  h.tap(h.find(picker, PopupChangeAvatar::kSaveTag));
  EXPECT_EQ(lastEdit().newvalue(), "100021");
  h.advance(500);
  editReply(false, "Không đổi được");
  EXPECT_EQ(Common::getInstance()->getAvatarId(), 100000) << "the stored 100030 as the session reads it";
  EXPECT_EQ(messageBox(), "Không đổi được");
}

// An avatar and a password change both under way: each answer settles its
// own edit, in the order they were sent.
TEST_F(AvatarPickTest, TwoEditsUnderWayEachTakeTheirOwnAnswer) {
  // The first two rows would catch swapped answers: with true then false, a mix-up would change
  // the password and leave the avatar.
  const struct {
    bool avatarAccepted, passwordAccepted;
  } rows[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.avatarAccepted) + "/" + std::to_string(row.passwordAccepted));
    // The stored values are set again in every row, since an accepted edit of the row before has
    // changed them.
    setPrefString(KEY_USER_NAME, "username");
    setPrefString(KEY_USER_PASSWORD, "oldpass1");
    Common::getInstance()->setAvatarId(100003);
    PopupChangeAvatar* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    h.tap(picker->getAvatarButton(5));
    h.tap(h.find(picker, PopupChangeAvatar::kSaveTag));
    h.advance(500);
    // Taps the button on the profile that is already open. openPasswordForm() would open the
    // profile again.
    h.tap(h.find(profile(), NodeHoSo::kPasswordTag));
    h.advance(500);
    PopupChangePass* form = first<PopupChangePass>();
    ASSERT_NE(form, nullptr);
    harness::typeInto(form->getOldField(), "oldpass1");
    harness::typeInto(form->getNewField(), "newpass1");
    harness::typeInto(form->getConfirmField(), "newpass1");
    h.tap(h.find(form, PopupChangePass::kSaveTag));
    h.advance(500);
    ASSERT_EQ(senders.count(1200), 2);

    // The answers carry nothing here that names their edit, so order alone pairs them: the avatar
    // was sent first and takes the first answer.
    editReply(row.avatarAccepted);
    editReply(row.passwordAccepted);
    EXPECT_EQ(Common::getInstance()->getAvatarId(), row.avatarAccepted ? 100005 : 100003);
    EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), row.passwordAccepted ? "newpass1" : "oldpass1");
    EXPECT_FALSE(account::isEditWaiting(Common::UPDATE_AVATAR));
    EXPECT_FALSE(account::isEditWaiting(Common::UPDATE_PASSWORD));
    // Back to the lobby for the next row.
    while (PopupMessageBox* box = first<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
    // The boxes above go first and then the profile, so that the next row can reach the lobby's
    // avatar again.
    popup()->removeFromParentAndCleanup(true);
    h.advance(100);
    senders.sent.clear();
  }
}

// An edit waits for its answer: the button of its kind takes no tap till
// then, nor is a second one of its kind sent; its end without an answer
// frees it too.
TEST_F(AvatarPickTest, ASecondEditOfAKindWaitsForTheFirstsEnd) {
  const struct {
    const char* name;
    bool answered;  // else the answer comes after the edit's time ran out
  } rows[] = {{"answered", true}, {"timed out", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PopupChangeAvatar* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    h.tap(picker->getAvatarButton(4));
    h.tap(h.find(picker, PopupChangeAvatar::kSaveTag));
    // The second tap comes before any time has passed, while the picker is still there, and must
    // not send a second edit.
    h.tap(h.find(picker, PopupChangeAvatar::kSaveTag));
    h.advance(500);
    EXPECT_EQ(senders.count(1200), 1);
    EXPECT_TRUE(account::isEditWaiting(Common::UPDATE_AVATAR));
    h.tap(h.find(profile(), NodeHoSo::kAvatarTag));
    h.advance(500);
    EXPECT_TRUE(all<PopupChangeAvatar>().empty()) << "the avatar button waits";
    // Called past the buttons and with another avatar id, so the block lies in sendEdit() itself
    // and depends on the kind of edit, not on its value.
    EXPECT_FALSE(account::sendEdit(Common::UPDATE_AVATAR, "", "100006", ""));
    EXPECT_EQ(senders.count(1200), 1);
    if (row.answered) {
      editReply(true);
    } else {
      // Unanswered in time, it keeps its place until its late answer.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs));
      // The two waits of 500 above come on top of the full timeout, so the edit's time has
      // certainly run out here.
      EXPECT_TRUE(account::isEditWaiting(Common::UPDATE_AVATAR));
      editReply(true);
    }
    EXPECT_FALSE(account::isEditWaiting(Common::UPDATE_AVATAR));
    h.tap(h.find(profile(), NodeHoSo::kAvatarTag));
    h.advance(500);
    EXPECT_EQ(all<PopupChangeAvatar>().size(), 1u) << "free again";
    for (PopupChangeAvatar* open : all<PopupChangeAvatar>()) open->removeFromParentAndCleanup(true);
    while (PopupMessageBox* box = first<PopupMessageBox>()) box->removeFromParentAndCleanup(true);
    popup()->removeFromParentAndCleanup(true);
    h.advance(100);
    senders.sent.clear();
  }
}

TEST_F(EditsTest, ThePhoneIsStoredOnlyAfterASuccessfulPhoneChange) {
  openProfile();
  PopupChangePhone* form = PopupChangePhone::createPopup("x");
  ASSERT_NE(form, nullptr);
  form->showPopup();
  h.advance(500);
  EXPECT_EQ(form->getPhoneField()->getText(), "0900000000");
  // The three refusals share one form and one count, which must still be zero after the last of
  // them.
  for (const char* bad : {"abc", "", "12"}) {
    harness::retype(form->getPhoneField(), bad);
    h.tap(h.find(form, PopupChangePhone::kSaveTag));
    EXPECT_EQ(senders.count(1200), 0) << bad;
  }
  harness::retype(form->getPhoneField(), "+84912345678");
  h.tap(h.find(form, PopupChangePhone::kSaveTag));
  ASSERT_EQ(senders.count(1200), 1);
  EXPECT_EQ(lastEdit().infofield(), 3);
  EXPECT_EQ(lastEdit().newvalue(), "+84912345678");
  EXPECT_EQ(Common::getInstance()->getPhoneNumber(), "0900000000");
  h.advance(500);
  editReply(true);
  EXPECT_EQ(Common::getInstance()->getPhoneNumber(), "+84912345678");
  // Success moves the number: it becomes the stored phone and the pending one is emptied.
  EXPECT_EQ(Common::getInstance()->getNewPhone(), "");

  // Another edit's success leaves the stored phone alone.
  Common::getInstance()->setNewPhone("0999999999");
  // A pending number is present while an avatar edit succeeds. If any success stored the phone, it
  // would now read 0999999999.
  account::sendEdit(Common::UPDATE_AVATAR, "", "100001", "");
  editReply(true);
  EXPECT_EQ(Common::getInstance()->getPhoneNumber(), "+84912345678");
  EXPECT_EQ(Common::getInstance()->getNewPhone(), "0999999999");
}

}  // namespace
}  // namespace accounttest
