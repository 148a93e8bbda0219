// Where the table screens send their requests: the process's NetworkManager,
// or a stand-in a test installs to see what was sent.
#pragma once

class RequestSenders;

namespace table {

RequestSenders& senders();
// Null restores the NetworkManager. The stand-in is not owned.
void setSendersForTesting(RequestSenders* stand_in);

}  // namespace table
