// The mini-games over a stub host scene, for every mini-game suite: replies
// are routed as the host's router does, requests are recorded, the clock is
// virtual, TZ is UTC and the user has a cash balance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "RequestBook.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/WidgetHarness.h"
#include "lookup_game_history.pb.h"
#include "map_field_entry.pb.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace minitest {

// The host scene: it records every balance the overlay reports.
class Host : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(Host)
  void onEventMoneyMiniGame(bool isCash, long long money) override { reports.emplace_back(isCash, money); }
  std::vector<std::pair<bool, long long>> reports;
};

inline BINMapFieldEntry arg(const std::string& key, const std::string& value) {
  BINMapFieldEntry e;
  e.set_key(key);
  e.set_value(value);
  return e;
}

// A copy of `reply` waiting in the reply queue, as the network layer leaves it.
inline void queue(int typeId, const google::protobuf::Message& reply) {
  std::unique_ptr<google::protobuf::Message> copy(reply.New());
  copy->CopyFrom(reply);
  static std::uint64_t serial = 1;
  NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(copy), typeId, serial++});
}

// A history row with the given columns, first to seventh; the others unset.
inline BINGameHistory historyRow(const std::vector<std::string>& columns) {
  BINGameHistory r;
  void (BINGameHistory::*const setters[])(const std::string&) = {
      &BINGameHistory::set_first, &BINGameHistory::set_second, &BINGameHistory::set_third,
      &BINGameHistory::set_fourth, &BINGameHistory::set_fifth, &BINGameHistory::set_sixth,
      &BINGameHistory::set_seventh};
  for (std::size_t i = 0; i < columns.size() && i < 7; ++i) (r.*setters[i])(columns[i]);
  return r;
}

// The text of the overlay's toast, or "".
inline std::string toastOf(const engine::Node* overlay) {
  auto* toast = overlay ? dynamic_cast<MToast*>(overlay->getChildByTag(640)) : nullptr;
  return toast ? toast->getLabelMessage()->getString() : "";
}

// How many of the shown texts under `root` hold `text`: the labels' and the
// captions the stand-in pictures draw.
inline int timesShown(const engine::Node* root, const std::string& text) {
  if (!root || !root->isVisible()) return 0;
  int n = 0;
  if (const auto* label = dynamic_cast<const engine::Label*>(root)) {
    n += label->getString().find(text) != std::string::npos ? 1 : 0;
  }
  const auto& pack = harness::picturePack();
  const auto picture = pack.find(root->describeImage());
  if (picture != pack.end() && picture->second.caption.find(text) != std::string::npos) ++n;
  for (const engine::Node* child : root->getChildren()) n += timesShown(child, text);
  return n;
}

// `Base` is ::testing::Test or a parameterised test.
template <class Base = ::testing::Test>
class MiniGameTest : public Base {
 public:
  // Suites that load only pictures the pack has check every load.
  explicit MiniGameTest(bool withPicturePack = true, std::int64_t user = 4000000001LL)
      : me(user), withPack(withPicturePack) {}

  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    if (withPack) harness::installPicturePack();
    harness::loadGameTexts();
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    table::setSendersForTesting(&senders);
    Common* c = Common::getInstance();
    c->setIdle(false);
    c->setUserId(me);
    c->setCash(1000000);
    scene = engine::Scene::create();
    host = Host::create();
    scene->addChild(host, 0, 2000);
    h.run(scene);
  }
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    resetAppRegistry();
    Common* c = Common::getInstance();
    c->clearMiniGame();
    c->setMiniGameZoneId(-1);
    c->setUserId(0);
    c->setCash(0);
    c->setGold(0);
  }

  // Cash and gold both named.
  static void nameBothCurrencies() {
    Common::getInstance()->setCashMoneyName("Zup");
    Common::getInstance()->setGoldMoneyName("Xu");
  }
  void routeTo(int zone, google::protobuf::Message& m, int type) { host->handlerMessageMiniGame(zone, &m, type); }

  // Enters the game of `zone` as the server's enter-room reply does; the
  // overlay the host then holds under `tag`, as a G.
  template <class G>
  G* enter(int zone, int tag, int room, const std::vector<BINMapFieldEntry>& args) {
    zoneId = zone;
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.mutable_roomplay()->set_roomindex(room);
    for (const BINMapFieldEntry& a : args) *r.add_args() = a;
    routeTo(zone, r, message_type::kEnterRoom);
    opened = host->getChildByTag(tag);
    return dynamic_cast<G*>(opened);
  }
  // A history reply waiting, and one frame for the list shown to take it.
  void deliverHistory(const google::protobuf::Message& reply) {
    queue(message_type::kLookUpGameHistory, reply);
    h.frames(1);
  }
  // To the game entered last.
  void route(google::protobuf::Message& m, int type) { routeTo(zoneId, m, type); }
  engine::Node* button(int tag) const { return harness::Harness::find(opened, tag); }
  std::string toastText() const { return toastOf(opened); }

  // The last Turn sent, or null.
  const BINTurnRequest* lastTurn() const {
    const auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
    return turns.empty() ? nullptr : turns.back();
  }
  // The value under `key` of the last Turn: "(none)" without a Turn,
  // "(missing)" without the key.
  std::string lastTurnArg(const std::string& key) const {
    const BINTurnRequest* t = lastTurn();
    if (!t) return "(none)";
    for (const auto& a : t->args()) {
      if (a.key() == key) return a.value();
    }
    return "(missing)";
  }

  // A cash box of the user's in `u`, with its balance after and its reason.
  BINMoneyBox* addUserBox(BINUpdateMoneyResponse& u, std::int64_t currentMoney, const std::string& reason) const {
    BINMoneyBox* box = u.add_moneyboxes();
    box->set_userid(me);
    box->set_iscash(true);
    box->set_currentmoney(currentMoney);
    box->set_reason(reason);
    return box;
  }

  harness::Harness h;
  harness::RecordingSenders senders;
  engine::Scene* scene = nullptr;
  Host* host = nullptr;
  engine::Node* opened = nullptr;  // the overlay entered last
  int zoneId = 0;                  // its zone
  const std::int64_t me;  // above 2^31: ids are int64 end to end

 private:
  bool withPack;
};

}  // namespace minitest
