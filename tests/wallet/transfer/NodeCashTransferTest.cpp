// The cash transfer tab driven as a person: type the recipient and amount,
// confirm, and see what reaches the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "engine/Label.h"
#include "friend.pb.h"
#include "security/NodeConfirmSecurity.h"
#include "security/PopupConfirmOTP.h"
#include "support/WalletFixture.h"
#include "transfer/NodeCashTransfer.h"
#include "user_info.pb.h"
#include "verify.pb.h"

namespace {

using wallettest::WalletTest;
namespace mt = message_type;

// Leaving the message out keeps the field unset, while passing an empty string sets it to nothing.
// The two are different replies, and a later test needs the second.
BINCashTransferConfigResponse config(std::int64_t available, int tax, int minimum, bool security,
                                     std::optional<std::string> message = std::nullopt) {
  BINCashTransferConfigResponse r;
  r.set_responsecode(true);
  r.set_avaiablecash(available);
  r.set_tax(tax);
  r.set_mincashtransfer(minimum);
  r.set_enablesecuritycheck(security);
  if (message) r.set_message(*message);
  return r;
}

BINFindUserByIdResponse found(std::int64_t userId, const std::string& name) {
  BINFindUserByIdResponse r;
  r.set_responsecode(true);
  r.mutable_userinfo()->set_userid(userId);
  r.mutable_userinfo()->set_displayname(name);
  return r;
}

// A refusal carries no user info, only the message.
BINFindUserByIdResponse notFound() {
  BINFindUserByIdResponse r;
  r.set_responsecode(false);
  r.set_message("not found");
  return r;
}

// The message is set even when it is empty, so the field is present in each reply built here.
BINCashTransferResponse transferred(bool ok, const std::string& message) {
  BINCashTransferResponse r;
  r.set_responsecode(ok);
  r.set_message(message);
  return r;
}

class TransferTest : public WalletTest {
 public:
  // A fresh tab with the configuration answered.
  NodeCashTransfer* open(std::int64_t available = 2000, int tax = 2, int minimum = 100, bool security = false) {
    // Tests that loop over cases call this once per case on the same fixture. The old tab, queued
    // messages, pending requests and recorded sends all have to go first, or one case's boxes and
    // request counts would leak into the next.
    main->removeAllChildren();
    queue().clear();
    forgetPendingRequests();
    senders.sent.clear();
    tab = NodeCashTransfer::create();
    tab->initContent(700, 320, 20);
    // Half of the 700 by 320 size given to initContent is subtracted, which centres the tab on the
    // visible area.
    tab->setPosition(visibleOrigin + engine::Vec2(0.5f * visibleSize.width - 350, 0.5f * visibleSize.height - 160));
    main->addChild(tab);
    h.frames(1);
    // The available cash, tax and minimum that the tests rely on arrive with this reply, so it
    // comes before any typing.
    reply(config(available, tax, minimum, security), mt::kCashTransferConfig);
    return tab;
  }
  // Typing this way finishes the edit, which starts the lookup of a valid id. Calls that pass
  // false as the last argument change the text without starting one.
  void typeId(const std::string& id) { harness::typeInto(tab->getIdBox(), id); }
  void typeAmount(const std::string& amount) { harness::retype(tab->getAmountBox(), amount); }
  void tapSearch() { EXPECT_TRUE(h.tap(harness::Harness::find(tab, NodeCashTransfer::kSearchTag))); }
  void tapOk() { EXPECT_TRUE(h.tap(harness::Harness::find(tab, NodeCashTransfer::kOkTag))); }
  // The plain and the secure confirmation are both found under this tag; the result is null while
  // none is open.
  engine::Node* dialog() const { return h.find(NodeConfirm<int>::kTag); }
  // The confirmation's OK, plain or secure.
  void confirmPlain() {
    // A dialog that is missing fails here too, since casting null gives null. ASSERT leaves only
    // this method, so the calling test goes on to its own checks.
    ASSERT_NE(dynamic_cast<NodeConfirm<int>*>(dialog()), nullptr);
    EXPECT_TRUE(h.tap(harness::Harness::find(dialog(), NodeConfirm<int>::kOkTag)));
    h.frames(1);
  }
  // The message box shows this text (and only message boxes are counted).
  bool boxShows(const std::string& shown) {
    for (auto* box : h.findAll<PopupMessageBox>(main)) {
      // The whole text has to match; a box that merely contains it does not count.
      if (harness::Harness::text(box->getMessageLabel()) == shown) return true;
    }
    return false;
  }
  int boxCount() { return static_cast<int>(h.findAll<PopupMessageBox>(main).size()); }
  // The vector is built anew on each call and holds plain pointers that own nothing, so a
  // reference to a request stays valid after the vector is gone.
  std::vector<const BINCashTransferRequest*> transfers() const {
    return senders.all<BINCashTransferRequest>(mt::kCashTransfer);
  }
  NodeCashTransfer* tab = nullptr;
};

// Each case brings the recipient into some state, then the same valid amount is entered and OK is
// tapped. Only an id that is in the box and matches the server's answer opens the confirmation;
// the rest show a message and send nothing.
TEST_F(TransferTest, OnlyTheRecipientTheServerConfirmedCanBePaid) {
  struct Case {
    const char* name;
    std::function<void(TransferTest&)> steps;
    const char* messageKey;  // the message box after OK, or null
    std::int64_t paidTo;     // 0: nothing sent
  };
  const Case cases[] = {
      {"OK before the reply", [](TransferTest& t) { t.typeId("1234"); }, "TXT_SEARCH_RECIPIENT", 0},
      {"confirmed",
       [](TransferTest& t) {
         t.typeId("1234");
         t.reply(found(1234, "An"), mt::kFindUserById);
         EXPECT_EQ(t.tab->getNameLabel()->getString(), "An");
       },
       nullptr, 1234},
      {"edited after the reply",
       [](TransferTest& t) {
         t.typeId("1234");
         t.reply(found(1234, "An"), mt::kFindUserById);
         // The edit is left unfinished, so the name has to disappear on the change of text itself,
         // before any new lookup.
         harness::retype(t.tab->getIdBox(), "5678", false);
         EXPECT_EQ(t.tab->getNameLabel()->getString(), "") << "the old name goes with the edit";
       },
       "TXT_SEARCH_RECIPIENT", 0},
      {"reply for another id",
       [](TransferTest& t) {
         t.typeId("1234");
         // An answer for 9999 while the box holds 1234 counts as no such user, even though the
         // server reported success.
         t.reply(found(9999, "Mallory"), mt::kFindUserById);
         EXPECT_EQ(t.tab->getNameLabel()->getString(), t.text("TXT_USER_NOT_EXIST"));
       },
       "TXT_SEARCH_RECIPIENT", 0},
      {"stale reply after the search of a new id",
       [](TransferTest& t) {
         t.typeId("1234");
         // Finishing this edit searches for 5678, so the late answer for 1234 no longer matches
         // the box and must not confirm anyone.
         harness::retype(t.tab->getIdBox(), "5678");
         t.reply(found(1234, "An"), mt::kFindUserById);
       },
       "TXT_SEARCH_RECIPIENT", 0},
      {"refused",
       [](TransferTest& t) {
         t.typeId("1234");
         t.reply(notFound(), mt::kFindUserById);
         EXPECT_EQ(t.tab->getNameLabel()->getString(), t.text("TXT_USER_NOT_EXIST"));
       },
       "TXT_SEARCH_RECIPIENT", 0},
      {"nothing typed", [](TransferTest&) {}, "TXT_ID_USER_RECV", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    c.steps(*this);
    // 500 lies between the minimum of 100 and the 2000 available, so only the recipient can cause
    // a refusal.
    typeAmount("500");
    tapOk();
    if (c.messageKey) {
      EXPECT_TRUE(boxShows(text(c.messageKey)));
      // The message replaces the confirmation; the two never appear together here.
      EXPECT_EQ(dialog(), nullptr);
    } else {
      EXPECT_EQ(boxCount(), 0);
      confirmPlain();
    }
    const auto sent = transfers();
    if (c.paidTo == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0]->targetuserid(), c.paidTo);
      EXPECT_EQ(sent[0]->cashvalue(), 500);
    }
  }
}

TEST_F(TransferTest, BadIdsAreRefusedWithoutALookup) {
  // The first id is 2^63, one above the largest signed 64-bit value, so it must be refused and not
  // wrapped or clamped. The others are negative, zero and digits followed by a letter.
  for (const char* id : {"9223372036854775808", "-5", "0", "12a"}) {
    SCOPED_TRACE(id);
    open();
    typeId(id);
    EXPECT_EQ(senders.count(mt::kFindUserById), 0);
    EXPECT_TRUE(boxShows(text("TXT_INVALID_USER_ID")));
    // The search button applies the same check as finishing the edit, so tapping it sends nothing
    // either.
    EXPECT_TRUE(h.tap(harness::Harness::find(tab, NodeCashTransfer::kSearchTag)));
    EXPECT_EQ(senders.count(mt::kFindUserById), 0);
  }
  // The search button looks up a good id too.
  open();
  // The edit is not finished, so the single lookup counted below comes from the button.
  harness::typeInto(tab->getIdBox(), "42", false);
  EXPECT_TRUE(h.tap(harness::Harness::find(tab, NodeCashTransfer::kSearchTag)));
  ASSERT_EQ(senders.count(mt::kFindUserById), 1);
  EXPECT_EQ(senders.last<BINFindUserByIdRequest>().targetuserid(), 42);
}

TEST_F(TransferTest, BigIdsAndAmountsReachTheServerWhole) {
  // The id 3000000000 does not fit a signed 32-bit integer and the amount 5000000000 does not fit
  // even an unsigned one, so a narrowing anywhere between the box and the request would change
  // them.
  open(10000000000LL, 1, 100, false);
  typeId("3000000000");
  EXPECT_EQ(senders.last<BINFindUserByIdRequest>().targetuserid(), 3000000000LL);
  reply(found(3000000000LL, "Bình"), mt::kFindUserById);
  typeAmount("5000000000");
  // At 1 percent the fee is 5000000000 / 100 = 50.000.000.
  EXPECT_EQ(tab->getFeeLabel()->getString(), "50.000.000 " + text("TXT_ZUP"));
  tapOk();
  confirmPlain();
  ASSERT_EQ(transfers().size(), 1u);
  EXPECT_EQ(transfers()[0]->targetuserid(), 3000000000LL);
  EXPECT_EQ(transfers()[0]->cashvalue(), 5000000000LL);
}

TEST_F(TransferTest, AmountsAtEditingEnd) {
  // At 2 percent the fee is amount * 2 / 100 with the fraction dropped: 1050 gives 21, and 49
  // gives 0.98, shown as 0. Leading zeros are removed from the box. The 2000 available may be
  // spent whole, but 2001 empties the box and sets the fee to " 0", with the space and without the
  // unit.
  const struct {
    const char* typed;
    const char* box;  // after editing ends
    std::string fee;
    const char* messageKey;
  } cases[] = {
      {"1050", "1050", "21 Zup", nullptr},
      {"49", "49", "0 Zup", nullptr},
      {"0007", "7", "0 Zup", nullptr},
      {"2000", "2000", "40 Zup", nullptr},
      {"2001", "", " 0", "MSG_NOT_ENOUGH"},
      {"-5", "", " 0", "TXT_CHOISE_OR_INPUT_MON_TRANSFER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A minimum of 1 is below each positive amount in the table, which keeps the minimum out of
    // these results.
    open(2000, 2, 1, false);
    typeAmount(c.typed);
    EXPECT_EQ(tab->getAmountBox()->getText(), c.box);
    EXPECT_EQ(tab->getFeeLabel()->getString(), c.fee);
    if (c.messageKey) {
      EXPECT_TRUE(boxShows(text(c.messageKey)));
    } else {
      EXPECT_EQ(boxCount(), 0);
    }
  }
}

// The minimum is inclusive: 99 is refused and 100 passes, as does the full 2000. An empty box and
// a zero get the same message.
TEST_F(TransferTest, AmountsAtOk) {
  const struct {
    const char* amount;
    std::string message;  // empty: the confirmation opens
  } cases[] = {
      {"", "TXT_CHOISE_OR_INPUT_MON_TRANSFER"},
      {"0", "TXT_CHOISE_OR_INPUT_MON_TRANSFER"},
      {"99", "min"},
      {"100", ""},
      {"2000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    open(2000, 2, 100, false);
    // The recipient is confirmed first, so a message after OK can only be about the amount.
    typeId("1234");
    reply(found(1234, "An"), mt::kFindUserById);
    if (*c.amount) typeAmount(c.amount);
    tapOk();
    // "min" is a marker and not a text key, because this message is put together from a label, the
    // minimum and the unit.
    if (c.message == "min") {
      EXPECT_TRUE(boxShows(text("TXT_MIN_CASH_TRANSFER") + " 100 " + text("TXT_ZUP")));
    } else if (!c.message.empty()) {
      EXPECT_TRUE(boxShows(text(c.message)));
    }
    // The confirmation opens exactly when no message is expected.
    EXPECT_EQ(dialog() != nullptr, c.message.empty());
    // Even the accepted amounts send nothing yet, since the confirmation is not tapped here.
    EXPECT_TRUE(transfers().empty());
  }
}

TEST_F(TransferTest, TheConfirmationShowsAndFreezesWhatIsSent) {
  open(2000, 2, 100, false);
  typeId("1234");
  reply(found(1234, "An"), mt::kFindUserById);
  typeAmount("500");
  harness::typeInto(tab->getContentBox(), "tiền ăn");
  tapOk();
  // The fee in the text is 500 * 2 / 100 = 10, and the recipient appears by the name from the
  // server's reply.
  const std::string shown = text("TXT_VALUE_XUCHUYEN1") + "500" + text("TXT_VALUE_XUCHUYEN2") + "An" +
                            text("TXT_VALUE_XUCHUYEN3") + "10 " + text("TXT_ZUP");
  EXPECT_TRUE(harness::showsText(dialog(), shown));
  EXPECT_TRUE(harness::showsText(dialog(), text("TITLE_POPUP_CONFIRM")));
  // Whatever happens behind the open confirmation, it pays what it showed.
  harness::retype(tab->getAmountBox(), "900");
  harness::retype(tab->getContentBox(), "khác");
  // Editing the id takes away the confirmed recipient in the form, yet the open dialog must still
  // pay 1234.
  harness::retype(tab->getIdBox(), "5678", false);
  confirmPlain();
  ASSERT_EQ(transfers().size(), 1u);
  const BINCashTransferRequest& sent = *transfers()[0];
  EXPECT_EQ(sent.cashvalue(), 500);
  EXPECT_EQ(sent.targetuserid(), 1234);
  EXPECT_EQ(sent.description(), "tiền ăn");
  // The plain path leaves the three security fields unset; it does not send them empty.
  EXPECT_FALSE(sent.has_usersecuritykey());
  EXPECT_FALSE(sent.has_captchasecuritykey());
  EXPECT_FALSE(sent.has_captcha());
}

TEST_F(TransferTest, AnEmptyNoteIsLeftOutAndALongOneIsCut) {
  open();
  typeId("1234");
  reply(found(1234, "An"), mt::kFindUserById);
  typeAmount("500");
  tapOk();
  confirmPlain();
  ASSERT_EQ(transfers().size(), 1u);
  // With nothing written the field is absent from the request, not present and empty.
  EXPECT_FALSE(transfers()[0]->has_description());

  // The note is 250 characters long and changes letter after 150. Cut at 200, it keeps all of the
  // first letter and 50 of the second, which shows that the end is dropped and not the beginning.
  harness::typeInto(tab->getContentBox(), std::string(150, 'a') + std::string(100, 'b'));
  typeAmount("500");
  // No new lookup is needed: the recipient stays confirmed after the first transfer.
  tapOk();
  confirmPlain();
  EXPECT_EQ(transfers().size(), 1u) << "the second waits for the first's answer";
  // The answer to the first transfer releases the second, which was held back and not lost.
  reply(transferred(true, ""), mt::kCashTransfer);
  ASSERT_EQ(transfers().size(), 2u);
  EXPECT_EQ(transfers()[1]->description(), std::string(150, 'a') + std::string(50, 'b'));
}

TEST_F(TransferTest, ASuccessAsksForTheServersFigureAgain) {
  open(2000, 2, 100, false);
  EXPECT_EQ(tab->getAvailableLabel()->getString(), "2.000 " + text("TXT_ZUP"));
  EXPECT_EQ(tab->getMinimumLabel()->getString(), "100 " + text("TXT_ZUP"));
  typeId("1234");
  reply(found(1234, "An"), mt::kFindUserById);
  typeAmount("500");
  tapOk();
  confirmPlain();
  reply(transferred(true, "Chuyển thành công"), mt::kCashTransfer);
  EXPECT_TRUE(boxShows("Chuyển thành công"));
  EXPECT_EQ(tab->getAmountBox()->getText(), "");
  EXPECT_EQ(tab->getFeeLabel()->getString(), text("TXT_DEFAULT_FEES"));
  // One request came from opening the tab and one from the success. The form does not work out the
  // new balance itself.
  EXPECT_EQ(senders.count(mt::kCashTransferConfig), 2) << "asked again";
  // The figure stands for the amount and its fee taken from the balance: 2000 - 500 - 10 = 1490.
  reply(config(1490, 2, 100, false), mt::kCashTransferConfig);
  EXPECT_EQ(tab->getAvailableLabel()->getString(), "1.490 " + text("TXT_ZUP"));

  // A refusal keeps the form; empty messages show nothing.
  main->removeChildByTag(PopupMessageBox::kTag);
  // Boxes left from the success are removed, so the count of zero below speaks only for the two
  // replies with empty messages.
  for (auto* box : h.findAll<PopupMessageBox>(main)) box->removeFromParent();
  typeAmount("300");
  reply(transferred(false, ""), mt::kCashTransfer);
  reply(config(1490, 2, 100, false, std::string("")), mt::kCashTransferConfig);
  EXPECT_EQ(boxCount(), 0);
  // The amount is cleared only by a success, so after a refusal the user can try again without
  // retyping it.
  EXPECT_EQ(tab->getAmountBox()->getText(), "300");
}

TEST_F(TransferTest, TheSecurityPathSendsTheThreeTextsAndLogsNoSecret) {
  open(2000, 2, 100, true);
  typeId("1234");
  reply(found(1234, "An"), mt::kFindUserById);
  typeAmount("500");
  harness::typeInto(tab->getContentBox(), "quà");
  tapOk();
  auto* secure = dynamic_cast<NodeConfirmSecurity<int>*>(dialog());
  ASSERT_NE(secure, nullptr);
  EXPECT_EQ(secure->okCode, 1000);
  // Opening the secure dialog is what requests the captcha; its key has to arrive before OK so
  // that it can be sent along.
  ASSERT_EQ(senders.count(mt::kCaptcha), 1);
  BINCaptchaResponse captcha;
  captcha.set_responsecode(true);
  captcha.mutable_captcha()->set_securitykey("key-abc-991");
  captcha.mutable_captcha()->set_captchachallenge("19 + 23");
  reply(captcha, mt::kCaptcha);
  harness::typeInto(secure->getSecurityBox(), "918273");
  // The typed answer goes out as it is. 19 + 23 is 42, but 4242 reaches the request unchanged, so
  // judging it is left to the server.
  harness::typeInto(secure->getCaptchaBox(), "4242");
  EXPECT_TRUE(h.tap(harness::Harness::find(secure, SecurityConfirmDialog::kOkTag)));
  ASSERT_EQ(transfers().size(), 1u);
  const BINCashTransferRequest& sent = *transfers()[0];
  EXPECT_EQ(sent.cashvalue(), 500);
  EXPECT_EQ(sent.targetuserid(), 1234);
  EXPECT_EQ(sent.usersecuritykey(), "918273");
  EXPECT_EQ(sent.captchasecuritykey(), "key-abc-991");
  EXPECT_EQ(sent.captcha(), "4242");
  EXPECT_EQ(sent.description(), "quà");
  reply(transferred(true, "OK"), mt::kCashTransfer);

  // And an OTP on top.
  BINUserVerifyConfigResponse verify;
  verify.set_responsecode(true);
  verify.set_verifiedsmssyntax("VK XT");
  verify.set_verifiedsmsnumber("8085");
  // The second dialog adds a one-time code to the texts that must stay out of the log, so the log
  // is read only after both have sent their requests.
  PopupConfirmOTP* otp = PopupConfirmOTP::create(verify);
  otp->showPopup();
  h.frames(1);
  harness::typeInto(otp->getCodeBox(), "556677");
  EXPECT_TRUE(h.tap(harness::Harness::find(otp, PopupConfirmOTP::kVerifyTag)));
  EXPECT_EQ(senders.count(mt::kUserVerify), 1);

  const std::string log = logText();
  // Finding this line proves that the log was captured. Without it, the search for secrets below
  // would also pass on an empty log.
  EXPECT_TRUE(h.logged("cash transfer response: done"));
  for (const char* secret : {"918273", "key-abc-991", "4242", "556677"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
  }
}

TEST_F(TransferTest, AConfirmationNeverOutlivesTheTab) {
  open(2000, 2, 100, true);
  typeId("1234");
  reply(found(1234, "An"), mt::kFindUserById);
  typeAmount("500");
  tapOk();
  ASSERT_NE(dialog(), nullptr);
  // The dialog is not a part of the form the user sees go away, so it must be closed along with
  // the tab; otherwise its OK could still send a transfer.
  tab->removeFromParent();  // the popup switched tabs
  // The dialog is given time to close before it is looked for.
  h.advance(300);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(transfers().empty());
}

TEST_F(TransferTest, TheFormReads) {
  open(2000000, 2, 10000, false);
  typeId("1234");
  reply(found(1234, "Nguyễn Văn An"), mt::kFindUserById);
  typeAmount("150000");
  for (const char* key : {"TXT_ID_TRANSFER_ZUP", "TXT_DT_TRANSFER_ZUP", "TXT_NOIDUNG_CHUYEN", "TXT_DT_TRANSFER_ZUP_CAN",
                          "TXT_FEES_TRANSACTION", "TXT_MIN_CASH_TRANSFER", "TXT_NHAP_NOIDUNG_CHUYEN"}) {
    EXPECT_TRUE(showsKey(key)) << key;
  }
  EXPECT_TRUE(shows("2.000.000 " + text("TXT_ZUP")));
  // The fee is 150000 * 2 / 100 = 3.000.
  EXPECT_TRUE(shows("3.000 " + text("TXT_ZUP")));
  // Neighbours on the summary row do not run into each other.
  const engine::Label* available = tab->getAvailableLabel();
  EXPECT_LT(available->getPositionX() + available->getContentSize().width, tab->getFeeLabel()->getPositionX());
  harness::expectButtonsReachable(main);
  // The picture is only written to disk for a person to look at; the test fails if saving fails,
  // not if the picture changes.
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/cash_transfer.png"));
}

}  // namespace

namespace {

TEST_F(TransferTest, TheUsersOwnIdIsRefusedAtTheLookup) {
  // The id lives in a singleton shared by the whole test process, so it is set back to 0 at the
  // end. Otherwise later tests would run as user 777.
  Common::getInstance()->setUserId(777);
  struct Case {
    const char* name;
    std::function<void(TransferTest&)> lookUp;
  };
  const Case cases[] = {
      {"typed", [](TransferTest& t) { t.typeId("777"); }},
      {"pasted with spaces", [](TransferTest& t) { t.typeId(" 777 "); }},
      {"searched", [](TransferTest& t) {
         harness::typeInto(t.tab->getIdBox(), "777", false);
         t.tapSearch();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    c.lookUp(*this);
    EXPECT_EQ(senders.count(mt::kFindUserById), 0);
    EXPECT_TRUE(boxShows(text("TXT_TRANSFER_TO_SELF")));
    // Not even a server that answers for the user makes them a recipient.
    reply(found(777, "Tôi"), mt::kFindUserById);
    // The box about transferring to oneself is removed first, so the check after OK sees what OK
    // itself shows.
    for (auto* box : h.findAll<PopupMessageBox>(main)) box->removeFromParent();
    typeAmount("500");
    tapOk();
    // The lookup was refused, so the unrequested answer for 777 leaves no confirmed recipient and
    // OK asks for a search.
    EXPECT_TRUE(boxShows(text("TXT_SEARCH_RECIPIENT")));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(transfers().empty());
  }
  Common::getInstance()->setUserId(0);
}

TEST_F(TransferTest, PastedIdsAndAmountsAreTrimmedAndTheNoteGoesClean) {
  open();
  // The first two bytes are a no-break space in UTF-8. The literal is split because a hex escape
  // takes in all the hex digits after it, and would swallow the 1234.
  typeId("\xC2\xA0" "1234 ");
  ASSERT_EQ(senders.count(mt::kFindUserById), 1);
  EXPECT_EQ(senders.last<BINFindUserByIdRequest>().targetuserid(), 1234);
  reply(found(1234, "An"), mt::kFindUserById);
  EXPECT_EQ(tab->getNameLabel()->getString(), "An");
  typeAmount(" 500\t");
  EXPECT_EQ(tab->getAmountBox()->getText(), "500");
  EXPECT_EQ(boxCount(), 0);
  // The text is set directly to place an escape and a bell character in the note. Both are gone
  // from the request, while the accented letters and the space between the words remain.
  tab->getContentBox()->setText("ti\xE1\xBB\x81n\x1b ăn\x07");
  tapOk();
  confirmPlain();
  ASSERT_EQ(transfers().size(), 1u);
  EXPECT_EQ(transfers()[0]->targetuserid(), 1234);
  EXPECT_EQ(transfers()[0]->cashvalue(), 500);
  EXPECT_EQ(transfers()[0]->description(), "tiền ăn");
}

// The summary row read off the screen: each text after the one before it
// with a gap, inside the tab, for a small fee, a large one and the largest
// the amount box allows.
TEST_F(TransferTest, TheFeeRowKeepsClearOfItsNeighboursForAnyAmount) {
  // The fees are 2 percent of the amounts. The largest, 999999999999 * 2 / 100 = 19999999999.98,
  // loses its fraction and is the widest text the fee label has to hold.
  const struct {
    std::int64_t available;
    const char* amount;
    const char* fee;
  } cases[] = {
      {2555000, "50000", "1.000 Zup"},
      {2555000, "2000000", "40.000 Zup"},
      {999999999999LL, "999999999999", "19.999.999.999 Zup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    open(c.available, 2, 10000, false);
    typeAmount(c.amount);
    ASSERT_EQ(tab->getFeeLabel()->getString(), c.fee);
    std::vector<const engine::Label*> row;
    // The row is recognised by an exact match of y with the fee label, so a label moved even
    // slightly off that line drops out and the comparison of texts fails.
    const float y = tab->getFeeLabel()->getPositionY();
    for (engine::Node* child : tab->getChildren()) {
      auto* label = dynamic_cast<engine::Label*>(child);
      if (label && label->isVisible() && label->getPositionY() == y && !label->getString().empty()) row.push_back(label);
    }
    // The order comes from the left edges as drawn, which account for anchor and scale, and not
    // from the order in which the labels were added.
    std::sort(row.begin(), row.end(),
              [](const engine::Label* a, const engine::Label* b) { return a->getBoundingBox().getMinX() < b->getBoundingBox().getMinX(); });
    std::vector<std::string> texts;
    for (const engine::Label* label : row) texts.push_back(label->getString());
    // This fixes the reading order of label and value pairs. Being an ASSERT, it also guarantees
    // six entries before front(), back() and the index loop use them.
    ASSERT_EQ(texts, (std::vector<std::string>{text("TXT_DT_TRANSFER_ZUP_CAN"), Common::numberFormatWithCommas(c.available) + " Zup",
                                               text("TXT_FEES_TRANSACTION"), c.fee, text("TXT_MIN_CASH_TRANSFER"),
                                               "10.000 Zup"}));
    // A long fee may be shrunk to fit, but not below 0.7 of its size.
    EXPECT_GE(tab->getFeeLabel()->getScale(), 0.7f) << "still legible";
    EXPECT_GE(row.front()->getBoundingBox().getMinX(), 0.f);
    // Bounding boxes are in the tab's coordinates, so the row must lie between 0 and the width of
    // 700, with half a unit allowed for rounding.
    EXPECT_LE(row.back()->getBoundingBox().getMaxX(), 700.5f);
    // The loop starts at 1 because each label is compared with the one to its left; at least 5
    // units must separate them.
    for (std::size_t i = 1; i < row.size(); ++i) {
      EXPECT_GE(row[i]->getBoundingBox().getMinX() - row[i - 1]->getBoundingBox().getMaxX(), 5.f)
          << "'" << texts[i - 1] << "' runs into '" << texts[i] << "'";
    }
  }
}

}  // namespace
