// The card mini-games on the shared mini-game fixture, the engine seeded.
#pragma once

#include "MiniGameFixture.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "jar.pb.h"
#include "lookup_game_history.pb.h"
#include "match_end.pb.h"
#include "minipoker/MiniPoker.h"
#include "threecards/MiniThreeCards.h"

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
    game = enter<CardReelGame>(
        zone, zone == MiniPoker::kZone ? MiniPoker::kTag : MiniThreeCards::kTag, 3,
        {arg("initValue", R"({"turnValueGold":[1000,10000,100000,7],"turnValueCash":[100,1000,10000,9],"jarValue":5000})")});
    return game;
  }
  bool tapSpin() { return h.tap(button(CardReelGame::kSpinTag)); }
  // A money update: the stake box of the game's reason and, when `win` is
  // above 0, the paid box.
  void money(std::int64_t afterStake, std::int64_t win, const char* reason) {
    BINUpdateMoneyResponse u;
    u.set_responsecode(true);
    addUserBox(u, afterStake, reason);
    if (win > 0) addUserBox(u, afterStake + win, "win")->set_displaychangemoney(win);
    route(u, message_type::kUpdateMoney);
  }
  // The Turn's only argument, "turnSlotType".
  std::string lastTurnType() const {
    const BINTurnRequest* t = lastTurn();
    if (!t) return "(none)";
    return t->args_size() == 1 && t->args(0).key() == "turnSlotType" ? t->args(0).value() : "(bad args)";
  }

  // Every reel's shown card stands whole inside the clipped card window.
  void expectCardsWholeInTheWindow() {
    for (std::size_t i = 0; i < game->reelCount(); ++i) {
      const engine::Sprite* card = game->reel(i).at(0);
      const engine::Size window = card->getParent()->getContentSize();
      const engine::Rect box = card->getBoundingBox();
      EXPECT_GE(box.getMinX(), 0.f) << "reel " << i;
      EXPECT_GE(box.getMinY(), 0.f) << "reel " << i;
      EXPECT_LE(box.getMaxX(), window.width) << "reel " << i;
      EXPECT_LE(box.getMaxY(), window.height) << "reel " << i;
    }
  }

  CardReelGame* game = nullptr;
};

}  // namespace cardtest
