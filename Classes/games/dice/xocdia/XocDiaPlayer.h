// A player of a Xoc Dia room (playing or waiting) and the seat widget that
// shows one of them at the table.
#pragma once

#include <cstdint>
#include <string>

#include "Avatar.h"
#include "Player.h"
#include "player.pb.h"

class XocDiaPlayer final : public Player {
 public:
  XocDiaPlayer() = default;
  XocDiaPlayer(const XocDiaPlayer&) = default;
  XocDiaPlayer& operator=(const XocDiaPlayer&) = default;
  ~XocDiaPlayer() = default;
  // The int is not stored.
  XocDiaPlayer(std::string name, std::string id, int unused, std::int64_t cash, std::int64_t gold, int position,
               int tableIndex, int avatarId);

  static XocDiaPlayer fromBINPlayer(const BINPlayer& p);

  void setPostion(int position) override { position_ = position; }
  int getTableIndex() override { return tableIndex_; }
  int getTableIndex() const { return tableIndex_; }
  int getPostion() const { return position_; }
  void setTableIndex(int index) { tableIndex_ = index; }
  // The user id, as a number (the id text holds it in decimal).
  std::int64_t getUserId() const { return userId_; }

 private:
  int position_ = 0;
  int tableIndex_ = -1;
  std::int64_t userId_ = 0;
};

class XocDiaAvatar : public Avatar {
 public:
  static XocDiaAvatar* create();
  ~XocDiaAvatar() override;
  bool init() override;
  void onExit() override;

  void loadAvatar(int avatarId, int seat, std::string id, std::string name, std::string money, int roomIndex,
                  int minBet, bool playing);
  void setAvatarPostion(int type, engine::Vec2 origin, engine::Size visible);

  const char* kind() const override { return "XocDiaAvatar"; }
};
