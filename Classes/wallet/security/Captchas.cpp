#include "security/Captchas.h"

#include "MessageTypes.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "captcha.pb.h"

namespace wallet {

void CaptchaRequests::ask() {
  table::senders().getCaptchaMessageFromServer(true);
  owner_.sent({message_type::kCaptcha});
}

Reply<BINCaptchaResponse> CaptchaRequests::takeNewest() {
  while (auto answer = owner_.take<BINCaptchaResponse>(message_type::kCaptcha)) {
    // A newer challenge is on its way: this one's key is no longer the server's.
    if (owner_.waiting(message_type::kCaptcha)) continue;
    if (answer->answered()) return std::move(answer->reply);
  }
  return nullptr;
}

bool CaptchaRequests::waiting() const { return owner_.waiting(message_type::kCaptcha); }

}  // namespace wallet
