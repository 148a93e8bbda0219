/*
 * Fixture that runs a real table scene inside a test harness, with no live server. `open` builds
 * the scene and stores the layer in `t`; `turn` builds a server reply and passes it through
 * `reply`, which queues it and advances frames so the table can react. Tests then look at the
 * table through `raised` or at outgoing requests through `turnsSent`. `open` has to come first,
 * since `raised` dereferences `t` and `turn` takes its zone from what `open` stored in `Common`.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>

#include "AppRegistry.h"
#include "Common.h"
#include "NetworkManager.h"
#include "PlaySceneHooks.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "engine/Random.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "tienlen/TLMienNam.h"
#include "turn.pb.h"

namespace tienlentest {

// Player ids: the own user and three others, one of them above 2^31.
constexpr std::int64_t kMe = 5000000001LL;
constexpr std::int64_t kLeft = 101;
constexpr std::int64_t kTop = 102;
// Cut to 32 bits this id becomes 100, so code that narrows ids would no longer match this player.
constexpr std::int64_t kBig = 4294967396LL;  // 2^32 + 100

// Balances follow from the id's last three digits, so players can be told apart by money: kBig
// gets cash 1000396 and gold 2000396, kLeft 1000101 and 2000101.
inline BINPlayer player(std::int64_t id, int tableIndex, const std::string& name = "") {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("u" + std::to_string(id));
  p.set_displayname(name);
  p.set_avatarid(100001);
  p.set_cash(1000000 + id % 1000);
  p.set_gold(2000000 + id % 1000);
  p.set_tableindex(tableIndex);
  return p;
}

inline BINMapFieldEntry arg(const std::string& key, const std::string& value) {
  BINMapFieldEntry e;
  e.set_key(key);
  e.set_value(value);
  return e;
}

// A Tien Len table opened as the room list opens it, replies pushed into
// the process's reply queue, requests recorded.
class TableTest : public ::testing::Test {
 protected:
  // The hooks are reset here as well as in `TearDown`, so a test starts clean whatever ran before
  // it. The fixed seed makes random draws repeatable.
  void SetUp() override {
    harness::seatUser(&senders, 5, kMe);
    resetPlaySceneHooks();
    Common::getInstance()->setOwnerUserId(0);
    engine::seedRandom(7);
    auto& sizes = engine::PictureSizes::getInstance();
    sizes.registerSize("table.txt", engine::Size(1000, 460));
    sizes.registerSize("avatar100001.txt", engine::Size(96, 96));
  }
  void TearDown() override {
    resetPlaySceneHooks();
    // Runs before the members are destroyed, so the seat is given up while `senders` still exists.
    harness::unseatUser();
    engine::PictureSizes::getInstance().reset();
  }

  // The default room: the user at index 0, two others at 1 and 2.
  TLMienNam* open(std::vector<BINPlayer> playing = {}, int zone = 5, bool vip = false, std::string counts = "",
                  std::unique_ptr<BINEnterRoomResponse> kept = nullptr, std::vector<BINPlayer> waiting = {}) {
    Common::getInstance()->setZoneId(zone);
    // An empty list selects the default room, so a table with no players can't be requested this
    // way.
    if (playing.empty()) playing = {player(kMe, 0, "Tôi"), player(kLeft, 1, "Trái"), player(kTop, 2, "Trên")};
    engine::Scene* scene = TLMienNam::createScene(3, playing, waiting, false, zone == 6 ? 68 : 67, true, false, vip,
                                                  1000, counts, std::move(kept));
    h.run(scene);
    // Gives null if the main layer is of another type.
    t = dynamic_cast<TLMienNam*>(h.mainLayer());
    return t;
  }

  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(2);
  }

  // A turn reply of the table's zone.
  void turn(std::int64_t current, std::int64_t next, std::vector<BINMapFieldEntry> args, bool matchEnd = false,
            int countDown = 15000) {
    auto* r = new BINTurnResponse();
    r->set_responsecode(true);
    r->set_zoneid(Common::getInstance()->getZoneId());
    r->set_currentturnuserid(current);
    r->set_nextturnuserid(next);
    r->set_matchend(matchEnd);
    r->set_countdowntimer(countDown);
    for (const auto& a : args) *r->add_args() = a;
    reply(r, 1011);
  }

  void deal(const std::string& cards);

  // The turn requests sent, as their single (key, value) argument.
  std::vector<std::pair<std::string, std::string>> turnsSent() const {
    // Arguments are flattened: a request with two adds two pairs, one with none adds nothing.
    std::vector<std::pair<std::string, std::string>> out;
    for (const BINTurnRequest* r : senders.all<BINTurnRequest>(1011)) {
      for (const auto& a : r->args()) out.emplace_back(a.key(), a.value());
    }
    return out;
  }

  std::vector<int> raised() const {
    std::vector<int> ids;
    for (CardSprite* s : t->getHandSprites()) {
      if (s->getState() == CARD_RAISED) ids.push_back(s->getNumberValue());
    }
    return ids;
  }
  // Ids of the own cards not dimmed.
  std::vector<int> lit() const;

  harness::Harness h;
  harness::RecordingSenders senders;
  TLMienNam* t = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace tienlentest
