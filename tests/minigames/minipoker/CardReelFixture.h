// The card mini-games over a stub host scene: replies routed as the host's
// router does, requests recorded, the clock virtual, the engine seeded.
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
#include "engine/Random.h"
#include "enter_room.pb.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "jar.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "minipoker/MiniPoker.h"
#include "texts/GameTexts.h"
#include "threecards/MiniThreeCards.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace cardtest {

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

// A result with "currentCards" and the given emoticons (id, message).
inline BINMatchEndResponse result(const std::string& cards, std::vector<std::pair<int, std::string>> emoticons) {
  BINMatchEndResponse r;
  r.set_responsecode(true);
  if (!cards.empty()) *r.add_args() = arg("currentCards", cards);
  for (const auto& e : emoticons) {
    BINTextEmoticon* t = r.add_textemoticons();
    t->set_emoticonid(e.first);
    t->set_message(e.second);
  }
  return r;
}

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    harness::installPicturePack();
    harness::loadGameTexts();
    engine::seedRandom(20240601u);
    NetworkManager::getInstance()->listEvent.clear();
    history_replies::reset();
    table::setSendersForTesting(&senders);
    appRegistry().miniGameOverlays[MiniPoker::kZone] = &SpinGameView::createFor<MiniPoker>;
    appRegistry().miniGameOverlays[MiniThreeCards::kZone] = &SpinGameView::createFor<MiniThreeCards>;
    Common* c = Common::getInstance();
    c->setIdle(false);
    c->setUserId(me);
    c->setCash(1000000);
    c->setGold(5000000);
    c->setCashMoneyName("Zup");
    c->setGoldMoneyName("Xu");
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
    c->setGold(0);
  }

  CardReelGame* open(int zone) {
    zoneId = zone;
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.mutable_roomplay()->set_roomindex(3);
    *r.add_args() = arg("initValue",
                        R"({"turnValueGold":[1000,10000,100000,7],"turnValueCash":[100,1000,10000,9],"jarValue":5000})");
    host->handlerMessageMiniGame(zone, &r, message_type::kEnterRoom);
    game = dynamic_cast<CardReelGame*>(host->getChildByTag(zone == MiniPoker::kZone ? MiniPoker::kTag : MiniThreeCards::kTag));
    return game;
  }
  void route(google::protobuf::Message& m, int type) { host->handlerMessageMiniGame(zoneId, &m, type); }
  engine::Node* button(int tag) const { return harness::Harness::find(game, tag); }
  bool tapSpin() { return h.tap(button(CardReelGame::kSpinTag)); }
  // A money update: the stake box of the game's reason and, when `win` is
  // above 0, the paid box.
  void money(std::int64_t afterStake, std::int64_t win, const char* reason) {
    BINUpdateMoneyResponse u;
    u.set_responsecode(true);
    BINMoneyBox* stake = u.add_moneyboxes();
    stake->set_userid(me);
    stake->set_iscash(true);
    stake->set_currentmoney(afterStake);
    stake->set_reason(reason);
    if (win > 0) {
      BINMoneyBox* paid = u.add_moneyboxes();
      paid->set_userid(me);
      paid->set_iscash(true);
      paid->set_displaychangemoney(win);
      paid->set_currentmoney(afterStake + win);
      paid->set_reason("win");
    }
    route(u, message_type::kUpdateMoney);
  }
  std::string toastText() const {
    auto* toast = dynamic_cast<MToast*>(game->getChildByTag(640));
    return toast ? toast->getLabelMessage()->getString() : "";
  }
  std::string lastTurnType() const {
    const auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
    if (turns.empty()) return "(none)";
    const BINTurnRequest& t = *turns.back();
    return t.args_size() == 1 && t.args(0).key() == "turnSlotType" ? t.args(0).value() : "(bad args)";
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
  CardReelGame* game = nullptr;
  int zoneId = 0;
  const std::int64_t me = 4000000001LL;
};

}  // namespace cardtest
