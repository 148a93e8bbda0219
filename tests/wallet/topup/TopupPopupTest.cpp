// The top-up popup driven as a person: the tabs the switches allow, the
// store with its video, and the phone card redeemed.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "MButton.h"
#include "MessageTypes.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "TopupFixture.h"
#include "bonus.pb.h"
#include "bridge/NativeEntryPoints.h"
#include "captcha.pb.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "iap.pb.h"
#include "purchase_money.pb.h"
#include "topup/NodeNapGold.h"
#include "transfer/NodeCashTransfer.h"

namespace {

using topuptest::Switches;
using topuptest::TopupTest;
namespace mt = message_type;
using Opener = PopupNapGold::Opener;

std::vector<std::string> keysOf(const std::vector<std::string>& titles) {
  static const char* kKeys[] = {"TXT_MOBILE_CARD", "TXT_SMS", "TXT_USDT", "TXT_IAP", "TXT_TRANSFER_ZUP"};
  std::vector<std::string> out;
  for (const std::string& t : titles) {
    for (const char* k : kKeys) {
      if (t == harness::gameText(k)) out.push_back(k);
    }
  }
  return out;
}

TEST_F(TopupTest, TheSwitchesDecideTheFrameAndTheTabsPerOpener) {
  struct Case {
    const char* name;
    Switches s;
    Opener opener;
    POPUP_TYPE frame;
    std::vector<std::string> tabs;
  };
  const Switches off{false, true, true, true, true, true, false};
  const Switches iapOnly{true, false, false, false, true, false, false};
  const Switches all{true, true, true, true, true, true, false};
  const Switches topupNoCard{true, false, true, true, false, false, false};
  const std::vector<Case> cases = {
      {"cash off, lobby", off, Opener::Lobby, POPUP_TYPE_NORMAL, {}},
      {"cash off, mail", off, Opener::RechargeMail, POPUP_TYPE_NORMAL, {}},
      {"only store, lobby", iapOnly, Opener::Lobby, POPUP_TYPE_NORMAL, {"TXT_IAP"}},
      {"only store, table", iapOnly, Opener::Table, POPUP_TYPE_NORMAL, {"TXT_IAP"}},
      {"only store, not enough money", iapOnly, Opener::NotEnoughMoney, POPUP_TYPE_TAB, {"TXT_IAP"}},
      {"only store, mail", iapOnly, Opener::RechargeMail, POPUP_TYPE_TAB, {"TXT_IAP"}},
      {"all on, room list", all, Opener::RoomList, POPUP_TYPE_TAB,
       {"TXT_MOBILE_CARD", "TXT_SMS", "TXT_USDT", "TXT_IAP", "TXT_TRANSFER_ZUP"}},
      {"top-up on, card off", topupNoCard, Opener::Lobby, POPUP_TYPE_TAB, {"TXT_SMS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.s);
    EXPECT_EQ(kit::topUpFrame(c.opener), c.frame);
    PopupNapGold* popup = PopupNapGold::createPopup("x", c.frame, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(keysOf(popup->loadComponentsTab()), c.tabs);
  }
}

TEST_F(TopupTest, CashPurchaseOffShowsAnEmptyPlainFrame) {
  PopupNapGold* popup = open({false, true, true, true, true, true, false});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getParent(), main);
  EXPECT_TRUE(showsKey("PURCHASE_MONEY"));
  EXPECT_TRUE(popup->getContent()->getChildren().empty());
  EXPECT_TRUE(senders.sent.empty());
}

TEST_F(TopupTest, CardAndSmsOnOpensOnTheCardTabAndSwitchesToSms) {
  PopupNapGold* popup = open({true, true, true, false, false, false, false});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(keysOf(popup->getTabTitles()), (std::vector<std::string>{"TXT_MOBILE_CARD", "TXT_SMS"}));
  EXPECT_NE(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag), nullptr);
  EXPECT_EQ(senders.count(mt::kCardConfig), 1);
  tapTab(popup, "TXT_SMS");
  EXPECT_EQ(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag), nullptr);
  EXPECT_NE(popup->getContent()->getChildByTag(PopupNapGold::kSmsTabTag), nullptr);
  EXPECT_EQ(senders.count(mt::kSmsConfig), 1);
}

TEST_F(TopupTest, TheTransferTabIsRefusedWhileCashTransactionsAreDisabled) {
  for (bool denied : {false, true}) {
    SCOPED_TRACE(denied);
    main->removeAllChildren();
    PopupNapGold* popup = open({true, false, false, false, false, true, denied}, Opener::NotEnoughMoney);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContent()->getChildByTag(NodeCashTransfer::kTabTag) != nullptr, !denied);
    EXPECT_EQ(showsKey("TXT_DOITHE_DENIED_FEATURE"), denied);
  }
}

// --------------------------------------------------------------- store ----

BINIAPConfigResponse products(std::vector<int> ids) {
  BINIAPConfigResponse r;
  r.set_responsecode(true);
  for (int id : ids) {
    BINIAP* p = r.add_iapproducts();
    p->set_pid(id);
    p->set_parvalue(20000);
    p->set_cashvalue(id * 1000);
  }
  return r;
}

TEST_F(TopupTest, TheStoreListsTheProductsTopDownAndATapBuysTheProductsId) {
  PopupNapGold* popup = open({true, false, false, false, true, false, false});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(senders.types(), (std::vector<int>{mt::kIapConfig, mt::kAdsBonusConfig}));
  reply(products({71, 42, 9}), mt::kIapConfig);
  engine::ui::ScrollView* view = popup->getProductScrollView();
  ASSERT_NE(view, nullptr);
  const auto& items = view->getItemsInContainer();
  ASSERT_EQ(items.size(), 3u);
  const float inner = view->getInnerContainerSize().height;
  const float itemHeight = items[0]->getContentSize().height;
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_FLOAT_EQ(items[i]->getPositionY(), inner - itemHeight * 1.1f * static_cast<float>(i + 1));
  }
  EXPECT_TRUE(shows("42.000 Zup"));
  // The price reads as a price: no bracket left over from another text.
  EXPECT_TRUE(shows("20.000 đồng"));
  EXPECT_FALSE(shows("20.000 đồng)"));
  EXPECT_TRUE(h.tap(items[1]));
  const auto calls = bridge::javaCallsOf("onBuyZupIAP");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<int>(calls[0].args.at(0)), 42);
}

TEST_F(TopupTest, AnEmptyProductReplyLeavesTheListEmptyAndAMessageIsShown) {
  PopupNapGold* popup = open({true, false, false, false, true, false, false});
  reply(products({}), mt::kIapConfig);
  EXPECT_TRUE(popup->getProductScrollView()->getItemsInContainer().empty());
  EXPECT_TRUE(h.findAll<PopupMessageBox>().empty());
  BINIAPConfigResponse refused = products({1});
  refused.set_responsecode(false);
  refused.set_message("store closed");
  reply(refused, mt::kIapConfig);
  EXPECT_TRUE(popup->getProductScrollView()->getItemsInContainer().empty());
  EXPECT_TRUE(shows("store closed"));
}

TEST_F(TopupTest, TheVideoButtonShowsTheFirstBonusAndLoadsTheVideo) {
  PopupNapGold* popup = open({true, false, false, false, true, false, false});
  ASSERT_NE(popup->getVideoLabel(), nullptr);
  EXPECT_EQ(popup->getVideoLabel()->getString(), harness::gameText("TXT_CLICK_VIDEO_ADS").replace(
                                                     harness::gameText("TXT_CLICK_VIDEO_ADS").find("%s"), 2, ""));
  BINAdsBonusConfigResponse bonus;
  bonus.set_responsecode(true);
  bonus.add_bonuses()->set_cashbonus(1500);
  bonus.add_bonuses()->set_cashbonus(9);
  reply(bonus, mt::kAdsBonusConfig);
  EXPECT_EQ(popup->getVideoLabel()->getString(), "Xem video nhận 1.500 Zup") << "the bonus with its currency";
  EXPECT_TRUE(h.tap(popup->getVideoButton()));
  EXPECT_TRUE(shows("Loading ..."));
  EXPECT_EQ(bridge::javaCallsOf("showRewardedVideoAdmob").size(), 1u);
  BINAdsBonusResponse paid;
  paid.set_responsecode(true);
  paid.set_message("+1.500 Zup");
  reply(paid, mt::kAdsBonus);
  EXPECT_TRUE(shows("+1.500 Zup"));
}

TEST_F(TopupTest, TheStoresPurchaseResultIsSentWithoutLoggingItsToken) {
  PlatformServices::installEntryPoints();
  bridge::java::callIapPurchase(42, "zup.pack.42", "vn.velkro", "TOKEN-SECRET-123", "");
  bridge::java::adsCallback();
  EXPECT_EQ(logText().find("TOKEN-SECRET-123"), std::string::npos);
  const auto built = NetworkManager::getInstance()->initIapFinishRequest(42, "zup.pack.42", "vn.velkro",
                                                                         "TOKEN-SECRET-123", "");
  EXPECT_TRUE(built->has_developerpayload());
}

// ---------------------------------------------------------- phone card ----

BINCardProvider provider(int id, const std::string& code, std::vector<std::pair<int, int>> values) {
  BINCardProvider p;
  p.set_providerid(id);
  p.set_providercode(code);
  p.set_providername(code);
  for (auto [par, promotion] : values) {
    BINCardProduct* product = p.add_products();
    product->set_productid(par);
    product->set_parvalue(par);
    product->set_cashvalue(par);
    product->set_promotion(promotion);
  }
  return p;
}

BINCardConfigResponse cardConfig(bool security = false) {
  BINCardConfigResponse r;
  r.set_responsecode(true);
  r.set_enablesecuritycheck(security);
  *r.add_providers() = provider(11, "VTT", {{10000, 10}, {50000, 15}, {100000, 15}});
  *r.add_providers() = provider(12, "VMS", {{10000, 0}, {20000, 0}});
  return r;
}

class CardTest : public TopupTest {
 public:
  NodeNapGold* openCard(bool security = false) {
    popup = open({true, true, false, false, false, false, false});
    EXPECT_NE(popup, nullptr);
    if (!popup) return nullptr;
    card = dynamic_cast<NodeNapGold*>(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag));
    EXPECT_NE(card, nullptr);
    reply(cardConfig(security), mt::kCardConfig);
    senders.sent.clear();
    return card;
  }
  void challenge(const std::string& key, const std::string& text) {
    BINCaptchaResponse captcha;
    captcha.set_responsecode(true);
    captcha.mutable_captcha()->set_securitykey(key);
    captcha.mutable_captcha()->set_captchachallenge(text);
    reply(captcha, mt::kCaptcha);
  }
  void pickValue(int parValue) {
    ASSERT_TRUE(h.tap(harness::Harness::find(card, NodeNapGold::kDropDownTag)));
    for (engine::ui::Widget* item : card->getDropDownList()->getItems()) {
      if (item->getTag() == parValue) {
        ASSERT_TRUE(h.tap(item));
        return;
      }
    }
    FAIL() << "no value " << parValue;
  }
  void tapProvider(int id) { ASSERT_TRUE(h.tap(harness::Harness::find(card->getProviderBar(), id))); }
  void submit() { ASSERT_TRUE(h.tap(harness::Harness::find(card, NodeNapGold::kSubmitTag))); }
  std::string boxMessage() {
    auto boxes = h.findAll<PopupMessageBox>();
    return boxes.empty() ? std::string() : boxes.back()->getMessageLabel()->getString();
  }
  PopupNapGold* popup = nullptr;
  NodeNapGold* card = nullptr;
};

TEST_F(CardTest, TheSubmitChecksRunInOrderAndOnlyAValidCardIsSent) {
  struct Case {
    const char* name;
    std::string pin, serial;
    bool security;
    std::string captcha;
    int value;
    const char* refusal;  // null: sent
  };
  const std::string serial15 = "123456789012345";
  const std::vector<Case> cases = {
      {"both empty", "", "", false, "", 10000, "TXT_PLS_CARD_CODE"},
      {"serial empty", "12345", "", false, "", 10000, "TXT_PLS_SERIAL"},
      {"pin of 4", "1234", serial15, false, "", 10000, "INVALID_SERIA"},
      {"captcha missing", "12345", serial15, true, "", 10000, "TXT_PLS_RESULT"},
      {"no value", "12345", serial15, false, "", -1, "TAG_TYPE_IS_NOT_SELECTED"},
      {"pin 5, serial 15", "12345", serial15, false, "", 10000, nullptr},
      {"with captcha", "12345", serial15, true, "77", 10000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main->removeAllChildren();
    forgetPendingRequests();
    openCard(c.security);
    harness::typeInto(card->getPinBox(), c.pin);
    harness::typeInto(card->getSerialBox(), c.serial);
    if (c.security) {
      challenge("KEY-1", "3 + 4");
      EXPECT_TRUE(card->getCaptchaRow()->isVisible());
      harness::typeInto(card->getCaptchaBox(), c.captcha);
    }
    if (c.value != -1) pickValue(c.value);
    submit();
    if (c.refusal) {
      EXPECT_EQ(boxMessage(), harness::gameText(c.refusal));
      EXPECT_EQ(h.findAll<PopupMessageBox>().size(), 1u);
      EXPECT_EQ(senders.count(mt::kPurchaseMoney), 0);
    } else {
      ASSERT_EQ(senders.count(mt::kPurchaseMoney), 1);
      const auto& sent = *senders.all<BINPurchaseMoneyRequest>(mt::kPurchaseMoney)[0];
      EXPECT_EQ(sent.provider(), "VTT");
      EXPECT_EQ(sent.cardserial(), c.serial);
      EXPECT_EQ(sent.cardpin(), c.pin);
      EXPECT_EQ(sent.securitykey(), card->getSecurityKey());
      EXPECT_EQ(sent.captcha(), c.captcha);
      EXPECT_TRUE(sent.tocash());
      EXPECT_EQ(sent.cardvalue(), c.value);
      EXPECT_TRUE(sent.has_securitykey() && sent.has_captcha());
    }
    EXPECT_EQ(logText().find(serial15), std::string::npos);
  }
}

TEST_F(CardTest, TheSecurityCheckAsksForACaptchaAndSendsItsKey) {
  openCard(false);
  main->removeAllChildren();
  popup = open({true, true, false, false, false, false, false});
  card = dynamic_cast<NodeNapGold*>(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag));
  senders.sent.clear();
  reply(cardConfig(true), mt::kCardConfig);
  EXPECT_EQ(senders.count(mt::kCaptcha), 1);
  challenge("KEY-9", "3 + 4");
  EXPECT_EQ(card->getCaptchaText(), "3 + 4");
  // A refresh takes the old challenge and its key away until the new one comes.
  ASSERT_TRUE(h.tap(harness::Harness::find(card, NodeNapGold::kCaptchaRefreshTag)));
  EXPECT_EQ(senders.count(mt::kCaptcha), 2);
  EXPECT_FALSE(harness::showsText(card, "3 + 4"));
  harness::typeInto(card->getPinBox(), "123456");
  harness::typeInto(card->getSerialBox(), "654321");
  harness::typeInto(card->getCaptchaBox(), "7");
  pickValue(50000);
  submit();
  EXPECT_EQ(senders.count(mt::kPurchaseMoney), 0);
  EXPECT_EQ(boxMessage(), harness::gameText("TXT_PLS_RESULT"));
  for (auto* box : h.findAll<PopupMessageBox>()) box->removeFromParent();
  challenge("KEY-10", "8 - 1");
  EXPECT_EQ(card->getCaptchaText(), "8 - 1");
  submit();
  const auto& sent = senders.last<BINPurchaseMoneyRequest>();
  EXPECT_EQ(sent.securitykey(), "KEY-10");
  EXPECT_EQ(sent.captcha(), "7");
}

// Card digits copied from a message bring spaces along; the boxes stay
// plain (the player checks the digits against the card) and the digits go
// without them.
TEST_F(CardTest, PastedCardDigitsAreTrimmed) {
  openCard(true);
  challenge("KEY-1", "3 + 4");
  card->getPinBox()->setText(" 123456\t");
  card->getSerialBox()->setText("\xC2\xA0" "654321 ");
  card->getCaptchaBox()->setText(" 7 ");
  EXPECT_FALSE(card->getPinBox()->isPassword());
  EXPECT_FALSE(card->getSerialBox()->isPassword());
  pickValue(50000);
  submit();
  ASSERT_EQ(senders.count(mt::kPurchaseMoney), 1);
  const auto& sent = senders.last<BINPurchaseMoneyRequest>();
  EXPECT_EQ(sent.cardpin(), "123456");
  EXPECT_EQ(sent.cardserial(), "654321");
  EXPECT_EQ(sent.captcha(), "7");
}

TEST_F(CardTest, ASuccessEmptiesOnlyThePinAndSerial) {
  openCard();
  harness::typeInto(card->getPinBox(), "123456");
  harness::typeInto(card->getSerialBox(), "654321");
  pickValue(50000);
  submit();
  BINPurchaseMoneyResponse ok;
  ok.set_responsecode(true);
  ok.set_message("Nap the thanh cong");
  reply(ok, mt::kPurchaseMoney);
  EXPECT_EQ(card->getPinBox()->getText(), "");
  EXPECT_EQ(card->getSerialBox()->getText(), "");
  EXPECT_EQ(card->getSelectedValue(), 50000);
  EXPECT_EQ(card->getProviderCode(), "VTT");
  EXPECT_TRUE(shows("Nap the thanh cong"));
}

TEST_F(CardTest, AnEmptyReplyMessageShowsNoBox) {
  openCard();
  BINPurchaseMoneyResponse refused;
  refused.set_responsecode(false);
  refused.set_message("");
  reply(refused, mt::kPurchaseMoney);
  EXPECT_TRUE(h.findAll<PopupMessageBox>().empty());
}

TEST_F(CardTest, TheRateTableShowsTheExactPromotedCash) {
  openCard();
  struct Case {
    int cash, promotion;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{10000, 10, "11.000"}, {50000, 15, "57.500"}, {100000, 15, "115.000"},
                                         {10000, 0, "10.000"}}) {
    BINCardProduct p;
    p.set_parvalue(c.cash);
    p.set_cashvalue(c.cash);
    p.set_promotion(c.promotion);
    EXPECT_EQ(card->loadDataRowContentTableView(p).at(2), c.shown) << c.cash << " at " << c.promotion;
  }
  EXPECT_TRUE(shows("57.500"));
}

TEST_F(CardTest, AProviderChangeKeepsOnlyAValueTheNewProviderOffers) {
  openCard();
  pickValue(50000);
  tapProvider(12);
  EXPECT_EQ(card->getProviderCode(), "VMS");
  EXPECT_EQ(card->getSelectedValue(), -1);
  EXPECT_EQ(card->getValueLabel()->getString(), harness::gameText("SELECT_TAG_TYPE"));
  pickValue(10000);
  tapProvider(11);
  EXPECT_EQ(card->getSelectedValue(), 10000);
  EXPECT_EQ(card->rows.size(), 3u);
}

TEST_F(CardTest, ARechargeMailsCardIsShownOnceAndNeverKeptOrLogged) {
  Common* common = Common::getInstance();
  apply({true, true, false, false, false, false, false});
  popup = PopupNapGold::openWithRechargeCard("VMS", "SER-778899", "PIN-112233");
  h.advance(500);
  ASSERT_NE(popup, nullptr);
  card = dynamic_cast<NodeNapGold*>(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->getPinBox()->getText(), "PIN-112233");
  EXPECT_EQ(card->getSerialBox()->getText(), "SER-778899");
  EXPECT_EQ(common->getPin(), "");
  EXPECT_EQ(common->getSerial(), "");
  reply(cardConfig(), mt::kCardConfig);
  EXPECT_EQ(card->getProviderCode(), "VMS");
  EXPECT_EQ(common->getProvider(), "");
  popup->disappear();
  h.advance(500);
  EXPECT_EQ(h.findAll<NodeNapGold>().size(), 0u);
  EXPECT_EQ(logText().find("PIN-112233"), std::string::npos);
  EXPECT_EQ(logText().find("SER-778899"), std::string::npos);

  // A card the popup never showed (no card tab) is gone when it closes.
  main->removeAllChildren();
  apply({true, false, true, false, false, false, false});
  popup = PopupNapGold::openWithRechargeCard("VMS", "SER-1", "PIN-1");
  h.advance(500);
  popup->disappear();
  h.advance(500);
  EXPECT_EQ(common->getPin() + common->getSerial() + common->getProvider(), "");
}

TEST_F(CardTest, AProviderCodeMatchingNoneMarksNothing) {
  Common::getInstance()->setProvider("NOPE");
  openCard();
  EXPECT_EQ(card->getProviderCode(), "NOPE");
  EXPECT_TRUE(card->rows.empty());
  EXPECT_TRUE(card->getDropDownList()->getItems().empty());
  tapProvider(11);
  EXPECT_EQ(card->rows.size(), 3u);
}

TEST_F(CardTest, TheCardTabReadsAndEveryButtonIsReachable) {
  openCard();
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/topup_card.png"));
}

}  // namespace
