// What the betting tables with the action row and the raise panel (Lieng
// and the stud tables) share on top of `BettingTableScene`: the request of
// a turn, the call title, the chips thrown to and from the pot, the order
// of the polls and the replies they read alike.
//
// Beyond the betting table's hooks a table tells:
//   - its zone and the two keys of its turn request;
//   - `menuTag()`: what its own buttons do;
//   - `beforeStartArgs()`, `matchArg()`, `afterStartMatch()`: its part of a
//     started match;
//   - `matchBeginResponse()`: the match's begin;
//   - `turnPassed()`, `turnPot()`, `actionShown()`, `turnArg()`,
//     `turnRefused()`: its part of a turn;
//   - `matchEndShown()`, `moneyBoxApplied()`: its part of the match end and
//     of a money update.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ArgumentList.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "bet.pb.h"
#include "common/BettingTableScene.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/ReplyArgs.h"
#include "common/UIMoneyTable.h"
#include "common/UIRaiseView.h"
#include "engine/Sprite.h"
#include "match_begin.pb.h"
#include "prepare_new_match.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

template <class Seat, class Record>
class RaiseTableScene : public BettingTableScene<Seat, Record>,
                        public UIRaiseView,
                        public UIMoneyTable,
                        public OnEvenConfirmRaise {
 public:
  using Base = BettingTableScene<Seat, Record>;
  using TurnTypes = std::vector<std::pair<std::int64_t, std::int64_t>>;

  static constexpr int kListenerTag = 1000;
  static constexpr int kReadyTag = 1001;
  static constexpr int kStartTag = 111;
  static constexpr int kOwnCardZOrder = 23;
  static constexpr int kMoneyLabelZOrder = 42;

  bool init() override;
  std::int64_t getMinBetRoom() override { return this->getMinBet(); }
  // The action row's report: [(type key, t)] plus (money key, a) for a raise.
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override;
  void initMenu() override;
  // 1001 ready, 111 start (two players or more); the tables' own tags.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  int getMyTableIndex() const { return this->myTableIndex; }
  int getTableStatus() const { return tableStatus; }

  void update(float dt) override;

  // The call title of the own turn: what the own seat lacks of the highest
  // bet, within the own balance in the room's currency.
  void showCall(std::int64_t userId);
  void throwMoney(Avatar* avatar, bool toPot);

 protected:
  explicit RaiseTableScene(betting::TableTraits traits = {}) : Base(traits) {}

  // --- hooks ---
  int tableZone() const override = 0;
  virtual const char* turnTypeKey() const = 0;
  virtual const char* turnMoneyKey() const = 0;
  virtual void menuTag(int tag);
  virtual void beforeStartArgs() {}
  virtual void matchArg(const std::string& key, const std::string& value) { (void)key, (void)value; }
  virtual void afterStartMatch() {}
  virtual void matchBeginResponse() = 0;
  // A turn: the seat that acted gives up the turn; the pot's new amount;
  // the acting seat's action badge shown; a key of the table's own; the
  // server refused the user's turn request.
  virtual void turnPassed(Seat* acting);
  virtual void turnPot(std::int64_t pot) { setMoneyBetTable(pot); }
  virtual void actionShown(Seat* acting, int code) { (void)acting, (void)code; }
  virtual void turnArg(const std::string& key, const std::string& value, Seat* acting) {
    (void)key, (void)value, (void)acting;
  }
  virtual void turnRefused() {}
  // What follows the results and precedes the emptied pot.
  virtual void matchEndShown(const BINMatchEndResponse& reply) = 0;
  // A money box applied to a seat of the own zone's update.
  virtual void moneyBoxApplied(const BINMoneyBox& box, Seat* seat, bool ownZone) { (void)box, (void)seat, (void)ownZone; }

  void payWinner(Avatar* seat) override { throwMoney(seat, false); }
  void matchPrepared(int milliseconds) override;

  // --- helpers for the tables' seats, turns and re-entries ---
  // A new seat shows the player at his slot: centred, with his picture,
  // name and money.
  void loadSeat(Seat* avatar, Record& player, int slot);
  // The loaded seat takes its place on the table.
  void placeLoadedSeat(Seat* avatar, Record& player, int slot) {
    this->placeSeat(avatar, slot, player.userId() == this->me() && player.isPlayer(),
                    player.userId() == this->ownerUserId);
  }
  // The turn keys the tables read alike: the own next actions and the
  // acting seat's bet; false for any other key.
  bool turnBetArg(const std::string& key, const std::string& value, std::int64_t next, Seat* acting);
  // The re-entry keys the tables read alike; false for any other key.
  bool reEntryBetArg(const std::string& key, const std::string& value, std::int64_t currentTurn, TurnTypes& turnTypes);
  // The turn types of a re-entry, each seat's badge.
  void showTurnTypes(const TurnTypes& turnTypes);
  // A raise sends the others who called or raised (and, where told, who
  // checked) back to act; all-in and fold stand.
  void sendBackToAct(Seat* raiser, bool checkersToo);

  int tableStatus = 0;
  // A match end or a new match's preparation came and no start since: a
  // late turn of the ended match changes nothing.
  bool matchEnded = false;
  // Counts the starts: what a turn put off belongs to its own match.
  int matchNumber = 0;
  // The table was cleared for the next match since the last start.
  bool prepared = false;
  // The match's last turn, its end or the next match's preparation came:
  // no turn or begin of it changes anything.
  bool turnsOver = false;
  // At a match's begin the first to act gets his row, unless the match has
  // ended since or he is at the raise panel already.
  bool beginShowsRow(std::int64_t first) const {
    return !turnsOver && first == this->me() && !(getRaisePanel() && getRaisePanel()->isVisible());
  }

 private:
  void roomOwnerChangedResponse();
  void startMatchResponse();
  void turnResponse();
  void betResponse();
  void matchEndResponse();
  void updateMoneyResponse();
};

// ---------------------------------------------------------------------------
// The table's frame

template <class Seat, class Record>
bool RaiseTableScene<Seat, Record>::init() {
  if (!PlayCardScene::init()) return false;
  this->listenerTag = kListenerTag;
  this->scheduleUpdate();
  return true;
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::onEventTypeConfirm(int tag, int type, std::int64_t amount) {
  // A panel left from an ended match sends nothing for it.
  if (tag != kListenerTag || matchEnded) return;
  velkro::ArgumentListBuilder args;
  args.addInt(turnTypeKey(), type);
  if (type == bet::kRaise) args.addInt(turnMoneyKey(), amount);
  table::senders().getTurnMessageFromServer(tableZone(), PlayScene::roomIndex, args.pairs());
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::initMenu() {
  PlayScene::initMenu();
  UIRaiseView::createView(this, this);
  UIMoneyTable::createView(this);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  if (auto* node = dynamic_cast<engine::Node*>(button)) menuTag(node->getTag());
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::menuTag(int tag) {
  if (tag == kReadyTag) {
    table::senders().getReadyToPlayMessageFromServer(tableZone(), PlayScene::roomIndex, -1);
  } else if (tag == kStartTag && this->getCurrentSizePlayers() > 1) {
    table::senders().getStartMatchMessageFromServer(tableZone(), PlayScene::roomIndex);
  }
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::update(float dt) {
  PlayScene::update(dt);
  roomOwnerChangedResponse();
  this->playerExitRoomResponse();
  this->playerExitAfterMatchEndResponse();
  this->playerEnterRoomResponse();
  this->prepareNewMatchResponse();
  startMatchResponse();
  matchBeginResponse();
  turnResponse();
  betResponse();
  matchEndResponse();
  updateMoneyResponse();
  this->readyToPlayResponse();
  this->cancelExitAfterMatchEndResponse();
}

// ---------------------------------------------------------------------------
// The call title and the chips

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::showCall(std::int64_t userId) {
  auto& seats = this->seats;
  if (userId != this->me() || seats.empty()) return;
  Seat* own = this->seatOf(this->me());
  if (!own) return;
  std::int64_t highest = seats.front()->getBetMoney();
  for (Seat* a : seats) {
    if (a->isPlayer()) highest = std::max(highest, a->getBetMoney());
  }
  const Common* common = Common::getInstance();
  const std::int64_t balance = this->vipRoom ? common->getCash() : common->getGold();
  if (auto amount = betting::callAmount(highest, own->getBetMoney(), balance)) {
    showTitleBtnCall(*amount);
  }
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::throwMoney(Avatar* avatar, bool toPot) {
  engine::Sprite* pot = getPotPlate();
  if (!avatar || !pot) return;
  const engine::Size ps = pot->getContentSize();
  const engine::Vec2 at = pot->getPosition();
  if (toPot) {
    this->moveChip(avatar->getPosition(), engine::Vec2(at.x + 0.1f * ps.width, at.y + 0.4f * ps.height));
  } else {
    this->moveChip(engine::Vec2(at.x + 0.5f * ps.width, at.y + 0.5f * ps.height), avatar->getPosition());
  }
}

// ---------------------------------------------------------------------------
// Helpers for the tables' seats, turns and re-entries

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::loadSeat(Seat* avatar, Record& player, int slot) {
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  avatar->setIsCash(this->vipRoom);
  avatar->loadAvatar(player.getAvatarId(), slot, player.getID(), player.getName(), this->moneyText(player),
                     this->roomIndex, player.isPlayer());
}

template <class Seat, class Record>
bool RaiseTableScene<Seat, Record>::turnBetArg(const std::string& key, const std::string& value, std::int64_t next,
                                               Seat* acting) {
  if (key == "nextPlayerAction") {
    if (next != this->me()) return true;
    allowedActions = betting::actionCodes(value);
    showBtnPlayerAction(std::vector<int>(allowedActions));
  } else if (key == "currentMoneyBet") {
    if (acting) acting->setBetMoney(betting::number64(value, "currentMoneyBet"));
  } else {
    return false;
  }
  return true;
}

template <class Seat, class Record>
bool RaiseTableScene<Seat, Record>::reEntryBetArg(const std::string& key, const std::string& value,
                                                  std::int64_t currentTurn, TurnTypes& turnTypes) {
  if (key == "startMatchCdRemaining") {
    if (value.empty()) return true;
    const int ms = velkro::parseInt32(value).valueOr(0);
    if (tableStatus == 0 && this->isUserPlaying() && this->getCurrentSizePlayers() > 1) {
      this->replaceCountDown(ms);
    } else {
      this->restartRing(currentTurn, ms);
    }
  } else if (key == turnTypeKey()) {
    turnTypes = betting::idNumbers(value, turnTypeKey());
  } else if (key == "currentMoneyBet") {
    if (value.empty()) return true;
    for (const auto& [userId, amount] : betting::idNumbers(value, "currentMoneyBet")) {
      if (amount <= 0) continue;
      if (Seat* seat = this->seatOf(userId)) seat->setBetMoney(amount);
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
    return false;
  }
  return true;
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::showTurnTypes(const TurnTypes& turnTypes) {
  for (const auto& [userId, code] : turnTypes) {
    if (code <= 0 || code > INT32_MAX) continue;
    if (Seat* seat = this->seatOf(userId)) {
      seat->setPlayStatus(static_cast<int>(code));
      this->showPlayStatus(static_cast<int>(code), seat);
    }
  }
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::sendBackToAct(Seat* raiser, bool checkersToo) {
  for (Seat* other : this->seats) {
    if (other == raiser || !other->isPlayer()) continue;
    const int t = other->getTurnType();
    if (t == bet::kCall || t == bet::kRaise || (checkersToo && t == bet::kCheck)) {
      this->hiddenPlayStatus(other->getUserId());
    }
  }
}

// ---------------------------------------------------------------------------
// The replies read alike

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::roomOwnerChangedResponse() {
  auto r = takeReply<BINRoomOwnerChangedResponse>(betting::kRoomOwnerChanged);
  if (!r || !r->responsecode()) return;
  this->setOwner(r->newowneruserid());
  if (Avatar* a = this->findAvatarOfPlayer(r->newowneruserid())) a->showChuong(true);
  if (r->changeownerroomcd() > 0) this->replaceCountDown(r->changeownerroomcd(), false);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::matchPrepared(int milliseconds) {
  matchEnded = prepared = turnsOver = true;
  allowedActions.clear();
  this->replaceCountDown(milliseconds);
  showTitleBtnCall(0);
  showBtnPlayerAction(false);
  showRaise(false);
  setMoneyBetTable(0);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::startMatchResponse() {
  auto r = takeReply<BINStartMatchResponse>(betting::kStartMatch);
  if (!r) return;
  if (!r->message().empty()) this->showMessage(r->message());
  if (this->routedElsewhere(r->zoneid(), r.get(), betting::kStartMatch) || !r->responsecode()) return;
  this->removeChildByTag(PlayScene::kCountDownTag);
  this->clearResults();
  // Whatever the last match left goes with it, prepared for or not.
  if (!prepared) this->clearLastMatch();
  matchEnded = prepared = turnsOver = false;
  ++matchNumber;
  allowedActions.clear();
  showBtnPlayerAction(false);
  showRaise(false);
  setFirstTurnUserId(r->firstturnuserid());
  this->restartRing(r->firstturnuserid(), r->countdowntimer());
  beforeStartArgs();
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "nextPlayerAction") {
      allowedActions = betting::actionCodes(value);
    } else if (key == "totalMoneyBet") {
      setMoneyBetTable(betting::number64(value, "totalMoneyBet"));
    } else if (key == "sid") {
      this->showValueMatch(value);
    } else {
      matchArg(key, value);
    }
  }
  afterStartMatch();
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::turnPassed(Seat* acting) {
  if (!acting) return;
  acting->resetProcessCircleBar();
  showBtnPlayerAction(false);
  showRaise(false);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::turnResponse() {
  auto r = takeReply<BINTurnResponse>(betting::kTurn);
  if (!r) return;
  if (!r->message().empty()) this->showMessage(r->message());
  if (this->routedElsewhere(r->zoneid(), r.get(), betting::kTurn)) return;
  if (!r->responsecode()) {
    turnRefused();
    return;
  }
  if (turnsOver) return;
  const std::int64_t next = r->nextturnuserid();
  if (next > 0 || this->traits.nextTurnZeroResets) setFirstTurnUserId(next);
  Seat* acting = this->seatOf(r->currentturnuserid());
  turnPassed(acting);
  if (!r->matchend()) this->restartRing(next, r->countdowntimer());
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (turnBetArg(key, value, next, acting)) {
      continue;
    } else if (key == "totalMoneyBet") {
      turnPot(betting::number64(value, "totalMoneyBet"));
    } else if (key == turnTypeKey()) {
      if (!acting) continue;
      const int code = velkro::parseInt32(value).valueOr(0);
      if (code < bet::kRaise) continue;
      acting->setPlayStatus(code);
      this->showPlayStatus(code, acting);
      actionShown(acting, code);
    } else {
      turnArg(key, value, acting);
    }
  }
  if (r->args_size() > 0) showCall(next);
  // The match's last turn: whatever comes late of it changes nothing.
  if (r->matchend()) turnsOver = true;
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::betResponse() {
  auto r = takeReply<BINBetResponse>(betting::kBet);
  if (!r) return;
  if (!r->message().empty()) this->showMessage(r->message());
  this->routedElsewhere(r->zoneid(), r.get(), betting::kBet);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::matchEndResponse() {
  auto r = takeReply<BINMatchEndResponse>(betting::kMatchEnd);
  if (!r) return;
  if (!r->message().empty()) this->showMessage(r->message());
  if (this->routedElsewhere(r->zoneid(), r.get(), betting::kMatchEnd) || !r->responsecode()) return;
  matchEnded = turnsOver = true;
  // The row and the raise panel close with the match at every table.
  showBtnPlayerAction(false);
  showRaise(false);
  this->ownChoiceEnds();
  for (Seat* a : this->seats) {
    a->setBetMoney(0);
    if (!a->isPlayer()) continue;
    a->resetProcessCircleBar();
    this->hiddenPlayStatus(a->getUserId());
  }
  this->handleWinLose(*r);
  matchEndShown(*r);
  setMoneyBetTable(0);
}

template <class Seat, class Record>
void RaiseTableScene<Seat, Record>::updateMoneyResponse() {
  auto r = takeReply<BINUpdateMoneyResponse>(betting::kUpdateMoney);
  if (!r) return;
  if (!r->message().empty()) this->showMessage(r->message());
  const bool ownZone = this->isForThisTable(*r);
  if (!this->moneyUpdateMovesTable(r.get()) || !r->responsecode()) return;
  for (const BINMoneyBox& box : r->moneyboxes()) {
    if (!this->findPlayer(box.userid())) continue;
    this->applyMoneyBox(box, ownZone);
    moneyBoxApplied(box, this->seatOf(box.userid()), ownZone);
  }
}
