// The Phom table's polls: the replies that carry a match from the players
// coming and going to the deal, the first turn and the next match's
// preparation, in the order update runs them.
#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "MButton.h"
#include "MessageTypes.h"
#include "PhomScene.h"
#include "ReplyPoll.h"
#include "UIKit.h"
#include "bet.pb.h"
#include "engine/Log.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace {

// The polls below read these values through short names. Cancelling an exit is bound to
// message_type::kCancelExitRoom, although the name here speaks of the match end. Replies without
// an entry are taken by their message_type constant directly.
enum ReplyType {
  kStartMatch = message_type::kStartMatch,
  kTurn = message_type::kTurn,
  kMatchBegin = message_type::kMatchBegin,
  kMatchEnd = message_type::kMatchEnd,
  kCancelExitAfterMatchEnd = message_type::kCancelExitRoom,
  kReadyToPlay = message_type::kReadyToPlay,
  kBet = message_type::kBet,
};

}  // namespace

// --- the polls ---

void PhomScene::update(float dt) {
  // The order of the polls matters when several replies wait in one frame. A preparation closes
  // the match and a start opens it again, so the preparation must come first. The begin follows
  // the start because it reads the firstTurnUserId and the flags that the start has just set.
  PlayScene::update(dt);
  playerEnterRoomResponse();
  roomOwnerChangedResponse();
  prepareNewMatchResponse();
  playerExitRoomResponse();
  playerExitAfterMatchEndResponse();
  readyToPlayResponse();
  changeRuleResponse();
  cancelExitAfterMatchEndResponse();
  turnResponseHandler();
  betResponse();
  updateMoneyResponse();
  startMatchResponse();
  matchBeginResponse();
  matchEndResponseHandler();
}

void PhomScene::playerEnterRoomResponse() {
  auto reply = takeReply<BINPlayerEnterRoomResponse>(message_type::kPlayerEnterRoom);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  if (!reply->has_enterroomstatus()) return;
  const int status = reply->enterroomstatus();
  // A reply without a player converts an empty BINPlayer, so the code below still has an object to
  // read.
  PhomPlayer player = PhomPlayer::convertFromBINPlayer(reply->has_player() ? reply->player() : BINPlayer());
  // players holds those who play and those who wait, so one search by user id covers both.
  auto listed = std::find_if(players.begin(), players.end(),
                             [&](const PhomPlayer& p) { return p.userId() == player.userId(); });
  if (listed != players.end()) {
    // A repeated arrival keeps the one seat and takes the server's balances.
    listed->setMoney(true, player.getCash());
    listed->setMoney(false, player.getGold());
    if (Avatar* a = findAvatarOfPlayer(player.userId())) a->setMoney(vipRoom ? player.getCash() : player.getGold());
  } else if (player.userId() != me()) {
    // The user himself is not added here. The stored element, not the local copy, goes to
    // setPositionPlayer, because that method writes the seat into what it is given.
    if (status == 1) {
      players.push_back(player);
      setPositionPlayer(players.back());
    } else if (status == 2) {
      // The flag is cleared before the copy is stored; otherwise findPlayer and
      // getCurrentSizePlayers would take the newcomer for one who plays.
      player.setPlayer(false);
      players.push_back(player);
      setPositionPlayer(players.back());
      setDeckCount(mainCardCount);
      showDeck(mainCardCount != 0);
    }
  }
  if (status == 1 && reply->changeownerroomcd() > 0) {
    replaceCountDown(reply->changeownerroomcd());
    if (deckNode) deckNode->setVisible(false);
    if (deckCountLabel) deckCountLabel->setVisible(false);
  }
}

void PhomScene::roomOwnerChangedResponse() {
  auto reply = takeReply<BINRoomOwnerChangedResponse>(message_type::kRoomOwnerChanged);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  changeOwner(reply->newowneruserid());
  // A count of 0 leaves a running countdown as it is.
  if (reply->changeownerroomcd() >= 1) replaceCountDown(reply->changeownerroomcd());
}

void PhomScene::prepareNewMatchResponse() {
  auto reply = takeReply<BINPrepareNewMatchResponse>(message_type::kPrepareNewMatch);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  if (reply->countdowntimer() > 0) replaceCountDown(reply->countdowntimer());
  resetMatch();
}

// Shared by the preparation and the start. It leaves matchClosed true, so the start has to open
// the match again after calling it. The players, their avatars, the owner and firstTurnUserId are
// kept.
void PhomScene::resetMatch() {
  // A turn of the last match leaves nothing to press.
  matchClosed = true;
  turnSinceStart = false;
  disableAllCardButton();
  clearTableCards();
  for (Avatar* a : avatars) {
    if (a->isPlayer() && a->getUserId() != me()) a->hideCardCover(false);
  }
  showDeck(false);
  removeHandSprites();
  handOrder.clear();
  pairGroups.clear();
  bestCombinations.clear();
  sameKindSets.clear();
  straights.clear();
  uCombination.clear();
  singles.clear();
  eatenIds.clear();
  currentCards.clear();
  // playerEnterRoomResponse and setListPlayerFromParams show the pile when this is not 0, so the
  // number is reset along with the label.
  mainCardCount = 0;
  setDeckCount(0);
  removeChildByTag(kFirstTurnTag);
}

void PhomScene::playerExitRoomResponse() {
  auto reply = takeReply<BINPlayerExitRoomResponse>(message_type::kPlayerExitRoom);
  if (!reply) return;
  // The text is shown for a refusal and a success alike, so it comes before the code is tested.
  showMessage(reply->message());
  if (!reply->responsecode()) return;
  if (reply->owneruserid() != 0) changeOwner(reply->owneruserid());
  const std::int64_t gone = reply->exituserid();
  players.erase(std::remove_if(players.begin(), players.end(), [gone](const PhomPlayer& p) { return p.userId() == gone; }),
                players.end());
  // Counted after the erase, and without those who wait: with one player left there is no match to
  // count down to.
  if (getCurrentSizePlayers() == 1) removeChildByTag(kCountDownTag);
  if (Avatar* avatar = findAvatarOfPlayer(gone)) {
    removeOutTablePlay(avatar);
    // avatars holds bare pointers, so one taken off the table must leave the list too, or
    // resetMatch would still call it. The search compares addresses and does not touch the avatar.
    avatars.erase(std::remove(avatars.begin(), avatars.end(), avatar), avatars.end());
  }
  // Comes after the removal above, which would otherwise take the new countdown away as well.
  if (reply->changeownerroomcd() > 0) replaceCountDown(reply->changeownerroomcd());
}

void PhomScene::playerExitAfterMatchEndResponse() {
  auto reply = takeReply<BINPlayerExitAfterMatchEndResponse>(message_type::kPlayerExitAfterMatchEnd);
  if (!reply) return;
  showMessage(reply->message());
  if (!reply->responsecode()) return;
  const std::int64_t id = reply->exituserid();
  // The exit is only registered here: the player keeps his entry and his seat, and the avatar just
  // gets the mark.
  if (!findPlayer(id) && !findWaiting(id)) return;
  if (Avatar* avatar = findAvatarOfPlayer(id)) avatar->showRegisterExitRoom(true);
}

void PhomScene::readyToPlayResponse() {
  auto reply = takeReply<BINReadyToPlayResponse>(kReadyToPlay);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  // Null when the user is unknown or already plays. The pointer leads into players, so nothing may
  // be added or erased there while it is in use.
  PhomPlayer* waiting = findWaiting(reply->readyuserid());
  if (waiting) {
    waiting->setTableIndex(reply->tableindex());
    waiting->setPlayer(true);
  }
  if (waiting && reply->readyuserid() != me()) {
    // Only his seat changes: the others keep their marks and rings.
    if (Avatar* avatar = findAvatarOfPlayer(waiting->userId())) {
      removeOutTablePlay(avatar);
      avatars.erase(std::remove(avatars.begin(), avatars.end(), avatar), avatars.end());
    }
    // setPositionPlayer makes a new avatar on every call, hence the removal of the old one first.
    // It derives the seat from the table index stored above.
    setPositionPlayer(*waiting);
  } else if (reply->readyuserid() == me()) {
    // The user's own index turns every seat.
    resetDisplayAvatar();
    displayInfoPlayer(players);
  }
  // The reply's time is divided by 1000 in whole numbers, so 15500 gives 15 and 999 gives 0. A
  // countdown already on screen is not restarted.
  if (!getChildByTag(kCountDownTag)) addCountDown(reply->countdowntimer() / 1000, false);
}

void PhomScene::cancelExitAfterMatchEndResponse() {
  auto reply = takeReply<BINCancelExitAfterMatchEndResponse>(kCancelExitAfterMatchEnd);
  if (!reply) return;
  const std::int64_t id = reply->cancelexituserid();
  // A reply without a user id is dropped before its code is looked at, so its message is not shown
  // either.
  if (id == 0) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  cancelExitReplied(true, id);
  if (!findPlayer(id)) return;
  if (Avatar* avatar = findAvatarOfPlayer(id)) avatar->showRegisterExitRoom(false);
  if (id == me()) showToast(kit::text("TXT_CANCEL_EXITROOM").c_str(), 1);
}

void PhomScene::turnResponseHandler() {
  auto reply = takeReply<BINTurnResponse>(kTurn);
  if (!reply) return;
  showMessage(reply->message());
  // The routing is asked before the flag, so a reply meant for another place still gets there
  // while this match is closed.
  if (routedElsewhere(reply.get(), kTurn) || matchClosed) return;
  applyTurn(*reply);
}

void PhomScene::betResponse() {
  auto reply = takeReply<BINBetResponse>(kBet);
  if (!reply) return;
  showMessage(reply->message());
  // The result is not needed, because this table has no step of its own for a bet.
  routedElsewhere(reply.get(), kBet);
}

void PhomScene::startMatchResponse() {
  auto reply = takeReply<BINStartMatchResponse>(kStartMatch);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), kStartMatch)) return;
  if (!reply->responsecode()) return;
  removeChildByTag(kCountDownTag);
  // Nothing of the last match stays, whether or not a preparation came.
  resetMatch();
  // resetMatch has just set this flag. Left true, it would make the polls ignore the turns and the
  // begin of the new match.
  matchClosed = false;
  clearResults();
  while (engine::Node* shown = getChildByName(kMatchEndShowName)) shown->removeFromParent();
  // A field the reply leaves out keeps its earlier value, since resetMatch clears neither of the
  // two.
  if (reply->has_countdowntimer()) matchCountDownTime = reply->countdowntimer();
  if (reply->has_firstturnuserid()) firstTurnUserId = reply->firstturnuserid();
  // Every argument counts, however many the reply carries; the hand is
  // dealt when it came with the cards.
  bool dealt = false;
  bool counted = false;
  // The hand is built after the loop, not at "currentCards", because the groups that order it may
  // come later in the list.
  for (const BINMapFieldEntry& arg : reply->args()) {
    applyStartMatchArgument(arg.key(), arg.value(), dealt);
    if (arg.key() == "mainCardCount") counted = true;
  }
  // Without accepted "currentCards" no hand is built, and the pile stays as the arguments left it.
  if (!dealt) return;
  swapCard();
  // The deal brings the pile out; an empty pile the reply names stays away.
  if (counted) showDeck(mainCardCount != 0);
}

void PhomScene::applyStartMatchArgument(const std::string& key, const std::string& value, bool& dealt) {
  if (key == "currentCards") {
    // dealt is only ever raised, so a later argument cannot take the deal back.
    if (applyHandArgument(key, value)) dealt = true;
  } else if (key == "mainCardCount") {
    // Text that is no number, or a negative one, leaves the 0 from resetMatch in place.
    velkro::ParseResult<std::int32_t> count = velkro::parseInt32(value);
    if (!count || count.value() < 0) {
      engine::log("Phom start: mainCardCount \"%s\" ignored", value.c_str());
      return;
    }
    mainCardCount = count.value();
    setDeckCount(mainCardCount);
    showDeck(mainCardCount != 0);
  } else if (key == "allCurrentCardCount") {
    // The seats' counts come with the turns.
  } else if (key == "firstRealeaseId") {
    velkro::ParseResult<std::int64_t> id = velkro::parseInt64(value);
    if (!id) {
      engine::log("Phom start: firstRealeaseId \"%s\" ignored", value.c_str());
      return;
    }
    firstReleaseUserId = id.value();
    addFirstTurn(firstReleaseUserId);
  } else if (key == "sid") {
    showValueMatch(value);
  } else {
    // applyHandArgument answers false for a key it does not know, and that answer is ignored here.
    applyHandArgument(key, value);
  }
}

void PhomScene::matchBeginResponse() {
  auto reply = takeReply<BINMatchBeginResponse>(kMatchBegin);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), kMatchBegin)) return;
  if (!reply->responsecode()) return;
  // A begin repeated or late, after the first turn or the end, changes nothing.
  if (matchClosed || turnSinceStart) return;
  // firstTurnUserId comes from the start reply. A user who only watches has no throw button to
  // switch.
  if (isUserPlaying() && btnThrow) btnThrow->setVisible(firstTurnUserId == me());
  if (Avatar* first = findAvatarOfPlayer(firstTurnUserId)) {
    first->updateProgressCircleBar(100, static_cast<float>(reply->countdowntimer()));
    addFirstTurn(firstTurnUserId);
  }
}

void PhomScene::matchEndResponseHandler() {
  auto reply = takeReply<BINMatchEndResponse>(kMatchEnd);
  if (!reply) return;
  showMessage(reply->message());
  // Unlike a turn, a match end is applied even while matchClosed is set.
  if (routedElsewhere(reply.get(), kMatchEnd)) return;
  applyMatchEnd(*reply);
}
