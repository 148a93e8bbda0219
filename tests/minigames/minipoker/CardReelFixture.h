// The card mini-games over a stub host scene: replies routed as the host's
// router does, requests recorded, the clock virtual, the engine seeded.
#pragma once

#include <gtest/gtest.h>

#include "MiniGameFixture.h"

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

using minitest::arg;
using minitest::Host;
using minitest::queue;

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

class CardTest : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    engine::seedRandom(20240601u);
    appRegistry().miniGameOverlays[MiniPoker::kZone] = &SpinGameView::createFor<MiniPoker>;
    appRegistry().miniGameOverlays[MiniThreeCards::kZone] = &SpinGameView::createFor<MiniThreeCards>;
    Common::getInstance()->setGold(5000000);
    nameBothCurrencies();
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
  void route(google::protobuf::Message& m, int type) { routeTo(zoneId, m, type); }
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
  std::string toastText() const { return minitest::toastOf(game); }
  std::string lastTurnType() const {
    const auto turns = senders.all<BINTurnRequest>(message_type::kTurn);
    if (turns.empty()) return "(none)";
    const BINTurnRequest& t = *turns.back();
    return t.args_size() == 1 && t.args(0).key() == "turnSlotType" ? t.args(0).value() : "(bad args)";
  }

  CardReelGame* game = nullptr;
  int zoneId = 0;
};

}  // namespace cardtest
