// What the betting card tables (Lieng, Ba Cay and the stud tables) keep
// alike on top of the card table: the seats and the player records, the
// seating of one record, the owner, the timer rings, the winners and losers
// and the room events whose handling does not depend on the game.
//
// A table names its seat and record types and may change only this:
//   - `betting::TableTraits`, handed to the constructor: the fixed answers
//     (whether the owner mark moves, whether the cancel toast waits for the
//     own seat, whether an arrival's status is checked);
//   - `displayInfoRemainCard()`: seats every player of the list;
//   - `handleReEnterRoom()`: rebuilds a running match from the kept reply;
//   - `restartRing()`, `readyCountdown()`: how a ring and a ready player's
//     countdown show;
//   - `ownChoiceEnds()`, `payWinner()`: the match end's own cards and a
//     winner's chips;
//   - `seatEntered()`, `arrivalCountdown()`: a newcomer's seat and the
//     countdown his arrival restarts;
//   - `ownerLeftTo()`, `playerLeft()`: the new owner an exit names and
//     what follows an exit;
//   - `clearTableCards()`, `newMatchSeat()`, `matchPrepared()`: what a new
//     match takes away from the table and from each playing seat, and what
//     follows.
// `RaiseTableScene` (RaiseTableScene.h) adds the tables with the action row.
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

#include "Common.h"
#include "LanguageManager.h"
#include "MessageTypes.h"
#include "PlayCardScene.h"
#include "ReplyPoll.h"
#include "common/BettingRules.h"
#include "common/BettingTable.h"
#include "common/PlayerLists.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "match_end.pb.h"
#include "player.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "update_money.pb.h"

namespace betting {

// The reply type ids the betting tables poll.
enum Reply : int {
  kPlayerEnterRoom = message_type::kPlayerEnterRoom,
  kStartMatch = message_type::kStartMatch,
  kTurn = message_type::kTurn,
  kPlayerExitAfterMatchEnd = message_type::kPlayerExitAfterMatchEnd,
  kPlayerExitRoom = message_type::kPlayerExitRoom,
  kRoomOwnerChanged = message_type::kRoomOwnerChanged,
  kMatchBegin = message_type::kMatchBegin,
  kMatchEnd = message_type::kMatchEnd,
  kUpdateMoney = message_type::kUpdateMoney,
  kPrepareNewMatch = message_type::kPrepareNewMatch,
  kCancelExit = message_type::kCancelExitRoom,
  kReadyToPlay = message_type::kReadyToPlay,
  kBet = message_type::kBet,
};

constexpr float kCancelExitToastSeconds = 1.f;
constexpr int kResultSeconds = 5;

// The fixed answers in which the betting tables differ.
struct TableTraits {
  // An owner change takes the mark off the other seats.
  bool ownerMarkMoves = true;
  // The own cancel toast shows only when the own seat is on the table.
  bool cancelToastNeedsSeat = false;
  // An arrival counts only with the status 1 (playing) or 2 (waiting);
  // otherwise any status but 1 is waiting.
  bool enterStatusChecked = false;
  // A turn naming no next player (0) still names the first turn.
  bool nextTurnZeroResets = false;
};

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
  void deleteWaitingPlayer(std::int64_t userId);

  const std::vector<Seat*>& getSeats() const { return seats; }
  const std::vector<Record>& getPlayers() const { return players; }

  // The owner, the players and their seats; then a running match as the
  // kept enter-room reply tells it.
  void initGame();

  // --- hook: the running match of a kept enter-room reply ---
  virtual void handleReEnterRoom(const BINEnterRoomResponse& reply) = 0;

 protected:
  explicit BettingTableScene(betting::TableTraits traits = {}) : traits(traits) {}

  // --- hooks ---
  // Seats every player of the list.
  virtual void displayInfoRemainCard() = 0;
  // A seat's ring runs for that long.
  virtual void restartRing(std::int64_t userId, int milliseconds);
  // The countdown a ready player restarts.
  virtual void readyCountdown(int milliseconds) { replaceCountDown(milliseconds); }
  // A match end: the user's choice over his own cards (the peek, the card
  // to turn) is over, made or not; nothing of it stays over the table.
  virtual void ownChoiceEnds() {}
  // A winner's seat takes its winnings (chips, where the table throws them).
  virtual void payWinner(Avatar* seat) { (void)seat; }
  // A newcomer's seat.
  virtual void seatEntered(Record& player) = 0;
  // An arrival with that status (1 playing) and owner countdown.
  virtual void arrivalCountdown(int status, int milliseconds);
  // The owner an exit names: his mark, and his bet shown as zero.
  virtual void ownerLeftTo(std::int64_t userId);
  // An exit is through: the countdown goes when one player is left.
  virtual void playerLeft();
  // A new match: the table's cards leave, and what each playing seat drops
  // beside its cards and its text effect; then the rest, with the countdown
  // to the start.
  virtual void clearTableCards() = 0;
  virtual void newMatchSeat(Seat* seat) { (void)seat; }
  virtual void matchPrepared(int milliseconds) = 0;

  // --- seats and records ---
  Seat* seatOf(std::int64_t userId);
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  // The own table index; -1: no seat.
  void findOwnTableIndex();
  // The slot of a player from the own index: the own user sits at the
  // bottom (slot 0). Nothing when the player has no seat; the slot may
  // still fall below 0 when the own user sits beyond the table's last index.
  std::optional<int> slotFromOwnIndex(Record& player) const;
  // The money text of a record for its seat.
  std::string moneyText(Record& player) const;
  // A loaded seat takes its slot's place, the owner mark and a place on the
  // table; the bottom seat shows the bet money when the own user plays it,
  // else it is centred.
  void placeSeat(Seat* avatar, int slot, bool ownPlaying, bool owner);
  void resetDisplayAvatar();
  void removeSeat(std::int64_t userId);
  // An arriving player's record. A player already listed (a repeated
  // arrival) is replaced, never listed twice; his seat stays when it still
  // fits the record, else it goes. The record, and whether it wants a seat.
  std::pair<Record*, bool> listArrival(const BINPlayer& player, bool playing);
  void removePlayer(std::int64_t userId);

  // --- the owner and the results ---
  void setOwner(std::int64_t userId);
  // The marks of one match end, from its lists alone: a loss, a win (and
  // the winnings) or a draw. A player the lists do not name shows nothing,
  // whatever an earlier match end said of him.
  void handleWinLose(const BINMatchEndResponse& reply);
  // Each box of a successful update of the table's zone (or of Tai Xiu's)
  // to a playing player.
  void applyMoneyBox(const BINMoneyBox& box, bool ownZone);

  // What a new match takes away: the table's cards, every bet, each playing
  // seat's cards and text effect, and the table's own part of the seat.
  void clearLastMatch();

  // --- the room events alike at every betting table ---
  void playerEnterRoomResponse();
  void playerExitRoomResponse();
  void prepareNewMatchResponse();
  void playerExitAfterMatchEndResponse();
  void readyToPlayResponse();
  void cancelExitAfterMatchEndResponse();

  const betting::TableTraits traits;
  std::vector<Seat*> seats;
  std::vector<Record> players;
  std::int64_t ownerUserId = 0;

 private:
  void clearSeatMarks(Seat* a);
  // A loss or draw badge as wide as the seat's picture: the name and the
  // balance under it stay readable.
  static void fitResultBadge(Avatar* seat);
};

// ---------------------------------------------------------------------------
// Seats and records

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::deleteWaitingPlayer(std::int64_t userId) {
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->userId() == userId) {
      players.erase(std::next(it).base());
      return;
    }
  }
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::initGame() {
  ownerUserId = isCreateRoom() ? me() : Common::getInstance()->getOwnerUserId();
  setListPlayerFromParams(playerList, waitingPlayerList);
  if (BINEnterRoomResponse* kept = getEnterRoomResponse()) handleReEnterRoom(*kept);
}

template <class Seat, class Record>
Seat* BettingTableScene<Seat, Record>::seatOf(std::int64_t userId) {
  for (Seat* a : seats) {
    if (a->getUserId() == userId) return a;
  }
  return nullptr;
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::setListPlayerFromParams(const std::vector<BINPlayer>& playing,
                                                              const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(betting::recordOf<Record>(p));
  for (const BINPlayer& p : waiting) {
    players.push_back(betting::recordOf<Record>(p));
    betting::setPlaying(players.back(), false);
  }
  displayInfoRemainCard();
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::findOwnTableIndex() {
  myTableIndex = -1;
  for (Record& p : players) {
    if (p.userId() == me()) myTableIndex = p.getTableIndex();
  }
}

template <class Seat, class Record>
std::optional<int> BettingTableScene<Seat, Record>::slotFromOwnIndex(Record& player) const {
  const int index = player.getTableIndex();
  if (index < 0 || (index >= capacity && player.userId() != me())) return std::nullopt;
  int slot = index - myTableIndex;
  if (index < myTableIndex) slot += capacity;
  if (slot >= capacity) slot = 0;
  return slot;
}

template <class Seat, class Record>
std::string BettingTableScene<Seat, Record>::moneyText(Record& player) const {
  char money[32];
  std::snprintf(money, sizeof money, "%" PRId64, player.getMoney(vipRoom));
  return money;
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::placeSeat(Seat* avatar, int slot, bool ownPlaying, bool owner) {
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

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::clearSeatMarks(Seat* a) {
  a->clear();
  hiddenPlayStatus(a->getUserId());
  hiddenTextEmotion(a->getUserId());
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::resetDisplayAvatar() {
  for (Seat* a : seats) {
    clearSeatMarks(a);
    if (a->getParent()) a->removeFromParent();
  }
  seats.clear();
  avatars.clear();
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::removeSeat(std::int64_t userId) {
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

template <class Seat, class Record>
std::pair<Record*, bool> BettingTableScene<Seat, Record>::listArrival(const BINPlayer& player, bool playing) {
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

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::removePlayer(std::int64_t userId) {
  players.erase(std::remove_if(players.begin(), players.end(), [&](const Record& p) { return p.userId() == userId; }),
                players.end());
}

// ---------------------------------------------------------------------------
// The owner, the rings and the results

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::setOwner(std::int64_t userId) {
  Common::getInstance()->setOwnerUserId(userId);
  ownerUserId = userId;
  setCreateRoom(userId == me());
  displayLockRoomForOwner(static_cast<int>(std::clamp<std::int64_t>(userId, INT_MIN, INT_MAX)));
  if (!traits.ownerMarkMoves) return;
  for (Seat* a : seats) a->showChuong(a->getUserId() == userId);
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::restartRing(std::int64_t userId, int milliseconds) {
  if (Avatar* a = findAvatarOfPlayer(userId)) {
    a->resetProcessCircleBar();
    a->updateProgressCircleBar(100, static_cast<float>(milliseconds));
  }
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::handleWinLose(const BINMatchEndResponse& reply) {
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
      fitResultBadge(a);
    } else if (won) {
      a->setWin(betting::kResultSeconds);
      payWinner(a);
    } else if (named(reply.drawuserids(), id)) {
      a->setDraw(betting::kResultSeconds);
      fitResultBadge(a);
    }
  }
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::fitResultBadge(Avatar* seat) {
  engine::Node* badge = seat->getChildByTag(Avatar::kResultTag);
  const engine::Sprite* picture = seat->getPicture();
  if (!badge || !picture || !(badge->getContentSize().width > 0)) return;
  badge->setScale(picture->getContentSize().width * picture->getScaleX() / badge->getContentSize().width);
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::applyMoneyBox(const BINMoneyBox& box, bool ownZone) {
  if (Record* p = findPlayer(box.userid())) {
    betting::applyMoneyBox(this, *p, findAvatarOfPlayer(box.userid()), box, vipRoom, ownZone);
  }
}

// ---------------------------------------------------------------------------
// The room events alike at every betting table

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::playerEnterRoomResponse() {
  auto r = takeReply<BINPlayerEnterRoomResponse>(betting::kPlayerEnterRoom);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (!r->has_player()) return;
  const int status = r->enterroomstatus();
  if (traits.enterStatusChecked && status != 1 && status != 2) return;
  auto [record, unseated] = listArrival(r->player(), status == 1);
  if (unseated) seatEntered(*record);
  arrivalCountdown(status, r->changeownerroomcd());
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::arrivalCountdown(int status, int milliseconds) {
  if (status == 1 && getCurrentSizePlayers() > 1 && milliseconds > 0) replaceCountDown(milliseconds);
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::playerExitRoomResponse() {
  auto r = takeReply<BINPlayerExitRoomResponse>(betting::kPlayerExitRoom);
  if (!r) return;
  if (r->responsecode()) {
    if (r->owneruserid() != 0) ownerLeftTo(r->owneruserid());
    removePlayer(r->exituserid());
    removeSeat(r->exituserid());
    playerLeft();
  }
  showMessage(r->message());
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::ownerLeftTo(std::int64_t userId) {
  setOwner(userId);
  if (Seat* a = seatOf(userId)) {
    a->showChuong(true);
    // The server shows an owner's bet as zero when the owner changes.
    a->setBetMoney(0);
  }
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::playerLeft() {
  if (getCurrentSizePlayers() <= 1) removeChildByTag(PlayScene::kCountDownTag);
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::prepareNewMatchResponse() {
  auto r = takeReply<BINPrepareNewMatchResponse>(betting::kPrepareNewMatch);
  if (!r) return;
  if (r->responsecode()) {
    clearLastMatch();
    matchPrepared(r->countdowntimer());
  }
  showMessage(r->message());
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::clearLastMatch() {
  clearTableCards();
  for (Seat* a : seats) {
    a->setBetMoney(0);
    if (!a->isPlayer()) continue;
    a->clear();
    hiddenTextEmotion(a->getUserId());
    newMatchSeat(a);
  }
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::playerExitAfterMatchEndResponse() {
  auto r = takeReply<BINPlayerExitAfterMatchEndResponse>(betting::kPlayerExitAfterMatchEnd);
  if (!r || !r->responsecode()) return;
  const bool known =
      std::any_of(players.begin(), players.end(), [&](const Record& p) { return p.userId() == r->exituserid(); });
  if (!known) return;
  if (Avatar* a = findAvatarOfPlayer(r->exituserid())) a->showRegisterExitRoom(true);
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::readyToPlayResponse() {
  auto r = takeReply<BINReadyToPlayResponse>(betting::kReadyToPlay);
  if (!r) return;
  if (!r->responsecode()) {
    showMessage(r->message());
    return;
  }
  if (Record* p = findWaiting(r->readyuserid())) {
    const bool ownMoves = p->userId() == me() && p->getTableIndex() != r->tableindex();
    p->setTableIndex(r->tableindex());
    betting::setPlaying(*p, true);
    if (ownMoves) {
      // Every slot counts from the own index: all seats move.
      resetDisplayAvatar();
      displayInfoRemainCard();
    } else {
      // Only his seat changes; the running match stays on the others.
      removeSeat(p->userId());
      seatEntered(*p);
    }
  }
  readyCountdown(r->countdowntimer());
}

template <class Seat, class Record>
void BettingTableScene<Seat, Record>::cancelExitAfterMatchEndResponse() {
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
  if ((a || !traits.cancelToastNeedsSeat) && r->cancelexituserid() == me()) {
    showMessage(getLanguageStringWithKey("TXT_CANCEL_EXITROOM"), betting::kCancelExitToastSeconds);
  }
}
