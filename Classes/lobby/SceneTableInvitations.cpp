// Invitations to other tables: the push, the three-button dialog and its
// answer.
#include "SceneTable.h"

#include "Common.h"
#include "MessageTypes.h"
#include "NodeConfirm.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "SceneTableShared.h"
#include "TextFormat.h"
#include "invite_to_play.pb.h"

using roomlist::scene::messageOf;
using roomlist::scene::text;

// A failed push shows at most a toast. A good one must name a room and pass the drop checks before
// an open confirmation is replaced by the new dialog.
void SceneTable::inviteToRoomResponseHandler() {
  auto reply = takeReply<BINInviteToRoomResponse>(message_type::kInviteToRoom);
  if (!reply) return;
  Common* common = Common::getInstance();
  if (!reply->responsecode()) {
    if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
    return;
  }
  // No room, nothing to answer for.
  if (!reply->has_roomplay()) return;
  // A dropped invitation leaves any open confirmation alone.
  if (common->getDenyAll() || getChildByTag(kRulesPopupTag) || common->isOpenMinigame()) return;
  const BINRoomPlay& room = reply->roomplay();
  const std::string currency = room.viproom() ? common->getCashMoneyName() : common->getGoldMoneyName();
  // Room indexes count from 0 but players see them from 1, so index 0 is announced as table 1. The
  // sum is done in long long so the largest index cannot overflow.
  const std::string message = formatText(text("TXT_INVITE"), reply->inviterusername(), common->getTitleGame(),
                                         static_cast<long long>(room.roomindex()) + 1,
                                         Common::numberFormatWithCommas(room.minbet()), currency);
  BaseScene::dissmissPopupConfirm();
  auto* dialog = NodeConfirm<BINRoomPlay>::create(this, text("TXT_TABLE_MOICHOI"), message);
  if (!dialog) return;
  dialog->value = room;
  dialog->setType(3);
  dialog->showDlg(true);
}

// Code 0 accepts and code 12 turns off further invitations through the deny-all flag that the push
// handler checks. Other codes do nothing.
void SceneTable::onEvent(int code, BINRoomPlay room) {
  if (code == OnEvenListener<BINRoomPlay>::eventCodes[0]) {
    // Stored before the request goes out, so that a refusal naming no room can still be checked
    // against this room's entry money in enterRoomResponse.
    requestedRoom = room;
    roomListSenders().getRelyInviteFromServer(Common::getInstance()->getZoneId(), room.roomindex(), true);
  } else if (code == OnEvenListener<BINRoomPlay>::eventCodes[12]) {
    Common::getInstance()->setDenyAll(true);
  }
}

// Only the text is used here; being seated is the work of enterRoomResponse.
void SceneTable::replyToInviteResponse() {
  ReplyPtr reply = Common::getInstance()->takeEvent(message_type::kRelyInvitation);
  if (!reply) return;
  const std::string message = messageOf(*reply);
  if (!message.empty()) showToast(message.c_str(), kMessageToastSeconds);
}
