/*
 * Sets up the zone 15 table by giving the shared table class a zone, a chip model and a style,
 * while play itself stays in XocXocScene. A scene is built by create(), which makes and
 * initialises the table, and then by makeScene(), which receives it with the room's players and
 * stakes. The overload that takes TableSceneArgs unpacks them into the longer one, so both follow
 * the same path.
 */
#include "XocdiaScene.h"

#include <memory>
#include <utility>

#include "engine/Scene.h"

namespace {

XocDiaTableStyle classicStyle() {
  XocDiaTableStyle s;
  s.liveHostButtons = true;
  // The room's configuration alone decides the small gates.
  s.hostDecidesSubGates = false;
  s.restakeImage = "533929e24532729ec403143a6cdd1998/btn_play_blue.txt";
  s.theBetImage = "533929e24532729ec403143a6cdd1998/btn_play_cyan.txt";
  s.outlinedBetTitles = true;
  return s;
}

}  // namespace

XocdiaScene::XocdiaScene() : XocXocScene(kZone, std::make_unique<xocdia::XocdiaChipModel>(), classicStyle()) {}

XocdiaScene* XocdiaScene::create() {
  auto* table = new XocdiaScene();
  return engine::autoreleaseIfInitialised(table, table->init());
}

engine::Scene* XocdiaScene::createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                        bool createRoom, int, bool, bool passwordRequired, bool vipRoom, int minBet,
                                        const BINEnterRoomResponse* reentry, std::string roomConfig,
                                        std::int64_t hostId) {
  return makeScene(create(), roomIndex, std::move(playing), std::move(waiting), createRoom, passwordRequired, vipRoom,
                   minBet, reentry, roomConfig, hostId);
}

// The minimum bet is clamped on this path only; the longer overload uses the value as given.
engine::Scene* XocdiaScene::createScene(const TableSceneArgs& a) {
  return createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                     a.passwordRequired, a.vipRoom, clampedMinBet(a.minBet), a.reply, a.betsRatio, a.hostId);
}
