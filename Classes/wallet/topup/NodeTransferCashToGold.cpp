/*
 * Lists the server's gold packages in a scrolling grid and buys one for cash after a confirmation;
 * it also draws a display-only cell for an SMS syntax with the same helpers. initPanel starts
 * polling and sends the configuration request, onConfig rebuilds the grid from the reply, and
 * onPurchase reports the result of a purchase. A released cell goes through buttonCallBack to a
 * confirmation that carries its product, and onEvent sends the purchase request. The panel stores
 * no products: the cells and the confirmation hold the data.
 */
#include "topup/NodeTransferCashToGold.h"

#include <algorithm>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "topup/NodeSms.h"
#include "topup/TopupAmounts.h"

using namespace engine;

namespace {

const Color3B kAmountColour(255, 214, 0);

// Turns a position counted from 0 into a picture number counted from 1 and capped at the last
// picture: 0 gives 1, 7 gives 8 and 12 also gives 8.
std::string iconName(int index) {
  return formatText(NodeTransferCashToGold::kIconFormat, std::min(index + 1, NodeTransferCashToGold::kIconCount));
}

// The hot mark and the promotion badge of an offer cell.
void addPromotion(Node* cell, int promotion, float badgeTextDivisor) {
  // Everything is placed by the cell's content size, so the cell must have its final size before
  // this is called.
  const Size size = cell->getContentSize();
  Sprite* hot = MSprite::create(NodeSms::kHotPicture);
  hot->setName(NodeSms::kHotName);
  hot->setAnchorPoint(Vec2::ZERO);
  // Anchored at its lower left corner, the mark is lowered by its own height so that its top lies
  // at 79% of the cell: in a cell 200 high, a mark of 40 sits at 158 - 40 = 118.
  hot->setPosition(Vec2(0, size.height * 0.79f - hot->getContentSize().height));
  cell->addChild(hot);
  Sprite* badge = MSprite::create(NodeSms::kBadgePicture);
  badge->setName(NodeSms::kBadgeName);
  const Size badgeSize = badge->getContentSize();
  badge->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
  badge->setPosition(
      Vec2(size.width - badgeSize.width * 1.27f, hot->getPositionY() + hot->getContentSize().height * 0.5f));
  cell->addChild(badge);
  // A larger divisor makes smaller text: on a badge 30 high, 3 gives size 10 and 2.5 gives size
  // 12.
  Label* label = MLabel::create("+" + std::to_string(promotion) + " %", badgeSize.height / badgeTextDivisor, true);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  label->setPosition(Vec2(badgeSize.width * 0.5f, badgeSize.height * 0.5f));
  badge->addChild(label);
}

// One text near the top or the bottom edge of a cell.
Label* edgeLabel(Node* cell, const std::string& text, float size, bool top, const Color3B& colour) {
  const Size cellSize = cell->getContentSize();
  Label* label = MLabel::create(text, size, colour, false);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Both positions are 12% of the height away from their edge: in a cell 200 high the text is
  // centred at 176 or at 24.
  label->setPosition(Vec2(cellSize.width * 0.5f, top ? cellSize.height * 0.88f : cellSize.height * 0.12f));
  cell->addChild(label);
  return label;
}

}  // namespace

NodeTransferCashToGold* NodeTransferCashToGold::create(float width, float height) {
  auto* panel = new NodeTransferCashToGold();
  // initPanel runs as an argument, so the panel is built and its request sent before the helper
  // sees the outcome. The result may be null if initialisation failed.
  return autoreleaseIfInitialised(panel, panel->initPanel(width, height));
}

// Covers a panel destroyed without onExit; otherwise its popup would outlive the listener it was
// given.
NodeTransferCashToGold::~NodeTransferCashToGold() { closeConfirmation(); }

bool NodeTransferCashToGold::initPanel(float width, float height) {
  if (!Node::init()) return false;
  setContentSize(Size(width, height));
  scrollView = ui::ScrollView::create();
  scrollView->setContentSize(Size(width, height));
  scrollView->setDirection(ui::ScrollView::Direction::VERTICAL);
  scrollView->setScrollBarEnabled(false);
  scrollView->setBounceEnabled(true);
  scrollView->setInertiaScrollEnabled(true);
  scrollView->setTouchEnabled(true);
  scrollView->getInnerContainer()->setPosition(Vec2(0, height * 4.f));
  addChild(scrollView);
  scheduleUpdate();
  // The reply is collected by update, which is why the panel is scheduled as well; until then the
  // grid is empty.
  table::senders().getGoldConfigRequest(kConfigType);
  return true;
}

// Polling stops first, so no reply is handled while the panel is being taken down.
void NodeTransferCashToGold::onExit() {
  unscheduleUpdate();
  closeConfirmation();
  Node::onExit();
}

void NodeTransferCashToGold::closeConfirmation() { closeHeldConfirm(confirmation); }

// The two replies arrive independently of each other, so both are looked for on every call.
void NodeTransferCashToGold::update(float) {
  onConfig();
  onPurchase();
}

// Replaces the grid only if the reply succeeded and has products; a refused or empty one leaves
// the present cells in place. The message is shown in either case.
void NodeTransferCashToGold::onConfig() {
  Reply<BINGoldConfigResponse> reply = takeReply<BINGoldConfigResponse>(message_type::kGoldConfig);
  if (!reply) return;
  if (reply->responsecode() && reply->goldproducts_size() > 0) {
    scrollView->removeAllChildren();
    // Serves only to measure the cell picture before any cell exists and is never added to the
    // panel. Without it the size falls back to zero.
    Sprite* probe = MSprite::create(kCellPicture);
    const Size cell = probe ? probe->getContentSize() : Size();
    const int n = reply->goldproducts_size();
    // Rounds up to whole rows: 9 products give (9 + 3) / 4 = 3 rows, 8 give 2.
    const int rows = (n + kPerRow - 1) / kPerRow;
    const float width = getContentSize().width;
    scrollView->setInnerContainerSize(Size(width, static_cast<float>(rows) * (cell.height + kRowGap)));
    // Taken from the scroll view rather than from the sum above, so that the first row starts at
    // the container's real top.
    const float innerHeight = scrollView->getInnerContainerSize().height;
    const float column = width / static_cast<float>(kPerRow);
    for (int i = 0; i < n; ++i) {
      MButton* button = getItemCell(i, reply->goldproducts(i));
      button->setAnchorPoint(Vec2::ZERO);
      // With a width of 800, a cell of 160 by 150 and an inner height of 480, product 5 is in
      // column 1 and row 1: x is 200 + 20 = 220, y is 480 - 160 * 2 = 160. The gap thus lies above
      // each row.
      button->setPosition(Vec2(column * static_cast<float>(i % kPerRow) + 0.5f * (column - cell.width),
                               innerHeight - (cell.height + kRowGap) * static_cast<float>(i / kPerRow + 1)));
      scrollView->addChild(button);
    }
  }
  if (reply->has_message()) kit::showMessageBox(reply->message());
}

// Only reports the outcome; a reply without a message is consumed silently, and the grid is not
// changed.
void NodeTransferCashToGold::onPurchase() {
  Reply<BINPurchaseGoldResponse> reply = takeReply<BINPurchaseGoldResponse>(message_type::kPurchaseGold);
  if (reply && reply->has_message()) kit::showMessageBox(reply->message());
}

// Puts the price in cash at the top and the gold, promotion included, at the bottom. The index
// only selects the icon.
MButton* NodeTransferCashToGold::getItemCell(int index, const BINGoldProduct& product) {
  MButton* button = MButton::create(kCellPicture, kCellTag, false);
  const Size size = button->getContentSize();
  Sprite* icon = MSprite::create(iconName(index));
  icon->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  icon->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
  button->addChild(icon);
  const float font = size.height / 10.5f;
  edgeLabel(button, Common::numberFormat(product.cashvalue()) + kit::text("TXT_ZUP_SPACE"), font, true,
            kAmountColour);
  edgeLabel(button,
            Common::numberFormat(topup::promotedCash(product.goldvalue(), product.promotion())) +
                kit::text("TXT_COIN_SPACE"),
            font, false, kAmountColour);
  if (product.promotion() > 0) addPromotion(button, product.promotion(), 3.f);
  // The product belongs to the reply, a local of onConfig that is gone by the time of a tap, so
  // the listener keeps a copy.
  BINGoldProduct copy = product;
  button->addTouchEventListener(
      [this, copy](Ref* sender, TouchEventType event) { buttonCallBack(sender, event, copy); });
  return button;
}

std::string NodeTransferCashToGold::question(const BINGoldProduct& product) {
  const std::string cash = Common::numberFormatWithCommas(product.cashvalue());
  const std::string gold =
      Common::numberFormatWithCommas(topup::promotedCash(product.goldvalue(), product.promotion()));
  // Same limit as in the cell: a promotion of 0 or less shows no badge there and gets the plain
  // question here.
  if (product.promotion() < 1) return kit::textf("TXT_TRANSFER_C_TO_G", cash, gold);
  // The percent sign is an argument of its own, so the translated text need not contain a literal
  // one.
  return kit::textf("TXT_TRANSFER_C_TO_G_SP", cash, gold, product.promotion(), std::string("%"));
}

void NodeTransferCashToGold::buttonCallBack(Ref*, TouchEventType event, const BINGoldProduct& product) {
  if (event != TouchEventType::ENDED) return;
  showHeldConfirm(confirmation, this, kit::text("TITLE_POPUP_CONFIRM"), question(product), product);
}

void NodeTransferCashToGold::onEvent(int code, BINGoldProduct product) {
  // Only the product's id is sent, not the amounts shown in the question.
  if (code == eventCodes[0]) table::senders().getPurchaseGoldRequest(product.productid());
}

// ------------------------------------------------------------- SMS cell ----

SmsCell* SmsCell::createSmsCell(const BINSmsSyntax& syntax, int index) {
  auto* cell = new SmsCell();
  // build adds the children, so it runs only after init has succeeded; a failed init gives the
  // caller null.
  if (!autoreleaseIfInitialised(cell, cell->init())) return nullptr;
  cell->build(syntax, index);
  return cell;
}

bool SmsCell::init() { return Node::init(); }

void SmsCell::onExit() { Node::onExit(); }

void SmsCell::build(const BINSmsSyntax& syntax, int index) {
  Sprite* background = MSprite::create(kCellPicture);
  const Size size = background->getContentSize();
  // Has to come before edgeLabel and addPromotion, which read the size back from this node; with a
  // zero size the texts would all land in the corner.
  setContentSize(size);
  background->setAnchorPoint(Vec2::ZERO);
  addChild(background);
  Sprite* icon = MSprite::create(iconName(index));
  icon->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  icon->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
  addChild(icon);
  const float font = size.height / 10.f;
  edgeLabel(this, Common::convertIntToMoneyView(syntax.parvalue()), font, true, Color3B::WHITE);
  edgeLabel(this,
            Common::numberFormat(topup::promotedCash(syntax.cashvalue(), syntax.promotion())) + " " +
                Common::getInstance()->getCashMoneyName(),
            font, false, kAmountColour);
  // The divisor 2.5 makes the badge text slightly larger than in the gold cells, which use 3.
  if (syntax.promotion() > 0) addPromotion(this, syntax.promotion(), 2.5f);
}
