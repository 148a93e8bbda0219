// The replies the Ba Cay table reads itself: the host changes, the new
// match, the turns (the hands shown), the bets, the money, the start, begin
// and end of a match, and the re-entry into a running one.
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "ArgumentList.h"
#include "BaseScene.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "ReplyPoll.h"
#include "TextFormat.h"
#include "bacay/ThreeCardsScene.h"
#include "bet.pb.h"
#include "change_host.pb.h"
#include "common/BettingRules.h"
#include "common/ReplyArgs.h"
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

namespace {

constexpr int kChangeHost = 1033;

constexpr std::size_t kHandSize = ThreeCardAvatar::kCardCount;

// The money boxes are applied group by group in this order; any other
// reason comes after them.
const char* const kReasonOrder[] = {"startMatch", "betWithHost", "betContributeChicken", "betSolo", "matchEnd", ""};

}  // namespace

// --- the polls ---

void ThreeCardsScene::update(float dt) {
  PlayScene::update(dt);
  // Host changes come with 1033; a pushed 1015 is taken and dropped so that
  // it never holds the replies behind it.
  roomOwnerChangedResponse();
  changeHostResponse();
  playerExitRoomResponse();
  playerExitAfterMatchEndResponse();
  playerEnterRoomResponse();
  prepareNewMatchResponse();
  readyToPlayResponse();
  cancelExitAfterMatchEndResponse();
  turnResponse();
  betResponse();
  updateMoneyResponse();
  startMatchResponse();
  matchBeginResponse();
  matchEndResponse();
}

void ThreeCardsScene::roomOwnerChangedResponse() { takeReply<BINRoomOwnerChangedResponse>(betting::kRoomOwnerChanged); }

// Type 1 sets the host and asks him, if others are here, whether he takes the role; type 2 sets
// nothing and asks the players other than the one named; type 3 sets the host and tells him. The
// dialog's code comes back to onEvent, which answers a type 1 question with request type 2 and a
// type 2 question with request type 3.
void ThreeCardsScene::changeHostResponse() {
  auto r = takeReply<BINChangeHostResponse>(kChangeHost);
  if (!r || !r->responsecode()) return;
  const std::int64_t host = r->hostid();
  switch (r->responsetype()) {
    case 1:
      setHost(host);
      if (host == me() && getCurrentSizePlayers() > 1) askForHost(r->message(), kTakeHostCode);
      break;
    case 2:
      if (host != me()) askForHost(r->message(), kAgreeHostCode);
      break;
    case 3:
      setHost(host);
      if (host == me()) showMessage(r->message());
      break;
    default:
      break;
  }
}

// The countdown was for a table with the leaver in it. When one player remains, an open dialog
// goes too.
void ThreeCardsScene::playerLeft() {
  removeChildByTag(kCountDownTag);
  if (getCurrentSizePlayers() == 1) BaseScene::dissmissPopupConfirm();
}

void ThreeCardsScene::arrivalCountdown(int, int milliseconds) {
  // A player alone, or a time already used up, gets neither ring nor countdown.
  if (getCurrentSizePlayers() <= 1 || milliseconds <= 0) return;
  restartRing(ownerUserId, milliseconds);
  removeChildByTag(kCountDownTag);
  // The ring takes the milliseconds as they are, the countdown whole seconds rounded down: 9500
  // gives 9.
  addCountDown(milliseconds / 1000, true);
}

void ThreeCardsScene::clearTableCards() {
  // Chips already paid out left the list; a pot nobody won goes too.
  clearChipStacks();
  peek.clear();
  ownCards.clear();
  tableHands.clear();
  if (compareButton) compareButton->setVisible(false);
}

void ThreeCardsScene::newMatchSeat(ThreeCardAvatar* seat) {
  seat->setBetMoney(0);
  seat->hideCard();
}

void ThreeCardsScene::matchPrepared(int milliseconds) {
  // Tells startMatchResponse that the last match is already cleared away, so that the betting's
  // opening does not clear it a second time.
  prepared = true;
  // This loop reaches every seat, while the hiddenBetBarier inside closeBetting passes over seats
  // whose isPlayer is false.
  for (ThreeCardAvatar* a : seats) a->hiddenBetBarier();
  closeBetting();
  setChickenTotal(0);
  if (milliseconds > 0) restartRing(ownerUserId, milliseconds);
}

void ThreeCardsScene::readyCountdown(int milliseconds) { restartRing(ownerUserId, milliseconds); }

// The two texts are stored by startMatchResponse when the cards are dealt and shown here once the
// own cards open. With both empty there is nothing to show.
void ThreeCardsScene::showOwnTexts() {
  auto* own = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(me()));
  if (!own || (totalCardPoint.empty() && maxCardType.empty())) return;
  showTextEmoticon(formatText("%s %s", totalCardPoint, maxCardType), 0, own, 3, true);
}

void ThreeCardsScene::turnResponse() {
  auto r = takeReply<BINTurnResponse>(betting::kTurn);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kTurn) || !r->responsecode() || r->args_size() == 0) return;
  // Points, types and names come as separate entries in whatever order the list has, so they are
  // only gathered in the loop and joined by user id after it.
  std::vector<std::pair<std::int64_t, std::int64_t>> points, types;
  std::vector<std::pair<std::int64_t, std::string>> names;
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentCards") {
      tableHands.clear();
      for (const auto& [userId, list] : betting::idTexts(value, "ba cay turn currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "ba cay turn");
        // A hand that cannot be read is passed over alone; the other players' hands still open.
        if (!ids) continue;
        tableHands.emplace_back(userId, *ids);
        if (userId == me()) {
          // The own cards were dealt by sortCard at the start, so the reply only opens them.
          // Someone who is not playing has no hand to open.
          if (!findAvatarOfPlayer(me()) || !isUserPlaying()) continue;
          peek.open(cardWidth(), posYCard());
          if (compareButton) compareButton->setVisible(false);
          showOwnTexts();
        } else if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) {
          // The cards are set first, because the flip itself is given no ids.
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (key == "totalCardPoint") {
      points = betting::idNumbers(value, "ba cay totalCardPoint");
    } else if (key == "maxCardType") {
      names = betting::idTexts(value, "ba cay maxCardType");
    } else if (key == "cardType") {
      types = betting::idNumbers(value, "ba cay cardType");
    }
  }
  // A result needs both a point and a type for the same user. Type 0 is written out as point and
  // name, so point 7 with the name "abc" reads "7 abc", and a missing name leaves only the number.
  // A positive type picks an emoticon by its number instead.
  for (const auto& [userId, point] : points) {
    auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(userId));
    if (!seat || !seat->isPlayer()) continue;
    for (const auto& [typeUser, type] : types) {
      if (typeUser != userId) continue;
      if (type == 0) {
        const std::int64_t who = userId;  // a structured binding cannot be captured
        auto name = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == who; });
        showTextEmoticon(formatText("%d %s", point, name != names.end() ? name->second : std::string()), 0, seat, 3,
                         true);
      } else if (type > 0 && type <= INT_MAX) {
        // The type arrives as 64 bits; the bound by INT_MAX keeps this cast from changing it, and
        // a negative or larger type shows nothing.
        showTextEmoticon(static_cast<int>(type), seat, 3);
      }
    }
  }
}

void ThreeCardsScene::betResponse() {
  auto r = takeReply<BINBetResponse>(betting::kBet);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kBet) || !r->responsecode()) return;
  const std::int64_t source = r->sourceuserid();
  // The seat is null when the better is not at the table, so each case that touches it checks it
  // first.
  auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(source));
  switch (r->bettype()) {
    case kBetWithHost:
      // The raise panel closes when the server confirms the own bet, not when the bet is sent from
      // onEventTypeConfirm.
      if (source == me()) showRaise(false);
      // A reply without an amount leaves the bet shown at the seat as it was.
      if (r->has_betmoney() && seat) seat->setBetMoney(r->betmoney());
      break;
    case kBetChicken: {
      if (source == me() && chickenButton) chickenButton->setVisible(false);
      if (seat) seat->showGa(true);
      const std::int64_t amount = r->betmoney();
      // Comparing with INT64_MAX - amount tests for overflow without causing one. An amount of
      // zero or less, or one that would overflow, leaves the total alone.
      if (amount > 0 && chickenTotal <= INT64_MAX - amount) setChickenTotal(chickenTotal + amount);
      // The whole new total is cut into chips, not just this bet, because the new flight replaces
      // the stacks on show: 100 added to a pot of 200 sends chips for 300.
      handleBetMoneyType(source, Common::parseBetMoney(chickenTotal));
      break;
    }
    case kBetOffer:
      // Only the player the offer is aimed at sees it, as a button on the seat of the one who
      // offers; the true flag makes touching it accept.
      if (r->targetuserid() == me() && seat) seat->showBetBarier(r->betmoney(), true);
      break;
    case kBetAccept:
      // An accepted side bet changes no seat here; it is only announced, with the currency of the
      // room's kind.
      if (const ThreeCardPlayer* p = findPlayer(source)) {
        const std::string currency = getLanguageStringWithKey(vipRoom ? "TXT_ZUP" : "TXT_COIN");
        showMessage(formatText("%s%s%s%d%s", getLanguageStringWithKey("TXT_PLAYER"), p->getName(),
                               getLanguageStringWithKey("TXT_VALUE_ACCEPT"), r->betmoney(), currency));
      }
      break;
    default:
      break;
  }
}

void ThreeCardsScene::updateMoneyResponse() {
  auto r = takeReply<BINUpdateMoneyResponse>(betting::kUpdateMoney);
  if (!r) return;
  showMessage(r->message());
  const bool ownZone = isForThisTable(*r);
  if (!moneyUpdateMovesTable(r.get()) || !r->responsecode()) return;
  // The outer loop runs over reasons, so the boxes' order in the reply matters only within one
  // reason: a "matchEnd" box listed before a "startMatch" box is still applied after it.
  for (const char* reason : kReasonOrder) {
    for (const BINMoneyBox& box : r->moneyboxes()) {
      if (box.reason() == reason) applyMoneyBox(box, ownZone);
    }
  }
  // A reason this table does not know still moves the balance, after the rest.
  for (const BINMoneyBox& box : r->moneyboxes()) {
    // The empty reason counts as known, since its boxes went with the last group above; without
    // this test the boxes of the known reasons would be applied twice.
    const bool known = std::any_of(std::begin(kReasonOrder), std::end(kReasonOrder),
                                   [&](const char* reason) { return box.reason() == reason; });
    if (!known) applyMoneyBox(box, ownZone);
  }
}

// A match can bring this reply more than once: the betting's opening with a single argument, and
// later the deal with "currentCards". Both run through the common steps first, and the arguments
// decide the rest.
void ThreeCardsScene::startMatchResponse() {
  auto r = takeReply<BINStartMatchResponse>(betting::kStartMatch);
  if (!r) return;
  engine::log("start match response: %s", r->ShortDebugString().c_str());
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kStartMatch) || !r->responsecode()) return;
  // Emptied before the arguments are read, so that showOwnTexts cannot show the last match's
  // result when this reply brings none.
  totalCardPoint.clear();
  maxCardType.clear();
  removeChildByTag(kCountDownTag);
  clearResults();
  // A missing or negative time keeps the earlier matchCountdown, which the host's ring below then
  // uses.
  if (r->has_countdowntimer() && r->countdowntimer() >= 0) matchCountdown = r->countdowntimer();
  // The betting's opening (one argument, no cards) is a new match: it takes
  // what the last left, prepared for or not.
  if (r->args_size() == 1 && r->args(0).key() != "currentCards") {
    // After matchPrepared the total is already zero and the old match gone; without it the
    // clearing happens here.
    if (!prepared) {
      clearLastMatch();
      setChickenTotal(0);
    }
    // Used up by this opening, so the next match clears for itself unless it is prepared again.
    prepared = false;
    // Offers and chicken marks belong to the betting they were made in.
    hiddenBetBarier();
    hiddenBetUnion();
  }
  const bool playing = isUserPlaying();
  for (ThreeCardAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    // Only the host's seat runs the ring; the other players' rings are reset so that none keeps
    // running from an earlier phase.
    if (a->getUserId() == ownerUserId) {
      restartRing(a->getUserId(), matchCountdown);
    } else {
      a->resetProcessCircleBar();
    }
    // Someone who only watches sees the covers at once, as he skips the "currentCards" branch that
    // would put them up for a player.
    if (!playing) a->showCardCover();
  }
  for (const BINMapFieldEntry& e : r->args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentCards") {
      if (!playing) continue;
      BaseScene::dissmissPopupConfirm();
      // The deal ends the betting: the raise panel, the side-bet buttons and the chicken button go
      // before the own cards can be compared.
      closeBetting();
      if (compareButton) compareButton->setVisible(true);
      if (auto ids = betting::parseCardIds(value, kHandSize, "ba cay start match")) sortCard(*ids);
      // The own seat gets no covers, because the own hand is shown by the peek's sprites.
      for (ThreeCardAvatar* a : seats) {
        if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
      }
    } else if (key == "totalCardPoint") {
      totalCardPoint = value;
    } else if (key == "maxCardType") {
      maxCardType = value;
    } else if (key == "sid") {
      showValueMatch(value);
    }
  }
  // The betting phase opens with a reply of exactly one argument.
  if (r->args_size() == 1 && playing) {
    BaseScene::dissmissPopupConfirm();
    // The host bets with nobody, so he gets neither panel nor side-bet buttons, but he may still
    // put into the chicken pot.
    if (me() != ownerUserId) {
      showRaise(true);
      showBetBarier();
    }
    if (chickenButton) chickenButton->setVisible(true);
  }
}

void ThreeCardsScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(betting::kMatchBegin);
  if (!r) return;
  showMessage(r->message());
  // The call is made for the routing alone; its result is not needed because nothing follows here.
  routedElsewhere(r->zoneid(), r.get(), betting::kMatchBegin);
}

void ThreeCardsScene::matchEndResponse() {
  auto r = takeReply<BINMatchEndResponse>(betting::kMatchEnd);
  if (!r) return;
  showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kMatchEnd) || !r->responsecode()) return;
  if (Avatar* host = findAvatarOfPlayer(ownerUserId)) host->resetProcessCircleBar();
  // The own cards are opened and the betting's buttons closed before the results are handled, so a
  // player who never compared still sees his hand with the outcome.
  ownChoiceEnds();
  handleWinLose(*r);
  for (const BINMapFieldEntry& e : r->args()) {
    if (e.key() != "winBetContributeChicken") continue;
    // An id that cannot be read is logged and pays nobody; the chips then stay until
    // clearTableCards.
    if (auto winner = velkro::parseInt64(e.value())) {
      receiveMoneyFromBetChicken(winner.value());
    } else {
      engine::log("ba cay: chicken winner \"%s\" is not an id", e.value().c_str());
    }
  }
  // The chicken marks go after the payout, whether or not the reply named a winner of the pot.
  hiddenBetUnion();
}

// --- re-entry ---

void ThreeCardsScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  showMessage(reply.message());
  if (!reply.responsecode()) return;
  if (reply.enterroomstatus() == 2 && reply.roomisplaying()) showNotifyWating();
  // Whether the own cards were compared applies to them once they are dealt,
  // wherever the flag stands in the list.
  std::optional<bool> flipped;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    // Empty values are passed over, but an empty "currentCards" still goes through: it covers the
    // other players' seats and drops the old hands.
    if (value.empty() && key != "currentCards" && key != "limitBetRatio") continue;
    if (key == "currentCards") {
      // The covers go up on all other players first; those whose hands are in the list are then
      // flipped, and the rest stay covered.
      for (ThreeCardAvatar* a : seats) {
        if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
      }
      tableHands.clear();
      for (const auto& [userId, list] : betting::idTexts(value, "ba cay re-entry currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "ba cay re-entry");
        if (!ids) continue;
        tableHands.emplace_back(userId, *ids);
        if (userId == me()) {
          // The own hand is only dealt here, not opened; the compared flag decides after the loop.
          sortCard(*ids);
        } else if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (key == "chickenBet") {
      const std::int64_t total = betting::number64(value, "ba cay chickenBet");
      // Only the number is restored: no chips fly for a pot filled before the re-entry, and a
      // negative total counts as zero.
      setChickenTotal(total > 0 ? total : 0);
    } else if (key == "hostPlayer") {
      if (auto host = velkro::parseInt64(value)) {
        setHost(host.value());
      } else {
        engine::log("ba cay: host \"%s\" is not an id", value.c_str());
      }
    } else if (key == "isAlreadyFlipUpCard") {
      flipped = Common::to_bool(value);
    } else if (key == "startMatchCdRemaining") {
      restartRing(ownerUserId, velkro::parseInt32(value).valueOr(0));
    } else if (key == "betNormalMoney") {
      for (const auto& [userId, amount] : betting::idNumbers(value, "ba cay betNormalMoney")) {
        auto* seat = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(userId));
        if (!seat) continue;
        seat->setBetMoney(amount);
        if (userId != me() || !isUserPlaying()) continue;
        // An own bet above zero is already placed, so the panel closes. A bet of 0 opens it only
        // while no own cards are dealt, as the deal ends the betting.
        if (amount > 0) {
          showRaise(false);
        } else if (amount == 0 && peek.sprites().empty() && me() != ownerUserId) {
          // The host never bets with himself, whatever the list says.
          showRaise(true);
        }
      }
    } else if (key == "betChickenMoney") {
      for (const auto& [userId, put] : betting::idFlags(value, "ba cay betChickenMoney")) {
        if (auto* seat = dynamic_cast<ThreeCardAvatar*>(findAvatarOfPlayer(userId))) seat->showGa(put);
      }
    } else if (key == "limitBetRatio") {
      const int ratio = velkro::parseInt32(value).valueOr(0);
      // A ratio of zero or less, including a text that is not a number, leaves the current limit
      // in force.
      if (ratio > 0) setLimitRatio(ratio);
    }
  }
  // The flag has three states: true lines the cards up as already compared, false brings the
  // compare button back, and an absent flag leaves the button as it is.
  if (flipped && *flipped) {
    latBai();
    if (compareButton) compareButton->setVisible(false);
  } else if (flipped && compareButton) {
    compareButton->setVisible(true);
  }
}
