// A player at the Mau Binh table: the base record plus the server's table
// index, the cover count and the match result.
#pragma once

#include <cstdint>
#include <string>

#include "Player.h"

typedef int PlayerState;

class MauBinhPlayer : public Player {
 public:
  // Match results.
  static constexpr int kStatusNone = 0;
  static constexpr int kStatusDraw = 1;
  static constexpr int kStatusLose = 2;
  static constexpr int kStatusWin = 3;

  MauBinhPlayer() = default;
  MauBinhPlayer(std::string name, std::string id, int numberCard, std::int64_t cash, std::int64_t gold, int position,
                int tableIndex, int avatarId);
  MauBinhPlayer(const MauBinhPlayer&) = default;
  MauBinhPlayer(MauBinhPlayer&&) = default;
  MauBinhPlayer& operator=(const MauBinhPlayer&) = default;
  MauBinhPlayer& operator=(MauBinhPlayer&&) = default;
  virtual ~MauBinhPlayer() = default;

  void setPostion(int p) override { position = p; }
  int getTableIndex() override { return tableIndex; }

  // The user id as a number; 0 when the id text is not one.
  std::int64_t userId() const;

  int getNumberCard() const { return numberCard; }
  void setNumberCard(int n) { numberCard = n; }
  int getPostion() const { return position; }
  int getTableIndex() const { return tableIndex; }
  void setTableIndex(int i) { tableIndex = i; }
  PlayerState getState() const { return state; }
  void setState(PlayerState s) { state = s; }
  bool isDraw() const { return draw; }
  void setDraw(bool d) { draw = d; }
  int getStatus() const { return status; }
  void setStatus(int s) { status = s; }

  bool operator<(const MauBinhPlayer& other) const { return tableIndex < other.tableIndex; }

 private:
  int numberCard = 0;
  int position = 0;
  PlayerState state = 0;
  int tableIndex = -1;
  bool draw = false;
  int status = kStatusNone;
};
