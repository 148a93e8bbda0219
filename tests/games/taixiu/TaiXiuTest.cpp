// The Tai Xiu overlay over a stub host whose router hands it the replies of
// zone 17, on the virtual clock; requests are read back as sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "ChatPanel.h"
#include "Common.h"
#include "RequestBook.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "TableSenders.h"
#include "UIPopup.h"
#include "bet.pb.h"
#include "engine/Engine.h"
#include "engine/Sight.h"
#include "engine/Sprite.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "harness/Connection.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SeatedUser.h"
#include "harness/WidgetHarness.h"
#include "instant_message.pb.h"
#include "lookup_game_history.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "taixiu/NodeThongKe.h"
#include "taixiu/PopupTXNHistory.h"
#include "taixiu/PopupTXNSessionHis.h"
#include "taixiu/PopupTXNTopUsers.h"
#include "taixiu/TaiXiuArgs.h"
#include "taixiu/TamXiNgau.h"
#include "texts/GameTexts.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// Stub scene that owns the overlay as a child and keeps each money report passed to it, so a test
// can check how often the balance was announced and with which figure.
class Host : public BaseScene {
 public:
  ENGINE_CREATE_FUNC(Host)
  // As the lobby, room list and tables do: the base's polls run every frame.
  bool init() override {
    if (!BaseScene::init()) return false;
    scheduleUpdate();
    return true;
  }
  // True marks cash and false marks gold: the gold box in the balance test arrives here as (false,
  // 1997500).
  void onEventMoneyMiniGame(bool isCash, long long money) override { reports.emplace_back(isCash, money); }
  std::vector<std::pair<bool, long long>> reports;
};

// The chat panel until the real one is plugged in: it records what it is given.
class StubChat : public engine::Node, public ChatPanel {
 public:
  // Builds the node in two steps and leaves it to the autorelease pool, so it has to get a parent
  // before the pool is next emptied or the pointer dies.
  static StubChat* make(std::vector<ItemChat> lines) {
    auto* c = new StubChat();
    c->init();
    c->autorelease();
    c->lines = std::move(lines);
    // The same 300 by 420 that getWidth and getHeight report. Change them together, or the node
    // and the panel interface would give different sizes.
    c->setContentSize(engine::Size(300, 420));
    return c;
  }
  // ChatPanel is an interface beside the node class, so the overlay needs this to get something it
  // can add to its tree.
  engine::Node* chatNode() override { return this; }
  // Both bases offer this call, and the qualified name sends it to the node. Without the qualifier
  // the method would call itself forever.
  void setPosition(const engine::Vec2& p) override { engine::Node::setPosition(p); }
  float getWidth() const override { return 300; }
  float getHeight() const override { return 420; }
  void appear() override { appeared = true; }
  // The count is kept along with the text, since it tells how many lines the overlay holds after
  // the new one: 1 for the first line, and still 20 once the cap is reached.
  void showHistoryChat(ItemChat line, int count) override { added.emplace_back(line.getMessageChat(), count); }
  // Replaces the lines instead of appending them, so a test reads exactly the list that was last
  // handed over.
  void showLstHistoryChat(std::vector<ItemChat> all) override { lines = std::move(all); }
  std::vector<ItemChat> lines;
  std::vector<std::pair<std::string, int>> added;
  bool appeared = false;
};

// Appends one key and value pair. The entries keep the order of the calls, which counts for
// replies whose arguments are handled one after another. The returned entry belongs to the
// repeated field.
BINMapFieldEntry* arg(google::protobuf::RepeatedPtrField<BINMapFieldEntry>* args, const std::string& k,
                      const std::string& v) {
  BINMapFieldEntry* e = args->Add();
  e->set_key(k);
  e->set_value(v);
  return e;
}

// Common ground for the tests. Replies go in either through route, which hands them to the host at
// once, or through queue, where they wait until frames run. What the overlay asks for is read back
// from the recording senders.
class TaiXiuTest : public ::testing::Test {
 protected:
  // Puts the process-wide state into a known form before the scene exists: texts, pictures,
  // senders and hooks first, then the user and balances, then empty reply queues. The overlay is
  // not made here; it appears when open sends an enter reply.
  void SetUp() override {
    ASSERT_TRUE(harness::loadGameTexts());
    harness::installPicturePack();
    table::setSendersForTesting(&senders);
    // Zone 17 gets its overlay from this factory. The host goes through the registry, so without
    // this entry an enter reply would produce nothing and open would return null.
    appRegistry().miniGameOverlays[17] = [](MiniGameMoneyDelegate* d) -> engine::Node* { return TamXiNgau::create(d); };
    // The lambda holds the fixture's address, so the hook has to be reset in TearDown, before the
    // fixture is gone.
    chatPanelHooks().miniChat = [this](int scope, std::vector<ItemChat> lines) -> ChatPanel* {
      EXPECT_EQ(scope, 2);
      lastChat = StubChat::make(std::move(lines));
      return lastChat;
    };
    Common* c = Common::getInstance();
    // The own user id has to be set before any reply comes in, as bets and money boxes are
    // compared with it.
    c->setUserId(me);
    c->setIdle(false);
    // The starting figures that later checks count from: 1,000,000 in cash and 2,000,000 in gold.
    c->setCash(1000000);
    c->setGold(2000000);
    c->setCashMoneyName("Zup");
    c->setGoldMoneyName("Xu");
    // The network queue and the request book outlive a test. Leftovers would be matched with the
    // first requests of this one, so both are emptied before the scene runs.
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    scene = engine::Scene::create();
    host = Host::create();
    scene->addChild(host, 0, 2000);
    h.run(scene);
  }
  // Undoes SetUp on the shared objects. The senders pointer goes back to null first, because it
  // points into this fixture.
  void TearDown() override {
    table::setSendersForTesting(nullptr);
    resetAppRegistry();
    resetChatPanelHooks();
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
    Common* c = Common::getInstance();
    c->clearMiniGame();
    // The value -1 means that no mini game is open; the panel test expects the same figure after a
    // normal exit.
    c->setMiniGameZoneId(-1);
    c->setUserId(0);
    c->setCash(0);
    c->setGold(0);
    c->setCashMoneyName("");
    c->setGoldMoneyName("");
  }

  // Enters room 4 of zone 17 with the given arguments in the given order and returns the overlay
  // this created, or null if there is none, which callers check first.
  TamXiNgau* open(const std::vector<std::pair<std::string, std::string>>& args = {}) {
    BINEnterRoomResponse r;
    r.set_responsecode(true);
    r.set_zoneid(17);
    r.mutable_roomplay()->set_roomindex(4);
    for (const auto& [k, v] : args) arg(r.mutable_args(), k, v);
    host->handlerMessageMiniGame(17, &r, message_type::kEnterRoom);
    return overlay();
  }
  // Looks the overlay up anew on each call, so it gives null once the overlay has left the host,
  // and null as well if the tag belongs to a node of another type.
  TamXiNgau* overlay() const { return dynamic_cast<TamXiNgau*>(host->getChildByTag(TamXiNgau::kTag)); }
  // Goes straight to the host's handler, past the network queue and the request book, so the
  // effect is there when the call returns and no frame has to run.
  void route(google::protobuf::Message& m, int type) { host->handlerMessageMiniGame(17, &m, type); }

  // Starts the betting stage. The countdown is in milliseconds: 20000 shows as "00:20".
  void matchBegin(int ms = 20000) {
    BINMatchBeginResponse r;
    r.set_responsecode(true);
    r.set_zoneid(17);
    r.set_countdowntimer(ms);
    route(r, message_type::kMatchBegin);
  }
  // Sends one turn with its arguments in order. The stage, the gates' totals and the dice all
  // travel this way, so a test picks which of them a turn carries.
  void turn(const std::vector<std::pair<std::string, std::string>>& args) {
    BINTurnResponse r;
    r.set_responsecode(true);
    r.set_zoneid(17);
    for (const auto& [k, v] : args) arg(r.mutable_args(), k, v);
    route(r, message_type::kTurn);
  }
  // One player's stake on one gate. Tai is 1 in cash and 11 in gold, Xiu is 0 in cash and 10 in
  // gold. With no gateInfo the argument is left out altogether, so the gates' totals are not part
  // of the reply.
  void betReply(std::int64_t who, int gate, std::int64_t money, const std::string& gateInfo = "") {
    BINBetResponse r;
    r.set_responsecode(true);
    r.set_zoneid(17);
    r.set_sourceuserid(who);
    r.set_bettype(gate);
    r.set_betmoney(money);
    if (!gateInfo.empty()) arg(r.mutable_args(), "betGateInfo", gateInfo);
    route(r, message_type::kBet);
  }
  // Calls the key's handler directly, without a touch, so a hidden or covered key still works. The
  // assertion here leaves just this helper; the calling test goes on after a missing key.
  void press(TamXiNgau* t, int tag) {
    MButton* key = t->findKey(tag);
    ASSERT_NE(key, nullptr) << tag;
    t->addNumberCallBack(key, TouchType::ENDED);
  }
  // The handler goes by the sender's tag, so a bare node carrying that tag is enough. Tests that
  // need to prove a button can really be touched use h.tap instead.
  void menu(TamXiNgau* t, int tag) {
    auto* node = engine::Node::create();
    node->setTag(tag);
    t->menuCallBack(node, TouchType::ENDED);
  }
  // The reply waits in the network queue until a screen or the host polls it, so run some frames
  // after this call before checking anything.
  void queue(google::protobuf::Message* m, int type) { harness::queueReply(m, type, serial); }
  // Builds a page of a session's bets. A negative session and empty totals are left out of the
  // arguments, while session 0 is sent. The dice are 1,2,3 each time, which is why the popup's sum
  // reads 6.
  static BINLookUpGameHistoryResponse* history(int rows, int session = -1, const std::string& tai = "",
                                               const std::string& xiu = "") {
    auto* r = new BINLookUpGameHistoryResponse();
    r->set_responsecode(true);
    r->set_zoneid(17);
    for (int i = 0; i < rows; ++i) {
      BINGameHistory* e = r->add_histories();
      e->set_first("1700000000000");
      e->set_second("user" + std::to_string(i));
      // Five thousand million does not fit in 32 bits, so a stake read into a narrower type would
      // show up in the row check.
      e->set_third("5000000000");
      e->set_fourth("0");
      e->set_fifth("0");
      e->set_sixth("0");
      e->set_seventh("100");
    }
    if (session >= 0) arg(r->mutable_args(), "sessionId", std::to_string(session));
    if (!tai.empty()) arg(r->mutable_args(), "totalGreatBet", tai);
    if (!xiu.empty()) arg(r->mutable_args(), "totalLittleBet", xiu);
    arg(r->mutable_args(), "diceValues", "1,2,3");
    return r;
  }
  // The pointers lead into the recording. Fetch them again after senders.sent.clear() instead of
  // keeping them.
  std::vector<const BINLookUpGameHistoryRequest*> historyRequests() const {
    return senders.all<BINLookUpGameHistoryRequest>(message_type::kLookUpGameHistory);
  }
  static std::string argOf(const BINLookUpGameHistoryRequest& r, const std::string& key) {
    for (const auto& e : r.args()) {
      if (e.key() == key) return e.value();
    }
    return "<none>";
  }

  harness::Harness h;
  harness::RecordingSenders senders;
  engine::Scene* scene = nullptr;
  Host* host = nullptr;
  // Set by the chat hook and not owned here; it is good for as long as the overlay keeps that
  // panel in its tree.
  StubChat* lastChat = nullptr;
  std::uint64_t serial = 0;
  // Cut to 32 bits this id would become 705032705 and stop matching, so code that narrows user ids
  // fails these tests.
  const std::int64_t me = 5000000001LL;  // above 2^32
};

// --- gate widget ---

TEST_F(TaiXiuTest, GateWidgetCountsUpJumpsDownAndNamesItsSide) {
  // The last argument is the gate's id: 11 is the Tai side and 0 the Xiu side, and the widget
  // takes the name it shows from that.
  GateInfo tai(0, 0, 0, 11), xiu(0, 0, 0, 0);
  UIXiNgauGate widget(&tai);
  engine::Node* holder = engine::Node::create();
  // The label has to hang in the running scene, because its counting only moves on with the
  // scene's clock.
  holder->addChild(widget.getTotalBetLabel());
  host->addChild(holder);
  // A rise from 0 to 1000 is counted up over about a second. At 500 ms the label shows neither
  // end, and by 1100 ms it has arrived.
  widget.setTotalBet(1000);
  h.advance(500);
  const std::string between = widget.getTotalBetLabel()->getString();
  EXPECT_NE(between, " 0");
  EXPECT_NE(between, " 1.000");
  h.advance(600);
  EXPECT_EQ(widget.getTotalBetLabel()->getString(), " 1.000");
  // Going down from 1000 to 200 skips the counting, and the next line checks it without any time
  // passing.
  widget.setTotalBet(200);
  EXPECT_EQ(widget.getTotalBetLabel()->getString(), " 200") << "a fall shows at once";
  widget.setUserCount(1234);
  EXPECT_EQ(widget.getUserCountLabel()->getString(), "(1.234)");
  // Not selected: the side's name whatever the amount; selected: the amount, 0 too.
  widget.setExtraBet(500);
  EXPECT_EQ(widget.getExtraBetLabel()->getString(), harness::gameText("TXT_GREAT_BET"));
  UIXiNgauGate other(&xiu);
  other.setExtraBet(0);
  EXPECT_EQ(other.getExtraBetLabel()->getString(), harness::gameText("TXT_LITTLE_BET"));
  // Selection changes what the extra label means: from here on it shows the typed amount, so 0
  // reads as "0" and no longer as the side's name.
  widget.setSelected(true);
  widget.setExtraBet(0);
  EXPECT_EQ(widget.getExtraBetLabel()->getString(), "0");
  widget.setExtraBet(1234567);
  EXPECT_EQ(widget.getExtraBetLabel()->getString(), "1.234.567");
}

// --- argument forms ---

TEST_F(TaiXiuTest, MalformedArgumentEntriesAreSkipped) {
  // Two of the five entries survive. "0-7" has too few fields, "x-1-2" has no numeric id and
  // "11-10-1-9" has a field too many. A bad entry costs only itself, as the last one is still
  // read.
  const auto gates = taixiu::parseBetGateInfo("1-5000000000-3,0-7,x-1-2,11-10-1-9,10-20-2");
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(gates[0].typeId, 1);
  EXPECT_EQ(gates[0].total, 5000000000LL);
  EXPECT_EQ(gates[1].typeId, 10);
  // Stakes have exactly two fields, so "0" and "11-2-3" drop out and "10-50" becomes the second
  // result.
  const auto stakes = taixiu::parsePlayerBetInfo("1-100,0,11-2-3,10-50");
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_EQ(stakes[1].stake, 50);
  // The second entry lacks a die and the fourth has a die of 7, which leaves sessions 7 and 9.
  EXPECT_EQ(taixiu::parseResultHistorys("7-1-2-3|8-1-2|9-6-6-6|10-7-1-1").size(), 2u);
  // Fewer than three dice, or a value such as 9, gives an empty result for the whole string. A die
  // of 0 is accepted, as the third check shows.
  EXPECT_FALSE(taixiu::parseDiceValues("1-2"));
  EXPECT_FALSE(taixiu::parseDiceValues("1-2-9"));
  EXPECT_EQ(*taixiu::parseDiceValues("3-0-5"), (std::vector<int>{3, 0, 5}));
}

// Every history screen of the overlay asks with these pairs, in this order.
TEST_F(TaiXiuTest, HistoryLookupArgumentsPerType) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Session and currency are passed for each type, but used only where the pairs show them: types
  // 2 and 3 get session 41 and send none, and type 3 leaves out the currency too.
  const struct {
    int type, session;
    bool cash;
    Pairs pairs;
  } cases[] = {
      {1, 41, true, {{"historyType", "1"}, {"sessionId", "41"}, {"isCash", "true"}}},
      {1, -1, false, {{"historyType", "1"}, {"sessionId", "-1"}, {"isCash", "false"}}},
      {2, 41, false, {{"historyType", "2"}, {"isCash", "false"}}},
      {3, 41, true, {{"historyType", "3"}}},
      {4, 0, true, {{"historyType", "4"}, {"isCash", "true"}}},
      {5, 0, false, {{"historyType", "5"}, {"isCash", "false"}}},
  };
  for (const auto& c : cases) {
    Pairs got;
    for (const BINMapFieldEntry& e : taixiu::historyArgs(c.type, c.session, c.cash)) {
      // Presence is checked apart from the value, since a protobuf field that was never set reads
      // as empty and the comparison below could not name the cause.
      EXPECT_TRUE(e.has_key() && e.has_value()) << c.type;
      got.emplace_back(e.key(), e.value());
    }
    // Comparing vectors makes the order of the pairs part of the check as well as their content.
    EXPECT_EQ(got, c.pairs) << "type " << c.type;
  }
}

// --- enter reply ---

TEST_F(TaiXiuTest, EnterReplyArgumentsInTheirOrder) {
  // The countdown is chosen by the stage held before: the large one.
  TamXiNgau* t = open({{"cdTimerRemaining", "15000"}, {"currentTableStage", "4"}, {"sessionId", "77"}});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getRoomIndex(), 4);
  EXPECT_EQ(t->getTableState(), 4);
  // The timer argument comes before the stage argument, so when it is handled stage 4 is not yet
  // in force and the large label is used. The stage that follows does not move the countdown to
  // the small circle.
  EXPECT_TRUE(t->getCountDownLabel()->isVisible());
  EXPECT_EQ(t->getCountDownLabel()->getString(), "00:15");
  EXPECT_FALSE(t->getMiniCircle()->isVisible());
  EXPECT_EQ(t->getSessionLabel()->getString(), "#77");
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), 17);
}

// A cash stake wins over a gold one when both are there, and gold is chosen only when it stands
// alone. Stakes of 0 count as no stake, and with none at all cash is the default.
TEST_F(TaiXiuTest, EnterReplyStakesChooseTheCurrency) {
  const struct {
    const char* info;
    bool cash;
  } cases[] = {{"1-500,11-700", true}, {"11-700", false}, {"0-0,10-0", true}, {"", true}};
  for (const auto& c : cases) {
    TamXiNgau* t = open({{"playerBetInfo", c.info}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->isCashFlag(), c.cash) << c.info;
    // Closing takes two steps: the button sends a request, and the exit reply removes the overlay.
    // Both are needed here so that the next case enters afresh.
    menu(t, TamXiNgau::kCloseTag);
    BINExitZoneResponse exit;
    exit.set_responsecode(true);
    exit.set_zoneid(17);
    route(exit, message_type::kExitZone);
    ASSERT_EQ(overlay(), nullptr);
  }
}

TEST_F(TaiXiuTest, EnterReplyGatesAndResultHistory) {
  std::string results;
  // Makes 150 entries such as "7-1-2-2", where the third die runs through 1 to 6, so each entry is
  // valid and can be told apart by its session number.
  for (int i = 0; i < 150; ++i) results += (i ? "|" : "") + std::to_string(i) + "-1-2-" + std::to_string(1 + i % 6);
  TamXiNgau* t = open({{"betGateInfo", "1-9000-3,0-12,10-400-2"}, {"resultHistorys", results}});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getGateInfoById(1)->getTotalBet(), 9000);
  EXPECT_EQ(t->getGateInfoById(1)->getUserCount(), 3);
  EXPECT_EQ(t->getGateInfoById(0)->getTotalBet(), 0) << "the entry of two fields is skipped";
  EXPECT_EQ(t->getGateInfoById(10)->getTotalBet(), 400);
  // Of sessions 0 to 149 the last 100 stay, which puts 50 at the front and 149 at the back. The
  // strip shows fewer still, 14 of them.
  ASSERT_EQ(t->getResultHistory().size(), 100u);
  EXPECT_EQ(t->getResultHistory().front()[0], 50u);
  EXPECT_EQ(t->getResultHistory().back()[0], 149u);
  EXPECT_EQ(t->getStrip()->getChildrenCount(), 14u);
}

// --- a session on the clock ---

TEST_F(TaiXiuTest, ASessionRunsThroughItsStages) {
  TamXiNgau* t = open({{"sessionId", "41"}, {"currentTableStage", "4"}});
  ASSERT_NE(t, nullptr);
  Common::getInstance()->setCash(50000);
  // The same three steps as in the betting below, made in stage 4. That no request goes out shows
  // the stage itself blocks the bet, as the gate, the amount and the balance would allow it.
  menu(t, TamXiNgau::kTaiGateTag);
  press(t, TamXiNgau::kFirstQuickTag + 2);  // +1000
  menu(t, TamXiNgau::kConfirmTag);
  EXPECT_EQ(senders.count(message_type::kBet), 0) << "no bet outside the betting stage";

  matchBegin(20000);
  EXPECT_EQ(t->getTableState(), 1);
  EXPECT_EQ(t->getCountDownLabel()->getString(), "00:20");
  h.advance(5000);
  EXPECT_EQ(t->getCountDownLabel()->getString(), "00:15");
  // The gate is picked and the amount typed again, so this bet does not lean on anything left from
  // the refused one.
  menu(t, TamXiNgau::kTaiGateTag);
  press(t, TamXiNgau::kFirstQuickTag + 2);
  menu(t, TamXiNgau::kConfirmTag);
  ASSERT_EQ(senders.count(message_type::kBet), 1);
  const auto& bet = senders.last<BINBetRequest>();
  EXPECT_EQ(bet.zoneid(), 17);
  EXPECT_EQ(bet.roomindex(), 4);
  // Type 1 is Tai in cash. The selected side and the current currency together give this number.
  EXPECT_EQ(bet.bettype(), 1);
  EXPECT_EQ(bet.betmoney(), 1000);
  betReply(me, 1, 1000, "1-1000-1");
  EXPECT_EQ(Common::getInstance()->getCash(), 50000) << "the stake is the server's to take";
  // Together with the 5 seconds above this makes 21, one more than the countdown, so betting ends
  // on the clock alone and no reply is needed for it.
  h.advance(16000);
  EXPECT_FALSE(t->getCountDownLabel()->isVisible());
  EXPECT_FALSE(t->getKeypad()->isVisible()) << "the keypad hides when betting ends";

  // The totals in a turn replace what the gates held; they are not added to the 1000 from the bet
  // reply.
  turn({{"tableStage", "2"}, {"betGateInfo", "1-8000-4,0-6000-3"}});
  EXPECT_EQ(t->getTableState(), 2);
  EXPECT_EQ(t->getGateInfoById(0)->getTotalBet(), 6000);
  // The dice are stored and entered in the result history as soon as this turn arrives, while
  // showing them waits for the shaking to finish.
  turn({{"tableStage", "3"}, {"diceValues", "6-5-4"}, {"totalValue", "15"}});
  EXPECT_EQ(t->getTotalValue(), 15);
  EXPECT_EQ(t->getDiceValues(), (std::vector<int>{6, 5, 4}));
  // The turn carries no session number, so the entry takes 41 from the enter reply.
  EXPECT_EQ(t->getResultHistory().back(), (taixiu::ResultEntry{41, 6, 5, 4}));
  // The shaking lasts a little over 1.15 seconds, so after 1.3 seconds the dice lie open.
  h.advance(1300);  // the shaking
  EXPECT_TRUE(t->getDiceSprites()[0]->isVisible());

  BINMatchEndResponse end;
  end.set_responsecode(true);
  end.set_countdowntimer(5000);
  route(end, message_type::kMatchEnd);
  EXPECT_EQ(t->getTableState(), 4);
  // The end of the match puts the gates back to zero, so the next round does not start with the
  // 8000 of this one.
  EXPECT_EQ(t->getGateInfoById(1)->getTotalBet(), 0);

  // The next session brings its own number and a short countdown, which runs in the small circle
  // instead of the large label.
  BINStartMatchResponse start;
  start.set_responsecode(true);
  start.set_countdowntimer(3000);
  arg(start.mutable_args(), "sessionId", "42");
  route(start, message_type::kStartMatch);
  EXPECT_EQ(t->getSessionId(), 42);
  EXPECT_EQ(t->getSessionLabel()->getString(), "#42");
  EXPECT_TRUE(t->getMiniCircle()->isVisible());
  BINStartMatchResponse bare;
  bare.set_responsecode(true);
  route(bare, message_type::kStartMatch);
  EXPECT_EQ(t->getSessionId(), 42) << "no first argument: the session stays";
  matchBegin();
  EXPECT_EQ(t->getTableState(), 1);
  // New betting clears the table: the dice of the last round must be gone before anyone can stake
  // again.
  EXPECT_FALSE(t->getDiceSprites()[0]->isVisible());
}

// --- money and bets ---

TEST_F(TaiXiuTest, OnlyTheOwnBetsAndBoxesMoveTheBalance) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  // Another player's gold stake. The gate takes the new count of five, but the own gold and the
  // host hear nothing of it.
  betReply(777, 11, 3000, "11-3000-5");
  EXPECT_EQ(Common::getInstance()->getGold(), 2000000);
  EXPECT_EQ(t->getGateInfoById(11)->getUserCount(), 5);
  EXPECT_TRUE(host->reports.empty());
  BINUpdateMoneyResponse other;
  other.set_responsecode(true);
  other.set_zoneid(17);
  // This pointer stays good while the message lives, and the second half of the test changes the
  // same box through it.
  BINMoneyBox* b = other.add_moneyboxes();
  // The id differs from the own one by exactly 2^32. A comparison in 32 bits would take the box
  // for the own one and set the cash to 1.
  b->set_userid(me + (std::int64_t(1) << 32));  // the same low 32 bits
  b->set_iscash(true);
  b->set_currentmoney(1);
  route(other, message_type::kUpdateMoney);
  EXPECT_EQ(Common::getInstance()->getCash(), 1000000);
  // The own bet leaves the balance to the server's next figure.
  betReply(me, 10, 2500);
  EXPECT_EQ(Common::getInstance()->getGold(), 2000000);
  EXPECT_TRUE(host->reports.empty());
  b->set_userid(me);
  b->set_iscash(false);
  // The box carries the new balance itself, not a difference, so the gold becomes 1,997,500 by
  // being set.
  b->set_currentmoney(2000000 - 2500);
  route(other, message_type::kUpdateMoney);
  EXPECT_EQ(Common::getInstance()->getGold(), 2000000 - 2500);
  // One report in all: the two bets and the stranger's box before this made none.
  ASSERT_EQ(host->reports.size(), 1u);
  EXPECT_EQ(host->reports[0], std::make_pair(false, 2000000LL - 2500));
}

// Where a node is drawn on the screen.
engine::Rect screenBox(const engine::Node* n) {
  // Both corners are converted because a mirrored node swaps them; min and abs then still give a
  // proper box. A node turned by some other angle would not be fully covered by these two corners.
  const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2::ZERO);
  const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(n->getContentSize().width, n->getContentSize().height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Boxes count as overlapping when they share more than half a unit in both directions. A shared
// strip of 0.3 comes from rounding at touching edges and is let through.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 0.5f && h > 0.5f;
}

// A node is shown only if its parents are too, so the walk goes up to the root. The keypad's keys,
// for instance, may be visible in themselves inside a hidden keypad.
bool shownOnScreen(const engine::Node* n) {
  for (; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

TEST_F(TaiXiuTest, TheMoneyChangeRisesClearOfTheBowlTimerAndKeys) {
  // The stake taken as the keypad stays open, and a win shown at the result.
  for (bool atResult : {false, true}) {
    SCOPED_TRACE(atResult ? "win at the result" : "stake in the betting");
    TamXiNgau* t = open({{"sessionId", "41"}});
    ASSERT_NE(t, nullptr);
    matchBegin(20000);
    std::string text;
    if (!atResult) {
      menu(t, TamXiNgau::kTaiGateTag);
      ASSERT_TRUE(t->getKeypad()->isVisible());
      press(t, TamXiNgau::kFirstQuickTag + 2);
      menu(t, TamXiNgau::kConfirmTag);
      // The reply to the own bet is what makes the "-1.000" label appear; confirming alone does
      // not.
      betReply(me, 1, 1000, "1-1000-1");
      text = "-1.000";
    } else {
      // Just over the 20 second countdown, so the betting has run out by itself before the
      // server's stages follow.
      h.advance(20100);
      turn({{"tableStage", "2"}});
      turn({{"tableStage", "3"}, {"diceValues", "6-5-4"}, {"totalValue", "15"}});
      h.advance(1300);
      BINUpdateMoneyResponse win;
      win.set_responsecode(true);
      win.set_zoneid(17);
      BINMoneyBox* b = win.add_moneyboxes();
      b->set_userid(me);
      b->set_iscash(true);
      // The balance and the shown change are separate fields: 1,002,000 is the new cash, and the
      // 2000 beside it becomes the text "+2.000".
      b->set_currentmoney(1002000);
      b->set_displaychangemoney(2000);
      route(win, message_type::kUpdateMoney);
      text = "+2.000";
    }
    // The label has no tag to find it by, so it is picked by its text among the panel's direct
    // children.
    engine::Label* money = nullptr;
    for (engine::Node* n : t->getPanel()->getChildren()) {
      auto* l = dynamic_cast<engine::Label*>(n);
      if (l && l->getString() == text) money = l;
    }
    ASSERT_NE(money, nullptr) << text;
    std::vector<engine::Node*> beside = {t->getPlate(), t->getBowl(), t->getCountDownLabel(), t->getMiniCircle(),
                                         t->getCurrencyButton(), t->getTaiButton(), t->getXiuButton()};
    // Goes through the whole range of key tags. A tag without a key gives null, which the loop
    // below skips.
    for (int tag = TamXiNgau::kFirstDigitTag; tag <= TamXiNgau::kAllTag; ++tag) beside.push_back(t->findKey(tag));
    // The listed times serve the message; the clock moves by the 300 ms step at the end of each
    // turn, so keep the two in line. Visibility is asked again each time, as keys may come and go
    // while the label rises.
    for (int ms : {0, 300, 600, 900, 1200}) {
      for (engine::Node* n : beside) {
        if (!n || !shownOnScreen(n)) continue;
        EXPECT_FALSE(overlaps(screenBox(money), screenBox(n))) << text << " at " << ms << " ms over " << n->kind();
      }
      h.advance(300);
    }
    // Takes the overlay away so that the second pass opens a new one and finds no label of the
    // first.
    host->removeAllChildren();
  }
}

TEST_F(TaiXiuTest, TheGateLabelsReadOnAPhone) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  for (UIXiNgauGate* g : {t->getTaiGate(), t->getXiuGate()}) {
    for (engine::Label* l : {g->getUserCountLabel(), g->getTotalBetLabel(), g->getTotalPlayerBetLabel(),
                             g->getExtraBetLabel()}) {
      // The drawn height divided by the label's own height is the scale on screen, so a 20 point
      // font at half scale counts as 10. The lower limit of 1 avoids dividing by zero for a label
      // without height.
      const float drawn = l->getFontSize() * screenBox(l).size.height / std::max(1.f, l->getContentSize().height);
      EXPECT_GE(drawn, MLabel::kReadableSize) << l->getString();
    }
  }
}

// --- keypad ---

TEST_F(TaiXiuTest, KeypadArithmetic) {
  // Keys 614 to 622 append the digits 1 to 9 and 623 appends three zeros. A step that would exceed
  // the balance is ignored: ten times 100 with 950 stops at 900, 1-2-3 with 50 stops at 12, and a
  // second 623 leaves 1000 as it is with 5000. Key 624 takes 7 back to 0.
  const int q1k = TamXiNgau::kFirstQuickTag;
  const struct {
    std::int64_t balance;
    std::vector<int> keys;
    std::int64_t amount;
  } cases[] = {
      {950, std::vector<int>(10, q1k), 900},
      {999, {614, 623}, 1},
      {1000, {614, 623}, 1000},
      {50, {614, 615, 616}, 12},
      {100, {620, 624}, 0},
      {5000000000LL, {TamXiNgau::kAllTag}, 5000000000LL},
      {5000, {614, 623, 623}, 1000},
  };
  for (const auto& c : cases) {
    std::int64_t amount = 0;
    // The method keeps no state: the amount goes in and the next one comes out, so a row of
    // presses is a chain of calls.
    for (int key : c.keys) amount = TamXiNgau::keypadAmount(key, amount, c.balance);
    EXPECT_EQ(amount, c.amount) << c.balance;
  }
  // Digits cannot overflow.
  EXPECT_EQ(TamXiNgau::keypadAmount(622, 922337203685477580LL, INT64_MAX), 922337203685477580LL);
  // Nor can the quick keys on a balance near the lowest value.
  for (int key = q1k; key < TamXiNgau::kAllTag; ++key) {
    // Taking 100 from a balance this low would wrap round to a huge positive number and let the
    // key through. The expected 0 rules that out.
    EXPECT_EQ(TamXiNgau::keypadAmount(key, 0, INT64_MIN + 5), 0) << key;
    // With a negative balance a key neither adds to the amount nor resets it: 7 stays 7.
    EXPECT_EQ(TamXiNgau::keypadAmount(key, 7, -1), 7) << key;
  }
}

// Whatever reply ends or replaces the betting round (the server's stage,
// the session's end, the next session, a betting begun anew after a lost
// end) takes the keypad, the typed stake and the gates' stakes with it.
TEST_F(TaiXiuTest, EveryReplyThatEndsTheRoundClearsItsState) {
  const struct {
    // This text also steers the checks below, which compare it with two of the names, so a change
    // here has to be made there as well.
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"the server turns to balancing before the countdown ends", [this] { turn({{"tableStage", "2"}}); }},
      {"the session's end",
       [this] {
         BINMatchEndResponse r;
         r.set_responsecode(true);
         route(r, message_type::kMatchEnd);
       }},
      {"the next session without its end",
       [this] {
         BINStartMatchResponse r;
         r.set_responsecode(true);
         arg(r.mutable_args(), "sessionId", "43");
         route(r, message_type::kStartMatch);
       }},
      {"betting begun anew after a lost end",
       [this] {
         // Jumps straight to the dice and then to new betting with no match end between them, so
         // the clean-up can't depend on that message.
         turn({{"tableStage", "3"}, {"diceValues", "1-2-3"}});
         matchBegin();
       }},
  };
  for (const auto& c : cases) {
    TamXiNgau* t = open({{"currentTableStage", "1"}, {"sessionId", "42"}});
    ASSERT_NE(t, nullptr);
    matchBegin(20000);
    menu(t, TamXiNgau::kTaiGateTag);
    press(t, TamXiNgau::kFirstQuickTag + 2);
    // Built by hand because betReply cannot carry the player's own total on the gate, and that
    // figure is one of those that must be cleared.
    BINBetResponse own;
    own.set_responsecode(true);
    own.set_sourceuserid(me);
    own.set_bettype(1);
    own.set_betmoney(1000);
    arg(own.mutable_args(), "betGateInfo", "1-5000-3");
    arg(own.mutable_args(), "totalPlayerBetGate", "1000");
    route(own, message_type::kBet);
    // Typed after the reply, so an amount not yet confirmed is standing when the round ends.
    // Without it the check of the extra label would have nothing to prove.
    press(t, TamXiNgau::kFirstQuickTag + 2);
    // Two of the 20 seconds are gone, so what clears the keypad below is the reply under test and
    // not the countdown.
    h.advance(2000);  // the countdown still runs
    ASSERT_TRUE(t->getKeypad()->isVisible()) << c.what;
    ASSERT_EQ(t->getTaiGate()->getTotalPlayerBetLabel()->getString(), " 1.000") << c.what;
    c.end();
    h.advance(100);
    EXPECT_FALSE(t->getKeypad()->isVisible()) << c.what;
    // The side's name is back, which means the gate is no longer selected and the typed amount is
    // gone with it.
    EXPECT_EQ(t->getTaiGate()->getExtraBetLabel()->getString(), getLanguageStringWithKey("TXT_GREAT_BET")) << c.what;
    // Balancing still belongs to the running round, so the stakes on the gates are not expected to
    // be zero there. The other three endings start from nothing.
    if (std::string(c.what) != "the server turns to balancing before the countdown ends") {
      EXPECT_EQ(t->getTaiGate()->getTotalPlayerBetLabel()->getString(), " 0") << c.what << ": the own stake";
      EXPECT_EQ(t->getTaiGate()->getTotalBetLabel()->getString(), " 0") << c.what;
    }
    h.advance(100);
    // New betting brings a countdown of its own, so the label may well be visible in that one
    // case.
    if (std::string(c.what) != "betting begun anew after a lost end") {
      EXPECT_FALSE(t->getCountDownLabel()->isVisible()) << c.what;
    }
    // The overlay is taken out directly, without the exit reply that would tidy the shared state,
    // so clearMiniGame has to be called by hand before the next case enters.
    host->removeChildByTag(TamXiNgau::kTag);
    Common::getInstance()->clearMiniGame();
    h.frames(1);
  }
}

// In the hand-opened mode a session whose dice never came reveals nothing:
// not the last session's total, not its winner.
TEST_F(TaiXiuTest, ASessionWithoutDiceRevealsNothingOfTheLastOne) {
  TamXiNgau* t = open({{"currentTableStage", "4"}, {"sessionId", "42"}});
  ASSERT_NE(t, nullptr);
  // Turns on the hand-opened mode, where the total and the winner stay hidden until the bowl is
  // opened or the match ends.
  menu(t, TamXiNgau::kNanTag);
  ASSERT_TRUE(t->isNanMode());
  matchBegin(1000);
  turn({{"tableStage", "3"}, {"diceValues", "6-6-5"}, {"totalValue", "17"}});
  h.advance(3000);
  BINMatchEndResponse end;
  end.set_responsecode(true);
  // The bowl has not been touched, so it is the match end that reveals the 17. This gives the test
  // an old result that could leak into the next session.
  route(end, message_type::kMatchEnd);
  ASSERT_TRUE(t->getTotalLabel()->isVisible());
  // Time for the bowl to finish moving and return, so no movement of session 42 runs into the next
  // one.
  h.advance(6000);
  BINStartMatchResponse next;
  next.set_responsecode(true);
  arg(next.mutable_args(), "sessionId", "43");
  route(next, message_type::kStartMatch);
  matchBegin(1000);
  // The turn with the dice is left out on purpose: session 43 goes from balancing straight to its
  // end.
  turn({{"tableStage", "2"}});
  h.advance(3000);
  // The same message that revealed session 42. Now there are no dice to show, so a total or a
  // blinking name could come only from the old ones.
  route(end, message_type::kMatchEnd);
  h.advance(100);
  EXPECT_FALSE(t->getTotalLabel()->isVisible()) << "no total of session 42 in session 43";
  EXPECT_EQ(t->getTaiName()->getNumberOfRunningActions(), 0u) << "no winner blinks";
  for (engine::Sprite* die : t->getDiceSprites()) EXPECT_FALSE(die->isVisible());
}

// Other players' bets come while the own one is out: they must not let a
// second confirm through before its reply.
TEST_F(TaiXiuTest, OneBetOutUntilItsOwnReply) {
  TamXiNgau* t = open({{"currentTableStage", "1"}});
  ASSERT_NE(t, nullptr);
  matchBegin(20000);
  menu(t, TamXiNgau::kTaiGateTag);
  press(t, TamXiNgau::kFirstQuickTag + 2);
  menu(t, TamXiNgau::kConfirmTag);
  // This reply has the same gate and currency as the own bet and differs only in the user id,
  // which is what has to decide whether the wait is over.
  betReply(777, 1, 5000, "1-6000-2");
  press(t, TamXiNgau::kFirstQuickTag);
  menu(t, TamXiNgau::kConfirmTag);
  EXPECT_EQ(senders.count(message_type::kBet), 1) << "another's bet or a key press is not the reply";
  // The own reply lifts the block. An amount is typed again before the next confirm, since
  // confirming nothing would be refused for another reason.
  betReply(me, 1, 1000);
  press(t, TamXiNgau::kFirstQuickTag);
  menu(t, TamXiNgau::kConfirmTag);
  EXPECT_EQ(senders.count(message_type::kBet), 2);
}

// Follows one keypad through its whole use with real taps, so the keys also have to be visible and
// within reach, which the direct calls elsewhere do not show.
TEST_F(TaiXiuTest, KeypadBetsWithOneRequestUntilTheReply) {
  TamXiNgau* t = open({{"currentTableStage", "1"}});
  ASSERT_NE(t, nullptr);
  MButton* first = t->findKey(TamXiNgau::kFirstQuickTag);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTitleText(), "100") << "the title is what the key adds";
  EXPECT_EQ(t->findKey(634)->getTitleText(), "100K");
  // With 950 to spend the tenth press of 100 would make 1000 and is ignored, so the amount stays
  // at 900.
  Common::getInstance()->setCash(950);
  h.tap(t->getTaiButton());
  EXPECT_TRUE(t->getKeypad()->isVisible());
  for (int i = 0; i < 10; ++i) h.tap(t->findKey(TamXiNgau::kFirstQuickTag));
  EXPECT_EQ(t->getEnteredAmount(), 900);
  EXPECT_EQ(t->getTaiGate()->getExtraBetLabel()->getString(), "900");
  // Confirm twice before the reply: one bet.
  h.tap(t->findKey(TamXiNgau::kConfirmTag));
  h.tap(t->findKey(TamXiNgau::kConfirmTag));
  EXPECT_EQ(senders.count(message_type::kBet), 1);
  // The reply also empties the typed amount: the next confirm is refused because nothing is
  // entered.
  betReply(me, 1, 900);
  // Nothing typed: refused with a notice, nothing sent.
  h.tap(t->findKey(TamXiNgau::kConfirmTag));
  EXPECT_EQ(senders.count(message_type::kBet), 1);
  EXPECT_NE(t->getChildByTag(MiniGameView::kToastTag), nullptr);
  // Switching the mode or the currency clears the amount, not the gate.
  h.tap(t->findKey(TamXiNgau::kSwitchTag));
  // The switch swaps two sets of keys in the same keypad: the quick amounts go and the digits
  // come.
  EXPECT_FALSE(t->findKey(TamXiNgau::kFirstQuickTag)->isVisible());
  EXPECT_TRUE(t->findKey(614)->isVisible());
  h.tap(t->findKey(614));
  EXPECT_EQ(t->getEnteredAmount(), 1);
  h.tap(t->getCurrencyButton());
  EXPECT_EQ(t->getEnteredAmount(), 0);
  // Tai stays 1 as the selected gate even with gold in play, while the bet type sent for gold is a
  // different number. The two must not be mixed up.
  EXPECT_EQ(t->getSelectedGate(), 1);
  EXPECT_FALSE(t->isCashFlag());
  // The whole balance beyond 32 bits, in gold, on Xiu.
  Common::getInstance()->setGold(5000000000LL);
  // Picking the other side leaves the currency alone, so the bet below is for Xiu in gold, type
  // 10.
  h.tap(t->getXiuButton());
  h.tap(t->findKey(TamXiNgau::kSwitchTag));
  h.tap(t->findKey(TamXiNgau::kAllTag));
  h.tap(t->findKey(TamXiNgau::kConfirmTag));
  ASSERT_EQ(senders.count(message_type::kBet), 2);
  // The amount exceeds 2^32, so it arrives whole only if the key, the typed amount and the request
  // all hold 64 bits.
  EXPECT_EQ(senders.last<BINBetRequest>().betmoney(), 5000000000LL);
  EXPECT_EQ(senders.last<BINBetRequest>().bettype(), 10);
  // Cancel hides the keypad and drops the gate.
  h.tap(t->findKey(TamXiNgau::kCancelTag));
  EXPECT_FALSE(t->getKeypad()->isVisible());
  // The value -1 means that no side is picked.
  EXPECT_EQ(t->getSelectedGate(), -1);
}

// --- panel ---

TEST_F(TaiXiuTest, PanelDragsAndKeepsItsCloseButtonOnScreen) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  engine::Node* panel = t->getPanel();
  const engine::Vec2 start = panel->getPosition();
  // A point near the panel's corner, turned into screen coordinates because touches are given in
  // those.
  const engine::Vec2 grab = panel->convertToWorldSpace(engine::Vec2(20, 20));
  ASSERT_TRUE(h.touchBegan(grab));
  // The panel moves by the finger's travel since the touch began, one to one, so (30, -10) from
  // the grab point is (30, -10) from the start.
  h.touchMoved(grab + engine::Vec2(30, -10));
  EXPECT_EQ(panel->getPosition(), start + engine::Vec2(30, -10));
  // Far beyond the screen's edge. The panel has to stop early enough for its close button to stay
  // in view, or the player could never close it.
  h.touchMoved(grab + engine::Vec2(-3000, 0));
  h.touchEnded(grab + engine::Vec2(-3000, 0));
  const engine::Vec2 closeLeft = t->getCloseButton()->convertToWorldSpace(engine::Vec2::ZERO);
  // The visible area need not begin at zero, so the limit is its origin, with half a unit for
  // rounding.
  EXPECT_GE(closeLeft.x, engine::Director::getInstance()->getVisibleOrigin().x - 0.5f);
  // The close button still closes: 1012 out, gone on the 1032.
  h.tap(t->getCloseButton());
  ASSERT_EQ(senders.count(message_type::kExitRoom), 1);
  EXPECT_EQ(senders.last<BINExitRoomRequest>().zoneid(), 17);
  BINExitZoneResponse exit;
  exit.set_responsecode(true);
  exit.set_zoneid(17);
  route(exit, message_type::kExitZone);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(Common::getInstance()->getMiniGameZoneId(), -1);
}

// --- chat ---

TEST_F(TaiXiuTest, ChatKeepsTwentyLines) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(lastChat, nullptr);
  EXPECT_TRUE(lastChat->appeared);
  EXPECT_EQ(t->getChat(), lastChat);
  // Opening the overlay asks for the chat history by itself, once.
  EXPECT_EQ(senders.count(message_type::kInstantMessageHistory), 1);
  // A line before the history, then a history of 25: the cap holds.
  BINInstantMessageResponse line;
  line.set_responsecode(true);
  line.set_senderuserid(9);
  line.set_senderusername("an");
  line.set_instantmessage("xin chào");
  route(line, message_type::kInstantMessage);
  ASSERT_EQ(lastChat->added.size(), 1u);
  // The count handed over with the line is 1, as no history has come yet.
  EXPECT_EQ(lastChat->added[0], std::make_pair(std::string("xin chào"), 1));
  BINInstantMessageHistoryResponse hist;
  hist.set_responsecode(true);
  for (int i = 0; i < 25; ++i) {
    BINInstantMessage* m = hist.add_instantmessages();
    m->set_senderuserid(i);
    m->set_instantmessage("l" + std::to_string(i));
  }
  route(hist, message_type::kInstantMessageHistory);
  // The 25 lines come as l0 to l24. The newest twenty stay and the oldest fall away, so the last
  // one is still l24.
  ASSERT_EQ(t->getChatLines().size(), 20u);
  EXPECT_EQ(t->getChatLines().back().getMessageChat(), "l24");
  // The panel is given the shortened list, not all that the reply held.
  EXPECT_EQ(lastChat->lines.size(), 20u);
  // One line above the cap pushes out the oldest, so the size and the reported count both stay at
  // 20.
  route(line, message_type::kInstantMessage);
  EXPECT_EQ(t->getChatLines().size(), 20u);
  EXPECT_EQ(lastChat->added.back().second, 20);
  // The chat button with the chat open does nothing.
  h.tap(h.find(TamXiNgau::kChatButtonTag));
  EXPECT_EQ(senders.count(message_type::kInstantMessageHistory), 1);
}

// --- session history ---

TEST_F(TaiXiuTest, SessionHistoryOpensOnThePreviousSessionAndFillsItsHeader) {
  const struct {
    const char* tai;
    const char* xiu;
    const char* taiRefund;
    const char* xiuRefund;
  } cases[] = {{"1500", "2000", "0", "500"}, {"2000", "2000", "0", "0"}, {"9000000000", "1", "8.999.999.999", "0"}};
  TamXiNgau* t = open({{"sessionId", "1"}});
  ASSERT_NE(t, nullptr);
  for (const auto& c : cases) {
    // Clears the record so that the first request in it belongs to this case.
    senders.sent.clear();
    h.tap(h.find(TamXiNgau::kSessionHistoryTag));
    ASSERT_EQ(historyRequests().size(), 1u);
    const auto& r = *historyRequests()[0];
    EXPECT_EQ(argOf(r, "historyType"), "1");
    // The running session is 1 and has no result yet, so the popup asks for the one before it.
    // Session 0 is a proper number here and must not be taken for a missing one.
    EXPECT_EQ(argOf(r, "sessionId"), "0");
    EXPECT_EQ(argOf(r, "isCash"), "true");
    EXPECT_EQ(r.orderbyfield(), 2);
    EXPECT_FALSE(r.asc());
    EXPECT_EQ(r.firstresult(), 0);
    EXPECT_EQ(r.maxresult(), 10);
    queue(history(3, 0, c.tai, c.xiu), message_type::kLookUpGameHistory);
    // Enough frames for the popup to come in and pick its reply from the queue.
    h.frames(30);
    auto popups = h.findAll<PopupTXNSessionHis>();
    ASSERT_EQ(popups.size(), 1u);
    PopupTXNSessionHis* p = popups[0];
    EXPECT_TRUE(p->isHeaderFilled());
    EXPECT_EQ(p->getSessionLabel()->getString(), "#0");
    EXPECT_EQ(p->getTaiRefundLabel()->getString(), c.taiRefund) << c.tai << " " << c.xiu;
    EXPECT_EQ(p->getXiuRefundLabel()->getString(), c.xiuRefund);
    // The three dice of the reply, 1+2+3.
    EXPECT_EQ(p->getSumLabel()->getString(), " 6");
    EXPECT_EQ(p->rows.size(), 3u);
    EXPECT_EQ(p->rows[0].taiBet, 5000000000LL);
    p->removeFromParentAndCleanup(true);
  }
}

TEST_F(TaiXiuTest, SessionHistoryPagesAndArrows) {
  TamXiNgau* t = open({{"sessionId", "30"}});
  ASSERT_NE(t, nullptr);
  h.tap(h.find(TamXiNgau::kSessionHistoryTag));
  queue(history(10, 29), message_type::kLookUpGameHistory);
  h.frames(30);
  PopupTXNSessionHis* p = h.findAll<PopupTXNSessionHis>().at(0);
  ASSERT_EQ(p->rows.size(), 10u);
  // Moves to the end of the list and lets two frames pass, which is where the popup asks for the
  // next page if it expects one.
  auto scrollToEnd = [&] {
    p->tableView->setContentOffset(p->tableView->maxContainerOffset());
    h.frames(2);
  };
  scrollToEnd();
  ASSERT_EQ(historyRequests().size(), 2u);
  // The next page starts at the number of rows already held: 10 and then 20.
  EXPECT_EQ(historyRequests()[1]->firstresult(), 10);
  queue(history(10), message_type::kLookUpGameHistory);
  h.frames(3);
  scrollToEnd();
  ASSERT_EQ(historyRequests().size(), 3u);
  EXPECT_EQ(historyRequests()[2]->firstresult(), 20);
  // Five rows where ten were asked for. The popup takes this as the last page, so reaching the end
  // again sends nothing.
  queue(history(5), message_type::kLookUpGameHistory);
  h.frames(3);
  scrollToEnd();
  EXPECT_EQ(p->rows.size(), 25u);
  EXPECT_EQ(historyRequests().size(), 3u) << "a short page ends the list";

  // Two presses before the reply ask once.
  auto* arrow = engine::Node::create();
  arrow->setTag(PopupTXNSessionHis::kNextTag);
  p->menuPopupCallBack(arrow, TouchType::ENDED);
  // The first press is still waiting for its reply, so this one is dropped. Otherwise the popup
  // would have two requests out and the record would hold five.
  p->menuPopupCallBack(arrow, TouchType::ENDED);
  ASSERT_EQ(historyRequests().size(), 4u);
  EXPECT_EQ(argOf(*historyRequests()[3], "sessionId"), "30");
  queue(history(2, 30), message_type::kLookUpGameHistory);
  h.frames(3);
  // A new session replaces the 25 rows instead of joining them, and its number becomes the current
  // one.
  EXPECT_EQ(p->rows.size(), 2u);
  EXPECT_EQ(p->getSessionId(), 30);
}

TEST_F(TaiXiuTest, SessionHistoryArrowsPointOppositeWaysAndEachAsksItsSession) {
  TamXiNgau* t = open({{"sessionId", "30"}});
  ASSERT_NE(t, nullptr);
  h.tap(h.find(TamXiNgau::kSessionHistoryTag));
  queue(history(2, 29), message_type::kLookUpGameHistory);
  h.frames(30);
  PopupTXNSessionHis* p = h.findAll<PopupTXNSessionHis>().at(0);
  // The arrows may sit deeper in the popup than its direct children, so a failed lookup is
  // repeated over the whole tree below.
  auto* previous = dynamic_cast<MButton*>(p->getChildByTag(PopupTXNSessionHis::kPreviousTag));
  auto* next = dynamic_cast<MButton*>(p->getChildByTag(PopupTXNSessionHis::kNextTag));
  if (!previous) previous = dynamic_cast<MButton*>(h.find(PopupTXNSessionHis::kPreviousTag));
  if (!next) next = dynamic_cast<MButton*>(h.find(PopupTXNSessionHis::kNextTag));
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  // One picture: the next arrow is its mirror image, right of the previous one.
  EXPECT_GT(previous->getNodeToWorldTransform().a, 0.f);
  // The transform's first entry is negative when the x axis is turned round, which is how a
  // mirrored picture shows up in world space.
  EXPECT_LT(next->getNodeToWorldTransform().a, 0.f);
  const engine::Sight left = engine::sightOf(previous), right = engine::sightOf(next);
  ASSERT_TRUE(left.seen()) << left.why;
  ASSERT_TRUE(right.seen()) << right.why;
  // The boxes lie side by side without touching, so a tap in the middle of one arrow can't land on
  // the other.
  EXPECT_GT(right.box.getMinX(), left.box.getMaxX());
  EXPECT_FLOAT_EQ(right.box.size.width, left.box.size.width);
  const struct {
    MButton* arrow;
    const char* asked;
  } taps[] = {{next, "30"}, {previous, "28"}};
  for (const auto& tap : taps) {
    senders.sent.clear();
    h.tap(tap.arrow);
    ASSERT_EQ(historyRequests().size(), 1u) << tap.asked;
    EXPECT_EQ(argOf(*historyRequests()[0], "sessionId"), tap.asked);
    // Both taps get a reply for session 29, so each starts from the same place and the expected
    // numbers are simply 29 plus one and 29 minus one.
    queue(history(2, 29), message_type::kLookUpGameHistory);
    h.frames(3);
  }
}

TEST_F(TaiXiuTest, SessionHistoryTakesOnlyItsOwnReplies) {
  TamXiNgau* t = open({{"sessionId", "5"}});
  ASSERT_NE(t, nullptr);
  // Another screen asked first: its reply is not the popup's.
  replies::RequestOwner board;
  board.sent({message_type::kLookUpGameHistory, 3, 0, 17});
  h.tap(h.find(TamXiNgau::kSessionHistoryTag));
  // Replies carry nothing that names their asker, so they are matched in the order of the
  // requests: these three rows belong to the board, the seven after them to the popup.
  queue(history(3, 50), message_type::kLookUpGameHistory);
  queue(history(7, 99), message_type::kLookUpGameHistory);
  h.frames(30);
  PopupTXNSessionHis* p = h.findAll<PopupTXNSessionHis>().at(0);
  EXPECT_TRUE(p->isHeaderFilled());
  EXPECT_EQ(p->rows.size(), 7u);
  EXPECT_EQ(p->getSessionId(), 99);
  // The board collects its reply only now, after the popup has polled for 30 frames, so the reply
  // had to be kept for it in the meantime.
  auto theirs = board.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  ASSERT_TRUE(theirs && theirs->answered());
  EXPECT_EQ(theirs->reply->histories_size(), 3);
  // A closed screen's reply is taken and dropped when met.
  {
    // The owner goes out of scope with its request still open, just as a screen closed too early
    // would. The request has to stay in line, or its reply would be taken for someone else's.
    replies::RequestOwner closed;
    closed.sent({message_type::kLookUpGameHistory, 3, 0, 17});
  }
  queue(history(4, 4), message_type::kLookUpGameHistory);
  h.frames(3);
  EXPECT_EQ(p->rows.size(), 7u);
  EXPECT_EQ(p->getSessionId(), 99);
  // Both ends are empty: no request still waits and no reply is left lying in the queue.
  EXPECT_EQ(replies::book::outstanding(), 0u);
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());
}

// --- the whole screen ---

TEST_F(TaiXiuTest, ScreenLaysOutReachablyAndSavesAScreenshot) {
  TamXiNgau* t = open({{"sessionId", "1234"}, {"betGateInfo", "1-123456789-1234,0-98765-12"},
                       {"resultHistorys", "1-1-2-3|2-6-6-5|3-1-1-1|4-4-5-6"}});
  ASSERT_NE(t, nullptr);
  h.frames(3);
  // Longer than the second the totals need to count up, so the picture shows their final figures.
  h.advance(1100);
  harness::expectButtonsReachable(t);
  h.tap(t->getTaiButton());
  // Checked again with the keypad open, since its keys could cover buttons that were free before.
  harness::expectButtonsReachable(t);
  const std::string dir = TAIXIU_SCREENSHOT_DIR;
  // Creates missing parent folders too, and does no harm when the folder is already there.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/taixiu.png"));
}

// --- statistics, my bets, top users ---

BINLookUpGameHistoryResponse* entries(const std::vector<std::vector<std::string>>& rows) {
  // Fills the fields from the left and leaves the rest unset when a row is short. That allows rows
  // of a single value, as the top users need, and of eight, as the own bets do.
  auto* r = new BINLookUpGameHistoryResponse();
  r->set_responsecode(true);
  r->set_zoneid(17);
  for (const auto& row : rows) {
    BINGameHistory* e = r->add_histories();
    const std::size_t n = row.size();
    if (n > 0) e->set_first(row[0]);
    if (n > 1) e->set_second(row[1]);
    if (n > 2) e->set_third(row[2]);
    if (n > 3) e->set_fourth(row[3]);
    if (n > 4) e->set_fifth(row[4]);
    if (n > 5) e->set_sixth(row[5]);
    if (n > 6) e->set_seventh(row[6]);
    if (n > 7) e->set_eighth(row[7]);
  }
  return r;
}

TEST_F(TaiXiuTest, StatisticsBoardAsksOnceAPressAndDrawsBothGrids) {
  TamXiNgau* t = open({{"sessionId", "9"}});
  ASSERT_NE(t, nullptr);
  menu(t, TamXiNgau::kStatisticsTag);
  menu(t, TamXiNgau::kStatisticsTag);
  ASSERT_EQ(historyRequests().size(), 2u) << "each press builds a board and asks";
  const auto& r = *historyRequests()[0];
  EXPECT_EQ(argOf(r, "historyType"), "3");
  EXPECT_EQ(r.firstresult(), 0);
  EXPECT_EQ(r.maxresult(), 120);
  EXPECT_EQ(r.orderbyfield(), 0);
  auto boards = h.findAll<NodeThongKe>();
  ASSERT_EQ(boards.size(), 2u);
  // Its request was the second one, so the second reply belongs to it. With the board gone that
  // reply must vanish and not overwrite the first board's results.
  boards[1]->removeFromParentAndCleanup(true);  // its reply is dropped
  NodeThongKe* b = boards[0];

  // Drawing order is the reply reversed: seven Tai then a Xiu drawn means
  // the reply lists the Xiu first. A row "12-3" is skipped.
  std::vector<std::vector<std::string>> rows = {{"8", "3,3,4"}, {"7", "12-3"}};
  // Dice 3,4,4 make 11, the lowest Tai; the 3,3,4 above make 10, the highest Xiu. The two sit
  // right at the border.
  for (int i = 7; i >= 1; --i) rows.push_back({std::to_string(i), "3,4,4"});
  queue(entries(rows), message_type::kLookUpGameHistory);
  queue(entries({{"1", "1,1,1"}}), message_type::kLookUpGameHistory);
  h.frames(30);
  // Nine rows were sent and the malformed one is left out.
  EXPECT_EQ(b->getListResult().size(), 8u);
  EXPECT_EQ(b->getTopTaiLabel()->getString(), "7");
  EXPECT_EQ(b->getTopXiuLabel()->getString(), "1");
  EXPECT_EQ(b->getBottomTaiLabel()->getString(), "7");
  const auto top = b->getTopGrid()->getChildren();
  ASSERT_EQ(top.size(), 8u);
  std::vector<std::pair<int, int>> cells;
  // The grid has 20 columns and 6 rows. Measured in half cells the centres fall on odd whole
  // numbers, so positions can be compared as integers; the added 0.5 rounds them.
  const float u = b->getTopGrid()->getContentSize().width / 40, v = b->getTopGrid()->getContentSize().height / 12;
  for (engine::Node* m : top) {
    cells.emplace_back(static_cast<int>(m->getPositionX() / u + 0.5f), static_cast<int>(m->getPositionY() / v + 0.5f));
  }
  // Six Tai fill the first column from top to bottom, the seventh moves on to the top of the
  // second, and the Xiu opens the third because the side changes.
  const std::vector<std::pair<int, int>> want = {{1, 11}, {1, 9}, {1, 7}, {1, 5}, {1, 3}, {1, 1}, {3, 11}, {5, 11}};
  EXPECT_EQ(cells, want);
  EXPECT_EQ(b->getBottomGrid()->getChildren().size(), 8u);
}

// The board's results lost on the way: it says it could not load and asks
// again once requests can go out, then draws what comes.
TEST_F(TaiXiuTest, StatisticsLostOnTheWayAreAskedAgainOnceConnected) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "connection closed" : "timed out");
    TamXiNgau* t = open();
    ASSERT_NE(t, nullptr);
    // The record is not cleared between the two passes, so the requests are counted from here.
    const std::size_t before = historyRequests().size();
    menu(t, TamXiNgau::kStatisticsTag);
    ASSERT_EQ(historyRequests().size(), before + 1);
    // The newest board is the last one found.
    NodeThongKe* b = h.findAll<NodeThongKe>().back();
    h.advance(400);  // it polls once it has come in
    if (close) {
      harness::loseConnection();
      // Time passes with the connection down to prove that the board waits, since a request sent
      // now could not get out.
      h.advance(400);
      EXPECT_EQ(historyRequests().size(), before + 1) << "nothing is asked while the connection is lost";
      ASSERT_TRUE(harness::reconnect());
    } else {
      // With the connection up, the request book gives the request up after its time limit. The
      // extra 100 ms makes sure the limit has passed.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
    }
    EXPECT_TRUE(harness::showsText(b, harness::gameText("TEXT_LOAD_FAILED")));
    h.frames(2);
    // Two since the start of the pass: the first press and the repeat, with nothing in between.
    ASSERT_EQ(historyRequests().size(), before + 2) << "asked again";
    queue(entries({{"1", "3,3,4"}}), message_type::kLookUpGameHistory);
    h.frames(3);
    EXPECT_EQ(b->getListResult().size(), 1u);
    bool noticeShown = false;
    // The notice may stay in the tree as a hidden label, so finding its text is not enough. It
    // counts only if it and its parents are visible.
    harness::Harness::walk(b, [&](engine::Node* n) {
      auto* label = dynamic_cast<engine::Label*>(n);
      if (label && label->getString() == harness::gameText("TEXT_LOAD_FAILED")) {
        noticeShown = noticeShown || harness::Harness::visibleInTree(label);
      }
    });
    EXPECT_FALSE(noticeShown) << "the notice goes with the results";
    b->removeFromParentAndCleanup(true);
  }
}

TEST_F(TaiXiuTest, StatisticsRoadFitsTwentyColumnsAndASecondReplyReplaces) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  menu(t, TamXiNgau::kStatisticsTag);
  std::vector<std::vector<std::string>> rows;
  // Sums of 18 and 6 alternate between Tai and Xiu, so each result opens a column of its own: the
  // hardest case for the width, 120 columns where 20 fit.
  for (int i = 0; i < 120; ++i) rows.push_back({std::to_string(i), i % 2 ? "1,2,3" : "6,6,6"});
  queue(entries(rows), message_type::kLookUpGameHistory);
  h.frames(30);
  NodeThongKe* b = h.findAll<NodeThongKe>().at(0);
  EXPECT_EQ(b->getListAnalyticRows().size(), 20u);
  EXPECT_EQ(b->getTopGrid()->getChildren().size(), 20u);
  // The counters cover what is drawn in the upper grid, so together they come to 20 and not 120.
  EXPECT_EQ(std::stoi(b->getTopTaiLabel()->getString()) + std::stoi(b->getTopXiuLabel()->getString()), 20);
  // The lower grid has room for all of them, as 20 columns of 6 make 120.
  EXPECT_EQ(b->getBottomGrid()->getChildren().size(), 120u);
  // A second reply (asked through another board's owner here) replaces everything.
  b->getLookUpGameHistory(0, 120);
  queue(entries({{"1", "3,3,4"}}), message_type::kLookUpGameHistory);
  h.frames(3);
  // One result replaces the 120 markers. Were it added to them, the grids would hold more than the
  // new reply does.
  EXPECT_EQ(b->getTopGrid()->getChildren().size(), 1u);
  EXPECT_EQ(b->getBottomGrid()->getChildren().size(), 1u);
  EXPECT_EQ(b->getBottomTaiLabel()->getString(), "0");
  EXPECT_EQ(b->getBottomXiuLabel()->getString(), "1");
}

TEST_F(TaiXiuTest, MyBetsPagesWithoutDuplicatesAndFormatsItsCells) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  struct Case {
    int second;
    // Where the list should stand after the second page, in row heights: minus one for each new
    // row, so 3 rows give -3 and 10 give -10. The player's place in the list is kept that way.
    float offsetRows;
  } cases[] = {{3, -3.f}, {10, -10.f}};
  for (const Case& c : cases) {
    senders.sent.clear();
    menu(t, TamXiNgau::kMyBetsTag);
    ASSERT_EQ(historyRequests().size(), 1u);
    EXPECT_EQ(argOf(*historyRequests()[0], "historyType"), "2");
    EXPECT_EQ(argOf(*historyRequests()[0], "isCash"), "true");
    EXPECT_EQ(historyRequests()[0]->orderbyfield(), 2);
    EXPECT_FALSE(historyRequests()[0]->asc());
    // Numbers the rows on from the given start, so the second page continues the first without
    // repeating a session.
    auto page = [](int n, int from) {
      std::vector<std::vector<std::string>> rows;
      for (int i = 0; i < n; ++i) {
        rows.push_back({std::to_string(from + i), "1700000000000", "3000000000", "2500", "0", "0", "0", "6,5,4"});
      }
      return entries(rows);
    };
    queue(page(10, 0), message_type::kLookUpGameHistory);
    h.frames(30);
    NodeTXNHistory* list = h.findAll<NodeTXNHistory>().at(0);
    ASSERT_EQ(list->rows.size(), 10u);
    // The end of the list comes into view three times while one request is out. Each visit could
    // ask for the page again, but just one request may result.
    for (int i = 0; i < 3; ++i) {  // the last row out and in again
      list->tableView->setContentOffset(list->tableView->maxContainerOffset());
      h.frames(2);
      list->tableView->setContentOffset(list->tableView->minContainerOffset());
      h.frames(2);
    }
    ASSERT_EQ(historyRequests().size(), 2u);
    EXPECT_EQ(historyRequests()[1]->firstresult(), 10);
    EXPECT_EQ(historyRequests()[1]->maxresult(), 10);
    queue(page(c.second, 10), message_type::kLookUpGameHistory);
    h.frames(3);
    // Ten and the second page, with no row in twice.
    EXPECT_EQ(list->rows.size(), 10u + c.second);
    EXPECT_FLOAT_EQ(list->tableView->getContentOffset().y, c.offsetRows * list->rowHeight);
    const auto cells = list->loadDataRowContentTableView(list->rows[0]);
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], "#0");
    EXPECT_EQ(cells[2], "3.000.000.000");
    EXPECT_EQ(cells[3], "2.500");
    EXPECT_EQ(cells[4], "0");
    // The dice are joined with dashes and followed by their sum, 6+5+4=15.
    EXPECT_EQ(cells[6], "6-5-4  15");
    for (auto* p : h.findAll<PopupTXNHistory>()) p->removeFromParentAndCleanup(true);
  }
  SessionTXNHist two;
  // With two dice there is no result to show, so the cell stays empty instead of giving a partial
  // sum.
  two.setDiceValues({1, 2});
  EXPECT_EQ(h.findAll<NodeTXNHistory>().empty(), true);
  auto* node = NodeTXNHistory::create();
  EXPECT_EQ(node->loadDataRowContentTableView(two).at(6), "");
}

TEST_F(TaiXiuTest, MyBetsTitlesAndCellsStayInTheirColumns) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  menu(t, TamXiNgau::kMyBetsTag);
  queue(entries({{"4020", "1766880000000", "20000", "0", "0", "0", "0", "3,2,4"}}), message_type::kLookUpGameHistory);
  h.frames(30);
  NodeTXNHistory* list = h.findAll<NodeTXNHistory>().at(0);
  ASSERT_EQ(list->rows.size(), 1u);
  std::vector<std::string> texts = list->loadTitleNamesTableView();
  const std::vector<std::string> cells = list->loadDataRowContentTableView(list->rows[0]);
  // The session number and the time are the cells most likely to be wide, so they are checked
  // together with the titles.
  texts.insert(texts.end(), cells.begin(), cells.begin() + 2);  // the session and its time
  std::vector<engine::LabelSight> seen;
  for (const engine::LabelSight& l : engine::labelSights("", list)) {
    if (std::find(texts.begin(), texts.end(), l.label->getString()) == texts.end()) continue;
    EXPECT_TRUE(l.sight.seen()) << l.label->getString() << ": " << l.sight.why;
    // A label broken into two lines could fit its column and still be hard to read, so wrapping
    // counts as a failure of its own.
    EXPECT_EQ(l.label->getStringNumLines(), 1) << l.label->getString() << " breaks into lines";
    seen.push_back(l);
  }
  // Equal sizes show that each text was found, so a missing label can't make the overlap check
  // below pass for want of anything to compare.
  EXPECT_EQ(seen.size(), texts.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Starts after i, so each pair is compared once and no label with itself.
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      const engine::Rect& a = seen[i].sight.box;
      const engine::Rect& b = seen[j].sight.box;
      const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
      const float down = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
      // The boxes must share more than one unit both across and down. Labels in the same row
      // overlap in height, and in the same column in width, and neither is an error alone.
      EXPECT_FALSE(across > 1.f && down > 1.f)
          << seen[i].label->getString() << " runs into " << seen[j].label->getString();
    }
  }
}

TEST_F(TaiXiuTest, TopUsersDropTheOwnEntryAndShowTheOwnStanding) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  const std::string mine = std::to_string(me);
  struct Case {
    // The rank held before, sent as a last entry of one field. The arrow shows the change from it;
    // -1 stands for no earlier rank, and then there is none.
    const char* rank;
    const char* previous;
    const char* label;  // the own rank label, "" for a picture
    bool arrow;
  } cases[] = {{"150", "140", "99+", true}, {"17", "21", "17", true}, {"2", "6", "", true}, {"2", "-1", "", false}};
  for (const Case& c : cases) {
    senders.sent.clear();
    menu(t, TamXiNgau::kTopUsersTag);
    h.frames(30);
    ASSERT_GE(historyRequests().size(), 1u);
    EXPECT_EQ(argOf(*historyRequests()[0], "historyType"), "4");
    EXPECT_EQ(historyRequests()[0]->maxresult(), 10);
    // The reply ends with two entries that are not part of the list: the own standing and then the
    // previous rank. The three before them are the list, and the own user in second place is taken
    // out of it.
    queue(entries({{"1", "7", "0", "an", "9000000000"}, {"2", mine, "0", "me", "5"}, {"3", "8", "0", "binh", "4"},
                   {c.rank, mine, "100003", "me", "77"}, {c.previous}}),
          message_type::kLookUpGameHistory);
    h.frames(3);
    PopupTXNTopUsers* p = h.findAll<PopupTXNTopUsers>().at(0);
    ASSERT_EQ(p->rows.size(), 2u);
    // The rows left are users 7 and 8, so removing the own entry did not disturb their order.
    EXPECT_EQ(p->rows[0].getUserId(), 7);
    EXPECT_EQ(p->rows[0].getBonus(), 9000000000LL);
    EXPECT_EQ(p->rows[1].getUserId(), 8);
    EXPECT_EQ(p->getOwnRecord().getRank(), std::stoi(c.rank));
    EXPECT_EQ(p->getOwnRecord().getBonus(), 77);
    EXPECT_EQ(p->getOwnRow()->getChildByName("delta") != nullptr, c.arrow);
    bool labelFound = false;
    for (engine::Node* n : p->getOwnRow()->getChildren()) {
      auto* l = dynamic_cast<engine::Label*>(n);
      if (l && l->getString() == c.label) labelFound = true;
    }
    // Rank 150 is shortened to "99+", 17 is written out, and 2 is shown as a picture, where no
    // such label may be found.
    EXPECT_EQ(labelFound, std::string(c.label) != "") << c.rank;
    // The rank, the arrow and the count stand side by side, left to right.
    if (c.arrow) {
      std::vector<engine::Rect> cells;
      for (const char* name : {"rank", "arrow", "delta"}) {
        engine::Node* n = p->getOwnRow()->getChildByName(name);
        ASSERT_NE(n, nullptr) << name << " of rank " << c.rank;
        // The boxes are in the coordinates of the row, which all three share as their parent, so
        // they can be compared directly.
        cells.push_back(n->getBoundingBox());
      }
      // Written as i + 1 < size so that the unsigned count can't wrap below zero.
      for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        EXPECT_LE(cells[i].getMaxX(), cells[i + 1].getMinX()) << "rank " << c.rank << ", cell " << i;
      }
    }
    // A reply of one entry: listed, no own standing, no crash.
    p->getLookUpTopUser(5, 0, 10, true);
    queue(entries({{"1", "9", "0", "x", "1"}}), message_type::kLookUpGameHistory);
    h.frames(3);
    EXPECT_EQ(p->rows.size(), 1u);
    // A single entry has no room for the two closing ones, so the own standing keeps the values of
    // the reply before.
    EXPECT_EQ(p->getOwnRecord().getRank(), std::stoi(c.rank));
    p->removeFromParentAndCleanup(true);
  }
}

TEST_F(TaiXiuTest, BoardAndMyBetsOpenedTogetherEachReadTheirOwnReply) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  // The board asks first and the list second, and the replies are queued in the same order. Both
  // screens then poll at once, and neither may take what the other is waiting for.
  menu(t, TamXiNgau::kStatisticsTag);
  menu(t, TamXiNgau::kMyBetsTag);
  queue(entries({{"1", "6,6,6"}, {"2", "1,1,1"}}), message_type::kLookUpGameHistory);
  queue(entries({{"41", "1700000000000", "100", "0", "0", "0", "0", "1,2,3"}}), message_type::kLookUpGameHistory);
  h.frames(40);
  NodeThongKe* b = h.findAll<NodeThongKe>().at(0);
  NodeTXNHistory* list = h.findAll<NodeTXNHistory>().at(0);
  // Two results in the board and one row in the list show that the replies were not swapped, as
  // their sizes differ.
  EXPECT_EQ(b->getListResult().size(), 2u);
  ASSERT_EQ(list->rows.size(), 1u);
  EXPECT_EQ(list->rows[0].getSession(), 41);
  EXPECT_EQ(replies::book::outstanding(), 0u);
}

// A screen closed before its reply: the queue drops that reply after 2 s
// unclaimed while the overlay's host polls every frame, and the next
// screen's reply must still reach the next screen.
struct ClosedBeforeReplyRow {
  const char* name;
  int closedTag;  // the menu button of the screen closed before its reply
  int nextTag;    // the screen opened after the drop
};

// Joins the fixture with a table row, so both pairs of screens go through the same steps under
// names of their own.
class TaiXiuClosedBeforeReply : public TaiXiuTest, public ::testing::WithParamInterface<ClosedBeforeReplyRow> {};

TEST_P(TaiXiuClosedBeforeReply, TheNextScreenShowsItsOwnPage) {
  const ClosedBeforeReplyRow row = GetParam();
  TamXiNgau* t = open({{"sessionId", "31"}});
  ASSERT_NE(t, nullptr);
  menu(t, row.closedTag);
  h.advance(500);
  // Finds the opened screen by the tag that opened it. A row with another tag leaves this null and
  // fails below, so it needs a line of its own here.
  engine::Node* closed = nullptr;
  if (row.closedTag == TamXiNgau::kStatisticsTag) closed = h.findAll<NodeThongKe>().at(0);
  if (row.closedTag == TamXiNgau::kSessionHistoryTag) closed = h.findAll<PopupTXNSessionHis>().at(0);
  ASSERT_NE(closed, nullptr);
  // Searched inside the screen to be closed, because other popups may use the same close tag.
  h.tap(h.find(closed, UIPopup::kCloseTag));
  h.advance(500);
  queue(history(3, 30), message_type::kLookUpGameHistory);
  // Longer than the 2 seconds after which an unclaimed reply is thrown away. The request it
  // answered has to go with it, or the next reply would be counted as its answer.
  h.advance(2500);
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty());

  menu(t, row.nextTag);
  h.advance(500);
  // Two rows instead of three, so the count below tells which reply the screen really shows.
  queue(history(2, 30), message_type::kLookUpGameHistory);
  h.advance(1000);
  if (row.nextTag == TamXiNgau::kMyBetsTag) {
    NodeTXNHistory* list = h.findAll<NodeTXNHistory>().at(0);
    EXPECT_EQ(list->rows.size(), 2u);
    // The label is made only when needed, so it may be null; what matters is that the list does
    // not claim to be empty.
    EXPECT_FALSE(list->emptyLabel && list->emptyLabel->isVisible());
  } else {
    PopupTXNSessionHis* p = h.findAll<PopupTXNSessionHis>().at(0);
    EXPECT_EQ(p->rows.size(), 2u);
    EXPECT_TRUE(p->isHeaderFilled());
    EXPECT_FALSE(p->isRequestPending()) << "the arrows take taps again";
    const std::size_t asked = historyRequests().size();
    auto* arrow = engine::Node::create();
    arrow->setTag(PopupTXNSessionHis::kNextTag);
    p->menuPopupCallBack(arrow, TouchType::ENDED);
    // A new request goes out, so the popup no longer believes that it is waiting.
    EXPECT_EQ(historyRequests().size(), asked + 1);
  }
  // The arrow's request above never gets an answer. After 31 seconds the book must have given it
  // up as well.
  h.advance(31000);
  EXPECT_EQ(replies::book::outstanding(), 0u) << "nothing waits for a reply that is gone";
}

INSTANTIATE_TEST_SUITE_P(Screens, TaiXiuClosedBeforeReply,
                         ::testing::Values(ClosedBeforeReplyRow{"session_history_then_my_bets",
                                                                TamXiNgau::kSessionHistoryTag, TamXiNgau::kMyBetsTag},
                                           ClosedBeforeReplyRow{"board_then_session_history",
                                                                TamXiNgau::kStatisticsTag,
                                                                TamXiNgau::kSessionHistoryTag}),
                         [](const ::testing::TestParamInfo<ClosedBeforeReplyRow>& info) {
                           // The test framework allows only letters, digits and underscores in
                           // these names, which is why the rows are named with underscores.
                           return std::string(info.param.name);
                         });

TEST_F(TaiXiuTest, MenuChatAndNanButtons) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  menu(t, TamXiNgau::kChatButtonTag);
  // The overlay opens with its chat showing, so the press before this one already met an open
  // chat. The pointer is kept to tell whether the next press replaces the panel.
  engine::Node* chat = t->getPanel()->getChildByTag(TamXiNgau::kChatTag);
  const int asked = senders.count(message_type::kInstantMessageHistory);
  menu(t, TamXiNgau::kChatButtonTag);
  EXPECT_EQ(t->getPanel()->getChildByTag(TamXiNgau::kChatTag), chat) << "an open chat stays as it is";
  EXPECT_EQ(senders.count(message_type::kInstantMessageHistory), asked);
  // The test takes the mode as it finds it and compares against that, so it does not depend on the
  // default.
  const bool before = t->isNanMode();
  menu(t, TamXiNgau::kNanTag);
  EXPECT_NE(t->isNanMode(), before);
  menu(t, TamXiNgau::kNanTag);
  EXPECT_EQ(t->isNanMode(), before);
  // The button's brightness follows the mode, and after two presses both are where they began.
  EXPECT_EQ(t->getNanButton()->isBright(), before);
}


TEST_F(TaiXiuTest, TheNanButtonStaysClearOfTheKeypad) {
  TamXiNgau* t = open();
  ASSERT_NE(t, nullptr);
  // Both are made visible by hand, as a fresh overlay has no gate picked and its keypad would be
  // hidden.
  t->getKeypad()->setVisible(true);
  t->getNanButton()->setVisible(true);
  h.frames(1);
  const engine::Sight nan = engine::sightOf(t->getNanButton());
  ASSERT_TRUE(nan.seen()) << nan.why;
  for (int tag : {TamXiNgau::kConfirmTag, TamXiNgau::kCancelTag}) {
    MButton* key = t->findKey(tag);
    ASSERT_NE(key, nullptr) << tag;
    const engine::Sight k = engine::sightOf(key);
    ASSERT_TRUE(k.seen()) << tag << ": " << k.why;
    // Confirm and cancel are the keys checked here; if one lay over the button, a tap meant for
    // one could reach the other.
    EXPECT_FALSE(k.box.intersectsRect(nan.box)) << tag << " lies over the Nặn button";
  }
}

// --- shaking and the Nặn bowl ---

class TaiXiuShakeTest : public TaiXiuTest {
 protected:
  // A round up to the dice of stage 3, in Nặn mode or not.
  TamXiNgau* shake(bool nan, const std::string& dice, int total) {
    // Goes through a short round: 2 seconds of betting, 100 ms more to let it run out, then
    // balancing and the dice. It returns at the moment the shaking begins, so the caller controls
    // the time from there.
    TamXiNgau* t = open({{"sessionId", "7"}});
    if (!t) return nullptr;
    if (nan) menu(t, TamXiNgau::kNanTag);
    matchBegin(2000);
    h.advance(2100);
    turn({{"tableStage", "2"}});
    turn({{"tableStage", "3"}, {"diceValues", dice}, {"totalValue", std::to_string(total)}});
    return t;
  }
  // The time given here sets how long the bowl is held away afterwards.
  void matchEnd(int ms) {
    BINMatchEndResponse end;
    end.set_responsecode(true);
    end.set_countdowntimer(ms);
    route(end, message_type::kMatchEnd);
  }
  // Takes any running action on the name as blinking, so nothing else may animate these labels
  // while a test looks at them.
  static bool blinking(engine::Node* n) { return n->getNumberOfRunningActions() > 0; }
  static int visibleDice(TamXiNgau* t) {
    int n = 0;
    for (engine::Sprite* d : t->getDiceSprites()) n += d->isVisible() ? 1 : 0;
    return n;
  }
  // Half a unit of tolerance, since positions are the result of float movements.
  static bool near(const engine::Vec2& a, const engine::Vec2& b) { return a.distance(b) < 0.5f; }
};

TEST_F(TaiXiuShakeTest, ShakingPlaysTwelveFramesOnceThenPlacesAndReveals) {
  const struct {
    const char* dice;
    int total;
    int placed;
    // Totals 10 and 11 sit on both sides of the border between Xiu and Tai. In 3-0-5 the die of 0
    // stops the placing, so just the first die is shown, while the total of 8 is still given.
    bool tai;
  } cases[] = {{"3-3-4", 10, 3, false}, {"6-1-4", 11, 3, true}, {"3-0-5", 8, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dice);
    TamXiNgau* t = shake(false, c.dice, c.total);
    ASSERT_NE(t, nullptr);
    engine::Node* shaking = t->getPlate()->getChildByTag(TamXiNgau::kShakingTag);
    ASSERT_NE(shaking, nullptr);
    // The order within the plate is fixed so that the shaking picture lies above what else the
    // plate holds.
    EXPECT_EQ(shaking->getLocalZOrder(), 41);
    EXPECT_TRUE(near(shaking->getPosition(), engine::Vec2(t->getPlate()->getContentSize().width / 2,
                                                          t->getPlate()->getContentSize().height / 2)));
    // Just before the twelfth frame ends. The 150 ms below take it to 1.3 seconds, when the
    // picture is gone and the result is out.
    h.advance(1150);
    EXPECT_EQ(visibleDice(t), 0) << "the dice wait for the twelfth frame";
    EXPECT_FALSE(blinking(t->getTaiName()) || blinking(t->getXiuName()));
    h.advance(150);
    EXPECT_EQ(t->getPlate()->getChildByTag(TamXiNgau::kShakingTag), nullptr) << "played once";
    EXPECT_EQ(visibleDice(t), c.placed);
    EXPECT_EQ(t->getTotalLabel()->getString(), std::to_string(c.total));
    EXPECT_TRUE(t->getTotalLabel()->isVisible());
    EXPECT_EQ(blinking(t->getTaiName()), c.tai);
    EXPECT_EQ(blinking(t->getXiuName()), !c.tai);
    // Outside the hand-opened mode there is no bowl to lift, so the result comes with the dice.
    EXPECT_FALSE(t->getBowl()->isVisible());
    EXPECT_FALSE(t->isBowlDraggable());
    // Makes room for the next case, which opens its own overlay.
    t->removeFromParent();
  }
}

TEST_F(TaiXiuShakeTest, NanBowlCoversTheDiceUntilDraggedOpen) {
  TamXiNgau* t = shake(true, "3-3-4", 10);
  ASSERT_NE(t, nullptr);
  h.advance(1300);
  engine::Sprite* bowl = t->getBowl();
  // The bowl rests right on the plate, so its way is measured from the plate's position.
  const engine::Vec2 rest = t->getPlate()->getPosition();
  EXPECT_TRUE(bowl->isVisible());
  EXPECT_TRUE(near(bowl->getPosition(), rest));
  EXPECT_GT(bowl->getLocalZOrder(), t->getDiceSprites()[0]->getLocalZOrder()) << "the dice lie under the bowl";
  EXPECT_EQ(visibleDice(t), 3);
  EXPECT_FALSE(t->getTotalLabel()->isVisible()) << "the total waits for the bowl";
  EXPECT_FALSE(blinking(t->getXiuName()));

  // Anywhere on the screen; the bowl follows at a fifth of the travel.
  const engine::Vec2 from(100, 100);
  ASSERT_TRUE(h.touchBegan(from));
  ASSERT_FALSE(h.lastClaimants().empty());
  // The bowl has to come first among those taking the touch, or the panel would be dragged in its
  // place.
  EXPECT_EQ(h.lastClaimants().front(), bowl);
  // The bowl opens once it has moved 65 percent of its width, and it moves a fifth as far as the
  // finger. For a width of 100 that is 65 units of bowl and 325 of finger.
  const float open = 0.65f * bowl->getContentSize().width / 0.2f;  // finger travel that opens it
  // Twenty units short for the finger are four for the bowl, enough to stay closed without
  // depending on rounding at the limit.
  h.touchMoved(from + engine::Vec2(open - 20, 0));
  EXPECT_TRUE(near(bowl->getPosition(), rest + engine::Vec2((open - 20) * 0.2f, 0)));
  EXPECT_FALSE(t->isResultShown());
  EXPECT_FALSE(t->getTotalLabel()->isVisible());
  h.touchMoved(from + engine::Vec2(open + 20, 0));
  EXPECT_TRUE(t->distanceBatDia());
  // The reveal comes during the drag, as soon as the distance is reached, before the finger is
  // lifted.
  EXPECT_TRUE(t->isResultShown());
  EXPECT_EQ(t->getTotalLabel()->getString(), "10");
  EXPECT_TRUE(blinking(t->getXiuName()));
  EXPECT_FALSE(blinking(t->getTaiName()));
  h.touchEnded(from + engine::Vec2(open + 20, 0));
  const engine::Vec2 opened = bowl->getPosition();

  // An opened bowl stays where it is, held off the plate for 1 s at 800 ms.
  matchEnd(800);
  // The three steps look at 0.3, 1.2 and 1.8 seconds after the match end: not moved, still held,
  // back on the plate.
  h.advance(300);
  EXPECT_TRUE(near(bowl->getPosition(), opened));
  h.advance(900);  // 1.2 s: still held
  EXPECT_TRUE(near(bowl->getPosition(), opened));
  h.advance(600);  // 1.8 s: back
  EXPECT_TRUE(near(bowl->getPosition(), rest));

  BINStartMatchResponse start;
  start.set_responsecode(true);
  start.set_countdowntimer(3000);
  route(start, message_type::kStartMatch);
  EXPECT_FALSE(bowl->isVisible());
  EXPECT_FALSE(t->isBowlDraggable());
  // The point (100, 100) started a drag before. Now nothing takes the touch, so the hidden bowl no
  // longer swallows taps meant for the screen below.
  EXPECT_FALSE(h.touchBegan(from)) << "no drag after the session";
}

TEST_F(TaiXiuShakeTest, NanMatchEndRevealsAndMovesTheClosedBowlBelowThePlate) {
  const struct {
    int ms;
    // The values fit whole seconds less a half, but at least 1: 5999 ms counts as 5 and gives 4.5,
    // 3000 gives 2.5, and both 800 and 0 fall to the lower limit.
    float hold;
  } cases[] = {{800, 1.f}, {0, 1.f}, {3000, 2.5f}, {5999, 4.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    TamXiNgau* t = shake(true, "6-5-4", 15);
    ASSERT_NE(t, nullptr);
    h.advance(1300);
    engine::Sprite* bowl = t->getBowl();
    const engine::Vec2 rest = t->getPlate()->getPosition();
    // A bowl nobody opened is moved down by 0.6 of the plate's height, which uncovers the dice. An
    // opened one stays where the player left it.
    const engine::Vec2 below = rest - engine::Vec2(0, 0.6f * t->getPlate()->getContentSize().height);
    EXPECT_FALSE(t->isResultShown());
    matchEnd(c.ms);
    // The result is out as soon as the match ends, before the bowl has begun to move.
    EXPECT_TRUE(t->isResultShown());
    EXPECT_EQ(t->getTotalLabel()->getString(), "15");
    EXPECT_TRUE(blinking(t->getTaiName()));
    h.advance(300);
    EXPECT_TRUE(near(bowl->getPosition(), below));
    // With the 300 ms above this ends shortly before the bowl may go back: for a hold of 2.5
    // seconds the check falls at 2.7, and the next one, after it has returned, at 3.4.
    h.advance(c.hold * 1000 - 100);
    EXPECT_TRUE(near(bowl->getPosition(), below)) << "held";
    h.advance(700);
    EXPECT_TRUE(near(bowl->getPosition(), rest));
    t->removeFromParent();
  }
}

}  // namespace
