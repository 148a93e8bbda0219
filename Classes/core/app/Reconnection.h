// What happens when the connection is lost: one direct reconnection, then
// the reconnect popup, which the user confirms to try again. In the
// background no direct attempt is made: the connection is closed and the
// popup waits for the user's return.
//
// A connection counts as good once it has delivered a reply; only then does
// the attempt counter start again, so a server that breaks every connection
// the same way ends at the popup. Automatic attempts are spaced: the first
// loss after a connection that stayed good is retried at once, each further
// one waits longer (doubling, with jitter, up to a cap). A person's tap on
// the popup and the return to the foreground try at once.
#pragma once

#include <cstdint>

#include "NetworkManager.h"

struct ReconnectionSettings {
  std::int64_t firstWaitMs = 1000;   // the wait after the immediate attempt
  std::int64_t maxWaitMs = 30000;    // waits double up to this
  double jitter = 0.2;               // up to this share of a wait is taken off at random
  // A connection good for this long makes the next loss immediate again.
  std::int64_t stableMs = 30000;
};

class Reconnection {
 public:
  static constexpr int kPopupTag = 5002;
  static constexpr int kPopupZOrder = 58;

  // Gives the network its hooks: the hand-over of a lost connection, a
  // connection turning good, and the idle flag. Once at start-up.
  static void install();
  static void setSettings(const ReconnectionSettings& settings);
  static ReconnectionSettings getSettings();

  // The hand-over (receive or handler thread): justReconnect, then, in the
  // background, close and post the popup.
  static void onConnectionLost(ConnectionLoss reason);
  // Handler thread: the connection has delivered its first reply.
  static void onConnectionGood();
  // Nothing in the background; otherwise goToReconnect.
  static void justReconnect();
  // The first attempt connects again (at once, or after the current wait);
  // a later one shows the popup.
  static void goToReconnect();
  // Posts the popup to the main thread (one at a time).
  static void showReconnect();

  // A person asked (the popup's button): the waits start again from
  // immediate and a waiting attempt is dropped. Main thread.
  static void resetWait();
  // Back in the foreground (main thread): the waits start again, and an
  // attempt that was waiting runs now.
  static void onForeground();

  // The wait the next automatic attempt would take before its jitter, 0 for
  // immediate; whether one is waiting now.
  static std::int64_t nextWaitMs();
  static bool isAttemptWaiting();
  // Back to the state at start-up (tests).
  static void reset();
};
