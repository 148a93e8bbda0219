// What happens when the connection is lost: one direct reconnection, then
// the reconnect popup, which the user confirms to try again. In the
// background no direct attempt is made: the connection is closed and the
// popup waits for the user's return.
#pragma once

#include "NetworkManager.h"

class Reconnection {
 public:
  static constexpr int kPopupTag = 5002;
  static constexpr int kPopupZOrder = 58;

  // Gives the network its hooks: the hand-over of a lost connection and the
  // idle flag. Once at start-up.
  static void install();

  // The hand-over (receive or handler thread): justReconnect, then, in the
  // background, close and post the popup.
  static void onConnectionLost(ConnectionLoss reason);
  // Nothing in the background; otherwise goToReconnect.
  static void justReconnect();
  // The first attempt connects again at once; a later one shows the popup.
  static void goToReconnect();
  // Posts the popup to the main thread (one at a time).
  static void showReconnect();
};
