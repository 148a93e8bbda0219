// The build's picture pack: every picture its tables name decodes through
// the encrypted-resource path and has the table's size; sheets give their
// frames at the table's sizes; cards carry their rank and suit.
#include <gtest/gtest.h>

#include "engine/EngineWidgets.h"
#include "harness/Harness.h"
#include "harness/PicturePack.h"

namespace {

class PicturePackTest : public ::testing::Test {
 protected:
  void SetUp() override { harness::installPicturePack(); }
  harness::Harness h;
};

TEST_F(PicturePackTest, EveryPictureDecodesAtItsTableSize) {
  ASSERT_GT(harness::picturePack().size(), 100u);
  int files = 0, frames = 0;
  for (const auto& [name, pic] : harness::picturePack()) {
    SCOPED_TRACE(name);
    if (pic.kind == "sheet") continue;
    if (pic.sheet.empty() || pic.kind == "texture") {
      // Read and decoded as the screens read them, not through a placeholder.
      EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(name));
      engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
      ASSERT_NE(texture, nullptr);
      ASSERT_FALSE(texture->isPlaceholder());
      EXPECT_EQ(texture->getContentSize(), engine::Size(float(pic.width), float(pic.height)));
      ASSERT_NE(texture->getImage()->getData(), nullptr) << "the body decodes";
      ++files;
    } else {
      engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
      ASSERT_NE(frame, nullptr) << "in sheet " << pic.sheet;
      EXPECT_EQ(frame->getOriginalSize(), engine::Size(float(pic.width), float(pic.height)));
      EXPECT_FALSE(frame->getTexture()->isPlaceholder());
      ++frames;
    }
  }
  EXPECT_GT(files, 50);
  EXPECT_GE(frames, 52) << "the card faces at least";
}

TEST_F(PicturePackTest, EncryptedPathsAreStoredEncrypted) {
  // The pack goes through the package's path: a ".txt" picture is not a
  // plain PNG on disk, and a wrong key cannot read it.
  const std::string name = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt";
  ASSERT_TRUE(harness::picturePack().count(name));
  const std::vector<unsigned char> raw = engine::FileUtils::getInstance()->getDataFromFile(name);
  ASSERT_GT(raw.size(), 8u);
  EXPECT_NE(std::string(raw.begin(), raw.begin() + 4), "\x89PNG");
  engine::setResourceDecryptHook([](const std::string&, std::vector<unsigned char>&) { return false; });
  engine::PictureSizes::getInstance().setPlaceholdersEnabled(false);
  EXPECT_EQ(engine::TextureCache::getInstance()->addImage(name), nullptr);
}

TEST_F(PicturePackTest, CardFacesShowRankAndSuitInTheirCorner) {
  // The faces differ from each other and from the back; red suits are red.
  auto cornerColour = [](const std::string& frameName, bool& reddish) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    EXPECT_NE(frame, nullptr) << frameName;
    if (!frame) return 0;
    engine::Image* image = frame->getTexture()->getImage();
    const unsigned char* px = image->getData();
    const engine::Rect r = frame->getRect();
    int ink = 0, red = 0;
    // Inside the card's outline, where the rank and suit are.
    for (int y = int(r.origin.y + r.size.height * 0.04f); y < int(r.origin.y + r.size.height * 0.3f); ++y) {
      for (int x = int(r.origin.x + r.size.width * 0.06f); x < int(r.origin.x + r.size.width * 0.35f); ++x) {
        const unsigned char* p = px + (std::size_t(y) * image->getWidth() + x) * 4;
        if (p[0] < 200 || p[1] < 200) {
          ++ink;
          if (p[0] > 150 && p[1] < 80) ++red;
        }
      }
    }
    reddish = red > ink / 2;
    return ink;
  };
  bool red = false;
  EXPECT_GT(cornerColour("01x.png", red), 20) << "the three of spades has ink in its corner";
  EXPECT_FALSE(red);
  EXPECT_GT(cornerColour("04x.png", red), 20);
  EXPECT_TRUE(red) << "the three of hearts is red";
  EXPECT_GT(cornerColour("52x.png", red), 20);
  EXPECT_TRUE(red);
}

}  // namespace

namespace {

using engine::ui::Button;

Button* buttonAt(engine::Node* parent, float x, float y, float w, float hgt, int tag) {
  Button* b = Button::create();
  b->ignoreContentAdaptWithSize(false);
  b->setContentSize(engine::Size(w, hgt));
  b->setAnchorPoint(engine::Vec2(0, 0));
  b->setPosition(x, y);
  b->setTag(tag);
  parent->addChild(b);
  return b;
}

TEST(Reachability, ACoveredButtonIsReportedUnlessOverlaidOnPurpose) {
  harness::Harness h;
  engine::Scene* scene = engine::Scene::create();
  h.run(scene);
  Button* mail = buttonAt(scene, 100, 100, 100, 80, 1);
  Button* wheel = buttonAt(scene, 120, 90, 150, 120, 2);  // later sibling: on top
  Button* apart = buttonAt(scene, 600, 100, 100, 80, 3);
  (void)apart;
  const auto found = harness::unreachableButtons(scene);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].button, mail);
  EXPECT_EQ(found[0].reached, wheel);
  EXPECT_NE(found[0].describe().find("tag 2"), std::string::npos) << found[0].describe();
  EXPECT_TRUE(harness::unreachableButtons(scene, {mail}).empty());

  // Hidden, disabled or moved apart: nothing to report.
  wheel->setVisible(false);
  EXPECT_TRUE(harness::unreachableButtons(scene).empty());
  wheel->setVisible(true);
  wheel->setPositionX(300);
  EXPECT_TRUE(harness::unreachableButtons(scene).empty());
}

TEST(Reachability, AFullScreenBlockerCoversWhatIsUnderIt) {
  harness::Harness h;
  engine::Scene* scene = engine::Scene::create();
  h.run(scene);
  Button* under = buttonAt(scene, 100, 100, 100, 80, 1);
  engine::Node* dim = engine::Node::create();
  scene->addChild(dim, 10);
  auto* blocker = engine::EventListenerTouchOneByOne::create();
  blocker->setSwallowTouches(true);
  blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, dim);
  const auto found = harness::unreachableButtons(scene);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].button, under);
  EXPECT_EQ(found[0].reached, dim);
}

}  // namespace
