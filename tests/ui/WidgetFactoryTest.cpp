// Buttons and pictures as a person sees them: sizes, title fonts and title
// heights proportional to the button, the lower-left anchor, and what an
// encrypted picture that cannot be read leaves on screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "MButton.h"
#include "MListView.h"
#include "MSprite.h"
#include "SpriteTween.h"
#include "UIKit.h"
#include "CoreConfig.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "xxtea/Xxtea.h"

using engine::Size;
using engine::Vec2;
using kittest::Held;
using kittest::KitTest;

namespace {

// The tests below register btn_blue.txt by its bare name and still expect its 200 x 60 size
// through this longer path, so the folder part does not affect which picture size is found.
constexpr const char* kBlue = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
constexpr const char* kSettingRow = "50c999c80dda9d1475c8e52348d86e06/retangle.txt";

// The picture sizes registered here are the source of the expected numbers in the tests. A button
// made from the blue picture is 60 high, so a title font of 33 is 0.55 of that height and a title
// at 24 sits at 0.4 of it. Changing a size here means recomputing those values.
class ButtonTest : public KitTest {
 protected:
  // The sizes are registered before a test body runs, because the buttons take their content size
  // from the picture when they are created.
  void SetUp() override {
    KitTest::SetUp();
    picture("btn_blue.txt", 200, 60);
    picture("retangle.txt", 50, 20);
    picture("icon.png", 30, 30);
    picture("toggle.png", 40, 20);
  }
};

// The marker counts wherever it stands in the path, so "a/b.txt.png" and "a.txtx" are encrypted
// although neither ends in .txt. The dot belongs to it: "a/txt.png" is a plain picture.
TEST(EncryptedPath, substringNotSuffix) {
  struct Case {
    const char* path;
    bool encrypted;
  } cases[] = {
      {"a/b.txt", true},
      {"a/b.txt.png", true},
      {"a.txtx", true},
      {"a/b.png", false},
      {"a/txt.png", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::isEncryptedPath(c.path), c.encrypted) << c.path;
}

// The numbers are fractions of the button height, which is 60 in all cases but the last. The tab
// is 80 high, so its font of 40 is half of that and its title at 26 is 0.325 of it. The login
// title sits at exactly half, 30 of 60.
TEST_F(ButtonTest, titleFontAndHeightFollowTheButtonHeight) {
  struct Case {
    const char* name;
    // A function rather than a finished button, so that creation happens inside the loop and a
    // failure is reported under the name of its case.
    std::function<MButton*()> make;
    float fontSize;
    float titleY;
    const char* font;
    // False leaves the title colour unchecked; it does not claim that the colour is something
    // else.
    bool black;
  } cases[] = {
      {"title", [] { return MButton::create(kBlue, "OK", 1); }, 33.f, 24.f, kit::kFontBold, true},
      {"title regular", [] { return MButton::create(kBlue, "OK", 1, false); }, 33.f, 24.f, kit::kFontRegular, false},
      {"title bold", [] { return MButton::create(kBlue, "OK", 1, true); }, 33.f, 24.f, kit::kFontBold, false},
      {"login", [] { return MButton::createLogin(kBlue, "OK", 1, true); }, 33.f, 30.f, kit::kFontBold, true},
      {"disabled picture", [] { return MButton::create(kBlue, "off.png", "OK", 1); }, 30.f, 24.f, kit::kFontRegular,
       false},
      {"tab", [] { return MButton::createWithSize(kBlue, Size(300, 80), "Tab", 1); }, 40.f, 26.f, kit::kFontBold,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MButton* button = c.make();
    // A fatal check, because the lines after it dereference the button. One null button therefore
    // also ends the cases that follow.
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), c.fontSize);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPositionY(), c.titleY);
    EXPECT_EQ(button->getTitleFontName(), c.font);
    if (c.black) {
      EXPECT_EQ(button->getTitleColor(), engine::Color3B::BLACK);
    }
    EXPECT_EQ(button->getTag(), 1);
  }
}

// The tag argument decides the anchor of createWithSize: with a tag the button is centred on its
// position, without one it keeps the lower-left corner. Mixing the two up would shift a 64 x 64
// emoticon by 32 in both directions.
TEST_F(ButtonTest, anchorAndSizeOfEachKind) {
  struct Case {
    const char* name;
    std::function<MButton*()> make;
    Vec2 anchor;
    Size size;
  } cases[] = {
      {"plain", [] { return MButton::create(kBlue); }, Vec2(0, 0), Size(200, 60)},
      {"game icon", [] { return MButton::createGameIcon(kBlue, Size(150, 150), 7); }, Vec2(0.5f, 0.5f),
       Size(150, 150)},
      {"emoticon", [] { return MButton::createWithSize(kBlue, Size(64, 64), 7); }, Vec2(0.5f, 0.5f), Size(64, 64)},
      {"stretched row", [] { return MButton::createWithSize(kBlue, Size(500, 70)); }, Vec2(0, 0), Size(500, 70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MButton* button = c.make();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAnchorPoint(), c.anchor);
    EXPECT_EQ(button->getContentSize(), c.size);
    // The press zoom is the same constant for all four kinds, whatever their size or anchor.
    EXPECT_FLOAT_EQ(button->getZoomScale(), MButton::kPressedZoom);
  }
}

// Callers may pass either value of the last argument. Description, size and number of children are
// compared, so a flag that begins to add a child or change the size is noticed here.
TEST_F(ButtonTest, unusedFlagBuildsTheSameButton) {
  MButton* a = MButton::create(kBlue, 5, true);
  MButton* b = MButton::create(kBlue, 5, false);
  EXPECT_EQ(a->describe(), b->describe());
  EXPECT_EQ(a->getContentSize(), b->getContentSize());
  EXPECT_EQ(a->getChildrenCount(), b->getChildrenCount());
}

// The row is 400 x 80, so its vertical middle is 40. The toggle picture is 40 x 20: its left edge
// has to be at 320 to end at 360, and its bottom at 30 to be centred.
TEST_F(ButtonTest, settingsRowLaysOutIconCaptionAndToggle) {
  MButton* row = MButton::createExtendsIconSetting(Size(400, 80), "icon.png", "toggle.png", "Sound", 9, true);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->getContentSize(), Size(400, 80));
  engine::Node* toggle = row->getChildByTag(MButton::kSettingToggleTag);
  ASSERT_NE(toggle, nullptr);
  // Right edge at 0.9 of the width, vertically centred.
  EXPECT_FLOAT_EQ(toggle->getPositionX() + toggle->getContentSize().width, 360.f);
  EXPECT_FLOAT_EQ(toggle->getPositionY(), 30.f);
  // The loop checks positions only for a child whose text matches. Without this flag a row that
  // lost its caption would pass with nothing checked.
  bool sawCaption = false;
  for (engine::Node* child : row->getChildren()) {
    if (harness::Harness::text(child) == "Sound") {
      sawCaption = true;
      EXPECT_FLOAT_EQ(child->getPositionX(), 90.f);
      // The position is the caption's lower edge, so half its height is added before comparing
      // with the middle of the row.
      EXPECT_FLOAT_EQ(child->getPositionY() + child->getContentSize().height / 2, 40.f);
    }
  }
  EXPECT_TRUE(sawCaption);

  // With the last argument false the toggle child is absent altogether, not merely hidden.
  MButton* plain = MButton::createExtendsIconSetting(Size(400, 80), "icon.png", "toggle.png", "Sound", 9, false);
  EXPECT_EQ(plain->getChildByTag(MButton::kSettingToggleTag), nullptr);
}

TEST_F(ButtonTest, aLongSettingsCaptionEndsBeforeTheToggle) {
  // The literal is split before "a b" because a hex escape takes in as many hex digits as follow
  // it. Joined, the letter a would become part of \xA7 and spoil the UTF-8 text.
  const std::string caption = "T\xE1\xBB\xAB ch\xE1\xBB\x91i l\xE1\xBB\x9Di m\xE1\xBB\x9Di c\xE1\xBB\xA7" "a b\xE1\xBA\xA1n b\xC3\xA8";
  MButton* row = MButton::createExtendsIconSetting(Size(400, 80), "icon.png", "toggle.png", caption, 9, true);
  ASSERT_NE(row, nullptr);
  engine::Node* toggle = row->getChildByTag(MButton::kSettingToggleTag);
  ASSERT_NE(toggle, nullptr);
  bool sawCaption = false;
  for (engine::Node* child : row->getChildren()) {
    if (harness::Harness::text(child) != caption) continue;
    sawCaption = true;
    // The content size ignores the node's own scale, so the scale is multiplied in to get the edge
    // as drawn. A caption shrunk to fit would otherwise seem to run into the toggle.
    const float right = child->getPositionX() + child->getScaleX() * child->getContentSize().width;
    EXPECT_LT(right, toggle->getPositionX());
    // Still centred on the row.
    EXPECT_FLOAT_EQ(child->getPositionY() + child->getScaleY() * child->getContentSize().height / 2, 40.f);
  }
  EXPECT_TRUE(sawCaption);
}

TEST_F(ButtonTest, tappingReportsTheTagToTheScreen) {
  MButton* button = MButton::create(kBlue, "OK", 224);
  // Starts at a value that differs from the button's tag, so a listener that never runs cannot
  // pass.
  int tapped = -1;
  // Only the end of the touch is recorded. The listener gets the sender as a plain Ref and needs
  // the cast to Node to read the tag.
  button->addTouchEventListener([&](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type == engine::ui::Widget::TouchEventType::ENDED) tapped = static_cast<engine::Node*>(sender)->getTag();
  });
  button->setPosition(100, 100);
  main->addChild(button);
  EXPECT_TRUE(h.tap(button));
  EXPECT_EQ(tapped, 224);
}

class PictureTest : public KitTest {};

// A picture of 100 x 50 asked for at 200 x 100 is scaled by 2 on both axes, and its content size
// then reports the asked size rather than the picture's own. Code that multiplies this content
// size by the scale would count the factor twice.
TEST_F(PictureTest, scaledPictureMeasuresTheAskedSize) {
  picture("frame.txt", 100, 50);
  picture("frame.png", 100, 50);
  for (const char* path : {"x/frame.txt", "x/frame.png"}) {
    SCOPED_TRACE(path);
    engine::Sprite* sprite = MSprite::create(path, Size(200, 100));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2.f);
    EXPECT_EQ(sprite->getContentSize(), Size(200, 100));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
  }
}

// The factory returns two different types behind the same Sprite pointer. An encrypted path gives
// a plain Sprite, while a local path gives an MSprite that carries the path as its name, so a cast
// to MSprite must allow for null.
TEST_F(PictureTest, encryptedPictureIsAPlainSpriteAnchoredLowerLeft) {
  picture("ring.txt", 80, 80);
  engine::Sprite* sprite = MSprite::create("x/ring.txt");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(dynamic_cast<MSprite*>(sprite), nullptr);
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(sprite->getContentSize(), Size(80, 80));

  // This test registers no size for ring.png, yet a sprite comes back and can be asked for its
  // name.
  engine::Sprite* local = MSprite::create("x/ring.png");
  EXPECT_NE(dynamic_cast<MSprite*>(local), nullptr);
  EXPECT_EQ(local->getName(), "x/ring.png");
}

// The key of the tween is ignored and its value is taken as the rotation in degrees. Both the
// running action and the direct call with "scale" show it.
TEST_F(PictureTest, tweenTurnsThePictureWhateverItsKey) {
  picture("wheel.png", 60, 60);
  SpriteTween* wheel = SpriteTween::create("x/wheel.png");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->getContentSize(), Size(60, 60));
  main->addChild(wheel);
  wheel->runAction(engine::ActionTween::create(1.f, "anything", 0.f, 360.f));
  h.advance(500);
  // Half of the one-second turn is 180 degrees. The tolerance of 4 degrees is about 11 ms of
  // movement, which leaves room for time advancing in frames.
  EXPECT_NEAR(wheel->getRotation(), 180.f, 4.f);
  // Brings the total to 1.1 s, past the end of the action, so the final value can be compared
  // exactly.
  h.advance(600);
  EXPECT_FLOAT_EQ(wheel->getRotation(), 360.f);
  wheel->updateTweenAction(45.f, "scale");
  EXPECT_FLOAT_EQ(wheel->getRotation(), 45.f);
}

// Three rooms are passed in, yet no item is made for them; the list's single child is its inner
// container.
TEST_F(PictureTest, roomListViewStaysEmpty) {
  std::vector<BINRoomPlay> rooms(3);
  rooms[0].set_roomindex(1);
  engine::ui::ListView* list = MListView::create(rooms);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->getItems().empty());
  EXPECT_EQ(list->getChildrenCount(), 1u) << "only its inner container";
}

TEST_F(PictureTest, unreadableEncryptedPictureLeavesNothingToSee) {
  auto* files = engine::FileUtils::getInstance();
  const std::string dir = h.tempDir() + "/package/";
  // The file really exists and can be found, so it is the decoding that fails and not the lookup.
  // The 120 x 40 registered for the same name below must not show up as the sprite's size.
  ASSERT_TRUE(files->writeStringToFile("not an encrypted picture", dir + "broken.txt"));
  files->addSearchPath(dir);
  picture("broken.txt", 120, 40);
  picture("good.png", 70, 30);

  engine::Sprite* sprite = MSprite::create("broken.txt");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));

  // An existing picture stays when the replacement cannot be read.
  engine::Sprite* shown = MSprite::create("good.png");
  // A failed load leaves the sprite as it was, so a caller may try a replacement without saving
  // the old picture first.
  MSprite::loadEnryptTexture(shown, "broken.txt");
  EXPECT_EQ(shown->getContentSize(), Size(70, 30));

  MButton* button = MButton::create("good.png");
  // The button behaves like the sprite and also keeps its old image name, so name and picture
  // still agree after the failure.
  button->loadDecryptTextTure("broken.txt");
  EXPECT_EQ(button->getContentSize(), Size(70, 30));
  EXPECT_EQ(button->getNormalImage(), "good.png");

  // Creation succeeds even when the picture cannot be read: the caller gets a usable button that
  // reports no image name.
  MButton* empty = MButton::create("broken.txt", "OK", 3);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getNormalImage(), "");
}

// A sprite draws only its texture rectangle. If the old 20 x 20 rectangle survived the change,
// only a corner of the 90 x 60 picture would be visible, so the rectangle is checked along with
// the content size.
TEST_F(PictureTest, encryptedReplacementTakesTheWholePicture) {
  picture("small.png", 20, 20);
  picture("big.txt", 90, 60);
  engine::Sprite* sprite = MSprite::create("small.png");
  MSprite::loadEnryptTexture(sprite, "x/big.txt");
  EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
  EXPECT_EQ(sprite->getTextureRect().size, Size(90, 60));
  EXPECT_EQ(sprite->getTextureRect().origin, Vec2(0, 0));
}

}  // namespace

namespace {

// A real encrypted picture of the package, written the way the package
// stores it.
class PackagedPictureTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    dir = h.tempDir() + "/package/";
    // The folder joins the search path so that tests can open the pictures by bare name, as in
    // "btn_real.txt".
    engine::FileUtils::getInstance()->addSearchPath(dir);
  }

  // Builds the file in the order pixels, PNG, encrypted bytes. The ASSERT macros return from the
  // function they stand in, which is why this helper returns void.
  void writeEncryptedPicture(const std::string& name, int width, int height) {
    // Four bytes for each pixel, so a 48 x 20 picture takes 3840 bytes, all of them 200.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 200);
    Held<engine::Image> image(new engine::Image());
    image->release();  // Held keeps the only reference
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), width, height));
    const std::string png = h.tempDir() + "/plain.png";
    ASSERT_TRUE(image->saveToFile(png, false));
    // The saved file is read back because the encryption has to cover the PNG file with its
    // header, not the raw pixels.
    const std::vector<unsigned char> plain = engine::FileUtils::getInstance()->getDataFromFile(png);
    ASSERT_FALSE(plain.empty());
    // The key is made from the configured resource key instead of a literal, so the test follows a
    // change of the configuration.
    const std::vector<unsigned char> sealed =
        xxtea::encrypt(plain.data(), plain.size(), xxtea::makeKey(core::coreConfig().resourceKey));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(sealed, dir + name));
  }

  std::string dir;
};

TEST_F(PackagedPictureTest, encryptedPicturesShowAtTheirOwnSize) {
  writeEncryptedPicture("btn_real.txt", 48, 20);

  engine::Sprite* sprite = MSprite::create("btn_real.txt");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(48, 20));
  ASSERT_NE(sprite->getTexture(), nullptr);
  // A matching size alone could come from a placeholder texture; this shows that the file was
  // really decoded.
  EXPECT_FALSE(sprite->getTexture()->isPlaceholder());

  MButton* first = MButton::create("btn_real.txt", "OK", 1);
  // A second button on the same file checks that the picture can be used twice, with both buttons
  // reporting the full size.
  MButton* second = MButton::create("btn_real.txt", "Huỷ", 2);
  EXPECT_EQ(first->getContentSize(), Size(48, 20));
  EXPECT_EQ(second->getContentSize(), Size(48, 20));
  EXPECT_FLOAT_EQ(first->getTitleFontSize(), 0.55f * 20);

  // The picture stays valid while the buttons show it, frames after the
  // pool has been drained.
  main->addChild(first);
  main->addChild(second);
  h.frames(3);
  EXPECT_EQ(first->getNormalTextureSize(), Size(48, 20));
  EXPECT_EQ(second->getCurrentImage(), "btn_real.txt");
}

}  // namespace
