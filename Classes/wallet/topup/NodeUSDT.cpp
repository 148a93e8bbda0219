/*
 * Shows a deposit address and a table of USDT packages, both filled from one server reply.
 * createNode runs init and then initContent, which builds the widgets, sends the request and
 * starts polling; update stores the address and reloads the table. The table base asks the load
 * methods for titles, row texts and column widths. The address field is the reference for both the
 * edit box, which is reset to it after any change, and the copy button.
 */
#include "topup/NodeUSDT.h"

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "topup/TopupAmounts.h"

using namespace engine;

NodeUSDT* NodeUSDT::createNode(float width, float height, float textSize) {
  auto* node = new NodeUSDT();
  if (!autoreleaseIfInitialised(node, node->init())) return nullptr;
  node->initContent(width, height, textSize);
  return node;
}

NodeUSDT::~NodeUSDT() = default;

bool NodeUSDT::init() { return Node::init(); }

void NodeUSDT::initContent(float width, float height, float textSize) {
  (void)textSize;
  setContentSize(Size(width, height));
  Sprite* rate = MSprite::create(kRatePicture);
  const Size rateSize = rate->getContentSize();
  rate->setAnchorPoint(Vec2::ZERO);
  rate->setPosition(Vec2(0, height * 0.5f - rateSize.height * 0.5f));
  addChild(rate);
  // Sets up the table without products; update supplies them later.
  createView(rate, kRateHeaderPicture, 7, 0, false);

  Sprite* bar = MSprite::create(kAddressBarPicture);
  const Size barSize = bar->getContentSize();
  bar->setAnchorPoint(Vec2::ZERO);
  bar->setPosition(Vec2(rateSize.width * 1.17f, rate->getPositionY() + rateSize.height * 0.5f));
  addChild(bar);
  // The box may be missing, and the tab then still works: the address is stored and can be copied.
  addressBox = MEditBox::createUSDT(barSize * 0.8f, barSize.height * 0.6f);
  if (addressBox) {
    addressBox->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    addressBox->setPosition(Vec2(barSize.width * 0.1f, barSize.height * 0.5f));
    // Makes changes in the box arrive at editBoxTextChanged, which undoes them.
    addressBox->setDelegate(this);
    bar->addChild(addressBox);
  }
  Label* caption = MLabel::create("Địa chỉ nạp USDT của bạn là :",
                                  barSize.height * 0.4f, false);
  caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  caption->setPosition(Vec2(barSize.width * 0.5f, barSize.height * 1.17f));
  bar->addChild(caption);

  copyButton = MButton::create(kCopyPicture, "Copy mã", kCopyTag);
  copyButton->setAnchorPoint(Vec2::ZERO);
  // Centres the button under the bar, half a button height below it: for a bar at x 500, 400 wide,
  // and a button of 100, x is 500 + 200 - 50 = 650.
  copyButton->setPosition(Vec2(bar->getPositionX() + barSize.width * 0.5f - copyButton->getWidth() * 0.5f,
                               bar->getPositionY() - copyButton->getHeight() * 1.5f));
  copyButton->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  addChild(copyButton);

  table::senders().getUSDTRequest(kConfigType);
  scheduleUpdate();
}

void NodeUSDT::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// A refused reply shows its message, if there is one, and leaves address and table as they were. A
// successful one shows no message.
void NodeUSDT::update(float) {
  Reply<BINUSDTConfigResponse> reply = takeReply<BINUSDTConfigResponse>(message_type::kUsdtConfig);
  if (!reply) return;
  if (!reply->responsecode()) {
    if (!reply->message().empty()) {
      if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
    }
    return;
  }
  if (reply->has_wallettopup()) {
    // Stored before the box is set, because editBoxTextChanged compares against it and would
    // otherwise restore the old address.
    address = reply->wallettopup();
    if (addressBox) {
      restoring = true;
      addressBox->setText(address);
      restoring = false;
    }
  }
  reloadTableViewData({reply->usdtproducts().begin(), reply->usdtproducts().end()});
}

// Four columns; the row texts and the width shares below must keep the same number and order.
std::vector<std::string> NodeUSDT::loadTitleNamesTableView() {
  return {kit::text("TXT_USDT_TEXT"), kit::text("TXT_USDT_TYGIA"), kit::text("TXT_PROMOTION"),
          Common::getInstance()->getCashMoneyName()};
}

std::vector<std::string> NodeUSDT::loadDataRowContentTableView(BINUSDTProduct row) {
  // The cash column already includes the promotion shown beside it.
  return {topup::usdtText(row.usdtvalue()), topup::usdtText(row.exchangerate()), std::to_string(row.promotion()) + "%",
          Common::numberFormat(topup::promotedCash(row.cashvalue(), row.promotion()))};
}

// Shares of the table's width, which add up to 1.
std::vector<float> NodeUSDT::loadPercentColumnTableView() { return {0.2f, 0.35f, 0.2f, 0.25f}; }

void NodeUSDT::editBoxEditingDidBegin(ui::EditBox*) {}
void NodeUSDT::editBoxEditingDidEnd(ui::EditBox*) {}
void NodeUSDT::editBoxReturn(ui::EditBox*) {}

// Keeps the box read-only by writing the address back. The flag stops the nested change report
// that setText may cause, and text equal to the address needs no reset.
void NodeUSDT::editBoxTextChanged(ui::EditBox* box, const std::string& text) {
  if (restoring || box != addressBox || text == address) return;
  restoring = true;
  box->setText(address);
  restoring = false;
}

void NodeUSDT::menuPopupCallBack(Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<Node*>(sender);
  // Copies the stored address rather than the box's text, so a half-undone edit cannot reach the
  // clipboard.
  if (node && node->getTag() == kCopyTag) PlatformServices::copyToClipboard(address);
}
