// What the mailbox needs of screens built elsewhere: the top-up popup that
// a recharge mail opens with its phone card. The composition root fills it;
// tests fill stubs. An empty hook means the top-up is not there: the mail
// then does nothing for it. Main thread only.
#pragma once

#include <functional>
#include <string>

// The phone card a recharge mail carries. The pin and serial are secrets:
// never logged, shown in a debug text or written to a file.
struct RechargeCard {
  std::string provider;
  std::string serial;
  std::string pin;
};

struct MailHooks {
  // Builds and shows the top-up popup (title, popup type 1 or 2, first tab
  // 0). With cash purchase on the mail has also put the card into Common
  // (provider, serial, pin), where the phone-card tab takes it; the popup
  // clears them there once taken and when it closes.
  std::function<void(const std::string& title, int type, const RechargeCard& card)> openTopUpWithCard;
};

inline MailHooks& mailHooks() {
  static MailHooks hooks;
  return hooks;
}
inline void resetMailHooks() { mailHooks() = MailHooks(); }
