// What every spin game does the same way, checked on the real games: the
// balance a roll or a close leaves, whatever order the server lists its
// money boxes in, and the pay-line popup of the slots going with its slot.
#include <gtest/gtest.h>

#include "MiniGameFixture.h"
#include "SpinGameOverlays.h"

#include <string>
#include <vector>

#include "AppRegistry.h"
#include "bubble/MiniGamePopUp.h"
#include "engine/Widgets.h"
#include "Common.h"
#include "MessageTypes.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "frame/SpinGameView.h"
#include "harness/Harness.h"
#include "lines/LineSlotView.h"
#include "lines/PopupSelectLine.h"
#include "match_end.pb.h"
#include "minipoker/MiniPoker.h"
#include "slot3x3/MarioSlot.h"
#include "slot5x3/Slot5x3.h"
#include "threecards/MiniThreeCards.h"
#include "update_money.pb.h"

namespace {

using minitest::arg;

struct Game {
  const char* name;
  int zone;
  const char* spinReason;
  int linesTag;  // the pay-line button; 0 for the card games
  std::vector<BINMapFieldEntry> result;
  std::vector<std::pair<int, std::string>> emoticons;
  int rollMs;  // from the result until the money of the roll is applied
};

const std::vector<Game>& games() {
  static const std::vector<Game> all = {
      {"3x3 slot", MarioSlot::kZone, "MarioSlotSpin", MarioSlot::kLinesTag,
       {arg("listItem", "92,93,94,95,96,97,92,93,94"), arg("lineWin", "2")}, {}, 3000},
      {"5x3 slot", Slot777::kZone, "velkroSpin", Slot5x3::kLinesTag,
       {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100"), arg("lineWin", "1")}, {}, 3100},
      {"treasure slot", TreasureScene::kZone, "treasureSpin", Slot5x3::kLinesTag,
       {arg("listItem", "98,98,98,98,98,99,99,99,99,99,100,100,100,100,100"), arg("lineWin", "1")}, {}, 3100},
      {"mini poker", MiniPoker::kZone, "miniPokerSpin", 0, {arg("currentCards", "1,14,5,22,40")}, {{63, "Đôi"}}, 7000},
      {"mini three cards", MiniThreeCards::kZone, "miniBacaySpin", 0, {arg("currentCards", "2,16,31")},
       {{71, "9 Điểm"}}, 6000},
  };
  return all;
}

class SpinGamesTest : public minitest::MiniGameTest<> {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    minitest::registerSpinGames();
  }

  SpinGameView* open(const Game& g) {
    return enter<SpinGameView>(g.zone, findSpinGameZone(g.zone)->tag, 0,
                               {arg("initValue", R"({"turnValueGold":[1000,10000,100000],"turnValueCash":[100,1000,10000]})")});
  }
  // The money update of a spin of 100 that pays 500, its boxes in either
  // order; the other boxes of the reply are not the user's.
  void money(const Game& g, bool winFirst, std::int64_t before = 1000000) {
    BINUpdateMoneyResponse u;
    u.set_responsecode(true);
    auto stake = [&] { addUserBox(u, before - 100, g.spinReason)->set_changemoney(-100); };
    auto win = [&] {
      BINMoneyBox* b = addUserBox(u, before + 400, "win");
      b->set_changemoney(500);
      b->set_displaychangemoney(500);
    };
    if (winFirst) {
      win();
      stake();
    } else {
      stake();
      win();
    }
    routeTo(g.zone, u, message_type::kUpdateMoney);
  }
  void roll(const Game& g) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    for (const BINMapFieldEntry& a : g.result) *r.add_args() = a;
    for (const auto& e : g.emoticons) {
      BINTextEmoticon* t = r.add_textemoticons();
      t->set_emoticonid(e.first);
      t->set_message(e.second);
    }
    routeTo(g.zone, r, message_type::kMatchEnd);
    h.advance(g.rollMs);
  }
  bool tapClose(SpinGameView* game) { return h.tap(harness::Harness::find(game, SpinGameView::kCloseTag)); }
  std::int64_t cash() const { return Common::getInstance()->getCash(); }
  // What the hosting scene shows: the last balance the overlays told it.
  std::int64_t shown() const { return host->reports.empty() ? -1 : host->reports.back().second; }
};

TEST_F(SpinGamesTest, TheRollEndsOnTheWinInEitherBoxOrder) {
  for (const Game& g : games()) {
    for (bool winFirst : {false, true}) {
      SCOPED_TRACE(std::string(g.name) + (winFirst ? ", win box first" : ", stake box first"));
      SpinGameView* game = open(g);
      ASSERT_NE(game, nullptr);
      ASSERT_TRUE(game->requestSpin());
      money(g, winFirst);
      EXPECT_EQ(cash(), 999900) << "the stake at once";
      roll(g);
      EXPECT_EQ(cash(), 1000400);
      EXPECT_EQ(shown(), 1000400);
      // Closing applies the same update again: nothing moves.
      ASSERT_TRUE(tapClose(game));
      EXPECT_EQ(cash(), 1000400);
      EXPECT_EQ(shown(), 1000400);
      game->removeFromParent();
      Common::getInstance()->clearMiniGame();
      Common::getInstance()->setCash(1000000);
      host->reports.clear();
    }
  }
}

// A spin closed at once: its result and its money still come, and the win
// is the balance when the overlay has gone, whatever came before the exit.
TEST_F(SpinGamesTest, ASpinClosedAtOnceStillPaysItsWin) {
  for (const Game& g : games()) {
    for (bool moneyBeforeExit : {true, false}) {
      SCOPED_TRACE(std::string(g.name) + (moneyBeforeExit ? ", money before the exit" : ", money after"));
      SpinGameView* game = open(g);
      ASSERT_NE(game, nullptr);
      ASSERT_TRUE(game->requestSpin());
      ASSERT_TRUE(tapClose(game));
      BINMatchEndResponse r;
      r.set_responsecode(true);
      for (const BINMapFieldEntry& a : g.result) *r.add_args() = a;
      routeTo(g.zone, r, message_type::kMatchEnd);
      if (moneyBeforeExit) money(g, true);
      BINExitZoneResponse exit;
      exit.set_responsecode(true);
      exit.set_zoneid(g.zone);
      routeTo(g.zone, exit, message_type::kExitZone);
      h.frames(1);
      EXPECT_EQ(host->getChildByTag(findSpinGameZone(g.zone)->tag), nullptr);
      if (!moneyBeforeExit) {
        // The host no longer holds the overlay: the lobby and the tables
        // take such a figure as the balance themselves.
        EXPECT_EQ(cash(), 1000000);
        Common::getInstance()->setCash(1000400);
      }
      EXPECT_EQ(cash(), 1000400);
      Common::getInstance()->clearMiniGame();
      Common::getInstance()->setCash(1000000);
      host->reports.clear();
    }
  }
}

// The chips name the stakes of the played currency (cash here), and the
// 5x3 slots show their win whichever box the server lists first.
TEST_F(SpinGamesTest, ChipsNameThePlayedStakesAndTheWinStaysShown) {
  for (const Game& g : games()) {
    SCOPED_TRACE(g.name);
    SpinGameView* game = open(g);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->getIsCash());
    EXPECT_EQ(game->getChipCaption(0), "100");
    EXPECT_EQ(game->getChipCaption(1), "1K");
    EXPECT_EQ(game->getChipCaption(2), "10K");
    if (auto* slot = dynamic_cast<Slot5x3*>(game)) {
      for (bool winFirst : {true, false}) {
        ASSERT_TRUE(game->requestSpin());
        money(g, winFirst);
        roll(g);
        EXPECT_EQ(slot->getWinLabel()->getString(), "500") << (winFirst ? "win box first" : "stake box first");
        EXPECT_EQ(slot->getBalanceLabel()->getString(), Common::numberFormat(cash()));
        Common::getInstance()->setCash(1000000);
        h.advance(3000);
      }
      // Another screen's figure shows on the slot too.
      Common::getInstance()->setCash(777);
      h.frames(1);
      EXPECT_EQ(slot->getBalanceLabel()->getString(), Common::numberFormat(777));
    }
    game->removeFromParent();
    Common::getInstance()->clearMiniGame();
    Common::getInstance()->setCash(1000000);
  }
}

// The resting bubble covers no button of an open overlay: a tap on the
// slot's spin button spins, it does not open the mini-game menu.
TEST_F(SpinGamesTest, TheBubbleRestsOffTheOverlaysButtons) {
  MiniGamePopUp* bubble = MiniGamePopUp::getInstance();
  ASSERT_NE(bubble, nullptr);
  host->addChild(bubble, 53);
  bubble->show();
  for (const Game& g : games()) {
    SCOPED_TRACE(g.name);
    SpinGameView* game = open(g);
    ASSERT_NE(game, nullptr);
    h.frames(2);
    const engine::Rect mine = bubble->getBoundingBox();
    for (engine::ui::Widget* w : h.findAll<engine::ui::Widget>(game)) {
      if (!harness::Harness::visibleInTree(w)) continue;
      const engine::Vec2 a = w->convertToWorldSpace(engine::Vec2::ZERO);
      const engine::Rect r(a.x, a.y, w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
      EXPECT_FALSE(r.intersectsRect(mine)) << "covers the widget tagged " << w->getTag();
    }
    game->removeFromParent();
    Common::getInstance()->clearMiniGame();
    h.frames(1);
  }
  MiniGamePopUp::destroyInstance();
}

// A figure set after the held update (the lobby's push, another overlay's
// spin) is newer: neither the end of the roll nor closing goes back to the
// held one.
TEST_F(SpinGamesTest, ANewerFigureIsNeverTakenBack) {
  enum class Later { LobbyPush, OtherGameSpin };
  for (const Game& g : games()) {
    for (Later later : {Later::LobbyPush, Later::OtherGameSpin}) {
      for (bool beforeRollEnds : {false, true}) {
        SCOPED_TRACE(std::string(g.name) + (later == Later::LobbyPush ? ", lobby push" : ", other game's spin") +
                     (beforeRollEnds ? ", during the roll" : ", after the roll"));
        const Game& other = g.zone == MiniThreeCards::kZone ? games()[3] : games()[4];
        SpinGameView* game = open(g);
        SpinGameView* second = open(other);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(game->requestSpin());
        money(g, true);
        std::int64_t newest = 0;
        std::size_t toldSince = 0;  // the host's reports from the newer figure on
        auto happenLater = [&] {
          toldSince = host->reports.size();
          if (later == Later::LobbyPush) {
            Common::getInstance()->setCash(2000000);
            newest = 2000000;
          } else {
            const std::int64_t from = cash();
            ASSERT_TRUE(second->requestSpin());
            money(other, false, from);  // its stake at once, its win at the end of its own roll
            newest = from - 100;
            ASSERT_EQ(cash(), newest);
          }
        };
        if (beforeRollEnds) happenLater();
        roll(g);
        if (!beforeRollEnds) {
          EXPECT_EQ(cash(), 1000400);
          happenLater();
        }
        EXPECT_EQ(cash(), newest);
        ASSERT_TRUE(tapClose(game));
        EXPECT_EQ(cash(), newest) << "closing keeps the newer figure";
        for (std::size_t i = toldSince; i < host->reports.size(); ++i) {
          EXPECT_EQ(host->reports[i].second, newest) << "the host was told an older figure";
        }
        game->removeFromParent();
        second->removeFromParent();
        Common::getInstance()->clearMiniGame();
        Common::getInstance()->setCash(1000000);
        host->reports.clear();
      }
    }
  }
}

// The pay-line popup sits on the scene's main layer and the slot leaves on
// a server reply: the popup goes with it and never calls into it again.
TEST_F(SpinGamesTest, ThePayLinePopupGoesWithItsSlot) {
  for (const Game& g : games()) {
    if (!g.linesTag) continue;
    SCOPED_TRACE(g.name);
    SpinGameView* slot = open(g);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(tapClose(slot));
    ASSERT_TRUE(h.tap(harness::Harness::find(slot, g.linesTag)));
    h.advance(300);
    auto popups = h.findAll<PopupSelectLine>();
    ASSERT_EQ(popups.size(), 1u);
    PopupSelectLine* popup = popups.front();
    const std::size_t before = dynamic_cast<LineSlotView*>(slot)->getSelectedLines().size();
    ASSERT_TRUE(h.tap(popup->getLineButton(3)));
    EXPECT_NE(dynamic_cast<LineSlotView*>(slot)->getSelectedLines().size(), before) << "taps reach the slot";

    BINExitZoneResponse bye;
    bye.set_responsecode(true);
    bye.set_zoneid(g.zone);
    routeTo(g.zone, bye, message_type::kExitZone);
    h.frames(2);  // the slot is freed with the frame's pool
    EXPECT_TRUE(popup->isClosing()) << "the popup closes with its slot";
    // Taps still in flight while it slides away reach nobody.
    popup->lineCallBack(popup->getLineButton(4), engine::ui::Widget::TouchEventType::ENDED);
    popup->presetCallBack(popup->getPresetButton(917), engine::ui::Widget::TouchEventType::ENDED);
    h.advance(300);
    EXPECT_TRUE(h.findAll<PopupSelectLine>().empty());
    Common::getInstance()->clearMiniGame();
  }
}

}  // namespace
