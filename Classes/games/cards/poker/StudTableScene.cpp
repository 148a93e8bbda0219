#include "poker/StudTableScene.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "MSprite.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "bet.pb.h"
#include "common/BettingRules.h"
#include "common/BettingTable.h"
#include "common/ReplyArgs.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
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

namespace {

enum Reply : int {
  kPlayerEnterRoom = 1009,
  kStartMatch = 1010,
  kTurn = 1011,
  kPlayerExitAfterMatchEnd = 1013,
  kPlayerExitRoom = 1014,
  kRoomOwnerChanged = 1015,
  kMatchBegin = 1016,
  kMatchEnd = 1017,
  kUpdateMoney = 1018,
  kPrepareNewMatch = 1019,
  kCancelExit = 1020,
  kReadyToPlay = 1021,
  kBet = 1031,
};

constexpr int kTaiXiuZone = 17;
const char* const kCoverFrame = "card_cover.png";
constexpr float kCancelExitToastSeconds = 1.f;
constexpr int kResultSeconds = 5;

}  // namespace

engine::Scene* StudTableScene::openTable(StudTableScene* table, const TableSceneArgs& args) {
  return betting::openTable(args, table);
}

StudTableScene::~StudTableScene() = default;

bool StudTableScene::init() {
  if (!PlayCardScene::init()) return false;
  listenerTag = kListenerTag;
  cardScale = 0.6f;
  scheduleUpdate();
  return true;
}

void StudTableScene::onExit() { PlayCardScene::onExit(); }

std::int64_t StudTableScene::getMinBetRoom() { return getMinBet(); }

std::int64_t StudTableScene::me() const { return Common::getInstance()->getUserId(); }

void StudTableScene::initMenu() {
  PlayScene::initMenu();
  UIRaiseView::createView(this, this);
  UIMoneyTable::createView(this);
}

MSprite* StudTableScene::createDeck() {
  MSprite* deck = MSprite::createwithFrameName(kCoverFrame);
  engine::Sprite* plate = getPotPlate();
  if (!deck) return nullptr;
  const float w = deck->getContentSize().width;
  if (w > 0) deck->setScale(cardScale * cardWidth() / w);
  const float scaledW = w * deck->getScale();
  const float plateY = plate ? plate->getPositionY() : visibleOrigin.y + 0.8f * visibleSize.height;
  const float plateH = plate ? plate->getContentSize().height : 0;
  deck->setPosition(visibleOrigin.x + visibleSize.width / 2 - scaledW / 2, plateY + 1.2f * plateH);
  deck->setVisible(false);
  addChild(deck);
  return deck;
}

void StudTableScene::initGame() {
  ownerUserId = isCreateRoom() ? me() : Common::getInstance()->getOwnerUserId();
  setListPlayerFromParams(playerList, waitingPlayerList);
  if (BINEnterRoomResponse* kept = getEnterRoomResponse()) handleReEnterRoom(*kept);
}

void StudTableScene::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  if (node->getTag() == kReadyTag) {
    table::senders().getReadyToPlayMessageFromServer(tableZone(), roomIndex, -1);
  } else if (node->getTag() == kStartTag && getCurrentSizePlayers() > 1) {
    table::senders().getStartMatchMessageFromServer(tableZone(), roomIndex);
  }
}

void StudTableScene::onEventTypeConfirm(int tag, int type, std::int64_t amount) {
  if (tag != kListenerTag) return;
  velkro::ArgumentListBuilder args;
  args.addInt(turnTypeKey(), type);
  if (type == bet::kRaise) args.addInt(turnMoneyKey(), amount);
  table::senders().getTurnMessageFromServer(tableZone(), roomIndex, args.pairs());
}

// --- players and seats ---

Avatar* StudTableScene::findAvatarOfPlayer(std::int64_t userId) { return seatOf(userId); }

StudAvatar* StudTableScene::seatOf(std::int64_t userId) {
  for (StudAvatar* a : seats) {
    if (a->getUserId() == userId) return a;
  }
  return nullptr;
}

PokerPlayer* StudTableScene::findPlayer(std::int64_t userId) {
  for (PokerPlayer& p : players) {
    if (p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

PokerPlayer* StudTableScene::findWaiting(std::int64_t userId) {
  for (PokerPlayer& p : players) {
    if (!p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

bool StudTableScene::isUserPlaying() { return findPlayer(me()) != nullptr; }

int StudTableScene::getCurrentSizePlayers() const {
  return static_cast<int>(
      std::count_if(players.begin(), players.end(), [](const PokerPlayer& p) { return p.isPlayer(); }));
}

void StudTableScene::sortListPlayer() { std::sort(players.begin(), players.end()); }

void StudTableScene::deleteWaitingPlayer(std::int64_t userId) {
  for (auto it = players.begin(); it != players.end(); ++it) {
    if (!it->isPlayer() && it->userId() == userId) {
      players.erase(it);
      return;
    }
  }
}

std::vector<StudAvatar*> StudTableScene::otherPlayingSeats() {
  std::vector<StudAvatar*> out;
  for (StudAvatar* a : seats) {
    if (a->isPlayer() && a->getUserId() != me()) out.push_back(a);
  }
  return out;
}

void StudTableScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing,
                                             const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(PokerPlayer::convertFromBINPlayer(p));
  for (const BINPlayer& p : waiting) {
    players.push_back(PokerPlayer::convertFromBINPlayer(p));
    players.back().setPlayer(false);
  }
  displayInfoRemainCard();
}

void StudTableScene::displayInfoRemainCard() {
  myTableIndex = -1;
  for (PokerPlayer& p : players) {
    if (p.userId() == me()) myTableIndex = p.getTableIndex();
  }
  for (PokerPlayer& p : players) setPositionPlayer(p);
}

void StudTableScene::setPositionPlayer(PokerPlayer& player) {
  const int index = player.getTableIndex();
  const bool own = player.userId() == me();
  if (index < 0 || (index >= capacity && !own)) return;
  int slot = index - myTableIndex;
  if (index < myTableIndex) slot += capacity;
  if (slot >= capacity) slot = 0;
  // Only the user may sit beyond the table; then the others have no seat.
  if (slot < 0) return;
  player.setPostion(slot);

  StudAvatar* avatar = createSeat();
  if (!avatar) return;
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  avatar->setIsCash(vipRoom);
  char money[32];
  std::snprintf(money, sizeof money, "%" PRId64, player.getMoney(vipRoom));
  avatar->loadAvatar(player.getAvatarId(), slot, player.getID(), player.getName(), money, roomIndex,
                     player.isPlayer());
  avatar->setPosition(getPositionAvatar(slot));
  if (slot != 0) {
    avatar->zoom();
  } else if (own && player.isPlayer()) {
    setPositionBetMoneyForMe(avatar);
  } else {
    showBtnInvite(0, false);
    avatar->setPositionX(visibleOrigin.x + visibleSize.width / 2);
  }
  showBtnInvite(slot, false);
  avatar->showChuong(player.userId() == ownerUserId);
  seats.push_back(avatar);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
}

void StudTableScene::resetDisplayAvatar() {
  for (StudAvatar* a : seats) {
    a->clear();
    hiddenPlayStatus(a->getUserId());
    hiddenTextEmotion(a->getUserId());
    if (a->getParent()) a->removeFromParent();
  }
  seats.clear();
  avatars.clear();
}

void StudTableScene::removeSeat(std::int64_t userId) {
  for (auto it = seats.begin(); it != seats.end(); ++it) {
    if ((*it)->getUserId() != userId) continue;
    StudAvatar* a = *it;
    a->clear();
    hiddenPlayStatus(userId);
    hiddenTextEmotion(userId);
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    seats.erase(it);
    removeOutTablePlay(a);
    return;
  }
}

void StudTableScene::setOwner(std::int64_t userId) {
  Common::getInstance()->setOwnerUserId(userId);
  ownerUserId = userId;
  setCreateRoom(userId == me());
  displayLockRoomForOwner(static_cast<int>(userId));
}

void StudTableScene::restartRing(std::int64_t userId, int milliseconds) {
  if (milliseconds <= 0) return;
  if (Avatar* a = findAvatarOfPlayer(userId)) {
    a->resetProcessCircleBar();
    a->updateProgressCircleBar(100, static_cast<float>(milliseconds));
  }
}

// --- the polls ---

void StudTableScene::update(float dt) {
  PlayScene::update(dt);
  roomOwnerChangedResponse();
  playerExitRoomResponse();
  playerExitAfterMatchEndResponse();
  playerEnterRoomResponse();
  prepareNewMatchResponse();
  startMatchResponse();
  matchBeginResponse();
  turnResponse();
  betResponse();
  matchEndResponse();
  updateMoneyResponse();
  readyToPlayResponse();
  cancelExitAfterMatchEndResponse();
}

void StudTableScene::roomOwnerChangedResponse() {
  auto r = takeReply<BINRoomOwnerChangedResponse>(kRoomOwnerChanged);
  if (!r || !r->responsecode()) return;
  setOwner(r->newowneruserid());
  if (Avatar* a = findAvatarOfPlayer(r->newowneruserid())) a->showChuong(true);
  if (r->changeownerroomcd() > 0) replaceCountDown(r->changeownerroomcd(), false);
}

void StudTableScene::playerExitRoomResponse() {
  auto r = takeReply<BINPlayerExitRoomResponse>(kPlayerExitRoom);
  if (!r) return;
  if (r->responsecode()) {
    if (r->owneruserid() != 0) {
      setOwner(r->owneruserid());
      if (StudAvatar* a = seatOf(r->owneruserid())) {
        a->showChuong(true);
        // The server shows an owner's bet as zero when the owner changes.
        a->setBetMoney(0);
      }
    }
    const std::int64_t gone = r->exituserid();
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&](const PokerPlayer& p) { return p.userId() == gone; }),
                  players.end());
    removeSeat(gone);
    if (getCurrentSizePlayers() <= 1) removeChildByTag(kCountDownTag);
  }
  if (!r->message().empty()) showMessage(r->message());
}

void StudTableScene::playerExitAfterMatchEndResponse() {
  auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(kPlayerExitAfterMatchEnd);
  if (!r || !r->responsecode()) return;
  if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
}

void StudTableScene::playerEnterRoomResponse() {
  auto r = takeReply<BINPlayerEnterRoomResponse>(kPlayerEnterRoom);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (!r->has_player()) return;
  const int status = r->enterroomstatus();
  if (status != 1 && status != 2) return;
  PokerPlayer p = PokerPlayer::convertFromBINPlayer(r->player());
  p.setPlayer(status == 1);
  players.push_back(p);
  setPositionPlayer(players.back());
  if (status == 1 && getCurrentSizePlayers() > 1 && r->changeownerroomcd() > 0) {
    replaceCountDown(r->changeownerroomcd());
  }
}

void StudTableScene::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(kPrepareNewMatch);
  if (!r) return;
  if (r->responsecode()) {
    allowedActions.clear();
    replaceCountDown(r->countdowntimer());
    clearTableCards();
    for (StudAvatar* a : seats) {
      if (!a->isPlayer()) continue;
      a->clear();
      hiddenTextEmotion(a->getUserId());
      a->setBetMoney(0);
      a->setAllIn(false);
    }
    showTitleBtnCall(0);
    showBtnPlayerAction(false);
    setMoneyBetTable(0);
  }
  if (!r->message().empty()) showMessage(r->message());
}

void StudTableScene::startMatchResponse() {
  auto r = takeReply<BINStartMatchResponse>(kStartMatch);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kStartMatch) || !r->responsecode()) return;
  removeChildByTag(kCountDownTag);
  setFirstTurnUserId(r->firstturnuserid());
  restartRing(r->firstturnuserid(), r->countdowntimer());
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "nextPlayerAction") {
      allowedActions = betting::actionCodes(value);
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "limitBetRatio") {
      const int ratio = velkro::parseInt32(value).valueOr(0);
      if (ratio > 0) setLimitRatio(ratio);
    } else if (key == "sid") {
      showValueMatch(value);
    } else {
      startMatchArg(key, value);
    }
  }
  afterStartMatch();
}

void StudTableScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(kMatchBegin);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kMatchBegin) || !r->responsecode()) return;
  const std::int64_t first = getFirstTurnUserId();
  if (findAvatarOfPlayer(first) && r->countdowntimer() > 0) {
    restartRing(first, r->countdowntimer());
    if (first == me()) showBtnPlayerAction(std::vector<int>(allowedActions));
  }
  showCall(first);
}

void StudTableScene::turnResponse() {
  auto r = takeReply<BINTurnResponse>(kTurn);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kTurn)) return;
  if (!r->responsecode()) {
    turnRefused();
    return;
  }
  const std::int64_t next = r->nextturnuserid();
  if (next > 0 || nextTurnZeroResets()) setFirstTurnUserId(next);
  StudAvatar* acting = seatOf(r->currentturnuserid());
  if (acting) {
    acting->resetProcessCircleBar();
    showBtnPlayerAction(false);
    showRaise(false);
  }
  if (!r->matchend()) restartRing(next, r->countdowntimer());
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "nextPlayerAction") {
      if (next != me()) continue;
      allowedActions = betting::actionCodes(value);
      showBtnPlayerAction(std::vector<int>(allowedActions));
    } else if (key == "totalMoneyBet") {
      collectBets(betting::number64(value, "totalMoneyBet"));
    } else if (key == turnTypeKey()) {
      if (!acting) continue;
      const int code = velkro::parseInt32(value).valueOr(0);
      if (code < bet::kRaise) continue;
      acting->setPlayStatus(code);
      showPlayStatus(code, acting);
      if (code != bet::kRaise) continue;
      // A raise sends the callers, raisers and checkers back to act; all-in
      // and fold stand.
      for (StudAvatar* other : seats) {
        if (other == acting || !other->isPlayer()) continue;
        const int t = other->getTurnType();
        if (t == bet::kCall || t == bet::kRaise || t == bet::kCheck) hiddenPlayStatus(other->getUserId());
      }
    } else if (key == "currentMoneyBet") {
      if (acting) acting->setBetMoney(betting::number64(value, "currentMoneyBet"));
    } else {
      turnArg(key, value, acting);
    }
  }
  if (r->args_size() > 0) showCall(next);
}

void StudTableScene::collectBets(std::int64_t pot) {
  engine::Node* runner = getTablePicture();
  if (!runner) runner = this;
  runner->runAction(engine::Sequence::create(
      engine::DelayTime::create(kCollectDelay), engine::CallFunc::create([this] {
        for (StudAvatar* a : seats) {
          if (!a->isPlayer()) continue;
          const int t = a->getTurnType();
          if (t == bet::kCheck) {
            hiddenPlayStatus(a->getUserId());
          } else if (t == bet::kCall || t == bet::kRaise) {
            hiddenPlayStatus(a->getUserId());
            throwMoney(a, true);
          } else if (t == bet::kAllIn && !a->isAllIn()) {
            throwMoney(a, true);
            a->setAllIn(true);
          }
          a->setBetMoney(0);
        }
      }),
      engine::DelayTime::create(kPotDelay), engine::CallFunc::create([this, pot] { setMoneyBetTable(pot); })));
}

void StudTableScene::betResponse() {
  auto r = takeReply<BINBetResponse>(kBet);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (r->has_zoneid() && Common::inMiniGame(r->zoneid())) handlerMessageMiniGame(r->zoneid(), r.get(), kBet);
}

void StudTableScene::matchEndResponse() {
  auto r = takeReply<BINMatchEndResponse>(kMatchEnd);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kMatchEnd) || !r->responsecode()) return;
  showBtnPlayerAction(false);
  for (StudAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    a->resetProcessCircleBar();
    hiddenPlayStatus(a->getUserId());
    a->setBetMoney(0);
  }
  handleWinLose({r->winninguserids().begin(), r->winninguserids().end()},
                {r->losinguserids().begin(), r->losinguserids().end()});
  matchEndArgs(*r);
  for (const BINTextEmoticon& t : r->textemoticons()) {
    StudAvatar* seat = seatOf(t.userid());
    if (seat) showTextEmoticon(t.message(), t.emoticonid(), seat, handCardCount(seat), false);
  }
  setMoneyBetTable(0);
}

void StudTableScene::handleWinLose(const std::vector<std::int64_t>& winners, const std::vector<std::int64_t>& losers) {
  for (PokerPlayer& p : players) {
    if (std::find(winners.begin(), winners.end(), p.userId()) != winners.end()) p.setWin(true);
    if (std::find(losers.begin(), losers.end(), p.userId()) != losers.end()) p.setWin(false);
  }
  for (PokerPlayer& p : players) {
    if (!p.isPlayer()) continue;
    Avatar* a = findAvatarOfPlayer(p.userId());
    if (!a) continue;
    if (p.isWin()) {
      a->setWin(kResultSeconds);
      throwMoney(a, false);
    } else {
      a->setLose(kResultSeconds);
    }
  }
}

void StudTableScene::updateMoneyResponse() {
  auto r = takeReply<BINUpdateMoneyResponse>(kUpdateMoney);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  const int zone = r->zoneid();
  const bool ownZone = zone == Common::getInstance()->getZoneId();
  if (!ownZone) {
    if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, r.get(), kUpdateMoney);
    if (zone != kTaiXiuZone) return;
  }
  if (!r->responsecode()) return;
  for (const BINMoneyBox& box : r->moneyboxes()) {
    PokerPlayer* p = findPlayer(box.userid());
    if (!p) continue;
    StudAvatar* a = seatOf(box.userid());
    betting::applyMoneyBox(this, *p, a, box, vipRoom, ownZone);
    // Before the first turn the seat's share of the pot is the ante.
    if (!a || box.iscash() != vipRoom || !ownZone || !antesFromMoneyBoxes() || getFirstTurnUserId() != 0) continue;
    const std::int64_t change = box.displaychangemoney();
    a->setBetMoney(change == INT64_MIN ? INT64_MAX : (change < 0 ? -change : change));
    a->showStatusBet(bet::kAnte);
  }
}

void StudTableScene::readyToPlayResponse() {
  auto r = takeReply<BINReadyToPlayResponse>(kReadyToPlay);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (PokerPlayer* p = findWaiting(r->readyuserid())) {
    p->setTableIndex(r->tableindex());
    p->setPlayer(true);
    resetDisplayAvatar();
    displayInfoRemainCard();
  }
  replaceCountDown(r->countdowntimer());
}

void StudTableScene::cancelExitAfterMatchEndResponse() {
  auto r = takeReply<BINCancelExitAfterMatchEndResponse>(kCancelExit);
  if (!r || r->cancelexituserid() == 0) return;
  cancelExitReplied(r->responsecode(), r->cancelexituserid());
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (!findPlayer(r->cancelexituserid())) return;
  if (Avatar* a = findAvatarOfPlayer(r->cancelexituserid())) {
    a->showRegisterExitRoom(false);
    if (r->cancelexituserid() == me()) {
      showMessage(getLanguageStringWithKey("TXT_CANCEL_EXITROOM"), kCancelExitToastSeconds);
    }
  }
}

// --- bets and the pot ---

void StudTableScene::showCall(std::int64_t userId) {
  if (userId != me() || seats.empty()) return;
  StudAvatar* own = seatOf(me());
  if (!own) return;
  std::int64_t highest = seats.front()->getBetMoney();
  for (StudAvatar* a : seats) {
    if (a->isPlayer()) highest = std::max(highest, a->getBetMoney());
  }
  if (auto amount = betting::callAmount(highest, own->getBetMoney(), Common::getInstance()->getCash())) {
    showTitleBtnCall(*amount);
  }
}

void StudTableScene::throwMoney(Avatar* avatar, bool toPot) {
  engine::Sprite* pot = getPotPlate();
  if (!avatar || !pot) return;
  const engine::Size ps = pot->getContentSize();
  const engine::Vec2 at = pot->getPosition();
  if (toPot) {
    moveChip(avatar->getPosition(), engine::Vec2(at.x + 0.1f * ps.width, at.y + 0.4f * ps.height));
  } else {
    moveChip(engine::Vec2(at.x + 0.5f * ps.width, at.y + 0.5f * ps.height), avatar->getPosition());
  }
}

// --- re-entry ---

void StudTableScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  if (!reply.message().empty()) showMessage(reply.message());
  if (!reply.responsecode()) return;
  if (reply.enterroomstatus() == 2 && reply.roomisplaying()) showNotifyWating();
  // The money updates of a resumed match are not antes once a turn is named.
  setFirstTurnUserId(reply.currentturnuserid());
  tableStatus = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> turnTypes;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "tableStatus") {
      if (value.empty()) continue;
      tableStatus = velkro::parseInt32(value).valueOr(0);
      reEntryTableStatus(tableStatus);
    } else if (key == "startMatchCdRemaining") {
      if (value.empty()) continue;
      const int ms = velkro::parseInt32(value).valueOr(0);
      if (tableStatus == 0 && isUserPlaying() && getCurrentSizePlayers() > 1) {
        replaceCountDown(ms);
      } else {
        restartRing(reply.currentturnuserid(), ms);
      }
    } else if (key == turnTypeKey()) {
      turnTypes = betting::idNumbers(value, turnTypeKey());
    } else if (key == "currentMoneyBet") {
      if (value.empty()) continue;
      for (const auto& [userId, amount] : betting::idNumbers(value, "currentMoneyBet")) {
        if (amount <= 0) continue;
        if (StudAvatar* seat = seatOf(userId)) seat->setBetMoney(amount);
      }
    } else if (key == "currentPlayerAction") {
      allowedActions = betting::actionCodes(value);
      showBtnPlayerAction(std::vector<int>(allowedActions));
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "limitBetRatio") {
      const int ratio = velkro::parseInt32(value).valueOr(0);
      if (ratio > 0) setLimitRatio(ratio);
    } else {
      reEntryArg(key, value);
    }
  }
  for (const auto& [userId, code] : turnTypes) {
    if (code <= 0 || code > INT32_MAX) continue;
    if (StudAvatar* seat = seatOf(userId)) {
      seat->setPlayStatus(static_cast<int>(code));
      showPlayStatus(static_cast<int>(code), seat);
    }
  }
}
