// The VIP benefits page: its address, the blank page at app version -1,
// what closes it and where its web view may go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common.h"
#include "engine/WebView.h"
#include "shop/PopupUuDaiVip.h"
#include "support/WalletFixture.h"

namespace {

class VipPageTest : public wallettest::WalletTest {
 protected:
  void TearDown() override {
    Common::getInstance()->setWebsiteUrl("");
    Common::getInstance()->setServerAppVersion(0);
    WalletTest::TearDown();
  }

 public:
  // As the profile opens it: the page made for "<website>/", shown, added.
  PopupUuDaiVip* open(const std::string& website, int appVersion) {
    Common::getInstance()->setWebsiteUrl(website);
    Common::getInstance()->setServerAppVersion(appVersion);
    PopupUuDaiVip* page = PopupUuDaiVip::create(website + "/");
    page->appear(true);
    main->addChild(page, PopupUuDaiVip::kZOrder, PopupUuDaiVip::kTag);
    h.advance(500);
    return page;
  }
  bool isOpen() const { return !h.findAll<PopupUuDaiVip>(h.scene()).empty(); }
};

TEST_F(VipPageTest, LoadsTheWebsitesVipPageUnlessTheAppVersionIsMinusOne) {
  struct Case {
    std::string website;
    int version;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{"http://velkro.vn", 3, "http://velkro.vn/uu-dai"},
                                         {"https://velkro.vn/", 0, "https://velkro.vn/uu-dai"},
                                         {"http://velkro.vn", -1, ""}}) {
    SCOPED_TRACE(c.website + " " + std::to_string(c.version));
    main->removeAllChildren();
    PopupUuDaiVip* page = open(c.website, c.version);
    ASSERT_NE(page->getWebView(), nullptr);
    EXPECT_EQ(page->getWebView()->getURL(), c.shown);
    EXPECT_TRUE(showsKey("TXT_ENDOW_VIP"));
    EXPECT_NE(h.find(page, PopupUuDaiVip::kCloseTag), nullptr);
    if (c.version == -1) {
      EXPECT_TRUE(page->getWebView()->getRequestedURLs().empty());
      harness::expectButtonsReachable(main);
      EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/vip_blank.png"));
    }
  }
}

TEST_F(VipPageTest, OnlyTheWebsitesPagesLoad) {
  PopupUuDaiVip* page = open("http://velkro.vn", 3);
  engine::experimental::ui::WebView* view = page->getWebView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->navigate("http://evil.example/uu-dai"));
  EXPECT_FALSE(view->navigate("file:///etc/passwd"));
  EXPECT_TRUE(view->navigate("https://velkro.vn/uu-dai/vip-3"));
}

TEST_F(VipPageTest, ATouchOnThePageKeepsItAndCloseOrOutsideCloses) {
  PopupUuDaiVip* page = open("http://velkro.vn", 3);
  engine::experimental::ui::WebView* view = page->getWebView();
  ASSERT_NE(view, nullptr);
  h.tapAt(view->convertToWorldSpace(engine::Vec2(0.5f * view->getContentSize().width, 0.5f * view->getContentSize().height)));
  h.advance(500);
  EXPECT_TRUE(isOpen());
  ASSERT_TRUE(h.tap(h.find(page, PopupUuDaiVip::kCloseTag)));
  h.advance(500);
  EXPECT_FALSE(isOpen());

  open("http://velkro.vn", 3);
  h.tapAt(engine::Vec2(2.f, 2.f));
  h.advance(500);
  EXPECT_FALSE(isOpen());
}

}  // namespace
