// The Phom table's turns: the action buttons and the requests they send,
// the turn reply with its arguments, and what each kind of turn shows.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ArgumentList.h"
#include "CardHandler.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "PhomScene.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "turn.pb.h"

namespace {

// The tag lets highLightButton find and stop the bounce it started earlier, so two bounces never
// run on the arrow at once.
constexpr int kArrowActionTag = 7240;
constexpr float kArrowSeconds = 0.25f;
constexpr float kEatingFrameSeconds = 0.1f;
constexpr int kEatingFrames = 18;
constexpr float kMeldMoveSeconds = 0.2f;
const std::string kTurnBadge = "bb67766e4be5b9df88cdb2b5ada2b0b4/tailuot.txt";

// Yields a card only when the text parses to exactly one id. Unreadable text, an empty list and
// two or more cards all give nullopt, so callers have one failure to handle.
std::optional<int> cardOf(const std::string& text) {
  std::optional<std::vector<int>> ids = table::parseCardList(text);
  if (!ids || ids->size() != 1) return std::nullopt;
  return ids->front();
}

// Guards the casts to std::size_t that index trashPiles, eatenCards and melds: a negative seat
// would otherwise become a huge index.
bool validSeat(int seat) { return seat >= 0 && seat < PhomScene::kPiles; }

}  // namespace

// --- the buttons ---

void PhomScene::menuCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
  // The widget also reports the start, moves and cancelling of a touch. Acting only on the release
  // makes one press send one request.
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kReadyTag:
      table::senders().getReadyToPlayMessageFromServer(kZone, PlayScene::getRoomIndex(), -1);
      break;
    case kThrowTag:
      throwCard();
      break;
    case kDrawTag:
      pickCard();
      break;
    case kEatTag:
      eatCard();
      break;
    case kStartTag:
      table::senders().getStartMatchMessageFromServer(kZone, PlayScene::getRoomIndex());
      break;
    // The number of raised cards picks the request. With two raised, kAutoRelease goes out without
    // a card list; with three, their ids go out in a kRelease.
    case kLayDownTag: {
      std::vector<int> ids;
      for (CardSprite* s : raisedCards()) ids.push_back(s->getNumberValue());
      if (ids.size() < 3) {
        autoReleaseCard();
      } else {
        releaseCard(ids);
      }
      break;
    }
    case kSendTag:
      consignedCards();
      break;
    case kUTag:
      u();
      break;
    default:
      break;
  }
}

// The button actions for a turn end here, and nothing on the table changes yet: cards move when
// applyTurn handles the reply. withCards is separate from the text so that actions without cards
// leave the turnCards key out instead of sending it empty.
void PhomScene::sendTurn(PhomTurnType action, const std::string& cards, bool withCards) {
  velkro::ArgumentListBuilder args;
  args.addInt("action", static_cast<int>(action));
  if (withCards) args.add("turnCards", cards);
  table::senders().getTurnMessageFromServer(kZone, PlayScene::getRoomIndex(), args.pairs());
}

// Walks handOrder, so the result follows the order of the hand and not that of handSprites. It
// also has a side effect: entries whose sprite is gone are dropped from handOrder on the way,
// which is why the method is not const.
std::vector<CardSprite*> PhomScene::raisedCards() {
  std::vector<CardSprite*> raised;
  for (auto it = handOrder.begin(); it != handOrder.end();) {
    CardSprite* s = handSpriteOf(it->getValue());
    if (!s) {
      // erase returns the iterator to the next entry, so this branch must not advance it as well.
      it = handOrder.erase(it);
      continue;
    }
    if (s->getState() == CARD_RAISED) raised.push_back(s);
    ++it;
  }
  return raised;
}

// Returns the first match from the chosen end, or null. The end matters only if two sprites carry
// the same number; renderThrow searches from the back.
CardSprite* PhomScene::handSpriteOf(int number, bool fromLast) const {
  if (fromLast) {
    for (auto it = handSprites.rbegin(); it != handSprites.rend(); ++it) {
      if ((*it)->getNumberValue() == number) return *it;
    }
    return nullptr;
  }
  for (CardSprite* s : handSprites) {
    if (s->getNumberValue() == number) return s;
  }
  return nullptr;
}

// Sends one card even if several are raised: the first in hand order. With nothing raised, or with
// an id that is no card, no request leaves.
void PhomScene::throwCard() {
  const std::vector<CardSprite*> raised = raisedCards();
  if (raised.empty()) return;
  const int id = raised.front()->getNumberValue();
  if (!Card::isValidId(id)) return;
  sendTurn(PhomTurnType::kThrow, std::to_string(id), true);
}

void PhomScene::pickCard() { sendTurn(PhomTurnType::kPick); }

void PhomScene::eatCard() { sendTurn(PhomTurnType::kEat); }

void PhomScene::releaseCard(const std::vector<int>& ids) {
  sendTurn(PhomTurnType::kRelease, Common::convertListCardToString(ids), true);
}

void PhomScene::autoReleaseCard() { sendTurn(PhomTurnType::kAutoRelease); }

// Works like throwCard with another action, except that an invalid id is answered with a toast
// instead of silence.
void PhomScene::consignedCards() {
  // Nothing raised, nothing to send.
  const std::vector<CardSprite*> raised = raisedCards();
  if (raised.empty()) return;
  const int id = raised.front()->getNumberValue();
  if (!Card::isValidId(id)) {
    showToast(kit::text("TXT_EXTENTION").c_str(), 2);
    return;
  }
  sendTurn(PhomTurnType::kConsign, std::to_string(id), true);
}

void PhomScene::u() { sendTurn(PhomTurnType::kU); }

// Raising one card lowers the other raised ones. A lowering is ignored, since it leaves nothing to
// tidy up.
void PhomScene::onEventCardSpriteMove(int number, float, float, bool lowered) {
  if (lowered) return;
  for (CardSprite* s : handSprites) {
    if (s->getNumberValue() != number && s->getState() == CARD_RAISED) s->setMoveDown();
  }
}

void PhomScene::highLightButton(bool on) {
  if (!highLightArrow) return;
  // The old bounce may be stopped halfway, leaving the arrow off its resting height. The position
  // is therefore set again below before a new bounce starts.
  highLightArrow->stopActionByTag(kArrowActionTag);
  const float h = highLightArrow->getContentSize().height;
  if (btnEat) {
    // The arrow rests above the eat button with a gap of a fifth of its own height. With the
    // button at y 100, height 60 and an arrow 40 high, it rests at 168 and bounces up to 188.
    highLightArrow->setPositionY(btnEat->getPositionY() + 0.2f * h + btnEat->getHeight());
  }
  highLightArrow->setVisible(on);
  if (!on) return;
  // The two moves are relative and cancel out, so the arrow returns to its resting height after
  // each round and does not drift.
  engine::Action* bounce = engine::RepeatForever::create(
      engine::Sequence::create(engine::MoveBy::create(kArrowSeconds, engine::Vec2(0, h / 2)),
                               engine::MoveBy::create(kArrowSeconds, engine::Vec2(0, -h / 2))));
  bounce->setTag(kArrowActionTag);
  highLightArrow->runAction(bounce);
}

// showActionButtons only reveals buttons, so this has to run first when a new set of actions
// arrives; otherwise actions of the former turn would stay on offer.
void PhomScene::disableAllCardButton() {
  for (MButton* b : {btnThrow, btnDraw, btnEat, btnLayDown, btnSend, btnU}) {
    if (b) b->setVisible(false);
  }
  highLightButton(false);
}

// Pieces that are not numbers are skipped one by one, so a bad piece does not cost the readable
// ones.
std::vector<int> PhomScene::parseActionCodes(const std::string& text) {
  std::vector<int> codes;
  for (const std::string& piece : velkro::splitList(text)) {
    if (velkro::ParseResult<std::int32_t> code = velkro::parseInt32(piece)) codes.push_back(code.value());
  }
  return codes;
}

// Adds to what is visible and hides nothing. Codes without a case here are ignored. Several codes
// may each call highLightButton; the arrow is shared, so a later call just restarts it.
void PhomScene::showActionButtons(const std::vector<int>& codes, bool fromTurn) {
  for (int code : codes) {
    switch (static_cast<PhomTurnType>(code)) {
      case PhomTurnType::kThrow:
        if (btnThrow) btnThrow->setVisible(true);
        break;
      case PhomTurnType::kPick:
        if (btnDraw) btnDraw->setVisible(true);
        break;
      case PhomTurnType::kEat:
        if (btnEat) btnEat->setVisible(true);
        highLightButton(true);
        break;
      case PhomTurnType::kConsign:
        if (btnSend) btnSend->setVisible(true);
        break;
      case PhomTurnType::kAutoRelease:
        // A re-entry shows nothing for it.
        if (!fromTurn) break;
        // In a live turn the automatic and the chosen lay-down share one button; menuCallBack
        // decides between them by the number of raised cards.
        [[fallthrough]];
      case PhomTurnType::kRelease:
        if (btnLayDown) btnLayDown->setVisible(true);
        highLightButton(true);
        break;
      case PhomTurnType::kU:
        if (btnU) btnU->setVisible(true);
        highLightButton(true);
        break;
      default:
        break;
    }
  }
}

void PhomScene::markEat(engine::Node* card) {
  // The tag doubles as the record that a card is marked, so marking it twice leaves a single
  // marker.
  if (!card || card->getChildByTag(kEatMarkerTag)) return;
  if (engine::Sprite* marker = getSpriteEatAnimation()) card->addChild(marker, 1, kEatMarkerTag);
}

void PhomScene::unmarkEat(engine::Node* card) {
  if (card) card->removeChildByTag(kEatMarkerTag);
}

// --- places ---

engine::Vec2 PhomScene::meldBase(Avatar* avatar) {
  const float w = smallCardWidth();
  const float h = w * Card::kHeightRatio;
  const engine::Vec2 a = avatar->getPosition();
  // Positions 0 and 2 shift the melds sideways by 2.5 small cards, to the left and right, and down
  // by one card height. With a small card 40 wide, that is 100 to the side. Other positions keep
  // the avatar's x and go up by a quarter of its height.
  switch (avatar->getPositionIndex()) {
    case 0: return engine::Vec2(a.x - 2.5f * w, a.y - h);
    case 2: return engine::Vec2(a.x + 2.5f * w, a.y - h);
    default: return engine::Vec2(a.x, a.y + 0.25f * avatar->getHeight());
  }
}

engine::Vec2 PhomScene::firstTurnPlace(Avatar* avatar, engine::Vec2 at) const {
  const engine::Size s = avatar->getContentSize();
  // Without a marker on the scene its size stays zero, and the result is the lower left corner of
  // an avatar anchored at its centre.
  engine::Size m;
  if (engine::Node* marker = getChildByTag(kFirstTurnTag)) m = marker->getContentSize();
  // With both anchored at the centre, the marker touches the avatar's left edge and shares its
  // bottom edge. An avatar of 100 by 100 at (200, 300) and a marker of 20 by 20 give (140, 260).
  return engine::Vec2(at.x - s.width / 2 - m.width / 2, at.y - s.height / 2 + m.height / 2);
}

// --- the turn reply ---

void PhomScene::applyTurn(const BINTurnResponse& reply) {
  engine::log("turn response: %s", reply.DebugString().c_str());
  // A refused turn leaves the table, the stored ids and the buttons untouched.
  if (!reply.responsecode()) return;
  turnSinceStart = true;
  // The timers run before the stored ids are updated, so each id is taken from the reply if
  // present and from the last known state otherwise. The actor's timer is reset first, and the
  // next player's starts only while the match goes on.
  if (reply.has_countdowntimer()) {
    const std::int64_t acted = reply.has_currentturnuserid() ? reply.currentturnuserid() : currentTurnUserId;
    if (Avatar* a = findAvatarOfPlayer(acted)) a->resetProcessCircleBar();
    if (!reply.matchend()) {
      const std::int64_t next = reply.has_nextturnuserid() ? reply.nextturnuserid() : nextTurnUserId;
      if (Avatar* a = findAvatarOfPlayer(next)) {
        a->updateProgressCircleBar(100, static_cast<float>(reply.countdowntimer()));
      }
    }
  }
  if (reply.has_currentturnuserid()) {
    // Must be saved before the overwrite: renderEat takes the eaten card from this player's pile,
    // and renderPick clears the eat marker there.
    previousTurnUserId = currentTurnUserId;
    currentTurnUserId = reply.currentturnuserid();
  }
  if (reply.has_nextturnuserid()) nextTurnUserId = reply.nextturnuserid();
  // A reply without arguments still updates the timers and the ids, but leaves the buttons as they
  // are and draws nothing.
  if (reply.args_size() == 0) return;

  disableAllCardButton();
  bool canEat = false;
  std::string turnCards;
  // The order of the arguments matters. suggestionCards, newFirstRealeaseId and mainCount are
  // judged by lastTurnAction, so "action" has to precede them or they are read against the former
  // turn. Drawing waits until the loop ends, when the cards, the deck count and canEat are known.
  for (const BINMapFieldEntry& arg : reply.args()) applyTurnArgument(arg.key(), arg.value(), canEat, turnCards);
  turnTypeResponse(static_cast<float>(reply.countdowntimer()), turnCards, canEat);
}

void PhomScene::applyTurnArgument(const std::string& key, const std::string& value, bool& canEat,
                                  std::string& turnCards) {
  // applyTurn has already stored the new next player, so this speaks of the turn about to begin,
  // not the one just played.
  const bool mineNext = nextTurnUserId == me();
  if (key == "action") {
    velkro::ParseResult<std::int32_t> action = velkro::parseInt32(value);
    if (!action) {
      engine::log("Phom turn: action \"%s\" ignored", value.c_str());
      return;
    }
    lastTurnAction = action.value();
  } else if (key == "turnCards") {
    turnCards = value;
  } else if (key == "nextAction") {
    if (!mineNext) return;
    const std::vector<int> codes = parseActionCodes(value);
    showActionButtons(codes, true);
    // canEat is only ever raised during a reply: by an eat action here or by suggested groups
    // after a throw. Either is enough, and renderThrow uses it to mark the thrown card.
    if (std::find(codes.begin(), codes.end(), static_cast<int>(PhomTurnType::kEat)) != codes.end()) canEat = true;
  } else if (key == "suggestionCards") {
    if (!mineNext) return;
    // After a throw the value holds groups, and just their presence counts. After the actions
    // tested below it is a plain card list whose cards are marked in the hand.
    if (lastTurnAction == static_cast<int>(PhomTurnType::kThrow)) {
      std::optional<Groups> groups = parseJSONToPair(value);
      if (groups && !groups->empty()) canEat = true;
      return;
    }
    if (lastTurnAction == 2 || lastTurnAction == 4 || lastTurnAction == 6 || lastTurnAction == 7) {
      std::optional<std::vector<int>> ids = table::parseCardList(value);
      if (!ids) {
        engine::log("Phom turn: suggestionCards \"%s\" ignored", value.c_str());
        return;
      }
      for (int id : *ids) {
        CardSprite* s = handSpriteOf(id);
        // Cards not in the hand are passed over, and a card that already has the mark does not get
        // a second one.
        if (!s || s->getChildByTag(kSendMarkTag)) continue;
        if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("guibai_efect.png")) {
          mark->setAnchorPoint(engine::Vec2(0, 0));
          s->addChild(mark, 1, kSendMarkTag);
        }
      }
    }
  } else if (key == "isPivot") {
    if (value == "true") showToast(kit::text("TXT_WARNING1").c_str(), 2);
  } else if (key == "newFirstRealeaseId") {
    if (lastTurnAction != static_cast<int>(PhomTurnType::kEat)) return;
    velkro::ParseResult<std::int64_t> id = velkro::parseInt64(value);
    if (!id) {
      engine::log("Phom turn: newFirstRealeaseId \"%s\" ignored", value.c_str());
      return;
    }
    // The old holder has to be looked up before firstTurnUserId changes, since the marker's glide
    // starts at that avatar.
    Avatar* old = findAvatarOfPlayer(firstTurnUserId);
    // The badge appears only when the deck holds fewer cards than there are players, for example 3
    // cards for 4 players.
    if (old && mainCardCount < getCurrentSizePlayers()) old->setStatus(kTurnBadge, 2);
    firstTurnUserId = id.value();
    Avatar* now = findAvatarOfPlayer(firstTurnUserId);
    if (old && now) {
      engine::Node* marker = getChildByTag(kFirstTurnTag);
      if (!marker) {
        addFirstTurn(firstTurnUserId);
        marker = getChildByTag(kFirstTurnTag);
      }
      if (marker) {
        // The marker may have just been created at the new holder, so it is put back at the old
        // one first to make the move visible.
        marker->setPosition(firstTurnPlace(old, old->getPosition()));
        marker->runAction(engine::MoveTo::create(0.5f, firstTurnPlace(now, now->getPosition())));
      }
    }
  } else if (key == "mainCount") {
    if (lastTurnAction != static_cast<int>(PhomTurnType::kPick)) return;
    velkro::ParseResult<std::int32_t> count = velkro::parseInt32(value);
    if (!count || count.value() < 0) {
      engine::log("Phom turn: mainCount \"%s\" ignored", value.c_str());
      return;
    }
    mainCardCount = count.value();
  } else if (key == "singleCards" || key == "currentCards") {
    // An empty value is skipped without a log for these two keys, and the hand lists keep their
    // contents. The group keys below pass even an empty value on.
    if (value.empty()) return;
    if (!applyHandArgument(key, value)) engine::log("Phom turn: %s \"%s\" ignored", key.c_str(), value.c_str());
  } else if (key == "kitSameKindAvaiables" || key == "kitStraightAvaiables" || key == "bestKitCombinations" ||
             key == "pairAvaiables") {
    if (!applyHandArgument(key, value)) engine::log("Phom turn: %s \"%s\" ignored", key.c_str(), value.c_str());
  }
}

// --- what a turn shows ---

void PhomScene::turnTypeResponse(float, const std::string& turnCards, bool canEat) {
  Avatar* actor = findAvatarOfPlayer(currentTurnUserId);
  if (!actor) return;
  const int seat = actor->getPositionIndex();
  // Checked once for the actor, so the render methods can index by this seat without checking
  // again. Seats they look up for other players are checked there.
  if (!validSeat(seat)) return;
  switch (static_cast<PhomTurnType>(lastTurnAction)) {
    case PhomTurnType::kThrow:
    case PhomTurnType::kEat: {
      refreshCard();
      std::optional<int> card = cardOf(turnCards);
      if (!card) {
        engine::log("Phom turn: card \"%s\" ignored", turnCards.c_str());
        // Even when the thrown card cannot be read, the hand is laid out again after the refresh.
        if (lastTurnAction == static_cast<int>(PhomTurnType::kThrow)) sortCard();
        return;
      }
      if (lastTurnAction == static_cast<int>(PhomTurnType::kThrow)) {
        renderThrow(actor, seat, *card, canEat);
      } else {
        renderEat(actor, seat, *card);
      }
      break;
    }
    case PhomTurnType::kPick:
      refreshCard();
      // Another player's draw shows only a back: its card need not be named.
      renderPick(actor, cardOf(turnCards));
      break;
    case PhomTurnType::kRelease:
    case PhomTurnType::kAutoRelease:
      renderLayDown(actor, seat, turnCards);
      break;
    case PhomTurnType::kConsign:
      renderSend(actor, turnCards);
      break;
    case PhomTurnType::kU: {
      std::optional<Groups> groups = parseJSONToPair(turnCards);
      if (!groups) {
        engine::log("Phom turn: U cards \"%s\" ignored", turnCards.c_str());
        return;
      }
      // Only stores the groups; this turn moves no cards here.
      uCombination = std::move(*groups);
      break;
    }
    default:
      break;
  }
}

void PhomScene::renderThrow(Avatar* actor, int seat, int card, bool canEat) {
  std::vector<OtherCardSprite*>& pile = trashPiles[static_cast<std::size_t>(seat)];
  const float small = smallCardWidth();
  // Taken before the card is added, so it is the card's own slot in the pile: 0 for the first
  // throw.
  const int index = static_cast<int>(pile.size());
  OtherCardSprite* thrown = nullptr;
  if (actor->getUserId() == me()) {
    CardSprite* sprite = handSpriteOf(card, true);
    if (sprite) {
      thrown = OtherCardSprite::create(card, cardWidth());
      // The start position must be read while the hand sprite still exists; the next line takes
      // the card out of the hand.
      if (thrown) thrown->setPosition(sprite->getPosition());
      removeCardAfterThrow(card);
    }
    // Runs even if no sprite was found. In that case nothing is added to the pile, so a throw
    // reported twice shows one card.
    sortCard();
  } else {
    thrown = OtherCardSprite::create(card, small);
    if (thrown) thrown->setPosition(getCardCoverPostion(actor));
  }
  if (!thrown) return;
  addChild(thrown, kTableCardZOrder);
  thrown->setMoveToCenterPhom(seat, index, engine::Vec2(originX, originY), visibleSize, small);
  pile.push_back(thrown);
  // The marker is for the local player alone: another player threw, the turn comes here, and the
  // card can be eaten.
  if (actor->getUserId() != me() && nextTurnUserId == me() && canEat) {
    markEat(thrown);
    thrown->setHighLight(true);
  }
  // Changes every card but the newest. Writing i + 1 < size avoids the underflow that size - 1
  // would have on an empty pile.
  for (std::size_t i = 0; i + 1 < pile.size(); ++i) pile[i]->showHidden(true);
}

void PhomScene::renderPick(Avatar* actor, std::optional<int> card) {
  setDeckCount(mainCardCount);
  showDeck(mainCardCount != 0);
  const engine::Vec2 centre(originX + visibleSize.width / 2, originY + visibleSize.height / 2);
  // The test is on the next player and not on the actor; it relies on whoever draws staying the
  // next to act.
  if (nextTurnUserId == me()) {
    if (Avatar* previous = findAvatarOfPlayer(previousTurnUserId); previous && validSeat(previous->getPositionIndex())) {
      const auto& pile = trashPiles[static_cast<std::size_t>(previous->getPositionIndex())];
      // Drawing passes up the card on offer, so the previous player's top card loses its marker
      // and highlight.
      if (!pile.empty() && pile.back()->getHighLight() && pile.back()->getChildByTag(kEatMarkerTag)) {
        unmarkEat(pile.back());
        pile.back()->setHighLight(false);
      }
    }
    // A draw said twice brings the card once.
    if (card && handSpriteOf(*card)) return;
    if (card) {
      keepInHand(*card);
      addNewCardIntoCardTag(centre, *card);
    } else {
      engine::log("Phom turn: the drawn card is no card; not shown");
    }
    return;
  }
  if (OtherCardSprite* back = OtherCardSprite::createCardCover(smallCardWidth())) {
    addChild(back, kTableCardZOrder);
    back->setMoveFromToPhom(centre, getCardCoverPostion(actor));
  }
}

void PhomScene::renderEat(Avatar* actor, int seat, int card) {
  const engine::Vec2 centre(originX + visibleSize.width / 2, originY + visibleSize.height / 2);
  if (engine::Sprite* eating = engine::Sprite::createWithSpriteFrameName("an_01.png")) {
    eating->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Size s = eating->getContentSize();
    eating->setPosition(centre.x - s.width / 2, centre.y - s.height / 2);
    const std::vector<engine::SpriteFrame*> frames = getFrameAnimation("an_%02d.png", kEatingFrames);
    // If the frames are missing, a delay of 18 times 0.1, or 1.8 seconds, stands in for the
    // animation, so the first picture is still removed in the end.
    engine::FiniteTimeAction* play =
        frames.empty() ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(kEatingFrames * kEatingFrameSeconds))
                       : engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kEatingFrameSeconds));
    eating->runAction(engine::Sequence::create(play, engine::RemoveSelf::create()));
    addChild(eating, kEffectZOrder);
  }
  Avatar* previous = findAvatarOfPlayer(previousTurnUserId);
  if (!previous) {
    previousTurnUserId = currentTurnUserId;
    return;
  }
  if (!validSeat(previous->getPositionIndex())) return;
  std::vector<OtherCardSprite*>& pile = trashPiles[static_cast<std::size_t>(previous->getPositionIndex())];
  if (pile.empty()) return;
  // An eat said twice takes the card once.
  if (actor->getUserId() == me() && handSpriteOf(card)) return;
  eatenIds.push_back(card);
  OtherCardSprite* last = pile.back();
  // Copied now because the pile's sprite is removed at the end, while the new card has to start
  // from its place.
  const engine::Vec2 from = last->getPosition();
  if (actor->getUserId() == me()) {
    keepInHand(card);
    addNewCardIntoCardTag(from, card);
    if (!handSprites.empty()) {
      // Relies on addNewCardIntoCardTag having put the eaten card last in handSprites.
      CardSprite* eaten = handSprites.back();
      markEat(eaten);
      eaten->removeEvents();
      eaten->setSuggest(true);
    }
  } else if (OtherCardSprite* shown = OtherCardSprite::create(card, smallCardWidth())) {
    markEat(shown);
    shown->setPosition(from);
    addChild(shown, kTableCardZOrder);
    eatenCards[static_cast<std::size_t>(seat)].push_back(shown);
    layoutEatenRow(actor, seat);
  }
  // The sprite and its pointer go together; a pointer left in the pile would be used by the next
  // throw or lay-down.
  last->removeFromParent();
  pile.pop_back();
}

void PhomScene::keepInHand(int card) {
  // The hand order is rebuilt from these: without it a drawn or eaten card
  // could never be raised into a throw.
  if (!CardHandler::contain(currentCards, card)) currentCards.push_back(card);
}

void PhomScene::layoutEatenRow(Avatar* avatar, int seat) {
  const std::vector<OtherCardSprite*>& row = eatenCards[static_cast<std::size_t>(seat)];
  const float w = smallCardWidth();
  const float h = w * Card::kHeightRatio;
  const engine::Vec2 cover = getCardCoverPostion(avatar);
  const float n = static_cast<float>(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Centres the row on the cover position with steps of 0.3 card widths. For three cards 40 wide
    // the offsets are -12, 0 and 12.
    const float dx = (static_cast<float>(i) - (n - 1) / 2) * 0.3f * w;
    row[i]->runAction(engine::MoveTo::create(kMeldMoveSeconds, engine::Vec2(cover.x + dx, cover.y + 0.5f * h)));
  }
}

void PhomScene::renderLayDown(Avatar* actor, int seat, const std::string& turnCards) {
  std::optional<Groups> groups = parseJSONToPair(turnCards);
  if (!groups) {
    engine::log("Phom turn: laid cards \"%s\" ignored", turnCards.c_str());
    return;
  }
  for (auto& pile : trashPiles) {
    for (OtherCardSprite* c : pile) c->showHidden(true);
  }
  // The reply carries the seat's complete melds.
  auto& seatMelds = melds[static_cast<std::size_t>(seat)];
  // Old sprites are removed before the new melds are placed, so a repeated reply replaces them
  // instead of stacking a second set. The eaten row goes too, as its cards are now expected among
  // the melds.
  for (auto& meld : seatMelds) {
    for (OtherCardSprite* c : meld) c->removeFromParent();
  }
  seatMelds.clear();
  for (OtherCardSprite* c : eatenCards[static_cast<std::size_t>(seat)]) c->removeFromParent();
  eatenCards[static_cast<std::size_t>(seat)].clear();

  const bool mine = actor->getUserId() == me();
  if (mine) {
    for (const auto& group : *groups) {
      for (int card : group) {
        // A laid card has to leave the sprites, handOrder and the suggested groups alike; left in
        // one of them, it could still be offered or sorted as part of the hand.
        removeCardAfterThrow(card);
        handOrder.erase(std::remove_if(handOrder.begin(), handOrder.end(),
                                       [card](const Card& c) { return c.getValue() == card; }),
                        handOrder.end());
        removeFromHandGroups(card);
      }
    }
  }
  placeMelds(actor, seat, *groups, kHandZOrder);
  if (mine) sortCard();
}

// A group that loses a card keeps its other cards, and only groups left empty are dropped. The
// remaining cards are not moved to singles here, unlike in renderSend.
void PhomScene::removeFromHandGroups(int card) {
  for (Groups* groups : {&bestCombinations, &pairGroups}) {
    for (auto& group : *groups) group.erase(std::remove(group.begin(), group.end(), card), group.end());
    groups->erase(std::remove_if(groups->begin(), groups->end(), [](const std::vector<int>& g) { return g.empty(); }),
                  groups->end());
  }
  singles.erase(std::remove(singles.begin(), singles.end(), card), singles.end());
}

void PhomScene::renderSend(Avatar* actor, const std::string& turnCards) {
  // Target user, sent card, the target meld's cards before the send.
  const std::vector<std::string> parts = velkro::splitList(turnCards, '-');
  const auto refused = [&] { engine::log("Phom turn: sent cards \"%s\" ignored", turnCards.c_str()); };
  if (parts.size() != 3) return refused();
  velkro::ParseResult<std::int64_t> target = velkro::parseInt64(parts[0]);
  const std::optional<int> sentCard = cardOf(parts[1]);
  std::optional<std::vector<int>> before = table::parseCardList(parts[2]);
  if (!target || !sentCard || !before || before->empty()) return refused();
  const int sent = *sentCard;
  Avatar* to = findAvatarOfPlayer(target.value());
  if (!to || !validSeat(to->getPositionIndex())) return;
  const int seat = to->getPositionIndex();
  const bool mine = actor->getUserId() == me();
  CardSprite* handCard = mine ? handSpriteOf(sent) : nullptr;
  // The local player's card must still be in the hand; if the same send is reported again, this
  // stops it before the meld takes the card twice.
  if (mine && !handCard) return;

  const auto& seatMelds = melds[static_cast<std::size_t>(seat)];
  std::optional<std::size_t> match;
  for (std::size_t i = 0; i < seatMelds.size() && !match; ++i) {
    std::vector<int> values;
    for (OtherCardSprite* c : seatMelds[i]) values.push_back(c->getValue());
    std::sort(values.begin(), values.end());
    // Only the meld's values are sorted, so the reply has to list its cards in ascending order to
    // match. The first equal meld wins.
    if (values == *before) match = i;
  }
  if (mine) {
    // The card has left the hand whatever the table shows.
    for (auto it = pairGroups.begin(); it != pairGroups.end();) {
      if (!CardHandler::contain(*it, sent)) {
        ++it;
        continue;
      }
      for (int other : *it) {
        // The group breaks up once its card is sent. If 5 leaves the group 5, 6, then 6 becomes a
        // single, unless it is listed there already.
        if (other != sent && !CardHandler::contain(singles, other)) singles.push_back(other);
      }
      it = pairGroups.erase(it);
    }
  }
  if (!match) {
    engine::log("Phom turn: no meld of seat %d is %s; the melds stay as they are", seat, parts[2].c_str());
    if (mine) {
      removeCardAfterThrow(sent);
      sortCard();
    }
    return;
  }
  const float small = smallCardWidth();
  const engine::Vec2 base = meldBase(to);
  OtherCardSprite* flying = OtherCardSprite::create(sent, small);
  if (mine) {
    if (flying) {
      // Reads the hand sprite's position, so it has to come before removeCardAfterThrow further
      // down.
      flying->setPosition(handCard->getPosition());
      addChild(flying, kTableCardZOrder);
    }
    finishSend(seat, *match, sent, base);
    if (flying) {
      flying->runAction(engine::Sequence::create(engine::MoveTo::create(kMeldMoveSeconds, base), engine::RemoveSelf::create()));
    }
    removeCardAfterThrow(sent);
    sortCard();
    return;
  }
  if (!flying) return;
  flying->setPosition(getCardCoverPostion(actor));
  addChild(flying, kTableCardZOrder);
  // The meld takes the card now, so the next send finds it there however
  // soon it comes; it shows once the flying card lands.
  if (OtherCardSprite* added = finishSend(seat, *match, sent, base)) {
    // Hidden for exactly as long as the flying card travels, so the viewer sees one card arrive
    // and not two.
    added->setVisible(false);
    added->runAction(engine::Sequence::create(engine::DelayTime::create(kMeldMoveSeconds), engine::Show::create()));
  }
  flying->runAction(engine::Sequence::create(engine::MoveTo::create(kMeldMoveSeconds, base), engine::RemoveSelf::create()));
}

OtherCardSprite* PhomScene::finishSend(int seat, std::size_t meldIndex, int card, engine::Vec2 base) {
  auto& seatMelds = melds[static_cast<std::size_t>(seat)];
  if (meldIndex >= seatMelds.size() || seatMelds[meldIndex].empty()) return nullptr;
  std::vector<OtherCardSprite*>& meld = seatMelds[meldIndex];
  OtherCardSprite* added = OtherCardSprite::create(card, smallCardWidth());
  if (!added) return nullptr;
  // A card at least as high as the front one goes to the end, a lower one to the front. For 8, 12,
  // 16 and a sent 20, at is 4 and the insert below clamps it to 3; a sent 4 gives 0.
  const std::size_t at = card >= meld.front()->getValue() ? meld.size() + 1 : 0;
  const int i = static_cast<int>(meldIndex);
  addChild(added, kHandZOrder + 4 * i + static_cast<int>(at));
  // Read before the insert, because the new card may become the front one and has no position yet.
  // Keeping this y leaves the meld on its own row.
  const float y = meld.front()->getPositionY();
  meld.insert(meld.begin() + static_cast<std::ptrdiff_t>(std::min(at, meld.size())), added);
  std::vector<int> sorted;
  for (OtherCardSprite* c : meld) sorted.push_back(c->getValue());
  std::sort(sorted.begin(), sorted.end());
  const float w = smallCardWidth();
  const float n = static_cast<float>(meld.size());
  for (OtherCardSprite* c : meld) {
    // Place and drawing order come from a card's rank by value, not from its index in the vector,
    // so a card that belongs in the middle is still shown there.
    const int k = static_cast<int>(std::find(sorted.begin(), sorted.end(), c->getValue()) - sorted.begin());
    c->setLocalZOrder(kHandZOrder + 4 * i + k);
    // Neighbours overlap by half a card. Four cards 40 wide get the offsets -40, -20, 0 and 20
    // from the base.
    c->setPosition(base.x + (static_cast<float>(k) - n / 2) * w / 2, y);
  }
  return added;
}
