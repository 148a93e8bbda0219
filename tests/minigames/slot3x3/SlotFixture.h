// The 3x3 slot and its popups on the shared mini-game fixture.
#pragma once

#include "MiniGameFixture.h"

#include <string>
#include <vector>

#include "engine/PictureSizes.h"
#include "harness/SceneFixture.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "slot3x3/MarioSlot.h"

namespace slottest {

using minitest::arg;
using minitest::Host;
using minitest::queue;

// Builds match-end replies and opens the 3x3 slot through the same enter-room route the host uses.
// `SetUp` has to register the factory for the zone before `open` can find an overlay to create,
// and it does so for each test because the base `TearDown` resets the registry.
inline BINMatchEndResponse result(std::vector<BINMapFieldEntry> args, std::vector<int> emoticons = {}) {
  BINMatchEndResponse r;
  r.set_responsecode(true);
  for (auto& a : args) *r.add_args() = a;
  for (int id : emoticons) {
    BINTextEmoticon* e = r.add_textemoticons();
    e->set_emoticonid(id);
    // The emoticon's sender is user 1, not the fixture's own user, whose default id is 4000000001.
    e->set_userid(1);
  }
  return r;
}

class SlotTest : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    zoneId = MarioSlot::kZone;
    appRegistry().miniGameOverlays[MarioSlot::kZone] = [](MiniGameMoneyDelegate* d) -> engine::Node* {
      return MarioSlot::create(d);
    };
  }

  MarioSlot* open() {
    slot = enter<MarioSlot>(MarioSlot::kZone, 1050, 0,
                            {arg("initValue", R"({"turnValueCash":[100,1000,10000],"jarValue":5000})")});
    return slot;
  }
  bool tapSpin() { return h.tap(button(MarioSlot::kSpinTag)); }
  std::string lastLines() const { return lastTurnArg("lineSelected"); }

  MarioSlot* slot = nullptr;
};

}  // namespace slottest
