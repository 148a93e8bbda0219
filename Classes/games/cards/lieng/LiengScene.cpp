/*
 * Runs the Lieng part of a betting table whose common flow sits in the base class, which calls the
 * overrides here. The own hand arrives through matchArg, goes into a closed peek pile in sortCard
 * and is turned up by flipOwnCards; on re-entry latBai can lay it open directly. ownCardsOpen
 * keeps a hand from being opened twice, and clearTableCards resets it together with the pile.
 * Other seats show covers until the match-end or re-entry arguments bring their faces.
 */
#include "lieng/LiengScene.h"

#include <algorithm>
#include <utility>

#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "TextFormat.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {

constexpr std::size_t kHandSize = LiengAvatar::kCardCount;

}  // namespace

LiengScene* LiengScene::create() { return betting::built(new LiengScene()); }

engine::Scene* LiengScene::createScene(const TableSceneArgs& args) {
  return betting::openTable(args, new LiengScene());
}

LiengScene::~LiengScene() = default;

void LiengScene::initMenu() {
  RaiseTableScene::initMenu();

  flipButton = titledButton("btn_play_yellow.txt", "TXT_FLIPCARD", kFlipTag, engine::Color3B(114, 46, 1));
  // The button may be missing, so later uses of flipButton test it again.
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

void LiengScene::menuTag(int tag) {
  if (tag == kFlipTag) {
    flipOwnCards();
  } else {
    RaiseTableScene::menuTag(tag);
  }
}

// --- players and seats ---

void LiengScene::displayInfoRemainCard() {
  findOwnTableIndex();
  for (LiengPlayer& p : players) setPositionPlayer(p);
}

void LiengScene::seatEntered(LiengPlayer& player) { setPositionPlayer(player); }

void LiengScene::setPositionPlayer(LiengPlayer& player) {
  const std::optional<int> place = slotFromOwnIndex(player);
  // A player without a slot gets neither a position nor an avatar.
  if (!place) return;
  const int slot = *place;
  player.setPostion(slot);

  LiengAvatar* avatar = LiengAvatar::create();
  if (!avatar) return;
  loadSeat(avatar, player, slot);
  avatar->addCardCover(cardWidth() * cardScale);
  placeLoadedSeat(avatar, player, slot);
}

// --- the match ---

void LiengScene::clearTableCards() {
  peek.clear();
  ownCards.clear();
  ownCardsOpen = false;
  if (flipButton) flipButton->setVisible(false);
}

void LiengScene::newMatchSeat(LiengAvatar* seat) { seat->hideCard(); }

void LiengScene::beforeStartArgs() {
  // Emptied before the arguments are read: a match that sends neither key must not show the last
  // match's text in matchBeginResponse.
  totalCardPoint.clear();
  maxCardType.clear();
  for (LiengAvatar* a : seats) {
    // The own seat gets no cover because the own cards lie in the peek pile.
    if (a->isPlayer() && a->getUserId() != me()) a->showCardCover();
  }
}

void LiengScene::matchArg(const std::string& key, const std::string& value) {
  if (key == "currentCards") {
    // A user without a seat here has no hand, so the list is dropped.
    if (!findAvatarOfPlayer(me())) return;
    if (auto ids = betting::parseCardIds(value, kHandSize, "lieng start match")) sortCard(*ids);
  } else if (key == "totalCardPoint") {
    totalCardPoint = value;
  } else if (key == "maxCardType") {
    maxCardType = value;
  }
}

void LiengScene::afterStartMatch() {
  for (LiengAvatar* a : seats) {
    if (!a->isPlayer()) continue;
    throwMoney(a, true);
    a->setBetMoney(getMinBet());
    a->showStatusBet(bet::kAnte);
  }
}

void LiengScene::matchBeginResponse() {
  auto r = takeReply<BINMatchBeginResponse>(betting::kMatchBegin);
  if (!r) return;
  if (!r->message().empty()) showMessage(r->message());
  if (routedElsewhere(r->zoneid(), r.get(), betting::kMatchBegin) || !r->responsecode()) return;
  // A begin of a match already over brings nothing of it back.
  if (turnsOver) return;
  const std::int64_t first = getFirstTurnUserId();
  restartRing(first, r->countdowntimer());
  // The row gets a copy, so allowedActions stays as it is for later turns.
  if (beginShowsRow(first)) showBtnPlayerAction(std::vector<int>(allowedActions));
  showCall(first);
  // Onlookers stop here: the turn ring and call are theirs too, the hand and its points are not.
  if (!isUserPlaying()) return;
  flipOwnCards();
  auto* own = dynamic_cast<PlayCardAvatar*>(findAvatarOfPlayer(me()));
  if (own && (!totalCardPoint.empty() || !maxCardType.empty())) {
    // One filled text is enough to show the line: points "9" with an empty type give "9 " and a
    // false last argument.
    showTextEmoticon(formatText("%s %s", totalCardPoint, maxCardType), 0, own, 3, !maxCardType.empty());
  }
}

void LiengScene::turnPassed(LiengAvatar* acting) {
  // The own row hides even when the acting player has no seat here.
  if (acting) acting->resetProcessCircleBar();
  showBtnPlayerAction(false);
  showRaise(false);
}

void LiengScene::actionShown(LiengAvatar* acting, int code) {
  // The range test relies on the numeric order of the bet codes; codes from kRaise to kAllIn, both
  // included, move money.
  if (code >= bet::kRaise && code <= bet::kAllIn) throwMoney(acting, true);
  // Checkers stand at this table.
  if (code == bet::kRaise) sendBackToAct(acting, /*checkersToo=*/false);
}

void LiengScene::matchEndShown(const BINMatchEndResponse& r) {
  // Collected over the whole argument loop, because the emoticons below look their texts up here
  // wherever the entry stood.
  std::vector<std::pair<std::int64_t, std::string>> points;
  for (const BINMapFieldEntry& e : r.args()) {
    if (e.key() == "currentCards") {
      for (const auto& [userId, list] : betting::idTexts(e.value(), "currentCards")) {
        // The own hand is shown by the peek pile, not by the seat.
        if (userId == me()) continue;
        LiengAvatar* seat = seatOf(userId);
        if (!seat) continue;
        // A bad list leaves that one seat as it was; the other hands are still shown.
        if (auto ids = betting::parseCardIds(list, kHandSize, "lieng match end")) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else if (e.key() == "cardLiengPoint") {
      points = betting::idTexts(e.value(), "cardLiengPoint");
    }
  }
  for (const BINTextEmoticon& t : r.textemoticons()) {
    LiengAvatar* seat = seatOf(t.userid());
    if (!seat) continue;
    // This id stands for the player's point text, not a picture; a player without an entry in
    // points gets nothing.
    if (t.emoticonid() == kPointEmoticon) {
      auto found = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first == t.userid(); });
      if (found != points.end()) showTextEmoticon(found->second, kPointEmoticon, seat, 3, true);
    } else if (t.emoticonid() != kNoEmoticon) {
      showTextEmoticon(t.emoticonid(), seat, 3);
    }
  }
}

// --- the own cards ---

void LiengScene::sortCard(std::vector<int> ids) {
  // ownCardsOpen must fall back to false with the new cards, or flipOwnCards would return early
  // and this deal would stay closed.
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
  peek.rest();
  peek.createCards(ownCards, cardWidth());
  const float cw = cardWidth();
  const std::vector<BaCayCardSprite*>& sprites = peek.sprites();
  for (std::size_t k = 0; k < sprites.size(); ++k) {
    // Cards laid open have nothing to peek at, so they lose their touch handling. With a width of
    // 1000 and cards 100 wide they stand at 480, 580 and 680 from the visible origin.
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
    // Covers go up before the arguments are read, so that hands found there can be turned face up
    // over them.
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
      // Text that is no number counts as 0, which sends the own cards to the closed pile.
      tableStatus = velkro::parseInt32(value).valueOr(0);
    } else if (key == "currentCards") {
      for (const auto& [userId, list] : betting::idTexts(value, "currentCards")) {
        auto ids = betting::parseCardIds(list, kHandSize, "lieng re-entry");
        if (!ids) continue;
        if (userId == me()) {
          // Statuses 2 and 8 lay the own hand open at once; with other values the user still has
          // to flip it.
          if (tableStatus == 2 || tableStatus == 8) {
            latBai(*ids);
          } else {
            sortCard(*ids);
          }
        } else if (LiengAvatar* seat = seatOf(userId)) {
          seat->setCards(*ids);
          seat->flipCards();
        }
      }
    } else {
      reEntryBetArg(key, value, reply.currentturnuserid(), turnTypes);
    }
  }
  // Shown after the loop, when the entries have all been gathered.
  showTurnTypes(turnTypes);
}
