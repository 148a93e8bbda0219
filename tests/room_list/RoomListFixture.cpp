/*
 * Builds the room and level messages that the room list tests feed in, and puts the shared
 * singletons into a known state before and after a test. SetUp points the application's request
 * senders at the fixture's capture, and TearDown withdraws it. A test calls openRoomList first and
 * then deliver, which queues a copy of a reply and runs one frame so that the scene can take it.
 */
#include "RoomListFixture.h"

namespace roomtest {

BINRoomConfig level(int group, int minBet, int players) {
  BINRoomConfig c;
  c.set_roomgroupid(group);
  c.set_viproom(true);
  c.set_mincash(0);
  c.set_mingold(0);
  c.set_minlevel(0);
  c.set_roomcapacity(players);
  c.set_playersize(players);
  c.set_minbet(minBet);
  c.set_tax(0);
  c.set_active(true);
  return c;
}

BINRoomPlay room(int index, int entering, int size, std::int64_t minBet) {
  BINRoomPlay r;
  r.set_roomindex(index);
  r.set_roomname("");
  r.set_roomid(index);
  r.set_roomgroupid(1);
  r.set_minbet(static_cast<int>(minBet));
  r.set_minentermoney(0);
  r.set_roomcapacity(size);
  r.set_enteringplayer(entering);
  r.set_playersize(size);
  r.set_playingplayer(0);
  r.set_level(0);
  r.set_tax(0);
  r.set_viproom(true);
  r.set_passwordrequired(false);
  return r;
}

void RoomListTest::SetUp() {
  NetworkManager::getInstance()->listEvent.clear();
  setRoomListSenders(&senders);
  resetRoomListHooks();
  resetAppRegistry();
  Common* c = Common::getInstance();
  c->setIdle(false);
  c->setDenyAll(false);
  c->clearMiniGame();
  c->setUserId(7);
  c->setCash(0);
  c->setGold(0);
  c->setEnablePurchaseCash(false);
  c->setOwnerUserId(0);
  engine::PictureSizes::getInstance().setDefaultSize(engine::Size(100, 50));
}

void RoomListTest::TearDown() {
  NetworkManager::getInstance()->listEvent.clear();
  // The pointer set in SetUp leads to a member of this fixture, so it must be withdrawn before the
  // fixture is destroyed.
  setRoomListSenders(nullptr);
  resetRoomListHooks();
  resetAppRegistry();
  Common::getInstance()->setDenyAll(false);
  Common::getInstance()->clearMiniGame();
  Common::getInstance()->setZoneId(-1);
}

SceneTable* RoomListTest::openRoomList(int zone) {
  Common::getInstance()->setZoneId(zone);
  h.run(SceneTable::createScene(true, 0, false, ""));
  // Null if the main layer is not a SceneTable.
  list = dynamic_cast<SceneTable*>(h.mainLayer());
  return list;
}

void RoomListTest::queue(int typeId, const google::protobuf::Message& reply) {
  // The queue owns its own copy, so a caller may change or reuse the reply afterwards.
  std::unique_ptr<google::protobuf::Message> copy(reply.New());
  copy->CopyFrom(reply);
  static std::uint64_t serial = 1;
  NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(copy), typeId, serial++});
}

void RoomListTest::deliver(int typeId, const google::protobuf::Message& reply) {
  queue(typeId, reply);
  h.frames(1);
}

}  // namespace roomtest
