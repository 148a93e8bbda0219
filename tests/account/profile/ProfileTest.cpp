/*
 * Opens the profile popup from the lobby, feeds it server answers and checks its labels, bars,
 * pictures and buttons along with the values kept in Common. Opening the profile sends request
 * 1212 for the own user id, and viewReply() supplies the answer that fills the page. Switching
 * tabs removes the page and builds it anew, which asks again. Further tests deliver link and
 * verification answers while the popup is open, and the last one compares picture paths without
 * any popup.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Avatar.h"
#include "ProfileFixture.h"
#include "bridge/JavaBridge.h"
#include "open_id_login.pb.h"
#include "verify.pb.h"

namespace accounttest {
namespace {

const std::string kAvatars = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";

TEST_F(ProfileTest, TheLobbysAvatarOpensTheProfileWhichAsksForTheOwnInformationOnce) {
  PopupUserInfo* p = openProfile();
  ASSERT_NE(p, nullptr) << "tag 332 on the lobby";
  ASSERT_NE(profile(), nullptr);
  ASSERT_EQ(senders.count(1212), 1);
  EXPECT_EQ(senders.last<BINViewUserInfoRequest>().targetuserid(), me);
  EXPECT_EQ(text(account::kDisplayNameTag), "C") << "before the answer";

  viewReply(ownInfo(me));
  EXPECT_EQ(text(account::kDisplayNameTag), "Người Chơi");
  // The id 5000000001 is above 4,294,967,295, the largest unsigned 32-bit number, so it would come
  // out changed if it were narrowed on the way to the label.
  EXPECT_EQ(text(account::kIdTag), "5000000001") << "the whole id";
  EXPECT_EQ(harness::Harness::text(profile()->getReliabilityLabel()), "5000000123");
  EXPECT_EQ(harness::Harness::text(profile()->getLevelLabel()), "12");
  EXPECT_EQ(harness::Harness::text(profile()->getVipLabel()), "3");
  EXPECT_EQ(harness::Harness::text(profile()->getCashLabel()), "1.234.567");
  EXPECT_EQ(harness::Harness::text(h.find(profile(), account::kLostTag)), "-2") << "7 played, 9 won: not clamped";
  // Multiplying 30,000,000 by 100 gives 3,000,000,000, beyond the signed 32-bit limit of
  // 2,147,483,647, so the percentage needs the wider type to reach 75.
  EXPECT_EQ(profile()->getExpBar()->getPercent(), 75.f) << "30,000,000 of 40,000,000, in 64 bits";
  EXPECT_EQ(profile()->getVipBar()->getPercent(), 25.f);
  EXPECT_EQ(profile()->getAvatarPicture()->describeImage(), kAvatars + "avatar100007.txt");
  Common* c = Common::getInstance();
  EXPECT_EQ(c->getCash(), 1234567);
  EXPECT_EQ(c->getGold(), 89);
  EXPECT_EQ(c->getExp(), 30000000);
  EXPECT_EQ(c->getMaxExp(), 40000000);

  harness::expectButtonsReachable(p);
  const std::string dir = PROFILE_SCREENSHOT_DIR;
  // Creates missing parent folders too and accepts a folder that already exists, so repeated runs
  // work.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/profile.png"));

  // The shown tab again: nothing rebuilt, nothing asked.
  NodeHoSo* shown = profile();
  h.tap(p->getTabIndex(0));
  h.advance(300);
  EXPECT_EQ(profile(), shown);
  EXPECT_EQ(senders.count(1212), 1);
}

TEST_F(ProfileTest, SwitchingToTheHistoriesAndBackRebuildsTheProfile) {
  int built = 0;
  // The hook supplies the page for the second tab and counts how often it is asked. Its node takes
  // the full width and height it is given.
  personalInfoHooks().historiesTab = [&](float w, float hgt, float) {
    ++built;
    engine::Node* n = engine::Node::create();
    n->setContentSize(engine::Size(w, hgt));
    return n;
  };
  PopupUserInfo* p = openProfile();
  ASSERT_NE(p, nullptr);
  h.tap(p->getTabIndex(1));
  h.advance(300);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(profile(), nullptr);
  EXPECT_NE(p->getContentArea()->getChildByTag(PopupUserInfo::kHistoriesTabTag), nullptr);
  h.tap(p->getTabIndex(1));
  h.advance(300);
  EXPECT_EQ(built, 1) << "shown: not rebuilt";
  h.tap(p->getTabIndex(0));
  h.advance(300);
  EXPECT_NE(profile(), nullptr);
  // One request came from opening the popup and one from building the profile again; the time
  // spent on the histories tab added none.
  EXPECT_EQ(senders.count(1212), 2);
}

// The answer for user 42 is well formed and successful, so only the comparison of ids can keep it
// out of the labels and of Common. The refused answer carries the own information and must be
// ignored all the same.
TEST_F(ProfileTest, AnotherUsersInformationFillsNothing) {
  openProfile();
  BINUserInfo other = ownInfo(42);
  viewReply(other);
  EXPECT_EQ(text(account::kDisplayNameTag), "C");
  EXPECT_EQ(Common::getInstance()->getCash(), 10);
  EXPECT_EQ(Common::getInstance()->getMaxExp(), 0);
  viewReply(ownInfo(me), false, 0, "Không tìm thấy");
  EXPECT_EQ(text(account::kDisplayNameTag), "C") << "a refusal changes nothing";
  EXPECT_EQ(messageBox(), "Không tìm thấy");
}

TEST_F(ProfileTest, AvatarPicturesAndBars) {
  openProfile();
  // The percentages are whole and kept within 0 to 100: 300 of 200 gives 100, -5 of 10 gives 0 and
  // 1 of 3 gives 33. A maximum of zero or below gives 0 and no division. Avatar ids below 100000
  // show picture 0.
  const struct {
    int avatar;
    std::int64_t exp, maxExp;
    std::int64_t vipPoint, maxPoint;
    const char* picture;
    float expPercent, vipPercent;
  } cases[] = {
      {99999, 30000000, 40000000, 1, 0, "avatar0.txt", 75.f, 0.f},
      {0, 5, 0, 300, 200, "avatar0.txt", 0.f, 100.f},
      {100000, 50, -1, -5, 10, "avatar100000.txt", 0.f, 0.f},
      {100021, 3000000000LL, 4000000000LL, 1, 3, "avatar100021.txt", 75.f, 33.f},
  };
  // The same open profile is filled again by every row, so a value left over from the row before
  // would show as a failure.
  for (const auto& k : cases) {
    BINUserInfo info = ownInfo(me);
    info.set_avatarid(k.avatar);
    info.set_exp(k.exp);
    info.mutable_level()->set_maxexp(k.maxExp);
    info.set_vippoint(k.vipPoint);
    info.mutable_viplevel()->set_maxpoint(k.maxPoint);
    viewReply(info);
    EXPECT_EQ(profile()->getAvatarPicture()->describeImage(), kAvatars + k.picture) << k.avatar;
    EXPECT_EQ(profile()->getExpBar()->getPercent(), k.expPercent) << k.exp << "/" << k.maxExp;
    EXPECT_EQ(profile()->getVipBar()->getPercent(), k.vipPercent) << k.vipPoint << "/" << k.maxPoint;
  }
}

TEST_F(ProfileTest, LinkButtonsShowForAccountLoginsOnlyAndHideAfterALink) {
  // Login types 2 and 3 hide both link buttons and type 1 shows them. The type is set before the
  // profile opens, and the popup is removed so that the next round starts from the lobby.
  for (int type : {2, 3}) {
    Common::getInstance()->setLoginType(type);
    openProfile();
    EXPECT_FALSE(harness::Harness::visibleInTree(profile()->getFacebookButton())) << type;
    EXPECT_FALSE(harness::Harness::visibleInTree(profile()->getGoogleButton())) << type;
    popup()->removeFromParent();
  }
  Common::getInstance()->setLoginType(1);
  openProfile();
  ASSERT_TRUE(harness::Harness::visibleInTree(profile()->getGoogleButton()));
  bridge::setJavaCallRecording(true);
  // Emptied just before the tap, so that whatever is recorded was caused by the Google button.
  bridge::clearJavaCalls();
  h.tap(profile()->getGoogleButton());
  EXPECT_FALSE(bridge::javaCalls().empty()) << "the Google sign-in asked of the Java side";
  bridge::setJavaCallRecording(false);

  auto* refused = new BINOpenIdConnectResponse();
  refused->set_responsecode(false);
  refused->set_message("Tài khoản đã được liên kết");
  reply(refused, 1254);
  EXPECT_TRUE(harness::Harness::visibleInTree(profile()->getGoogleButton()));
  EXPECT_EQ(messageBox(), "Tài khoản đã được liên kết");

  auto* linked = new BINOpenIdConnectResponse();
  linked->set_responsecode(true);
  reply(linked, 1254);
  // One successful link hides both buttons, although only the Google one was tapped.
  EXPECT_FALSE(profile()->getFacebookButton()->isVisible());
  EXPECT_FALSE(profile()->getGoogleButton()->isVisible());
}

TEST_F(ProfileTest, TheVerificationResultIsTakenWhileTheProfileIsOpen) {
  openProfile();
  ASSERT_NE(popup(), nullptr);
  // Set to false first, so that a true afterwards can only come from the answer.
  Common::getInstance()->setAccountVerify(false);
  auto* verified = new BINUserVerifyResponse();
  verified->set_responsecode(true);
  verified->set_userverified(true);
  verified->set_message("Xác thực thành công");
  reply(verified, 1232);
  EXPECT_TRUE(Common::getInstance()->getAccountVerify());
  EXPECT_EQ(messageBox(), "Xác thực thành công");
  EXPECT_TRUE(NetworkManager::getInstance()->listEvent.empty()) << "nothing left at the head of the queue";
}

// The profile's replies that carry no message open no box.
TEST_F(ProfileTest, RepliesWithoutAMessageOpenNoBox) {
  openProfile();
  ASSERT_NE(popup(), nullptr);
  auto* linked = new BINOpenIdConnectResponse();
  linked->set_responsecode(true);
  reply(linked, 1254);
  // No edit was sent in this test, so this also covers an edit answer that has nothing waiting for
  // it.
  editReply(true);
  viewReply(ownInfo(me));
  auto* verified = new BINUserVerifyResponse();
  verified->set_responsecode(true);
  reply(verified, 1232);
  // Gives a box the time to appear before its absence is checked.
  h.advance(300);
  EXPECT_TRUE(h.findAll<PopupMessageBox>().empty());
}

TEST_F(ProfileTest, TheRoomListOpensTheSameProfile) {
  // Checked first because an unset hook can't be called; the assertion ends the test instead.
  ASSERT_TRUE(roomListHooks().personalInfoPopup);
  UIPopup* p = roomListHooks().personalInfoPopup("x", 2, 0);
  EXPECT_NE(dynamic_cast<PopupUserInfo*>(p), nullptr);
}

}  // namespace
}  // namespace accounttest

namespace accounttest {
namespace {

TEST(ProfilePictures, OwnPicturesFromTheFirstOwnIdUpAndPictureZeroBelow) {
  const std::string folder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";
  // The boundary is tried on both sides: 99999 falls back to picture 0 and 100000 has its own.
  // There is no upper limit, so 100030 also gets its own name.
  const struct {
    std::int64_t id;
    const char* picture;
  } cases[] = {{-1, "avatar0.txt"}, {99999, "avatar0.txt"}, {100000, "avatar100000.txt"},
               {100030, "avatar100030.txt"}};
  for (const auto& k : cases) {
    EXPECT_EQ(account::avatarPicture(k.id), folder + k.picture) << k.id;
  }
  // The profile's pictures are the lists' pictures.
  for (std::int64_t id : {INT64_MIN, std::int64_t{-1}, std::int64_t{0}, std::int64_t{99999}, std::int64_t{100000},
                          std::int64_t{100022}, INT64_MAX}) {
    // Both functions have to agree at the two ends of the 64-bit range as well, where narrowing an
    // id to 32 bits in one of them would give another picture.
    EXPECT_EQ(account::avatarPicture(id), Avatar::listPicturePath(id)) << id;
  }
}

}  // namespace
}  // namespace accounttest
