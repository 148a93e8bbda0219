#include "FirstPage.h"

#include "NetworkManager.h"

namespace replies {

namespace {

// Requests are dropped while the connection is marked lost.
bool canSend() { return !NetworkManager::getInstance()->isDisconnected(); }

}  // namespace

void FirstPage::ask() {
  lost_ = false;
  asks_ = 1;
  if (ask_) ask_();
}

bool FirstPage::poll() {
  if (!lost_ || asks_ >= kAsks || !canSend()) return false;
  lost_ = false;
  ++asks_;
  if (ask_) ask_();
  return true;
}

}  // namespace replies
