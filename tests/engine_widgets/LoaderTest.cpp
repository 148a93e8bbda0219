/*
 * Exercises the engine's loaders for pictures, sprite sheets, fonts, particles and skeletons
 * against files that the tests write into a temporary package directory. The fixture adds that
 * directory to the search path and installs a decrypt hook, so a test can compare hookPaths with
 * the exact files it expects to be decrypted, in order. Bad input is judged by the loader's return
 * value, often together with a line in the harness log. Two parameterised suites send broken
 * pictures and broken sheets through one body each, and the last test applies random edits to good
 * files.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Size;
using engine::Sprite;

// XOR with the same byte twice restores the input, so one helper serves both write() and the hook.
// For example 0x89 ^ 0x5A = 0xD3, and 0xD3 ^ 0x5A = 0x89 again.
constexpr unsigned char kKey = 0x5A;

// Encrypted resources are XOR-ed in these tests; the hook undoes it and
// records what it saw.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters, because write() appends the file name to root directly.
    root = h.tempDir() + "/package/";
    engine::FileUtils::getInstance()->addSearchPath(root);
    engine::setResourceDecryptHook([this](const std::string& path, std::vector<unsigned char>& data) {
      // The path is recorded before failHook is looked at, so a refused file still shows up in
      // hookPaths.
      hookPaths.push_back(path);
      if (failHook) return false;
      testimg::xorBytes(data, kKey);
      return true;
    });
  }

  // The data comes in by value, so encrypting it changes only this copy and a test can write the
  // same vector twice. Names may hold folders, so the directory is made first: for "p/photo.jpg"
  // that is root + "p". The ASSERT ends only this function, not the test that called it.
  void write(const std::string& name, std::vector<unsigned char> data, bool encrypt = false) {
    if (encrypt) testimg::xorBytes(data, kKey);
    const std::string path = root + name;
    engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.find_last_of('/')));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(data, path));
  }

  void writeText(const std::string& name, const std::string& text, bool encrypt = false) {
    write(name, std::vector<unsigned char>(text.begin(), text.end()), encrypt);
  }

  harness::Harness h;
  std::string root;
  std::vector<std::string> hookPaths;
  // Read on each call of the hook, so a test can switch it on at any point before the load that
  // should be refused. Writing files does not depend on it.
  bool failHook = false;
};

TEST_F(LoaderTest, SpriteFromAnEncryptedPathGoesThroughTheHook) {
  write("85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt", testimg::png(64, 32), true);
  // The name ends in .txt while the bytes are a PNG, so the name gives the loader no hint of the
  // picture format.
  Sprite* sprite = Sprite::create("85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
  // Both the sprite and the hook report the path as it was asked for, relative to the search path,
  // and not the full path under root.
  EXPECT_EQ(sprite->getImageName(), "85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt");
  EXPECT_EQ(hookPaths, (std::vector<std::string>{"85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt"}));
  // Cached by path: the file is not read or decrypted again.
  Sprite::create("85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt");
  EXPECT_EQ(hookPaths.size(), 1u);
}

// The ".txt" sits in a folder name here and the file itself ends in .png, which is still enough
// for the hook to run. The second picture is stored plain and must load without the hook, so only
// the first path is recorded.
TEST_F(LoaderTest, TxtAnywhereInThePathCountsAsEncrypted) {
  write("dir.txt/pic.png", testimg::png(8, 8), true);
  ASSERT_NE(Sprite::create("dir.txt/pic.png"), nullptr);
  write("plain/pic.png", testimg::png(8, 8));
  ASSERT_NE(Sprite::create("plain/pic.png"), nullptr);
  EXPECT_EQ(hookPaths, (std::vector<std::string>{"dir.txt/pic.png"}));
}

TEST_F(LoaderTest, AFailingHookGivesNullAndALogLine) {
  write("a/pic.txt", testimg::png(8, 8), true);
  // The file is a good picture and properly encrypted, so the hook's refusal is the sole cause of
  // the null. A file that is merely absent behaves differently: it gets a placeholder sprite.
  failHook = true;
  EXPECT_EQ(Sprite::create("a/pic.txt"), nullptr);
  EXPECT_TRUE(h.logged("cannot decrypt a/pic.txt"));
}

// Holds a function instead of the bytes, so each picture is built inside the running test and can
// be built anew for every use.
struct BadImageCase {
  const char* name;
  std::vector<unsigned char> (*bytes)();
};

std::vector<unsigned char> truncatedPngHeader() {
  auto d = testimg::png(8, 8);
  // Twenty bytes hold the 8-byte signature, the chunk length, the chunk type and the width. The
  // cut falls just before the height.
  d.resize(20);
  return d;
}
std::vector<unsigned char> pngWithBadIhdr() {
  auto d = testimg::png(8, 8);
  // Index 12 is the first letter of the chunk type: 8 signature bytes and 4 length bytes come
  // before it. The CRC stays as it was, so it no longer matches either.
  d[12] = 'X';  // the chunk after the signature must be IHDR
  return d;
}
std::vector<unsigned char> pngClaimingAHugeSize() {
  auto d = testimg::png(8, 8);
  // 100000 x 100000 in IHDR, with a matching CRC: only our cap stops it.
  const unsigned char big[4] = {0x00, 0x01, 0x86, 0xA0};
  // The IHDR data starts at index 16 with the width, and the height follows at 20, both
  // big-endian. Decoded at 4 bytes a pixel, such a picture would take 40 GB, so it has to be
  // refused from the header.
  std::copy(big, big + 4, d.begin() + 16);
  std::copy(big, big + 4, d.begin() + 20);
  // The CRC covers the 4 type bytes and 13 data bytes, indexes 12 to 28, but not the length before
  // them. It is stored at 29 to 32, highest byte first. Without this update a CRC check could
  // refuse the file before its size is considered.
  const uLong crc = crc32(0L, d.data() + 12, 17);  // chunk type and data
  for (int i = 0; i < 4; ++i) d[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
  return d;
}
std::vector<unsigned char> jpegClaimingAHugeSize() {
  auto d = testimg::jpeg(8, 8);
  // The scan starts after the two-byte start marker, and the bound keeps the writes up to i + 8
  // inside the data. If no frame header were found, the picture would come back intact and the
  // test that expects a refusal would fail.
  for (std::size_t i = 2; i + 9 < d.size(); ++i) {
    if (d[i] == 0xFF && d[i + 1] == 0xC0) {  // baseline frame header: height, then width
      // After the two marker bytes come a two-byte length and one precision byte, which puts the
      // height at i + 5 and the width at i + 7. 0xEA60 is 60000, so the pixels would need 14.4 GB.
      d[i + 5] = d[i + 7] = 0xEA;
      d[i + 6] = d[i + 8] = 0x60;  // 60000
      break;
    }
  }
  return d;
}
std::vector<unsigned char> truncatedJpeg() {
  auto d = testimg::jpeg(8, 8);
  // Even a one-component frame header placed straight after the start marker would end at byte 15,
  // so no size can be read from 12 bytes.
  d.resize(12);
  return d;
}
// A start marker followed at once by the end marker: well-formed markers, but no frame header to
// give a size.
std::vector<unsigned char> jpegWithoutFrame() { return {0xFF, 0xD8, 0xFF, 0xD9}; }
std::vector<unsigned char> notAPicture() { return {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; }

// Adds the parameter to the fixture by a second base, so these cases share write() and the hook
// with the plain tests.
class LoaderBadImage : public LoaderTest, public ::testing::WithParamInterface<BadImageCase> {};

// Each picture takes two routes, first by path through the texture cache and the sprite, then
// straight from memory. The second shows that the image code itself refuses the data at
// initialisation, without waiting for the pixels. The sprite is asked for after the cache has
// already failed once, so a failed load must not leave a usable entry behind.
TEST_P(LoaderBadImage, GivesNullAndALogLine) {
  write("bad/pic.png", GetParam().bytes());
  EXPECT_EQ(engine::TextureCache::getInstance()->addImage("bad/pic.png"), nullptr);
  EXPECT_EQ(Sprite::create("bad/pic.png"), nullptr);
  EXPECT_TRUE(h.logged("bad/pic.png"));
  auto* image = new engine::Image();
  auto data = GetParam().bytes();
  EXPECT_FALSE(image->initWithImageData(data.data(), data.size()));
  image->release();
}

// The case name becomes part of the test name, so it has to be unique here and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderBadImage,
    ::testing::Values(BadImageCase{"truncated_png_header", truncatedPngHeader},
                      BadImageCase{"png_bad_ihdr", pngWithBadIhdr}, BadImageCase{"png_huge_size", pngClaimingAHugeSize},
                      BadImageCase{"jpeg_huge_size", jpegClaimingAHugeSize},
                      BadImageCase{"truncated_jpeg", truncatedJpeg},
                      BadImageCase{"jpeg_without_frame", jpegWithoutFrame}, BadImageCase{"not_a_picture", notAPicture}),
    [](const ::testing::TestParamInfo<BadImageCase>& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, JpegSizeComesFromItsHeaderAndPixelsOnDemand) {
  write("p/photo.jpg", testimg::jpeg(40, 30));
  auto* image = new engine::Image();
  ASSERT_TRUE(image->initWithImageFile("p/photo.jpg"));
  EXPECT_EQ(image->getFileType(), engine::Image::Format::JPG);
  EXPECT_EQ(image->getWidth(), 40);
  EXPECT_EQ(image->getHeight(), 30);
  // This has to come before getData(), which triggers the decoding. Reading the type, width and
  // height above must not have done so.
  EXPECT_FALSE(image->hasDecodedPixels());
  ASSERT_NE(image->getData(), nullptr);
  // Pixels come out with 4 bytes each, also for a JPEG, which has no alpha: 40 x 30 x 4 = 4800.
  EXPECT_EQ(image->getDataLen(), 40u * 30u * 4u);
  image->release();
}

TEST_F(LoaderTest, ABodyThatDoesNotDecodeFailsOnlyWhenPixelsAreNeeded) {
  auto d = testimg::png(16, 16);
  // The closing IEND chunk takes 12 of these 20 bytes, and the other 8 come off the end of the
  // chunk before it. The header ends at byte 33 and is not touched, so initialisation succeeds and
  // only getData() fails.
  d.resize(d.size() - 20);  // header intact, data and end cut
  auto* image = new engine::Image();
  ASSERT_TRUE(image->initWithImageData(d.data(), d.size()));
  EXPECT_EQ(image->getWidth(), 16);
  EXPECT_EQ(image->getData(), nullptr);
  EXPECT_TRUE(h.logged("cannot decode"));
  image->release();
}

// chip50.png is trimmed: 40 x 30 in the texture, 44 x 34 before trimming. card_cover.png is
// rotated and has no offset entry, which the loader must accept. The texture is named without a
// folder and is looked up beside the sheet.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>chip50.png</key><dict>
      <key>frame</key><string>{{0,0},{40,30}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{44,34}</string>
    </dict>
    <key>card_cover.png</key><dict>
      <key>frame</key><string>{{40,0},{20,28}}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{20,28}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet_tex.txt</string>
  </dict>
</dict></plist>)";

TEST_F(LoaderTest, SheetFramesAndTheirTextureFollowTheEncryptedRule) {
  writeText("sheets/sheet.txt", kSheet, true);
  write("sheets/sheet_tex.txt", testimg::png(64, 32), true);
  auto* cache = engine::SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.txt"));
  // The order shows the flow: the sheet is decrypted first, because the name of its texture is
  // known only after parsing it.
  EXPECT_EQ(hookPaths, (std::vector<std::string>{"sheets/sheet.txt", "sheets/sheet_tex.txt"}));

  Sprite* chip = Sprite::createWithSpriteFrameName("chip50.png");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->getContentSize(), Size(44, 34)) << "the untrimmed size";
  EXPECT_EQ(chip->getTextureRect(), engine::Rect(0, 0, 40, 30));
  EXPECT_EQ(chip->getImageName(), "chip50.png");
  EXPECT_TRUE(cache->getSpriteFrameByName("card_cover.png")->isRotated());
  // Loading the sheet also makes its frames known to the size lookup, again with the untrimmed
  // size.
  EXPECT_EQ(engine::PictureSizes::getInstance().sizeOf("chip50.png"), Size(44, 34));
  // A direct lookup in the cache gives null for an unknown name, while a sprite made from such a
  // name may be a placeholder.
  EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);
}

struct BadSheetCase {
  const char* name;
  std::string text;
};

class LoaderBadSheet : public LoaderTest, public ::testing::WithParamInterface<BadSheetCase> {};

TEST_P(LoaderBadSheet, AddsNothingAndLogs) {
  writeText("sheets/bad.plist", GetParam().text);
  // A good texture lies beside the sheet, so the failure can come only from the sheet's own text.
  write("sheets/bad.png", testimg::png(8, 8));
  auto* cache = engine::SpriteFrameCache::getInstance();
  EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/bad.plist"));
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
  EXPECT_TRUE(h.logged("sheets/bad.plist"));
}

// Builds balanced tags, so only the depth is unusual: nested(2) gives two opening and two closing
// array tags under frames. The value of frames is then an array, so a parser that copes with the
// depth still leaves a sheet to be refused.
std::string nested(int depth) {
  std::string s = "<plist><dict><key>frames</key>";
  for (int i = 0; i < depth; ++i) s += "<array>";
  for (int i = 0; i < depth; ++i) s += "</array>";
  return s + "</dict></plist>";
}

// The cases fail at different stages. Some texts are not complete XML, some are good XML with the
// wrong type at the root or under frames, and bad_rect has the right structure but a size that is
// no pair of numbers.
INSTANTIATE_TEST_SUITE_P(
    Sheets, LoaderBadSheet,
    ::testing::Values(
        BadSheetCase{"truncated", "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict><key>a.png"},
        BadSheetCase{"not_xml", "frames = { a.png = 1 }"},
        BadSheetCase{"root_not_dict", "<plist><array><string>a</string></array></plist>"},
        BadSheetCase{"frames_not_dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        BadSheetCase{"bad_rect",
                     "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                     "<string>{{0,0},{oops}}</string></dict></dict><key>metadata</key><dict><key>format</key>"
                     "<integer>2</integer></dict></dict></plist>"},
        BadSheetCase{"deep_nesting", nested(5000)}),
    [](const ::testing::TestParamInfo<BadSheetCase>& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, MissingPicturesArePlaceholdersOfTheirRegisteredSize) {
  harness::registerPictureSize("khung_cuoc_nho.txt", 150, 60);
  Sprite* known = Sprite::create("0a1b/khung_cuoc_nho.txt");  // matched by its last component
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->getContentSize(), Size(150, 60));
  // This frame has no registered size, so the placeholder takes the default one but still keeps
  // the name it was asked for.
  Sprite* unknown = Sprite::createWithSpriteFrameName("chip5.png");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->getContentSize(), engine::PictureSizes::getInstance().getDefaultSize());
  EXPECT_EQ(unknown->getImageName(), "chip5.png");

  // The same names are asked for again, so the nulls also show that the earlier placeholders are
  // not handed out from a cache.
  engine::PictureSizes::getInstance().setPlaceholdersEnabled(false);
  EXPECT_EQ(Sprite::create("0a1b/khung_cuoc_nho.txt"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("chip5.png"), nullptr);
  EXPECT_TRUE(h.logged("no sprite frame chip5.png"));
}

TEST_F(LoaderTest, PicturesThatAreThereWinOverRegisteredSizes) {
  harness::registerPictureSize("p/real.png", 10, 10);
  write("p/real.png", testimg::png(30, 20));
  // Asked before any sprite is made, so the size comes from the file and not from a loaded
  // texture.
  EXPECT_EQ(engine::PictureSizes::getInstance().sizeOf("p/real.png"), Size(30, 20)) << "read from the header";
  ASSERT_NE(Sprite::create("p/real.png"), nullptr);
  EXPECT_EQ(Sprite::create("p/real.png")->getContentSize(), Size(30, 20));
  write("p/broken.png", {1, 2, 3});
  harness::registerPictureSize("p/broken.png", 10, 10);
  // Three bytes hold no header to read a size from, so the lookup falls back to the registered 10
  // x 10.
  EXPECT_EQ(engine::PictureSizes::getInstance().sizeOf("p/broken.png"), Size(10, 10));
}

TEST_F(LoaderTest, FontsFollowTheEncryptedRule) {
  // The version tag 00 01 00 00 that opens a TrueType file, then zeros. There are no tables or
  // glyphs, so creating the label must not depend on them.
  std::vector<unsigned char> ttf = {0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  write("fonts/MyriadPro_Cond.txt", ttf, true);
  writeText("fonts/font_thang.txt", "info face=\"x\" size=32\ncommon lineHeight=32\n", true);
  ASSERT_NE(engine::Label::createWithTTF("a", "fonts/MyriadPro_Cond.txt", 20), nullptr);
  ASSERT_NE(engine::Label::createWithBMFont("fonts/font_thang.txt", "1"), nullptr);
  EXPECT_EQ(hookPaths, (std::vector<std::string>{"fonts/MyriadPro_Cond.txt", "fonts/font_thang.txt"}));

  // Decrypting with the wrong key gives bytes that are no font.
  write("fonts/wrong.txt", ttf, false);
  // The file was stored plain, so the hook's XOR garbles it: 00 01 00 00 becomes 5A 5B 5A 5A.
  EXPECT_EQ(engine::Label::createWithTTF("a", "fonts/wrong.txt", 20), nullptr);
  EXPECT_TRUE(h.logged("fonts/wrong.txt is not a TrueType font"));
}

// Emission lasts 0.5 s and a particle lives 1 s, so the last one is gone at about 1.5 s. The test
// below times its steps by these two values.
const char* const kParticles = R"(<plist version="1.0"><dict>
  <key>maxParticles</key><integer>120</integer>
  <key>duration</key><real>0.5</real>
  <key>particleLifespan</key><real>1.0</real>
  <key>speed</key><real>80</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
  <key>textureFileName</key><string>coin.txt</string>
</dict></plist>)";

TEST_F(LoaderTest, ParticlesFromAnEncryptedDescription) {
  writeText("fx/coin_effect.txt", kParticles, true);
  write("fx/coin.txt", testimg::png(16, 16), true);
  auto* scene = engine::Scene::create();
  auto* system = engine::ParticleSystemQuad::create("fx/coin_effect.txt");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getTotalParticles(), 120);
  EXPECT_FLOAT_EQ(system->getSpeed(), 80.f);
  EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
  ASSERT_NE(system->getTexture(), nullptr);
  // The description says only coin.txt, and the folder of the description is put in front of it.
  EXPECT_EQ(system->getTextureName(), "fx/coin.txt");
  EXPECT_EQ(hookPaths, (std::vector<std::string>{"fx/coin_effect.txt", "fx/coin.txt"}));

  // A finite system with auto-remove leaves once its particles are gone.
  system->setAutoRemoveOnFinish(true);
  scene->addChild(system);
  h.run(scene);
  // At 1.0 s emission has ended, but particles born near 0.5 s are still alive, so the system must
  // stay in the scene. The next step reaches 1.6 s, past the last of them.
  h.advance(1000);
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParent(), scene);
  h.advance(600);
  // Checked through the scene, because the system may have been freed once its parent let go of
  // it.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LoaderTest, BadParticleDescriptionsGiveNull) {
  writeText("fx/none.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>");
  EXPECT_EQ(engine::ParticleSystemQuad::create("fx/none.plist"), nullptr);
  EXPECT_TRUE(h.logged("bad particle count"));
  EXPECT_EQ(engine::ParticleSystemQuad::create("fx/missing.plist"), nullptr);
  failHook = true;
  // The same description loads in the test above, so here only the hook's refusal can cause the
  // null.
  writeText("fx/enc.txt", kParticles, true);
  EXPECT_EQ(engine::ParticleSystemQuad::create("fx/enc.txt"), nullptr);
}

TEST_F(LoaderTest, SkeletonRecordsItsFilesAndRejectsUndecryptableData) {
  writeText("anim/nohu.txt", "{\"skeleton\":{}}", true);
  // The atlas is not written to disk, yet creation succeeds: its path is only recorded.
  auto* node = engine::spine::SkeletonAnimation::createWithJsonFile("anim/nohu.txt", "anim/nohu_atlas.txt", 0.8f);
  ASSERT_NE(node, nullptr);
  node->setAnimation(0, "animation", true);
  EXPECT_EQ(node->getSkeletonFile(), "anim/nohu.txt");
  EXPECT_EQ(node->getAtlasFile(), "anim/nohu_atlas.txt");
  EXPECT_EQ(node->getAnimationName(), "animation");
  EXPECT_TRUE(node->isLooping());
  writeText("anim/plain_but_named_txt.txt", "{\"skeleton\":{}}", false);
  // The plain JSON is run through the hook because of its name. Its opening brace 0x7B turns into
  // 0x21, an exclamation mark, so the text is no longer JSON.
  EXPECT_EQ(engine::spine::SkeletonAnimation::createWithJsonFile("anim/plain_but_named_txt.txt", ""), nullptr);
}

// Damaged copies of good files: every one either loads or is refused, and
// nothing crashes or allocates past the caps (run under the sanitizers).
TEST(LoaderRobustness, DamagedFilesNeverCrash) {
  harness::Harness h;
  const std::string sheet = kSheet;
  const std::vector<std::vector<unsigned char>> originals = {testimg::png(33, 17), testimg::jpeg(21, 9),
                                                             std::vector<unsigned char>(sheet.begin(), sheet.end())};
  // The seed is fixed and the standard defines this generator's output, so a failing round comes
  // back on the next run.
  std::mt19937 rng(1234);
  for (const auto& original : originals) {
    for (int round = 0; round < 300; ++round) {
      std::vector<unsigned char> d = original;
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        // An edit never leaves the data empty, since a cut keeps at least one byte. The remainder
        // is therefore never taken by zero.
        const std::size_t at = rng() % d.size();
        switch (rng() % 3) {
          case 0:
            d[at] = static_cast<unsigned char>(rng());
            break;
          case 1:
            d.resize(std::max<std::size_t>(1, at));
            break;
          default:
            d.insert(d.begin() + static_cast<long>(at), static_cast<unsigned char>(rng()));
            break;
        }
      }
      auto* image = new engine::Image();
      if (image->initWithImageData(d.data(), d.size())) {
        // Either outcome of the load is fine, but an accepted picture must keep to 16777216
        // pixels, 64 MiB once decoded. The product is made in long long, as two large int sizes
        // could overflow.
        EXPECT_LE(static_cast<long long>(image->getWidth()) * image->getHeight(), 4096LL * 4096LL);
        if (image->getData()) {
          EXPECT_EQ(image->getDataLen(), std::size_t(image->getWidth()) * image->getHeight() * 4);
        }
      }
      image->release();
      // Every damaged file goes through the sheet parser too, pictures included. The parse result
      // is ignored on purpose of the check: whatever ended up in the map is passed on, so the
      // frame reader meets partly filled dictionaries as well.
      engine::ValueMap map;
      std::string error;
      engine::plist::parseDictionary(d.data(), d.size(), map, error);
      engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(
          map, engine::TextureCache::getInstance()->addImage("missing.png"));
    }
  }
}

}  // namespace
