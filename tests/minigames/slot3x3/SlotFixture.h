// The 3x3 slot and its popups over a stub host scene: replies are routed
// as the host's router does, requests are recorded, the clock is virtual.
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

using minitest::arg;
using minitest::Host;
using minitest::queue;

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

class SlotTest : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    appRegistry().miniGameOverlays[MarioSlot::kZone] = [](MiniGameMoneyDelegate* d) -> engine::Node* {
      return MarioSlot::create(d);
    };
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
  void route(google::protobuf::Message& m, int type) { routeTo(MarioSlot::kZone, m, type); }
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
  std::string toastText() const { return minitest::toastOf(slot); }

  MarioSlot* slot = nullptr;
};

}  // namespace slottest
