/*
 * Runs the Tien Len table: it seats players, deals and clears cards, and turns server replies into
 * state and pictures. createScene fills a new layer, builds the controls, then seats everyone and
 * replays a kept entry reply. From then on update polls once per tick, and the handlers return
 * early when no reply of their type is waiting. The player records and the avatars are separate
 * lists joined by user id, so seat changes and card counts must reach both. matchClosed and
 * nextTurnUserId tell a late match begin from a current one.
 */
#include "tienlen/TLMienNam.h"

#include <algorithm>
#include <cstdio>

#include "ArgumentList.h"
#include "Common.h"
#include "common/PlayerLists.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "NodeChangeRule.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "CardList.h"
#include "TableRules.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "UIKit.h"
#include "bet.pb.h"
#include "change_rule.pb.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "exit_room.pb.h"
#include "kick_player_out.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace {

const std::string kButtons = "533929e24532729ec403143a6cdd1998/";
const std::string kDeselectPicture = "bc433c427fd79602a63b05e5d55c79d5/50c999c80dda9d1475c8e52348d86e06/btn_bochon.txt";

// An empty titleKey gives a picture-only button without an outline. The button starts hidden, so
// it cannot be pressed until other code shows it. Null comes back when creation fails, which
// initMenu checks before it places anything.
MButton* makeButton(const std::string& picture, const std::string& titleKey, engine::Color3B outline, int tag) {
  MButton* b = titleKey.empty() ? MButton::create(picture, tag, false) : MButton::create(picture, kit::text(titleKey), tag);
  if (!b) return nullptr;
  b->setTag(tag);
  if (!titleKey.empty() && b->getTitleRenderer()) {
    b->getTitleRenderer()->enableOutline(engine::Color4B(outline.r, outline.g, outline.b, 255), 2);
  }
  b->setVisible(false);
  return b;
}

}  // namespace

const char* const TLMienNam::TurnResponseKey[3] = {"turnCards", "newTurn", "passUp"};

// Hands the room's data to the layer before initGame, which reads the create-room flag, both
// player lists and the kept reply. When the layer fails to initialise, the caller still gets the
// scene, only without a table in it, or null when the scene itself could not be made.
engine::Scene* TLMienNam::createScene(int roomIndex, std::vector<BINPlayer> playingPlayers,
                                      std::vector<BINPlayer> waitingPlayers, bool createRoom, int gameTag,
                                      bool displayRoomList, bool passwordRequired, bool vipRoom, int minBet,
                                      std::string cardRemainingCount,
                                      std::unique_ptr<BINEnterRoomResponse> keptReply) {
  TLMNgameTag = gameTag;
  engine::Scene* scene = engine::Scene::create();
  auto* layer = new TLMienNam();
  layer->setCreateRoom(createRoom);
  layer->setVipRoom(vipRoom);
  PlayScene::setRoomIndex(roomIndex);
  layer->setPassWordRequired(passwordRequired);
  layer->setDisplayRoomList(displayRoomList);
  layer->setPlayerList(playingPlayers);
  layer->setWaitingPlayerList(waitingPlayers);
  layer->setEnterRoomResponse(std::move(keptReply));
  layer->setMinBet(minBet);
  // Needed before the seats are drawn, since setPositionPlayer compares each user id with
  // ownerUserId to show the owner's mark.
  layer->ownerUserId = Common::getInstance()->getOwnerUserId();
  if (!scene || !layer->init()) {
    // The layer is not in the autorelease pool yet and has no parent, so it must be deleted by
    // hand on this path.
    delete layer;
    return scene;
  }
  layer->autorelease();
  // initMenu comes first because initGame writes the rule label and, on a re-entry, may show the
  // play and skip buttons made there.
  layer->initMenu();
  layer->initGame(cardRemainingCount);
  scene->addChild(layer, 0, kTag);
  return scene;
}

bool TLMienNam::init() {
  if (!PlayScene::init()) return false;
  setTag(kTag);
  return true;
}

void TLMienNam::onExit() {
  cancelAutoPass();
  PlayScene::onExit();
  setCreateRoom(false);
  playerList.clear();
}

// --- controls ---

void TLMienNam::initMenu() {
  PlayScene::initMenu();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  auto onCard = [this](engine::Ref* s, TouchEventType t) { cardCallBack(s, t); };
  playButton = makeButton(kButtons + "btn_play_yellow.txt", "TXT_GAMBLE", engine::Color3B(114, 46, 1), kPlayTag);
  skipButton = makeButton(kButtons + "btn_play_blue.txt", "TXT_SKIP", engine::Color3B(22, 61, 113), kSkipTag);
  deselectButton = makeButton(kDeselectPicture, "", engine::Color3B(0, 0, 0), kDeselectTag);
  changeRuleButton =
      makeButton(kButtons + "btn_play_cyan.txt", "TXT_CHANGETHERULE", engine::Color3B(51, 51, 51), kChangeRuleTag);
  if (!playButton || !skipButton || !deselectButton || !changeRuleButton) {
    engine::log("Tien Len buttons missing");
    return;
  }
  const float y = visibleOrigin.y + 0.3f * H;
  // Half the button's width is taken off a fraction of the screen. With W 1000 and a width of 200,
  // play lands at x 700 and skip at x 100, both counted from the visible origin.
  playButton->setPosition(visibleOrigin.x + 0.8f * W - playButton->getWidth() / 2, y);
  skipButton->setPosition(visibleOrigin.x + 0.2f * W - skipButton->getWidth() / 2, y);
  deselectButton->setPosition(visibleOrigin.x + W - 10 - deselectButton->getWidth(), posYCard());
  changeRuleButton->setPosition(visibleOrigin.x + W - changeRuleButton->getWidth() - 10, y);
  // These three share cardCallBack, while the rule button goes to menuCallBack, which accepts that
  // button's tag alone.
  for (MButton* b : {playButton, skipButton, deselectButton}) b->addTouchEventListener(onCard);
  changeRuleButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
  for (MButton* b : {playButton, skipButton, deselectButton, changeRuleButton}) addChild(b, kSeatZOrder);

  ruleLabel = MLabel::create("", changeRuleButton->getHeight() / 2.5f, true);
  if (ruleLabel) {
    ruleLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ruleLabel->setOpacity(100);
    ruleLabel->setAlignment(engine::TextHAlignment::CENTER);
    ruleLabel->setVisible(false);
    if (tablePicture) {
      const engine::Rect box = tablePicture->getBoundingBox();
      ruleLabel->setWidth(box.size.width / 2);
      ruleLabel->setPosition(box.getMidX(), box.getMinY() + 0.68f * box.size.height);
    }
    addChild(ruleLabel);
  }
}

void TLMienNam::initGame(const std::string& cardRemainingCount) {
  // The steps depend on each other: the seats must exist before the kept reply is replayed,
  // because it looks up avatars by user id, and the rule text comes last because that reply may
  // change both rule flags.
  if (isCreateRoom()) changeOwner(me());
  setListPlayerFromParams(playerList, waitingPlayerList, cardRemainingCount);
  if (enterRoomResponse) handleReEnterRoom(enterRoomResponse.get());
  showChangeRule(hiddenCardRemainingCount, previousWinnerGoFirst);
}

// --- players and seats ---

TLMNPlayer TLMienNam::convertFromBINPlayer(const BINPlayer& p) {
  // The username stands in when there is no display name. The record starts as a playing one, and
  // callers that add a waiting player must turn that off afterwards.
  TLMNPlayer player(p.displayname().empty() ? p.username() : p.displayname(), std::to_string(p.userid()), p.cash(),
                    p.gold(), p.avatarid());
  player.setTableIndex(p.tableindex());
  player.setPlayer(true);
  return player;
}

void TLMienNam::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting,
                                        const std::string& cardRemainingCount) {
  // Playing and waiting people share one list and differ only in their player flag. The card
  // counts go into the records before the seats are drawn, since each new avatar takes its count
  // from its record.
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(convertFromBINPlayer(p));
  for (const BINPlayer& p : waiting) {
    players.push_back(convertFromBINPlayer(p));
    players.back().setPlayer(false);
  }
  if (!cardRemainingCount.empty()) parseRemainCards(cardRemainingCount);
  displayInfoRemainCard(players);
}

void TLMienNam::displayInfoRemainCard(std::vector<TLMNPlayer>& list) {
  // Two passes are needed because seats are relative to the user's own table index, which must be
  // known before the first avatar is placed. It stays -1 when the user is not in the list.
  myTableIndex = -1;
  for (TLMNPlayer& p : list) {
    if (isMe(p.userId())) myTableIndex = p.getTableIndex();
  }
  for (TLMNPlayer& p : list) setPositionPlayer(p);
}

// Turns the table so that the user sits at seat 0. With capacity 4 and own index 2, table indexes
// 2, 3, 0 and 1 become seats 0, 1, 2 and 3. A player with a negative index, or another player at
// or beyond the capacity, gets no avatar.
void TLMienNam::setPositionPlayer(TLMNPlayer& player) {
  const int index = player.getTableIndex();
  if (index < 0) return;
  const bool own = isMe(player.userId());
  if (index >= capacity && !own) return;
  int seat = index >= myTableIndex ? index - myTableIndex : index + capacity - myTableIndex;
  // Reached when the user has no index: with -1 and capacity 4, table indexes 0, 1 and 2 take
  // seats 1, 2 and 3, and index 3 would give 4, so it wraps to 0.
  if (seat >= capacity) seat = 0;
  player.setPostion(seat);
  Avatar* avatar = Avatar::create();
  if (!avatar) return;
  avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  avatar->setIsCash(vipRoom);
  char money[32];
  std::snprintf(money, sizeof money, "%lld", static_cast<long long>(player.getMoney(vipRoom)));
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex,
                     player.isPlayer());
  avatar->setPosition(getPositionAvatar(seat));
  // The same 0.65 of a card's width is used for the covers showInitCard flies to the seats, so
  // both have one size.
  const float coverWidth = 0.65f * cardWidth();
  if (own) {
    avatar->loadCardCover(coverWidth, seat, player.getNumberCard(), true);
    avatar->hideCardCover();
  } else {
    avatar->zoom();
    avatar->loadCardCover(coverWidth, seat, player.getNumberCard(), false);
  }
  avatar->setNumberCard(player.getNumberCard());
  // The test against 0 matters because userId() also gives 0 for an id that is not a number;
  // without it such a player would wear the owner's mark while no owner is known.
  avatar->showChuong(ownerUserId != 0 && player.userId() == ownerUserId);
  // avatars holds plain pointers beside the node tree. Code that takes an avatar off the scene
  // must drop it from this list as well, or later loops would touch a freed node.
  avatars.push_back(avatar);
  addChild(avatar, kSeatZOrder);
  showBtnInvite(seat, false);
}

// The result points into players, so it must not be used after a push_back or erase there. It
// covers playing records, findWaiting the waiting ones; a caller that wants either has to try
// both.
TLMNPlayer* TLMienNam::findPlayer(std::int64_t userId) { return cards::findRecord(players, userId, true); }

TLMNPlayer* TLMienNam::findWaiting(std::int64_t userId) { return cards::findRecord(players, userId, false); }

int TLMienNam::getCurrentSizePlayers() const {
  return cards::countPlaying(players);
}

void TLMienNam::resetDisplayAvatar() {
  for (Avatar* a : avatars) {
    if (a) {
      // The seat index is read before the node is removed, because the removal may free the
      // avatar.
      showBtnInvite(a->getPositionIndex(), true);
      a->removeFromParent();
    }
  }
  avatars.clear();
}

// Expects an object that maps user ids to card counts, such as {"12": 13, "15": 4}. A bad member
// is passed over and the others still count; text that is no object changes nothing.
void TLMienNam::parseRemainCards(const std::string& json) {
  if (json.empty()) return;
  velkro::ParseResult<rapidjson::Document> doc = velkro::parseJson(json);
  if (!doc || !doc.value().IsObject()) {
    engine::log("card counts are not a JSON object; ignored");
    return;
  }
  for (const auto& m : doc.value().GetObject()) {
    velkro::ParseResult<std::int64_t> id = velkro::parseInt64(m.name.GetString());
    if (!id || !m.value.IsInt()) {
      engine::log("card count member ignored");
      continue;
    }
    const int count = m.value.GetInt();
    // Counts outside 0 to Card::kMaxId are dropped, and the player keeps the count he had.
    if (count < 0 || count > Card::kMaxId) continue;
    setCardCount(id.value(), count);
  }
}

void TLMienNam::setCardCount(std::int64_t userId, int count) {
  // The record keeps the count too: a redraw of the seats shows it again.
  for (TLMNPlayer& p : players) {
    if (p.userId() == userId) p.setNumberCard(count);
  }
  // There may be no avatar yet, as when setListPlayerFromParams fills the records first; the seat
  // drawn later then reads the count from the record.
  if (Avatar* a = findAvatarOfPlayer(userId)) a->setNumberCard(count);
}

// --- the poll ---

void TLMienNam::update(float dt) {
  // The order matters when several replies wait in one tick. A preparation must run before a
  // start, or it would close the new match and wipe its cards, and a start must run before a
  // begin, which relies on the first player and the open match that the start sets.
  PlayScene::update(dt);
  cancelExitAfterMatchEndResponseHandler();
  playerExitAfterMatchEndResponse();
  playerExitRoomResponse();
  roomOwnerChangedResponseHandler();
  prepareNewMatchResponseHandler();
  playerEnterRoomResponseHandler();
  kickUserResponseHandler();
  readyToPlayResponseHandler();
  changeRuleResponseHandler();
  turnResponseHandler();
  betResponseHandler();
  updateMoneyResponse();
  startMatchResponseHandler();
  matchBeginResponseHandler();
  matchEndResponseHandler();
}

void TLMienNam::cancelExitAfterMatchEndResponseHandler() {
  auto reply = takeReply<BINCancelExitAfterMatchEndResponse>(message_type::kCancelExitRoom);
  if (!reply || reply->cancelexituserid() == 0) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  const std::int64_t who = reply->cancelexituserid();
  cancelExitReplied(true, who);
  if (findPlayer(who)) {
    if (Avatar* a = findAvatarOfPlayer(who)) a->showRegisterExitRoom(false);
  }
  if (isMe(who)) showMessage(kit::text("TXT_CANCEL_EXITROOM"), 1.f);
}

void TLMienNam::playerExitAfterMatchEndResponse() {
  auto reply = takeReply<BINPlayerExitAfterMatchEndResponse>(message_type::kPlayerExitAfterMatchEnd);
  if (!reply || !reply->responsecode()) return;
  // Only marks the seat. The record and the avatar stay until playerExitRoomResponse handles the
  // actual exit, and a cancelled exit takes the mark off again.
  if (Avatar* a = findAvatarOfPlayer(reply->exituserid())) a->showRegisterExitRoom(true);
}

void TLMienNam::playerExitRoomResponse() {
  auto reply = takeReply<BINPlayerExitRoomResponse>(message_type::kPlayerExitRoom);
  if (!reply || !reply->responsecode()) return;
  if (reply->owneruserid() != 0) changeOwner(reply->owneruserid());
  const std::int64_t who = reply->exituserid();
  players.erase(std::remove_if(players.begin(), players.end(), [&](const TLMNPlayer& p) { return p.userId() == who; }),
                players.end());
  if (Avatar* a = findAvatarOfPlayer(who)) {
    showBtnInvite(a->getPositionIndex(), true);
    // The pointer leaves the list before the node leaves the scene, since removeFromParent may
    // free it and avatars must not keep a dead entry.
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    a->removeFromParent();
  }
  if (getCurrentSizePlayers() < 2) {
    if (auto* panel = dynamic_cast<NodeChangeRule*>(getChildByTag(kRulePanelTag))) panel->disappear();
  }
  // A new countdown replaces the running one. Without one, the old countdown goes only when a
  // single playing person is left; with two or more it keeps running.
  if (reply->changeownerroomcd() > 0) {
    replaceCountDown(reply->changeownerroomcd());
  } else if (getCurrentSizePlayers() == 1) {
    removeChildByTag(kCountDownTag);
  }
}

void TLMienNam::roomOwnerChangedResponseHandler() {
  auto reply = takeReply<BINRoomOwnerChangedResponse>(message_type::kRoomOwnerChanged);
  if (!reply || !reply->responsecode()) return;
  changeOwner(reply->newowneruserid());
  if (reply->changeownerroomcd() > 0) replaceCountDown(reply->changeownerroomcd());
}

void TLMienNam::prepareNewMatchResponseHandler() {
  auto reply = takeReply<BINPrepareNewMatchResponse>(message_type::kPrepareNewMatch);
  if (!reply || !reply->responsecode()) return;
  // Stays true until startMatchResponseHandler opens the next match. Meanwhile a late match begin
  // is ignored, and a seat redraw does not hide the others' covers.
  matchClosed = true;
  resetMatch();
  changeOwnerRoomCd = reply->countdowntimer();
  if (changeOwnerRoomCd >= 1) replaceCountDown(changeOwnerRoomCd);
}

// Brings the table back to an empty state and is used by both the preparation and the start of a
// match, so running it twice in a row must do no harm. It also frees the kept entry reply, so it
// must not be called while handleReEnterRoom is still reading that reply.
void TLMienNam::resetMatch() {
  resetTurn();
  for (Avatar* a : avatars) {
    if (a->isPlayer()) a->showPassUp(false);
  }
  // The records are zeroed along with the avatars, or the next redraw of the seats would bring the
  // old counts back.
  for (TLMNPlayer& p : players) p.setNumberCard(0);
  for (Avatar* a : avatars) {
    if (a->isPlayer()) a->setNumberCard(0);
  }
  for (CardSprite* s : handSprites) s->removeFromParent();
  handSprites.clear();
  hand.clear();
  for (auto& pile : piles) {
    for (OtherCardSprite* c : pile) c->removeFromParent();
  }
  piles.clear();
  // The dealt covers take themselves off the scene with RemoveSelf, so these pointers may already
  // be dead. The lists are emptied without touching the sprites.
  for (auto& covers : dealtCovers) covers.clear();
  for (MButton* b : {playButton, skipButton, deselectButton}) {
    if (b) b->setVisible(false);
  }
  enterRoomResponse.reset();
}

void TLMienNam::resetTurn() {
  cancelAutoPass();
  // An empty cardsToBeat stands for a free lead, with nothing on the table to beat.
  cardsToBeat.clear();
  tapSuggested = false;
}

void TLMienNam::playerEnterRoomResponseHandler() {
  auto reply = takeReply<BINPlayerEnterRoomResponse>(message_type::kPlayerEnterRoom);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    if (isMe(ownerUserId)) setCreateRoom(true);
    return;
  }
  if (!reply->has_player()) return;
  TLMNPlayer player = convertFromBINPlayer(reply->player());
  // Status 1 seats the newcomer as a playing person and 2 as a waiting one; with another status
  // nobody is added.
  const int status = reply->enterroomstatus();
  TLMNPlayer* listed = findPlayer(player.userId());
  if (!listed) listed = findWaiting(player.userId());
  if (listed) {
    // A repeated arrival keeps the seat and takes the server's balances.
    listed->setMoney(true, player.getMoney(true));
    listed->setMoney(false, player.getMoney(false));
    // The record takes both balances, while the avatar shows just the one that vipRoom selects.
    if (Avatar* a = findAvatarOfPlayer(player.userId())) a->setMoney(player.getMoney(vipRoom));
  } else if (!isMe(player.userId()) && (status == 1 || status == 2)) {
    player.setPlayer(status == 1);
    players.push_back(player);
    // The stored record is passed, not the local one, so that the seat number set inside is kept
    // in players.
    setPositionPlayer(players.back());
  }
  if (status == 1 && reply->changeownerroomcd() > 0) replaceCountDown(reply->changeownerroomcd());
}

void TLMienNam::kickUserResponseHandler() { takeReply<BINKickPlayerOutResponse>(message_type::kKickPlayerOut); }

void TLMienNam::readyToPlayResponseHandler() {
  auto reply = takeReply<BINReadyToPlayResponse>(message_type::kReadyToPlay);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  // Only a waiting person is promoted, so a repeated ready reply for someone already playing moves
  // no seat. The new table index has to be stored before the seat is worked out from it.
  if (TLMNPlayer* p = findWaiting(reply->readyuserid())) {
    p->setTableIndex(reply->tableindex());
    p->setPlayer(true);
    if (isMe(p->userId())) {
      // The user's own index turns every seat.
      resetDisplayAvatar();
      displayInfoRemainCard(players);
      // The seats are new; the running match on them is not.
      if (!matchClosed && hiddenCardRemainingCount) hideOtherCovers();
    } else {
      // Only his seat changes: the others keep their marks, counts and rings.
      if (Avatar* a = findAvatarOfPlayer(p->userId())) {
        showBtnInvite(a->getPositionIndex(), true);
        avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
        a->removeFromParent();
      }
      // This adds a fresh avatar, which is why the old one was removed first; otherwise the same
      // user would appear twice.
      setPositionPlayer(*p);
    }
  }
  // A countdown already on the table is left alone. The value is divided by 1000 with the
  // remainder dropped, so 15900 becomes 15.
  if (!getChildByTag(kCountDownTag)) addCountDown(reply->countdowntimer() / 1000, false);
}

void TLMienNam::changeRuleResponseHandler() {
  auto reply = takeReply<BINChangeRuleResponse>(message_type::kChangeRule);
  if (!reply) return;
  // A reply without arguments is treated like a refusal: its message is shown and both flags stay
  // as they were.
  if (!reply->responsecode() || reply->args_size() == 0) {
    showMessage(reply->message());
    return;
  }
  for (const BINMapFieldEntry& e : reply->args()) {
    // Exactly "true" switches a rule on and other text switches it off; a key that is not sent
    // leaves its flag unchanged.
    if (e.key() == "hiddenCardRemainingCount") hiddenCardRemainingCount = e.value() == "true";
    if (e.key() == "previousWinnerGoFirst") previousWinnerGoFirst = e.value() == "true";
  }
  showChangeRule(hiddenCardRemainingCount, previousWinnerGoFirst);
}

void TLMienNam::betResponseHandler() {
  auto reply = takeReply<BINBetResponse>(message_type::kBet);
  if (!reply) return;
  showMessage(reply->message());
  routedElsewhere(reply.get(), message_type::kBet);
}

void TLMienNam::startMatchResponseHandler() {
  auto reply = takeReply<BINStartMatchResponse>(message_type::kStartMatch);
  if (!reply) return;
  // Set before the routing check and the refusal check, so the flag follows the reply even when
  // the rest of the handler is not run.
  matchRunning = reply->responsecode();
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kStartMatch)) return;
  if (!reply->responsecode()) return;
  removeChildByTag(kCountDownTag);
  // A new match: nothing of the last one's piles, turns or winners counts
  // any more, whether or not a preparation came before it.
  resetMatch();
  for (TLMNPlayer& p : players) p.setWin(false);
  matchClosed = false;
  clearResults();
  while (engine::Node* shown = getChildByName(kMatchEndShowName)) shown->removeFromParent();
  matchEnd = false;
  // nextTurnUserId at 0 means that no turn has been played, which is what lets the coming match
  // begin set up the buttons and the ring.
  currentTurnUserId = nextTurnUserId = 0;
  if (reply->has_countdowntimer() && reply->countdowntimer() >= 0) matchCountDownTime = reply->countdowntimer();
  if (reply->has_firstturnuserid()) firstTurnUserId = reply->firstturnuserid();
  // Runs after resetMatch, which clears the hand and the card counts that these arguments fill in.
  for (const BINMapFieldEntry& e : reply->args()) {
    if (e.key() == "currentCards") {
      std::vector<int> ids;
      if (!table::parseCardList(e.value(), ids)) {
        engine::log("dealt cards are not a card list; ignored");
        continue;
      }
      sortCard(ids);
    } else if (e.key() == "sid") {
      showValueMatch(e.value());
    } else if (e.key() == "cardRemainingCount") {
      parseRemainCards(e.value());
    }
  }
  if (hiddenCardRemainingCount) hideOtherCovers();
}

void TLMienNam::hideOtherCovers() {
  for (Avatar* a : avatars) {
    if (a->isPlayer() && !isMe(a->getUserId())) a->hideCardCover(false);
  }
}

void TLMienNam::matchBeginResponseHandler() {
  auto reply = takeReply<BINMatchBeginResponse>(message_type::kMatchBegin);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kMatchBegin)) return;
  if (!reply->responsecode()) return;
  // A begin of a match already over, or one that comes after the first
  // turn, leaves the buttons as they are.
  if (matchClosed || nextTurnUserId != 0) return;
  matchCountDownTime = reply->countdowntimer();
  // Only the first player gets the play button. Nobody gets skip, as there is no play on the table
  // to pass on.
  if (playButton) playButton->setVisible(isMe(firstTurnUserId));
  if (skipButton) skipButton->setVisible(false);
  if (Avatar* a = findAvatarOfPlayer(firstTurnUserId)) {
    a->updateProgressCircleBar(100, static_cast<float>(matchCountDownTime));
  }
}

// --- dealing ---

void TLMienNam::sortCard(std::vector<int> ids) {
  // Deals a hand in ascending id order, so 30, 5, 17 becomes 5, 17, 30. The old sprites leave the
  // scene first, then hand is filled, the sprites are made in the same order, and showInitCard
  // spreads them out.
  std::sort(ids.begin(), ids.end());
  for (CardSprite* s : handSprites) s->removeFromParent();
  handSprites.clear();
  hand.clear();
  for (int id : ids) hand.emplace_back(id);
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) createCards(i);
  showInitCard();
}

void TLMienNam::createCards(int index) {
  const Card& card = hand[static_cast<std::size_t>(index)];
  CardSprite* sprite = CardSprite::create(card, 0, cardWidth(), this);
  // A card whose sprite cannot be made is left out, so handSprites can be shorter than hand and an
  // index in one need not fit the other.
  if (!sprite) return;
  sprite->setNumberValue(card.getValue());
  sprite->addHidden();
  // Starts in the middle of the screen; showInitCard moves the card from here to its slot.
  sprite->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
  handSprites.push_back(sprite);
  addChild(sprite, kHandZOrder, kHandCardTagBase + card.getValue());
}

void TLMienNam::showInitCard() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float cw = cardWidth();
  // Covers fly only to the other playing seats. The user's own cards are dealt as face sprites
  // further down, and waiting people get nothing.
  for (int position = 0; position < 4; ++position) {
    dealtCovers[position].clear();
    Avatar* target = nullptr;
    for (Avatar* a : avatars) {
      if (a->isPlayer() && !isMe(a->getUserId()) && a->getPositionIndex() == position) {
        target = a;
        break;
      }
    }
    if (!target) continue;
    const engine::Vec2 to = getCardCoverPostion(target);
    for (int k = 0; k < kCoversPerSeat; ++k) {
      OtherCardSprite* cover = OtherCardSprite::createCardCover(0.65f * cw);
      if (!cover) continue;
      cover->setPosition(visibleOrigin.x + W / 2 - cw / 2, visibleOrigin.y + H / 2);
      // A later cover takes longer, which spreads the stack into a stream: the first lands at
      // once, the one with k = 4 after 0.2 seconds. Each then removes itself.
      cover->runAction(engine::Sequence::create(engine::MoveTo::create(k * 0.05f, to), engine::RemoveSelf::create()));
      dealtCovers[position].push_back(cover);
      addChild(cover, kHandZOrder);
    }
  }
  const int n = static_cast<int>(handSprites.size());
  // The step between cards, in card widths, shrinks as the hand grows: 13 cards give 0.5, 10 give
  // about 0.73, 7 about 0.96, and 6 would give 1.04, which is capped at 0.98 so that neighbours
  // still overlap slightly.
  handSpacing = std::min(0.98f, (13.f - n) / 13.f + 0.5f);
  for (int i = 0; i < n; ++i) {
    CardSprite* s = handSprites[static_cast<std::size_t>(i)];
    s->stopAllActions();
    s->setPosition(visibleOrigin.x + W / 2, visibleOrigin.y + H / 2);
    // The first card always starts 2.75 card widths left of the centre. With 13 cards the step is
    // 0.5, so the last one lies 6 widths further, 3.25 to the right of the centre.
    const engine::Vec2 slot(visibleOrigin.x + W / 2 - 2.75f * cw + i * cw * handSpacing, posYCard());
    s->setPosY(slot.y);
    // The cards settle from left to right: the first takes 0.2 seconds and the thirteenth 0.92.
    s->runAction(engine::MoveTo::create(i * 0.06f + 0.2f, slot));
  }
}

// --- re-entry ---

void TLMienNam::handleReEnterRoom(const BINEnterRoomResponse* reply) {
  // Rebuilds a running match from the entry reply. The turn state is cleared first, then the
  // current player is stored before the arguments are read, because the last played cards and the
  // remaining turn time both refer to him.
  if (!reply) return;
  resetTurn();
  if (reply->has_currentturnuserid()) {
    // Until a turn is played, the one to act is the one who plays first.
    currentTurnUserId = firstTurnUserId = reply->currentturnuserid();
  }
  matchRunning = reply->roomisplaying();
  if (reply->enterroomstatus() == 2 && reply->roomisplaying()) showNotifyWating();
  if (reply->has_owneruserid()) changeOwner(reply->owneruserid());
  for (const BINMapFieldEntry& e : reply->args()) {
    const std::string& key = e.key();
    if (key == "currentCards") {
      std::vector<int> ids;
      if (table::parseCardList(e.value(), ids)) {
        sortCard(ids);
      } else {
        engine::log("re-entry cards are not a card list; ignored");
      }
    } else if (key == "lastTurnCards") {
      std::vector<int> ids;
      if (!table::parseCardList(e.value(), ids)) {
        engine::log("last played cards are not a card list; ignored");
        continue;
      }
      if (hiddenCardRemainingCount) hideOtherCovers();
      // The current player is the one to act, not the one who played
      // these: they are laid on the table as they lie, and the counts come
      // with "cardRemainingCount".
      if (!ids.empty()) moveCardToCenter(ids, false, nullptr);
      // Whoever acts now, these are what the next play must beat; turns were
      // played, so a late match begin has nothing to give.
      cardsToBeat = ids;
      if (!ids.empty()) nextTurnUserId = currentTurnUserId;
      if (isMe(currentTurnUserId)) {
        // With nothing to beat the user leads, so play is offered without skip; otherwise
        // offerAnswer receives the cards on the table.
        if (ids.empty()) {
          if (playButton) playButton->setVisible(true);
          if (skipButton) skipButton->setVisible(false);
        } else {
          offerAnswer(ids);
        }
      }
    } else if (key == "turnCdRemaining") {
      velkro::ParseResult<std::int32_t> ms = velkro::parseInt32(e.value());
      // The ring is left alone when the current player has no avatar or the time is not a number.
      if (Avatar* a = findAvatarOfPlayer(currentTurnUserId); a && ms) {
        a->updateProgressCircleBar(100, static_cast<float>(ms.value()));
      }
    } else if (key == "cardRemainingCount") {
      parseRemainCards(e.value());
    } else if (key == "hiddenCardRemainingCount") {
      // The two rule flags are only stored here; initGame refreshes the label once the whole reply
      // has been read.
      hiddenCardRemainingCount = e.value() == "true";
    } else if (key == "previousWinnerGoFirst") {
      previousWinnerGoFirst = e.value() == "true";
    }
  }
}

// --- rules ---

void TLMienNam::showChangeRule(bool hidden, bool firstTurn) {
  // The label is missing when initMenu stopped early or could not create it, and the flags then
  // change without any text.
  if (!ruleLabel) return;
  ruleLabel->setString(formatText("%s\n%s", kit::text(hidden ? "TXT_CHANGERULE_HIDDEN_CARD" : "TXT_CHANGERULE_SHOW_CARD"),
                                  kit::text(firstTurn ? "TXT_CHANGERULE_FIRST_TURN" : "TXT_CHANGERULE_RANDOM_TURN")));
}

void TLMienNam::menuCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || node->getTag() != kChangeRuleTag) return;
  // Removing an earlier panel first keeps at most one under this tag, which playerExitRoomResponse
  // relies on when it closes the panel by tag.
  removeChildByTag(kRulePanelTag);
  // codes, values and the two caption lists go by the same index: 0 is the hidden card count, 1
  // who plays first. The first list holds the captions for false and the second those for true, as
  // in showChangeRule.
  const int codes[2] = {kHiddenCountCode, kFirstTurnCode};
  const bool values[2] = {hiddenCardRemainingCount, previousWinnerGoFirst};
  auto* panel = new NodeChangeRule(this,
                                   {kit::text("TXT_CHANGERULE_SHOW_CARD"), kit::text("TXT_CHANGERULE_RANDOM_TURN")},
                                   {kit::text("TXT_CHANGERULE_HIDDEN_CARD"), kit::text("TXT_CHANGERULE_FIRST_TURN")},
                                   codes, values, 2);
  // Handed to the pool before the isBuilt check, so the early return does not leak the panel.
  panel->autorelease();
  if (!panel->isBuilt()) return;
  addChild(panel, kRulePanelZOrder, kRulePanelTag);
  panel->appear();
}

void TLMienNam::onEvent(int code, bool value) {
  // Sends both rules with just the touched one replaced. With hidden false and first true,
  // switching hidden on sends true and true. The members do not change here;
  // changeRuleResponseHandler sets them once the server agrees.
  bool hidden = hiddenCardRemainingCount;
  bool first = previousWinnerGoFirst;
  if (code == kHiddenCountCode) {
    hidden = value;
  } else if (code == kFirstTurnCode) {
    first = value;
  } else {
    return;
  }
  velkro::ArgumentListBuilder args;
  args.addBool("hiddenCardRemainingCount", hidden).addBool("previousWinnerGoFirst", first);
  table::senders().getChangeRuleFromServer(Common::getInstance()->getZoneId(), roomIndex, args.pairs());
}

// --- present without a caller ---

void TLMienNam::resetCountDownAll() {
  for (Avatar* a : avatars) {
    if (a->isPlayer()) a->resetProcessCircleBar();
  }
}

void TLMienNam::sortListPlayer() {
  auto own = std::find_if(players.begin(), players.end(), [&](const TLMNPlayer& p) { return isMe(p.userId()); });
  // Moves the user's record to the front and keeps the order of the rest: A, B, me, C becomes me,
  // A, B, C.
  if (own != players.end()) std::rotate(players.begin(), own, own + 1);
}

int TLMienNam::findIndexPlayer(const std::vector<TLMNPlayer>& list, const TLMNPlayer& player) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].getID() == player.getID()) return static_cast<int>(i);
  }
  return -1;
}

int TLMienNam::getPositionOfUserId(const std::string& id) const {
  for (const TLMNPlayer& p : players) {
    if (p.getID() == id) return p.getPostion();
  }
  return -1;
}

bool TLMienNam::isUserPlaying() { return findPlayer(me()) != nullptr; }

TLMNPlayer* TLMienNam::currentUser() {
  for (TLMNPlayer& p : players) {
    if (isMe(p.userId())) return &p;
  }
  return nullptr;
}

void TLMienNam::deleteWaitingPlayer(const std::string& id) {
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->getID() == id) {
      // A reverse iterator's base() lies one element past the one it refers to, so it is advanced
      // first to erase the match itself. Searching from the back removes the last record with this
      // id.
      players.erase(std::next(it).base());
      return;
    }
  }
}

void TLMienNam::playCallBack(engine::Ref*, TouchEventType) {}
