// A player of the Lieng table as the scene keeps him: the table base's
// record plus his card count, seat and server table index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Player.h"

class LiengPlayer : public Player {
 public:
  enum class PlayerState { Waiting, Playing };

  LiengPlayer() = default;
  LiengPlayer(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatarId)
      : Player(std::move(name), std::move(id), cash, gold, avatarId) {}

  void setPostion(int p) override { position = p; }
  int getTableIndex() override { return tableIndex; }
  int tableIndexValue() const { return tableIndex; }
  void setTableIndex(int i) { tableIndex = i; }
  int getPosition() const { return position; }
  int getCardCount() const { return cardCount; }
  void setCardCount(int n) { cardCount = n; }
  PlayerState getState() const { return state; }
  void setState(PlayerState s) { state = s; }

  // The id as a number; 0 when the text is not one.
  std::int64_t userId() const;

  // The own player first, the others by ascending table index.
  bool operator<(const LiengPlayer& other) const;

 private:
  int cardCount = 0;
  int position = 0;
  int tableIndex = -1;
  PlayerState state = PlayerState::Playing;
};

// The index of the player with that id in the list, -1 when absent.
int findIndexPlayer(const std::vector<LiengPlayer>& players, const LiengPlayer& player);

// Kept for the shape of the family of tables; nothing uses it.
class LiengHandler {
 public:
  static LiengHandler* getInstance();

 private:
  LiengHandler() = default;
  ~LiengHandler() = default;
};
