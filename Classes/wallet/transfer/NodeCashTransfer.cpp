#include "transfer/NodeCashTransfer.h"

#include <algorithm>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "cash_transfer.pb.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "friend.pb.h"
#include "security/NodeConfirmSecurity.h"
#include "transfer/TransferInput.h"
#include "user_info.pb.h"

using namespace engine;

namespace {

const Color3B kNameColour(255, 214, 0);
const Color3B kValueColour(255, 211, 0);
constexpr float kGap = 10.f;

std::string zup(std::int64_t value) { return Common::numberFormatWithCommas(value) + " " + kit::text("TXT_ZUP"); }

Label* rowLabel(Node* parent, const std::string& text, float size, Vec2 position) {
  Label* label = MLabel::create(text, size, false);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  label->setPosition(position);
  parent->addChild(label);
  return label;
}

float rightEdge(const Label* label) { return label->getPositionX() + label->getContentSize().width; }

}  // namespace

NodeCashTransfer::~NodeCashTransfer() { closeConfirmation(); }

bool NodeCashTransfer::init() {
  if (!Node::init()) return false;
  setTag(kTabTag);
  return true;
}

ui::EditBox* NodeCashTransfer::addRow(const std::string& titleKey, float y, float boxTextSize, float labelSize) {
  Label* title = rowLabel(this, kit::text(titleKey), labelSize, Vec2(0.2f * width, y));
  Sprite* frame = MSprite::create(kEditFramePicture);
  if (!frame) return nullptr;
  if (frameX <= 0) frameX = title->getPositionX() + 1.2f * title->getContentSize().width;
  frame->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  frame->setPosition(frameX, y);
  addChild(frame);
  if (!idFrame) idFrame = frame;
  const Size frameSize = frame->getContentSize();
  ui::EditBox* box = MEditBox::create(frameSize * 0.8f, boxTextSize);
  if (!box) return nullptr;
  box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  box->setPosition(Vec2(0.5f * frameSize.width, 0.5f * frameSize.height));
  box->setDelegate(this);
  frame->addChild(box);
  return box;
}

void NodeCashTransfer::initContent(float w, float h, float size) {
  width = w;
  height = h;
  textSize = size;
  const float step = h / 5.f;
  const float labelSize = 1.2f * size;
  const float row1 = h - 0.5f * step;

  idBox = addRow("TXT_ID_TRANSFER_ZUP", row1, size, labelSize);
  amountBox = addRow("TXT_DT_TRANSFER_ZUP", row1 - step, size, labelSize);
  contentBox = addRow("TXT_NOIDUNG_CHUYEN", row1 - 2.f * step, size, labelSize);
  if (!idBox || !amountBox || !contentBox) return;
  idBox->setPlaceHolder(kit::text("TXT_ID_USER_RECV"));
  idBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  idBox->setMaxLength(kIdMaxLength);
  idBox->setTag(kIdBoxTag);
  amountBox->setPlaceHolder(kit::text("TXT_DT_TRANSFER_ZUP_INPUT"));
  amountBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  amountBox->setMaxLength(kAmountMaxLength);
  amountBox->setTag(kAmountBoxTag);
  contentBox->setPlaceHolder(kit::text("TXT_NHAP_NOIDUNG_CHUYEN"));
  contentBox->setPlaceholderFontColor(Color3B::WHITE);
  contentBox->setFontColor(Color3B::WHITE);
  contentBox->setMaxLength(wallet::transferSettings().descriptionMaxChars);
  contentBox->setTag(kContentBoxTag);

  searchButton = MButton::create(kSearchPicture, kSearchTag, false);
  searchButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  searchButton->setPosition(
      Vec2(idFrame->getPositionX() + idFrame->getContentSize().width + 0.5f * searchButton->getWidth(), row1));
  searchButton->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  addChild(searchButton);

  const float searchRight = searchButton->getPositionX() + searchButton->getWidth();
  nameLabel = MLabel::create("", size, kNameColour, true);
  nameLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
  nameLabel->setDimensions(std::max(0.f, w - searchRight - 20.f), 2.5f * size);
  nameLabel->setAnchorPoint(Vec2::ZERO);
  nameLabel->setPosition(searchRight + kGap, row1 - 0.5f * nameLabel->getContentSize().height);
  addChild(nameLabel);

  summaryY = row1 - 3.f * step;
  availableTitle = rowLabel(this, kit::text("TXT_DT_TRANSFER_ZUP_CAN"), size, Vec2(0, summaryY));
  availableLabel = rowLabel(this, "0", size, Vec2(0, summaryY));
  availableLabel->setColor(kValueColour);
  feeTitleLabel = rowLabel(this, kit::text("TXT_FEES_TRANSACTION"), size, Vec2(0, summaryY));
  feeValueLabel = rowLabel(this, kit::text("TXT_DEFAULT_FEES"), size, Vec2(0, summaryY));
  feeValueLabel->setColor(kValueColour);
  minValueLabel = rowLabel(this, "", size, Vec2(w, summaryY));
  minValueLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
  minValueLabel->setColor(kValueColour);
  minTitleLabel = rowLabel(this, kit::text("TXT_MIN_CASH_TRANSFER"), size, Vec2(w, summaryY));
  minTitleLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
  layoutSummaryRow();

  okButton = MButton::create(kOkPicture, kit::text("TXT_OK"), kOkTag);
  okButton->setPosition(Vec2(0.5f * w - 0.5f * okButton->getWidth(), 0));
  okButton->addTouchEventListener([this](Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
  addChild(okButton);

  table::senders().getCashTransferConfigRequest(kConfigType);
  scheduleUpdate();
}

// Available cash, fee and minimum, each after the text before it, so that a
// longer amount never runs over its neighbour.
void NodeCashTransfer::layoutSummaryRow() {
  availableLabel->setPositionX(rightEdge(availableTitle) + kGap);
  feeTitleLabel->setPositionX(rightEdge(availableLabel) + 0.12f * width);
  feeValueLabel->setPositionX(rightEdge(feeTitleLabel) + kGap);
  minTitleLabel->setPositionX(minValueLabel->getPositionX() - minValueLabel->getContentSize().width - kGap);
}

void NodeCashTransfer::onExit() {
  unscheduleUpdate();
  closeConfirmation();
  Node::onExit();
}

void NodeCashTransfer::update(float) {
  onLookup();
  onConfig();
  onTransfer();
}

void NodeCashTransfer::editBoxEditingDidBegin(ui::EditBox*) {}
void NodeCashTransfer::editBoxReturn(ui::EditBox*) {}

void NodeCashTransfer::editBoxTextChanged(ui::EditBox* box, const std::string&) {
  // A name shown for another id must never stand for the new one.
  if (box == idBox) clearRecipient();
}

void NodeCashTransfer::editBoxEditingDidEnd(ui::EditBox* box) {
  if (box == idBox) {
    if (!idBox->getText().empty()) lookUp(idBox->getText());
  } else if (box == amountBox) {
    amountEdited();
  }
}

void NodeCashTransfer::clearRecipient() {
  recipientId = 0;
  if (nameLabel) nameLabel->setString("");
}

void NodeCashTransfer::searchUserTransfer() {
  if (idBox && !idBox->getText().empty()) lookUp(idBox->getText());
}

void NodeCashTransfer::lookUp(const std::string& typed) {
  clearRecipient();
  const std::optional<std::int64_t> id = wallet::parseTypedNumber(typed);
  if (!id || *id == 0) {
    showPopupThongbao(kit::text("TXT_INVALID_USER_ID"));
    return;
  }
  table::senders().getFindUserByIdRequest(*id);
}

void NodeCashTransfer::onLookup() {
  Reply<BINFindUserByIdResponse> reply = takeReply<BINFindUserByIdResponse>(message_type::kFindUserById);
  if (!reply) return;
  const std::optional<std::int64_t> typed = wallet::parseTypedNumber(idBox->getText());
  // Only the user the box names is confirmed; a reply for an id typed
  // before confirms nobody.
  if (reply->responsecode() && reply->has_userinfo() && typed && *typed != 0 &&
      reply->userinfo().userid() == *typed) {
    recipientId = *typed;
    nameLabel->setString(reply->userinfo().displayname());
  } else {
    recipientId = 0;
    nameLabel->setString(kit::text("TXT_USER_NOT_EXIST"));
  }
  nameLabel->setPositionY(idFrame->getPositionY() - 0.5f * nameLabel->getContentSize().height);
}

void NodeCashTransfer::resetFee(const std::string& prefix) {
  feeValueLabel->setString(prefix + kit::text("TXT_DEFAULT_FEES"));
}

void NodeCashTransfer::showFee(std::int64_t amount) {
  feeValueLabel->setString(zup(wallet::transferFee(tax, amount)));
  feeValueLabel->setPositionX(rightEdge(feeTitleLabel));
}

void NodeCashTransfer::amountEdited() {
  const std::string text = amountBox->getText();
  if (text.empty()) return;
  const std::optional<std::int64_t> amount = wallet::parseTypedNumber(text);
  if (!amount) {
    amountBox->setText("");
    resetFee(" ");
    showPopupThongbao(kit::text("TXT_CHOISE_OR_INPUT_MON_TRANSFER"));
    return;
  }
  if (*amount > availableCash) {
    amountBox->setText("");
    resetFee(" ");
    showPopupThongbao(kit::text("MSG_NOT_ENOUGH"));
    return;
  }
  amountBox->setText(std::to_string(*amount));
  showFee(*amount);
}

void NodeCashTransfer::menuPopupCallBack(Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  if (node->getTag() == kOkTag) {
    confirm();
  } else if (node->getTag() == kSearchTag) {
    searchUserTransfer();
  }
}

void NodeCashTransfer::confirm() {
  if (idBox->getText().empty()) {
    showPopupThongbao(kit::text("TXT_ID_USER_RECV"));
    return;
  }
  const std::optional<std::int64_t> typedId = wallet::parseTypedNumber(idBox->getText());
  if (recipientId == 0 || !typedId || *typedId != recipientId) {
    showPopupThongbao(kit::text("TXT_SEARCH_RECIPIENT"));
    return;
  }
  const std::optional<std::int64_t> amount = wallet::parseTypedNumber(amountBox->getText());
  if (!amount || *amount <= 0) {
    showPopupThongbao(kit::text("TXT_CHOISE_OR_INPUT_MON_TRANSFER"));
    return;
  }
  if (*amount < minCashTransfer) {
    showPopupThongbao(kit::text("TXT_MIN_CASH_TRANSFER") + " " + zup(minCashTransfer));
    return;
  }
  if (*amount > availableCash) {
    showPopupThongbao(kit::text("MSG_NOT_ENOUGH"));
    return;
  }
  showFee(*amount);
  pending = PendingTransfer{recipientId, *amount, contentBox->getText(), securityCheck};
  const std::string text = kit::text("TXT_VALUE_XUCHUYEN1") + Common::numberFormatWithCommas(*amount) +
                           kit::text("TXT_VALUE_XUCHUYEN2") + nameLabel->getString() +
                           kit::text("TXT_VALUE_XUCHUYEN3") + feeValueLabel->getString();
  openConfirmation(text, securityCheck);
}

void NodeCashTransfer::openConfirmation(const std::string& text, bool security) {
  closeConfirmation();
  const std::string title = kit::text("TITLE_POPUP_CONFIRM");
  if (security) {
    auto* dialog = NodeConfirmSecurity<int>::create(this, title, text);
    if (!dialog) return;
    dialog->okCode = eventCodes[kSecurityOkCodeIndex];
    dialog->showDlg(true);
    confirmation = dialog;
  } else {
    auto* dialog = NodeConfirm<int>::create(this, title, text);
    if (!dialog) return;
    dialog->okCode = eventCodes[kPlainOkCodeIndex];
    dialog->showDlg(true);
    confirmation = dialog;
  }
  confirmation->retain();
}

// The dialog reports to this node: it must not outlive it.
void NodeCashTransfer::closeConfirmation() {
  if (!confirmation) return;
  Node* dialog = confirmation;
  confirmation = nullptr;
  if (dialog->getParent()) {
    if (auto* plain = dynamic_cast<NodeConfirm<int>*>(dialog)) {
      plain->dissappear();
    } else if (auto* secure = dynamic_cast<SecurityConfirmDialog*>(dialog)) {
      secure->dissappear();
      dialog->removeFromParentAndCleanup(true);
    }
  }
  dialog->release();
}

void NodeCashTransfer::onEvent(int code, int) {
  if (code != eventCodes[kPlainOkCodeIndex] || !pending || pending->security) return;
  const PendingTransfer transfer = *pending;
  pending.reset();
  send(transfer, "", "", "");
}

void NodeCashTransfer::onEvent(int code, int, std::string securityCode, std::string captchaKey, std::string captcha) {
  if (code != eventCodes[kSecurityOkCodeIndex] || !pending || !pending->security) return;
  const PendingTransfer transfer = *pending;
  pending.reset();
  send(transfer, securityCode, captchaKey, captcha);
}

void NodeCashTransfer::send(const PendingTransfer& transfer, const std::string& securityCode,
                            const std::string& captchaKey, const std::string& captcha) {
  table::senders().getCashTransferRequest(transfer.amount, transfer.recipientId, securityCode, captchaKey, captcha,
                                          transfer.description);
}

void NodeCashTransfer::onConfig() {
  Reply<BINCashTransferConfigResponse> reply =
      takeReply<BINCashTransferConfigResponse>(message_type::kCashTransferConfig);
  if (!reply) return;
  if (reply->responsecode()) {
    securityCheck = reply->enablesecuritycheck();
    tax = reply->tax();
    availableCash = reply->avaiablecash();
    minCashTransfer = reply->mincashtransfer();
    availableLabel->setString(zup(availableCash));
    resetFee("");
    minValueLabel->setString(zup(minCashTransfer));
    layoutSummaryRow();
  }
  showPopupThongbao(reply->message());
}

void NodeCashTransfer::onTransfer() {
  Reply<BINCashTransferResponse> reply = takeReply<BINCashTransferResponse>(message_type::kCashTransfer);
  if (!reply) return;
  engine::log("cash transfer response: %s", reply->responsecode() ? "done" : "refused");
  showPopupThongbao(reply->message());
  if (!reply->responsecode()) return;
  amountBox->setText("");
  resetFee("");
  // The server's figure replaces ours: it knows the fee and other changes.
  table::senders().getCashTransferConfigRequest(kConfigType);
}

void NodeCashTransfer::showPopupThongbao(const std::string& text) { kit::showMessageBox(text); }
