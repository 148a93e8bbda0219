// The how-to-play pages and the guard every in-app web view goes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common.h"
#include "UIPopup.h"
#include "WebPageGuard.h"
#include "engine/Engine.h"
#include "engine/Sight.h"
#include "engine/WebView.h"
#include "harness/PicturePack.h"
#include "harness/SceneFixture.h"
#include "help/PopupHelpToPlay.h"
#include "texts/GameTexts.h"

namespace {

// Opens the how-to-play popup on a main layer and compares the address its web view was asked for
// with the one it ends up showing. The popup tests go through open(), which takes a website and a
// tab index, and they read the result back from the web view. The remaining tests need no scene
// and feed addresses straight to the webpage functions.
class HelpTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    harness::installPicturePack();
    harness::loadGameTexts();
    MainLayerTest::SetUp();
  }
  void TearDown() override {
    // Common outlives the test, so a website left set here would carry over into the next one.
    Common::getInstance()->setWebsiteUrl("");
    MainLayerTest::TearDown();
  }
  PopupHelpToPlay* open(const std::string& website, int tab) {
    // Set before the popup exists, so that building and showing it already work with this website.
    Common::getInstance()->setWebsiteUrl(website);
    PopupHelpToPlay* popup = PopupHelpToPlay::createPopup(harness::gameText("TXT_RULES"), POPUP_TYPE_TAB_SCROLL, tab);
    if (popup) popup->showPopup();
    h.advance(400);
    return popup;
  }
  // Reads what was asked for, which can differ from getURL(): a refused address is still listed
  // here. Gives an empty string when nothing was requested.
  static std::string lastRequested(PopupHelpToPlay* popup) {
    const auto& urls = popup->getWebView()->getRequestedURLs();
    return urls.empty() ? "" : urls.back();
  }
};

TEST_F(HelpTest, EachTabLoadsItsGamesPage) {
  // The tab is a position, not a page number: tab 5 leads to page 19, tab 13 to page 25.
  const struct {
    std::string website;
    int tab;
    std::string page;
  } cases[] = {
      {"http://h", 5, "http://h/huongdan/19"}, {"", 5, "/huongdan/19"},        {"http://h", 0, "http://h/huongdan/4"},
      {"http://h", 12, "http://h/huongdan/23"}, {"http://h", 13, "http://h/huongdan/25"},
      {"http://h", 11, "http://h/huongdan/22"},
  };
  for (const auto& c : cases) {
    PopupHelpToPlay* popup = open(c.website, c.tab);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getWebView(), nullptr);
    EXPECT_EQ(lastRequested(popup), c.page) << c.website << " tab " << c.tab;
    // Without a website the address is just "/huongdan/19", which names no host, so it is
    // requested but never becomes the current page.
    EXPECT_EQ(popup->getWebView()->getURL(), c.website.empty() ? "" : c.page) << "shown only on the website";
    popup->removeFromParent();
  }
}

TEST_F(HelpTest, FourteenTabsAndBoundedIds) {
  PopupHelpToPlay* popup = open("http://h", 0);
  ASSERT_NE(popup, nullptr);
  const std::vector<std::string> titles = popup->loadComponentsTab();
  ASSERT_EQ(titles.size(), 14u);
  EXPECT_EQ(titles[0], harness::gameText("TXT_TITLE_GAME_PHOM"));
  EXPECT_EQ(titles[13], harness::gameText("TXT_SLOT777"));
  // The position in this list is the tab index, so its order must match the titles: entry 0 is
  // page 4, entry 13 is page 25.
  EXPECT_EQ(popup->getIds(), (std::vector<int>{4, 5, 1, 12, 15, 19, 17, 20, 11, 2, 3, 22, 23, 25}));
  // Valid tabs run from 0 to 13; an index just outside either end gives an empty address.
  EXPECT_EQ(popup->pageAddress(14), "");
  EXPECT_EQ(popup->pageAddress(-1), "");
  // A tab change replaces the page; a link inside it stays on the website.
  popup->onTabSelected(7);
  EXPECT_EQ(popup->getWebView()->getURL(), "http://h/huongdan/20");
  EXPECT_FALSE(popup->getWebView()->navigate("http://evil.example/"));
  EXPECT_EQ(popup->getWebView()->getURL(), "http://h/huongdan/20");
  // Page 21 belongs to no tab, yet it loads: links are judged by their host, not by the list of
  // ids.
  EXPECT_TRUE(popup->getWebView()->navigate("http://h/huongdan/21"));
  h.frames(1);  // the view's finish callback
}

TEST_F(HelpTest, EveryTabTitleStaysInsideItsTab) {
  // Opened on Tien Len, the longest title, so that its tab is on screen.
  PopupHelpToPlay* popup = open("http://h", 1);
  ASSERT_NE(popup, nullptr);
  const std::vector<std::string> titles = popup->loadComponentsTab();
  for (int i = 0; i < PopupHelpToPlay::kTabCount; ++i) {
    auto* tab = dynamic_cast<engine::ui::Button*>(popup->getTabIndex(i));
    ASSERT_NE(tab, nullptr) << i;
    engine::Label* title = tab->getTitleLabel();
    ASSERT_NE(title, nullptr) << i;
    // The content size ignores scaling, so a title shrunk to fit is measured by its scaled width.
    EXPECT_LE(title->getContentSize().width * title->getScaleX(), tab->getContentSize().width) << titles[i];
  }
  const engine::Sight tab = engine::sightOf(popup->getTabIndex(1));
  const std::vector<engine::LabelSight> shown = engine::labelSights(titles[1], popup);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(shown[0].sight.seen()) << shown[0].sight.why;
  ASSERT_TRUE(tab.seen()) << tab.why;
  // A title narrow enough can still stick out if it is shifted, so both edges are compared as
  // well.
  EXPECT_GE(shown[0].sight.box.getMinX(), tab.box.getMinX());
  EXPECT_LE(shown[0].sight.box.getMaxX(), tab.box.getMaxX());
}

TEST_F(HelpTest, ReopeningStartsOnTheCallersTab) {
  PopupHelpToPlay* first = open("http://h", 7);
  first->onTabSelected(2);
  EXPECT_EQ(first->getWebView()->getURL(), "http://h/huongdan/1");
  first->removeFromParent();
  // The first popup was left on tab 2; the new one must follow the argument, giving page 20 and
  // not page 1.
  PopupHelpToPlay* again = open("http://h", 7);
  EXPECT_EQ(again->getWebView()->getURL(), "http://h/huongdan/20");
}

TEST_F(HelpTest, LoadsWhileTheServerAppVersionIsMinusOne) {
  Common::getInstance()->setServerAppVersion(-1);
  PopupHelpToPlay* popup = open("http://h", 5);
  EXPECT_EQ(popup->getWebView()->getURL(), "http://h/huongdan/19");
  // TearDown resets only the website, so the version is put back here.
  Common::getInstance()->setServerAppVersion(0);
}

TEST(WebPageGuard, AllowsOnlyTheWebsitesOwnPages) {
  const struct {
    const char* website;
    const char* address;
    bool allowed;
  } cases[] = {
      {"http://h.vn", "http://h.vn/huongdan/19", true},
      {"http://h.vn", "https://H.VN/event", true},
      {"http://h.vn", "http://h.vn:8080/x", true},
      {"https://h.vn/", "http://h.vn", true},
      {"http://h.vn", "http://evil.example/", false},
      {"http://h.vn", "http://h.vn.evil.example/", false},
      {"http://h.vn", "http://h.vn@evil.example/", false},
      {"http://h.vn", "http://evil.example\\@h.vn/", false},
      {"http://h.vn", "javascript:alert(1)", false},
      {"http://h.vn", "file:///etc/passwd", false},
      {"http://h.vn", "intent://x", false},
      {"http://h.vn", "http://h.vn /x", false},
      {"http://h.vn", "/huongdan/19", false},
      {"", "http://h.vn/", false},
      {"", "", false},
      {"h.vn", "http://h.vn/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(webpage::isWebsitePage(c.website, c.address), c.allowed) << c.website << " -> " << c.address;
  }
}

TEST(WebPageGuard, HostOf) {
  EXPECT_EQ(webpage::hostOf("HTTP://User:pw@Www.H.vn:80/a?b#c"), "www.h.vn");
  // The brackets stay, so the colons inside an IPv6 address are not taken for the start of a port.
  EXPECT_EQ(webpage::hostOf("http://[::1]:8080/"), "[::1]");
  EXPECT_EQ(webpage::hostOf("no scheme"), "");
}

}  // namespace
