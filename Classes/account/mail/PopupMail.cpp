/*
 * Fills the mailbox's content area afresh for each chosen tab: received and sent mail share one
 * list node, told apart by a flag in Common, and tab 2 holds the form to the administrator.
 */
#include "PopupMail.h"

#include "Common.h"
#include "NodeGuiAdmin.h"
#include "NodeMail.h"
#include "RequestSenders.h"
#include "TableSenders.h"

PopupMail::~PopupMail() = default;

PopupMail* PopupMail::createPopup(const std::string& title, int type, int tab) {
  return makePopup(new PopupMail(), title, static_cast<POPUP_TYPE>(type), tab);
}

std::vector<std::string> PopupMail::loadComponentsTab() {
  return {kit::text("MAIL_RECEIVE_TITLE"), kit::text("MAIL_SENT_TITLE"), kit::text("MAIL_SEND_ADMIN_TITLE")};
}

void PopupMail::onTabSelected(int tab) {
  if (!contentSprite || tab < 0 || tab > 2) return;
  contentSprite->removeAllChildrenWithCleanup(true);
  contentSprite->setOpacity(255);
  const engine::Size size = contentSprite->getContentSize();
  engine::Node* node = nullptr;
  if (tab == 2) {
    node = NodeGuiAdmin::create(size.width, size.height, "", nullptr);
  } else {
    // Set before the list node is created, since nothing passed to createNode tells the two lists
    // apart.
    Common::getInstance()->setSentMail(tab == 1);
    node = NodeMail::createNode(size.width, size.height, getSizeContentText());
  }
  if (!node) return;
  node->setName(std::to_string(tab));
  contentSprite->addChild(node);
}

void PopupMail::disappear() {
  // Read before the base call, which may itself start the closing.
  const bool first = !isClosing();
  UIPopup::disappear();
  if (first && !statusAsked_) {
    statusAsked_ = true;
    table::senders().getUserStatusRequest(1);
  }
}
