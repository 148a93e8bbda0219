// The account edits (password, display name, phone, avatar): one record per
// update-user-info request (1200). The reply says nothing of what it
// answers: each edit is a request of its own in the reply book, keyed by its
// field, and its value is applied to the session when the server accepts
// that request, whichever screen is open by then. The password lives in
// memory only until its answer: it is never logged and goes nowhere but the
// credential store. Main thread.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "RequestBook.h"

class BINUpdateUserInfoResponse;

namespace account {

// Sends one record (field, old, new, confirmation) as 1200. An edit of a
// field waits for the answer to the one before it: false (and nothing
// sent) while that one waits.
bool sendEdit(int field, const std::string& oldValue, const std::string& newValue, const std::string& confirmValue);

// Whether an edit of this field waits for the server's answer.
bool isEditWaiting(int field);

// How an edit ended; accepted edits are applied already.
struct EditAnswer {
  int field = 0;
  replies::Outcome outcome = replies::Outcome::Answered;
  bool accepted = false;
  std::string message;  // the reply's message, when a reply came
};
// The next ended edit of one of `fields` (the first listed field first).
std::optional<EditAnswer> takeEditAnswer(std::initializer_list<int> fields);

// Forgets the edits under way and their answers (tests, a new session).
void forgetEdits();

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
