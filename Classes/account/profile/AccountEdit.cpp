#include "AccountEdit.h"

#include "Common.h"
#include "RequestSenders.h"
#include "Settings.h"
#include "TableSenders.h"
#include "update_user_info.pb.h"

namespace account {

namespace {

SentEdit& waiting() {
  static SentEdit edit;
  return edit;
}

void wipe(std::string& text) {
  text.assign(text.size(), '\0');
  text.clear();
}

}  // namespace

PhoneNumberRule& phoneNumberRule() {
  static PhoneNumberRule rule;
  return rule;
}

void sendEdit(int field, const std::string& oldValue, const std::string& newValue, const std::string& confirmValue) {
  forgetWaitingEdit();
  BINEditingInfo info;
  info.set_infofield(field);
  info.set_oldvalue(oldValue);
  info.set_newvalue(newValue);
  info.set_confirmvalue(confirmValue);
  waiting().field = field;
  waiting().value = newValue;
  table::senders().getUpdateUserInfoMessageFromServer(&info, 1);
  // The record held the passwords too: not left behind in freed memory.
  wipe(*info.mutable_oldvalue());
  wipe(*info.mutable_newvalue());
  wipe(*info.mutable_confirmvalue());
}

SentEdit applyEditReply(const BINUpdateUserInfoResponse& reply) {
  SentEdit sent = waiting();
  forgetWaitingEdit();
  Common* common = Common::getInstance();
  if (reply.responsecode()) {
    switch (sent.field) {
      case Common::UPDATE_DISPLAY_NAME:
        common->setDisplayName(sent.value);
        break;
      case Common::UPDATE_AVATAR:
        common->setAvatarId(Common::convertStringToInt(sent.value));
        break;
      case Common::UPDATE_PHONE:
        common->setPhoneNunber(common->getNewPhone());
        break;
      case Common::UPDATE_PASSWORD:
        // The next automatic login uses the stored password of this account.
        if (Common::iequals(getPrefString(KEY_USER_NAME), common->getUserName())) {
          setPrefString(KEY_USER_PASSWORD, sent.value);
        }
        break;
      default:
        break;
    }
  }
  // The pending phone belongs to the phone edit alone.
  if (sent.field == Common::UPDATE_PHONE) common->setNewPhone(std::string());
  if (sent.field == Common::UPDATE_PASSWORD) {
    wipe(sent.value);
    sent.value.clear();
  }
  return sent;
}

int waitingEditField() { return waiting().field; }

void forgetWaitingEdit() {
  wipe(waiting().value);
  waiting().field = 0;
}

int characterCount(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

const char* checkPasswordChange(const std::string& oldPassword, const std::string& newPassword,
                                const std::string& confirmation) {
  if (oldPassword.empty() || newPassword.empty() || confirmation.empty()) return "BLANK_USERNAME";
  if (newPassword != confirmation) return "PASSWORD_NOT_MATCH";
  if (newPassword == oldPassword) return "PASSWORD_NOT_CHANGE";
  const int length = characterCount(newPassword);
  if (length < 6 || length > 12) return "INVALID_PASSWORD";
  return nullptr;
}

bool isPhoneNumber(const std::string& text, int minDigits, int maxDigits) {
  std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
  const std::size_t digits = text.size() - start;
  if (digits < static_cast<std::size_t>(minDigits < 0 ? 0 : minDigits) ||
      digits > static_cast<std::size_t>(maxDigits < 0 ? 0 : maxDigits) || digits == 0) {
    return false;
  }
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace account
