/*
 * Shows a dialog that slides up over the main layer and asks for a security code and the answer to
 * a captcha. init builds the parts and asks for the first challenge; update stores the key and
 * text of the newest one. The buttons all lead to menuPopupCallBack, where OK hands the code, key
 * and answer to reportOk once none is missing. closing is set when the dialog starts to leave and
 * nothing here clears it, so a dialog can be shown only once.
 */
#include "security/NodeConfirmSecurity.h"

#include <optional>

#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "PopupSupport.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "captcha.pb.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

const Color3B kTitleColour(231, 187, 0);
constexpr float kCaptionSize = 30.f;
constexpr float kMessageSize = 30.f;
// The captcha row's width counts three of these gaps as a plain 60, so the two have to change
// together.
constexpr float kRowGap = 20.f;

// A null box is passed on as null, so the caller decides: init fails without the security box,
// while the captcha row just ends early.
ui::EditBox* styledBox(ui::EditBox* box, const std::string& placeholder, int maxLength, int tag) {
  if (!box) return nullptr;
  MEditBox::setFittedPlaceholder(box, placeholder);
  box->setPlaceholderFontColor(Color3B::WHITE);
  box->setFontColor(Color3B::WHITE);
  box->setMaxLength(maxLength);
  box->setTag(tag);
  return box;
}

}  // namespace

SecurityConfirmDialog::~SecurityConfirmDialog() = default;

bool SecurityConfirmDialog::init() {
  if (!Node::init()) return false;
  setTag(kTag);
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  // Kept with the height for showDlg and dissappear, which start and end the slides one visible
  // height below this origin.
  visibleOrigin = director->getVisibleOrigin();
  visibleHeight = visible.height;
  setPosition(visibleOrigin);

  dimLayer = popups::addDimLayer(this, visible);
  if (!dimLayer) return false;

  frameSprite = MSprite::create(kFramePicture);
  if (!frameSprite) return false;
  frameSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  frameSprite->setPosition(0.5f * visible.width, 0.5f * visible.height);
  addChild(frameSprite);
  const float W = frameSprite->getContentSize().width;
  const float H = frameSprite->getContentSize().height;
  // The title is laid out in units of H / 5.6: a frame 560 high gives u = 100, a title size of 40
  // and a title centre at 530.
  const float u = H / 5.6f;

  // The literal is split because a hex escape takes in every hex digit after it: joined, the C
  // would become part of \x81.
  titleLabel = MLabel::createTitle("X\xC3\x81" "C NH\xE1\xBA\xACN", u / 2.5f);
  titleLabel->setColor(kTitleColour);
  titleLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  titleLabel->setPosition(0.5f * W, 5.3f * u);
  frameSprite->addChild(titleLabel);

  // The security box, masked, centred in the frame.
  Sprite* input = MSprite::create(kInputPicture);
  // The picture is only measured, never added to the frame; without it a fixed size stands in.
  const Size inputSize = input ? input->getContentSize() : Size(360, 56);
  securityBox = styledBox(MEditBox::createPassword(inputSize, 0.5f * inputSize.height),
                          kit::text("TXT_SECURITY_CODE"), kSecurityMaxLength, kSecurityBoxTag);
  if (!securityBox) return false;
  securityBox->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  securityBox->setPosition(Vec2(0.5f * W, 0.5f * H));
  frameSprite->addChild(securityBox);
  const float securityBottom = 0.5f * H - 0.5f * inputSize.height;
  const float securityTop = securityBottom + inputSize.height;

  Label* caption = MLabel::create(kit::text("BLANK_SECURITY"), kCaptionSize, true);
  caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  caption->setPosition(0.5f * W, securityTop + kRowGap);
  frameSprite->addChild(caption);

  // The question fills the frame above the caption.
  const float messageBottom = securityTop + kRowGap + caption->getContentSize().height;
  messageLabel = MLabel::create("", kMessageSize, true);
  messageLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
  messageLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  // The height is what remains between the title's lower edge and the caption's top. With u = 100,
  // a title 40 high and messageBottom 358 it is 530 - 20 - 358 = 152.
  messageLabel->setDimensions(W - 80.f, 5.3f * u - 0.5f * titleLabel->getContentSize().height - messageBottom);
  messageLabel->setPosition(0.5f * W, messageBottom);
  frameSprite->addChild(messageLabel);

  MButton* ok = MButton::create(kButtonPicture, kit::text("TXT_CONFIRM_BTN"), kOkTag);
  addButton(ok, Vec2(0.5f * W + 0.2f * ok->getWidth(), 0.5f * ok->getHeight()));
  MButton* cancel = MButton::create(kButtonPicture, kit::text("TXT_CANCEL_"), kCancelTag);
  addButton(cancel, Vec2(0.5f * W - 1.2f * cancel->getWidth(), 0.5f * cancel->getHeight()));
  MButton* close = MButton::create(kClosePicture, kCloseTag, false);
  addButton(close, Vec2(W - 1.05f * close->getWidth(), H - 0.9f * close->getHeight()));

  buildCaptchaRow(securityBottom, ok->getHeight());

  scheduleUpdate();
  requestCaptcha();
  return true;
}

// Positions are in the frame's coordinates. The buttons share one listener and are told apart by
// tag alone, so each needs a tag that menuPopupCallBack handles.
MButton* SecurityConfirmDialog::addButton(MButton* button, Vec2 position) {
  button->setPosition(position);
  button->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  frameSprite->addChild(button);
  return button;
}

// Refresh, the challenge on its background, "=", the answer box; centred as
// one row between the buttons and the security box.
void SecurityConfirmDialog::buildCaptchaRow(float securityBoxBottom, float okHeight) {
  const float W = frameSprite->getContentSize().width;
  // Halfway between 1.5 OK heights and the security box's lower edge: with okHeight 60 and an edge
  // at 252 the row's centre is at 171.
  const float r = 1.5f * okHeight + (securityBoxBottom - 1.5f * okHeight) * 0.5f;

  MButton* refresh = MButton::create(kRefreshPicture, kRefreshTag, false);
  captchaBackground = MSprite::create(kCaptchaBackground);
  Sprite* answerPicture = MSprite::create(kCaptchaInputPicture);
  Sprite* input = MSprite::create(kInputPicture);
  const Size answerSize = answerPicture ? answerPicture->getContentSize() : Size(180, 56);
  const float inputHeight = input ? input->getContentSize().height : 56.f;
  Label* equals = MLabel::create("=", inputHeight, true);

  const float refreshWidth = refresh->getWidth();
  const Size backgroundSize = captchaBackground->getContentSize();
  const float equalsWidth = equals->getContentSize().width;
  // With W = 800, refresh 50, background 200, equals 20 and answer 180 the row is 510 wide and
  // starts at x = 145. The background then starts at 215, the equals sign at 435, and the row ends
  // at 655.
  const float rowWidth = backgroundSize.width + 60.f + refreshWidth + equalsWidth + answerSize.width;
  float x = 0.5f * (W - rowWidth);

  refresh->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  addButton(refresh, Vec2(x, r));
  x += refreshWidth + kRowGap;

  captchaBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  captchaBackground->setPosition(x, r);
  frameSprite->addChild(captchaBackground);
  captchaLabel = MLabel::createBMFont(kCaptchaFont, std::string());
  captchaLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  captchaLabel->setPosition(0.5f * backgroundSize.width, 0.5f * backgroundSize.height);
  captchaBackground->addChild(captchaLabel);
  x += backgroundSize.width + kRowGap;

  equals->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  equals->setPosition(x, r);
  frameSprite->addChild(equals);

  // The box is 0.8 of the picture's size but the row reserves the full width; anchored at its
  // right edge, it ends where the row ends.
  captchaBox = styledBox(MEditBox::create(answerSize * 0.8f, 0.5f * answerSize.height), kit::text("TXT_LS_TXN_KQ"),
                         kCaptchaMaxLength, kCaptchaBoxTag);
  if (!captchaBox) return;
  captchaBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  captchaBox->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
  captchaBox->setPosition(Vec2(0.5f * (W + rowWidth), r));
  frameSprite->addChild(captchaBox);
}

// Updates stop here, so no later reply reaches the labels, and the outstanding challenge request
// is given up.
void SecurityConfirmDialog::onExit() {
  unscheduleUpdate();
  captchas.giveUp();
  Node::onExit();
}

// The challenge shown goes with its request: a refresh takes it and its key
// away until the new one comes, so OK never sends an answer the server
// would refuse.
void SecurityConfirmDialog::requestCaptcha() {
  captchaKey.clear();
  if (captchaLabel) captchaLabel->setString(std::string());
  captchas.ask();
}

void SecurityConfirmDialog::update(float) {
  while (Reply<BINCaptchaResponse> reply = captchas.takeNewest()) {
    // Key and text come from the same reply, so they always match. A failed reply leaves the key
    // empty, and OK stays refused until a refresh brings a new one. A message is shown in either
    // case.
    if (reply->responsecode()) {
      const BINCaptcha& captcha = reply->captcha();
      captchaKey = captcha.securitykey();
      if (captchaLabel) captchaLabel->setString(captcha.captchachallenge());
    }
    if (reply->has_message()) showMessageToast(reply->message());
  }
}

void SecurityConfirmDialog::setTitle(const std::string& title) {
  if (titleLabel) titleLabel->setString(title);
}

void SecurityConfirmDialog::setMessage(const std::string& message) {
  if (messageLabel) messageLabel->setString(message);
}

// Does nothing when the dialog already has a parent, has begun to close, or there is no main
// layer.
void SecurityConfirmDialog::showDlg(bool animated) {
  if (getParent() || closing) return;
  Node* layer = kit::mainLayer();
  if (!layer) return;
  popups::closeOnTouchOutside(frameSprite, [this] { dissappear(); });
  setPosition(visibleOrigin.x, visibleOrigin.y - visibleHeight);
  FiniteTimeAction* slide = MoveTo::create(kSlideInSeconds, visibleOrigin);
  // The dimming starts only after the slide ends. Without animated the dialog still slides in;
  // just the fade is left out.
  if (animated) {
    LayerColor* dim = dimLayer;
    runAction(Sequence::create(slide, CallFunc::create([dim] { dim->runAction(FadeTo::create(kFadeSeconds, kDimOpacity)); })));
  } else {
    runAction(slide);
  }
  layer->addChild(this, kZOrder);
}

// The flag is set before anything else, so repeated taps start no second slide and
// menuPopupCallBack ignores further touches. Without a parent there is nothing to slide, yet the
// dialog still counts as closed.
void SecurityConfirmDialog::dissappear() {
  if (closing) return;
  closing = true;
  dimLayer->stopAllActions();
  dimLayer->setOpacity(0);
  // Ends a slide-in still under way together with its callback, which would darken the layer
  // again. It has to come before the slide-out is started, or it would stop that too.
  stopAllActions();
  if (!getParent()) return;
  // MoveBy is relative, so a dialog closed halfway in leaves from where it stands; it is removed
  // only when the slide is over.
  runAction(Sequence::create(MoveBy::create(kSlideOutSeconds, Vec2(0, -visibleHeight)), RemoveSelf::create(true)));
}

void SecurityConfirmDialog::menuPopupCallBack(Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED || closing) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  // A listener may drop its last reference to the dialog.
  retain();
  switch (node->getTag()) {
    case kOkTag: {
      const std::optional<std::string> code = typed::outgoing(securityBox, typed::Kind::Token);
      const std::optional<std::string> answer = typed::outgoing(captchaBox, typed::Kind::Token);
      // The code is checked first, so with both boxes blank only its message shows. A refused OK
      // leaves the dialog open with what was typed.
      if (!code) {
        showMessageToast(kit::text("BLANK_SECURITY"));
      } else if (!answer || captchaKey.empty()) {
        // Without a challenge's key the server can only refuse the request.
        showMessageToast(kit::text("TXT_BLANK_CAPTCHA"));
      } else {
        // Reported before closing, while the boxes and the key are still in place.
        reportOk(*code, captchaKey, *answer);
        dissappear();
      }
      break;
    }
    case kCancelTag:
      // Only the cancel button reports a cancel; the close button and a touch outside the frame
      // just dismiss the dialog.
      reportCancel();
      dissappear();
      break;
    case kRefreshTag:
      requestCaptcha();
      break;
    case kCloseTag:
      dissappear();
      break;
    default:
      break;
  }
  release();
}

void SecurityConfirmDialog::showMessageToast(const std::string& text) { toastAtCentre(frameSprite, text); }

// An empty text shows nothing, so callers may pass a server message unchecked. The toast is a
// child of the frame and moves and goes away with it.
void SecurityConfirmDialog::toastAtCentre(Node* frame, const std::string& text) {
  if (text.empty() || !frame) return;
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const Size size = frame->getContentSize();
  toast->setPosition(0.5f * size.width, 0.5f * size.height);
  frame->addChild(toast, kToastZOrder);
  toast->show(text.c_str(), kToastSeconds);
}
