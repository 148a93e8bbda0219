/*
 * Checks the credential stores: one kept in a file, one kept in memory, and the process-wide slot
 * that holds the store in use. Each file test works in a temporary folder of its own, and opening
 * another store on the same path stands for a restart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "credentials/CredentialStore.h"

namespace {

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the real name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/velkro-cred-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/credentials.dat";
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
  std::string path;
};

TEST_F(FileStoreTest, EntriesSurviveARestartAndTheFileIsTheOwnersOnly) {
  // The length is given because of the zero byte inside; the newline, space and 0xFF test the file
  // format's separators and encoding.
  const std::string binary("a\0b\n c\xff", 7);
  {
    credentials::FileCredentialStore s(path);
    EXPECT_EQ(s.get("user_password"), "");
    EXPECT_FALSE(s.has("user_password"));
    ASSERT_TRUE(s.set("user_password", "mật khẩu 123"));
    ASSERT_TRUE(s.set("fb_access_token", binary));
    ASSERT_TRUE(s.set("key with spaces\n", "x"));
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  credentials::FileCredentialStore again(path);
  EXPECT_EQ(again.get("user_password"), "mật khẩu 123");
  EXPECT_EQ(again.get("fb_access_token"), binary);
  EXPECT_EQ(again.get("key with spaces\n"), "x");
  ASSERT_TRUE(again.remove("user_password"));
  // Removing a key that does not exist counts as success.
  EXPECT_TRUE(again.remove("never there"));

  credentials::FileCredentialStore third(path);
  EXPECT_FALSE(third.has("user_password"));
  EXPECT_TRUE(third.has("fb_access_token"));
}

TEST_F(FileStoreTest, AWideFileIsTightenedOnTheNextWrite) {
  std::ofstream(path) << "";
  chmod(path.c_str(), 0644);
  credentials::FileCredentialStore s(path);
  ASSERT_TRUE(s.set("k", "v"));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileStoreTest, ADamagedFileReadsAsEmpty) {
  // "6b" is hex for "k" and "76" for "v". The last text starts with a valid entry, yet one bad
  // line voids the whole file.
  for (const char* content : {"zz 00\n", "6b\n", "6b 7", "6b 76\nnot hex at all\n"}) {
    std::ofstream(path, std::ios::trunc) << content;
    credentials::FileCredentialStore s(path);
    EXPECT_FALSE(s.has("k")) << content;
    EXPECT_EQ(s.get("k"), "") << content;
  }
}

TEST_F(FileStoreTest, AFailedWriteKeepsTheOldValue) {
  // The parent folder does not exist, so the write fails, and the value must not stay in memory
  // either.
  credentials::FileCredentialStore s(dir + "/missing-folder/credentials.dat");
  EXPECT_FALSE(s.set("k", "v"));
  EXPECT_FALSE(s.has("k"));
}

TEST(MemoryStore, GetSetRemove) {
  credentials::MemoryCredentialStore s;
  EXPECT_EQ(s.get("k"), "");
  s.set("k", "v");
  EXPECT_EQ(s.get("k"), "v");
  s.remove("k");
  EXPECT_FALSE(s.has("k"));
}

TEST(ProcessStore, ReplacingTheStoreKeepsOldReferencesValid) {
  // This reference is used after the swap; what it writes must not show up in the new store.
  credentials::CredentialStore& before = credentials::store();
  credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
  EXPECT_TRUE(credentials::isStoreInstalled());
  before.set("still", "alive");  // no use after free
  EXPECT_EQ(credentials::store().get("still"), "");
  credentials::setStore(nullptr);
  EXPECT_FALSE(credentials::isStoreInstalled());
}

}  // namespace
