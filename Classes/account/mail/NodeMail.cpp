/*
 * Polls once per frame for the server's answers to its own requests and turns them into list
 * changes. Each request is sent through the senders and then noted in requests_, from which the
 * four response methods take the matching answer. A page is added to the rows, a read mail
 * replaces its row and opens the reading view, and a successful delete or claim empties the rows
 * and asks for the first page again. The reading view and the reply form are both children of this
 * node, found by tag, and the table is hidden while a mail is read.
 */
#include "NodeMail.h"

#include <algorithm>
#include <string>

#include "Common.h"
#include "ItemMail.h"
#include "MessageTypes.h"
#include "NodeReadMail.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "mail.pb.h"

NodeMail::~NodeMail() = default;

NodeMail* NodeMail::createNode(float width, float height, float textSize) {
  auto* node = new NodeMail();
  if (!engine::autoreleaseIfInitialised(node, node->init())) return nullptr;
  node->initContent(width, height, textSize);
  return node;
}

bool NodeMail::init() { return engine::Node::init(); }

void NodeMail::initContent(float width, float height, float textSize) {
  (void)textSize;
  setContentSize(engine::Size(width, height));
  createView(this, "", kRowsPerView, height * 0.04f, true);
  requestFirstPage();
  // Without the scheduled update no answer would be taken, as update is where the responses are
  // polled.
  scheduleUpdate();
}

void NodeMail::requestFirstPage() { firstPage_.ask(); }

void NodeMail::askFirstPage() {
  // Pages asked for before are of the list that is starting over.
  requests_.giveUp(message_type::kFilterMail);
  // Read once, so that the request sent and the note kept of it agree on which of the two lists
  // was asked for.
  const bool sent = Common::getInstance()->getSentMail();
  table::senders().getFilterMailFromServer(0, kPageSize, -1, sent);
  requests_.sent({message_type::kFilterMail, sent ? 1 : 0, 0});
}

void NodeMail::requestNetworkLoadMore(int idx, int count) {
  const bool sent = Common::getInstance()->getSentMail();
  // Rows count from 0, so the next page starts one past idx: after index 9 it is asked for from
  // 10.
  table::senders().getFilterMailFromServer(idx + 1, count, -1, sent);
  requests_.sent({message_type::kFilterMail, sent ? 1 : 0, idx + 1});
}

void NodeMail::update(float dt) {
  (void)dt;
  firstPage_.poll();
  filterEmailResponse();
  readMailResponse();
  deleteMailResponse();
  claimAttachResponse();
}

void NodeMail::filterEmailResponse() {
  auto answer = requests_.take<BINFilterMailResponse>(message_type::kFilterMail);
  if (!answer) return;
  const bool first = answer->request.first == 0;
  if (!answer->answered()) return pageLost(first, firstPage_);
  const Reply<BINFilterMailResponse>& reply = answer->reply;
  // Mail bodies and recharge cards stay out of the log: the count and ids only.
  std::string ids;
  for (const BINMail& m : reply->mails()) ids += (ids.empty() ? "" : ",") + std::to_string(m.mailid());
  engine::log("filter email response: %d mails [%s]", reply->mails_size(), ids.c_str());
  // A refused page leaves the rows as they are. For a further page the paging is also told that
  // its request is over.
  if (!reply->responsecode()) {
    if (!first) cancelPageRequest();
    return;
  }
  std::vector<Mail> page;
  page.reserve(static_cast<std::size_t>(reply->mails_size()));
  for (const BINMail& m : reply->mails()) page.push_back(Mail::fromBinMail(m));
  takePage(page, first);
}

// Adds a page to the rows and scrolls if it brought any. An empty first page reloads the table
// when there are no rows at all, so that the empty list is shown; if rows are present it leaves
// them alone. A further page goes through appendPage, and when that returns false nothing else is
// touched.
void NodeMail::takePage(const std::vector<Mail>& page, bool first) {
  if (first) {
    // The rows were emptied when the first page was asked for.
    resetPaging();
    std::vector<Mail> all = rows;
    all.insert(all.end(), page.begin(), page.end());
    if (all.empty() || !page.empty()) reloadTableViewData(all);
  } else if (!appendPage(page)) {
    return;
  }
  if (page.empty()) return;
  if (emptyLabel) emptyLabel->setVisible(false);
  paging::scrollToLastPage(tableView, rows.size(), static_cast<std::size_t>(pageSize), rowHeight);
}

void NodeMail::readMailResponse() {
  auto answer = requests_.take<BINReadedMailResponse>(message_type::kReadedMail);
  if (!answer || !answer->answered()) return;
  const Reply<BINReadedMailResponse>& reply = answer->reply;
  if (!reply->responsecode() || !reply->has_mail()) return;
  const Mail mail = Mail::fromBinMail(reply->mail());
  const int idx = updateContentRow(mail);
  // An index of -1 means that the list no longer has the mail, for example after a restart. The
  // reading view opens all the same, from the mail in the answer.
  if (idx >= 0 && tableView) {
    const engine::Vec2 kept = tableView->getContainer()->getPosition();
    tableView->updateCellAtIndex(idx);
    tableView->getContainer()->setPosition(kept);
  }
  showViewReadMail(mail);
}

void NodeMail::deleteMailResponse() {
  auto answer = requests_.take<BINDeleteMailResponse>(message_type::kDeleteMail);
  if (!answer || !answer->answered() || !answer->reply->responsecode()) return;
  deleteMail();
}

void NodeMail::claimAttachResponse() {
  auto answer = requests_.take<BINClaimAttachItemResponse>(message_type::kClaimAttachItem);
  if (!answer || !answer->answered()) return;
  const Reply<BINClaimAttachItemResponse>& reply = answer->reply;
  // A claim succeeds on responseCode alone; its message is shown when it has one.
  if (reply->responsecode()) {
    if (engine::Node* layer = kit::mainLayer()) {
      if (engine::Node* captcha = layer->getChildByTag(kCaptchaTag)) captcha->removeFromParentAndCleanup(true);
    }
    rows.clear();
    requestFirstPage();
    hiddenViewReadMail();
  }
  if (!reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

void NodeMail::requestDelete(std::int64_t mailId) {
  table::senders().deleteMail({mailId});
  requests_.sent({message_type::kDeleteMail, 0, 0, -1, mailId});
}

// Asks the shared book and not this list's requests_, so a claim sent while no list was on screen
// counts too.
bool NodeMail::claimOut() { return replies::book::waiting(message_type::kClaimAttachItem, 0); }

void NodeMail::requestClaim(std::int64_t mailId, const std::string& answer) {
  if (claimOut()) return;
  table::senders().claimAttachMail(mailId, answer);
  requests_.sent({message_type::kClaimAttachItem});
}

NodeMail* NodeMail::shownList() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  std::vector<engine::Node*> pending;
  if (scene) pending.push_back(scene);
  // Walks the scene tree with a stack instead of recursion. Nodes are taken from the back, so a
  // node's later children are searched before its earlier ones.
  while (!pending.empty()) {
    engine::Node* node = pending.back();
    pending.pop_back();
    if (auto* list = dynamic_cast<NodeMail*>(node)) return list;
    for (engine::Node* child : node->getChildren()) pending.push_back(child);
  }
  return nullptr;
}

void NodeMail::deleteMail() {
  hiddenViewReadMail();
  rows.clear();
  requestFirstPage();
}

void NodeMail::onCellTouch(Mail row) {
  // With a mail already open, a tap sends no second read request.
  if (getChildByTag(kReadMailTag)) return;
  table::senders().readMail(row.getMailId(), true);
  requests_.sent({message_type::kReadedMail});
}

void NodeMail::loadContentCell(TableViewCell* cell, Mail row, int idx, float width, float height) {
  const float h = getContentSize().height;
  ItemMail* item = ItemMail::create(row, idx, h / 14.f, h / 16.f, width);
  if (!item) return;
  // Centres the item in its cell: in a cell 600 wide, an item of 540 starts at 300 - 270 = 30.
  item->setPosition(width / 2 - item->getWidth() / 2, height / 2 - item->getHeight() / 2);
  cell->addChild(item);
}

int NodeMail::updateContentRow(Mail mail) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].getMailId() == mail.getMailId()) {
      rows[i] = mail;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void NodeMail::showViewReadMail(Mail mail) {
  // A second read answer may come while a view is open; it must not put another view with the same
  // tag on top.
  if (getChildByTag(kReadMailTag)) return;
  NodeReadMail* view = NodeReadMail::createReadMail(mail, this);
  if (!view) return;
  if (tableView) tableView->setVisible(false);
  addChild(view, 1, kReadMailTag);
}

void NodeMail::hiddenViewReadMail() {
  engine::Node* view = getChildByTag(kReadMailTag);
  if (!view) return;
  // The form is a child of the list, so it would not go away with the reading view. It was created
  // with a pointer to that view and therefore has to go first.
  if (engine::Node* form = getChildByTag(kReplyFormTag)) form->removeFromParentAndCleanup(true);
  view->removeFromParentAndCleanup(true);
  if (tableView) tableView->setVisible(true);
}
