/*
 * Turns the server's player messages into table records and puts those records in table order,
 * which is the order of turns round the table.
 */
#include "PhomPlayer.h"

#include <algorithm>
#include <utility>

#include "ArgumentList.h"

PhomPlayer::PhomPlayer(std::string name, std::string id, int numberCard, std::int64_t cash, std::int64_t gold,
                       int postion, int tableIndex, int avatarId)
    : Player(std::move(name), std::move(id), cash, gold, avatarId),
      numberCard(numberCard),
      postion(postion),
      tableIndex(tableIndex),
      avatarId(avatarId) {}

PhomPlayer PhomPlayer::convertFromBINPlayer(const BINPlayer& p) {
  int cards = 0;
  for (const BINMapFieldEntry& arg : p.args()) {
    // The search stops at the first matching argument; without one the count stays 0.
    if (arg.key() != "currentCards") continue;
    cards = static_cast<int>(velkro::splitList(arg.value()).size());
    break;
  }
  const std::string& name = p.displayname().empty() ? p.username() : p.displayname();
  // The seat starts at 0 and is assigned later through setPostion.
  return PhomPlayer(name, std::to_string(static_cast<long long>(p.userid())), cards, p.cash(), p.gold(), 0,
                    p.tableindex(), p.avatarid());
}

// Stable, so players with equal table indexes keep their previous order.
void PhomPlayer::sortListPlayer(std::vector<PhomPlayer>& players) { std::stable_sort(players.begin(), players.end()); }

std::int64_t PhomPlayer::userId() const { return velkro::parseInt64(getID()).valueOr(0); }
