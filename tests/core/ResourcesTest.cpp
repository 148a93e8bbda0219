/*
 * Checks that resource files are decrypted on their way to textures, particle systems and
 * dictionaries, and that unusable files give null or false. The fixture makes a small PNG, and its
 * helpers encrypt bytes with the currently configured key and write them to the harness's
 * temporary folder for the loaders to open by path. The decrypt hook has to be installed before
 * the engine's own loaders read such a file. The configured key is shared by the whole process, so
 * it is put back after each fixture test. The last test reads files made by the pack tool instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Common.h"
#include "CoreConfig.h"
#include "ResourceCrypto.h"
#include "engine/Engine.h"
#include "harness/Harness.h"
#include "xxtea/Xxtea.h"

namespace {

// A file that cannot be opened gives an empty vector and no error, so callers whose file must
// exist check for emptiness.
std::vector<unsigned char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::vector<unsigned char>& data) {
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file, so a loader can open it as soon as the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::installResourceDecryptHook();
    // A 3 x 2 picture, as a PNG file.
    std::vector<unsigned char> rgba(3 * 2 * 4, 0x80);
    // The image is reference counted and created with new, so it is released by hand once the file
    // is saved. The tests work from the saved bytes in png, not from this object.
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), 3, 2));
    const std::string pngPath = h.tempDir() + "/pic.png";
    ASSERT_TRUE(image->saveToFile(pngPath, false));
    image->release();
    png = readAll(pngPath);
    ASSERT_FALSE(png.empty());
  }
  // One test changes the resource key. Restoring the default here also covers the case where that
  // test stops early.
  void TearDown() override { core::setCoreConfig(core::defaultCoreConfig()); }

  // The key is read from the configuration at each call, so data sealed after a key change is
  // encrypted with the new key.
  std::vector<unsigned char> sealed(const std::vector<unsigned char>& plain) const {
    return xxtea::encrypt(plain.data(), plain.size(), xxtea::makeKey(core::coreConfig().resourceKey));
  }
  std::string put(const std::string& name, const std::vector<unsigned char>& data) const {
    const std::string path = h.tempDir() + "/" + name;
    writeAll(path, data);
    return path;
  }

  harness::Harness h;
  std::vector<unsigned char> png;
};

TEST_F(ResourcesTest, AnEncryptedPictureBecomesACachedTexture) {
  const std::string path = put("a.txt", sealed(png));
  engine::Texture2D* t = Common::getTexture2DFromPath(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(path), t);
  // A second request is a cache hit: the file is not read again.
  std::remove(path.c_str());
  EXPECT_EQ(Common::getTexture2DFromPath(path), t);
}

TEST_F(ResourcesTest, FilesThatAreNotEncryptedPicturesGiveNull) {
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
  };
  const std::string text = "not a picture";
  // Each case has its own file name, because textures are cached by path. The second one decrypts
  // correctly but holds no picture, so it fails at a later stage than the others.
  const Case cases[] = {
      {"plain.txt", png},  // a picture that was never encrypted
      {"text.txt", sealed(std::vector<unsigned char>(text.begin(), text.end()))},
      {"empty.txt", {}},
      {"short.txt", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Common::getTexture2DFromPath(put(c.name, c.data)), nullptr);
  }
  EXPECT_EQ(Common::getTexture2DFromPath(h.tempDir() + "/missing.txt"), nullptr);
}

TEST_F(ResourcesTest, TheEngineLoadersDecryptTxtPathsWithTheHook) {
  const std::string path = put("b.txt", sealed(png));
  engine::Texture2D* t = engine::TextureCache::getInstance()->addImage(path);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->getPixelsWide(), 3);

  std::vector<unsigned char> data = sealed(png);
  // The bytes are decrypted in place and the path serves only for its extension; no such file
  // exists. A ".txt" path with undecryptable bytes gives false, while a ".png" path gives true and
  // leaves the bytes alone.
  EXPECT_TRUE(engine::decryptResource("x/b.txt", data));
  EXPECT_EQ(data, png);
  std::vector<unsigned char> garbage{9, 9, 9};
  EXPECT_FALSE(engine::decryptResource("x/c.txt", garbage));
  std::vector<unsigned char> plainFile = png;
  EXPECT_TRUE(engine::decryptResource("x/c.png", plainFile));
  EXPECT_EQ(plainFile, png);
}

TEST_F(ResourcesTest, TheResourceKeyIsASetting) {
  const std::string path = put("c.txt", sealed(png));
  core::CoreConfig other = core::coreConfig();
  other.resourceKey = "another-key-123";
  core::setCoreConfig(other);
  // This path has not been loaded yet, so no cached texture can hide the failed decryption.
  EXPECT_EQ(Common::getTexture2DFromPath(path), nullptr);
  // Files packed with the new key load.
  const std::string path2 = put("d.txt", sealed(png));
  EXPECT_NE(Common::getTexture2DFromPath(path2), nullptr);
  core::setCoreConfig(core::defaultCoreConfig());
  EXPECT_NE(Common::getTexture2DFromPath(path), nullptr);
}

const char* const kParticlePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>20</integer>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>1</real>
</dict></plist>)";

TEST_F(ResourcesTest, ParticleFilesLoadPlainOrEncrypted) {
  const std::vector<unsigned char> plist(kParticlePlist, kParticlePlist + std::strlen(kParticlePlist));
  EXPECT_NE(Common::getParticleSystemQuadFromPath(put("win.plist", plist)), nullptr);
  // The extension selects the route: ".plist" is read as it is, ".txt" is decrypted first. The
  // same plist text therefore loads under both names only if the second one is sealed.
  EXPECT_NE(Common::getParticleSystemQuadFromPath(put("win.txt", sealed(plist))), nullptr);
  // A plain particle file under a ".txt" name is not decrypted into one.
  EXPECT_EQ(Common::getParticleSystemQuadFromPath(put("plain.txt", plist)), nullptr);
  const std::string text = "not a plist";
  EXPECT_EQ(Common::getParticleSystemQuadFromPath(put("bad.txt", sealed({text.begin(), text.end()}))), nullptr);
  EXPECT_EQ(Common::getParticleSystemQuadFromPath(h.tempDir() + "/missing.txt"), nullptr);
  EXPECT_EQ(Common::getParticleSystemQuadFromPath(h.tempDir() + "/missing.plist"), nullptr);
}

TEST(PackedResources, ThePackToolShipsFilesTheWayTheLoadersReadThem) {
  harness::Harness h;
  core::installResourceDecryptHook();
  const std::string src = VELKRO_FIXTURE_SOURCE;
  const std::string out = VELKRO_FIXTURE_PACKED;
  const std::string folder = "/5d41402abc4b2a76b9719d911017c592/";

  // Packing turns sheet.plist into sheet.txt. The packed bytes must differ from the source and,
  // once decrypted with the configured key, equal it byte for byte.
  std::vector<unsigned char> packed = readAll(out + folder + "sheet.txt");
  const std::vector<unsigned char> original = readAll(src + folder + "sheet.plist");
  ASSERT_FALSE(packed.empty());
  EXPECT_NE(packed, original);
  EXPECT_TRUE(engine::decryptResource(out + folder + "sheet.txt", packed));
  EXPECT_EQ(packed, original);

  engine::ValueMap dict;
  EXPECT_TRUE(engine::plist::loadDictionaryFile(out + folder + "sheet.txt", dict));

  // The language file ships plain.
  EXPECT_EQ(readAll(out + "/vi2.json"), readAll(src + "/vi2.json"));
  LanguageManager texts;
  ASSERT_TRUE(texts.loadFile(out + "/vi2.json"));
  EXPECT_EQ(texts.getStringForKey("TXT_TITLE_GAME_POKER"), "Poker");
}

}  // namespace
