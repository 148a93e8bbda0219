// The room list's polls, in the order update() runs them, apart from the
// seating and invitation replies; the mini-game replies they route on.
#include "SceneTable.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <set>

#include "Common.h"
#include "MNotify.h"
#include "MessageTypes.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "SceneTableShared.h"
#include "ShowGame.h"
#include "administrator.pb.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "enter_zone.pb.h"
#include "jar.pb.h"
#include "update_money.pb.h"
#include "user_status.pb.h"

using roomlist::scene::messageOf;
using roomlist::scene::text;

namespace {

// The zone of any reply, read by field name.
bool zoneOf(const google::protobuf::Message& m, int* zone) {
  // The lookup goes through the descriptor because handleCommon holds replies of many types. A
  // missing, repeated or non-int32 field returns false and leaves *zone untouched.
  const auto* field = m.GetDescriptor()->FindFieldByName("zoneId");
  if (!field || field->is_repeated() ||
      field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32)
    return false;
  // An unset field counts as no zone, so its default value is not mistaken for a real zone number.
  if (!m.GetReflection()->HasField(m, field)) return false;
  *zone = m.GetReflection()->GetInt32(m, field);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- polls ----

void SceneTable::update(float dt) {
  // Each poll takes at most one reply of its type per frame, so a burst of the same type is worked
  // off over several frames.
  BaseScene::update(dt);
  getHeadLineResponse();
  userStatusResponse();
  enterZoneResponse();
  filterRoomResponse();
  enterRoomResponse(message_type::kEnterRoom);
  // The quick-play reply seats the user the same way.
  enterRoomResponse(message_type::kEnterRoomGroup);
  createRoomResponse();
  handleCommon(message_type::kExitRoom);
  jarResponse();
  inviteToRoomResponseHandler();
  replyToInviteResponse();
  exitZoneResponse();
  handleCommon(message_type::kTurn);
  handleCommon(message_type::kBet);
  updateMoneyResponse();
  handleCommon(message_type::kStartMatch);
  handleCommon(message_type::kMatchBegin);
  handleCommon(message_type::kMatchEnd);
  handleCommon(message_type::kInstantMessage);
  handleCommon(message_type::kInstantMessageHistory);
}

// Success shows the fixed text and ignores the server's message; only a failure shows what the
// server wrote.
void SceneTable::resetTableResponse() {
  auto reply = takeReply<BINKillRoomResponse>(message_type::kKillRoom);
  if (!reply) return;
  if (reply->responsecode()) {
    showToast(kResetTableText, kMessageToastSeconds);
  } else if (!reply->message().empty()) {
    showToast(reply->message().c_str(), kMessageToastSeconds);
  }
}

void SceneTable::instantMessageResponse() { handleCommon(message_type::kInstantMessage); }

// Takes one reply of the given type, shows its text, then passes it to a mini-game overlay if its
// zone calls for that. The toast comes first, so replies without a zone still show their message.
void SceneTable::handleCommon(int typeId) {
  ReplyPtr reply = Common::getInstance()->takeEvent(typeId);
  if (!reply) return;
  const std::string message = messageOf(*reply);
  if (!message.empty()) showToast(message.c_str(), kMessageToastSeconds);
  if (typeId == message_type::kTurn) engine::log("turn response: %s", reply->DebugString().c_str());
  int zone = 0;
  if (!zoneOf(*reply, &zone)) return;
  if (typeId == message_type::kInstantMessage) {
    // Chat of the user's own zone stops after the toast. Chat of another zone goes on without the
    // inMiniGame check that the other types must pass below.
    if (zone != Common::getInstance()->getZoneId()) handlerMessageMiniGame(zone, reply.get(), typeId);
    return;
  }
  if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, reply.get(), typeId);
}

void SceneTable::userStatusResponse() {
  auto reply = takeReply<BINUserStatusResponse>(message_type::kUserStatus);
  if (!reply) return;
  // A failed status keeps the old mail count and badge, but its message is still shown in a box
  // below.
  if (reply->responsecode()) {
    unreadMailCount = reply->unreadmailcount();
    setMailBadge();
  }
  if (reply->has_message() && !reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

void SceneTable::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(message_type::kEnterZone);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  // A refused mini-game entry resets the current mini-game zone to -1, so that no game counts as
  // entered.
  if (Common::inMiniGame(reply->zoneid()) && !reply->responsecode())
    Common::getInstance()->setMiniGameZoneId(-1);
}

void SceneTable::filterRoomResponse() {
  auto reply = takeReply<BINFilterRoomResponse>(message_type::kFilterRoom);
  // A failed reply leaves both the rooms and the grid as they were.
  if (!reply || !reply->responsecode()) return;
  // An empty reply empties the grid: the tables of the previous tab must
  // not stand under the new one.
  rooms.assign(reply->roomplays().begin(), reply->roomplays().end());
  // The grid is built from rooms, so the list has to be replaced before this call.
  rebuildGrid();
}

void SceneTable::jarResponse() {
  auto reply = takeReply<BINJarResponse>(message_type::kJar);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->responsecode()) return;
  // Each overlay hears of the reply once, however many entries it has.
  std::set<int> routed;
  for (const auto& info : reply->jarinfo()) {
    const int zone = static_cast<int>(info.gameid());
    // The id is compared with its int form because the cast can cut it. An id of 4294967297 (2^32
    // + 1) would shrink to 1 and pass for zone 1; the comparison sees the difference and skips it.
    if (static_cast<std::int64_t>(zone) != info.gameid() || !Common::inMiniGame(zone)) continue;
    // insert().second is true only for a zone's first entry. With entries for zones A, A and B the
    // handler runs twice, each time with the whole reply rather than the single entry.
    if (routed.insert(zone).second) handlerMessageMiniGame(zone, reply.get(), message_type::kJar);
  }
}

void SceneTable::exitZoneResponse() {
  auto reply = takeReply<BINExitZoneResponse>(message_type::kExitZone);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  if (!reply->has_zoneid()) return;
  // Leaving a mini-game must not close the room list, so this branch returns before the zone is
  // reset. It also comes before the response code check, so the overlay hears of failures too.
  if (Common::inMiniGame(reply->zoneid())) {
    handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kExitZone);
    return;
  }
  if (!reply->responsecode()) return;
  Common* common = Common::getInstance();
  // From here the user is in no zone. The steps below take down what belongs to this screen before
  // the lobby replaces it.
  common->setZoneId(-1);
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  const RoomListHooks& hooks = roomListHooks();
  if (hooks.bubble) {
    // The bubble is detached before the scene changes, so it does not stay a child of the room
    // list being left.
    if (engine::Node* bubble = hooks.bubble()) bubble->removeFromParentAndCleanup(true);
  }
  common->clearMiniGame();
  if (hooks.lobbyScene) {
    if (engine::Scene* lobby = hooks.lobbyScene()) engine::Director::getInstance()->replaceScene(lobby);
  }
}

void SceneTable::updateMoneyResponse() {
  auto reply = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!reply) return;
  if (!reply->message().empty()) showToast(reply->message().c_str(), kMessageToastSeconds);
  // Both callbacks capture by reference or by this, so they may only run during this call. One
  // hands the reply to a mini-game overlay, the other writes a new balance to a label.
  routeMoneyUpdate(
      *reply, Common::getInstance()->getUserId(), this,
      [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kUpdateMoney); },
      [this](bool isCash, std::int64_t balance) { showBalance(isCash, balance); });
}

void SceneTable::onEventMoneyMiniGame(bool isCash, long long money) { showBalance(isCash, money); }

void SceneTable::showBalance(bool isCash, std::int64_t balance) {
  engine::Label* label = isCash ? cashLabel : goldLabel;
  // The label may not have been built; the update is then dropped. Only the text changes here, not
  // the balance held in Common.
  if (label) label->setString(Common::numberFormatWithCommas(balance));
}

void SceneTable::onEventIconMiniGame(int zone) {
  // A zone picked in the bubble is entered only if it is in the enabled list; otherwise the user
  // gets a three-second notice and no request is sent.
  const std::vector<int> enabled = Common::getInstance()->getEnableGameIds();
  if (std::find(enabled.begin(), enabled.end(), zone) != enabled.end()) {
    roomListSenders().getEnterZoneMessageFromServer(zone);
  } else {
    showToast(text("MSG_COMING").c_str(), 3.f);
  }
}
