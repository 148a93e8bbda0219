#include "AccountEdit.h"

#include <memory>

#include "Common.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "Settings.h"
#include "TableSenders.h"
#include "update_user_info.pb.h"

namespace account {

namespace {

void wipe(std::string& text) {
  text.assign(text.size(), '\0');
  text.clear();
}

// Not a screen: edits are applied even when the screen that sent them has
// closed, and their answers wait for the profile tab or the name popup.
replies::RequestOwner*& edits() {
  static replies::RequestOwner* owner = new replies::RequestOwner();
  return owner;
}

// Applies an accepted edit to the session.
void applyEdit(int field, const std::string& value) {
  Common* common = Common::getInstance();
  switch (field) {
    case Common::UPDATE_DISPLAY_NAME:
      common->setDisplayName(value);
      break;
    case Common::UPDATE_AVATAR:
      common->setAvatarId(Common::convertStringToInt(value));
      break;
    case Common::UPDATE_PHONE:
      common->setPhoneNunber(common->getNewPhone());
      break;
    case Common::UPDATE_PASSWORD:
      // The next automatic login uses the stored password of this account.
      if (Common::iequals(getPrefString(KEY_USER_NAME), common->getUserName())) {
        setPrefString(KEY_USER_PASSWORD, value);
      }
      break;
    default:
      break;
  }
}

}  // namespace

PhoneNumberRule& phoneNumberRule() {
  static PhoneNumberRule rule;
  return rule;
}

bool sendEdit(int field, const std::string& oldValue, const std::string& newValue, const std::string& confirmValue) {
  if (isEditWaiting(field)) return false;
  // An answer of an earlier edit of this field that nobody showed is stale now.
  edits()->giveUp(message_type::kUpdateUserInfo, field);
  BINEditingInfo info;
  info.set_infofield(field);
  info.set_oldvalue(oldValue);
  info.set_newvalue(newValue);
  info.set_confirmvalue(confirmValue);
  table::senders().getUpdateUserInfoMessageFromServer(&info, 1);
  // The record held the passwords too: not left behind in freed memory.
  wipe(*info.mutable_oldvalue());
  wipe(*info.mutable_newvalue());
  wipe(*info.mutable_confirmvalue());
  auto value = std::make_shared<std::string>(newValue);
  edits()->sent({message_type::kUpdateUserInfo, field, 0},
                [field, value](replies::Outcome outcome, const google::protobuf::Message* reply) {
                  const auto* r = dynamic_cast<const BINUpdateUserInfoResponse*>(reply);
                  if (outcome == replies::Outcome::Answered && r && r->responsecode()) applyEdit(field, *value);
                  // The pending phone belongs to this edit alone.
                  if (field == Common::UPDATE_PHONE) Common::getInstance()->setNewPhone(std::string());
                  wipe(*value);
                });
  return true;
}

bool isEditWaiting(int field) { return replies::book::waiting(message_type::kUpdateUserInfo, field); }

std::optional<EditAnswer> takeEditAnswer(std::initializer_list<int> fields) {
  for (int field : fields) {
    auto answer = edits()->take<BINUpdateUserInfoResponse>(message_type::kUpdateUserInfo, field);
    if (!answer) continue;
    EditAnswer out;
    out.field = field;
    out.outcome = answer->outcome;
    if (answer->answered()) {
      out.accepted = answer->reply->responsecode();
      out.message = answer->reply->message();
    }
    return out;
  }
  return std::nullopt;
}

void forgetEdits() {
  delete edits();
  edits() = new replies::RequestOwner();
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
