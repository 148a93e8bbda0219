// A player of the stud tables (Poker, and Xi To with the same record) as
// the scene keeps him: the table base's record plus his seat and server
// table index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Player.h"

class BINPlayer;

class PokerPlayer : public Player {
 public:
  PokerPlayer() = default;
  PokerPlayer(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatarId)
      : Player(std::move(name), std::move(id), cash, gold, avatarId) {}

  // Name (display name, else user name), id, balances, picture and table
  // index of the server's record; playing.
  static PokerPlayer convertFromBINPlayer(const BINPlayer& player);

  void setPostion(int p) override { position = p; }
  int getTableIndex() override { return tableIndex; }
  void setTableIndex(int i) { tableIndex = i; }
  int getPosition() const { return position; }
  int getCardCount() const { return cardCount; }
  void setCardCount(int n) { cardCount = n; }
  int getState() const { return state; }
  void setState(int s) { state = s; }

  // The id as a number; 0 when the text is not one.
  std::int64_t userId() const;

  // The own player first, the others by ascending table index.
  bool operator<(const PokerPlayer& other) const;

 private:
  int cardCount = 0;
  int position = 0;
  int tableIndex = -1;
  int state = 0;
};

// The index of the player with that id in the list, -1 when absent.
int findIndexPlayer(const std::vector<PokerPlayer>& players, std::int64_t userId);
