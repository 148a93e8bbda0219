// The 3x3 slot and its popups over a stub host scene: replies are routed
// as the host's router does, requests are recorded, the clock is virtual.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "HistoryReplies.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SceneFixture.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "slot3x3/MarioSlot.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace slottest {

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

inline BINMatchEndResponse result(std::vector<BINMapFieldEntry> args, std::vector<int> emoticons = {}) {
  BINMatchEndResponse r;
  r.set_responsecode(true);
  for (auto& a : args) *r.add_args() = a;
  for (int id : emoticons) {
    BINTextEmoticon* e = r.add_textemoticons();
    e->set_emoticonid(id);
    e->set_userid(1);
  }
  return r;
}

class SlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    harness::installPicturePack();
    harness::loadGameTexts();
    NetworkManager::getInstance()->listEvent.clear();
    history_replies::reset();
    table::setSendersForTesting(&senders);
    appRegistry().miniGameOverlays[MarioSlot::kZone] = [](MiniGameMoneyDelegate* d) -> engine::Node* {
      return MarioSlot::create(d);
    };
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
    history_replies::reset();
    resetAppRegistry();
    Common* c = Common::getInstance();
    c->clearMiniGame();
    c->setMiniGameZoneId(-1);
    c->setUserId(0);
    c->setCash(0);
  }

  MarioSlot* open() {
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.mutable_roomplay()->set_roomindex(0);
    *r.add_args() = arg("initValue", R"({"turnValueCash":[100,1000,10000],"jarValue":5000})");
    host->handlerMessageMiniGame(MarioSlot::kZone, &r, message_type::kEnterRoom);
    slot = dynamic_cast<MarioSlot*>(host->getChildByTag(1050));
    return slot;
  }
  void route(google::protobuf::Message& m, int type) { host->handlerMessageMiniGame(MarioSlot::kZone, &m, type); }
  engine::Node* button(int tag) const { return harness::Harness::find(slot, tag); }
  bool tapSpin() { return h.tap(button(MarioSlot::kSpinTag)); }

  // The "lineSelected" of the last Turn, or "(none)".
  std::string lastLines() const {
    const auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
    if (turns.empty()) return "(none)";
    for (const auto& a : turns.back()->args()) {
      if (a.key() == "lineSelected") return a.value();
    }
    return "(missing)";
  }
  std::string toastText() const {
    auto* toast = dynamic_cast<MToast*>(slot->getChildByTag(640));
    return toast ? toast->getLabelMessage()->getString() : "";
  }
  void queue(int typeId, const google::protobuf::Message& reply) {
    std::unique_ptr<google::protobuf::Message> copy(reply.New());
    copy->CopyFrom(reply);
    static std::uint64_t serial = 1;
    NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(copy), typeId, serial++});
  }

  harness::Harness h;
  harness::RecordingSenders senders;
  engine::Scene* scene = nullptr;
  Host* host = nullptr;
  MarioSlot* slot = nullptr;
  const std::int64_t me = 4000000001LL;
};

}  // namespace slottest
