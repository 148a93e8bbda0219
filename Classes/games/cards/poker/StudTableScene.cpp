/*
 * Runs the course of a match at a table: placing players in seats, match begin, collecting bets
 * into the pot, match end and rebuilding a running match on re-entry. Replies arrive key by key;
 * what the shared code does not recognise is passed to the hooks a concrete table overrides. The
 * first-turn user id doubles as a phase mark, since money boxes count as antes only while it is 0.
 * Delayed steps compare the match number so that they cannot touch a later match.
 */
#include "poker/StudTableScene.h"

#include <algorithm>
#include <climits>

#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/Scene.h"
#include "Card.h"

engine::Scene* StudTableScene::openTable(StudTableScene* table, const TableSceneArgs& args) {
  return betting::openTable(args, table);
}

StudTableScene::~StudTableScene() = default;

MSprite* StudTableScene::createDeck() {
  MSprite* deck = MSprite::createwithFrameName(Card::coverFrame());
  engine::Sprite* plate = getPotPlate();
  if (!deck) return nullptr;
  const float w = deck->getContentSize().width;
  // A cover of zero width keeps its scale, which avoids a division by zero.
  if (w > 0) deck->setScale(cardScale * cardWidth() / w);
  const float scaledW = w * deck->getScale();
  const float plateY = plate ? plate->getPositionY() : visibleOrigin.y + 0.8f * visibleSize.height;
  const float plateH = plate ? plate->getContentSize().height : 0;
  deck->setPosition(visibleOrigin.x + visibleSize.width / 2 - scaledW / 2, plateY + 1.2f * plateH);
  deck->setVisible(false);
  addChild(deck);
  return deck;
}

// --- players and seats ---

void StudTableScene::deleteWaitingPlayer(std::int64_t userId) {
  // Waiting entries only: a seated player with the same id is passed over. Erasing invalidates the
  // iterator, hence the immediate return.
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

void StudTableScene::displayInfoRemainCard() {
  findOwnTableIndex();
  for (PokerPlayer& p : players) setPositionPlayer(p);
}

void StudTableScene::setPositionPlayer(PokerPlayer& player) {
  const std::optional<int> place = slotFromOwnIndex(player);
  // Only the user may sit beyond the table; then the others have no seat.
  if (!place || *place < 0) return;
  const int slot = *place;
  // The slot is stored before the seat is created, so the player keeps it even when createSeat
  // gives nothing.
  player.setPostion(slot);

  StudAvatar* avatar = createSeat();
  if (!avatar) return;
  loadSeat(avatar, player, slot);
  placeLoadedSeat(avatar, player, slot);
}

void StudTableScene::restartRing(std::int64_t userId, int milliseconds) {
  if (milliseconds > 0) RaiseTableScene::restartRing(userId, milliseconds);
}

// --- the match ---

void StudTableScene::newMatchSeat(StudAvatar* seat) {
  seat->setBetMoney(0);
  // Without this reset, a seat that went all-in last match would throw no all-in chips in this
  // one, because collectBets skips flagged seats.
  seat->setAllIn(false);
}

void StudTableScene::matchArg(const std::string& key, const std::string& value) {
  if (key == "limitBetRatio") {
    // Unreadable text becomes 0 and fails the test below, so the earlier ratio stays.
    const int ratio = velkro::parseInt32(value).valueOr(0);
    if (ratio > 0) setLimitRatio(ratio);
  } else {
    startMatchArg(key, value);
  }
}

void StudTableScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(betting::kMatchBegin);
  if (!r) return;
  // Shown before the response code is checked, so a refused begin still tells its reason.
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kMatchBegin) || !r->responsecode()) return;
  // A begin of a match already over brings nothing of it back.
  if (turnsOver) return;
  const std::int64_t first = getFirstTurnUserId();
  if (findAvatarOfPlayer(first) && r->countdowntimer() > 0) {
    restartRing(first, r->countdowntimer());
    // Passes a copy, so the call cannot alter allowedActions through its argument.
    if (beginShowsRow(first)) showBtnPlayerAction(std::vector<int>(allowedActions));
  }
  showCall(first);
}

void StudTableScene::actionShown(StudAvatar* acting, int code) {
  if (code == bet::kRaise) sendBackToAct(acting, /*checkersToo=*/true);
}

void StudTableScene::collectBets(std::int64_t pot) {
  engine::Node* runner = getTablePicture();
  if (!runner) runner = this;
  // A collection outlived by its match (an end, a new match) does nothing.
  const int match = matchNumber;
  // Tested again before the pot changes, as the match may end between the two steps. A collection
  // started in match 7 does nothing once matchNumber is 8.
  auto current = [this, match] { return !matchEnded && match == matchNumber; };
  runner->runAction(engine::Sequence::create(
      engine::DelayTime::create(kCollectDelay), engine::CallFunc::create([this, current] {
        if (!current()) return;
        for (StudAvatar* a : seats) {
          if (!a->isPlayer()) continue;
          const int t = a->getTurnType();
          if (t == bet::kCheck) {
            hiddenPlayStatus(a->getUserId());
          } else if (t == bet::kCall || t == bet::kRaise) {
            hiddenPlayStatus(a->getUserId());
            throwMoney(a, true);
          } else if (t == bet::kAllIn && !a->isAllIn()) {
            // All-in chips fly once per match: the flag keeps later rounds from throwing them
            // again, and the badge stays up.
            throwMoney(a, true);
            a->setAllIn(true);
          }
          // Comes after the throws and covers each playing seat whatever its last action, so the
          // next round counts from zero.
          a->setBetMoney(0);
        }
      }),
      engine::DelayTime::create(kPotDelay), engine::CallFunc::create([this, current, pot] {
        if (current()) setMoneyBetTable(pot);
      })));
}

void StudTableScene::matchEndShown(const BINMatchEndResponse& r) {
  // The table's args go first, so handCardCount can rely on what they set.
  matchEndArgs(r);
  for (const BINTextEmoticon& t : r.textemoticons()) {
    StudAvatar* seat = seatOf(t.userid());
    if (seat) showTextEmoticon(t.message(), t.emoticonid(), seat, handCardCount(seat), false);
  }
}

void StudTableScene::moneyBoxApplied(const BINMoneyBox& box, StudAvatar* seat, bool ownZone) {
  // Before the first turn the seat's share of the pot is the ante.
  // No match runs after its end: a box then is no ante.
  if (!seat || box.iscash() != vipRoom || !ownZone || !studTraits.antesFromMoneyBoxes || getFirstTurnUserId() != 0 ||
      matchEnded) {
    return;
  }
  const std::int64_t change = box.displaychangemoney();
  // The bet is the size of the change: -500 gives 500. INT64_MIN has no positive counterpart and
  // negating it would overflow, so it becomes INT64_MAX.
  seat->setBetMoney(change == INT64_MIN ? INT64_MAX : (change < 0 ? -change : change));
  seat->showStatusBet(bet::kAnte);
}

// --- re-entry ---

void StudTableScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  if (!reply.message().empty()) showMessage(reply.message());
  if (!reply.responsecode()) return;
  if (reply.enterroomstatus() == 2 && reply.roomisplaying()) showNotifyWating();
  // The money updates of a resumed match are not antes once a turn is named.
  setFirstTurnUserId(reply.currentturnuserid());
  // Stays 0 if the reply has no status or an empty one. Args are handled in reply order, so a hook
  // called before the status entry still sees 0.
  tableStatus = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> turnTypes;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "tableStatus") {
      if (value.empty()) continue;
      tableStatus = velkro::parseInt32(value).valueOr(0);
      reEntryTableStatus(tableStatus);
    } else if (!reEntryBetArg(key, value, reply.currentturnuserid(), turnTypes)) {
      reEntryArg(key, value);
    }
  }
  // Held back until the loop ends, so the badges do not depend on the order of the args.
  showTurnTypes(turnTypes);
}
