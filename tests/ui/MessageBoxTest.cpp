// The notice dialog as a person uses it: what it shows, which touches close
// it, what the opener's listener hears, and the intro screen's rule that
// closing it closes the application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "OnEvenListener.h"
#include "PopupMessageBox.h"
#include "harness/WidgetHarness.h"

using engine::Vec2;
using kittest::Held;
using kittest::KitTest;

namespace {

// Keeps the codes in the order they arrive, so a test can tell no call, one call and a repeated
// call apart by comparing the whole vector.
class Recorder : public OnEvenListener<int> {
 public:
  void onEventClickMessageBox(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// Counts its own lifetime in an int that belongs to the test. The int has to outlive the listener,
// because the destructor still writes to it.
class Counted : public OnEvenListener<int> {
 public:
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }

 private:
  int* alive_;
};

// Frame 600 x 400, OK button 120 x 50: the message starts at 40 (FH / 10)
// and is 510 wide, so each line holds two 10-letter words.
class MessageBoxTest : public KitTest {
 protected:
  // The frame height of 400 is the base of the font sizes expected below: 400 / 11.5 is about
  // 34.8, 400 / 10 is 40 and 400 / 13 is about 30.8.
  void SetUp() override {
    KitTest::SetUp();
    picture("bg_popup_small.txt", 600, 400);
    picture("btn_blue.txt", 120, 50);
    picture("btn_close.txt", 60, 60);
  }

  // Gives 2 * n ten-letter words with single spaces between them. At font size 40 a character is
  // 20 wide, so two words take 21 * 20 = 420 of the 510, and a third would need 640 and goes to
  // the next line.
  static std::string lines(int n) {
    std::string text;
    for (int i = 0; i < 2 * n; ++i) text += (i ? " " : "") + std::string("abcdefghij");
    return text;
  }

  // The returned pointer is borrowed: the main layer keeps the box alive. A test that looks at the
  // box after it has closed must wrap it in Held.
  PopupMessageBox* shown(const std::string& text) {
    PopupMessageBox* box = PopupMessageBox::create();
    box->showPopup(text);
    h.advance(250);
    return box;
  }

  // The buttons hang on the frame, not on the box itself, so the lookup goes through getFrame().
  engine::Node* ok(PopupMessageBox* box) { return box->getFrame()->getChildByTag(PopupMessageBox::kOkTag); }
  engine::Node* close(PopupMessageBox* box) { return box->getFrame()->getChildByTag(PopupMessageBox::kCloseTag); }
};

TEST_F(MessageBoxTest, showsTitleMessageAndButtonsOverTheMainLayer) {
  PopupMessageBox* box = shown("Sai mật khẩu");
  EXPECT_EQ(box->getParent(), main);
  EXPECT_EQ(box->getTag(), 5010);
  EXPECT_EQ(box->getLocalZOrder(), 53);
  EXPECT_EQ(box->getPosition(), visibleOrigin);
  EXPECT_EQ(box->getDimLayer()->getOpacity(), 160);
  EXPECT_TRUE(harness::showsText(box, "Sai mật khẩu"));
  EXPECT_TRUE(harness::showsText(box, "NOTIFICATION"));
  EXPECT_NE(harness::findButtonByTitle(box, "TXT_CONFIRM_BTN"), nullptr);
  ASSERT_NE(close(box), nullptr);
}

// The cases stand on both sides of each step: 3 and 4 lines, where the scale goes from 0.8 to 1
// and the font grows to 40, then 5 and 6, where only the font shrinks.
TEST_F(MessageBoxTest, fontAndScaleFollowTheNumberOfLines) {
  struct Case {
    int lines;
    float scale;
    float fontSize;
  } cases[] = {
      {1, 0.8f, 400 / 11.5f}, {3, 0.8f, 400 / 11.5f}, {4, 1.f, 40.f},
      {5, 1.f, 40.f},         {6, 1.f, 400 / 13.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    PopupMessageBox* box = PopupMessageBox::create();
    box->showPopup(lines(c.lines));
    EXPECT_FLOAT_EQ(box->getFrame()->getScale(), c.scale);
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getFontSize(), c.fontSize);
    // Clears the main layer, so the next case starts without an older box on it.
    box->removeFromParent();
  }
}

// Here the opener sets the text and adds the box itself, without showPopup. The steps differ: four
// lines give 400 / 11.5 here but 40 through showPopup, and the frame keeps scale 1 for every
// length.
TEST_F(MessageBoxTest, messageSetForAnOwnLayerTakesTheSmallerFontPastFourLines) {
  struct Case {
    int lines;
    float fontSize;
  } cases[] = {{2, 400 / 11.5f}, {4, 400 / 11.5f}, {5, 400 / 13.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    PopupMessageBox* box = PopupMessageBox::create();
    box->setMessageText(lines(c.lines));
    main->addChild(box, 54);
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getFontSize(), c.fontSize);
    EXPECT_FLOAT_EQ(box->getFrame()->getScale(), 1.f);
    // The dim layer reaches 160 only by way of showPopup; a box added by hand leaves what lies
    // behind it undimmed.
    EXPECT_EQ(box->getDimLayer()->getOpacity(), 0);
  }
}

TEST_F(MessageBoxTest, buttonsTellTheListenerAndClose) {
  struct Case {
    const char* name;
    bool withListener;
    bool tapOk;
    int replacedCode;  // 0: the listener's own first code
    std::vector<int> heard;
  } cases[] = {
      {"OK", true, true, 0, {1000}},
      {"OK with the opener's code", true, true, 1004, {1004}},
      {"close", true, false, 0, {}},
      {"OK without listener", false, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    // The box takes itself off its parent when it closes. Held keeps it alive so that getParent()
    // can still be asked afterwards.
    Held<PopupMessageBox> box(PopupMessageBox::create());
    // A plain pointer leaves the recorder with the test. It is declared before the box, so it is
    // destroyed after it.
    if (c.withListener) box->setEvent(&recorder);
    if (c.replacedCode) box->setEventCode(c.replacedCode);
    box->showPopup("Hết tiền");
    h.advance(250);
    EXPECT_TRUE(h.tap(c.tapOk ? ok(box.get()) : close(box.get())));
    // Compared before any time passes: the code is reported during the tap, not when the closing
    // ends.
    EXPECT_EQ(recorder.codes, c.heard);
    h.advance(150);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(h.find(5010), nullptr);
  }
}

TEST_F(MessageBoxTest, okTappedTwiceWhileClosingReportsOnce) {
  Recorder recorder;
  Held<PopupMessageBox> box(PopupMessageBox::create());
  box->setEvent(&recorder);
  box->showPopup("x");
  h.advance(250);
  engine::Node* okButton = ok(box.get());
  // Taken once, before the first tap, so both taps hit the same screen point whatever the closing
  // does to the button.
  const Vec2 at = harness::Harness::worldCenter(okButton);
  h.tapAt(at);
  h.tapAt(at);
  EXPECT_EQ(recorder.codes, std::vector<int>{1000});
}

TEST_F(MessageBoxTest, touchesOutsideCloseAndNothingBelowIsReached) {
  int below = 0;
  auto* witness = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
  main->addChild(witness, 1);
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // Counts each touch that gets past the box, wherever it lands, since the position is not looked
  // at. The witness lies at order 1, below the box at 53.
  listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
    ++below;
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, witness);

  Held<PopupMessageBox> box(shown("x"));
  // Inside the frame but on no button: the box stays.
  const Vec2 centre = visibleOrigin + Vec2(visibleSize.width / 2, visibleSize.height / 2 + 60);
  h.tapAt(centre);
  h.advance(200);
  EXPECT_EQ(box->getParent(), main);
  // Five units from the screen's corner is well outside the 600 x 400 frame.
  h.tapAt(visibleOrigin + Vec2(5, 5));
  h.advance(200);
  EXPECT_EQ(box->getParent(), nullptr);
  // Covers both taps: the one that left the box open and the one that closed it.
  EXPECT_EQ(below, 0);
}

enum class Way { Ok, Close, Outside, Hide };

class IntroMessageBoxTest : public MessageBoxTest, public ::testing::WithParamInterface<Way> {};

TEST_P(IntroMessageBoxTest, everyWayOfClosingClosesTheApplication) {
  Common::getInstance()->setGameState(INTRO);
  PopupMessageBox* box = shown("Phiên bản mới");
  // Makes sure that showing the box did not end the application already, so the check at the end
  // can only pass through the closing.
  ASSERT_FALSE(engine::Director::getInstance()->isEnded());
  switch (GetParam()) {
    case Way::Ok: h.tap(ok(box)); break;
    case Way::Close: h.tap(close(box)); break;
    case Way::Outside: h.tapAt(visibleOrigin + Vec2(5, 5)); break;
    case Way::Hide: box->hidePopup(); break;
  }
  // No time is advanced after the closing, so the application must end within the call itself.
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

INSTANTIATE_TEST_SUITE_P(Ways, IntroMessageBoxTest, ::testing::Values(Way::Ok, Way::Close, Way::Outside, Way::Hide));

TEST_F(MessageBoxTest, elsewhereClosingKeepsTheApplication) {
  Common::getInstance()->setGameState(LOGIN);
  PopupMessageBox* box = shown("x");
  h.tap(close(box));
  // Runs past the closing, so that an end that came late would be seen too.
  h.advance(200);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(MessageBoxTest, secondShowChangesNothing) {
  PopupMessageBox* box = shown("đầu tiên");
  // Six lines would bring scale 1 and a smaller font if they were taken; the first text and its
  // 0.8 must remain.
  box->showPopup(lines(6));
  h.advance(250);
  EXPECT_TRUE(harness::showsText(box, "đầu tiên"));
  EXPECT_FLOAT_EQ(box->getFrame()->getScale(), 0.8f);
  int count = 0;
  for (engine::Node* child : main->getChildren()) count += child == box ? 1 : 0;
  EXPECT_EQ(count, 1);
}

// The helper every screen tells the user through: a text shows in a box,
// an empty one (a reply without a message) shows nothing.
TEST_F(MessageBoxTest, theKitHelperShowsATextAndNothingForAnEmptyOne) {
  auto boxes = [&] {
    int n = 0;
    for (engine::Node* child : main->getChildren()) n += dynamic_cast<PopupMessageBox*>(child) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(kit::showMessageBox(""), nullptr);
  h.advance(250);
  EXPECT_EQ(boxes(), 0);
  PopupMessageBox* box = kit::showMessageBox("Đã gửi");
  ASSERT_NE(box, nullptr);
  h.advance(250);
  EXPECT_EQ(boxes(), 1);
  EXPECT_TRUE(harness::showsText(box, "Đã gửi"));
  scene->removeChild(main);
  EXPECT_EQ(kit::showMessageBox("x"), nullptr) << "no main layer, no box";
}

TEST_F(MessageBoxTest, withoutAMainLayerNothingShowsAndNothingLeaks) {
  scene->removeChild(main);
  // Declared outside the block, because the listener is destroyed only after the block has ended.
  int alive = 0;
  {
    Held<PopupMessageBox> box(PopupMessageBox::create());
    box->setEvent(std::make_unique<Counted>(&alive));
    EXPECT_EQ(alive, 1);
    box->showPopup("x");
    EXPECT_EQ(box->getParent(), nullptr);
  }
  // The autorelease pool held the only other reference: the box and the
  // listener it owned go with the frame.
  h.frames(1);
  EXPECT_EQ(alive, 0);
}

TEST_F(MessageBoxTest, ownedListenerIsHeardAndFreedWithTheBox) {
  struct Owned : OnEvenListener<int> {
    Owned(int* heard, int* alive) : heard_(heard), alive_(alive) { ++*alive_; }
    ~Owned() override { --*alive_; }
    void onEventClickMessageBox(int code) override { *heard_ = code; }
    int* heard_;
    int* alive_;
  };
  int heard = 0;
  int alive = 0;
  // Not wrapped in Held on purpose: the extra reference would keep the box, and with it the
  // listener, alive past the last check.
  PopupMessageBox* box = PopupMessageBox::create();
  box->setEvent(std::make_unique<Owned>(&heard, &alive));
  box->showPopup("x");
  h.advance(250);
  h.tap(ok(box));
  EXPECT_EQ(heard, 1000);
  h.advance(300);
  EXPECT_EQ(alive, 0);
}

}  // namespace
