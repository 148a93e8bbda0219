// The deal, the arrangement view and its requests, and the re-entry into a
// running arrangement.
#include <algorithm>
#include <cstdio>

#include "ArgumentList.h"
#include "CardList.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MauBinhScene.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TextFormat.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "start_match.pb.h"
#include "turn.pb.h"

namespace {

// One key serves schedule and unschedule, so a restarted countdown replaces the running one.
constexpr const char* kCountDownKey = "maubinh_countdown";
// Used in both directions: sent as the finish report and compared with the status in turn replies.
constexpr const char* kFinishArrange = "isFinishArrange";

std::string twoDigits(int n) {
  // Pads to two digits but does not cut: 7 gives "07" and 123 gives "123". The buffer has room for
  // a 32-bit number with its sign.
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

// --- hand ---

bool MauBinhScene::setHand(const std::vector<int>& ids, const char* what) {
  // Both checks run before the assignment, so a rejected list leaves the previous hand in place.
  // The caller learns of it from the false result; what merely names the source in the log.
  if (ids.size() != static_cast<std::size_t>(maubinh::kHandSize)) {
    engine::log("%s: %d cards, not 13; ignored", what, static_cast<int>(ids.size()));
    return false;
  }
  if (!table::isCardList(ids)) {
    engine::log("%s: a card outside 1..52 or given twice; ignored", what);
    return false;
  }
  hand = ids;
  return true;
}

void MauBinhScene::rebuildCardsFromHand() {
  // cards and rowValues are derived from hand and go stale when hand changes. Call this after
  // replacing or sorting the hand and before reading the rows.
  cards.clear();
  for (int id : hand) cards.emplace_back(id);
  for (int r = 0; r < 3; ++r) rowValues[static_cast<std::size_t>(r)] = maubinh::branchOf(hand, r);
}

// Reads hand and not rowValues, because a swap by dragging updates hand alone. The reports to the
// server depend on this.
std::vector<int> MauBinhScene::getCardValuesBranch(int branch) const { return maubinh::branchOf(hand, branch); }

engine::Vec2 MauBinhScene::selfRowPosition(int k, int n, int r, float rowOffset) const {
  const float cw = cardWidth();
  // Centres a row of n cards placed by their left edge. With cw = 100 and n = 5 the cards stand at
  // -250 to 150 from the middle; with n = 3 at -150 to 50. Row 0 is the lowest, and rowOffset
  // lifts the rows by a fraction of a card height.
  const float x = visibleOrigin.x + visibleSize.width / 2 +
                  cw * (static_cast<float>(k) - static_cast<float>(n - 1) / 2 - 0.5f);
  const float y = visibleOrigin.y + 10 + cw * Card::kHeightRatio * (static_cast<float>(r) + rowOffset);
  return engine::Vec2(x, y);
}

engine::Vec2 MauBinhScene::dragCardHome(int column, int row) const {
  const float w = dragCardWidth();
  // Five columns run from -2.5w to 1.5w around the middle, which centres them for cards anchored
  // at their lower left corner. The factor 1.2 leaves a fifth of a card height between rows. The
  // three cards of the last row use columns 0 to 2, so they are aligned left.
  return engine::Vec2(visibleOrigin.x + visibleSize.width / 2 + w * (static_cast<float>(column) - 2.5f),
                      visibleOrigin.y + w * Card::kHeightRatio * (1.2f * static_cast<float>(row) + 0.8f));
}

// --- the deal ---

void MauBinhScene::distributeCardEffect() {
  // The rows dealt below come from rowValues, so these must follow the new hand first.
  rebuildCardsFromHand();
  const float cw = cardWidth();
  const engine::Vec2 centre(visibleOrigin.x + visibleSize.width / 2 - cw / 2, visibleOrigin.y + visibleSize.height / 2);
  int dealt = 0;
  for (std::size_t r = 0; r < 3; ++r) {
    for (OtherCardSprite* old : selfRows[r]) old->removeFromParent();
    selfRows[r].clear();
    const std::vector<int>& row = rowValues[r];
    const int n = static_cast<int>(row.size());
    for (int k = 0; k < n; ++k) {
      OtherCardSprite* card = OtherCardSprite::createSelf(row[static_cast<std::size_t>(k)], cw);
      // A card that cannot be built is skipped before dealt is raised, so it leaves no pause in
      // the deal. selfRows may then be shorter than the row.
      if (!card) continue;
      card->setPosition(centre);
      addChild(card, kCoverZOrder);
      ++dealt;
      // dealt counts on across the rows: the first card leaves the centre after 0.1 s, the
      // thirteenth after 1.3 s, arriving at 1.5 s.
      card->runAction(engine::Sequence::create(
          engine::DelayTime::create(0.1f * static_cast<float>(dealt)),
          engine::MoveTo::create(0.2f, selfRowPosition(k, n, static_cast<int>(r), 0))));
      selfRows[r].push_back(card);
    }
  }
  for (std::size_t s = 0; s < 3; ++s) {
    for (OtherCardSprite* old : seatCovers[s]) old->removeFromParent();
    seatCovers[s].clear();
  }
  for (Avatar* a : avatars) {
    const int seat = a ? a->getPositionIndex() : 0;
    // The seat index selects seatCovers[seat - 1], so values outside 1 to 3 must not get through.
    // A missing avatar gets 0 and fails as well.
    if (!a || !a->isPlayer() || seat < 1 || seat > 3) continue;
    const engine::Vec2 target = getCardCoverPostion(a);
    for (int i = 0; i < maubinh::kHandSize; ++i) {
      OtherCardSprite* cover = OtherCardSprite::createCardCover(cw);
      if (!cover) continue;
      cover->setPosition(centre);
      if (!cover->getParent()) addChild(cover, kCoverZOrder);
      cover->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f * static_cast<float>(i)),
                                                engine::MoveTo::create(0.2f, target)));
      seatCovers[static_cast<std::size_t>(seat - 1)].push_back(cover);
    }
  }
  if (OtherCardSprite* pile = OtherCardSprite::createCardCover(cw)) {
    pile->setPosition(centre);
    addChild(pile, kCoverZOrder);
    // The pile vanishes at 1.3 s, just when the thirteenth own card leaves the centre.
    pile->runAction(engine::Sequence::create(engine::DelayTime::create(1.3f), engine::RemoveSelf::create()));
  }
  // The drag view waits until the cards have been dealt. addSpriteCards tests the hand again when
  // it runs, as the match may have changed by then.
  scheduleOnce([this](float) { addSpriteCards(); }, kDealToViewSeconds, kArrangementDealKey);
  if (findAvatarOfPlayer(me())) {
    for (int seat = 0; seat < capacity; ++seat) showBtnInvite(seat, false);
  }
}

void MauBinhScene::removeDragCards() {
  for (auto& branch : branchSprites) {
    for (MauBinhCardSprite* s : branch) {
      // The listener is taken off first, so no touch can reach a card that is leaving the table.
      engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(s);
      s->removeFromParent();
    }
    branch.clear();
  }
}

void MauBinhScene::addSpriteCards() {
  // The delayed call from the deal can find the hand gone; the grid below indexes 13 cards without
  // further checks.
  if (hand.size() != static_cast<std::size_t>(maubinh::kHandSize)) return;
  if (darkOverlay) darkOverlay->setVisible(true);
  removeDragCards();
  const float w = dragCardWidth();
  for (int k = 0; k < maubinh::kHandSize; ++k) {
    // Position k in the hand is slot (k % 5, k / 5): card 12 lands in column 2 of row 2.
    // swapCardSprite inverts this with 5 * branch + index, so the two must stay in step.
    const int column = k % 5;
    const int row = k / 5;
    MauBinhCardSprite* card =
        MauBinhCardSprite::createCard(Card(hand[static_cast<std::size_t>(k)]), PosIndex(column, row), w, this);
    if (!card) continue;
    card->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Vec2 home = dragCardHome(column, row);
    card->setPosition(home);
    // The home position is kept apart from the live one. A failed drop, lockArrangement and
    // showCardSelf put the card back there.
    card->setCurrentPos(home);
    addChild(card, MauBinhCardSprite::kRestZOrder);
    branchSprites[static_cast<std::size_t>(row)].push_back(card);
  }
  for (int r = 0; r < 3; ++r) {
    if (engine::Label* label = branchLabels[static_cast<std::size_t>(r)]) {
      label->setPosition(visibleOrigin.x + visibleSize.width / 2 - 3.5f * w,
                         visibleOrigin.y + w * Card::kHeightRatio * (1.2f * static_cast<float>(r) + 0.5f));
    }
  }
  for (auto& covers : seatCovers) {
    for (OtherCardSprite* c : covers) c->removeFromParent();
    covers.clear();
  }
  for (int seat = 0; seat < capacity; ++seat) showBtnInvite(seat, false);
  for (Avatar* a : avatars) {
    if (a) a->hidden(true);
  }
  if (autoArrangeButton) autoArrangeButton->setVisible(true);
  if (finishButton) finishButton->setVisible(true);
  if (reArrangeButton) reArrangeButton->setVisible(false);
  // The static rows go first: the highlight comes last, so the view opens lit.
  showCardSelf(false);
  // This makes the branch labels visible, so the lock below has to come after it to hide them
  // again.
  getAllRankCardValue();
  // A deadline shorter than the deal has already reported this hand.
  if (finishTurn == kDeadlinePassed) lockArrangement();
}

// --- labels, warning, highlight ---

void MauBinhScene::getAllRankCardValue() {
  const MauBinhCardHandler* rules = MauBinhCardHandler::getInstance();
  for (std::size_t r = 0; r < 3; ++r) {
    std::vector<int> ids;
    for (MauBinhCardSprite* s : branchSprites[r]) ids.push_back(s->getNumberValue());
    // The ids are a copy, so sorting them for the rules does not disturb the order of the sprites,
    // which matches the slots on screen.
    std::sort(ids.begin(), ids.end());
    // Stored before addTurnCardSuggest runs further down, since that method takes the lit cards
    // from this evaluation.
    branchEvaluations[r] = rules->getValue(ids);
    branchTypes[r] = branchEvaluations[r].type;
    if (engine::Label* label = branchLabels[r]) {
      label->setString(formatText("%s", rules->getTurnValue(branchTypes[r])));
      label->setVisible(true);
      // Set both ways because the label is reused: a branch that stops being a straight flush must
      // get its full size back.
      label->setScale(branchTypes[r] == MauBinhCardHandler::kStraightFlush ? 0.8f : 1.f);
    }
    addTurnCardSuggest(static_cast<int>(r));
  }
  // The branches are evaluated and lit even when the warning has no place to appear.
  if (!warningLabel || !warningBanner) return;
  // Tested before the order of the branches, so a hand that passes shows the green text even if
  // its order would count as wrong.
  if (rules->isWildCards(hand)) {
    warningLabel->setString(kit::text("TXT_HIGHCARD"));
    warningLabel->setColor(engine::Color3B(0, 255, 0));
    warningLabel->setVisible(true);
    warningBanner->setVisible(true);
  } else if (maubinh::isWrongOrder(hand)) {
    warningLabel->setString(kit::text("TXT_NOBROADWAY"));
    warningLabel->setColor(engine::Color3B(227, 78, 69));
    warningLabel->setVisible(true);
    warningBanner->setVisible(true);
  } else {
    hideWarnings();
  }
}

void MauBinhScene::hideWarnings() {
  if (warningLabel) warningLabel->setVisible(false);
  if (warningBanner) warningBanner->setVisible(false);
}

void MauBinhScene::addTurnCardSuggest(int branch) {
  if (branch < 0 || branch > 2) return;
  const auto& sprites = branchSprites[static_cast<std::size_t>(branch)];
  std::vector<int> ids;
  for (MauBinhCardSprite* s : sprites) {
    s->showHidden(true);
    ids.push_back(s->getNumberValue());
  }
  // The cards were all dimmed in the loop above; those the evaluation names are lit again here.
  // Without the first pass a card that no longer counts would stay lit after a swap.
  const std::vector<int> lit = maubinh::litCards(branchEvaluations[static_cast<std::size_t>(branch)], ids);
  for (MauBinhCardSprite* s : sprites) {
    if (std::find(lit.begin(), lit.end(), s->getNumberValue()) != lit.end()) s->showHidden(false);
  }
}

void MauBinhScene::getAllRankCardValueMatchEnd(std::vector<std::vector<OtherCardSprite*>>& rows) {
  const MauBinhCardHandler* rules = MauBinhCardHandler::getInstance();
  for (std::size_t r = 0; r < rows.size() && r < 3; ++r) {
    // The first empty row ends the loop, so rows after it keep their look.
    if (rows[r].empty()) break;
    std::vector<int> ids;
    for (OtherCardSprite* c : rows[r]) ids.push_back(c->getValue());
    std::sort(ids.begin(), ids.end());
    const MauBinhCardHandler::Evaluation e = rules->getValue(ids);
    const std::vector<int> lit = maubinh::litCards(e, ids);
    for (OtherCardSprite* c : rows[r]) {
      // Sets both states in one pass: true dims a card outside the lit set, false lights one
      // inside it.
      c->showHidden(std::find(lit.begin(), lit.end(), c->getValue()) == lit.end());
    }
  }
}

// --- drag and drop, auto-arrange ---

void MauBinhScene::onEventCardSpriteMove(int cardId, float x, float y, bool) {
  // Finds the dragged card by its value. setHand rejects repeated cards, so the first match is the
  // right one; bi turning non-negative also ends the outer loop.
  int bi = -1, ji = -1;
  for (int b = 0; b < 3 && bi < 0; ++b) {
    const auto& list = branchSprites[static_cast<std::size_t>(b)];
    for (std::size_t j = 0; j < list.size(); ++j) {
      if (list[j]->getNumberValue() == cardId) {
        bi = b;
        ji = static_cast<int>(j);
        break;
      }
    }
  }
  if (bi < 0) return;
  MauBinhCardSprite* dragged = branchSprites[static_cast<std::size_t>(bi)][static_cast<std::size_t>(ji)];
  // The card boxes are in this layer's coordinates, so the drop point has to be converted before
  // it can be tested against them.
  const engine::Vec2 at = convertToNodeSpace(engine::Vec2(x, y));
  int bt = -1, jt = -1;
  for (int b = 0; b < 3 && bt < 0; ++b) {
    const auto& list = branchSprites[static_cast<std::size_t>(b)];
    for (std::size_t j = 0; j < list.size(); ++j) {
      // The dragged card lies under the drop point itself and would otherwise be found as its own
      // target.
      if (list[j] != dragged && list[j]->getBoundingBox().containsPoint(at)) {
        bt = b;
        jt = static_cast<int>(j);
        break;
      }
    }
  }
  // Dropped on no other card: it glides home, and neither the hand nor the finish state changes.
  if (bt < 0) {
    dragged->runAction(engine::MoveTo::create(0.1f, dragged->getCurrentPos()));
    return;
  }
  MauBinhCardSprite* target = branchSprites[static_cast<std::size_t>(bt)][static_cast<std::size_t>(jt)];
  const engine::Vec2 homeA = dragged->getCurrentPos();
  const engine::Vec2 homeB = target->getCurrentPos();
  dragged->runAction(engine::MoveTo::create(0.1f, homeB));
  target->runAction(engine::MoveTo::create(0.1f, homeA));
  // The homes change at once, not when the moves end. A lock or view change in mid-move then
  // places both cards in their new slots.
  dragged->setCurrentPos(homeB);
  target->setCurrentPos(homeA);
  const PosIndex posA = dragged->getPosIndex();
  dragged->setPosIndex(target->getPosIndex());
  target->setPosIndex(posA);
  // The evaluation reads the sprites and the hand, so the swap must come before it. A hand already
  // reported as finished is then withdrawn, because its branches have changed.
  swapCardSprite(bi, ji, bt, jt);
  getAllRankCardValue();
  cancelFinishSortCard();
}

void MauBinhScene::swapCardSprite(int branchA, int indexA, int branchB, int indexB) {
  auto& a = branchSprites[static_cast<std::size_t>(branchA)][static_cast<std::size_t>(indexA)];
  auto& b = branchSprites[static_cast<std::size_t>(branchB)][static_cast<std::size_t>(indexB)];
  std::swap(a, b);
  // Turns a slot into a hand position: branch 1, index 2 is 7 and branch 2, index 1 is 11. Sprites
  // and hand must swap together, or the reports would differ from what the player sees.
  const std::size_t ha = static_cast<std::size_t>(5 * branchA + indexA);
  const std::size_t hb = static_cast<std::size_t>(5 * branchB + indexB);
  if (ha < hand.size() && hb < hand.size()) std::swap(hand[ha], hand[hb]);
}

void MauBinhScene::suggestSortCard() {
  if (hand.size() != static_cast<std::size_t>(maubinh::kHandSize)) return;
  // Reorders the hand in place. The sprites stay where they are and take on new faces in
  // changeSpriteCards, so no card moves on the table.
  MauBinhCardHandler::getInstance()->sortCard(hand);
  changeSpriteCards();
  getAllRankCardValue();
  cancelFinishSortCard();
}

void MauBinhScene::changeSpriteCards() {
  rebuildCardsFromHand();
  for (int k = 0; k < maubinh::kHandSize && static_cast<std::size_t>(k) < hand.size(); ++k) {
    auto& list = branchSprites[static_cast<std::size_t>(k / 5)];
    // A branch can hold fewer sprites than slots if one could not be built; such a slot is passed
    // over.
    if (static_cast<std::size_t>(k % 5) >= list.size()) continue;
    MauBinhCardSprite* s = list[static_cast<std::size_t>(k % 5)];
    const Card card(hand[static_cast<std::size_t>(k)]);
    const std::string face = card.getActualName();
    if (!face.empty()) s->setSpriteFrame(face);
    s->setNumberValue(card.getValue());
    s->setCard(card);
    s->setPosIndex(PosIndex(k % 5, k / 5));
  }
}

// --- requests ---

void MauBinhScene::finishSortCard(bool ping) {
  // Pings and finish reports both carry the three branches as they stand and differ in the first
  // argument alone. Without a full hand nothing is sent.
  if (hand.size() != static_cast<std::size_t>(maubinh::kHandSize)) {
    engine::log("no hand of 13 cards to report");
    return;
  }
  velkro::ArgumentListBuilder args;
  if (ping) {
    args.add("pingArrange", "pingArrange");
  } else {
    args.add("arrangeStatus", kFinishArrange);
  }
  args.add(MauBinhCardHandler::FIRST_BRANCH, Common::convertListCardToString(getCardValuesBranch(0)));
  args.add(MauBinhCardHandler::CENTER_BRANCH, Common::convertListCardToString(getCardValuesBranch(1)));
  args.add(MauBinhCardHandler::LAST_BRANCH, Common::convertListCardToString(getCardValuesBranch(2)));
  table::senders().getTurnMessageFromServer(kZone, roomIndex, args.pairs());
}

void MauBinhScene::cancelFinishSortCard() {
  // kFinished is set when a turn reply confirms the finish. Going back to kArranging here makes
  // further moves send no second withdrawal.
  if (finishTurn != kFinished) return;
  finishTurn = kArranging;
  velkro::ArgumentListBuilder args;
  args.add("arrangeStatus", "isNotFinishArrange");
  table::senders().getTurnMessageFromServer(kZone, roomIndex, args.pairs());
}

void MauBinhScene::sendTurnRequest() {
  // The report goes out before the lock, carrying the branches as the player left them at the
  // deadline.
  finishSortCard(false);
  // The hand is locked from here to the next match.
  finishTurn = kDeadlinePassed;
  lockArrangement();
}

void MauBinhScene::lockArrangement() {
  for (MButton* b : {finishButton, autoArrangeButton, reArrangeButton}) {
    if (b) b->setVisible(false);
  }
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  for (auto& branch : branchSprites) {
    for (MauBinhCardSprite* s : branch) {
      // A card may be in mid-move or still held by a finger. Stopping it and placing it in its
      // slot before its listener goes keeps it from hanging where it was.
      s->stopAllActions();
      s->setPosition(s->getCurrentPos());
      dispatcher->removeEventListenersForTarget(s);
    }
  }
  hideWarnings();
  for (engine::Label* l : branchLabels) {
    if (l) l->setVisible(false);
  }
}

void MauBinhScene::runArrangementTimer() {
  if (!timer.running()) return;
  // One poll can return several requests; they are handled in the order given.
  for (maubinh::ArrangementTimer::Request r : timer.poll(engine::Clock::elapsedSeconds())) {
    if (r == maubinh::ArrangementTimer::Request::Ping) {
      finishSortCard(true);
    } else {
      sendTurnRequest();
      nextPing = 0;
    }
  }
}

void MauBinhScene::sendSortedCard() {
  if (!timer.running()) return;
  const double elapsed = timer.elapsedSeconds(engine::Clock::elapsedSeconds());
  // Pings at 3 s steps while the deadline lies ahead. With nextPing at 0 an elapsed time of 3.2 s
  // sends one and sets nextPing to 3, so the next is due at 6 s. Adding 3 instead of storing the
  // elapsed time keeps late calls from shifting the steps.
  if (elapsed >= nextPing + 3 && static_cast<double>(timer.deadlineMs()) > elapsed * 1000) {
    finishSortCard(true);
    nextPing += 3;
  }
}

// --- views ---

void MauBinhScene::showCardSelf(bool show) {
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t k = 0; k < selfRows[r].size(); ++k) {
      OtherCardSprite* c = selfRows[r][k];
      // The static rows still hold the cards as dealt, so they take the current faces and values
      // from the drag cards before they appear. This is how swaps and sorting reach them.
      if (show && k < branchSprites[r].size()) {
        const int id = branchSprites[r][k]->getNumberValue();
        const std::string face = OtherCardSprite::getSpriteName(id);
        if (!face.empty()) c->setSpriteFrame(face);
        c->setValue(id);
      }
      c->setVisible(show);
    }
  }
  // The copy holds the same sprite pointers, so the dimming reaches the cards on the table.
  std::vector<std::vector<OtherCardSprite*>> rows(selfRows.begin(), selfRows.end());
  getAllRankCardValueMatchEnd(rows);
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  for (auto& branch : branchSprites) {
    for (MauBinhCardSprite* s : branch) {
      // With show false this dims the drag cards, which is why callers run getAllRankCardValue
      // afterwards.
      s->showHidden(!show);
      s->stopAllActions();
      s->setPosition(s->getCurrentPos());
      if (show) {
        // Paused and not removed, so that the cards can be dragged again when the player goes back
        // to arranging.
        dispatcher->pauseEventListenersForTarget(s);
      } else {
        dispatcher->resumeEventListenersForTarget(s);
      }
    }
  }
}

void MauBinhScene::showCardSprite(bool show) {
  for (auto& branch : branchSprites) {
    for (MauBinhCardSprite* s : branch) s->setVisible(show);
  }
  for (Avatar* a : avatars) {
    if (a) a->hidden(show);
  }
  // This turns the branch labels on, so the loop that sets their visibility has to follow it.
  getAllRankCardValue();
  for (engine::Label* l : branchLabels) {
    if (l) l->setVisible(show);
  }
  if (darkOverlay) darkOverlay->setVisible(show);
}

void MauBinhScene::cardCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node) buttonPressed(node->getTag());
}

void MauBinhScene::buttonPressed(int tag) {
  switch (tag) {
    case kStartTag:
      if (getCurrentSizePlayers() < 2) {
        showToast(kit::text("TXT_ENOUGH_PLAYER").c_str(), 2);
      } else {
        table::senders().getStartMatchMessageFromServer(kZone, roomIndex);
      }
      break;
    case kReadyTag:
      table::senders().getReadyToPlayMessageFromServer(kZone, roomIndex, -1);
      break;
    case kFinishTag:
      // The deadline has already reported and locked this hand; a late press must not send another
      // report.
      if (finishTurn == kDeadlinePassed) break;
      finishSortCard(false);
      // The drag cards are hidden but kept, as showCardSelf copies their values into the static
      // rows next. finishTurn and the buttons change when the turn reply arrives.
      showCardSprite(false);
      showCardSelf(true);
      break;
    case kAutoArrangeTag:
      if (finishTurn != kDeadlinePassed) suggestSortCard();
      break;
    case kReArrangeTag:
      if (finishTurn == kDeadlinePassed) break;
      if (reArrangeButton) reArrangeButton->setVisible(false);
      if (autoArrangeButton) autoArrangeButton->setVisible(true);
      if (finishButton) finishButton->setVisible(true);
      showCardSprite(true);
      showCardSelf(false);
      // The highlight last, so the cards are not left all dimmed.
      getAllRankCardValue();
      break;
    default:
      break;
  }
}

// --- countdown label ---

void MauBinhScene::startCountDownLabel(int seconds) {
  unschedule(kCountDownKey);
  if (!countDownLabel) return;
  // The callback shares this counter and keeps it alive. Starting at 2, the label reads "02", "01"
  // and "00" a second apart, and the third tick clears it.
  auto left = std::make_shared<int>(std::max(0, seconds));
  countDownLabel->setString(twoDigits(*left));
  schedule(
      [this, left](float) {
        --*left;
        if (*left < 0) {
          stopCountDownLabel();
          return;
        }
        if (countDownLabel) countDownLabel->setString(twoDigits(*left));
      },
      1.f, kCountDownKey);
}

void MauBinhScene::stopCountDownLabel() {
  unschedule(kCountDownKey);
  if (countDownLabel) countDownLabel->setString("");
}

// --- replies ---

void MauBinhScene::startMatchResponseHandler() {
  auto reply = takeReply<BINStartMatchResponse>(message_type::kStartMatch);
  if (!reply) return;
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kStartMatch)) return;
  if (!reply->responsecode()) return;
  removeChildByTag(kCountDownTag);
  clearResults();
  // Nothing of the last match stays on the new deal, prepared for or not.
  resetMatch();
  for (Avatar* a : avatars) {
    if (a) a->showXong(false);
  }
  // A negative time counts as none, while 0 counts as a deadline.
  const bool hasDeadline = reply->has_countdowntimer() && reply->countdowntimer() >= 0;
  if (hasDeadline) matchCountDownTime = reply->countdowntimer();
  nextPing = 0;
  // A new arrangement: nothing of the last match's finish or lock holds.
  finishTurn = kArranging;
  reenteredArranging = false;
  lastMatchComparing = false;
  // Without a deadline nothing is timed: the finish button reports.
  timer.start(engine::Clock::elapsedSeconds(), hasDeadline ? reply->countdowntimer() : 0);
  // A missing or negative time becomes 0 for the ring and the label. The label drops the rest of a
  // second: 65500 ms starts at 65.
  const int ms = reply->has_countdowntimer() ? std::max(0, reply->countdowntimer()) : 0;
  if (Avatar* own = findAvatarOfPlayer(me())) own->updateProgressCircleBar(100, static_cast<float>(ms));
  if (countDownEllipse) countDownEllipse->setVisible(true);
  startCountDownLabel(ms / 1000);
  velkro::ArgumentReader args(reply->args());
  // The deal comes after the finish state has been reset, because the view it schedules locks
  // itself if finishTurn still says the deadline has passed.
  if (auto list = args.find("currentCards")) {
    // A bad list is logged by the parser and ignored.
    if (auto ids = table::parseCardList(*list); ids && setHand(*ids, "start match")) distributeCardEffect();
  }
  if (auto sid = args.find("sid")) showValueMatch(std::string(*sid));
}

void MauBinhScene::turnResponseHandler() {
  auto reply = takeReply<BINTurnResponse>(message_type::kTurn);
  if (!reply) return;
  engine::log("turn response: %s", reply->ShortDebugString().c_str());
  showMessage(reply->message());
  if (routedElsewhere(reply.get(), message_type::kTurn)) return;
  if (!reply->responsecode()) return;
  for (const BINMapFieldEntry& e : reply->args()) {
    // The arguments map a user id to that user's status; keys that are no number are skipped. A
    // value other than kFinishArrange counts as still arranging.
    auto who = velkro::parseInt64(e.key());
    if (!who) continue;
    const bool finished = e.value() == kFinishArrange;
    if (who.value() == me()) {
      // After the deadline nothing reopens the locked hand; with no
      // arrangement open there is nothing to finish.
      if (finishTurn == kDeadlinePassed || branchSprites[0].empty()) continue;
      finishTurn = finished ? kFinished : kArranging;
      // The re-arrange button and the finish and auto-arrange pair exclude each other: one side
      // shows when the other hides.
      if (reArrangeButton) reArrangeButton->setVisible(finished);
      if (finishButton) finishButton->setVisible(!finished);
      if (autoArrangeButton) autoArrangeButton->setVisible(!finished);
    } else {
      handleFinishSortCard(who.value(), finished);
    }
  }
}

void MauBinhScene::handleFinishSortCard(std::int64_t userId, bool finished) {
  if (Avatar* a = findAvatarOfPlayer(userId)) a->showXong(finished);
}

// --- re-entry ---

void MauBinhScene::handleReEnterRoom(const BINEnterRoomResponse& reply) {
  showMessage(reply.message());
  if (!reply.responsecode()) return;
  const bool waiting = reply.enterroomstatus() == 2;
  if (waiting && reply.roomisplaying()) showNotifyWating();
  velkro::ArgumentReader args(reply.args());
  // Each branch goes to its own positions, whatever the order of arrival.
  std::vector<int> received(maubinh::kHandSize, 0);
  // A missing or bad branch leaves zeros in received, so complete must turn false to keep that
  // list from becoming the hand.
  bool complete = true;
  const char* keys[3] = {MauBinhCardHandler::FIRST_BRANCH, MauBinhCardHandler::CENTER_BRANCH,
                         MauBinhCardHandler::LAST_BRANCH};
  bool anyBranch = false;
  for (int b = 0; b < 3; ++b) {
    auto text = args.find(keys[b]);
    if (!text) {
      complete = false;
      continue;
    }
    // Tells a reply with no branches, which is normal and stays silent, from one with bad
    // branches, which is logged.
    anyBranch = true;
    const std::optional<std::vector<int>> parsed = table::parseCardList(*text);
    const std::vector<int> ids = parsed.value_or(std::vector<int>());
    // The length is checked before the copy, so a long list cannot run into the next branch or
    // past the end of received.
    if (!parsed || static_cast<int>(ids.size()) != maubinh::branchSize(b)) {
      engine::log("re-entry: %s is not a branch of %d cards; ignored", keys[b], maubinh::branchSize(b));
      complete = false;
      continue;
    }
    std::copy(ids.begin(), ids.end(), received.begin() + maubinh::branchStart(b));
  }
  // setHand is not called for an incomplete set, so the old hand stays.
  const bool handOk = complete && setHand(received, "re-entry");
  if (anyBranch && !handOk) engine::log("re-entry: the branches are not a hand of 13 cards; ignored");

  std::int64_t remaining = 0;
  // Negative times become 0, and the next line caps large ones at INT32_MAX before the cast to
  // int.
  if (auto r = args.getInt64("startMatchCdRemaining")) remaining = std::max<std::int64_t>(0, r.value());
  const int remainingMs = static_cast<int>(std::min<std::int64_t>(remaining, INT32_MAX));
  auto status = args.find("tableStatus");
  const bool arranging = status && *status == "isArrange";
  // Without a status and with no match running, the time left belongs to the start countdown.
  // While arranging it goes on the plate from addSoChi instead.
  if (!status) {
    if (!reply.roomisplaying() && remainingMs > 0) replaceCountDown(remainingMs);
  } else if (arranging && remainingMs > 0) {
    removeChildByTag(kCountDownTag);
    addSoChi(remainingMs / 1000);
  }
  // A waiting user sees the countdown but has no hand to arrange, so the rest is not for him.
  if (waiting) return;
  if (!arranging) {
    hideWarnings();
    for (engine::Label* l : branchLabels) {
      if (l) l->setVisible(false);
    }
    return;
  }
  if (countDownEllipse) countDownEllipse->setVisible(false);
  startCountDownLabel(remainingMs / 1000);
  // The label already counts down; without a valid hand no view opens and the report timer is not
  // started.
  if (!handOk) return;
  // The arrangement the server kept is the player's own: shown as it is.
  rebuildCardsFromHand();
  const float cw = cardWidth();
  for (std::size_t r = 0; r < 3; ++r) {
    for (OtherCardSprite* old : selfRows[r]) old->removeFromParent();
    selfRows[r].clear();
    const int n = static_cast<int>(rowValues[r].size());
    for (int k = 0; k < n; ++k) {
      OtherCardSprite* card = OtherCardSprite::createSelf(rowValues[r][static_cast<std::size_t>(k)], cw);
      if (!card) continue;
      // Placed directly, without the deal's motion, and half a card height higher than dealt
      // cards. addSpriteCards hides these rows; they have to exist for the finish button to show
      // them later.
      card->setPosition(selfRowPosition(k, n, static_cast<int>(r), 0.5f));
      addChild(card, kCoverZOrder);
      selfRows[r].push_back(card);
    }
  }
  // Set before addSpriteCards, which would lock the view at once if an earlier deadline were still
  // marked here.
  finishTurn = kArranging;
  reenteredArranging = true;
  lastMatchComparing = false;
  addSpriteCards();
  matchCountDownTime = remainingMs;
  nextPing = 0;
  // Runs on the time that is left, not the full arranging time, so the final report is due at the
  // server's deadline.
  timer.start(engine::Clock::elapsedSeconds(), remainingMs);
}

void MauBinhScene::addSoChi(int seconds) {
  engine::Sprite* plate = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/background_text_countdown.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setPosition(visibleOrigin.x + visibleSize.width / 2 + 0.2f * ps.width,
                     visibleOrigin.y + visibleSize.height / 2 - ps.height / 2);
  // The tag lets removeChildByTag take the plate down early when a new match starts or another
  // countdown replaces it.
  addChild(plate, 0, kCountDownTag);
  // Text and number are children of the plate and leave with it. Either may be missing without
  // stopping the other.
  if (engine::Sprite* text = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/bat_dau_so_chi.txt")) {
    const engine::Size ts = text->getContentSize();
    text->setPosition(-ts.width, ps.height / 2 - ts.height / 2);
    plate->addChild(text);
  }
  if (engine::Label* count = MLabel::createCountDown(seconds)) {
    count->setPosition(ps.width / 2, ps.height / 2);
    plate->addChild(count);
  }
  // The plate removes itself when the time is up; a negative time counts as 0, so it goes at once.
  plate->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(std::max(0, seconds))),
                                            engine::RemoveSelf::create()));
}
