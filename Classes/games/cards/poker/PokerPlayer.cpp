/*
 * Turns the server's player record into the table's own, and gives the seat order and the lookup
 * by id. The id is kept as text and parsed again for each comparison.
 */
#include "poker/PokerPlayer.h"

#include "ArgumentList.h"
#include "Common.h"
#include "player.pb.h"

PokerPlayer PokerPlayer::convertFromBINPlayer(const BINPlayer& p) {
  PokerPlayer out(p.displayname().empty() ? p.username() : p.displayname(), std::to_string(p.userid()), p.cash(),
                  p.gold(), p.avatarid());
  out.setTableIndex(p.tableindex());
  return out;
}

std::int64_t PokerPlayer::userId() const { return velkro::parseInt64(getID()).valueOr(0); }

bool PokerPlayer::operator<(const PokerPlayer& other) const {
  const std::int64_t me = Common::getInstance()->getUserId();
  const bool mine = userId() == me;
  const bool theirs = other.userId() == me;
  // The own player wins over table index: own index 5 with others at 0 and 2 sorts as 5, 0, 2.
  if (mine != theirs) return mine;
  return tableIndex < other.tableIndex;
}

int findIndexPlayer(const std::vector<PokerPlayer>& players, std::int64_t userId) {
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i].userId() == userId) return static_cast<int>(i);
  }
  return -1;
}
