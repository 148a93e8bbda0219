// What the betting tables (Lieng, Ba Cay) do alike around their own rules:
// how a table scene is opened from the room list's arguments and how one
// money box of a money update reaches a player, the balances and his seat.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "AppRegistry.h"
#include "PlayScene.h"
#include "engine/Scene.h"

class Avatar;
class BINMoneyBox;
class Player;

namespace betting {

// The table takes the room, the players and the kept reply, then builds its
// menu and its game; the scene is returned even when the table fails.
template <class Table>
engine::Scene* openTable(const TableSceneArgs& args, Table* table) {
  engine::Scene* scene = engine::Scene::create();
  PlayScene::setRoomIndex(args.roomIndex);
  table->setVipRoom(args.vipRoom);
  table->setPassWordRequired(args.passwordRequired);
  table->setPlayerList(args.playing);
  table->setWaitingPlayerList(args.waiting);
  table->setCreateRoom(args.createRoom);
  table->setDisplayRoomList(args.displayRoomList);
  table->setEnterRoomResponse(args.reply);
  table->setMinBet(static_cast<int>(std::clamp<std::int64_t>(args.minBet, 0, INT32_MAX)));
  if (!scene || !table->init()) {
    delete table;
    return scene;
  }
  table->autorelease();
  table->initMenu();
  table->initGame();
  scene->addChild(table);
  return scene;
}

// A new table built and released to its scene's keeping; null when its
// init fails.
template <class Table>
Table* built(Table* table) {
  return engine::autoreleaseIfInitialised(table, table->init());
}

// The box's balance (`isCash` names which) of the player and, for the own
// user, of Common; the seat shows it only when it is the room's currency,
// with a rising label of the change at `layer` for a box of the table's own
// zone.
void applyMoneyBox(engine::Node* layer, Player& player, Avatar* seat, const BINMoneyBox& box, bool roomIsCash,
                   bool ownZone);

}  // namespace betting
