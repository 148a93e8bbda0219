// The playing half of the Tien Len table: the own buttons and taps, the
// turn reply, the piles and the match end.
#include <algorithm>

#include "ArgumentList.h"
#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "CardList.h"
#include "TableRules.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "match_end.pb.h"
#include "tienlen/TLMNCardHandler.h"
#include "tienlen/TLMienNam.h"
#include "turn.pb.h"

namespace {

// The shade at 20 lies between a lowered hand at 19 and the seats at 21, so a hand moved to
// kLoweredHandZOrder darkens with the table while seats, piles and leftover cards stay bright.
constexpr int kPileZOrder = 22;
constexpr int kRemainZOrder = 22;
constexpr int kWinnerCardsZOrder = 23;
constexpr int kShadeZOrder = 20;
constexpr int kLoweredHandZOrder = 19;
constexpr int kTwoValue = 12;
const std::string kEffects = "bb67766e4be5b9df88cdb2b5ada2b0b4/";

// Codes 55 and 56 fall outside this range; handleEmotion gives them branches of their own.
bool isSpecialWin(int emoticonId) { return emoticonId >= 1 && emoticonId <= 7; }

}  // namespace

int getSound(int type, const std::vector<int>& cards) {
  const bool two = CardHandler::isHavingTwoCard(cards);
  switch (type) {
    case 0:
      return engine::randomInt(0, 5);
    case 1:
      return two ? engine::randomInt(28, 31) : engine::randomInt(22, 27);
    case 2:
      return engine::randomInt(10, 15);
    case 4:
      // The size is tested before the two, so three twos draw from 10..11 and not from 32..33.
      if (cards.size() == 3) return engine::randomInt(10, 11);
      return two ? engine::randomInt(32, 33) : engine::randomInt(16, 21);
    default:
      return -1;
  }
}

// --- own hand ---

std::vector<int> TLMienNam::cardTagToInts() const {
  std::vector<int> ids;
  for (CardSprite* s : handSprites) {
    // A played card keeps its sprite in handSprites, merely hidden, so the state and not the
    // length of the list tells what is still held.
    if (s->getState() != CARD_PLAYED) ids.push_back(s->getNumberValue());
  }
  return ids;
}

// Null when the card is not in the hand or has already been played; moveCardToCenter then falls
// back to a default starting point.
CardSprite* TLMienNam::unplayedSprite(int id) const {
  for (CardSprite* s : handSprites) {
    if (s->getState() != CARD_PLAYED && s->getNumberValue() == id) return s;
  }
  return nullptr;
}

// With dimAll set, keepLit is ignored. An empty keepLit dims the whole hand as well, so lighting
// everything needs the full list of held ids, as undimOwnCards passes.
void TLMienNam::dimOwnCards(const std::vector<int>& keepLit, bool dimAll) {
  for (CardSprite* s : handSprites) {
    if (s->getState() == CARD_PLAYED) continue;
    const bool lit = !dimAll && std::find(keepLit.begin(), keepLit.end(), s->getNumberValue()) != keepLit.end();
    s->showHidden(!lit);
  }
}

void TLMienNam::undimOwnCards() { dimOwnCards(cardTagToInts(), false); }

// Skip is always offered, but Play appears only if the rules find at least one card that can take
// part in an answer. With no candidate the whole hand is dimmed. turnResponseHandler may hide Skip
// again afterwards when it decides on an automatic pass.
void TLMienNam::offerAnswer(const std::vector<int>& toBeat) {
  const std::vector<int> candidates = TLMNCardHandler::getInstance()->getAllSuggessCard(cardTagToInts(), toBeat);
  if (skipButton) skipButton->setVisible(true);
  if (playButton) playButton->setVisible(!candidates.empty());
  dimOwnCards(candidates, candidates.empty());
}

// The flag and the timer go together: clearing the flag alone would still let the scheduled
// handlePassUp send a pass.
void TLMienNam::cancelAutoPass() {
  autoPassDue = false;
  unschedule(kAutoPassKey);
}

void TLMienNam::sendTurn(const std::vector<BINMapFieldEntry>& args) {
  table::senders().getTurnMessageFromServer(Common::getInstance()->getZoneId(), roomIndex, args);
}

void TLMienNam::cardCallBack(engine::Ref* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kPlayTag: {
      if (deselectButton) deselectButton->setVisible(false);
      std::vector<int> raised;
      for (CardSprite* s : handSprites) {
        if (s->getState() == CARD_RAISED) raised.push_back(s->getNumberValue());
      }
      // With nothing raised the tap sends nothing, and it returns before cancelAutoPass so that a
      // pending automatic pass keeps running.
      if (raised.empty()) return;
      cancelAutoPass();
      velkro::ArgumentListBuilder args;
      args.add("turnCards", Common::convertListCardToString(raised));
      // The raised cards do not leave the hand here. They move to the table once the turn reply
      // names them, in handleTurnResponseValues.
      sendTurn(args.pairs());
      break;
    }
    case kSkipTag:
      // The timer has to be stopped before the pass is sent by hand, or it would send a second one
      // for the same turn.
      cancelAutoPass();
      boChon();
      handlePassUp(0);
      break;
    case kDeselectTag:
      boChon();
      break;
    default:
      break;
  }
}

void TLMienNam::boChon() {
  for (CardSprite* s : handSprites) {
    if (s->getState() == CARD_RAISED) s->setMoveDown();
  }
  if (deselectButton) deselectButton->setVisible(false);
}

// Reached from the Skip button and from the timer set in turnResponseHandler. The elapsed time is
// not used. The hand and the buttons change only when the reply to this request arrives.
void TLMienNam::handlePassUp(float) {
  autoPassDue = false;
  velkro::ArgumentListBuilder args;
  args.addBool("passUp", true);
  sendTurn(args.pairs());
}

void TLMienNam::onEventCardSpriteMove(int cardId, float, float, bool wasRaised) {
  if (deselectButton) {
    if (!wasRaised) {
      deselectButton->setVisible(true);
    } else if (std::none_of(handSprites.begin(), handSprites.end(),
                            [](CardSprite* s) { return s->getState() == CARD_RAISED; })) {
      deselectButton->setVisible(false);
    }
  }
  // Only the first tap of a turn suggests; the cards to beat stay, since
  // the turn's dimming and automatic pass are measured against them.
  if (cardsToBeat.empty() || tapSuggested) return;
  TLMNCardHandler* rules = TLMNCardHandler::getInstance();
  // Candidates come from the cards still held, measured against the play on the table; the tapped
  // card then picks one answer among them.
  const std::vector<int> candidates = rules->getAllSuggessCard(cardTagToInts(), cardsToBeat);
  const std::vector<int> answer = rules->findSuggessCardByTurn(candidates, cardsToBeat, cardId);
  for (CardSprite* s : handSprites) {
    // The tapped card is left as the tap put it. The other held cards are raised if they belong to
    // the answer and lowered if not, so an empty answer lowers them all.
    if (s->getState() == CARD_PLAYED || s->getNumberValue() == cardId) continue;
    if (std::find(answer.begin(), answer.end(), s->getNumberValue()) != answer.end()) {
      s->setMoveUp(0);
    } else {
      s->setMoveDown();
    }
  }
  // Set even when no answer was found, so later taps in this turn move only the card tapped. The
  // next accepted turn reply clears it.
  tapSuggested = true;
}

// --- the turn reply ---

std::pair<std::string, std::vector<int>> TLMienNam::parseTurnResponse(const BINMapFieldEntry& entry) {
  std::pair<std::string, std::vector<int>> pair(entry.key(), {});
  // The first key carries the played cards; any other key becomes a list with a single 1 or 0.
  // handleTurnResponseValues skips a card entry whose list is empty.
  if (entry.key() == TurnResponseKey[0]) {
    if (!table::parseCardList(entry.value(), pair.second)) {
      engine::log("played cards are not a card list; ignored");
    }
  } else {
    pair.second.push_back(entry.value() == "true" ? 1 : 0);
  }
  return pair;
}

void TLMienNam::showPassToast() {
  // Removing the earlier toast by its tag keeps two quick passes from stacking their messages.
  removeChildByTag(kPassToastTag);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setPosition(visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + 0.35f * visibleSize.height);
  toast->show(kit::text("TXT_TOAST").c_str(), 2.f);
  addChild(toast, kPassToastZOrder, kPassToastTag);
}

void TLMienNam::turnResponseHandler() {
  auto reply = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!reply) return;
  engine::log("turn response: %s", reply->ShortDebugString().c_str());
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kTurn)) return;
  // Refused replies and turns arriving after the match closed stop here, before any turn state or
  // timer is touched.
  if (!reply->responsecode() || matchClosed) return;
  // Whatever was pending belongs to the turn this reply closes.
  cancelAutoPass();
  tapSuggested = false;
  turnCountDownTime = reply->countdowntimer();
  matchEnd = reply->matchend();
  currentTurnUserId = reply->currentturnuserid();
  nextTurnUserId = reply->nextturnuserid();
  // Another seat is to act, whatever the table thought before.
  if (!isMe(nextTurnUserId)) {
    if (playButton) playButton->setVisible(false);
    if (skipButton) skipButton->setVisible(false);
  }
  if (Avatar* a = findAvatarOfPlayer(currentTurnUserId)) a->resetProcessCircleBar();

  if (reply->args_size() > 0) {
    std::vector<std::pair<std::string, std::vector<int>>> values;
    for (const BINMapFieldEntry& e : reply->args()) values.push_back(parseTurnResponse(e));
    // This must run before the pass check below, which relies on the cards to beat and on the
    // sprites marked as played that it leaves behind.
    handleTurnResponseValues(values);

    bool passDue = false;
    const std::vector<int> unplayed = cardTagToInts();
    // An automatic pass needs visible card counts, the own turn, fewer cards in hand than on the
    // table and no answer found. Two cards left against a straight of three qualify when the rules
    // offer nothing; with four cards left the player has to press Skip himself, even if nothing
    // fits.
    if (!hiddenCardRemainingCount && isMe(nextTurnUserId) && unplayed.size() < cardsToBeat.size() &&
        TLMNCardHandler::getInstance()->getAllSuggessCard(unplayed, cardsToBeat).empty()) {
      showPassToast();
      if (skipButton) skipButton->setVisible(false);
      passDue = turnCountDownTime != 0;
    }
    Avatar* next = findAvatarOfPlayer(nextTurnUserId);
    if (!matchEnd && next) {
      if (passDue) {
        // The bar is given milliseconds here, 3 seconds becoming 3000, so that it runs out
        // together with the timer. The server's countdown in the other branch is passed on
        // unscaled.
        next->updateProgressCircleBar(100, kAutoPassSeconds * 1000);
        autoPassDue = true;
        scheduleOnce([this](float dt) { handlePassUp(dt); }, kAutoPassSeconds, kAutoPassKey);
      } else {
        next->updateProgressCircleBar(100, static_cast<float>(turnCountDownTime));
      }
    } else if (matchEnd) {
      // The seat that made the last play ends at zero even under the hidden count rule, where
      // handleTurnResponseValues leaves its count alone.
      setCardCount(currentTurnUserId, 0);
    }
  }
  if (matchEnd) {
    if (playButton) playButton->setVisible(false);
    if (skipButton) skipButton->setVisible(false);
    // The match is over: a turn of it arriving late changes nothing.
    matchClosed = true;
  }
}

// Works through the entries in the order of the reply: key 0 lays cards on the table, key 2 marks
// a pass and key 1 clears the table for a new round. One reply may carry several, and each starts
// from the state the one before it left. Entries are skipped while the acting player has no seat.
void TLMienNam::handleTurnResponseValues(const std::vector<std::pair<std::string, std::vector<int>>>& values) {
  for (const auto& [key, list] : values) {
    Avatar* current = currentTurnUserId > 0 ? findAvatarOfPlayer(currentTurnUserId) : nullptr;
    if (!current) continue;
    if (key == TurnResponseKey[0]) {
      if (list.empty()) continue;
      if (!hiddenCardRemainingCount) {
        // A seat showing 10 that plays 3 goes to 7; the lower bound keeps a count that was out of
        // step from turning negative.
        setCardCount(currentTurnUserId, std::max(0, current->getNumberCard() - static_cast<int>(list.size())));
      }
      if (isMe(currentTurnUserId)) {
        // The order matters: moveCardToCenter marks the sprites as played, and only then can the
        // remaining cards close up and be lit again without them.
        moveCardToCenter(list, true, current);
        sortCardAfterMoveCardToCenter(0);
        undimOwnCards();
        cardsToBeat.clear();
      } else {
        cardsToBeat = list;
        moveCardToCenter(list, false, current);
      }
      if (isMe(nextTurnUserId)) {
        if (playButton) playButton->setVisible(true);
        if (skipButton) skipButton->setVisible(true);
        // This refines the buttons just shown: Play disappears again if the hand holds no answer.
        // At a match end it is left out, since turnResponseHandler then hides both buttons.
        if (!matchEnd) offerAnswer(list);
      } else if (isMe(currentTurnUserId)) {
        if (playButton) playButton->setVisible(false);
        if (skipButton) skipButton->setVisible(false);
      }
    } else if (key == TurnResponseKey[2]) {
      current->showPassUp(true);
      if (isMe(currentTurnUserId)) {
        if (playButton) playButton->setVisible(false);
        if (skipButton) skipButton->setVisible(false);
        undimOwnCards();
      } else if (isMe(nextTurnUserId)) {
        if (playButton) playButton->setVisible(true);
        if (skipButton) skipButton->setVisible(true);
        // The pass leaves the earlier play standing, so the own hand is measured against that one.
        // With nothing to beat, both buttons stay as set above.
        if (!cardsToBeat.empty() && !matchEnd) offerAnswer(cardsToBeat);
      }
    } else if (key == TurnResponseKey[1]) {
      cardsToBeat.clear();
      undimOwnCards();
      for (auto& pile : piles) {
        for (OtherCardSprite* c : pile) {
          // A card may still be flying to the centre; its old movement would otherwise run
          // alongside the spin that removes it.
          c->stopAllActions();
          c->runAction(engine::Sequence::create(
              engine::Spawn::create(engine::RotateTo::create(0.3f, 270), engine::ScaleTo::create(0.3f, 0.1f)),
              engine::RemoveSelf::create()));
        }
      }
      // The list is emptied at once while the sprites finish their 0.3 second exit and remove
      // themselves, so the next play starts a fresh pile. No pointer to them may be kept here.
      piles.clear();
      if (isMe(nextTurnUserId)) {
        if (playButton) playButton->setVisible(true);
        // Whoever opens a round has nothing to answer, so there is no Skip.
        if (skipButton) skipButton->setVisible(false);
      }
      if (!current->getPassUp()) current->showPassUp(true);
      // The pass marks stay for 0.8 seconds so that the last one can be seen before the occupied
      // seats are cleared for the new round.
      runAction(engine::Sequence::create(engine::DelayTime::create(0.8f), engine::CallFunc::create([this] {
                                           for (Avatar* a : avatars) {
                                             if (a->isPlayer()) a->showPassUp(false);
                                           }
                                         })));
    }
  }
}

// --- piles ---

void TLMienNam::moveCardToCenter(const std::vector<int>& cards, bool own, Avatar* seat) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float cw = cardWidth();
  // Cards already on the table are dimmed and pushed up by 30, which leaves the newest pile lit in
  // front.
  for (auto& pile : piles) {
    for (OtherCardSprite* c : pile) {
      c->showHidden(true);
      c->runAction(engine::MoveBy::create(0.1f, engine::Vec2(0, 30)));
    }
  }
  // Drawn once for each play, so that the cards of a pile share the same offset.
  const int shift = engine::randomInt(-10, 10);
  const int count = static_cast<int>(cards.size());
  std::vector<OtherCardSprite*> pile;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    const int id = cards[static_cast<std::size_t>(i)];
    OtherCardSprite* card = OtherCardSprite::create(id, cw);
    if (!card) continue;
    if (own) {
      engine::Vec2 from(visibleOrigin.x + W / 2, posYCard());
      // The table card starts where the hand card stood, so the position is read before the hand
      // sprite is parked outside the visible area. That sprite is hidden and marked, not deleted,
      // because handSprites still points to it.
      if (CardSprite* s = unplayedSprite(id)) {
        s->setState(CARD_PLAYED);
        from = s->getPosition();
        s->setVisible(false);
        s->setPosition(-W / 2, -H / 2);
      }
      card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      card->setPosition(from);
      card->setMoveToCenterSelf(count, k++, visibleOrigin, visibleSize, cw, shift);
    } else {
      card->setPosition(seat ? getCardCoverPostion(seat)
                             : engine::Vec2(visibleOrigin.x + W / 2, visibleOrigin.y + 0.55f * H));
      card->setMoveToCenter(count, i, visibleOrigin, visibleSize, cw, shift);
    }
    pile.push_back(card);
    addChild(card, kPileZOrder);
  }
  piles.push_back(std::move(pile));
  // At most two piles remain. The third play drops the oldest from the list immediately, while its
  // cards drift up and fade for half a second before removing themselves.
  if (piles.size() > 2) {
    for (OtherCardSprite* c : piles.front()) {
      c->runAction(engine::Sequence::create(
          engine::Spawn::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 50)), engine::FadeOut::create(0.5f)),
          engine::RemoveSelf::create()));
    }
    piles.erase(piles.begin());
  }
}

void TLMienNam::sortCardAfterMoveCardToCenter(int) {
  const float cw = cardWidth();
  const int n = static_cast<int>(cardTagToInts().size());
  // The fewer cards are left, the wider they spread: 13 cards give 0.5 of a card width, 10 give
  // about 0.73, 7 give about 0.96, and from 6 down the value is capped at 0.98.
  handSpacing = std::min(0.98f, (13.f - n) / 13.f + 0.5f);
  int k = 0;
  for (CardSprite* s : handSprites) {
    if (s->getState() == CARD_PLAYED) continue;
    // A raise or lowering still in progress would pull the sprite away from the place set below.
    s->stopAllActions();
    s->setState(CARD_RESTING);
    s->setPosY(posYCard());
    // The first card stays 2.75 card widths left of the centre whatever the count. With 13 cards
    // at 0.5 the last one stands 3.25 widths to the right of it.
    s->setPosition(visibleOrigin.x + visibleSize.width / 2 - 2.75f * cw + k * cw * handSpacing, posYCard());
    ++k;
  }
}

// --- match end ---

void TLMienNam::matchEndResponseHandler() {
  auto reply = takeReply<BINMatchEndResponse>(message_type::kMatchEnd);
  if (!reply) return;
  showMessage(reply->message());
  matchEnd = reply->responsecode();
  if (routedElsewhere(reply.get(), message_type::kMatchEnd)) return;
  if (!reply->responsecode()) return;
  // A pass still waiting on its timer must not be sent into a finished match.
  cancelAutoPass();
  matchRunning = false;
  matchClosed = true;
  // Nothing is left to play, whether or not a last turn said so.
  for (MButton* b : {playButton, skipButton, deselectButton}) {
    if (b) b->setVisible(false);
  }
  undimOwnCards();
  for (Avatar* a : avatars) {
    if (a->isPlayer()) a->showPassUp(false);
  }
  // The win marks have to be set first, because handleCardValue finds the winner through them.
  handleWinLose(reply.get());
  bool special = false;
  for (const BINTextEmoticon& e : reply->textemoticons()) {
    handleEmotion(e.userid(), e.emoticonid(), e.message());
    special = special || isSpecialWin(e.emoticonid());
  }
  if (reply->args_size() > 0 && reply->args(0).key() == "cardRemaining") {
    handleCardValue(parseCardValue(reply->args(0).value()), special);
  }
}

void TLMienNam::handleWinLose(const BINMatchEndResponse* reply) {
  // The marks come from this match end alone.
  clearResults();
  for (TLMNPlayer& p : players) p.setWin(false);
  for (std::int64_t id : reply->winninguserids()) {
    if (TLMNPlayer* p = findPlayer(id)) p->setWin(true);
  }
  // Losers are applied after winners, so an id in both lists counts as lost. A player in neither
  // list was reset above and shows as lost too.
  for (std::int64_t id : reply->losinguserids()) {
    if (TLMNPlayer* p = findPlayer(id)) p->setWin(false);
  }
  for (TLMNPlayer& p : players) {
    if (!p.isPlayer()) continue;
    Avatar* a = findAvatarOfPlayer(p.userId());
    if (!a) continue;
    if (p.isWin()) {
      a->setWin(5);
    } else {
      a->setLose(5);
    }
  }
  if (reply->args_size() == 0 || reply->args(0).key() != "cardRemaining") return;
  coverLayer(100, kShadeZOrder, 4.f, 0);
  const float small = 0.65f * cardWidth();
  for (const auto& [userId, ids] : parseCardValue(reply->args(0).value())) {
    TLMNPlayer* p = findPlayer(userId);
    // Only the other losers' leftover cards are laid out here. The own hand is already on the
    // table, and the winner's cards are left to handleCardValue.
    if (!p || p->isWin() || isMe(userId)) continue;
    Avatar* a = findAvatarOfPlayer(userId);
    if (!a) continue;
    a->hiddenNumberCardAndCover(true);
    const engine::Vec2 from = getCardCoverPostion(a);
    const bool leftward = a->getPositionIndex() == 1 || a->getPositionIndex() == 2;
    const int n = static_cast<int>(ids.size());
    for (int k = 0; k < n; ++k) {
      const int id = ids[static_cast<std::size_t>(k)];
      OtherCardSprite* card = OtherCardSprite::createSelf(id, small);
      if (!card) continue;
      card->setPosition(from);
      if (CardHandler::getCardValue(id) == kTwoValue) {
        if (engine::Sprite* eat = getSpriteEatAnimation()) card->addChild(eat, 1, kEatTag);
      } else {
        card->showHidden(true);
      }
      // Seats 1 and 2 spread to the left, the others to the right, both keeping the order from
      // left to right. For three cards the steps are -1, -0.5 and 0 card widths, or 0, 0.5 and 1.
      const float dx = leftward ? -(n - 1 - k) * 0.5f * small : k * 0.5f * small;
      card->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(dx, 0)),
                                               engine::DelayTime::create(4.f), engine::RemoveSelf::create()));
      addChild(card, kRemainZOrder);
    }
  }
}

std::vector<JSONObject> TLMienNam::parseJSONString(const std::string& json) {
  std::vector<JSONObject> out;
  velkro::ParseResult<rapidjson::Document> doc = velkro::parseJson(json);
  // Unreadable text or a document that is not an object gives an empty list, which callers treat
  // like a reply without cards. Members whose value is not a string are dropped.
  if (!doc || !doc.value().IsObject()) return out;
  for (const auto& m : doc.value().GetObject()) {
    if (m.value.IsString()) out.emplace_back(m.name.GetString(), m.value.GetString());
  }
  return out;
}

std::vector<std::pair<std::int64_t, std::vector<int>>> TLMienNam::parseCardValue(const std::string& json) {
  std::vector<std::pair<std::int64_t, std::vector<int>>> out;
  for (const JSONObject& m : parseJSONString(json)) {
    velkro::ParseResult<std::int64_t> id = velkro::parseInt64(m.getKey());
    std::vector<int> ids;
    // The member name is the user id and its text the card list. One bad member is skipped and the
    // rest are kept.
    if (!id || !table::parseCardList(m.getValue(), ids)) {
      engine::log("remaining cards of a member are not a card list; skipped");
      continue;
    }
    out.emplace_back(id.value(), std::move(ids));
  }
  return out;
}

void TLMienNam::handleCardValue(const std::vector<std::pair<std::int64_t, std::vector<int>>>& pairs, bool special) {
  const auto winner = std::find_if(pairs.begin(), pairs.end(), [this](const auto& pair) {
    TLMNPlayer* p = findPlayer(pair.first);
    return p && p->isWin();
  });
  // Without a marked winner among the pairs, neither the hand nor the table is changed.
  if (winner == pairs.end()) return;
  if (isMe(winner->first)) {
    for (CardSprite* s : handSprites) {
      // The tag shows that the effect is already attached, so a sprite does not get it twice.
      if (s->getChildByTag(kEatTag)) continue;
      if (engine::Sprite* eat = getSpriteEatAnimation()) s->addChild(eat, 1, kEatTag);
    }
    return;
  }
  // Another player won: the own hand sinks beneath the shade, and the winner's cards are spread
  // out only for a special win.
  for (CardSprite* s : handSprites) s->setLocalZOrder(kLoweredHandZOrder);
  if (!special) return;
  const float cw = cardWidth();
  const float cardHeight = cw * Card::kHeightRatio;
  const int n = static_cast<int>(winner->second.size());
  for (int i = 0; i < n; ++i) {
    OtherCardSprite* card = OtherCardSprite::create(winner->second[static_cast<std::size_t>(i)], cw);
    if (!card) continue;
    if (engine::Sprite* eat = getSpriteEatAnimation()) card->addChild(eat, 1, kEatTag);
    card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centres the row on the table: three cards stand at -0.6, 0 and 0.6 card widths from the
    // middle.
    card->setPosition(visibleOrigin.x + visibleSize.width / 2 + (i - (n - 1) / 2.f) * 0.6f * cw,
                      visibleOrigin.y + 0.75f * visibleSize.height - 0.25f * cardHeight);
    card->runAction(engine::Sequence::create(engine::DelayTime::create(2.f), engine::FadeOut::create(0.5f),
                                             engine::RemoveSelf::create()));
    addChild(card, kWinnerCardsZOrder);
  }
}

// Covers the visible area and removes itself after staySeconds plus fadeSeconds, taking its
// children along. An alpha of 0 makes it an invisible stage for other sprites. The caller may add
// children but must not keep the pointer beyond that time; it is null if the layer could not be
// made.
engine::Node* TLMienNam::coverLayer(std::uint8_t alpha, int z, float staySeconds, float fadeSeconds) {
  auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, alpha), visibleSize.width, visibleSize.height);
  if (!layer) return nullptr;
  layer->setPosition(visibleOrigin);
  addChild(layer, z, kMatchEndShowName);
  layer->runAction(engine::Sequence::create(engine::DelayTime::create(staySeconds), engine::FadeOut::create(fadeSeconds),
                                            engine::RemoveSelf::create()));
  return layer;
}

void TLMienNam::handleEmotion(std::int64_t userId, int emoticonId, const std::string&) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // The shade appears even when the user has no seat here; the effects that follow need the seat.
  coverLayer(200, kShadeZOrder, 3.5f, 0.5f);
  Avatar* avatar = findAvatarOfPlayer(userId);
  if (!avatar) return;
  if (emoticonId == 56) {
    avatar->setCong(4);
    return;
  }
  if (emoticonId == 55) {
    if (engine::Sprite* glow = MSprite::create(kEffects + "out_glow_3bich.txt")) {
      glow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      glow->setPosition(visibleOrigin.x + W / 2, visibleOrigin.y + H / 2);
      // Two short pulses and the wait add up to 4 seconds, the same time the shade takes to go.
      glow->runAction(engine::Sequence::create(engine::ScaleBy::create(0.2f, 1.1f), engine::ScaleBy::create(0.2f, 0.9f),
                                               engine::DelayTime::create(3.6f), engine::RemoveSelf::create()));
      addChild(glow, kEffectZOrder);
    }
    avatar->setWin(4);
    return;
  }
  engine::Node* stage = coverLayer(0, kEffectZOrder, 3.5f, 0.5f);
  if (!stage) return;
  if (engine::Sprite* back = MSprite::create(kEffects + "win_background.txt")) {
    back->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Children of the stage are placed without visibleOrigin, which the stage already carries. The
    // sparks are added to the table itself and therefore include it.
    back->setPosition(W / 2, H / 2);
    // Starting transparent keeps the picture from showing at full strength before the fade in.
    back->setOpacity(0);
    back->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::DelayTime::create(3.f),
                                             engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
    stage->addChild(back);
  }
  const struct {
    float x, angle;
  } sparks[] = {{0, 45}, {W, 135}};
  for (const auto& s : sparks) {
    engine::ParticleSystemQuad* p = winParticles();
    if (!p) continue;
    p->setPosition(visibleOrigin.x + s.x, visibleOrigin.y + H / 4);
    p->setAngle(s.angle);
    p->runAction(engine::Sequence::create(engine::DelayTime::create(4.f), engine::RemoveSelf::create()));
    addChild(p, kEffectZOrder);
  }
  engine::Sprite* left = MSprite::create(kEffects + "toitrang_left.txt");
  engine::Sprite* right = MSprite::create(kEffects + "toitrang_right.txt");
  for (engine::Sprite* side : {left, right}) {
    if (!side) continue;
    const bool isLeft = side == left;
    const float w = side->getContentSize().width;
    side->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The left half waits just outside the left edge and the right half just outside the right
    // one, and they meet in the middle. With W = 960 and w = 300, the left goes from -300 to 180
    // and the right from 960 to 480.
    const engine::Vec2 outside(isLeft ? -w : W, H / 2);
    const engine::Vec2 met(isLeft ? W / 2 - w : W / 2, H / 2);
    side->setPosition(outside);
    // The moves take 3.7 seconds in all, within the 4 seconds the stage lives. The halves have no
    // removal of their own and go with the stage.
    side->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::MoveTo::create(0.2f, met),
                                             engine::DelayTime::create(3.f), engine::MoveTo::create(0.2f, outside)));
    stage->addChild(side);
  }
}

