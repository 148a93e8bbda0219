/*
 * Checks the process-wide state object Common, the functions that store settings, and the senders
 * that put its session id into requests. Common is a singleton and keeps its values from test to
 * test, so the fixture resets it before and after each of its tests and gives it a fresh in-memory
 * credential store. Secrets belong in that store and plain settings in the engine's settings file,
 * which is why several tests flush the file and search its text. The sender tests install the
 * services first and take the session id provider out again at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Common.h"
#include "CoreConfig.h"
#include "Settings.h"
#include "credentials/CredentialStore.h"
#include "engine/Engine.h"
#include "harness/Harness.h"
#include "NetworkManager.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "update_user_setting.pb.h"

namespace {

// Common lives for the whole process; each test puts back what it uses.
class CommonState : public ::testing::Test {
 protected:
  // kNoSession makes the next getSessionId() read the credential store, so with a fresh store in
  // place the session starts out empty. Zone -1 and tag 0 together mean that no game is chosen.
  void SetUp() override {
    credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
    c->setSessionId(Common::kNoSession);
    c->setZoneId(-1);
    c->setGameTag(0);
    c->clearMiniGame();
    c->setUserName("");
    c->setDisplayName("");
    c->setCashMoneyName("");
    c->setGoldMoneyName("");
    c->setIdle(false);
  }
  // SetUp() installs a memory store of its own, so the store can be taken out only after that
  // call.
  void TearDown() override {
    SetUp();
    credentials::setStore(nullptr);
    LanguageManager::getInstance()->loadText("");
  }
  // Flushes before reading, so the text includes what was set just before. The file is read raw,
  // and a search finds a value wherever it stands.
  static std::string settingsFileText() {
    engine::UserDefault::getInstance()->flush();
    std::ifstream in(engine::UserDefault::getFilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Members are initialised in the order of declaration, so the harness is up before
  // Common::getInstance() runs.
  harness::Harness h;
  Common* c = Common::getInstance();
};

TEST_F(CommonState, ZoneIdFallsBackToTheGameTag) {
  struct Case {
    int tag;
    int zone;
  };
  const Case cases[] = {{56, -1}, {57, 10}, {58, 2}, {59, 4}, {60, -1}, {61, 17}, {62, 1}, {63, 3},
                        {64, 15}, {65, 21}, {66, -1}, {67, 5}, {68, 6},  {69, 18}, {70, 19}, {71, 20},
                        {72, 11}, {73, 12}, {74, -1}, {75, 23}, {76, -1}, {0, -1}};
  // The zone is still -1 from SetUp(), so each result comes from the tag alone; a tag without a
  // zone gives -1.
  for (const auto& k : cases) {
    c->setGameTag(k.tag);
    EXPECT_EQ(c->getZoneId(), k.zone) << "tag " << k.tag;
  }
  // Tag 67 alone would give zone 5, as in the table; the zone set explicitly wins.
  c->setGameTag(67);
  c->setZoneId(3);
  EXPECT_EQ(c->getZoneId(), 3);
}

TEST_F(CommonState, TitlesOfTheCurrentZone) {
  LanguageManager::getInstance()->loadText(R"({"TXT_TITLE_GAME_POKER": "Poker", "TXT_GAME_XOCXOC": "Xóc Xóc"})");
  struct Case {
    int zone;
    const char* title;
  };
  // Zone 5 has a text key but no loaded text, so the key itself comes back. Zones 17, 10 and 99
  // give an empty title.
  const Case cases[] = {{3, "Poker"}, {21, "Xóc Xóc"}, {5, "TXT_TITLE_GAME_TLMN"}, {17, ""}, {10, ""}, {99, ""}};
  for (const auto& k : cases) {
    c->setZoneId(k.zone);
    EXPECT_EQ(c->getTitleGame(), k.title) << k.zone;
  }
}

TEST_F(CommonState, OpenMiniGamesAreASet) {
  // The second 19 adds nothing and -1 is ignored. The order of opening is kept, so 19 stands
  // before 17.
  c->openMinigame(19);
  c->openMinigame(19);
  c->openMinigame(-1);
  c->openMinigame(17);
  EXPECT_EQ(c->getMiniGameZoneIds(), (std::vector<int>{19, 17}));
  // Closing a zone that is not open leaves the list as it is.
  c->closeMinigame(22);
  EXPECT_EQ(c->getMiniGameZoneIds(), (std::vector<int>{19, 17}));
  c->closeMinigame(19);
  EXPECT_EQ(c->getMiniGameZoneIds(), (std::vector<int>{17}));
  EXPECT_TRUE(c->isOpenMinigame());
  c->clearMiniGame();
  EXPECT_FALSE(c->isOpenMinigame());
}

TEST_F(CommonState, MiniGameZones) {
  // Runs past both ends of the list and over its gaps, 21 and 24.
  for (int z = -1; z <= 30; ++z) {
    const bool mini = z == 17 || z == 18 || z == 19 || z == 20 || z == 22 || z == 23 || z == 25;
    EXPECT_EQ(Common::inMiniGame(z), mini) << z;
  }
}

TEST_F(CommonState, AvatarIdsOutsideThePictureRangeShowTheFirst) {
  struct Case {
    int set;
    int got;
  };
  // 100000 and 100021 are the edges that are kept; one step beyond either, 99999 or 100022, falls
  // back to 100000.
  const Case cases[] = {{100021, 100021}, {100000, 100000}, {100022, 100000}, {5, 100000}, {99999, 100000}, {-1, 100000}};
  for (const auto& k : cases) {
    c->setAvatarId(k.set);
    EXPECT_EQ(c->getAvatarId(), k.got) << k.set;
  }
}

TEST_F(CommonState, DisplayNameFallsBackToTheAccountName) {
  c->setUserName("minh123");
  EXPECT_EQ(c->getDisplayName(), "minh123");
  c->setDisplayName("Minh");
  EXPECT_EQ(c->getDisplayName(), "Minh");
}

TEST_F(CommonState, MoneyTypeTellsWhichCurrencyExists) {
  struct Case {
    const char* cash;
    const char* gold;
    int type;
  };
  // 0 stands for both currencies, 1 for cash only and 2 for gold only. With neither name set the
  // answer is 1 too.
  const Case cases[] = {{"", "", 1}, {"Xu", "", 1}, {"", "Vàng", 2}, {"Xu", "Vàng", 0}};
  for (const auto& k : cases) {
    c->setCashMoneyName(k.cash);
    c->setGoldMoneyName(k.gold);
    EXPECT_EQ(c->getGameMoneyType(), k.type) << k.cash << "/" << k.gold;
  }
}

TEST_F(CommonState, FixedValues) {
  EXPECT_EQ(c->getOS(), 1);
  EXPECT_STREQ(c->getScreenShotPath(), "/sdcard/snapshot.jpg");
  EXPECT_EQ(c->getReferenceCode(), "");
  EXPECT_EQ(Common::getCp(), "71");
  EXPECT_EQ(Common::getCountry(), "vn");
  EXPECT_EQ(Common::getLanguage(), "vi");
  // The same six values come back as chips from parseBetMoney.
  EXPECT_EQ(Common::moneyType, (std::vector<int>{50, 100, 500, 2000, 5000, 20000}));
}

TEST_F(CommonState, CurrentTimeIsTheEngineClock) {
  engine::Clock::setBaseMs(1800000000000LL);
  h.advance(1500);
  // Base 1800000000000 plus the 1500 ms advanced. A double holds whole numbers of this size
  // exactly, so the cast loses nothing and 20 ms is the real margin.
  EXPECT_NEAR(static_cast<double>(Common::getCurrentTime()), 1800000001500.0, 20);
}

TEST_F(CommonState, SessionIdReloadsFromTheCredentialStore) {
  EXPECT_EQ(c->getSessionId(), "");  // nothing stored
  // Marks the id as unknown again, so the next read goes to the store whatever the read above left
  // behind.
  c->setSessionId(Common::kNoSession);
  setPrefString(Common::KEY_SESSION_ID, "abc");
  EXPECT_EQ(c->getSessionId(), "abc");
  // Kept: a later change in the store is not seen until "-1" again.
  setPrefString(Common::KEY_SESSION_ID, "def");
  EXPECT_EQ(c->getSessionId(), "abc");
  // Logout: the stored id goes, and "-1" reloads as empty.
  deletePref(Common::KEY_SESSION_ID);
  c->setSessionId(Common::kNoSession);
  EXPECT_EQ(c->getSessionId(), "");
  // setPrefString() was given the value, yet it must not turn up in the settings file, because
  // this key belongs to the credential store.
  EXPECT_EQ(settingsFileText().find("abc"), std::string::npos);
}

TEST_F(CommonState, AnOldSessionIdInTheSettingsFileMovesToTheCredentialStoreOnce) {
  // Written through UserDefault directly, since setPrefString() would send these keys to the
  // credential store and leave nothing to move.
  engine::UserDefault::getInstance()->setStringForKey("key_session_id", "old-session-77");
  engine::UserDefault::getInstance()->setStringForKey("user_password", "old-password-77");
  // The result is the number of entries moved. The second run finds none, because the first
  // removed them from the file.
  EXPECT_EQ(migrateSecretPrefs(), 2);
  EXPECT_EQ(migrateSecretPrefs(), 0);
  EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("key_session_id"));
  EXPECT_EQ(settingsFileText().find("old-"), std::string::npos);
  EXPECT_EQ(credentials::store().get(KEY_USER_PASSWORD), "old-password-77");
  EXPECT_EQ(c->getSessionId(), "old-session-77");
}

TEST_F(CommonState, ANewerStoredSecretWinsOverTheOldFile) {
  // Both places hold a value. The one in the store must survive, and the old entry must leave the
  // file even though it was not used.
  credentials::store().set("key_session_id", "new");
  engine::UserDefault::getInstance()->setStringForKey("key_session_id", "old");
  migrateSecretPrefs();
  EXPECT_EQ(c->getSessionId(), "new");
  EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("key_session_id"));
}

TEST_F(CommonState, UserIdsKeepAll64Bits) {
  EXPECT_EQ(c->getUserId(), 0);
  // Does not fit in 32 bits: a cut to that width would give 705032704. The -7 below checks that
  // the sign survives too.
  c->setUserId(5000000000LL);
  EXPECT_EQ(c->getUserId(), 5000000000LL);
  c->setUserId(-7);
  EXPECT_EQ(c->getUserId(), -7);
  // What an older version stored: a 32-bit value.
  engine::UserDefault::getInstance()->setIntegerForKey(Common::KEY_USER_ID, 2147483647);
  EXPECT_EQ(c->getUserId(), 2147483647);
  engine::UserDefault::destroyInstance();  // read back from the file
  EXPECT_EQ(c->getUserId(), 2147483647);
}

TEST_F(CommonState, IdleMeansNoReplies) {
  c->setIdle(true);
  EXPECT_EQ(c->checkEvent(1011), nullptr);
  c->setIdle(false);
}

TEST(StoredSettings, AFreshStoreReadsEverySwitchOnAndAccountLogin) {
  harness::Harness h;
  // Nothing has been written under these keys, so the "on" is the default of getPrefs() itself.
  for (const char* key : {KEY_SOUND, KEY_MUSIC, KEY_VIBRATE, KEY_AUTO_SIT, KEY_NOTIFY_TABLE, KEY_AUTO_READY,
                          KEY_DENY_INVITES}) {
    EXPECT_TRUE(getPrefs(key)) << key;
    EXPECT_EQ(getImagePrefs(key), "4b976abac6deb06684dfa79ef0554015/setting_on.txt") << key;
  }
  EXPECT_EQ(getStoredLoginType(), 1);
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "");
  EXPECT_EQ(getPrefString(KEY_FB_ID), "");
}

TEST(StoredSettings, ASwitchInvertsAndShowsItsPicture) {
  harness::Harness h;
  // Stores the opposite of what is read; a missing key reads as on, so the first switch stores
  // false.
  engine::UserDefault::getInstance()->setBoolForKey(KEY_MUSIC, !getPrefs(KEY_MUSIC));
  EXPECT_FALSE(getPrefs(KEY_MUSIC));
  EXPECT_EQ(getImagePrefs(KEY_MUSIC), "4b976abac6deb06684dfa79ef0554015/setting_off.txt");
  setPrefInterger(KEY_LOGIN_TYPE, 3);
  EXPECT_EQ(getStoredLoginType(), 3);
  setPrefString(KEY_USER_NAME, "lan");
  // Drops the copy in memory, so the two reads below show that the values reached the file.
  engine::UserDefault::destroyInstance();
  EXPECT_EQ(getPrefString(KEY_USER_NAME), "lan");
  EXPECT_FALSE(getPrefs(KEY_MUSIC));
}

TEST(StoredSettings, NoSecretReachesTheSettingsFileOrTheLog) {
  harness::Harness h;
  credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
  const char* const secrets[][2] = {{"key_session_id", "SESSION-s3cr3t"},
                                    {KEY_USER_PASSWORD, "PASSWORD-s3cr3t"},
                                    {KEY_FB_ACCESS_TOKEN, "TOKEN-s3cr3t"}};
  for (const auto& s : secrets) setPrefString(s[0], s[1]);
  // The integer setter has to treat the key as a secret too. It replaces the text set above, and
  // getSessionId() later returns the number as "4242424".
  setPrefInterger("key_session_id", 4242424);
  setPrefString(KEY_USER_NAME, "plain-name");
  for (const auto& s : secrets) EXPECT_TRUE(isSecretPrefKey(s[0]));
  EXPECT_EQ(getPrefString(KEY_USER_PASSWORD), "PASSWORD-s3cr3t");
  Common::getInstance()->setSessionId(Common::kNoSession);
  EXPECT_EQ(Common::getInstance()->getSessionId(), "4242424");
  Common::installServices();  // logs what it does, never the values

  engine::UserDefault::getInstance()->flush();
  std::ifstream in(engine::UserDefault::getFilePath(), std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  // Shows that the file was written and read; on an empty text the searches for secrets would pass
  // without proving anything.
  EXPECT_NE(file.str().find("plain-name"), std::string::npos);
  EXPECT_EQ(file.str().find("s3cr3t"), std::string::npos);
  EXPECT_EQ(file.str().find("4242424"), std::string::npos);
  const std::string resourceKey = core::coreConfig().resourceKey;
  for (const auto& line : h.log().lines()) {
    EXPECT_EQ(line.find(resourceKey), std::string::npos) << line;
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_EQ(line.find("4242424"), std::string::npos) << line;
  }
  // There is no fixture to reset Common here, so without this the id would stay in the singleton
  // for later tests.
  Common::getInstance()->setSessionId(Common::kNoSession);
  credentials::setStore(nullptr);
}


// A sender that records what it would frame.
class RecordingSenders : public RequestSenders {
 public:
  // The senders build a message and hand it over here, so the override catches type, OS and
  // session id without a connection.
  void requestMessage(const google::protobuf::Message&, int os, int typeId,
                      const std::string& sessionId) override {
    sent.push_back({os, typeId, sessionId});
  }
  // Does nothing, so a ping leaves no entry in the list.
  void startPing(const google::protobuf::Message&, int, int, const std::string&) override {}
  struct Sent {
    int os;
    int typeId;
    std::string sessionId;
  };
  std::vector<Sent> sent;
};

TEST_F(CommonState, InstalledServicesPutTheStoredSessionIntoRequests) {
  // Connects the senders to Common, from which the logout request then takes "sess-42".
  Common::installServices();
  c->setSessionId("sess-42");
  RecordingSenders senders;
  senders.getLogoutMessageFromServer(true);
  senders.getLoginMessageFromServer("lan", "pw");
  ASSERT_EQ(senders.sent.size(), 2u);
  EXPECT_EQ(senders.sent[0].typeId, 1004);
  EXPECT_EQ(senders.sent[0].sessionId, "sess-42");
  EXPECT_EQ(senders.sent[0].os, 1);
  EXPECT_EQ(senders.sent[1].sessionId, "") << "login goes out without a session";
  // The provider is static and outlives the test, so it has to be taken out by hand.
  RequestSenders::setSessionIdProvider(nullptr);
}

// Changing one automatic table setting sends the other as this process holds
// it, not as the settings file last stored it.
TEST_F(CommonState, ChangingOneAutoSettingSendsTheOtherFromCommon) {
  class Recorder : public RequestSenders {
   public:
    void requestMessage(const google::protobuf::Message& message, int, int typeId, const std::string&) override {
      // Only the settings update is kept. CopyFrom() needs a message of the same type as its
      // target, so the check has to come first; it also replaces the previous content.
      if (typeId == 1216) sent.CopyFrom(message);
    }
    void startPing(const google::protobuf::Message&, int, int, const std::string&) override {}
    BINUpdateUserSettingRequest sent;
  };
  Common::installServices();
  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  // The two values always differ, so a request that mixed up the fields would be noticed.
  const struct {
    bool ready, deny;
  } held[] = {{true, false}, {false, true}};
  for (const auto& h : held) {
    // The file says the opposite of what the process holds.
    defaults->setBoolForKey(KEY_AUTO_READY, !h.ready);
    defaults->setBoolForKey(KEY_DENY_INVITES, !h.deny);
    c->setAutoReady(h.ready);
    c->setAutoDenyInvitation(h.deny);
    Recorder senders;
    // First round: Common holds ready true and deny false, the file the reverse. Turning ready off
    // must send deny false; taken from the file it would be true.
    senders.changeAutoReady(!h.ready);
    EXPECT_EQ(senders.sent.autoready(), !h.ready);
    EXPECT_EQ(senders.sent.autodenyinvitation(), h.deny);
    senders.changeAutoDenyInvitation(!h.deny);
    // Still the held value: the request above sent a change but did not alter Common.
    EXPECT_EQ(senders.sent.autoready(), h.ready);
    EXPECT_EQ(senders.sent.autodenyinvitation(), !h.deny);
  }
  c->setAutoReady(false);
  c->setAutoDenyInvitation(false);
  RequestSenders::setSessionIdProvider(nullptr);
}

}  // namespace
