#include "topup/PopupNapGold.h"

#include <algorithm>
#include <cstdint>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "bonus.pb.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "iap.pb.h"
#include "topup/NodeNapGold.h"
#include "topup/NodeSms.h"
#include "topup/NodeUSDT.h"
#include "transfer/NodeCashTransfer.h"

using namespace engine;

namespace {

const Color3B kVideoLabelColour(222, 195, 253);

// The card a recharge mail left in the process state, gone.
void forgetRechargeCard() {
  Common* common = Common::getInstance();
  common->setPin(std::string());
  common->setSerial(std::string());
  common->setProvider(std::string());
}

}  // namespace

PopupNapGold* PopupNapGold::createPopup(std::string title, POPUP_TYPE type, int tabIndex) {
  return makePopup(new PopupNapGold(), std::move(title), type, tabIndex);
}

PopupNapGold* PopupNapGold::open(Opener opener) {
  if (!kit::mainLayer()) return nullptr;
  PopupNapGold* popup = createPopup(kit::text("PURCHASE_MONEY"), kit::topUpFrame(opener), 0);
  if (popup) popup->showPopup();
  return popup;
}

PopupNapGold* PopupNapGold::openWithRechargeCard(const std::string& provider, const std::string& serial,
                                                 const std::string& pin) {
  Common* common = Common::getInstance();
  if (common->isEnabledPurchaseCash() && kit::mainLayer()) {
    common->setProvider(provider);
    common->setSerial(serial);
    common->setPin(pin);
  }
  PopupNapGold* popup = open(Opener::RechargeMail);
  // Without a card tab nothing takes the card: it must not wait for a later form.
  if (!popup) forgetRechargeCard();
  return popup;
}

PopupNapGold::~PopupNapGold() { forgetRechargeCard(); }

void PopupNapGold::onExit() {
  // A card the card tab never took does not outlive the popup.
  forgetRechargeCard();
  UIPopup::onExit();
}

std::vector<std::string> PopupNapGold::loadComponentsTab() {
  tabTitles.clear();
  const Common* common = Common::getInstance();
  if (!common->isEnabledPurchaseCash()) return tabTitles;
  if (common->isEnabledPurchaseCard()) tabTitles.push_back(kit::text("TXT_MOBILE_CARD"));
  if (common->isEnabledPurchaseSms()) tabTitles.push_back(kit::text("TXT_SMS"));
  if (common->isEnabledTopup() && common->isEnabledPurchaseCard()) tabTitles.push_back(kit::text("TXT_USDT"));
  if (common->isEnabledPurchaseIap()) tabTitles.push_back(kit::text("TXT_IAP"));
  if (common->getEnableCashTransfer()) tabTitles.push_back(kit::text("TXT_TRANSFER_ZUP"));
  return tabTitles;
}

void PopupNapGold::setContentView() {
  const Common* common = Common::getInstance();
  if (common->isEnabledPurchaseCash() && !common->isEnabledPurchaseCard() && !common->isEnabledPurchaseSms() &&
      common->isEnabledPurchaseIap()) {
    buildStoreView();
  }
}

void PopupNapGold::clearContent(std::uint8_t opacity) {
  productScrollView = nullptr;
  videoButton = nullptr;
  videoLabel = nullptr;
  contentSprite->removeAllChildren();
  contentSprite->setOpacity(opacity);
}

void PopupNapGold::onTabSelected(int index) {
  if (!contentSprite || index < 0 || static_cast<std::size_t>(index) >= tabTitles.size()) return;
  const std::string& title = tabTitles[static_cast<std::size_t>(index)];
  const Size size = contentSprite->getContentSize();
  const float textSize = sizeContentText;
  if (title == kit::text("TXT_MOBILE_CARD")) {
    clearContent(0);
    NodeNapGold* node = NodeNapGold::create();
    if (!node) return;
    node->initContent(size.width, size.height, textSize);
    node->setTag(kCardTabTag);
    contentSprite->addChild(node);
  } else if (title == kit::text("TXT_SMS")) {
    clearContent(255);
    NodeSms* node = NodeSms::create();
    if (!node) return;
    node->initContent(size.width, size.height, textSize);
    node->setTag(kSmsTabTag);
    contentSprite->addChild(node);
  } else if (title == kit::text("TXT_USDT")) {
    clearContent(255);
    NodeUSDT* node = NodeUSDT::createNode(size.width, size.height, textSize);
    if (!node) return;
    node->setTag(kUsdtTabTag);
    contentSprite->addChild(node);
  } else if (title == kit::text("TXT_IAP")) {
    clearContent(255);
    buildStoreView();
  } else if (title == kit::text("TXT_TRANSFER_ZUP")) {
    if (Common::getInstance()->getDisableCashTransaction()) {
      clearContent(255);
      kit::showMessageBox(kit::text("TXT_DOITHE_DENIED_FEATURE"));
      return;
    }
    clearContent(0);
    NodeCashTransfer* node = NodeCashTransfer::create();
    if (!node) return;
    node->initContent(size.width, size.height, textSize);
    node->setTag(kTransferTabTag);
    contentSprite->addChild(node);
  }
}

void PopupNapGold::buildStoreView() {
  if (!contentSprite) return;
  table::senders().getIapRequestConfig(Common::getInstance()->getOS());
  const Size size = contentSprite->getContentSize();

  productScrollView = ui::ScrollView::create();
  productScrollView->setContentSize(Size(size.width, size.height * 0.76f));
  productScrollView->setDirection(ui::ScrollView::Direction::VERTICAL);
  productScrollView->setScrollBarEnabled(false);
  productScrollView->setBounceEnabled(true);
  productScrollView->setInertiaScrollEnabled(true);
  productScrollView->setTouchEnabled(true);
  productScrollView->setPosition(Vec2(0, size.height * 0.2f));
  contentSprite->addChild(productScrollView);

  videoButton = MButton::create(kVideoPicture, kVideoButtonTag, false);
  videoButton->addTouchEventListener([this](Ref* sender, TouchEventType event) { videoClickCallBack(sender, event); });
  videoButton->setPosition(
      Vec2(size.width - videoButton->getWidth() * 1.2f, videoButton->getHeight() * 0.06f));
  contentSprite->addChild(videoButton);
  videoButton->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.02f), DelayTime::create(0.3f),
                                                                ScaleTo::create(0.3f, 0.98f))));

  videoLabel = MLabel::create(kit::textf("TXT_CLICK_VIDEO_ADS", std::string()), videoButton->getHeight() / 3.8f,
                              kVideoLabelColour, false);
  videoLabel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_RIGHT);
  videoLabel->setHorizontalAlignment(TextHAlignment::RIGHT);
  contentSprite->addChild(videoLabel);
  placeVideoLabel();

  table::senders().getBonusConfig(kAdsConfigType);
}

void PopupNapGold::placeVideoLabel() {
  if (videoLabel && videoButton)
    videoLabel->setPosition(Vec2(videoButton->getPositionX(), videoButton->getHeight() * 0.11f));
}

void PopupNapGold::showProducts(const BINIAPConfigResponse& reply) {
  if (!productScrollView) return;
  productScrollView->removeAllChildren();
  Sprite* probe = MSprite::create(kProductPicture);
  const float h = probe ? probe->getContentSize().height : 0.f;
  const float viewWidth = productScrollView->getContentSize().width;
  const float minimum = productScrollView->getContentSize().height;
  const auto n = static_cast<float>(reply.iapproducts_size());
  const float innerHeight = std::max(n * h * 1.1f, minimum);
  productScrollView->setInnerContainerSize(Size(viewWidth, innerHeight));
  const std::string cashName = Common::getInstance()->getCashMoneyName();
  for (int i = 0; i < reply.iapproducts_size(); ++i) {
    const BINIAP& product = reply.iapproducts(i);
    const int pId = product.pid();
    MButton* button = MButton::create(kProductPicture, pId, false);
    button->setZoomScale(0.05f);
    button->addTouchEventListener(
        [this, pId](Ref* sender, TouchEventType event) { menuSubIapCallBack(sender, event, pId); });
    const float bw = button->getWidth();

    Label* amount = MLabel::create(Common::numberFormat(product.cashvalue()) + " " + cashName, h * 0.3f, true);
    amount->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    amount->setPosition(Vec2(bw * 0.45f, h * 0.46f));
    button->addChild(amount);

    Sprite* icon = MSprite::create(kProductIcon);
    icon->setAnchorPoint(Vec2(0, 0.5f));
    icon->setPosition(Vec2(icon->getContentSize().width * 0.5f, h * 0.5f));
    button->addChild(icon);

    Sprite* plate = MSprite::create(kPricePlate);
    plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    plate->setPosition(Vec2(bw * 0.8f, h * 0.48f));
    button->addChild(plate);
    Label* price = MLabel::create(Common::numberFormat(product.parvalue()) + kit::text("TXT_CASH"), h * 0.3f, true);
    price->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size plateSize = plate->getContentSize();
    price->setPosition(Vec2(plateSize.width * 0.5f, plateSize.height * 0.46f));
    plate->addChild(price);

    button->setPosition(Vec2(viewWidth * 0.5f - bw * 0.5f, innerHeight - h * 1.1f * static_cast<float>(i + 1)));
    productScrollView->addChild(button);
  }
  holdProducts();
}

void PopupNapGold::menuSubIapCallBack(Ref*, TouchEventType event, int pId) {
  if (event != TouchEventType::ENDED) return;
  PlatformServices::purcharseZup(pId);
}

void PopupNapGold::videoClickCallBack(Ref*, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  showMsgThongbao("Loading ...");
  PlatformServices::showVideoReWardAdmob();
}

// The products hold while the store runs a purchase.
void PopupNapGold::holdProducts() {
  if (!productScrollView) return;
  const bool running = PlatformServices::isPurchaseRunning();
  for (Node* child : productScrollView->getItemsInContainer()) {
    auto* button = dynamic_cast<MButton*>(child);
    if (!button || button->isEnabled() != running) continue;
    button->setEnabled(!running);
    button->setBright(!running);
  }
}

void PopupNapGold::update(float) {
  holdProducts();
  onIapConfig();
  onAdsBonusConfig();
  onAdsBonus();
}

void PopupNapGold::onIapConfig() {
  Reply<BINIAPConfigResponse> reply = takeReply<BINIAPConfigResponse>(message_type::kIapConfig);
  if (!reply) return;
  if (reply->has_message()) kit::showMessageBox(reply->message());
  if (reply->responsecode() && reply->iapproducts_size() > 0) showProducts(*reply);
}

void PopupNapGold::onAdsBonusConfig() {
  Reply<BINAdsBonusConfigResponse> reply = takeReply<BINAdsBonusConfigResponse>(message_type::kAdsBonusConfig);
  if (!reply || !reply->responsecode() || reply->bonuses_size() == 0 || !videoLabel) return;
  // The bonus with its currency: a bare number reads as a cut text.
  videoLabel->setString(kit::textf("TXT_CLICK_VIDEO_ADS", Common::numberFormatWithCommas(reply->bonuses(0).cashbonus()) +
                                                               " " + Common::getInstance()->getCashMoneyName()));
  placeVideoLabel();
}

void PopupNapGold::onAdsBonus() {
  Reply<BINAdsBonusResponse> reply = takeReply<BINAdsBonusResponse>(message_type::kAdsBonus);
  if (reply && reply->has_message()) kit::showMessageBox(reply->message());
}
