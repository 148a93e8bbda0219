/*
 * Exercises the key-value store behind UserDefault through its file on disk. Most tests set values
 * through the singleton, and where a restart follows, the values that come back have to come from
 * the file. Others plant or read the file's bytes directly, which pins down its format and the
 * recovery from damage. A fresh harness surrounds each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "harness/Harness.h"

using namespace engine;

namespace {

class UserDefaultTest : public ::testing::Test {
 protected:
  std::string path() const { return UserDefault::getFilePath(); }
  void writeFile(const std::string& content) {
    std::ofstream(path(), std::ios::binary) << content;
  }
  // What a restart does: forget everything in memory, read the file again.
  UserDefault* restart() {
    // Pointers fetched before this call are stale afterwards, so callers go on with the returned
    // one.
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
  }
  harness::Harness h;
};

TEST_F(UserDefaultTest, EveryTypeSurvivesARestart) {
  auto* u = UserDefault::getInstance();
  u->setBoolForKey("music", false);
  u->setIntegerForKey("key_user_id", -7);
  // The value is 2^53 + 1; stored as a double it would come back as 9007199254740992.
  u->setInt64ForKey("money", 9007199254740993LL);  // beyond a double's exact range
  u->setFloatForKey("volume", 0.25f);
  // Compared exactly later, so the file needs enough digits to rebuild the same double; a short
  // form such as 0.333333 would fail.
  u->setDoubleForKey("ratio", 1.0 / 3);
  u->setStringForKey("user_name", "Nguyễn \"abc\"\n");
  // A whole number may look like an integer in the file and must still read back as a double.
  u->setDoubleForKey("whole", 3.0);

  u = restart();
  EXPECT_FALSE(u->getBoolForKey("music", true));
  EXPECT_EQ(u->getIntegerForKey("key_user_id", 0), -7);
  EXPECT_EQ(u->getInt64ForKey("money", 0), 9007199254740993LL);
  EXPECT_EQ(u->getFloatForKey("volume", 0), 0.25f);
  EXPECT_EQ(u->getDoubleForKey("ratio", 0), 1.0 / 3);
  EXPECT_EQ(u->getStringForKey("user_name", ""), "Nguyễn \"abc\"\n");
  EXPECT_EQ(u->getDoubleForKey("whole", 0), 3.0);
}

TEST_F(UserDefaultTest, MissingKeysAndDeletedKeysGiveTheDefault) {
  auto* u = UserDefault::getInstance();
  EXPECT_TRUE(u->getBoolForKey("sound", true));
  EXPECT_EQ(u->getIntegerForKey("nothing", 42), 42);
  EXPECT_EQ(u->getStringForKey("nothing", "dflt"), "dflt");
  u->setStringForKey("key_session_id", "S");
  u->deleteValueForKey("key_session_id");
  EXPECT_EQ(restart()->getStringForKey("key_session_id", "none"), "none");
}

TEST_F(UserDefaultTest, ReadingAsAnotherTypeConvertsOrFallsBack) {
  auto* u = UserDefault::getInstance();
  u->setStringForKey("n", "123");
  u->setStringForKey("word", "abc");
  u->setInt64ForKey("big", 1LL << 40);
  u->setIntegerForKey("one", 1);
  EXPECT_EQ(u->getIntegerForKey("n", 0), 123);
  EXPECT_EQ(u->getIntegerForKey("word", -1), -1);
  // 1 << 40 is 1099511627776, above the int maximum of 2147483647, so the default is returned, not
  // a truncated value.
  EXPECT_EQ(u->getIntegerForKey("big", -1), -1) << "does not fit an int";
  EXPECT_EQ(u->getInt64ForKey("big", 0), 1LL << 40);
  EXPECT_TRUE(u->getBoolForKey("one", false));
  EXPECT_EQ(u->getStringForKey("one", ""), "1");
}

TEST_F(UserDefaultTest, DamagedFileGivesDefaultsAndALogLineNeverACrash) {
  struct Case {
    const char* name;
    std::string content;
    bool logged;
  };
  // A log line is due when the content as a whole is no usable object. An empty file is quiet, and
  // so is an object whose single values have the wrong type: those keys just fall back. The
  // garbage case passes its length because a plain C string would end at the leading zero byte.
  const Case cases[] = {
      {"torn write", "{\"music\":true,\"key_user_id\":12", true},
      {"garbage", std::string("\x00\xff\xfe garbage", 12), true},
      {"not an object", "[1,2,3]", true},
      {"empty file", "", false},
      {"wrong value types", "{\"music\":[true],\"key_user_id\":{\"a\":1}}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old instance has to go first, or getInstance() below would not load the planted content.
    UserDefault::destroyInstance();
    FileUtils::getInstance()->getWritablePath();
    writeFile(c.content);
    // In place before getInstance(), so a message from the load is caught.
    LogCapture log;
    auto* u = UserDefault::getInstance();
    EXPECT_TRUE(u->getBoolForKey("music", true));
    EXPECT_EQ(u->getIntegerForKey("key_user_id", 5), 5);
    EXPECT_EQ(log.contains("UserDefault"), c.logged);
    // Writing again repairs the file.
    u->setIntegerForKey("key_user_id", 8);
    EXPECT_EQ(restart()->getIntegerForKey("key_user_id", 0), 8);
  }
}

TEST_F(UserDefaultTest, WritesReplaceTheFileWhole) {
  auto* u = UserDefault::getInstance();
  u->setStringForKey("a", std::string(10000, 'x'));
  u->setStringForKey("a", "short");
  std::ifstream in(path(), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "{\"a\":\"short\"}") << "no tail of the longer old file";
  EXPECT_FALSE(FileUtils::getInstance()->isFileExist(path() + ".tmp"));
}

TEST_F(UserDefaultTest, SetFilePathMovesTheStore) {
  // The test does not create the folder "elsewhere"; the store has to do it.
  std::string other = h.tempDir() + "/elsewhere/settings.json";
  UserDefault::setFilePath(other);
  UserDefault::getInstance()->setBoolForKey("autoready", true);
  EXPECT_TRUE(FileUtils::getInstance()->isFileExist(other));
  EXPECT_TRUE(restart()->getBoolForKey("autoready", false));
}

}  // namespace
