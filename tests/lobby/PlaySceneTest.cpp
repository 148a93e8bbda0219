/*
 * Runs a whole table scene in the harness and checks how it answers the player and the server.
 * Presses and taps go in through the scene and leave as requests held by the recording senders,
 * while server replies are built by hand, queued and handled within the next frames. What follows
 * is read back from the table's state, its nodes or the boxes they are drawn in. The exit
 * registration, the room-list factory and the hooks are shared beyond a single table, so most
 * tests depend on the fixture clearing the factory and hooks around them. A table has to be opened
 * before players are seated or replies are sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "texts/GameTexts.h"
#include "AppRegistry.h"
#include "Card.h"
#include "ChatBubblePlace.h"
#include "MChat.h"
#include "MLabel.h"
#include "NetworkManager.h"
#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "UIPopup.h"
#include "TableFixture.h"
#include "engine/Sight.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "harness/PicturePack.h"
#include "harness/RecordingOverlay.h"
#include "harness/SeatedUser.h"
#include "harness/WidgetHarness.h"
#include "instant_message.pb.h"
#include "jar.pb.h"
#include "send_text_emoticon.pb.h"

namespace {

// Opens up the seat list and the capacity, and fills seats directly, so a test needs no server
// message to get a full table.
class TestTable : public PlayScene {
 public:
  static TestTable* create() { return engine::createAutoreleased<TestTable>(); }
  // The position in the list is the seat index, so the first id takes seat 0, where the tests put
  // the own player. Positions and invite buttons come from the table, hence the table must already
  // have its menu when this runs.
  void seatPlayers(const std::vector<std::int64_t>& ids) {
    for (std::size_t seat = 0; seat < ids.size(); ++seat) {
      Avatar* a = Avatar::create();
      a->loadAvatar(100001 + static_cast<int>(seat), static_cast<int>(seat), std::to_string(ids[seat]),
                    "player " + std::to_string(seat), "250000", roomIndex, true);
      a->setPosition(getPositionAvatar(static_cast<int>(seat)));
      avatars.push_back(a);
      addChild(a);
      // A taken seat gives up its invite button; left visible, it would count among the buttons
      // checked by the bubble and reachability tests.
      showBtnInvite(static_cast<int>(seat), false);
    }
  }
  using PlayScene::avatars;
  using PlayScene::capacity;
  void setMyTableIndex(int i) { myTableIndex = i; }
};

class PlaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::seatUser(&senders, 5, me);
    // Both outlive a test, so they are cleared before it as well as after it; a test that wants a
    // room list or a hook installs its own.
    PlayScene::roomListScene = nullptr;
    resetPlaySceneHooks();
  }
  void TearDown() override {
    // Tests install lambdas that capture their local variables by reference. Those variables are
    // gone by now, so a lambda left in place would reach into a dead stack frame.
    resetPlaySceneHooks();
    PlayScene::roomListScene = nullptr;
    Common::getInstance()->setEnableGameIds({});
    harness::unseatUser();
  }

  // The zone is set before the table is created because it decides the number of seats, and room,
  // VIP mark and bet are set before the menu is built. A test may call this repeatedly: the new
  // scene becomes the running one and the table pointer moves on to it, so pointers to nodes of
  // the former table must not be used afterwards.
  TestTable* open(int zone = 5, bool vip = false) {
    Common::getInstance()->setZoneId(zone);
    auto* scene = engine::Scene::create();
    table = TestTable::create();
    PlayScene::setRoomIndex(7);
    table->setVipRoom(vip);
    table->setMinBet(1000);
    table->initMenu();
    scene->addChild(table);
    h.run(scene);
    return table;
  }

  // Queues the message as if the server had sent it, then lets two frames pass so that the table
  // has handled it when the caller looks. Callers make the message with new and do not delete it
  // or use it again.
  template <class T>
  void reply(T* message, int typeId) {
    harness::queueReply(message, typeId, serial);
    h.frames(2);
  }

  void exitReply(bool accepted, bool afterMatchEnd, bool withFlag = true) {
    auto* r = new BINExitRoomResponse();
    r->set_responsecode(accepted);
    r->set_zoneid(Common::getInstance()->getZoneId());
    // A flag left out is not the same as a flag set to false: false means the player leaves at
    // once, while an absent one changes nothing.
    if (withFlag) r->set_exitaftermatchend(afterMatchEnd);
    reply(r, 1012);
  }

  // The default room is the one opened by the fixture; passing another index gives a line the
  // table has to ignore.
  void chat(int n, int room = 7) {
    auto* r = new BINInstantMessageResponse();
    r->set_responsecode(true);
    r->set_zoneid(Common::getInstance()->getZoneId());
    r->set_scope(2);
    r->set_roomindex(room);
    r->set_senderuserid(me);
    r->set_instantmessage("line " + std::to_string(n));
    reply(r, 1215);
  }

  // A chat line of this room from `sender`.
  void say(int zone, std::int64_t sender, const std::string& text) {
    auto* r = new BINInstantMessageResponse();
    r->set_responsecode(true);
    r->set_zoneid(zone);
    r->set_scope(2);
    r->set_roomindex(7);
    r->set_senderuserid(sender);
    r->set_instantmessage(text);
    reply(r, 1215);
  }

  // Where the table's chat bubbles are drawn.
  std::vector<engine::Rect> bubbleBoxes() const {
    std::vector<engine::Rect> out;
    for (engine::Node* child : table->getChildren()) {
      // The bubble's background is measured, since that is the part which could cover something.
      if (auto* bubble = dynamic_cast<MChat*>(child)) out.push_back(table::drawnBox(bubble->getBackground()));
    }
    return out;
  }
  // Two boxes that at most touch.
  static bool apart(const engine::Rect& a, const engine::Rect& b) {
    // One side with a clear edge is enough. A unit of overlap is allowed for rounding: a box
    // ending at x = 101 and one beginning at x = 100 still count as apart, as 101 <= 100 + 1.
    return a.getMaxX() <= b.getMinX() + 1 || b.getMaxX() <= a.getMinX() + 1 || a.getMaxY() <= b.getMinY() + 1 ||
           b.getMaxY() <= a.getMinY() + 1;
  }

  void press() {
    table->menuCallBack(PlayScene::kBackTag);
    h.frames(1);
  }

  // Larger than 32 bits can hold, so an id cut short on its way through a message or a lookup
  // would no longer match.
  const std::int64_t me = 5000000001LL;
  harness::Harness h;
  lobbytest::RecordingSenders senders;
  TestTable* table = nullptr;
  std::uint64_t serial = 0;
};

TEST_F(PlaySceneTest, SeatsAndInviteButtonsByZone) {
  struct Case {
    int zone, seats;
  } cases[] = {{6, 2}, {21, 9}, {3, 5}, {1, 6}, {5, 4}};
  for (const Case& c : cases) {
    open(c.zone);
    EXPECT_EQ(table->capacity, c.seats) << c.zone;
    // Runs past the largest capacity, so the test also sees that no button exists beyond the last
    // seat: zone 21 has buttons 0 to 8 and none for 9.
    for (int seat = 0; seat < 10; ++seat) {
      bool has = h.findByName("invite_play_" + std::to_string(seat)) != nullptr;
      EXPECT_EQ(has, seat < c.seats) << "zone " << c.zone << " seat " << seat;
    }
  }
}

TEST_F(PlaySceneTest, TheRoomNumberCountsFromOneWithoutOverflow) {
  struct Case {
    int roomIndex;
    const char* shown;
  };
  // The last index a room can have counts on past the 32-bit range.
  const Case cases[] = {{0, "1"}, {2147483647, "2147483648"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roomIndex);
    // The scene is put together here because the fixture's own opening fixes the room index at 7.
    // For 2147483647 the shown number needs a wider type, since adding one in 32 bits overflows.
    Common::getInstance()->setZoneId(5);
    auto* scene = engine::Scene::create();
    table = TestTable::create();
    PlayScene::setRoomIndex(c.roomIndex);
    table->initMenu();
    scene->addChild(table);
    h.run(scene);
    const std::vector<std::string> shown = harness::texts(table);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end());
  }
}

TEST_F(PlaySceneTest, BackKeyFollowsTheExitReplies) {
  open();
  press();
  EXPECT_EQ(senders.types(), (std::vector<int>{1012}));
  // No answer yet: the next press asks again instead of cancelling.
  press();
  EXPECT_EQ(senders.types(), (std::vector<int>{1012, 1012}));
  // Accepted with the flag set means the player stays until the match ends. From here on the back
  // key sends 1020, the cancel request, instead of 1012.
  exitReply(true, true);
  EXPECT_TRUE(harness::showsText(h.scene(), "TXT_REGISTER_EXITROOM"));
  EXPECT_TRUE(PlayScene::isExitRegistered());
  press();
  EXPECT_EQ(senders.types(), (std::vector<int>{1012, 1012, 1020}));
  EXPECT_EQ(senders.last<BINCancelExitAfterMatchEndRequest>().roomindex(), 7);
  // The answer to a cancel is given straight to the table's handler here, not through the reply
  // queue.
  table->cancelExitReplied(true, me);
  press();
  EXPECT_EQ(senders.types().back(), 1012);
  // A refused exit leaves the state as it was.
  exitReply(false, true);
  EXPECT_FALSE(PlayScene::isExitRegistered());
}

// The one exit registration the table and the back key share follows the
// server's answers, not the presses.
TEST_F(PlaySceneTest, ExitRegistrationFollowsTheServer) {
  // One move and, for a press, the request it must send. The two flags matter for replies only,
  // and a cancel reply uses just the first of them.
  struct Step {
    const char* what;
    enum { Press, ExitReply, CancelReply } kind;
    bool accepted, afterMatchEnd;
    int request;  // for Press
  } steps[] = {
      {"first press asks to exit", Step::Press, false, false, 1012},
      {"no answer yet: still an exit", Step::Press, false, false, 1012},
      {"refused exit", Step::ExitReply, false, true, 0},
      {"after a refusal the press asks to exit again", Step::Press, false, false, 1012},
      {"exit registered for the match end", Step::ExitReply, true, true, 0},
      {"now the press cancels", Step::Press, false, false, 1020},
      {"refused cancel keeps the registration", Step::CancelReply, false, false, 0},
      {"still a cancel", Step::Press, false, false, 1020},
      {"cancel accepted", Step::CancelReply, true, false, 0},
      {"an exit again", Step::Press, false, false, 1012},
      {"registered", Step::ExitReply, true, true, 0},
      {"left at once clears it", Step::ExitReply, true, false, 0},
      {"exit", Step::Press, false, false, 1012},
  };
  open();
  // The steps form one continuous story, each starting from the state the one before left behind,
  // so their order cannot be changed freely. After "exit registered" a press sends 1020; the
  // refused cancel keeps that state, so the next press sends 1020 again; only the accepted cancel
  // brings back 1012.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    switch (s.kind) {
      case Step::Press:
        press();
        ASSERT_FALSE(senders.types().empty());
        // Only the latest request is compared, since the list keeps growing over the steps and an
        // immediate exit adds a request of its own.
        EXPECT_EQ(senders.types().back(), s.request);
        break;
      case Step::ExitReply:
        exitReply(s.accepted, s.afterMatchEnd);
        break;
      case Step::CancelReply:
        table->cancelExitReplied(s.accepted, me);
        break;
    }
  }
}

TEST_F(PlaySceneTest, ConfirmedExitReturnsToTheRoomListEvenWithoutTheDisplayFlag) {
  open();
  int built = 0;
  bool lackMoney = false;
  // Stands in for the room-list builder. It counts its calls and notes the third argument, which
  // tells whether the player left for lack of money.
  PlayScene::roomListScene = [&](bool, int, bool notEnough, const std::string&) {
    ++built;
    lackMoney = notEnough;
    return engine::Scene::create();
  };
  // Before leaving, an enter-zone reply without the flag keeps the table.
  auto* early = new BINEnterZoneResponse();
  early->set_responsecode(true);
  early->set_zoneid(5);
  reply(early, 1005);
  EXPECT_EQ(built, 0);

  auto* exit = new BINExitRoomResponse();
  exit->set_responsecode(true);
  exit->set_zoneid(5);
  exit->set_exitaftermatchend(false);
  exit->set_notenoughmoney(true);
  reply(exit, 1012);
  // An accepted exit does not change the screen yet. The table first asks to enter its own zone
  // again, and builds the room list when that answer arrives.
  ASSERT_EQ(senders.types(), (std::vector<int>{1005}));
  EXPECT_EQ(senders.last<BINEnterZoneRequest>().zoneid(), 5);

  // The same kind of reply that was ignored above, again without the display flag. It works now
  // because the exit was confirmed in between, and the money flag of the exit reply must have been
  // kept until this point.
  auto* zone = new BINEnterZoneResponse();
  zone->set_responsecode(true);
  zone->set_zoneid(5);
  reply(zone, 1005);
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(lackMoney);
}

TEST_F(PlaySceneTest, ExitReplyWithoutItsFlagChangesNothing) {
  open();
  // No request and no registration: had the missing flag been read as false, the table would have
  // asked for its zone as after an immediate exit.
  exitReply(true, false, /*withFlag=*/false);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_FALSE(PlayScene::isExitRegistered());
}

TEST_F(PlaySceneTest, ChatKeepsTheLatestTwentyLinesOfThisRoom) {
  open();
  for (int i = 1; i <= 21; ++i) chat(i);
  chat(99, /*room=*/3);  // another room of the zone
  auto lines = table->getChatHistory();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front().text, "line 2");
  EXPECT_EQ(lines.back().text, "line 21");
  EXPECT_EQ(lines.back().senderUserId, me);
}

// A line from each seat of a full table: every bubble lies beside its
// seat, over no player's picture, name or balance, and on the screen.
TEST_F(PlaySceneTest, ChatBubblesCoverNoSeat) {
  harness::installPicturePack();
  for (int zone : {5, 3}) {
    open(zone);
    const std::vector<std::int64_t> ids{me, 7001, 7002, 7003};
    table->seatPlayers(ids);
    h.frames(1);
    for (std::int64_t id : ids) say(zone, id, "Chào cả nhà, hôm nay bàn này đỏ lắm :)");
    const engine::Rect view(engine::Director::getInstance()->getVisibleOrigin(),
                            engine::Director::getInstance()->getVisibleSize());
    const std::vector<engine::Rect> boxes = bubbleBoxes();
    for (const engine::Rect& box : boxes) {
      // Two opposite corners inside the view are enough for an upright box.
      EXPECT_TRUE(view.containsPoint(box.origin) && view.containsPoint(engine::Vec2(box.getMaxX(), box.getMaxY())))
          << zone;
      for (Avatar* seat : table->avatars) {
        EXPECT_TRUE(apart(box, table::drawnBox(seat))) << "zone " << zone << ": a bubble over seat "
                                                       << seat->getPositionIndex();
      }
    }
    // Without this count the checks above would pass when no bubble was shown at all.
    EXPECT_EQ(boxes.size(), 4u) << zone;
  }
}

// Cards beside every seat (a pile, hole cards, a meld laid down) and the
// table's buttons: a bubble hides none of them.
TEST_F(PlaySceneTest, ChatBubblesHideNoCardAndNoButton) {
  harness::installPicturePack();
  open(3);
  const std::vector<std::int64_t> ids{me, 7001, 7002, 7003};
  table->seatPlayers(ids);
  std::vector<engine::Node*> cards;
  for (Avatar* seat : table->avatars) {
    // Drawn boxes are in screen coordinates, so a card's place is converted back to the table's
    // space before it is set.
    const engine::Rect box = table::drawnBox(seat);
    // Above and below the seat, where a bubble would go first.
    for (float y : {box.getMaxY() + 4, box.getMinY() - 4 - 80}) {
      engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(Card::frameName(5));
      ASSERT_NE(card, nullptr);
      // With the anchor at the lower left corner, the position is the corner itself. Each card is
      // scaled to 80 high, so the lower one, starting 84 under the seat's edge, ends 4 below it.
      card->setAnchorPoint(engine::Vec2::ZERO);
      card->setScale(80 / card->getContentSize().height);
      card->setPosition(table->convertToNodeSpace(engine::Vec2(box.getMidX() - 25, y)));
      table->addChild(card);
      cards.push_back(card);
    }
  }
  h.frames(1);
  for (std::int64_t id : ids) say(3, id, "Hôm nay bàn này đỏ lắm :)");
  std::vector<engine::Rect> hidden;
  for (engine::Node* c : cards) hidden.push_back(table::drawnBox(c));
  for (engine::ui::Button* b : h.findAll<engine::ui::Button>(table)) {
    // Invisible buttons, such as the invitations of taken seats, hide nothing and may lie under a
    // bubble.
    if (harness::Harness::visibleInTree(b)) hidden.push_back(table::drawnBox(b));
  }
  const std::vector<engine::Rect> boxes = bubbleBoxes();
  for (const engine::Rect& box : boxes) {
    for (const engine::Rect& other : hidden) {
      EXPECT_TRUE(apart(box, other)) << "a bubble at (" << box.getMinX() << "," << box.getMinY() << ") over ("
                                     << other.getMinX() << "," << other.getMinY() << ")-(" << other.getMaxX() << ","
                                     << other.getMaxY() << ")";
    }
  }
  EXPECT_EQ(boxes.size(), 4u);
}

// What the table shows where a bubble is, or comes there while it is shown:
// a rising money figure, a bet slider's panel, a captioned chip. The bubble
// leaves it clear, shrinking to more lines where the room is narrow.
TEST_F(PlaySceneTest, ChatBubblesKeepOffWhatTheTableShows) {
  harness::installPicturePack();
  struct Case {
    const char* what;
    bool before;  // shown before the line comes, else while the bubble is up
  };
  // A panel is tried only while a bubble is already up. Each round opens a fresh table, so nothing
  // laid out for one case stands in the way of the next.
  for (const Case& c : {Case{"figure", true}, Case{"figure", false}, Case{"panel", false}, Case{"chip", true},
                        Case{"chip", false}}) {
    SCOPED_TRACE(std::string(c.what) + (c.before ? " before" : " after"));
    open(3);
    table->seatPlayers({me, 7001, 7002, 7003});
    h.frames(1);
    Avatar* seat = table->avatars[1];
    // A wide band around the seat: every side but one narrow gap is taken.
    const auto lay = [&](engine::Rect at) {
      engine::Node* thing = nullptr;
      if (std::string(c.what) == "figure") {
        thing = MLabel::create("-2.500", 40, false);
      } else if (std::string(c.what) == "panel") {
        auto* panel = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
        auto* slider = engine::ui::Slider::create();
        panel->addChild(slider);
        thing = panel;
      } else {
        auto* chip = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
        chip->addChild(MLabel::create("5", 20, false));
        thing = chip;
      }
      thing->setAnchorPoint(engine::Vec2::ZERO);
      // The lower bound of 1 keeps the division defined for a node without any content size.
      thing->setScaleX(at.size.width / std::max(1.f, thing->getContentSize().width));
      thing->setScaleY(at.size.height / std::max(1.f, thing->getContentSize().height));
      thing->setPosition(table->convertToNodeSpace(at.origin));
      table->addChild(thing, 1);
      return table::drawnBox(thing);
    };
    std::vector<engine::Rect> shown;
    const engine::Rect box = table::drawnBox(seat);
    // Called before the line comes, it finds no bubble and lays two bands 70 high, 4 units above
    // and below the seat and 40 wider on both sides. Called afterwards, it covers the very spot
    // where the bubble stands, so the bubble has to give way. The boxes are copies, so adding
    // nodes while going through them is harmless.
    const auto layAll = [&] {
      for (const engine::Rect& bubble : bubbleBoxes()) shown.push_back(lay(bubble));
      if (c.before) {
        shown.push_back(lay(engine::Rect(box.getMinX() - 40, box.getMaxY() + 4, box.size.width + 80, 70)));
        shown.push_back(lay(engine::Rect(box.getMinX() - 40, box.getMinY() - 74, box.size.width + 80, 70)));
      }
    };
    if (c.before) layAll();
    say(3, 7001, "Chào bạn, vào chơi luôn nhé!");
    ASSERT_EQ(bubbleBoxes().size(), 1u);
    if (!c.before) layAll();
    // The bubble reacts over time and not within the call, so the clock moves on before its box is
    // read again.
    h.advance(400);
    h.frames(2);
    ASSERT_EQ(bubbleBoxes().size(), 1u);
    const engine::Rect bubble = bubbleBoxes().front();
    for (const engine::Rect& other : shown) {
      EXPECT_TRUE(apart(bubble, other)) << "a bubble at (" << bubble.getMinX() << "," << bubble.getMinY() << ")-("
                                        << bubble.getMaxX() << "," << bubble.getMaxY() << ") over ("
                                        << other.getMinX() << "," << other.getMinY() << ")-(" << other.getMaxX()
                                        << "," << other.getMaxY() << ")";
    }
    for (Avatar* other : table->avatars) EXPECT_TRUE(apart(bubble, table::drawnBox(other)));
  }
}

// A winner's glow shines from behind the seat: the seat's name and balance
// read through it, at the start and when it has grown; the marks over a
// seat's picture keep off them too.
TEST_F(PlaySceneTest, SeatMarksLeaveTheNameAndBalanceReadable) {
  harness::installPicturePack();
  open(4);
  table->seatPlayers({me, 7001, 7002, 7003});
  h.frames(1);
  Avatar* winner = table->avatars[2];
  winner->setWin(5);
  // The first round looks before the glow has grown, the second after 1200 ms of growth.
  for (int ms : {0, 1200}) {
    h.advance(ms);
    // The casts give both labels one common pointer type, which the braced list needs.
    for (const engine::Node* n : {static_cast<const engine::Node*>(winner->getNameLabel()),
                                  static_cast<const engine::Node*>(winner->getMoneyLabel())}) {
      const engine::Sight sight = engine::sightOf(n);
      EXPECT_TRUE(sight.seen()) << ms << " ms: " << engine::toString(sight.verdict) << " " << sight.why;
    }
  }
  // The marks that cover a seat's picture leave its name and balance too.
  Avatar* done = table->avatars[1];
  done->showXong(true);
  done->setDraw(5);
  // A lost seat, also drawn smaller as the betting tables draw theirs.
  table->avatars[0]->setLose(5);
  // Shrunk before the mark is set, so the mark has to fit the smaller seat.
  table->avatars[3]->zoom();
  table->avatars[3]->setLose(5);
  h.frames(1);
  for (Avatar* seat : {done, table->avatars[0], table->avatars[3]}) {
    for (const engine::Label* n : {seat->getNameLabel(), seat->getMoneyLabel()}) {
      const engine::Sight sight = engine::sightOf(n);
      // Stricter than for the winner: being readable is not enough, no part of the text may be
      // covered.
      EXPECT_TRUE(sight.seen() && sight.coveredShare == 0.f) << "a mark over " << n->getString() << ": " << sight.why;
    }
  }
  // The banner is in front of the picture.
  bool banner = false;
  // The banner is found by its image name among the nodes really drawn. The flag makes the test
  // fail if there is none, since the loop alone would then check nothing.
  for (const engine::DrawnNode& d : engine::drawnNodes()) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(d.node);
    if (!sprite || sprite->getImageName().find("bkg_thang") == std::string::npos) continue;
    banner = true;
    EXPECT_TRUE(engine::sightOf(sprite).seen()) << engine::sightOf(sprite).why;
  }
  EXPECT_TRUE(banner);
}

TEST_F(PlaySceneTest, ChatHistoryReplyKeepsItsLastTwenty) {
  open();
  auto* r = new BINInstantMessageHistoryResponse();
  r->set_responsecode(true);
  r->set_scope(2);
  r->set_zoneid(5);
  // Thirty lines are offered and the last twenty stay, so the history runs from "old 11" to "old
  // 30".
  for (int i = 1; i <= 30; ++i) r->add_instantmessages()->set_instantmessage("old " + std::to_string(i));
  reply(r, 1255);
  auto lines = table->getChatHistory();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front().text, "old 11");
}

TEST_F(PlaySceneTest, ThrownItems) {
  open();
  table->seatPlayers({me, 42, 43, 44});
  // The sender is always the own player; only the item code and the target vary.
  auto throwItem = [&](int code, std::int64_t to) {
    auto* r = new BINSendTextEmoticonResponse();
    r->set_responsecode(true);
    r->set_textemoticonid(code);
    r->set_senderuserid(me);
    r->set_targetuserid(to);
    reply(r, 1025);
  };
  auto effects = [&]() { return h.findAll<engine::spine::SkeletonAnimation>(table); };

  // Code 299 shows nothing, neither an effect nor a flying picture.
  throwItem(299, 42);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(h.findByName("nem_1_dan.png"), nullptr);

  throwItem(295, 42);  // the bear: at the target at once, nothing flies
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_NE(effects()[0]->getSkeletonFile().find("bear_json.txt"), std::string::npos);
  h.advance(1900);
  EXPECT_TRUE(effects().empty());

  throwItem(293, 43);  // the bomb flies first
  EXPECT_TRUE(effects().empty());
  // Long enough for the flight to end; the effect starts only when the item has arrived.
  h.advance(850);
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_NE(effects()[0]->getSkeletonFile().find("bomb_json.txt"), std::string::npos);
  Avatar* target = table->findAvatarOfPlayer(43);
  // The burst is placed a tenth of the seat's height below the seat's position.
  EXPECT_NEAR(effects()[0]->getPositionY(), target->getPositionY() - 0.1f * target->getHeight(), 0.01);

  throwItem(296, 777);  // a target that is not seated
  h.advance(900);
  // The one effect is still the bomb's; the throw at an unseated player added none.
  EXPECT_EQ(effects().size(), 1u);
}

// The floating mini-game bubble as subsystem 9 would hand it over.
struct BubbleStub {
  // The hooks have to be in place before a table is opened, as the table asks for the bubble while
  // it sets itself up. They capture this object, so it must live as long as the table may call
  // them. The extra retain keeps the node alive when a parent lets go of it.
  BubbleStub() {
    node = engine::Node::create();
    node->retain();
    PlaySceneHooks& hooks = playSceneHooks();
    hooks.bubble = [this] { return node; };
    hooks.showBubble = [this] { ++shown; };
    hooks.setBubbleEvent = [this](MiniGameIconDelegate* d) { delegate = d; };
    appRegistry().hideMiniGameBubbleInfo = [this](bool at_once) { folded.push_back(at_once); };
  }
  ~BubbleStub() {
    // The node may still hang on a table, so it is taken off before the stub gives up its own
    // hold.
    node->removeFromParent();
    node->release();
  }
  engine::Node* node = nullptr;
  int shown = 0;
  MiniGameIconDelegate* delegate = nullptr;
  // One entry for each request to fold, with the argument it came with.
  std::vector<bool> folded;
};

TEST_F(PlaySceneTest, TableHostsTheMiniGameBubble) {
  BubbleStub bubble;
  open();
  EXPECT_EQ(bubble.node->getParent(), table);
  EXPECT_EQ(bubble.node->getLocalZOrder(), 53);
  EXPECT_EQ(bubble.shown, 1);
  // The cast picks the delegate part of the table, whose address can differ from that of the table
  // itself.
  ASSERT_EQ(bubble.delegate, static_cast<MiniGameIconDelegate*>(table));

  // A pick from the bubble reaches the table.
  Common::getInstance()->setEnableGameIds({18});
  bubble.delegate->onEventIconMiniGame(18);
  EXPECT_EQ(senders.types(), (std::vector<int>{1005}));
  EXPECT_EQ(senders.last<BINEnterZoneRequest>().zoneid(), 18);

  // Back to the room list: the bubble folds and leaves with the table.
  PlayScene::roomListScene = [](bool, int, bool, const std::string&) { return engine::Scene::create(); };
  auto* zone = new BINEnterZoneResponse();
  zone->set_responsecode(true);
  zone->set_zoneid(5);
  // With this flag set the table goes to the room list although no exit was confirmed.
  zone->set_enabledisplayroomlist(true);
  reply(zone, 1005);
  EXPECT_EQ(bubble.folded, std::vector<bool>{true});
  // The bubble must be off the table before that scene goes, or it would vanish with it.
  EXPECT_EQ(bubble.node->getParent(), nullptr);
}

TEST_F(PlaySceneTest, BubbleStillOnAnotherScreenIsNotTaken) {
  BubbleStub bubble;
  engine::Node* elsewhere = engine::Node::create();
  elsewhere->retain();
  elsewhere->addChild(bubble.node);
  open();
  // A node can have only one parent, so a bubble that still has one is left there. The table
  // registers for its events all the same.
  EXPECT_EQ(bubble.node->getParent(), elsewhere);
  EXPECT_EQ(bubble.delegate, static_cast<MiniGameIconDelegate*>(table));
  // Detached first, so that releasing the other parent does not leave the bubble pointing at it.
  bubble.node->removeFromParent();
  elsewhere->release();
}

TEST_F(PlaySceneTest, WithoutABubbleTheTableStandsAlone) {
  open();
  EXPECT_NE(table->getTablePicture(), nullptr);
  // No mini-game is enabled here, so the pick ends in the notice that the game is still to come.
  table->onEventIconMiniGame(20);  // still answers a pick
  h.frames(1);
  EXPECT_TRUE(harness::showsText(h.scene(), "MSG_COMING"));
}

class StubPopup : public UIPopup {
 public:
  static StubPopup* make() { return makePopup(new StubPopup(), "stub", POPUP_TYPE_SMALL, 0); }
};

TEST_F(PlaySceneTest, InviteButtonOpensTheInvitationPopup) {
  // The starting values of -1 match none of the expected ones, so a hook that is never called
  // fails the checks below.
  struct Asked {
    std::string title;
    int type = -1, tab = -1;
    bool vip = false;
    int room = -1;
  } asked;
  UIPopup* made = nullptr;
  playSceneHooks().invitePopup = [&](const std::string& title, int type, int tab, bool vip, int room) -> UIPopup* {
    asked = {title, type, tab, vip, room};
    made = StubPopup::make();
    return made;
  };
  open(5, /*vip=*/true);
  engine::Node* invite = h.findByName("invite_play_2");
  ASSERT_NE(invite, nullptr);
  // The tap goes through the scene as a player's would, so the button must also be reachable and
  // wired to its seat's handler.
  ASSERT_TRUE(h.tap(invite));
  EXPECT_EQ(asked.title, "TXT_INVITE_TITLE");
  EXPECT_EQ(asked.type, 1);
  EXPECT_EQ(asked.tab, 0);
  EXPECT_TRUE(asked.vip);
  EXPECT_EQ(asked.room, 7);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getParent(), h.mainLayer()) << "shown on the table";
}

TEST_F(PlaySceneTest, InviteWithoutThePopupDoesNothing) {
  open();
  // Starts listening before the tap, since the message is logged while the tap is handled.
  engine::LogCapture log;
  ASSERT_TRUE(h.tap(h.findByName("invite_play_1")));
  EXPECT_TRUE(log.contains("invitation popup not available"));
  EXPECT_TRUE(senders.sent.empty());
}

// A game's own player record.
class SeatedPlayer : public Player {
 public:
  SeatedPlayer(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatar, int tableIndex)
      : Player(std::move(name), std::move(id), cash, gold, avatar), tableIndex(tableIndex) {}
  // Does nothing, so the table index given at construction is the one the table reads.
  void setPostion(int) override {}
  int getTableIndex() override { return tableIndex; }

 private:
  int tableIndex;
};

TEST_F(PlaySceneTest, BasePlacingOfAPlayer) {
  open(5, /*vip=*/false);
  // Seats are counted from the own index: with four seats, index 1 lands on (1 - 3 + 4) % 4 = 2
  // and index 3 on 0. Index 8 has to be refused before this sum, which would otherwise put the
  // stranger on seat 1.
  table->setMyTableIndex(3);
  SeatedPlayer other("binh", "42", 7000, 2500, 100007, 1);  // seat 2
  SeatedPlayer self("an", std::to_string(me), 9000, 1200, 12, 3);  // seat 0
  SeatedPlayer stranger("x", "9", 0, 0, 0, 8);  // not at this table
  table->setPositionPlayer(other);
  table->setPositionPlayer(self);
  table->setPositionPlayer(stranger);
  ASSERT_EQ(table->avatars.size(), 2u);

  Avatar* a = table->findAvatarOfPlayer(42);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getParent(), table);
  EXPECT_EQ(a->getPositionIndex(), 2);
  EXPECT_EQ(a->getPosition(), table->getPositionAvatar(2));
  EXPECT_EQ(a->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(a->getRoomIndex(), 7);
  EXPECT_TRUE(a->getIsCash());
  EXPECT_FALSE(a->isPlayer());
  // The player has 7000 in cash and 2500 in gold; a room that is not VIP shows the gold.
  EXPECT_EQ(a->getMoneyLabel()->getString(), Common::numberFormatWithCommas(2500)) << "gold in a gold room";
  ASSERT_NE(a->getCardBack(), nullptr);
  EXPECT_FALSE(a->getCardBack()->isVisible()) << "no cards yet";
  EXPECT_EQ(a->getNumberCard(), 0);
  // The pile appears with the first count above zero, without a further call.
  a->setNumberCard(4);
  EXPECT_TRUE(a->getCardBack()->isVisible());

  Avatar* own = table->findAvatarOfPlayer(me);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getPositionIndex(), 0);
  own->setNumberCard(4);
  EXPECT_FALSE(own->getCardBack()->isVisible()) << "the own seat shows no pile";
}

TEST_F(PlaySceneTest, MiniGamePickNotEnabled) {
  open();
  Common::getInstance()->setEnableGameIds({18, 19});
  // Zone 20 is not among the enabled ones, so a notice is shown and nothing is sent; 19 is enabled
  // and leads to an enter-zone request.
  table->onEventIconMiniGame(20);
  h.frames(1);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_TRUE(harness::showsText(h.scene(), "MSG_COMING"));
  table->onEventIconMiniGame(19);
  EXPECT_EQ(senders.types(), (std::vector<int>{1005}));
}

TEST_F(PlaySceneTest, OverlayBalanceOnlyInTheRoomsCurrency) {
  open(5, /*vip=*/true);
  table->seatPlayers({me, 42});
  Avatar* own = table->findAvatarOfPlayer(me);
  const std::string before = own->getMoneyLabel()->getString();
  // The flag names the currency of the new balance. In a VIP room false is the other currency, so
  // the label keeps its text.
  table->onEventMoneyMiniGame(false, 999999);
  EXPECT_EQ(own->getMoneyLabel()->getString(), before);
  table->onEventMoneyMiniGame(true, 999999);
  EXPECT_EQ(own->getMoneyLabel()->getString(), Common::numberFormatWithCommas(999999));
}

TEST_F(PlaySceneTest, JackpotReachesEachMiniGameOnce) {
  open();
  auto* overlay = harness::RecordingOverlay::create();
  table->addChild(overlay, 52, 600);  // zone 18's tag
  auto* r = new BINJarResponse();
  r->set_responsecode(true);
  // Three entries for zone 18, which has an overlay here, and one for zone 5. The overlay must get
  // the whole message once, not once per entry.
  for (int zone : {18, 18, 5, 18}) {
    BINJarInfo* info = r->add_jarinfo();
    info->set_gameid(zone);
    info->set_value(1);
  }
  reply(r, 1239);
  EXPECT_EQ(overlay->received, (std::vector<int>{1239}));
}

TEST_F(PlaySceneTest, ScreenshotGoesToThePlatformPath) {
  open();
  // The path pattern is shared by all tables, so it is kept and put back once the picture is
  // written.
  const std::string old = PlayScene::screenshotPathFormat;
  PlayScene::screenshotPathFormat = h.tempDir() + "/screenshot_%lld.png";
  table->capture();
  h.frames(3);
  PlayScene::screenshotPathFormat = old;
  EXPECT_TRUE(h.logged("Capture screen success."));
  EXPECT_TRUE(harness::showsText(h.scene(), "CAPTURE_IMG_SUCCESS"));
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(h.tempDir())) {
    // The number in the file name is not known in advance, so only its beginning is compared.
    if (entry.path().filename().string().rfind("screenshot_", 0) == 0) found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(PlaySceneTest, WireframeOfAFourSeatTable) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  engine::PictureSizes::getInstance().registerSize("table.txt", engine::Size(1000, 460));
  engine::PictureSizes::getInstance().registerSize("avatar100001.txt", engine::Size(96, 96));
  open(5);
  table->seatPlayers({me, 42, 43, 44});
  // The cover is loaded before the count is set, so that the card back and its number are both
  // there for the picture.
  table->findAvatarOfPlayer(42)->loadCardCover(table->cardWidth() * 0.8f, 1, 13, false);
  table->findAvatarOfPlayer(42)->setNumberCard(13);
  h.frames(1);
  const std::string dir = LOBBY_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/four_seat_table.png";
  ASSERT_TRUE(harness::saveScreenshot(path));
  // Every seat's name and balance, and the other player's card back with
  // his count of cards.
  for (std::int64_t id : {me, std::int64_t(42), std::int64_t(43), std::int64_t(44)}) {
    Avatar* a = table->findAvatarOfPlayer(id);
    ASSERT_NE(a, nullptr) << id;
    EXPECT_TRUE(harness::seen(a->getNameLabel())) << id;
    EXPECT_TRUE(harness::seen(a->getMoneyLabel())) << id;
  }
  EXPECT_TRUE(harness::seen(table->findAvatarOfPlayer(42)->getCardCountLabel()));
  EXPECT_EQ(table->findAvatarOfPlayer(42)->getCardCountLabel()->getString(), "13");
  // The registered sizes are shared as well and would change the layout in later tests.
  engine::PictureSizes::getInstance().reset();
}

// The back and settings buttons wait transparent over the more button: a
// tap there opens the menu, and only then do they take taps.
TEST_F(PlaySceneTest, TappingMoreOpensTheMenuNotTheButtonsUnderIt) {
  open(5);
  engine::Node* more = h.find(PlayScene::kMoreTag);
  ASSERT_NE(more, nullptr);
  h.tap(more);
  // Gives the menu's opening animation time to end; the state is read only afterwards.
  h.advance(300);
  EXPECT_TRUE(table->isMenuOpen());
  EXPECT_TRUE(senders.types().empty()) << "no leave request";
  // The open menu's shade lies over the rest of the table on purpose.
  for (const harness::Unreachable& u : harness::unreachableButtons(table)) {
    const int tag = u.button->getTag();
    EXPECT_TRUE(tag != PlayScene::kMoreTag && tag != PlayScene::kSettingTag && tag != PlayScene::kBackTag)
        << u.describe();
  }
  // The shade closes it again; the two are left untouchable once more.
  h.tapAt(engine::Vec2(640, 300));
  h.advance(300);
  EXPECT_FALSE(table->isMenuOpen());
  // Opening it a second time shows that the transparent buttons let the tap through again after
  // closing.
  h.tap(more);
  h.advance(300);
  EXPECT_TRUE(table->isMenuOpen());
}

// With the build's pictures, every button of a table (menu, seats'
// invitations) is the one a tap at its centre reaches, at each seat count.
TEST_F(PlaySceneTest, TableButtonsAreReachableWithThePictures) {
  // Fewer players leave more invitations to check: zone 1 has six seats, so two players leave four
  // open.
  for (const auto& [zone, ids] : std::vector<std::pair<int, std::vector<std::int64_t>>>{
           {5, {me, 42, 43}}, {2, {me, 42, 43, 44}}, {1, {me, 42}}}) {
    SCOPED_TRACE(zone);
    harness::installPicturePack();
    open(zone);
    table->seatPlayers(ids);
    h.frames(2);
    // Makes sure there is something to test, as the check below would also pass on a table without
    // buttons.
    ASSERT_GE(h.findAll<engine::ui::Button>(table).size(), 3u);
    harness::expectButtonsReachable(h.scene());
  }
}

}  // namespace
