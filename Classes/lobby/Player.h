// One seated user as a table shows him: identity and both balances. Each
// game keeps its own subclass with the seat and table index.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class Player {
 public:
  Player() = default;
  Player(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatarId);
  Player(const Player&) = default;
  Player& operator=(const Player&) = default;

  // The seat the table gave this player.
  virtual void setPostion(int position) = 0;
  // The index the server gave this player at the table.
  virtual int getTableIndex() = 0;

  const std::string& getName() const { return name; }
  void setName(const std::string& v) { name = v; }
  const std::string& getID() const { return id; }
  void setID(const std::string& v) { id = v; }
  // Only real picture ids (above 99999) count; anything else reads as 0.
  int getAvatarId() const { return avatarId > 99999 ? avatarId : 0; }
  std::int64_t getCash() const { return cash; }
  void setCash(std::int64_t v) { cash = v; }
  std::int64_t getGold() const { return gold; }
  void setGold(std::int64_t v) { gold = v; }
  std::int64_t getMoney(bool isCash) const { return isCash ? cash : gold; }
  void setMoney(bool isCash, std::int64_t value) { (isCash ? cash : gold) = value; }
  bool isWin() const { return win; }
  void setWin(bool v) { win = v; }
  bool isPlayer() const { return player; }
  void setPlayer(bool v) { player = v; }

 protected:
  // Subclasses are destroyed through their own type; virtual because the
  // game records are themselves bases of others (Lieng of Ba Cay's).
  virtual ~Player() = default;

 private:
  std::string name;
  std::string id;
  int avatarId = 0;
  std::int64_t cash = 0;
  std::int64_t gold = 0;
  bool win = false;
  bool player = true;
};

// A player's record away from any seat (lists of the people in a room): the
// table base's fields, copied from any player record, and nothing more.
class PlayerRecord final : public Player {
 public:
  PlayerRecord() = default;
  explicit PlayerRecord(const Player& player) : Player(player) {}
  PlayerRecord(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatarId)
      : Player(std::move(name), std::move(id), cash, gold, avatarId) {}

  void setPostion(int) override {}
  int getTableIndex() override { return -1; }
};
