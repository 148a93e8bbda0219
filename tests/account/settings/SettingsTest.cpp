/*
 * Drives the settings popup by tapping its rows and checks each switch in three places: the
 * picture on its toggle, the stored preference, and the requests caught in senders. Rows 23, 24
 * and 25 change on the client alone. Row 27 sends request 1216 and changes only when settingReply
 * delivers a success, with at most one request outstanding. Tests open the popup first, tap, then
 * answer. Preferences and the Common flags outlive a popup, so values set for one case are put
 * back before the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AccountFixture.h"
#include "MButton.h"
#include "Settings.h"
#include "UIPopup.h"
#include "engine/UserDefault.h"
#include "harness/WidgetHarness.h"
#include "settings/PopupSetting.h"
#include "update_user_setting.pb.h"

namespace accounttest {
namespace {

const std::string kOn = "4b976abac6deb06684dfa79ef0554015/setting_on.txt";
const std::string kOff = "4b976abac6deb06684dfa79ef0554015/setting_off.txt";

class SettingsTest : public AccountTest {
 protected:
  // Common is one object for the whole process, so flags raised by a test would still be up in the
  // next one.
  void TearDown() override {
    Common::getInstance()->setAutoDenyInvitation(false);
    Common::getInstance()->setAutoReady(false);
    AccountTest::TearDown();
  }
  // The table's settings button, as a person reaches it.
  PopupSetting* openSettings() {
    openTable();
    table->menuCallBack(PlayScene::kSettingTag);
    h.advance(400);
    return findPopup();
  }
  // Gives null when no popup is up, so tests assert on the result before they look for rows in it.
  PopupSetting* findPopup() {
    auto all = h.findAll<PopupSetting>();
    return all.empty() ? nullptr : all.front();
  }
  // Finds the row by tag, then its toggle child. If either is missing the result is an empty
  // string, which matches neither kOn nor kOff, so the comparison fails without a null
  // dereference.
  std::string indicator(PopupSetting* popup, int tag) {
    engine::Node* row = h.find(popup, tag);
    engine::Node* i = row ? row->getChildByTag(MButton::kSettingToggleTag) : nullptr;
    return i ? i->describeImage() : std::string();
  }
  // The answer carries only success or refusal, no setting values. The popup therefore has to take
  // the new value from what it asked for.
  void settingReply(bool ok) {
    auto* r = new BINUpdateUserSettingResponse();
    r->set_responsecode(ok);
    if (!ok) r->set_message("refused");
    reply(r, 1216);
  }
  const BINUpdateUserSettingRequest& lastSetting() { return senders.last<BINUpdateUserSettingRequest>(); }
};

TEST_F(SettingsTest, AFreshInstallationShowsEverySwitchOn) {
  PopupSetting* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  for (int tag : {23, 24, 25, 27}) EXPECT_EQ(indicator(popup, tag), kOn) << tag;
  harness::expectButtonsReachable(popup);
  const std::string dir = SETTINGS_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/settings.png"));
}

TEST_F(SettingsTest, LocalSwitchesFlipAtOnce) {
  PopupSetting* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  // Pairs each row's tag with the preference key it writes. The keys must match the stored ones
  // letter for letter, "vibarte" included.
  const struct {
    int tag;
    const char* key;
  } rows[] = {{23, "music"}, {24, "sound"}, {25, "vibarte"}};
  for (const auto& r : rows) {
    h.tap(h.find(popup, r.tag));
    EXPECT_FALSE(getPrefs(r.key)) << r.key;
    EXPECT_EQ(indicator(popup, r.tag), kOff) << r.key;
    h.tap(h.find(popup, r.tag));
    EXPECT_TRUE(getPrefs(r.key)) << r.key;
    EXPECT_EQ(indicator(popup, r.tag), kOn) << r.key;
  }
  // Looks at requests of every type, not only 1216.
  EXPECT_TRUE(senders.types().empty()) << "nothing asked of the server";
}

TEST_F(SettingsTest, RefusingInvitationsAsksTheServerWithTheStoredAutoReady) {
  engine::UserDefault::getInstance()->setBoolForKey("autoready", false);
  PopupSetting* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  h.tap(h.find(popup, 27));
  ASSERT_EQ(senders.count(1216), 1);
  EXPECT_FALSE(lastSetting().autoready());
  // The stored denyinvites is true, so the first tap asks for false. After the success below it is
  // false, and the second tap asks for true.
  EXPECT_FALSE(lastSetting().autodenyinvitation()) << "the opposite of the stored value";
  EXPECT_TRUE(getPrefs("denyinvites")) << "nothing changes before the answer";
  EXPECT_EQ(indicator(popup, 27), kOn);
  // The success is what commits the change: preference, picture and the flag in Common move
  // together.
  settingReply(true);
  EXPECT_FALSE(getPrefs("denyinvites"));
  EXPECT_EQ(indicator(popup, 27), kOff);
  EXPECT_FALSE(Common::getInstance()->isAutoDenyInvitation());
  // And back.
  h.tap(h.find(popup, 27));
  EXPECT_TRUE(lastSetting().autodenyinvitation());
  settingReply(true);
  EXPECT_TRUE(getPrefs("denyinvites"));
  EXPECT_TRUE(Common::getInstance()->isAutoDenyInvitation());
}

TEST_F(SettingsTest, TheAnswerStoresWhatWasAskedWhateverWasTappedSince) {
  PopupSetting* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  // Starts the flag at true so that the false expected after the answer can only come from
  // handling that answer.
  Common::getInstance()->setAutoDenyInvitation(true);
  h.tap(h.find(popup, 27));
  // Another row is tapped while 1216 is outstanding, to show that the answer is applied to the row
  // that asked and not to the last one tapped.
  h.tap(h.find(popup, 23));
  EXPECT_FALSE(getPrefs("music")) << "music flips at once";
  // This tap is dropped, not queued. Were it to count, the final value could swing back to true.
  h.tap(h.find(popup, 27));
  EXPECT_EQ(senders.count(1216), 1) << "one request at a time";
  settingReply(true);
  EXPECT_FALSE(getPrefs("denyinvites"));
  EXPECT_FALSE(Common::getInstance()->isAutoDenyInvitation());
  EXPECT_EQ(indicator(popup, 27), kOff);
  EXPECT_FALSE(getPrefs("music"));
}

TEST_F(SettingsTest, ARefusalChangesNothing) {
  PopupSetting* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  Common::getInstance()->setAutoDenyInvitation(true);
  h.tap(h.find(popup, 27));
  settingReply(false);
  EXPECT_TRUE(getPrefs("denyinvites"));
  EXPECT_TRUE(Common::getInstance()->isAutoDenyInvitation());
  EXPECT_EQ(indicator(popup, 27), kOn);
  // A refusal ends the request as well, so the row is free again and the count goes from 1 to 2.
  h.tap(h.find(popup, 27));
  EXPECT_EQ(senders.count(1216), 2) << "a new tap asks again";
}

TEST_F(SettingsTest, EveryOpenerHasThePopup) {
  for (const auto& factory : {showGameLinks().settingsPopup, roomListHooks().settingsPopup,
                              playSceneHooks().settingsPopup, appRegistry().settingsPopup}) {
    ASSERT_TRUE(factory);
    UIPopup* popup = factory("Cài đặt", 0, 0);
    // The cast gives null both for a null popup and for one of another class, so one check covers
    // both.
    ASSERT_NE(dynamic_cast<PopupSetting*>(popup), nullptr);
  }
}

// A refuse-invitations request that gets no reply does not lock its row:
// once the request has ended the row takes a tap again.
TEST_F(SettingsTest, TheServerRowTakesATapAgainOnceItsRequestIsOver) {
  const struct {
    const char* name;
    bool closeConnection;  // else the request times out
  } rows[] = {{"timed out", false}, {"connection closed", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The counts below are exact, so each round starts with no recorded requests.
    senders.sent.clear();
    PopupSetting* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    h.tap(h.find(popup, 27));
    h.tap(h.find(popup, 27));
    EXPECT_EQ(senders.count(1216), 1) << "one request at a time";
    if (row.closeConnection) {
      NetworkManager::getInstance()->closeConnection();
      h.frames(2);
    } else {
      // Unanswered in time, it keeps its place until its late answer.
      h.advance(31000);
      // Running out of time does not free the row; only the late answer does.
      h.tap(h.find(popup, 27));
      EXPECT_EQ(senders.count(1216), 1) << "its answer may still come";
      settingReply(true);
      EXPECT_EQ(indicator(popup, 27), kOff) << "the late answer settles it";
      // The old popup has to go, since findPopup returns the first one it finds.
      popup->removeFromParentAndCleanup(true);
      // The success stored false. Without this reset the next round's tap would ask for true and
      // its picture would end on, not off.
      engine::UserDefault::getInstance()->setBoolForKey(KEY_DENY_INVITES, true);
      continue;
    }
    h.tap(h.find(popup, 27));
    // One request from before the close and one from after it.
    EXPECT_EQ(senders.count(1216), 2);
    settingReply(true);
    EXPECT_EQ(indicator(popup, 27), kOff);
    popup->removeFromParentAndCleanup(true);
    engine::UserDefault::getInstance()->setBoolForKey(KEY_DENY_INVITES, true);
  }
  NetworkManager::getInstance()->setListening(true);
}

}  // namespace
}  // namespace accounttest
