// The way from the room list into a table: the entry rules, the entry
// request, the seating replies that build the zone's table scene, and the
// top-up prompt of a refused entry.
#include "SceneTable.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "Common.h"
#include "MNotify.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "SceneTableShared.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "create_room.pb.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "enter_room.pb.h"

using roomlist::scene::text;

namespace {

bool parseInt64(const std::string& text, std::int64_t* out) {
  if (text.empty()) return false;
  // strtoll reports overflow through errno but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a number: "42" passes, "42x" stops at the x and fails, and so does a
  // value beyond 64 bits. On failure *out keeps its value.
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  *out = value;
  return true;
}

}  // namespace

namespace roomlist {

bool isEnoughEnterMoney(const BINRoomPlay& room, std::int64_t cash, std::int64_t gold) {
  // A negative index skips the money check altogether.
  if (room.roomindex() < 0) return true;
  // Only the room's own currency counts. A VIP room asking 5000 refuses 3000 cash even with 9000
  // gold; exactly 5000 cash is enough.
  return (room.viproom() ? cash : gold) >= room.minentermoney();
}

bool offersTopUp(bool cashPurchaseEnabled, const BINRoomPlay& room, std::int64_t cash,
                 std::int64_t gold) {
  // All three must hold: purchases are enabled, the room has no password and the balance is too
  // low. A refusal at a locked room therefore never leads to the popup.
  return cashPurchaseEnabled && !room.passwordrequired() && !isEnoughEnterMoney(room, cash, gold);
}

std::int64_t hostIdOf(const BINEnterRoomResponse& reply) {
  std::int64_t host = -1;
  for (const auto& arg : reply.args()) {
    std::int64_t value = 0;
    // A malformed entry does not undo an earlier good one: the values "12" then "x" give 12.
    if (arg.key() == "currentHostUserId" && parseInt64(arg.value(), &value)) host = value;
  }
  return host;
}

std::string cardRemainingCountOf(const BINEnterRoomResponse& reply) {
  std::string value;
  for (const auto& arg : reply.args()) {
    // The text is passed on unparsed; with several entries the last one wins.
    if (arg.key() == "cardRemainingCount") value = arg.value();
  }
  return value;
}

namespace {

// The fields both entry paths share. The room config is left out, as only zones 15 and 21 read it.
void fillRoom(TableSceneArgs& args, const BINRoomPlay& room) {
  args.roomIndex = room.roomindex();
  args.passwordRequired = room.passwordrequired();
  args.vipRoom = room.viproom();
  args.minBet = room.minbet();
}

}  // namespace

// Sorts an enter-room reply into the arguments each zone's table needs. args.reply points at the
// caller's reply, so the entry must not be used after that reply is gone.
TableEntry entryFromEnterRoom(int zone, const BINEnterRoomResponse& reply, bool createRoom,
                              bool displayRoomList, std::vector<BINPlayer> playing,
                              std::vector<BINPlayer> waiting) {
  TableEntry e;
  TableSceneArgs& a = e.args;
  fillRoom(a, reply.roomplay());
  a.playing = std::move(playing);
  a.waiting = std::move(waiting);
  a.createRoom = createRoom;
  a.displayRoomList = displayRoomList;
  // Assumed known up front; only the default branch takes it back, so a new zone needs a case of
  // its own.
  e.known = true;
  switch (zone) {
    case 5:
    case 6:
      a.gameTag = zone == 5 ? 67 : 68;
      e.cardRemainingCount = cardRemainingCountOf(reply);
      // Without an enter status the pointer stays null, so the table is made with no reply to read
      // from.
      a.reply = reply.has_enterroomstatus() ? &reply : nullptr;
      break;
    case 4:
      a.gameTag = 59;
      // A viewer of a running match (2) and a returning player (3) both get
      // the match rebuilt; the returning player also gets his hand back.
      a.reply = reply.has_enterroomstatus() && (reply.enterroomstatus() == 2 || reply.enterroomstatus() == 3)
                    ? &reply
                    : nullptr;
      break;
    case 12:
      a.gameTag = 73;
      a.reply = &reply;
      break;
    case 15:
    case 21:
      a.gameTag = zone == 15 ? 64 : 65;
      a.reply = &reply;
      // Zones 15 and 21 carry their bet ratios in the room config, and their host comes from the
      // reply's extra arguments.
      a.betsRatio = reply.roomplay().roomconfig();
      a.hostId = hostIdOf(reply);
      break;
    case 1:
    case 11:
    case 2:
    case 3:
      a.reply = &reply;
      break;
    default:
      // openTable answers an unknown zone with a notice and keeps the room list running.
      e.known = false;
      break;
  }
  return e;
}

TableEntry entryFromCreateRoom(int zone, const BINCreateRoomResponse& reply, bool displayRoomList) {
  TableEntry e;
  TableSceneArgs& a = e.args;
  fillRoom(a, reply.roomplay());
  // The creator is the only player at a new table, and no one is waiting.
  a.playing = {reply.myplayer()};
  a.createRoom = true;
  // Holds for every zone except 2 and 3, which take the caller's setting below.
  a.displayRoomList = true;
  a.reply = nullptr;
  e.known = true;
  switch (zone) {
    case 5: a.gameTag = 67; break;
    case 6: a.gameTag = 68; break;
    case 4: a.gameTag = 59; break;
    case 12: a.gameTag = 73; break;
    case 15:
    case 21:
      // The second dice table opens like the first: the server has seated
      // the user in either.
      a.gameTag = zone == 15 ? 64 : 65;
      a.betsRatio = reply.roomplay().roomconfig();
      // The same value hostIdOf gives when no host is named.
      a.hostId = -1;
      break;
    case 1:
    case 11:
      break;
    case 2:
    case 3:
      a.displayRoomList = displayRoomList;
      break;
    default:
      e.known = false;
      break;
  }
  return e;
}

}  // namespace roomlist

// ----------------------------------------------------------- money box ----

void EnoughMoneyOnEventListener::onEventClickMessageBox(int) {
  // The listener holds no pointer to the room list. It looks at the scene running when OK is
  // pressed, and does nothing if that scene has no BaseScene child.
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  if (!running || !running->getChildByTag(BaseScene::kTag)) return;
  const auto& factory = roomListHooks().topUpPopup;
  if (!factory) return;
  const int type = kit::topUpFrame(kit::TopUpOpener::NotEnoughMoney);
  if (UIPopup* popup = factory(text("PURCHASE_MONEY"), type, 0)) popup->showPopup();
}

void SceneTable::setMessage(bool notEnoughMoney, const std::string& message) {
  if (message.empty()) return;
  // Only a money problem earns a box with the top-up action; other messages are toasts, and an
  // empty one shows nothing.
  if (!notEnoughMoney) {
    showToast(message.c_str(), kMessageToastSeconds);
    return;
  }
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  // The box takes ownership of the listener, so nothing here has to free it.
  box->setEvent(std::make_unique<EnoughMoneyOnEventListener>());
  box->setMessageText(message);
  addChild(box, kPopupZOrder);
}

void SceneTable::requestEnter(const BINRoomPlay& room) {
  Common* common = Common::getInstance();
  if (common->isOpenMinigame()) return;
  // Recorded before sending: the refusal may come without a room, and the top-up decision then
  // falls back on this one.
  requestedRoom = room;
  roomListSenders().getEnterRoomMessageFromServer(common->getZoneId(), room.roomindex(), "");
}

void SceneTable::showRoomMoneyPrompt(const std::string& message) {
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  box->setEvent(std::make_unique<EnoughMoneyOnEventListener>());
  box->showPopup(message);
}

void SceneTable::showNoTable() { showToast(text("MSG_COMING").c_str(), kMessageToastSeconds); }

void SceneTable::openTable(const roomlist::TableEntry& entry) {
  const int zone = Common::getInstance()->getZoneId();
  const auto& scenes = appRegistry().tableScenes;
  const auto found = scenes.find(zone);
  // Checked before anything is changed, so a zone without a scene factory leaves the bubble, the
  // polling and the running scene alone.
  if (!entry.known || found == scenes.end() || !found->second) {
    engine::log("room list: no table scene for zone %d", zone);
    showNoTable();
    return;
  }
  // The table takes the bubble over; it comes back here if no table is made.
  const RoomListHooks& hooks = roomListHooks();
  engine::Node* bubble = hooks.bubble ? hooks.bubble() : nullptr;
  // Only a bubble sitting on this scene is moved; one that hangs elsewhere is left there.
  if (bubble && bubble->getParent() == this) {
    // The extra reference keeps the bubble alive while it has no parent; the release after the
    // factory call balances it. No cleanup is asked for on removal, since the bubble will be shown
    // again.
    bubble->retain();
    bubble->removeFromParentAndCleanup(false);
  } else {
    bubble = nullptr;
  }
  // A copy of the arguments, since the entry is const and the card count still has to be added.
  // The reply pointer inside still refers to the handler's reply.
  TableSceneArgs args = entry.args;
  args.cardRemainingCount = entry.cardRemainingCount;
  engine::Scene* table = found->second(args);
  if (bubble) {
    // Put back only if the factory failed and did not give the bubble a parent itself.
    if (!table && !bubble->getParent()) addChild(bubble, kBubbleZOrder);
    bubble->release();
  }
  if (!table) {
    engine::log("room list: the table of zone %d could not be made", zone);
    showNoTable();
    return;
  }
  // Set only once a table exists, so a failed attempt does not change who counts as owner here.
  owner = entry.args.createRoom;
  // The room list lives on through the fade; without this it would go on taking replies meant for
  // the table.
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kSceneFadeSeconds, table));
}

// Serves both the plain entry and the quick-play reply. Seating needs a reply for the current zone
// that succeeded and carries a room; every other case ends early.
void SceneTable::enterRoomResponse(int typeId) {
  auto reply = takeReply<BINEnterRoomResponse>(typeId);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_zoneid()) return;
  Common* common = Common::getInstance();
  // A reply for another zone can only concern a mini-game, and must not seat the user here or
  // change the table owner.
  if (reply->zoneid() != common->getZoneId()) {
    if (Common::inMiniGame(reply->zoneid())) handlerMessageMiniGame(reply->zoneid(), reply.get(), typeId);
    return;
  }
  if (!reply->responsecode()) {
    // The room the user asked for, or the one the server names; quick play
    // asks for no particular room.
    std::optional<BINRoomPlay> room = requestedRoom;
    // The server's room outranks the remembered one, as its entry money is the newer figure. With
    // neither, as in a refused quick play, no prompt appears.
    if (reply->has_roomplay()) room = reply->roomplay();
    if (room && roomlist::offersTopUp(common->isEnabledPurchaseCash(), *room, common->getCash(), common->getGold()))
      showRoomMoneyPrompt(reply->message());
    return;
  }
  common->setOwnerUserId(reply->owneruserid());
  if (!reply->has_roomplay()) return;
  std::vector<BINPlayer> playing(reply->playingplayers().begin(), reply->playingplayers().end());
  std::vector<BINPlayer> waiting(reply->waitingplayers().begin(), reply->waitingplayers().end());
  // Being the owner is what counts, not how the user came in: someone returning to their own table
  // is treated as its creator.
  const bool createRoom = common->getUserId() == reply->owneruserid();
  openTable(roomlist::entryFromEnterRoom(reply->zoneid(), *reply, createRoom, getEnableDisplayRoomList(),
                                         std::move(playing), std::move(waiting)));
}

void SceneTable::createRoomResponse() {
  auto reply = takeReply<BINCreateRoomResponse>(message_type::kCreateRoom);
  if (!reply) return;
  if (!reply->responsecode()) {
    showRoomMoneyPrompt(reply->message());
    return;
  }
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_roomplay()) return;
  // The user just made the table, so their own player id becomes the owner id. It is set before
  // openTable so the table scene finds it in Common.
  Common::getInstance()->setOwnerUserId(reply->myplayer().userid());
  // The zone comes from Common here, whereas the enter path takes it from the reply after matching
  // the two.
  openTable(roomlist::entryFromCreateRoom(Common::getInstance()->getZoneId(), *reply, getEnableDisplayRoomList()));
}
