// The top-up popup opened as its openers do, with the switches of a test.
#pragma once

#include <string>

#include "Common.h"
#include "bridge/JavaBridge.h"
#include "support/WalletFixture.h"
#include "topup/PopupNapGold.h"

namespace topuptest {

struct Switches {
  bool cash = true;
  bool card = true;
  bool sms = true;
  bool topup = false;
  bool iap = false;
  bool transfer = false;
  bool transferDenied = false;
};

class TopupTest : public wallettest::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    bridge::setJavaCallRecording(true);
    Common::getInstance()->setCashMoneyName("Zup");
  }
  void TearDown() override {
    bridge::setJavaCallRecording(false);
    apply(Switches{false, false, false, false, false, false, false});
    WalletTest::TearDown();
  }

 public:
  static void apply(const Switches& s) {
    Common* c = Common::getInstance();
    c->setEnablePurchaseCash(s.cash);
    c->setEnablePurchaseCard(s.card);
    c->setEnablePurchaseSms(s.sms);
    c->setEnableTopup(s.topup);
    c->setEnablePurchaseIap(s.iap);
    c->setEnableCashTranfer(s.transfer);
    c->setDisableCashTransaction(s.transferDenied);
  }

  // Opens the popup as `opener` would and lets it slide in and pick tab 0.
  PopupNapGold* open(const Switches& s, PopupNapGold::Opener opener = PopupNapGold::Opener::Lobby) {
    apply(s);
    PopupNapGold* popup = PopupNapGold::open(opener);
    h.advance(500);
    return popup;
  }

  // Taps the tab with this key's title.
  void tapTab(PopupNapGold* popup, const std::string& key) {
    const auto& titles = popup->getTabTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
      if (titles[i] == text(key)) {
        ASSERT_TRUE(h.tap(popup->getTabIndex(static_cast<int>(i))));
        h.advance(300);
        return;
      }
    }
    FAIL() << "no tab " << key;
  }
};

}  // namespace topuptest
