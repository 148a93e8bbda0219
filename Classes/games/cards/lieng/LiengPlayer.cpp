/*
 * Looks players up and sorts them by their parsed numeric id, the sort also reading the logged-in
 * user's id from Common.
 */
#include "LiengPlayer.h"

#include "ArgumentList.h"
#include "Common.h"

std::int64_t LiengPlayer::userId() const { return velkro::parseInt64(getID()).valueOr(0); }

bool LiengPlayer::operator<(const LiengPlayer& other) const {
  const std::int64_t me = Common::getInstance()->getUserId();
  const bool mine = userId() == me;
  const bool theirs = other.userId() == me;
  if (mine != theirs) return mine;
  return tableIndex < other.tableIndex;
}

int findIndexPlayer(const std::vector<LiengPlayer>& players, const LiengPlayer& player) {
  for (std::size_t i = 0; i < players.size(); ++i) {
    // Ids that do not parse count as 0, so two such players match each other.
    if (players[i].userId() == player.userId()) return static_cast<int>(i);
  }
  return -1;
}

LiengHandler* LiengHandler::getInstance() {
  static LiengHandler instance;
  return &instance;
}
