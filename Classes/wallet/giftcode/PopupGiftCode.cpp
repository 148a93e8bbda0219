/*
 * Builds a popup's two tabs, one that sends a typed code and one that lists the codes received.
 * Each tab node sends through the table senders, notes the request in its own RequestOwner and
 * polls that owner from update() for the answer. Whether a code still waits is asked of the shared
 * book instead, so that state outlives the tab node that sent it. Selecting the other tab removes
 * the current node and builds a new one.
 */
#include "PopupGiftCode.h"

#include <optional>

#include "Common.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestWaiting.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TypedText.h"
#include "UIKit.h"
#include "engine/Log.h"
#include "history/HistoryTables.h"
#include "mail/NodeReadMail.h"

// --- entering a code ---

NodeGiftCode::~NodeGiftCode() = default;

void NodeGiftCode::initContent(float width, float height, float fontSize) {
  setContentSize(engine::Size(width, height));
  engine::Sprite* frame = MSprite::create(kEditFrame);
  const engine::Size frameSize = frame->getContentSize();
  frame->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  frame->setPosition(0.5f * width, 0.7f * height);
  addChild(frame);

  codeBox = MEditBox::create(engine::Size(0.8f * frameSize.width, 0.8f * frameSize.height), fontSize);
  MEditBox::setFittedPlaceholder(codeBox, kit::text("ENTER_GIFTCODE_"));
  codeBox->setMaxLength(kMaxLength);
  codeBox->setDelegate(this);
  codeBox->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  codeBox->setPosition(0.5f * frameSize.width, 0.5f * frameSize.height);
  frame->addChild(codeBox);

  confirmButton =
      MButton::create("533929e24532729ec403143a6cdd1998/btn_blue.txt", kit::text("TITLE_POPUP_CONFIRM"), kConfirmTag);
  confirmButton->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  confirmButton->setPosition(0.5f * width, 0.5f * height - 0.5f * confirmButton->getContentSize().height);
  confirmButton->addTouchEventListener(
      [this](engine::Ref* sender, TouchEventType type) { menuPopupCallBack(sender, type); });
  addChild(confirmButton);
  // A code sent from an earlier tab may still wait, so the button gets its right look here, before
  // the first update().
  showRedeemWaiting();
  scheduleUpdate();
}

// A code being redeemed, from this tab or one closed since, holds the
// button until the server has answered: its answer does not say which code
// it answers.
bool NodeGiftCode::isRedeemWaiting() { return replies::book::waiting(message_type::kRedeemGiftCode, 0); }

void NodeGiftCode::showRedeemWaiting() {
  wallet::showWaiting(confirmButton, kit::text("TITLE_POPUP_CONFIRM"), isRedeemWaiting());
}

bool NodeGiftCode::redeem(const std::string& code) {
  if (isRedeemWaiting()) return false;
  table::senders().getRedeemGiftCodeFromServer(code);
  // Noted before the button is refreshed, because the refresh asks the book whether a code waits.
  redeems.sent({message_type::kRedeemGiftCode});
  showRedeemWaiting();
  return true;
}

// Acts on the finished tap only, and only for the node tagged as the confirm button.
void NodeGiftCode::menuPopupCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() != kConfirmTag || !codeBox) return;
  // A pasted code brings spaces along; nothing left of it sends nothing.
  const std::optional<std::string> code = typed::outgoing(codeBox, typed::Kind::Token);
  if (!code) return;
  // A code typed while another waits stays in the box for later.
  if (redeem(*code)) codeBox->setText("");
}

// Skips the step that stops an empty code, though the text is still cleaned. The box keeps its
// text whether or not the code was sent.
void NodeGiftCode::requestRedeemGiftCode() {
  if (codeBox) redeem(typed::clean(codeBox->getText(), typed::Kind::Token));
}

// Takes the answer first, so the button's look is worked out from the state that the take leaves
// behind.
void NodeGiftCode::update(float dt) {
  (void)dt;
  getRedeemGiftCode();
  showRedeemWaiting();
}

// Runs on every update and returns at once while there is nothing to take. `reply` is read only
// after answered() has confirmed that there is one.
void NodeGiftCode::getRedeemGiftCode() {
  auto answer = redeems.take<BINRedeemGiftCodeResponse>(message_type::kRedeemGiftCode);
  if (!answer || !answer->answered()) return;
  const auto& reply = answer->reply;
  engine::log("redeem gift code response: %d", reply->responsecode() ? 1 : 0);
  // Success and refusal are shown alike: the server's own text tells the user which it was.
  if (!reply->message().empty()) showPopupThongbao(reply->message());
}

void NodeGiftCode::showPopupThongbao(std::string text) { kit::showMessageBox(text); }

// --- codes received ---

NodeNhanGiftCode::~NodeNhanGiftCode() = default;

void NodeNhanGiftCode::initContent(float width, float height, float fontSize) {
  (void)fontSize;
  setContentSize(engine::Size(width, height));
  createView(this, history::kHeaderPicture, history::kRowsPerView, 0.f, false);
  requestRedeemGiftCodeHistory();
  scheduleUpdate();
}

// Asks for up to 20 codes (kHistorySize), counted from index 0.
void NodeNhanGiftCode::requestRedeemGiftCodeHistory() {
  table::senders().getRedeemGiftCodeHistoryFromServer(0, kHistorySize);
  pages.sent({message_type::kRedeemGiftCodeHistory});
}

void NodeNhanGiftCode::update(float dt) {
  (void)dt;
  getRedeemGiftCodeHistory();
}

void NodeNhanGiftCode::getRedeemGiftCodeHistory() {
  auto answer = pages.take<BINRedeemGiftCodeHistoryResponse>(message_type::kRedeemGiftCodeHistory);
  if (!answer || !answer->answered()) return;
  const auto& reply = answer->reply;
  engine::log("gift code history response: %d, %d codes", reply->responsecode() ? 1 : 0, reply->giftcodes_size());
  // A refusal leaves the table as it is; only a successful reply replaces its rows.
  if (!reply->responsecode()) return;
  reloadTableViewData(std::vector<BINGiftCode>(reply->giftcodes().begin(), reply->giftcodes().end()));
}

std::vector<std::string> NodeNhanGiftCode::loadTitleNamesTableView() {
  return {kit::text("GIFTCODE"), kit::text("VALUE_CODE"), kit::text("RECEIVED_DATE")};
}

// The texts stand in the order of loadTitleNamesTableView() and of the widths 0.4, 0.2 and 0.4:
// code, value, date. A change to one needs the same change in the others.
std::vector<std::string> NodeNhanGiftCode::loadDataRowContentTableView(BINGiftCode row) {
  return {row.giftcode(), Common::convertIntToMoneyView(row.cash()),
          Common::convertMillisecondToTime(row.redeemtime(), "%d/%m/%Y")};
}

std::vector<std::pair<std::string, std::string>> NodeNhanGiftCode::parseJsonValue(const std::string& json) {
  return NodeReadMail::parseJsonValue(json);
}

// --- the popup ---

PopupGiftCode::~PopupGiftCode() = default;

PopupGiftCode* PopupGiftCode::createPopup(const std::string& title, POPUP_TYPE type, int tab) {
  return makePopup(new PopupGiftCode(), title, type, tab);
}

std::vector<std::string> PopupGiftCode::loadComponentsTab() {
  return {kit::text("ENTER_GIFTCODE"), kit::text("RECEIVED_GIFTCODE")};
}

// The content node carries its tab number as its tag. Finding that tag means the tab is already
// open, so selecting it again keeps the node, with its typed text or loaded rows, instead of
// rebuilding it.
void PopupGiftCode::onTabSelected(int tab) {
  if (!contentSprite || (tab != kEnterTab && tab != kReceivedTab)) return;
  if (contentSprite->getChildByTag(tab)) return;
  contentSprite->removeAllChildrenWithCleanup(true);
  contentSprite->setOpacity(255);
  const engine::Size area = contentSprite->getContentSize();
  engine::Node* node = nullptr;
  if (tab == kEnterTab) {
    if (NodeGiftCode* entry = NodeGiftCode::create()) {
      entry->initContent(area.width, area.height, getSizeContentText());
      node = entry;
    }
  } else if (NodeNhanGiftCode* list = NodeNhanGiftCode::create()) {
    list->initContent(area.width, area.height, getSizeContentText());
    node = list;
  }
  // Tagged with the tab number for the check above. If creation failed, the area stays empty and
  // the next selection tries again.
  if (node) contentSprite->addChild(node, 0, tab);
}
