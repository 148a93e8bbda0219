/*
 * Drives the table from its opening to the end of an arrangement: seating, ready and enter
 * messages, money updates, the view in which thirteen cards are arranged, the deadline and
 * re-entry. Server messages go in through reply and the fixture's shortcuts, touches and time
 * through the harness, and the checks read the scene's nodes along with the turns it sent. The
 * hand and the three rows of sprites must describe the same cards, with index k in row k / 5 at
 * place k % 5. Finishing takes two steps: the button sends a turn, and the server's reply then
 * switches the view.
 */
#include <filesystem>

#include "texts/GameTexts.h"
#include "harness/PicturePack.h"
#include "MButton.h"
#include "MauBinhFixture.h"
#include "UIKit.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "ready_to_play.pb.h"
#include "update_money.pb.h"

namespace {

using namespace mbtest;
using harness::registerPictureSize;

// Gives -1 for a user without an avatar, which cannot be mistaken for a seat, since seats count
// from 0.
int seatOf(MauBinhScene* t, std::int64_t id) {
  Avatar* a = t->findAvatarOfPlayer(id);
  return a ? a->getPositionIndex() : -1;
}

TEST_F(MauBinhTest, SeatsFollowTheOwnTableIndex) {
  // Seats are counted from the user's own index and wrap around a table of four. With the user at
  // 2, index 3 sits at 3 - 2 = 1 and index 0 at 4 + 0 - 2 = 2.
  open({player(kOther, 0, "A"), player(kThird, 3, "B"), player(kMe, 2, "Tôi")});
  EXPECT_EQ(seatOf(table, kMe), 0);
  EXPECT_EQ(seatOf(table, kOther), 2);  // capacity + 0 - 2
  EXPECT_EQ(seatOf(table, kThird), 1);
  // A viewer: index i sits at i + 1, the last index at 0.
  open({player(kOther, 0, "A"), player(kThird, 3, "B")}, {player(kMe, -1, "Tôi")});
  EXPECT_EQ(seatOf(table, kOther), 1);
  EXPECT_EQ(seatOf(table, kThird), 0);
  EXPECT_EQ(seatOf(table, kMe), -1);
}

// A viewer who becomes a player at index 2 shifts the others: the player at index 0 had seat 1
// while the user watched and now belongs at 4 + 0 - 2 = 2. So the avatars are all redrawn instead
// of one being added, and a leftover from the old seating would push the count above two.
TEST_F(MauBinhTest, ReadyRedrawsEverySeatAndRestartsTheCountdown) {
  open({player(kOther, 0, "A")}, {player(kMe, -1, "Tôi")});
  EXPECT_EQ(seatOf(table, kOther), 1);
  auto* r = new BINReadyToPlayResponse();
  r->set_responsecode(true);
  r->set_readyuserid(kMe);
  r->set_tableindex(2);
  auto* a = r->add_args();
  a->set_key("startMatchCdRemaining");
  // Milliseconds, sent as text; the countdown shows them as whole seconds, here 7.
  a->set_value("7000");
  reply(r, 1021);
  EXPECT_EQ(seatOf(table, kMe), 0);
  EXPECT_EQ(seatOf(table, kOther), 2);
  std::vector<Avatar*> seats = h.findAll<Avatar>();
  EXPECT_EQ(seats.size(), 2u) << "the old seats are gone";
  engine::Node* countdown = table->getChildByTag(PlayScene::kCountDownTag);
  ASSERT_NE(countdown, nullptr);
  EXPECT_TRUE(harness::showsText(countdown, "7"));
}

// In the second case the user only watches, so the newcomer is the single player and there is no
// match to count down to. The newcomer gets an avatar either way.
TEST_F(MauBinhTest, AnEnteringPlayerRestartsTheCountdownOnlyWhenAnotherPlays) {
  struct Case {
    const char* what;
    bool iPlay;
    bool restarts;
  } cases[] = {{"another plays", true, true}, {"alone", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.iPlay) {
      open({player(kMe, 0, "Tôi")});
    } else {
      open({}, {player(kMe, -1, "Tôi")});
    }
    auto* r = new BINPlayerEnterRoomResponse();
    r->set_responsecode(true);
    *r->mutable_player() = player(kOther, 1, "A");
    r->set_enterroomstatus(1);
    r->set_changeownerroomcd(9000);
    reply(r, 1009);
    EXPECT_EQ(table->getChildByTag(PlayScene::kCountDownTag) != nullptr, k.restarts);
    EXPECT_NE(table->findAvatarOfPlayer(kOther), nullptr);
  }
}

TEST_F(MauBinhTest, ACancelledLeaveOfTheUserToastsForOneSecond) {
  openTwo();
  const std::string text = kit::text("TXT_CANCEL_EXITROOM");
  auto cancel = [&](std::int64_t who) {
    auto* r = new BINCancelExitAfterMatchEndResponse();
    r->set_responsecode(true);
    r->set_cancelexituserid(who);
    reply(r, 1020);
  };
  // Tried first, while no toast of the user's own cancel can be on screen to blur the result.
  cancel(kOther);
  EXPECT_FALSE(harness::showsText(h.scene(), text));
  cancel(kMe);
  EXPECT_TRUE(harness::showsText(h.scene(), text));
  h.advance(1600);
  EXPECT_FALSE(harness::showsText(h.scene(), text));
}

TEST_F(MauBinhTest, MoneyBoxesSetTheBalanceTheyName) {
  openTwo();
  // Set beforehand, so that the cash message can be shown to leave the gold balance alone.
  Common::getInstance()->setGold(700000);
  auto* r = new BINUpdateMoneyResponse();
  r->set_responsecode(true);
  r->set_zoneid(17);
  auto* cash = r->add_moneyboxes();
  cash->set_userid(kMe);
  cash->set_iscash(true);
  cash->set_changemoney(-5000);
  // Taken as the new balance just as it stands. If the change of -5000 were applied on top, the
  // check below would find 490000 instead of 495000.
  cash->set_currentmoney(495000);
  reply(r, 1018);
  // A cash box at a gold table: the cash balance, not the gold one nor the seat.
  EXPECT_EQ(Common::getInstance()->getCash(), 495000);
  EXPECT_EQ(Common::getInstance()->getGold(), 700000);
  EXPECT_EQ(table->getPlayers()[0].getCash(), 495000);
  EXPECT_EQ(table->getPlayers()[0].getGold(), 700000);
  // Read after the cash message, so a difference found later can come only from the gold one.
  const std::string seatBefore = table->findAvatarOfPlayer(kMe)->getMoneyLabel()->getString();
  auto* g = new BINUpdateMoneyResponse();
  g->set_responsecode(true);
  g->set_zoneid(12);
  auto* gold = g->add_moneyboxes();
  gold->set_userid(kMe);
  gold->set_iscash(false);
  gold->set_changemoney(1000);
  gold->set_currentmoney(701000);
  reply(g, 1018);
  EXPECT_EQ(Common::getInstance()->getGold(), 701000);
  EXPECT_NE(table->findAvatarOfPlayer(kMe)->getMoneyLabel()->getString(), seatBefore);
}

// --- arranging ---

TEST_F(MauBinhTest, TheViewOpensWithLabelsWarningAndTheHighlight) {
  // The build's pictures and texts, so that the screenshot reads as the screen.
  harness::installPicturePack();
  ASSERT_TRUE(harness::loadGameTexts());
  // Sizes of the package's pictures, so the wireframe lays out as on a phone.
  for (int n = 1; n <= 52; ++n) {
    char frame[16];
    // Ids are padded to two digits, so card 7 is 07x.png and card 52 is 52x.png.
    std::snprintf(frame, sizeof frame, "%02dx.png", n);
    registerPictureSize(frame, 100, 149);
  }
  registerPictureSize("card_hidden.png", 100, 149);
  registerPictureSize("card_cover.png", 100, 149);
  registerPictureSize("btn_chat.txt", 56, 56);
  registerPictureSize("btn_more.txt", 56, 56);
  registerPictureSize("btn_cash.txt", 56, 56);
  registerPictureSize("btn_take_a_picture.txt", 56, 56);
  registerPictureSize("btn_xep.txt", 130, 48);
  registerPictureSize("effect_lung.txt", 420, 64);
  registerPictureSize("bg_ellipse.txt", 90, 54);
  registerPictureSize("avatar100001.txt", 96, 96);
  openTwo();
  dealt(wrongOrderHand());
  ASSERT_EQ(table->getBranchSprites()[0].size(), 5u);
  ASSERT_EQ(table->getBranchSprites()[2].size(), 3u);
  // The first branch holds a pair and the centre two pairs. A branch may not be stronger than the
  // one before it, so this hand is out of order and brings up the warning checked below.
  EXPECT_EQ(table->getBranchLabel(0)->getString(), kit::text("TXT_PAIR"));
  EXPECT_EQ(table->getBranchLabel(1)->getString(), kit::text("TXT_TWOPAIR"));
  EXPECT_EQ(table->getBranchLabel(2)->getString(), kit::text("TXT_HIGH_CARD"));
  EXPECT_TRUE(table->getWarningLabel()->isVisible());
  EXPECT_EQ(table->getWarningLabel()->getString(), kit::text("TXT_NOBROADWAY"));
  EXPECT_EQ(table->getWarningLabel()->getColor(), engine::Color3B(227, 78, 69));
  // Lit by the rule, not all dimmed: the pair, both pairs, every high card.
  EXPECT_EQ(dimmed(0), (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(dimmed(1), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(dimmed(2), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(table->getButton(MauBinhScene::kFinishTag)->isVisible());
  EXPECT_TRUE(table->getButton(MauBinhScene::kAutoArrangeTag)->isVisible());
  EXPECT_FALSE(table->getButton(MauBinhScene::kReArrangeTag)->isVisible());

  // The folder comes from a macro set by the build; create_directories accepts one that already
  // exists.
  const std::string dir = MAUBINH_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/arrangement.png"));
  // Over the darkened table: the thirteen cards (each at least up to the
  // next one of its branch), the branch names, the warning, the time left
  // and the buttons that end the arrangement.
  for (int branch = 0; branch < 3; ++branch) {
    for (MauBinhCardSprite* card : table->getBranchSprites()[static_cast<std::size_t>(branch)]) {
      EXPECT_TRUE(harness::seenAtLeastPartly(card, 0.5f)) << branch;
    }
    EXPECT_TRUE(harness::seen(table->getBranchLabel(branch))) << branch;
  }
  EXPECT_TRUE(harness::seen(table->getWarningLabel()));
  EXPECT_TRUE(harness::seen(table->getCountDownLabel()));
  for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag}) {
    EXPECT_TRUE(harness::seen(table->getButton(tag))) << tag;
  }
}

// The arrangement view fits the visible height with the warning banner
// above its three-card branch, keeping the view's proportions.
TEST_F(MauBinhTest, TheArrangementViewFitsTheVisibleHeight) {
  for (int n = 1; n <= 52; ++n) {
    char frame[16];
    std::snprintf(frame, sizeof frame, "%02dx.png", n);
    registerPictureSize(frame, 110, 164);  // the card's own proportions
  }
  registerPictureSize("effect_lung.txt", 420, 64);
  const struct {
    const char* what;
    float frameHeight, designHeight;  // a 2560 wide frame, a 1280 wide design
    bool fullWidth;                   // the cards keep W / 12
  } cases[] = {
      {"1280 x 640 visible", 1280, 720, false},
      {"1280 x 960 visible", 1920, 960, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // NO_BORDER scales by the larger of the two ratios. For a 2560 x 1280 frame over 1280 x 720
    // that is max(2, 1.78) = 2, which leaves 1280 x 640 visible with the origin at y = 40. For
    // 2560 x 1920 over 1280 x 960 both ratios are 2 and nothing is cut off. The view has to be in
    // place before openTwo, so that the table is laid out for this visible area.
    engine::View* view = engine::View::create("maubinh");
    view->setFrameSize(2560, k.frameHeight);
    view->setDesignResolutionSize(1280, k.designHeight, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    const engine::Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size v = engine::Director::getInstance()->getVisibleSize();
    const engine::Rect screen(o.x, o.y, v.width, v.height);
    openTwo();
    dealt(wrongOrderHand());
    engine::Sprite* banner = table->getWarningBanner();
    ASSERT_TRUE(banner->isVisible());
    const engine::Rect bannerBox = banner->getBoundingBox();
    EXPECT_GE(bannerBox.getMinY(), screen.getMinY());
    EXPECT_LE(bannerBox.getMaxY(), screen.getMaxY());
    const auto& rows = table->getBranchSprites();
    const engine::Rect first = rows[0][0]->getBoundingBox();
    const float w = first.size.width;
    // Height follows from width, so on a short screen the whole card gets smaller instead of being
    // squashed.
    EXPECT_NEAR(first.size.height, w * Card::kHeightRatio, 0.05);
    // A twelfth of 1280 is about 106.7. The tall screen keeps that width, while the short one must
    // go below it to make room for the rows and the banner.
    if (k.fullWidth) {
      EXPECT_NEAR(w, v.width / 12, 0.01);
    } else {
      EXPECT_LT(w, v.width / 12);
    }
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const engine::Rect box = rows[r][c]->getBoundingBox();
        EXPECT_GE(box.getMinX(), screen.getMinX()) << r << c;
        EXPECT_LE(box.getMaxX(), screen.getMaxX()) << r << c;
        EXPECT_GE(box.getMinY(), screen.getMinY()) << r << c;
        EXPECT_LE(box.getMaxY(), screen.getMaxY()) << r << c;
        EXPECT_LE(box.getMaxY(), bannerBox.getMinY() + 0.01f) << r << c;  // the banner lies above
        // The same card grid, only smaller: columns a card apart, rows 1.2 cards.
        EXPECT_NEAR(box.getMinX() - first.getMinX(), w * static_cast<float>(c), 0.05) << r << c;
        // Rows step up by 1.2 card heights, so the third starts 2.4 heights above the first and
        // the block is 3.4 heights tall, with the banner still to fit above it.
        EXPECT_NEAR(box.getMinY() - first.getMinY(), 1.2f * first.size.height * static_cast<float>(r), 0.05) << r << c;
      }
    }
  }
}

TEST_F(MauBinhTest, WarningClasses) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    bool shown;
    // Read only when shown is set, which is why the case without a warning leaves key and colour
    // blank. TXT_HIGHCARD is a warning's key; the branch label for a hand without a pair uses
    // TXT_HIGH_CARD, a different key that is easy to confuse with it.
    const char* key;
    engine::Color3B colour;
  } cases[] = {
      {"wrong order", wrongOrderHand(), true, "TXT_NOBROADWAY", engine::Color3B(227, 78, 69)},
      {"equal branches", equalBranchesHand(), false, "", engine::Color3B()},
      {"one suit wins over the order", oneSuitHand(), true, "TXT_HIGHCARD", engine::Color3B(0, 255, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    openTwo();
    dealt(k.hand);
    EXPECT_EQ(table->getWarningLabel()->isVisible(), k.shown);
    EXPECT_EQ(table->getWarningBanner()->isVisible(), k.shown);
    if (k.shown) {
      EXPECT_EQ(table->getWarningLabel()->getString(), kit::text(k.key));
      EXPECT_EQ(table->getWarningLabel()->getColor(), k.colour);
    }
  }
}

TEST_F(MauBinhTest, ADropOnACardSwapsThemAndTheHandFollows) {
  openTwo();
  dealt(wrongOrderHand());
  const std::vector<int> before = table->getHand();
  // drag takes places in the hand: 9 is row 9 / 5 = 1, place 9 % 5 = 4, the last card of the
  // centre. Three things have to swap together: the ids in the hand, the pointers in the rows and
  // the positions on screen. The sprites are not rebuilt, so a and b remain valid and merely
  // change slots.
  MauBinhCardSprite* a = table->getBranchSprites()[0][0];
  MauBinhCardSprite* b = table->getBranchSprites()[1][4];
  const engine::Vec2 homeA = a->getCurrentPos();
  const engine::Vec2 homeB = b->getCurrentPos();
  drag(0, 9);
  std::vector<int> expected = before;
  std::swap(expected[0], expected[9]);
  EXPECT_EQ(table->getHand(), expected);
  EXPECT_EQ(table->getBranchSprites()[0][0], b);
  EXPECT_EQ(table->getBranchSprites()[1][4], a);
  EXPECT_EQ(a->getPosition(), homeB);
  EXPECT_EQ(b->getPosition(), homeA);
  // 2 2 5 7 9 loses its pair; 3 3 4 4 gains a two.
  EXPECT_EQ(table->getBranchLabel(0)->getString(), kit::text("TXT_HIGH_CARD"));
  // Each sprite's id is still the hand's id at its place.
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(table->getBranchSprites()[static_cast<std::size_t>(k / 5)][static_cast<std::size_t>(k % 5)]->getNumberValue(),
              table->getHand()[static_cast<std::size_t>(k)]);
  }
}

TEST_F(MauBinhTest, ADropOnEmptySpaceReturnsTheCardAndATouchOutsideMovesNothing) {
  openTwo();
  dealt(wrongOrderHand());
  const std::vector<int> before = table->getHand();
  MauBinhCardSprite* a = table->getBranchSprites()[0][2];
  const engine::Vec2 home = a->getCurrentPos();
  // The card's own x, but at a height where no card lies, so the drop finds no partner to swap
  // with.
  const engine::Vec2 empty(a->getPositionX(), 700);
  h.touchBegan(harness::Harness::worldCenter(a));
  h.touchMoved(empty);
  h.touchEnded(empty);
  // Gives the card time to get back before its position is compared exactly.
  h.advance(200);
  EXPECT_EQ(a->getPosition(), home);
  EXPECT_EQ(table->getHand(), before);
  // A touch that begins off every card takes no card along.
  EXPECT_FALSE(h.touchBegan(engine::Vec2(5, 600)));
  h.touchMoved(harness::Harness::worldCenter(a));
  h.touchEnded(harness::Harness::worldCenter(a));
  h.advance(200);
  EXPECT_EQ(a->getPosition(), home);
  EXPECT_EQ(table->getHand(), before);
}

TEST_F(MauBinhTest, AutoArrangeGivesAValidLabelledOrder) {
  openTwo();
  dealt(wrongOrderHand());
  table->buttonPressed(MauBinhScene::kAutoArrangeTag);
  h.frames(1);
  EXPECT_FALSE(maubinh::isWrongOrder(table->getHand()));
  // Sorted on both sides, because the order is meant to change. What must hold is that no card is
  // lost, doubled or invented.
  std::vector<int> sorted = table->getHand();
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> dealtCards = wrongOrderHand();
  std::sort(dealtCards.begin(), dealtCards.end());
  EXPECT_EQ(sorted, dealtCards);
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(table->getBranchLabel(r)->isVisible());
    EXPECT_FALSE(table->getBranchLabel(r)->getString().empty());
  }
  // The dealt hand did bring up the warning, so this also shows that arranging takes it down
  // again.
  EXPECT_FALSE(table->getWarningLabel()->isVisible());
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(table->getBranchSprites()[static_cast<std::size_t>(k / 5)][static_cast<std::size_t>(k % 5)]->getNumberValue(),
              table->getHand()[static_cast<std::size_t>(k)]);
  }
}

TEST_F(MauBinhTest, OnlyTheFirstSwapAfterAConfirmedFinishSaysNotFinished) {
  openTwo();
  dealt(wrongOrderHand());
  table->buttonPressed(MauBinhScene::kFinishTag);
  h.frames(1);
  ASSERT_EQ(turns().size(), 1u);
  EXPECT_EQ(turns()[0][0].second, "isFinishArrange");
  // Stands in for the server's confirmation. After it the finish button gives way to the one for
  // arranging again.
  turnReply(kMe, "isFinishArrange");
  EXPECT_EQ(table->getFinishTurn(), MauBinhScene::kFinished);
  EXPECT_TRUE(table->getButton(MauBinhScene::kReArrangeTag)->isVisible());
  EXPECT_FALSE(table->getButton(MauBinhScene::kFinishTag)->isVisible());
  table->buttonPressed(MauBinhScene::kReArrangeTag);
  h.frames(1);
  // Back in the view, lit again.
  EXPECT_EQ(dimmed(0), (std::vector<bool>{false, false, true, true, true}));
  // Two swaps, yet only one more turn: the first tells the server that the finish no longer holds,
  // and the second has nothing new to say. Reopening the view sends nothing by itself, or the
  // count would be 3.
  drag(0, 1);
  drag(2, 3);
  ASSERT_EQ(turns().size(), 2u);
  // Compared as a whole message, so it holds the status alone and no cards.
  EXPECT_EQ(turns()[1], (std::vector<std::pair<std::string, std::string>>{{"arrangeStatus", "isNotFinishArrange"}}));
  // Another user's finish marks his seat only.
  turnReply(kOther, "isFinishArrange");
  EXPECT_EQ(table->getFinishTurn(), MauBinhScene::kArranging);
}

// Once the deadline's request went out the hand is locked: no button
// shows or acts, a late confirmation opens nothing, and the next match
// unlocks it.
TEST_F(MauBinhTest, TheDeadlineLocksTheHandAndTakesTheButtons) {
  const int buttons[] = {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag, MauBinhScene::kReArrangeTag};
  const struct {
    const char* what;
    bool finishedFirst;  // the server confirmed a finish before the deadline
  } cases[] = {{"still arranging", false}, {"finished before", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Emptied for each case. The case that finishes first sends a turn of its own before the
    // deadline, so the counts further down are taken relative to sent, not as fixed numbers.
    senders.sent.clear();
    openTwo();
    dealt(wrongOrderHand(), 6000);
    if (k.finishedFirst) {
      table->buttonPressed(MauBinhScene::kFinishTag);
      turnReply(kMe, "isFinishArrange");
    }
    h.advance(3500);
    ASSERT_EQ(table->getFinishTurn(), MauBinhScene::kDeadlinePassed);
    const std::size_t sent = turns().size();
    const std::vector<int> locked = table->getHand();
    for (int tag : buttons) EXPECT_FALSE(table->getButton(tag)->isVisible()) << tag;
    for (int tag : buttons) {
      // Called directly, as though the hidden button had been hit, so the handler itself has to
      // refuse and not just the button be out of sight.
      table->buttonPressed(tag);
      h.frames(1);
    }
    EXPECT_EQ(turns().size(), sent);
    EXPECT_EQ(table->getHand(), locked);
    // Answers of both kinds arriving late. Before the deadline the first of them would move the
    // hand to kFinished; now neither may touch the state or the buttons.
    turnReply(kMe, "isFinishArrange");
    turnReply(kMe, "isNotFinishArrange");
    for (int tag : buttons) EXPECT_FALSE(table->getButton(tag)->isVisible()) << tag;
    EXPECT_EQ(table->getFinishTurn(), MauBinhScene::kDeadlinePassed);
    // The next match arranges again.
    dealt(equalBranchesHand(), 60000);
    EXPECT_TRUE(table->getButton(MauBinhScene::kFinishTag)->isVisible());
    table->buttonPressed(MauBinhScene::kFinishTag);
    h.frames(1);
    // One more than at the deadline: the button works again, and neither the presses nor the late
    // replies have left a turn behind.
    ASSERT_EQ(turns().size(), sent + 1);
    EXPECT_EQ(turns().back()[0], (std::pair<std::string, std::string>{"arrangeStatus", "isFinishArrange"}));
  }
}

// A deadline shorter than the deal: the hand is reported before the view
// opens, and the view opens as locked as a deadline passed in it.
TEST_F(MauBinhTest, ADeadlineWithinTheDealOpensTheViewLocked) {
  openTwo();
  // The 2000 ms run out while the cards are still being dealt; by 3500 ms the view is open.
  start(wrongOrderHand(), 2000);
  h.advance(3500);
  const std::size_t sent = turns().size();
  // Fatal, because back() on an empty list is undefined.
  ASSERT_GE(sent, 1u);
  EXPECT_EQ(turns().back()[0], (std::pair<std::string, std::string>{"arrangeStatus", "isFinishArrange"}));
  for (int tag : {MauBinhScene::kFinishTag, MauBinhScene::kAutoArrangeTag, MauBinhScene::kReArrangeTag}) {
    EXPECT_FALSE(harness::Harness::visibleInTree(table->getButton(tag))) << tag;
  }
  ASSERT_EQ(table->getBranchSprites()[0].size(), 5u);
  // Read from the sprites, row by row, and not from getHand, so a swap that moved only the
  // pictures would be noticed as well.
  const std::vector<int> shown = [&] {
    std::vector<int> ids;
    for (const auto& branch : table->getBranchSprites()) {
      for (MauBinhCardSprite* card : branch) ids.push_back(card->getNumberValue());
    }
    return ids;
  }();
  // From the first card of the first branch to the last card of the last one (12 / 5 = 2, 12 % 5 =
  // 2), a swap that would change the list if the hand were not locked.
  drag(0, 12);
  std::vector<int> after;
  for (const auto& branch : table->getBranchSprites()) {
    for (MauBinhCardSprite* card : branch) after.push_back(card->getNumberValue());
  }
  EXPECT_EQ(after, shown);
  EXPECT_EQ(turns().size(), sent);
  for (int b = 0; b < 3; ++b) EXPECT_FALSE(harness::Harness::visibleInTree(table->getBranchLabel(b))) << b;
}

TEST_F(MauBinhTest, SelfRowsCountTheOriginOnceAndCentreEachRow) {
  // The heights below rest on this origin. Counted once, it puts the first row at 40 + 10 = 50;
  // counted twice, at 90. With an origin of 0 the two could not be told apart.
  ASSERT_EQ(engine::Director::getInstance()->getVisibleOrigin(), engine::Vec2(0, 40));
  openTwo();
  start(wrongOrderHand());
  h.advance(2000);
  const float cw = table->cardWidth();
  const float W = engine::Director::getInstance()->getVisibleSize().width;
  for (int r = 0; r < 3; ++r) {
    const auto& row = table->getSelfRows()[static_cast<std::size_t>(r)];
    ASSERT_EQ(row.size(), r == 2 ? 3u : 5u);
    for (OtherCardSprite* card : row) EXPECT_NEAR(card->getPositionY(), 40 + 10 + cw * Card::kHeightRatio * r, 0.01) << r;
    // Positions are left edges, so the right end of a row is the last card's x plus one card
    // width. Half the visible width is the right middle only because the origin's x is 0.
    const float middle = (row.front()->getPositionX() + row.back()->getPositionX() + cw) / 2;
    EXPECT_NEAR(middle, W / 2, 0.01) << r;
  }
}

// --- re-entry ---

TEST_F(MauBinhTest, ReEntryKeepsTheArrangementByKeyAndTimesTheDeadline) {
  const std::vector<int> hand = wrongOrderHand();
  const auto b = [&](int i) { return joined(maubinh::branchOf(hand, i)); };
  // The branches arrive as centre, last, first. Placing them in order of arrival would put the
  // centre's cards in the first branch, so the key has to decide.
  std::unique_ptr<BINEnterRoomResponse> r(reEntry({{"centerBranch", b(1)},
                                                    {"lastBranch", b(2)},
                                                    {"firstBranch", b(0)},
                                                    {"tableStatus", "isArrange"},
                                                    {"startMatchCdRemaining", "20000"}}));
  open({player(kMe, 0, "Tôi"), player(kOther, 1, "Bạn")}, {}, r.get());
  EXPECT_EQ(table->getHand(), hand) << "placed by key, not sorted";
  EXPECT_EQ(table->getBranchSprites()[0].size(), 5u);
  EXPECT_EQ(table->getBranchSprites()[2].size(), 3u);
  EXPECT_NE(table->getChildByTag(PlayScene::kCountDownTag), nullptr);
  // Just past half of the 20000 ms the only turn sent is a ping. Just past the full time the
  // finish report is the third, and its second pair carries the first branch, so the server
  // receives the arrangement as it was kept.
  h.advance(10050);
  ASSERT_EQ(turns().size(), 1u);
  EXPECT_EQ(turns()[0][0].first, "pingArrange");
  h.advance(10000);
  ASSERT_EQ(turns().size(), 3u);
  EXPECT_EQ(turns()[2][0].second, "isFinishArrange");
  EXPECT_EQ(turns()[2][1].second, b(0));
}

TEST_F(MauBinhTest, ReEntryWithABrokenHandShowsNothing) {
  const std::vector<int> hand = wrongOrderHand();
  // The last branch has two cards instead of three, so the hand comes to 5 + 5 + 2 = 12. It is
  // refused as a whole; the two complete branches are not shown by themselves.
  std::unique_ptr<BINEnterRoomResponse> r(
      reEntry({{"firstBranch", joined(maubinh::branchOf(hand, 0))},
               {"centerBranch", joined(maubinh::branchOf(hand, 1))},
               {"lastBranch", joined({hand[10], hand[11]})},
               {"tableStatus", "isArrange"},
               {"startMatchCdRemaining", "20000"}}));
  open({player(kMe, 0, "Tôi")}, {}, r.get());
  EXPECT_TRUE(table->getHand().empty());
  EXPECT_TRUE(table->getBranchSprites()[0].empty());
  // Past the 20000 ms deadline: without a hand there must be neither a ping nor a finish report.
  h.advance(21000);
  EXPECT_TRUE(turns().empty());
}

TEST_F(MauBinhTest, StartRepliesWithoutAHandOfThirteenDealNothing) {
  // The second and third lists have thirteen entries, so a check of the length would let them
  // through. One holds 1 twice; the other holds 0 and 53, just outside the ids 1 to 52. The last
  // one does not read as numbers to its end.
  struct Case {
    const char* what;
    std::string cards;
  } cases[] = {{"twelve", joined({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
               {"a repeat", joined({1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
               {"not a card", joined({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 53})},
               {"garbage", "1,2,x"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    openTwo();
    auto* r = new BINStartMatchResponse();
    r->set_responsecode(true);
    r->set_zoneid(12);
    r->set_countdowntimer(20000);
    auto* a = r->add_args();
    a->set_key("currentCards");
    a->set_value(k.cards);
    reply(r, 1010);
    // A deal that had begun would have cards on the table by now, so finding none means that it
    // never started.
    h.advance(3100);
    EXPECT_TRUE(table->getHand().empty());
    EXPECT_TRUE(h.findAll<OtherCardSprite>().empty());
    EXPECT_TRUE(h.findAll<MauBinhCardSprite>().empty());
  }
}

// --- the draggable card ---

class Drops : public CardSpriteMoveDelegate {
 public:
  // Stores each report instead of only the latest, so that a test can tell one drop from two.
  void onEventCardSpriteMove(int id, float x, float y, bool) override { calls.push_back({id, engine::Vec2(x, y)}); }
  std::vector<std::pair<int, engine::Vec2>> calls;
};

TEST_F(MauBinhTest, TheCardKeepsItsOffsetAndReportsTheDropOnce) {
  openTwo();
  Drops drops;
  MauBinhCardSprite* card = MauBinhCardSprite::createCard(Card(17), PosIndex(1, 0), 100, &drops);
  ASSERT_NE(card, nullptr);
  // With the anchor at the lower left corner, positions and touches compare directly. Touched at
  // (310, 320), the card at (300, 300) is held at an offset of (10, 20), so a move to (410, 350)
  // puts it at (400, 330).
  card->setAnchorPoint(engine::Vec2(0, 0));
  card->setPosition(300, 300);
  table->addChild(card, MauBinhCardSprite::kRestZOrder);
  h.frames(1);
  ASSERT_TRUE(h.touchBegan(engine::Vec2(310, 320)));
  // Changed only while the card is held. It has to return to kRestZOrder on release, or cards
  // dragged earlier would keep lying over their neighbours.
  EXPECT_EQ(card->getLocalZOrder(), MauBinhCardSprite::kDragZOrder);
  h.touchMoved(engine::Vec2(410, 350));
  EXPECT_EQ(card->getPosition(), engine::Vec2(400, 330));
  h.touchEnded(engine::Vec2(410, 350));
  ASSERT_EQ(drops.calls.size(), 1u);
  EXPECT_EQ(drops.calls[0].first, 17);
  // The point reported is the finger's, not the card's corner at (400, 330).
  EXPECT_EQ(drops.calls[0].second, engine::Vec2(410, 350));
  EXPECT_EQ(card->getLocalZOrder(), MauBinhCardSprite::kRestZOrder);
  EXPECT_FALSE(h.touchBegan(engine::Vec2(10, 10)));
  EXPECT_EQ(drops.calls.size(), 1u);
}

TEST(MauBinhPlayerTest, OrderAndCopies) {
  // The id is given as text and is above 4294967295, so it shows that userId keeps a full 64-bit
  // value. The seventh argument is the table index, 3 here and 1 for b, and b sorts first.
  MauBinhPlayer a("A", "5000000002", 0, 1, 2, 0, 3, 100001);
  MauBinhPlayer b("B", "7", 0, 1, 2, 0, 1, 100001);
  a.setStatus(MauBinhPlayer::kStatusWin);
  EXPECT_TRUE(b < a);
  // The status is no constructor argument and was set later, so this shows that a copy brings such
  // state along.
  MauBinhPlayer copy = a;
  EXPECT_EQ(copy.getStatus(), MauBinhPlayer::kStatusWin);
  EXPECT_EQ(copy.userId(), 5000000002LL);
  EXPECT_EQ(copy.getTableIndex(), 3);
}

}  // namespace
