// A player at the Phom table: the base record plus the cards in hand, the
// seat, the server's table index and the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Player.h"
#include "player.pb.h"

using PlayerState = int;

class PhomPlayer final : public Player {
 public:
  PhomPlayer() = default;
  PhomPlayer(std::string name, std::string id, int numberCard, std::int64_t cash, std::int64_t gold, int postion,
             int tableIndex, int avatarId);
  PhomPlayer(const PhomPlayer&) = default;
  PhomPlayer& operator=(const PhomPlayer&) = default;
  PhomPlayer(PhomPlayer&&) = default;
  PhomPlayer& operator=(PhomPlayer&&) = default;
  ~PhomPlayer() = default;

  // The name shown is displayName, else userName; the card count is the
  // number of items of the first "currentCards" argument.
  static PhomPlayer convertFromBINPlayer(const BINPlayer& player);
  static void sortListPlayer(std::vector<PhomPlayer>& players);

  void setPostion(int position) override { postion = position; }
  int getTableIndex() override { return tableIndex; }
  int tableIndexOf() const { return tableIndex; }
  // The id as a number; 0 when it is none.
  std::int64_t userId() const;

  int getNumberCard() const { return numberCard; }
  void setNumberCard(int n) { numberCard = n; }
  int getPostion() const { return postion; }
  void setTableIndex(int index) { tableIndex = index; }
  PlayerState getState() const { return state; }
  void setState(PlayerState s) { state = s; }
  // The picture id as the server sent it (the base's reader drops ids
  // that are not pictures).
  int getAvatarId() const { return avatarId; }
  void setAvatarId(int id) { avatarId = id; }

  bool operator<(const PhomPlayer& other) const { return tableIndex < other.tableIndex; }

 private:
  int numberCard = 0;
  int postion = 0;
  PlayerState state = 0;
  int tableIndex = 0;
  int avatarId = 0;
};
