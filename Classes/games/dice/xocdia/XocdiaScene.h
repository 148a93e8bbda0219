// The classic Xoc Dia room of zone 15: the zone-21 table with chips counted
// in minimum bets, live host buttons and its own extra-bet buttons.
#pragma once

#include "XocXocScene.h"

class XocdiaScene : public XocXocScene {
 public:
  static constexpr int kZone = 15;

  // The arguments are those of the zone-21 table.
  static engine::Scene* createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                    bool createRoom, int gameTag, bool displayRoomList, bool passwordRequired,
                                    bool vipRoom, int minBet, const BINEnterRoomResponse* reentry,
                                    std::string roomConfig, std::int64_t hostId);
  static engine::Scene* createScene(const TableSceneArgs& args);
  static XocdiaScene* create();

  const char* kind() const override { return "XocdiaScene"; }

 protected:
  XocdiaScene();
};
