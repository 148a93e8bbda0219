/*
 * Supplies Mau Binh tests with card ids, sample hands and a fixture that runs a MauBinhScene
 * against recorded requests. SetUp prepares the view and the seated user, open() builds the scene
 * and finds the table in it, and the reply helpers then feed it server messages. The other
 * direction is covered by drag(), which plays the user's finger, and turns(), which lists what the
 * table sent. Since the helpers work on the table, open() has to come first.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArgumentList.h"
#include "Common.h"
#include "maubinh/MauBinhScene.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "engine/View.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "harness/WidgetHarness.h"
#include "start_match.pb.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"

namespace mbtest {

// A card of value 2..14 (ace) and suit 0..3.
inline int c(int value, int suit) { return (value - 2) * 4 + suit + 1; }

// Pair / two pair / high card: the first branch is weaker than the centre.
inline std::vector<int> wrongOrderHand() {
  // The order is the layout: five cards for the first branch, five for the centre and three for
  // the last. Here that is a pair of twos, then threes and fours, then single cards.
  return {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2),  c(3, 0), c(3, 1),
          c(4, 0), c(4, 1), c(13, 2), c(6, 3), c(8, 0), c(11, 1)};
}
// First and centre the same high card in other suits.
inline std::vector<int> equalBranchesHand() {
  // Both branches hold the values 14, 13, 9, 7 and 4, so neither outranks the other.
  return {c(14, 0), c(13, 1), c(9, 0), c(7, 1), c(4, 0),  c(14, 1), c(13, 0),
          c(9, 1),  c(7, 0),  c(4, 1), c(12, 2), c(11, 3), c(5, 3)};
}
// Thirteen cards, one of each value, with the ids 1, 5, 9 and so on up to 49.
inline std::vector<int> oneSuitHand() {
  std::vector<int> h;
  for (int v = 2; v <= 14; ++v) h.push_back(c(v, 0));
  return h;
}
inline std::string joined(const std::vector<int>& ids) { return Common::convertListCardToString(ids); }

// Cash and gold differ, so a label that shows the wrong one is noticed.
inline BINPlayer player(std::int64_t id, int tableIndex, const std::string& name) {
  BINPlayer p;
  p.set_userid(id);
  p.set_username(name);
  p.set_displayname(name);
  p.set_avatarid(100001);
  p.set_cash(500000);
  p.set_gold(700000);
  p.set_tableindex(tableIndex);
  return p;
}

// The kept enter-room reply of a player back in the running match.
inline BINEnterRoomResponse* reEntry(const std::vector<std::pair<std::string, std::string>>& args) {
  auto* r = new BINEnterRoomResponse();
  r->set_responsecode(true);
  r->set_zoneid(12);
  r->set_roomisplaying(true);
  r->set_enterroomstatus(3);
  // Copies the pairs in the given order, so a test controls the sequence in which the table meets
  // them.
  for (const auto& [k, v] : args) {
    auto* a = r->add_args();
    a->set_key(k);
    a->set_value(v);
  }
  return r;
}

class MauBinhTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kMe = 5000000001LL;
  static constexpr std::int64_t kOther = 5000000002LL;
  static constexpr std::int64_t kThird = 5000000003LL;

  void SetUp() override {
    harness::loadGameTexts();
    // A visible origin of (0, 40): 1280 x 640 of the 1280 x 720 design.
    engine::View* view = engine::View::create("maubinh");
    // The frame fills the design by the larger scale: 2560 / 1280 = 2 against 1280 / 720 = 1.78.
    // At scale 2 a height of 1280 / 2 = 640 is visible, and the origin moves up by (720 - 640) / 2
    // = 40.
    view->setFrameSize(2560, 1280);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    harness::seatUser(&senders, MauBinhScene::kZone, kMe);
    Common::getInstance()->setOwnerUserId(0);
    engine::PictureSizes::getInstance().registerSize("table.txt", engine::Size(1000, 460));
  }
  void TearDown() override {
    harness::unseatUser();
    // Registered picture sizes are shared state and would otherwise reach the next test.
    engine::PictureSizes::getInstance().reset();
  }

  MauBinhScene* open(std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting = {},
                     const BINEnterRoomResponse* reply = nullptr, bool vip = false) {
    engine::Scene* s = MauBinhScene::createScene(3, std::move(playing), std::move(waiting), false, 73, false, false,
                                                 vip, 1000, reply);
    // The scene has to run before the table is looked up and used; the table is its child with the
    // tag 2000.
    h.run(s);
    table = dynamic_cast<MauBinhScene*>(s->getChildByTag(2000));
    return table;
  }
  MauBinhScene* openTwo() { return open({player(kMe, 0, "Tôi"), player(kOther, 1, "Bạn")}); }

  template <class T>
  void reply(T* message, int typeId, int frames = 1) {
    harness::queueReply(message, typeId, serial);
    // The message is only queued above; the frames run here let the table take it in.
    h.frames(frames);
  }

  void start(const std::vector<int>& cards, int countDown = 20000, bool withCountDown = true) {
    auto* r = new BINStartMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(12);
    // Leaving the field out is not the same as sending 0, so a test can have a start without any
    // countdown.
    if (withCountDown) r->set_countdowntimer(countDown);
    auto* a = r->add_args();
    a->set_key("currentCards");
    a->set_value(joined(cards));
    reply(r, 1010);
  }
  // Dealt and the arrangement view open.
  void dealt(const std::vector<int>& cards, int countDown = 60000) {
    start(cards, countDown);
    // Covers the dealing time; the default countdown of 60000 leaves plenty for arranging after
    // it.
    h.advance(3100);
  }

  // The player id itself is the key of the argument and the value is passed on as given, so
  // malformed values can be sent too.
  void turnReply(std::int64_t who, const std::string& value) {
    auto* r = new BINTurnResponse();
    r->set_responsecode(true);
    r->set_zoneid(12);
    auto* a = r->add_args();
    a->set_key(std::to_string(who));
    a->set_value(value);
    reply(r, 1011);
  }

  // The turn requests sent so far, each as its argument pairs.
  std::vector<std::vector<std::pair<std::string, std::string>>> turns() const {
    std::vector<std::vector<std::pair<std::string, std::string>>> out;
    for (const BINTurnRequest* t : senders.all<BINTurnRequest>(1011)) {
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const auto& e : t->args()) pairs.emplace_back(e.key(), e.value());
      out.push_back(pairs);
    }
    return out;
  }

  // Drags the card at hand position `from` onto the card at `to`.
  void drag(int from, int to) {
    // Hand positions count through the branches in fives: 7 is branch 1, place 2, and 12 is branch
    // 2, place 2. Valid positions are 0 to 12.
    MauBinhCardSprite* a = table->getBranchSprites()[static_cast<std::size_t>(from / 5)][static_cast<std::size_t>(from % 5)];
    MauBinhCardSprite* b = table->getBranchSprites()[static_cast<std::size_t>(to / 5)][static_cast<std::size_t>(to % 5)];
    // Read before the touch begins, so that cards moving during the drag cannot shift the target.
    const engine::Vec2 target = harness::Harness::worldCenter(b);
    h.touchBegan(harness::Harness::worldCenter(a));
    h.touchMoved(target);
    h.touchEnded(target);
    // Gives the cards time to settle in their new places.
    h.advance(200);
  }

  // One flag per card in branch order: five for branches 0 and 1, three for branch 2.
  std::vector<bool> dimmed(int branch) const {
    std::vector<bool> out;
    for (MauBinhCardSprite* s : table->getBranchSprites()[static_cast<std::size_t>(branch)]) out.push_back(s->isHiddenShown());
    return out;
  }

  harness::Harness h;
  harness::RecordingSenders senders;
  // Stays null until open() has run.
  MauBinhScene* table = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace mbtest
