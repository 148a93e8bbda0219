/*
 * Builds the table layer and keeps its seats, hand and draw pile on screen. createScene stores the
 * parameters, lays out the hidden controls, seats the players and then replays a kept enter-room
 * reply. Seats are counted from the user's own table index, so myTableIndex has to be known before
 * avatars are placed. The hand lives in two lists: handOrder says which cards are wanted and in
 * what order, handSprites holds what is drawn, and sortCard and showInitCard bring the second in
 * line with the first. Sprites and avatars are kept as bare pointers beside the node tree, so
 * taking one off the screen must also take it out of its list.
 */
#include "PhomScene.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "ArgumentList.h"
#include "CardHandler.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "UIKit.h"
#include "bet.pb.h"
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
#include "Card.h"

namespace {


constexpr float kMoveSeconds = 0.2f;

const std::string kButtons = "533929e24532729ec403143a6cdd1998/";
const std::string kTableIcons = "50c999c80dda9d1475c8e52348d86e06/";
const std::string kDeckIconPath = "bc433c427fd79602a63b05e5d55c79d5/50c999c80dda9d1475c8e52348d86e06/ic_card_remaining.txt";

}  // namespace

// --- construction ---

PhomScene::~PhomScene() = default;

// Null only when no scene could be made; a layer that fails its init gives the caller an empty
// scene. The setters must run before layoutInit and initGame, because initGame reads the player
// lists, the createRoom flag and the kept reply.
engine::Scene* PhomScene::createScene(int roomIndex, std::vector<BINPlayer> playingPlayers,
                                      std::vector<BINPlayer> waitingPlayers, bool createRoom, int /*gameTag*/,
                                      bool displayRoomList, bool passwordRequired, bool vipRoom, int minBet,
                                      const BINEnterRoomResponse* enterRoomResponse) {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  auto* layer = new PhomScene();
  if (!layer->init()) {
    // The layer is not yet in the autorelease pool, so it has to be deleted by hand. After
    // autorelease a delete would free it twice.
    delete layer;
    return scene;
  }
  layer->autorelease();
  PlayScene::setRoomIndex(roomIndex);
  layer->setVipRoom(vipRoom);
  layer->setPassWordRequired(passwordRequired);
  layer->setPlayerList(std::move(playingPlayers));
  layer->setWaitingPlayerList(std::move(waitingPlayers));
  layer->setDisplayRoomList(displayRoomList);
  layer->setEnterRoomResponse(enterRoomResponse);
  layer->setCreateRoom(createRoom);
  layer->setMinBet(minBet);
  layer->ownerUserId = Common::getInstance()->getOwnerUserId();
  layer->layoutInit();
  layer->initGame();
  scene->addChild(layer);
  return scene;
}

engine::Scene* PhomScene::createScene(const TableSceneArgs& a) {
  // Narrowed only after clamping: 5000000000 becomes 2147483647 and -1 becomes 0, where a plain
  // cast could turn a large bet into an unrelated number.
  const int minBet = static_cast<int>(std::clamp<std::int64_t>(a.minBet, 0, std::numeric_limits<int>::max()));
  return createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                     a.passwordRequired, a.vipRoom, minBet, a.reply);
}

bool PhomScene::init() {
  if (!PlayScene::init()) return false;
  lastTurnAction = kNoAction;
  for (auto& pile : trashPiles) pile.clear();
  for (auto& pile : eatenCards) pile.clear();
  for (auto& pile : melds) pile.clear();
  return true;
}

void PhomScene::onExit() { PlayScene::onExit(); }

void PhomScene::layoutInit() {
  initMenu();
  const float W = visibleSize.width;

  // slot points at the member that receives the button, so one loop can fill all six fields.
  struct ButtonSpec {
    MButton** slot;
    const char* picture;
    const char* title;
    engine::Color4B outline;
    int tag;
  };
  const engine::Color4B brown(114, 46, 1, 255);
  const ButtonSpec specs[] = {
      {&btnThrow, "btn_play_yellow.txt", "TXT_GAMBLE", brown, kThrowTag},
      {&btnDraw, "btn_play_blue.txt", "TXT_DRAW_CARD_BTN", engine::Color4B(22, 61, 113, 255), kDrawTag},
      {&btnSend, "btn_play_cyan.txt", "TXT_SEND_CARD_BTN", engine::Color4B(51, 51, 51, 255), kSendTag},
      {&btnEat, "btn_play_yellow.txt", "TXT_DINING_BTN", brown, kEatTag},
      {&btnLayDown, "btn_play_yellow.txt", "TXT_POST_CARD_BTN", brown, kLayDownTag},
      {&btnU, "btn_play_yellow.txt", "TXT_U_BTN", brown, kUTag},
  };
  for (const ButtonSpec& s : specs) {
    MButton* b = MButton::create(kButtons + s.picture, kit::text(s.title), engine::Color3B(255, 255, 255), s.tag, true);
    // A button that could not be made leaves its member null, which is why later code tests the
    // pointers before using them.
    if (!b) {
      engine::log("Phom action button %d missing", s.tag);
      continue;
    }
    if (engine::Label* title = b->getTitleRenderer()) title->enableOutline(s.outline, 2);
    b->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { menuCallBack(sender, type); });
    addChild(b);
    *s.slot = b;
  }
  // Throw and draw share the bottom right corner. With W 960 and a button 150 wide, x is originX +
  // 800.
  if (btnThrow) btnThrow->setPosition(originX + W - 10 - btnThrow->getWidth(), originY + 5);
  if (btnDraw) btnDraw->setPosition(originX + W - 10 - btnDraw->getWidth(), originY + 5);
  if (btnDraw && btnThrow) {
    // The other four share one place, a draw button's height plus 10 above the corner. It takes
    // both corner buttons to work it out; if one is missing, the four are not moved.
    const engine::Vec2 upper(btnDraw->getPositionX(), btnThrow->getPositionY() + btnDraw->getHeight() + 10);
    for (MButton* b : {btnSend, btnEat, btnLayDown, btnU}) {
      if (b) b->setPosition(upper);
    }
  }

  highLightArrow = MSprite::create(kTableIcons + "high_light_button.txt");
  if (highLightArrow && btnEat) {
    const engine::Size a = highLightArrow->getContentSize();
    highLightArrow->setPosition(btnEat->getPositionX() + btnEat->getWidth() - a.height,
                                 btnEat->getPositionY() + btnEat->getHeight() + 0.2f * a.height);
    addChild(highLightArrow);
  }

  buildDeck();

  // The casts give the list a single element type, which the loop needs. Everything starts hidden
  // and is shown by the replies.
  for (engine::Node* n : {static_cast<engine::Node*>(btnThrow), static_cast<engine::Node*>(btnDraw),
                          static_cast<engine::Node*>(btnSend), static_cast<engine::Node*>(btnEat),
                          static_cast<engine::Node*>(btnLayDown), static_cast<engine::Node*>(btnU),
                          static_cast<engine::Node*>(highLightArrow)}) {
    if (n) n->setVisible(false);
  }
  showDeck(false);
}

void PhomScene::buildDeck() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float small = smallCardWidth();
  // The draw pile: four backs, each a little above the one below.
  deckNode = engine::Node::create();
  deckNode->setPosition(MVec2(W / 2 - small / 2, H / 2 - Card::kHeightRatio * small / 2));
  // The last back is drawn on top and stands highest. With a scaled height of 100 the four stand
  // at -6, -4, -2 and 0.
  for (int k = -3; k <= 0; ++k) {
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
    if (!back) continue;
    back->setAnchorPoint(engine::Vec2(0, 0));
    // The width is tested because it is the divisor; an empty picture keeps its own scale.
    if (back->getContentSize().width > 0) back->setScale(small / back->getContentSize().width);
    back->setPosition(0, 0.02f * back->getContentSize().height * back->getScale() * static_cast<float>(k));
    deckNode->addChild(back);
  }
  addChild(deckNode, kDeckZOrder);

  deckIcon = MSprite::create(kDeckIconPath);
  if (deckIcon) {
    deckIcon->setScale(0.42f);
    const engine::Size s = deckIcon->getContentSize() * 0.42f;
    deckIcon->setPosition(MVec2(W / 2 - s.width / 2, H / 2 - 0.75f * s.height));
    addChild(deckIcon, kDeckZOrder);
  }

  deckCountLabel = MLabel::create("0", small / 2, true);
  if (deckCountLabel) {
    // placeDeckCount starts from this size at every change, so it is kept apart from the label's
    // current font size.
    deckCountSize = small / 2;
    deckCountLabel->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Size s = deckCountLabel->getContentSize();
    // This place holds only when the plate is missing; otherwise placeDeckCount moves the label at
    // once.
    deckCountLabel->setPosition(MVec2(W / 2 - s.width / 2, 0.48f * H - 0.55f * s.height));
    addChild(deckCountLabel, kDeckZOrder);
    placeDeckCount();
  }
}

void PhomScene::placeDeckCount() {
  // Without a plate the label keeps its corner anchor, and setDeckCount centres it by its width
  // instead.
  if (!deckCountLabel || !deckIcon) return;
  // The count is written on its plate: fitted into it and centred on it.
  const engine::Rect plate = deckIcon->getBoundingBox();
  // Fitting starts from the full size each time. Otherwise a count once made small for its digits
  // would stay small when a shorter one follows.
  deckCountLabel->setFontSize(deckCountSize);
  MLabel::fitInto(deckCountLabel, plate.size.width, plate.size.height);
  deckCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // The plate's box is in the layer's coordinates, and the label is a child of the same layer, so
  // the middle can be used unchanged.
  deckCountLabel->setPosition(plate.getMidX(), plate.getMidY());
}

void PhomScene::initGame() {
  // The user who created the room owns it, whatever id createScene stored. This is set before the
  // seating, which marks the owner's avatar.
  if (createRoom) ownerUserId = me();
  // The players are seated first, so that the kept reply finds their avatars when it is replayed.
  setListPlayerFromParams(playerList, waitingPlayerList);
  if (BINEnterRoomResponse* kept = getEnterRoomResponse()) enterRoomResponseHandler(*kept);
}

// Null for an unknown tag, and also for a known one whose button could not be made.
MButton* PhomScene::getActionButton(int tag) const {
  switch (tag) {
    case kThrowTag: return btnThrow;
    case kDrawTag: return btnDraw;
    case kEatTag: return btnEat;
    case kLayDownTag: return btnLayDown;
    case kSendTag: return btnSend;
    case kUTag: return btnU;
    default: return nullptr;
  }
}

// --- players and seats ---

int PhomScene::seatOf(int tableIndex, int myIndex, int cap, bool isLocalUser) {
  if (tableIndex < 0 || cap <= 0) return -1;
  if (tableIndex >= cap && !isLocalUser) return -1;
  // Turns the table so that the user sits at seat 0. With cap 4 and the user at index 2, index 3
  // gets seat 1 and index 1 gets 1 + 4 - 2 = 3.
  int seat = tableIndex >= myIndex ? tableIndex - myIndex : tableIndex + cap - myIndex;
  // A user without a seat has index -1, which shifts everyone by one: index 0 gets seat 1, and
  // index 3 would get 4, so it wraps to seat 0.
  if (seat >= cap) seat = 0;
  return seat;
}

void PhomScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(PhomPlayer::convertFromBINPlayer(p));
  for (const BINPlayer& p : waiting) {
    PhomPlayer w = PhomPlayer::convertFromBINPlayer(p);
    // Marked before the entry is stored, since this flag alone tells the two kinds apart in the
    // shared list.
    w.setPlayer(false);
    players.push_back(std::move(w));
  }
  // Someone who only watches gets no deal to bring the pile out, so its visibility follows the
  // kept count here.
  if (!isUserPlaying()) showDeck(mainCardCount != 0);
  displayInfoPlayer(players);
}

// Makes a new avatar at each call and appends it to avatars; a caller who seats a player again
// must remove the old one first. myTableIndex must already be set.
void PhomScene::setPositionPlayer(PhomPlayer& player) {
  const std::int64_t id = player.userId();
  const bool mine = id == me();
  const int seat = seatOf(player.getTableIndex(), myTableIndex, capacity, mine);
  // A player without a seat stays in players but gets no avatar, so code that looks one up must
  // expect null.
  if (seat < 0) return;
  player.setPostion(seat);
  Avatar* avatar = Avatar::create();
  if (!avatar) return;
  avatar->setIsCash(vipRoom);
  // The table shows one currency: cash in a vip room, gold elsewhere.
  const std::int64_t money = vipRoom ? player.getCash() : player.getGold();
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(),
                     std::to_string(static_cast<long long>(money)), roomIndex, player.isPlayer());
  avatar->setPosition(getPositionAvatar(seat));
  avatar->loadCardCover(smallCardWidth(), seat, player.getNumberCard(), false);
  if (mine) {
    avatar->hiddenNumberCardAndCover(true);
  } else {
    avatar->zoom();
    avatar->hideNumberCard(true);
  }
  avatar->showChuong(id == ownerUserId);
  avatars.push_back(avatar);
  // A node can have only one parent, so an avatar that already has one is not added again.
  if (!avatar->getParent()) addChild(avatar, kAvatarZOrder);
}

void PhomScene::displayInfoPlayer(std::vector<PhomPlayer>& list) {
  // Stays -1 when the user is not in the list. The index is looked up in a pass of its own,
  // because his entry may stand behind others whose seats depend on it.
  myTableIndex = -1;
  for (PhomPlayer& p : list) {
    if (p.userId() == me()) myTableIndex = p.getTableIndex();
  }
  for (PhomPlayer& p : list) setPositionPlayer(p);
}

void PhomScene::resetDisplayAvatar() {
  for (Avatar* a : avatars) removeOutTablePlay(a);
  avatars.clear();
}

// Finds only those who play; findWaiting covers the rest. Both return a pointer into players,
// which adding or erasing an entry makes invalid.
PhomPlayer* PhomScene::findPlayer(std::int64_t userId) {
  for (PhomPlayer& p : players) {
    if (p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

PhomPlayer* PhomScene::findWaiting(std::int64_t userId) {
  for (PhomPlayer& p : players) {
    if (!p.isPlayer() && p.userId() == userId) return &p;
  }
  return nullptr;
}

bool PhomScene::isUserPlaying() { return findPlayer(me()) != nullptr; }

int PhomScene::getCurrentSizePlayers() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const PhomPlayer& p) { return p.isPlayer(); }));
}

// Searches those who play and those who wait, and gives -1 for an unknown id.
int PhomScene::getTableIndexByUserId(std::int64_t userId) const {
  for (const PhomPlayer& p : players) {
    if (p.userId() == userId) return p.tableIndexOf();
  }
  return -1;
}

int PhomScene::findIndexPlayer(const std::vector<PhomPlayer>& list, const PhomPlayer& player) const {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].userId() == player.userId()) return static_cast<int>(i);
  }
  return -1;
}

void PhomScene::deleteWaitingPlayer(const std::string& id) {
  // Searched from the back, so the last entry with this id goes, whether he plays or waits.
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->getID() == id) {
      // A reverse iterator's base lies one element further on, so it is advanced before the
      // conversion. For the last entry this gives end() - 1. The erase spoils the loop's
      // iterators, hence the return.
      players.erase(std::next(it).base());
      return;
    }
  }
}

void PhomScene::changeFirstTurnUserIdAfterEatCard() {
  const int first = getTableIndexByUserId(firstTurnUserId);
  // The next table index, wrapping at the number of players: of four, 3 is followed by 0. An
  // unknown first user counts as -1 and also gives 0. If nobody sits at the target,
  // firstTurnUserId stays.
  const int target = first + 1 < getCurrentSizePlayers() ? first + 1 : 0;
  for (const PhomPlayer& p : players) {
    if (p.tableIndexOf() == target) {
      firstTurnUserId = p.userId();
      return;
    }
  }
}

// --- the hand ---

int PhomScene::checkContainsCard(int id) const {
  for (std::size_t i = 0; i < handOrder.size(); ++i) {
    if (handOrder[i].getValue() == id) return static_cast<int>(i);
  }
  return -1;
}

int PhomScene::checkContainsCardTag(int number) const {
  for (std::size_t i = 0; i < handSprites.size(); ++i) {
    if (handSprites[i]->getNumberValue() == number) return static_cast<int>(i);
  }
  return -1;
}

bool PhomScene::sortByValue(const Card& a, const Card& b) {
  // Compares the cards' values rather than their ids, so two cards of equal value count as equal.
  return CardHandler::getCardValue(a.getValue()) < CardHandler::getCardValue(b.getValue());
}

int PhomScene::checkContainCardInPair(const Groups& groups, int id) {
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (CardHandler::contain(groups[i], id)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<PhomScene::Groups> PhomScene::parseJSONToPair(const std::string& text) {
  std::optional<Groups> groups = table::parseCardGroups(text);
  if (!groups) return std::nullopt;
  // front() needs groups that are not empty, which the parser ensures by dropping empty ones.
  // "20-21,13-9-5" becomes 13-9-5, then 20-21; groups with the same first id keep their order.
  std::stable_sort(groups->begin(), groups->end(),
                   [](const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });
  return groups;
}

engine::Vec2 PhomScene::slotPosition(int index) {
  // Neighbours stand half a card apart, with the middle between indexes 3 and 4. For cards 100
  // wide, index 0 lies 175 left of the screen's middle, index 7 lies 175 right of it and index 8
  // lies 225 right.
  return engine::Vec2(originX + visibleSize.width / 2 + (static_cast<float>(index) - 3.5f) * cardWidth() / 2,
                      posYCard());
}

// Rebuilds the order from the server's lists: the best combinations first, then the pairs, then
// the singles. With best 5-6-7, pairs 7-20 and single 30 the hand reads 5, 6, 7, 20, 30.
void PhomScene::refreshCard() {
  handOrder.clear();
  auto add = [this](int id) {
    // One card may stand in several groups; its first place counts, so handOrder holds no id
    // twice.
    if (checkContainsCard(id) < 0) handOrder.emplace_back(id);
  };
  for (const auto& group : bestCombinations) {
    for (int id : group) add(id);
  }
  for (const auto& group : pairGroups) {
    for (int id : group) add(id);
  }
  for (int id : singles) add(id);
  // Cards that no suggestion names go to the end, so that they are not lost from the hand.
  if (handOrder.size() < currentCards.size()) {
    for (int id : currentCards) add(id);
  }
}

void PhomScene::sortCard() {
  refreshCard();
  std::size_t i = 0;
  // Before each pass the first i sprites match the first i cards of handOrder. A pass either
  // erases a card or advances i, so the loop ends. Sprites that handOrder does not name are left
  // at the tail.
  while (i < handOrder.size()) {
    const int at = checkContainsCardTag(handOrder[i].getValue());
    if (at < 0) {
      // A card without a sprite leaves the order. i stays, because the next card has moved into
      // its place.
      handOrder.erase(handOrder.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Fetched before the swap below, which puts another sprite at this index.
    CardSprite* sprite = handSprites[static_cast<std::size_t>(at)];
    sprite->setCurentX(static_cast<int>(i));
    sprite->setState(CARD_RESTING);
    // A move still running would pull the card to its old place, so it is stopped before the new
    // one starts.
    sprite->stopAllActions();
    sprite->runAction(engine::MoveTo::create(kMoveSeconds, slotPosition(static_cast<int>(i))));
    sprite->setCurrentPos(slotPosition(static_cast<int>(i)));
    std::swap(handSprites[i], handSprites[static_cast<std::size_t>(at)]);
    ++i;
  }
  resetCardIndex();
}

// Cards overlap by half, so depths rise from left to right and each card lies over the one before.
void PhomScene::resetCardIndex() {
  for (std::size_t i = 0; i < handSprites.size(); ++i) handSprites[i]->setLocalZOrder(kHandZOrder + static_cast<int>(i));
}

void PhomScene::removeHandSprites() {
  for (CardSprite* s : handSprites) s->removeFromParent();
  handSprites.clear();
}

void PhomScene::showInitCard(bool deal) {
  // A re-entry's pile follows its kept count alone.
  if (deal) showDeck(true);
  // A new deal replaces the cards on screen.
  removeHandSprites();
  const float w = cardWidth();
  for (std::size_t i = 0; i < handOrder.size(); ++i) {
    CardSprite* sprite = CardSprite::create(handOrder[i], static_cast<int>(i), w, this);
    // A sprite that could not be made is left out. The slots below are counted over handSprites,
    // so no gap shows.
    if (!sprite) continue;
    sprite->setTag(handOrder[i].getValue());
    sprite->setPosition(MVec2(visibleSize.width / 2, visibleSize.height / 2));
    addChild(sprite, kHandZOrder + static_cast<int>(i));
    handSprites.push_back(sprite);
  }
  for (std::size_t i = 0; i < handSprites.size(); ++i) {
    CardSprite* sprite = handSprites[i];
    const float k = static_cast<float>(i);
    const float base = sprite->getScale();
    const engine::Vec2 slot = slotPosition(static_cast<int>(i));
    if (deal) {
      // Card k waits 1 + 0.05k seconds, so card 0 leaves at 1.0 and card 9 at 1.45. It starts at
      // 0.8 of its scale and grows by 1.25, which gives 0.8 * 1.25 = 1, its own scale again.
      sprite->runAction(engine::Sequence::create(
          engine::ScaleTo::create(0, 0.8f * base), engine::DelayTime::create(1.0f + 0.05f * k),
          engine::Spawn::create(engine::ScaleBy::create(0.2f + 0.05f * k, 1.25f), engine::MoveTo::create(kMoveSeconds, slot))));
    } else {
      sprite->setPosition(slot);
    }
    // posYCard() already stands on the visible origin.
    sprite->setPosY(posYCard());
    // Records the resting place at once, although a dealt card is still on its way there.
    sprite->setCurrentPos(slot);
  }
}

// The order must be rebuilt first, because showInitCard makes its sprites from handOrder.
void PhomScene::swapCard() {
  refreshCard();
  showInitCard();
}

void PhomScene::sortCard(const std::vector<int>& ids, bool deal) {
  // A bad list is refused whole, before anything is cleared, so the present hand stays.
  if (!table::isCardList(ids)) {
    engine::log("Phom hand order with a bad card list ignored");
    return;
  }
  handOrder.clear();
  // The ids are taken in the order given, without regrouping by the server's suggestions.
  for (int id : ids) handOrder.emplace_back(id);
  showInitCard(deal);
}

void PhomScene::addNewCardIntoCardTag(engine::Vec2 position, int id) {
  CardSprite* sprite = CardSprite::create(Card(id), 9, cardWidth(), this);
  if (!sprite) return;
  sprite->setTag(id);
  sprite->setPosition(position);
  handSprites.push_back(sprite);
  const int n = static_cast<int>(handSprites.size());
  sprite->setPosY(posYCard());
  // With n counted after the push, n + 22 equals kHandZOrder + n - 1, the depth resetCardIndex
  // gives the last card.
  addChild(sprite, n + 22);
  // The card lands half a step right of its final slot: as the tenth card it goes to 3 card widths
  // right of the middle, where slotPosition(9) gives 2.75. sortCard then closes the gap.
  const engine::Vec2 to(originX + visibleSize.width / 2 + (static_cast<float>(n) - 1 - 3.0f) * cardWidth() / 2,
                        posYCard());
  // When the card arrives, the hand is ordered anew. By then the id has to be in the lists
  // refreshCard reads, or the card gets no slot.
  sprite->runAction(engine::Sequence::create(engine::MoveTo::create(kMoveSeconds, to),
                                             engine::CallFunc::create([this] { sortCard(); })));
}

// Only sprites are removed; the lists of ids are left alone. If one still names the card, the next
// sortCard drops it from handOrder for want of a sprite.
void PhomScene::removeCardAfterThrow(int id) {
  for (auto it = handSprites.begin(); it != handSprites.end();) {
    if ((*it)->getNumberValue() == id) {
      (*it)->removeFromParent();
      // erase gives the next valid position, so the iterator is not advanced in this branch.
      it = handSprites.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends the cards back to their slots in the present order of handSprites, without consulting the
// suggestions.
void PhomScene::sortCardAfterMoveCardToCenter() {
  for (std::size_t i = 0; i < handSprites.size(); ++i) {
    handSprites[i]->setState(CARD_RESTING);
    handSprites[i]->runAction(engine::MoveTo::create(kMoveSeconds, slotPosition(static_cast<int>(i))));
  }
}

void PhomScene::addFirstTurn(std::int64_t userId) {
  // The marker is found by its tag and moved, so repeated calls do not pile up several.
  engine::Node* marker = getChildByTag(kFirstTurnTag);
  if (!marker) {
    marker = MSprite::create(kTableIcons + "ha_truoc.txt");
    if (!marker) return;
    addChild(marker, kFirstTurnZOrder, kFirstTurnTag);
  }
  Avatar* avatar = findAvatarOfPlayer(userId);
  if (!avatar) return;
  // The user's own place is worked out from seat 0, where seatOf puts him; for others the avatar's
  // actual position counts.
  marker->setPosition(firstTurnPlace(avatar, userId == me() ? getPositionAvatar(0) : avatar->getPosition()));
}

bool PhomScene::applyHandArgument(const std::string& key, const std::string& value) {
  Groups* groups = nullptr;
  if (key == "bestKitCombinations") groups = &bestCombinations;
  else if (key == "pairAvaiables") groups = &pairGroups;
  else if (key == "kitSameKindAvaiables") groups = &sameKindSets;
  else if (key == "kitStraightAvaiables") groups = &straights;
  if (groups) {
    std::optional<Groups> parsed = parseJSONToPair(value);
    // The list is parsed aside first, so a refused one leaves the earlier groups untouched.
    if (!parsed) return false;
    *groups = std::move(*parsed);
    return true;
  }
  if (key == "singleCards" || key == "currentCards") {
    std::optional<std::vector<int>> ids = table::parseCardList(value);
    if (!ids) return false;
    if (key == "currentCards") {
      // An empty "currentCards" replaces the old hand, while an empty "singleCards" below is
      // accepted but keeps the earlier singles.
      currentCards = std::move(*ids);
    } else if (!ids->empty()) {
      singles = std::move(*ids);
    }
    return true;
  }
  return false;
}

// --- the draw pile ---

void PhomScene::showDeck(bool visible) {
  for (engine::Node* n : {deckNode, static_cast<engine::Node*>(deckCountLabel), static_cast<engine::Node*>(deckIcon)}) {
    // Each of the three parts may be missing and is tested on its own.
    if (n) n->setVisible(visible);
  }
}

// Writes the label only; mainCardCount is set by the callers.
void PhomScene::setDeckCount(int count) {
  if (!deckCountLabel) return;
  deckCountLabel->setString(std::to_string(count));
  if (deckIcon) {
    // Another number of digits changes the label's width, so it is fitted again.
    placeDeckCount();
  } else {
    // Centred by hand: with originX 0, a width of 960 and a label 30 wide, x is 465.
    deckCountLabel->setPositionX(originX + visibleSize.width / 2 - deckCountLabel->getContentSize().width / 2);
  }
}

// --- shared steps of the handlers ---

void PhomScene::clearTableCards() {
  // The list is emptied together with the screen, because a sprite taken from its parent may be
  // freed and its pointer must not be used again.
  auto drop = [](std::vector<OtherCardSprite*>& pile) {
    for (OtherCardSprite* c : pile) c->removeFromParent();
    pile.clear();
  };
  for (auto& seat : melds) {
    for (auto& meld : seat) drop(meld);
    seat.clear();
  }
  for (auto& pile : trashPiles) drop(pile);
  for (auto& pile : eatenCards) drop(pile);
  // Catches table cards that stand in none of the piles. They are gathered first, since removing a
  // child changes the list being walked.
  std::vector<engine::Node*> rest;
  for (engine::Node* child : getChildren()) {
    if (dynamic_cast<OtherCardSprite*>(child)) rest.push_back(child);
  }
  for (engine::Node* child : rest) child->removeFromParent();
}
