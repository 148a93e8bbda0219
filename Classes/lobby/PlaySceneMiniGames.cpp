// Mini-game hosting at a table: the floating bubble, the overlays'
// delegates, the routing of other zones' replies and the replies only the
// overlays take.
#include "PlayScene.h"

#include <set>

#include "AppRegistry.h"
#include "Common.h"
#include "MessageTypes.h"
#include "MiniGameView.h"
#include "PlaySceneHooks.h"
#include "PlaySceneShared.h"
#include "ReplyPoll.h"
#include "TableRules.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "enter_zone.pb.h"
#include "jar.pb.h"
#include "update_money.pb.h"

using namespace playscene;

// Brings the one shared bubble to this table: shows it, directs its picks here and adds it only if
// it has no parent, since a node can have just one.
void PlayScene::hostBubble() {
  const PlaySceneHooks& hooks = playSceneHooks();
  if (!hooks.bubble) return;
  engine::Node* bubble = hooks.bubble();
  if (!bubble) return;
  if (hooks.showBubble) hooks.showBubble();
  if (hooks.setBubbleEvent) hooks.setBubbleEvent(this);
  if (!bubble->getParent()) addChild(bubble, kBubbleZOrder);
}

void PlayScene::leaveBubble() {
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);
  const PlaySceneHooks& hooks = playSceneHooks();
  if (!hooks.bubble) return;
  engine::Node* bubble = hooks.bubble();
  // Detached only if this table still holds it, so a bubble already hosted by another screen stays
  // there. Passing false keeps its actions and listeners alive for the next host.
  if (bubble && bubble->getParent() == this) bubble->removeFromParentAndCleanup(false);
}

void PlayScene::onEventIconMiniGame(int zone) {
  const std::vector<int> enabled = Common::getInstance()->getEnableGameIds();
  if (Common::containInList(enabled, zone)) {
    table::senders().getEnterZoneMessageFromServer(zone);
  } else {
    showToast(kit::text("MSG_COMING").c_str(), 3);
  }
}

void PlayScene::onEventMoneyMiniGame(bool isCash, long long money) {
  Avatar* own = findAvatarOfPlayer(Common::getInstance()->getUserId());
  // The seat shows one currency, so a cash figure counts only in a VIP room and the other currency
  // only outside it.
  if (own && isCash == vipRoom) own->setMoney(money);
}

void PlayScene::enterRoomResponseOfMiniGame() {
  auto reply = takeReply<BINEnterRoomResponse>(kEnterRoom);
  if (!reply) return;
  showMessage(reply->message());
  // A reply without a zone, or for a zone that is no mini-game, ends with its message shown. The
  // overlay is lent the raw pointer while `reply` stays held here.
  if (reply->has_zoneid() && Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), kEnterRoom);
}

void PlayScene::jarResponse() {
  auto reply = takeReply<BINJarResponse>(kJar);
  if (!reply) return;
  showMessage(reply->message());
  // A refused reply still shows its message but reaches no overlay.
  if (!reply->responsecode()) return;
  // One reply reaches each open mini-game once, however many entries it has.
  std::set<int> routed;
  for (const BINJarInfo& info : reply->jarinfo()) {
    const int zone = static_cast<int>(info.gameid());
    // The first test drops ids that do not survive the cast to int: 4294967313 would otherwise
    // turn into 17 and reach the wrong game.
    if (info.gameid() != zone || !Common::inMiniGame(zone) || !routed.insert(zone).second) continue;
    handlerMessageMiniGame(zone, reply.get(), kJar);
  }
}

void PlayScene::exitZoneResponse() {
  auto reply = takeReply<BINExitZoneResponse>(kExitZone);
  if (!reply) return;
  showMessage(reply->message());
  if (reply->has_zoneid() && Common::inMiniGame(reply->zoneid()))
    handlerMessageMiniGame(reply->zoneid(), reply.get(), kExitZone);
}

int PlayScene::tableZone() const { return Common::getInstance()->getZoneId(); }

int PlayScene::replyZone(const google::protobuf::Message& reply) const {
  return table::replyZone(reply, tableZone());
}

bool PlayScene::isForThisTable(const google::protobuf::Message& reply) const {
  return table::replyForTable(reply, tableZone());
}

// True tells the caller to stop: the reply was null, was handed to a mini-game, or belongs to some
// other zone and is dropped. False means it is this table's to handle.
bool PlayScene::routedElsewhere(google::protobuf::Message* reply, int typeId) {
  if (!reply) return true;
  const int zone = replyZone(*reply);
  if (zone == tableZone()) return false;
  if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, reply, typeId);
  return true;
}

bool PlayScene::moneyUpdateMovesTable(google::protobuf::Message* reply) {
  constexpr int kTaiXiuZone = 17;
  // Zone 17 is the exception: its update goes to the overlay and still counts for the table. The
  // null test guards the second half, since routedElsewhere also returns true for a null reply.
  const bool moves = !routedElsewhere(reply, message_type::kUpdateMoney) || (reply && replyZone(*reply) == kTaiXiuZone);
  // Another zone's figure that no open overlay shows is still the balance,
  // and the user's own seat shows it as it shows an overlay's.
  const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(reply);
  // A null `update` covers both a null reply and one of another type, so the dereference further
  // on is reached only with a real reply.
  if (!moves && update && update->responsecode() && !hostsOverlay(this, replyZone(*reply))) {
    table::applyOwnMoneyBoxes(*update, Common::getInstance()->getUserId(), [this](bool isCash, std::int64_t money) {
      Common::getInstance()->setMoney(isCash, money);
      onEventMoneyMiniGame(isCash, money);
    });
  }
  return moves;
}

// The zone given by the caller counts only when there is no reply to ask; otherwise the reply's
// own zone decides.
bool PlayScene::routedElsewhere(int zoneId, google::protobuf::Message* reply, int typeId) {
  if (!reply) return zoneId != tableZone();
  return routedElsewhere(reply, typeId);
}
