// The spin-game frame through a small game of its own, hosted by a stub
// scene whose router hands it the replies.
#include <gtest/gtest.h>

#include "MiniGameFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "frame/SpinGameView.h"
#include "harness/Harness.h"
#include "harness/RecordingSenders.h"
#include "harness/SceneFixture.h"
#include "jar.pb.h"
#include "match_end.pb.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

// Tests the shared base of the spin games through TestGame, a small subclass whose overlay factory
// SetUp registers for two zones. An enter-room reply routed by the stub host creates the overlay;
// later replies reach it by zone and message type, and what it sends lands in senders, where the
// tests count and read it. An enter reply for a zone already open goes to the existing overlay
// instead of making another. Tests that loop over cases therefore remove the overlay and clear the
// list of open games in Common after each pass.
constexpr int kSlotZone = 22;
constexpr int kPokerZone = 19;

// A spin game with a frame, a close button, three chips and a jackpot label.
class TestGame : public SpinGameView {
 public:
  // createFor() is given just the delegate, so the zone reaches the constructor through this
  // static, which the factory sets immediately before.
  TestGame() : SpinGameView(zoneForNext) {}
  static int zoneForNext;

  bool init() override {
    if (!SpinGameView::init()) return false;
    // The sizes are registered before the sprites are made, so the frame and its button have an
    // extent without real pictures.
    engine::PictureSizes::getInstance().registerSize("test_frame.txt", engine::Size(600, 400));
    engine::PictureSizes::getInstance().registerSize("test_close.txt", engine::Size(60, 60));
    engine::Sprite* frame = MSprite::create("test_frame.txt");
    frame->setPosition(340, 160);
    addChild(frame);
    setFrame(frame);
    MButton* close = MButton::create("test_close.txt", kCloseTag, false);
    close->setPosition(engine::Vec2(500, 300));
    frame->addChild(close);
    setCloseButton(close);
    for (int i = 0; i < kChipCount; ++i) {
      engine::Label* caption = MLabel::create("", 20, false);
      auto* light = engine::Node::create();
      // Captions get consecutive tags from kFirstChipTag, which is how the chip test finds them in
      // the frame again.
      frame->addChild(caption, 1, kFirstChipTag + i);
      frame->addChild(light);
      setChip(i, caption, light);
      // The frame owns the lights; these pointers hold as long as the overlay does.
      lights.push_back(light);
    }
    engine::Label* jackpot = MLabel::create("0", 24, false);
    frame->addChild(jackpot);
    setJackpotLabel(jackpot);
    return true;
  }
  std::vector<int> selectedLines() const override { return lines; }
  // Keeps each switch in order, so a test can see that on and off were each reported once.
  void onAutoSpinChanged(bool on) override { autoImages.push_back(on); }

  using SpinGameView::setBoxesMustMatchCurrency;
  std::vector<int> lines;
  std::vector<bool> autoImages;
  std::vector<engine::Node*> lights;
};
int TestGame::zoneForNext = kSlotZone;

using minitest::Host;

class SpinGameViewTest : public minitest::MiniGameTest<> {
 protected:
  // The test game loads pictures of its own, outside the pack.
  SpinGameViewTest() : MiniGameTest(false, 5000000000LL) {}
  void SetUp() override {
    MiniGameTest::SetUp();
    for (int zone : {kSlotZone, kPokerZone}) {
      // The zone is captured by value because the factory runs long after the loop has ended.
      appRegistry().miniGameOverlays[zone] = [zone](MiniGameMoneyDelegate* d) -> engine::Node* {
        TestGame::zoneForNext = zone;
        return SpinGameView::createFor<TestGame>(d);
      };
    }
    Common::getInstance()->setGold(1000000);
  }
  void TearDown() override {
    MiniGameTest::TearDown();
    // TestGame::init() registered sizes in a shared table; they are taken out so that other tests
    // do not see them.
    engine::PictureSizes::getInstance().reset();
  }

  // An enter-room reply with a single argument. The key can be changed to show that one under
  // another name is not read.
  static BINEnterRoomResponse enterReply(const std::string& initValue, const std::string& key = "initValue",
                                         int room = 3) {
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.mutable_roomplay()->set_roomindex(room);
    BINMapFieldEntry* e = r.add_args();
    e->set_key(key);
    e->set_value(initValue);
    return r;
  }
  static constexpr const char* kInit =
      R"({"turnValueGold":[1000,5000,10000],"turnValueCash":[500,1000,1500000],"jarValue":123456789012,"x2":2.5})";

  // Goes through the enter reply, not a direct create, so the overlay is placed, tagged and listed
  // as in play. The room is 3.
  TestGame* open(int zone = kSlotZone, const std::string& init = kInit) {
    return enter<TestGame>(zone, findSpinGameZone(zone)->tag, 3, {minitest::arg("initValue", init)});
  }
  // Finds the overlay by the tag of its zone; null when there is none or when it is of another
  // class.
  TestGame* game(int zone = kSlotZone) {
    return dynamic_cast<TestGame*>(host->getChildByTag(findSpinGameZone(zone)->tag));
  }
  void route(int zone, google::protobuf::Message& m, int type) { routeTo(zone, m, type); }

  BINJarResponse jar(int zone, std::int64_t value, int type) {
    BINJarResponse r;
    r.set_responsecode(true);
    BINJarInfo* info = r.add_jarinfo();
    info->set_gameid(zone);
    info->set_value(value);
    info->set_jartype(type);
    return r;
  }
  // The defaults describe a successful cash update. The change of -500 does not have to fit the
  // new balance, which shows which of the two is used.
  BINUpdateMoneyResponse money(std::int64_t user, const std::string& reason, std::int64_t current, bool isCash = true,
                               bool ok = true) {
    BINUpdateMoneyResponse r;
    r.set_responsecode(ok);
    BINMoneyBox* b = r.add_moneyboxes();
    b->set_userid(user);
    b->set_iscash(isCash);
    b->set_currentmoney(current);
    b->set_changemoney(-500);
    b->set_displaychangemoney(200);
    b->set_reason(reason);
    return r;
  }
  std::string toastText(engine::Node* overlay) { return minitest::toastOf(overlay); }
};

TEST_F(SpinGameViewTest, ZoneTable) {
  const struct {
    int zone, tag;
    const char* reason;
    float period;
  } rows[] = {{18, 600, "buyTurnLuckyWheel", 3}, {19, 800, "miniPokerSpin", 6}, {20, 860, "miniBacaySpin", 6},
              {22, 1050, "MarioSlotSpin", 6},    {23, 1051, "treasureSpin", 6}, {25, 1052, "velkroSpin", 6}};
  for (const auto& r : rows) {
    const SpinGameZone* z = findSpinGameZone(r.zone);
    ASSERT_NE(z, nullptr) << r.zone;
    EXPECT_EQ(z->tag, r.tag);
    // The tag is kept in two places; if they differed, the router would look for the overlay under
    // the wrong one.
    EXPECT_EQ(miniGameOverlayTag(r.zone), r.tag) << "the router agrees";
    EXPECT_STREQ(z->spinReason, r.reason);
    EXPECT_EQ(z->jackpotPollSeconds, r.period);
  }
  EXPECT_EQ(findSpinGameZone(17), nullptr) << "Tai Xiu is not a spin game";
}

TEST_F(SpinGameViewTest, TheEnterReplyOpensOneOverlayAtTheVisibleOrigin) {
  TestGame* g = open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getLocalZOrder(), BaseScene::kMiniGameZOrder);
  EXPECT_EQ(g->getRoomIndex(), 3);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), kSlotZone);
  EXPECT_TRUE(Common::containInList(Common::getInstance()->getMiniGameZoneIds(), kSlotZone));
  // A second successful reply of the open zone goes to the overlay.
  BINEnterRoomResponse again = enterReply(R"({"x5":5})", "initValue", 7);
  route(kSlotZone, again, message_type::kEnterRoom);
  int overlays = 0;
  // Each comparison adds 0 or 1, so this counts the children carrying the slot's tag.
  for (engine::Node* child : host->getChildren()) overlays += child->getTag() == 1050;
  EXPECT_EQ(overlays, 1);
  // The second reply is not thrown away: its room replaces the 3 from the first.
  EXPECT_EQ(g->getRoomIndex(), 7);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneIds().size(), 1u);
}

TEST_F(SpinGameViewTest, TurnType) {
  TestGame* g = open();
  // Cash types are the chip plus 1, gold types the chip plus 4, so chip 2 gives 3 in cash and 6 in
  // gold.
  const struct {
    bool cash;
    int bet, type;
  } cases[] = {{true, 0, 1}, {true, 2, 3}, {false, 0, 4}, {false, 2, 6}};
  for (const auto& c : cases) {
    g->setIsCash(c.cash);
    g->chooseChip(c.bet);
    EXPECT_EQ(g->calculateTurnType(), c.type) << c.cash << " " << c.bet;
  }
}

TEST_F(SpinGameViewTest, InitValue) {
  TestGame* g = open();
  EXPECT_EQ(g->getGoldStakes(), (std::vector<std::int64_t>{1000, 5000, 10000}));
  EXPECT_EQ(g->getCashStakes(), (std::vector<std::int64_t>{500, 1000, 1500000}));
  // The captions show the cash stakes without a call to setIsCash(), so cash is the currency at
  // the start.
  EXPECT_EQ(g->getChipCaption(0), "500");
  EXPECT_EQ(g->getChipCaption(1), "1K");
  // 1500000 is shortened to whole millions; the half is dropped, not rounded up.
  EXPECT_EQ(g->getChipCaption(2), "1M");
  EXPECT_EQ(g->getJackpotLabel()->getString(), "123.456.789.012");
  // Larger than 32 bits can hold, so a narrower type on the way would show here.
  EXPECT_EQ(g->getJarValue(), 123456789012LL);
  EXPECT_EQ(g->getLastJarType(), 1);
  EXPECT_EQ(g->getBetIndex(), 0);
  // The stake arrays and the jackpot are not payouts, which leaves "x2" as the single entry.
  ASSERT_EQ(g->getPayouts().size(), 1u);
  EXPECT_EQ(g->getPayouts()[0].first, "x2");
  EXPECT_FLOAT_EQ(g->getPayouts()[0].second, 2.5f);
}

// The chips name what a spin stakes: the played currency's array, whichever
// array the text lists last.
TEST_F(SpinGameViewTest, InitValueCaptionsThePlayedCurrencysStakesOnThreeChips) {
  const struct {
    const char* text;
    bool cash;
    const char* captions[3];
  } cases[] = {
      {R"({"turnValueCash":[500,1000,1500000],"turnValueGold":[1000,5000,10000,20000]})", true, {"500", "1K", "1M"}},
      {R"({"turnValueGold":[1000,5000,10000,20000],"turnValueCash":[500,1000,1500000]})", true, {"500", "1K", "1M"}},
      {R"({"turnValueCash":[500,1000,1500000],"turnValueGold":[1000,5000,10000,20000]})", false, {"1K", "5K", "10K"}},
  };
  for (const auto& c : cases) {
    // Opened with an empty object so that no stakes are set before the text under test is parsed.
    TestGame* g = open(kSlotZone, "{}");
    g->setIsCash(c.cash);
    ASSERT_TRUE(g->parseInitValue(c.text));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->getChipCaption(i), c.captions[i]) << c.text << " chip " << i;
    // The fourth stake is kept even though there are three chips to show it on.
    EXPECT_EQ(g->getGoldStakes().size(), 4u);
    g->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(SpinGameViewTest, UnreadableInitValueChangesNothing) {
  const struct {
    const char* what;
    std::string key, value;
  } cases[] = {
      {"not an object", "initValue", "[1,2,3]"},
      {"not JSON", "initValue", "{turnValueCash"},
      {"another key", "config", kInit},
      {"a string in a stake array", "initValue", R"({"turnValueCash":[500,"1000",1500],"x2":2})"},
      {"a text jackpot", "initValue", R"({"turnValueCash":[500,1000,1500],"jarValue":"9"})"},
  };
  // One bad value rejects the whole text: the row with a string among its stakes has a valid "x2",
  // and still no payout is taken over. The overlay opens all the same, just without stakes and
  // captions.
  for (const auto& c : cases) {
    BINEnterRoomResponse r = enterReply(c.value, c.key);
    route(kPokerZone, r, message_type::kEnterRoom);
    TestGame* g = game(kPokerZone);
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_TRUE(g->getCashStakes().empty()) << c.what;
    EXPECT_TRUE(g->getPayouts().empty()) << c.what;
    EXPECT_EQ(g->getChipCaption(0), "") << c.what;
    g->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(SpinGameViewTest, RefusalLadder) {
  // Each refused row breaks one rule and keeps the others, so its toast names the rule that
  // stopped it. The auto-spin row is refused without a toast.
  const struct {
    const char* what;
    std::int64_t cash;
    bool autoSpin, spinning;
    std::vector<int> lines;
    std::string toast;  // keys joined, "" none
    bool sent;
  } cases[] = {
      {"short of money", 499, false, false, {1}, "MESSAGE_NOTENOUGHMONEY1 TXT_ZUP MESSAGE_NOTENOUGHMONEY2", false},
      {"equal to the stake passes", 500, false, false, {1}, "", true},
      {"auto-spin on", 1000, true, false, {1}, "", false},
      {"still spinning", 1000, false, true, {1}, "MESSAGE_WAIT", false},
      {"no line", 1000, false, false, {}, "TXT_YOU_NOT_CHOOSE_LINE", false},
      {"a spin", 1000, false, false, {3, 1}, "", true},
  };
  for (const auto& c : cases) {
    TestGame* g = open();
    Common::getInstance()->setCash(c.cash);
    g->lines = c.lines;
    if (c.autoSpin) {
      g->toggleAutoSpin();
      ASSERT_TRUE(g->isAutoSpin());
    }
    // Set after the toggle, as the row wants both states fixed before the request.
    g->setSpinning(c.spinning);
    // Entering and toggling may have sent something or left a toast; both are cleared so that what
    // follows belongs to this request.
    senders.sent.clear();
    g->removeChildByTag(SpinGameView::kToastTag);
    const bool sent = g->requestSpin();
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(senders.count(message_type::kTurn), c.sent ? 1 : 0) << c.what;
    std::string expected;
    std::string keys = c.toast;
    // Takes the keys apart at the spaces and joins their texts. For the last key find() gives
    // npos, so substr() takes the rest and the loop ends on an empty string.
    for (std::size_t at = 0; !keys.empty();) {
      at = keys.find(' ');
      expected += harness::gameText(keys.substr(0, at));
      keys = at == std::string::npos ? "" : keys.substr(at + 1);
    }
    EXPECT_EQ(toastText(g), expected) << c.what;
    g->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(SpinGameViewTest, RefusalToastTimesAndGold) {
  TestGame* g = open();
  g->setIsCash(false);
  // One below the first gold stake of 1000, so gold and not cash must be what is compared.
  Common::getInstance()->setGold(999);
  g->lines = {1};
  EXPECT_FALSE(g->requestSpin());
  EXPECT_EQ(toastText(g), harness::gameText("MESSAGE_NOTENOUGHMONEY1") + harness::gameText("TXT_COIN") +
                              harness::gameText("MESSAGE_NOTENOUGHMONEY2"));
  auto* toast = g->getChildByTag(SpinGameView::kToastTag);
  EXPECT_EQ(toast->getLocalZOrder(), SpinGameView::kToastZOrder);
  h.advance(2600);
  EXPECT_EQ(g->getChildByTag(SpinGameView::kToastTag), nullptr) << "gone after 2 s and its fades";
}

TEST_F(SpinGameViewTest, NoStakesRefusesSpinsAndChips) {
  // Two stakes for three chips count as none: even chip 0, which has a 500 in the text, is left
  // with a stake of -1. There is no gold array either.
  TestGame* g = open(kSlotZone, R"({"turnValueCash":[500,1000]})");
  g->lines = {1};
  EXPECT_FALSE(g->requestSpin());
  g->toggleAutoSpin();
  EXPECT_FALSE(g->isAutoSpin());
  g->chooseChip(2);
  EXPECT_EQ(g->getBetIndex(), 0);
  EXPECT_EQ(g->currentStake(), -1);
  // An auto-spin that had been switched on after all would send its turn within these frames.
  h.frames(5);
  EXPECT_EQ(senders.count(message_type::kTurn), 0);
}

TEST_F(SpinGameViewTest, WireBytes) {
  TestGame* g = open(kSlotZone, R"({"turnValueCash":[500,1000,1500]})");
  // Room 0 is a real value and has to be written out; a field left out would shorten the message
  // by two bytes.
  BINEnterRoomResponse room0 = enterReply("{}", "initValue", 0);
  route(kSlotZone, room0, message_type::kEnterRoom);
  for (int i = 20; i >= 1; --i) g->lines.push_back(i);
  std::sort(g->lines.begin(), g->lines.end());
  ASSERT_TRUE(g->requestSpin());
  const auto& turn = senders.last<BINTurnRequest>();
  std::string lines;
  // Nine one-digit and eleven two-digit numbers make 31 digits, and 19 commas bring the text to 50
  // bytes, the \x32 below.
  for (int i = 1; i <= 20; ++i) lines += (i > 1 ? "," : "") + std::to_string(i);
  // The length 8 is given because the literal holds a zero byte, at which a plain conversion would
  // stop. "1" stands apart from "\x12\x01" so that it is not read as part of the hex escape. Each
  // argument is a nested message: 2 + 12 + 2 + 1 = 17 bytes for the first and 2 + 12 + 2 + 50 = 66
  // for the second. With their two-byte headers and the four bytes in front that makes 91.
  const std::string expected = std::string("\x08\x16\x10\x00\x1a\x11\x0a\x0c", 8) + "turnSlotType" + "\x12\x01" + "1" +
                               "\x1a\x42\x0a\x0c" + "lineSelected" + "\x12\x32" + lines;
  EXPECT_EQ(turn.SerializeAsString(), expected);
  EXPECT_EQ(expected.size(), 91u);

  // Gold with chip 0 is type 4, and 6.1 s carries the clock past the first poll at 6 s.
  g->setIsCash(false);
  g->chooseChip(0);
  h.advance(6100);
  const auto jars = senders.all<BINJarRequest>(message_type::kJar);
  ASSERT_FALSE(jars.empty());
  EXPECT_EQ(jars.back()->SerializeAsString(), std::string("\x08\x16\x10\x04", 4));
  // Built by hand, as no poker overlay is open here; it fixes the bytes of the same request for
  // zone 19.
  BINJarRequest poker;
  poker.set_zoneid(19);
  poker.set_jartype(4);
  EXPECT_EQ(poker.SerializeAsString(), std::string("\x08\x13\x10\x04", 4));
}

TEST_F(SpinGameViewTest, MoneySteps) {
  // A box is applied when the update succeeded, it belongs to this user and its reason is the
  // zone's spin reason. The currency counts just where the game asks for it, which the last row
  // does.
  const struct {
    const char* what;
    std::int64_t user;
    const char* reason;
    bool isCash, ok, mustMatch;
    bool applied;
  } cases[] = {
      {"the spin's own reason", 5000000000LL, "MarioSlotSpin", true, true, false, true},
      {"another reason", 5000000000LL, "miniPokerSpin", true, true, false, false},
      {"a failed update", 5000000000LL, "MarioSlotSpin", true, false, false, false},
      {"another user's box", 42, "MarioSlotSpin", true, true, false, false},
      {"a gold box where the currency must match", 5000000000LL, "MarioSlotSpin", false, true, true, false},
  };
  for (const auto& c : cases) {
    TestGame* g = open();
    g->setBoxesMustMatchCurrency(c.mustMatch);
    g->setSpinning(true);  // a roll on the screen: only the stake shows now
    Common::getInstance()->setCash(1000);
    host->reports.clear();
    BINUpdateMoneyResponse m = money(c.user, c.reason, 400, c.isCash, c.ok);
    route(kSlotZone, m, message_type::kUpdateMoney);
    // The balance is taken from the box as it stands: 400, not 1000 with the change of -500 added.
    EXPECT_EQ(Common::getInstance()->getCash(), c.applied ? 400 : 1000) << c.what;
    EXPECT_EQ(host->reports.size(), c.applied ? 1u : 0u) << c.what;
    g->removeFromParent();
    Common::getInstance()->clearMiniGame();
  }
}

TEST_F(SpinGameViewTest, TheHeldUpdateIsACopyAppliedWhenTheCelebrationEnds) {
  TestGame* g = open();
  g->setSpinning(true);
  {
    // The message is freed at the end of this block, well before the win is applied, so holding a
    // pointer to it instead of a copy would read freed memory.
    auto m = std::make_unique<BINUpdateMoneyResponse>(money(me, "MarioSlotSpin", 400));
    m->mutable_moneyboxes(0)->set_currentmoney(400);
    // A second box with a reason other than the spin's: this is the win, which has to wait for the
    // celebration.
    BINMoneyBox* win = m->add_moneyboxes();
    win->set_userid(me);
    win->set_iscash(true);
    win->set_currentmoney(90400);
    win->set_displaychangemoney(90000);
    win->set_reason("jackpot");
    route(kSlotZone, *m, message_type::kUpdateMoney);
  }  // the host's reply is gone
  EXPECT_EQ(Common::getInstance()->getCash(), 400) << "the stake at once";
  // Not ready while the celebration runs; its end must set this back, as checked last.
  g->setReady(false);
  g->showNoHu();
  // The two steps, 6.9 s and then 7.1 s in total, close in on the end of the celebration from both
  // sides.
  h.advance(6900);
  EXPECT_EQ(Common::getInstance()->getCash(), 400);
  h.advance(200);
  EXPECT_EQ(Common::getInstance()->getCash(), 90400) << "the win when the celebration ends";
  EXPECT_FALSE(g->isJackpotShowing());
  EXPECT_TRUE(g->isReady());
}

TEST_F(SpinGameViewTest, JackpotReplies) {
  TestGame* g = open();  // type 1, label 123.456.789.012
  // Cash with chip 0 plays for type 1. A reply of type 2 leaves the label alone, but its value is
  // still recorded and becomes the start of the next count.
  BINJarResponse other = jar(kSlotZone, 777, 2);
  route(kSlotZone, other, message_type::kJar);
  EXPECT_EQ(g->getJackpotLabel()->getString(), "123.456.789.012") << "another type shows nothing";
  EXPECT_EQ(g->getJarValue(), 777);
  EXPECT_EQ(g->getPreviousJarValue(), 123456789012LL);

  BINJarResponse same = jar(kSlotZone, 10777, 1);
  route(kSlotZone, same, message_type::kJar);
  h.frames(1);
  std::string first = g->getJackpotLabel()->getString();
  // The dots that group the digits would end the number early in stoll(), so they are taken out
  // first.
  first.erase(std::remove(first.begin(), first.end(), '.'), first.end());
  EXPECT_GE(std::stoll(first), 777) << "counts from the ignored value";
  // After one frame the count has barely left 777; a count down from the old label would still be
  // in the billions.
  EXPECT_LT(std::stoll(first), 2000);
  h.advance(500);
  const std::string half = g->getJackpotLabel()->getString();
  // Half a second in, the label shows neither end, so it counts and does not jump.
  EXPECT_NE(half, "777");
  EXPECT_NE(half, "10.777");
  h.advance(600);
  EXPECT_EQ(g->getJackpotLabel()->getString(), "10.777") << "the last step is exact";

  // After a change of type the first reply shows at once.
  g->chooseChip(1);
  // Chip 1 in cash is type 2, so this reply belongs to what is now played.
  BINJarResponse type2 = jar(kSlotZone, 2000000000123LL, 2);
  route(kSlotZone, type2, message_type::kJar);
  EXPECT_EQ(g->getJackpotLabel()->getString(), "2.000.000.000.123");
  EXPECT_FALSE(g->isJarPending());
  BINJarResponse big = jar(kSlotZone, 2000000000999LL, 2);
  route(kSlotZone, big, message_type::kJar);
  h.advance(1100);
  // Counting in steps must not cost digits: at thirteen digits a float could no longer hold this
  // value exactly.
  EXPECT_EQ(g->getJackpotLabel()->getString(), "2.000.000.000.999");
}

TEST_F(SpinGameViewTest, JackpotPoll) {
  TestGame* g = open();
  h.advance(5900);
  EXPECT_EQ(senders.count(message_type::kJar), 0);
  // 5.9 s without a request, then 6.05 s with one, so the poll falls between the two.
  h.advance(150);
  ASSERT_EQ(senders.count(message_type::kJar), 1) << "at 6 s";
  EXPECT_TRUE(g->isJarPending());
  // No reply: after one period the request no longer counts as pending.
  h.advance(5850);
  // At 11.9 s the unanswered request still holds the poll back; it lapses at 12 s, and the next
  // one goes out by 12.1 s.
  EXPECT_EQ(senders.count(message_type::kJar), 1);
  h.advance(200);
  EXPECT_EQ(senders.count(message_type::kJar), 2) << "a lost reply no longer blocks the poll";
  BINJarResponse r = jar(kSlotZone, 5, 1);
  route(kSlotZone, r, message_type::kJar);
  // A request half-way through the period holds the next poll back.
  h.advance(3000);
  // Sent at about 15.1 s. The poll due at 18 s finds it still pending and less than one period
  // old, so nothing more goes out by 18.2 s.
  g->requestJar();
  EXPECT_EQ(senders.count(message_type::kJar), 3);
  h.advance(3100);
  EXPECT_EQ(senders.count(message_type::kJar), 3) << "not while pending";
  // Not while the celebration runs.
  route(kSlotZone, r, message_type::kJar);
  g->setJackpotShowing(true);
  senders.sent.clear();
  // Two full periods, so at least one poll would have fallen due.
  h.advance(12100);
  EXPECT_EQ(senders.count(message_type::kJar), 0);
  g->setJackpotShowing(false);
  // A poll missed during the celebration is made up at once, not after another whole period.
  h.advance(100);
  EXPECT_EQ(senders.count(message_type::kJar), 1) << "the poll resumes after it";
}

TEST_F(SpinGameViewTest, ChipChoice) {
  TestGame* g = open();
  BINJarResponse r = jar(kSlotZone, 5, 1);
  route(kSlotZone, r, message_type::kJar);
  senders.sent.clear();
  g->chooseChip(2);
  EXPECT_EQ(g->getBetIndex(), 2);
  EXPECT_EQ(senders.count(message_type::kJar), 1);
  // Chip 2 in cash is type 3, so the request asks for the jackpot of the new stake and not of the
  // old.
  EXPECT_EQ(senders.last<BINJarRequest>().jartype(), 3);
  EXPECT_TRUE(g->lights[2]->isVisible());
  EXPECT_FALSE(g->lights[0]->isVisible());
  // Caption tags start at 806, so 808 is chip 2: the chosen chip has a black caption, the others
  // keep white.
  EXPECT_EQ(g->getFrame()->getChildByTag(808)->getColor(), engine::Color3B::BLACK);
  EXPECT_EQ(g->getFrame()->getChildByTag(806)->getColor(), engine::Color3B::WHITE);
  // Answers the request, so that a pending one cannot be the reason why the next choice sends
  // nothing.
  route(kSlotZone, r, message_type::kJar);
  g->chooseChip(2);
  EXPECT_EQ(senders.count(message_type::kJar), 1) << "the same chip again sends nothing";
  g->setSpinning(true);
  g->chooseChip(0);
  EXPECT_EQ(g->getBetIndex(), 2) << "not while spinning";
}

TEST_F(SpinGameViewTest, AutoSpin) {
  TestGame* g = open();
  g->lines = {1, 2};
  // Enough for the 500 of chip 0, so the first spin is not refused.
  Common::getInstance()->setCash(1200);
  g->toggleAutoSpin();
  ASSERT_TRUE(g->isAutoSpin());
  h.frames(1);
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  // No result has come, so the first spin still runs and further frames must not start another.
  h.frames(3);
  EXPECT_EQ(senders.count(message_type::kTurn), 1) << "one spin at a time";
  // The spin ends; the stake leaves too little for another.
  g->setSpinning(false);
  Common::getInstance()->setCash(100);
  // The next frame tries to go on, finds 100 against a stake of 500, and switches auto-spin off
  // instead of asking again each frame.
  h.frames(1);
  EXPECT_EQ(senders.count(message_type::kTurn), 1);
  EXPECT_FALSE(g->isAutoSpin());
  EXPECT_EQ(g->autoImages, (std::vector<bool>{true, false}));
  // A failed result stops it as well.
  Common::getInstance()->setCash(5000);
  g->toggleAutoSpin();
  h.frames(1);
  BINMatchEndResponse failed;
  // No money is short this time; the failed reply alone ends both the spin and auto-spin.
  failed.set_responsecode(false);
  route(kSlotZone, failed, message_type::kMatchEnd);
  EXPECT_FALSE(g->isAutoSpin());
  EXPECT_FALSE(g->isSpinning());
}

TEST_F(SpinGameViewTest, DragClaimsInsideAndKeepsTheCloseButtonOnScreen) {
  TestGame* g = open();
  TestGame* other = open(kPokerZone);
  ASSERT_NE(other, nullptr);
  engine::Node* frame = g->getFrame();
  // Outside both frames the touch passes through.
  EXPECT_FALSE(h.touchBegan(engine::Vec2(20, 20)));
  h.touchEnded(engine::Vec2(20, 20));
  // Inside the slot's frame (under the poker's own at the same place) the
  // front overlay takes it; the slot comes to the front when touched where
  // only it is.
  other->getFrame()->setPosition(0, 0);
  // The frame is 600 x 400 around its centre, so it now reaches from 340 to 940 and from 100 to
  // 500. The touch at (900, 500) lies on it and well away from the poker's frame around the
  // origin.
  frame->setPosition(640, 300);
  ASSERT_TRUE(h.touchBegan(engine::Vec2(900, 500)));
  // Children are kept in drawing order, so the last one is in front.
  EXPECT_EQ(host->getChildren().back(), g) << "brought to the front";
  h.touchMoved(engine::Vec2(950, 520));
  // The frame follows the finger by the same amount, 50 and 20, and does not jump to centre on it.
  EXPECT_EQ(frame->getPosition(), engine::Vec2(690, 320));
  // Far past the right edge: it stops with the close button inside.
  h.touchMoved(engine::Vec2(3000, 2000));
  h.touchEnded(engine::Vec2(3000, 2000));
  // (60, 60) is the upper right corner of the 60 x 60 close button, the corner that would leave
  // the screen first.
  const engine::Vec2 closeWorld = frame->getChildByTag(SpinGameView::kCloseTag)->convertToWorldSpace(engine::Vec2(60, 60));
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  EXPECT_LE(closeWorld.x, visible.width + 0.01f);
  EXPECT_LE(closeWorld.y, visible.height + 0.01f);
  // The lower limit matters as well: a drag refused outright would also keep the button on the
  // screen.
  EXPECT_GE(closeWorld.x, visible.width - 0.01f) << "moved as far as allowed";
}

TEST_F(SpinGameViewTest, CloseSendsExitRoomAndTheExitZoneReplyRemoves) {
  TestGame* g = open();
  // Keeps the overlay alive after the host lets it go, because its parent and state are still read
  // at the end.
  harness::Held<TestGame> held(g);
  g->lines = {1};
  Common::getInstance()->setCash(5000);
  g->toggleAutoSpin();
  senders.sent.clear();
  ASSERT_TRUE(h.tap(g->getFrame()->getChildByTag(SpinGameView::kCloseTag)));
  EXPECT_FALSE(g->isAutoSpin());
  ASSERT_EQ(senders.count(message_type::kExitRoom), 1);
  EXPECT_EQ(senders.last<BINExitRoomRequest>().zoneid(), kSlotZone);
  // The room from the enter reply, so the server knows which one is left.
  EXPECT_EQ(senders.last<BINExitRoomRequest>().roomindex(), 3);
  EXPECT_EQ(g->getParent(), host) << "stays until the exit-zone reply";

  BINExitZoneResponse refused;
  refused.set_responsecode(false);
  refused.set_zoneid(kSlotZone);
  // A refusal changes nothing: the overlay stays where it is.
  route(kSlotZone, refused, message_type::kExitZone);
  EXPECT_EQ(g->getParent(), host);

  BINExitZoneResponse ok;
  ok.set_responsecode(true);
  ok.set_zoneid(kSlotZone);
  route(kSlotZone, ok, message_type::kExitZone);
  EXPECT_EQ(g->getParent(), nullptr);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), -1);
  EXPECT_FALSE(Common::containInList(Common::getInstance()->getMiniGameZoneIds(), kSlotZone));
  EXPECT_FALSE(g->isSpinning());
}

TEST_F(SpinGameViewTest, OtherRepliesAreIgnored) {
  TestGame* g = open();
  // A successful turn reply and, after it, an exit-room reply leave the overlay in place; it is
  // the exit-zone reply that removes it.
  BINTurnResponse turn;
  turn.set_responsecode(true);
  route(kSlotZone, turn, message_type::kTurn);
  BINExitRoomResponse exit;
  exit.set_responsecode(true);
  route(kSlotZone, exit, message_type::kExitRoom);
  EXPECT_EQ(g->getParent(), host);
  // A reply of the wrong class under a type id changes nothing either.
  route(kSlotZone, turn, message_type::kJar);
  // Still the value from the enter reply: the turn message sent under the jackpot's type was not
  // read as a jackpot.
  EXPECT_EQ(g->getJarValue(), 123456789012LL);
}

}  // namespace
