// The lookups every card table makes in its list of player records: the
// playing or waiting player with an id, and how many play. A record has
// `isPlayer()` and `userId()`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cards {

template <class Record>
Record* findRecord(std::vector<Record>& players, std::int64_t userId, bool playing) {
  for (Record& p : players) {
    if (p.isPlayer() == playing && p.userId() == userId) return &p;
  }
  return nullptr;
}

template <class Record>
int countPlaying(const std::vector<Record>& players) {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const Record& p) { return p.isPlayer(); }));
}

// Whether `id` is in the list.
inline bool listed(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace cards
