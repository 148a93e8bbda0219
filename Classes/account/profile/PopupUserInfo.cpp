/*
 * Fills one content area with either the profile tab or the histories tab, and can build a view
 * for verifying the account by SMS. onTabSelected looks for the chosen tab's tag, and when it is
 * absent clears the area and adds a new node. The two reply handlers both build their view through
 * getNodeAuthentication, which also stores the SMS number and text that the view's button later
 * passes to the platform.
 */
#include "PopupUserInfo.h"

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "NodeHoSo.h"
#include "PlatformServices.h"
#include "ProfileWidgets.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "verify.pb.h"
#include "PopupMessageBox.h"

// The hooks are built on the first call, so they can be filled without depending on the order in
// which static objects start. A reset assigns empty functions into the same object, so references
// already taken stay valid.
PersonalInfoHooks& personalInfoHooks() {
  static PersonalInfoHooks hooks;
  return hooks;
}

void resetPersonalInfoHooks() { personalInfoHooks() = PersonalInfoHooks(); }

PopupUserInfo::~PopupUserInfo() = default;

PopupUserInfo* PopupUserInfo::createPopup(const std::string& title, POPUP_TYPE type, int initialTab) {
  return makePopup(new PopupUserInfo(), title, type, initialTab);
}

// These empty overrides replace whatever the base class would do at these points.
void PopupUserInfo::update(float) {}
void PopupUserInfo::finishLoadContent() {}

// The order sets the tab numbers used in onTabSelected: 0 is the profile, 1 the histories.
std::vector<std::string> PopupUserInfo::loadComponentsTab() { return {kit::text("TXT_FILE"), kit::text("TXT_POLITE")}; }

void PopupUserInfo::onTabSelected(int tab) {
  if (!contentSprite || tab < 0 || tab > 1) return;
  const engine::Size area = contentSprite->getContentSize();
  if (tab == 0) {
    // Choosing the tab that is already shown keeps its node and sends no second request.
    if (contentSprite->getChildByTag(kProfileTabTag)) return;
    contentSprite->removeAllChildren();
    // The same sprite serves both tabs and the histories branch makes it transparent, so the
    // opacity has to be restored here.
    contentSprite->setOpacity(255);
    NodeHoSo* profile = NodeHoSo::create();
    if (!profile) return;
    profile->initContent(area.width, area.height, getSizeContentText());
    contentSprite->addChild(profile, 0, kProfileTabTag);
    const std::int64_t me = Common::getInstance()->getUserId();
    // Asked for only after the profile node is in place, and only with a user id above 0.
    if (me > 0) table::senders().getViewUserInfoFromServer(me);
    return;
  }
  if (contentSprite->getChildByTag(kHistoriesTabTag)) return;
  contentSprite->removeAllChildren();
  contentSprite->setOpacity(0);
  const auto& factory = personalInfoHooks().historiesTab;
  // Without a factory the area stays empty. No child carries the histories tag then, so the next
  // choice of this tab tries again.
  if (!factory) return;
  if (engine::Node* histories = factory(area.width, area.height, getSizeContentText())) {
    contentSprite->addChild(histories, 0, kHistoriesTabTag);
  }
}

// --- the verification view ---

engine::Node* PopupUserInfo::getNodeAuthentication(bool verified, const BINUserVerifyConfigResponse& config) {
  // Returns the view without adding it; the caller does that. A null result means there is no
  // content area.
  if (!contentSprite) return nullptr;
  const engine::Size area = contentSprite->getContentSize();
  engine::Node* view = engine::Node::create();
  view->setContentSize(area);
  view->setTag(kVerificationTag);
  engine::Label* message =
      MLabel::create(verified ? kit::textf("TXT_CONFIR", config.verifiedphone()) : kit::text("TXT_LB_CONFIR_CANCEL"), 35,
                     false);
  if (message) {
    message->setDimensions(0.7f * area.width, 0.25f * area.height);
    message->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    message->setVerticalAlignment(engine::TextVAlignment::CENTER);
    message->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    message->setPosition(0.5f * area.width, 0.7f * area.height);
    view->addChild(message);
  }
  auto listen = [this](MButton* button) {
    button->addTouchEventListener(
        [this](engine::Ref* sender, TouchEventType type) { verificationCallBack(sender, type); });
  };
  // The pairs cross over: a verified account stores the unverify SMS fields, an unverified one the
  // verified SMS fields. Each build overwrites both members, so the button uses the values of the
  // latest view.
  if (verified) {
    smsNumber = config.unverifysmsnumber();
    smsSyntax = config.unverifysmssyntax();
    if (MButton* button = MButton::create(account::kBlueButtonPicture, kit::text("TXT_VERIFICATION"), kVerifiedButtonTag)) {
      // The title follows the button's height: a button 90 high gets size 30.
      button->setTitleFontSize(button->getContentSize().height / 3);
      button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      button->setPosition(engine::Vec2(0.5f * area.width, area.height / 3));
      listen(button);
      view->addChild(button, 0, kVerifiedButtonTag);
    }
  } else {
    smsNumber = config.verifiedsmsnumber();
    smsSyntax = config.verifiedsmssyntax();
    if (MButton* button = MButton::create(account::kBlueButtonPicture, kit::text("TXT_LB_VERIFY"), kVerifyButtonTag)) {
      button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      button->setPosition(engine::Vec2(0.5f * area.width, 0.5f * area.height));
      listen(button);
      view->addChild(button, 0, kVerifyButtonTag);
    }
    const std::string reward = kit::textf("TXT_LB_CONFIR_ZUP", Common::numberFormatWithCommas(config.verifiedreward()),
                                          Common::getInstance()->getCashMoneyName());
    if (engine::Label* note = MLabel::create(reward, 25, engine::Color3B(255, 211, 0), false)) {
      note->setDimensions(0.8f * area.width, area.height / 3);
      note->setHorizontalAlignment(engine::TextHAlignment::CENTER);
      note->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      note->setPosition(0.5f * area.width, 0.25f * area.height);
      view->addChild(note);
    }
  }
  return view;
}

void PopupUserInfo::verificationCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // The button of a verified account closes the popup as well; the other one leaves it open behind
  // the SMS view.
  if (node->getTag() == kVerifiedButtonTag) {
    disappear();
    PlatformServices::viewMessageSms(smsNumber, smsSyntax);
  } else if (node->getTag() == kVerifyButtonTag) {
    PlatformServices::viewMessageSms(smsNumber, smsSyntax);
  }
}

void PopupUserInfo::getUserVerifyConfigResponse() {
  // Without a reply the call does nothing, so it may be made repeatedly while waiting.
  auto reply = takeReply<BINUserVerifyConfigResponse>(message_type::kUserVerifyConfig);
  if (!reply) return;
  if (reply->responsecode()) {
    Common::getInstance()->setAccountVerify(reply->userverified());
    // A view that is not null proves that contentSprite exists, because getNodeAuthentication
    // returns null without it.
    if (engine::Node* view = getNodeAuthentication(reply->userverified(), *reply)) contentSprite->addChild(view);
  }
  // The server's message is shown for a refusal as well as for a success.
  kit::showMessageBox(reply->message());
}

void PopupUserInfo::getUserVerifyResponse() {
  auto reply = takeReply<BINUserVerifyResponse>(message_type::kUserVerify);
  if (!reply) return;
  if (reply->responsecode() && contentSprite) {
    // The old view goes first, so the new one takes its place instead of lying on top of it under
    // the same tag.
    contentSprite->removeChildByTag(kVerificationTag);
    Common::getInstance()->setAccountVerify(reply->userverified());
    if (reply->userverified()) {
      if (engine::Node* header = getTabIndex(2)) header->removeChildByName("tag_sprite_attention");
    }
    // The reply is repacked as a config so that the same builder can be used; the phone number
    // goes into the text for a verified account.
    BINUserVerifyConfigResponse config;
    config.set_responsecode(true);
    config.set_verifiedphone(reply->verifiedphone());
    if (engine::Node* view = getNodeAuthentication(reply->userverified(), config)) contentSprite->addChild(view);
  }
  kit::showMessageBox(reply->message());
}
