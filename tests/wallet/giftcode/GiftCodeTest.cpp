// The gift code popup: redeeming a code and the list of codes received.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "giftcode/PopupGiftCode.h"
#include "gift.pb.h"
#include "support/WalletFixture.h"

namespace {

namespace mt = message_type;

// Drives the gift code popup through the test harness: opens it, types or pastes codes, taps,
// feeds server replies and checks what was sent and shown. Each test calls open() first, because
// the other helpers reach through the popup pointer it sets. The popup's content holds the entry
// form under tag 0 and the received list under tag 1, and tapTab() moves between them. Requests
// are read back from the recorded senders by message type, and replies go in through reply() with
// the same type.
class GiftCodeTest : public wallettest::WalletTest {
 protected:
  void SetUp() override {
    // Row dates are formatted from millisecond times, so the zone is fixed for time 0 to read
    // 01/01/1970 on any machine. The last argument, 1, replaces a TZ already set.
    setenv("TZ", "UTC", 1);
    WalletTest::SetUp();
  }

 public:
  PopupGiftCode* open() {
    popup = PopupGiftCode::createPopup(text("GIFTCODE_TITLE"), POPUP_TYPE_TAB, 0);
    popup->showPopup();
    h.advance(500);
    return popup;
  }
  void tapTab(int tab) {
    // ASSERT_TRUE returns from this helper only: a missed tap is recorded as a failure, but the
    // calling test goes on. It also requires the helper to return void.
    ASSERT_TRUE(h.tap(popup->getTabIndex(tab)));
    h.advance(300);
  }
  // Null when no child has the tag or when it is of another type, so tests assert on it before
  // using it.
  NodeGiftCode* entry() const { return dynamic_cast<NodeGiftCode*>(popup->getContent()->getChildByTag(0)); }
  NodeNhanGiftCode* received() const {
    return dynamic_cast<NodeNhanGiftCode*>(popup->getContent()->getChildByTag(1));
  }
  void confirm() {
    ASSERT_TRUE(h.tap(harness::findButtonByTitle(entry(), text("TITLE_POPUP_CONFIRM"))));
    h.advance(100);
  }
  void redeem(const std::string& code) {
    harness::typeInto(entry()->getCodeBox(), code);
    confirm();
  }

  PopupGiftCode* popup = nullptr;
};

TEST_F(GiftCodeTest, ConfirmSendsTheCodeAsTypedAndEmptiesTheBox) {
  open();
  ASSERT_NE(entry(), nullptr);
  // Confirming the untouched box is a no-op: no request goes and no message box opens.
  confirm();
  EXPECT_EQ(senders.count(mt::kRedeemGiftCode), 0);
  EXPECT_EQ(main->getChildByTag(PopupMessageBox::kTag), nullptr);

  harness::typeInto(entry()->getCodeBox(), "VK-Tết 2026");
  confirm();
  ASSERT_EQ(senders.count(mt::kRedeemGiftCode), 1);
  EXPECT_EQ(senders.last<BINRedeemGiftCodeRequest>().giftcode(), "VK-Tết 2026");
  // The box is emptied on sending; no reply has come yet at this point.
  EXPECT_EQ(entry()->getCodeBox()->getText(), "");

  // Sixteen letters are typed and the box keeps the first fifteen, dropping the P.
  harness::typeInto(entry()->getCodeBox(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(entry()->getCodeBox()->getText(), "ABCDEFGHIJKLMNO");
  harness::expectButtonsReachable(main);
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/giftcode_enter.png"));
}

// A pasted code brings spaces and stray characters along; the server
// compares codes exactly.
TEST_F(GiftCodeTest, APastedCodeIsTrimmedAndABlankOneSendsNothing) {
  // Blanks at both ends go, including the no-break space (bytes C2 A0) and the tab, and control
  // characters go from the middle too: "VK\x01-T\x1bET" is sent as "VK-TET". That literal is split
  // before ET because E is a hex digit and would be read as part of the escape.
  const struct {
    std::string pasted;
    const char* sent;  // null: nothing goes and the box keeps it
  } cases[] = {
      {" VELKRO2026 ", "VELKRO2026"},
      {"\xC2\xA0VELKRO2026\t", "VELKRO2026"},
      {"VK\x01-T\x1b" "ET", "VK-TET"},
      {"   ", nullptr},
      {"\x01\x02", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    // Codes sent here are never answered, so the previous pass may leave a request waiting. It is
    // forgotten before the popup is built again, or it could hold back the next code.
    forgetPendingRequests();
    main->removeAllChildren();
    senders.sent.clear();
    open();
    entry()->getCodeBox()->setText(c.pasted);
    confirm();
    if (!c.sent) {
      EXPECT_EQ(senders.count(mt::kRedeemGiftCode), 0);
      EXPECT_EQ(main->getChildByTag(PopupMessageBox::kTag), nullptr);
      continue;
    }
    ASSERT_EQ(senders.count(mt::kRedeemGiftCode), 1);
    EXPECT_EQ(senders.last<BINRedeemGiftCodeRequest>().giftcode(), c.sent);
    EXPECT_EQ(entry()->getCodeBox()->getText(), "");
  }
}

TEST_F(GiftCodeTest, OnlyANonEmptyReplyMessageShows) {
  open();
  redeem("QUIET");
  BINRedeemGiftCodeResponse quiet;
  // The message field is left unset, and even a refusal then opens no box.
  quiet.set_responsecode(false);
  reply(quiet, mt::kRedeemGiftCode);
  EXPECT_EQ(main->getChildByTag(PopupMessageBox::kTag), nullptr);
  for (bool ok : {false, true}) {
    for (auto* box : h.findAll<PopupMessageBox>(main)) box->removeFromParent();
    redeem(ok ? "GOOD" : "USED");
    BINRedeemGiftCodeResponse r;
    r.set_responsecode(ok);
    r.set_message(ok ? "Nhận 10.000 thành công" : "Mã đã được sử dụng");
    reply(r, mt::kRedeemGiftCode);
    h.advance(300);
    EXPECT_TRUE(shows(r.message()));
  }
}

TEST_F(GiftCodeTest, ReceivedCodesAreAskedOncePerBuild) {
  open();
  tapTab(1);
  ASSERT_NE(received(), nullptr);
  ASSERT_EQ(senders.count(mt::kRedeemGiftCodeHistory), 1);
  EXPECT_EQ(senders.last<BINRedeemGiftCodeHistoryRequest>().firstresult(), 0);
  EXPECT_EQ(senders.last<BINRedeemGiftCodeHistoryRequest>().maxresult(), 20);
  // Tapping the tab already shown does not rebuild it, so the count stays at 1. Leaving for tab 0
  // and coming back builds a new list, which asks again and makes it 2.
  tapTab(1);
  EXPECT_EQ(senders.count(mt::kRedeemGiftCodeHistory), 1);
  tapTab(0);
  tapTab(1);
  EXPECT_EQ(senders.count(mt::kRedeemGiftCodeHistory), 2);
}

TEST_F(GiftCodeTest, ReceivedCodeRows) {
  open();
  tapTab(1);
  NodeNhanGiftCode* list = received();
  BINRedeemGiftCodeHistoryResponse failed;
  failed.set_responsecode(false);
  failed.set_message("lỗi");
  reply(failed, mt::kRedeemGiftCodeHistory);
  EXPECT_FALSE(shows("lỗi"));
  // The failed reply has used up the request made on opening, so another is made for the next
  // reply to answer.
  list->requestRedeemGiftCodeHistory();

  struct Case {
    std::string code;
    int cash;
    std::int64_t time;
    std::string value, date;
  };
  // Times are milliseconds: 86400000 is one day, and 31 of them after 1 January 1970 give 1
  // February. The LL matters, since the product, 2678400000, does not fit a 32-bit int. Cash is
  // cut and not rounded, so 1500 reads "1K".
  const std::vector<Case> cases{{"ZERO", 0, 0, "0", "01/01/1970"},
                                {"MINUS", -5, 86400000LL * 31, "-5", "01/02/1970"},
                                {"K", 1500, 1767225600000LL, "1K", "01/01/2026"},
                                {"M", 2000000, 0, "2M", "01/01/1970"}};
  BINRedeemGiftCodeHistoryResponse r;
  r.set_responsecode(true);
  for (const Case& c : cases) {
    BINGiftCode* g = r.add_giftcodes();
    g->set_giftcode(c.code);
    g->set_cash(c.cash);
    g->set_redeemtime(c.time);
  }
  reply(r, mt::kRedeemGiftCodeHistory);
  // An assertion and not an expectation, because the loop below indexes the rows by the number of
  // cases.
  ASSERT_EQ(list->rows.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(list->loadDataRowContentTableView(list->rows[i]),
              (std::vector<std::string>{cases[i].code, cases[i].value, cases[i].date}));
  }
  EXPECT_TRUE(shows("MINUS"));
  EXPECT_FALSE(list->emptyLabel->isVisible());

  list->requestRedeemGiftCodeHistory();
  BINRedeemGiftCodeHistoryResponse none;
  none.set_responsecode(true);
  reply(none, mt::kRedeemGiftCodeHistory);
  // Success with no rows is what brings the empty label up; with four rows it was hidden.
  EXPECT_TRUE(list->emptyLabel->isVisible());
  EXPECT_TRUE(harness::saveScreenshot(std::string(WALLET_SCREENSHOT_DIR) + "/giftcode_received.png"));
}

}  // namespace
