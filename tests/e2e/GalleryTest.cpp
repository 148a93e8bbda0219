// The walks' gallery page: a section per walk, its screens in the order
// the walk took them, thumbnails that link the full pictures, names that
// cannot break the page, and a picture that does not read named as such.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gallery.h"
#include "engine/Image.h"

namespace {

namespace fs = std::filesystem;

// Writes a picture of one flat colour. The time is set last because saving the file would
// otherwise stamp it with the current time. A failed ASSERT here returns from this helper only,
// not from the test that called it.
void writePicture(const fs::path& path, int w, int h, fs::file_time_type taken) {
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4, 200);
  auto* image = new engine::Image();
  ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), w, h));
  ASSERT_TRUE(image->saveToFile(path.string(), true));
  image->release();
  fs::last_write_time(path, taken);
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder of its own, removed afterwards, so that no thumbnail or page
// from another test can be found in it.
class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty TMPDIR is treated like an unset one.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkro-gallery-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

TEST_F(Gallery, ShowsEachWalksScreensInTheOrderTaken) {
  // One reading of the clock serves all the pictures, so their distances in time are exact.
  const auto now = fs::file_time_type::clock::now();
  fs::create_directories(root / "PokerRound");
  fs::create_directories(root / "Mail & <Friends>");
  fs::create_directories(root / "NoScreens");
  // Named against the order they were taken in.
  writePicture(root / "PokerRound" / "b-deal.png", 1280, 720, now - std::chrono::seconds(20));
  // Ten seconds younger than b-deal.png although its name sorts first, so sorting by name would
  // fail the order check below.
  writePicture(root / "PokerRound" / "a-result.png", 1280, 720, now - std::chrono::seconds(10));
  writePicture(root / "Mail & <Friends>" / "inbox 1.png", 640, 360, now);

  int screens = 0;
  ASSERT_TRUE(e2e::writeGallery(root, screens));
  EXPECT_EQ(screens, 3);
  const std::string page = read(root / "index.html");
  const std::size_t deal = page.find("<a href=\"PokerRound/b-deal.png\">");
  const std::size_t result = page.find("<a href=\"PokerRound/a-result.png\">");
  ASSERT_NE(deal, std::string::npos) << page;
  ASSERT_NE(result, std::string::npos) << page;
  EXPECT_LT(deal, result) << page;
  EXPECT_NE(page.find("<figcaption>PokerRound: b-deal</figcaption>"), std::string::npos) << page;
  // The folder's name appears in two forms: with HTML entities in the heading, and percent-escaped
  // in the link checked next, where "&" is %26 and a space %20.
  EXPECT_NE(page.find("<h2 id=\"Mail &amp; &lt;Friends&gt;\">Mail &amp; &lt;Friends&gt;</h2>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("href=\"Mail%20%26%20%3CFriends%3E/inbox%201.png\""), std::string::npos) << page;
  // A walk folder without pictures gets no section, so its name must not occur at all.
  EXPECT_EQ(page.find("NoScreens"), std::string::npos) << page;

  // The thumbnail is a small copy of the picture.
  engine::Image thumb;
  const std::string bytes = read(root / "PokerRound" / "thumbs" / "b-deal.png");
  ASSERT_TRUE(thumb.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  EXPECT_EQ(thumb.getWidth(), 320);
  // 720 * 320 / 1280 = 180, the proportions of the full picture.
  EXPECT_EQ(thumb.getHeight(), 180);
  EXPECT_NE(page.find("<img src=\"PokerRound/thumbs/b-deal.png\""), std::string::npos) << page;
}

// The screen check's verdict beside each picture: the page counts the
// screens with hits and the hits by kind, the allowed ones apart.
TEST_F(Gallery, CountsTheScreenChecksHitsByKind) {
  const auto now = fs::file_time_type::clock::now();
  fs::create_directories(root / "Table");
  // At 64 pixels these are narrower than the thumbnail width, so their thumbnails keep the full
  // size.
  writePicture(root / "Table" / "deal.png", 64, 36, now - std::chrono::seconds(2));
  writePicture(root / "Table" / "end.png", 64, 36, now - std::chrono::seconds(1));
  writePicture(root / "Table" / "unchecked.png", 64, 36, now);
  // Creates an empty check file: checked, with nothing found. The temporary stream closes at the
  // end of the statement, so the file is complete before the gallery reads it.
  std::ofstream(root / "Table" / "deal.png.check") << "";
  std::ofstream(root / "Table" / "end.png.check")
      << "overlap\thit\toverlap TLMienNam \"ăn\" | \"4\"\n"
      << "overlap\treported\toverlap TLMienNam \"Thua\"\n"
      << "cut\thit\tcut TLMienNam \"Thắng chi đầu\"\n"
      << "cut\tallowed\tcut ShowGame ticker (allowed)\n";
  int screens = 0;
  ASSERT_TRUE(e2e::writeGallery(root, screens));
  const std::string page = read(root / "index.html");
  // Only deal.png and end.png have check files, hence "of 2", and only end.png has hits. Its four
  // lines give overlap 2, as "reported" counts like "hit", and cut 1, with the allowed cut counted
  // apart.
  EXPECT_NE(page.find("Screen check: 1 of 2 checked screens with hits (cut 1, overlap 2); 1 allowed by the allow file."),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<figcaption>Table: deal<br>screen check: clean</figcaption>"), std::string::npos) << page;
  // The same three hits on the picture itself: two overlaps and one cut.
  EXPECT_NE(page.find("screen check: 3 hits</span>"), std::string::npos) << page;
  EXPECT_NE(page.find("&quot;ăn&quot; | &quot;4&quot;"), std::string::npos) << "the hits, escaped\n" << page;
  // The caption closes right after the name: a picture without a check file gets no verdict, not
  // even "clean".
  EXPECT_NE(page.find("<figcaption>Table: unchecked</figcaption>"), std::string::npos) << page;
}

TEST_F(Gallery, APictureThatDoesNotReadIsNamedAndFailsThePage) {
  fs::create_directories(root / "Broken");
  // Listed because of its extension alone; the content fails only when the thumbnail is made.
  std::ofstream(root / "Broken" / "half.png") << "\x89PNG not really";
  int screens = 0;
  EXPECT_FALSE(e2e::writeGallery(root, screens));
  // The picture still counts as a screen and the page is still written, though the call returns
  // false.
  EXPECT_EQ(screens, 1);
  EXPECT_NE(read(root / "index.html").find("(unreadable picture)"), std::string::npos);
}

TEST_F(Gallery, WithoutWalksThePageSaysSo) {
  int screens = 0;
  // The folder does not exist yet and writeGallery creates it. Having no pictures is no failure,
  // as none was unreadable.
  EXPECT_TRUE(e2e::writeGallery(root / "new", screens));
  EXPECT_EQ(screens, 0);
  EXPECT_NE(read(root / "new" / "index.html").find("No walk has saved a screenshot yet."), std::string::npos);
}

}  // namespace
