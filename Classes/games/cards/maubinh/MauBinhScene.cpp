/*
 * Builds the table scene and keeps its players, seats and room events in step with the server.
 * createScene stores the room's values on the layer, then runs init, initMenu for the widgets and
 * initGame for the players. From then on update runs each frame, works the arrangement timer and
 * hands waiting replies to their handlers, which change the player list, the avatars and the
 * countdown. One list, players, holds both playing and waiting people, told apart by a flag;
 * avatars shows them at seats counted from the user's own.
 */
#include "MauBinhScene.h"

#include <algorithm>
#include <cstdio>

#include "ArgumentList.h"
#include "Common.h"
#include "common/PlayerLists.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "UIKit.h"
#include "bet.pb.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "exit_room.pb.h"
#include "match_begin.pb.h"
#include "ready_to_play.pb.h"
#include "room_owner_changed.pb.h"
#include "update_money.pb.h"

namespace {

const std::string kEffects = "6e8488ae213a28285cd705add0860e3d/";
const std::string kCommon = "bb67766e4be5b9df88cdb2b5ada2b0b4/";

}  // namespace

// --- construction ---

engine::Scene* MauBinhScene::createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                         bool createRoom, int gameTag, bool, bool passwordRequired, bool vipRoom,
                                         int minBet, const BINEnterRoomResponse* enterRoom) {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  PlayScene::setRoomIndex(roomIndex);
  Common* common = Common::getInstance();
  common->setGameTag(gameTag);
  // The values are set before init(), and initGame() reads the room-creation flag, both player
  // lists and the enter-room reply from the layer.
  auto* layer = new MauBinhScene();
  layer->setVipRoom(vipRoom);
  layer->setCreateRoom(createRoom);
  layer->setPassWordRequired(passwordRequired);
  layer->setPlayerList(std::move(playing));
  layer->setWaitingPlayerList(std::move(waiting));
  layer->setEnterRoomResponse(enterRoom);
  layer->setMinBet(minBet);
  // When init fails the caller gets a scene without a table, not null. The layer is not yet
  // autoreleased at this point, so it is deleted by hand.
  if (!layer->init()) {
    delete layer;
    return scene;
  }
  layer->autorelease();
  layer->initMenu();
  layer->initGame();
  scene->addChild(layer);
  return scene;
}

engine::Scene* MauBinhScene::createFromArgs(const TableSceneArgs& a) {
  // Cut to the range of an int before the cast: 5000000000 becomes 2147483647 and a negative bet
  // becomes 0.
  const int minBet = static_cast<int>(std::clamp<std::int64_t>(a.minBet, 0, INT32_MAX));
  // A game tag of 0 counts as not given and is replaced by this game's own.
  return createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag ? a.gameTag : kGameTag,
                     a.displayRoomList, a.passwordRequired, a.vipRoom, minBet, a.reply);
}

MauBinhScene::~MauBinhScene() = default;

bool MauBinhScene::init() {
  if (!PlayScene::init()) return false;
  // The replies are read in update(), so the layer has to be called each frame.
  scheduleUpdate();
  return true;
}

void MauBinhScene::onExit() { PlayScene::onExit(); }

float MauBinhScene::cardWidth() const { return 0.075f * visibleSize.width; }

float MauBinhScene::dragCardWidth() const {
  // W / 12, unless the three rows (up to 4.2 card heights) and the warning
  // banner above them would not fit the visible height: then the whole view
  // shrinks alike.
  const float banner = warningBanner ? warningBanner->getContentSize().height : 0.f;
  const float fit = (visibleSize.height - banner) / (kViewHeightInCards * Card::kHeightRatio);
  // A view 1200 wide allows cards of at most 100, and less when fit is smaller. The outer max
  // keeps the width from going negative when the banner is higher than the view.
  return std::max(0.f, std::min(visibleSize.width / 12, fit));
}

Player* MauBinhScene::moneyRecord(std::int64_t userId) { return findPlayer(userId); }

MButton* MauBinhScene::getButton(int tag) const {
  switch (tag) {
    case kFinishTag:
      return finishButton;
    case kAutoArrangeTag:
      return autoArrangeButton;
    case kReArrangeTag:
      return reArrangeButton;
    default:
      return nullptr;
  }
}

// The order counts: buildCountDown places the ellipse above the auto-arrange button and takes its
// text height from the re-arrange button, so buildArrangeButtons has to run before it.
void MauBinhScene::initMenu() {
  PlayScene::initMenu();
  buildWarning();
  buildBranchLabels();
  buildArrangeButtons();
  buildCountDown();
}

void MauBinhScene::buildWarning() {
  const float W = visibleSize.width;
  const float ox = visibleOrigin.x;
  const float oy = visibleOrigin.y;
  // Assigned before dragCardWidth() is used below, because that method takes the banner's height
  // off the room for the cards. The banner's place then fits the card width the view will really
  // use.
  warningBanner = MSprite::create(kEffects + "effect_lung.txt");
  if (warningBanner) {
    const engine::Size bs = warningBanner->getContentSize();
    warningBanner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Just above the three-card branch, never over it.
    warningBanner->setPosition(ox + W / 2, oy + dragCardWidth() * Card::kHeightRatio * kViewHeightInCards + bs.height / 2);
    warningBanner->setVisible(false);
    addChild(warningBanner, kWarningZOrder);
    // Two glints cross the banner once, one each way.
    for (int i = 0; i < 2; ++i) {
      engine::Sprite* glint = MSprite::create(kEffects + "effect_lung_light.txt");
      if (!glint) continue;
      glint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      // The first glint runs along the bottom edge to the right, the second along the top edge to
      // the left.
      const engine::Vec2 from = i == 0 ? engine::Vec2(0, 0) : engine::Vec2(bs.width, bs.height);
      const engine::Vec2 to = i == 0 ? engine::Vec2(bs.width, 0) : engine::Vec2(0, bs.height);
      glint->setPosition(from);
      warningBanner->addChild(glint);
      // The crossing and the fade take 30 s together, after which the glint removes itself.
      glint->runAction(engine::Sequence::create(engine::MoveTo::create(29.8f, to), engine::FadeOut::create(0.2f),
                                                engine::RemoveSelf::create()));
    }
    warningLabel = MLabel::create(kit::text("TXT_NOBROADWAY_CAP"), 0.8f * bs.height, engine::Color3B(255, 0, 0), true);
    if (warningLabel) {
      warningLabel->enableOutline(engine::Color4B(0, 0, 0, 200), 5);
      warningLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      // The label is the banner's neighbour, not its child. It is therefore placed from the
      // banner's position and has to be shown and hidden separately.
      warningLabel->setPosition(warningBanner->getPosition() - engine::Vec2(0, 0.1f * bs.height));
      warningLabel->setVisible(false);
      addChild(warningLabel, kWarningZOrder);
    }
  }
}

void MauBinhScene::buildBranchLabels() {
  // Without a chat button the height counts as 40, which makes the text 32 high.
  const float chatHeight = chatButton ? chatButton->getHeight() : 40.f;
  for (std::size_t r = 0; r < 3; ++r) {
    engine::Label* label = MLabel::create("MON", 0.8f * chatHeight, engine::Color3B(255, 255, 0), true);
    if (!label) continue;
    label->enableOutline(engine::Color4B(0, 0, 0, 200), 2);
    // Anchored at the lower right corner, so a label's position is where its text ends and longer
    // names grow to the left.
    label->setAnchorPoint(engine::Vec2(1, 0));
    label->setVisible(false);
    addChild(label, kLabelZOrder);
    // A label that could not be made leaves its slot unset, which is why the loops over
    // branchLabels test each entry.
    branchLabels[r] = label;
  }
}

void MauBinhScene::buildArrangeButtons() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float ox = visibleOrigin.x;
  const float oy = visibleOrigin.y;
  auto onButton = [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { cardCallBack(sender, type); };
  const std::string picture = kEffects + "btn_xep.txt";
  finishButton = MButton::create(picture, kit::text("TXT_BTN_FINISH"), kFinishTag);
  autoArrangeButton = MButton::create(picture, "XẾP", kAutoArrangeTag);
  reArrangeButton = MButton::create(picture, "XẾP LẠI", kReArrangeTag);
  // The buttons are placed by one another's size and position, so the block needs all three.
  if (finishButton && autoArrangeButton && reArrangeButton) {
    const float x = ox + W - finishButton->getWidth() - 10;
    finishButton->setPosition(x, oy + 5);
    autoArrangeButton->setPosition(x, finishButton->getPositionY() + finishButton->getHeight() + 5);
    // Takes the same lower right corner as the finish button, while the auto-arrange button stands
    // 5 above that one.
    reArrangeButton->setPosition(ox + W - 10 - reArrangeButton->getWidth(), finishButton->getPositionY());
    for (MButton* b : {finishButton, autoArrangeButton, reArrangeButton}) {
      b->addTouchEventListener(onButton);
      b->setVisible(false);
      addChild(b, kButtonZOrder);
    }
  }

  darkOverlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
  if (darkOverlay) {
    darkOverlay->setPosition(visibleOrigin);
    darkOverlay->setVisible(false);
    addChild(darkOverlay, kOverlayZOrder, kDarkOverlayTag);
  }
}

void MauBinhScene::buildCountDown() {
  countDownEllipse = MSprite::create(kCommon + "bg_ellipse.txt");
  if (countDownEllipse && autoArrangeButton && reArrangeButton) {
    const engine::Size es = countDownEllipse->getContentSize();
    countDownEllipse->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countDownEllipse->setPosition(autoArrangeButton->getPositionX() + autoArrangeButton->getWidth() / 2,
                                  autoArrangeButton->getPositionY() + 1.1f * autoArrangeButton->getHeight() + es.height / 2);
    countDownEllipse->setVisible(false);
    addChild(countDownEllipse, kOverlayZOrder);
    countDownLabel = MLabel::create("", reArrangeButton->getHeight(), engine::Color3B(84, 28, 0), true);
    if (countDownLabel) {
      countDownLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      countDownLabel->setPosition(0.5f * es.width, 0.4f * es.height);
      // As a child of the ellipse, the number disappears with it when the ellipse is hidden.
      countDownEllipse->addChild(countDownLabel);
    }
  }
}

void MauBinhScene::initGame() {
  // Both lists are emptied first, so that a second call does not double their entries.
  resultCodes.clear();
  resultTexts.clear();
  for (int code = maubinh::kFirstResultCode; code <= maubinh::kLastResultCode; ++code) resultCodes.push_back(code);
  for (const std::string& key : maubinh::resultKeys()) resultTexts.push_back(kit::text(key));
  timer.stop();
  nextPing = 0;
  Common* common = Common::getInstance();
  // The owner is set before anyone is seated, because setPositionPlayer compares each player with
  // the owner for showChuong.
  if (createRoom) common->setOwnerUserId(me());
  setListPlayerFromParams(playerList, waitingPlayerList);
  // Comes after the seating, so that the re-entry finds the player list filled.
  if (enterRoomResponse) handleReEnterRoom(*enterRoomResponse);
}

// --- players and seats ---

MauBinhPlayer MauBinhScene::convertFromBINPlayer(const BINPlayer& p) const {
  // A player without a display name is shown under the user name.
  const std::string name = p.displayname().empty() ? p.username() : p.displayname();
  // The card count and the seat start at 0; setPositionPlayer puts in the real seat once the
  // user's table index is known.
  return MauBinhPlayer(name, std::to_string(p.userid()), 0, p.cash(), p.gold(), 0, p.tableindex(), p.avatarid());
}

// Rebuilds the list from nothing, playing people first. Waiting ones go into the same list with
// their flag set to false, which is what findWaiting and the other lookups rely on.
void MauBinhScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
  players.clear();
  bool userPlays = false;
  for (const BINPlayer& p : playing) {
    players.push_back(convertFromBINPlayer(p));
    userPlays = userPlays || p.userid() == me();
  }
  for (const BINPlayer& p : waiting) {
    MauBinhPlayer w = convertFromBINPlayer(p);
    w.setPlayer(false);
    players.push_back(w);
  }
  if (!userPlays) PlayScene::showBtnWithWatingPlayer(true);
  displayInfoRemainCard();
}

// Needs two passes: each seat is counted from the user's table index, so that index has to be
// found before the first player is seated. It stays -1 when the user is not in the list.
void MauBinhScene::displayInfoRemainCard() {
  myTableIndex = -1;
  for (const MauBinhPlayer& p : players) {
    if (p.userId() == me()) myTableIndex = p.getTableIndex();
  }
  for (MauBinhPlayer& p : players) setPositionPlayer(p);
}

// Works out the player's seat, writes it into the record and puts a new avatar there. An older
// avatar of the same player is not looked for, so callers take it away first, as
// readyToPlayResponse does.
void MauBinhScene::setPositionPlayer(MauBinhPlayer& player) {
  const int index = player.getTableIndex();
  // A player without a table index gets no seat and no avatar.
  if (index < 0) return;
  const bool mine = player.userId() == me();
  // An index beyond the table is skipped, except for the user, who ends up at seat 0 whatever his
  // index is.
  if (index >= capacity && !mine) return;
  // Turns the table so that the user sits at seat 0. With capacity 4 and his index 2, index 3 gets
  // seat 1, index 0 gets 4 + 0 - 2 = 2 and index 1 gets 3.
  int seat = index >= myTableIndex ? index - myTableIndex : capacity + index - myTableIndex;
  // With myTableIndex at -1, index 0 gets seat 1 and the last index lands on capacity, which is
  // brought back to seat 0 here.
  if (seat >= capacity || seat < 0) seat = 0;
  player.setPostion(seat);
  Avatar* avatar = Avatar::create();
  if (!avatar) return;
  char money[32];
  // A 64-bit number takes at most 20 characters with its sign, so the buffer holds any balance.
  std::snprintf(money, sizeof money, "%lld", static_cast<long long>(player.getMoney(vipRoom)));
  avatar->setIsCash(vipRoom);
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex, player.isPlayer());
  avatar->setPosition(getPositionAvatar(seat));
  avatar->loadCardCover(cardWidth(), seat, player.getNumberCard(), false);
  if (!mine) avatar->zoom();
  avatar->showChuong(player.userId() == Common::getInstance()->getOwnerUserId());
  avatar->resetProcessCircleBar();
  avatar->hiddenNumberCardAndCover(true);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar, kButtonZOrder);
  showBtnInvite(seat, false);
}

// Empties the table and offers each seat again. setPositionPlayer hides the invite button of a
// seat it fills, so displayInfoRemainCard is called next to bring the players back.
void MauBinhScene::resetDisplayAvatar() {
  for (Avatar* a : avatars) {
    if (a) a->removeFromParent();
  }
  avatars.clear();
  for (int seat = 0; seat < capacity; ++seat) showBtnInvite(seat, true);
}

// The pointer leads into the players vector. It must not be kept across an insertion, a removal or
// a sort of that list.
MauBinhPlayer* MauBinhScene::findPlayer(std::int64_t userId) { return cards::findRecord(players, userId, true); }

MauBinhPlayer* MauBinhScene::findWaiting(std::int64_t userId) { return cards::findRecord(players, userId, false); }

bool MauBinhScene::isUserPlaying() { return findPlayer(me()) != nullptr; }

int MauBinhScene::getCurrentSizePlayers() {
  return cards::countPlaying(players);
}

int MauBinhScene::findIndexPlayer(const std::vector<MauBinhPlayer>& list, const MauBinhPlayer& player) const {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].userId() == player.userId()) return static_cast<int>(i);
  }
  return -1;
}

void MauBinhScene::deleteWaitingPlayer(std::int64_t userId) {
  // Goes from the back and stops at the first match by id, without looking at the waiting flag.
  // The test before the decrement keeps the unsigned index from being used after it passes 0.
  for (std::size_t i = players.size(); i-- > 0;) {
    if (players[i].userId() == userId) {
      players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// Sorts by table index through operator<. Records move, so a pointer from findPlayer may name
// another player afterwards.
void MauBinhScene::sortListPlayer() { std::sort(players.begin(), players.end()); }

// --- per frame ---

void MauBinhScene::update(float dt) {
  // Replies waiting in the same frame are handled in the order below, not in that of their
  // arrival: exits before entries, and the match end last. Moving a line can change the result
  // when two come together.
  PlayScene::update(dt);
  runArrangementTimer();
  readyToPlayResponse();
  playerExitRoomResponse();
  playerExitAfterMatchEndResponse();
  cancelExitAfterMatchEndResponse();
  roomOwnerChangedResponse();
  playerEnterRoomResponse();
  prepareNewMatchResponseHandler();
  turnResponseHandler();
  betResponse();
  updateMoneyResponse();
  startMatchResponseHandler();
  matchBeginResponse();
  matchEndResponseHandler();
}

// --- room events ---

void MauBinhScene::readyToPlayResponse() {
  auto reply = takeReply<BINReadyToPlayResponse>(message_type::kReadyToPlay);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  // Null when the reply names someone who is not waiting. The seats are then rebuilt only if that
  // someone is the user.
  MauBinhPlayer* w = findWaiting(reply->readyuserid());
  if (w) {
    w->setTableIndex(reply->tableindex());
    w->setPlayer(true);
  }
  if (w && w->userId() != me()) {
    // Only his seat changes: the others keep their done marks and rings.
    if (Avatar* old = findAvatarOfPlayer(w->userId())) {
      showBtnInvite(old->getPositionIndex(), true);
      // Taken off the list before it leaves the scene, so that avatars keeps no pointer to a
      // removed node.
      avatars.erase(std::remove(avatars.begin(), avatars.end(), old), avatars.end());
      old->removeFromParent();
    }
    // w is still valid here, because only avatars has changed since the lookup and not the players
    // vector.
    setPositionPlayer(*w);
    // Under an open arrangement the seats stay out of the way.
    if (Avatar* seated = findAvatarOfPlayer(w->userId()); seated && !branchSprites[0].empty() && branchSprites[0][0]->isVisible()) {
      seated->hidden(true);
    }
  } else if (reply->readyuserid() == me()) {
    // The user's own index turns every seat.
    resetDisplayAvatar();
    displayInfoRemainCard();
  }
  velkro::ArgumentReader args(reply->args());
  auto remaining = args.getInt64("startMatchCdRemaining");
  if (remaining) replaceCountDown(static_cast<int>(std::clamp<std::int64_t>(remaining.value(), 0, INT32_MAX)));
}

void MauBinhScene::playerExitRoomResponse() {
  auto reply = takeReply<BINPlayerExitRoomResponse>(message_type::kPlayerExitRoom);
  if (!reply || !reply->responsecode()) return;
  // The running countdown goes with each accepted exit. A new one starts at the end only when the
  // reply brings a value of at least 1.
  removeChildByTag(kCountDownTag);
  // An owner id of 0 counts as no change of owner.
  if (reply->has_owneruserid() && reply->owneruserid() != 0) changeOwner(reply->owneruserid());
  const std::int64_t gone = reply->exituserid();
  players.erase(std::remove_if(players.begin(), players.end(), [gone](const MauBinhPlayer& p) { return p.userId() == gone; }),
                players.end());
  if (Avatar* a = findAvatarOfPlayer(gone)) {
    showBtnInvite(a->getPositionIndex(), true);
    avatars.erase(std::remove(avatars.begin(), avatars.end(), a), avatars.end());
    a->removeFromParent();
  }
  if (reply->has_changeownerroomcd() && reply->changeownerroomcd() >= 1) replaceCountDown(reply->changeownerroomcd());
}

void MauBinhScene::playerExitAfterMatchEndResponse() {
  auto reply = takeReply<BINPlayerExitAfterMatchEndResponse>(message_type::kPlayerExitAfterMatchEnd);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  // Only the avatar's mark changes; the player keeps his record and seat until
  // playerExitRoomResponse removes them.
  if (Avatar* a = findAvatarOfPlayer(reply->exituserid())) a->showRegisterExitRoom(true);
}

void MauBinhScene::cancelExitAfterMatchEndResponse() {
  auto reply = takeReply<BINCancelExitAfterMatchEndResponse>(message_type::kCancelExitRoom);
  if (!reply || !reply->has_cancelexituserid()) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    return;
  }
  const std::int64_t who = reply->cancelexituserid();
  cancelExitReplied(true, who);
  // The avatar's mark and the toast are for playing people, so an id found only among the waiting
  // stops here.
  if (!findPlayer(who)) return;
  if (Avatar* a = findAvatarOfPlayer(who)) a->showRegisterExitRoom(false);
  if (who == me()) showToast(kit::text("TXT_CANCEL_EXITROOM").c_str(), 1);
}

void MauBinhScene::roomOwnerChangedResponse() {
  auto reply = takeReply<BINRoomOwnerChangedResponse>(message_type::kRoomOwnerChanged);
  if (!reply || !reply->responsecode()) return;
  changeOwner(reply->newowneruserid());
  if (reply->has_changeownerroomcd() && reply->changeownerroomcd() > 0) replaceCountDown(reply->changeownerroomcd());
}

void MauBinhScene::playerEnterRoomResponse() {
  auto reply = takeReply<BINPlayerEnterRoomResponse>(message_type::kPlayerEnterRoom);
  if (!reply) return;
  if (!reply->responsecode()) {
    showMessage(reply->message());
    if (Common::getInstance()->getOwnerUserId() == me()) createRoom = true;
    return;
  }
  if (!reply->has_player()) return;
  MauBinhPlayer p = convertFromBINPlayer(reply->player());
  // Compares the id texts, which convertFromBINPlayer made from the number in the same way for
  // both sides.
  auto listed = std::find_if(players.begin(), players.end(), [&](const MauBinhPlayer& q) { return q.getID() == p.getID(); });
  if (listed != players.end()) {
    // A repeated arrival keeps the one seat and takes the server's balances.
    listed->setMoney(true, p.getCash());
    listed->setMoney(false, p.getGold());
    if (Avatar* a = findAvatarOfPlayer(reply->player().userid())) a->setMoney(vipRoom ? p.getCash() : p.getGold());
  } else if (reply->enterroomstatus() == 1) {
    // Status 1 adds a playing person and status 2 a waiting one; with other values nobody is
    // added.
    players.push_back(p);
    // The list's own record is passed rather than p, because setPositionPlayer writes the seat
    // into what it is given.
    setPositionPlayer(players.back());
    // The countdown needs at least two playing people, the newcomer included.
    if (getCurrentSizePlayers() >= 2 && reply->has_changeownerroomcd()) replaceCountDown(reply->changeownerroomcd());
  } else if (reply->enterroomstatus() == 2) {
    p.setPlayer(false);
    players.push_back(p);
    setPositionPlayer(players.back());
  }
}

void MauBinhScene::betResponse() {
  auto reply = takeReply<BINBetResponse>(message_type::kBet);
  if (!reply) return;
  showMessage(reply->message());
  // The result is not needed, as nothing follows that a rerouted reply would have to skip.
  routedElsewhere(reply.get(), message_type::kBet);
}

void MauBinhScene::matchBeginResponse() {
  auto reply = takeReply<BINMatchBeginResponse>(message_type::kMatchBegin);
  if (!reply) return;
  showMessage(reply->message());
  routedElsewhere(reply.get(), message_type::kMatchBegin);
}

// --- operations without a caller ---

bool MauBinhScene::containPointCard(engine::Vec2 point, engine::Vec2 origin, engine::Size size) const {
  // The borders belong to the card: with origin (10, 10) and size 20 by 20, the point (30, 30) is
  // still inside.
  return point.x >= origin.x && point.x <= origin.x + size.width && point.y >= origin.y && point.y <= origin.y + size.height;
}

engine::Vec2 MauBinhScene::getCardPostion(int row, int column) {
  const float w = cardWidth();
  const float h = w * Card::kHeightRatio;
  // Column 2 of row 1 is the middle of the visible area. Column 0 lies two card widths to its left
  // and row 0 one card height above it.
  return engine::Vec2(visibleOrigin.x + visibleSize.width / 2 + (static_cast<float>(column) - 2) * w,
                      visibleOrigin.y + visibleSize.height / 2 + (1 - static_cast<float>(row)) * h);
}

engine::Sprite* MauBinhScene::createMauBinhSprite(int id) {
  const std::string frame = Card::frameFor(id, &Card::mauBinhNumber);
  // An id without a frame name gives null, so a caller has to test the result.
  if (frame.empty()) return nullptr;
  engine::Sprite* s = MSprite::create(frame, engine::Size(cardWidth(), cardWidth() * Card::kHeightRatio));
  return s;
}
