/*
 * Two of the three popups here hold a guarded web view on a page of the website, the third a
 * scrolling label. The first draws its own frame, title and close button in init() and gets its
 * web view in the callback of its slide-in; the other two go through makePopup and fill their
 * content in setContentView(). A web view is given an address only while webpage::pagesEnabled()
 * allows it, so a view can stand on screen with nothing loaded. A content step that lacks its
 * frame or view stops quietly and leaves the rest of the popup as it is.
 */
#include "WebPopups.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "UIKit.h"
#include "WebPageGuard.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/WebView.h"

namespace {

constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/bg_popup.txt";
constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";

}  // namespace

// --- terms ---

PopupPolicy::PopupPolicy() = default;
PopupPolicy::~PopupPolicy() = default;

PopupPolicy* PopupPolicy::create() {
  auto* popup = new PopupPolicy();
  // The address is copied once, so a website that changes later does not reach a popup that
  // already exists unless setBaseAddress() is called again.
  popup->setBaseAddress(Common::getInstance()->getWebsiteUrl());
  return engine::autoreleaseIfInitialised(popup, popup->init());
}

std::string PopupPolicy::pageAddress() const { return webpage::pageAddress(baseAddress, kPage); }

// Only the base class and the frame can make this fail; a missing title or close button leaves a
// popup without it.
bool PopupPolicy::init() {
  if (!Popup::init() || !placeFrame(kFramePicture)) return false;
  const engine::Size frame = frameSprite->getContentSize();

  if (engine::Label* title = MLabel::createTitle(kit::text("TXT_AGREEMENT"), frame.height / 7.5f * 0.5f)) {
    title->setColor(engine::Color3B(231, 187, 0));
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setPosition(0.5f * frame.width, 0.933f * frame.height);
    frameSprite->addChild(title);
  }
  if (MButton* close = MButton::create(kClosePicture, kCloseTag, false)) {
    close->setAnchorPoint(engine::Vec2::ZERO);
    // The button's bottom left corner is placed 1.05 of its own size in from the frame's top right
    // corner: a button 60 wide starts 63 from the right edge and leaves a gap of 3.
    close->setPosition(engine::Vec2(frame.width - 1.05f * close->getWidth(), frame.height - 1.05f * close->getHeight()));
    close->addTouchEventListener([this](engine::Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
    frameSprite->addChild(close);
  }
  return true;
}

void PopupPolicy::onExit() { Popup::onExit(); }

void PopupPolicy::appear(bool dim) {
  // The web view is added from the slide-in's callback, so getWebView() stays null until that has
  // run.
  slideIn([this, dim] {
    if (dim) dimLayer->runAction(engine::FadeTo::create(0.15f, kDimOpacity));
    addWebView();
  });
}

void PopupPolicy::addWebView() {
  // Showing the popup again keeps the first view instead of stacking a second one on it.
  if (webView || !frameSprite) return;
  const engine::Size frame = frameSprite->getContentSize();
  webView = webpage::guardedView(engine::Size(frame.width - 20, 0.85f * frame.height));
  if (!webView) return;
  webView->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // The view stands 5 above the frame's bottom and leaves the title free: in a frame 600 high it
  // is 510 high, centred at 260, and ends at 515, with the title centred near 560.
  webView->setPosition(0.5f * frame.width, 0.85f * frame.height / 2 + 5);
  frameSprite->addChild(webView);
  if (webpage::pagesEnabled()) webView->loadURL(pageAddress());
}

void PopupPolicy::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node && node->getTag() == kCloseTag) disappear();
}

// --- events ---

PopupEvent::PopupEvent() = default;
PopupEvent::~PopupEvent() = default;

PopupEvent* PopupEvent::createPopup(std::string title, POPUP_TYPE type, int tab) {
  auto* popup = new PopupEvent();
  // setContentView() reads the address through loadUrl(), so it has to be in place before
  // makePopup gets the popup.
  popup->baseAddress = Common::getInstance()->getWebsiteUrl();
  return makePopup(popup, std::move(title), type, tab);
}

std::string PopupEvent::pageAddress() const { return webpage::pageAddress(baseAddress, kPage); }

void PopupEvent::setContentView() {
  if (!contentSprite) return;
  const engine::Size content = contentSprite->getContentSize();
  // Half a percent larger than the content and hung from its top left corner, so the excess falls
  // to the right and below: 800 wide becomes 804.
  webView = webpage::guardedView(content * 1.005f);
  if (!webView) return;
  webView->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
  webView->setPosition(0.f, content.height);
  contentSprite->addChild(webView);
  loadUrl();
}

void PopupEvent::loadUrl() {
  if (webView && webpage::pagesEnabled()) webView->loadURL(pageAddress());
}

// --- event rules ---

PopupEventRule::PopupEventRule() = default;
PopupEventRule::~PopupEventRule() = default;

PopupEventRule* PopupEventRule::createPopup(std::string title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupEventRule(), std::move(title), type, tab);
}

void PopupEventRule::setContentView() {
  if (!contentSprite) return;
  const float W = contentSprite->getContentSize().width;
  const float H = contentSprite->getContentSize().height;
  scrollView = engine::ui::ScrollView::create();
  if (!scrollView) return;
  scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scrollView->setContentSize(engine::Size(W, H));
  scrollView->setScrollBarEnabled(false);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(true);
  contentSprite->addChild(scrollView);

  engine::Label* label = MLabel::create(Common::getInstance()->getEventRule(), H / 14.f, engine::Color3B::WHITE, false);
  if (!label) return;
  label->setName("rule");
  // The fixed width wraps the text and the height of 0 lets it grow, so this must come before the
  // height is measured.
  label->setDimensions(W - 40, 0);
  const float labelHeight = label->getContentSize().height;
  // The inner area is never lower than the view, which keeps a short text at the top. With H 400,
  // a label 100 high gives 400 and sits at 280, its top 20 below the edge; a label 700 high gives
  // 730 and sits at 10.
  const float inner = std::max(labelHeight + 30, H);
  scrollView->setInnerContainerSize(engine::Size(W, inner));
  label->setAnchorPoint(engine::Vec2::ZERO);
  label->setPosition(20, inner - labelHeight - 20);
  scrollView->addChild(label);
}
