// The Phom table under test: a wide screen, three players and the replies
// pushed through the process's reply queue.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MiniGameInterfaces.h"
#include "NetworkManager.h"
#include "PlaySceneHooks.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/PictureSizes.h"
#include "engine/View.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "harness/WidgetHarness.h"
#include "match_begin.pb.h"
#include "phom/PhomScene.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "update_money.pb.h"

namespace phomtest {

using Args = std::vector<std::pair<std::string, std::string>>;

// The ids are above 2^32, so one cut to 32 bits on its way would no longer match.
constexpr std::int64_t kMe = 5000000001LL;
constexpr std::int64_t kMinh = 5000000002LL;
constexpr std::int64_t kLan = 5000000003LL;
// Differs from kMinh only above bit 31.
constexpr std::int64_t kMinhHigh = kMinh + (1LL << 32);

// Cash and gold default to different amounts, so a money label shows which of the two it was
// filled from.
inline BINPlayer player(std::int64_t id, const std::string& name, int tableIndex, std::int64_t cash = 1000000,
                 std::int64_t gold = 2000000) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username("u" + std::to_string(id));
  p.set_displayname(name);
  p.set_avatarid(100001);
  p.set_level(1);
  p.set_cash(cash);
  p.set_gold(gold);
  p.set_ready(false);
  p.set_exitaftermatchend(false);
  p.set_tableindex(tableIndex);
  return p;
}

// Base of the table tests. open() builds and runs a scene and keeps it in table, then reply()
// feeds it server messages through the queue, and the helpers read back the hand and the deck. A
// test may open several tables in turn; table points at the latest one, and the fixture never
// deletes it.
class PhomTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A wide screen: the visible area starts at (0, 40).
    view = engine::View::create("phom");
    // NO_BORDER takes the larger scale, max(2560 / 1280, 1280 / 720) = 2, so 1280 x 640 of the
    // design is visible and (720 - 640) / 2 = 40 is cut off at the bottom.
    view->setFrameSize(2560, 1280);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    harness::seatUser(&senders, PhomScene::kZone, kMe);
    resetPlaySceneHooks();
    Common::getInstance()->setOwnerUserId(kMinh);
    engine::PictureSizes& sizes = engine::PictureSizes::getInstance();
    sizes.registerSize("table.txt", engine::Size(1000, 460));
    sizes.registerSize("card_cover.png", engine::Size(110, 164));
    for (int n = 1; n <= 52; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "%02dx.png", n);
      sizes.registerSize(name, engine::Size(110, 164));
    }
    for (const char* b : {"btn_play_yellow.txt", "btn_play_blue.txt", "btn_play_cyan.txt"})
      sizes.registerSize(b, engine::Size(150, 60));
    sizes.registerSize("high_light_button.txt", engine::Size(40, 50));
    sizes.registerSize("ic_card_remaining.txt", engine::Size(120, 80));
    sizes.registerSize("ha_truoc.txt", engine::Size(60, 30));
  }
  // Undoes what SetUp and the tests left in process-wide objects, so that the next test starts
  // without this one's mini game, user, hooks and picture sizes.
  void TearDown() override {
    Common::getInstance()->clearMiniGame();
    harness::unseatUser();
    resetPlaySceneHooks();
    engine::PictureSizes::getInstance().reset();
  }

  PhomScene* open(std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting = {}, bool vip = false) {
    TableSceneArgs a;
    a.roomIndex = 1;
    a.playing = std::move(playing);
    a.waiting = std::move(waiting);
    a.gameTag = PhomScene::kGameTag;
    a.vipRoom = vip;
    a.minBet = 500;
    engine::Scene* scene = PhomScene::createScene(a);
    h.run(scene);
    // Null if the child tagged 2000 is missing or is not a PhomScene.
    table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
    return table;
  }
  // A person reads every seat's name and balance and the corner of every
  // card of the own hand.
  void expectSeatsAndHandSeen() {
    for (Avatar* a : table->getAvatars()) {
      EXPECT_TRUE(harness::seen(a->getNameLabel())) << a->getUserId();
      EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << a->getUserId();
    }
    ASSERT_FALSE(table->getHandSprites().empty());
    // Cards of the hand overlap, so half of each is enough; the last one has none over it and must
    // be seen whole.
    for (CardSprite* card : table->getHandSprites()) {
      EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f)) << card->getCard().getValue();
    }
    EXPECT_TRUE(harness::seen(table->getHandSprites().back()));
  }

  // The user sits at table index 2, so Minh at 0 comes to seat 2 and Lan at 1 to seat 3.
  PhomScene* openThree(bool vip = false) {
    return open({player(kMinh, "Minh", 0), player(kLan, "Lan", 1), player(kMe, "Me", 2)}, {}, vip);
  }

  // Runs two frames after queueing, so the checks after a call see the reply handled. Callers make
  // the message with new and leave it alone afterwards.
  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(2);
  }

  // Arguments go out in the order given, repeated keys included, since their effects depend on
  // that order. The user has the first turn.
  void startMatch(const Args& args, int zone = PhomScene::kZone) {
    auto* r = new BINStartMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    r->set_countdowntimer(20000);
    r->set_firstturnuserid(kMe);
    for (const auto& [k, v] : args) {
      BINMapFieldEntry* e = r->add_args();
      e->set_key(k);
      e->set_value(v);
    }
    reply(r, 1010);
  }

  // Status 1 seats the player and 2 makes him a waiting one; a zero countdown leaves its field
  // unset.
  void entered(const BINPlayer& p, int status, int countDownMs = 0) {
    auto* r = new BINPlayerEnterRoomResponse();
    r->set_responsecode(true);
    *r->mutable_player() = p;
    r->set_enterroomstatus(status);
    if (countDownMs) r->set_changeownerroomcd(countDownMs);
    reply(r, 1009);
  }

  // The order the table keeps for the hand; spriteIds() reads the sprites, and the two must agree
  // after a deal.
  std::vector<int> handIds() const {
    std::vector<int> ids;
    for (const Card& c : table->getHandOrder()) ids.push_back(c.getValue());
    return ids;
  }
  std::vector<int> spriteIds() const {
    std::vector<int> ids;
    for (CardSprite* s : table->getHandSprites()) ids.push_back(s->getNumberValue());
    return ids;
  }
  bool deckShown() const {
    return table->getDeckNode()->isVisible() && table->getDeckLabel()->isVisible() && table->getDeckIcon()->isVisible();
  }
  // Not the negation of deckShown(): a deck with only some of its three parts visible fails both.
  bool deckHidden() const {
    return !table->getDeckNode()->isVisible() && !table->getDeckLabel()->isVisible() &&
           !table->getDeckIcon()->isVisible();
  }

  engine::View* view = nullptr;
  harness::Harness h;
  harness::RecordingSenders senders;
  PhomScene* table = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace phomtest
