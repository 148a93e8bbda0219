// What the betting card tables (Lieng, Ba Cay and the stud tables) keep
// alike on top of the card table: the seats and the player records, the
// seating of one record, the owner, the timer rings, the winners and losers
// and the room events whose handling does not depend on the game. Each table
// names its seat and record types; where the games differ, a virtual hook
// below says so.
//
// `RaiseTableScene` adds what the tables with the action row and the raise
// panel (Lieng and the stud tables) share: the request of a turn, the call
// title, the chips thrown to and from the pot, the order of the polls and
// the replies they read alike.
#pragma once

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "PlayCardScene.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "bet.pb.h"
#include "common/BettingRules.h"
#include "common/BettingTable.h"
#include "common/OnEvenConfirmRaise.h"
#include "common/PlayerLists.h"
#include "common/ReplyArgs.h"
#include "common/UIMoneyTable.h"
#include "common/UIRaiseView.h"
#include "engine/Sprite.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "player.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace betting {

// The reply type ids the betting tables poll.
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

// A money update of the Tai Xiu overlay also moves the table's balances.
constexpr int kTaiXiuZone = 17;
constexpr float kCancelExitToastSeconds = 1.f;
constexpr int kResultSeconds = 5;

// Whether a record keeps a playing state beside the playing flag.
template <class R, class = void>
struct KeepsState : std::false_type {};
template <class R>
struct KeepsState<R, std::void_t<typename R::PlayerState>> : std::true_type {};

template <class Record>
void setPlaying(Record& p, bool playing) {
  p.setPlayer(playing);
  if constexpr (KeepsState<Record>::value) {
    p.setState(playing ? Record::PlayerState::Playing : Record::PlayerState::Waiting);
  }
}

// Name (display name, else user name), id, balances, picture and table
// index of the server's record; playing.
template <class Record>
Record recordOf(const BINPlayer& p) {
  Record out(p.displayname().empty() ? p.username() : p.displayname(), std::to_string(p.userid()), p.cash(),
             p.gold(), p.avatarid());
  out.setTableIndex(p.tableindex());
  return out;
}

}  // namespace betting

template <class Seat, class Record>
class BettingTableScene : public PlayCardScene {
 public:
  Avatar* findAvatarOfPlayer(std::int64_t userId) override { return seatOf(userId); }

  Record* findPlayer(std::int64_t userId) { return cards::findRecord(players, userId, true); }
  Record* findWaiting(std::int64_t userId) { return cards::findRecord(players, userId, false); }
  bool isUserPlaying() { return findPlayer(me()) != nullptr; }
  int getCurrentSizePlayers() const { return cards::countPlaying(players); }
  void sortListPlayer() { std::stable_sort(players.begin(), players.end()); }
  // Erases the last player with that id, playing or not.
  void deleteWaitingPlayer(std::int64_t userId) {
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
      if (it->userId() == userId) {
        players.erase(std::next(it).base());
        return;
      }
    }
  }

  const std::vector<Seat*>& getSeats() const { return seats; }
  const std::vector<Record>& getPlayers() const { return players; }

  // The owner, the players and their seats; then a running match as the
  // kept enter-room reply tells it.
  void initGame() {
    ownerUserId = isCreateRoom() ? me() : Common::getInstance()->getOwnerUserId();
    setListPlayerFromParams(playerList, waitingPlayerList);
    if (BINEnterRoomResponse* kept = getEnterRoomResponse()) handleReEnterRoom(*kept);
  }
  virtual void handleReEnterRoom(const BINEnterRoomResponse& reply) = 0;

 protected:
  BettingTableScene() = default;

  Seat* seatOf(std::int64_t userId) {
    for (Seat* a : seats) {
      if (a->getUserId() == userId) return a;
    }
    return nullptr;
  }

  // --- seating ---
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
    players.clear();
    for (const BINPlayer& p : playing) players.push_back(betting::recordOf<Record>(p));
    for (const BINPlayer& p : waiting) {
      players.push_back(betting::recordOf<Record>(p));
      betting::setPlaying(players.back(), false);
    }
    displayInfoRemainCard();
  }
  // Seats every player of the list.
  virtual void displayInfoRemainCard() = 0;

  // The own table index, then the slot of each player from it: the own user
  // sits at the bottom (slot 0). -1: no seat.
  void findOwnTableIndex() {
    myTableIndex = -1;
    for (Record& p : players) {
      if (p.userId() == me()) myTableIndex = p.getTableIndex();
    }
  }
  // Nothing when the player has no seat; the slot may still fall below 0
  // when the own user sits beyond the table's last index.
  std::optional<int> slotFromOwnIndex(Record& player) const {
    const int index = player.getTableIndex();
    if (index < 0 || (index >= capacity && player.userId() != me())) return std::nullopt;
    int slot = index - myTableIndex;
    if (index < myTableIndex) slot += capacity;
    if (slot >= capacity) slot = 0;
    return slot;
  }
  // The money text of a record for its seat.
  std::string moneyText(Record& player) const {
    char money[32];
    std::snprintf(money, sizeof money, "%" PRId64, player.getMoney(vipRoom));
    return money;
  }
  // A loaded seat takes its slot's place, the owner mark and a place on the
  // table; the bottom seat shows the bet money when the own user plays it,
  // else it is centred.
  void placeSeat(Seat* avatar, int slot, bool ownPlaying, bool owner) {
    avatar->setPosition(getPositionAvatar(slot));
    showBtnInvite(slot, false);
    if (slot != 0) {
      avatar->zoom();
    } else if (ownPlaying) {
      setPositionBetMoneyForMe(avatar);
    } else {
      avatar->setPositionX(visibleOrigin.x + visibleSize.width / 2);
    }
    avatar->showChuong(owner);
    seats.push_back(avatar);
    avatars.push_back(avatar);
    if (!avatar->getParent()) addChild(avatar);
  }
  void clearSeatMarks(Seat* a) {
    a->clear();
    hiddenPlayStatus(a->getUserId());
    hiddenTextEmotion(a->getUserId());
  }
  void resetDisplayAvatar() {
    for (Seat* a : seats) {
      clearSeatMarks(a);
      if (a->getParent()) a->removeFromParent();
    }
    seats.clear();
    avatars.clear();
  }
  void removeSeat(std::int64_t userId) {
    for (auto it = seats.begin(); it != seats.end(); ++it) {
      if ((*it)->getUserId() != userId) continue;
      Seat* a = *it;
      clearSeatMarks(a);
      avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
      seats.erase(it);
      removeOutTablePlay(a);
      return;
    }
  }
  // An arriving player's record. A player already listed (a repeated
  // arrival) is replaced, never listed twice; his seat stays when it still
  // fits the record, else it goes. The record, and whether it wants a seat.
  std::pair<Record*, bool> listArrival(const BINPlayer& player, bool playing) {
    Record fresh = betting::recordOf<Record>(player);
    betting::setPlaying(fresh, playing);
    auto same = std::find_if(players.begin(), players.end(),
                             [&](const Record& p) { return p.userId() == fresh.userId(); });
    if (same == players.end()) {
      players.push_back(std::move(fresh));
      return {&players.back(), true};
    }
    Seat* seat = seatOf(fresh.userId());
    const bool fits = seat && same->getTableIndex() == fresh.getTableIndex() && same->isPlayer() == playing;
    if (fits) {
      fresh.setPostion(same->getPosition());
      // The seat stays and shows the balance of the record that replaces it.
      seat->setMoney(fresh.getMoney(vipRoom));
    } else if (seat) {
      removeSeat(fresh.userId());
    }
    *same = std::move(fresh);
    return {&*same, !fits};
  }
  void removePlayer(std::int64_t userId) {
    players.erase(std::remove_if(players.begin(), players.end(), [&](const Record& p) { return p.userId() == userId; }),
                  players.end());
  }

  // --- the owner, the rings, the results ---
  // Whether an owner change takes the mark off the other seats.
  virtual bool ownerMarkMoves() const { return true; }
  void setOwner(std::int64_t userId) {
    Common::getInstance()->setOwnerUserId(userId);
    ownerUserId = userId;
    setCreateRoom(userId == me());
    displayLockRoomForOwner(static_cast<int>(std::clamp<std::int64_t>(userId, INT_MIN, INT_MAX)));
    if (!ownerMarkMoves()) return;
    for (Seat* a : seats) a->showChuong(a->getUserId() == userId);
  }
  virtual void restartRing(std::int64_t userId, int milliseconds) {
    if (Avatar* a = findAvatarOfPlayer(userId)) {
      a->resetProcessCircleBar();
      a->updateProgressCircleBar(100, static_cast<float>(milliseconds));
    }
  }
  // A match end: the user's choice over his own cards (the peek, the card
  // to turn) is over, made or not; nothing of it stays over the table.
  virtual void ownChoiceEnds() {}
  // A winner's seat takes its winnings (chips, where the table throws them).
  virtual void payWinner(Avatar* seat) { (void)seat; }
  // The marks of one match end, from its lists alone: a loss, a win (and
  // the winnings) or a draw. A player the lists do not name shows nothing,
  // whatever an earlier match end said of him.
  void handleWinLose(const BINMatchEndResponse& reply) {
    // The marks an earlier match end put up go first.
    clearResults();
    auto named = [](const auto& ids, std::int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (Record& p : players) {
      const std::int64_t id = p.userId();
      const bool lost = named(reply.losinguserids(), id);
      const bool won = !lost && named(reply.winninguserids(), id);
      p.setWin(won);
      if (!p.isPlayer()) continue;
      Avatar* a = findAvatarOfPlayer(id);
      if (!a) continue;
      if (lost) {
        a->setLose(betting::kResultSeconds);
      } else if (won) {
        a->setWin(betting::kResultSeconds);
        payWinner(a);
      } else if (named(reply.drawuserids(), id)) {
        a->setDraw(betting::kResultSeconds);
      }
    }
  }

  // --- the room events alike at every betting table ---
  void playerExitAfterMatchEndResponse() {
    auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(betting::kPlayerExitAfterMatchEnd);
    if (!r || !r->responsecode()) return;
    const bool known =
        std::any_of(players.begin(), players.end(), [&](const Record& p) { return p.userId() == r->exituserid(); });
    if (!known) return;
    if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
  }
  // The countdown a ready player restarts.
  virtual void readyCountdown(int milliseconds) { replaceCountDown(milliseconds); }
  void readyToPlayResponse() {
    auto r = takeReply<BINReadyToPlayResponse>(betting::kReadyToPlay);
    if (!r) return;
    if (!r->responsecode()) {
      showMessage(r->message());
      return;
    }
    if (Record* p = findWaiting(r->readyuserid())) {
      p->setTableIndex(r->tableindex());
      betting::setPlaying(*p, true);
      resetDisplayAvatar();
      displayInfoRemainCard();
    }
    readyCountdown(r->countdowntimer());
  }
  // Whether the own cancel toast waits for the own seat.
  virtual bool cancelToastNeedsSeat() const { return false; }
  void cancelExitAfterMatchEndResponse() {
    auto r = takeReply<BINCancelExitAfterMatchEndResponse>(betting::kCancelExit);
    if (!r || r->cancelexituserid() == 0) return;
    cancelExitReplied(r->responsecode(), r->cancelexituserid());
    if (!r->responsecode()) {
      showMessage(r->message());
      return;
    }
    if (!findPlayer(r->cancelexituserid())) return;
    Avatar* a = findAvatarOfPlayer(r->cancelexituserid());
    if (a) a->showRegisterExitRoom(false);
    if ((a || !cancelToastNeedsSeat()) && r->cancelexituserid() == me()) {
      showMessage(getLanguageStringWithKey("TXT_CANCEL_EXITROOM"), betting::kCancelExitToastSeconds);
    }
  }
  // Each box of a successful update of the table's zone (or of Tai Xiu's)
  // to a playing player.
  void applyMoneyBox(const BINMoneyBox& box, bool ownZone) {
    if (Record* p = findPlayer(box.userid())) {
      betting::applyMoneyBox(this, *p, findAvatarOfPlayer(box.userid()), box, vipRoom, ownZone);
    }
  }

  std::vector<Seat*> seats;
  std::vector<Record> players;
  std::int64_t ownerUserId = 0;
};

template <class Seat, class Record>
class RaiseTableScene : public BettingTableScene<Seat, Record>,
                        public UIRaiseView,
                        public UIMoneyTable,
                        public OnEvenConfirmRaise {
 public:
  static constexpr int kListenerTag = 1000;
  static constexpr int kReadyTag = 1001;
  static constexpr int kStartTag = 111;
  static constexpr int kOwnCardZOrder = 23;
  static constexpr int kMoneyLabelZOrder = 42;

  bool init() override {
    if (!PlayCardScene::init()) return false;
    this->listenerTag = kListenerTag;
    this->scheduleUpdate();
    return true;
  }
  std::int64_t getMinBetRoom() override { return this->getMinBet(); }
  // The action row's report: [(type key, t)] plus (money key, a) for a raise.
  void onEventTypeConfirm(int tag, int type, std::int64_t amount) override {
    if (tag != kListenerTag) return;
    velkro::ArgumentListBuilder args;
    args.addInt(turnTypeKey(), type);
    if (type == bet::kRaise) args.addInt(turnMoneyKey(), amount);
    table::senders().getTurnMessageFromServer(tableZone(), PlayScene::roomIndex, args.pairs());
  }
  void initMenu() override {
    PlayScene::initMenu();
    UIRaiseView::createView(this, this);
    UIMoneyTable::createView(this);
  }
  // 1001 ready, 111 start (two players or more); the tables' own tags.
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* node = dynamic_cast<engine::Node*>(button)) menuTag(node->getTag());
  }
  int getMyTableIndex() const { return this->myTableIndex; }
  int getTableStatus() const { return tableStatus; }

  void update(float dt) override {
    PlayScene::update(dt);
    roomOwnerChangedResponse();
    playerExitRoomResponse();
    this->playerExitAfterMatchEndResponse();
    playerEnterRoomResponse();
    prepareNewMatchResponse();
    startMatchResponse();
    matchBeginResponse();
    turnResponse();
    betResponse();
    matchEndResponse();
    updateMoneyResponse();
    this->readyToPlayResponse();
    this->cancelExitAfterMatchEndResponse();
  }

  // The call title of the own turn: what the own seat lacks of the highest
  // bet, within the own cash.
  void showCall(std::int64_t userId) {
    auto& seats = this->seats;
    if (userId != this->me() || seats.empty()) return;
    Seat* own = this->seatOf(this->me());
    if (!own) return;
    std::int64_t highest = seats.front()->getBetMoney();
    for (Seat* a : seats) {
      if (a->isPlayer()) highest = std::max(highest, a->getBetMoney());
    }
    if (auto amount = betting::callAmount(highest, own->getBetMoney(), Common::getInstance()->getCash())) {
      showTitleBtnCall(*amount);
    }
  }
  void throwMoney(Avatar* avatar, bool toPot) {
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

 protected:
  RaiseTableScene() = default;

  // --- what each table tells ---
  int tableZone() const override = 0;
  virtual const char* turnTypeKey() const = 0;
  virtual const char* turnMoneyKey() const = 0;
  virtual void menuTag(int tag) {
    if (tag == kReadyTag) {
      table::senders().getReadyToPlayMessageFromServer(tableZone(), PlayScene::roomIndex, -1);
    } else if (tag == kStartTag && this->getCurrentSizePlayers() > 1) {
      table::senders().getStartMatchMessageFromServer(tableZone(), PlayScene::roomIndex);
    }
  }
  // Enter room: whether the status (1 playing, 2 waiting) is read as given
  // or any other status counts as waiting.
  virtual bool enterStatusChecked() const { return false; }
  // A new match: the table's cards leave, and what each playing seat drops
  // beside its cards, its marks and its text effect.
  virtual void clearTableCards() = 0;
  virtual void newMatchSeat(Seat* seat) { (void)seat; }
  // Start match: before the args, the table's own keys, after the args.
  virtual void beforeStartArgs() {}
  virtual void matchArg(const std::string& key, const std::string& value) { (void)key, (void)value; }
  virtual void afterStartMatch() {}
  virtual void matchBeginResponse() = 0;
  virtual void turnResponse() = 0;
  // Match end: what follows the results and precedes the emptied pot.
  virtual void matchEndShown(const BINMatchEndResponse& reply) = 0;
  // A money box applied to a seat of the own zone's update.
  virtual void moneyBoxApplied(const BINMoneyBox& box, Seat* seat, bool ownZone) { (void)box, (void)seat, (void)ownZone; }

  void payWinner(Avatar* seat) override { throwMoney(seat, false); }

  // The turn keys the tables read alike: the own next actions and the
  // acting seat's bet; false for any other key.
  bool turnBetArg(const std::string& key, const std::string& value, std::int64_t next, Seat* acting) {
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
  // The re-entry keys the tables read alike; false for any other key.
  bool reEntryBetArg(const std::string& key, const std::string& value, std::int64_t currentTurn,
                     std::vector<std::pair<std::int64_t, std::int64_t>>& turnTypes) {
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
  // The turn types of a re-entry, each seat's badge.
  void showTurnTypes(const std::vector<std::pair<std::int64_t, std::int64_t>>& turnTypes) {
    for (const auto& [userId, code] : turnTypes) {
      if (code <= 0 || code > INT32_MAX) continue;
      if (Seat* seat = this->seatOf(userId)) {
        seat->setPlayStatus(static_cast<int>(code));
        this->showPlayStatus(static_cast<int>(code), seat);
      }
    }
  }

  int tableStatus = 0;
  // A match end or a new match's preparation came and no start since: a
  // late turn of the ended match changes nothing.
  bool matchEnded = false;

 private:
  void roomOwnerChangedResponse() {
    auto r = takeReply<BINRoomOwnerChangedResponse>(betting::kRoomOwnerChanged);
    if (!r || !r->responsecode()) return;
    this->setOwner(r->newowneruserid());
    if (Avatar* a = this->findAvatarOfPlayer(r->newowneruserid())) a->showChuong(true);
    if (r->changeownerroomcd() > 0) this->replaceCountDown(r->changeownerroomcd(), false);
  }
  void playerExitRoomResponse() {
    auto r = takeReply<BINPlayerExitRoomResponse>(betting::kPlayerExitRoom);
    if (!r) return;
    if (r->responsecode()) {
      if (r->owneruserid() != 0) {
        this->setOwner(r->owneruserid());
        if (Seat* a = this->seatOf(r->owneruserid())) {
          a->showChuong(true);
          // The server shows an owner's bet as zero when the owner changes.
          a->setBetMoney(0);
        }
      }
      this->removePlayer(r->exituserid());
      this->removeSeat(r->exituserid());
      if (this->getCurrentSizePlayers() <= 1) this->removeChildByTag(PlayScene::kCountDownTag);
    }
    if (!r->message().empty()) this->showMessage(r->message());
  }
  void playerEnterRoomResponse() {
    auto r = takeReply<BINPlayerEnterRoomResponse>(betting::kPlayerEnterRoom);
    if (!r) return;
    if (!r->responsecode()) {
      this->showMessage(r->message());
      return;
    }
    if (!r->has_player()) return;
    const int status = r->enterroomstatus();
    if (enterStatusChecked() && status != 1 && status != 2) return;
    auto [record, unseated] = this->listArrival(r->player(), status == 1);
    if (unseated) seatEntered(*record);
    if (status == 1 && this->getCurrentSizePlayers() > 1 && r->changeownerroomcd() > 0) {
      this->replaceCountDown(r->changeownerroomcd());
    }
  }
  // A newcomer's seat.
  virtual void seatEntered(Record& player) = 0;

  void prepareNewMatchResponse() {
    auto r = takeReply<BINPrepareNewMatchResponse>(betting::kPrepareNewMatch);
    if (!r) return;
    if (r->responsecode()) {
      matchEnded = true;
      allowedActions.clear();
      this->replaceCountDown(r->countdowntimer());
      clearTableCards();
      for (Seat* a : this->seats) {
        if (!a->isPlayer()) continue;
        a->clear();
        this->hiddenTextEmotion(a->getUserId());
        newMatchSeat(a);
      }
      showTitleBtnCall(0);
      showBtnPlayerAction(false);
      setMoneyBetTable(0);
    }
    if (!r->message().empty()) this->showMessage(r->message());
  }
  void startMatchResponse() {
    auto r = takeReply<BINStartMatchResponse>(betting::kStartMatch);
    if (!r) return;
    if (!r->message().empty()) this->showMessage(r->message());
    if (this->routedElsewhere(r->zoneid(), r.get(), betting::kStartMatch) || !r->responsecode()) return;
    this->removeChildByTag(PlayScene::kCountDownTag);
    this->clearResults();
    // Whatever the last match left to press goes with it.
    matchEnded = false;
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
  void betResponse() {
    auto r = takeReply<BINBetResponse>(betting::kBet);
    if (!r) return;
    if (!r->message().empty()) this->showMessage(r->message());
    this->routedElsewhere(r->zoneid(), r.get(), betting::kBet);
  }
  void matchEndResponse() {
    auto r = takeReply<BINMatchEndResponse>(betting::kMatchEnd);
    if (!r) return;
    if (!r->message().empty()) this->showMessage(r->message());
    if (this->routedElsewhere(r->zoneid(), r.get(), betting::kMatchEnd) || !r->responsecode()) return;
    matchEnded = true;
    showBtnPlayerAction(false);
    this->ownChoiceEnds();
    for (Seat* a : this->seats) {
      if (!a->isPlayer()) continue;
      a->resetProcessCircleBar();
      this->hiddenPlayStatus(a->getUserId());
      a->setBetMoney(0);
    }
    this->handleWinLose(*r);
    matchEndShown(*r);
    setMoneyBetTable(0);
  }
  void updateMoneyResponse() {
    auto r = takeReply<BINUpdateMoneyResponse>(betting::kUpdateMoney);
    if (!r) return;
    if (!r->message().empty()) this->showMessage(r->message());
    const int zone = this->replyZone(*r);
    const bool ownZone = this->isForThisTable(*r);
    if (!ownZone) {
      if (Common::inMiniGame(zone)) this->handlerMessageMiniGame(zone, r.get(), betting::kUpdateMoney);
      if (zone != betting::kTaiXiuZone) return;
    }
    if (!r->responsecode()) return;
    for (const BINMoneyBox& box : r->moneyboxes()) {
      if (!this->findPlayer(box.userid())) continue;
      this->applyMoneyBox(box, ownZone);
      moneyBoxApplied(box, this->seatOf(box.userid()), ownZone);
    }
  }
};
