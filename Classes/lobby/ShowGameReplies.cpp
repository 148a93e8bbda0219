// The lobby's polls, once a frame in a fixed order: its own replies, the
// way to the room list, the logout, and the replies of other screens that
// it toasts and hands on to the mini-game overlays.
#include "ShowGame.h"

#include <google/protobuf/message.h>

#include "AppRegistry.h"
#include "Common.h"
#include "IntroScene.h"
#include "LobbyFrame.h"
#include "MNotify.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "PopupMessageBox.h"
#include "ReplyPoll.h"
#include "Settings.h"
#include "ShowGameShared.h"
#include "bet.pb.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "instant_message.pb.h"
#include "jar.pb.h"
#include "logout.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "quest_info.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "user_status.pb.h"

using showgame::kToastSeconds;

// --- per frame ---

void ShowGame::update(float dt) {
  // The order below matters: a handler that changes the scene sets leaving, and the checks after
  // it keep the rest of this frame from taking replies meant for the next screen.
  BaseScene::update(dt);
  getHeadLineResponse();
  if (tickerContent && tickerStrip) {
    // Moves by speed times dt, so the pace does not depend on the frame rate. Text 300 wide on a
    // strip of 600 runs until x is below -300, fully out on the left, and then starts again at
    // 600, the right end.
    float x = tickerContent->getPositionX() - kHeadlineSpeed * dt;
    if (x < -tickerContent->getContentSize().width) x = tickerStrip->getContentSize().width;
    tickerContent->setPositionX(x);
  }
  getUserStatusResponse();
  enterZoneResponse();
  // The room list takes over from here: its replies are not the lobby's.
  if (leaving) return;
  enterRoomResponseHandler();
  exitRoomResponseHandler();
  jarResponseHandler();
  exitZoneResponseHandler();
  // A successful logout has already replaced the scene when this returns, hence the second check
  // of leaving.
  logoutResponseHandler();
  if (leaving) return;
  turnResponseHandler();
  betResponseHandler();
  updateMoneyResponseHandler();
  startMatchResponseHandler();
  matchBeginResponseHandler();
  matchEndResponseHandler();
  instantMessageResponseHandler();
  instantMessageHistoryResponseHandler();
  getQuestNotifycationResponse();
}

// Works on any reply type by looking the field up by name. The checks come first because reading a
// field through reflection as the wrong kind is a fatal error in protobuf; a type without a single
// string "message" is passed over quietly.
void ShowGame::toastMessage(const google::protobuf::Message& reply) {
  const google::protobuf::FieldDescriptor* field = reply.GetDescriptor()->FindFieldByName("message");
  if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_STRING || field->is_repeated()) return;
  const std::string text = reply.GetReflection()->GetString(reply, field);
  if (!text.empty()) showToastText(text, kToastSeconds);
}

void ShowGame::getUserStatusResponse() {
  auto reply = takeReply<BINUserStatusResponse>(message_type::kUserStatus);
  if (!reply) return;
  if (reply->responsecode()) {
    // The server's count replaces the local one, including what showNumberNewMail has taken off
    // since. The message below is shown for failed replies too.
    unreadMailCount = reply->unreadmailcount();
    setBadge(mailBadge, mailBadgeLabel, unreadMailCount);
  }
  if (!reply->message().empty()) {
    if (PopupMessageBox* box = PopupMessageBox::create()) box->showPopup(reply->message());
  }
}

// Sorts the reply by kind of zone. A mini-game opens over the lobby, so only its refusal needs
// work here; a game zone's success stores the room data and leads on to the room list.
void ShowGame::enterZoneResponse() {
  auto reply = takeReply<BINEnterZoneResponse>(message_type::kEnterZone);
  if (!reply) return;
  toastMessage(*reply);
  Common* common = Common::getInstance();
  // A reply without a zone counts as one of a game zone.
  const int zone = reply->zoneid();
  if (Common::inMiniGame(zone)) {
    if (!reply->responsecode()) {
      // The refused entry is undone by setting the id back to -1. For kTaiXiuZone the touches are
      // switched on again as well.
      common->setMiniGameZoneId(-1);
      if (zone == kTaiXiuZone) enableTouchGameZone(true);
    }
    return;
  }
  if (!reply->responsecode()) {
    // Both values go back to -1, so the refused zone does not linger as the current one.
    common->setRequestRoomType(-1);
    common->setZoneId(-1);
    return;
  }
  common->setRequestRoomType(reply->defaultroomtypeload());
  const bool displayRoomList = reply->has_enabledisplayroomlist() && reply->enabledisplayroomlist();
  // The room lists are replaced only when the reply says they are to be displayed; otherwise those
  // in Common stay. They must be stored before leaveForRoomList makes the next scene.
  if (displayRoomList) {
    common->setGoldRoomList(
        std::vector<BINRoomConfig>(reply->goldroomconfigs().begin(), reply->goldroomconfigs().end()));
    common->setCashRoomList(
        std::vector<BINRoomConfig>(reply->cashroomconfigs().begin(), reply->cashroomconfigs().end()));
  }
  // With no zone set in Common the reply's data is kept, but the lobby stays on screen.
  if (common->getZoneId() == -1) return;
  leaveForRoomList(displayRoomList, reply->defaultroomtypeload());
}

// Makes the next scene before taking anything down, so that a missing factory or a failed scene is
// logged and leaves the lobby running as it was.
void ShowGame::leaveForRoomList(bool displayRoomList, int roomType) {
  const ShowGameLinks& links = showGameLinks();
  if (!links.roomListScene) {
    engine::log("ShowGame: no room list scene");
    return;
  }
  engine::Scene* next = links.roomListScene(displayRoomList, roomType, false, std::string());
  if (!next) {
    engine::log("ShowGame: the room list could not be made");
    return;
  }
  // Unscheduling stops later frames, but not the update now running; this flag is what ends that
  // one early.
  leaving = true;
  if (notice) notice->onHideNotify();
  unscheduleUpdate();
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  if (links.bubble) {
    if (engine::Node* bubble = links.bubble()) {
      // The bubble may exist without being attached, so its parent is checked before it is taken
      // out of the tree.
      if (bubble->getParent()) bubble->removeFromParentAndCleanup(true);
    }
  }
  Common::getInstance()->clearMiniGame();
  engine::Director::getInstance()->replaceScene(next);
}

// A reply without a zone ends after its toast. With one, touches are switched on again whatever
// the zone, while only a mini-game's reply is handed on.
void ShowGame::enterRoomResponseHandler() {
  auto reply = takeReply<BINEnterRoomResponse>(message_type::kEnterRoom);
  if (!reply) return;
  toastMessage(*reply);
  if (!reply->has_zoneid()) return;
  if (Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kEnterRoom);
  enableTouchGameZone(true);
}

namespace {
// Replies of other screens that reach the lobby: toasted, and handed on
// only to an open overlay of their zone.
template <class T, class Route>
void consume(ShowGame* lobby, int typeId, Route routeWhen) {
  // The type id and T must belong together, as takeReply is given both. The reply stays owned here
  // and the overlay gets a plain pointer, so it must be done with it when the call returns.
  auto reply = takeReply<T>(typeId);
  if (!reply) return;
  if (!reply->message().empty()) lobby->showToast(reply->message().c_str(), kToastSeconds);
  // The toast is shown in either case; the handler's own test decides only whether the reply goes
  // on.
  if (routeWhen(*reply)) lobby->handlerMessageMiniGame(reply->zoneid(), reply.get(), typeId);
}

template <class T>
bool miniGameZone(const T& reply) {
  // A zone that was not sent is refused outright rather than judged by its default value.
  return reply.has_zoneid() && Common::inMiniGame(reply.zoneid());
}
}  // namespace

// A refused exit is only toasted. Exit zone replies, by contrast, go on whatever their response
// code.
void ShowGame::exitRoomResponseHandler() {
  consume<BINExitRoomResponse>(this, message_type::kExitRoom,
                               [](const BINExitRoomResponse& r) { return r.responsecode() && miniGameZone(r); });
}

void ShowGame::exitZoneResponseHandler() {
  consume<BINExitZoneResponse>(this, message_type::kExitZone,
                               [](const BINExitZoneResponse& r) { return miniGameZone(r); });
}

// Spelled out instead of using consume because it also logs the whole reply, before the toast and
// the routing.
void ShowGame::turnResponseHandler() {
  auto reply = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!reply) return;
  engine::log("turn response: %s", reply->DebugString().c_str());
  toastMessage(*reply);
  if (miniGameZone(*reply)) handlerMessageMiniGame(reply->zoneid(), reply.get(), message_type::kTurn);
}

void ShowGame::betResponseHandler() {
  consume<BINBetResponse>(this, message_type::kBet, [](const BINBetResponse& r) { return miniGameZone(r); });
}

void ShowGame::startMatchResponseHandler() {
  consume<BINStartMatchResponse>(this, message_type::kStartMatch,
                                 [](const BINStartMatchResponse& r) { return miniGameZone(r); });
}

// Wider than its neighbours: a zone that was sent and is not 0 is enough, whether or not it is a
// mini-game's.
void ShowGame::matchBeginResponseHandler() {
  consume<BINMatchBeginResponse>(this, message_type::kMatchBegin,
                                 [](const BINMatchBeginResponse& r) { return r.has_zoneid() && r.zoneid() != 0; });
}

void ShowGame::matchEndResponseHandler() {
  consume<BINMatchEndResponse>(this, message_type::kMatchEnd,
                               [](const BINMatchEndResponse& r) { return miniGameZone(r); });
}

// Chat goes on for every zone but 0, with no mini-game test; the history handler below follows the
// same rule.
void ShowGame::instantMessageResponseHandler() {
  consume<BINInstantMessageResponse>(this, message_type::kInstantMessage,
                                     [](const BINInstantMessageResponse& r) { return r.zoneid() != 0; });
}

void ShowGame::instantMessageHistoryResponseHandler() {
  consume<BINInstantMessageHistoryResponse>(this, message_type::kInstantMessageHistory,
                                            [](const BINInstantMessageHistoryResponse& r) { return r.zoneid() != 0; });
}

void ShowGame::getQuestNotifycationResponse() {
  auto reply = takeReply<BINQuestNotificationResponse>(message_type::kQuestNotification);
  if (!reply) return;
  toastMessage(*reply);
  // Only a successful reply of type 1 touches the badge, which addBottomBadges hung on the shop
  // button. A count of 0 hides it.
  if (reply->responsecode() && reply->type() == 1) setBadge(questBadge, questBadgeLabel, reply->completedquests());
}

void ShowGame::jarResponseHandler() {
  auto reply = takeReply<BINJarResponse>(message_type::kJar);
  if (!reply) return;
  toastMessage(*reply);
  // The zone to hand on to is chosen by applyJarReply and arrives through the callback, which
  // passes the same reply along.
  lobbyframe::applyJarReply(
      *reply, this, [this, &reply](int zone) { handlerMessageMiniGame(zone, reply.get(), message_type::kJar); });
}

void ShowGame::logoutResponseHandler() {
  auto reply = takeReply<BINLogoutResponse>(message_type::kLogout);
  if (!reply) return;
  // A refused logout leaves the session, the connection and the lobby as they are.
  if (!reply->responsecode()) {
    showToastText(reply->message(), kToastSeconds);
    return;
  }
  leaving = true;
  // The session id is held twice, in the saved settings and in Common. Both are cleared before the
  // intro scene is made, so neither copy outlives the logout.
  deletePref(Common::KEY_SESSION_ID);
  Common::getInstance()->setSessionId(Common::kNoSession);
  unscheduleUpdate();
  if (notice) notice->onHideNotify();
  NetworkManager* network = NetworkManager::getInstance();
  // The connection is closed while the lobby is still the current scene, and only if it is open.
  if (network->isConnected()) network->closeConnection();
  engine::Director::getInstance()->replaceScene(IntroScene::createScene());
}
