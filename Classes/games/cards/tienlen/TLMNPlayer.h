// A player of the Tien Len table: the base record plus the cards left, the
// seat and the server's table index.
#pragma once

#include <string>

#include "Player.h"

class TLMNPlayer final : public Player {
 public:
  TLMNPlayer() = default;
  TLMNPlayer(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatarId)
      : Player(std::move(name), std::move(id), cash, gold, avatarId) {}
  TLMNPlayer(const TLMNPlayer&) = default;
  TLMNPlayer& operator=(const TLMNPlayer&) = default;
  ~TLMNPlayer() = default;

  void setPostion(int p) override { position = p; }
  int getPostion() const { return position; }
  int getTableIndex() override { return tableIndex; }
  void setTableIndex(int i) { tableIndex = i; }
  int getNumberCard() const { return numberCard; }
  void setNumberCard(int n) { numberCard = n; }
  int getState() const { return state; }
  void setState(int s) { state = s; }
  // The user id as a number; 0 when the id text is not one.
  std::int64_t userId() const;

  // In the solo zone the own player first, otherwise by table index.
  bool operator<(const TLMNPlayer& other) const;

 private:
  int numberCard = 0;
  int position = 0;
  int state = 0;
  int tableIndex = 0;
};

// The lobby game tag the last Tien Len table was opened with.
extern int TLMNgameTag;
