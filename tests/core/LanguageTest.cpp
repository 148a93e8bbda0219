/*
 * Checks that LanguageManager turns a JSON file of texts into lookups by key, and that a key
 * without a usable text comes back as itself, so a screen always has something to show. Most tests
 * write a small file into the harness's temporary directory, load it into the fixture's own
 * manager and look keys up. One test goes through the shared instance and the file search paths
 * instead, and empties that instance when it is done.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "LanguageManager.h"
#include "harness/Harness.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = h.tempDir() + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed out. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  harness::Harness h;
  LanguageManager texts;
};

TEST_F(LanguageTest, LookupsByKey) {
  ASSERT_TRUE(texts.loadFile(write("vi2.json", R"({
    "TXT_DAYS": " ngày",
    "TXT_TITLE_GAME_POKER": "Poker",
    "TXT_NUMBER": 12,
    "TXT_OBJECT": {"a": "b"},
    "TXT_NULL": null,
    "": "rỗng",
    "TXT_TWICE": 1,
    "TXT_TWICE": "second"
  })")));
  struct Case {
    const char* key;
    const char* expected;
  };
  // Only string members count as texts: a number, an object or null falls back to the key, just as
  // a missing member does. Keys are case-sensitive. TXT_TWICE falls back because its first member
  // is the number 1, although a string follows.
  const Case cases[] = {
      {"TXT_DAYS", " ngày"},
      {"TXT_TITLE_GAME_POKER", "Poker"},
      {"TXT_MISSING", "TXT_MISSING"},
      {"TXT_NUMBER", "TXT_NUMBER"},
      {"TXT_OBJECT", "TXT_OBJECT"},
      {"TXT_NULL", "TXT_NULL"},
      {"", "rỗng"},
      {"txt_days", "txt_days"},
      // The first member of a name decides, as a lookup in the object does.
      {"TXT_TWICE", "TXT_TWICE"},
  };
  for (const auto& c : cases) EXPECT_EQ(texts.getStringForKey(c.key), c.expected) << c.key;
}

TEST_F(LanguageTest, BrokenFilesLeaveOnlyKeys) {
  struct Case {
    const char* name;
    std::string content;
    bool loads;
    const char* lookup;  // of "K"
  };
  const Case cases[] = {
      {"trailing text after the last brace", "{\"K\": \"v\"}\n\x00garbage\xff", true, "v"},
      {"trailing text with an opening brace", "{\"K\": \"v\"} {", true, "v"},
      {"no closing brace at all", "{\"K\": \"v\"", false, "K"},
      {"an array", "[{\"K\": \"v\"}]", false, "K"},
      {"not JSON", "K = v }", false, "K"},
      {"empty", "", false, "K"},
      {"an empty key with no member", "{}", true, "K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One manager serves all rounds, so a failed load must also drop the texts of the round
    // before: the second case leaves K as "v", and the third must give "K" again.
    EXPECT_EQ(texts.loadFile(write("vi2.json", c.content)), c.loads);
    EXPECT_EQ(texts.getStringForKey("K"), c.lookup);
    EXPECT_EQ(texts.getStringForKey(""), "");
  }
}

TEST_F(LanguageTest, AMissingFileLeavesOnlyKeys) {
  EXPECT_FALSE(texts.loadFile(h.tempDir() + "/nothing-here.json"));
  EXPECT_EQ(texts.getStringForKey("TXT_HOURS"), "TXT_HOURS");
}

TEST_F(LanguageTest, DeepNestingIsRefusedNotACrash) {
  std::string deep = "{\"K\":";
  for (int i = 0; i < 200000; ++i) deep += "[";
  for (int i = 0; i < 200000; ++i) deep += "]";
  deep += ", \"L\": \"ok\"}";
  // The load succeeds here: the 200000 levels under K must neither exhaust the stack nor hide L,
  // the member after them.
  EXPECT_TRUE(texts.loadText(deep));
  EXPECT_EQ(texts.getStringForKey("L"), "ok");
}

TEST_F(LanguageTest, TheSharedInstanceReadsVi2JsonThroughTheSearchPaths) {
  // The process-wide instance may have been made by another test; reload it
  // the way the first call does.
  write("vi2.json", R"({"TXT_HELLO": "Xin chào"})");
  engine::FileUtils::getInstance()->addSearchPath(h.tempDir(), true);
  auto* shared = LanguageManager::getInstance();
  // Only the bare file name is passed, so the file is found through the search path added above.
  ASSERT_TRUE(shared->loadFile(LanguageManager::kLanguageFile));
  EXPECT_EQ(getLanguageStringWithKey("TXT_HELLO"), "Xin chào");
  EXPECT_EQ(getLanguageStringWithKey(nullptr), "");
  // The shared instance outlives this test, so TXT_HELLO must not stay in it.
  shared->loadText("");
}

TEST_F(LanguageTest, TheObserverSeesEveryKeyLookedUpUntilItIsCleared) {
  // This local manager hides the fixture's member of the same name.
  LanguageManager texts;
  ASSERT_TRUE(texts.loadText(R"({"TXT_OK": "Đồng ý"})"));
  std::vector<std::string> seen;
  // The observer is told the key, not the text, and hears of misses as well as hits.
  texts.setLookupObserver([&](const std::string& key) { seen.push_back(key); });
  EXPECT_EQ(texts.getStringForKey("TXT_OK"), "Đồng ý");
  EXPECT_EQ(texts.getStringForKey("TXT_MISSING"), "TXT_MISSING");
  texts.setLookupObserver(nullptr);
  texts.getStringForKey("TXT_AFTER");
  EXPECT_EQ(seen, (std::vector<std::string>{"TXT_OK", "TXT_MISSING"}));
}

}  // namespace
