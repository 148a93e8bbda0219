/*
 * Builds a modal popup that passes the SMS details to the platform, then reads the typed code and
 * sends it to the server. create() lays everything out through init(); showPopup() attaches the
 * popup and starts update(), which mirrors onto the verify button whether a verification still
 * waits. Touches on the three buttons meet in menuCallBack(), which tells them apart by tag. The
 * waiting state lives in the shared PendingRequests, not in the popup, so a popup opened anew
 * still knows of a code sent from an earlier one.
 */
#include "security/PopupConfirmOTP.h"

#include <optional>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PendingRequests.h"
#include "PlatformServices.h"
#include "PopupSupport.h"
#include "RequestSenders.h"
#include "RequestWaiting.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "security/NodeConfirmSecurity.h"
#include "verify.pb.h"

using namespace engine;

PopupConfirmOTP::PopupConfirmOTP(Config kept) : config(std::move(kept)) {}

PopupConfirmOTP::~PopupConfirmOTP() = default;

PopupConfirmOTP* PopupConfirmOTP::create(const BINUserVerifyConfigResponse& reply) {
  Config copy;
  copy.smsSyntax = reply.verifiedsmssyntax();
  copy.smsNumber = reply.verifiedsmsnumber();
  copy.smsCost = reply.verifiedsmscost();
  return create(std::move(copy));
}

PopupConfirmOTP* PopupConfirmOTP::create(Config config) {
  auto* popup = new PopupConfirmOTP(std::move(config));
  return autoreleaseIfInitialised(popup, popup->init());
}

std::string PopupConfirmOTP::messageText(const Config& config) {
  // No spaces are added between the pieces, so the localized texts must bring their own around the
  // syntax, the number and the cost.
  return kit::text("MSG_VERIFY_ACCOUNT") + config.smsSyntax + kit::text("TXT_SEND") + config.smsNumber +
         kit::text("MSG_VERIFY_ACCOUNT1") + Common::numberFormatWithCommas(config.smsCost) + kit::text("TXT_CASH");
}

bool PopupConfirmOTP::init() {
  if (!Node::init()) return false;
  const Size visible = Director::getInstance()->getVisibleSize();

  frameSprite = MSprite::create(kFramePicture);
  if (!frameSprite) return false;
  const float w = frameSprite->getContentSize().width;
  const float h = frameSprite->getContentSize().height;
  setContentSize(frameSprite->getContentSize());
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);

  // The shade over the whole visible area, under the frame, takes every touch.
  LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 0));
  if (!shade) return false;
  shade->setContentSize(visible);
  // Given in the popup's own coordinates, which start at the frame's lower left corner. An 800
  // wide frame on a 1280 wide view gives x = -240, so the shade spans -240 to 1040 and stays
  // centred on the frame.
  shade->setPosition(0.5f * (w - visible.width), 0.5f * (h - visible.height));
  addChild(shade);
  popups::blockTouchesBelow(shade);

  frameSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  frameSprite->setPosition(0.5f * w, 0.5f * h);
  addChild(frameSprite);

  const auto listen = [this](MButton* button) {
    button->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuCallBack(sender, event); });
    frameSprite->addChild(button);
  };
  const struct {
    int tag;
    const char* key;
    float xFraction;
  } buttons[] = {{kSmsTag, "MSG_RECEIVE_OTP", 0.25f}, {kVerifyTag, "TXT_LB_VERIFY", 0.75f}};
  // The loop replaces this with the real height, which then sizes the label, the code box and the
  // explanation, so the buttons have to be built first.
  float buttonHeight = 56.f;
  for (const auto& b : buttons) {
    MButton* button = MButton::create(kButtonPicture, kit::text(b.key), b.tag);
    buttonHeight = button->getHeight();
    button->setTitleFontName(kit::kFontRegular);
    button->setTitleFontSize(buttonHeight / 3.f);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(Vec2(b.xFraction * w, buttonHeight));
    listen(button);
    if (b.tag == kVerifyTag) verifyButton = button;
  }
  MButton* close = MButton::create(kClosePicture, kCloseTag, false);
  close->setPosition(Vec2(w - 1.05f * close->getWidth(), h - 0.9f * close->getHeight()));
  listen(close);

  // "Enter" and the code box, centred together at half height.
  Label* enter = MLabel::create(kit::text("TXT_ENTER"), 0.35f * buttonHeight, false);
  const Size boxSize(0.35f * w, 0.8f * buttonHeight);
  codeBox = MEditBox::createPassword(boxSize, 0.5f * boxSize.height);
  if (!codeBox) return false;
  MEditBox::setFittedPlaceholder(codeBox, kit::text("TXT_OTP"));
  codeBox->setPlaceholderFontColor(Color3B::WHITE);
  codeBox->setFontColor(Color3B::WHITE);
  codeBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  codeBox->setMaxLength(kCodeMaxLength);
  codeBox->setTag(kCodeBoxTag);
  // With w = 800 and a 90 wide label the box is 280 wide: the pair takes 90 + 10 + 280 = 380,
  // starts at 210 and leaves 210 free on the right as well.
  const float pairWidth = enter->getContentSize().width + 10.f + boxSize.width;
  const float left = 0.5f * (w - pairWidth);
  enter->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  enter->setPosition(left, 0.5f * h);
  frameSprite->addChild(enter);
  codeBox->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  codeBox->setPosition(Vec2(left + enter->getContentSize().width + 10.f, 0.5f * h));
  frameSprite->addChild(codeBox);

  // The explanation above the code box.
  Label* message = MLabel::create(messageText(config), 0.335f * buttonHeight, false);
  message->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
  message->setDimensions(w - 40.f, h / 3.f);
  message->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  // The box is anchored at its vertical middle, so half its height leads to its upper edge; the
  // text block starts 10 above that.
  message->setPosition(0.5f * w, 0.5f * h + 0.5f * boxSize.height + 10.f);
  frameSprite->addChild(message);
  showVerifyWaiting();
  return true;
}

void PopupConfirmOTP::update(float) { showVerifyWaiting(); }

void PopupConfirmOTP::showVerifyWaiting() {
  // Asks the shared registry each time instead of keeping a flag here, so the button is released
  // as soon as the request no longer counts as pending.
  wallet::showWaiting(verifyButton, kit::text("TXT_LB_VERIFY"),
                      PendingRequests::shared().isPending(message_type::kUserVerify));
}

void PopupConfirmOTP::showPopup() {
  if (getParent()) return;
  Node* layer = kit::mainLayer();
  if (!layer) return;
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  // Places the popup's middle, because init() set a middle anchor.
  setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
  layer->addChild(this, kZOrder);
  showVerifyWaiting();
  scheduleUpdate();
}

void PopupConfirmOTP::hidePopup() {
  if (getParent()) removeFromParentAndCleanup(true);
}

void PopupConfirmOTP::menuCallBack(Ref* sender, TouchEventType event) {
  // Acts on the completed touch only; the other touch phases do nothing.
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kSmsTag:
      PlatformServices::viewMessageSms(config.smsNumber, config.smsSyntax);
      break;
    case kVerifyTag: {
      // No usable code means a toast and an open popup, so the user can type again.
      const std::optional<std::string> code = typed::outgoing(codeBox, typed::Kind::Token);
      if (!code) {
        showToast(kit::text("MSG_NOT_OTP"));
        break;
      }
      {
        PendingRequests::Request verify;
        // The code is captured by value, so the request depends neither on this popup nor on its
        // edit box, both of which may be gone when it runs.
        verify.send = [otp = *code] { table::senders().getUserVerifyRequest(otp); };
        if (PendingRequests::shared().sendOnce(message_type::kUserVerify, std::move(verify)) !=
            PendingRequests::Outcome::Sent) {
          // A code sent before still waits for the server's answer.
          showToast(wallet::waitingText());
          break;
        }
      }
      // Reached only after the request was sent. When an earlier code still waits, the break above
      // keeps the popup open. Removal may release the popup, so nothing here uses its members
      // afterwards.
      hidePopup();
      break;
    }
    case kCloseTag:
      hidePopup();
      break;
    default:
      break;
  }
}

void PopupConfirmOTP::showToast(const std::string& text) { SecurityConfirmDialog::toastAtCentre(frameSprite, text); }
