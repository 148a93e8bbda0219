// The SMS and USDT tabs, the amounts they show, the cash-to-gold panel and
// the SMS cell.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "MButton.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "TopupFixture.h"
#include "engine/ScrollView.h"
#include "purchase_money.pb.h"
#include "topup/NodeSms.h"
#include "topup/NodeTransferCashToGold.h"
#include "topup/NodeUSDT.h"
#include "topup/TopupAmounts.h"
#include "usdt.pb.h"

namespace {

using topuptest::TopupTest;
namespace mt = message_type;

// Each case works out as cash + cash * promotion / 100, so 50000 at 15 gives 50000 + 7500 = 57500.
// A promotion of 0 must return the cash unchanged. The 3000000000 case and its result are both
// past the 32-bit signed range, so the calculation has to stay in 64 bits from end to end.
TEST(TopupAmounts, PromotionIsExactInWholeNumbers) {
  struct Case {
    std::int64_t cash, promotion, shown;
  };
  for (const Case& c : std::vector<Case>{{10000, 10, 11000}, {50000, 15, 57500}, {100000, 15, 115000},
                                         {10000, 0, 10000}, {3000000000LL, 5, 3150000000LL}}) {
    EXPECT_EQ(topup::promotedCash(c.cash, c.promotion), c.shown) << c.cash << " at " << c.promotion;
  }
}

// A comma marks the decimals and a dot groups the thousands, so 1500.5 reads "1.500,5" and a whole
// 1500 has no decimal part at all. The last three cases hold the edges: 0.004 is too small for the
// decimals shown and reads "0", a negative keeps its sign, and 1.0 / 0.0 is infinity, which also
// reads "0" instead of a word.
TEST(TopupAmounts, UsdtAmountsKeepTheirDecimals) {
  struct Case {
    double value;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{10.9, "10,9"}, {24.75, "24,75"}, {1500.0, "1.500"}, {1500.5, "1.500,5"},
                                         {0.004, "0"}, {-2.5, "-2,5"}, {1.0 / 0.0, "0"}}) {
    EXPECT_EQ(topup::usdtText(c.value), c.shown) << c.value;
  }
}

// The id is repeated inside the message text, so an assertion on "VK NAP 1" tells which syntax was
// used.
BINSmsSyntax syntax(int id, int par, int cash, int promotion) {
  BINSmsSyntax s;
  s.set_syntaxid(id);
  s.set_syntax("VK NAP " + std::to_string(id));
  s.set_parvalue(par);
  s.set_cashvalue(cash);
  s.set_targetnumber("8x88");
  s.set_promotion(promotion);
  return s;
}

// Two numbers come back. The first has two providers: one under test with firstCount syntaxes, and
// 100001 with a single syntax. The second number has only provider 100002, without syntaxes.
BINSmsConfigResponse smsConfig(int firstCount, int providerId) {
  BINSmsConfigResponse r;
  r.set_responsecode(true);
  BINSmsNumber* first = r.add_numbers();
  first->set_number("8x88");
  first->set_dayquota(500000);
  BINSmsProvider* p = first->add_providers();
  p->set_providerid(providerId);
  // Only the first syntax carries a promotion. Its 50000 at 15 percent shows as 57.500, while the
  // others stay at 50000, so a test can tell a promoted cell from a plain one.
  for (int i = 0; i < firstCount; ++i) *p->add_syntaxes() = syntax(i + 1, 10000, 50000, i == 0 ? 15 : 0);
  BINSmsProvider* second = first->add_providers();
  second->set_providerid(100001);
  *second->add_syntaxes() = syntax(99, 20000, 20000, 0);
  // A tab that gathered providers from both numbers would list three telcos, where the tests
  // expect two.
  BINSmsNumber* other = r.add_numbers();
  other->add_providers()->set_providerid(100002);
  return r;
}

class SmsTest : public TopupTest {
 public:
  // The popup must be open before the reply is delivered, because the SMS node that receives the
  // configuration is looked up in its content.
  NodeSms* openSms(int count = 7, int providerId = 100000) {
    PopupNapGold* popup = open({true, false, true, false, false, false, false});
    sms = dynamic_cast<NodeSms*>(popup->getContent()->getChildByTag(PopupNapGold::kSmsTabTag));
    // This is EXPECT because the fatal ASSERT macros only compile in functions that return void.
    EXPECT_NE(sms, nullptr);
    reply(smsConfig(count, providerId), mt::kSmsConfig);
    return sms;
  }
  NodeSms* sms = nullptr;
};

TEST_F(SmsTest, SevenSyntaxesMakeThreeRowsFromTheTopWithTheLastOnTheLeft) {
  openSms();
  ASSERT_EQ(sms->getTelcos().size(), 2u);  // the first number's telcos only
  engine::ui::ScrollView* view = sms->getScrollView();
  const auto& cells = view->getItemsInContainer();
  ASSERT_EQ(cells.size(), 7u);
  const float W = view->getContentSize().width;
  const float H = view->getContentSize().height;
  // Three columns need three rows for seven cells, each row half the view's height, so the
  // container is 1.5 * H. The maximum with H states the lower bound: one or two rows still fill
  // the view.
  EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, std::max(3 * H * 0.5f, H));
  const float cw = cells[0]->getContentSize().width;
  // With three columns the first is centred at W / 6. Subtracting half the cell's width gives the
  // left edge, so positions are compared for a cell placed by its left side.
  EXPECT_FLOAT_EQ(cells[6]->getPositionX(), W / 6.f - cw / 2.f);
  // Cells 0, 3 and 6 each start a row. The y axis points up, so a later row must have the smaller
  // y.
  EXPECT_LT(cells[6]->getPositionY(), cells[3]->getPositionY());
  EXPECT_LT(cells[3]->getPositionY(), cells[0]->getPositionY());
  EXPECT_NE(cells[0]->getChildByName(NodeSms::kBadgeName), nullptr);
  EXPECT_EQ(cells[1]->getChildByName(NodeSms::kBadgeName), nullptr);
  EXPECT_EQ(cells[1]->getChildByName(NodeSms::kHotName), nullptr);
  EXPECT_TRUE(shows(harness::gameText("TEXT_VIETTEL")));
  EXPECT_TRUE(shows("57.500"));
}

TEST_F(SmsTest, TheCellAndItsConfirmationAgreeAndOkOpensTheComposer) {
  openSms();
  const auto& cells = sms->getScrollView()->getItemsInContainer();
  ASSERT_TRUE(h.tap(cells[0]));
  auto* dialog = dynamic_cast<NodeConfirm<BINSmsSyntax>*>(h.find(NodeConfirm<BINSmsSyntax>::kTag));
  ASSERT_NE(dialog, nullptr);
  // The par value 10000 is shortened to "10K", while the cash is the promoted 57.500, the same
  // figure the cell shows.
  const std::string expected = harness::gameText("TXT_RECHARGE") + "10K" + harness::gameText("TXT_SMS1") + "57.500" +
                               harness::gameText("TXT_SMS2") + "VK NAP 1" + harness::gameText("TXT_SEND") + "8x88";
  EXPECT_TRUE(shows(expected));
  EXPECT_TRUE(h.tap(harness::Harness::find(dialog, NodeConfirm<BINSmsSyntax>::kOkTag)));
  const auto calls = bridge::javaCalls();
  // ASSERT stops the test here, because the next lines index the first call.
  ASSERT_EQ(calls.size(), 1u);
  // The Java side receives the target number first and the message text second, both as strings;
  // std::get throws if an argument holds another type.
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "8x88");
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(1)), "VK NAP 1");
  EXPECT_EQ(senders.count(mt::kSmsConfig), 1);
  // The configuration request is still the only message sent, so opening the composer tells the
  // server nothing.
  EXPECT_EQ(senders.sent.size(), 1u);
}

// Provider 555 has no title, yet its two syntaxes fill the list, and the neighbouring provider
// 100001 keeps its own title.
TEST_F(SmsTest, AnUnknownTelcoHasAnEmptyTitleAndStillShowsItsSyntaxes) {
  openSms(2, 555);
  EXPECT_EQ(sms->getScrollView()->getItemsInContainer().size(), 2u);
  EXPECT_TRUE(shows(harness::gameText("TEXT_MOBI")));
}

TEST_F(SmsTest, AFailedConfigurationShowsItsMessageAndLeavesTheTabEmpty) {
  // The popup is opened by hand here, since openSms() would answer with a successful
  // configuration.
  PopupNapGold* popup = open({true, false, true, false, false, false, false});
  sms = dynamic_cast<NodeSms*>(popup->getContent()->getChildByTag(PopupNapGold::kSmsTabTag));
  BINSmsConfigResponse refused;
  refused.set_responsecode(false);
  refused.set_message("SMS bao tri");
  reply(refused, mt::kSmsConfig);
  EXPECT_TRUE(sms->getTelcos().empty());
  EXPECT_TRUE(shows("SMS bao tri"));
}

// ---------------------------------------------------------------- USDT ----

BINUSDTConfigResponse usdtConfig(bool withAddress) {
  BINUSDTConfigResponse r;
  r.set_responsecode(true);
  // Without an address the field is left unset, which is not the same as setting an empty string.
  if (withAddress) r.set_wallettopup("TXyz123Address");
  // The two products differ only in their USDT value: 10.9 tests a plain decimal, 1500.5 a decimal
  // together with a thousands dot.
  for (double v : {10.9, 1500.5}) {
    BINUSDTProduct* p = r.add_usdtproducts();
    p->set_pid(1);
    p->set_usdtvalue(v);
    p->set_exchangerate(24.75);
    p->set_cashvalue(50000);
    p->set_promotion(15);
  }
  return r;
}

class UsdtTest : public TopupTest {
 public:
  NodeUSDT* openUsdt(bool withAddress) {
    PopupNapGold* popup = open({true, true, false, true, false, false, false});
    // Unlike the SMS tab, this one has to be tapped before its node is looked up and the reply
    // delivered.
    tapTab(popup, "TXT_USDT");
    usdt = dynamic_cast<NodeUSDT*>(popup->getContent()->getChildByTag(PopupNapGold::kUsdtTabTag));
    EXPECT_NE(usdt, nullptr);
    reply(usdtConfig(withAddress), mt::kUsdtConfig);
    return usdt;
  }
  NodeUSDT* usdt = nullptr;
};

TEST_F(UsdtTest, TheRatesKeepTheirDecimalsAndCopySendsTheAddress) {
  openUsdt(true);
  EXPECT_EQ(usdt->rows.size(), 2u);
  // The columns are USDT value, rate, promotion and cash. The last already includes the promotion:
  // 50000 + 15 percent = 57.500.
  EXPECT_EQ(usdt->loadDataRowContentTableView(usdt->rows[0]),
            (std::vector<std::string>{"10,9", "24,75", "15%", "57.500"}));
  EXPECT_TRUE(shows("1.500,5"));
  EXPECT_EQ(usdt->getAddressBox()->getText(), "TXyz123Address");
  // Typing must not change the address, so what is copied below is still what the server sent.
  harness::typeInto(usdt->getAddressBox(), "hacked");
  EXPECT_EQ(usdt->getAddressBox()->getText(), "TXyz123Address");
  EXPECT_TRUE(h.tap(usdt->getCopyButton()));
  const auto calls = bridge::javaCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "TXyz123Address");
}

TEST_F(UsdtTest, ProductsWithoutAnAddressFillTheTableAndLeaveTheAddressEmpty) {
  openUsdt(false);
  EXPECT_EQ(usdt->rows.size(), 2u);
  EXPECT_EQ(usdt->getAddress(), "");
  // The empty label depends on the rows and not on the address, so two products keep it hidden.
  EXPECT_FALSE(usdt->emptyLabel->isVisible());
}

// ------------------------------------------------- the unused widgets ----

TEST_F(TopupTest, TheCashToGoldQuestionDependsOnThePromotion) {
  BINGoldProduct plain;
  plain.set_productid(3);
  plain.set_cashvalue(10000);
  plain.set_goldvalue(100000);
  plain.set_promotion(0);
  // The copy keeps product id 3 and the same cash and gold, leaving the promotion as the only
  // difference between the two questions.
  BINGoldProduct promoted = plain;
  promoted.set_promotion(15);
  EXPECT_EQ(NodeTransferCashToGold::question(plain),
            formatText(harness::gameText("TXT_TRANSFER_C_TO_G"), "10.000", "100.000"));
  // The promotion raises the gold and not the cash paid: 100000 + 15 percent = 115.000, still for
  // 10.000. This text also takes the percentage as extra arguments.
  EXPECT_EQ(NodeTransferCashToGold::question(promoted),
            formatText(harness::gameText("TXT_TRANSFER_C_TO_G_SP"), "10.000", "115.000", 15, "%"));

  NodeTransferCashToGold* panel = NodeTransferCashToGold::create(600, 300);
  ASSERT_NE(panel, nullptr);
  main->addChild(panel);
  // Creating and attaching the panel is enough to request the configuration, exactly once.
  EXPECT_EQ(senders.count(mt::kGoldConfig), 1);
  BINGoldConfigResponse config;
  config.set_responsecode(true);
  *config.add_goldproducts() = plain;
  *config.add_goldproducts() = promoted;
  reply(config, mt::kGoldConfig);
  const auto& cells = panel->getScrollView()->getItemsInContainer();
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_TRUE(h.tap(cells[1]));
  auto* dialog = h.find(NodeConfirm<BINGoldProduct>::kTag);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(h.tap(harness::Harness::find(dialog, NodeConfirm<BINGoldProduct>::kOkTag)));
  // Nothing is bought until the confirmation's OK is tapped. ASSERT guards the next line, which
  // reads the last request sent.
  ASSERT_EQ(senders.count(mt::kPurchaseGold), 1);
  EXPECT_EQ(senders.last<BINPurchaseGoldRequest>().productid(), 3);
}

// The exchange's replies carry a message field even when it says nothing:
// an empty one opens no box, a text does.
TEST_F(TopupTest, TheCashToGoldRepliesShowOnlyATextInABox) {
  NodeTransferCashToGold* panel = NodeTransferCashToGold::create(600, 300);
  ASSERT_NE(panel, nullptr);
  main->addChild(panel);
  BINGoldConfigResponse config;
  config.set_responsecode(true);
  config.set_message("");
  reply(config, mt::kGoldConfig);
  BINPurchaseGoldResponse bought;
  bought.set_responsecode(true);
  bought.set_message("");
  reply(bought, mt::kPurchaseGold);
  // Time passes before the absence is checked, so a box that opened a little late would still be
  // caught.
  h.advance(300);
  EXPECT_TRUE(h.findAll<PopupMessageBox>().empty());
  bought.set_message("Đổi thành công");
  reply(bought, mt::kPurchaseGold);
  h.advance(300);
  EXPECT_TRUE(shows("Đổi thành công"));
}

TEST_F(TopupTest, AnSmsCellBuildsWithItsBadge) {
  SmsCell* cell = SmsCell::createSmsCell(syntax(1, 10000, 50000, 15), 9);
  ASSERT_NE(cell, nullptr);
  // The cell is attached to the scene before its text is looked for, without the tab or a
  // configuration reply.
  main->addChild(cell);
  EXPECT_GT(cell->getWidth(), 0.f);
  EXPECT_NE(cell->getChildByName(NodeSms::kBadgeName), nullptr);
  EXPECT_TRUE(shows("57.500 Zup"));
}

}  // namespace
