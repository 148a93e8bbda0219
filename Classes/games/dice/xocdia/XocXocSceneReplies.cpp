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

namespace {

constexpr int kPrepareNewMatch = 1019;
constexpr int kExitAfterMatchEnd = 1013;
constexpr int kPlayerEnterRoom = 1009;
constexpr int kPlayerExitRoom = 1014;
constexpr int kRoomOwnerChanged = 1015;
constexpr int kTaiXiuZone = 17;
constexpr int kWaitingStatus = 2;
constexpr int kNoticeZOrder = 53;

std::string text(const char* key) { return getLanguageStringWithKey(key); }

}  // namespace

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

bool XocXocScene::routedElsewhere(int, google::protobuf::Message* reply, int typeId) {
  // A reply that names no zone is this table's.
  const int replyZone = table::replyZone(*reply, zone);
  if (replyZone == zone) return false;
  if (Common::inMiniGame(replyZone)) handlerMessageMiniGame(replyZone, reply, typeId);
  return true;
}

// --- room events ---

void XocXocScene::playerEnterRoomResponse() {
  auto r = takeReply<BINPlayerEnterRoomResponse>(kPlayerEnterRoom);
  if (!r) return;
  engine::log("player enter room response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode() || !r->has_player()) return;
  XocDiaPlayer player = convertFromBINPlayer(r->player());
  if (isMe(player.getUserId())) return;
  placeHostMarker();
  if (r->enterroomstatus() != 1 && r->enterroomstatus() != 2) return;
  player.setPlayer(r->enterroomstatus() == 1);
  // A repeated arrival replaces the record instead of adding a second one.
  auto same = std::find_if(players.begin(), players.end(),
                           [&](const XocDiaPlayer& p) { return p.getUserId() == player.getUserId(); });
  XocDiaPlayer* record = nullptr;
  if (same != players.end()) {
    *same = player;
    record = &*same;
    if (Avatar* seat = findAvatarOfPlayer(player.getUserId())) seat->setMoney(roomMoneyOf(*record));
  } else {
    players.push_back(player);
    record = &players.back();
  }
  if (static_cast<int>(players.size()) <= seatLimit && !findAvatarOfPlayer(player.getUserId()) &&
      record->getTableIndex() >= 0) {
    for (int i = 0; i < static_cast<int>(seatOrder.size()); ++i) {
      const bool used = std::any_of(avatars.begin(), avatars.end(),
                                    [&](Avatar* a) { return a->getPositionIndex() == seatOrder[i]; });
      if (used) continue;
      setPositionPlayer(*record, i);
      break;
    }
  }
  showNumberPlayerOutsite();
}

void XocXocScene::playerExitRoomResponse() {
  auto r = takeReply<BINPlayerExitRoomResponse>(kPlayerExitRoom);
  if (!r) return;
  engine::log("player exit room response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  const std::int64_t id = r->exituserid();
  auto it = std::find_if(players.begin(), players.end(), [&](const XocDiaPlayer& p) { return p.getUserId() == id; });
  if (it != players.end()) players.erase(it);
  if (Avatar* a = findAvatarOfPlayer(id)) {
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    showBtnInvite(a->getPositionIndex(), true);
    removeOutTablePlay(a);
  }
  if (r->changeownerroomcd() > 0) addCountDown(r->changeownerroomcd() / 1000, false);
  showNumberPlayerOutsite();
  placeHostMarker();
}

void XocXocScene::exitAfterMatchEndResponse() {
  auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(kExitAfterMatchEnd);
  if (!r) return;
  engine::log("player exit room after match end : %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
}

void XocXocScene::cancelExitResponse() {
  auto r = takeReply<BINCancelExitAfterMatchEndResponse>(message_type::kCancelExitRoom);
  if (!r) return;
  const std::int64_t id = r->cancelexituserid();
  if (id == 0) return;
  if (!r->responsecode()) {
    showMessage(r->message(), 2.f);
    return;
  }
  cancelExitReplied(true, id);
  if (!findPlayer(id)) return;
  Avatar* a = findAvatarOfPlayer(id);
  if (!a) return;
  a->showRegisterExitRoom(false);
  if (isMe(id)) showToast(text("TXT_CANCEL_EXITROOM").c_str(), 1.f);
}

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
    if (XocDiaPlayer* w = findWaiting(id)) {
      w->setTableIndex(r->tableindex());
      w->setPlayer(true);
      resetDisplayAvatar();
      sortListPlayer();
      displayInfoPlayer();
      showNumberPlayerOutsite();
    }
  }
  placeHostMarker();
}

void XocXocScene::roomOwnerChangedResponse() {
  auto r = takeReply<BINRoomOwnerChangedResponse>(kRoomOwnerChanged);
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
    const bool registerShown = !registerHostButton->isVisible();
    setHostButtons(registerShown, !registerShown);
  }
  if (r->responsecode() && r->hostuseridqueue_size() > 0 && !getChildByTag(341)) {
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
  if (r->has_message()) showMessage(r->message(), 2.f);
}

void XocXocScene::hostChangeHandler() {
  auto r = takeReply<BINChangeHostResponse>(message_type::kChangeHost);
  if (!r || !r->responsecode() || !r->has_hostid()) return;
  showMessage(r->message(), 2.f);
  // Host ids 0 and -1 both mean no host.
  if (style.hostDecidesSubGates) subGatesEnabled = r->hostid() > 0;
  setHostId(r->hostid());
  placeHostMarker();
  iAmHost = isMe(r->hostid());
  if (iAmHost) {
    setVisibleBetButton(false);
    if (chipBar) chipBar->setVisible(false);
    if (style.liveHostButtons) setHostButtons(false, true);
  } else if (isUserPlaying()) {
    if (chipBar) chipBar->setVisible(true);
    if (style.liveHostButtons) setHostButtons(true, false);
  }
}

// --- the match ---

void XocXocScene::startMatchResponseHandler() {
  auto r = takeReply<BINStartMatchResponse>(message_type::kStartMatch);
  if (!r) return;
  engine::log("start match response: %s", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kStartMatch)) return;
  if (!r->responsecode() || !bowl || !plate) return;
  // A start the preparation did not come before begins the match all the same.
  newMatchState();
  showListResult(false);
  bowl->stopAllActions();
  plate->stopAllActions();
  bowl->setPosition(plate->getPosition());
  const float a = 0.1f * plate->getContentSize().width;
  const float b = 0.1f * plate->getContentSize().height;
  auto shake = [a, b] {
    return engine::Repeat::create(
        engine::Sequence::create(engine::MoveBy::create(0.02f, Vec2(-a / 2, -b / 2)),
                                 engine::MoveBy::create(0.02f, Vec2(a, b)), engine::MoveBy::create(0.02f, Vec2(0, -b)),
                                 engine::MoveBy::create(0.02f, Vec2(-a, b)), engine::MoveBy::create(0.02f, Vec2(a, -b)),
                                 engine::MoveBy::create(0.02f, Vec2(-a / 2, b / 2))),
        16);
  };
  bowl->runAction(shake());
  plate->runAction(shake());
  velkro::ArgumentReader args(r->args());
  if (auto sid = args.find("sid")) showValueMatch(std::string(*sid));
}

void XocXocScene::matchBeginResponseHandler() {
  auto r = takeReply<BINMatchBeginResponse>(message_type::kMatchBegin);
  if (!r) return;
  engine::log("match begin response:\n %s\n", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kMatchBegin)) return;
  if (!r->responsecode()) return;
  const int s = r->countdowntimer() / 1000;
  const bool playing = isUserPlaying();
  if (!iAmHost && playing) showToast(formatText(text("SECOND"), s).c_str(), 1.f);
  if (playing) {
    bettingOpen = true;
    setVisibleBetButton(true);
  }
  startCountDown(s, true);
}

void XocXocScene::turnResponseHandler() {
  auto r = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!r) return;
  engine::log("turn response: %s", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kTurn)) return;
  if (!r->responsecode()) return;
  bettingOpen = false;
  setVisibleBetButton(false);
  if (r->has_countdowntimer() && r->countdowntimer() / 1000 > 3) startCountDown(r->countdowntimer() / 1000, false);
  // The arguments apply in their order: a key that depends on the stage
  // sees the stage an earlier "action" set.
  std::int64_t buyer = -1;
  for (const BINMapFieldEntry& e : r->args()) applyTurnArgument(e, buyer);
}

void XocXocScene::applyStage(int action) {
  stage = action;
  switch (stage) {
    case 2:
      hostMaySell = true;
      if (!iAmHost) showToast(text("TXT_XOCDIA_DENIED").c_str(), 1.f);
      break;
    case 4:
      othersMayBuy = true;
      if (iAmHost) removeMarks(sellMarks);
      break;
    case 6:
      hostMaySell = othersMayBuy = false;
      if (!iAmHost) removeMarks(buyMarks);
      break;
    case 7:
      hostMaySell = othersMayBuy = false;
      showToast(text("OPEN").c_str(), 1.f);
      removeMarks(sellMarks);
      removeMarks(buyMarks);
      break;
    default:
      break;
  }
}

void XocXocScene::applyTurnArgument(const BINMapFieldEntry& e, std::int64_t& buyer) {
  const std::string& key = e.key();
  const std::string& value = e.value();
  if (key == "action") {
    const auto v = velkro::parseInt32(value);
    if (v.ok()) applyStage(v.value());
  } else if (key == "diceValue") {
    const auto v = velkro::parseInt32(value);
    if (v.ok()) diceValue = v.value();
  } else if (key == "gateCanSell") {
    if (stage != 2 || !iAmHost) return;
    const std::vector<int> ids = xocdia::parseGateList(value);
    if (ids.empty()) return;
    showToast(text("CHOOSE").c_str(), 1.f);
    for (int id : ids) addMark(sellMarks, id, true);
  } else if (key == "gateSold") {
    if (stage != 3 || !iAmHost) return;
    const auto id = velkro::parseInt32(value);
    if (!id.ok() || id.value() < 0) return;
    const std::string sold = formatText(text("SELL"), getGateName(id.value()));
    removeMarkAt(sellMarks, id.value());
    showToast(sold.c_str(), 2.f);
  } else if (key == "gateSolds") {
    if (stage != 4 || iAmHost) return;
    const std::vector<int> ids = xocdia::parseGateList(value);
    if (ids.empty()) return;
    showToast(text("TXT_XOCDIA_SELL_GATE").c_str(), 1.f);
    for (int id : ids) addMark(buyMarks, id, false);
  } else if (key == "buyerUserId") {
    buyer = velkro::parseInt64(value).valueOr(-1);
  } else if (key == "gateBought") {
    const auto id = velkro::parseInt32(value);
    if (!id.ok()) return;
    if (id.value() >= 0) removeMarkAt(buyMarks, id.value());
    if (const XocDiaPlayer* p = findPlayer(buyer)) {
      const std::string bought =
          formatText(text("BUY"), Common::getDisplayNameSubText(p->getName()), getGateName(id.value()));
      showToast(bought.c_str(), 1.f);
    }
  } else if (key == "balanceRefund") {
    if (stage == 6) applyRefunds(value);
  } else if (key == "totalBetGate" || key == "totalPlayerBetGate") {
    showGateTotals(value, key == "totalBetGate");
  }
}

void XocXocScene::applyRefunds(const std::string& json) {
  for (const xocdia::GateRefund& refund : xocdia::parseBalanceRefund(json)) {
    UIXocDiaGate* gate = findGateById(refund.gateId);
    if (!gate) continue;
    if (isMe(refund.userId)) showToast(formatText(text("TXT_XOCDIA_REFUND"), refund.amount).c_str(), 2.f);
    Avatar* a = findAvatarOfPlayer(refund.userId);
    const Vec2 to = a ? a->getPosition() : (outsideButton ? outsideButton->getPosition() : Vec2(0, 0));
    if (to != Vec2(0, 0)) refundsChip(to, gate->getPosition(), refund.amount);
  }
}

void XocXocScene::addMark(std::vector<engine::Sprite*>& marks, int gateId, bool sell) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  const char* picture = xocdia::isSubGate(gateId) ? (sell ? "smallSell.txt" : "smallBuy.txt")
                                                  : (sell ? "sell.txt" : "buy.txt");
  engine::Sprite* mark = MSprite::create(std::string(xocdia::kFolder) + picture);
  if (!mark) return;
  mark->setAnchorPoint(Vec2(0.5f, 0.5f));
  mark->setPosition(gate->getPosition());
  addChild(mark);
  marks.push_back(mark);
}

void XocXocScene::removeMarkAt(std::vector<engine::Sprite*>& marks, int gateId) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    if ((*it)->getPosition() != gate->getPosition()) continue;
    (*it)->removeFromParent();
    marks.erase(std::next(it).base());
    return;
  }
}

void XocXocScene::removeMarks(std::vector<engine::Sprite*>& marks) {
  for (engine::Sprite* m : marks) m->removeFromParent();
  marks.clear();
}

void XocXocScene::betResponseHandler() {
  auto r = takeReply<BINBetResponse>(message_type::kBet);
  if (!r) return;
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kBet)) return;
  if (!r->responsecode()) return;
  const int gate = r->has_bettype() ? r->bettype() : -1;
  const std::int64_t bettor = r->has_sourceuserid() ? r->sourceuserid() : 0;
  if (!r->has_betmoney() || r->betmoney() == 0) return;
  const std::int64_t amount = r->betmoney();
  velkro::ArgumentReader args(r->args());
  const std::int64_t total = args.getInt64("totalBetGate").valueOr(0);
  const std::int64_t mine = args.getInt64("totalPlayerBetGate").valueOr(0);
  if (UIXocDiaGate* g = findGateById(gate); g && total != 0) {
    if (mine != 0) {
      g->updateGateInfo(total, mine);
    } else {
      g->updateGateInfo(total);
    }
  }
  if (XocDiaPlayer* p = findPlayer(bettor)) {
    const std::int64_t money = roomMoneyOf(*p) - amount;
    p->setMoney(vipRoom, money);
    updateMoneyLabel(bettor, -amount, money, true);
  }
  char frame[32];
  std::snprintf(frame, sizeof(frame), "chip%d.png", getChipType(amount));
  addChipWhenBet(gate, frame, bettor);
}

void XocXocScene::extraBetHandler() {
  auto r = takeReply<BINExtraBetResponse>(message_type::kExtraBet);
  if (!r) return;
  engine::log("extra bet response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) {
    showMessage(r->message(), 2.f);
    return;
  }
  std::int64_t user = 0;
  std::vector<std::pair<int, std::int64_t>> bets, totals, own;
  for (const BINMapFieldEntry& e : r->args()) {
    if (e.key() == "userId") user = velkro::parseInt64(e.value()).valueOr(0);
    if (e.key() == "playerBetGate") bets = parseJSONtoVector(e.value());
    if (e.key() == "totalBetGate") totals = parseJSONtoVector(e.value());
    if (e.key() == "totalPlayerBetGate") own = parseJSONtoVector(e.value());
  }
  std::int64_t sum = 0;
  for (const auto& b : bets) sum += b.second;
  if (XocDiaPlayer* p = findPlayer(user)) {
    const std::int64_t money = roomMoneyOf(*p) - sum;
    p->setMoney(vipRoom, money);
    updateMoneyLabel(user, -sum, money, true);
  }
  for (const auto& [id, amount] : bets) {
    if (amount != 0 && findGateById(id)) drawChipsOnGate(id, amount, user);
  }
  showGateTotals(totals, true);
  if (isMe(user)) showGateTotals(own, false);
}

void XocXocScene::showGateTotals(const std::string& json, bool total) { showGateTotals(parseJSONtoVector(json), total); }

void XocXocScene::showGateTotals(const std::vector<std::pair<int, std::int64_t>>& amounts, bool total) {
  for (const auto& [id, amount] : amounts) {
    UIXocDiaGate* g = findGateById(id);
    if (!g) continue;
    if (total) {
      g->getGateInfo().setTotalBet(amount);
      g->setTotalBet(amount);
    } else {
      g->getGateInfo().setTotalPlayerBet(amount);
      g->setTotalPlayerBet(amount);
    }
  }
}

void XocXocScene::matchEndResponseHandler() {
  auto r = takeReply<BINMatchEndResponse>(message_type::kMatchEnd);
  if (!r) return;
  engine::log("match end response: %s", r->ShortDebugString().c_str());
  showMessage(r->message(), 2.f);
  if (routedElsewhere(r->zoneid(), r.get(), message_type::kMatchEnd)) return;
  if (!r->responsecode() || !bowl || !plate) return;
  // No bet goes in once the match has ended, whatever stage came before.
  bettingOpen = false;
  setVisibleBetButton(false);
  const float ph = plate->getContentSize().height;
  const int v = diceValue;
  bowl->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(0, -0.6f * ph)),
                                           engine::CallFunc::create([this, v] {
                                             updateBetGatesAfterMatchEnd(v);
                                             updateListMatchResult(v);
                                           }),
                                           engine::MoveBy::create(0.25f, Vec2(0, -0.3f * ph))));
  displayResult();
  stopCountDown();
}

void XocXocScene::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(kPrepareNewMatch);
  if (!r) return;
  engine::log("prepare new match response: %s", r->ShortDebugString().c_str());
  if (!r->responsecode()) return;
  if (bowl && plate && bowl->getPosition() != bowlRestPosition) {
    bowl->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.5f, Vec2(0, 0.9f * plate->getContentSize().height)),
        engine::CallFunc::create([this] { showListResult(false); })));
  }
  for (UIXocDiaGate* g : gates) g->resetGate();
  newMatchState();
}

void XocXocScene::newMatchState() {
  // The opening stage pays out; it ends with its match.
  stage = 0;
  diceValue = -1;
  rescaled = false;
  // No mark outlives its match on the screen.
  removeMarks(sellMarks);
  removeMarks(buyMarks);
  othersMayBuy = hostMaySell = false;
  // The betting window opens with the match's begin, not before.
  bettingOpen = false;
  setVisibleBetButton(false);
}

// --- money ---

void XocXocScene::updateMoneyResponseHandler() {
  auto r = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney);
  if (!r) return;
  showMessage(r->message(), 2.f);
  const int replyZone = table::replyZone(*r, zone);
  if (replyZone != zone) {
    if (Common::inMiniGame(replyZone)) handlerMessageMiniGame(replyZone, r.get(), message_type::kUpdateMoney);
    if (replyZone != kTaiXiuZone) return;
  }
  if (!r->responsecode()) return;
  for (const BINMoneyBox& box : r->moneyboxes()) applyMoneyBox(box, replyZone == zone);
}

void XocXocScene::applyMoneyBox(const BINMoneyBox& box, bool ownZone) {
  XocDiaPlayer* p = findPlayer(box.userid());
  if (!p) return;
  p->setMoney(box.iscash(), box.currentmoney());
  updateMoneyLabel(box.userid(), box.iscash(), box.displaychangemoney(), box.currentmoney(), ownZone);
  if (stage != 7 || !ownZone) return;
  // The payout of the opened bowl.
  rescaled = true;
  if (isMe(box.userid()) && box.iscash() == vipRoom) resetRatioChip(box.currentmoney());
  Avatar* a = findAvatarOfPlayer(box.userid());
  const Vec2 at = a ? a->getPosition() : (outsideButton ? outsideButton->getPosition() : Vec2(0, 0));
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

void XocXocScene::handleReEnterRoom(const BINEnterRoomResponse& r) {
  if (r.enterroomstatus() == kWaitingStatus) {
    if (r.roomisplaying()) showWaitingNotice();
    setVisibleBetButton(false);
    if (chipBar) chipBar->setVisible(false);
    if (style.liveHostButtons) setHostButtons(false, false);
  }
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
      const std::int64_t s = v.value() / 1000;
      if (s > 3) startCountDown(static_cast<int>(std::min<std::int64_t>(s, 3600)), false);
    }
  }
  iAmHost = isMe(host);
  setHostId(host);
  if (iAmHost) {
    if (chipBar) chipBar->setVisible(false);
    setVisibleBetButton(false);
    if (style.liveHostButtons) setHostButtons(false, true);
  }
}
