/*
 * Checks the player's seat: how it cuts names and picks pictures, its card pile and badges, the
 * panel a tap opens, and the bet plate of PlayCardAvatar. The static rules are tested without a
 * scene. The other tests use the table fixture, put a seat into main, tap it through the harness
 * and read the requests from senders. The user, owner and zone ids come from the Common singleton
 * and are set before the tap, because they decide whether it asks for the own information or opens
 * a panel, and whether that panel can kick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Avatar.h"
#include "TableFixture.h"
#include "engine/SpriteFrameCache.h"
#include "update_money.pb.h"
#include "friend.pb.h"
#include "send_text_emoticon.pb.h"
#include "kick_player_out.pb.h"

namespace {

class AvatarTest : public lobbytest::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The panel as the package draws it: a 600 x 160 plate, a 420 x 100
    // strip of 60 x 60 items, 100 x 60 side buttons.
    picture("background_nem.txt", 600, 160);
    picture("content_nem.txt", 420, 100);
    for (const char* item : {"sprite_daibac.txt", "sprite_dep.txt", "sprite_beer.txt", "sprite_cachua.txt",
                             "sprite_trung.txt", "sprite_hoahong.txt"})
      picture(item, 60, 60);
    picture("btn_thongtin.txt", 100, 60);
    picture("btn_duoi.txt", 100, 60);
  }
  Avatar* seat(std::int64_t userId, int position = 1) {
    Avatar* a = Avatar::create();
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_NE(a, nullptr);
    // The user id is passed as text. The 3 is the room index, which the kick request carries
    // later.
    a->loadAvatar(100005, position, std::to_string(userId), "player", "1234567", 3, true);
    a->setPosition(640, 360);
    main->addChild(a);
    return a;
  }
};

TEST(AvatarNames, CutBetweenCharacters) {
  // The limit without spaces is 13 bytes: 13 letters stay whole, 14 are cut to 13 plus dots. Seven
  // two-byte characters make 14 bytes; byte 13 would split the seventh, so six are kept. "ab cd ef
  // gh ij" has 14 characters and keeps 12, the last of them a space.
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"abcdefghijklm", "abcdefghijklm"},
      {"abcdefghijklmn", "abcdefghijklm..."},
      {"short", "short"},
      // Without spaces the cut is by bytes, but never inside a character.
      {"\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91", "\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91\xC4\x91..."},
      // With spaces: at most 12 characters.
      {"ab cd ef gh ij", "ab cd ef gh ..."},
      {"ab cd ef gh", "ab cd ef gh"},
  };
  for (const Case& c : cases) EXPECT_EQ(Avatar::getDisplayNameSubTextX(c.name), c.shown) << c.name;
}

TEST(AvatarPictures, UnknownIdsShowTheFirstPicture) {
  // 100021 is the last id with its own picture, and 100022 falls back to the first, 100000. An id
  // below the range is used as it is, so 0 gives avatar0.txt.
  struct Case {
    int id;
    const char* file;
  } cases[] = {{100021, "avatar100021.txt"}, {100022, "avatar100000.txt"}, {200000, "avatar100000.txt"},
               {100000, "avatar100000.txt"}, {0, "avatar0.txt"}};
  for (const Case& c : cases) {
    std::string path = Avatar::picturePath(c.id);
    EXPECT_EQ(path.substr(path.rfind('/') + 1), c.file) << c.id;
  }
}

// The seat and the lists read an id differently: the seat caps unknown
// ids at the first picture, a list shows picture 0 below the first one.
TEST(AvatarPictures, SeatAndListRulesAtAndAroundTheirThresholds) {
  // A null seat marks an id that doesn't fit the int picturePath() takes; there just the list rule
  // is checked. The list keeps every id from 100000 up, even those the seat replaces.
  struct Case {
    std::int64_t id;
    const char* seat;
    const char* list;
  } cases[] = {
      {INT64_MIN, nullptr, "avatar0.txt"},
      {INT32_MIN, "avatar-2147483648.txt", "avatar0.txt"},
      {-1, "avatar-1.txt", "avatar0.txt"},
      {0, "avatar0.txt", "avatar0.txt"},
      {99999, "avatar99999.txt", "avatar0.txt"},
      {100000, "avatar100000.txt", "avatar100000.txt"},
      {100001, "avatar100001.txt", "avatar100001.txt"},
      {100021, "avatar100021.txt", "avatar100021.txt"},
      {100022, "avatar100000.txt", "avatar100022.txt"},
      {INT32_MAX, "avatar100000.txt", "avatar2147483647.txt"},
      {INT64_MAX, nullptr, "avatar9223372036854775807.txt"},
  };
  const std::string folder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";
  for (const Case& c : cases) {
    if (c.seat) {
      EXPECT_EQ(Avatar::picturePath(static_cast<int>(c.id)), folder + c.seat) << c.id;
    }
    EXPECT_EQ(Avatar::listPicturePath(c.id), folder + c.list) << c.id;
  }
}

TEST_F(AvatarTest, LoadShowsNameBalanceAndWaitingDim) {
  Avatar* a = Avatar::create();
  ASSERT_NE(a, nullptr);
  // A waiting player, as the last argument is false: the picture is dimmed to opacity 100 until
  // showPlayer(true) restores 255. The user id is above 2^32 and must survive the way from text to
  // number.
  a->loadAvatar(100022, 2, "9000000001", "abcdefghijklmnop", "1234567", 4, false);
  EXPECT_EQ(a->getUserId(), 9000000001LL);
  EXPECT_EQ(a->getPositionIndex(), 2);
  EXPECT_EQ(a->getRoomIndex(), 4);
  EXPECT_FALSE(a->isPlayer());
  EXPECT_EQ(a->getNameLabel()->getString(), "abcdefghijklm...");
  EXPECT_EQ(a->getMoneyLabel()->getString(), Common::numberFormatWithCommas(1234567));
  EXPECT_EQ(a->getPicture()->getOpacity(), 100);
  a->showPlayer(true);
  EXPECT_EQ(a->getPicture()->getOpacity(), 255);
}

TEST_F(AvatarTest, CardPile) {
  Avatar* a = seat(42);
  a->loadCardCover(60, 1, 13, false);
  ASSERT_NE(a->getCardBack(), nullptr);
  EXPECT_EQ(a->getCardCountLabel()->getString(), "13");

  // A count of zero hides the pile and its number, and the next positive count brings both back.
  a->setNumberCard(0);
  EXPECT_FALSE(a->getCardBack()->isVisible());
  EXPECT_FALSE(a->getCardCountLabel()->isVisible());
  EXPECT_EQ(a->getNumberCard(), 0);

  a->setNumberCard(7);
  EXPECT_TRUE(a->getCardBack()->isVisible());
  EXPECT_TRUE(a->getCardCountLabel()->isVisible());
  EXPECT_EQ(a->getCardCountLabel()->getString(), "7");

  // After this call a new count is stored but not shown, unlike after a count of zero.
  a->hideCardCover();
  a->setNumberCard(5);
  EXPECT_FALSE(a->getCardCountLabel()->isVisible());
  EXPECT_EQ(a->getNumberCard(), 5);
}

TEST_F(AvatarTest, OwnCountHiddenOnSeatZero) {
  Avatar* a = seat(42, 0);
  a->loadCardCover(60, 0, 13, true);
  EXPECT_FALSE(a->getCardCountLabel()->isVisible());
}

TEST(AvatarPile, CoverBesideTheSeat) {
  const engine::Size avatar(100, 120), cover(60, 90);
  // Seats 0 and 3 have the pile on the right, with x 120 past the seat's width of 100; seats 1 and
  // 2 have it on the left, before the edge at 0. Seat 4 belongs to neither side and gets x 0.
  struct Case {
    int seat;
    float x;
  } cases[] = {{0, 120}, {3, 120}, {1, -80}, {2, -80}};
  for (const Case& c : cases) {
    engine::Vec2 p = Avatar::getCardCoverPostion(c.seat, avatar, cover);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.seat;
    EXPECT_NEAR(p.y, 60 - 54, 1e-4) << c.seat;
  }
  EXPECT_FLOAT_EQ(Avatar::getCardCoverPostion(4, avatar, cover).x, 0);
}

TEST_F(AvatarTest, AnimationFramesComeFromTheCacheInOrder) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  // Frame 3 is left out on purpose. Numbers start at 1, so a count of 4 asks for win_1 to win_4,
  // and the frame after the gap moves up to index 2.
  for (int i : {1, 2, 4}) {
    engine::SpriteFrame* f = engine::SpriteFrame::create("sheet.png", engine::Rect(0, 0, 10, 10));
    ASSERT_NE(f, nullptr);
    cache->addSpriteFrame(f, "win_" + std::to_string(i) + ".png");
  }
  const auto frames = Avatar::getAnimation("win_%d.png", 4);
  ASSERT_EQ(frames.size(), 3u) << "the missing third frame is left out";
  EXPECT_EQ(frames[0], cache->getSpriteFrameByName("win_1.png"));
  EXPECT_EQ(frames[2], cache->getSpriteFrameByName("win_4.png"));
  EXPECT_TRUE(Avatar::getAnimation("win_%d.png", 0).empty());
  // The cache is shared, so the frames are removed before other tests look there.
  cache->removeSpriteFrames();
}

// No seat builds the exit marker; a seat of a later game may.
class MarkedSeat : public Avatar {
 public:
  static MarkedSeat* create() { return engine::createAutoreleased<MarkedSeat>(); }
  // Has to run before loadExitRoom(), which sizes and places a marker that already exists.
  void buildMarker() {
    exitMarker = engine::Sprite::create("marker.png");
    addChild(exitMarker);
  }
};

TEST_F(AvatarTest, ExitMarkerSizedBesideTheSeatAndHidden) {
  Avatar* plain = seat(42);
  // Without a marker both calls must do nothing and must not create one.
  plain->loadExitRoom(40, 1, 0);
  plain->hideExitRoom();
  EXPECT_EQ(plain->getExitMarker(), nullptr);

  // The size is registered before the sprite is made. A width of 40 from a picture 20 wide gives
  // scale 2, and the height of 30 becomes 60, hence the 40 x 60 used for the expected position.
  picture("marker.png", 20, 30);
  MarkedSeat* a = MarkedSeat::create();
  main->addChild(a);
  a->buildMarker();
  ASSERT_NE(a->getExitMarker(), nullptr);
  a->loadExitRoom(40, 1, 0);
  engine::Sprite* marker = a->getExitMarker();
  EXPECT_FLOAT_EQ(marker->getScale(), 2.f);
  EXPECT_FALSE(marker->isVisible());
  const engine::Size pictureSize = a->getPicture()->getContentSize();
  EXPECT_EQ(marker->getPosition(), Avatar::getCardCoverPostion(1, pictureSize, engine::Size(40, 60)));
  // loadExitRoom() left the marker hidden, so it is shown first to give hideExitRoom() something
  // to change.
  marker->setVisible(true);
  a->hideExitRoom();
  EXPECT_FALSE(marker->isVisible());
}

TEST_F(AvatarTest, BadgeLifetimes) {
  Avatar* a = seat(42);
  const auto before = a->getChildrenCount();
  a->setLose(3);
  a->setDraw(2);
  EXPECT_EQ(a->getChildrenCount(), before + 2);
  // The draw badge lasts its full 2 seconds and the lose badge 3 - 0.5 = 2.5. The checks at 2.1
  // and 2.6 seconds fall just after each end.
  h.advance(2100);
  EXPECT_EQ(a->getChildrenCount(), before + 1);  // the draw badge is gone
  h.advance(500);
  EXPECT_EQ(a->getChildrenCount(), before);  // the lose badge leaves half a second early
  a->setLose(0);                              // never a negative wait
  h.advance(50);
  EXPECT_EQ(a->getChildrenCount(), before);
}

TEST_F(AvatarTest, KeptBadgesOnlyToggle) {
  Avatar* a = seat(42);
  a->showPassUp(true);
  EXPECT_TRUE(a->getPassUp());
  engine::Node* pass = a->getChildByTag(Avatar::kPassUpTag);
  ASSERT_NE(pass, nullptr);
  // The badge is made on first use and then shown or hidden. An equal child count proves that
  // showing it again adds no second one, and ten seconds later the same node is still there.
  const auto count = a->getChildrenCount();
  a->showPassUp(false);
  a->showPassUp(true);
  EXPECT_EQ(a->getChildrenCount(), count);
  EXPECT_TRUE(pass->isVisible());
  h.advance(10000);
  EXPECT_EQ(a->getChildByTag(Avatar::kPassUpTag), pass);
}

TEST_F(AvatarTest, TappingTheOwnSeatAsksForOwnInformation) {
  // The same id as the seat's, and above 2^32, so a comparison in 32 bits would not be enough.
  Common::getInstance()->setUserId(7000000000LL);
  Avatar* a = seat(7000000000LL, 0);
  ASSERT_TRUE(h.tap(a));
  EXPECT_EQ(main->getChildByTag(Avatar::kPanelTag), nullptr);
  ASSERT_EQ(senders.types(), std::vector<int>{1212});
  EXPECT_EQ(senders.last<BINViewUserInfoRequest>().targetuserid(), 7000000000LL);
}

TEST_F(AvatarTest, PanelOfAnotherSeatThrowsItems) {
  Common::getInstance()->setUserId(1);
  Common::getInstance()->setZoneId(5);
  Avatar* a = seat(42);
  ASSERT_TRUE(h.tap(a));
  engine::Node* panel = main->getChildByTag(Avatar::kPanelTag);
  ASSERT_NE(panel, nullptr);
  // The user isn't the room's owner, so the panel has no kick button.
  EXPECT_EQ(h.find(panel, Avatar::kKickButtonTag), nullptr);
  engine::Node* info = h.find(panel, Avatar::kInfoButtonTag);
  ASSERT_NE(info, nullptr);
  // An item's tag is also the id sent in the request: tapping 297 sends textemoticonid 297 to the
  // seat's user, in the zone set above.
  engine::Node* egg = h.find(panel, 297);
  ASSERT_NE(egg, nullptr);
  ASSERT_TRUE(h.tap(egg));
  // Throwing an item closes the panel, so panel and the nodes found in it must not be used from
  // here on.
  EXPECT_EQ(main->getChildByTag(Avatar::kPanelTag), nullptr);
  ASSERT_EQ(senders.types(), std::vector<int>{1025});
  const auto& throwItem = senders.last<BINSendTextEmoticonRequest>();
  EXPECT_EQ(throwItem.zoneid(), 5);
  EXPECT_EQ(throwItem.textemoticonid(), 297);
  EXPECT_EQ(throwItem.targetuserid(), 42);
}

TEST_F(AvatarTest, OwnerGetsTheKickButton) {
  Common::getInstance()->setUserId(1);
  // Equal to the user id, which makes this user the owner and adds the kick button.
  Common::getInstance()->setOwnerUserId(1);
  Common::getInstance()->setZoneId(4);
  Avatar* a = seat(42);
  ASSERT_TRUE(h.tap(a));
  engine::Node* panel = main->getChildByTag(Avatar::kPanelTag);
  ASSERT_NE(panel, nullptr);
  engine::Node* kick = h.find(panel, Avatar::kKickButtonTag);
  engine::Node* info = h.find(panel, Avatar::kInfoButtonTag);
  ASSERT_NE(kick, nullptr);
  ASSERT_NE(info, nullptr);
  // With two buttons the information button sits at three quarters of the panel's height.
  EXPECT_FLOAT_EQ(info->getPositionY(), panel->getContentSize().height * 0.75f);
  ASSERT_TRUE(h.tap(kick));
  ASSERT_EQ(senders.types(), std::vector<int>{1023});
  EXPECT_EQ(senders.last<BINKickPlayerOutRequest>().kickeduserid(), 42);
  EXPECT_EQ(senders.last<BINKickPlayerOutRequest>().roomindex(), 3);
}

TEST_F(AvatarTest, TouchOutsideThePanelClosesIt) {
  Common::getInstance()->setUserId(1);
  Avatar* a = seat(42);
  // The seat moves towards one corner so that the tap near the opposite corner lands clear of the
  // panel.
  a->setPosition(100, 100);
  ASSERT_TRUE(h.tap(a));
  ASSERT_NE(main->getChildByTag(Avatar::kPanelTag), nullptr);
  h.tapAt(engine::Vec2(1270, 710));
  h.frames(1);
  EXPECT_EQ(main->getChildByTag(Avatar::kPanelTag), nullptr);
  // Closing the panel this way must not send a request.
  EXPECT_TRUE(senders.sent.empty());
}

class BetSeatTest : public lobbytest::TableTest {};

TEST_F(BetSeatTest, BetPlatePopsOnlyFromHidden) {
  PlayCardAvatar* a = PlayCardAvatar::create();
  ASSERT_NE(a, nullptr);
  main->addChild(a);
  a->setBetMoney(0);
  EXPECT_FALSE(a->getBgBetMoney()->isVisible());
  a->setBetMoney(5000);
  EXPECT_TRUE(a->getBgBetMoney()->isVisible());
  // From hidden, the plate starts at a tenth of its size and has grown to full size when 450 ms
  // have passed.
  EXPECT_FLOAT_EQ(a->getBgBetMoney()->getScale(), 0.1f);
  h.advance(450);
  EXPECT_FLOAT_EQ(a->getBgBetMoney()->getScale(), 1.f);
  // The plate is already visible, so just the amount changes: the scale stays at 1 and no action
  // is started.
  a->setBetMoney(8000);
  EXPECT_FLOAT_EQ(a->getBgBetMoney()->getScale(), 1.f);
  EXPECT_EQ(a->getBgBetMoney()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(a->getBetMoney(), 8000);
  a->setBetMoney(0);
  EXPECT_FALSE(a->getBgBetMoney()->isVisible());
}

TEST_F(BetSeatTest, BetStatusPictures) {
  PlayCardAvatar* a = PlayCardAvatar::create();
  ASSERT_NE(a, nullptr);
  auto* status = dynamic_cast<engine::Sprite*>(a->getBgBetMoney()->getChildByTag(PlayCardAvatar::kBetStatusTag));
  ASSERT_NE(status, nullptr);
  // Several codes share a picture: 1 and 6, 2 and 0, 7 and 8. The same sprite is reused for all
  // rows, so each call has to replace what the one before it left.
  struct Case {
    int code;
    const char* picture;
  } cases[] = {{1, "to.txt"}, {6, "to.txt"}, {2, "theo.txt"}, {0, "theo.txt"}, {3, "totat.txt"},
               {4, "bo.txt"}, {5, "nhuong.txt"}, {7, "cuoc.txt"}, {8, "cuoc.txt"}};
  for (const Case& c : cases) {
    a->showStatusBet(c.code);
    // The image name includes its folder; the part after the last slash is compared.
    std::string shown = status->getImageName();
    EXPECT_EQ(shown.substr(shown.rfind('/') + 1), c.picture) << c.code;
  }
}

}  // namespace
