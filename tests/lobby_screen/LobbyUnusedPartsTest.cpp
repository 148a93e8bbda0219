// The lobby's members and classes that no screen reaches yet: the activation
// notice, the mail badge after reading a mail, the touchable game item and
// the bare menu scene.
#include <gtest/gtest.h>

#include "ItemShowGame.h"
#include "LobbyFixture.h"
#include "MenuScene.h"
#include "PopupMessageBox.h"
#include "user_status.pb.h"

namespace lobbytest {
namespace {

// The notice needs an unverified account and at least one of card or SMS purchase. The first two
// rows each enable just one of them, so requiring both would fail.
TEST_F(LobbyTest, ActivationNoticeOnlyForAnUnverifiedAccountThatCanTopUpByPhone) {
  const struct {
    const char* name;
    bool verified, card, sms, shown;
  } cases[] = {{"UnverifiedCard", false, true, false, true},
               {"UnverifiedSms", false, false, true, true},
               {"Verified", true, true, true, false},
               {"NoPhoneTopUp", false, false, false, false}};
  for (const auto& c : cases) {
    Common* common = Common::getInstance();
    common->setAccountVerify(c.verified);
    common->setEnablePurchaseCard(c.card);
    common->setEnablePurchaseSms(c.sms);
    openLobby();
    lobby->showPopupActiveUser();
    auto* box = dynamic_cast<PopupMessageBox*>(lobby->getChildByTag(PopupMessageBox::kTag));
    ASSERT_EQ(box != nullptr, c.shown) << c.name;
    // Rows that expect no notice end here; the assertion above has already checked that its
    // absence is right.
    if (!box) continue;
    EXPECT_TRUE(harness::showsText(box, "TXT_NOT_AUTHEN_NOTIFY")) << c.name;
    EXPECT_EQ(box->getLocalZOrder(), 53) << c.name;
    ASSERT_NE(box->getDimLayer(), nullptr);
    EXPECT_EQ(box->getDimLayer()->getOpacity(), PopupMessageBox::kDimOpacity) << c.name;
    // OK only closes it: nothing is sent.
    const int before = static_cast<int>(senders.sent.size()) - senders.count(1239);
    h.tap(harness::Harness::find(box, PopupMessageBox::kOkTag));
    h.advance(300);
    EXPECT_EQ(lobby->getChildByTag(PopupMessageBox::kTag), nullptr) << c.name;
    EXPECT_EQ(static_cast<int>(senders.sent.size()) - senders.count(1239), before) << c.name;
  }
}

// The badge text hides the exact count above 9, so the test follows the number as well: 10 shows
// "9+", one mail read gives 9 and "9", and nine more reach 0, where the badge disappears.
TEST_F(LobbyTest, ReadingAMailInTheProfileLowersTheBadge) {
  openLobby();
  auto* status = new BINUserStatusResponse();
  status->set_responsecode(true);
  status->set_unreadmailcount(10);
  push(status, 1245);
  h.frames(1);
  ASSERT_TRUE(lobby->getMailBadge()->isVisible());
  EXPECT_EQ(lobby->getMailBadgeLabel()->getString(), "9+");

  // Without the profile popup open nothing changes.
  lobby->showNumberNewMail();
  EXPECT_EQ(lobby->getUnreadMailCount(), 10);

  // A bare node is enough, because the lobby recognises the open profile by this tag among its
  // children.
  engine::Node* profile = engine::Node::create();
  lobby->addChild(profile, 53, ShowGame::kProfilePopupTag);
  lobby->showNumberNewMail();
  EXPECT_EQ(lobby->getUnreadMailCount(), 9);
  EXPECT_EQ(lobby->getMailBadgeLabel()->getString(), "9");
  for (int i = 0; i < 9; ++i) lobby->showNumberNewMail();
  EXPECT_FALSE(lobby->getMailBadge()->isVisible());
  // The two empty hooks change nothing.
  lobby->gotoMenuDialog();
  lobby->scrollEvent(lobby, 0);
  EXPECT_EQ(lobby->getUnreadMailCount(), 0);
}

// Keeps the tags in order of arrival, so a test can check both when a touch is reported and how
// often.
class RecordingDelegate : public CardSpriteEventDelegate {
 public:
  void onCardSpriteEvent(int tag) override { tags.push_back(tag); }
  std::vector<int> tags;
};

TEST_F(LobbyTest, GameItemBouncesOnTouchAndReportsItsTagWhenTheTouchEnds) {
  // The item's scale comes from the picture's size, so that must be known before create(): 100 x
  // 50 stretched to 200 x 100 gives 2 on both axes.
  engine::PictureSizes::getInstance().registerSize("item.png", engine::Size(100, 50));
  openLobby();
  RecordingDelegate delegate;
  ItemShowGame* item = ItemShowGame::create("item.png", 64, engine::Size(200, 100), &delegate);
  ASSERT_NE(item, nullptr);
  EXPECT_FLOAT_EQ(item->getScaleX(), 2.f);
  EXPECT_FLOAT_EQ(item->getScaleY(), 2.f);
  EXPECT_EQ(item->getTag(), 64);
  item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Centred here and at most 200 x 100 large, the item stays far from the point (10, 10) touched
  // at the end.
  item->setPosition(400, 300);
  lobby->addChild(item, 60);

  ASSERT_TRUE(h.tapBegan(item));
  // Nothing is reported when the touch begins; the tag arrives only when it ends.
  EXPECT_TRUE(delegate.tags.empty());
  h.advance(100);
  // The bounce swells to about 1.2 after 100 ms, shrinks to about 0.9 by 300 ms and rests at
  // exactly 1 by 360 ms. The scale of 2 from create() is not restored. The tolerance allows for
  // frame steps that miss the peaks.
  EXPECT_NEAR(item->getScale(), 1.2f, 0.02f);
  h.advance(200);
  EXPECT_NEAR(item->getScale(), 0.9f, 0.02f);
  h.advance(60);
  EXPECT_FLOAT_EQ(item->getScale(), 1.f);
  ASSERT_TRUE(h.tapEnded(item));
  EXPECT_EQ(delegate.tags, std::vector<int>{64});

  // A touch outside it is not its own.
  h.touchBegan(engine::Vec2(10, 10));
  h.touchEnded(engine::Vec2(10, 10));
  EXPECT_EQ(delegate.tags.size(), 1u);
}

TEST_F(LobbyTest, MenuSceneIsAMainLayerWhoseDelegatesDoNothing) {
  h.run(engine::sceneWith<MenuScene>());
  auto* menu = dynamic_cast<MenuScene*>(h.mainLayer());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getTag(), 2000);
  // Taken before the two delegate calls, so anything they added to the scene would show as a
  // different count.
  const std::size_t children = menu->getChildrenCount();
  menu->onEventIconMiniGame(17);
  menu->onEventMoneyMiniGame(true, 5);
  h.frames(2);
  EXPECT_EQ(menu->getChildrenCount(), children);
  EXPECT_EQ(senders.sent.size(), 0u);
}

}  // namespace
}  // namespace lobbytest
