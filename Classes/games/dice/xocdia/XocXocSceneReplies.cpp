// The table's replies, polled once a frame in a fixed order, and the
// resumption of a running match from the kept enter-room reply.
#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MCircleBar.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "PopupViewPlayerOutsite.h"
#include "ReplyPoll.h"
#include "TextFormat.h"
#include "XocXocScene.h"
#include "XocXocSceneShared.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

using engine::Vec2;
using xocdia::scene::text;

namespace {

// The enter-room status of someone who watches and has no part in the match yet.
// playerEnterRoomResponse tests the same status as a literal 2.
constexpr int kWaitingStatus = 2;
constexpr int kNoticeZOrder = 53;

}  // namespace

// The order goes by kind of reply, not by arrival. When several kinds wait in one frame, arrivals
// and departures are applied before host changes, and balances before the start and end of a
// match, so updateMoneyResponseHandler reads stage as it stood before that frame's match handlers
// ran.
void XocXocScene::update(float dt) {
  PlayScene::update(dt);
  prepareNewMatchResponse();
  exitAfterMatchEndResponse();
  playerEnterRoomResponse();
  playerExitRoomResponse();
  cancelExitResponse();
  hostRegistration();
  extraBetHandler();
  readyToPlayResponse();
  hostChangeHandler();
  roomOwnerChangedResponse();
  turnResponseHandler();
  betResponseHandler();
  updateMoneyResponseHandler();
  startMatchResponseHandler();
  matchBeginResponseHandler();
  matchEndResponseHandler();
}

// True tells the caller that the reply belongs to another zone and must not be applied to this
// table. A mini-game's reply is handed on first; a reply of some other zone gets no handling here.
bool XocXocScene::routedElsewhere(int, google::protobuf::Message* reply, int typeId) {
  // A reply that names no zone is this table's.
  const int replyZone = table::replyZone(*reply, zone);
  if (replyZone == zone) return false;
  if (Common::inMiniGame(replyZone)) handlerMessageMiniGame(replyZone, reply, typeId);
  return true;
}

// --- room events ---

void XocXocScene::playerEnterRoomResponse() {
  auto r = takeReply<BINPlayerEnterRoomResponse>(message_type::kPlayerEnterRoom);
  if (!r) return;
  engine::log("player enter room response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode() || !r->has_player()) return;
  XocDiaPlayer player = convertFromBINPlayer(r->player());
  // The user's own arrival is not added from this reply, so no second record of the user can come
  // from here.
  if (isMe(player.getUserId())) return;
  placeHostMarker();
  // Status 1 is a player and 2 someone waiting. Another status leaves the list and the seats as
  // they are.
  if (r->enterroomstatus() != 1 && r->enterroomstatus() != 2) return;
  player.setPlayer(r->enterroomstatus() == 1);
  // A repeated arrival replaces the record instead of adding a second one.
  auto same = std::find_if(players.begin(), players.end(),
                           [&](const XocDiaPlayer& p) { return p.getUserId() == player.getUserId(); });
  // Points at the record stored in players, not at the local copy, because setPositionPlayer
  // writes the seat into it. The list must not grow or be sorted while this pointer is in use.
  XocDiaPlayer* record = nullptr;
  if (same != players.end()) {
    *same = player;
    record = &*same;
    if (Avatar* seat = findAvatarOfPlayer(player.getUserId())) seat->setMoney(roomMoneyOf(*record));
  } else {
    players.push_back(player);
    record = &players.back();
  }
  // The count includes waiting users and the newcomer. A user who already has an avatar, or whose
  // table index is negative, is given no seat.
  if (static_cast<int>(players.size()) <= seatLimit && !findAvatarOfPlayer(player.getUserId()) &&
      record->getTableIndex() >= 0) {
    // Takes the first free seat in seatOrder. setPositionPlayer wants the index into that order,
    // not the seat number: were the order 0, 2, 1 with seat 0 taken, i = 1 would be passed and
    // seat 2 filled.
    for (int i = 0; i < static_cast<int>(seatOrder.size()); ++i) {
      const bool used = std::any_of(avatars.begin(), avatars.end(),
                                    [&](Avatar* a) { return a->getPositionIndex() == seatOrder[i]; });
      if (used) continue;
      setPositionPlayer(*record, i);
      break;
    }
  }
  // Comes after the seating, since the number shown counts users without an avatar.
  showNumberPlayerOutsite();
}

void XocXocScene::playerExitRoomResponse() {
  auto r = takeReply<BINPlayerExitRoomResponse>(message_type::kPlayerExitRoom);
  if (!r) return;
  engine::log("player exit room response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  const std::int64_t id = r->exituserid();
  auto it = std::find_if(players.begin(), players.end(), [&](const XocDiaPlayer& p) { return p.getUserId() == id; });
  // Record and avatar are removed independently, because a user outside the seats has a record but
  // no avatar.
  if (it != players.end()) players.erase(it);
  if (Avatar* a = findAvatarOfPlayer(id)) {
    // The pointer leaves avatars before removeOutTablePlay takes the node, so that later look-ups
    // cannot find a departed seat.
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    showBtnInvite(a->getPositionIndex(), true);
    removeOutTablePlay(a);
  }
  // The reply counts in thousandths and the countdown in whole seconds: 12500 gives 12. Zero or
  // less starts nothing.
  if (r->changeownerroomcd() > 0) addCountDown(r->changeownerroomcd() / 1000, false);
  showNumberPlayerOutsite();
  // Placed last, because the marker's position depends on whether the host still has an avatar.
  placeHostMarker();
}

void XocXocScene::exitAfterMatchEndResponse() {
  auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(message_type::kPlayerExitAfterMatchEnd);
  if (!r) return;
  engine::log("player exit room after match end : %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  // Only the badge changes here. The player keeps record and seat until playerExitRoomResponse
  // removes them.
  if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
}

void XocXocScene::cancelExitResponse() {
  auto r = takeReply<BINCancelExitAfterMatchEndResponse>(message_type::kCancelExitRoom);
  if (!r) return;
  const std::int64_t id = r->cancelexituserid();
  // An id of 0 names nobody, so the reply is dropped before even its failure message is shown.
  if (id == 0) return;
  if (!r->responsecode()) {
    showMessage(r->message(), 2.f);
    return;
  }
  // Called before the look-ups below, so it also runs for a user who is waiting or has no seat.
  cancelExitReplied(true, id);
  if (!findPlayer(id)) return;
  Avatar* a = findAvatarOfPlayer(id);
  if (!a) return;
  a->showRegisterExitRoom(false);
  if (isMe(id)) showToast(text("TXT_CANCEL_EXITROOM").c_str(), 1.f);
}

// Turns a waiting user into a player. The user's own reply also opens the betting controls and
// reloads ownMoney from the account in the room's currency, before the first chip is selected.
void XocXocScene::readyToPlayResponse() {
  auto r = takeReply<BINReadyToPlayResponse>(message_type::kReadyToPlay);
  if (!r) return;
  if (r->responsecode()) {
    const std::int64_t id = r->readyuserid();
    if (isMe(id)) {
      setVisibleBetButton(true);
      if (chipBar) chipBar->setVisible(true);
      if (style.liveHostButtons && registerHostButton) registerHostButton->setVisible(true);
      Common* common = Common::getInstance();
      ownMoney = vipRoom ? common->getCash() : common->getGold();
      selectChip(0);
    }
    // The record is changed before the seats are rebuilt, so the new avatar is drawn as playing.
    // After sortListPlayer the pointer w may refer to a different user, because sorting swaps the
    // records themselves.
    if (XocDiaPlayer* w = findWaiting(id)) {
      w->setTableIndex(r->tableindex());
      w->setPlayer(true);
      resetDisplayAvatar();
      sortListPlayer();
      displayInfoPlayer();
      showNumberPlayerOutsite();
    }
  }
  // Runs for a failed reply too.
  placeHostMarker();
}

// The owner of the room is not the host of the bets: hostId stays untouched. The id kept in Common
// is what Avatar::showObjectThrow compares when it decides whether to offer the kick button.
void XocXocScene::roomOwnerChangedResponse() {
  auto r = takeReply<BINRoomOwnerChangedResponse>(message_type::kRoomOwnerChanged);
  if (!r || !r->responsecode()) return;
  Common* common = Common::getInstance();
  common->setOwnerUserId(r->newowneruserid());
  createRoom = isMe(r->newowneruserid());
  displayLockRoomForOwner(static_cast<int>(r->newowneruserid()));
}

// --- host ---

void XocXocScene::hostRegistration() {
  auto r = takeReply<BINHostRegistrationResponse>(message_type::kHostRegistration);
  if (!r) return;
  engine::log("host registration response: %s", r->ShortDebugString().c_str());
  if (r->responsecode() && style.liveHostButtons && registerHostButton) {
    // The reply does not say whether it registered or withdrew the user, so the buttons are
    // toggled from what is on screen: if the register button was visible it goes and the cancel
    // button comes, and the other way round.
    const bool registerShown = !registerHostButton->isVisible();
    setHostButtons(registerShown, !registerShown);
  }
  if (r->responsecode() && r->hostuseridqueue_size() > 0 && !getChildByTag(341)) {
    // Keeps the order of the reply's queue, not that of players. An id without a record at this
    // table is left out.
    std::vector<XocDiaPlayer> queue;
    for (std::int64_t id : r->hostuseridqueue()) {
      for (const XocDiaPlayer& p : players) {
        if (p.getUserId() == id) queue.push_back(p);
      }
    }
    if (PopupViewPlayerOutsite* popup =
            PopupViewPlayerOutsite::createPopup(text("TXT_LIST_OWNER"), POPUP_TYPE_SMALL, 0)) {
      popup->setVipRoom(vipRoom);
      popup->setLstUserOutsite(queue);
      showPopup(popup);
    }
  }
  // Shown for a refused registration as well.
  if (r->has_message()) showMessage(r->message(), 2.f);
}

void XocXocScene::hostChangeHandler() {
  auto r = takeReply<BINChangeHostResponse>(message_type::kChangeHost);
  if (!r || !r->responsecode() || !r->has_hostid()) return;
  showMessage(r->message(), 2.f);
  // Host ids 0 and -1 both mean no host.
  if (style.hostDecidesSubGates) subGatesEnabled = r->hostid() > 0;
  // The id must be set before the marker is placed, since getHostPosition reads it.
  setHostId(r->hostid());
  placeHostMarker();
  iAmHost = isMe(r->hostid());
  // A host does not bet, so the chips and bet buttons go. Someone who plays but does not host gets
  // the chip bar back; a waiting user's controls are left alone.
  if (iAmHost) {
    setVisibleBetButton(false);
    if (chipBar) chipBar->setVisible(false);
    if (style.liveHostButtons) setHostButtons(false, true);
  } else if (isUserPlaying()) {
    if (chipBar) chipBar->setVisible(true);
    if (style.liveHostButtons) setHostButtons(true, false);
  }
}


// --- money ---

void XocXocScene::updateMoneyResponseHandler() {
  auto r = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!r) return;
  showMessage(r->message(), 2.f);
  const int replyZone = table::replyZone(*r, zone);
  // The message above has been shown by now, whatever the zone. Another zone's balances go on only
  // if moneyUpdateMovesTable accepts them, and then without the rising figure or flying chips.
  if (replyZone != zone && !moneyUpdateMovesTable(r.get())) return;
  if (!r->responsecode()) return;
  for (const BINMoneyBox& box : r->moneyboxes()) applyMoneyBox(box, replyZone == zone);
}

void XocXocScene::applyMoneyBox(const BINMoneyBox& box, bool ownZone) {
  XocDiaPlayer* p = findPlayer(box.userid());
  // findPlayer skips waiting users, so their boxes change nothing.
  if (!p) return;
  p->setMoney(box.iscash(), box.currentmoney());
  updateMoneyLabel(box.userid(), box.iscash(), box.displaychangemoney(), box.currentmoney(), ownZone);
  if (stage != 7 || !ownZone) return;
  // The payout of the opened bowl.
  rescaled = true;
  // The chips follow the room's currency, so a box in the other currency must not rescale them.
  if (isMe(box.userid()) && box.iscash() == vipRoom) resetRatioChip(box.currentmoney());
  Avatar* a = findAvatarOfPlayer(box.userid());
  // Someone without a seat is paid at the outside button. The zero point stands for no place at
  // all, and then no chips fly.
  const Vec2 at = a ? a->getPosition() : (outsideButton ? outsideButton->getPosition() : Vec2(0, 0));
  // The gates that match diceValue are emptied once per money box: towards the host's position
  // when there is a host, on the spot otherwise.
  for (UIXocDiaGate* g : findGateByResult(diceValue)) {
    if (hostId > 0) {
      g->resetGateAfterMatchEnd(getHostPosition());
    } else {
      g->clearGateAfterMatchEnd();
    }
  }
  if (at != Vec2(0, 0)) refundsChip(at, getHostPosition(), box.displaychangemoney());
}

// --- re-entry ---

void XocXocScene::showWaitingNotice() {
  engine::Sprite* notice = MSprite::create(std::string(xocdia::kFolder) + "bg_notify.txt");
  if (!notice) return;
  const engine::Size s = notice->getContentSize();
  notice->setPosition(MVec2(visibleSize.width / 2 - s.width / 2, visibleSize.height));
  if (engine::Label* l = MLabel::create(text("TXT_SOCDIA_WATING_NEW_GAME"), s.height / 3, false)) {
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->setPosition(s.width / 2, s.height * 0.385f);
    notice->addChild(l);
  }
  addChild(notice, kNoticeZOrder);
  notice->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(0, -s.height)),
                                             engine::DelayTime::create(2.f),
                                             engine::MoveBy::create(0.5f, Vec2(0, s.height)),
                                             engine::RemoveSelf::create()));
}

// Restores a match from the reply's key and value pairs. A value that fails to parse is skipped
// and leaves the remaining pairs to be applied.
void XocXocScene::handleReEnterRoom(const BINEnterRoomResponse& r) {
  if (r.enterroomstatus() == kWaitingStatus) {
    if (r.roomisplaying()) showWaitingNotice();
    setVisibleBetButton(false);
    if (chipBar) chipBar->setVisible(false);
    if (style.liveHostButtons) setHostButtons(false, false);
  }
  // Collected in the loop and applied after it, because the pairs may come in a different order.
  // Without a usable id it stays -1, which means no host.
  std::int64_t host = -1;
  for (const BINMapFieldEntry& e : r.args()) {
    const std::string& key = e.key();
    if (key == "resultHistorys") {
      std::vector<int> results;
      for (const std::string& piece : velkro::splitList(e.value())) {
        const auto v = velkro::parseInt32(piece);
        if (v.ok() && v.value() >= 0 && v.value() <= 4) {
          results.push_back(v.value());
        } else {
          engine::log("re-entry: result \"%s\" ignored", piece.c_str());
        }
      }
      if (results.empty()) continue;
      // The newest result is held back for updateListMatchResult, while the older ones are counted
      // and stored here. Results 1, 2, 4 add one odd and one even, leave 1 and 2 as history if the
      // strip has room, and pass on 4. The counts cover the older results that the strip drops.
      const int last = results.back();
      results.pop_back();
      for (int v : results) (v % 2 ? oddCount : evenCount) += 1;
      // The strip holds the newest results only.
      const std::size_t keep = std::min(results.size(), kHistorySize - 1);
      resultHistory.assign(results.end() - static_cast<std::ptrdiff_t>(keep), results.end());
      updateListMatchResult(last);
    } else if (key == "currentHostUserId") {
      const auto v = velkro::parseInt64(e.value());
      if (v.ok()) {
        host = v.value();
      } else {
        engine::log("re-entry: host id ignored");
      }
    } else if (key == "totalBetGate" || key == "totalPlayerBetGate") {
      showGateTotals(e.value(), key == "totalBetGate");
    } else if (key == "diceValue") {
      const auto v = velkro::parseInt32(e.value());
      if (!v.ok()) continue;
      diceValue = v.value();
      updateBetGatesAfterMatchEnd(diceValue);
    } else if (key == "turnCdRemaining") {
      const auto v = velkro::parseInt64(e.value());
      if (!v.ok()) continue;
      // Thousandths become whole seconds, so 3900 gives 3 and starts nothing, while 4000 gives 4
      // and does. The cap of 3600 is applied before narrowing to int, so a huge value cannot
      // overflow.
      const std::int64_t s = v.value() / 1000;
      if (s > 3) startCountDown(static_cast<int>(std::min<std::int64_t>(s, 3600)), false);
    }
  }
  iAmHost = isMe(host);
  setHostId(host);
  // Comes last so that a host ends up without betting controls whatever was shown before.
  if (iAmHost) {
    if (chipBar) chipBar->setVisible(false);
    setVisibleBetButton(false);
    if (style.liveHostButtons) setHostButtons(false, true);
  }
}
