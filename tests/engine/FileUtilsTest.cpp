/*
 * Checks how file names are resolved against search paths, and how files are read, written and
 * removed. The fixture writes a small tree into the harness's temporary folder through the same
 * FileUtils the tests then read with, so a failing write stops a test before its own checks.
 */
#include <gtest/gtest.h>

#include "harness/Harness.h"

using namespace engine;

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fu = FileUtils::getInstance();
    root = h.tempDir() + "/res";
    // The same name lies in three folders with different contents, so the text that is read tells
    // which folder was searched first.
    ASSERT_TRUE(fu->writeStringToFile("first", root + "/a/vi2.json"));
    ASSERT_TRUE(fu->writeStringToFile("second", root + "/b/vi2.json"));
    ASSERT_TRUE(fu->writeStringToFile("only b", root + "/b/only.txt"));
    ASSERT_TRUE(fu->writeStringToFile("third", root + "/c/vi2.json"));
  }
  harness::Harness h;
  FileUtils* fu = nullptr;
  std::string root;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrder) {
  fu->setSearchPaths({root + "/a", root + "/b/"});
  EXPECT_EQ(fu->fullPathForFilename("vi2.json"), root + "/a/vi2.json");
  EXPECT_EQ(fu->getStringFromFile("vi2.json"), "first");
  EXPECT_EQ(fu->getStringFromFile("only.txt"), "only b");
  // The `true` puts the folder ahead of the others, so its copy now wins.
  fu->addSearchPath(root + "/c", true);
  EXPECT_EQ(fu->getStringFromFile("vi2.json"), "third");
  // The folder is already listed as "/b/", and the missing slash must not make it a new one. It is
  // not moved to the front either, or "second" would be read.
  fu->addSearchPath(root + "/b", true);
  EXPECT_EQ(fu->getSearchPaths().size(), 3u) << "a known path is not added twice";
  EXPECT_EQ(fu->getStringFromFile("vi2.json"), "third");
  EXPECT_EQ(fu->fullPathForFilename(root + "/a/vi2.json"), root + "/a/vi2.json") << "absolute paths stay";
}

TEST_F(FileUtilsTest, MissingFilesAreEmpty) {
  fu->setSearchPaths({root + "/a"});
  EXPECT_EQ(fu->fullPathForFilename("nope.png"), "");
  EXPECT_FALSE(fu->isFileExist("nope.png"));
  EXPECT_TRUE(fu->getDataFromFile("nope.png").empty());
  EXPECT_TRUE(fu->getDataFromFile("").empty());
  EXPECT_TRUE(fu->getDataFromFile(root + "/a").empty()) << "a folder is not a file";
}

TEST_F(FileUtilsTest, BinaryRoundTripInTheWritableFolder) {
  std::string dir = fu->getWritablePath();
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(fu->isDirectoryExist(dir));
  // Zero bytes would cut the data short if it were handled as a C string, and 10 and 13 would
  // suffer from newline translation.
  std::vector<unsigned char> bytes = {0, 1, 2, 255, 0, 10, 13};
  ASSERT_TRUE(fu->writeDataToFile(bytes, dir + "snapshot.jpg"));
  EXPECT_EQ(fu->getDataFromFile(dir + "snapshot.jpg"), bytes);
  EXPECT_EQ(fu->getFileSize(dir + "snapshot.jpg"), 7);
  EXPECT_TRUE(fu->removeFile(dir + "snapshot.jpg"));
  EXPECT_FALSE(fu->isFileExist(dir + "snapshot.jpg"));
}

}  // namespace
