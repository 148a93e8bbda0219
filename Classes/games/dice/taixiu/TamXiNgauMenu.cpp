// The Tai Xiu menu row: the boards it opens, the chat and the Nặn mode.
#include "TamXiNgau.h"

#include "LanguageManager.h"
#include "MButton.h"
#include "NodeThongKe.h"
#include "PopupTXNHistory.h"
#include "PopupTXNSessionHis.h"
#include "PopupTXNTopUsers.h"
#include "TamXiNgauShared.h"

using engine::Vec2;
using taixiu::overlay::diePicture;
using taixiu::overlay::intValue;
using taixiu::overlay::kNanTitle;
using taixiu::overlay::pic;

// Only the release of a press counts, and the sender's tag alone decides what it does.
// keypadControl gets the tag first; menuButton sees it only when that returns false, so a tag
// claimed there never opens a board.
void TamXiNgau::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (!keypadControl(node->getTag())) menuButton(node->getTag());
}

void TamXiNgau::menuButton(int tag) {
  switch (tag) {
    case kSessionHistoryTag:
      if (PopupTXNSessionHis* popup =
              PopupTXNSessionHis::createPopup(getLanguageStringWithKey("TXT_LS_TXN_TITLE_PHIEN"), POPUP_TYPE_NORMAL, 0)) {
        // The look-up asks for the session before the current one: with sessionId 500 it asks for
        // 499, in the currency chosen by cashFlag.
        popup->getLookUpGameHistory(sessionId - 1, cashFlag);
        popup->showPopup();
      }
      break;
    case kChatButtonTag:
      openChat();
      break;
    case kStatisticsTag:
      // Every press builds a new board, which asks again.
      if (NodeThongKe* board = NodeThongKe::create()) {
        board->appear();
        addChild(board, kBoardZOrder);
      }
      break;
    case kMyBetsTag:
      if (PopupTXNHistory* popup =
              PopupTXNHistory::createPopup(getLanguageStringWithKey("TXT_LS_TXN_TITLE_DAT"), POPUP_TYPE_NORMAL, 0)) {
        popup->showPopup();
      }
      break;
    case kTopUsersTag:
      if (PopupTXNTopUsers* popup =
              PopupTXNTopUsers::createPopup(getLanguageStringWithKey("TOP_HOTSHOT"), POPUP_TYPE_TAB, 0)) {
        popup->showPopup();
      }
      break;
    case kNanTag:
      // The mode flips even without a button to show it. afterShaking reads it when the shaking
      // ends, not when the dice arrive, so a press during the shaking still decides whether the
      // bowl covers this round's dice.
      nanMode = !nanMode;
      if (nanButton) {
        nanButton->setBright(nanMode);
        nanButton->setTitleColor(nanMode ? engine::Color3B::WHITE : kNanTitle);
      }
      break;
    default:
      break;
  }
}
