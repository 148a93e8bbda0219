// The Xoc Dia tables driven through the reply queue: the picture sizes,
// the players, and replies pushed as the server would push them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "Common.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "engine/Random.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "xocdia/XocXocScene.h"
#include "xocdia/XocdiaScene.h"

namespace xocdia_test {

using TouchType = engine::ui::Widget::TouchEventType;
using Args = std::vector<std::pair<std::string, std::string>>;

// The picture sizes of the table's own pack.
inline void registerPictures(const char* const* tables, int count) {
  // Each entry is the path of a text table with one picture a row: name, tab, width, height. A
  // path that can't be opened yields no lines, so its pictures stay unregistered without an error
  // here.
  for (int t = 0; t < count; ++t) {
    std::ifstream in(tables[t]);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      std::string name;
      float w = 0, h = 0;
      // The name runs up to the first tab and may hold spaces. A row without a tab or without two
      // numbers is skipped.
      if (!std::getline(row, name, '\t') || !(row >> w >> h)) continue;
      // A range stands for each of its numbers.
      const std::size_t brace = name.find("{0..4}");
      if (brace == std::string::npos) {
        engine::PictureSizes::getInstance().registerSize(name, engine::Size(w, h));
        continue;
      }
      // "chip{0..4}.png" registers chip0.png to chip4.png with one shared size; brace + 6 steps
      // over the six characters of "{0..4}".
      for (int i = 0; i <= 4; ++i) {
        engine::PictureSizes::getInstance().registerSize(
            name.substr(0, brace) + std::to_string(i) + name.substr(brace + 6), engine::Size(w, h));
      }
    }
  }
  engine::PictureSizes::getInstance().registerSize("table.txt", engine::Size(1000, 460));
  engine::PictureSizes::getInstance().registerSize("chu_ban.txt", engine::Size(40, 40));
}

// Cash is a tenth of the gold by integer division, so 50000 gold comes with 5000 cash.
inline BINPlayer binPlayer(std::int64_t id, const std::string& name, std::int64_t gold, int tableIndex) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username(name);
  p.set_displayname(name);
  p.set_avatarid(100001);
  p.set_cash(gold / 10);
  p.set_gold(gold);
  p.set_tableindex(tableIndex);
  return p;
}

// Fits any reply whose args field holds BINMapFieldEntry. Entries are appended, so a repeated key
// makes a second entry instead of replacing the first.
template <class R>
inline void addArg(R& r, const std::string& key, const std::string& value) {
  BINMapFieldEntry* e = r.add_args();
  e->set_key(key);
  e->set_value(value);
}

class XocXocSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(harness::loadGameTexts());
    harness::seatUser(&senders, 21, me);
    Common* c = Common::getInstance();
    c->setGold(50000);
    c->setCash(9000);
    const char* tables[] = {XOCDIA_PICTURES, XOCDIA_UI_PICTURES, XOCDIA_PHOM_PICTURES};
    registerPictures(tables, 3);
    // A fixed seed gives each test the same random sequence.
    engine::seedRandom(7);
  }
  void TearDown() override {
    harness::unseatUser();
    // The size registry is a singleton that outlives the test, so it is emptied before the next
    // one.
    engine::PictureSizes::getInstance().reset();
  }

  // Runs a new scene and points table at its child with tag 2000. The result is null when that
  // child isn't a XocXocScene, hence the ASSERT_TRUE around the calls. A second call moves table
  // to the newer scene.
  XocXocScene* open(std::vector<BINPlayer> playing, const std::string& config = kConfig,
                    const BINEnterRoomResponse* reentry = nullptr, bool vip = false, std::int64_t host = -1) {
    engine::Scene* scene = XocXocScene::createScene(3, std::move(playing), {}, false, 65, false, false, vip, 500,
                                                    reentry, config, host);
    h.run(scene);
    table = dynamic_cast<XocXocScene*>(scene->getChildByTag(2000));
    return table;
  }

  // The classic table of zone 15.
  XocXocScene* openClassic(std::vector<BINPlayer> playing, const std::string& config, int minBet,
                           const BINEnterRoomResponse* reentry = nullptr, std::int64_t host = -1) {
    // Set before the scene is created; turn() later reads the same value, so its replies carry
    // zone 15.
    Common::getInstance()->setZoneId(15);
    engine::Scene* scene = XocdiaScene::createScene(3, std::move(playing), {}, false, 64, false, false, false, minBet,
                                                    reentry, config, host);
    h.run(scene);
    table = dynamic_cast<XocXocScene*>(scene->getChildByTag(2000));
    return table;
  }

  int zone() const { return Common::getInstance()->getZoneId(); }

  // A turn reply of the table's zone with its arguments in order.
  void turn(const Args& args, int countDownMs = 0) {
    auto* r = new BINTurnResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone());
    // Zero leaves the field unset instead of sending a countdown of 0.
    if (countDownMs) r->set_countdowntimer(countDownMs);
    for (const auto& [k, v] : args) addArg(*r, k, v);
    reply(r, 1011);
  }

  // A label of that text anywhere on the screen (the toasts included).
  bool showing(const std::string& text) {
    bool found = false;
    harness::Harness::walk(h.scene(), [&](engine::Node* n) {
      found = found || (harness::Harness::text(n) == text && harness::Harness::visibleInTree(n));
    });
    return found;
  }

  // Queues the reply and runs two frames, so that callers can check the table right after it.
  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(2);
  }

  // Later players are richer: room(3) gives ids 300, 301, 302 with 1000, 2000 and 3000 gold. The
  // seating tests rely on this order.
  std::vector<BINPlayer> room(int count) {
    std::vector<BINPlayer> list;
    for (int i = 0; i < count; ++i) list.push_back(binPlayer(300 + i, "p" + std::to_string(i), 1000 * (i + 1), i));
    return list;
  }

  static constexpr const char* kConfig =
      R"({"betSteps":"1,5,25,50","betRatio":{"10":1,"11":1,"0":15,"4":15,"1":3,"3":3},"minBetOwnerRatio":1,)"
      R"("enableSubBetGate":true})";
  // The cast comes before the shift because 2^31 doesn't fit a 32-bit int.
  const std::int64_t me = (std::int64_t(1) << 31) + 77;  // above 2^31
  harness::Harness h;
  harness::RecordingSenders senders;
  XocXocScene* table = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace xocdia_test
