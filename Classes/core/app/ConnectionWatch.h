// The connection's state for the whole client, held above the scenes:
// connected, an attempt running (or waiting to run), waiting for the
// player's tap on the reconnect popup, or the session ended by the server.
//
// What the player must see follows from it whatever screen comes next:
// while the connection is down and no attempt runs, the running screen
// carries the reconnect popup; once the session ended, the intro replaces
// whatever screen runs a second later. Its check runs every frame and its
// timer on the director's scheduler, not on a scene, so no scene change,
// cross-fade or scene timer loses either.
#pragma once

#include <string>

class ConnectionWatch {
 public:
  enum class Phase {
    Unknown,       // nothing connected yet through the session path
    Connected,
    Attempting,    // an attempt runs or waits for its time
    AwaitingTap,   // down, nothing runs: the popup asks the player
    SessionEnded,  // the server ended the session: back to the intro
  };

  static Phase phase();
  // Any thread.
  static void attemptStarted();
  static void connected();
  // Down with no attempt left: the popup. A session that ended stays ended.
  static void awaitTap();
  // Main thread: the server ended the session. `message` (may be empty) is
  // shown for `toastSeconds` on whatever screen runs meanwhile; after
  // `introSeconds` the intro replaces it.
  static void sessionEnded(const std::string& message, float toastSeconds, float introSeconds);

  // Whether the session can be used now: connected, not marked lost, and
  // neither waiting for the tap nor ended.
  static bool sessionUsable();

  // Main thread: starts the per-frame check on the running director unless
  // it already runs there.
  static void watch();
  // One pass of the check (main thread): the popup on the running screen
  // while a tap is awaited, no loading overlay while the connection is lost
  // (a request then goes nowhere), no stale popup once connected.
  static void check();

  // Back to the state at start-up (tests).
  static void reset();
};
