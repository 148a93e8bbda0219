#include "transfer/NodeCashTransfer.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestWaiting.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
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

float shownWidth(const Label* label) { return label->getContentSize().width * label->getScaleX(); }
float rightEdge(const Label* label) { return label->getPositionX() + shownWidth(label); }

// What the tab sends of a typed id or amount: digits, pasted spaces gone.
std::string typedNumber(const ui::EditBox* box) { return typed::clean(box->getText(), typed::Kind::Token); }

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
  MEditBox::setFittedPlaceholder(idBox, kit::text("TXT_ID_USER_RECV"));
  idBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  idBox->setMaxLength(kIdMaxLength);
  idBox->setTag(kIdBoxTag);
  MEditBox::setFittedPlaceholder(amountBox, kit::text("TXT_DT_TRANSFER_ZUP_INPUT"));
  amountBox->setInputMode(ui::EditBox::InputMode::NUMERIC);
  amountBox->setMaxLength(kAmountMaxLength);
  amountBox->setTag(kAmountBoxTag);
  MEditBox::setFittedPlaceholder(contentBox, kit::text("TXT_NHAP_NOIDUNG_CHUYEN"));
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
  waitingLabel = rowLabel(this, wallet::waitingText(), size, Vec2(okButton->getRightPosition() + kGap,
                                                                   0.5f * okButton->getHeight()));
  waitingLabel->setColor(kValueColour);
  unseenTransfers = PendingRequests::shared().unseenEnds(message_type::kCashTransfer);
  showTransferWaiting();

  table::senders().getCashTransferConfigRequest(kConfigType);
  scheduleUpdate();
}

// Available cash, fee and minimum, each after the text before it, so that a
// longer amount never runs over its neighbour: the space before the fee
// gives way first, then the whole row shrinks to the tab's width.
void NodeCashTransfer::layoutSummaryRow() {
  Label* const row[] = {availableTitle, availableLabel, feeTitleLabel, feeValueLabel, minTitleLabel, minValueLabel};
  float texts = 0;
  for (Label* label : row) {
    label->setScale(1.f);
    texts += label->getContentSize().width;
  }
  const float titleGaps = 3.f * kGap;  // each title to its value
  const float least = 2.f * kGap;      // between the groups
  float spacer = std::max(least, std::min(0.12f * width, width - texts - titleGaps - least));
  if (texts + titleGaps + spacer + least > width && texts > 0) {
    const float scale = std::max(0.f, width - titleGaps - 2.f * least) / texts;
    for (Label* label : row) label->setScale(scale);
    spacer = least;
  }
  availableLabel->setPositionX(rightEdge(availableTitle) + kGap);
  feeTitleLabel->setPositionX(rightEdge(availableLabel) + spacer);
  feeValueLabel->setPositionX(rightEdge(feeTitleLabel) + kGap);
  minValueLabel->setPositionX(width);
  minTitleLabel->setPositionX(minValueLabel->getPositionX() - shownWidth(minValueLabel) - kGap);
}

void NodeCashTransfer::onExit() {
  unscheduleUpdate();
  closeConfirmation();
  requests.giveUp();
  lookups.giveUp();
  Node::onExit();
}

void NodeCashTransfer::update(float) {
  onLookup();
  onConfig();
  onTransfer();
  showTransferWaiting();
}

std::int64_t NodeCashTransfer::getSpendableCash() const {
  return availableCash - PendingRequests::shared().heldAmount(message_type::kCashTransfer);
}

void NodeCashTransfer::showTransferWaiting() {
  PendingRequests& pending = PendingRequests::shared();
  if (waitingLabel) waitingLabel->setVisible(pending.isPending(message_type::kCashTransfer));
  // A transfer whose answer nobody saw may or may not have moved the cash:
  // only the server's figure says.
  const std::uint64_t unseen = pending.unseenEnds(message_type::kCashTransfer);
  if (unseen != unseenTransfers) {
    unseenTransfers = unseen;
    table::senders().getCashTransferConfigRequest(kConfigType);
  }
}

void NodeCashTransfer::editBoxEditingDidBegin(ui::EditBox*) {}
void NodeCashTransfer::editBoxReturn(ui::EditBox*) {}

void NodeCashTransfer::editBoxTextChanged(ui::EditBox* box, const std::string&) {
  // A name shown for another id must never stand for the new one.
  if (box == idBox) clearRecipient();
}

void NodeCashTransfer::editBoxEditingDidEnd(ui::EditBox* box) {
  if (box == idBox) {
    if (!typed::isBlank(idBox->getText())) lookUp(typedNumber(idBox));
  } else if (box == amountBox) {
    amountEdited();
  }
}

void NodeCashTransfer::clearRecipient() {
  recipientId = 0;
  if (nameLabel) nameLabel->setString("");
}

void NodeCashTransfer::searchUserTransfer() {
  if (idBox && !typed::isBlank(idBox->getText())) lookUp(typedNumber(idBox));
}

void NodeCashTransfer::lookUp(const std::string& typed) {
  clearRecipient();
  const std::optional<std::int64_t> id = wallet::parseTypedNumber(typed);
  if (!id || *id == 0) {
    showPopupThongbao(kit::text("TXT_INVALID_USER_ID"));
    return;
  }
  // Cash sent to oneself would only pay the fee.
  if (*id == Common::getInstance()->getUserId()) {
    showPopupThongbao(kit::text("TXT_TRANSFER_TO_SELF"));
    return;
  }
  table::senders().getFindUserByIdRequest(*id);
  lookups.sent({message_type::kFindUserById});
}

void NodeCashTransfer::onLookup() {
  std::optional<replies::Answer<BINFindUserByIdResponse>> answer =
      lookups.take<BINFindUserByIdResponse>(message_type::kFindUserById);
  if (!answer || !answer->answered()) return;
  const Reply<BINFindUserByIdResponse>& reply = answer->reply;
  const std::optional<std::int64_t> typedId = wallet::parseTypedNumber(typedNumber(idBox));
  // Only the user the box names is confirmed; a reply for an id typed
  // before confirms nobody.
  if (reply->responsecode() && reply->has_userinfo() && typedId && *typedId != 0 &&
      *typedId != Common::getInstance()->getUserId() && reply->userinfo().userid() == *typedId) {
    recipientId = *typedId;
    nameLabel->setString(reply->userinfo().displayname());
  } else {
    recipientId = 0;
    nameLabel->setString(kit::text("TXT_USER_NOT_EXIST"));
  }
  nameLabel->setPositionY(idFrame->getPositionY() - 0.5f * nameLabel->getContentSize().height);
}

void NodeCashTransfer::resetFee(const std::string& prefix) {
  feeValueLabel->setString(prefix + kit::text("TXT_DEFAULT_FEES"));
  layoutSummaryRow();
}

void NodeCashTransfer::showFee(std::int64_t amount) {
  feeValueLabel->setString(zup(wallet::transferFee(tax, amount)));
  layoutSummaryRow();
}

void NodeCashTransfer::amountEdited() {
  const std::string text = typedNumber(amountBox);
  if (text.empty()) return;
  const std::optional<std::int64_t> amount = wallet::parseTypedNumber(text);
  if (!amount) {
    amountBox->setText("");
    resetFee(" ");
    showPopupThongbao(kit::text("TXT_CHOISE_OR_INPUT_MON_TRANSFER"));
    return;
  }
  if (*amount > getSpendableCash()) {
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
  if (typed::isBlank(idBox->getText())) {
    showPopupThongbao(kit::text("TXT_ID_USER_RECV"));
    return;
  }
  const std::optional<std::int64_t> typedId = wallet::parseTypedNumber(typedNumber(idBox));
  if (recipientId == 0 || !typedId || *typedId != recipientId) {
    showPopupThongbao(kit::text("TXT_SEARCH_RECIPIENT"));
    return;
  }
  const std::optional<std::int64_t> amount = wallet::parseTypedNumber(typedNumber(amountBox));
  if (!amount || *amount <= 0) {
    showPopupThongbao(kit::text("TXT_CHOISE_OR_INPUT_MON_TRANSFER"));
    return;
  }
  if (*amount < minCashTransfer) {
    showPopupThongbao(kit::text("TXT_MIN_CASH_TRANSFER") + " " + zup(minCashTransfer));
    return;
  }
  if (*amount > getSpendableCash()) {
    showPopupThongbao(kit::text("MSG_NOT_ENOUGH"));
    return;
  }
  showFee(*amount);
  // A note of spaces alone says nothing: it goes as none.
  pending = PendingTransfer{recipientId, *amount, typed::outgoing(contentBox, typed::Kind::Line).value_or(""),
                            securityCheck};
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
  // The balance may have moved while the confirmation was open.
  if (transfer.amount > getSpendableCash()) {
    showPopupThongbao(kit::text("MSG_NOT_ENOUGH"));
    return;
  }
  PendingRequests::Request request;
  request.send = [transfer, securityCode, captchaKey, captcha] {
    table::senders().getCashTransferRequest(transfer.amount, transfer.recipientId, securityCode, captchaKey, captcha,
                                            transfer.description);
  };
  request.amount = transfer.amount;
  request.owner = requests.id();
  // One still waiting for its answer goes first; this one follows it.
  PendingRequests::shared().submit(message_type::kCashTransfer, std::move(request));
  showTransferWaiting();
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
  const PendingRequests::Answer answer = PendingRequests::shared().lastAnswer(message_type::kCashTransfer);
  engine::log("cash transfer response: %s", reply->responsecode() ? "done" : "refused");
  showPopupThongbao(reply->message());
  if (!reply->responsecode()) return;
  // Until the server's figure comes, the cash it moved is gone from ours.
  if (answer.matched && answer.owner == requests.id()) {
    availableCash -= answer.amount;
    availableLabel->setString(zup(availableCash));
    layoutSummaryRow();
  }
  amountBox->setText("");
  resetFee("");
  // The server's figure replaces ours: it knows the fee and other changes.
  table::senders().getCashTransferConfigRequest(kConfigType);
}

void NodeCashTransfer::showPopupThongbao(const std::string& text) { kit::showMessageBox(text); }
