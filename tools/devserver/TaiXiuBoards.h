// The boards and histories of the Tai Xiu overlay (LookUpGameHistory 1036
// of zone 17), by "historyType": 1 one session's bets, 2 the user's own
// bets, 3 the statistics of recent sessions, 4 and 5 the top winners of the
// day and of the last session. The rows come from the fixtures.
#pragma once

#include <string>

#include "Fixtures.h"
#include "Session.h"

namespace devserver {

void taiXiuBoard(const Fixtures* fixtures, const std::string& body, Outcome& out);

}  // namespace devserver
