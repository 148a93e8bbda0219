// The redeem shop: what each tab lists, what a tap leads to and what
// reaches the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common.h"
#include "MButton.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "captcha.pb.h"
#include "engine/EditBox.h"
#include "engine/ScrollView.h"
#include "exchange.pb.h"
#include "security/NodeConfirmSecurity.h"
#include "shop/PopupCuaHang.h"
#include "support/WalletFixture.h"
#include "usdt.pb.h"

namespace {

namespace mt = message_type;

BINAsset asset(int id, int type, const std::string& provider, std::int64_t par = 50000, std::int64_t cash = 55000) {
  BINAsset a;
  a.set_assetid(id);
  a.set_type(type);
  a.set_provider(provider);
  a.set_parvalue(par);
  a.set_cashvalue(cash);
  a.set_trustedindex(0);
  a.set_minaccountbalance(100000);
  return a;
}

BINAssetConfigResponse config(std::vector<BINAsset> assets, bool security = false) {
  BINAssetConfigResponse r;
  r.set_responsecode(true);
  r.set_enablesecuritycheck(security);
  for (const BINAsset& a : assets) *r.add_assets() = a;
  return r;
}

std::vector<int> ids(const std::vector<BINAsset>& assets) {
  std::vector<int> out;
  for (const BINAsset& a : assets) out.push_back(a.assetid());
  return out;
}

class ShopTest : public wallettest::WalletTest {
 protected:
  void TearDown() override {
    Common::getInstance()->setAccountVerify(false);
    WalletTest::TearDown();
  }

 public:
  PopupCuaHang* open(bool verified = true) {
    Common::getInstance()->setAccountVerify(verified);
    popup = PopupCuaHang::createPopup(text("BUY_ZUP_TITLE"), POPUP_TYPE_NORMAL, 0);
    popup->showPopup();
    h.advance(500);
    return popup;
  }
  void tab(int index) {
    popup->onTabClick(index);
    h.frames(1);
  }
  // Taps the shown cell of this asset.
  void tapAsset(int id) {
    engine::Node* cell = nullptr;
    for (engine::Node* child : popup->getScrollView()->getItemsInContainer()) {
      if (child->getTag() == id) cell = child;
    }
    ASSERT_NE(cell, nullptr) << "no cell " << id;
    ASSERT_TRUE(h.tap(cell));
    h.advance(300);
  }
  engine::Node* dialog() const { return main->getChildByTag(NodeConfirm<BINAsset>::kTag); }
  void tapDialog(int tag) {
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(h.tap(harness::Harness::find(dialog(), tag)));
    h.advance(300);
  }
  engine::ui::EditBox* addressBox() const {
    engine::ui::EditBox* box = nullptr;
    harness::Harness::walk(dialog(), [&](engine::Node* n) {
      if (auto* b = dynamic_cast<engine::ui::EditBox*>(n)) box = b;
    });
    return box;
  }

  PopupCuaHang* popup = nullptr;
};

TEST_F(ShopTest, AsksForBothKindsAndKeepsBothWhateverTheOrder) {
  for (bool usdtFirst : {false, true}) {
    SCOPED_TRACE(usdtFirst);
    main->removeAllChildren();
    senders.sent.clear();
    open();
    std::vector<int> types;
    for (const auto* m : senders.all<BINAssetConfigRequest>(mt::kAssetConfig)) types.push_back(m->type());
    EXPECT_EQ(types, (std::vector<int>{1, 3}));
    const auto cards = config({asset(1, 1, "VTT"), asset(2, 1, "VNP")});
    const auto usdt = config({asset(9, 3, "USDT")});
    reply(usdtFirst ? usdt : cards, mt::kAssetConfig);
    reply(usdtFirst ? cards : usdt, mt::kAssetConfig);
    tab(0);
    EXPECT_EQ(ids(popup->getShownAssets()), std::vector<int>{1});
    tab(3);
    EXPECT_EQ(ids(popup->getShownAssets()), std::vector<int>{9});
  }
}

TEST_F(ShopTest, EachTabListsItsAssetsOnce) {
  open();
  reply(config({asset(1, 1, "VTT"), asset(2, 1, "VNP"), asset(3, 1, "VMS"), asset(4, 1, "VTT"), asset(5, 3, "USDT"),
                asset(6, 3, "TRC20"), asset(7, 1, "XYZ"), asset(8, 2, "USDT")}),
        mt::kAssetConfig);
  struct Case {
    int tab;
    std::vector<int> shown;
  };
  for (const Case& c : std::vector<Case>{{0, {1, 4}}, {1, {2}}, {2, {3}}, {3, {5, 6, 8}}}) {
    SCOPED_TRACE(c.tab);
    tab(c.tab);
    EXPECT_EQ(ids(popup->getShownAssets()), c.shown);
    EXPECT_EQ(popup->getScrollView()->getItemsInContainer().size(), c.shown.size());
  }
  tab(0);
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/shop.png"));
}

TEST_F(ShopTest, AFailedConfigurationShowsItsMessageAndKeepsTheGrid) {
  open();
  reply(config({asset(1, 1, "VTT")}), mt::kAssetConfig);
  BINAssetConfigResponse failed;
  failed.set_responsecode(false);
  failed.set_message("Hệ thống bảo trì");
  reply(failed, mt::kAssetConfig);
  h.advance(300);
  EXPECT_TRUE(shows("Hệ thống bảo trì"));
  EXPECT_EQ(ids(popup->getShownAssets()), std::vector<int>{1});
}

TEST_F(ShopTest, NotVerifiedOpensTheProfileOnce) {
  open(false);
  reply(config({asset(1, 1, "VTT")}), mt::kAssetConfig);
  tapAsset(1);
  EXPECT_TRUE(showsKey("TXT_NOT_AUTHEN_NOTIFY"));
  // A second tap while the first box is still up (the tap itself would close it).
  popup->eventCallBack(nullptr, PopupCuaHang::TouchEventType::ENDED, popup->getShownAssets()[0], false);
  h.advance(300);
  EXPECT_TRUE(senders.all<BINExchangeAssetRequest>(mt::kExchangeAsset).empty());
  for (int i = 0; i < 2; ++i) {
    engine::Node* box = nullptr;
    for (engine::Node* child : main->getChildren()) {
      if (child->getTag() == PopupMessageBox::kTag) box = child;
    }
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(h.tap(harness::Harness::find(box, PopupMessageBox::kOkTag)));
    h.advance(500);
  }
  int profiles = 0;
  for (engine::Node* child : main->getChildren()) profiles += child->getTag() == PopupCuaHang::kProfileTag;
  EXPECT_EQ(profiles, 1);
}

TEST_F(ShopTest, PhoneCardWithoutSecuritySendsTheAsset) {
  open();
  reply(config({asset(1, 1, "VTT", 3000000000LL, 3300000000LL)}), mt::kAssetConfig);
  tapAsset(1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(shows(shop::cardText(popup->getShownAssets()[0])));
  EXPECT_NE(shop::cardText(popup->getShownAssets()[0]).find("3B"), std::string::npos);
  EXPECT_NE(shop::cardText(popup->getShownAssets()[0]).find(Common::numberFormatWithCommas(3300000000LL)), std::string::npos);
  tapDialog(NodeConfirm<BINAsset>::kOkTag);
  ASSERT_EQ(senders.count(mt::kExchangeAsset), 1);
  const auto& sent = senders.last<BINExchangeAssetRequest>();
  EXPECT_EQ(sent.assetid(), 1);
  EXPECT_EQ(sent.amount(), 1);
  EXPECT_FALSE(sent.has_usersecuritykey());

  BINExchangeAssetResponse r;
  r.set_responsecode(true);
  r.set_message("Đổi thưởng thành công");
  reply(r, mt::kExchangeAsset);
  h.advance(300);
  EXPECT_TRUE(shows("Đổi thưởng thành công"));
}

TEST_F(ShopTest, UsdtNeedsAGoodAddressAndShowsItBeforeSending) {
  open();
  reply(config({asset(9, 3, "USDT", 100, 2500000)}), mt::kAssetConfig);
  tab(3);
  for (const std::string& bad : {std::string(""), std::string("   "), std::string("T9y;rm -rf"),
                                std::string(shop::addressMaxLength() + 1, 'a')}) {
    SCOPED_TRACE(bad);
    tapAsset(9);
    ASSERT_NE(addressBox(), nullptr);
    harness::retype(addressBox(), bad);
    tapDialog(NodeConfirm<BINAsset>::kOkTag);
    EXPECT_TRUE(showsKey("TXT_USDT_ADDRESS_INVALID"));
    EXPECT_EQ(senders.count(mt::kUsdtExchange), 0);
    main->removeChildByTag(PopupMessageBox::kTag);
  }
  tapAsset(9);
  harness::retype(addressBox(), "TXyz123");
  tapDialog(NodeConfirm<BINAsset>::kOkTag);
  EXPECT_EQ(senders.count(mt::kUsdtExchange), 0);
  EXPECT_TRUE(shows(text("TXT_USDT_ADDRESS_CONFIRM") + "TXyz123"));
  tapDialog(NodeConfirm<BINAsset>::kOkTag);
  ASSERT_EQ(senders.count(mt::kUsdtExchange), 1);
  EXPECT_EQ(senders.last<BINUSDTExchangeRequest>().assetid(), 9);
  EXPECT_EQ(senders.last<BINUSDTExchangeRequest>().walletwithdraw(), "TXyz123");
}

// An address copied from a wallet app brings spaces along: it is shown and
// sent without them.
TEST_F(ShopTest, APastedUsdtAddressIsTrimmed) {
  open();
  reply(config({asset(9, 3, "USDT", 100, 2500000)}), mt::kAssetConfig);
  tab(3);
  tapAsset(9);
  ASSERT_NE(addressBox(), nullptr);
  addressBox()->setText(" TXyz123\xC2\xA0");
  tapDialog(NodeConfirm<BINAsset>::kOkTag);
  EXPECT_FALSE(showsKey("TXT_USDT_ADDRESS_INVALID"));
  EXPECT_TRUE(shows(text("TXT_USDT_ADDRESS_CONFIRM") + "TXyz123"));
  tapDialog(NodeConfirm<BINAsset>::kOkTag);
  ASSERT_EQ(senders.count(mt::kUsdtExchange), 1);
  EXPECT_EQ(senders.last<BINUSDTExchangeRequest>().walletwithdraw(), "TXyz123");
}

TEST_F(ShopTest, SecurityOnGoesThroughTheSecurityDialogForAnyType) {
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    main->removeAllChildren();
    senders.sent.clear();
    forgetPendingRequests();
    open();
    reply(config({asset(5, type, type == 1 ? "VMS" : "USDT")}, true), mt::kAssetConfig);
    tab(type == 1 ? 2 : 3);
    tapAsset(5);
    auto* security = dynamic_cast<SecurityConfirmDialog*>(dialog());
    ASSERT_NE(security, nullptr);
    BINCaptchaResponse captcha;
    captcha.set_responsecode(true);
    captcha.mutable_captcha()->set_securitykey("k1");
    captcha.mutable_captcha()->set_captchachallenge("3 + 4");
    reply(captcha, mt::kCaptcha);
    harness::typeInto(security->getSecurityBox(), "123456");
    harness::typeInto(security->getCaptchaBox(), "7");
    tapDialog(SecurityConfirmDialog::kOkTag);
    ASSERT_EQ(senders.count(mt::kExchangeAsset), 1);
    const auto& sent = senders.last<BINExchangeAssetRequest>();
    EXPECT_EQ(sent.assetid(), 5);
    EXPECT_EQ(sent.usersecuritykey(), "123456");
    EXPECT_EQ(sent.captchasecuritykey(), "k1");
    EXPECT_EQ(sent.captcha(), "7");
    EXPECT_EQ(senders.count(mt::kUsdtExchange), 0);
  }
}

}  // namespace
