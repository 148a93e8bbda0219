// Every request that moves money or a secret, tapped as an impatient
// person would: twice in one frame, twice with another reply arriving
// between the taps, and again after the first was given up. What reaches
// the server is what the person meant, once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common.h"
#include "MButton.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "NodeConfirm.h"
#include "PendingRequests.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestBook.h"
#include "RequestWaiting.h"
#include "bridge/NativeEntryPoints.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "exchange.pb.h"
#include "friend.pb.h"
#include "gift.pb.h"
#include "giftcode/PopupGiftCode.h"
#include "iap.pb.h"
#include "purchase_money.pb.h"
#include "security/NodeConfirmSecurity.h"
#include "security/PopupConfirmOTP.h"
#include "shop/PopupCuaHang.h"
#include "topup/NodeNapGold.h"
#include "topup/PopupNapGold.h"
#include "topup/TopupFixture.h"
#include "transfer/NodeCashTransfer.h"
#include "usdt.pb.h"
#include "user_info.pb.h"
#include "verify.pb.h"

namespace {

namespace mt = message_type;
using topuptest::Switches;

// --- replies ---

BINCardConfigResponse cardConfig() {
  // One provider with one product is enough: openCard() picks the first item of the drop-down.
  BINCardConfigResponse r;
  r.set_responsecode(true);
  BINCardProvider* p = r.add_providers();
  p->set_providerid(11);
  p->set_providercode("VTT");
  p->set_providername("VTT");
  BINCardProduct* product = p->add_products();
  product->set_parvalue(50000);
  product->set_cashvalue(50000);
  return r;
}

BINCashTransferConfigResponse transferConfig(std::int64_t available) {
  BINCashTransferConfigResponse r;
  r.set_responsecode(true);
  r.set_avaiablecash(available);
  // With no tax, a transfer costs exactly its amount, so 1500 out of 2000 leaves 500. The minimum
  // of 100 lies below the amounts the tests use.
  r.set_tax(0);
  r.set_mincashtransfer(100);
  return r;
}

BINFindUserByIdResponse found(std::int64_t id) {
  BINFindUserByIdResponse r;
  r.set_responsecode(true);
  r.mutable_userinfo()->set_userid(id);
  r.mutable_userinfo()->set_displayname("An");
  return r;
}

BINCashTransferResponse transferred(bool ok) {
  BINCashTransferResponse r;
  r.set_responsecode(ok);
  r.set_message(ok ? "Chuyển thành công" : "Từ chối");
  return r;
}

BINAssetConfigResponse assetConfig(bool security) {
  BINAssetConfigResponse r;
  r.set_responsecode(true);
  r.set_enablesecuritycheck(security);
  // Asset 1 is the phone card and asset 9 the USDT one. Their ids are also the tags by which
  // tapAsset() finds them, so they must stay in step with the numbers passed there.
  for (auto [id, type, provider] : {std::tuple<int, int, const char*>{1, 1, "VTT"}, {9, 3, "USDT"}}) {
    BINAsset* a = r.add_assets();
    a->set_assetid(id);
    a->set_type(type);
    a->set_provider(provider);
    a->set_parvalue(50000);
    a->set_cashvalue(55000);
  }
  return r;
}

// Builds a successful reply with a message. The type appears only in the result, so callers must
// name it, and it needs both a response code and a message field.
template <class T>
T answered(const std::string& message) {
  T r;
  r.set_responsecode(true);
  r.set_message(message);
  return r;
}

// --- the screens ---

class OnceTest : public topuptest::TopupTest {
 protected:
  void SetUp() override {
    TopupTest::SetUp();
    // Requests that do not pass through the screens' recorded senders are caught here, and only
    // outgoing ones are kept. sentOf() adds the two sources together.
    NetworkManager::getInstance()->setTraceHook([this](bool sent, int typeId, const std::string&) {
      if (sent) traced.push_back(typeId);
    });
    PlatformServices::installEntryPoints();
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture while the network manager outlives it, so it must
    // be taken off before the test object goes.
    NetworkManager::getInstance()->setTraceHook(nullptr);
    // openShop() sets this flag on a shared object; it is put back for the tests that follow.
    Common::getInstance()->setAccountVerify(false);
    TopupTest::TearDown();
  }

 public:
  // Requests of the type that reached the server, from a screen or from the core.
  int sentOf(int typeId) const {
    int n = senders.count(typeId);
    // The comparison adds 1 for each match, so the result is the recorded count plus the matching
    // traced ids.
    for (int t : traced) n += t == typeId;
    return n;
  }
  void advance(double ms) { h.advance(ms); }
  // The base scene polls every frame: a head nobody claims for 2 s after
  // the first poll that sees it is dropped.
  void basePoll() { Common::getInstance()->takeEvent(mt::kPing); }
  void frames(int n) { h.frames(n); }
  void tapTag(engine::Node* root, int tag) {
    // Does nothing when the tag is not found. Tests rely on that when a second tap comes and the
    // dialog or button may already be gone.
    if (engine::Node* node = harness::Harness::find(root, tag)) h.tap(node);
  }
  // An answer taken the way the base scene of every screen takes it.
  template <class T>
  void answerToBase(const T& message, int typeId) {
    // The reply is queued and taken directly by its type, with no screen asking for it. The serial
    // goes up with each push so that queued replies keep different numbers.
    queue().push(QueuedReply{std::unique_ptr<google::protobuf::Message>(new T(message)), typeId, ++serial});
    EXPECT_NE(takeReply<T>(typeId), nullptr);
    h.frames(1);
  }

  // Phone card: a valid card in the form.
  void openCard() {
    PopupNapGold* popup = open({true, true, false, false, false, false, false});
    card = dynamic_cast<NodeNapGold*>(popup->getContent()->getChildByTag(PopupNapGold::kCardTabTag));
    ASSERT_NE(card, nullptr);
    // The provider list comes from this reply, so it has to arrive before the drop-down is opened
    // and its first item chosen.
    reply(cardConfig(), mt::kCardConfig);
    harness::typeInto(card->getPinBox(), "123456789");
    harness::typeInto(card->getSerialBox(), "987654321");
    ASSERT_TRUE(h.tap(harness::Harness::find(card, NodeNapGold::kDropDownTag)));
    ASSERT_TRUE(h.tap(card->getDropDownList()->getItems().at(0)));
  }
  MButton* cardSubmit() const { return dynamic_cast<MButton*>(harness::Harness::find(card, NodeNapGold::kSubmitTag)); }

  // Cash transfer: a confirmed recipient and an amount.
  void openTransfer(std::int64_t available = 2000) {
    transfer = NodeCashTransfer::create();
    transfer->initContent(700, 320, 20);
    transfer->setPosition(visibleOrigin + engine::Vec2(0.5f * visibleSize.width - 350, 0.5f * visibleSize.height - 160));
    main->addChild(transfer);
    h.frames(1);
    // The order matters: the configuration brings the available cash, the typed id starts the
    // search, and the found user then confirms the recipient.
    reply(transferConfig(available), mt::kCashTransferConfig);
    harness::typeInto(transfer->getIdBox(), "1234");
    reply(found(1234), mt::kFindUserById);
  }
  // Types the amount, taps OK and confirms; true when a confirmation opened.
  bool confirmTransfer(const std::string& amount) {
    harness::retype(transfer->getAmountBox(), amount);
    tapTag(transfer, NodeCashTransfer::kOkTag);
    engine::Node* dialog = h.find(NodeConfirm<int>::kTag);
    // No dialog means that the amount was turned down before any confirmation, and callers use the
    // false to tell so.
    if (!dialog) return false;
    tapTag(dialog, NodeConfirm<int>::kOkTag);
    return true;
  }
  bool transferWaits() const { return harness::Harness::visibleInTree(transfer->getWaitingLabel()); }

  // Gift code entry.
  void openGiftCode() {
    PopupGiftCode* popup = PopupGiftCode::createPopup(text("GIFTCODE_TITLE"), POPUP_TYPE_TAB, 0);
    popup->showPopup();
    h.advance(500);
    gift = dynamic_cast<NodeGiftCode*>(popup->getContent()->getChildByTag(0));
    ASSERT_NE(gift, nullptr);
  }
  void redeemGift() {
    // Sending empties the box, so a second call types the code again. Without this the second tap
    // would have nothing to send and prove nothing.
    if (gift->getCodeBox()->getText().empty()) harness::typeInto(gift->getCodeBox(), "VK-TET-2026");
    tapTag(gift, NodeGiftCode::kConfirmTag);
  }

  // Redeem shop with a phone card (tag 1) and a USDT asset (tag 9).
  void openShop(bool security) {
    Common::getInstance()->setAccountVerify(true);
    shop = PopupCuaHang::createPopup(text("BUY_ZUP_TITLE"), POPUP_TYPE_NORMAL, 0);
    shop->showPopup();
    h.advance(500);
    reply(assetConfig(security), mt::kAssetConfig);
  }
  void tapAsset(int id) {
    // Goes over the items by tag; an asset not on the current tab is simply not tapped.
    for (engine::Node* child : shop->getScrollView()->getItemsInContainer()) {
      if (child->getTag() == id) h.tap(child);
    }
  }
  // The dialog with the security check is found under this same tag; callers that need its extra
  // boxes cast the result.
  engine::Node* shopDialog() const { return main->getChildByTag(NodeConfirm<BINAsset>::kTag); }
  bool shopWaits() const { return harness::Harness::visibleInTree(shop->getWaitingLabel()); }

  PopupConfirmOTP* verifyCode() {
    BINUserVerifyConfigResponse config;
    config.set_verifiedsmssyntax("VK XT");
    config.set_verifiedsmsnumber("8085");
    PopupConfirmOTP* otp = PopupConfirmOTP::create(config);
    otp->showPopup();
    harness::typeInto(otp->getCodeBox(), "556677");
    tapTag(otp, PopupConfirmOTP::kVerifyTag);
    // The popup is left open, so a second call builds another one and tries to send the code again
    // from there.
    return otp;
  }

  // Type ids of outgoing messages seen by the trace hook, in order. Tests clear it together with
  // the senders, or requests made while opening a screen would be counted.
  std::vector<int> traced;
  NodeNapGold* card = nullptr;
  NodeCashTransfer* transfer = nullptr;
  NodeGiftCode* gift = nullptr;
  PopupCuaHang* shop = nullptr;

  // The store's products, 42 among them.
  void openStore() {
    store = open({true, false, false, false, true, false, false});
    BINIAPConfigResponse r;
    r.set_responsecode(true);
    // The second product is there to show that buying 42 holds the other one as well.
    for (int id : {7, 42}) {
      BINIAP* p = r.add_iapproducts();
      p->set_pid(id);
      p->set_parvalue(20000);
      p->set_cashvalue(id * 1000);
    }
    reply(r, mt::kIapConfig);
  }
  MButton* product(int pId) const {
    for (engine::Node* child : store->getProductScrollView()->getItemsInContainer()) {
      if (child->getTag() == pId) return dynamic_cast<MButton*>(child);
    }
    // Null when the store has no such product, which the waiting check tests before it looks at
    // the button.
    return nullptr;
  }
  PopupNapGold* store = nullptr;
};

// One money request: how its screen is opened, the tap (or confirmation)
// that sends it, another reply its screen sees meanwhile, the server's
// answer, and how its screen shows that it waits.
struct MoneyRequest {
  const char* name;
  // The message type counted with sentOf(), unless the entry brings a count of its own, as the
  // store purchase does.
  int typeId;
  std::function<void(OnceTest&)> open;
  std::function<void(OnceTest&)> tap;
  // This reply has to leave the money request waiting; a screen that takes it for its answer would
  // let the second tap through.
  std::function<void(OnceTest&)> otherReply;
  std::function<void(OnceTest&)> answer;
  std::function<bool(OnceTest&)> waits;  // null: nothing on screen waits
  // Two confirmed transfers are two transfers; the second goes after the
  // first's answer. Everything else is one request tapped twice.
  int sentOnceAnswered;
  // How many went out, when not requests of typeId to the game server.
  std::function<int(OnceTest&)> count = nullptr;
};

std::vector<MoneyRequest> moneyRequests() {
  return {
      {"phone card redeem", mt::kPurchaseMoney, [](OnceTest& t) { t.openCard(); },
       [](OnceTest& t) { t.tapTag(t.card, NodeNapGold::kSubmitTag); },
       [](OnceTest& t) {
         // The captcha is requested first, so the reply has something to answer and really reaches
         // the card form while the card is on its way.
         t.card->askCaptcha();
         BINCaptchaResponse captcha;
         captcha.set_responsecode(true);
         t.reply(captcha, mt::kCaptcha);
       },
       [](OnceTest& t) { t.reply(answered<BINPurchaseMoneyResponse>("Nạp thẻ thành công"), mt::kPurchaseMoney); },
       [](OnceTest& t) {
         // Both signs are required: the button is disabled and its title is the waiting text.
         return !t.cardSubmit()->isEnabled() && t.cardSubmit()->getTitleText() == wallet::waitingText();
       },
       1},
      {"cash transfer", mt::kCashTransfer, [](OnceTest& t) { t.openTransfer(); },
       [](OnceTest& t) { t.confirmTransfer("500"); },
       [](OnceTest& t) { t.reply(found(1234), mt::kFindUserById); },
       [](OnceTest& t) { t.reply(transferred(true), mt::kCashTransfer); },
       [](OnceTest& t) { return t.transferWaits(); }, 2},
      {"gift code", mt::kRedeemGiftCode, [](OnceTest& t) { t.openGiftCode(); },
       [](OnceTest& t) { t.redeemGift(); },
       [](OnceTest& t) {
         // A reply nobody on this tab takes: it heads the queue until it is dropped.
         BINRedeemGiftCodeHistoryResponse other;
         // Pushed straight into the queue, without reply(), so that it stays at the head with
         // nobody to claim it.
         t.queue().push(QueuedReply{std::unique_ptr<google::protobuf::Message>(new BINRedeemGiftCodeHistoryResponse(other)),
                                    mt::kRedeemGiftCodeHistory, ++t.serial});
         t.basePoll();
         // Longer than the 2 s a head may stay unclaimed. The poll before starts that time and the
         // poll after drops the reply, so both are needed.
         t.advance(2100);
         t.basePoll();
       },
       [](OnceTest& t) { t.reply(answered<BINRedeemGiftCodeResponse>("Nhận quà"), mt::kRedeemGiftCode); },
       [](OnceTest& t) {
         auto* button = dynamic_cast<MButton*>(harness::Harness::find(t.gift, NodeGiftCode::kConfirmTag));
         return !button->isEnabled() && button->getTitleText() == wallet::waitingText();
       },
       1},
      {"redeem shop card", mt::kExchangeAsset, [](OnceTest& t) { t.openShop(false); },
       [](OnceTest& t) {
         t.tapAsset(1);
         // While a redemption waits, the second tap may open no dialog; then there is nothing to
         // confirm.
         if (t.shopDialog()) t.tapTag(t.shopDialog(), NodeConfirm<BINAsset>::kOkTag);
       },
       [](OnceTest& t) { t.reply(assetConfig(false), mt::kAssetConfig); },
       [](OnceTest& t) { t.reply(answered<BINExchangeAssetResponse>("Đổi thưởng"), mt::kExchangeAsset); },
       [](OnceTest& t) { return t.shopWaits(); }, 1},
      {"redeem shop with the security check", mt::kExchangeAsset, [](OnceTest& t) { t.openShop(true); },
       [](OnceTest& t) {
         t.tapAsset(1);
         t.advance(300);  // the dialog slides in
         auto* dialog = dynamic_cast<SecurityConfirmDialog*>(t.shopDialog());
         // Without a dialog the tap ends here, before a captcha reply is queued that no dialog
         // would take.
         if (!dialog) return;
         BINCaptchaResponse captcha;
         captcha.set_responsecode(true);
         captcha.mutable_captcha()->set_securitykey("k1");
         // The captcha and its key must reach the dialog before the boxes are filled in and OK is
         // tapped.
         t.reply(captcha, mt::kCaptcha);
         harness::typeInto(dialog->getSecurityBox(), "918273");
         harness::typeInto(dialog->getCaptchaBox(), "7");
         t.tapTag(dialog, SecurityConfirmDialog::kOkTag);
       },
       [](OnceTest& t) { t.reply(assetConfig(true), mt::kAssetConfig); },
       [](OnceTest& t) { t.reply(answered<BINExchangeAssetResponse>("Đổi thưởng"), mt::kExchangeAsset); },
       [](OnceTest& t) { return t.shopWaits(); }, 1},
      {"USDT withdrawal", mt::kUsdtExchange,
       [](OnceTest& t) {
         t.openShop(false);
         // The USDT asset is on this tab, and tapAsset() finds only the items of the tab shown.
         t.shop->onTabClick(3);
         t.frames(1);
       },
       [](OnceTest& t) {
         t.tapAsset(9);
         if (!t.shopDialog()) return;
         // Each edit box of the dialog gets the same text, whatever its place in the tree, so
         // boxes that must agree do.
         harness::Harness::walk(t.shopDialog(), [](engine::Node* n) {
           if (auto* box = dynamic_cast<engine::ui::EditBox*>(n)) harness::retype(box, "TXyz123");
         });
         t.tapTag(t.shopDialog(), NodeConfirm<BINAsset>::kOkTag);
         // If a dialog is still up under the same tag after the first OK, it is confirmed too, so
         // the withdrawal goes out whether one step or two are needed.
         if (t.shopDialog()) t.tapTag(t.shopDialog(), NodeConfirm<BINAsset>::kOkTag);
       },
       [](OnceTest& t) { t.reply(assetConfig(false), mt::kAssetConfig); },
       [](OnceTest& t) { t.reply(answered<BINUSDTExchangeResponse>("Rút USDT"), mt::kUsdtExchange); },
       [](OnceTest& t) { return t.shopWaits(); }, 1},
      {"verification code", mt::kUserVerify, [](OnceTest&) {}, [](OnceTest& t) { t.verifyCode(); },
       [](OnceTest& t) { t.answerToBase(found(1), mt::kFindUserById); },
       [](OnceTest& t) { t.answerToBase(answered<BINUserVerifyResponse>("Đã xác thực"), mt::kUserVerify); },
       [](OnceTest&) {
         // A popup opened while the code waits holds its verify button.
         PopupConfirmOTP* again = PopupConfirmOTP::create(PopupConfirmOTP::Config{});
         again->showPopup();
         auto* verify = dynamic_cast<MButton*>(harness::Harness::find(again, PopupConfirmOTP::kVerifyTag));
         const bool held = verify && !verify->isEnabled() && verify->getTitleText() == wallet::waitingText();
         again->hidePopup();
         return held;
       },
       1},
      {"store purchase", PlatformServices::kStorePurchase, [](OnceTest& t) { t.openStore(); },
       [](OnceTest& t) { t.tapTag(t.store->getProductScrollView(), 42); },
       [](OnceTest& t) { t.answerToBase(found(1), mt::kFindUserById); },
       [](OnceTest& t) {
         // The store answers through the platform bridge and not with a server message; the frames
         // after it let the screen take up the result.
         bridge::java::callIapPurchase(42, "zup.pack.42", "vn.velkro", "TOKEN-42", "");
         t.frames(2);
       },
       [](OnceTest& t) { return t.product(42) && !t.product(42)->isEnabled() && !t.product(7)->isEnabled(); }, 1,
       [](OnceTest&) { return static_cast<int>(bridge::javaCallsOf("onBuyZupIAP").size()); }},
      {"store purchase completion", mt::kCompleteIap, [](OnceTest&) {},
       [](OnceTest&) { bridge::java::callIapPurchase(42, "zup.pack.42", "vn.velkro", "TOKEN-42", ""); },
       [](OnceTest& t) { t.answerToBase(found(1), mt::kFindUserById); },
       [](OnceTest& t) { t.answerToBase(answered<BINCompleteIAPResponse>("Đã cộng"), mt::kCompleteIap); }, nullptr,
       1},
  };
}

TEST_F(OnceTest, TwoTapsInOneFrameSendOnce) {
  for (const MoneyRequest& r : moneyRequests()) {
    SCOPED_TRACE(r.name);
    main->removeAllChildren();
    // Some requests belong to no screen, so clearing the scene is not enough: what the previous
    // entry left waiting must be forgotten before the next one opens.
    forgetPendingRequests();
    r.open(*this);
    // Opening a screen may itself send requests, for its configuration for instance. The records
    // are cleared after it, so only the taps are counted.
    senders.sent.clear();
    traced.clear();
    bridge::clearJavaCalls();
    r.tap(*this);
    // No frame runs between the two taps, so the first must be on hold at once and not at the next
    // update.
    r.tap(*this);
    h.frames(1);
    EXPECT_EQ(r.count ? r.count(*this) : sentOf(r.typeId), 1);
    if (r.waits) {
      EXPECT_TRUE(r.waits(*this)) << "the screen shows that it waits";
    }
    r.answer(*this);
    h.frames(2);
    // For the transfer this is 2: its second confirmation was queued and goes when the first is
    // answered. The other entries stay at 1.
    EXPECT_EQ(r.count ? r.count(*this) : sentOf(r.typeId), r.sentOnceAnswered) << "after the answer";
  }
}

TEST_F(OnceTest, ATapAFrameLaterWithAnotherReplyBetweenSendsOnce) {
  for (const MoneyRequest& r : moneyRequests()) {
    SCOPED_TRACE(r.name);
    main->removeAllChildren();
    // Replies left over from the previous entry would head the queue and be met by this one's
    // polling.
    queue().clear();
    forgetPendingRequests();
    r.open(*this);
    senders.sent.clear();
    traced.clear();
    bridge::clearJavaCalls();
    r.tap(*this);
    h.frames(1);
    r.otherReply(*this);
    if (r.waits) {
      EXPECT_TRUE(r.waits(*this)) << "still waiting after another reply";
    }
    r.tap(*this);
    h.frames(1);
    EXPECT_EQ(r.count ? r.count(*this) : sentOf(r.typeId), 1);
    // Once answered, the screen takes a new tap.
    r.answer(*this);
    h.frames(2);
    // The transfer is left out, because its second one has just been sent and rightly still waits.
    if (r.waits && r.sentOnceAnswered == 1) {
      EXPECT_FALSE(r.waits(*this)) << "no longer waiting";
    }
  }
}

// Unanswered in time, a money request keeps its place: its late answer
// would otherwise pass for the next one's.
TEST_F(OnceTest, ATapAfterTheFirstWentUnansweredGoesOnceItsLateAnswerCame) {
  for (const MoneyRequest& r : moneyRequests()) {
    SCOPED_TRACE(r.name);
    main->removeAllChildren();
    queue().clear();
    forgetPendingRequests();
    // Both limits are shortened together. The test then looks at 2900 ms, just inside the 3000,
    // and again 200 ms later, just past it.
    PendingRequests::shared().setTimeoutMs(3000);
    replies::book::setTimeoutMs(3000);
    r.open(*this);
    senders.sent.clear();
    traced.clear();
    bridge::clearJavaCalls();
    r.tap(*this);
    h.frames(1);
    h.advance(2900);
    if (r.waits) {
      EXPECT_TRUE(r.waits(*this)) << "waits until its time is up";
    }
    h.advance(200);
    if (r.waits) {
      EXPECT_TRUE(r.waits(*this)) << "its answer may still come";
    }
    r.tap(*this);
    h.frames(1);
    auto sent = [&] { return r.count ? r.count(*this) : sentOf(r.typeId); };
    // The time limit has passed, yet the tap sends nothing new: running out of time does not free
    // a money request.
    EXPECT_EQ(sent(), 1) << "nothing goes while it is held";
    // Its late answer frees it; a tap queued meanwhile goes then.
    r.answer(*this);
    h.frames(2);
    EXPECT_EQ(sent(), r.sentOnceAnswered);
    if (r.waits && r.sentOnceAnswered == 1) {
      EXPECT_FALSE(r.waits(*this)) << "answered";
    }
  }
}

}  // namespace

namespace {

TEST_F(OnceTest, ATransferIsCheckedAgainstTheCashLeftByThoseStillWaiting) {
  struct Case {
    const char* name;
    // What happens between the two transfers; the first is always 1500 out of 2000.
    std::function<void(OnceTest&)> between;  // after the first is confirmed
    const char* second;
    bool secondConfirmed;
    int sentBeforeAnswer;
    int sentAfterAnswers;
  };
  // While 1500 waits, 500 is left: another 1500 is refused, and exactly 500 still fits but goes
  // only after the first answer. A success keeps the 500 even before the server sends a new
  // figure. A refusal gives the 1500 back, so the second one fits and leaves at once, which makes
  // two sent before the last answers.
  const Case cases[] = {
      {"1,500 of 2,000 waiting: 1,500 more is refused", [](OnceTest&) {}, "1500", false, 1, 1},
      {"500 more fits and goes after the first's answer", [](OnceTest&) {}, "500", true, 1, 2},
      {"the first done, the server's new figure not yet come",
       [](OnceTest& t) {
         // No new configuration is sent in this case, so the label shows a figure worked out by
         // the screen: 2000 less 1500.
         t.reply(transferred(true), mt::kCashTransfer);
         EXPECT_EQ(t.transfer->getAvailableLabel()->getString(), "500 " + t.text("TXT_ZUP"));
       },
       "1500", false, 1, 1},
      {"the first refused", [](OnceTest& t) { t.reply(transferred(false), mt::kCashTransfer); }, "1500", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main->removeAllChildren();
    queue().clear();
    forgetPendingRequests();
    openTransfer(2000);
    senders.sent.clear();
    ASSERT_TRUE(confirmTransfer("1500"));
    c.between(*this);
    // Boxes opened by the first transfer's answer are removed, so they neither cover the form nor
    // get mixed up with the refusal checked next.
    for (auto* box : h.findAll<PopupMessageBox>(main)) box->removeFromParent();
    EXPECT_EQ(confirmTransfer(c.second), c.secondConfirmed);
    if (!c.secondConfirmed) {
      EXPECT_TRUE(showsKey("MSG_NOT_ENOUGH"));
    }
    h.frames(1);
    EXPECT_EQ(senders.count(mt::kCashTransfer), c.sentBeforeAnswer);
    reply(transferred(true), mt::kCashTransfer);
    // The second reply answers a transfer that was released by the first one. After it no further
    // request may appear.
    reply(transferred(true), mt::kCashTransfer);
    EXPECT_EQ(senders.count(mt::kCashTransfer), c.sentAfterAnswers);
  }
}

TEST_F(OnceTest, ACardSentFromAClosedTabHoldsTheReopenedOneUntilItsAnswer) {
  openCard();
  senders.sent.clear();
  ASSERT_TRUE(h.tap(cardSubmit()));
  // The form goes away with its request unanswered. The wait belongs to the request, so the
  // reopened form must start out held.
  main->removeAllChildren();
  openCard();
  EXPECT_FALSE(cardSubmit()->isEnabled());
  EXPECT_EQ(cardSubmit()->getTitleText(), wallet::waitingText());
  // The button is disabled, so the result of the tap is not asserted; only the count of requests
  // matters.
  h.tap(cardSubmit());
  EXPECT_EQ(senders.count(mt::kPurchaseMoney), 1);
  // The answer to the first card reaches the tab now open.
  reply(answered<BINPurchaseMoneyResponse>("Nạp thẻ thành công"), mt::kPurchaseMoney);
  EXPECT_TRUE(shows("Nạp thẻ thành công"));
  EXPECT_TRUE(cardSubmit()->isEnabled());
  EXPECT_EQ(cardSubmit()->getTitleText(), text("TXT_NAPTHE"));
}

TEST_F(OnceTest, AnAnswerNobodyClaimedEndsTheWait) {
  openCard();
  senders.sent.clear();
  ASSERT_TRUE(h.tap(cardSubmit()));
  main->removeAllChildren();
  // The answer comes while only the gift code popup polls: it is dropped.
  queue().push(QueuedReply{std::unique_ptr<google::protobuf::Message>(
                               new BINPurchaseMoneyResponse(answered<BINPurchaseMoneyResponse>("lost"))),
                           mt::kPurchaseMoney, ++serial});
  openGiftCode();
  basePoll();
  // The head must lie unclaimed for more than 2 s between two polls before it is dropped, and
  // dropping it must end the card's wait as well.
  advance(2100);
  basePoll();
  EXPECT_EQ(queue().size(), 0u);
  main->removeAllChildren();
  openCard();
  EXPECT_TRUE(cardSubmit()->isEnabled());
  ASSERT_TRUE(h.tap(cardSubmit()));
  // The first card and this one: the form is free again although no screen ever showed the first
  // answer.
  EXPECT_EQ(senders.count(mt::kPurchaseMoney), 2);
}

TEST_F(OnceTest, ATransferWaitingBehindAnotherIsWithdrawnWithItsTab) {
  openTransfer(2000);
  senders.sent.clear();
  ASSERT_TRUE(confirmTransfer("500"));
  // 500 and 700 fit into 2000 together, so both are confirmed. The 700 is queued behind the 500
  // and has not been sent.
  ASSERT_TRUE(confirmTransfer("700"));
  transfer->removeFromParent();  // the popup switched tabs
  reply(transferred(true), mt::kCashTransfer);
  h.frames(3);
  ASSERT_EQ(senders.count(mt::kCashTransfer), 1);
  // The 500 was already on its way and cannot be called back, but the answer to it must not
  // release the 700 once the form is gone.
  EXPECT_EQ(senders.last<BINCashTransferRequest>().cashvalue(), 500);
}

TEST_F(OnceTest, ATransferGivenUpAsksForTheServersFigure) {
  PendingRequests::shared().setTimeoutMs(3000);
  openTransfer(2000);
  senders.sent.clear();
  ASSERT_TRUE(confirmTransfer("1500"));
  advance(2900);
  // At 2900 ms the limit of 3000 is not reached, so the server is not asked yet; 200 ms later it
  // is asked once.
  EXPECT_EQ(senders.count(mt::kCashTransferConfig), 0);
  advance(200);
  // Whether the server moved the cash is unknown until it says.
  EXPECT_EQ(senders.count(mt::kCashTransferConfig), 1);
  // The server's 500 shows that the first 1500 was taken, so the same amount no longer fits.
  reply(transferConfig(500), mt::kCashTransferConfig);
  EXPECT_FALSE(confirmTransfer("1500"));
  EXPECT_TRUE(showsKey("MSG_NOT_ENOUGH"));
}

// Last: it closes the process-wide connection.
TEST_F(OnceTest, AClosedConnectionEndsTheWaitAndDropsWhatWasQueued) {
  openTransfer(2000);
  senders.sent.clear();
  ASSERT_TRUE(confirmTransfer("500"));
  ASSERT_TRUE(confirmTransfer("700"));
  EXPECT_TRUE(transferWaits());
  NetworkManager::getInstance()->closeConnection();
  h.frames(2);
  EXPECT_FALSE(transferWaits());
  // Neither transfer counts against the cash any more: the sent 500 and the queued 700 are both
  // let go and the full 2000 can be spent.
  EXPECT_EQ(transfer->getSpendableCash(), 2000);
  ASSERT_TRUE(confirmTransfer("300"));
  h.frames(2);
  const auto sent = senders.all<BINCashTransferRequest>(mt::kCashTransfer);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]->cashvalue(), 500);
  EXPECT_EQ(sent[1]->cashvalue(), 300) << "the one queued before the close never goes";
}

}  // namespace
