#include "lieng/LiengScene.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "common/BettingRules.h"
#include "common/BettingTable.h"
#include "common/ReplyArgs.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "bet.pb.h"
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
constexpr std::size_t kHandSize = LiengAvatar::kCardCount;
constexpr float kCancelExitToastSeconds = 1.f;

std::int64_t me() { return Common::getInstance()->getUserId(); }

using betting::actionCodes;
using betting::idNumbers;
using betting::idTexts;
using betting::number64;

}  // namespace

LiengScene* LiengScene::create() {
  auto* s = new LiengScene();
  return engine::autoreleaseIfInitialised(s, s->init());
}

engine::Scene* LiengScene::createScene(const TableSceneArgs& args) {
  return betting::openTable(args, new LiengScene());
}

LiengScene::~LiengScene() = default;

bool LiengScene::init() {
  if (!PlayCardScene::init()) return false;
  listenerTag = kListenerTag;
  scheduleUpdate();
  return true;
}

void LiengScene::onExit() { PlayCardScene::onExit(); }

std::int64_t LiengScene::getMinBetRoom() { return getMinBet(); }

void LiengScene::initMenu() {
  PlayScene::initMenu();
  UIRaiseView::createView(this, this);
  UIMoneyTable::createView(this);

  flipButton = titledButton("btn_play_yellow.txt", "TXT_FLIPCARD", kFlipTag, engine::Color3B(114, 46, 1));
  if (flipButton) {
    flipButton->setAnchorPoint(engine::Vec2(0, 0));
    flipButton->setPosition(visibleOrigin.x + 0.75f * visibleSize.width, visibleOrigin.y + 10);
    flipButton->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
      menuCallBack(sender, type);
    });
    flipButton->setVisible(false);
    addChild(flipButton, kOwnCardZOrder);
  }

  peek.build(this);
}

void LiengScene::initGame() {
  ownerUserId = isCreateRoom() ? me() : Common::getInstance()->getOwnerUserId();
  setListPlayerFromParams(playerList, waitingPlayerList);
  if (BINEnterRoomResponse* kept = getEnterRoomResponse()) handleReEnterRoom(*kept);
}

void LiengScene::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  switch (node->getTag()) {
    case kFlipTag:
      flipOwnCards();
      break;
    case kReadyTag:
      table::senders().getReadyToPlayMessageFromServer(kZone, roomIndex, -1);
      break;
    case kStartTag:
      if (getCurrentSizePlayers() > 1) table::senders().getStartMatchMessageFromServer(kZone, roomIndex);
      break;
    default:
      break;
  }
}

void LiengScene::onEventTypeConfirm(int tag, int type, std::int64_t amount) {
  if (tag != kListenerTag) return;
  velkro::ArgumentListBuilder args;
  args.addInt("turnLiengType", type);
  if (type == bet::kRaise) args.addInt("turnLiengMoney", amount);
  table::senders().getTurnMessageFromServer(kZone, roomIndex, args.pairs());
}

// --- players and seats ---

Avatar* LiengScene::findAvatarOfPlayer(std::int64_t userId) {
  for (LiengAvatar* a : seats) {
    if (a->getUserId() == userId) return a;
  }
  return nullptr;
}

LiengPlayer* LiengScene::findPlayer(std::int64_t userId) {
  for (LiengPlayer& p : players) {
    if (p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

LiengPlayer* LiengScene::findWaiting(std::int64_t userId) {
  for (LiengPlayer& p : players) {
    if (!p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

bool LiengScene::isUserPlaying() { return findPlayer(me()) != nullptr; }

int LiengScene::getCurrentSizePlayers() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const LiengPlayer& p) { return p.isPlayer(); }));
}

void LiengScene::sortListPlayer() { std::sort(players.begin(), players.end()); }

void LiengScene::deleteWaitingPlayer(std::int64_t userId) {
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->userId() == userId) {
      players.erase(std::next(it).base());
      return;
    }
  }
}

namespace {
LiengPlayer playerOf(const BINPlayer& p) {
  LiengPlayer out(p.displayname().empty() ? p.username() : p.displayname(), std::to_string(p.userid()), p.cash(),
                  p.gold(), p.avatarid());
  out.setTableIndex(p.tableindex());
  return out;
}
}  // namespace

void LiengScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(playerOf(p));
  for (const BINPlayer& p : waiting) {
    players.push_back(playerOf(p));
    players.back().setPlayer(false);
    players.back().setState(LiengPlayer::PlayerState::Waiting);
  }
  displayInfoRemainCard();
}

void LiengScene::displayInfoRemainCard() {
  myTableIndex = -1;
  for (LiengPlayer& p : players) {
    if (p.userId() == me()) myTableIndex = p.getTableIndex();
  }
  for (std::size_t i = 0; i < players.size(); ++i) setPositionPlayer(players[i], static_cast<int>(i));
}

void LiengScene::setPositionPlayer(LiengPlayer& player, int) {
  const int index = player.getTableIndex();
  const bool own = player.userId() == me();
  if (index < 0 || (index >= capacity && !own)) return;
  int slot = index - myTableIndex;
  if (index < myTableIndex) slot += capacity;
  if (slot >= capacity) slot = 0;
  player.setPostion(slot);

  LiengAvatar* avatar = LiengAvatar::create();
  if (!avatar) return;
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  avatar->setIsCash(vipRoom);
  char money[32];
  std::snprintf(money, sizeof money, "%" PRId64, player.getMoney(vipRoom));
  avatar->loadAvatar(player.getAvatarId(), slot, player.getID(), player.getName(), money, roomIndex, player.isPlayer());
  avatar->setPosition(getPositionAvatar(slot));
  avatar->addCardCover(cardWidth() * cardScale);
  showBtnInvite(slot, false);
  if (slot != 0) {
    avatar->zoom();
  } else if (own && player.isPlayer()) {
    setPositionBetMoneyForMe(avatar);
  } else {
    avatar->setPositionX(visibleOrigin.x + visibleSize.width / 2);
  }
  avatar->showChuong(player.userId() == ownerUserId);
  seats.push_back(avatar);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
}

void LiengScene::resetDisplayAvatar() {
  for (LiengAvatar* a : seats) {
    hiddenPlayStatus(a->getUserId());
    hiddenTextEmotion(a->getUserId());
    a->removeFromParent();
  }
  seats.clear();
  avatars.clear();
}

void LiengScene::removeSeat(std::int64_t userId) {
  for (auto it = seats.begin(); it != seats.end(); ++it) {
    if ((*it)->getUserId() != userId) continue;
    LiengAvatar* a = *it;
    hiddenPlayStatus(userId);
    hiddenTextEmotion(userId);
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    seats.erase(it);
    removeOutTablePlay(a);
    return;
  }
}

void LiengScene::setOwner(std::int64_t userId) {
  Common::getInstance()->setOwnerUserId(userId);
  ownerUserId = userId;
  setCreateRoom(userId == me());
  displayLockRoomForOwner(static_cast<int>(userId));
  for (LiengAvatar* a : seats) a->showChuong(a->getUserId() == userId);
}

void LiengScene::restartRing(std::int64_t userId, int milliseconds) {
  if (Avatar* a = findAvatarOfPlayer(userId)) {
    a->resetProcessCircleBar();
    a->updateProgressCircleBar(100, static_cast<float>(milliseconds));
  }
}

// --- the polls ---

void LiengScene::update(float dt) {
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

void LiengScene::roomOwnerChangedResponse() {
  auto r = takeReply<BINRoomOwnerChangedResponse>(kRoomOwnerChanged);
  if (!r || !r->responsecode()) return;
  setOwner(r->newowneruserid());
  if (r->changeownerroomcd() > 0) {
    removeChildByTag(kCountDownTag);
    addCountDown(r->changeownerroomcd() / 1000, false);
  }
}

void LiengScene::playerExitRoomResponse() {
  auto r = takeReply<BINPlayerExitRoomResponse>(kPlayerExitRoom);
  if (!r) return;
  if (r->responsecode()) {
    if (r->owneruserid() != 0) {
      setOwner(r->owneruserid());
      // The server shows an owner's bet as zero when the owner changes.
      if (auto* a = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(r->owneruserid()))) a->setBetMoney(0);
    }
    const std::int64_t gone = r->exituserid();
    players.erase(std::remove_if(players.begin(), players.end(), [&](const LiengPlayer& p) { return p.userId() == gone; }),
                  players.end());
    removeSeat(gone);
    if (getCurrentSizePlayers() <= 1) removeChildByTag(kCountDownTag);
  }
  if (!r->message().empty()) showMessage(r->message());
}

void LiengScene::playerExitAfterMatchEndResponse() {
  auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(kPlayerExitAfterMatchEnd);
  if (!r || !r->responsecode()) return;
  bool known = std::any_of(players.begin(), players.end(), [&](const LiengPlayer& p) { return p.userId() == r->exituserid(); });
  if (!known) return;
  if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
}

void LiengScene::playerEnterRoomResponse() {
  auto r = takeReply<BINPlayerEnterRoomResponse>(kPlayerEnterRoom);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (!r->has_player()) return;
  LiengPlayer p = playerOf(r->player());
  const bool playing = r->enterroomstatus() == 1;
  p.setPlayer(playing);
  p.setState(playing ? LiengPlayer::PlayerState::Playing : LiengPlayer::PlayerState::Waiting);
  players.push_back(p);
  setPositionPlayer(players.back(), static_cast<int>(players.size()) - 1);
  if (playing && getCurrentSizePlayers() > 1 && r->changeownerroomcd() > 0) replaceCountDown(r->changeownerroomcd());
}

void LiengScene::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(kPrepareNewMatch);
  if (!r) return;
  if (r->responsecode()) {
    allowedActions.clear();
    replaceCountDown(r->countdowntimer());
    clearOwnCards();
    for (LiengAvatar* a : seats) {
      if (!a->isPlayer()) continue;
      a->clear();
      a->hideCard();
      hiddenTextEmotion(a->getUserId());
    }
    showTitleBtnCall(0);
    showBtnPlayerAction(false);
    setMoneyBetTable(0);
  }
  if (!r->message().empty()) showMessage(r->message());
}

void LiengScene::startMatchResponse() {
  auto r = takeReply<BINStartMatchResponse>(kStartMatch);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kStartMatch) || !r->responsecode()) return;
  removeChildByTag(kCountDownTag);
  totalCardPoint.clear();
  maxCardType.clear();
  setFirstTurnUserId(r->firstturnuserid());
  restartRing(r->firstturnuserid(), r->countdowntimer());
  for (LiengAvatar* a : seats) {
    if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
  }
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentCards") {
      if (!findAvatarOfPlayer(me())) continue;
      if (auto ids = betting::parseCardIds(value, kHandSize, "lieng start match")) sortCard(*ids);
    } else if (key == "nextPlayerAction") {
      allowedActions = actionCodes(value);
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "totalCardPoint") {
      totalCardPoint = value;
    } else if (key == "maxCardType") {
      maxCardType = value;
    } else if (key == "sid") {
      showValueMatch(value);
    }
  }
  for (LiengAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    throwMoney(a, true);
    a->setBetMoney(getMinBet());
    a->showStatusBet(bet::kAnte);
  }
}

void LiengScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(kMatchBegin);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kMatchBegin) || !r->responsecode()) return;
  const std::int64_t first = getFirstTurnUserId();
  restartRing(first, r->countdowntimer());
  if (first == me()) showBtnPlayerAction(std::vector<int>(allowedActions));
  showCall(first);
  if (!isUserPlaying()) return;
  flipOwnCards();
  auto* own = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(me()));
  if (own && (!totalCardPoint.empty() || !maxCardType.empty())) {
    showTextEmoticon(formatText("%s %s", totalCardPoint, maxCardType), 0, own, 3, !maxCardType.empty());
  }
}

void LiengScene::turnResponse() {
  auto r = takeReply<BINTurnResponse>(kTurn);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kTurn) || !r->responsecode()) return;
  const std::int64_t next = r->nextturnuserid();
  setFirstTurnUserId(next);
  auto* acting = dynamic_cast<LiengAvatar*>(findAvatarOfPlayer(r->currentturnuserid()));
  if (acting) acting->resetProcessCircleBar();
  showBtnPlayerAction(false);
  showRaise(false);
  if (!r->matchend()) restartRing(next, r->countdowntimer());
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "nextPlayerAction") {
      if (next != me()) continue;
      allowedActions = actionCodes(value);
      showBtnPlayerAction(std::vector<int>(allowedActions));
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "turnLiengType") {
      if (!acting) continue;
      const int code = velkro::parseInt32(value).valueOr(0);
      if (code <= 0) continue;
      acting->setPlayStatus(code);
      showPlayStatus(code, acting);
      if (code >= bet::kRaise && code <= bet::kAllIn) throwMoney(acting, true);
      if (code == bet::kRaise) {
        // A raise undoes the others' calls and raises; all-in, fold and check stand.
        for (LiengAvatar* other : seats) {
          if (other == acting || !other->isPlayer()) continue;
          if (other->getTurnType() == bet::kRaise || other->getTurnType() == bet::kCall) {
            hiddenPlayStatus(other->getUserId());
          }
        }
      }
    } else if (key == "currentMoneyBet") {
      if (acting) acting->setBetMoney(betting::number64(value, "currentMoneyBet"));
    }
  }
  if (r->args_size() > 0) showCall(next);
}

void LiengScene::betResponse() {
  auto r = takeReply<BINBetResponse>(kBet);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  routedElsewhere(r->zoneid(), r.get(), kBet);
}

void LiengScene::matchEndResponse() {
  auto r = takeReply<BINMatchEndResponse>(kMatchEnd);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), kMatchEnd) || !r->responsecode()) return;
  showBtnPlayerAction(false);
  showRaise(false);
  for (LiengAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    a->resetProcessCircleBar();
    hiddenPlayStatus(a->getUserId());
    a->setBetMoney(0);
  }
  handleWinLose({r->winninguserids().begin(), r->winninguserids().end()},
                {r->losinguserids().begin(), r->losinguserids().end()});
  std::vector<std::pair<std::int64_t, std::string>> points;
  for (const BINMapFieldEntry& e : r->args()) {
    if (e.key() == "currentCards") {
      for (const auto& [userId, list] : betting::idTexts(e.value(), "currentCards")) {
        if (userId == me()) continue;
        auto* seat = dynamic_cast<LiengAvatar*>(findAvatarOfPlayer(userId));
        if (!seat) continue;
        if (auto ids = betting::parseCardIds(list, kHandSize, "lieng match end")) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (e.key() == "cardLiengPoint") {
      points = betting::idTexts(e.value(), "cardLiengPoint");
    }
  }
  for (const BINTextEmoticon& t : r->textemoticons()) {
    auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(t.userid()));
    if (!seat) continue;
    if (t.emoticonid() == kPointEmoticon) {
      auto found = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first == t.userid(); });
      if (found != points.end()) showTextEmoticon(found->second, kPointEmoticon, seat, 3, true);
    } else if (t.emoticonid() != kNoEmoticon) {
      showTextEmoticon(t.emoticonid(), seat, 3);
    }
  }
  setMoneyBetTable(0);
}

void LiengScene::handleWinLose(const std::vector<std::int64_t>& winners, const std::vector<std::int64_t>& losers) {
  for (LiengPlayer& p : players) {
    if (std::find(winners.begin(), winners.end(), p.userId()) != winners.end()) p.setWin(true);
    if (std::find(losers.begin(), losers.end(), p.userId()) != losers.end()) p.setWin(false);
  }
  for (LiengPlayer& p : players) {
    if (!p.isPlayer()) continue;
    Avatar* a = findAvatarOfPlayer(p.userId());
    if (!a) continue;
    if (p.isWin()) {
      a->setWin(5);
      throwMoney(a, false);
    } else {
      a->setLose(5);
    }
  }
}

void LiengScene::updateMoneyResponse() {
  auto r = takeReply<BINUpdateMoneyResponse>(kUpdateMoney);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (!r->has_zoneid()) return;
  const int zone = r->zoneid();
  const bool ownZone = zone == Common::getInstance()->getZoneId();
  if (!ownZone) {
    if (Common::inMiniGame(zone)) handlerMessageMiniGame(zone, r.get(), kUpdateMoney);
    if (zone != kTaiXiuZone) return;
  }
  if (!r->responsecode()) return;
  for (const BINMoneyBox& box : r->moneyboxes()) {
    if (LiengPlayer* p = findPlayer(box.userid())) {
      betting::applyMoneyBox(this, *p, findAvatarOfPlayer(box.userid()), box, vipRoom, ownZone);
    }
  }
}

void LiengScene::readyToPlayResponse() {
  auto r = takeReply<BINReadyToPlayResponse>(kReadyToPlay);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (LiengPlayer* p = findWaiting(r->readyuserid())) {
    p->setTableIndex(r->tableindex());
    p->setPlayer(true);
    p->setState(LiengPlayer::PlayerState::Playing);
    resetDisplayAvatar();
    displayInfoRemainCard();
  }
  replaceCountDown(r->countdowntimer());
}

void LiengScene::cancelExitAfterMatchEndResponse() {
  auto r = takeReply<BINCancelExitAfterMatchEndResponse>(kCancelExit);
  if (!r || r->cancelexituserid() == 0) return;
  cancelExitReplied(r->responsecode(), r->cancelexituserid());
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (!findPlayer(r->cancelexituserid())) return;
  if (Avatar* a = findAvatarOfPlayer(r->cancelexituserid())) a->showRegisterExitRoom(false);
  if (r->cancelexituserid() == me()) {
    showMessage(getLanguageStringWithKey("TXT_CANCEL_EXITROOM"), kCancelExitToastSeconds);
  }
}

// --- bets and the pot ---

void LiengScene::showCall(std::int64_t userId) {
  if (userId != me() || seats.empty()) return;
  auto* own = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(me()));
  if (!own) return;
  std::int64_t highest = seats.front()->getBetMoney();
  for (LiengAvatar* a : seats) {
    if (a->isPlayer()) highest = std::max(highest, a->getBetMoney());
  }
  if (auto amount = betting::callAmount(highest, own->getBetMoney(), Common::getInstance()->getCash())) {
    showTitleBtnCall(*amount);
  }
}

void LiengScene::throwMoney(Avatar* avatar, bool toPot) {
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

// --- the own cards ---

void LiengScene::clearOwnCards() {
  peek.removeCards();
  ownCards.clear();
  ownCardsOpen = false;
}

void LiengScene::sortCard(std::vector<int> ids) {
  ownCards.clear();
  for (int id : ids) ownCards.emplace_back(id);
  ownCardsOpen = false;
  peek.deal(ownCards, cardWidth());
  if (flipButton) flipButton->setVisible(true);
}

void LiengScene::flipOwnCards() {
  if (ownCardsOpen) return;
  ownCardsOpen = true;
  peek.open(cardWidth(), posYCard());
  if (flipButton) flipButton->setVisible(false);
}

void LiengScene::latBai(std::vector<int> ids) {
  ownCards.clear();
  for (int id : ids) ownCards.emplace_back(id);
  peek.createCards(ownCards, cardWidth());
  const float cw = cardWidth();
  const std::vector<BaCayCardSprite*>& sprites = peek.sprites();
  for (std::size_t k = 0; k < sprites.size(); ++k) {
    sprites[k]->removeEvents();
    sprites[k]->setPosition(visibleOrigin.x + 0.48f * visibleSize.width + static_cast<float>(k) * cw, posYCard());
  }
  ownCardsOpen = true;
  if (flipButton) flipButton->setVisible(false);
}

// --- re-entry ---

void LiengScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  if (!reply.message().empty()) showMessage(reply.message());
  if (!reply.responsecode()) return;
  if (reply.roomisplaying()) {
    for (LiengAvatar* a : seats) {
      if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
    }
    if (reply.enterroomstatus() == 2) showNotifyWating();
    setFirstTurnUserId(reply.currentturnuserid());
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> turnTypes;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (value.empty()) continue;
    if (key == "tableStatus") {
      tableStatus = velkro::parseInt32(value).valueOr(0);
    } else if (key == "startMatchCdRemaining") {
      const auto ms = velkro::parseInt32(value).valueOr(0);
      if (tableStatus == 0 && isUserPlaying() && getCurrentSizePlayers() > 1) {
        replaceCountDown(ms);
      } else {
        restartRing(reply.currentturnuserid(), ms);
      }
    } else if (key == "currentCards") {
      for (const auto& [userId, list] : betting::idTexts(value, "currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "lieng re-entry");
        if (!ids) continue;
        if (userId == me()) {
          if (tableStatus == 2 || tableStatus == 8) {
            latBai(*ids);
          } else {
            sortCard(*ids);
          }
        } else if (auto* seat = dynamic_cast<LiengAvatar*>(findAvatarOfPlayer(userId))) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (key == "turnLiengType") {
      turnTypes = betting::idNumbers(value, "turnLiengType");
    } else if (key == "currentMoneyBet") {
      for (const auto& [userId, amount] : betting::idNumbers(value, "currentMoneyBet")) {
        if (amount <= 0) continue;
        if (auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(userId))) seat->setBetMoney(amount);
      }
    } else if (key == "currentPlayerAction") {
      allowedActions = actionCodes(value);
      showBtnPlayerAction(std::vector<int>(allowedActions));
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "limitBetRatio") {
      const int ratio = velkro::parseInt32(value).valueOr(0);
      if (ratio > 0) setLimitRatio(ratio);
    }
  }
  for (const auto& [userId, code] : turnTypes) {
    if (code <= 0 || code > INT32_MAX) continue;
    if (auto* seat = dynamic_cast<LiengAvatar*>(findAvatarOfPlayer(userId))) {
      seat->setPlayStatus(static_cast<int>(code));
      showPlayStatus(static_cast<int>(code), seat);
    }
  }
}
