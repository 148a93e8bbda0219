// What the betting tables' screen tests share: the process state of a seated
// user of one zone, the server's player records, the table opened from the
// room list, and replies pushed through the reply queue and taken on the
// next frames. Header-only; included by the table tests of the betting games.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "BettingPictures.h"
#include "Common.h"
#include "NetworkManager.h"
#include "PlayCardScene.h"
#include "PlayScene.h"
#include "TableSenders.h"
#include "engine/PictureSizes.h"
#include "engine/Widgets.h"
#include "exit_room.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "player.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace bettingtest {

using Args = std::vector<std::pair<std::string, std::string>>;

template <class T>
void addArgs(T* message, const Args& args) {
  for (const auto& [k, v] : args) {
    BINMapFieldEntry* e = message->add_args();
    e->set_key(k);
    e->set_value(v);
  }
}

// Named "Người chơi <last two digits>" unless `displayName` says otherwise.
inline BINPlayer player(std::int64_t id, int tableIndex, std::int64_t money = 500000,
                        const std::string& displayName = std::string()) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("user" + std::to_string(id));
  p.set_displayname(displayName.empty() ? "Người chơi " + std::to_string(id % 100) : displayName);
  p.set_avatarid(100001);
  p.set_cash(money);
  p.set_gold(money * 2);
  p.set_tableindex(tableIndex);
  return p;
}

// Where the table's pictures come from: the build's pack, or only the sizes
// of the betting controls registered by name.
enum class Pictures { Pack, BettingSizes };

class BettingTableTest : public ::testing::Test {
 protected:
  explicit BettingTableTest(int zoneId, Pictures from = Pictures::Pack) : zone(zoneId), pictures(from) {}

  void SetUp() override {
    harness::seatUser(&senders, zone, me);
    Common::getInstance()->setCash(1000000);
    if (pictures == Pictures::Pack) {
      harness::installPicturePack();
    } else {
      registerBettingPictures();
    }
  }
  void TearDown() override {
    harness::unseatUser();
    if (pictures == Pictures::BettingSizes) engine::PictureSizes::getInstance().reset();
  }

  template <class T>
  void push(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
  }
  template <class T>
  void reply(T* message, int typeId) {
    push(message, typeId);
    h.frames(2);
  }
  // The start of a match in the table's zone, with its arguments in order.
  BINStartMatchResponse* startMatchReply(const Args& args) const {
    auto* r = new BINStartMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    r->set_countdowntimer(15000);
    addArgs(r, args);
    return r;
  }
  void startMatch(std::int64_t first, const Args& args) {
    BINStartMatchResponse* r = startMatchReply(args);
    r->set_firstturnuserid(first);
    reply(r, 1010);
  }
  void matchBegin() {
    auto* r = new BINMatchBeginResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    r->set_countdowntimer(15000);
    reply(r, 1016);
  }
  // `acted` played and the turn is `next`'s, with the turn's arguments in order.
  BINTurnResponse* turnReply(std::int64_t acted, std::int64_t next, const Args& args) const {
    auto* r = new BINTurnResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    r->set_currentturnuserid(acted);
    r->set_nextturnuserid(next);
    r->set_countdowntimer(15000);
    addArgs(r, args);
    return r;
  }
  // The args of the turn requests sent so far.
  std::vector<Args> turnRequests() {
    std::vector<Args> out;
    for (const BINTurnRequest* t : senders.all<BINTurnRequest>(1011)) {
      Args a;
      for (const auto& e : t->args()) a.emplace_back(e.key(), e.value());
      out.push_back(a);
    }
    return out;
  }
  static std::string cardMap(const std::vector<std::pair<std::int64_t, std::string>>& entries) {
    std::string out = "{";
    for (const auto& [id, list] : entries) {
      out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(id) + "\":\"" + list + "\"";
    }
    return out + "}";
  }
  // The kept enter-room reply of a player back in the running match.
  BINEnterRoomResponse keptMatch(const Args& args, std::int64_t currentTurn = 0) const {
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(zone);
    kept.set_roomisplaying(true);
    kept.set_enterroomstatus(3);
    if (currentTurn != 0) kept.set_currentturnuserid(currentTurn);
    addArgs(&kept, args);
    return kept;
  }

  const int zone;
  const Pictures pictures;
  const std::int64_t me = 5000000001LL;  // above 2^32: ids are int64 end to end
  const std::int64_t A = 5000000002LL, B = 5000000003LL, C = 5000000004LL, D = 5000000005LL;
  harness::Harness h;
  harness::RecordingSenders senders;
  std::uint64_t serial = 0;
};

// The fixture with the table itself: `open` builds it as the room list
// does (a VIP room, unless `vip` says a gold one, of minimum bet 1000
// unless told otherwise).
template <class Scene>
class BettingSceneTest : public BettingTableTest {
 protected:
  explicit BettingSceneTest(int zoneId, Pictures from = Pictures::Pack) : BettingTableTest(zoneId, from) {}

  Scene* open(std::vector<BINPlayer> playing, const BINEnterRoomResponse* kept = nullptr,
              std::vector<BINPlayer> waiting = {}, std::int64_t minBet = 1000, bool createRoom = false) {
    TableSceneArgs args;
    args.roomIndex = 3;
    args.playing = std::move(playing);
    args.waiting = std::move(waiting);
    args.vipRoom = vip;
    args.minBet = minBet;
    args.createRoom = createRoom;
    args.reply = kept;
    h.run(Scene::createScene(args));
    auto found = h.findAll<Scene>();
    table = found.empty() ? nullptr : found.front();
    return table;
  }

  // The count-down clocks on the table.
  int countDowns() {
    int n = 0;
    for (engine::Node* child : table->getChildren()) n += child->getTag() == PlayScene::kCountDownTag;
    return n;
  }
  // The bet badge of the player (named by his id).
  bool badge(std::int64_t id) { return table->getChildByName(std::to_string(id)) != nullptr; }
  engine::Node* handPlate(std::int64_t id) { return table->getChildByName(PlayCardScene::handPlateName(id)); }
  // The raise slider moved to `percent` as a drag moves it, then confirmed.
  void slideAndConfirm(int percent) {
    table->getSlider()->setPercent(percent);
    table->touchRaiseSlideEvent(table->getSlider(), engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    ASSERT_TRUE(h.tap(table->getConfirmButton()));
  }

  // One player told to have entered, once per (status, table index) in
  // order: whatever the repeats, he is listed once and sits once, as the
  // latest arrival says. `openTable` opens the table of the user, A and B.
  void expectRepeatedArrivalsSeatOnce(const std::function<void()>& openTable) {
    const std::int64_t E = 5000000009LL;
    const struct {
      const char* what;
      std::vector<std::pair<int, int>> arrivals;  // (status, table index)
    } cases[] = {
        {"twice playing", {{1, 3}, {1, 3}}},
        {"three times", {{1, 3}, {1, 3}, {1, 3}}},
        {"waiting, then playing", {{2, 3}, {1, 3}}},
        {"at another index", {{1, 3}, {1, 4}}},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      openTable();
      for (const auto& [status, index] : k.arrivals) {
        auto* r = new BINPlayerEnterRoomResponse();
        r->set_responsecode(true);
        r->set_enterroomstatus(status);
        *r->mutable_player() = player(E, index);
        reply(r, 1009);
      }
      int records = 0, seats = 0, nodes = 0;
      for (const auto& p : table->getPlayers()) records += p.userId() == E;
      for (const auto* a : table->getSeats()) seats += a->getUserId() == E;
      harness::Harness::walk(table, [&](engine::Node* n) {
        auto* a = dynamic_cast<Avatar*>(n);
        nodes += a && a->getUserId() == E;
      });
      EXPECT_EQ(records, 1);
      EXPECT_EQ(seats, 1);
      EXPECT_EQ(nodes, 1);
      for (auto p : table->getPlayers()) {
        if (p.userId() != E) continue;
        EXPECT_EQ(p.isPlayer(), k.arrivals.back().first == 1);
        EXPECT_EQ(p.getTableIndex(), k.arrivals.back().second);
      }
      // He leaves once and is gone.
      auto* gone = new BINPlayerExitRoomResponse();
      gone->set_responsecode(true);
      gone->set_exituserid(E);
      reply(gone, 1014);
      EXPECT_EQ(table->findAvatarOfPlayer(E), nullptr);
    }
  }

  // Two match ends in a row: after the second, each seat shows the mark
  // its lists give it, none left from the first; the chips of the pot fly
  // to the second's winners alone (when the table pays winners so).
  void expectMarksOfTheLatestMatchEnd(const std::function<void()>& openTable, bool paysWinners) {
    using Ids = std::vector<std::int64_t>;
    const struct {
      const char* what;
      Ids won, lost, drew;
      const char* mine;  // the marks of the user, A and B
      const char* a;
      const char* b;
    } cases[] = {
        {"A named by neither list", {B}, {me}, {}, "lose", "", "win"},
        {"A drew", {}, {}, {A}, "", "draw", ""},
        {"everybody's turned round", {me}, {A, B}, {}, "win", "lose", "lose"},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      openTable();
      matchEnd(Ids{A}, Ids{B}, Ids{me});
      h.advance(6500);  // the first marks are over
      matchEnd(k.won, k.lost, k.drew);
      const std::pair<std::int64_t, std::string> expected[] = {{me, k.mine}, {A, k.a}, {B, k.b}};
      for (const auto& [id, mark] : expected) {
        Avatar* seat = table->findAvatarOfPlayer(id);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(marksOf(seat), mark) << id;
      }
      h.advance(550);  // the chips are where they flew
      for (const auto& [id, mark] : expected) {
        const bool paid = paysWinners && mark == "win";
        EXPECT_EQ(chipsAt(table->findAvatarOfPlayer(id)->getPosition()), paid ? 4 : 0) << id;
      }
    }
  }
  void matchEnd(const std::vector<std::int64_t>& won, const std::vector<std::int64_t>& lost,
                const std::vector<std::int64_t>& drew) {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    for (std::int64_t id : won) r->add_winninguserids(id);
    for (std::int64_t id : lost) r->add_losinguserids(id);
    for (std::int64_t id : drew) r->add_drawuserids(id);
    reply(r, 1017);
  }
  // The result marks shown on a seat, "win", "lose", "draw", joined by "+".
  static std::string marksOf(engine::Node* seat) {
    std::string out;
    harness::Harness::walk(seat, [&](engine::Node* n) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      if (!s || !harness::Harness::visibleInTree(s)) return;
      const std::string& name = s->getImageName();
      auto ends = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
      };
      for (const auto& [picture, mark] : {std::pair<const char*, const char*>{"bkg_thang.txt", "win"},
                                          {"bkg_thua.txt", "lose"},
                                          {"sprite_draw.txt", "draw"}}) {
        if (ends(picture)) out += (out.empty() ? "" : "+") + std::string(mark);
      }
    });
    return out;
  }
  // The chips of a throw lying at that point.
  int chipsAt(engine::Vec2 at) {
    int n = 0;
    for (engine::Node* child : table->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(child);
      n += s && s->getImageName().find("chip") != std::string::npos && s->getPosition().distance(at) < 1;
    }
    return n;
  }

  Scene* table = nullptr;
  bool vip = true;
};

}  // namespace bettingtest
