/*
 * Builds the card form once and is then driven by polling: update() takes the redeem, captcha and
 * configuration replies and changes the widgets from them. The provider bar, the value list and
 * the rate rows get their contents from the configuration reply; onConfig() fills the bar and
 * passes one provider code to chooseProvider(), which fills the other two. Taps change the
 * provider code and the face value, and submit() checks both card texts and the value before it
 * sends the redeem through the shared pending requests. initContent() has to run first, because
 * methods such as chooseProvider() and submit() use its widgets without checking for them.
 */
#include "topup/NodeNapGold.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PendingRequests.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestWaiting.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "captcha.pb.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "topup/TopupAmounts.h"

using namespace engine;

namespace {

const Color3B kProviderTitleColour(42, 0, 84);
constexpr float kCaptchaScale = 0.7f;

// Both limits are still valid lengths: 5 and 20 pass, 4 and 21 do not. size() counts bytes, not
// characters.
bool lengthOutside(const std::string& code) {
  return code.size() < NodeNapGold::kCodeMinBytes || code.size() > NodeNapGold::kCodeMaxBytes;
}

}  // namespace

NodeNapGold::~NodeNapGold() = default;

bool NodeNapGold::init() { return Node::init(); }

// The box takes 80% of the frame in both directions and sits in its middle. Null means that no box
// could be made; the frame is then left as it was.
ui::EditBox* NodeNapGold::addBox(Sprite* frame, const std::string& placeholder, float textSize) {
  const Size frameSize = frame->getContentSize();
  ui::EditBox* box = MEditBox::create(frameSize * 0.8f, textSize);
  if (!box) return nullptr;
  box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  box->setPosition(Vec2(0.5f * frameSize.width, 0.5f * frameSize.height));
  box->setFontColor(Color3B::WHITE);
  MEditBox::setFittedPlaceholder(box, placeholder);
  box->setMaxLength(kBoxMaxLength);
  frame->addChild(box);
  return box;
}

// The order matters, since steps place themselves by earlier ones: the rate table gives the column
// its left edge and top, the serial frame places the value button, and the button places the hint,
// the list and the captcha row. If a box is missing, the method ends before the request and the
// polling start.
void NodeNapGold::initContent(float width, float height, float textSize) {
  setContentSize(Size(width, height));
  addProviderBar(width, height);
  Sprite* rate = addRateTable();
  const FormColumn column = addCardFrames(rate);
  if (!addCardBoxes(column, textSize)) return;
  addValuePicker(column, textSize);
  addHint(column, textSize);
  addDropDownList(column.x, height);
  // Between the value and the submit button, where the hint is.
  buildCaptchaRow(column.x, dropDownButton->getPositionY() - 0.5f * column.gap, textSize);
  addSubmitButton(column.pinFrame, rate->getPositionY());
  showRedeemWaiting();
  // The answer is picked up by onConfig() from update(), so until then the form stands without
  // providers and values.
  table::senders().getCardConfigRequest(kConfigType);
  // The recharge mail's card is in the boxes now; nothing else keeps it.
  Common* common = Common::getInstance();
  common->setSerial(std::string());
  common->setPin(std::string());
  scheduleUpdate();
}

void NodeNapGold::listenToPress(MButton* button) {
  button->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
}

// The bar is the top fifth of the area: with a height of 600 it is 120 high and starts at y = 480.
// It stays empty until onConfig() puts the provider buttons in.
void NodeNapGold::addProviderBar(float width, float height) {
  providerBar = Node::create();
  providerBar->setContentSize(Size(width, height * 0.2f));
  providerBar->setPosition(Vec2(0, height * 0.8f));
  // Above the rate table, which takes touches beyond its rows.
  addChild(providerBar, 1);
}

Sprite* NodeNapGold::addRateTable() {
  Sprite* rate = MSprite::create(kRatePicture);
  rate->setAnchorPoint(Vec2::ZERO);
  rate->setPosition(Vec2::ZERO);
  addChild(rate);
  createView(rate, kRateHeaderPicture, 7, 0, false);
  return rate;
}

// Works downwards from the upper edge of the rate table. With that edge at 400 and frames 60 high,
// the pin frame lies at y = 340, the gap is 15 and the serial frame lies at 340 - 15 - 60 = 265.
// The column starts a tenth of the table's width to the right of the table.
NodeNapGold::FormColumn NodeNapGold::addCardFrames(Sprite* rate) {
  const Size rateSize = rate->getContentSize();
  const float tableTop = rate->getPositionY() + rateSize.height;
  FormColumn column;
  column.x = rate->getPositionX() + rateSize.width * 1.1f;
  column.pinFrame = MSprite::create(kEditFramePicture);
  const float frameHeight = column.pinFrame->getContentSize().height;
  column.gap = frameHeight * 0.25f;
  column.pinFrame->setAnchorPoint(Vec2::ZERO);
  column.pinFrame->setPosition(Vec2(column.x, tableTop - frameHeight));
  addChild(column.pinFrame);
  column.serialFrame = MSprite::create(kEditFramePicture);
  column.serialFrame->setAnchorPoint(Vec2::ZERO);
  column.serialFrame->setPosition(Vec2(column.x, column.pinFrame->getPositionY() - column.gap - frameHeight));
  addChild(column.serialFrame);
  return column;
}

// False when either box is missing, before a tag or text is set. Everything that initContent()
// builds afterwards, the submit button included, can therefore count on both boxes.
bool NodeNapGold::addCardBoxes(const FormColumn& column, float textSize) {
  Common* common = Common::getInstance();
  pinBox = addBox(column.pinFrame, kit::text("TXT_INPUT_CARD_CODE"), textSize);
  serialBox = addBox(column.serialFrame, kit::text("TXT_INPUT_SERIAL"), textSize);
  if (!pinBox || !serialBox) return false;
  pinBox->setTag(kPinBoxTag);
  serialBox->setTag(kSerialBoxTag);
  // A recharge mail's card fills the boxes.
  if (!common->getPin().empty()) pinBox->setText(common->getPin());
  if (!common->getSerial().empty()) serialBox->setText(common->getSerial());
  return true;
}

// Continues the column: below a serial frame at y = 265 with a gap of 15, a button 50 high lies at
// 200. The label on it shows the prompt first and later the chosen value.
void NodeNapGold::addValuePicker(const FormColumn& column, float textSize) {
  dropDownButton = MButton::create(kDropDownPicture, kDropDownTag, false);
  dropDownButton->setAnchorPoint(Vec2::ZERO);
  dropDownButton->setPosition(
      Vec2(column.x, column.serialFrame->getPositionY() - column.gap - dropDownButton->getHeight()));
  listenToPress(dropDownButton);
  addChild(dropDownButton);
  valueLabel = MLabel::create(kit::text("SELECT_TAG_TYPE"), textSize * 1.2f, false);
  valueLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  valueLabel->setPosition(Vec2(dropDownButton->getWidth() * 0.04f, dropDownButton->getHeight() * 0.45f));
  dropDownButton->addChild(valueLabel);
}

void NodeNapGold::addHint(const FormColumn& column, float textSize) {
  hintLabel = MLabel::create(kit::text("WARNING_TAG_TYPE"), textSize * 1.15f, false);
  hintLabel->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
  hintLabel->setPosition(Vec2(column.x, dropDownButton->getPositionY() - column.gap));
  addChild(hintLabel);
}

// The list opens upwards over the card boxes, which is why it has a higher z-order than they do.
// Its lower edge is 1.1 button heights above the button's base: for a button at y = 200 and 50
// high that is 255.
void NodeNapGold::addDropDownList(float x, float height) {
  const Size listSize(dropDownButton->getWidth(), height * 0.6f);
  dropDownLayer = LayerColor::create(Color4B(0, 0, 0, 210), listSize.width, listSize.height);
  dropDownLayer->setPosition(Vec2(x, dropDownButton->getPositionY() + dropDownButton->getHeight() * 1.1f));
  dropDownLayer->setVisible(false);
  addChild(dropDownLayer, 5);
  dropDownList = ui::ListView::create();
  dropDownList->setContentSize(listSize);
  dropDownList->setDirection(ui::ScrollView::Direction::VERTICAL);
  dropDownList->setTouchEnabled(true);
  dropDownList->setBounceEnabled(true);
  dropDownList->setClippingEnabled(true);
  dropDownLayer->addChild(dropDownList);
  closeDropDownOnTouchOutside();
}

// Hides the open list when a touch begins beyond it. The touch is not swallowed and the handler
// returns false, so the widget under the finger still gets it.
void NodeNapGold::closeDropDownOnTouchOutside() {
  auto* outside = EventListenerTouchOneByOne::create();
  outside->setSwallowTouches(false);
  LayerColor* layer = dropDownLayer;
  outside->onTouchBegan = [layer](Touch* touch, Event*) {
    // Converted to the layer's own space, where its rectangle starts at zero wherever the layer
    // has been placed.
    const Vec2 local = layer->convertToNodeSpace(touch->getLocation());
    if (layer->isVisible() && !Rect(Vec2::ZERO, layer->getContentSize()).containsPoint(local)) layer->setVisible(false);
    return false;
  };
  // Watches touches, never takes one.
  outside->wouldClaim = [](const Vec2&) { return false; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(outside, dropDownLayer);
}

// y is the base of the rate table, so the form and the table end on the same line. The tag is what
// leads a tap through menuPopupCallBack() to submit().
void NodeNapGold::addSubmitButton(Sprite* pinFrame, float y) {
  submitButton = MButton::create(kSubmitPicture, kit::text("TXT_NAPTHE"), kSubmitTag);
  submitButton->setScale(0.9f);
  submitButton->setAnchorPoint(Vec2::ZERO);
  submitButton->setPosition(
      Vec2(pinFrame->getPositionX() + pinFrame->getContentSize().width * 0.5f - submitButton->getWidth() * 0.5f, y));
  listenToPress(submitButton);
  addChild(submitButton);
}

// Lays out, from left to right, the challenge on its background, the refresh button and the answer
// box. The row starts hidden and without a challenge; setEnableSecurityCheck() shows it and asks
// for the first one.
void NodeNapGold::buildCaptchaRow(float x, float top, float textSize) {
  (void)textSize;
  captchaRow = Node::create();
  captchaRow->setVisible(false);
  addChild(captchaRow);

  Sprite* background = MSprite::create(kCaptchaBackground);
  background->setScale(kCaptchaScale);
  // The content size leaves the scale out, so it is multiplied in here for placing the neighbours:
  // a picture 200 wide takes 140, and the refresh button starts at 146.
  const Size bg = background->getContentSize() * kCaptchaScale;
  captchaRow->setContentSize(Size(0, bg.height));
  captchaRow->setPosition(Vec2(x, top - bg.height));
  background->setAnchorPoint(Vec2::ZERO);
  captchaRow->addChild(background);
  captchaLabel = MLabel::createBMFont(kCaptchaFont, std::string());
  captchaLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The label is a child of the scaled background and shrinks with it, so its position is in the
  // unscaled size, unlike that of the row's own children.
  captchaLabel->setPosition(0.5f * background->getContentSize().width, 0.5f * background->getContentSize().height);
  background->addChild(captchaLabel);

  MButton* refresh = MButton::create(kCaptchaRefreshPicture, kCaptchaRefreshTag, false);
  refresh->setScale(kCaptchaScale);
  refresh->setAnchorPoint(Vec2(0, 0.5f));
  refresh->setPosition(Vec2(bg.width + 6.f, 0.5f * bg.height));
  refresh->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  captchaRow->addChild(refresh);

  Sprite* boxFrame = MSprite::create(kCaptchaBoxPicture);
  boxFrame->setScale(kCaptchaScale);
  boxFrame->setAnchorPoint(Vec2::ZERO);
  boxFrame->setPosition(Vec2(refresh->getPositionX() + refresh->getWidth() * kCaptchaScale + 6.f, 0));
  captchaRow->addChild(boxFrame);
  const Size boxSize = boxFrame->getContentSize();
  captchaBox = MEditBox::create(boxSize, 0.5f * boxSize.height);
  // Without this box submit() takes the answer as empty and refuses while the security check is
  // on.
  if (!captchaBox) return;
  captchaBox->setAnchorPoint(Vec2::ZERO);
  MEditBox::setFittedPlaceholder(captchaBox, kit::text("TXT_INPUT_CAPTCHA"));
  captchaBox->setFontColor(Color3B::WHITE);
  captchaBox->setPlaceholderFontColor(Color3B::WHITE);
  captchaBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  captchaBox->setMaxLength(kBoxMaxLength);
  captchaBox->setTag(kCaptchaBoxTag);
  boxFrame->addChild(captchaBox);
}

// The text is kept even while there is no label yet, which is the case until buildCaptchaRow() has
// run.
void NodeNapGold::setCaptchaText(const std::string& text) {
  captchaText = text;
  if (captchaLabel) captchaLabel->setString(text);
}

void NodeNapGold::setEnableSecurityCheck(bool enable) {
  if (!captchaRow) return;
  const bool wasShown = captchaRow->isVisible();
  captchaRow->setVisible(enable);
  // The row takes the hint's place.
  if (hintLabel) hintLabel->setVisible(!enable);
  // Only the change from hidden to shown asks. A further configuration reply with the check still
  // on leaves the challenge that the player may be answering.
  if (enable && !wasShown) askCaptcha();
}

// A new challenge takes the old one and its key away until it comes: the
// server would refuse an answer to the old one.
void NodeNapGold::askCaptcha() {
  setCaptchaText(std::string());
  // With the check on, submit() refuses an empty key, so nothing can be sent until onCaptcha() has
  // stored the new one.
  setSecurityKey(std::string());
  captchas.ask();
}

// Ends the polling and gives up the captcha requests of this tab. The redeem is not given up here:
// it belongs to the shared pending requests, where the next tab finds it.
void NodeNapGold::onExit() {
  unscheduleUpdate();
  captchas.giveUp();
  Node::onExit();
}

// The button comes last so that it shows the state after this frame's replies have been handled.
void NodeNapGold::update(float) {
  onPurchase();
  onCaptcha();
  onConfig();
  showRedeemWaiting();
}

// A card being redeemed (from this tab or one closed before its answer)
// holds the button until the server has answered.
void NodeNapGold::showRedeemWaiting() {
  wallet::showWaiting(submitButton, kit::text("TXT_NAPTHE"),
                      PendingRequests::shared().isPending(message_type::kPurchaseMoney));
}

std::vector<std::string> NodeNapGold::loadTitleNamesTableView() {
  return {kit::text("TXT_VALUES_CARDS"), kit::text("TXT_PROMOTION"), Common::getInstance()->getCashMoneyName()};
}

// The cells follow the order of the titles: face value, promotion, credited cash. A promotion of
// 20 reads "20%", and the cash is worked out from the product's cash value, not from its face
// value.
std::vector<std::string> NodeNapGold::loadDataRowContentTableView(BINCardProduct row) {
  return {Common::convertIntToMoneyView(row.parvalue()), std::to_string(row.promotion()) + "%",
          Common::numberFormat(topup::promotedCash(row.cashvalue(), row.promotion()))};
}

// One share for each of the three columns; together they make up the full width.
std::vector<float> NodeNapGold::loadPercentColumnTableView() { return {0.35f, 0.30f, 0.35f}; }

MButton* NodeNapGold::getItemNhaMang(const BINCardProvider& provider) {
  // The provider id becomes the button's tag, by which viewProviderClicked() finds the chosen one.
  MButton* button = MButton::create(kLogoPicture, kit::cutName(provider.providername(), 24), provider.providerid());
  const float h = button->getHeight();
  button->setTitleFontSize(h / 3.5f);
  button->setTitlePosition(h * 0.45f);
  button->setTitleColor(kProviderTitleColour);
  // The listener needs its own copy: onConfig() passes a reference into its reply, which is gone
  // by the time the button is tapped.
  BINCardProvider copy = provider;
  button->addTouchEventListener(
      [this, copy](Ref* sender, TouchEventType event) { menuItemProviderCallBack(sender, event, copy); });
  return button;
}

void NodeNapGold::viewProviderClicked(int providerId) {
  // Each button gets one of the two pictures, so the same pass marks the new choice and unmarks
  // the earlier one.
  for (Node* child : providerBar->getChildren()) {
    auto* button = dynamic_cast<MButton*>(child);
    if (button) button->loadDecryptTextTure(child->getTag() == providerId ? kLogoChosenPicture : kLogoPicture);
  }
}

void NodeNapGold::loadListMenhGia(const std::vector<BINCardProduct>& products) {
  // The list is rebuilt from nothing, as it may still hold the values of another provider.
  dropDownList->removeAllItems();
  const Size listSize = dropDownList->getContentSize();
  // Six rows fill the list, 60 each when it is 360 high; further values are reached by scrolling.
  const Size itemSize(listSize.width, listSize.height / 6.f);
  for (const BINCardProduct& product : products) {
    const int parValue = product.parvalue();
    MButton* item = MButton::createWithSize(kItemPicture, itemSize, std::string(), parValue);
    // The face value is captured as a plain number, so the item does not depend on the product
    // list it was made from.
    item->addTouchEventListener(
        [this, parValue](Ref* sender, TouchEventType event) { menuItemProductCallBack(sender, event, parValue); });
    Label* label = MLabel::create(kit::textf("THE_FORMAT", Common::convertIntToMoneyView(parValue)),
                                  itemSize.height * 0.65f, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
    label->setPosition(Vec2(itemSize.width * 0.88f, itemSize.height * 0.5f));
    item->addChild(label);
    Sprite* line = MSprite::create(kLinePicture);
    const float lineWidth = line->getContentSize().width;
    // A line picture without a width keeps its scale, as there is nothing to divide by.
    if (lineWidth > 0.f) line->setScaleX(itemSize.width * 0.96f / lineWidth);
    line->setAnchorPoint(Vec2::ZERO);
    line->setPosition(Vec2(itemSize.width * 0.02f, 0));
    item->addChild(line);
    dropDownList->pushBackCustomItem(item);
  }
}

// Marks the providers of `code` and shows their values; a value the new
// provider does not offer is no longer chosen.
void NodeNapGold::chooseProvider(const std::string& code) {
  providerCode = code;
  std::vector<BINCardProduct> products;
  bool matched = false;
  for (const BINCardProvider& provider : providers) {
    // Matching goes by code, while the highlight goes by id. Each match replaces the values and
    // the list of the one before.
    if (provider.providercode() != code) continue;
    matched = true;
    products.assign(provider.products().begin(), provider.products().end());
    loadListMenhGia(products);
    viewProviderClicked(provider.providerid());
  }
  // A code that no provider has, which a value left in Common may turn out to be, empties the
  // list; the rate table is then reloaded with no products below.
  if (!matched) dropDownList->removeAllItems();
  const bool offered = std::any_of(products.begin(), products.end(),
                                   [this](const BINCardProduct& p) { return p.parvalue() == selectedValue; });
  // With 50000 chosen, a provider offering 10000 and 20000 resets the choice to -1 and brings the
  // prompt back; one that also offers 50000 keeps both choice and label. -1 stands for no choice,
  // and submit() tests for it.
  if (selectedValue != -1 && !offered) {
    selectedValue = -1;
    valueLabel->setString(kit::text("SELECT_TAG_TYPE"));
  }
  reloadTableViewData(products);
}

void NodeNapGold::menuItemProviderCallBack(Ref*, TouchEventType event, const BINCardProvider& provider) {
  if (event != TouchEventType::ENDED) return;
  chooseProvider(provider.providercode());
}

void NodeNapGold::menuItemProductCallBack(Ref*, TouchEventType event, int parValue) {
  if (event != TouchEventType::ENDED) return;
  // Stored as the number that submit() sends; the label only shows it formatted.
  selectedValue = parValue;
  valueLabel->setString(kit::textf("THE_FORMAT", Common::convertIntToMoneyView(parValue)));
  dropDownLayer->setVisible(false);
}

// Serves the value button, the submit button and the captcha refresh, told apart by their tags.
// Only the end of a touch acts, so one tap counts once.
void NodeNapGold::menuPopupCallBack(Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kDropDownTag:
      if (dropDownLayer->isVisible()) {
        dropDownLayer->setVisible(false);
      } else {
        dropDownLayer->setVisible(true);
        // The list keeps its scroll position while hidden, so each opening starts again at the
        // first value.
        dropDownList->jumpToTop();
      }
      break;
    case kSubmitTag:
      submit();
      break;
    case kCaptchaRefreshTag:
      askCaptcha();
      break;
    default:
      break;
  }
}

// Does nothing while a redeem is waiting. Otherwise it cleans the typed text, checks it and hands
// the request over; the answer comes later through onPurchase().
void NodeNapGold::submit() {
  if (PendingRequests::shared().isPending(message_type::kPurchaseMoney)) return;
  // Pasted card digits bring spaces along; the boxes stay plain so that the
  // player can check them against the card.
  const std::string serial = typed::clean(serialBox->getText(), typed::Kind::Token);
  const std::string pin = typed::clean(pinBox->getText(), typed::Kind::Token);
  const std::string captcha = captchaBox ? typed::clean(captchaBox->getText(), typed::Kind::Token) : std::string();
  // The first failed check decides the message, and later ones are not looked at: with an empty
  // pin and no value chosen, the player is asked for the pin only. The lengths are those of the
  // cleaned text, and emptiness is tested before them so that it gets its own message.
  const char* refusal = nullptr;
  if (pin.empty()) {
    refusal = "TXT_PLS_CARD_CODE";
  } else if (serial.empty()) {
    refusal = "TXT_PLS_SERIAL";
  } else if (securityCheck && (captcha.empty() || securityKey.empty())) {
    // An answer is of no use without the key of its challenge, so a missing key is refused in the
    // same way, for instance while a new challenge is on its way.
    refusal = "TXT_PLS_RESULT";
  } else if (lengthOutside(serial) || lengthOutside(pin)) {
    refusal = "INVALID_SERIA";
  } else if (selectedValue == -1) {
    refusal = "TAG_TYPE_IS_NOT_SELECTED";
  }
  if (refusal) {
    showMessage(kit::text(refusal));
    return;
  }
  PendingRequests::Request redeem;
  // Everything is captured by value and nothing refers to this node, so the request stays complete
  // if the boxes change or the tab closes.
  redeem.send = [provider = providerCode, serial, pin, key = securityKey, captcha, value = selectedValue] {
    table::senders().getPurchaseMoneyMessageFromServer(provider, serial, pin, key, captcha, value, true);
  };
  PendingRequests::shared().sendOnce(message_type::kPurchaseMoney, std::move(redeem));
  // Holds the button at once instead of at the next update().
  showRedeemWaiting();
}

void NodeNapGold::showMessage(const std::string& text) { kit::showMessageBox(text); }

void NodeNapGold::onPurchase() {
  Reply<BINPurchaseMoneyResponse> reply = takeReply<BINPurchaseMoneyResponse>(message_type::kPurchaseMoney);
  if (!reply) return;
  // A redeemed card is taken out of the boxes, while a refused one stays there for the player to
  // correct. The boxes need no null check, since initContent() starts the polling only when both
  // exist.
  if (reply->responsecode()) {
    serialBox->setText("");
    pinBox->setText("");
  }
  showMessage(reply->message());
}

void NodeNapGold::onCaptcha() {
  Reply<BINCaptchaResponse> reply = captchas.takeNewest();
  if (!reply) return;
  // After a refusal the text and the key stay as empty as askCaptcha() left them; the refresh
  // button can ask again.
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  const BINCaptcha& captcha = reply->captcha();
  // Text and key come from the same reply and have to be replaced together, because submit() sends
  // the key with the answer to the text shown.
  setCaptchaText(captcha.captchachallenge());
  setSecurityKey(captcha.securitykey());
}

void NodeNapGold::onConfig() {
  Reply<BINCardConfigResponse> reply = takeReply<BINCardConfigResponse>(message_type::kCardConfig);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  // The rate rows go first, so a reply without providers leaves none standing. The security
  // setting is applied before the provider check for the same reason: it counts even when the list
  // is empty.
  reloadTableViewData({});
  securityCheck = reply->enablesecuritycheck();
  setEnableSecurityCheck(securityCheck);
  // The default below reads provider 0 and the cell width is divided by the count, so at least one
  // is needed.
  if (reply->providers_size() == 0) return;

  providerBar->removeAllChildren();
  providers.clear();
  Common* common = Common::getInstance();
  std::string code = reply->providers(0).providercode();
  // A provider left in Common goes before the first of the reply. It is used once: clearing it
  // lets the next configuration start with its own first provider.
  if (!common->getProvider().empty()) {
    code = common->getProvider();
    common->setProvider(std::string());
  }
  const Size bar = providerBar->getContentSize();
  // Equal cells with each button in the middle of its own: three providers on a bar 900 wide get
  // 300 each and stand at 150, 450 and 750.
  const float cell = bar.width / static_cast<float>(reply->providers_size());
  for (int i = 0; i < reply->providers_size(); ++i) {
    const BINCardProvider& provider = reply->providers(i);
    MButton* button = getItemNhaMang(provider);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(Vec2(cell * (static_cast<float>(i) + 0.5f), bar.height * 0.5f));
    providerBar->addChild(button);
    // Kept beyond the reply, because each later provider tap searches this list for its products.
    providers.push_back(provider);
  }
  // Has to follow the loop, as it searches the stored providers and marks a button that must
  // already be in the bar.
  chooseProvider(code);
}
