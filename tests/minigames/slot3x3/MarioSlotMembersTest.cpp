// The 3x3 slot's members no screen reaches: the lever, emptying the lines,
// the replies it can poll itself and its own history request.
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "engine/SpriteFrame.h"
#include "text_emoticon.pb.h"

namespace slottest {
namespace {

// The fixture adds nothing to SlotTest. These tests call the slot's members directly rather than
// by tapping, then read the outcome from the slot, the sent requests, the toast and the shared
// Common balance. Replies the slot polls itself are put into the network queue first.
class MarioSlotMembersTest : public SlotTest {};

// A missing sprite or a sprite without a frame gives "(none)", so a failed comparison prints
// something readable instead of crashing.
std::string frameOf(const engine::Sprite* s) {
  return s && s->getSpriteFrame() ? s->getSpriteFrame()->getName() : "(none)";
}

TEST_F(MarioSlotMembersTest, TheLeverPlaysItsTenFramesOnceAQuarterTenthEach) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(slot->getLever(), nullptr) << "the screen has no lever of its own";
  slot->cangatAnimation();
  engine::Sprite* lever = slot->getLever();
  ASSERT_NE(lever, nullptr);
  // Each frame holds 25 ms; sampled in the middle of each step.
  h.frames(1);
  // Each name is read before the clock moves on, so step 10 is checked after nine advances, 225 ms
  // plus the first frame, while the 250 ms animation is still running.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(frameOf(lever), "cangat_" + std::to_string(i) + ".png") << "step " << i;
    h.advance(25);
  }
  // Far beyond the 250 ms of the animation. The frame name alone could match by chance if it
  // looped, so the count of running actions is checked as well.
  h.advance(500);
  EXPECT_EQ(frameOf(lever), "cangat_10.png") << "played once, left on the last frame";
  EXPECT_EQ(lever->getNumberOfRunningActions(), 0u);
  slot->cangatAnimation();
  EXPECT_EQ(slot->getLever(), lever) << "a second pull reuses the lever";
  h.frames(1);
  EXPECT_EQ(frameOf(lever), "cangat_1.png");
}

TEST_F(MarioSlotMembersTest, ResetLineSelectedUnmarksEveryLineAndEmptiesTheSelection) {
  ASSERT_NE(open(), nullptr);
  // A newly opened slot has all twenty lines selected, so there is something to clear here.
  slot->resetLineSelected();
  EXPECT_TRUE(slot->getSelectedLines().empty());
  for (int line = 1; line <= 20; ++line) {
    const engine::Node* marker = slot->getMarker(line);
    ASSERT_NE(marker, nullptr) << line;
    EXPECT_EQ(marker->getName(), std::string(MarioSlot::kFolder) + "number.txt") << line;
    for (const engine::Node* caption : marker->getChildren()) {
      const engine::Color3B& c = caption->getColor();
      EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << "a white caption, line " << line;
    }
  }
  tapSpin();
  EXPECT_EQ(senders.count(message_type::kTurn), 0) << "no line left to play";
  EXPECT_EQ(toastText(), harness::gameText("TXT_YOU_NOT_CHOOSE_LINE"));
}

// Every box belongs to the same user and is in cash. Box i carries 777000 + i, so a single box
// sets the balance to exactly 777000.
BINUpdateMoneyResponse update(bool ok, const std::string& message, std::int64_t user, int boxes) {
  BINUpdateMoneyResponse u;
  u.set_responsecode(ok);
  u.set_message(message);
  for (int i = 0; i < boxes; ++i) {
    BINMoneyBox* b = u.add_moneyboxes();
    b->set_userid(user);
    b->set_iscash(true);
    b->set_currentmoney(777000 + i);
    b->set_displaychangemoney(5000);
    b->set_reason("MarioSlotSpin");
  }
  return u;
}

TEST_F(MarioSlotMembersTest, APolledMoneyUpdateToastsItsMessageAndIsHeldWhenItCarriesBoxes) {
  // The reply is held only if it succeeded and has at least one box; the message is shown in
  // either case.
  const struct {
    const char* what;
    bool ok;
    std::string message;
    int boxes;
    bool held;
  } cases[] = {
      {"a stake box", true, "Đã trừ tiền cược", 1, true},
      {"no message", true, "", 1, true},
      {"a refusal", false, "Không đủ tiền", 1, false},
      {"no boxes", true, "Thông báo", 0, false},
  };
  for (const auto& c : cases) {
    ASSERT_NE(open(), nullptr) << c.what;
    host->reports.clear();
    slot->setSpinning(true);
    // Queued rather than routed, because updateMoneyResponseHandler has to take the reply out of
    // listEvent itself.
    queue(message_type::kUpdateMoney, update(c.ok, c.message, me, c.boxes));
    slot->updateMoneyResponseHandler();
    EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty()) << c.what << ": the reply is taken";
    EXPECT_EQ(toastText(), c.message) << c.what;
    EXPECT_EQ(slot->getBINUpdateMoneyResponse() != nullptr, c.held) << c.what;
    if (c.held) {
      EXPECT_EQ(Common::getInstance()->getCash(), 777000) << c.what << ": the stake leaves the balance at once";
      ASSERT_EQ(host->reports.size(), 1u) << c.what;
      EXPECT_EQ(host->reports[0], std::make_pair(true, 777000LL)) << c.what;
    } else {
      EXPECT_EQ(Common::getInstance()->getCash(), 1000000) << c.what;
      EXPECT_TRUE(host->reports.empty()) << c.what;
    }
    if (!c.message.empty()) {
      // The toast must still stand at 2.1 s and be gone at 3.1 s.
      h.advance(2100);
      EXPECT_EQ(toastText(), c.message) << c.what << ": 2 s after its fade-in";
      h.advance(1000);
      EXPECT_EQ(toastText(), "") << c.what << ": then gone";
    }
    // Each case needs a new slot and the balance of 1000000 again: the refusal follows two cases
    // that left 777000 and expects an untouched balance.
    slot->removeFromParent();
    Common::getInstance()->clearMiniGame();
    Common::getInstance()->setCash(1000000);
  }
}

TEST_F(MarioSlotMembersTest, APolledTurnReplyIsTakenAndChangesNothing) {
  ASSERT_NE(open(), nullptr);
  // A failed reply with a text is used because a handler that acted on it would show a toast.
  BINTurnResponse turn;
  turn.set_responsecode(false);
  turn.set_message("ignored");
  queue(message_type::kTurn, turn);
  slot->turnResponseHandler();
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());
  EXPECT_EQ(toastText(), "");
  EXPECT_FALSE(slot->isSpinning());
  slot->turnResponseHandler();  // nothing waiting: nothing happens
}

TEST_F(MarioSlotMembersTest, ItsHistoryRequestIsZone22WithTypeAndCurrencyNewestFirst) {
  ASSERT_NE(open(), nullptr);
  const struct {
    int first, max, type;
    bool cash;
    const char* isCash;
  } cases[] = {{0, 10, 1, true, "true"}, {30, 20, 2, false, "false"}};
  // The second case changes every argument, so a value fixed in the request would fail one of the
  // two passes.
  for (const auto& c : cases) {
    slot->getLookupMarioSlotHistoryRequest(c.first, c.max, c.type, c.cash);
    const BINLookUpGameHistoryRequest& r = senders.last<BINLookUpGameHistoryRequest>();
    EXPECT_EQ(r.zoneid(), 22);
    EXPECT_EQ(r.firstresult(), c.first);
    EXPECT_EQ(r.maxresult(), c.max);
    EXPECT_EQ(r.orderbyfield(), -1);
    // An unset asc would also read as false, so its presence is checked apart from its value.
    EXPECT_TRUE(r.has_asc());
    EXPECT_FALSE(r.asc());
    ASSERT_EQ(r.args_size(), 2);
    EXPECT_EQ(r.args(0).key(), "historyType");
    EXPECT_EQ(r.args(0).value(), std::to_string(c.type));
    EXPECT_EQ(r.args(1).key(), "isCash");
    EXPECT_EQ(r.args(1).value(), c.isCash);
  }
}

TEST_F(MarioSlotMembersTest, CheckCardAndTheEmoticonCopyNeverReadPastTheirLists) {
  EXPECT_TRUE(MarioSlot::checkCard({3, 7, 20}, 7));
  EXPECT_FALSE(MarioSlot::checkCard({3, 7, 20}, 8));
  EXPECT_FALSE(MarioSlot::checkCard({}, 0));
  ASSERT_NE(open(), nullptr);
  // Both results go straight to implementSpinMarioSlot without a spin and without arguments. The
  // second carries emoticon 54, which brings up the jackpot when it comes with symbols; here the
  // slot must stay ready with no jackpot.
  BINMatchEndResponse none = result({});
  slot->implementSpinMarioSlot(none);  // no emoticon at all
  BINMatchEndResponse one = result({}, {54});
  slot->implementSpinMarioSlot(one);
  EXPECT_FALSE(slot->isJackpotShowing()) << "the copy is dropped";
  EXPECT_TRUE(slot->isReady());
}

}  // namespace
}  // namespace slottest
