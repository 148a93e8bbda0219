/*
 * Opens the lobby and the user's profile for tests and plays the server's side of a profile view
 * or edit. SetUp adds a known user, an in-memory credential store and the lobby's recorder to the
 * base fixture; openProfile taps through to the popup, and the reply helpers queue answers for the
 * open screens. The popup, profile and widget lookups return null when nothing matches, so a test
 * can also check that something is gone.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AccountFixture.h"
#include "MToast.h"
#include "PopupMessageBox.h"
#include "ShowGame.h"
#include "UIKit.h"
#include "credentials/CredentialStore.h"
#include "friend.pb.h"
#include "harness/WidgetHarness.h"
#include "profile/AccountEdit.h"
#include "profile/NodeHoSo.h"
#include "profile/PopupUserInfo.h"
#include "profile/ProfileWidgets.h"
#include "update_user_info.pb.h"
#include "user_info.pb.h"

namespace accounttest {

// The lobby and the profile opened as a person opens them, requests
// recorded, the credential store in memory.
class ProfileTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    setLobbySenders(&senders);
    credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
    Common* c = Common::getInstance();
    c->setUserName("username");
    c->setDisplayName("Người Chơi");
    c->setLoginType(1);
    c->setAvatarId(100003);
    c->setExp(0);
    c->setMaxExp(0);
    c->setCash(10);
    c->setGold(20);
    c->setPhoneNunber("0900000000");
    c->setNewPhone("");
    account::forgetEdits();
  }
  // The base reset comes last, mirroring SetUp, where the base comes first.
  void TearDown() override {
    setLobbySenders(nullptr);
    resetPersonalInfoHooks();
    account::forgetEdits();
    credentials::setStore(nullptr);
    AccountTest::TearDown();
  }

  ShowGame* openLobby(bool afterLogin = false) {
    h.run(ShowGame::createScene("", afterLogin));
    return dynamic_cast<ShowGame*>(h.mainLayer());
  }
  // The lobby's avatar (76), then the slide-in.
  PopupUserInfo* openProfile() {
    // Opens a lobby only when none is running, so a test may prepare its own first, for example
    // with afterLogin set.
    if (!dynamic_cast<ShowGame*>(h.mainLayer())) openLobby();
    h.tap(h.find(h.mainLayer(), ShowGame::kAvatarTag));
    h.advance(500);
    return popup();
  }
  PopupUserInfo* popup() {
    return dynamic_cast<PopupUserInfo*>(h.mainLayer()->getChildByTag(PopupUserInfo::kTag));
  }
  // Null when the popup is closed, and also when its content area holds no node under the profile
  // tab's tag.
  NodeHoSo* profile() {
    PopupUserInfo* p = popup();
    return p ? dynamic_cast<NodeHoSo*>(p->getContentArea()->getChildByTag(PopupUserInfo::kProfileTabTag)) : nullptr;
  }
  template <class T>
  std::vector<T*> all() {
    return h.findAll<T>();
  }
  template <class T>
  T* first() {
    auto found = h.findAll<T>();
    return found.empty() ? nullptr : found.front();
  }

  // Cash, gold and avatar differ from SetUp's, so a test can tell a reply's values from those
  // already held: cash 1234567 against 10. Experience is 30000000 of 40000000 (75%) and VIP points
  // 50 of 200 (25%).
  static BINUserInfo ownInfo(std::int64_t id) {
    BINUserInfo info;
    info.set_userid(id);
    info.set_username("username");
    info.set_displayname("Người Chơi");
    info.set_avatarid(100007);
    info.set_cash(1234567);
    info.set_gold(89);
    info.set_totalmatch(7);
    info.set_totalwin(9);
    info.set_trustedindex(5000000123LL);
    auto* level = info.mutable_level();
    level->set_level(12);
    level->set_name("l");
    level->set_maxexp(40000000);
    info.set_exp(30000000);
    info.mutable_viplevel()->set_vip(3);
    info.mutable_viplevel()->set_name("v");
    info.mutable_viplevel()->set_maxpoint(200);
    info.set_vippoint(50);
    return info;
  }
  void viewReply(const BINUserInfo& info, bool ok = true, int friendStatus = 0, const std::string& message = "") {
    auto* r = new BINViewUserInfoResponse();
    r->set_responsecode(ok);
    *r->mutable_userinfo() = info;
    r->set_friendstatus(friendStatus);
    // Left unset when empty, so the field is absent rather than present and blank.
    if (!message.empty()) r->set_message(message);
    reply(r, 1212);
  }
  void editReply(bool ok, const std::string& message = "") {
    auto* r = new BINUpdateUserInfoResponse();
    r->set_responsecode(ok);
    if (!message.empty()) r->set_message(message);
    reply(r, 1200);
  }
  const BINEditingInfo& lastEdit() {
    const auto& request = senders.last<BINUpdateUserInfoRequest>();
    // EXPECT, since ASSERT returns without a value and so fits only functions returning void.
    EXPECT_EQ(request.userinfos_size(), 1);
    return request.userinfos(0);
  }
  std::string text(int tag) {
    NodeHoSo* p = profile();
    return p ? harness::Harness::text(p->getChildByTag(tag)) : std::string();
  }
  // The text of a message box shown, empty when none.
  std::string messageBox() {
    auto* box = first<PopupMessageBox>();
    return box && box->getMessageLabel() ? box->getMessageLabel()->getString() : std::string();
  }
  bool toastShows(const std::string& wanted) {
    // Several toasts may be up at once; one exact match is enough.
    for (MToast* t : h.findAll<MToast>()) {
      if (t->getLabelMessage() && t->getLabelMessage()->getString() == wanted) return true;
    }
    return false;
  }
};

}  // namespace accounttest
