// Toasts, chat bubbles and the notice ticker over virtual time: what shows,
// how it wraps, when it goes, and that it runs once however it is entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "MChat.h"
#include "MNotify.h"
#include "MToast.h"
#include "harness/WidgetHarness.h"

using engine::Size;
using engine::Vec2;
using kittest::Held;
using kittest::KitTest;

namespace {

// With this frame the toast's text is 20 high and every character 10 wide.
class ToastTest : public KitTest {
 protected:
  // The picture's width of 100 sets the wrapping limit used below: 1.9 * 100 = 190.
  void SetUp() override {
    KitTest::SetUp();
    picture("background_toast.png", 100, 30);
  }
};

// One word without spaces, so its width on a single line is exactly 10 * n.
std::string chars(int n) { return std::string(static_cast<std::size_t>(n), 'a'); }

TEST_F(ToastTest, textWrapsFromAlmostTwiceTheFrameWidth) {
  struct Case {
    int characters;
    bool wraps;
  } cases[] = {
      {18, false},  // 180: below 1.9 frame widths
      {19, true},   // 190: exactly 1.9 frame widths
      {40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characters);
    MToast* toast = MToast::create();
    main->addChild(toast);
    toast->show(chars(c.characters).c_str(), 2);
    engine::Label* text = toast->getLabelMessage();
    EXPECT_EQ(text->getDimensions().width > 0, c.wraps);
    // A wrapped text counts with the full limit, a short one with its own width. The background is
    // a tenth wider: 18 characters give 1.1 * 180 = 198, while 19 or 40 give 1.1 * 190 = 209.
    const float textWidth = c.wraps ? 190.f : 10.f * c.characters;
    EXPECT_FLOAT_EQ(toast->getBackground()->getContentSize().width, 1.1f * textWidth);
    EXPECT_FLOAT_EQ(toast->getBackground()->getContentSize().height, 1.5f * text->getContentSize().height);
    // Eighteen characters are the whole text of the shortest case, so the same prefix serves every
    // row.
    EXPECT_TRUE(harness::showsText(toast, chars(c.characters).substr(0, 18)));
  }
}

TEST_F(ToastTest, longMessageTakesSeveralLines) {
  MToast* toast = MToast::create();
  main->addChild(toast);
  // Five words of 9 letters: 49 characters, 490 wide, in lines of at most 190.
  toast->show("abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi", 2);
  // Two words and their space are 19 characters, exactly 190, and still fit on one line. Five
  // words therefore break as 2 + 2 + 1.
  EXPECT_EQ(toast->getLabelMessage()->getStringNumLines(), 3);
  EXPECT_FLOAT_EQ(toast->getBackground()->getContentSize().height, 1.5f * 3 * 20.f);
}

TEST_F(ToastTest, leavesAfterItsSecondsAndTheFades) {
  struct Case {
    const char* name;
    float seconds;
    bool wrapVariant;
    // The fades add 500 ms to the given seconds with show and 600 ms with showWithWrap. Zero
    // seconds still leave the 500.
    double lifetimeMs;
  } cases[] = {
      {"show 2 s", 2.f, false, 2500},
      {"show 0 s", 0.f, false, 500},
      {"wrap 2 s", 2.f, true, 2600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<MToast> toast(MToast::create());
    main->addChild(toast.get(), 55, 640);
    if (c.wrapVariant) {
      toast->showWithWrap("Kết nối thành công", c.seconds);
    } else {
      toast->show("Kết nối thành công", c.seconds);
    }
    // Fully there at once: a new toast starts opaque.
    EXPECT_EQ(toast->getBackground()->getOpacity(), 255);
    // Looks 30 ms before the end and 30 ms after it: for a lifetime of 2500 that is at 2470 and at
    // 2530.
    h.advance(c.lifetimeMs - 30);
    EXPECT_EQ(toast->getParent(), main);
    h.advance(60);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_EQ(h.find(640), nullptr);
  }
}

TEST_F(ToastTest, timingStartsWhenTheToastIsAdded) {
  Held<MToast> toast(MToast::create());
  toast->show("Chờ", 2);
  // Twice the toast's whole lifetime passes while it has no parent, and none of it may count.
  h.advance(5000);
  EXPECT_EQ(toast->getBackground()->getOpacity(), 255);
  main->addChild(toast.get());
  // Measured from addChild, the lifetime is again 2500, with the checks at 2470 and 2530.
  h.advance(2470);
  EXPECT_EQ(toast->getParent(), main);
  h.advance(60);
  EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, enteringAgainSchedulesNothingTwice) {
  Held<MToast> toast(MToast::create());
  main->addChild(toast.get());
  toast->show("Một lần", 2);
  // The baseline is taken while the first schedule is running; any second one would raise this
  // number.
  const std::size_t running = toast->getBackground()->getNumberOfRunningActions();
  // Moved to another parent: left and entered again.
  toast->retain();
  // Without cleanup the running actions stay on the node. With cleanup they would be stopped, and
  // a second schedule could not show up as a higher count.
  toast->removeFromParentAndCleanup(false);
  scene->addChild(toast.get(), 60);
  toast->release();
  // Enters once more while already in the scene, which must not schedule anything either.
  toast->onEnter();
  EXPECT_EQ(toast->getBackground()->getNumberOfRunningActions(), running);
  h.advance(2530);
  EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, showingAgainRestartsTheTime) {
  Held<MToast> toast(MToast::create());
  main->addChild(toast.get());
  toast->show("Một", 2);
  h.advance(2000);
  toast->show("Hai", 2);
  // Now at 4000 ms, long past the 2500 at which the first show would have removed the toast. The
  // second show ends at 2000 + 2500 = 4500, before the last check at 4600.
  h.advance(2000);
  EXPECT_EQ(toast->getParent(), main);
  EXPECT_TRUE(harness::showsText(toast.get(), "Hai"));
  h.advance(600);
  EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, chatBubbleWrapsInsideItsBox) {
  // The bubble's text is 28 high, 14 a character; the frame is 100 wide, so
  // it wraps at 80.
  MChat* chat = MChat::create();
  main->addChild(chat);
  // 15 characters need 210 on one line, more than the 80 allowed, while the two of "ok" below need
  // only 28 and get no wrapping width.
  chat->showWithWrap("xin chao ca nha", 2);
  engine::Label* text = chat->getLabelMessage();
  EXPECT_FLOAT_EQ(text->getDimensions().width, 80.f);
  EXPECT_GT(text->getStringNumLines(), 1);
  EXPECT_FLOAT_EQ(chat->getBackground()->getContentSize().width, text->getContentSize().width + 20);
  EXPECT_FLOAT_EQ(chat->getBackground()->getContentSize().height, text->getContentSize().height + 20);

  MChat* shortChat = MChat::create();
  main->addChild(shortChat);
  shortChat->showWithWrap("ok", 2);
  EXPECT_EQ(shortChat->getLabelMessage()->getStringNumLines(), 1);
  EXPECT_FLOAT_EQ(shortChat->getLabelMessage()->getDimensions().width, 0.f);
}

TEST_F(ToastTest, chatBubbleShakesAndLeaves) {
  Held<MChat> chat(MChat::create());
  main->addChild(chat.get());
  chat->showWithWrap("hi", 2);
  chat->initParams();
  // Read before any time passes, so it is still the resting place although the shake has been
  // started.
  const float x = chat->getBackground()->getPositionX();
  h.advance(60);
  EXPECT_NE(chat->getBackground()->getPositionX(), x);
  h.advance(200);
  EXPECT_NEAR(chat->getBackground()->getPositionX(), x, 0.01f);
  // 260 ms have passed already, so this stops at 2570, 30 ms before the bubble's 2600 are over.
  h.advance(2600 - 260 - 30);
  EXPECT_EQ(chat->getParent(), main);
  h.advance(60);
  EXPECT_EQ(chat->getParent(), nullptr);
}

// The shake and the show are started by separate calls, and neither may cancel the other. The
// shake goes 20 to the left by 50 ms, 20 to the right by 150 ms and is back at rest by 210 ms.
TEST_F(ToastTest, chatBubbleShakesWhicheverCallComesFirst) {
  for (bool shakeFirst : {true, false}) {
    SCOPED_TRACE(shakeFirst ? "shake, then show" : "show, then shake");
    Held<MChat> chat(MChat::create());
    main->addChild(chat.get());
    const float x = chat->getBackground()->getPositionX();
    if (shakeFirst) chat->initParams();
    chat->showWithWrap("hi", 2);
    if (!shakeFirst) chat->initParams();
    h.advance(50);
    EXPECT_NEAR(chat->getBackground()->getPositionX(), x - 20, 0.5f);
    h.advance(100);
    EXPECT_NEAR(chat->getBackground()->getPositionX(), x + 20, 0.5f);
    h.advance(60);
    EXPECT_NEAR(chat->getBackground()->getPositionX(), x, 0.01f);
    // The show is whole: the bubble still leaves after its time.
    h.advance(2600);
    EXPECT_EQ(chat->getParent(), nullptr);
  }
}

TEST_F(ToastTest, secondShowKeepsTheShakeAndRestartsTheTime) {
  Held<MChat> chat(MChat::create());
  main->addChild(chat.get());
  const float x = chat->getBackground()->getPositionX();
  chat->initParams();
  chat->showWithWrap("hi", 2);
  h.advance(1000);
  chat->initParams();
  chat->showWithWrap("again", 2);
  h.advance(50);
  EXPECT_NEAR(chat->getBackground()->getPositionX(), x - 20, 0.5f);
  // Now at 3050 ms: the first show would have removed the bubble at 2600, the second does so at
  // 1000 + 2600 = 3600. The last check comes at 3650.
  h.advance(2000);
  EXPECT_EQ(chat->getParent(), main) << "the first show's removal was replaced";
  h.advance(600);
  EXPECT_EQ(chat->getParent(), nullptr);
}

// The ticker on the default 1280 x 720 screen: a bar 36 high whose texts
// are 28.8 high, 14.4 a character.
class NotifyTest : public KitTest {
 protected:
  // 720 / 20 = 36 on the default screen.
  float barHeight() const { return visibleSize.height / 20.f; }
  // The height at which the ticker waits out of sight. When shown, it stands one barHeight()
  // lower.
  float top() const { return visibleOrigin.y + visibleSize.height; }

  static BINNews news(const std::string& tag, const std::string& name, const std::string& action,
                      const std::string& subject) {
    BINNews item;
    item.set_tag(tag);
    item.set_displayname(name);
    item.set_action(action);
    item.set_subject(subject);
    return item;
  }
};

TEST_F(NotifyTest, withNothingStoredItWaitsAboveTheScreen) {
  MNotify* notify = MNotify::create();
  main->addChild(notify, 56);
  EXPECT_EQ(notify->getTag(), 480);
  EXPECT_FLOAT_EQ(notify->getPositionY(), top());
  // Three seconds without a change rule out an entry that merely starts late.
  h.advance(3000);
  EXPECT_FLOAT_EQ(notify->getPositionY(), top());
  EXPECT_EQ(notify->getContent()->getChildrenCount(), 0u);
}

TEST_F(NotifyTest, storedNoticeScrollsInFromWhereTheLastTickerStopped) {
  struct Case {
    float stored;
    float startX;
  } cases[] = {
      {0.f, 1280.f},  // 0 means no position kept
      {300.f, 300.f},
      {-40.f, -40.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Notice and position are stored before the ticker is created, since nothing is passed to it
    // afterwards. Each row writes both again.
    Common::getInstance()->setNotifycationEmergency("Bảo trì lúc 23h");
    Common::getInstance()->setPosNotiEmergency(c.stored);
    MNotify* notify = MNotify::create();
    main->addChild(notify, 56);
    EXPECT_FLOAT_EQ(notify->getPositionY(), top() - barHeight());
    EXPECT_FLOAT_EQ(notify->getContent()->getPositionX(), c.startX);
    EXPECT_TRUE(harness::showsText(notify, "Bảo trì lúc 23h"));
    h.advance(1000);
    // The text moves 100 units a second to the left, so one second takes 1280 to 1180 and -40 to
    // -140.
    EXPECT_NEAR(notify->getContent()->getPositionX(), c.startX - 100.f, 0.1f);
    notify->removeFromParent();
  }
}

TEST_F(NotifyTest, afterTheTextPassesTheBarLeavesAndTheNoticeIsCleared) {
  // A notice and a headline are both stored, so the test can see that both are cleared, and not
  // before the bar has left.
  Common::getInstance()->setNotifycationEmergency("stale");
  std::vector<BINNews> list{news("", "a", "b", "c")};
  Common::getInstance()->setHeadLineEmergency(list);
  MNotify* notify = MNotify::create();
  main->addChild(notify, 56);
  notify->show("");
  // An empty text still scrolls until its edge is 10 past the left end:
  // 1290 units at 100 a second.
  h.advance(12850);
  EXPECT_EQ(notify->getContent()->getChildrenCount(), 1u);
  // 1290 units take 12.9 s, so the text is still there at 12.85 s and gone at 12.95 s.
  h.advance(100);
  EXPECT_EQ(notify->getContent()->getChildrenCount(), 0u);
  h.advance(1400);
  EXPECT_EQ(Common::getInstance()->getNotifycationEmergency(), "stale");
  // The bar is fully out somewhere between 14.35 s and 14.5 s, and only then is the stored notice
  // cleared.
  h.advance(150);
  EXPECT_NEAR(notify->getPositionY(), top(), 0.01f);
  EXPECT_EQ(Common::getInstance()->getNotifycationEmergency(), "");
  EXPECT_TRUE(Common::getInstance()->getHeadLineEmergency().empty());
  // A position is still kept here, yet the ticker built next stays hidden because there is no
  // notice any more.
  EXPECT_LT(Common::getInstance()->getPosNotiEmergency(), -10.f);

  // A ticker built later starts hidden.
  MNotify* later = MNotify::create();
  main->addChild(later, 56);
  EXPECT_FLOAT_EQ(later->getPositionY(), top());
}

TEST_F(NotifyTest, aNewNoticeStopsTheLeavingAndStartsAgainAtTheRight) {
  MNotify* notify = MNotify::create();
  main->addChild(notify, 56);
  notify->show("abc");
  // "abc" is 43.2 wide, so it has passed after 1280 + 43.2 + 10 = 1333.2 units, about 13.33 s. At
  // 13.4 s the bar has just begun to leave.
  h.advance(13400);  // passed; leaving
  notify->show("mới");
  EXPECT_FLOAT_EQ(notify->getPositionY(), top() - barHeight());
  EXPECT_FLOAT_EQ(notify->getContent()->getPositionX(), 1280.f);
  // Longer than the rest of the leaving would have taken, so a movement that was not stopped would
  // have carried the bar away.
  h.advance(2000);
  EXPECT_FLOAT_EQ(notify->getPositionY(), top() - barHeight());
  EXPECT_TRUE(harness::showsText(notify, "mới"));
}

TEST_F(NotifyTest, headlinesLayOutFourLabelsAnItem) {
  Common::getInstance()->setHeadLineEmergency({news("VIP", "An", "vừa thắng", "Tài Xỉu"), news("", "Bo", "nổ", "hũ")});
  MNotify* notify = MNotify::create();
  main->addChild(notify, 56);
  // 0.8 * 36 / 2 = 14.4.
  const float ch = 0.8f * barHeight() / 2.f;  // width of one character
  std::vector<std::pair<std::string, float>> seen;
  for (engine::Node* child : notify->getContent()->getChildren()) seen.emplace_back(harness::Harness::text(child), child->getPositionX());
  ASSERT_EQ(seen.size(), 8u);
  // The first item's 23 characters plus a gap of a fourteenth of the screen: 331.2 + 91.4, about
  // 422.6. The gaps of 5 between the labels shift the labels but do not count towards the item's
  // width. Characters are counted, not UTF-8 bytes.
  const float firstItem = (5 + 2 + 9 + 7) * ch + 1280.f / 14.f;
  struct Expect {
    const char* text;
    float x;
  } expected[] = {
      {"(VIP)", 0.f},
      {"An", 5 * ch + 5},
      {"vừa thắng", 7 * ch + 10},
      {"Tài Xỉu", 16 * ch + 15},
      {"", firstItem},  // an empty tag still takes its place and gap
      {"Bo", firstItem + 5},
      {"nổ", firstItem + 2 * ch + 10},
      {"hũ", firstItem + 4 * ch + 15},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].first, expected[i].text);
    EXPECT_NEAR(seen[i].second, expected[i].x, 0.01f);
  }
  // The second item adds its 6 characters and its own closing gap: 422.6 + 86.4 + 91.4, about
  // 600.5.
  EXPECT_NEAR(notify->getContent()->getContentSize().width, firstItem + 6 * ch + 1280.f / 14.f, 0.01f);
}

TEST_F(NotifyTest, showHeadLineWithoutHeadlinesChangesNothing) {
  MNotify* notify = MNotify::create();
  main->addChild(notify, 56);
  notify->show("abc");
  h.advance(500);
  const float x = notify->getContent()->getPositionX();
  // With nothing stored the running notice must go on undisturbed, neither replaced nor sent back
  // to the right.
  notify->showHeadLine();
  EXPECT_FLOAT_EQ(notify->getContent()->getPositionX(), x);
  EXPECT_TRUE(harness::showsText(notify, "abc"));
}

}  // namespace
