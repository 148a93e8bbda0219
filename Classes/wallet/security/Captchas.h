// The captcha challenges a screen asks for. The server keeps the key of its
// latest challenge only, so an answer typed for an older one is refused:
// only the reply to the newest request counts, and until it comes the
// screen has no challenge to show.
#pragma once

#include "ReplyPool.h"
#include "RequestBook.h"

class BINCaptchaResponse;

namespace wallet {

class CaptchaRequests {
 public:
  // Asks for a new challenge (Captcha 5555, refresh).
  void ask();
  // The reply to the newest request, once it came; replies to the requests
  // before it are dropped. Null meanwhile.
  Reply<BINCaptchaResponse> takeNewest();
  // A challenge was asked for and its reply not taken yet.
  bool waiting() const;
  void giveUp() { owner_.giveUp(); }

 private:
  replies::RequestOwner owner_;
};

}  // namespace wallet
