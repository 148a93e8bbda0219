// The account edits (password, display name, phone, avatar): one record per
// update-user-info request (1200). The request's own reply says nothing of
// what it answers, so the last edit sent is remembered here and applied to
// the session only when the server accepts it, with the value that was sent.
// The remembered password lives in memory only until the reply: it is
// never logged and goes nowhere but the credential store. Main thread.
#pragma once

#include <string>

class BINUpdateUserInfoResponse;

namespace account {

// The edit the last 1200 carried (field 0: none waiting).
struct SentEdit {
  int field = 0;
  std::string value;
};

// Sends one record (field, old, new, confirmation) as 1200 and remembers it,
// replacing any edit still waiting.
void sendEdit(int field, const std::string& oldValue, const std::string& newValue, const std::string& confirmValue);

// The reply to the waiting edit: when accepted, applies it (display name,
// avatar id, the pending phone becoming the stored phone, the new password
// in the credential store); either way it is forgotten (and the pending
// phone of a phone edit cleared). Returns what was sent (field 0 when nothing was waiting).
SentEdit applyEditReply(const BINUpdateUserInfoResponse& reply);

// The field of the edit waiting for its reply, 0 when none.
int waitingEditField();
void forgetWaitingEdit();

// The checks of the password form, first failure first: the language key to
// show, or null when the change may be sent. Lengths count characters.
const char* checkPasswordChange(const std::string& oldPassword, const std::string& newPassword,
                                const std::string& confirmation);

// How many digits a phone number may have (a setting; 9 to 12 at start).
struct PhoneNumberRule {
  int minDigits = 9;
  int maxDigits = 12;
};
PhoneNumberRule& phoneNumberRule();

// A phone number the phone form may send: digits only, an optional leading
// "+", between the given numbers of digits.
bool isPhoneNumber(const std::string& text, int minDigits, int maxDigits);

// Code points of a UTF-8 text.
int characterCount(const std::string& text);

}  // namespace account
