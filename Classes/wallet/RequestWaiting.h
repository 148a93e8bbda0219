// How a wallet screen shows that its money request waits for the server's
// answer (PendingRequests keeps which ones do).
#pragma once

#include <string>

class MButton;

namespace wallet {

// While `waiting` the button takes no tap, is greyed and says that it
// waits; otherwise it is back to `title`. Does nothing when the look is
// already the one asked for.
void showWaiting(MButton* button, const std::string& title, bool waiting);

// The text a screen shows while its request waits.
std::string waitingText();

}  // namespace wallet
