/*
 * Prepares, opens and cleans up a game table for tests that run over a list of zones. SetUp and
 * TearDown both reset the scene hooks, so no hook leaks between tests. Opening seats the user,
 * sets the balances, looks up the zone's factory and runs the scene it makes; the table is then
 * found inside that scene.
 */
#include "AllTablesFixture.h"

#include "AppRegistry.h"
#include "Common.h"
#include "Composition.h"
#include "PlaySceneHooks.h"
#include "harness/PicturePack.h"
#include "harness/SeatedUser.h"

namespace alltables {

const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
      {1, "Ba Cay"},   {2, "Xi To"},     {3, "Poker"},     {4, "Phom"},     {5, "Tien Len"},
      {6, "Tien Len solo"}, {11, "Lieng"}, {12, "Mau Binh"}, {15, "Xoc Dia"}, {21, "Xoc Xoc"},
  };
  return all;
}

BINPlayer player(std::int64_t id, int tableIndex) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("u" + std::to_string(id));
  // Display names can repeat: ids 101 and 5000000001 both end in 1. The username carries the whole
  // id and stays distinct.
  p.set_displayname("Người chơi " + std::to_string(id % 100));
  p.set_avatarid(100001);
  p.set_cash(1000000);
  p.set_gold(2000000);
  p.set_tableindex(tableIndex);
  return p;
}

void AllTablesTest::SetUp() {
  velkro::installSubsystems();
  resetPlaySceneHooks();
  harness::installPicturePack();
}

void AllTablesTest::TearDown() {
  Common::getInstance()->clearMiniGame();
  harness::unseatUser();
  resetPlaySceneHooks();
}

PlayScene* AllTablesTest::open(int zone, int others) {
  // Seating the user clears the registry, so the factories are installed after.
  harness::seatUser(&senders, zone, kMe);
  Common::getInstance()->setGold(2000000);
  Common::getInstance()->setCash(1000000);
  velkro::installSubsystems();
  const auto& factories = appRegistry().tableScenes;
  auto it = factories.find(zone);
  // A zone may be missing or registered with an empty function; both give null, and calling the
  // empty one would throw.
  if (it == factories.end() || !it->second) return nullptr;
  TableSceneArgs a;
  a.roomIndex = 1;
  a.playing = {player(kMe, 0)};
  for (int i = 1; i <= others; ++i) a.playing.push_back(player(otherId(i), i));
  a.minBet = 1000;
  a.gameTag = zone;
  engine::Scene* scene = it->second(a);
  if (!scene) return nullptr;
  h.run(scene);
  // The factory returns the enclosing scene, and the table is its child with tag 2000. The cast
  // gives null when that child is absent or of another type.
  table = dynamic_cast<PlayScene*>(scene->getChildByTag(2000));
  return table;
}

}  // namespace alltables
