/*
 * Builds a framed popup with a title and a close button, and gives it a web view only when the
 * slide-in reports its end. init() makes the frame on which title, button and view are placed;
 * appear() starts the slide, whose callback dims the background and adds the view. The base
 * address has to be set before that callback runs, which create() does ahead of init().
 */
#include "PopupUuDaiVip.h"

#include "MButton.h"
#include "MLabel.h"
#include "UIKit.h"
#include "WebPageGuard.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/WebView.h"

PopupUuDaiVip::~PopupUuDaiVip() = default;

PopupUuDaiVip* PopupUuDaiVip::create(const std::string& baseAddress) {
  auto* popup = new PopupUuDaiVip();
  popup->setBaseAddress(baseAddress);
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

std::string PopupUuDaiVip::pageAddress() const { return webpage::pageAddress(baseAddress, kPage); }

bool PopupUuDaiVip::init() {
  // The layout below reads frameSprite at once, so init() fails here when the frame could not be
  // placed.
  if (!Popup::init() || !placeFrame(kFramePicture)) return false;
  const engine::Size frame = frameSprite->getContentSize();

  if (engine::Label* title = MLabel::createTitle(kit::text("TXT_ENDOW_VIP"), frame.height / 15.f)) {
    const engine::Size size = title->getContentSize();
    title->setAnchorPoint(engine::Vec2::ZERO);
    // The anchor is the lower left corner, so half the title's size is taken off to centre it: in
    // a frame 1000 wide a title of 300 starts at 350.
    title->setPosition(0.5f * frame.width - 0.5f * size.width, 0.91f * frame.height - 0.5f * size.height);
    frameSprite->addChild(title);
  }
  if (MButton* close = MButton::create(kClosePicture, kCloseTag, false)) {
    close->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    close->setPosition(engine::Vec2(0.97f * frame.width, 0.95f * frame.height));
    close->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
    frameSprite->addChild(close);
  }
  return true;
}

void PopupUuDaiVip::appear(bool unused) {
  (void)unused;
  slideIn([this] {
    dimLayer->runAction(engine::FadeTo::create(0.15f, kDimOpacity));
    addWebView();
  });
}

void PopupUuDaiVip::addWebView() {
  // A second call keeps the view that is already there.
  if (webView || !frameSprite) return;
  const engine::Size frame = frameSprite->getContentSize();
  // Only pages of the portal's own website, whatever the page links to.
  webView = webpage::guardedView(engine::Size(0.9f * frame.width, 0.7f * frame.height));
  if (!webView) return;
  webView->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  webView->setPosition(0.5f * frame.width, 0.45f * frame.height);
  frameSprite->addChild(webView);
  if (webpage::pagesEnabled()) webView->loadURL(pageAddress());
}

void PopupUuDaiVip::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node && node->getTag() == kCloseTag) disappear();
}
